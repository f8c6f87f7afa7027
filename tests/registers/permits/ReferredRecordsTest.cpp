// Every register of members, permits and accounting whose records other
// registers refer to: deleting such a record through its list is refused in
// words that name what refers to it, and nothing is deleted.
#include "db/ReferenceRefusal.h"
#include "registers/accounting/fCDruhyDokladov.h"
#include "registers/accounting/fCPartneri.h"
#include "registers/accounting/fEFaktury.h"
#include "registers/members/fCClenenieClenov.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fCClenovRS.h"
#include "registers/members/fCTypyBrigad.h"
#include "registers/permits/fCCeniny.h"
#include "registers/permits/fCDruhyRyb.h"
#include "registers/permits/fCKrmiv.h"
#include "registers/permits/fCReviryJUX.h"
#include "registers/permits/fCZO.h"
#include "registers/permits/fCZdrojeUhrad.h"
#include "tests/registers/common/ReferredRecordDelete.h"

namespace {

template <class List, class... Args> std::function<std::unique_ptr<TListForm>()> Opens(Args... args) {
  return [=] { return std::make_unique<List>(nullptr, quint16(2026), args...); };
}

#define REFUSED(record, where)                                                                                         \
  "Hlásenie #2008\r\n\r\nNie je možné vymazať alebo opraviť " record ", lebo má náväznosť v " where "."

const TReferredRecordCase kCases[] = {
    {"an issued invoice paid in the cash book",
     Opens<TfrmEFaktury>(11, 19),
     "e_faktury",
     {"insert into e_faktury (jedin,rok,typ,p1,p2,odb_nazov) values (9001,2026,11,2,0,'Obec')",
      "insert into e_faktury (jedin,rok,typ,p1,p2,odb_nazov) values (9002,2026,11,3,0,'Obec')",
      "insert into e_pokladna (jedin,rok,typ,p1,p2,smer_pohybu,e_faktury,prijem) values (1,2026,1,1,1,1,9001,40)"},
     REFUSED("faktúru", "evidencii pokladne a banky")},
    {"a partner on an invoice",
     Opens<TfrmCPartneri>(),
     "c_partneri",
     {"insert into c_partneri (jedin,nazov) values (9001,'Agro Čaňa')",
      "insert into c_partneri (jedin,nazov) values (9002,'Obec')",
      "insert into e_faktury (jedin,rok,typ,p1,p2,dod_jedin) values (1,2026,21,1,0,9001)"},
     REFUSED("partnera", "evidencii faktúr")},
    {"a document kind of an invoice",
     Opens<TfrmCDruhyDokladov>(),
     "c_druhy_dokladov",
     {"insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (9001,2026,'VF','Faktúry vystavené',11)",
      "insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (9002,2026,'DF','Faktúry došlé',21)",
      "insert into e_faktury (jedin,rok,typ,druh_dokladu,p1,p2) values (1,2026,11,'VF',2,0)"},
     REFUSED("druh dokladu", "evidencii faktúr")},
    {"a member with a cash payment",
     Opens<TfrmCClenov>(),
     "c_clenov",
     {"insert into c_clenov (jedin,priezvisko,meno) values (9001,'Šťastný','Ľubomír')",
      "insert into c_clenov (jedin,priezvisko,meno) values (9002,'Čierny','Ján')",
      "insert into e_pokladna (jedin,rok,typ,p1,p2,smer_pohybu,c_clenov,prijem) values (1,2026,1,1,1,1,9001,40)"},
     "Hlásenie #2002\r\n\r\nNie je možné vymazať alebo opraviť člena, lebo má náväznosť v evidencii pokladne."},
    {"a member in the mail book",
     Opens<TfrmCClenov>(),
     "c_clenov",
     {"insert into c_clenov (jedin,priezvisko,meno) values (9001,'Šťastný','Ľubomír')",
      "insert into c_clenov (jedin,priezvisko,meno) values (9002,'Čierny','Ján')",
      "insert into e_posta (jedin,rok,cislo,c_clenov,vec) values (1,2026,1,9001,'Prihláška')"},
     REFUSED("člena", "evidencii pošty")},
    {"a member who led an inspection",
     Opens<TfrmCClenov>(),
     "c_clenov",
     {"insert into c_clenov (jedin,priezvisko,meno) values (9001,'Šťastný','Ľubomír')",
      "insert into c_clenov (jedin,priezvisko,meno) values (9002,'Čierny','Ján')",
      "insert into c_clenov_rs (jedin,c_clenov,cislo_odznaku,cislo_osvedcenia) values (1,9001,'17','S-17')",
      "insert into e_rs (jedin,rok) values (1,2026)",
      // The inspection keeps its first guard's member (E_RS.C_CLENOV) by trigger.
      "insert into e_rs_kontrolori (jedin,e_rs,c_clenov_rs) values (1,1,1)"},
     "Hlásenie #2006\r\n\r\nNie je možné vymazať alebo opraviť člena rybárskej stráže, lebo má náväznosť v evidencii "
     "vykonaných rybárskych stráží."},
    {"a guard who inspected",
     Opens<TfrmCClenovRS>(),
     "c_clenov_rs",
     {"insert into c_clenov (jedin,priezvisko,meno) values (1,'Šťastný','Ľubomír')",
      "insert into c_clenov_rs (jedin,c_clenov,cislo_odznaku,cislo_osvedcenia) values (9001,1,'17','S-17')",
      "insert into c_clenov_rs (jedin,c_clenov,cislo_odznaku,cislo_osvedcenia) values (9002,1,'18','S-18')",
      "insert into e_rs (jedin,rok) values (1,2026)",
      "insert into e_rs_kontrolovani (jedin,e_rs,c_clenov_rs,priezvisko) values (1,1,9001,'Kňazovický')"},
     REFUSED("člena rybárskej stráže", "evidencii vykonaných rybárskych stráží")},
    {"a work-duty type in use",
     Opens<TfrmCTypyBrigad>(),
     "c_typy_brigad",
     {"insert into c_typy_brigad (jedin,rok,nazov) values (9001,2026,'Čistenie brehov')",
      "insert into c_typy_brigad (jedin,rok,nazov) values (9002,2026,'Kosenie')",
      "insert into e_brigady (jedin,rok,c_typy_brigad,hodiny) values (1,2026,9001,2)"},
     REFUSED("typ brigády", "evidencii brigád")},
    {"an organisation owning a ground",
     Opens<TfrmCZO>(),
     "c_zo",
     {"insert into c_zo (jedin,cislo,nazov) values (9001,'12','MO SRZ Žilina')",
      "insert into c_zo (jedin,cislo,nazov) values (9002,'13','MO SRZ Martin')",
      "insert into c_reviry_jux (jedin,rok,cislo,nazov,c_zo) values (1,2026,'3-1234-1-1','Váh',9001)"},
     REFUSED("základnú organizáciu", "číselníku revírov JUX")},
    {"a ground with an offence",
     Opens<TfrmCReviryJUX>(),
     "c_reviry_jux",
     {"insert into c_reviry_jux (jedin,rok,cislo,nazov) values (9001,2026,'3-1234-1-1','Váh')",
      "insert into c_reviry_jux (jedin,rok,cislo,nazov) values (9002,2026,'3-1235-1-1','Kysuca')",
      "insert into e_priestupky (jedin,rok,c_reviry_jux,priezvisko) values (1,2026,9001,'Kňazovický')"},
     REFUSED("revír", "evidencii priestupkov")},
    {"a price item with a stock movement",
     Opens<TfrmCCeniny>(),
     "c_ceniny",
     {"insert into c_ceniny (jedin,rok,nazov,cena,typ_platby) values (9001,2026,'Povolenka kaprová',40,1)",
      "insert into c_ceniny (jedin,rok,nazov,cena,typ_platby) values (9002,2026,'Známka',5,1)",
      "insert into e_ceniny (jedin,rok,cislo,smer_pohybu,c_ceniny,mnozstvo) values (1,2026,1,1,9001,10)"},
     REFUSED("položku cenín a tlačív", "evidencii cenín a tlačív")},
    {"a fish species of a trophy catch",
     Opens<TfrmCDruhyRyb>(),
     "c_druhy_ryb",
     {"insert into c_druhy_ryb (jedin,nazov,typ) values (9001,'Sumec veľký',1)",
      "insert into c_druhy_ryb (jedin,nazov,typ) values (9002,'Šťuka severná',1)",
      "insert into e_ulovky_kapitalne (jedin,rok,c_druhy_ryb,priezvisko) values (1,2026,9001,'Ďurica')"},
     REFUSED("druh ryby", "evidencii kapitálnych úlovkov")},
    {"a payment source of a stocking",
     Opens<TfrmCZdrojeUhrad>(),
     "c_zdroje_uhrad",
     {"insert into c_zdroje_uhrad (jedin,nazov) values (9001,'Rada Žilina')",
      "insert into c_zdroje_uhrad (jedin,nazov) values (9002,'Vlastné')",
      "insert into e_zarybnovanie_zdroj (jedin,rok,c_zdroje_uhrad) values (1,2026,9001)"},
     REFUSED("zdroj úhrady", "evidencii zarybňovania")},
    {"a feed fed to a ground",
     Opens<TfrmCKrmiv>(),
     "c_krmiv",
     {"insert into c_krmiv (jedin,rok,nazov) values (9001,2026,'Kukurica')",
      "insert into c_krmiv (jedin,rok,nazov) values (9002,2026,'Pšenica')",
      "insert into c_reviry_jux (jedin,rok,cislo,nazov) values (1,2026,'3-1234-1-1','Váh')",
      "insert into e_krmenia (jedin,rok,c_reviry_jux,c_krmiv,mnozstvo) values (1,2026,1,9001,100)"},
     REFUSED("krmivo", "evidencii kŕmenia revírov")},
};

class ReferredRecords : public ReferredRecordDeleteTest, public ::testing::WithParamInterface<TReferredRecordCase> {};

TEST_P(ReferredRecords, ARecordOthersReferToIsRefusedInWordsAndNothingIsDeleted) { ExpectRefused(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryRegister, ReferredRecords, ::testing::ValuesIn(kCases));

// Columns that hold a key of another table, several in one row: each keeps
// the record it names, the delete refused in words and nothing deleted.
struct TKeyColumns {
  const char* what;
  std::function<std::unique_ptr<TListForm>()> open;
  const char* table;                // the register whose record is named
  std::vector<const char*> records; // its two records
  const char* referring;            // a row naming the first record in the column %1
  std::vector<const char*> columns;
  const char* refusal;
};

const TKeyColumns kKeyColumns[] = {
    {"a price item a fishing ground sells",
     Opens<TfrmCCeniny>(),
     "c_ceniny",
     {"insert into c_ceniny (jedin,rok,nazov,cena,typ_platby) values (9001,2026,'HP zväzová denná',10,1)",
      "insert into c_ceniny (jedin,rok,nazov,cena,typ_platby) values (9002,2026,'HP zväzová týždenná',25,1)"},
     "insert into c_reviry_jux (jedin,rok,cislo,nazov,%1) values (1,2026,'3-1234-1-1','Váh 1',9001)",
     {"SEZONNA", "DENNA", "TYZDENNA", "SEZONNA_CUDZI", "DENNA_CUDZI", "TYZDENNA_CUDZI"},
     REFUSED("položku cenín a tlačív", "číselníku revírov JUX")},
    {"a group of members",
     Opens<TfrmCClenenieClenov>(),
     "c_clenenie_clenov",
     {"insert into c_clenenie_clenov (jedin,nazov) values (9001,'Dôchodcovia')",
      "insert into c_clenenie_clenov (jedin,nazov) values (9002,'Mládež')"},
     "insert into c_clenov (jedin,priezvisko,meno,%1) values (1,'Šťastný','Ľubomír',9001)",
     {"SKUPINA_1", "SKUPINA_2", "SKUPINA_3", "SKUPINA_4", "SKUPINA_5"},
     REFUSED("skupinu členov", "číselníku členov")},
};

using TKeyColumn = std::pair<const TKeyColumns*, const char*>;

std::vector<TKeyColumn> EveryKeyColumn() {
  std::vector<TKeyColumn> all;
  for (const TKeyColumns& group : kKeyColumns)
    for (const char* column : group.columns)
      all.emplace_back(&group, column);
  return all;
}

class KeyColumns : public ReferredRecordDeleteTest, public ::testing::WithParamInterface<TKeyColumn> {};

TEST_P(KeyColumns, TheRecordAColumnNamesIsRefusedInWordsAndNothingIsDeleted) {
  const auto& [group, column] = GetParam();
  const QByteArray referring = QString::fromUtf8(group->referring).arg(QLatin1String(column)).toUtf8();
  std::vector<const char*> rows = group->records;
  rows.push_back(referring.constData());
  ExpectRefused({group->what, group->open, group->table, rows, group->refusal});
}

INSTANTIATE_TEST_SUITE_P(EveryColumn, KeyColumns, ::testing::ValuesIn(EveryKeyColumn()),
                         [](const auto& info) { return std::string(info.param.second); });

// Every reference of the schema that keeps its record has words of its own,
// so no refusal falls back to "another register".
TEST_F(ReferredRecordDeleteTest, EveryReferenceThatKeepsItsRecordIsNamed) {
  const QVariantList keeping = Column(QStringLiteral("select trim(rdb$constraint_name) from rdb$ref_constraints "
                                                     "where rdb$delete_rule<>'CASCADE' and rdb$delete_rule<>'SET NULL' "
                                                     "and rdb$delete_rule<>'SET DEFAULT' order by 1"));
  ASSERT_FALSE(keeping.isEmpty());
  for (const QVariant& name : keeping)
    EXPECT_TRUE(IsListedReference(name.toString())) << name.toString().toStdString();
}

} // namespace
