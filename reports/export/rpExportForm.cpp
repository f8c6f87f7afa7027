/*
 * Builds the common frame of the option dialogs. Subclasses add their controls to column_ through
 * the Add helpers, and OK and Cancel sit below them in a right-aligned row that sets the modal
 * result. Execute shows the dialog and then calls the subclass's Apply. The free functions check a
 * typed page range against the report being exported and convert scale percentages and typed
 * numbers.
 */
#include "reports/export/rpExportForm.h"
#include "core/Exception.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPrintJob.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpRunContext.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>

TrpExportForm::TrpExportForm(QWidget* parent) : TForm(parent) {
  auto* outer = new QVBoxLayout(this);
  column_ = new QVBoxLayout;
  outer->addLayout(column_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKB = new QPushButton(rpLoadStr(55000), this);
  OKB->setObjectName(QStringLiteral("OKB"));
  OKB->setDefault(true);
  CancelB = new QPushButton(rpLoadStr(55001), this);
  CancelB->setObjectName(QStringLiteral("CancelB"));
  buttons->addWidget(OKB);
  buttons->addWidget(CancelB);
  outer->addLayout(buttons);
  connect(OKB, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(CancelB, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

int TrpExportForm::Execute() {
  const int result = ShowModal();
  // Apply runs whatever the result, after Cancel too; if it throws, the result is never returned.
  Apply();
  return result;
}

bool rpPageRangeAccepted(QLineEdit& edit) {
  const auto* report = dynamic_cast<const TrpReport*>(rpRun().CurrentReport);
  if (!report) return true;
  try {
    // Only whether parsing throws matters; the parsed list is dropped. Exceptions other than
    // Exception still propagate.
    rpParsePageList(edit.text(), report->EMFPages.Count());
    return true;
  } catch (const Exception& e) {
    rpGlobals().ErrorBox(e.Message(), rpLoadStr(55206));
    edit.setFocus();
    return false;
  }
}

QCheckBox* TrpExportForm::AddCheck(int stringId, bool checked, QBoxLayout* layout) {
  auto* box = new QCheckBox(rpLoadStr(stringId), this);
  box->setChecked(checked);
  (layout ? layout : column_)->addWidget(box);
  return box;
}

QGroupBox* TrpExportForm::AddGroup(const QString& title, QBoxLayout*& inside, bool horizontal) {
  auto* group = new QGroupBox(title.trimmed(), this);
  // The cast gives both branches of the conditional a common type.
  inside = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(group)) : new QVBoxLayout(group);
  column_->addWidget(group);
  return group;
}

QLineEdit* TrpExportForm::AddEdit(const QString& label, const QString& text, QBoxLayout* layout,
                                  const QString& suffix) {
  auto* row = new QHBoxLayout;
  auto* caption = new QLabel(label, this);
  auto* edit = new QLineEdit(text, this);
  caption->setBuddy(edit);
  row->addWidget(caption);
  row->addWidget(edit);
  if (!suffix.isEmpty()) row->addWidget(new QLabel(suffix, this));
  layout->addLayout(row);
  return edit;
}

void TrpExportForm::AddScaleEdits(QLineEdit** x, double scaleX, QLineEdit** y, double scaleY) {
  QBoxLayout* scale = nullptr;
  AddGroup(rpLoadStr(54806), scale, true);
  // A null `x` leaves out the X edit, but `y` is always written and must not be null. Format 'g'
  // with 15 digits shows 1.3 as "1.3".
  if (x) *x = AddEdit(QStringLiteral("X"), QString::number(scaleX, 'g', 15), scale);
  *y = AddEdit(QStringLiteral("Y"), QString::number(scaleY, 'g', 15), scale);
}

QString rpPercentText(double factor) {
  // Truncation goes toward zero: 1.256 gives 125.6 and then "125".
  return QString::number(qint64(std::trunc(factor * 100))); // not money: a scale in per cent
}

double rpPercentFactor(const QString& text) {
  bool ok = false;
  // Only a whole number after trimming is accepted: " 50 " gives 0.5, while "50.5" throws.
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ErpConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value / 100.0;
}

double rpNumberOf(const QString& text) { return rpStrToFloat(text); }
