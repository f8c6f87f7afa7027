// The member registers' list selects on the embedded database: each runs
// with its parameters, shows the texts of its codes and keeps to its owner,
// year or state.
#include "registers/members/MemberQueries.h"
#include "registers/common/ListPattern.h"
#include "registers/members/MemberLookups.h"
#include "tests/registers/members/GuardTestSupport.h"
#include "tests/support/FilledValue.h"
#include <functional>

namespace {

// Shared helpers for the list-query tests. Each list is read back as rows of "/"-joined column
// texts, so the tests pick a column with QString::section on '/', where position 0 is the first
// column.
class MemberQueriesTest : public GuardTest {
protected:
  // The rows of a list's query as the module fills it, in `order`.
  QStringList Listed(const std::function<void(TListQuery&)>& select, const QString& order) const {
    // The select function fills a fresh query. The ordering is appended after its text, so that
    // text must not end in an order clause of its own. An order of "1" sorts by the first column.
    TListQuery q;
    select(q);
    // The query's own parameters are bound, so rows depend only on what the select function put
    // into `q`.
    return Rows(q.Text() + QStringLiteral("\norder by ") + order, q.Params);
  }
  // Records a paid fee (uhradene=1) for the member and year. The key comes from the generator
  // inside the statement, so nothing is returned.
  void PayFee(int clen, int rok) {
    Exec(QStringLiteral("insert into c_clenov_clenske (jedin,c_clenov,rok,uhradene) "
                        "values (gen_id(c_clenov_clenske_id,1),:C,:R,1)"),
         {{QStringLiteral("C"), clen}, {QStringLiteral("R"), rok}});
  }
  // Each offence is dated 1 June of its year, with a fixed person and a fine of 20. Only the year,
  // the offence text and the settled flag vary. The new key is returned.
  int AddOffence(int rok, const QString& priestupok, int vybaveny) {
    return InsertRow(QStringLiteral("e_priestupky_id"),
                     QStringLiteral("insert into e_priestupky (jedin,rok,datum,priezvisko,meno,priestupok,pokuta,"
                                    "vybaveny) values (:JEDIN,:R,:D,'Hrubý','Ján',:P,20,:V)"),
                     {{QStringLiteral("R"), rok},
                      {QStringLiteral("D"), QDate(rok, 6, 1)},
                      {QStringLiteral("P"), priestupok},
                      {QStringLiteral("V"), vybaveny}});
  }
  // `mnozstvo` is the quantity handed out and `vratene` the quantity returned. The tests below
  // treat an item with returned below handed-out as still out. The date is fixed.
  int AddItem(int clen, const QString& nazov, double mnozstvo, double vratene, double cena) {
    return InsertRow(
        QStringLiteral("e_predmety_id"),
        QStringLiteral("insert into e_predmety (jedin,c_clenov,datum,nazov,cena,mnozstvo,mnozstvo_vratene) "
                       "values (:JEDIN,:C,'2026-03-01',:N,:K,:M,:V)"),
        {{QStringLiteral("C"), clen},
         {QStringLiteral("N"), nazov},
         {QStringLiteral("K"), cena},
         {QStringLiteral("M"), mnozstvo},
         {QStringLiteral("V"), vratene}});
  }
  // The second column of each row without the blanks that pad a fixed-width text.
  static QStringList Second(const QStringList& rows) {
    // Section 1..1 is the second column. It is trimmed because the flag column is padded text.
    QStringList values;
    for (const QString& row : rows)
      values.append(row.section(QLatin1Char('/'), 1, 1).trimmed());
    return values;
  }
};

// A member's address is the town and the street; one that is NULL (the
// console's, an import's) or empty (the dialog's) is left out with its
// separator instead of blanking the address or leaving ", " behind.
TEST_F(MemberQueriesTest, AnAddressLeavesOutItsMissingPart) {
  // A QVariant() binds NULL and QString("") binds an empty text. The third case also shows a
  // trailing blank of the town being dropped ("Nitra " gives "Nitra"). When both parts are empty,
  // adresa is NULL, not an empty text.
  const struct {
    QVariant mesto, ulica;
    QVariant adresa;
  } cases[] = {
      {QStringLiteral("Nitra"), QStringLiteral("Hlavná 1"), QStringLiteral("Nitra, Hlavná 1")},
      {QStringLiteral("Nitra"), QVariant(), QStringLiteral("Nitra")},
      {QStringLiteral("Nitra "), QString(QLatin1String("")), QStringLiteral("Nitra")},
      {QVariant(), QStringLiteral("Hlavná 1"), QStringLiteral("Hlavná 1")},
      {QString(QLatin1String("")), QString(QLatin1String("")), QVariant()},
  };
  for (const auto& c : cases) {
    // The surname is fixed; each case inserts a new member, so rows of earlier cases do not
    // disturb the lookup by key.
    const int key =
        InsertRow(QStringLiteral("c_clenov_id"),
                  QStringLiteral("insert into c_clenov (jedin,priezvisko,mesto,ulica) values (:JEDIN,'Adam',:M,:U)"),
                  {{QStringLiteral("M"), c.mesto}, {QStringLiteral("U"), c.ulica}});
    // On failure the message names both inputs, so the failing case can be told apart.
    EXPECT_EQ(Column(QStringLiteral("select adresa from c_clenov where jedin=:J"), {{QStringLiteral("J"), key}}),
              QVariantList{c.adresa})
        << c.mesto.toString().toStdString() << "|" << c.ulica.toString().toStdString();
  }
}

// The fee flag depends on the year passed to the list, not on the current date.
TEST_F(MemberQueriesTest, MembersShowWhetherTheyPaidTheFeeOfTheListsYear) {
  const int novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  const int kral = AddMember(QStringLiteral("Kráľ"), QStringLiteral("Peter"));
  // Novák pays for 2026 and Kráľ for 2025, so each year flags a different member and 2024 flags
  // neither.
  PayFee(novak, 2026);
  PayFee(kral, 2025);
  // "Člen" marks a member who paid the list's year; "-----" marks one who did not.
  const struct {
    int rok;
    QStringList flags; // Novák, Kráľ
  } years[] = {
      {2026, {QStringLiteral("Člen"), QStringLiteral("-----")}},
      {2025, {QStringLiteral("-----"), QStringLiteral("Člen")}},
      {2024, {QStringLiteral("-----"), QStringLiteral("-----")}},
  };
  for (const auto& y : years) {
    // Ordering by key puts Novák first, since his row got the lower generator value.
    const QStringList rows = Listed([&](TListQuery& q) { SelectMembers(q, y.rok); }, QStringLiteral("a.jedin"));
    // Both members are listed in every year; the fee only changes the flag, never the row count.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(Second(rows), y.flags) << y.rok;
    // The key and the names follow the flag.
    EXPECT_EQ(rows[0].section(QLatin1Char('/'), 2, 4), QStringLiteral("%1/Novák/Ján").arg(novak));
  }
}

// An unsettled offence of an earlier year follows into later years. A settled one appears only in
// its own year, unless `settled` asks for it. Offences of later years are never shown.
TEST_F(MemberQueriesTest, OffencesOfEarlierYearsFollowWhileUnsettledOrWhenAskedFor) {
  AddOffence(2024, QStringLiteral("starý vybavený"), 1);
  AddOffence(2025, QStringLiteral("starý nevybavený"), 0);
  AddOffence(2026, QStringLiteral("tohtoročný vybavený"), 1);
  AddOffence(2027, QStringLiteral("budúci"), 0);
  // The fourth column (section 3) is the offence text.
  const auto offences = [&](int rok, bool settled) {
    QStringList texts;
    for (const QString& row : Listed([&](TListQuery& q) { SelectOffences(q, rok, settled); }, QStringLiteral("a.rok")))
      texts.append(row.section(QLatin1Char('/'), 3, 3));
    return texts;
  };
  // For 2026 without settled ones: 2024 is left out as settled and past, 2025 stays as still
  // unsettled, 2026 stays as this year's despite being settled, and 2027 is in the future.
  EXPECT_EQ(offences(2026, false),
            QStringList({QStringLiteral("starý nevybavený"), QStringLiteral("tohtoročný vybavený")}));
  // Asking for settled ones brings back 2024's settled offence too; 2027 is still left out.
  EXPECT_EQ(offences(2026, true), QStringList({QStringLiteral("starý vybavený"), QStringLiteral("starý nevybavený"),
                                               QStringLiteral("tohtoročný vybavený")}));
  // For 2024, the later unsettled 2025 offence is not shown, only that year's own, although it is
  // settled.
  EXPECT_EQ(offences(2024, false), QStringList(QStringLiteral("starý vybavený")));
}

// The first column is SPOLU and the second the key, so each row is checked as "SPOLU/key".
TEST_F(MemberQueriesTest, EntrustedItemsStillOutAloneUnlessAllAreAskedForWithTheirTotal) {
  const int novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  // Two handed out and one returned leaves it out; SPOLU = 2 × 12.5 = 25.
  const int out = AddItem(novak, QStringLiteral("Kľúč"), 2, 1, 12.5);
  // One handed out and one returned is fully back, so it appears only when all items are asked
  // for; SPOLU = 1 × 300 = 300.
  const int back = AddItem(novak, QStringLiteral("Čln"), 1, 1, 300);
  const auto keys = [&](bool onlyStillOut) {
    QStringList listed;
    for (const QString& row :
         Listed([&](TListQuery& q) { SelectEntrustedItems(q, onlyStillOut); }, QStringLiteral("a.jedin")))
      listed.append(row.section(QLatin1Char('/'), 0, 1));
    return listed;
  };
  // SPOLU is the whole quantity times the price, returned or not.
  EXPECT_EQ(keys(true), QStringList(QStringLiteral("25/%1").arg(out)));
  // With all items asked for, the returned boat follows the key in key order.
  EXPECT_EQ(keys(false), QStringList({QStringLiteral("25/%1").arg(out), QStringLiteral("300/%1").arg(back)}));
}

// Two inspections each get their own guard and checked person, so a query leaking across
// inspections would return two rows.
TEST_F(MemberQueriesTest, AnInspectionsGuardsAndCheckedPersonsAreItsOwnAndTheLookupOffersOnlyItsGuards) {
  const int revir = AddRevir(2026, QStringLiteral("Váh"));
  const int novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  const int kral = AddMember(QStringLiteral("Kráľ"), QStringLiteral("Peter"));
  // The guards' numbers "11" and "22" are what the rows below are matched on.
  const int first = AddGuard(novak, QStringLiteral("11"), QDate(2020, 1, 1));
  const int second = AddGuard(kral, QStringLiteral("22"), QDate(2021, 1, 1));
  const int morning = AddInspection(2026), evening = AddInspection(2026, 0, 1);
  AddInspectionGuard(morning, first);
  AddInspectionGuard(evening, second);
  AddInspected(morning, first, QStringLiteral("Hrubý"), revir);
  AddInspected(evening, second, QStringLiteral("Tichý"), revir);

  // Both inspection queries take the inspection's key as the :JEDIN parameter.
  const QVariantMap key{{QStringLiteral("JEDIN"), morning}};
  // InspectionGuardsSql yields the statement as lines, joined here with newlines.
  const QStringList guards = Rows(InspectionGuardsSql().join(QLatin1Char('\n')), key);
  ASSERT_EQ(guards.size(), 1);
  // The guard row carries the number and the "S-11" text as adjacent columns.
  EXPECT_TRUE(guards[0].contains(QStringLiteral("/11/S-11/"))) << guards[0].toStdString();
  const QStringList persons = Rows(InspectedPersonsSql().join(QLatin1Char('\n')), key);
  ASSERT_EQ(persons.size(), 1);
  EXPECT_TRUE(persons[0].contains(QStringLiteral("Hrubý"))) << persons[0].toStdString();
  // The checked person's row ends with the ground's name taken from c_reviry_jux.
  EXPECT_TRUE(persons[0].endsWith(QStringLiteral("/Váh"))) << persons[0].toStdString();

  // The lookup condition is a text with its own parameters. It is applied to c_clenov_rs directly,
  // so only guards of the evening inspection pass.
  const TSqlCondition offered = GuardsOfInspection(evening).Condition();
  EXPECT_EQ(Column(QStringLiteral("select jedin from c_clenov_rs where ") + offered.Text, offered.Params),
            QVariantList{second});

  // The list of inspections shows the car's text and keeps the paid flag.
  const QStringList inspections = Listed(SelectInspections, QStringLiteral("a.jedin"));
  // Both inspections are listed; the first column order follows their keys.
  ASSERT_EQ(inspections.size(), 2);
  // The first inspection's third column is the text "Áno", while the second's fifth column stays
  // the raw "0".
  EXPECT_EQ(inspections[0].section(QLatin1Char('/'), 2, 2), QStringLiteral("Áno"));
  EXPECT_EQ(inspections[1].section(QLatin1Char('/'), 4, 4), QStringLiteral("0"));
}

// Each record list has exactly one row here, except the interrupted years, which belong to two
// members.
TEST_F(MemberQueriesTest, RecordListsShowTheirCodesTextsAndTheMembersName) {
  const int novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  const int kral = AddMember(QStringLiteral("Kráľ"), QStringLiteral("Peter"));
  // Novák's and Kráľ's interrupted years differ, so a list that ignored its member would return
  // two rows.
  Exec(QStringLiteral("insert into c_clenov_prerusene_roky (jedin,c_clenov,rok,dovod) values "
                      "(gen_id(c_clenov_prerusene_roky_id,1),:C,2024,'choroba')"),
       {{QStringLiteral("C"), novak}});
  Exec(QStringLiteral("insert into c_clenov_prerusene_roky (jedin,c_clenov,rok,dovod) values "
                      "(gen_id(c_clenov_prerusene_roky_id,1),:C,2025,'cesta')"),
       {{QStringLiteral("C"), kral}});
  // A mail of kind -1; the list shows its kind as text.
  Exec(QStringLiteral("insert into e_posta (jedin,rok,datum,druh,cislo,vec) values "
                      "(gen_id(e_posta_id,1),2026,'2026-02-01',-1,7,'Pozvánka')"));
  // Kráľ's work duty with a private car and not paid; the list shows texts for these flags.
  Exec(QStringLiteral("insert into e_brigady (jedin,rok,datum,c_clenov,hodiny,popis,sukromne_vozidlo,uhradene) "
                      "values (gen_id(e_brigady_id,1),2026,'2026-04-01',:C,3,'Kosenie',1,0)"),
       {{QStringLiteral("C"), kral}});
  Exec(QStringLiteral("insert into e_vyznamenania (jedin,c_clenov,nazov,rok_vyznamenania) values "
                      "(gen_id(e_vyznamenania_id,1),:C,'Čestné uznanie',2019)"),
       {{QStringLiteral("C"), novak}});
  Exec(
      QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),'Dôchodci')"));
  AddType(2026, QStringLiteral("Zarybňovanie"));
  AddGuard(kral, QStringLiteral("33"), QDate(2022, 1, 1));

