/*
 * Tests the valuables stock register. It covers adding and editing movements in its dialog, the
 * filter fields, rows written by permit items, guest rows, both prints, and the balance overview
 * form. SetUp seeds two kinds for 2026, whose keys it keeps in znamka and povolenka, and one for
 * 2025. AddStock writes e_ceniny rows whose price and levy are copied from the kind by subselect.
 * Dialog checks queue a script before the key that opens the dialog, and Activate first waits
 * until the dialog has focus. Print tests install a recorder that fills prints, and TearDown
 * clears the print form factory again.
 */
#include "registers/permits/fECeniny.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/QPLBtn.h"
#include "core/DateTime.h"
#include "forms/ToolBar.h"
#include "registers/permits/fECeninyPridaj.h"
#include "registers/permits/fECeninyTlac.h"
#include "registers/permits/fPCeninyZostatky.h"
#include "tests/registers/members/RecordingPrintForm.h"
#include "tests/registers/permits/PermitsTestSupport.h"
#include <QtCore/QDate>
#include <QtWidgets/QLabel>

namespace {

// One stock movement as the database keeps it: the quantity with its sign.
struct TStockRow {
  int Cislo;
  QDate Datum;
  // 1 for a receipt and -1 for an issue in these tests; Mnozstvo carries the matching sign, e.g.
  // -30 for an issue of 30.
  int Smer;
  int Cenina;
  double Mnozstvo;
  QString Nazov;           // a guest's name; empty for none
  QVariant Povolenka = {}; // the permit item that wrote it
  // Defaults to the working year, so only rows of another year set it.
  int Rok = 2026;
};

class ValuablesTest : public PermitListTest<TfrmECeniny> {
protected:
  void SetUp() override {
    PermitListTest::SetUp();
    // Price 2 and levy 0.5 drive the first test: 5 pieces show 10,00.
    znamka = AddKind(2026, QStringLiteral("Známka členská"), 2, 0.5);
    povolenka = AddKind(2026, QStringLiteral("Povolenka kaprová"), 30, 12);
    // Same name as the 2026 kind but price 1.5. Choosing "Známka" in a 2026 dialog must still show
    // 2,00, so only the year's kinds are offered.
    AddKind(2025, QStringLiteral("Známka členská"), 1.5, 0.5);
  }
  void TearDown() override {
    // Undoes TRecordingPrintForm::Install, so a later test does not record into a destroyed
    // vector.
    SetPrintFormFactory(nullptr);
    PermitListTest::TearDown();
  }
  int AddKind(int rok, const QString& nazov, double cena, double odvod) {
    // InsertRow takes the generator name and a statement with :JEDIN, and returns the new key.
    return InsertRow(
        QStringLiteral("c_ceniny_id"),
        QStringLiteral("insert into c_ceniny (jedin,rok,nazov,cena,odvod_jux) values (:JEDIN,:R,:N,:C,:O)"),
        {{QStringLiteral("R"), rok},
         {QStringLiteral("N"), nazov},
         {QStringLiteral("C"), cena},
         {QStringLiteral("O"), odvod}});
  }
  int AddStock(const TStockRow& r) {
    // Price and levy are read from the kind by subselect, so a movement carries the kind's current
    // values without the caller passing them.
    return InsertRow(QStringLiteral("e_ceniny_id"),
                     QStringLiteral("insert into e_ceniny (jedin,rok,cislo,datum,smer_pohybu,c_ceniny,cena,odvod_jux,"
                                    "mnozstvo,nazov_uplny,e_povolenky2) values (:JEDIN,:R,:CI,:D,:S,:K,"
                                    "(select cena from c_ceniny where jedin=:K),(select odvod_jux from c_ceniny where "
                                    "jedin=:K),:M,:N,:P)"),
                     {{QStringLiteral("R"), r.Rok},
                      {QStringLiteral("CI"), r.Cislo},
                      {QStringLiteral("D"), r.Datum},
                      {QStringLiteral("S"), r.Smer},
                      {QStringLiteral("K"), r.Cenina},
                      {QStringLiteral("M"), r.Mnozstvo},
                      {QStringLiteral("N"), r.Nazov.isEmpty() ? QVariant() : QVariant(r.Nazov)},
                      {QStringLiteral("P"), r.Povolenka}});
  }
  int AddMember(const QString& priezvisko, const QString& meno) {
    return InsertRow(QStringLiteral("c_clenov_id"),
                     QStringLiteral("insert into c_clenov (jedin,meno,priezvisko) values (:JEDIN,:M,:P)"),
                     {{QStringLiteral("M"), meno}, {QStringLiteral("P"), priezvisko}});
  }
  static TfrmECeninyPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmECeninyPridaj&>(f); }
  // activateWindow does not take effect at once, so qWaitFor polls for up to 30 s. The ASSERT
  // returns only from Activate, not from the calling test.
  static void Activate(TForm& f) {
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.isActiveWindow(); }, 30000));
  }
  QStringList Stored() const {
    // The last two columns are the member and partner keys, and a NULL shows as empty, e.g.
    // "1/-1/-5/2/0.5/7/".
    return Rows(QStringLiteral("select cislo,smer_pohybu,mnozstvo,cena,odvod_jux,c_clenov,c_partneri "
                               "from e_ceniny order by jedin"));
  }

  int znamka = 0, povolenka = 0;
  // Filled by the recorder that TRecordingPrintForm::Install sets up.
  std::vector<TRecordedPrint> prints;
};

