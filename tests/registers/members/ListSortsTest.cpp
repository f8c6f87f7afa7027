// Every list of the member registers sorts by each of its columns, both
// ways, on the database: the statement runs, and the rows come in the order
// the database gives the sorted column's values.
#include "registers/members/MemberQueries.h"
#include "registers/members/fCClenenieClenov.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fCClenovPreruseneRoky.h"
#include "registers/members/fCClenovRS.h"
#include "registers/members/fCTypyBrigad.h"
#include "registers/members/fEBrigady.h"
#include "registers/members/fEPosta.h"
#include "registers/members/fEPredmety.h"
#include "registers/members/fEPriestupky.h"
#include "registers/members/fERS.h"
#include "registers/members/fERSPridaj.h"
#include "registers/members/fEVyznamenania.h"
#include "tests/registers/common/ListSortCheck.h"
#include "tests/registers/members/GuardTestSupport.h"

namespace {

// Fixture whose Fill puts rows into every register that a list below shows. The one test then
// opens each form for 2026 and has each of its columns sorted both ways.
class MemberListSortsTest : public GuardTest {
protected:
  // A few rows in every register, their columns differing (Slovak letters
  // where the database's Czech-Slovak collation orders them).
  void Fill() {
    // "Čestní" next to "Cudzinci" puts a letter with a háček beside its plain letter, so a sort by
    // name shows the collation's order.
    for (const char* name : {"Seniori", "Čestní", "Cudzinci"})
      Exec(QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),:N)"),
           {{QStringLiteral("N"), QString::fromUtf8(name)}});
    // The types are added for 2026, the year every form in ExpectSorts is opened with.
    for (const char* name : {"Kosenie", "Čistenie brehov", "Brigáda"})
      AddType(2026, QString::fromUtf8(name));
    // Each field differs among the three persons, so a sort by any column gives a distinct order
    // of rows.
    const struct {
      const char *titul, *meno, *priezvisko, *mesto, *ulica, *narodeny, *legitimacia;
      int vstup, skuska;
    } persons[] = {
        {"Ing.", "Ján", "Čierny", "Nitra", "Hlavná 1", "1970-05-01", "12", 1990, 1},
        {"", "Peter", "Cibuľa", "Žilina", "Dlhá 7", "1985-11-30", "3", 2005, 0},
        {"Mgr.", "Šimon", "Adamec", "Bojnice", "Ružová 2", "1962-01-15", "27", 1980, 1},
    };
    // InsertRow fills :JEDIN from the named sequence. Its returned key is appended, so members[0]
    // is Čierny, members[1] Cibuľa and members[2] Adamec.
    for (const auto& p : persons)
      members.append(
          InsertRow(QStringLiteral("c_clenov_id"),
                    QStringLiteral("insert into c_clenov (jedin,titul,meno,priezvisko,mesto,ulica,datum_narodenia,"
                                   "cislo_legitimacie,vstup_jux,skolenie_uskutocnene,brigada_vyzadovat) "
                                   "values (:JEDIN,:T,:M,:P,:S,:U,:D,:L,:V,:K,1)"),
                    {{QStringLiteral("T"), QString::fromUtf8(p.titul)},
                     {QStringLiteral("M"), QString::fromUtf8(p.meno)},
                     {QStringLiteral("P"), QString::fromUtf8(p.priezvisko)},
                     {QStringLiteral("S"), QString::fromUtf8(p.mesto)},
                     {QStringLiteral("U"), QString::fromUtf8(p.ulica)},
                     {QStringLiteral("D"), QDate::fromString(QLatin1String(p.narodeny), Qt::ISODate)},
                     {QStringLiteral("L"), QLatin1String(p.legitimacia)},
                     {QStringLiteral("V"), p.vstup},
                     {QStringLiteral("K"), p.skuska}}));
    // Only Cibuľa gets a fee row, for 2026.
    Exec(QStringLiteral("insert into c_clenov_clenske (jedin,c_clenov,rok,uhradene) "
                        "values (gen_id(c_clenov_clenske_id,1),:C,2026,1)"),
         {{QStringLiteral("C"), members[1]}});
    // The years go in out of order (2024, 2021, 2025), so ascending and descending sorts each have
    // to reorder them.
    for (const auto& [rok, dovod] : {std::pair{2024, "choroba"}, std::pair{2021, "cesta"}, std::pair{2025, "štúdium"}})
      Exec(QStringLiteral("insert into c_clenov_prerusene_roky (jedin,c_clenov,rok,dovod) values "
                          "(gen_id(c_clenov_prerusene_roky_id,1),:C,:R,:D)"),
           {{QStringLiteral("C"), members[0]},
            {QStringLiteral("R"), rok},
            {QStringLiteral("D"), QString::fromUtf8(dovod)}});
    // The guards belong to members 0 and 2 and have different badges and dates.
    const int guardA = AddGuard(members[0], QStringLiteral("B-7"), QDate(2020, 3, 1));
    const int guardB = AddGuard(members[2], QStringLiteral("A-12"), QDate(2018, 6, 1));
    // Both fishing districts are in 2026; the second is kept for the second inspected person.
    const int revir = AddRevir(2026, QStringLiteral("Nitra č. 3"));
    const int second = AddRevir(2026, QStringLiteral("Čierna voda"));
    // Each i gives every event register one row. The date is 2026-04-10, 03-15 and 02-20, falling
    // as i rises, and the hours are 2.5, 5.0 and 7.5.
    for (int i = 0; i < 3; ++i) {
      const QVariantMap values{{QStringLiteral("C"), members[i]},
                               {QStringLiteral("D"), QDate(2026, 4 - i, 10 + 5 * i)},
                               {QStringLiteral("H"), 2.5 * (i + 1)},
                               {QStringLiteral("P"), QString::fromUtf8(i == 1   ? "Čistenie"
                                                                       : i == 2 ? "Oprava"
                                                                                : "Kosenie")},
                               {QStringLiteral("N"), i + 1}};
      // mod(:N,2) makes sukromne_vozidlo 1, 0, 1, so that column has a tie.
      ExecNamed(
          QStringLiteral("insert into e_brigady (jedin,rok,datum,c_clenov,hodiny,popis,sukromne_vozidlo,uhradene) "
                         "values (gen_id(e_brigady_id,1),2026,:D,:C,:H,:P,mod(:N,2),0)"),
          values);
      // cislo is 4-:N, that is 3, 2, 1, the reverse of druh's 1, 2, 3.
      ExecNamed(QStringLiteral("insert into e_posta (jedin,rok,datum,druh,cislo,vec,nazov_uplny,vybavene_datum) "
                               "values (gen_id(e_posta_id,1),2026,:D,:N,4-:N,:P,:P,:D)"),
                values);
      // mnozstvo is :N+1 (2, 3, 4), and the price reuses the hours.
      ExecNamed(QStringLiteral("insert into e_predmety (jedin,c_clenov,datum,nazov,cena,mnozstvo,mnozstvo_vratene) "
                               "values (gen_id(e_predmety_id,1),:C,:D,:P,:H,:N+1,0)"),
                values);
      // meno is 'Ján' in every row, so a sort by it has only ties.
      ExecNamed(QStringLiteral("insert into e_priestupky (jedin,rok,datum,c_clenov,priezvisko,meno,priestupok,pokuta,"
                               "vybaveny) values (gen_id(e_priestupky_id,1),2026,:D,:C,:P,'Ján',:P,:H,0)"),
                values);
      // rok_vyznamenania is 2021, 2022, 2023.
      ExecNamed(QStringLiteral("insert into e_vyznamenania (jedin,c_clenov,nazov,rok_vyznamenania) "
                               "values (gen_id(e_vyznamenania_id,1),:C,:P,2020+:N)"),
                values);
    }
    // Only the first inspection's key is kept, for the dialog. The second one differs in both
    // flags, so the list of inspections has two unlike rows.
    inspection = AddInspection(2026, 1, 1);
    AddInspection(2026, 0, 0);
    // Both guards go on the kept inspection, and each has one inspected person on a different
    // district.
    AddInspectionGuard(inspection, guardA);
    AddInspectionGuard(inspection, guardB);
    AddInspected(inspection, guardA, QStringLiteral("Šťastný"), revir);
    AddInspected(inspection, guardB, QStringLiteral("Cibuľa"), second);
  }

  // prepare runs on the form before its list is handed over, so it can set a filter the list
  // depends on. The name only labels the list in failure messages.
  template <class Form> void ExpectSorts(const char* name, const std::function<void(Form&)>& prepare = {}) {
    Form form(nullptr, 2026);
    if (prepare) prepare(form);
    ExpectEverySortRuns(*db, SortedList(QString::fromLatin1(name), form.list));
  }

  // Member keys in the order the persons are listed, read by Fill and by the prepare lambda below.
  QList<int> members;
  // Key of the inspection whose child lists the dialog shows; it is 0 until Fill runs.
  int inspection = 0;
};