  // Only Novák's interrupted year is listed, although Kráľ has one too.
  EXPECT_EQ(Listed([&](TListQuery& q) { SelectInterruptedYears(q, novak); }, QStringLiteral("1")).size(), 1);
  // The row ends with the year and the reason.
  EXPECT_TRUE(Listed([&](TListQuery& q) { SelectInterruptedYears(q, novak); }, QStringLiteral("1"))
                  .value(0)
                  .endsWith(QStringLiteral("/2024/choroba")));
  // For every list, the text expected in the given column position of its one row.
  const struct {
    std::function<void(TListQuery&)> select;
    QString column; // a column of the only row, by position
    int position;
  } lists[] = {
      {SelectMail, QStringLiteral("odoslaná"), 1},
      {SelectWorkDuty, QStringLiteral("Áno"), 5},
      {SelectWorkDuty, QStringLiteral("Kosenie"), 2},
      {SelectAwards, QStringLiteral("Čestné uznanie"), 1},
      {SelectMemberGroups, QStringLiteral("Dôchodci"), 1},
      {SelectWorkTypes, QStringLiteral("Zarybňovanie"), 1},
      {SelectGuards, QStringLiteral("33"), 1},
      {SelectGuards, QStringLiteral("Kráľ"), 4},
  };
  // Each list is run unfiltered, ordered by its first column.
  for (const auto& l : lists) {
    const QStringList rows = Listed(l.select, QStringLiteral("1"));
    // Every list must have exactly one row before its column is compared.
    ASSERT_EQ(rows.size(), 1) << l.column.toStdString();
    EXPECT_EQ(rows[0].section(QLatin1Char('/'), l.position, l.position), l.column) << rows[0].toStdString();
  }
  // The work duty and award rows name their member.
  EXPECT_TRUE(Listed(SelectWorkDuty, QStringLiteral("1")).value(0).contains(QStringLiteral("Kráľ")));
  // The award row contains the name of the member it belongs to, here Novák.
  EXPECT_TRUE(Listed(SelectAwards, QStringLiteral("1")).value(0).contains(QStringLiteral("Novák")));
}

