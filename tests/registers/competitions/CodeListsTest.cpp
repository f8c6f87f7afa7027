/*
 * Exercises the competitions' code-list registers (leagues, teams, competitors) through their list
 * forms on the test database. Each test queues with script.Then the work for the next dialog or
 * picker a form shows, then presses the list key that opens it: P adds, F4 edits the row the list
 * stands on, T prints. Each queued step is registered before the key press or button click that
 * shows its dialog, and the dialog runs it while that press is handled. Results are read back
 * afterwards from the tables through Rows, from the list's columns through Listed, or from the
 * captured prints.
 */
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "forms/ToolBar.h"
#include "registers/competitions/fCDruzstvaPretekarov.h"
#include "registers/competitions/fCDruzstvaPretekarovPridaj.h"
#include "registers/competitions/fCLig.h"
#include "registers/competitions/fCLigPridaj.h"
#include "registers/competitions/fCPretekari.h"
#include "registers/competitions/fCPretekariPridaj.h"
#include "tests/registers/competitions/CompetitionsTestSupport.h"

namespace {

// The helpers the tests call, such as AddLeague, ShowActive, Key, Rows and Messages, come through
// CompetitionsTest.
class CodeListsTest : public CompetitionsTest {
protected:
  // Retypes a name in the dialog and presses F12; false when the dialog stayed open (it is cancelled).
  bool SaveName(TForm& f, TIBEdit& edit, const QString& name) {
    // Activating first makes the key clicks and F12 below reach this dialog and not the list under
    // it.
    Activate(f);
    edit.setFocus();
    // Selecting all and deleting empties the edit, so in edit mode the typed name replaces the
    // loaded one instead of being appended to it.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    TypeText(&edit, name);
    Press(f, Qt::Key_F12);
    // A dialog that closed has accepted the save; one still visible has refused it.
    if (!f.isVisible()) return true;
    // Cancelling ends the refused dialog's modal loop so the key press in the test returns, with
    // nothing written.
    f.SetModalResult(mrCancel);
    return false;
  }
};

// A league or team name repeated in any case is refused; its own name passes an edit.
TEST_F(CodeListsTest, NamesAreUniqueInAnyCaseAndTheirOwnPasses) {
  // The cases below repeat these two names, so the seeded rows are what the uniqueness check
  // compares against.
  AddLeague(QStringLiteral("Liga Stred"));
  AddTeam(QStringLiteral("Žilina"));
  TfrmCLig ligy(nullptr, 2026);
  TfrmCDruzstvaPretekarov druzstva(nullptr, 2026);
  // repeated differs from the stored name only in letter case, including the Ž/ž pair; own is the
  // stored name exactly.
  const struct {
    TListPattern& list;
    std::function<TIBEdit&(TForm&)> edit;
    QString repeated, own;
  } cases[] = {
      {ligy.list, [](TForm& f) -> TIBEdit& { return *dynamic_cast<TfrmCLigPridaj&>(f).eDBNazov; },
       QStringLiteral("LIGA stred"), QStringLiteral("Liga Stred")},
      {druzstva.list, [](TForm& f) -> TIBEdit& { return *dynamic_cast<TfrmCDruzstvaPretekarovPridaj&>(f).eDBNazov; },
       QStringLiteral("žILINA"), QStringLiteral("Žilina")},
  };
  for (const auto& c : cases) {
    ShowActive(c.list.Form());
    // Clearing the messages makes Messages() below hold only what this save produced.
    FreshMessages();
    bool added = true, edited = false;
    // added starts true and edited false, so a dialog that never appears fails both expectations
    // instead of passing.
    script.Then([&](TForm& f) { added = SaveName(f, c.edit(f), c.repeated); });
    Key(c.list, Qt::Key_P);
    EXPECT_FALSE(added) << c.repeated.toStdString();
    // The refusal is recognised by its numbered code #1004; the joined messages are printed on
    // failure.
    EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("#1004")))
        << Messages().join(QLatin1Char('|')).toStdString();
    FreshMessages();
    script.Then([&](TForm& f) { edited = SaveName(f, c.edit(f), c.own); });
    // F4 edits the seeded row, the only one in the list, so keeping its own name must pass the
    // check.
    Key(c.list, Qt::Key_F4);
    EXPECT_TRUE(edited) << Messages().join(QLatin1Char('|')).toStdString();
    // Hiding the form leaves the next case's list as the one shown.
    c.list.Form().hide();
  }
  // Each table still holds its single row in its original spelling: the refused add wrote nothing.
  EXPECT_EQ(Rows(QStringLiteral("select nazov from c_lig")), QStringList(QStringLiteral("Liga Stred")));
  EXPECT_EQ(Rows(QStringLiteral("select nazov from c_druzstva_pretekarov")), QStringList(QStringLiteral("Žilina")));
}

