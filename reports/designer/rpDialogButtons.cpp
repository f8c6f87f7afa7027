#include "reports/designer/rpDialogButtons.h"
#include "core/ui/Form.h"
#include "reports/designer/rpSyntaxMemo.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpComboBox.h"
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

namespace {

// What the user typed or pasted into an entry of the form; empty for any
// other widget and for an entry the user cannot change. A font name is
// judged where a font goes into a template (the font box, the font dialog):
// a dialog's font box sets the designer's own editors' fonts.
QString EntryText(QWidget* widget) {
  if (qobject_cast<TrpFontComboBox*>(widget->parentWidget())) return {};
  if (auto* memo = qobject_cast<TrpSyntaxMemo*>(widget)) return memo->ReadOnly() ? QString() : memo->Text();
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return line->isReadOnly() ? QString() : line->text();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
    return plain->isReadOnly() ? QString() : plain->toPlainText();
  if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
    return rich->isReadOnly() ? QString() : rich->toPlainText();
  return {};
}

// Brings the entry to view on whatever tab of the form holds it.
void ShowEntry(QWidget* entry) {
  for (QWidget* page = entry; page; page = page->parentWidget())
    for (QWidget* up = page->parentWidget(); up; up = up->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(up); tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
}

} // namespace

bool rpRefusesTemplateText(QWidget* form) {
  // Entries on a tab not shown count too: OK stores them all.
  for (QWidget* entry : form->findChildren<QWidget*>()) {
    if (!entry->isEnabled()) continue;
    const QString refusal = rpTemplateTextRefusal(EntryText(entry));
    if (refusal.isEmpty()) continue;
    if (rpGlobals().ErrorBox) rpGlobals().ErrorBox(refusal, rpLoadStr(55206));
    ShowEntry(entry);
    entry->setFocus();
    return true;
  }
  return false;
}

QHBoxLayout* rpOkCancelRow(TForm* form, QPushButton** ok, QPushButton** cancel, bool okIsDefault) {
  auto* okButton = new QPushButton(rpLoadStr(55000), form);
  auto* cancelButton = new QPushButton(rpLoadStr(55001), form);
  okButton->setDefault(okIsDefault);
  okButton->setAutoDefault(okIsDefault);
  cancelButton->setAutoDefault(false);
  QObject::connect(okButton, &QPushButton::clicked, form, [form] {
    if (!rpRefusesTemplateText(form)) form->SetModalResult(mrOk);
  });
  QObject::connect(cancelButton, &QPushButton::clicked, form, [form] { form->SetModalResult(mrCancel); });
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  if (ok) *ok = okButton;
  if (cancel) *cancel = cancelButton;
  return row;
}
