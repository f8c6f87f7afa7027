/*
 * Tests the base permit payments list with its payment and item dialogs, and the receipt printing
 * of the basic and union guest payment lists. PermitPaymentsTest opens the list, queues scripts
 * for the payment dialog and the item dialogs it starts, and sets them off with a key. It then
 * checks values captured in the scripts, rows read back, and the prints the fixture records.
 * PermitReceiptSelectionTest builds both lists directly, stores payments under generator keys, and
 * checks that a selection the database refuses prints nothing, not the selection stored before.
 */
#include "registers/permits/fEPovolenky.h"
#include "controls/DataEntryControl.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "core/DateTime.h"
#include "forms/ToolBar.h"
#include "registers/common/ChildGrid.h"
#include "registers/permits/PermitRows.h"
#include "registers/permits/fEPovolenkyHost.h"
#include "registers/permits/fEPovolenkyPolozkyPridaj.h"
#include "registers/permits/fEPovolenkyPridaj.h"
#include "tests/registers/common/RefusedSelection.h"
#include "tests/registers/permits/PermitPaymentsTestSupport.h"

namespace {

class PermitPaymentsTest : public PermitPaymentTest<TfrmEPovolenky> {
protected:
  static TfrmEPovolenkyPridaj& Payment(TForm& f) { return dynamic_cast<TfrmEPovolenkyPridaj&>(f); }
  static TfrmEPovolenkyPolozkyPridaj& Item(TForm& f) { return dynamic_cast<TfrmEPovolenkyPolozkyPridaj&>(f); }
  // One pass of the item dialog: the item, its extra text when it asks for one, the cash kind.
  std::function<void(TForm&)> EnterItem(int item, const QString& extra, int key) {
    // Captures by value because the script runs after EnterItem has returned; references to the
    // parameters would dangle by then.
    return [=](TForm& f) {
      Activate(f);
      TfrmEPovolenkyPolozkyPridaj& d = Item(f);
      Choose(*d.eDBCeniny, item);
      // An empty extra leaves the extra field untouched, as for form 10, which asks for none.
      if (!extra.isEmpty()) Retype(d.eDBDoplnkovyUdaj, extra);
      d.eDBDruhDokladu->FindIt(30);
      Press(f, key);
    };
  }
  // A warning counts as red only when the control's colour equals TDataEntryControl::ErrorColor
  // exactly.
  static bool Red(const TDataEntryControl& control) { return control.Color() == TDataEntryControl::ErrorColor; }
};

TEST_F(PermitPaymentsTest, APaymentWithAFeeAndAFormWritesItsNumberStockIssuesCashRowAndPrintsItsReceipt) {
  // A guest sale's number does not count for base payments; the cash book holds one receipt already.
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo) values (60,2026,1,5)");
  // Because the cash book already holds receipt p1 3, the payment's cash row is expected to be p1
  // 4.
  Sql("insert into e_pokladna (jedin,rok,druh_dokladu,typ,p1,p2,smer_pohybu,popis) values "
      "(70,2026,'PPD',1,3,1,1,'Dar')");
  Open();
  EXPECT_EQ(form->Caption(), QStringLiteral("Platby za základné povolenky - rok 2026"));
  double number = 0, total = 0;
  QVariant secondWorkstation;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPridaj& d = Payment(f);
    EXPECT_EQ(d.Caption(), QStringLiteral("Pridanie platby za základné povolenky"));
    // The number proposed when the dialog opens; the test expects 1.
    number = d.eDBCislo->Value();
    // Another workstation opening its add now gets the next number.
    const std::unique_ptr<TIBDatabase> other = fresh->Connect();
    TTestStatement next(other.get(),
                        QStringLiteral("insert into e_povolenky (jedin,rok,typ_povolenky,cislo) values (61,2026,0,%1)")
                            .arg(NextPaymentNumberExpression(0)),
                        {{QStringLiteral("ROK"), 2026}});
    next.Query().ExecSQL();
    next.Commit();
    Choose(*d.eDBClen, 40);
    // Entering the empty item grid starts the item dialog.
    d.items->grid->setFocus();
    // Waits up to 60 s until both queued item scripts have run before reading the total.
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Pending() == 0; }, 60000)) << "the item dialogs ran";
    // The total follows the items, 15 for form 10 plus 0 for form 11.
    total = d.eSpolu->Value();
    Press(f, Qt::Key_F12);
  });
  script.Then(EnterItem(10, QString(), Qt::Key_F11));
  script.Then(EnterItem(11, QStringLiteral("T-5"), Qt::Key_F12));
  // Pressing P on the list starts the queued scripts: the payment dialog first, then the two item
  // passes it opens.
  Key(Qt::Key_P);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(total, 15);
  EXPECT_EQ(Column(QStringLiteral("select cislo from e_povolenky where jedin=61")), QVariantList{2});
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // Excluding key 61 leaves only the payment entered through the dialog.
  EXPECT_EQ(
      Rows(QStringLiteral("select cislo,datum,c_clenov,spolu from e_povolenky where typ_povolenky=0 and jedin<>61")),
      QStringList(QStringLiteral("1/%1/40/15").arg(today)));
  // Both issues carry the member's display name.
  EXPECT_EQ(Rows(QStringLiteral("select a.mnozstvo,a.smer_pohybu,a.datum,a.c_clenov,"
                                "case when a.nazov_uplny=b.nazov_uplny then 1 else 0 end "
                                "from e_ceniny a join c_clenov b on b.jedin=40 order by a.cislo")),
            QStringList({QStringLiteral("-1/-1/%1/40/1").arg(today), QStringLiteral("-1/-1/%1/40/1").arg(today)}));
  // A single cash row for the payment, numbered after the existing receipt.
  EXPECT_EQ(Rows(QStringLiteral("select p1,p2,prijem,datum,c_clenov,nazov from e_pokladna where jedin<>70")),
            QStringList(QStringLiteral("4/1/15/%1/40/Novák Ján Ing.").arg(today)));
  EXPECT_EQ(Column(QStringLiteral("select uhradene from c_clenov_clenske where c_clenov=40 and rok=2026")),
            QVariantList{1});
  // Exactly one receipt is printed, with the base template and the new payment's number 1.
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].Template, QStringLiteral("POV_Zakl.rpf"));
  ASSERT_EQ(prints[0].Rows.size(), 1u);
  EXPECT_EQ(prints[0].Rows[0].value(QStringLiteral("CISLO")), QVariant(1));
}