TEST_F(CodeListsTest, AnEmojiInALeagueNameIsTheUsersToCorrectAndNothingIsStored) {
  TfrmCLig ligy(nullptr, 2026);
  ShowActive(ligy.list.Form());
  script.Then([&](TForm& f) {
    Activate(f);
    auto& d = dynamic_cast<TfrmCLigPridaj&>(f);
    d.eDBNazov->setFocus();
    TypeText(d.eDBNazov, QStringLiteral("Liga"));
    // The dialog already holds "Liga"; the helper gets the edit and its caption "Názov".
    ExpectUnstorableTextRefused(f, d.eDBNazov, QStringLiteral("Názov"));
    f.SetModalResult(mrCancel);
  });
  Key(ligy.list, Qt::Key_P);
  // Cancelling after the refusal leaves c_lig without any row.
  EXPECT_TRUE(Rows(QStringLiteral("select nazov from c_lig")).isEmpty());
}

// A team entered in 2005 shows neither number nor league in 2006; saving it
// there writes its 2006 row only, a start number 0 as none.
TEST_F(CodeListsTest, ATeamSavedInAnotherYearWritesThatYearsRowOnly) {
  const int stred = AddLeague(QStringLiteral("Liga Stred")), sever = AddLeague(QStringLiteral("Liga Sever"));
  const int team = AddTeam(QStringLiteral("Martin"));
  // The team gets a yearly row for 2005 only (number 7, league stred), so the form opened for 2006
  // finds none.
  AddTeamYear(team, 2005, 7, stred);
  TfrmCDruzstvaPretekarov form(nullptr, 2006);
  ShowActive(form);
  EXPECT_EQ(form.Caption(), QStringLiteral("Číselník družstiev pretekárov ZEZ-A - rok 2006"));
  // With no 2006 row the listed number is NULL, not the 2005 value.
  EXPECT_EQ(Listed(form.list, QStringLiteral("CISLO")).value(0).isNull(), true);
  // stored2006 is rok/cislo/c_lig joined by "/", NULL shown as empty: "0" and an empty number both
  // store NULL, and {"12", sever} stores "2006/12/<sever>".
  const struct {
    QString cislo;
    int liga;
    QString stored2006;
  } cases[] = {
      {QStringLiteral("0"), 0, QStringLiteral("2006//")},
      {QStringLiteral("12"), sever, QStringLiteral("2006/12/%1").arg(sever)},
      {QString(), 0, QStringLiteral("2006//")},
  };
  for (const auto& c : cases) {
    QString shownNumber, shownLeague;
    script.Then([&](TForm& f) {
      auto& d = dynamic_cast<TfrmCDruzstvaPretekarovPridaj&>(f);
      Activate(f);
      shownLeague = d.eDBLiga->currentText();
      d.eDBCislo->setFocus();
      d.eDBCislo->selectAll();
      QTest::keyClick(d.eDBCislo, Qt::Key_Delete);
      TypeText(d.eDBCislo, c.cislo);
      // A league of 0 clears the combo so the row gets a NULL league.
      if (c.liga)
        d.eDBLiga->FindIt(c.liga);
      else
        d.eDBLiga->ClearValue();
      Submit(f, Qt::Key_F12);
    });
    // The first case creates the 2006 row and later ones rewrite it; the expected two rows show
    // that no save adds a second 2006 row or touches the 2005 one.
    Key(form.list, Qt::Key_F4);
    EXPECT_EQ(Rows(QStringLiteral("select rok,cislo,c_lig from c_druzstva_pretekarov_pc order by rok")),
              QStringList({QStringLiteral("2005/7/%1").arg(stred), c.stored2006}))
        << c.cislo.toStdString();
  }
  // The last case stored no number, so the list still shows NULL.
  EXPECT_EQ(Listed(form.list, QStringLiteral("CISLO")).value(0).isNull(), true);
}