TEST_F(ValuablesTest, AnIssueTypedWithoutSignIsStoredListedAndShownAsItShould) {
  const int member = AddMember(QStringLiteral("Šťastný"), QStringLiteral("Ľubomír"));
  Open();
  EXPECT_EQ(form->Caption(), QStringLiteral("Evidencia cenín a tlačív - rok 2026"));
  QStringList seen;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmECeninyPridaj& d = Dialog(f);
    // With no movements yet, the dialog proposes number 1 and the direction "príjem".
    seen << f.Caption() << d.eDBCislo->text() << d.eDBSmerPohybu->currentText();
    // Choose matches by partial text, so "výd" picks the issue direction.
    Choose(*d.eDBSmerPohybu, QStringLiteral("výd"));
    Choose(*d.eDBCenina, QStringLiteral("Známka"));
    seen << d.eDBCena->text() << d.eDBOdvodJUX->text();
    Retype(d.eDBMnozstvo, QStringLiteral("5"));
    // 5 × 2,00 gives 10,00 before the save.
    seen << d.eSpolu->text();
    // A member hides the partner; cleared, the partner is back.
    Choose(*d.eDBClen, QStringLiteral("Šťast"));
    seen << QString::fromLatin1(d.eDBPartneri->isVisible() ? "partner shown" : "partner hidden");
    d.eDBClen->setFocus();
    d.eDBClen->lineEdit()->selectAll();
    // Selecting all and deleting clears the member. Tab then leaves the field, and its exit
    // handler shows the partner again.
    QTest::keyClick(d.eDBClen, Qt::Key_Delete);
    QTest::keyClick(d.eDBClen, Qt::Key_Tab);
    seen << QString::fromLatin1(d.eDBPartneri->isVisible() ? "partner shown" : "partner hidden");
    Choose(*d.eDBClen, QStringLiteral("Šťast"));
    Save(f);
  });
  Key(Qt::Key_P);
  EXPECT_EQ(seen, QStringList({QStringLiteral("Pridanie pohybu ceniny"), QStringLiteral("1"), QStringLiteral("príjem"),
                               QStringLiteral("2,00"), QStringLiteral("0,50"), QStringLiteral("10,00"),
                               QStringLiteral("partner hidden"), QStringLiteral("partner shown")}));
  // The quantity 5 typed without a sign is stored as -5 because the direction is an issue. The
  // partner column stays empty because a member was chosen.
  EXPECT_EQ(Stored(), QStringList(QStringLiteral("1/-1/-5/2/0.5/%1/").arg(member)));
  EXPECT_EQ(Listed(QStringLiteral("MNOZSTVO")), QVariantList{-5.0});
  // The list's CENA is the signed total: -5 × 2 = -10.
  EXPECT_EQ(Listed(QStringLiteral("CENA")).value(0).toDouble(), -10.0);
  EXPECT_EQ(Listed(QStringLiteral("PARTNER")).value(0).toString(), QStringLiteral("Šťastný Ľubomír"));

  // Edited, the issue shows its quantity without sign; a receipt turned into an issue is stored negated.
  AddStock({2, QDate(2026, 3, 1), 1, povolenka, 3, {}});
  // Refreshes so the list sees the row inserted behind its back.
  form->list.btnRefreshClick();
  QString shownQuantity;
  script.Then([&](TForm& f) {
    Activate(f);
    shownQuantity = Dialog(f).eDBMnozstvo->text();
    Press(f, Qt::Key_Escape);
  });
  form->list.LocateKey(Column(QStringLiteral("select jedin from e_ceniny where cislo=1")).value(0).toInt());
  Key(Qt::Key_F4);
  // The stored -5 is shown as 5,00 in the edit dialog.
  EXPECT_EQ(shownQuantity, QStringLiteral("5,00"));
  script.Then([&](TForm& f) {
    Activate(f);
    // Turning receipt 2 into an issue makes the save negate its quantity, 3 to -3.
    Choose(*Dialog(f).eDBSmerPohybu, QStringLiteral("výd"));
    Save(f);
  });
  form->list.LocateKey(Column(QStringLiteral("select jedin from e_ceniny where cislo=2")).value(0).toInt());
  Key(Qt::Key_F4);
  EXPECT_EQ(Rows(QStringLiteral("select smer_pohybu,mnozstvo from e_ceniny where cislo=2")),
            QStringList(QStringLiteral("-1/-3")));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(ValuablesTest, ANumberTakenMeanwhileIsRefusedWithTheNextFreeOneProposed) {
  AddStock({1, QDate(2026, 1, 5), 1, znamka, 10, {}});
  AddStock({7, QDate(2025, 1, 5), 1, znamka, 10, {}, {}, 2025}); // another year's numbers do not count
  Open();
  QStringList seen;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmECeninyPridaj& d = Dialog(f);
    // Proposes 2, the year's highest number 1 plus one; the 2025 number 7 is ignored.
    seen << d.eDBCislo->text();
    // Another workstation saves number 2 while this dialog is open.
    AddStock({2, QDate(2026, 1, 6), 1, znamka, 1, {}});
    Choose(*d.eDBCenina, QStringLiteral("Známka"));
    Retype(d.eDBMnozstvo, QStringLiteral("4"));
    // Number 2 is now taken, so F12 refuses the save. The dialog stays open and proposes 3.
    Press(f, Qt::Key_F12);
    seen << QString::fromLatin1(f.isVisible() ? "open" : "closed") << d.eDBCislo->text();
    // The second save goes through with number 3.
    Save(f);
  });
  Key(Qt::Key_P);
  EXPECT_EQ(seen, QStringList({QStringLiteral("2"), QStringLiteral("open"), QStringLiteral("3")}));
  ASSERT_EQ(Messages().size(), 1);
  // The single message names both the taken number and the proposed one.
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("2")) && Messages()[0].contains(QStringLiteral("3")))
      << Messages()[0].toStdString();
  EXPECT_EQ(Rows(QStringLiteral("select cislo,mnozstvo from e_ceniny where rok=2026 order by cislo")),
            QStringList({QStringLiteral("1/10"), QStringLiteral("2/1"), QStringLiteral("3/4")}));
}