TEST_F(PermitPaymentsTest, CancelAfterTwoItemsLeavesNothing) {
  Open();
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPridaj& d = Payment(f);
    Choose(*d.eDBClen, 40);
    // The add button opens the item passes modally, so Escape runs only after both queued item
    // scripts have finished.
    d.items->add->click();
    Press(f, Qt::Key_Escape);
  });
  script.Then(EnterItem(10, QString(), Qt::Key_F11));
  script.Then(EnterItem(11, QStringLiteral("T-6"), Qt::Key_F12));
  Key(Qt::Key_P);
  // Each table must be empty, including the member's paid flag, so the cancel undoes the items as
  // well as the header.
  for (const char* table : {"e_povolenky", "e_povolenky2", "e_ceniny", "e_pokladna", "c_clenov_clenske"})
    EXPECT_EQ(Column(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))), QVariantList{0})
        << table;
  EXPECT_TRUE(prints.empty());
}

TEST_F(PermitPaymentsTest, AnItemDeletedFromASavedPaymentLeavesTheRightTotalAlsoWhenTheDialogIsCancelled) {
  // Payment 90 starts with items of 5 and 10 and a stored total of 15.
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,c_clenov,datum,spolu) "
      "values (90,2026,0,1,40,'2026-03-02',15)");
  Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena) "
      "values (91,90,2026,0,0,10,5)");
  Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena) "
      "values (92,90,2026,0,0,10,10)");
  Open();
  // Pre-answers the deletion question with Yes; the question's text is checked below.
  Answer({mrYes});
  double shown = 0;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPridaj& d = Payment(f);
    // The item of 10 is located so the deletion leaves only the item of 5.
    ASSERT_TRUE(d.items->query->Locate(QStringLiteral("jedin"), 92));
    d.items->Delete();
    shown = d.eSpolu->Value();
    Press(f, Qt::Key_Escape);
  });
  // F4 opens the listed payment for editing and runs the queued script.
  Key(Qt::Key_F4);
  EXPECT_EQ(Messages(), QStringList(QStringLiteral("Naozaj vymazať označený záznam?")));
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(Rows(QStringLiteral("select count(*),sum(cena) from e_povolenky2")), QStringList(QStringLiteral("1/5")));
  // Even though the dialog was escaped, the deletion stands and the header total is 5.
  EXPECT_EQ(Column(QStringLiteral("select spolu from e_povolenky where jedin=90")), QVariantList{5});
}

