// A program killed while an add dialog is open leaves the dialog's row
// behind, with the child rows entered under it; the next start's clean-up
// deletes them and nothing else.
#include "forms/AbandonedRows.h"
#include "controls/IBComboBox.h"
#include "registers/members/MembersForms.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fERS.h"
#include "registers/members/fERSKontroloriPridaj.h"
#include "registers/members/fERSPridaj.h"
#include "tests/registers/common/KilledAddDialog.h"
#include "tests/registers/members/GuardTestSupport.h"

namespace {

struct TAbandonCase {
  const char* form;      // the list whose add dialog stays open
  const char* leftovers; // counts the rows such a dialog leaves
  int written;           // by the dialog before the kill
};

void PrintTo(const TAbandonCase& c, std::ostream* os) { *os << c.form; }

// The program to be killed: opens the named list and its add dialog (an
// inspection with the guard the test names), says so once the dialog has
// written its rows, and waits.
TEST(AbandonedRowsHelper, DISABLED_OpenAddDialog) {
  RegisterMembersForms();
  const QStringList named = KilledCase().split(QLatin1Char(':'));
  TModalScript script;
  if (named[0] == QLatin1String("TfrmCClenov")) {
    script.Then([](TForm&) { SayOpen(); });
    OpenAddDialogUntilKilled([] { return std::make_unique<TfrmCClenov>(nullptr, 2026); }, script);
    return;
  }
  script.Then([](TForm& f) {
    TfrmERSPridaj& d = dynamic_cast<TfrmERSPridaj&>(f);
    MakeActive(f);
    d.gr2->setFocus(Qt::TabFocusReason); // an empty guards list opens its add dialog
    if (QTest::qWaitFor([&d] { return d.ib2->RecordCount() > 0; }, kEventBoundMs)) SayOpen();
  });
  script.Then([guard = named.value(1).toInt()](TForm& f) {
    dynamic_cast<TfrmERSKontroloriPridaj&>(f).eDBClen->FindIt(guard);
    Press(f, Qt::Key_F12);
  });
  OpenAddDialogUntilKilled([] { return std::make_unique<TfrmERS>(nullptr, 2026); }, script);
}

class AbandonedRowsTest : public GuardTest, public testing::WithParamInterface<TAbandonCase> {
protected:
  int Leftovers() const { return Column(QString::fromLatin1(GetParam().leftovers)).value(0).toInt(); }
};

TEST_P(AbandonedRowsTest, TheNextStartDeletesWhatAKilledDialogLeft) {
  const int member = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  const int guard = AddGuard(member, QStringLiteral("12"), QDate(2020, 1, 1));
  const int inspection = AddInspection(2026);
  AddInspectionGuard(inspection, guard);
  ASSERT_TRUE(KillWithAddDialogOpen(*db, QStringLiteral("AbandonedRowsHelper.DISABLED_OpenAddDialog"),
                                    QStringLiteral("%1:%2").arg(QLatin1String(GetParam().form)).arg(guard)));
  ASSERT_EQ(Leftovers(), GetParam().written) << "the open dialog's rows are in the database";

  EXPECT_EQ(DeleteAbandonedRows(*db), 1);
  EXPECT_EQ(Leftovers(), 0);
  // What was saved stays.
  EXPECT_EQ(Column(QStringLiteral("select count(*) from c_clenov where jedin=:J"), {{QStringLiteral("J"), member}})
                .value(0)
                .toInt(),
            1);
  EXPECT_EQ(
      Column(QStringLiteral("select count(*) from e_rs_kontrolori where e_rs=:J"), {{QStringLiteral("J"), inspection}})
          .value(0)
          .toInt(),
      1);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, AbandonedRowsTest,
    testing::Values(TAbandonCase{"TfrmCClenov",
                                 "select count(*) from c_clenov where priezvisko is null and meno is null", 1},
                    // The inspection with the guard entered under it.
                    TAbandonCase{"TfrmERS",
                                 "select (select count(*) from e_rs where rok is null) + (select count(*) from "
                                 "e_rs_kontrolori k join e_rs r on r.jedin = k.e_rs where r.rok is null) "
                                 "from rdb$database",
                                 2}));

} // namespace