TEST_F(CodeListsTest, CompetitorsFilterByTeamAndLeague) {
  const int stred = AddLeague(QStringLiteral("Liga Stred")), sever = AddLeague(QStringLiteral("Liga Sever"));
  const int martin = AddTeam(QStringLiteral("Martin")), zilina = AddTeam(QStringLiteral("Žilina"));
  AddCompetitor(QStringLiteral("Ján"), QStringLiteral("Adam"), martin, stred);
  AddCompetitor(QStringLiteral("Ivan"), QStringLiteral("Bielik"), martin, sever);
  AddCompetitor(QStringLiteral("Eva"), QStringLiteral("Cibuľová"), zilina, stred);
  TfrmCPretekari form(nullptr, 2026);
  ShowActive(form);
  form.list.btnFilterClick(&form);
  // A 0 clears its combo and puts no condition on the list; both given narrow to competitors
  // matching both, as {martin, stred} leaves Adam Ján alone.
  const struct {
    int team, league;
    QStringList listed;
  } cases[] = {
      {0, 0, {QStringLiteral("Adam Ján"), QStringLiteral("Bielik Ivan"), QStringLiteral("Cibuľová Eva")}},
      {martin, 0, {QStringLiteral("Adam Ján"), QStringLiteral("Bielik Ivan")}},
      {martin, stred, {QStringLiteral("Adam Ján")}},
      {0, stred, {QStringLiteral("Adam Ján"), QStringLiteral("Cibuľová Eva")}},
  };
  for (const auto& c : cases) {
    if (c.team)
      form.eDruzstvo->FindIt(c.team);
    else
      form.eDruzstvo->ClearValue();
    if (c.league)
      form.eLiga->FindIt(c.league);
    else
      form.eLiga->ClearValue();
    // Refreshing reruns the list's select with the filter the combos now hold.
    form.list.btnRefreshClick();
    QStringList listed;
    for (const QVariant& name : Listed(form.list, QStringLiteral("PRETEKAR")))
      listed.append(name.toString());
    EXPECT_EQ(listed, c.listed) << c.team << "/" << c.league;
  }
}

TEST_F(CodeListsTest, TheSurnameIsSavedInCapitalsWhileTheSettingsAskForThem) {
  const int liga = AddLeague(QStringLiteral("Liga Stred")), team = AddTeam(QStringLiteral("Martin"));
  TfrmCPretekari form(nullptr, 2026);
  ShowActive(form);
  // The setting is read at save time: the first pass (true) stores ŠŤASTNÝ, the second (false) the
  // surname as typed; the setting is left false afterwards.
  for (bool capitals : {true, false}) {
    ProgramSettings.PRIEZVISKA_VELKYMI = capitals;
    script.Then([&](TForm& f) {
      auto& d = dynamic_cast<TfrmCPretekariPridaj&>(f);
      Activate(f);
      d.eDBMeno->setFocus();
      TypeText(d.eDBMeno, QStringLiteral("Ľuboš"));
      d.eDBPriezvisko->setFocus();
      TypeText(d.eDBPriezvisko, QStringLiteral("šťastný"));
      d.eDBLiga->FindIt(liga);
      d.eDBDruzstvo->FindIt(team);
      Submit(f, Qt::Key_F12);
    });
    Key(form.list, Qt::Key_P);
  }
  // nazov_uplny follows the stored surname, and titul, never typed, comes back empty.
  EXPECT_EQ(
      Rows(QStringLiteral("select titul,meno,priezvisko,nazov_uplny from c_pretekari order by jedin")),
      QStringList({QStringLiteral("/Ľuboš/ŠŤASTNÝ/ŠŤASTNÝ Ľuboš"), QStringLiteral("/Ľuboš/šťastný/šťastný Ľuboš")}));
}

