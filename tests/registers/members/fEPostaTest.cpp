/*
 * Exercises the mail register form and its add dialog through the MemberRecordsTest fixture. Rows
 * are seeded straight into e_posta and the form is shown. Steps queued on script then act on each
 * dialog that the following list key opens: P adds, F opens the filter, R refreshes and T prints.
 * Results are captured into locals inside the steps and asserted only after Key returns. The
 * checks cover number proposals, the dialog's layout, a number taken meanwhile by another station,
 * the filter, and the print of marked items.
 */
#include "registers/members/fEPosta.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "core/DateTime.h"
#include "registers/members/fEPostaPridaj.h"
#include "tests/registers/members/MemberRecordsTestSupport.h"
#include "tests/support/TestOutput.h"
#include <QtWidgets/QLabel>

namespace {

class MailTest : public MemberRecordsTest {
protected:
  // Seeds one row for the given year, kind and number. The key that InsertRow returns is what Mark
  // needs later. The default date lies inside the 2026 working year.
  int AddMail(int rok, int druh, int cislo, const QString& vec, const QDate& datum = QDate(2026, 2, 1)) {
    return InsertRow(
        QStringLiteral("e_posta_id"),
        QStringLiteral("insert into e_posta (jedin,rok,druh,cislo,vec,datum) values (:JEDIN,:R,:D,:C,:V,:DT)"),
        {{QStringLiteral("R"), rok},
         {QStringLiteral("D"), druh},
         {QStringLiteral("C"), cislo},
         {QStringLiteral("V"), vec},
         {QStringLiteral("DT"), datum}});
  }
  // A reference dynamic_cast throws if the open form is some other dialog, so a misrouted step
  // fails loudly instead of acting on the wrong widgets.
  static TfrmEPostaPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmEPostaPridaj&>(f); }
};

TEST_F(MailTest, TheNumberIsProposedOncePerYearAndATypedOneIsKept) {
  // The 2025 row numbered 40 must not raise the 2026 proposal. Only the 2026 item numbered 7
  // counts, so 8 is proposed, even though that item is of kind -1 and the first save is of kind 1.
  AddMail(2025, 1, 40, QStringLiteral("Minulý rok"));
  AddMail(2026, -1, 7, QStringLiteral("Odoslaná"));
  TfrmEPosta form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  QList<double> proposed, afterKind;
  // One series for every kind of the year: 8 follows the sent item 7. The
  // user types 10 over it and leaves the kind by Tab: the 10 stays.
  script.Then([&](TForm& f) {
    TfrmEPostaPridaj& d = Dialog(f);
    proposed.append(d.eDBCislo->Value());
    d.eDBCislo->setFocus(Qt::TabFocusReason);
    TypeText(d.eDBCislo, QStringLiteral("10"));
    QTest::keyClick(d.eDBCislo, Qt::Key_Tab);
    d.eDBDruh->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.eDBDruh, Qt::Key_Tab);
    afterKind.append(d.eDBCislo->Value());
    d.eDBVec->setFocus(Qt::TabFocusReason);
    TypeText(d.eDBVec, QStringLiteral("Prvá"));
    // F11 saves and brings up a fresh entry. That is why the second step runs in a dialog
    // proposing 11, one above the typed 10.
    Submit(f, Qt::Key_F11);
  });
  // The next proposal follows the typed number; choosing another kind
  // changes nothing.
  script.Then([&](TForm& f) {
    TfrmEPostaPridaj& d = Dialog(f);
    proposed.append(d.eDBCislo->Value());
    d.eDBDruh->setFocus(Qt::TabFocusReason);
    // Switching to kind -1 must not re-propose a number, so afterKind stays 11.
    d.eDBDruh->FindIt(-1);
    QTest::keyClick(d.eDBDruh, Qt::Key_Tab);
    afterKind.append(d.eDBCislo->Value());
    f.SetModalResult(mrCancel);
  });
  Key(form.list, Qt::Key_P);
  EXPECT_EQ(proposed, QList<double>({8, 11}));
  EXPECT_EQ(afterKind, QList<double>({10, 11}));
  // Rows joins each row's columns with '/', so this reads year 2026, kind 1, number 10.
  EXPECT_EQ(Rows(QStringLiteral("select rok,druh,cislo,vec from e_posta where vec='Prvá'")),
            QStringList(QStringLiteral("2026/1/10/Prvá")));
}

// The currency stands right after the postage, on its row, and the member's
// row follows at once: no row of its own for the "€".
TEST_F(MailTest, TheCurrencyFollowsThePostageOnItsRow) {
  TfrmEPosta form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  QRect postage, currency, member;
  QString shown;
  script.Then([&](TForm& f) {
    TfrmEPostaPridaj& d = Dialog(f);
    // The widgets sit in different parents, so each rect is mapped to the dialog's own coordinates
    // before the rects are compared.
    const auto inDialog = [&f](const QWidget* w) { return QRect(w->mapTo(&f, QPoint(0, 0)), w->size()); };
    postage = inDialog(d.eDBPostovne);
    currency = inDialog(d.MenaLB);
    member = inDialog(d.eDBClen);
    shown = d.MenaLB->isVisible() ? d.MenaLB->text() : QString();
    // The screenshot is kept as a test artifact. EXPECT reports a failed write without stopping
    // the test.
    EXPECT_TRUE(f.grab().save(TestOutputPath(QStringLiteral("mail-dialog.png"))));
    f.SetModalResult(mrCancel);
  });
  Key(form.list, Qt::Key_P);
  EXPECT_EQ(shown, QStringLiteral("€"));
  // Beside the edit, within its height, a few pixels to its right.
  EXPECT_GE(currency.top(), postage.top() - 2);
  EXPECT_LE(currency.bottom(), postage.bottom() + 2);
  EXPECT_GE(currency.left(), postage.right());
  EXPECT_LE(currency.left() - postage.right(), 12);
  // The member's row is the next one.
  EXPECT_GT(member.top(), postage.bottom());
  // The gap below the postage is less than one edit height, so no row fits between it and the
  // member.
  EXPECT_LT(member.top() - postage.bottom(), postage.height());
}

