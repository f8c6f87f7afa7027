/*
 * Keeps the factories, actions and picker in function-local statics, which are built on first use,
 * so registration code running from any translation unit finds them ready. Lookups go by the
 * name's text, so a form and an action may share a name, and Unregister drops both. Factory and
 * Action give an empty function for a name that was never registered.
 */
#include "forms/FormRegistry.h"
#include <QtCore/QHash>

namespace {
QHash<QString, TFormFactory>& Factories() {
  static QHash<QString, TFormFactory> factories;
  return factories;
}
QHash<QString, TFormAction>& Actions() {
  static QHash<QString, TFormAction> actions;
  return actions;
}
TComboPicker& InstalledPicker() {
  static TComboPicker picker;
  return picker;
}
} // namespace

namespace FormRegistry {

void RegisterForm(TFormName name, TFormFactory factory) { Factories().insert(name.Text(), std::move(factory)); }
void RegisterAction(TFormName name, TFormAction action) { Actions().insert(name.Text(), std::move(action)); }

void Unregister(TFormName name) {
  Factories().remove(name.Text());
  Actions().remove(name.Text());
}

bool IsRegistered(TFormName name) { return Factories().contains(name.Text()) || Actions().contains(name.Text()); }
TFormFactory Factory(TFormName name) { return Factories().value(name.Text()); }
TFormAction Action(TFormName name) { return Actions().value(name.Text()); }

void SetPicker(TComboPicker picker) { InstalledPicker() = std::move(picker); }
// The empty-function test comes first, so while no picker is installed Pick returns false without
// calling anything.
bool Pick(TIBComboBox& combo, TFormName formName, const QWidget* pickerButton) {
  return InstalledPicker() && InstalledPicker()(combo, formName, pickerButton);
}

} // namespace FormRegistry