TEST_F(ValuablesTest, EachFilterFieldNarrowsTheListAndBothRangesApplyTogether) {
  AddStock({1, QDate(2026, 1, 10), 1, znamka, 100, QStringLiteral("Novák Ján")});
  AddStock({2, QDate(2026, 2, 15), -1, povolenka, -2, QStringLiteral("Kováč Peter")});
  AddStock({3, QDate(2026, 3, 20), -1, znamka, -30, QStringLiteral("Novák Ján")});
  AddStock({4, QDate(2026, 4, 25), 1, povolenka, 20, QStringLiteral("Kováč Peter")});
  AddStock({5, QDate(2025, 2, 1), 1, znamka, 1, QStringLiteral("Novák Ján"), {}, 2025});
  Open();
  // F puts the filter button down. Without it the fields would not narrow the list, hence the
  // ASSERT.
  Key(Qt::Key_F);
  ASSERT_TRUE(form->list.btnFilter->Down());
  struct TCase {
    const char* name;
    QDate od, doDatum;
    int cisloOd, cisloDo;
    int smer;
    const char* kontakt;
    bool kind;
    QVariantList listed;
  };
  // Row 5 is of 2025 and never listed. For "both ranges", the dates give 1, 2, 3 and the numbers
  // give 3, 4, so only 3 remains.
  const TCase cases[] = {
      {"no field set", {}, {}, 0, 0, 0, "", false, {1, 2, 3, 4}},
      {"date range", QDate(2026, 2, 1), QDate(2026, 3, 31), 0, 0, 0, "", false, {2, 3}},
      {"reversed date range", QDate(2026, 3, 31), QDate(2026, 2, 1), 0, 0, 0, "", false, {2, 3}},
      {"date from only", QDate(2026, 3, 1), {}, 0, 0, 0, "", false, {3, 4}},
      {"date to only", {}, QDate(2026, 2, 15), 0, 0, 0, "", false, {1, 2}},
      {"number range", {}, {}, 2, 3, 0, "", false, {2, 3}},
      {"reversed number range", {}, {}, 3, 2, 0, "", false, {2, 3}},
      {"number from 0 is unset", {}, {}, 0, 2, 0, "", false, {1, 2}},
      {"number to 0 is unset", {}, {}, 3, 0, 0, "", false, {3, 4}},
      {"both ranges", QDate(2026, 1, 1), QDate(2026, 3, 31), 3, 4, 0, "", false, {3}},
      {"direction", {}, {}, 0, 0, -1, "", false, {2, 3}},
      {"contact", {}, {}, 0, 0, 0, "Novák Ján", false, {1, 3}},
      {"kind", {}, {}, 0, 0, 0, "", true, {2, 4}},
  };
  // An invalid QDate becomes a null QVariant, which clears the date field.
  const auto date = [](QDate d) { return d.isValid() ? QVariant(DateTime::FromDate(d)) : QVariant(); };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmECeniny& f = *form;
    f.eDatumOd->SetDate(date(c.od));
    f.eDatumDo->SetDate(date(c.doDatum));
    f.eCisloOd->SetValue(c.cisloOd);
    f.eCisloDo->SetValue(c.cisloDo);
    // Every field is set or cleared in each case, so no case inherits a previous case's filter.
    c.smer ? f.eSmerPohybu->FindIt(c.smer) : f.eSmerPohybu->ClearValue();
    *c.kontakt ? f.eKontakt->FindIt(QString::fromUtf8(c.kontakt)) : f.eKontakt->ClearValue();
    c.kind ? f.eCenina->FindIt(povolenka) : f.eCenina->ClearValue();
    // The list is refreshed only after all fields are set.
    f.list.btnRefreshClick();
    EXPECT_EQ(Listed(QStringLiteral("CISLO")), c.listed);
  }
}

