// Every field of the competition registers' forms that refuses a character the
// database cannot hold, or a decimal separator where it keeps whole numbers,
// names itself in the refusal as its form shows it; a field of whole numbers
// refuses the separator where it is typed.
#include "tests/controls/FieldNames.h"
#include "registers/competitions/fCDruzstvaPretekarov.h"
#include "registers/competitions/fCLig.h"
#include "registers/competitions/fCPretekari.h"
#include "registers/competitions/fEPreteky.h"
#include "registers/competitions/fEPretekyKolaPridaj.h"
#include "registers/competitions/fEPretekyKolaTlac.h"
#include "registers/competitions/fEPretekyPretekariPridaj.h"
#include "registers/competitions/fEPretekyTlac.h"
#include "registers/competitions/fPVysledkyATP.h"
#include "registers/competitions/fPVysledkyLigy.h"
#include "tests/registers/common/EveryForm.h"
#include "tests/registers/competitions/CompetitionsTestSupport.h"

namespace {

class CompetitionFieldNamesTest : public CompetitionsTest {};

template <class Form, class... Args> TFormMaker Make(Args... args) {
  return [=] { return std::make_unique<Form>(nullptr, args...); };
}

TEST_F(CompetitionFieldNamesTest, EveryFieldNamesItselfAndEveryLookupTakesAPasteWholeOrRefusesIt) {
  constexpr quint16 rok = 2026;
  TfrmEPreteky competitions(nullptr, rok); // the lists the print-choice forms print from
  int checked = 0, wholeNumbers = 0, refusedPastes = 0;
  ForEveryFormOf(QStringLiteral("registers/competitions"),
                 {Make<TfrmCDruzstvaPretekarov>(rok), Make<TfrmCLig>(rok), Make<TfrmCPretekari>(rok),
                  Make<TfrmEPreteky>(rok), Make<TfrmPVysledkyATP>(rok), Make<TfrmPVysledkyLigy>(rok),
                  Make<TfrmEPretekyKolaPridaj>(), Make<TfrmEPretekyPretekariPridaj>(),
                  Make<TfrmEPretekyTlac>(std::ref(competitions.Preteky())),
                  Make<TfrmEPretekyKolaTlac>(std::ref(competitions.Kola()))},
                 [&](TForm& form, const QString& name) {
                   checked += ExpectEveryFieldNamesItself(form, name);
                   wholeNumbers += ExpectEveryWholeNumberRefusesASeparator(form, name);
                   refusedPastes += ExpectEveryComboTakesALongPasteWholeOrRefusesIt(form, name);
                 });
  EXPECT_GE(checked, 10) << "the leagues', teams' and competitors' names and the competitions' notes";
  EXPECT_GE(wholeNumbers, 6) << "the start numbers, the sectors and the rounds' placings";
  EXPECT_GT(refusedPastes, 0) << "the competitions' names and kinds refuse a long paste whole";
}

} // namespace