TEST_F(CodeListsTest, TheCompetitorListPrintsTheMarkedOrElseEveryListedCompetitor) {
  const int liga = AddLeague(QStringLiteral("Liga Stred")), team = AddTeam(QStringLiteral("Martin"));
  // Added out of alphabetical order, so the print's order comes from its own sorting.
  for (const char* name : {"Cibuľa", "Adam", "Bielik"})
    AddCompetitor(QStringLiteral("Ján"), QString::fromUtf8(name), team, liga);
  TfrmCPretekari form(nullptr, 2026);
  ShowActive(form);
  // With nothing marked the print takes every listed competitor.
  Key(form.list, Qt::Key_T);
  Mark(form.list, {3, 1});
  Key(form.list, Qt::Key_T);
  // One print per T press, each recorded with its template, title, variables and rows.
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].Template, QStringLiteral("Pretekari.rpf"));
  EXPECT_EQ(prints[0].Title, QStringLiteral("Číselník pretekárov ZEZ-A"));
  // The year reaches the report as a quoted text, '2026'.
  EXPECT_EQ(prints[0].Variables.value(QStringLiteral("Rok")), QStringLiteral("'2026'"));
  QStringList printed[2];
  for (int i = 0; i < 2; ++i)
    for (const QVariantMap& row : prints[size_t(i)].Rows)
      printed[i].append(row.value(QStringLiteral("PRETEKAR")).toString());
  EXPECT_EQ(printed[0],
            QStringList({QStringLiteral("Adam Ján"), QStringLiteral("Bielik Ján"), QStringLiteral("Cibuľa Ján")}));
  // The second print holds only the marked competitors.
  EXPECT_EQ(printed[1], QStringList({QStringLiteral("Bielik Ján"), QStringLiteral("Cibuľa Ján")}));
}

// The "..." buttons of the competitor dialog pick from the league and team registers.
TEST_F(CodeListsTest, TheDialogsButtonsPickTheRowTheRegisterStandsOn) {
  AddLeague(QStringLiteral("Liga Stred"));
  const int sever = AddLeague(QStringLiteral("Liga Sever"));
  const int martin = AddTeam(QStringLiteral("Martin"));
  AddTeam(QStringLiteral("Žilina"));
  TfrmCPretekari form(nullptr, 2026);
  ShowActive(form);
  QVariant liga, druzstvo;
  // Each picker is a list form of its own, shown over the dialog.
  const auto pick = [](int key) {
    return [key](TForm& picker) {
      TListPattern& list = *TListPattern::Of(&picker);
      // A failed ASSERT ends only this handler, not the test body.
      ASSERT_TRUE(list.LocateKey(key));
      QTest::keyClick(list.gr1, Qt::Key_Return);
    };
  };
  script.Then([&](TForm& f) {
    auto& d = dynamic_cast<TfrmCPretekariPridaj&>(f);
    Activate(f);
    // The picker's handler is queued before the click, because the click shows the picker modally.
    script.Then(pick(sever));
    d.btnLiga->click();
    script.Then(pick(martin));
    d.btnDruzstvo->click();
    // The keys are read while the dialog is still open, before Escape discards it without saving.
    liga = d.eDBLiga->GetKeyValue();
    druzstvo = d.eDBDruzstvo->GetKeyValue();
    Press(f, Qt::Key_Escape);
  });
  Key(form.list, Qt::Key_P);
  EXPECT_EQ(liga.toInt(), sever);
  EXPECT_EQ(druzstvo.toInt(), martin);
}

} // namespace
