// Every field of the permit registers' forms that refuses a character the
// database cannot hold, or a decimal separator where it keeps whole numbers,
// names itself in the refusal as its form shows it; a field of whole numbers
// refuses the separator where it is typed.
#include "tests/controls/FieldNames.h"
#include "registers/permits/PermitsForms.h"
#include "registers/permits/fCCeniny.h"
#include "registers/permits/fCDruhyRyb.h"
#include "registers/permits/fCKrmiv.h"
#include "registers/permits/fCReviryJUX.h"
#include "registers/permits/fCZO.h"
#include "registers/permits/fCZdrojeUhrad.h"
#include "registers/permits/fECeniny.h"
#include "registers/permits/fECeninyTlac.h"
#include "registers/permits/fEKrmenia.h"
#include "registers/permits/fEPovolenky.h"
#include "registers/permits/fEPovolenkyHost.h"
#include "registers/permits/fEPovolenkyPolozkyPridaj.h"
#include "registers/permits/fEPovolenkyUlovkyPridaj.h"
#include "registers/permits/fEPovolenkyVratenie.h"
#include "registers/permits/fEUlovkyKapitalne.h"
#include "registers/permits/fEZarybnovanieRevirPridaj.h"
#include "registers/permits/fEZarybnovanieZdroj.h"
#include "registers/permits/fPCeninyZostatky.h"
#include "registers/permits/fPUlovkySumarizacia.h"
#include "registers/permits/fPUlovkySumarizaciaVyber.h"
#include "registers/permits/fPVlastnaProdukcia.h"
#include "tests/registers/common/EveryForm.h"
#include "tests/registers/permits/PermitsTestSupport.h"

namespace {

// Everything the walk needs comes from RegisterTest.
class PermitFieldNamesTest : public RegisterTest {};

// Copies the arguments into a factory, so each form is built only when the walk asks for it, with
// no parent. A std::ref argument is copied as its wrapper, and the form still receives a
// reference.
template <class Form, class... Args> TFormMaker Make(Args... args) {
  return [=] { return std::make_unique<Form>(nullptr, args...); };
}

TEST_F(PermitFieldNamesTest, EveryFieldNamesItselfAndEveryLookupTakesAPasteWholeOrRefusesIt) {
  RegisterPermitsForms(); // the leftover rows its dialogs name, which the walk checks
  constexpr quint16 rok = 2026;
  // Must outlive the walk, because the print-choice form gets a reference to this list rather than
  // its own.
  TfrmECeniny stock(nullptr, rok); // the list its print-choice form prints from
  int checked = 0, wholeNumbers = 0, refusedPastes = 0;
  // Walks the forms of the folder, built by these makers. Each form is checked three ways and the
  // counts add up across all forms.
  ForEveryFormOf(QStringLiteral("registers/permits"),
                 {Make<TfrmCCeniny>(rok),
                  Make<TfrmCDruhyRyb>(rok),
                  Make<TfrmCKrmiv>(rok),
                  Make<TfrmCReviryJUX>(rok),
                  Make<TfrmCZO>(rok),
                  Make<TfrmCZdrojeUhrad>(rok),
                  Make<TfrmECeniny>(rok),
                  Make<TfrmEKrmenia>(rok),
                  Make<TfrmEPovolenky>(rok),
                  Make<TfrmEPovolenkyJUX>(rok),
                  Make<TfrmEPovolenkyZO>(rok),
                  Make<TfrmEPovolenkyVratenie>(rok),
                  Make<TfrmEUlovkyKapitalne>(rok),
                  Make<TfrmEZarybnovanieZdroj>(rok),
                  Make<TfrmPCeninyZostatky>(rok),
                  Make<TfrmPUlovkySumarizacia>(rok),
                  Make<TfrmPUlovkySumarizaciaVyber>(rok),
                  Make<TfrmPVlastnaProdukcia>(rok),
                  Make<TfrmEPovolenkyPolozkyPridaj>(),
                  Make<TfrmEPovolenkyUlovkyPridaj>(),
                  Make<TfrmEZarybnovanieRevirPridaj>(),
                  Make<TfrmECeninyTlac>(std::ref(stock.list))},
                 [&](TForm& form, const QString& name) {
                   checked += ExpectEveryFieldNamesItself(form, name);
                   wholeNumbers += ExpectEveryWholeNumberRefusesASeparator(form, name);
                   refusedPastes += ExpectEveryComboTakesALongPasteWholeOrRefusesIt(form, name);
                 });
  // Lower bounds, so a walk that finds no fields, or checks none, fails instead of passing with
  // zero.
  EXPECT_GE(checked, 40) << "the code lists' names, the permits' numbers and notes";
  EXPECT_GE(wholeNumbers, 5) << "the numbers of payments, stamps, species and organisations, the fish caught";
  EXPECT_GT(refusedPastes, 0) << "the code lists' names refuse a long paste whole";
}

} // namespace