TEST_F(PermitPaymentsTest, TheMembersWarningsAreRedAndNeverStopTheSave) {
  // Last year: a permit back on 16 January, 7.5 of the 8 hours; a fine not paid.
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,c_clenov) values (80,2025,0,1,40)");
  Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena,povolenka_vratena_dna) "
      "values (81,80,2025,0,0,13,40,'2026-01-16')");
  Sql("insert into e_brigady (jedin,rok,c_clenov,hodiny) values (82,2025,40,7.5)");
  Sql("insert into e_priestupky (jedin,rok,c_clenov,pokuta,pokuta_zaplatena,vybaveny) values (83,2024,40,30,10,0)");
  Open();
  // The three warning colours and the values shown beside them, captured once the member is
  // chosen.
  bool returnRed = false, dutyRed = false, fineRed = false;
  double fine = 0, hours = 0;
  QString card, bornBefore, returnedBefore;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPridaj& d = Payment(f);
    // Captured before a member is chosen; the test expects these dates to be empty.
    bornBefore = d.eDatumNarodenia->text();
    returnedBefore = d.ePovolenkaVratena->text();
    Choose(*d.eDBClen, 40);
    returnRed = Red(*d.ePovolenkaVratena);
    dutyRed = Red(*d.eBrigada);
    fineRed = Red(*d.ePokuta);
    fine = d.ePokuta->Value();
    hours = d.eBrigada->Value();
    card = d.eCisloLegimitacie->text();
    Press(f, Qt::Key_F12);
  });
  Key(Qt::Key_P);
  // Without a member the member's dates show nothing (not today).
  EXPECT_EQ(bornBefore, QString());
  EXPECT_EQ(returnedBefore, QString());
  EXPECT_TRUE(returnRed);
  EXPECT_TRUE(dutyRed);
  EXPECT_TRUE(fineRed);
  // The unpaid fine shown is 30 - 10 = 20.
  EXPECT_EQ(fine, 20);
  EXPECT_EQ(hours, 7.5);
  EXPECT_EQ(card, QStringLiteral("L-77"));
  // The payment is stored despite all three warnings.
  EXPECT_EQ(Column(QStringLiteral("select count(*) from e_povolenky where rok=2026 and c_clenov=40")), QVariantList{1});
}

TEST_F(PermitPaymentsTest, ANumberTypedOverThatAnotherPaymentHasIsRefusedAndTheNumberKeepsTheFocus) {
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo) values (60,2026,0,5)");
  Open();
  bool stayedOpen = false, numberFocused = false;
  QStringList refusal;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEPovolenkyPridaj& d = Payment(f);
    Choose(*d.eDBClen, 40);
    // Types the number 5, which payment 60 already holds for the same year and kind.
    Retype(d.eDBCislo, QStringLiteral("5"));
    Press(f, Qt::Key_F12);
    stayedOpen = f.isVisible();
    numberFocused = d.eDBCislo->hasFocus();
    refusal = Messages();
    Press(f, Qt::Key_Escape);
  });
  Key(Qt::Key_P);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(numberFocused);
  ASSERT_FALSE(refusal.isEmpty());
  // The last message must contain "#2001"; the joined messages show what appeared when it does
  // not.
  EXPECT_TRUE(refusal.last().contains(QStringLiteral("#2001"))) << refusal.join(QLatin1Char('|')).toStdString();
  // The placeholder went with the cancel; the other payment stays.
  EXPECT_EQ(Column(QStringLiteral("select jedin from e_povolenky")), QVariantList{60});
}