TEST_F(ValuablesTest, AMovementOfAPermitItemOpensReadOnlyChangesNothingAndCannotBeDeleted) {
  // A payment header and its item, so the stock row below can point at the item through
  // e_povolenky2.
  const int payment = InsertRow(QStringLiteral("e_povolenky_id"),
                                QStringLiteral("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum) "
                                               "values (:JEDIN,2026,2,1,'2026-05-02')"),
                                {});
  const int item = InsertRow(QStringLiteral("e_povolenky2_id"),
                             QStringLiteral("insert into e_povolenky2 (jedin,e_povolenky,rok,c_ceniny,cena,typ_platby) "
                                            "values (:JEDIN,:E,2026,:K,30,0)"),
                             {{QStringLiteral("E"), payment}, {QStringLiteral("K"), povolenka}});
  const int row = AddStock({1, QDate(2026, 5, 2), -1, povolenka, -1, QStringLiteral("Hosť Tomáš Ďurica"), item});
  // Snapshot to prove that neither the save nor the delete changes any row.
  const QStringList before = Stored();
  Open();
  QStringList seen;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmECeninyPridaj& d = Dialog(f);
    seen << QString::number(f.Tag())
         << (d.dlg.btnDalsi->isVisible() ? QStringLiteral("Ďalší") : QStringLiteral("no Ďalší"))
         << d.lblPartneri->text() << d.eDBPartneri->currentText() << d.eDBMnozstvo->text()
         << QString::fromLatin1(d.eDBMnozstvo->isReadOnly() ? "read-only" : "editable");
    // Saving this dialog must leave the rows as they were.
    Save(f);
  });
  form->list.LocateKey(row);
  Key(Qt::Key_F4);
  EXPECT_EQ(seen,
            QStringList({QStringLiteral("3"), QStringLiteral("no Ďalší"), QStringLiteral("Hosť:"),
                         QStringLiteral("Hosť Tomáš Ďurica"), QStringLiteral("1,00"), QStringLiteral("read-only")}));
  EXPECT_EQ(Stored(), before);

  // Even with the confirmation answered yes, the delete is refused with message #2004.
  Answer({mrYes});
  form->list.LocateKey(row);
  Key(Qt::Key_F8);
  EXPECT_TRUE(Messages().join(QLatin1Char('|')).contains(QStringLiteral("#2004")))
      << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Stored(), before);
}

