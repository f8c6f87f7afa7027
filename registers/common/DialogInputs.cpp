/*
 * Works on a dialog form as a whole by walking every descendant widget that findChildren returns.
 * CheckedControl maps six control types to their shared TDataEntryControl interface.
 * CheckRequiredInputs uses that mapping to stop at the first control whose own check fails.
 * SetFormReadOnly switches on the concrete type instead, because each kind of widget is made
 * read-only in a different way.
 */
#include "registers/common/DialogInputs.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/IBTime.h"
#include "controls/QPLBtn.h"
#include "forms/ToolBar.h"
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

namespace {

// Check boxes are not mapped, so they are never part of the input check.
TDataEntryControl* CheckedControl(QWidget* widget) {
  if (auto* c = qobject_cast<TIBDate*>(widget)) return c;
  if (auto* c = qobject_cast<TIBComboBox*>(widget)) return c;
  if (auto* c = qobject_cast<TIBCurrencyEdit*>(widget)) return c;
  if (auto* c = qobject_cast<TIBEdit*>(widget)) return c;
  if (auto* c = qobject_cast<TIBTime*>(widget)) return c;
  if (auto* c = qobject_cast<TIBMemo*>(widget)) return c;
  return nullptr;
}

} // namespace

bool CheckRequiredInputs(QWidget& form) {
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    TDataEntryControl* control = CheckedControl(widget);
    // The && order means ValidationFailed is asked only of controls that can take the focus. The
    // loop stops at the first failure, in findChildren order.
    if (control && control->CanFocus() && control->ValidationFailed()) return true;
  }
  return false;
}

void SetFormReadOnly(QWidget& form) {
  // Built once; these are the object names MakeButton gives the pattern's own buttons.
  static const QSet<QString> kDialogButtons = {QStringLiteral("btnDalsi"), QStringLiteral("btnZapis"),
                                               QStringLiteral("btnNezapis")};
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (auto* c = qobject_cast<TIBComboBox*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBCurrencyEdit*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBEdit*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBDate*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBTime*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBMemo*>(widget))
      c->SetReadOnly(true);
    else if (qobject_cast<TIBCheckBox*>(widget) || qobject_cast<TUxMemo*>(widget))
      widget->setEnabled(false);
    else if (qobject_cast<TSpeedButton*>(widget))
      widget->hide();
    else if (qobject_cast<TQPLBtn*>(widget)) {
      // Every other push button is disabled, while btnDalsi and btnZapis stay enabled and visible.
      if (!kDialogButtons.contains(widget->objectName())) widget->setEnabled(false);
      // btnNezapis is hidden but not disabled, since it is in the set.
      if (widget->objectName() == QLatin1String("btnNezapis")) widget->hide();
    }
  }
}