// A receipt printed from a permit list whose selection could not be stored
// would print the payments chosen the time before: the basic and the guest
// payments' lists print nothing after the one message instead.
class PermitReceiptSelectionTest : public RegisterTest {
protected:
  // Sets the working year and makes every print form record into prints instead of printing.
  void SetUp() override {
    RegisterTest::SetUp();
    ProgramSettings.Rok = 2026;
    SetPrintFormFactory([this] { return std::make_unique<TRecordingPrintForm>(prints); });
  }
  void TearDown() override {
    // Removes the recording factory so later tests do not print into this fixture's vector.
    SetPrintFormFactory(nullptr);
    RegisterTest::TearDown();
  }
  // Stores a payment under a key drawn from the generator e_povolenky_id, naming its payer after
  // the number, and returns the key for locating and refusing it.
  int AddPayment(int kind, int number) {
    const int key = Column(QStringLiteral("select gen_id(e_povolenky_id,1) from rdb$database")).value(0).toInt();
    Exec(QStringLiteral("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum,priezvisko,spolu) "
                        "values (:J,2026,:T,:C,'2026-03-01',:P,10)"),
         {{QStringLiteral("J"), key},
          {QStringLiteral("T"), kind},
          {QStringLiteral("C"), number},
          {QStringLiteral("P"), QStringLiteral("Platiteľ %1").arg(number)}});
    return key;
  }
  // The payment numbers of the receipts shown since print `from`.
  QList<int> Printed(size_t from) const {
    QList<int> numbers;
    for (size_t i = from; i < prints.size(); ++i)
      for (const QVariantMap& row : prints[i].Rows)
        numbers << row.value(QStringLiteral("CISLO")).toInt();
    return numbers;
  }

  std::vector<TRecordedPrint> prints;
};

TEST_F(PermitReceiptSelectionTest, AReceiptWhoseSelectionIsRefusedPrintsNothing) {
  const struct {
    const char* label;
    int kind;
    std::function<std::unique_ptr<TListForm>()> open;
  } lists[] = {
      {"basic payments", 0, [] { return std::make_unique<TfrmEPovolenky>(nullptr, 2026); }},
      {"guest payments of the union", kUnionGuestPermits.Kind,
       [] { return std::make_unique<TfrmEPovolenkyJUX>(nullptr, 2026); }},
  };
  // Each list gets the same scenario; SCOPED_TRACE labels failures with the list's name.
  for (const auto& l : lists) {
    SCOPED_TRACE(l.label);
    Answer();
    const QList<int> keys = {AddPayment(l.kind, 1), AddPayment(l.kind, 2), AddPayment(l.kind, 3)};
    std::unique_ptr<TListForm> form = l.open();
    TListPattern& list = form->list;
    list.btnRefreshClick();
    ASSERT_TRUE(list.LocateKey(keys[0]));
    const size_t first = prints.size();
    // With nothing checked, the current row is printed, giving receipt 1.
    list.btnTlacClick(); // the current payment: the selection of the time before
    ASSERT_EQ(Printed(first), QList<int>{1});

    // Storing the selection of the third payment will be refused by the database.
    RefuseSelectionKey(*db, keys[2]);
    for (const int key : {keys[1], keys[2]}) {
      ASSERT_TRUE(list.LocateKey(key));
      list.gr1->CheckRow();
    }
    const size_t before = prints.size();
    // Payment 2 is written to the selection and then 3 is refused.
    list.btnTlacClick(); // 2 written, then 3 refused
    // Nothing at all is printed: neither 2 nor receipt 1 from the earlier selection.
    EXPECT_EQ(Printed(before), QList<int>()) << "nothing printed";
    EXPECT_EQ(Messages(), QStringList(SelectionRefusal()));
    // Clears the payments so the next list starts again from numbers 1 to 3.
    Exec(QStringLiteral("delete from e_povolenky"));
  }
}

} // namespace
