// The competition code lists whose records other registers refer to:
// deleting such a record through its list is refused in words that name
// what refers to it, and nothing is deleted.
#include "registers/competitions/fCDruzstvaPretekarov.h"
#include "registers/competitions/fCLig.h"
#include "registers/competitions/fCPretekari.h"
#include "tests/registers/common/ReferredRecordDelete.h"

namespace {

// Returns a factory, not a form, so each case opens its own list for the year 2026. The quint16
// cast matches the year parameter of the lists' constructors.
template <class List> std::function<std::unique_ptr<TListForm>()> OpensCodeList() {
  return [] { return std::make_unique<List>(nullptr, quint16(2026)); };
}

// Each case gives its label, the list to open, the table, the SQL that lays down the records, and
// the exact expected refusal text with its CRLF separators. Key 9001 is the referred record in
// every case; 9002 is one that nothing refers to.
const TReferredRecordCase kCompetitionCases[] = {
    {"a league with a competition",
     OpensCodeList<TfrmCLig>(),
     "c_lig",
     {"insert into c_lig (jedin,nazov) values (9001,'Liga Stredné Považie')",
      "insert into c_lig (jedin,nazov) values (9002,'Liga Orava')",
      "insert into e_preteky (jedin,rok,c_lig,nazov) values (1,2026,9001,'Pohár Liptova')"},
     "Hlásenie #2008\r\n\r\nNie je možné vymazať alebo opraviť súťaž, lebo má náväznosť v evidencii pretekov."},
    {"a team with a competitor",
     OpensCodeList<TfrmCDruzstvaPretekarov>(),
     "c_druzstva_pretekarov",
     {"insert into c_druzstva_pretekarov (jedin,nazov) values (9001,'Martin Ryba')",
      "insert into c_druzstva_pretekarov (jedin,nazov) values (9002,'Žilina Šťuka')",
      "insert into c_pretekari (jedin,priezvisko,meno,c_druzstva_pretekarov) values (1,'Ďurčo','Peter',9001)"},
     "Hlásenie #2008\r\n\r\nNie je možné vymazať alebo opraviť družstvo, lebo má náväznosť v číselníku pretekárov."},
    {"a competitor with a result",
     OpensCodeList<TfrmCPretekari>(),
     "c_pretekari",
     {"insert into c_pretekari (jedin,priezvisko,meno) values (9001,'Ďurčo','Peter')",
      "insert into c_pretekari (jedin,priezvisko,meno) values (9002,'Šťastný','Ján')",
      "insert into e_preteky (jedin,rok,nazov) values (1,2026,'Pohár Liptova')",
      "insert into e_preteky_kola (jedin,e_preteky,cislo,cislo_v_roku,nazov) values (1,1,1,1,'Sobota')",
      "insert into e_preteky_pretekari (jedin,e_preteky_kola,e_preteky,c_pretekari,sektor,cips) "
      "values (1,1,1,9001,'A',1200)"},
     "Hlásenie #2008\r\n\r\nNie je možné vymazať alebo opraviť pretekára, lebo má náväznosť v evidencii pretekov."},
};

// The parameter interface lets each entry of kCompetitionCases run as its own test on the same
// fixture.
class CompetitionReferredRecords : public ReferredRecordDeleteTest,
                                   public ::testing::WithParamInterface<TReferredRecordCase> {};

TEST_P(CompetitionReferredRecords, ARecordOthersReferToIsRefusedInWordsAndNothingIsDeleted) {
  ExpectRefused(GetParam());
}

// Produces one test per case, three in all, named after EveryCodeList.
INSTANTIATE_TEST_SUITE_P(EveryCodeList, CompetitionReferredRecords, ::testing::ValuesIn(kCompetitionCases));

} // namespace
