/*
 * Tests the permit item dialog as the payment dialog drives it, against payment header 50 of
 * member 40. Each test queues form scripts with script.Then, runs the dialog's add passes or an
 * edit pass, and then checks values captured inside the scripts and rows read back from
 * e_povolenky2, e_ceniny, e_pokladna, e_povolenky and c_clenov_clenske. Scripts run in queue
 * order, one per pass. In these tests F11 stores the item and leads to the next pass, F12 stores
 * it and ends, and setting mrCancel ends the run without storing. Edit reopens one stored item so
 * a second round of scripts can change it.
 */
#include "registers/permits/fEPovolenkyPolozkyPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "forms/ToolBar.h"
#include "registers/permits/fEPovolenkyHost.h"
#include "tests/registers/permits/PermitPaymentsTestSupport.h"

namespace {

// The item dialog as the payment dialog runs it, on payment 50 of member 40.
class PermitItemTest : public PermitPaymentTest<TfrmEPovolenkyJUX> {
protected:
  // The header row inserted here supplies the date 2026-03-02 and member 40 that the stock and
  // cash rows are expected to carry below.
  void SetUp() override {
    PermitPaymentTest::SetUp();
    Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum,c_clenov) values "
        "(50,2026,0,1,'2026-03-02',40)");
    // Rok and EPovolenky are set before any pass runs, so every item of every test is written for
    // 2026 under payment 50.
    dialog = std::make_unique<TfrmEPovolenkyPolozkyPridaj>();
    dialog->dlg.Rok = 2026;
    dialog->EPovolenky = 50;
  }
  void TearDown() override {
    // The dialog is released before the base fixture's teardown runs.
    dialog.reset();
    PermitPaymentTest::TearDown();
  }
  // A reference dynamic_cast throws std::bad_cast when the shown form is of another type, so a
  // script that meets the wrong dialog fails loudly instead of reading foreign widgets.
  static TfrmEPovolenkyPolozkyPridaj& Item(TForm& f) { return dynamic_cast<TfrmEPovolenkyPolozkyPridaj&>(f); }
  // Clears the dialog's pass state, points it at the stored item key and shows it with tag 2,
  // returning the modal result that test two expects to be mrOk.
  int Edit(int item) {
    dialog->dlg.ClearForPass();
    dialog->Jedin = item;
    dialog->SetTag(2);
    return dialog->ShowModal();
  }
  std::unique_ptr<TfrmEPovolenkyPolozkyPridaj> dialog;
};

// Form 10 proposes price 15 and levy 3, so the share is 15 - 3 = 12. Typing 14 turns it into 14 -
// 3 = 11. The second pass stores form 11 at price 0 with the extra text T-5.
TEST_F(PermitItemTest, TheShareFollowsPriceAndLevyAndTheItemWritesItsStockIssueAndCashIncome) {
  double share = 0, typedShare = 0, keptPrice = 0;
  bool extraShown = true;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPolozkyPridaj& d = Item(f);
    // Read before any form is chosen; the test expects the extra-text field to be hidden then.
    extraShown = d.eDBDoplnkovyUdaj->isVisibleTo(&d);
    Choose(*d.eDBCeniny, 10);
    share = d.eZO->Value();
    d.eDBDruhDokladu->FindIt(30);
    Retype(d.eDBCena, QStringLiteral("14"));
    typedShare = d.eZO->Value();
    // Passing the item again without another choice keeps the typed price.
    d.eDBCeniny->setFocus();
    // Tabbing out of the form combo without a new choice must not reload the form's price, so
    // keptPrice has to stay at the typed 14.
    QTest::keyClick(d.eDBCeniny, Qt::Key_Tab);
    keptPrice = d.eDBCena->Value();
    Press(f, Qt::Key_F11);
  });
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPolozkyPridaj& d = Item(f);
    Choose(*d.eDBCeniny, 11); // a form of price 0 with its number
    // The extra text is expected both as the item's doplnkovy_udaj and as the stock row's
    // poznamka.
    Retype(d.eDBDoplnkovyUdaj, QStringLiteral("T-5"));
    Press(f, Qt::Key_F12);
  });
  // Runs the dialog's add passes, consuming the two queued scripts in order.
  RunAddPasses(*dialog);
  EXPECT_FALSE(extraShown);
  EXPECT_EQ(share, 12);
  EXPECT_EQ(typedShare, 11);
  EXPECT_EQ(keptPrice, 14);
  EXPECT_EQ(Rows(QStringLiteral("select rok,typ_povolenky,typ_platby,c_ceniny,cena,odvod_jux,doplnkovy_udaj "
                                "from e_povolenky2 order by jedin")),
            QStringList({QStringLiteral("2026/0/2/10/14/3/"), QStringLiteral("2026/0/1/11/0/0/T-5")}));
  // Both issue one piece, dated and with the member as the payment holds them.
  EXPECT_EQ(Rows(QStringLiteral("select cislo,mnozstvo,smer_pohybu,cena,poznamka,datum,c_clenov from e_ceniny "
                                "order by cislo")),
            QStringList({QStringLiteral("1/-1/-1/14//2026-03-02/40"), QStringLiteral("2/-1/-1/0/T-5/2026-03-02/40")}));
  // There is only one cash row because the price-0 form writes none. The row carries the receipt
  // total 14 and the member's name with the title appended.
  EXPECT_EQ(Rows(QStringLiteral("select druh_dokladu,typ,p1,p2,popis,prijem,datum,c_clenov,nazov from e_pokladna")),
            QStringList(QStringLiteral("PPD/1/1/1/Členský príspevok/14/2026-03-02/40/Novák Ján Ing.")));
  // The payment's total follows its items; the member is paid up.
  EXPECT_EQ(Column(QStringLiteral("select spolu from e_povolenky")), QVariantList{14.0});
  EXPECT_EQ(Column(QStringLiteral("select uhradene from c_clenov_clenske where c_clenov=40 and rok=2026")),
            QVariantList{1});
}