TEST_F(MailTest, ANumberSavedMeanwhileElsewhereIsRefusedAndTheNextFreeOneProposed) {
  TfrmEPosta form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  double proposedAgain = 0;
  bool stayedOpen = false;
  script.Then([&](TForm& f) {
    // With an empty table the first proposal is 1. The insert below then takes 1 while the dialog
    // is still open.
    EXPECT_EQ(Dialog(f).eDBCislo->Value(), 1);
    AddMail(2026, 1, 1, QStringLiteral("Z inej stanice")); // another workstation was quicker
    Dialog(f).eDBVec->setText(QStringLiteral("Moja"));
    // The first F12 must be refused, leaving the dialog open with 2 now proposed. The second F12
    // then saves under 2.
    Press(f, Qt::Key_F12);
    stayedOpen = f.isVisible();
    proposedAgain = Dialog(f).eDBCislo->Value();
    Submit(f, Qt::Key_F12);
  });
  Key(form.list, Qt::Key_P);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(proposedAgain, 2);
  EXPECT_EQ(Rows(QStringLiteral("select cislo,vec from e_posta order by cislo")),
            QStringList({QStringLiteral("1/Z inej stanice"), QStringLiteral("2/Moja")}));
}

TEST_F(MailTest, TheFilterTakesDatesEitherWayRoundAndFindsTextAnywhereInTheSubject) {
  AddMail(2026, 1, 1, QStringLiteral("Žiadosť o povolenie"), QDate(2026, 1, 10));
  AddMail(2026, 1, 2, QStringLiteral("Faktúra"), QDate(2026, 2, 10));
  AddMail(2026, -1, 3, QStringLiteral("Odpoveď na žiadosť"), QDate(2026, 3, 10));
  TfrmEPosta form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  // F opens the filter panel once. Each case then sets all three fields and refreshes with R.
  Key(form.list, Qt::Key_F);
  // Case 1 gives the dates reversed and must match case 2. Case 3 has only a start date, so only
  // the items of 10 Feb and 10 Mar, numbers 2 and 3, qualify. Case 4 finds the lower-case text at
  // the start of item 1's subject and at the end of item 3's.
  const struct {
    QDate od, po;
    QString vec;
    QVariantList numbers;
  } cases[] = {
      {QDate(2026, 2, 28), QDate(2026, 1, 1), QString(), {1, 2}},
      {QDate(2026, 1, 1), QDate(2026, 2, 28), QString(), {1, 2}},
      {QDate(2026, 2, 1), QDate(), QString(), {2, 3}},
      {QDate(), QDate(), QStringLiteral("žiadosť"), {1, 3}},
  };
  for (const auto& c : cases) {
    form.eDatumOd->SetDate(c.od.isValid() ? QVariant(DateTime::FromDate(c.od)) : QVariant());
    form.eDatumDo->SetDate(c.po.isValid() ? QVariant(DateTime::FromDate(c.po)) : QVariant());
    form.eVec->setText(c.vec);
    Key(form.list, Qt::Key_R);
    // The start date is streamed with the failure so the failing case can be identified.
    EXPECT_EQ(Listed(form.list, QStringLiteral("CISLO")), c.numbers) << c.od.toString().toStdString();
  }
}

TEST_F(MailTest, ThePrintTakesTheMarkedItemsInNumberOrder) {
  // Items are added in number order 3, 2, 1. Marking the rows numbered 3 and 1 and getting 1 then
  // 3 shows that the print sorts by number and leaves out the unmarked 2.
  const int third = AddMail(2026, 1, 3, QStringLiteral("C"), QDate(2026, 1, 1));
  AddMail(2026, 1, 2, QStringLiteral("B"), QDate(2026, 1, 2));
  const int first = AddMail(2026, -1, 1, QStringLiteral("A"), QDate(2026, 1, 3));
  TfrmEPosta form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  Mark(form.list, {third, first});
  Key(form.list, Qt::Key_T);
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].Title, QStringLiteral("Evidencia pošty - rok 2026"));
  EXPECT_EQ(prints[0].Template, QStringLiteral("Posta.rpf"));
  // The variable carries the year as a quoted literal, '2026'.
  EXPECT_EQ(prints[0].Variables.value(QStringLiteral("Rok")), QStringLiteral("'2026'"));
  QStringList rows;
  for (const QVariantMap& row : prints[0].Rows)
    rows.append(row.value(QStringLiteral("CISLO")).toString() + QLatin1Char('/') +
                row.value(QStringLiteral("DRUH")).toString());
  // DRUH reaches the print as a word: kind -1 gave "odoslaná" and kind 1 gave "došlá".
  EXPECT_EQ(rows, QStringList({QStringLiteral("1/odoslaná"), QStringLiteral("3/došlá")}));
}

} // namespace