TEST_F(MemberListSortsTest, EveryListSortsByEachColumnBothWays) {
  // Fill runs once, and every form below reads the same rows.
  Fill();
  ExpectSorts<TfrmCClenenieClenov>("TfrmCClenenieClenov");
  ExpectSorts<TfrmCTypyBrigad>("TfrmCTypyBrigad");
  // This list shows one member's interrupted years. Clen is set to members[0], the only member
  // with such rows.
  ExpectSorts<TfrmCClenovPreruseneRoky>("TfrmCClenovPreruseneRoky",
                                        [this](TfrmCClenovPreruseneRoky& form) { form.Clen = members[0]; });
  ExpectSorts<TfrmCClenovRS>("TfrmCClenovRS");
  ExpectSorts<TfrmCClenov>("TfrmCClenov");
  ExpectSorts<TfrmEBrigady>("TfrmEBrigady");
  ExpectSorts<TfrmEPosta>("TfrmEPosta");
  ExpectSorts<TfrmEPredmety>("TfrmEPredmety");
  ExpectSorts<TfrmEPriestupky>("TfrmEPriestupky");
  ExpectSorts<TfrmEVyznamenania>("TfrmEVyznamenania");
  ExpectSorts<TfrmERS>("TfrmERS");
  // The inspection dialog's child lists, of the inspection it shows.
  TfrmERSPridaj dialog;
  // Jedin makes gr2 and gr3 list the kept inspection's two guards and two inspected persons.
  dialog.Jedin = inspection;
  ExpectEverySortRuns(*db,
                      SortedChildList(QStringLiteral("TfrmERSPridaj guards"), *dialog.gr2, InspectionGuardsList()));
  ExpectEverySortRuns(*db,
                      SortedChildList(QStringLiteral("TfrmERSPridaj persons"), *dialog.gr3, InspectedPersonsList()));
  // Messages gathers whatever any form said during all the sorts. It must be empty, and on failure
  // its lines are printed joined.
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