// Adds one priced item, checks that the database refuses deleting its cash row directly, and then
// edits the item twice. A price of 0 drops the cash row, and a new price writes a fresh row under
// the newly chosen kind.
TEST_F(PermitItemTest, APriceOfZeroRemovesTheCashRowWhichAloneStillCannotBeDeleted) {
  script.Then([&](TForm& f) {
    Activate(f);
    Choose(*Item(f).eDBCeniny, 10);
    Item(f).eDBDruhDokladu->FindIt(30);
    Press(f, Qt::Key_F12);
  });
  RunAddPasses(*dialog);
  // The single stored item's key, reused by both Edit calls below.
  const int item = Column(QStringLiteral("select jedin from e_povolenky2")).value(0).toInt();
  // Deleted alone, a permit's cash row is refused.
  EXPECT_ANY_THROW(Exec(QStringLiteral("delete from e_pokladna")));
  QVariant kindLocked;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPolozkyPridaj& d = Item(f);
    // Locked means both a read-only kind combo and a hidden kind picker button, while the item
    // still has a cash row.
    kindLocked = d.eDBDruhDokladu->ReadOnly() && !d.btnDruhDokladu->isVisibleTo(&d);
    Retype(d.eDBCena, QStringLiteral("0"));
    Press(f, Qt::Key_F12);
  });
  EXPECT_EQ(Edit(item), mrOk);
  EXPECT_TRUE(kindLocked.toBool());
  // Removing the cash row must raise no message; the joined text shows any message that did appear
  // when the check fails.
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Column(QStringLiteral("select cena from e_povolenky2")), QVariantList{0.0});
  EXPECT_EQ(Column(QStringLiteral("select cena from e_ceniny")), QVariantList{0.0});
  EXPECT_TRUE(Rows(QStringLiteral("select jedin from e_pokladna")).isEmpty());
  // A price again: a new cash row under the kind chosen now.
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPolozkyPridaj& d = Item(f);
    // Read before FindIt, so it shows the state after the cash row was removed; the test expects
    // the kind to be editable again.
    kindLocked = d.eDBDruhDokladu->ReadOnly();
    d.eDBDruhDokladu->FindIt(31);
    Retype(d.eDBCena, QStringLiteral("15"));
    Press(f, Qt::Key_F12);
  });
  EXPECT_EQ(Edit(item), mrOk);
  EXPECT_FALSE(kindLocked.toBool());
  // The new cash row follows kind 31 chosen in this pass, not kind 30 of the first row.
  EXPECT_EQ(Rows(QStringLiteral("select druh_dokladu,typ,p1,prijem from e_pokladna")),
            QStringList(QStringLiteral("BV/2/1/15")));
}

TEST_F(PermitItemTest, AMemberWithoutATownOrTitleIsStillNamedInTheCashBook) {
  // Clearing town and title alone does not reach the header; the next statement makes the header
  // copy the member's data again.
  Sql("update c_clenov set mesto=null,titul=null where jedin=40");
  Sql("update e_povolenky set datum=datum where jedin=50"); // the header takes the member's data again
  script.Then([&](TForm& f) {
    Activate(f);
    Choose(*Item(f).eDBCeniny, 10);
    Item(f).eDBDruhDokladu->FindIt(30);
    Press(f, Qt::Key_F12);
  });
  RunAddPasses(*dialog);
  // Compared with the first test's "Novák Ján Ing.", the name now ends without a title. The town
  // is empty and the full name equals the short one.
  EXPECT_EQ(Rows(QStringLiteral("select nazov,mesto,nazov_uplny from e_pokladna")),
            QStringList(QStringLiteral("Novák Ján//Novák Ján")));
}

} // namespace

