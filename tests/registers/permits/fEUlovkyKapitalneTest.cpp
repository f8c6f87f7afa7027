/*
 * Drives the catch list form through scripted dialogs and checks what reaches the database, the
 * list and the print. The fixture seeds grounds for two years, three species (one of type 2) and
 * one member, and AddTrophy writes stored catches directly so edit and print tests start from
 * known rows. Each test calls Open, queues dialog steps on script in the order the dialogs will
 * appear, then sends the key that opens them. The queued lambdas run inside the modal dialog and
 * copy what they see into locals, which are checked after Key returns.
 */
#include "registers/permits/fEUlovkyKapitalne.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "controls/IBTime.h"
#include "forms/PrintForm.h"
#include "registers/permits/fEUlovkyKapitalnePridaj.h"
#include "tests/registers/members/RecordingPrintForm.h"
#include "tests/registers/permits/PermitsTestSupport.h"

namespace {

class TrophiesTest : public PermitListTest<TfrmEUlovkyKapitalne> {
protected:
  void SetUp() override {
    PermitListTest::SetUp();
    // The 2025 row is inserted first, and the first test reaches it as revir - 1, which relies on
    // the two inserts taking consecutive keys from c_reviry_jux_id.
    for (int rok : {2025, 2026})
      InsertRow(QStringLiteral("c_reviry_jux_id"),
                QStringLiteral("insert into c_reviry_jux (jedin,rok,cislo,nazov,nazov_uplny,nazov_uplny2) "
                               "values (:JEDIN,:R,'3-1',:N,:N,:N)"),
                {{QStringLiteral("R"), rok}, {QStringLiteral("N"), QStringLiteral("Váh %1").arg(rok)}});
    // The catches, the dialog and the expectations all use the 2026 ground.
    revir = Column(QStringLiteral("select jedin from c_reviry_jux where rok=2026")).value(0).toInt();
    kapor = AddSpecies(QStringLiteral("Kapor"), 1);
    AddSpecies(QStringLiteral("Kapor násada"), 2); // stocking fish: not a catch
    sumec = AddSpecies(QStringLiteral("Sumec"), 1);
    // The first test picks this member by typing the prefix "Šťast", so that prefix must match
    // only him.
    member = InsertRow(QStringLiteral("c_clenov_id"),
                       QStringLiteral("insert into c_clenov (jedin,titul,meno,priezvisko,ulica,psc,mesto,"
                                      "datum_narodenia) values (:JEDIN,'Ing.',:M,:P,'Hlavná 1','01001',:T,"
                                      "'1970-05-03')"),
                       {{QStringLiteral("M"), QStringLiteral("Ľubomír")},
                        {QStringLiteral("P"), QStringLiteral("Šťastný")},
                        {QStringLiteral("T"), QStringLiteral("Žilina")}});
  }
  void TearDown() override {
    // Drops any factory that a test installed to record into prints, before prints goes away with
    // the fixture.
    SetPrintFormFactory(nullptr);
    PermitListTest::TearDown();
  }
  int AddSpecies(const QString& nazov, int typ) {
    return InsertRow(QStringLiteral("c_druhy_ryb_id"),
                     QStringLiteral("insert into c_druhy_ryb (jedin,nazov,druh,typ) values (:JEDIN,:N,:N,:T)"),
                     {{QStringLiteral("N"), nazov}, {QStringLiteral("T"), typ}});
  }
  // A catch as an earlier save stored it.
  int AddTrophy(const QVariant& clen, const QString& priezvisko, const QString& ulica, int ryba, double vaha,
                const QDate& datum = QDate(2026, 6, 1)) {
    // Stores time '01:45', length 101.5 and a witness so the edit test can see them come back
    // unchanged. An empty clen stores a catch with no member, as the print test does.
    return InsertRow(QStringLiteral("e_ulovky_kapitalne_id"),
                     QStringLiteral("insert into e_ulovky_kapitalne (jedin,rok,datum,c_reviry_jux,c_clenov,meno,"
                                    "priezvisko,ulica,mesto,psc,c_druhy_ryb,vaha,dlzka,cas,sposob_ulovenia,"
                                    "svedok_1) values (:JEDIN,2026,:D,:R,:C,'Ján',:P,:U,'Martin','03601',:F,:V,"
                                    "101.5,'01:45','na boilies','Peter Hruška')"),
                     {{QStringLiteral("D"), datum},
                      {QStringLiteral("R"), revir},
                      {QStringLiteral("C"), clen},
                      {QStringLiteral("P"), priezvisko},
                      {QStringLiteral("U"), ulica},
                      {QStringLiteral("F"), ryba},
                      {QStringLiteral("V"), vaha}});
  }
  // A reference dynamic_cast throws std::bad_cast if a step is handed another form, so the test
  // fails instead of using a null pointer.
  static TfrmEUlovkyKapitalnePridaj& Dialog(TForm& f) { return dynamic_cast<TfrmEUlovkyKapitalnePridaj&>(f); }
  // Title, first name, surname, street, postcode, town: the expected lists in the tests follow
  // this same order.
  static QStringList Angler(const TfrmEUlovkyKapitalnePridaj& d) {
    return {d.eDBTitul->text(), d.eDBMeno->text(), d.eDBPriezvisko->text(),
            d.eDBUlica->text(), d.eDBPSC->text(),  d.eDBMesto->text()};
  }
  // Locked and Unlocked are not each other's negation: a mix of read-only and editable edits makes
  // both false.
  static bool Locked(const TfrmEUlovkyKapitalnePridaj& d) {
    const TIBEdit* edits[] = {d.eDBTitul, d.eDBMeno, d.eDBPriezvisko, d.eDBUlica, d.eDBPSC, d.eDBMesto};
    return std::all_of(std::begin(edits), std::end(edits), [](const TIBEdit* e) { return e->ReadOnly(); });
  }
  static bool Unlocked(const TfrmEUlovkyKapitalnePridaj& d) {
    const TIBEdit* edits[] = {d.eDBTitul, d.eDBMeno, d.eDBPriezvisko, d.eDBUlica, d.eDBPSC, d.eDBMesto};
    return std::none_of(std::begin(edits), std::end(edits), [](const TIBEdit* e) { return e->ReadOnly(); });
  }
  // Ordered by jedin so the snapshots taken before and after an edit line up row for row.
  static const inline QString kEveryColumn =
      QStringLiteral("select rok,datum,c_reviry_jux,c_clenov,titul,meno,priezvisko,ulica,mesto,psc,nazov_uplny,"
                     "c_druhy_ryb,vaha,dlzka,cas,sposob_ulovenia,svedok_1,svedok_2,poznamka from e_ulovky_kapitalne "
                     "order by jedin");

