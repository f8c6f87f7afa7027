#pragma once
#include "forms/FormNames.h"
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>

class QWidget;
class TForm;
class TIBComboBox;

// What the main window hands a form before showing it: the working year and,
// for the forms that need one, a book type, a document-type range or the
// moment the form was asked for.
struct TFormArgs {
  quint16 Rok = 0;
  int Typ = 0;   // cash book 1, bank book 2
  int TypOd = 0; // first document type of an invoice register
  int TypDo = 0; // last document type
  QDateTime DatumCas;
};

// Creates a form with the given owner and sets the fields it takes from the
// arguments; the caller shows it modally and frees it.
using TFormFactory = std::function<TForm*(QWidget* owner, const TFormArgs& args)>;
// An action that shows and frees its own window (the catch-summary chooser).
using TFormAction = std::function<void()>;
// The picker protocol of a lookup combo (registers/common/Picker.h): picks a
// row of the list registered as `formName` into the combo; true when chosen.
using TComboPicker = std::function<bool(TIBComboBox& combo, TFormName formName, const QWidget* pickerButton)>;

// The forms the main window can open, by class name (a name of
// forms/FormNames.h, which the compiler checks). The library that builds a
// form registers it here before the main window is created (from a
// registration function that main() calls before RunVimek); a name without a
// registration leaves its main-window button disabled.
namespace FormRegistry {
void RegisterForm(TFormName name, TFormFactory factory);
void RegisterAction(TFormName name, TFormAction action);
// Forgets a registration (tests).
void Unregister(TFormName name);
bool IsRegistered(TFormName name);
// The factory or action of the name; empty when none is registered.
TFormFactory Factory(TFormName name);
TFormAction Action(TFormName name);
// The register libraries install the picker protocol, so that an
// administration form of app/ picks from a register list without linking the
// register's library; Pick is false while
// none is installed.
void SetPicker(TComboPicker picker);
bool Pick(TIBComboBox& combo, TFormName formName, const QWidget* pickerButton);

// Registers a form that takes nothing but its owner.
template <class Form> void RegisterOwnedForm(TFormName name) {
  RegisterForm(name, [](QWidget* owner, const TFormArgs&) { return new Form(owner); });
}
// Registers a form that works in the year its opener hands it (every register list).
template <class Form> void RegisterYearForm(TFormName name) {
  RegisterForm(name, [](QWidget* owner, const TFormArgs& args) { return new Form(owner, args.Rok); });
}
} // namespace FormRegistry