namespace {

// Prices with cents, typed: the edits, the item, its stock issue, its cash
// income and the payment's total keep them to the cent.
TEST_F(PermitItemTest, PricesWithCentsAreKeptFromTheEditToEveryRow) {
  // Prices and levies are typed with a decimal comma, while stored rows print with a dot. The
  // share is price minus levy, for example 25,50 - 3,10 = 22,40.
  const struct {
    const char *price, *levy, *share;
    const char* stored; // price/levy as the rows hold them
  } cases[] = {{"25,50", "3,10", "22,40", "25.5/3.1"},
               {"1234,56", "0,01", "1234,55", "1234.56/0.01"},
               {"0,01", "0", "0,01", "0.01/0"}};
  QStringList shown;
  // Only the last case presses F12; the others press F11, so all three cases are stored in one
  // run.
  const int last = int(std::size(cases)) - 1;
  for (int i = 0; i <= last; ++i)
    script.Then([&, i](TForm& f) {
      Activate(f);
      TfrmEPovolenkyPolozkyPridaj& d = Item(f);
      Choose(*d.eDBCeniny, 10);
      d.eDBDruhDokladu->FindIt(30);
      Retype(d.eDBCena, QString::fromUtf8(cases[i].price));
      Retype(d.eDBOdvodJUX, QString::fromUtf8(cases[i].levy));
      // Records the price and share as the edits display them, to compare against the typed price
      // and expected share text.
      shown << d.eDBCena->text() + QLatin1Char('/') + d.eZO->text();
      Press(f, i == last ? Qt::Key_F12 : Qt::Key_F11);
    });
  RunAddPasses(*dialog);
  QStringList expectedShown, expectedItems, expectedStock, expectedCash;
  for (const auto& c : cases) {
    expectedShown << QString::fromUtf8(c.price) + QLatin1Char('/') + QString::fromUtf8(c.share);
    expectedItems << QString::fromUtf8(c.stored);
    expectedStock << QString::fromUtf8(c.stored);
    // A cash row is expected to hold the price as its base, 0 as VAT and the price again as the
    // income.
    expectedCash << QString::fromUtf8(c.stored).section(QLatin1Char('/'), 0, 0) + QStringLiteral("/0/") +
                        QString::fromUtf8(c.stored).section(QLatin1Char('/'), 0, 0);
  }
  EXPECT_EQ(shown, expectedShown);
  EXPECT_EQ(Rows(QStringLiteral("select cena,odvod_jux from e_povolenky2 order by jedin")), expectedItems);
  EXPECT_EQ(Rows(QStringLiteral("select cena,odvod_jux from e_ceniny order by jedin")), expectedStock);
  EXPECT_EQ(Rows(QStringLiteral("select prijem_zaklad,prijem_dph,prijem from e_pokladna order by jedin")),
            expectedCash);
  // The header total sums the three prices: 25.50 + 1234.56 + 0.01 = 1260.07.
  EXPECT_EQ(Rows(QStringLiteral("select spolu from e_povolenky")), QStringList(QStringLiteral("1260.07")));
}

} // namespace

namespace {

// With no kind kept, a new item proposes the first cash kind, though the
// bank statement comes first in the list; a kind kept wins.
TEST_F(PermitItemTest, WithNothingKeptTheCashKindIsProposedNotTheBankStatement) {
  // Collects the kind key that each pass proposes on opening.
  QVariantList proposed;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPolozkyPridaj& d = Item(f);
    proposed << d.eDBDruhDokladu->GetKeyValue();
    Choose(*d.eDBCeniny, 10);
    // Kind 31 is chosen and then kept for the next pass, which must propose it instead of 30.
    d.eDBDruhDokladu->FindIt(31);
    Press(f, Qt::Key_F11);
  });
  script.Then([&](TForm& f) {
    Activate(f);
    proposed << Item(f).eDBDruhDokladu->GetKeyValue();
    // Cancelling the second pass ends the run without storing that item.
    f.SetModalResult(mrCancel);
  });
  RunAddPasses(*dialog);
  EXPECT_EQ(proposed, QVariantList({30, 31}));
}

} // namespace