  int revir = 0, kapor = 0, sumec = 0, member = 0;
  // Filled by the recording print form, one entry per print, in the order the prints ran.
  std::vector<TRecordedPrint> prints;
};

TEST_F(TrophiesTest, AMemberLocksTheAnglersFieldsAndClearingHimLeavesThemToTypeForAnyoneElse) {
  Open();
  EXPECT_EQ(form->Caption(), QStringLiteral("Evidencia kapitálnych úlovkov - rok 2026"));
  QStringList chosen, cleared, offered;
  bool lockedByMember = false, unlockedWithout = false;
  // Runs in the add dialog opened by Key P. It ends with F11, which saves and opens another add
  // dialog for the next step.
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEUlovkyKapitalnePridaj& d = Dialog(f);
    // Caption and the time edit are read before anything is typed; the time starts empty.
    offered << f.Caption() << d.eDBCas->text();
    Choose(*d.eDBClen, QStringLiteral("Šťast"));
    chosen = Angler(d);
    lockedByMember = Locked(d);
    d.eDBClen->setFocus();
    d.eDBClen->lineEdit()->selectAll();
    // Delete clears the combo's selected text, and the Tab that follows leaves the combo, dropping
    // the member while his values stay in the edits.
    QTest::keyClick(d.eDBClen, Qt::Key_Delete);
    QTest::keyClick(d.eDBClen, Qt::Key_Tab);
    cleared = Angler(d);
    unlockedWithout = Unlocked(d);
    Retype(d.eDBPriezvisko, QStringLiteral("Ďurčová"));
    Retype(d.eDBMeno, QStringLiteral("Mária"));
    // An empty title is stored empty, which shows in the row as the empty field after the empty
    // c_clenov.
    Retype(d.eDBTitul, QString());
    // Last year's ground and stocking fish are not offered.
    d.eDBRevir->setFocus();
    // The 2025 key finds nothing in this dialog, so currentText is empty and offered gets an empty
    // entry before "Váh 2026".
    d.eDBRevir->FindIt(revir - 1);
    offered << d.eDBRevir->currentText();
    d.eDBRevir->FindIt(revir);
    offered << d.eDBRevir->currentText();
    Choose(*d.eDBRyba, QStringLiteral("Sum"));
    // Typed with a decimal comma; the row stores 42.35.
    Retype(d.eDBVaha, QStringLiteral("42,35"));
    Retype(d.eDBDlzka, QStringLiteral("187,5"));
    Choose(*d.eDBSposobUlovenia, QStringLiteral("na rybku"));
    Retype(d.eDBSvedok1, QStringLiteral("Ľudovít Čierny"));
    Save(f, Qt::Key_F11);
  });
  script.Then([&](TForm& f) {
    // The next catch starts without a member, its fields open and empty.
    offered << QString::number(Unlocked(Dialog(f))) << Dialog(f).eDBPriezvisko->text();
    // Cancelling the second dialog ends the chain of add dialogs, so Key returns.
    f.SetModalResult(mrCancel);
  });
  Key(Qt::Key_P);
  EXPECT_EQ(chosen, QStringList({QStringLiteral("Ing."), QStringLiteral("Ľubomír"), QStringLiteral("Šťastný"),
                                 QStringLiteral("Hlavná 1"), QStringLiteral("01001"), QStringLiteral("Žilina")}));
  EXPECT_TRUE(lockedByMember);
  EXPECT_EQ(cleared, chosen);
  EXPECT_TRUE(unlockedWithout);
  // The caption, the empty time, the empty 2025 ground, the 2026 ground, "1" for the unlocked
  // edits and the empty surname of the next catch.
  EXPECT_EQ(offered, QStringList({QStringLiteral("Pridanie kapitálneho úlovku"), QString(), QString(),
                                  QStringLiteral("Váh 2026"), QStringLiteral("1"), QString()}));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  // No time typed: Null. The display name from the typed angler.
  EXPECT_EQ(Rows(QStringLiteral("select rok,c_clenov,titul,meno,priezvisko,ulica,psc,mesto,nazov_uplny,c_druhy_ryb,"
                                "vaha,dlzka,sposob_ulovenia,svedok_1,coalesce(cas,'null') from e_ulovky_kapitalne")),
            QStringList(QStringLiteral("2026///Mária/Ďurčová/Hlavná 1/01001/Žilina/Ďurčová Mária, Žilina, Hlavná 1/"
                                       "%1/42.35/187.5/na rybku/Ľudovít Čierny/null")
                            .arg(sumec)));
  // The list's VIMEK shows the same text as the stored nazov_uplny.
  EXPECT_EQ(Listed(QStringLiteral("VIMEK")), QVariantList({QStringLiteral("Ďurčová Mária, Žilina, Hlavná 1")}));
  EXPECT_EQ(Listed(QStringLiteral("RYBA")), QVariantList{QStringLiteral("Sumec")});
}

