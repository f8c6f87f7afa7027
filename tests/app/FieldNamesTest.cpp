// Every field of the administration forms that refuses a character the database
// cannot hold, or a decimal separator where it keeps whole numbers, names
// itself in the refusal as its form shows it; a field of whole numbers refuses
// the separator where it is typed.
#include "tests/controls/FieldNames.h"
#include "app/fInfo.h"
#include "app/fMain.h"
#include "app/fNNastavenia.h"
#include "app/fSPrevodRoka.h"
#include "app/fUpdate.h"
#include "app/fZalohovanie.h"
#include "tests/app/AdminTestSupport.h"
#include "tests/registers/common/EveryForm.h"

namespace {

class AdminFieldNamesTest : public AdminTest {};

template <class Form, class... Args> TFormMaker Make(Args... args) {
  return [=] { return std::make_unique<Form>(nullptr, args...); };
}

TEST_F(AdminFieldNamesTest, EveryFieldNamesItselfAndEveryLookupTakesAPasteWholeOrRefusesIt) {
  int checked = 0, wholeNumbers = 0, refusedPastes = 0;
  ForEveryFormOf(QStringLiteral("app"),
                 {Make<TfrmMain>(), Make<TfrmInfo>(db.get()), Make<TfrmNNastavenia>(db.get()),
                  Make<TfrmSPrevodRoka>(db.get(), 2026), Make<TfrmUpdate>(), Make<TfrmZalohovanie>(db.get())},
                 [&](TForm& form, const QString& name) {
                   checked += ExpectEveryFieldNamesItself(form, name);
                   wholeNumbers += ExpectEveryWholeNumberRefusesASeparator(form, name);
                   refusedPastes += ExpectEveryComboTakesALongPasteWholeOrRefusesIt(form, name);
                 });
  EXPECT_GE(checked, 14) << "the organisation's identity, the backup's folder and file";
  EXPECT_GE(wholeNumbers, 2) << "the main window's year, the prescribed hours of work duty";
  EXPECT_GT(refusedPastes, 0) << "the organisations of the settings refuse a long paste whole";
}

} // namespace
