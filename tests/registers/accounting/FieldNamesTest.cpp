// Every field of the accounting registers' forms that refuses a character the
// database cannot hold, or a decimal separator where it keeps whole numbers,
// names itself in the refusal as its form shows it; a field of whole numbers
// refuses the separator where it is typed.
#include "tests/controls/FieldNames.h"
#include "registers/accounting/AccountingForms.h"
#include "registers/accounting/fCDruhyDokladov.h"
#include "registers/accounting/fCPartneri.h"
#include "registers/accounting/fEFaktury.h"
#include "registers/accounting/fEFakturyNasaZO.h"
#include "registers/accounting/fEFakturyPolozkyPridaj.h"
#include "registers/accounting/fEFakturyTlac.h"
#include "registers/accounting/fEPokladna.h"
#include "registers/accounting/fEPokladnaTlac.h"
#include "registers/accounting/fESaldokonto.h"
#include "tests/registers/accounting/AccountingTestSupport.h"
#include "tests/registers/common/EveryForm.h"

namespace {

class AccountingFieldNamesTest : public AccountingTest {};

template <class Form, class... Args> TFormMaker Make(Args... args) {
  return [=] { return std::make_unique<Form>(nullptr, args...); };
}

TEST_F(AccountingFieldNamesTest, EveryFieldNamesItselfAndEveryLookupTakesAPasteWholeOrRefusesIt) {
  RegisterAccountingForms(); // the leftover rows its dialogs name, which the walk checks
  constexpr quint16 rok = 2026;
  // The lists the print-choice forms print from.
  TfrmEFaktury invoices(nullptr, rok, 11, 19);
  TfrmEPokladna cashBook(nullptr, rok, 1);
  int checked = 0, wholeNumbers = 0, refusedPastes = 0;
  ForEveryFormOf(QStringLiteral("registers/accounting"),
                 {Make<TfrmCDruhyDokladov>(rok), Make<TfrmCPartneri>(rok), Make<TfrmEFaktury>(rok, 11, 19),
                  Make<TfrmEFaktury>(rok, 21, 29), Make<TfrmEPokladna>(rok, 1), Make<TfrmEPokladna>(rok, 2),
                  Make<TfrmESaldokonto>(rok), Make<TfrmEFakturyNasaZO>(), Make<TfrmEFakturyPolozkyPridaj>(),
                  Make<TfrmEFakturyTlac>(std::ref(invoices.list), 11),
                  Make<TfrmEPokladnaTlac>(std::ref(cashBook.list))},
                 [&](TForm& form, const QString& name) {
                   checked += ExpectEveryFieldNamesItself(form, name);
                   wholeNumbers += ExpectEveryWholeNumberRefusesASeparator(form, name);
                   refusedPastes += ExpectEveryComboTakesALongPasteWholeOrRefusesIt(form, name);
                 });
  EXPECT_GE(checked, 30) << "the partners' names and addresses, the documents' texts and notes";
  EXPECT_GE(wholeNumbers, 9) << "the VAT rates, the documents' numbers and their filters";
  EXPECT_GT(refusedPastes, 0) << "the partners' and invoice items' names refuse a long paste whole";
}

} // namespace