TEST_F(TrophiesTest, EditingAMembersCatchAfterHeMovedShowsAndKeepsTheStoredAngler) {
  // Stored with street Stará 7; the member is then moved to Nová 9 in Košice, so the catch and the
  // member now disagree.
  const int trophy = AddTrophy(member, QStringLiteral("Šťastný"), QStringLiteral("Stará 7"), kapor, 21.4);
  Exec(QStringLiteral("update c_clenov set ulica='Nová 9', mesto='Košice', psc='04001' where jedin=:C"),
       {{QStringLiteral("C"), member}});
  // Read before Open, so whatever nazov_uplny holds here did not come from the form.
  const QStringList before = Rows(kEveryColumn);
  Open();
  QStringList shown;
  bool locked = false;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmEUlovkyKapitalnePridaj& d = Dialog(f);
    shown = Angler(d);
    shown << f.Caption() << d.eDBCas->text() << d.eDBRevir->currentText() << d.eDBRyba->currentText();
    locked = Locked(d);
    Save(f);
  });
  // Moves the list cursor so that F4 edits this catch.
  ASSERT_TRUE(form->list.LocateKey(trophy));
  Key(Qt::Key_F4);
  // An empty title and first name "Ján" are what AddTrophy stored, not the member's "Ing." and
  // "Ľubomír", so the dialog shows the catch's own angler.
  EXPECT_EQ(shown,
            QStringList({QString(), QStringLiteral("Ján"), QStringLiteral("Šťastný"), QStringLiteral("Stará 7"),
                         QStringLiteral("03601"), QStringLiteral("Martin"), QStringLiteral("Oprava kapitálneho úlovku"),
                         QStringLiteral("01:45"), QStringLiteral("Váh 2026"), QStringLiteral("Kapor")}));
  EXPECT_TRUE(locked);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  // Saved unchanged: every column as it was, the time and the ground too.
  EXPECT_EQ(Rows(kEveryColumn), before);
  EXPECT_TRUE(before.value(0).contains(QStringLiteral("Šťastný Ján, Martin, Stará 7")))
      << before.value(0).toStdString();
}

