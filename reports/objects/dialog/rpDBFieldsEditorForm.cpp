/*
 * Edits the persistent fields of a query in a list with buttons to add, select, delete and close.
 * Adding from the database goes through TrpDBFieldsListForm, which offers the field definitions
 * not yet persistent and, after OK, adds the chosen ones. A lookup field goes through
 * TrpDBLookupFieldForm, which adds the field itself. Every action changes the data set at once and
 * then rebuilds the list from its persistent fields, so the list keeps mirroring the data set.
 */
#include "reports/objects/dialog/rpDBFieldsEditorForm.h"
#include "db/IBQuery.h"
#include "reports/engine/rpUtils.h"
#include "reports/objects/dialog/rpDBLookupFieldForm.h"
#include "reports/objects/dialog/rpDBUtils.h"
#include "reports/objects/dialog/rpDialogEditors.h"
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TrpDBFieldsEditorForm::TrpDBFieldsEditorForm(TIBQuery& dataSet, QWidget* parent) : TForm(parent), dataSet_(dataSet) {
  setObjectName(QStringLiteral("rpDBFieldsEditorForm"));
  SetCaption(dataSet.objectName() + QLatin1Char(' ') + rpLoadStr(55239));
  auto* layout = new QHBoxLayout(this);
  FieldList = new QListWidget(this);
  FieldList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(FieldList);
  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  // Buttons stack in the order they are made; the stretch after them keeps them at the top.
  auto addButton = [&](int id) {
    auto* button = new QPushButton(rpLoadStr(id), this);
    buttons->addWidget(button);
    return button;
  };
  connect(addButton(56040), &QPushButton::clicked, this, &TrpDBFieldsEditorForm::AddFields);
  connect(addButton(56041), &QPushButton::clicked, this, &TrpDBFieldsEditorForm::AddLookupField);
  connect(addButton(56042), &QPushButton::clicked, FieldList, &QListWidget::selectAll);
  connect(addButton(56043), &QPushButton::clicked, this, &TrpDBFieldsEditorForm::DeleteSelected);
  // OK only closes: each change has already gone into the data set.
  connect(addButton(56044), &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  buttons->addStretch();
  RebuildList();
}

void TrpDBFieldsEditorForm::RebuildList() {
  FieldList->clear();
  for (const TIBPersistentField& field : dataSet_.PersistentFields())
    FieldList->addItem(field.FieldName);
}

void TrpDBFieldsEditorForm::AddFields() {
  // The fields to offer come from the data set's database.
  const auto list = rpMakeDataEditor<TrpDBFieldsListForm>(dataSet_, this);
  // When no editor is made the list stays as it is.
  if (!list) return;
  if (list->ShowModal() == mrOk) list->AddSelected();
  // Rebuilt after either answer, since only OK adds anything.
  RebuildList();
}

void TrpDBFieldsEditorForm::AddLookupField() {
  const auto lookup = rpMakeDataEditor<TrpDBLookupFieldForm>(dataSet_, this);
  if (!lookup) return;
  // The lookup form adds its field on its own OK, so the result is not needed here.
  lookup->ShowModal();
  RebuildList();
}

void TrpDBFieldsEditorForm::DeleteSelected() {
  for (const QListWidgetItem* item : FieldList->selectedItems())
    dataSet_.RemovePersistentField(item->text());
  RebuildList();
}

TrpDBFieldsListForm::TrpDBFieldsListForm(TIBQuery& dataSet, QWidget* parent) : TForm(parent), dataSet_(dataSet) {
  setObjectName(QStringLiteral("rpDBFieldsListForm"));
  SetCaption(rpLoadStr(56060));
  auto* layout = new QVBoxLayout(this);
  FieldList = new QListWidget(this);
  FieldList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(FieldList);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto* ok = new QPushButton(rpLoadStr(55000), this);
  auto* cancel = new QPushButton(rpLoadStr(55001), this);
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // Kept so that AddSelected can still find the definitions by name after the dialog closes.
  defs_ = dataSet.FieldDefinitions();
  for (const TFieldDef& def : defs_)
    if (!dataSet.FindPersistentField(def.Name)) FieldList->addItem(def.Name);
  FieldList->selectAll();
}

void TrpDBFieldsListForm::AddSelected() {
  for (const QListWidgetItem* item : FieldList->selectedItems()) {
    // Names match case-insensitively; a name with no definition is skipped.
    const TFieldDef* def = rpFindFieldDef(defs_, item->text());
    if (!def) continue;
    TIBPersistentField field;
    field.FieldName = def->Name;
    field.DataType = IBFieldTypeOf(def->DataType);
    // Only a string field carries a size; every other type gets 0.
    field.Size = def->DataType == TFieldType::String ? def->Size : 0;
    dataSet_.AddPersistentField(field);
  }
}