TEST_F(ValuablesTest, AGuestRowOfTheRegisterItselfOffersThePartnersAndSavesKeepingTheGuest) {
  const int row = AddStock({1, QDate(2026, 5, 2), -1, znamka, -2, QStringLiteral("Kováč Peter")});
  Open();
  QStringList seen;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmECeninyPridaj& d = Dialog(f);
    // A row with a name but no partner opens with the "Hosť:" label and the name in the partner
    // combo.
    seen << d.lblPartneri->text() << d.eDBPartneri->currentText();
    // Passing the combo neither refuses the guest's name nor makes it a partner.
    d.eDBPartneri->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.eDBPartneri, Qt::Key_Tab);
    seen << d.lblPartneri->text();
    Save(f);
  });
  form->list.LocateKey(row);
  Key(Qt::Key_F4);
  // The label turns to "Partner:" after the combo is left. The save still keeps nazov_uplny and
  // leaves the partner NULL.
  EXPECT_EQ(seen, QStringList({QStringLiteral("Hosť:"), QStringLiteral("Kováč Peter"), QStringLiteral("Partner:")}));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Rows(QStringLiteral("select mnozstvo,c_partneri,nazov_uplny from e_ceniny")),
            QStringList(QStringLiteral("-2//Kováč Peter")));
}