// The lists' filters, as the filter panels hand them over: each value keeps
// its own rows, texts are bound whole (diacritics and an apostrophe
// included) and values not given filter nothing.
class MemberFiltersTest : public MemberQueriesTest {
protected:
  // Inserts a member with a surname plus any columns of the map. Each map key becomes a column
  // name and a placeholder of the same name upper-cased, so "mesto" binds :MESTO. The names go
  // into the SQL text as they are, so they must be real columns; their values are bound.
  int AddMemberWith(const QString& priezvisko, const QVariantMap& columns) {
    QStringList names{QStringLiteral("jedin"), QStringLiteral("priezvisko")},
        values{QStringLiteral(":JEDIN"), QStringLiteral(":P")};
    QVariantMap params{{QStringLiteral("P"), priezvisko}};
    for (auto it = columns.begin(); it != columns.end(); ++it) {
      names.append(it.key());
      // Upper-casing keeps the placeholders apart from the :JEDIN and :P already used.
      values.append(QLatin1Char(':') + it.key().toUpper());
      params.insert(it.key().toUpper(), it.value());
    }
    return InsertRow(QStringLiteral("c_clenov_id"),
                     QStringLiteral("insert into c_clenov (%1) values (%2)")
                         .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                     params);
  }
};

TEST_F(MemberFiltersTest, MembersByTownOccupationGroupFlagsAndBirthDates) {
  // One group row is referred to from different group slots of two members.
  const int skupina =
      InsertRow(QStringLiteral("c_clenenie_clenov_id"),
                QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (:JEDIN,'Dôchodci')"), {});
  // Šťastný has the group in slot 3, is exempt from work duty, has no exam, and was born
  // 1980-05-01.
  const int stastny =
      AddMemberWith(QStringLiteral("Šťastný"), {{QStringLiteral("mesto"), QStringLiteral("Ružomberok")},
                                                {QStringLiteral("povolanie"), QStringLiteral("učiteľ")},
                                                {QStringLiteral("skupina_3"), skupina},
                                                {QStringLiteral("brigada_vyzadovat"), 0},
                                                {QStringLiteral("skolenie_uskutocnene"), 0},
                                                {QStringLiteral("datum_narodenia"), QDate(1980, 5, 1)}});
  // Kráľ has no group, occupation or birth date; he is exempt from work duty and has the exam.
  const int kral = AddMemberWith(QStringLiteral("Kráľ"), {{QStringLiteral("mesto"), QStringLiteral("Ľubietová")},
                                                          {QStringLiteral("brigada_vyzadovat"), 0},
                                                          {QStringLiteral("skolenie_uskutocnene"), 1}});
  // O'Neill has the group in slot 1, owes work duty, has the exam, and was born 1995-01-01; his
  // name and town contain apostrophes.
  const int oneill = AddMemberWith(QStringLiteral("O'Neill"), {{QStringLiteral("mesto"), QStringLiteral("L'Aquila")},
                                                               {QStringLiteral("povolanie"), QStringLiteral("kuchár")},
                                                               {QStringLiteral("skupina_1"), skupina},
                                                               {QStringLiteral("brigada_vyzadovat"), 1},
                                                               {QStringLiteral("skolenie_uskutocnene"), 1},
                                                               {QStringLiteral("datum_narodenia"), QDate(1995, 1, 1)}});
  // Only Šťastný paid 2026; O'Neill's 2025 fee does not count for the 2026 list.
  PayFee(stastny, 2026);
  PayFee(oneill, 2025);
  // `only` makes each case's filter from a lambda that sets just the fields it names.
  const auto only = Filled<TMemberFilter>;
  // Expected keys are in key order. A missing birth date never matches a date bound, so Kráľ drops
  // out of every born case.
  const struct {
    const char* what;
    TMemberFilter filter;
    QVariantList keys;
  } cases[] = {
      {"nothing given", {}, {stastny, kral, oneill}},
      {"town", only([](TMemberFilter& f) { f.Town = QStringLiteral("Ružomberok"); }), {stastny}},
      {"town with an apostrophe", only([](TMemberFilter& f) { f.Town = QStringLiteral("L'Aquila"); }), {oneill}},
      {"occupation", only([](TMemberFilter& f) { f.Occupation = QStringLiteral("učiteľ"); }), {stastny}},
      {"group in any of the five", only([&](TMemberFilter& f) { f.Group = skupina; }), {stastny, oneill}},
      {"exempt from work duty", only([](TMemberFilter& f) { f.OnlyExemptFromWorkDuty = true; }), {stastny, kral}},
      {"without exam", only([](TMemberFilter& f) { f.OnlyWithoutExam = true; }), {stastny}},
      {"fee of the list's year paid", only([](TMemberFilter& f) { f.OnlyPaidMembers = true; }), {stastny}},
      {"born in a reversed range",
       only([](TMemberFilter& f) {
         // From 1990 until 1970 is taken as 1970 to 1990, so the 1980 birth date matches.
         f.Born = {QDate(1990, 1, 1), QDate(1970, 1, 1)};
       }),
       {stastny}},
      {"born from", only([](TMemberFilter& f) { f.Born.From = QDate(1990, 1, 1); }), {oneill}},
      {"born until", only([](TMemberFilter& f) { f.Born.To = QDate(1980, 5, 1); }), {stastny}},
      {"group and town together",
       only([&](TMemberFilter& f) {
         // Two given values must both hold: the group matches two members but the town only one.
         f.Group = skupina;
         f.Town = QStringLiteral("L'Aquila");
       }),
       {oneill}},
  };
  // The list's year is 2026, which decides the paid-fee case.
  for (const auto& c : cases)
    EXPECT_EQ(
        Filtered([](TListQuery& q) { SelectMembers(q, 2026); }, [&](TListQuery& q) { FilterMembers(q, c.filter); }),
        c.keys)
        << c.what;
}

TEST_F(MemberFiltersTest, WorkDutyEntrustedItemsAndAwardsByMemberAndTheirTexts) {
  const int novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  const int kral = AddMember(QStringLiteral("Kráľ"), QStringLiteral("Peter"));
  const int kosenie = AddType(2026, QStringLiteral("Kosenie"));
  const int vah = AddRevir(2026, QStringLiteral("Váh"));
  // Type and ground may be NULL, so a filter on either must leave out rows without it.
  const auto addDuty = [&](int clen, const QVariant& typ, const QVariant& revir, const QString& popis) {
    return InsertRow(QStringLiteral("e_brigady_id"),
                     QStringLiteral("insert into e_brigady (jedin,rok,datum,c_clenov,c_typy_brigad,c_reviry_jux,"
                                    "hodiny,popis) values (:JEDIN,2026,'2026-04-01',:C,:T,:R,2,:P)"),
                     {{QStringLiteral("C"), clen},
                      {QStringLiteral("T"), typ},
                      {QStringLiteral("R"), revir},
                      {QStringLiteral("P"), popis}});
  };
  // Kráľ's rows are split: one has a type but no ground, the other a ground but no type.
  const int hradza = addDuty(novak, kosenie, vah, QStringLiteral("Kosenie 'hrádze'"));
  const int breh = addDuty(kral, kosenie, QVariant(), QStringLiteral("Čistenie brehu"));
  const int ine = addDuty(kral, QVariant(), vah, QStringLiteral("Kosenie"));
  // The filter's fields are, in order, member, type, ground and description. The "ine" row's
  // description "Kosenie" does not match "Kosenie 'hrádze'", so descriptions are compared whole.
  const struct {
    const char* what;
    TWorkDutyFilter filter;
    QVariantList keys;
  } duties[] = {
      {"nothing given", {}, {hradza, breh, ine}},
      {"member", {kral, {}, {}, {}}, {breh, ine}},
      {"type", {{}, kosenie, {}, {}}, {hradza, breh}},
      {"ground", {{}, {}, vah, {}}, {hradza, ine}},
      {"description with an apostrophe, whole", {{}, {}, {}, QStringLiteral("Kosenie 'hrádze'")}, {hradza}},
      {"description with diacritics", {{}, {}, {}, QStringLiteral("Čistenie brehu")}, {breh}},
      {"member and ground", {kral, {}, vah, {}}, {ine}},
  };
  // Rows come back in key order for each filter.
  for (const auto& c : duties)
    EXPECT_EQ(Filtered(SelectWorkDuty, [&](TListQuery& q) { FilterWorkDuty(q, c.filter); }), c.keys) << c.what;

  // Still out (one of two returned), with an apostrophe in the name.
  const int kluc = AddItem(novak, QStringLiteral("Kľúč od 'chaty'"), 2, 1, 12.5);
  const int cln = AddItem(novak, QStringLiteral("Čln"), 1, 1, 300);
  // Nothing returned yet.
  const int siet = AddItem(kral, QStringLiteral("Sieť"), 1, 0, 40);
  // The third field asks for returned items too. Without it, only items still out are listed, even
  // though the select itself lists all items.
  const struct {
    const char* what;
    TEntrustedItemFilter filter;
    QVariantList keys;
  } items[] = {
      {"still out", {}, {kluc, siet}},
      {"returned too", {{}, {}, true}, {kluc, cln, siet}},
      {"member's still out", {novak, {}, false}, {kluc}},
      {"name with an apostrophe", {{}, QStringLiteral("Kľúč od 'chaty'"), false}, {kluc}},
      {"a returned item by name", {{}, QStringLiteral("Čln"), true}, {cln}},
  };
  // SelectEntrustedItems is called with false so it lists every item, and the filter alone decides
  // whether returned ones stay.
  for (const auto& c : items)
    EXPECT_EQ(Filtered([](TListQuery& q) { SelectEntrustedItems(q, false); },
                       [&](TListQuery& q) { FilterEntrustedItems(q, c.filter); }),
              c.keys)
        << c.what;

  const auto addAward = [&](int clen, const QString& nazov) {
    return InsertRow(QStringLiteral("e_vyznamenania_id"),
                     QStringLiteral("insert into e_vyznamenania (jedin,c_clenov,nazov,rok_vyznamenania) "
                                    "values (:JEDIN,:C,:N,2020)"),
                     {{QStringLiteral("C"), clen}, {QStringLiteral("N"), nazov}});
  };
  // Two members get an award of the same name, so the name filter must return both.
  const int uznanie = addAward(novak, QStringLiteral("Čestné uznanie"));
  const int odznak = addAward(kral, QStringLiteral("Odznak 'Zaslúžilý rybár'"));
  const int kralovo = addAward(kral, QStringLiteral("Čestné uznanie"));
  // The fields are member, then name.
  const struct {
    const char* what;
    TAwardFilter filter;
    QVariantList keys;
  } awards[] = {
      {"nothing given", {}, {uznanie, odznak, kralovo}},
      {"member", {kral, {}}, {odznak, kralovo}},
      {"name with diacritics", {{}, QStringLiteral("Čestné uznanie")}, {uznanie, kralovo}},
      {"name with an apostrophe", {{}, QStringLiteral("Odznak 'Zaslúžilý rybár'")}, {odznak}},
  };
  for (const auto& c : awards)
    EXPECT_EQ(Filtered(SelectAwards, [&](TListQuery& q) { FilterAwards(q, c.filter); }), c.keys) << c.what;
}

TEST_F(MemberFiltersTest, OffencesByMemberOtherPersonAndOffence) {
  const int novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  // The member may be NULL for an offence by someone outside the register.
  const auto addOffence = [&](const QVariant& clen, const QString& priezvisko, const QString& priestupok) {
    return InsertRow(
        QStringLiteral("e_priestupky_id"),
        QStringLiteral("insert into e_priestupky (jedin,rok,datum,c_clenov,priezvisko,meno,priestupok,"
                       "pokuta,vybaveny) values (:JEDIN,2026,'2026-06-01',:C,:P,'Ján',:T,20,0)"),
        {{QStringLiteral("C"), clen}, {QStringLiteral("P"), priezvisko}, {QStringLiteral("T"), priestupok}});
  };
  const int clenov = addOffence(novak, QStringLiteral("Novák"), QStringLiteral("Lov bez povolenia"));
  const int cudzi = addOffence(QVariant(), QStringLiteral("O'Brien"), QStringLiteral("Lov bez povolenia"));
  const int iny = addOffence(QVariant(), QStringLiteral("Ďurčo"), QStringLiteral("Nedodržanie 'doby hájenia'"));
  // The other-person filter is given the row's full name (nazov_uplny) read back from the
  // database, not the surname alone.
  const QString obrien =
      Column(QStringLiteral("select nazov_uplny from e_priestupky where jedin=:J"), {{QStringLiteral("J"), cudzi}})
          .value(0)
          .toString();
  // The full name must still contain the apostrophe, or the case would not test the binding.
  ASSERT_TRUE(obrien.contains(QStringLiteral("O'Brien")));
  // The fields are member, other person and offence.
  const struct {
    const char* what;
    TOffenceFilter filter;
    QVariantList keys;
  } cases[] = {
      {"nothing given", {}, {clenov, cudzi, iny}},
      {"member", {novak, {}, {}}, {clenov}},
      {"other person with an apostrophe", {{}, obrien, {}}, {cudzi}},
      {"offence", {{}, {}, QStringLiteral("Lov bez povolenia")}, {clenov, cudzi}},
      {"offence with an apostrophe", {{}, {}, QStringLiteral("Nedodržanie 'doby hájenia'")}, {iny}},
  };
  // Offences of 2026, unsettled only, matching all three rows inserted with vybaveny=0.
  for (const auto& c : cases)
    EXPECT_EQ(Filtered([](TListQuery& q) { SelectOffences(q, 2026, false); },
                       [&](TListQuery& q) { FilterOffences(q, c.filter); }),
              c.keys)
        << c.what;
}

TEST_F(MemberFiltersTest, MailByDateKindPostageContactSubjectAndAssignee) {
  // Each mail gets a date, kind, postage, contact, subject and assignee; the year and number are
  // fixed.
  const auto addMail = [&](const QDate& datum, int druh, double postovne, const QString& kontakt, const QString& vec,
                           const QString& komu) {
    return InsertRow(QStringLiteral("e_posta_id"),
                     QStringLiteral("insert into e_posta (jedin,rok,datum,druh,cislo,postovne,nazov_uplny,vec,"
                                    "pridelene_komu) values (:JEDIN,2026,:D,:K,1,:P,:N,:V,:A)"),
                     {{QStringLiteral("D"), datum},
                      {QStringLiteral("K"), druh},
                      {QStringLiteral("P"), postovne},
                      {QStringLiteral("N"), kontakt},
                      {QStringLiteral("V"), vec},
                      {QStringLiteral("A"), komu}});
  };
  // Kind -1 with postage 1.7; the same contact as the invoice below.
  const int pozvanka = addMail(QDate(2026, 2, 1), -1, 1.7, QStringLiteral("Obecný úrad Ľubochňa"),
                               QStringLiteral("Pozvánka na schôdzu"), QStringLiteral("Tajomník"));
  // Kind 1 with zero postage and apostrophes in the contact and subject.
  const int list = addMail(QDate(2026, 3, 15), 1, 0, QStringLiteral("O'Connor s.r.o."),
                           QStringLiteral("Ponuka 'násad' pstruha"), QStringLiteral("Predseda"));
  const int faktura = addMail(QDate(2026, 5, 1), 1, 2.5, QStringLiteral("Obecný úrad Ľubochňa"),
                              QStringLiteral("Faktúra za násady"), QStringLiteral("Tajomník"));
  const auto only = Filled<TMailFilter>;
  // Dates are taken as a range whose reversed bounds are swapped, and a From alone is inclusive.
  // The subject matches any part, regardless of case ("pozvánka" finds "Pozvánka") and it is
  // ignored when blank. The contact and assignee must match whole.
  const struct {
    const char* what;
    TMailFilter filter;
    QVariantList keys;
  } cases[] = {
      {"nothing given", {}, {pozvanka, list, faktura}},
      {"dates, reversed",
       only([](TMailFilter& f) {
         // From April until March becomes March to April, which holds only the 15 March letter.
         f.Date = {QDate(2026, 4, 1), QDate(2026, 3, 1)};
       }),
       {list}},
      {"from a date", only([](TMailFilter& f) { f.Date.From = QDate(2026, 3, 15); }), {list, faktura}},
      {"kind", only([](TMailFilter& f) { f.Kind = 1; }), {list, faktura}},
      {"postage", only([](TMailFilter& f) { f.Postage = 2.5; }), {faktura}},
      {"contact with diacritics",
       only([](TMailFilter& f) { f.Contact = QStringLiteral("Obecný úrad Ľubochňa"); }),
       {pozvanka, faktura}},
      {"contact with an apostrophe",
       only([](TMailFilter& f) { f.Contact = QStringLiteral("O'Connor s.r.o."); }),
       {list}},
      {"subject containing, any case",
       only([](TMailFilter& f) { f.Subject = QStringLiteral("pozvánka"); }),
       {pozvanka}},
      {"subject containing an apostrophe", only([](TMailFilter& f) { f.Subject = QStringLiteral("'násad'"); }), {list}},
      {"subject containing a part", only([](TMailFilter& f) { f.Subject = QStringLiteral("násad"); }), {list, faktura}},
      {"a blank subject is none",
       only([](TMailFilter& f) { f.Subject = QStringLiteral("  "); }),
       {pozvanka, list, faktura}},
      {"assignee", only([](TMailFilter& f) { f.AssignedTo = QStringLiteral("Tajomník"); }), {pozvanka, faktura}},
  };
  // Every case runs on the unfiltered mail list, so keys absent from the expectation were removed
  // by the filter.
  for (const auto& c : cases)
    EXPECT_EQ(Filtered(SelectMail, [&](TListQuery& q) { FilterMail(q, c.filter); }), c.keys) << c.what;
}

} // namespace
