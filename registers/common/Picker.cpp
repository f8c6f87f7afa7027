/*
 * Lets a combo box pick its value from a register list shown as a modal form. The form opens with
 * the owner's year and is positioned on the combo's current key.
 */
#include "registers/common/Picker.h"
#include "controls/IBComboBox.h"
#include "core/ui/Form.h"
#include "db/IBQuery.h"
#include "forms/FormRegistry.h"
#include "registers/common/DialogPattern.h"
#include "registers/common/ListPattern.h"

quint16 YearOfForm(const QWidget* form) {
  if (const TDialogPattern* dialog = TDialogPattern::Of(form)) return dialog->Rok;
  if (const TListPattern* list = TListPattern::Of(form)) return list->Rok;
  return 0;
}

bool PickFromList(TIBComboBox& combo, TFormName formName, const QWidget* pickerButton) {
  return PickFromFilteredList(combo, formName, pickerButton, {});
}

bool PickFromFilteredList(TIBComboBox& combo, TFormName formName, const QWidget* pickerButton,
                          const std::function<void(TForm&)>& prepare) {
  // A hidden picker button means picking is not offered, so nothing opens.
  if (pickerButton && pickerButton->isHidden()) return false;
  const TFormFactory factory = FormRegistry::Factory(formName);
  if (!factory) return false;
  TFormArgs args;
  args.Rok = YearOfForm(combo.window());
  std::unique_ptr<TForm> form(factory(combo.window(), args));
  TListPattern* list = TListPattern::Of(form.get());
  if (!list) return false;
  form->SetTag(1);
  // Runs before the refresh, so whatever it sets on the form applies to the first load.
  if (prepare) prepare(*form);
  list->btnRefreshClick();
  const QVariant key = combo.GetKeyValue();
  if (!key.isNull()) list->LocateKey(key.toInt());
  // Read before the modal form takes focus away.
  const bool hadFocus = combo.hasFocus();
  if (form->ShowModal() != mrOk) {
    combo.setFocus();
    return false;
  }
  // The combo is set from the chosen row's jedin; the form is destroyed when the function returns.
  combo.FindIt(list->ib1->FieldByName(QStringLiteral("jedin")).AsInteger());
  if (hadFocus) combo.MoveToNextControl();
  return true;
}