TEST_F(ValuablesTest, BothPrintsTakeTheMarkedMovementsElseAllAndSumReceiptsFirst) {
  TRecordingPrintForm::Install(prints);
  AddStock({1, QDate(2026, 1, 10), 1, znamka, 100, {}});
  AddStock({2, QDate(2026, 2, 15), -1, znamka, -30, {}});
  AddStock({3, QDate(2026, 3, 20), -1, znamka, -20, {}});
  AddStock({4, QDate(2026, 4, 25), 1, povolenka, 20, {}});
  Open();
  // Insert on the located row marks it; rows 1, 2 and 4 are marked.
  for (int cislo : {1, 2, 4}) {
    form->list.LocateKey(
        Column(QStringLiteral("select jedin from e_ceniny where cislo=:C"), {{QStringLiteral("C"), cislo}})
            .value(0)
            .toInt());
    Key(Qt::Key_Insert);
  }
  // The print dialog works on the register's list, so it sees the marks.
  TfrmECeninyTlac dialog(form.get(), form->list);
  EXPECT_EQ(dialog.btn1->text(), QStringLiteral("Tlač zoznam cenín položkovite"));
  dialog.btn1->click();
  // With the marks cleared, the second item print takes all four movements.
  form->list.gr1->UncheckAll();
  dialog.btn1->click();
  dialog.btn2->click();
  ASSERT_EQ(prints.size(), 3u);
  const auto column = [](const TRecordedPrint& p, const char* field) {
    QStringList values;
    for (const QVariantMap& row : p.Rows)
      values << row.value(QString::fromLatin1(field)).toString();
    return values;
  };
  EXPECT_EQ(prints[0].Template, QStringLiteral("Ceniny01.rpf"));
  EXPECT_EQ(column(prints[0], "CISLO"), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
  EXPECT_EQ(column(prints[1], "CISLO"),
            QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
  EXPECT_EQ(prints[2].Template, QStringLiteral("Ceniny02.rpf"));
  EXPECT_EQ(prints[2].Title, QStringLiteral("Tlač cenín sumárne"));
  // Per direction (receipts first) and kind: the two issues of one kind and price are one row.
  EXPECT_EQ(column(prints[2], "SMER_POHYBU"),
            QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-1")}));
  EXPECT_EQ(column(prints[2], "MNOZSTVO"),
            QStringList({QStringLiteral("20"), QStringLiteral("100"), QStringLiteral("-50")}));
  // The summary print binds the query as MASTER and passes no variables.
  EXPECT_EQ(prints[2].Aliases, (QMap<QString, QString>{{QStringLiteral("ib1"), QStringLiteral("MASTER")}}));
  EXPECT_TRUE(prints[2].Variables.isEmpty());
}

// Same fixture and kinds, grouped under its own name for the balance tests.
class BalancesTest : public ValuablesTest {};

// A kind received and then issued in parts down to nothing (0,30 less 0,10
// and 0,20; 1,000 less 0,333, 0,333 and 0,334) has a balance of 0,00, never
// the binary remainder shown as "-0,00", and the summary print sums its
// issues exactly.
TEST_F(BalancesTest, AKindIssuedInPartsDownToNothingShowsZeroAndItsIssuesSumExactly) {
  // Per kind: the amount received, the issued parts, and the expected sum of those issues.
  const struct {
    int kind;
    double received;
    QList<double> issued;
    const char* issuedSum; // as the summary print's row holds it
  } kinds[] = {{znamka, 0.3, {0.1, 0.2}, "-0.3"}, {povolenka, 1, {0.333, 0.333, 0.334}, "-1"}};
  int cislo = 0;
  for (const auto& k : kinds) {
    // The counter runs across both kinds, so numbers 1 to 7 are distinct.
    AddStock({++cislo, QDate(2026, 1, 10), 1, k.kind, k.received, {}});
    for (const double part : k.issued)
      AddStock({++cislo, QDate(2026, 2, 10), -1, k.kind, -part, {}});
  }
  TfrmPCeninyZostatky balances(nullptr, 2026);
  ShowActive(balances);
  balances.list.btnRefreshClick();
  // Index of the "Zostatok" column in the grid model.
  const int zostatok = 1; // the column "Zostatok"
  ASSERT_EQ(balances.list.gr1->model()->rowCount(), 2);
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(balances.list.gr1->model()->index(row, zostatok).data().toString(), QStringLiteral("0,00")) << row;

  TRecordingPrintForm::Install(prints);
  Open();
  TfrmECeninyTlac dialog(form.get(), form->list);
  dialog.btn2->click();
  ASSERT_EQ(prints.size(), 1u);
  QStringList issues;
  for (const QVariantMap& row : prints[0].Rows)
    if (row.value(QStringLiteral("SMER_POHYBU")).toInt() == -1)
      issues << row.value(QStringLiteral("MNOZSTVO")).toString();
  // The povolenka row comes before the známka row, so the expected sums are "-1" then "-0.3".
  EXPECT_EQ(issues, QStringList({QString::fromLatin1(kinds[1].issuedSum), QString::fromLatin1(kinds[0].issuedSum)}))
      << "Povolenka kaprová, then Známka členská";
}

TEST_F(BalancesTest, TheBalanceOfAKindIsItsReceiptsLessItsIssuesWithinTheRange) {
  // A kind without any movement gives no row.
  AddKind(2026, QStringLiteral("Kniha rybára"), 5, 0); // no movement: no row
  const int hostovska = AddKind(2026, QStringLiteral("Hosťovská povolenka"), 10, 4);
  AddStock({1, QDate(2026, 1, 10), 1, znamka, 100, {}});
  AddStock({2, QDate(2026, 2, 15), -1, znamka, -30, {}});
  AddStock({3, QDate(2026, 3, 20), 1, povolenka, 10, {}});
  AddStock({4, QDate(2026, 3, 21), 1, hostovska, 5, {}});
  // A 2025 movement does not count in the 2026 overview.
  AddStock({5, QDate(2025, 3, 21), 1, hostovska, 50, {}, {}, 2025});
  TfrmPCeninyZostatky balances(nullptr, 2026);
  ShowActive(balances);
  EXPECT_EQ(balances.Caption(), QStringLiteral("Prehľad zostatkov cenín, tlačív"));
  // The overview has no add button.
  EXPECT_FALSE(balances.list.btnPridaj);
  balances.list.btnRefreshClick();
  // Reads the query rows directly as name/balance/value/levy, skipping the grid's formatting.
  const auto shown = [&balances] {
    QStringList rows;
    TIBQuery& q = *balances.list.ib1;
    for (int row = 0; row < q.RecordCount(); ++row)
      rows << QStringLiteral("%1/%2/%3/%4")
                  .arg(q.ValueAt(row, q.FieldByName(QStringLiteral("NAZOV")).Index()).toString())
                  .arg(q.ValueAt(row, q.FieldByName(QStringLiteral("ZOSTATOK")).Index()).toDouble())
                  .arg(q.ValueAt(row, q.FieldByName(QStringLiteral("CENA")).Index()).toDouble())
                  .arg(q.ValueAt(row, q.FieldByName(QStringLiteral("ODVOD_JUX")).Index()).toDouble());
    return rows;
  };
  // Známka: 100 − 30 = 70, 70 × 2 = 140, 70 × 0.5 = 35. Hosťovská: 5 × 10 = 50, 5 × 4 = 20.
  const QStringList all{QStringLiteral("Hosťovská povolenka/5/50/20"), QStringLiteral("Povolenka kaprová/10/300/120"),
                        QStringLiteral("Známka členská/70/140/35")};
  EXPECT_EQ(shown(), all);

  // Two marked kinds, shown alone, keep their full balances.
  balances.list.gr1->setFocus();
  for (int kind : {znamka, hostovska}) {
    balances.list.LocateKey(kind);
    QTest::keyClick(balances.list.gr1, Qt::Key_Insert);
  }
  // The first click shows only the marked kinds and the second shows all again.
  balances.list.btnOznacene->click();
  EXPECT_EQ(shown(), QStringList({all[0], all[2]}));
  balances.list.btnOznacene->click();

  // The range counts while the filter is down; reversed, it gives the same rows.
  balances.eOd->SetDate(DateTime::FromDate(QDate(2026, 2, 1)));
  balances.eDo->SetDate(DateTime::FromDate(QDate(2026, 3, 20)));
  balances.list.btnRefreshClick();
  // The filter is not down yet, so the dates change nothing.
  EXPECT_EQ(shown(), all);
  QTest::keyClick(balances.list.gr1, Qt::Key_F);
  const QStringList ranged{QStringLiteral("Povolenka kaprová/10/300/120"),
                           QStringLiteral("Známka členská/-30/-60/-15")};
  EXPECT_EQ(shown(), ranged);
  balances.eOd->SetDate(DateTime::FromDate(QDate(2026, 3, 20)));
  balances.eDo->SetDate(DateTime::FromDate(QDate(2026, 2, 1)));
  balances.list.btnRefreshClick();
  EXPECT_EQ(shown(), ranged);
}

} // namespace