// With nothing marked, T prints every catch of the year. The two Adam rows come out 25 before 30,
// against their insert order. After two rows are marked, only those two print.
TEST_F(TrophiesTest, ThePrintTakesTheMarkedCatchesElseAllSortedByAngler) {
  TRecordingPrintForm::Install(prints);
  const int zeman = AddTrophy({}, QStringLiteral("Zeman"), QStringLiteral("A 1"), kapor, 20);
  const int adam2 = AddTrophy({}, QStringLiteral("Adam"), QStringLiteral("A 1"), sumec, 30, QDate(2026, 7, 1));
  AddTrophy({}, QStringLiteral("Adam"), QStringLiteral("A 1"), kapor, 25, QDate(2026, 5, 1));
  Open();
  // Keeps the part of VIMEK before the first comma (surname and first name) plus VAHA, e.g. "Adam
  // Ján, Martin, A 1" and 25 give "Adam Ján 25".
  const auto printed = [](const TRecordedPrint& p) {
    QStringList rows;
    for (const QVariantMap& row : p.Rows)
      rows << row.value(QStringLiteral("VIMEK")).toString().section(QLatin1Char(','), 0, 0) + QLatin1Char(' ') +
                  row.value(QStringLiteral("VAHA")).toString();
    return rows;
  };
  Key(Qt::Key_T);
  for (int key : {zeman, adam2}) {
    ASSERT_TRUE(form->list.LocateKey(key));
    // Insert marks the current row.
    Key(Qt::Key_Insert);
  }
  Key(Qt::Key_T);
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(printed(prints[0]), QStringList({QStringLiteral("Adam Ján 25"), QStringLiteral("Adam Ján 30"),
                                             QStringLiteral("Zeman Ján 20")}));
  EXPECT_EQ(printed(prints[1]), QStringList({QStringLiteral("Adam Ján 30"), QStringLiteral("Zeman Ján 20")}));
  EXPECT_EQ(prints[1].Template, QStringLiteral("Kapitalne.rpf"));
  EXPECT_EQ(prints[1].Title, QStringLiteral("Evidencia kapitálnych úlovkov - rok 2026"));
  EXPECT_EQ(prints[1].Aliases.values(), QStringList(QStringLiteral("MASTER")));
  // Rok is passed with its quotes, as the report receives it.
  EXPECT_EQ(prints[1].Variables.value(QStringLiteral("Rok")), QStringLiteral("'2026'"));
}

} // namespace
