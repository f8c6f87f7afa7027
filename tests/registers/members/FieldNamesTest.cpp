// Every field of the member registers' forms that refuses a character the
// database cannot hold, or a decimal separator where it keeps whole numbers,
// names itself in the refusal as its form shows it; a field of whole numbers
// refuses the separator where it is typed.
#include "tests/controls/FieldNames.h"
#include "registers/members/MembersForms.h"
#include "registers/members/fCClenenieClenov.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fCClenovPreruseneRoky.h"
#include "registers/members/fCClenovRS.h"
#include "registers/members/fCClenovTlac.h"
#include "registers/members/fCTypyBrigad.h"
#include "registers/members/fEBrigady.h"
#include "registers/members/fEBrigadyTlac.h"
#include "registers/members/fEPosta.h"
#include "registers/members/fEPredmety.h"
#include "registers/members/fEPredmetyTlac.h"
#include "registers/members/fEPriestupky.h"
#include "registers/members/fERS.h"
#include "registers/members/fERSKontroloriPridaj.h"
#include "registers/members/fERSKontrolovaniPridaj.h"
#include "registers/members/fEVyznamenania.h"
#include "registers/members/fSImport.h"
#include "tests/registers/common/EveryForm.h"
#include "tests/registers/members/MemberRecordsTestSupport.h"

namespace {

class MemberFieldNamesTest : public MemberRecordsTest {};

template <class Form, class... Args> TFormMaker Make(Args... args) {
  return [=] { return std::make_unique<Form>(nullptr, args...); };
}

TEST_F(MemberFieldNamesTest, EveryFieldNamesItselfAndEveryLookupTakesAPasteWholeOrRefusesIt) {
  RegisterMembersForms(); // the leftover rows its dialogs name, which the walk checks
  constexpr quint16 rok = 2026;
  // The lists the print-choice forms print from.
  TfrmCClenov clenov(nullptr, rok);
  TfrmEBrigady brigady(nullptr, rok);
  TfrmEPredmety predmety(nullptr, rok);
  int checked = 0, wholeNumbers = 0, refusedPastes = 0;
  ForEveryFormOf(QStringLiteral("registers/members"),
                 {Make<TfrmCClenenieClenov>(rok), Make<TfrmCClenov>(rok), Make<TfrmCClenovPreruseneRoky>(rok),
                  Make<TfrmCClenovRS>(rok), Make<TfrmCTypyBrigad>(rok), Make<TfrmEBrigady>(rok), Make<TfrmEPosta>(rok),
                  Make<TfrmEPredmety>(rok), Make<TfrmEPriestupky>(rok), Make<TfrmERS>(rok),
                  Make<TfrmEVyznamenania>(rok), Make<TfrmERSKontroloriPridaj>(), Make<TfrmERSKontrolovaniPridaj>(),
                  Make<TfrmCClenovTlac>(std::ref(clenov.list)), Make<TfrmEBrigadyTlac>(std::ref(brigady.list)),
                  Make<TfrmEPredmetyTlac>(std::ref(predmety.list)), Make<TfrmSImport>(db.get())},
                 [&](TForm& form, const QString& name) {
                   checked += ExpectEveryFieldNamesItself(form, name);
                   wholeNumbers += ExpectEveryWholeNumberRefusesASeparator(form, name);
                   refusedPastes += ExpectEveryComboTakesALongPasteWholeOrRefusesIt(form, name);
                 });
  EXPECT_GE(checked, 40) << "the members' names, addresses and notes";
  EXPECT_GE(wholeNumbers, 6) << "the years of awards and interrupted membership, the mail's number";
  EXPECT_GT(refusedPastes, 0)
      << "the entrusted items' and offences' names and texts, the awards' and work duties' refuse a long paste whole";
}

} // namespace
