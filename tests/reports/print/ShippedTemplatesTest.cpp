// Every template the program ships, printed from its register over a fresh
// database: it loads from the build's Reports folder, builds, and its
// prepared pages hold the register's data, the year and the organisation.
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "core/CodePage1250.h"
#include "registers/accounting/fEFaktury.h"
#include "registers/accounting/fEFakturyTlac.h"
#include "registers/accounting/fEPokladna.h"
#include "registers/accounting/fEPokladnaTlac.h"
#include "registers/common/PermitReceipts.h"
#include "registers/common/SelectionSets.h"
#include "registers/competitions/fCPretekari.h"
#include "registers/competitions/fEPreteky.h"
#include "registers/competitions/fEPretekyKolaTlac.h"
#include "registers/competitions/fPVysledkyATP.h"
#include "registers/competitions/fPVysledkyLigy.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fCClenovTlac.h"
#include "registers/members/fEBrigady.h"
#include "registers/members/fEBrigadyTlac.h"
#include "registers/members/fEPosta.h"
#include "registers/members/fEPredmety.h"
#include "registers/members/fEPredmetyTlac.h"
#include "registers/members/fEPriestupky.h"
#include "registers/members/fERS.h"
#include "registers/members/fEVyznamenania.h"
#include "registers/permits/fECeniny.h"
#include "registers/permits/fECeninyTlac.h"
#include "registers/permits/fEPovolenky.h"
#include "registers/permits/fEPovolenkyHost.h"
#include "registers/permits/fEUlovkyKapitalne.h"
#include "registers/permits/fEZarybnovanieZdroj.h"
#include "registers/permits/fPUlovkySumarizacia.h"
#include "registers/permits/fPVlastnaProdukcia.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpQPLFunctionLibrary.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/engine/ui/rpTextScan.h"
#include "reports/export/ReportExportFilters.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpRTFExport.h"
#include "reports/export/rpTextAdvExport.h"
#include "reports/export/vzRTFExport.h"
#include "tests/reports/print/PrintFormFixture.h"
#include "tests/reports/print/PrintedInvoice.h"
#include "tests/support/OfficeConvert.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TestOutput.h"
#include "util/NumToWords.h"
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

// Declared ahead so the fixture can make P a friend before P's builders are defined below.
struct P;

class ShippedTemplates : public PrintFormFixture {
  friend P;

protected:
  // Points both report folders at the shipped templates and sets the organisation's ICO that the
  // basic permit receipt prints. It then adds two members whose keys the builders use; only
  // `stastny` gets a postal code and BRIGADA_VYZADOVAT set to 0.
  void SetUp() override {
    PrintFormFixture::SetUp();
    UseShippedTemplates();
    Organizacia.ICO = QStringLiteral("00178811");
    stastny = AddPerson({QStringLiteral("Šťastný"), QStringLiteral("Ľubomír"), QStringLiteral("Nitra"),
                         QDate(1970, 3, 1), QStringLiteral("Hlavná 1")},
                        {{QStringLiteral("BRIGADA_VYZADOVAT"), 0}, {QStringLiteral("PSC"), QStringLiteral("94901")}});
    ciern = AddPerson({QStringLiteral("Čierny"), QStringLiteral("Ján"), QStringLiteral("Žilina"), QDate(1980, 5, 2),
                       QStringLiteral("Mierová 2")});
  }
  // The next print form shown previews its report, or answers as
  // `printFormAnswer` says when a test sets it.
  void PreviewNext() {
    // A test's own answer replaces the preview click. PrintInto, for example, lets the same
    // builders print into a PDF file.
    if (printFormAnswer) {
      script.Then(printFormAnswer);
      return;
    }
    // The queued answer fires when the next modal form shows, which the builders arrange to be the
    // print form.
    script.Then([](TForm& f) { static_cast<TfrmTlac&>(f).btnPreview->click(); });
  }
  // One work-duty row for each fixture member. Then the register opens for that year and its print
  // dialog's button 1, 2 or, for any other number, 3 is clicked.
  void Brigady(int button) {
    for (int member : {stastny, ciern})
      Exec(QStringLiteral("insert into e_brigady (jedin,rok,datum,c_clenov,hodiny,popis) "
                          "values (gen_id(e_brigady_id,1),2026,'2026-04-11',:C,2.5,'Čistenie brehov')"),
           {{QStringLiteral("C"), member}});
    TfrmEBrigady form(nullptr, 2026);
    form.list.btnRefreshClick();
    TfrmEBrigadyTlac dialog(&form, form.list);
    PreviewNext();
    (button == 1 ? dialog.btn1 : button == 2 ? dialog.btn2 : dialog.btn3)->click();
  }
  // One item entrusted to `stastny`, two taken and one returned. Button 1 clicks btn1; any other
  // number clicks btn2.
  void Predmety(int button) {
    Exec(QStringLiteral("insert into e_predmety (jedin,c_clenov,datum,nazov,cena,mnozstvo,mnozstvo_vratene) "
                        "values (gen_id(e_predmety_id,1),:C,'2026-03-01','Kľúč od chaty',12.5,2,1)"),
         {{QStringLiteral("C"), stastny}});
    TfrmEPredmety form(nullptr, ProgramSettings.Rok);
    form.list.btnRefreshClick();
    TfrmEPredmetyTlac dialog(&form, form.list);
    PreviewNext();
    (button == 1 ? dialog.btn1 : dialog.btn2)->click();
  }
  // For registers whose list prints one template from its own print button. The answer is queued
  // before the click opens the print form.
  template <class TList> void ListPrint() {
    TList form(nullptr, ProgramSettings.Rok);
    form.list.btnRefreshClick();
    PreviewNext();
    form.list.btnTlacClick();
  }
  // Button 1 prints the member list, any other number the labels, both over the refreshed list.
  void Members(int button) {
    TfrmCClenov list(nullptr, ProgramSettings.Rok);
    list.list.btnRefreshClick();
    TfrmCClenovTlac dialog(&list, list.list);
    PreviewNext();
    (button == 1 ? dialog.btn1 : dialog.btn2)->click();
  }
  void Inspection() {
    // Draws the next guard key from its generator and inserts with it, so the inspector and
    // inspected rows below can reference it. The inspection's key is drawn the same way.
    const int guard = Column(QStringLiteral("select gen_id(c_clenov_rs_id,1) from rdb$database")).value(0).toInt();
    Exec(QStringLiteral("insert into c_clenov_rs (jedin,c_clenov,cislo_odznaku,cislo_osvedcenia,datum_od) "
                        "values (:G,:C,'17','S-17','2020-01-01')"),
         {{QStringLiteral("G"), guard}, {QStringLiteral("C"), stastny}});
    const int inspection = Column(QStringLiteral("select gen_id(e_rs_id,1) from rdb$database")).value(0).toInt();
    // A paid inspection without a private vehicle; its note is one of the case's expected texts.
    Exec(QStringLiteral("insert into e_rs (jedin,rok,kontrola_od,kontrola_do,sukromne_vozidlo,uhradene,poznamka) "
                        "values (:E,2026,'2026-05-01 08:00','2026-05-01 12:00',0,1,'Ranná kontrola')"),
         {{QStringLiteral("E"), inspection}});
    Exec(QStringLiteral(
             "insert into e_rs_kontrolori (jedin,e_rs,c_clenov_rs) values (gen_id(e_rs_kontrolori_id,1),:E,:G)"),
         {{QStringLiteral("E"), inspection}, {QStringLiteral("G"), guard}});
    Exec(QStringLiteral("insert into e_rs_kontrolovani (jedin,e_rs,c_clenov_rs,meno,priezvisko,ulica,mesto,priestupok) "
                        "values (gen_id(e_rs_kontrolovani_id,1),:E,:G,'Ďuro','Kňazovický','Lesná 4','Trnava',"
                        "'bez povolenky')"),
         {{QStringLiteral("E"), inspection}, {QStringLiteral("G"), guard}});
    // Printed through the form's own print button rather than the list's.
    TfrmERS form(nullptr, ProgramSettings.Rok);
    form.list.btnRefreshClick();
    PreviewNext();
    form.btnTlacClick();
  }
  void Permit(bool basic) {
    // Pay makes the payment row. The update gives it the holder's name and type 0 for a basic
    // permit or 2 for a guest one.
    const int payment = Pay(stastny, 2026, 25, QDate(2026, 2, 3));
    Exec(QStringLiteral("update e_povolenky set meno='Ľubomír',priezvisko='Šťastný',typ_povolenky=:T where jedin=:J"),
         {{QStringLiteral("T"), basic ? 0 : 2}, {QStringLiteral("J"), payment}});
    const QString tag = basic ? QStringLiteral("FB1E244F-A9DE-4FD8") : QStringLiteral("74FBA026-8F7F-4A58");
    // Clearing the tag first leaves this payment the only one marked for the print that reads the
    // tag.
    ASSERT_TRUE(TempSpracujClear(tag) && TempSpracujAdd(payment, tag));
    PreviewNext();
    // The permit prints take no form or dialog; they print what is marked under their tag.
    basic ? PrintBasicPermitPayment() : PrintHostPermitPayment();
  }

  // Two cash movements of the year, an income of a member and an expense with VAT.
  void AddCashMovements() {
    // The income: base and amount equal, no VAT, linked to `stastny`.
    Exec(QStringLiteral("insert into e_pokladna (jedin,rok,typ,druh_dokladu,p1,p2,smer_pohybu,datum,popis,c_clenov,"
                        "nazov,ulica,psc,mesto,prijem_zaklad,prijem) values (gen_id(e_pokladna_id,1),2026,1,'PD',1,1,1,"
                        "'2026-01-15','Členský príspevok',:C,'Šťastný Ľubomír','Hlavná 1','94901','Nitra',1481.46,"
                        "1481.46)"),
         {{QStringLiteral("C"), stastny}});
    // The expense: base 1234.56 plus VAT 246.9 gives 1481.46, the same total as the income, paid
    // to a party with no member key.
    Exec(QStringLiteral("insert into e_pokladna (jedin,rok,typ,druh_dokladu,p1,p2,smer_pohybu,datum,popis,nazov,mesto,"
                        "sadzba_dph,vydaj_zaklad,vydaj_dph,vydaj) values (gen_id(e_pokladna_id,1),2026,1,'PD',2,1,-1,"
                        "'2026-02-20','Krmivo','Agro Čaňa','Košice',20,1234.56,246.9,1481.46)"));
  }
  // One issued invoice of 2026 with one item, printed as the document (1) or in the list of documents (2).
  void Invoice(int button) {
    // The document kind FV of type 11, which the invoice row below uses.
    Exec(QStringLiteral("insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) "
                        "values (gen_id(c_druhy_dokladov_id,1),2026,'FV','Faktúry vystavené',11)"));
    // The invoice key is drawn before the insert so the item row can reference it.
    const int key = Column(QStringLiteral("select gen_id(e_faktury_id,1) from rdb$database")).value(0).toInt();
    Exec(QStringLiteral("insert into e_faktury (jedin,rok,typ,druh_dokladu,p1,p2,uhradene,datum,datum_splatnosti,"
                        "variabilny_symbol,odb_nazov,odb_mesto,dod_nazov,dod_mesto) values (:J,2026,11,'FV',1,0,0,"
                        "'2026-12-11','2026-12-25','20260001','Obec','Košice','MO SRZ','Žilina')"),
         {{QStringLiteral("J"), key}});
    // One item: 3 units at a base of 400 and VAT of 80 each. That makes a base of 1200, VAT of 240
    // and a total of 1440, the "1 440,00" the cases expect.
    Exec(QStringLiteral("insert into e_faktury_polozky (jedin,e_faktury,nazov,mnozstvo,mj,mj_zaklad,mj_dph,sadzba_dph,"
                        "dph) values (gen_id(e_faktury_polozky_id,1),:F,'Povolenka',3,'ks',400,80,20,240)"),
         {{QStringLiteral("F"), key}});
    TfrmEFaktury list(nullptr, ProgramSettings.Rok, 11, 19);
    list.list.btnRefreshClick();
    // Makes the invoice the current row, the one the document print (button 1) prints.
    list.list.LocateKey(key);
    TfrmEFakturyTlac dialog(&list, list.list, list.TypOd);
    PreviewNext();
    (button == 1 ? dialog.btn1 : dialog.btn2)->click();
  }
  void Pokladna(int button) {
    AddCashMovements();
    PrintCashBook(button, false);
  }
  // Prints the cash book's movements of the year as their receipts (1) or as
  // the list (2): of the current row, or of every row when all are checked.
  void PrintCashBook(int button, bool allChecked) {
    // The receipt writes its total in the program's words.
    const auto words = TQPLFunctionLibrary::NumberInWords;
    // Swapped in for the print; the scope guard puts the previous function back even when a check
    // fails.
    TQPLFunctionLibrary::NumberInWords = NumberToSlovakWords;
    const auto restore = qScopeGuard([words] { TQPLFunctionLibrary::NumberInWords = words; });
    // The register of book type 1, the one the movements were inserted with.
    TfrmEPokladna form(nullptr, ProgramSettings.Rok, 1);
    form.list.btnRefreshClick();
    // With every row checked, every movement prints; otherwise only the current row.
    if (allChecked) form.list.gr1->CheckAll();
    TfrmEPokladnaTlac dialog(&form, form.list);
    PreviewNext();
    (button == 1 ? dialog.btn1 : dialog.btn2)->click();
  }

  // How much of a competition AddCompetition enters.
  enum class TEntered { NoRounds, RoundWithoutCompetitors, Competitors };
  // One competition of 2026 with one round: sector A with Ďurčo 1200, Šťastný
  // and Kováč 800, Mráz 500 and Hruška disqualified to place 6; sector B with
  // Nováková 0; Šimko without a sector. Martin: Ďurčo, Šťastný, Nováková.
  int AddCompetition(TEntered entered = TEntered::Competitors) {
    // The league key comes from its generator, but the teams, the competition, its round and the
    // entries use fixed keys. A second call on the same database would collide unless those rows
    // are deleted first, as the test of empty competitions does.
    const int liga = Column(QStringLiteral("select gen_id(c_lig_id,1) from rdb$database")).value(0).toInt();
    Exec(QStringLiteral("insert into c_lig (jedin,nazov) values (:L,'Liga Stredné Považie')"),
         {{QStringLiteral("L"), liga}});
    Exec(QStringLiteral("insert into c_druzstva_pretekarov (jedin,nazov) values (1,'Martin Ryba')"));
    Exec(QStringLiteral("insert into c_druzstva_pretekarov (jedin,nazov) values (2,'Žilina Šťuka')"));
    Exec(QStringLiteral("insert into e_preteky (jedin,rok,termin_od,termin_do,c_lig,druh,disciplina,miesto,nazov,trat) "
                        "values (1,2026,'2026-05-16','2026-05-16',:L,'1. kolo','plávaná','Ružomberok',"
                        "'Pohár Liptova','Váh')"),
         {{QStringLiteral("L"), liga}});
    // NoRounds stops after the competition, RoundWithoutCompetitors after its single round; each
    // returns the league.
    if (entered == TEntered::NoRounds) return liga;
    Exec(QStringLiteral("insert into e_preteky_kola (jedin,e_preteky,cislo,cislo_v_roku,nazov) "
                        "values (1,1,1,1,'Sobota')"));
    if (entered == TEntered::RoundWithoutCompetitors) return liga;
    // Entry k takes key k both as competitor and as entry, so keys run 1 to 7; the last number of
    // a row goes to trestne_miesto.
    const struct {
      const char *meno, *priezvisko;
      int team;
      const char* sektor;
      int peg, cips, trestne;
    } entries[] = {{"Peter", "Ďurčo", 1, "A", 1, 1200, 0},   {"Ján", "Šťastný", 1, "A", 2, 800, 0},
                   {"Ľuboš", "Kováč", 2, "A", 3, 800, 0},    {"Ivan", "Mráz", 2, "A", 4, 500, 0},
                   {"Milan", "Hruška", 2, "A", 5, 300, 6},   {"Eva", "Nováková", 1, "B", 1, 0, 0},
                   {"Jozef", "Šimko", 2, nullptr, 0, 900, 0}};
    int key = 0;
    for (const auto& e : entries) {
      ++key;
      Exec(QStringLiteral("insert into c_pretekari (jedin,titul,meno,priezvisko,c_druzstva_pretekarov,c_lig) "
                          "values (:K,'',:M,:P,:D,:L)"),
           {{QStringLiteral("K"), key},
            {QStringLiteral("M"), QString::fromUtf8(e.meno)},
            {QStringLiteral("P"), QString::fromUtf8(e.priezvisko)},
            {QStringLiteral("D"), e.team},
            {QStringLiteral("L"), liga}});
      Exec(QStringLiteral("insert into e_preteky_pretekari (jedin,e_preteky_kola,e_preteky,c_pretekari,"
                          "c_druzstva_pretekarov,sektor,sektor_cislo,cips,trestne_miesto) "
                          "values (:K,1,1,:K,:D,:S,:SC,:C,:T)"),
           {{QStringLiteral("K"), key},
            {QStringLiteral("D"), e.team},
            {QStringLiteral("S"), e.sektor ? QVariant(QString::fromLatin1(e.sektor)) : QVariant()},
            {QStringLiteral("SC"), e.peg ? QVariant(e.peg) : QVariant()},
            {QStringLiteral("C"), e.cips},
            {QStringLiteral("T"), e.trestne}});
    }
    // The league key, which Ranking gives the ranking dialog.
    return liga;
  }
  void Preteky(int print) {
    // The answer is queued before PrintCompetition, so it waits in the script for the print form.
    AddCompetition();
    PreviewNext();
    PrintCompetition(print);
  }
  // 0 the competition's results, 1 the round's result sheet, 2 its weighing
  // sheet, of the first competition and its first round.
  void PrintCompetition(int print) {
    TfrmEPreteky form(nullptr, 2026);
    form.list.btnRefreshClick();
    // 0 prints from the competitions list. 1 and 2 show the rounds tab and open its print dialog
    // on the current round, the only one AddCompetition makes.
    if (print == 0) {
      form.list.btnTlacClick();
      return;
    }
    form.tabs.ShowTab(1);
    TfrmEPretekyKolaTlac dialog(&form, form.Kola());
    (print == 1 ? dialog.btn1 : dialog.btn2)->click();
  }
  // Takes the dialog as an rvalue so a builder can pass a temporary. It selects the new league and
  // confirms without showing the dialog.
  void Ranking(TLeagueRankingForm&& dialog) {
    dialog.eDBLiga->FindIt(AddCompetition());
    PreviewNext();
    dialog.btnZapisClick();
  }

  // A purchase of pike fry from the council's money, released into a ground,
  // and the ground's feeding.
  void AddStocking() {
    // Fixed keys tie the rows together: branch 1, ground 1, species 1, payment source 1, purchase
    // 1. The purchase's 1000 fry at 0.5 come from source 1.
    Exec(QStringLiteral("insert into c_zo (jedin,cislo,nazov) values (1,1,'Sever')"));
    Exec(QStringLiteral("insert into c_reviry_jux (jedin,rok,cislo,nazov,c_zo,typ_vody,typ_revira,nazov_uplny,"
                        "nazov_uplny2) values (1,2026,'3-1230-4-1','Štrkovisko Ľubochňa',1,1,1,"
                        "'Štrkovisko Ľubochňa (Sever) - 3-1230-4-1','3-1230-4-1 - Štrkovisko Ľubochňa (Sever)')"));
    Exec(QStringLiteral("insert into c_druhy_ryb (jedin,nazov,druh,skratka,typ,cena,cislo) "
                        "values (1,'Šťuka plôdik','šťuka','Š',3,0.5,0)"));
    Exec(QStringLiteral("insert into c_zdroje_uhrad (jedin,nazov,do_vykazu_rady) values (1,'Rada Žilina',1)"));
    Exec(QStringLiteral("insert into e_zarybnovanie_zdroj (jedin,rok,datum,c_druhy_ryb,cena_mj,mnozstvo,mj,"
                        "c_zdroje_uhrad,preberanie_zabezpecene) values (1,2026,'2026-04-10',1,0.5,1000,'ks',1,1)"));
    // 600 of the purchase's fry go into ground 1.
    Exec(QStringLiteral("insert into e_zarybnovanie_revir (jedin,e_zarybnovanie_zdroj,datum,c_reviry_jux,mnozstvo) "
                        "values (1,1,'2026-04-11',1,600)"));
    Exec(QStringLiteral("insert into c_krmiv (jedin,rok,nazov) values (1,2026,'Kukurica')"));
    // Ground 1's feeding: 12.5 kg at a unit price of 4, stored total 50.
    Exec(QStringLiteral("insert into e_krmenia (jedin,rok,datum,c_reviry_jux,c_krmiv,jc,mnozstvo,mj,spolu) "
                        "values (1,2026,'2026-05-01',1,1,4,12.5,'kg',50)"));
  }
  // Two trophy catches of the year on the stocked ground: a member's and a guest's.
  void AddTrophies() {
    AddStocking();
    // Both catches are of species 2. Their weights, 42.2 and 21.4, add to 63.6, the total the
    // cases expect. Only the first has a member key and a time.
    Exec(QStringLiteral("insert into c_druhy_ryb (jedin,nazov,druh,typ) values (2,'Sumec veľký','sumec',1)"));
    Exec(QStringLiteral("insert into e_ulovky_kapitalne (jedin,rok,datum,c_reviry_jux,c_clenov,meno,priezvisko,ulica,"
                        "mesto,c_druhy_ryb,vaha,dlzka,cas,sposob_ulovenia,svedok_1,svedok_2) values (1,2026,"
                        "'2026-06-12',1,:C,'Ľubomír','Šťastný','Hlavná 1','Nitra',2,42.2,187.5,'01:45','na rybku',"
                        "'Ján Čierny','Eva Malá')"),
         {{QStringLiteral("C"), stastny}});
    Exec(QStringLiteral("insert into e_ulovky_kapitalne (jedin,rok,datum,c_reviry_jux,meno,priezvisko,ulica,mesto,"
                        "c_druhy_ryb,vaha,dlzka) values (2,2026,'2026-05-02',1,'Ondrej','Ďurica','Lesná 4',"
                        "'Trnava',2,21.4,150)"));
  }
  void Stocking() {
    AddStocking();
    // Prints from the stocking register's own list.
    ListPrint<TfrmEZarybnovanieZdroj>();
  }
  void GroundOverview() {
    AddStocking();
    TfrmPVlastnaProdukcia dialog(nullptr, 2026);
    // Queued first because ShowModal opens the dialog before the print form. It picks ground 1 and
    // confirms; PreviewNext's answer then takes the print form.
    script.Then([&dialog](TForm&) {
      dialog.eDBRevir->FindIt(1);
      dialog.btnZapisClick();
    });
    PreviewNext();
    dialog.ShowModal();
  }

  // Catch lines of two anglers on a ground of the own branch; Čierny's line of last year does not count.
  void AddCatches() {
    // The own branch is key 1, the branch the ground belongs to, so the ground's catches count as
    // the own branch's.
    ProgramSettings.ZO_JEDIN = 1;
    const char* const rows[] = {
        "insert into c_zo (jedin,cislo,nazov) values (1,425,'MO Žilina')",
        "insert into c_reviry_jux (jedin,rok,cislo,nazov,c_zo) values (1,2026,'3-4560-1-1','Váh – Žilina',1)",
        "insert into c_druhy_ryb (jedin,nazov,cislo) values (1,'Kapor rybničný',1)",
        "insert into c_druhy_ryb (jedin,nazov,cislo) values (2,'Šťuka severná',15)",
        "insert into e_povolenky (jedin,rok,typ_povolenky,cislo,priezvisko,meno) values "
        "(1,2026,1,1,'Šťastný','Ľubomír')",
        "insert into e_povolenky (jedin,rok,typ_povolenky,cislo,priezvisko,meno) values (2,2026,1,2,'Čierny','Ján')",
        "insert into e_povolenky2 (jedin,e_povolenky,rok) values (1,1,2026)",
        "insert into e_povolenky2 (jedin,e_povolenky,rok) values (2,2,2026)",
        "insert into e_ulovky (jedin,e_povolenky2,rok,c_reviry_jux,c_druhy_ryb,pocet,vaha,spolu) "
        "values (1,1,2026,1,1,2,4.5,13.5)",
        "insert into e_ulovky (jedin,e_povolenky2,rok,c_reviry_jux,c_druhy_ryb,pocet,vaha,spolu) "
        "values (2,1,2026,1,2,1,3,9)",
        "insert into e_ulovky (jedin,e_povolenky2,rok,c_reviry_jux,c_druhy_ryb,pocet,vaha,spolu) "
        "values (3,2,2026,1,1,3,2.5,7.5)",
        "insert into e_ulovky (jedin,e_povolenky2,rok,c_reviry_jux,c_druhy_ryb,pocet,vaha,spolu) "
        "values (4,2,2025,1,1,9,9,9)",
    };
    for (const char* sql : rows)
      Exec(QString::fromUtf8(sql));
  }
  // The catch summary of the own branch's grounds, prepared by Ing. Ľuboš Kôň.
  void CatchSummary() {
    AddCatches();
    // The same ordering as the ground overview: the dialog's answer is queued first, then the
    // print form's.
    TfrmPUlovkySumarizacia dialog(nullptr, 2026);
    script.Then([&dialog](TForm&) {
      dialog.eVypracoval->setText(QStringLiteral("Ing. Ľuboš Kôň"));
      // With eReviryOstatne unchecked, the case expects the line saying the summary covers only
      // the branch's grounds. The PDF test leaves it checked and expects the line of all grounds.
      dialog.eReviryOstatne->setChecked(false);
      dialog.btnZapisClick();
    });
    PreviewNext();
    dialog.ShowModal();
  }

  // Receipts and issues of two kinds (one issue to a member), printed by `button` of the stock prints.
  void Ceniny(int button) {
    // Two kinds, each with a levy of a quarter of its price: 0.5 on 2.0 and 7.5 on 30.0.
    for (const auto& [jedin, nazov, cena] :
         {std::tuple{1, "Známka členská", 2.0}, std::tuple{2, "Povolenka kaprová – sezónna", 30.0}})
      Exec(
          QStringLiteral("insert into c_ceniny (jedin,rok,nazov,cena,odvod_jux) values (:J,2026,:N,:C,:C/4)"),
          {{QStringLiteral("J"), jedin}, {QStringLiteral("N"), QString::fromUtf8(nazov)}, {QStringLiteral("C"), cena}});
    const struct {
      int cislo, smer, kind;
      double mnozstvo;
    } rows[] = {{1, 1, 1, 100}, {2, -1, 1, -30}, {3, -1, 1, -5}, {4, 1, 2, 12}};
    for (const auto& r : rows)
      Exec(QStringLiteral("insert into e_ceniny (jedin,rok,cislo,datum,smer_pohybu,c_ceniny,cena,odvod_jux,mnozstvo,"
                          "c_clenov) values (gen_id(e_ceniny_id,1),2026,:CI,'2026-03-01',:S,:K,(select cena from "
                          "c_ceniny where jedin=:K),(select odvod_jux from c_ceniny where jedin=:K),:M,:C)"),
           {{QStringLiteral("CI"), r.cislo},
            {QStringLiteral("S"), r.smer},
            {QStringLiteral("K"), r.kind},
            {QStringLiteral("M"), r.mnozstvo},
            {QStringLiteral("C"), r.cislo == 2 ? QVariant(stastny) : QVariant()}});
    // Ceniny queues no answer itself; its callers do, through PreviewNext or PrintedText.
    TfrmECeniny form(nullptr, ProgramSettings.Rok);
    form.list.btnRefreshClick();
    TfrmECeninyTlac dialog(&form, form.list);
    (button == 1 ? dialog.btn1 : dialog.btn2)->click();
  }

  // Member keys set in SetUp and read by the builders and the cases.
  int stastny = 0, ciern = 0;
  // Empty unless a test sets it; PreviewNext then queues it in place of the preview click.
  std::function<void(TForm&)> printFormAnswer;
};

// One shipped template, the builder that prints it from its register, and texts its prepared pages
// must hold.
struct TShippedCase {
  const char* file;
  std::function<void(ShippedTemplates&)> print;
  QStringList texts; // each must be the whole text of an object on some page
};

// Google Test prints a parameter with this when it names a failing case, so the template's file
// name shows.
void PrintTo(const TShippedCase& c, std::ostream* os) { *os << c.file; }

class ShippedTemplate : public ShippedTemplates, public ::testing::WithParamInterface<TShippedCase> {};

TEST_P(ShippedTemplate, BuildsFromItsRegisterWithTheExpectedTexts) {
  const TShippedCase& c = GetParam();
  // Fails early with the file's path when the build did not ship the template, rather than on a
  // missing-template message.
  ASSERT_TRUE(QFileInfo::exists(QDir(IniSettings.Reports).filePath(QString::fromLatin1(c.file))));
  c.print(*this);
  // Any message, an error or "no data", fails the case with its text.
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
  // Exactly one print form was previewed, the one the builder opened.
  ASSERT_EQ(previews.size(), 1);
  QStringList all;
  // Pages are flattened, so a text may sit on any page of the preview.
  for (const QStringList& page : previews[0].Pages)
    all += page;
  // Each expected text must equal the whole text of one object, not a part of it.
  for (const QString& text : c.texts)
    EXPECT_TRUE(all.contains(text)) << text.toStdString() << " not in:\n" << all.join(QLatin1Char('\n')).toStdString();
}

// Stays defined to the end of the file; the later suites use it too.
#define S(text) QStringLiteral(text)

// The cases' builders, friends of the fixture, which reach its protected helpers
// on the fixture the test runs (a ShippedTemplate).
struct P {
  // Button 1 of the members print dialog prints the list, button 2 the labels.
  static void Zoznam(ShippedTemplates& f) { f.Members(1); }
  static void Stitky(ShippedTemplates& f) { f.Members(2); }
  static void Brigady1(ShippedTemplates& f) { f.Brigady(1); }
  static void Brigady2(ShippedTemplates& f) { f.Brigady(2); }
  static void Brigady3(ShippedTemplates& f) { f.Brigady(3); }
  static void Predmety1(ShippedTemplates& f) { f.Predmety(1); }
  static void Predmety2(ShippedTemplates& f) { f.Predmety(2); }
  // One decoration of `stastny`, printed from that register's list.
  static void Vyznamenania(ShippedTemplates& f) {
    f.Exec(S("insert into e_vyznamenania (jedin,c_clenov,nazov,rok_vyznamenania) "
             "values (gen_id(e_vyznamenania_id,1),:C,'Čestné uznanie',2024)"),
           {{S("C"), f.stastny}});
    f.ListPrint<TfrmEVyznamenania>();
  }
  static void Priestupky(ShippedTemplates& f) {
    f.Exec(S("insert into e_priestupky (jedin,rok,datum,c_clenov,meno,priezvisko,priestupok,pokuta,vybaveny) "
             "values (gen_id(e_priestupky_id,1),2026,'2026-06-01',:C,'Ľubomír','Šťastný','Lov mimo revíru',100,0)"),
           {{S("C"), f.stastny}});
    f.ListPrint<TfrmEPriestupky>();
  }
  static void Posta(ShippedTemplates& f) {
    f.Exec(S("insert into e_posta (jedin,rok,druh,cislo,vec,datum,nazov_uplny) "
             "values (gen_id(e_posta_id,1),2026,1,7,'Žiadosť o zarybnenie','2026-02-02','Rada zväzu Žilina')"));
    f.ListPrint<TfrmEPosta>();
  }
  // The inspection builder adds its guard, inspector and inspected person, then prints from the
  // inspections register.
  static void Kontrola(ShippedTemplates& f) { f.Inspection(); }
  // `true` prints the basic permit receipt, `false` the guest one.
  static void Zakl(ShippedTemplates& f) { f.Permit(true); }
  static void Host(ShippedTemplates& f) { f.Permit(false); }
  static void PokDoklad(ShippedTemplates& f) { f.Pokladna(1); }
  static void Faktura(ShippedTemplates& f) { f.Invoice(1); }
  static void FakturyZoznam(ShippedTemplates& f) { f.Invoice(2); }
  static void PokZoznam(ShippedTemplates& f) { f.Pokladna(2); }
  // The competitors come from AddCompetition, seven of them; the list print has no round to
  // choose.
  static void Pretekari(ShippedTemplates& f) {
    f.AddCompetition();
    f.ListPrint<TfrmCPretekari>();
  }
  static void VysledkyPreteku(ShippedTemplates& f) { f.Preteky(0); }
  static void VysledkovaListina(ShippedTemplates& f) { f.Preteky(1); }
  static void TabulkaNaVazenie(ShippedTemplates& f) { f.Preteky(2); }
  // The ranking dialogs are built in place and handed over as temporaries.
  static void VysledkySutaze(ShippedTemplates& f) { f.Ranking(TfrmPVysledkyLigy(nullptr, 2026)); }
  static void RebricekAtp(ShippedTemplates& f) { f.Ranking(TfrmPVysledkyATP(nullptr, 2026)); }
  static void Zaryb(ShippedTemplates& f) { f.Stocking(); }
  static void Vlastna(ShippedTemplates& f) { f.GroundOverview(); }
  static void Ulovky(ShippedTemplates& f) { f.CatchSummary(); }
  static void Kapitalne(ShippedTemplates& f) {
    f.AddTrophies();
    f.ListPrint<TfrmEUlovkyKapitalne>();
  }
  // Ceniny queues no answer, so this builder queues the preview before the click.
  static void Ceniny01(ShippedTemplates& f) {
    f.PreviewNext();
    f.Ceniny(1);
  }
  static void Ceniny02(ShippedTemplates& f) {
    f.PreviewNext();
    f.Ceniny(2);
  }
};

// Every shipped template, printed from its register, with texts its pages must hold.
std::vector<TShippedCase> ShippedCases() {
  // Also read by the check that every described template has a case, so each shipped template
  // appears here once.
  return {
      TShippedCase{"ClenZoznam.rpf",
                   P::Zoznam,
                   {S("Zoznam členov"), S("Rok: 2026"), S("MO SRZ Žilina"), S("Šťastný Ľubomír"), S("Čierny Ján"),
                    S("Hlavná 1, 94901 Nitra"), S("Počet členov: 2"), S("Strana 1 z 1")}},
      TShippedCase{
          "ClenStitky.rpf", P::Stitky, {S("Ľubomír Šťastný"), S("Hlavná 1"), S("94901 Nitra"), S("Ján Čierny")}},
      TShippedCase{"Brigady01.rpf", P::Brigady1, {S("Čistenie brehov"), S("Strana 1 z 1")}},
      TShippedCase{"Brigady02.rpf", P::Brigady2, {S("Brigády podľa mena sumárne"), S("Strana 1 z 1")}},
      TShippedCase{"Brigady03.rpf", P::Brigady3, {S("Čistenie brehov")}},
      TShippedCase{"Predmety01.rpf", P::Predmety1, {S("Kľúč od chaty")}},
      TShippedCase{"Predmety02.rpf", P::Predmety2, {S("Zverené predmety sumárne")}},
      TShippedCase{"Vyznamenania.rpf", P::Vyznamenania, {S("Čestné uznanie"), S("2024"), S("MO SRZ Žilina")}},
      TShippedCase{"Priestupky.rpf", P::Priestupky, {S("Lov mimo revíru"), S("MO SRZ Žilina, rok 2026")}},
      TShippedCase{"Posta.rpf", P::Posta, {S("Kniha pošty 2026"), S("Žiadosť o zarybnenie"), S("Rada zväzu Žilina")}},
      TShippedCase{"KontrolaRS.rpf", P::Kontrola, {S("Ranná kontrola"), S("bez povolenky"), S("odznak 17")}},
      TShippedCase{"POV_Zakl.rpf", P::Zakl, {S("Ľubomír Šťastný"), S("MO SRZ Žilina"), S("IČO: 00178811")}},
      TShippedCase{"POV_Host.rpf", P::Host, {S("Ľubomír Šťastný"), S("MO SRZ Žilina")}},
      // The current row's receipt: the last movement of the list.
      TShippedCase{"PokDoklad.rpf",
                   P::PokDoklad,
                   {S("Výdavkový pokladničný doklad PD 2/1/2026"), S("Agro Čaňa"), S("1\u00A0234,56"), S("246,90"),
                    S("1\u00A0481,46 €"), S("jedentisícštyristoosemdesiatjeden eur štyridsaťšesť centov")}},
      TShippedCase{"VF01.rpf",
                   P::Faktura,
                   {S("Faktúra"), S("číslo FV 1"), S("Dátum: 11.12.2026"), S("Dátum splatnosti: 25.12.2026"),
                    S("Variabilný symbol: 20260001"), S("Povolenka"), S("1\u00A0440,00 €")}},
      TShippedCase{"VF02.rpf",
                   P::FakturyZoznam,
                   {S("Zoznam dokladov"), S("FV"), S("11.12.2026"), S("25.12.2026"), S("20260001"), S("Obec, Košice"),
                    S("1\u00A0440,00"), S("0,00"), S("Strana 1 z 1")}},
      TShippedCase{"PokZoznam.rpf",
                   P::PokZoznam,
                   {S("Zoznam dokladov 2026"), S("Šťastný Ľubomír, Nitra"), S("Agro Čaňa, Košice"), S("1\u00A0481,46"),
                    S("0,00"), S("Strana 1 z 1")}},
      TShippedCase{"Pretekari.rpf",
                   P::Pretekari,
                   {S("Zoznam pretekárov ZEZ-A"), S("Rok: 2026"), S("Žilina Šťuka"), S("Počet pretekárov: 7")}},
      // The tie shares 2,5; the disqualified takes place 6 with 0 CIPS; team sums of the round.
      TShippedCase{"PR_VKP.rpf",
                   P::VysledkovaListina,
                   {S("Výsledková listina – Sobota"), S("Šťastný Ján"), S("2,5"), S("Hruška Milan"), S("6"), S("0"),
                    S("4,5"), S("2000"), S("12,5"), S("1300")}},
      TShippedCase{
          "PR_VT.rpf", P::TabulkaNaVazenie, {S("Tabuľka na váženie – Sobota"), S("Šimko Jozef"), S("Hmotnosť úlovku")}},
      TShippedCase{
          "PR_VP.rpf",
          P::VysledkyPreteku,
          {S("Výsledky preteku Pohár Liptova"), S("Martin Ryba"), S("4,5"), S("12,5"), S("Celkové poradie družstiev")}},
      TShippedCase{"PR_VS.rpf",
                   P::VysledkySutaze,
                   {S("Výsledky súťaže ZEZ-A"), S("Súťaž: Liga Stredné Považie"), S("Rok: 2026"), S("4,5"), S("2000"),
                    S("12,5"), S("1300")}},
      TShippedCase{"PR_VATP.rpf",
                   P::RebricekAtp,
                   {S("Rebríček ATP pretekárov ZEZ-A"), S("Ďurčo Peter"), S("Nováková Eva"), S("2,5"), S("6")}},
      TShippedCase{"Zaryb01.rpf",
                   P::Zaryb,
                   {S("Zarybňovanie 2026"), S("Šťuka plôdik (Š)"), S("Rada Žilina"), S("100,00 %"),
                    S("Štrkovisko Ľubochňa"), S("Strana 1 z 1")}},
      TShippedCase{"VlastnaProdukcia.rpf",
                   P::Vlastna,
                   {S("Hospodárenie revíru 2026"), S("Revír: 3-1230-4-1 - Štrkovisko Ľubochňa (Sever)"),
                    S("Šťuka plôdik"), S("Kukurica"), S("Strana 1 z 1")}},
      // Each data set's rows, the species' shares of the weight and the year's totals.
      TShippedCase{"PR_Ulovky.rpf",
                   P::Ulovky,
                   {S("Sumarizácia úlovkov 2026"), S("iba za revíry základnej organizácie"), S("Váh – Žilina"),
                    S("Kapor rybničný"), S("Šťuka severná"), S("Šťastný Ľubomír"), S("Čierny Ján"), S("70,00 %"),
                    S("30,00 %"), S("7,50"), S("6"), S("10,00"), S("Vypracoval: Ing. Ľuboš Kôň"), S("Strana 1 z 1")}},
      TShippedCase{"Kapitalne.rpf",
                   P::Kapitalne,
                   {S("Kapitálne úlovky"), S("MO SRZ Žilina, rok 2026"), S("Ďurica Ondrej, Trnava, Lesná 4"),
                    S("Šťastný Ľubomír, Nitra, Hlavná 1"), S("Sumec veľký"), S("42,20"), S("187,50"), S("01:45"),
                    S("Ján Čierny Eva Malá"), S("Počet úlovkov: 2"), S("63,60")}},
      TShippedCase{"Ceniny01.rpf",
                   P::Ceniny01,
                   {S("Pohyby cenín a tlačív"), S("Známka členská"), S("Povolenka kaprová – sezónna"),
                    S("Šťastný Ľubomír, Nitra, Hlavná 1, 01.03.1970"), S("-60,00"), S("490,00"), S("122,50")}},
      TShippedCase{"Ceniny02.rpf",
                   P::Ceniny02,
                   {S("Príjem"), S("Výdaj"), S("Známka členská"), S("-35"), S("-70,00"), S("560,00"),
                    S("Zostatok (príjem a výdaj spolu)")}}};
}

std::string ShippedCaseName(const ::testing::TestParamInfo<TShippedCase>& info) {
  // Everything before the first dot, so "PR_VKP.rpf" names its case "PR_VKP".
  const std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Reports, ShippedTemplate, ::testing::ValuesIn(ShippedCases()), ShippedCaseName);

// Each template the build makes from its description has its case above, so
// that none is shipped unprinted.
TEST(ShippedTemplateCases, EveryShippedTemplateHasACase) {
  // A description X.json in the sources becomes the shipped X.rpf, so the names compare with the
  // cases' files.
  QStringList described;
  for (const QString& description :
       QDir(SourcePath(QStringLiteral("reports/templates"))).entryList({QStringLiteral("*.json")}, QDir::Files))
    described << QFileInfo(description).completeBaseName() + QStringLiteral(".rpf");
  // An empty source folder would make the comparison below pass vacuously.
  ASSERT_FALSE(described.isEmpty());
  QStringList printed;
  for (const TShippedCase& c : ShippedCases())
    printed << QString::fromLatin1(c.file);
  // Both lists are sorted, so order does not matter; a missing, extra or duplicated case fails.
  described.sort();
  printed.sort();
  EXPECT_EQ(printed, described);
}

// A master record of a template with a nested level prints though the level
// has no records (a competition without rounds, an inspection without
// inspectors, an invoice without items): without the flag the page would
// hold its footer only.
TEST(ShippedTemplateCases, EveryMasterWithANestedLevelPrintsWithoutIt) {
  // Reads the descriptions, not the built templates, so the flag is checked where the template is
  // written.
  const QDir folder(SourcePath(QStringLiteral("reports/templates")));
  int nested = 0;
  for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QJsonArray bands = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("bands")).toArray();
    const auto kind = [](const QJsonValue& band) { return band.toObject().value(QLatin1String("band")).toString(); };
    // Only descriptions with a DetailData band are checked; `nested` counts them.
    if (std::none_of(bands.begin(), bands.end(), [&](const QJsonValue& b) { return kind(b) == S("DetailData"); }))
      continue;
    ++nested;
    // Every master band of such a description must carry PrintIfSubsetEmpty.
    for (const QJsonValue& band : bands)
      if (kind(band) == S("MasterData"))
        EXPECT_TRUE(band.toObject().value(QLatin1String("flags")).toArray().contains(S("PrintIfSubsetEmpty")))
            << name.toStdString();
  }
  // At least one description must have been checked, or the loop proved nothing.
  EXPECT_GT(nested, 0);
}

// The lines drawn on a prepared page that lie inside the box of a text
// object (the page shows them whole), as the code page of the files writes them.
QStringList LinesShownWhole(TrpReport& report, int index) {
  // The page's printer size sets the scan surface, so recorded bounds are in the page's own units,
  // the units of the objects' boxes.
  TrpEMFPage& entry = report.EMFPages.GetPage(index);
  const QSize size(entry.PrnInfo.Width, entry.PrnInfo.Height);
  TrpTextScan scan(size);
  // A page may be hidden from drawing; it is drawn anyway and then given back its flag.
  const bool visible = entry.Visible;
  entry.Visible = true;
  {
    // The painter ends when this block ends, before the records are read.
    QPainter painter(&scan);
    report.EMFPages.Draw(index, &painter, QRect(QPoint(0, 0), size));
  }
  entry.Visible = visible;
  const TrpPage& page = report.EMFPages.LoadPageObjects(index);
  QStringList lines;
  for (const TrpTextScan::TRecord& record : scan.Records()) {
    const QString text = record.Text.trimmed();
    // A text counts as shown whole when its drawn bounds lie within one memo object's box, widened
    // by one unit on each side.
    const auto inside = [&](int k) {
      const TrpView* object = page.GetObject(k);
      return dynamic_cast<const TrpMemoView*>(object) && QRect(object->Left, object->Top, object->Width, object->Height)
                                                             .adjusted(-1, -1, 1, 1)
                                                             .contains(record.Bounds);
    };
    bool shown = false;
    for (int k = 0; k < page.Count() && !shown; ++k)
      shown = inside(k);
    // Empty texts and texts outside every box are skipped. The rest pass through the code page the
    // files use, so characters it lacks change here exactly as in the file; no-break spaces become
    // plain spaces.
    if (!text.isEmpty() && shown)
      lines.append(Cp1250::Decode(rpEncodeText(text, false)).replace(QChar(0xA0), QLatin1Char(' ')));
  }
  return lines;
}

// The dot-matrix file of every shipped template: each line the preview shows
// whole (inside its object's box) stands whole on one line of the file. A
// date broken after the third digit of its year reads as another year.
class ShippedDotMatrix : public ShippedTemplate {};

// Each shipped case is printed again, and the preview both scans its pages and exports them as the
// dot-matrix text file.
TEST_P(ShippedDotMatrix, EveryLineThePreviewShowsWholeIsWholeOnOneLineOfTheFile) {
  const TShippedCase& c = GetParam();
  const QString path = InFolder(QStringLiteral("zostava.prn"));
  QStringList shownWhole;
  bool exported = false;
  // Replaces the fixture's recording preview for this test; no preview is recorded, only the
  // scanned lines and the export.
  rpGlobals().PreviewWindow = [&](TrpReport& report, const QString&) {
    for (int index = 0; index < report.EMFPages.Count(); ++index)
      shownWhole += LinesShownWhole(report, index);
    TrpTextAdvExport filter;
    // Without the filter's dialog the export writes straight to `path`.
    filter.ShowDialog = false;
    exported = report.ExportToFile(&filter, path);
  };
  c.print(*this);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(exported);
  ASSERT_FALSE(shownWhole.isEmpty());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is in the code page that LinesShownWhole encodes with, so the texts compare character
  // for character.
  const QString written = Cp1250::Decode(file.readAll());
  // Lines end in CRLF; a text found only across two lines fails.
  const QStringList lines = written.split(QStringLiteral("\r\n"));
  for (const QString& text : shownWhole)
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); }))
        << text.toStdString() << " not whole on a line of:\n"
        << written.toStdString();
}

// The same cases and names as the build test, under ShippedDotMatrix.
INSTANTIATE_TEST_SUITE_P(Reports, ShippedDotMatrix, ::testing::ValuesIn(ShippedCases()), ShippedCaseName);

// The page-exact and the line RTF of a shipped template, and the lines its
// pages show whole.
struct TShippedRtf {
  // Two paths, the page-exact RTF then the line RTF, and the lines the pages showed whole, which
  // both files must hold.
  QStringList files;
  QStringList shownWhole;
};

// A shipped template's case printed on a fixture of its own, set up and torn
// down as its own test would be, so that the files of every template can go
// to LibreOffice together (its start costs seconds).
class ShippedRtfCase : public ShippedTemplates {
public:
  // Prints `c` and exports its two RTF files into `folder`; no files when it
  // could not (the failure is recorded).
  TShippedRtf Export(const TShippedCase& c, const QString& folder) {
    // Runs the fixture's own SetUp and TearDown around one case, so each case gets a fresh
    // database and folder while the test collects every case's files.
    SetUp();
    TShippedRtf exported;
    // A fatal failure in SetUp, such as an invalid folder, skips the print and returns no files.
    if (!HasFatalFailure()) exported = Printed(c, folder);
    TearDown();
    return exported;
  }

private:
  // Gives the fixture the test body it requires, so it can be constructed outside a registered
  // test.
  void TestBody() override {}
  TShippedRtf Printed(const TShippedCase& c, const QString& folder) {
    QObject owner;
    // The filters belong to `owner` and live as long as this call.
    AddReportExportFilters(owner);
    auto* const pageExact = owner.findChild<TVezoRTFExport*>();
    auto* const lines = owner.findChild<TrpRTFExport*>();
    // Without either RTF filter the case fails and returns no files.
    if (!pageExact || !lines) {
      ADD_FAILURE() << "no RTF export filter";
      return {};
    }
    // The template's name without extension, in the shared folder, so "VF01.rpf" gives
    // VF01-strany.rtf and VF01-riadky.rtf.
    const QString name = QDir(folder).filePath(QFileInfo(QString::fromLatin1(c.file)).completeBaseName());
    const QStringList files{name + QStringLiteral("-strany.rtf"), name + QStringLiteral("-riadky.rtf")};
    QStringList shownWhole;
    bool exported = false;
    rpGlobals().PreviewWindow = [&](TrpReport& report, const QString&) {
      for (int index = 0; index < report.EMFPages.Count(); ++index)
        shownWhole += LinesShownWhole(report, index);
      // Without their dialogs both filters write straight to the given paths.
      pageExact->ShowDialog = lines->ShowDialog = false;
      // The line file is written only after the page-exact one succeeds.
      exported = report.ExportToFile(pageExact, files[0]) && report.ExportToFile(lines, files[1]);
    };
    c.print(*this);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(exported);
    EXPECT_FALSE(shownWhole.isEmpty());
    // No files when nothing was exported or nothing showed whole, so the outer test gives this
    // case no lines to look for.
    if (!exported || shownWhole.isEmpty()) return {};
    return {files, shownWhole};
  }
};

// What a PDF reader finds on the pages of `pdf`, a line of the page a line of the list.
QStringList PdfLines(const QByteArray& pdf, const QString& path) {
  QFile file(path);
  // The bytes go into the file at `path`, replacing what is there, because the reader takes a
  // file. A failed write gives an empty list.
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
  file.close();
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // A reader that does not finish within 30 seconds gives an empty list, the same as an unreadable
  // file.
  if (!reader.waitForFinished(30000)) return {};
  QStringList lines;
  for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n')))
    lines.append(QString(line).replace(QChar(0xA0), QLatin1Char(' ')).simplified());
  return lines;
}

// The page-exact and the line RTF of every shipped template, read as
// LibreOffice Writer lays them out: each line the page shows whole stands
// whole on a line of what Writer shows (its PDF read back). A date cut to
// "02.01.202" reads as another year.
TEST(ShippedRtf, EveryLineThePageShowsWholeIsWholeInWriter) {
  // Skips when either tool is missing, before any case is printed.
  if (!OfficeAvailable() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList files;
  QList<QStringList> shownWhole; // of each file
  for (const TShippedCase& c : ShippedCases()) {
    SCOPED_TRACE(c.file);
    // A temporary fixture per case; its files all go to the one shared folder.
    const TShippedRtf exported = ShippedRtfCase().Export(c, folder.path());
    files += exported.files;
    // The shown lines are appended once per file, twice per case, so `shownWhole[i]` belongs to
    // `files[i]`.
    for (qsizetype i = 0; i < exported.files.size(); ++i)
      shownWhole.append(exported.shownWhole);
  }
  ASSERT_FALSE(files.isEmpty());
  // All files go to the converter in one call, which starts it once; the results are taken in the
  // order of `files`.
  const QList<QByteArray> pdfs = ConvertInLibreOffice(files, QStringLiteral("pdf"), folder.path());
  for (qsizetype i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(QFileInfo(files[i]).fileName().toStdString());
    // Each converted PDF is written to the same path and read back in turn.
    const QStringList read = PdfLines(pdfs[i], folder.filePath(QStringLiteral("writer.pdf")));
    // A PDF the reader gives nothing for fails this file and moves on to the next.
    if (read.isEmpty()) {
      ADD_FAILURE() << "Writer did not read " << files[i].toStdString();
      continue;
    }
    for (const QString& line : shownWhole[i]) {
      // Simplified like the reader's lines, so spacing differences do not count.
      const QString text = line.simplified();
      EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const QString& shown) { return shown.contains(text); }))
          << text.toStdString() << " not whole in Writer's " << QFileInfo(files[i]).fileName().toStdString() << ":\n"
          << read.join(QLatin1Char('\n')).toStdString();
    }
  }
}

// A name that does not fit a label is never broken onto a line the label
// hides: it is drawn in one piece on the name's line, the surname with it.
TEST_F(ShippedTemplates, ALongNameOnALabelStaysWholeOnItsLine) {
  // A surname of many accented capitals, with a title, too wide for a label's line.
  AddPerson({QStringLiteral("KÔŇAŤŽÝÁÍÉÚÄĽŠČŔĹ"), QStringLiteral("Ľuboš"), QStringLiteral("Liptovský Mikuláš"),
             QDate(1960, 2, 1), QStringLiteral("Nábrežie A. Stodolu 1234")},
            {{QStringLiteral("TITUL"), QStringLiteral("Ing.")}});
  QList<TrpTextScan::TRecord> drawn;
  QSize page;
  rpGlobals().PreviewWindow = [&](TrpReport& report, const QString&) {
    TrpEMFPage& first = report.EMFPages.GetPage(0);
    page = QSize(first.PrnInfo.Width, first.PrnInfo.Height);
    TrpTextScan scan(page);
    // Makes the first page drawable; the flag is cleared again after the scan.
    first.Visible = true;
    {
      QPainter painter(&scan);
      report.EMFPages.Draw(0, &painter, QRect(QPoint(0, 0), page));
    }
    // The records are copied out before the preview returns and the report goes away.
    drawn = scan.Records();
    first.Visible = false;
  };
  // Members(2) prints the labels; the replaced preview only scans.
  Members(2);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
  const QString name = QStringLiteral("Ing. Ľuboš KÔŇAŤŽÝÁÍÉÚÄĽŠČŔĹ");
  // The first text drawn with the given name is the name's line, which must be title, given name
  // and surname together.
  const auto line = std::find_if(drawn.begin(), drawn.end(), [](const TrpTextScan::TRecord& r) {
    return r.Text.contains(QStringLiteral("Ľuboš"));
  });
  ASSERT_NE(line, drawn.end()) << drawn.size() << " texts drawn";
  EXPECT_EQ(line->Text.trimmed(), name);
  // Within its label: three labels share the width of the page.
  EXPECT_LT(line->Bounds.width(), page.width() / 3) << line->Bounds.width();
  // A record holding only the surname means it was broken onto its own line.
  EXPECT_FALSE(std::any_of(drawn.begin(), drawn.end(), [](const TrpTextScan::TRecord& r) {
    return r.Text.trimmed() == QStringLiteral("KÔŇAŤŽÝÁÍÉÚÄĽŠČŔĹ");
  })) << "the surname went to a line of its own";
}

// Prints what `print` starts into a PDF file and reads it back (PrintedText).
class ShippedPdf : public ShippedTemplates {
protected:
  // Checks each piece as a substring of the whole text, reporting every missing piece with the
  // text.
  static void ExpectAll(const QString& text, const QStringList& expected) {
    for (const QString& piece : expected)
      EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << " not in:\n" << text.toStdString();
  }
};

// The member list printed from its register goes to a PDF file that a PDF
// reader takes, with the names and their diacritics.
TEST_F(ShippedPdf, TheMemberListPrintsToAPdfFileWithItsDiacritics) {
  // The list is refreshed first, so the print dialog sees both fixture members.
  TfrmCClenov list(nullptr, ProgramSettings.Rok);
  list.list.btnRefreshClick();
  TfrmCClenovTlac dialog(&list, list.list);
  // PrintedText queues the PDF answer, runs the click, and reads the file back; empty means no
  // reader, and the test skips.
  const QString text = PrintedText(QStringLiteral("zoznam.pdf"), [&] { dialog.btn1->click(); });
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ExpectAll(text, {QStringLiteral("Zoznam členov"), QStringLiteral("Rok: 2026"), QStringLiteral("MO SRZ Žilina"),
                   QStringLiteral("Šťastný Ľubomír"), QStringLiteral("Čierny Ján"), QStringLiteral("Strana 1 z 1")});
}

// A name wider than its label wraps onto the label's second name line in the
// PDF; no part of it is cut away at the label's edge.
TEST_F(ShippedPdf, ANameWiderThanItsLabelPrintsWhole) {
  // A wide surname with two given names and a title, added beside the fixture's members.
  AddPerson({QStringLiteral("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ"), QStringLiteral("Ľudmila Alžbeta"), QStringLiteral("Trenčín"),
             QDate(1971, 3, 4), QStringLiteral("Hlavná 7")},
            {{QStringLiteral("TITUL"), QStringLiteral("Ing.")}});
  TfrmCClenov list(nullptr, ProgramSettings.Rok);
  list.list.btnRefreshClick();
  TfrmCClenovTlac dialog(&list, list.list);
  const QString text = PrintedText(QStringLiteral("stitky.pdf"), [&] { dialog.btn2->click(); });
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // The labels stand three in a row, so the name's two lines lie among the
  // neighbours' texts: each part must be there whole.
  ExpectAll(text, {QStringLiteral("Ing. Ľudmila Alžbeta"), QStringLiteral("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ"),
                   QStringLiteral("Ľubomír Šťastný"), QStringLiteral("Hlavná 1")});
}

// The stocking report and the ground overview, printed from their register
// and dialog, with the species, the source's share and the ground.
TEST_F(ShippedPdf, TheStockingPrintsGoToPdfFilesWithSpeciesSourcesAndGround) {
  // The stocking list, then the ground overview, each into its own PDF.
  AddStocking();
  TfrmEZarybnovanieZdroj list(nullptr, 2026);
  list.list.btnRefreshClick();
  const QString stocking = PrintedText(QStringLiteral("zaryb.pdf"), [&] { list.list.btnTlacClick(); });
  if (stocking.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ExpectAll(stocking,
            {QStringLiteral("Zarybňovanie 2026"), QStringLiteral("Šťuka plôdik (Š)"), QStringLiteral("Rada Žilina"),
             QStringLiteral("100,00 %"), QStringLiteral("Štrkovisko Ľubochňa")});
  TfrmPVlastnaProdukcia dialog(nullptr, 2026);
  // The overview dialog is answered first. PrintedText then queues the print form's answer after
  // it, so the two answers fire in the order the windows show.
  script.Then([&dialog](TForm&) {
    dialog.eDBRevir->FindIt(1);
    dialog.btnZapisClick();
  });
  const QString overview = PrintedText(QStringLiteral("revir.pdf"), [&] { dialog.ShowModal(); });
  // No skip check here: the first print already skipped when the reader is missing.
  ExpectAll(overview, {QStringLiteral("Hospodárenie revíru 2026"), QStringLiteral("Štrkovisko Ľubochňa (Sever)"),
                       QStringLiteral("Šťuka plôdik"), QStringLiteral("Kukurica")});
}

// The catch summary printed from its parameters into a PDF: the anglers, the
// grounds' text and the year's totals.
TEST_F(ShippedPdf, TheCatchSummaryPrintsToAPdfWithAnglersGroundsAndTotals) {
  // Unlike the catch summary case, eReviryOstatne is left as the dialog sets it, and the text of
  // all grounds is expected.
  AddCatches();
  TfrmPUlovkySumarizacia dialog(nullptr, 2026);
  script.Then([&dialog](TForm&) {
    dialog.eVypracoval->setText(QStringLiteral("Ing. Ľuboš Kôň"));
    dialog.btnZapisClick();
  });
  const QString text = PrintedText(QStringLiteral("ulovky.pdf"), [&] { dialog.ShowModal(); });
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ExpectAll(text, {QStringLiteral("Sumarizácia úlovkov 2026"), QStringLiteral("za všetky revíry JUX"),
                   QStringLiteral("Šťastný Ľubomír"), QStringLiteral("Čierny Ján"), QStringLiteral("Šťuka severná"),
                   QStringLiteral("Spolu za rok 2026"), QStringLiteral("10,00"),
                   QStringLiteral("Vypracoval: Ing. Ľuboš Kôň")});
  // Six fish: the summary's last line holds the count, the weight and the
  // value of the year's lines (13,50 + 9,00 + 7,50).
  EXPECT_TRUE(QRegularExpression(QStringLiteral("Spolu za rok 2026\\s+6\\s+10,00\\s+30,00")).match(text).hasMatch())
      << text.toStdString();
}

// The trophy catches printed from their register: the anglers with their
// diacritics, the time spent as hours and minutes, the count and the weight.
TEST_F(ShippedPdf, TheTrophyCatchesPrintToAPdfFileWithTheirAnglersAndTotals) {
  // The catches and the stocked ground they were made on.
  AddTrophies();
  TfrmEUlovkyKapitalne list(nullptr, 2026);
  list.list.btnRefreshClick();
  const QString text = PrintedText(QStringLiteral("kapitalne.pdf"), [&] { list.list.btnTlacClick(); });
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ExpectAll(text, {QStringLiteral("Kapitálne úlovky"), QStringLiteral("MO SRZ Žilina, rok 2026"),
                   QStringLiteral("Štrkovisko Ľubochňa (Sever)"), QStringLiteral("Sumec veľký"),
                   QStringLiteral("Ďurica Ondrej, Trnava, Lesná 4"), QStringLiteral("Šťastný Ľubomír, Nitra, Hlavná 1"),
                   QStringLiteral("01:45"), QStringLiteral("na rybku"), QStringLiteral("Počet úlovkov: 2"),
                   QStringLiteral("63,60")});
  // The guest's catch has no time: nothing, not midnight.
  EXPECT_FALSE(text.contains(QStringLiteral("00:00"))) << text.toStdString();
}

// An address with a missing part prints without the separator that went
// with it, on the member list, both permit receipts and the cash receipt alike.
TEST_F(ShippedTemplates, AnAddressWithoutAPartPrintsNoStraySeparator) {
  // Each row is an address with parts empty, blank or null, and the line it must print.
  const struct {
    QVariant ulica, psc, mesto;
    const char* line; // nothing printed when null
  } addresses[] = {{S(""), S("90301"), S("Senec"), "90301 Senec"},
                   {S("Lesná 4"), S(""), S(""), "Lesná 4"},
                   {S("Poľná 2"), QVariant(), S("Senec"), "Poľná 2, Senec"},
                   {S(" "), S("  "), S(""), nullptr},
                   {QVariant(), QVariant(), QVariant(), nullptr}};
  // The fixture's members print on the member list only; they have no payments or cash movements.
  QStringList expected{S("Hlavná 1, 94901 Nitra"), S("Mierová 2, Žilina")}; // the fixture's members
  QVariantList payments;
  for (const auto& a : addresses) {
    // Each address gets its own member, whose member row and permit payment both carry it.
    const int member = AddPerson({S("Adresný"), S("Peter"), S("Senec"), QDate(1975, 1, 1), S("x")});
    Exec(S("update c_clenov set ulica=:U,psc=:P,mesto=:M where jedin=:J"),
         {{S("U"), a.ulica}, {S("P"), a.psc}, {S("M"), a.mesto}, {S("J"), member}});
    const int payment = Pay(member, 2026, 25, QDate(2026, 2, 3));
    Exec(S("update e_povolenky set meno='Peter',priezvisko='Adresný',ulica=:U,psc=:P,mesto=:M where jedin=:J"),
         {{S("U"), a.ulica}, {S("P"), a.psc}, {S("M"), a.mesto}, {S("J"), payment}});
    payments.append(payment);
    // Rows printing nothing add no expected line; the comma check below still covers their texts.
    if (a.line) expected.append(QString::fromUtf8(a.line));
  }
  // Flattens all pages of one preview.
  const auto addressTexts = [](const TPreview& preview) {
    QStringList texts;
    for (const QStringList& page : preview.Pages)
      for (const QString& text : page)
        texts.append(text);
    return texts;
  };
  // Every expected line must be a whole text, and no text may start or end with a comma after
  // trimming.
  const auto expectAddresses = [&](const QStringList& texts, const QStringList& lines) {
    for (const QString& line : lines)
      EXPECT_TRUE(texts.contains(line)) << line.toStdString() << " not in: " << texts.join(S(" | ")).toStdString();
    for (const QString& text : texts)
      EXPECT_FALSE(text.trimmed().startsWith(QLatin1Char(',')) || text.trimmed().endsWith(QLatin1Char(',')))
          << text.toStdString();
  };

  // The member list first: every member, with the fixture's two lines.
  Members(1);
  ASSERT_EQ(previews.size(), 1);
  expectAddresses(addressTexts(previews.last()), expected);

  for (const bool basic : {true, false}) {
    SCOPED_TRACE(basic ? "POV_Zakl" : "POV_Host");
    const QString tag = basic ? S("FB1E244F-A9DE-4FD8") : S("74FBA026-8F7F-4A58");
    // Retypes every payment, so the same payments print as basic receipts, then as guest ones.
    Exec(S("update e_povolenky set typ_povolenky=%1").arg(basic ? 0 : 2));
    ASSERT_TRUE(TempSpracujClear(tag));
    for (const QVariant& payment : payments)
      ASSERT_TRUE(TempSpracujAdd(payment.toInt(), tag));
    PreviewNext();
    basic ? PrintBasicPermitPayment() : PrintHostPermitPayment();
    // Receipts hold only the added payments, so the fixture's two lines are left out.
    expectAddresses(addressTexts(previews.last()), expected.mid(2));
  }

  // The cash receipts of movements of those addresses.
  int number = 0;
  // One cash movement per address, numbered 1 to 5, all of the fixture's book and year.
  for (const auto& a : addresses)
    Exec(S("insert into e_pokladna (jedin,rok,typ,druh_dokladu,p1,p2,smer_pohybu,datum,popis,nazov,ulica,psc,mesto,"
           "prijem_zaklad,prijem) values (gen_id(e_pokladna_id,1),2026,1,'PD',:N,1,1,'2026-03-02','Príspevok',"
           "'Adresný Peter',:U,:P,:M,5,5)"),
         {{S("N"), ++number}, {S("U"), a.ulica}, {S("P"), a.psc}, {S("M"), a.mesto}});
  // All rows checked: one receipt per movement.
  PrintCashBook(1, true);
  expectAddresses(addressTexts(previews.last()), expected.mid(2));
  // The member list, the two permit prints and the cash receipts: four previews.
  EXPECT_EQ(previews.size(), 4);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

// Two invoices marked in reverse order print into a PDF in that order, each
// with its items, its VAT lines by rate and its totals.
TEST_F(ShippedTemplates, MarkedInvoicesPrintToAPdfInMarkingOrderWithItemsAndVatLines) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  rpInstallPrinting();
  TrpGlobals& g = rpGlobals();
  // Clears the print callbacks however the test ends; the virtual printer is declared after it, so
  // it goes first.
  auto restore = qScopeGuard([&g] {
    g.PrintDialog = {};
    g.OpenPrintDevice = {};
  });
  const TOnVirtualPrinter virtualPrinter;
  // The print dialog is confirmed without showing.
  g.PrintDialog = [](TrpPrintSettings&, int, int) { return true; };
  Exec(QStringLiteral("insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) "
                      "values (gen_id(c_druhy_dokladov_id,1),2026,'FV','Faktúry vystavené',11)"));
  const struct {
    int p1;
    const char* odberatel;
    // Each item is stored with its unit price and unit VAT; no line VAT is stored.
    QList<std::tuple<const char*, double, double, double, int>> items; // name, quantity, price, VAT, rate
  } invoices[] = {{1, "Rybárske potreby s.r.o.", {{"Povolenka miestna", 2.5, 100, 20, 20}, {"Kniha", 1, 12, 1.2, 10}}},
                  {2, "Obec Spišská Sobota", {{"Prenájom chaty", 2, 50, 10, 20}}}};
  QList<int> keys;
  for (const auto& invoice : invoices) {
    // The key is drawn first so the items can reference their invoice.
    keys.append(Column(QStringLiteral("select gen_id(e_faktury_id,1) from rdb$database")).value(0).toInt());
    Exec(QStringLiteral("insert into e_faktury (jedin,rok,typ,druh_dokladu,p1,p2,uhradene,datum,odb_nazov,odb_mesto,"
                        "dod_nazov,dod_mesto) values (:J,2026,11,'FV',:P,0,0,'2026-12-11',:O,'Košice','MO SRZ Žilina',"
                        "'Žilina')"),
         {{QStringLiteral("J"), keys.last()},
          {QStringLiteral("P"), invoice.p1},
          {QStringLiteral("O"), QString::fromUtf8(invoice.odberatel)}});
    for (const auto& [name, quantity, price, vat, rate] : invoice.items)
      Exec(QStringLiteral(
               "insert into e_faktury_polozky (jedin,e_faktury,nazov,mnozstvo,mj,mj_zaklad,mj_dph,sadzba_dph) "
               "values (gen_id(e_faktury_polozky_id,1),:F,:N,:Q,'ks',:C,:D,:S)"),
           {{QStringLiteral("F"), keys.last()},
            {QStringLiteral("N"), QString::fromUtf8(name)},
            {QStringLiteral("Q"), quantity},
            {QStringLiteral("C"), price},
            {QStringLiteral("D"), vat},
            {QStringLiteral("S"), rate}});
  }
  TfrmEFaktury list(nullptr, ProgramSettings.Rok, 11, 19);
  list.list.btnRefreshClick();
  // The second invoice is marked first; Insert marks the current row.
  for (int key : {keys[1], keys[0]}) {
    ASSERT_TRUE(list.list.LocateKey(key));
    QTest::keyClick(list.list.gr1, Qt::Key_Insert);
  }
  TfrmEFakturyTlac dialog(&list, list.list, list.TypOd);
  const QString pdf = QDir(folder.path()).filePath(QStringLiteral("faktury.pdf"));
  // Answers the print form by printing into the PDF instead of previewing.
  script.Then([&pdf](TForm& f) {
    auto& form = static_cast<TfrmTlac&>(f);
    form.rp1->PrintFileName = pdf;
    form.btnPrint->click();
  });
  dialog.btn1->click();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
  QProcess process;
  process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished(30000));
  QStringList lines;
  // Empty lines are dropped and the rest simplified, so layout spacing does not count.
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) lines.append(line.simplified());
  // The lines that matter, in the order they must come.
  const QStringList expected{QStringLiteral("číslo FV 2"),
                             QStringLiteral("Obec Spišská Sobota"),
                             QStringLiteral("Prenájom chaty 2 ks 20 60,00 120,00"),
                             QStringLiteral("20 % 100,00 20,00"),
                             QStringLiteral("Spolu k úhrade: 120,00 €"),
                             QStringLiteral("číslo FV 1"),
                             QStringLiteral("Rybárske potreby s.r.o."),
                             QStringLiteral("Povolenka miestna 2,5 ks 20 120,00 300,00"),
                             QStringLiteral("Kniha 1 ks 10 13,20 13,20"),
                             QStringLiteral("10 % 12,00 1,20"),
                             QStringLiteral("20 % 250,00 50,00"),
                             QStringLiteral("Spolu k úhrade: 313,20 €")};
  // Each wanted line is searched for only after the previous one's line, so the order must hold.
  qsizetype at = 0;
  for (const QString& want : expected) {
    const auto found =
        std::find_if(lines.begin() + at, lines.end(), [&](const QString& l) { return l.contains(want); });
    ASSERT_NE(found, lines.end()) << want.toStdString() << " not after line " << at << " in:\n"
                                  << lines.join(QLatin1Char('\n')).toStdString();
    at = found - lines.begin() + 1;
  }
}

// A round of 80 competitors more runs onto further pages: each page of its
// result sheet, its weighing sheet and the league's ATP ranking holds the
// column titles and the round's (the league's) name, the first page once.
TEST_F(ShippedPdf, ACompetitionPrintOfManyPagesNamesItsRoundAndColumnsOnEachPage) {
  // The fixture's competition and round, plus 80 competitors in sector C.
  const int liga = AddCompetition();
  for (int n = 1; n <= 80; ++n) {
    // Keys 101 to 180. Teams alternate 2, 1, 2, …, and CIPS rises by 10 from 110 to 900.
    const int key = 100 + n;
    Exec(S("insert into c_pretekari (jedin,titul,meno,priezvisko,c_druzstva_pretekarov,c_lig) "
           "values (:K,'','Ondrej',:P,:D,:L)"),
         {{S("K"), key}, {S("P"), S("Súťažiaci %1").arg(n)}, {S("D"), 1 + n % 2}, {S("L"), liga}});
    Exec(S("insert into e_preteky_pretekari (jedin,e_preteky_kola,e_preteky,c_pretekari,c_druzstva_pretekarov,"
           "sektor,sektor_cislo,cips,trestne_miesto) values (:K,1,1,:K,:D,'C',:N,:C,0)"),
         {{S("K"), key}, {S("D"), 1 + n % 2}, {S("N"), n}, {S("C"), 100 + 10 * n}});
  }
  const struct {
    const char* name;
    std::function<void()> print;
    QStringList everyPage;
    QString continued; // the round's name and the continuation on a later page
  } cases[] = {
      {"result sheet",
       [this] { PrintCompetition(1); },
       {S("Sektor"), S("Pretekár"), S("Družstvo"), S("Umiestnenie")},
       S("Výsledková listina – Sobota (pokračovanie)")},
      {"weighing sheet",
       [this] { PrintCompetition(2); },
       {S("Sektor"), S("Pretekár"), S("Družstvo"), S("Hmotnosť úlovku"), S("Podpis")},
       S("Tabuľka na váženie – Sobota (pokračovanie)")},
      {"ATP ranking",
       [liga] {
         // The ATP ranking prints from its dialog without a round; it is chosen by league.
         TfrmPVysledkyATP dialog(nullptr, 2026);
         dialog.eDBLiga->FindIt(liga);
         dialog.btnZapisClick();
       },
       {S("P.č."), S("Pretekár"), S("Družstvo"), S("CIPS9"), S("Spolu")},
       S("Rebríček ATP pretekárov ZEZ-A – súťaž Liga Stredné Považie (pokračovanie)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each print gets its own PDF, named after the case.
    const QString text = PrintedText(QString::fromLatin1(c.name) + S(".pdf"), c.print);
    // An empty text with an earlier failure is checked below rather than skipped, so the failure
    // is not hidden.
    if (text.isEmpty() && !HasFailure()) GTEST_SKIP() << "pdftotext is not installed";
    // The reader ends each page with a form feed; the empty pieces after the last page are
    // dropped.
    QStringList pages = QString(text).replace(QChar(0xA0), QLatin1Char(' ')).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
      pages.removeLast();
    // At least two pages, or there is no later page to look at.
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    for (qsizetype number = 0; number < pages.size(); ++number) {
      const QString& page = pages[number];
      SCOPED_TRACE(number + 1);
      for (const QString& title : c.everyPage)
        EXPECT_TRUE(page.contains(title)) << title.toStdString() << " not on the page:\n" << page.toStdString();
      // The continuation title is on every page but the first.
      EXPECT_EQ(page.contains(c.continued), number > 0) << page.toStdString();
      // Exactly once on a later page and never on the first, so the title is not repeated within a
      // page.
      EXPECT_EQ(page.count(S("pokračovanie")), number > 0 ? 1 : 0) << page.toStdString();
    }
  }
}

// The competition's results and both round sheets of a competition without
// rounds, or of a round without competitors, print their header with empty
// details, not a page holding only its footer; the round sheets without a
// round have nothing to print and say so.
TEST_F(ShippedPdf, CompetitionPrintsWithoutResultsPrintTheirHeader) {
  using E = TEntered;
  // What the competition's results must print even without results.
  const QStringList results{S("Výsledky preteku Pohár Liptova"), S("Súťaž: Liga Stredné Považie"), S("Kolo: 1. kolo"),
                            S("Miesto: Ružomberok, trať: Váh"), S("Umiestnenie")};
  const QStringList sheet{S("Výsledková listina – Sobota"), S("Pohár Liptova, súťaž Liga Stredné Považie"),
                          S("Miesto: Ružomberok, trať: Váh, disciplína: plávaná"), S("Pretekár")};
  const QStringList weighing{S("Tabuľka na váženie – Sobota"), S("Pohár Liptova, súťaž Liga Stredné Považie"),
                             S("Hmotnosť úlovku")};
  const struct {
    const char* name;
    int print;
    E entered;
    // An empty header means the print has nothing to print and must say so without opening a form.
    QStringList header; // empty: nothing to print
  } cases[] = {
      {"results, no rounds", 0, E::NoRounds, results},
      {"results, a round without competitors", 0, E::RoundWithoutCompetitors, results},
      {"result sheet, a round without competitors", 1, E::RoundWithoutCompetitors, sheet},
      {"weighing sheet, a round without competitors", 2, E::RoundWithoutCompetitors, weighing},
      {"result sheet, no rounds", 1, E::NoRounds, {}},
      {"weighing sheet, no rounds", 2, E::NoRounds, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer();
    // AddCompetition uses fixed keys, so the previous case's rows go first. Rounds come before
    // their competitions, and competitions before their leagues.
    for (const char* table : {"e_preteky_kola", "e_preteky", "c_lig", "c_druzstva_pretekarov"})
      Exec(S("delete from ") + QString::fromLatin1(table));
    AddCompetition(c.entered);
    if (c.header.isEmpty()) {
      // No PDF: the print ends with a single message and no form shows.
      PrintCompetition(c.print);
      EXPECT_EQ(Messages(), QStringList(S("Nie sú údaje pre tlač.")));
      EXPECT_EQ(script.Unexpected(), 0);
      continue;
    }
    const QString text = PrintedText(QString::fromLatin1(c.name) + S(".pdf"), [&] { PrintCompetition(c.print); });
    if (text.isEmpty() && !HasFailure()) GTEST_SKIP() << "pdftotext is not installed";
    // The queued answer was taken by the print form.
    EXPECT_EQ(script.Pending(), 0);
    ExpectAll(text, c.header);
    // A single page holding the header.
    EXPECT_TRUE(text.contains(S("Strana 1 z 1"))) << text.toStdString();
  }
}

// Both stock prints go to PDF files with the kinds, their diacritics and the sums.
TEST_F(ShippedPdf, TheStockPrintsGoToPdfFilesWithTheKindsAndTheSums) {
  const struct {
    int button;
    QStringList expected;
  } prints[] = {{1,
                 {QStringLiteral("Pohyby cenín a tlačív"), QStringLiteral("Známka členská"),
                  QStringLiteral("Povolenka kaprová – sezónna"), QStringLiteral("Šťastný Ľubomír"),
                  QStringLiteral("490,00"), QStringLiteral("122,50")}},
                {2,
                 {QStringLiteral("Ceniny a tlačivá sumárne"), QStringLiteral("Príjem"), QStringLiteral("Výdaj"),
                  QStringLiteral("Známka členská"), QStringLiteral("-70,00"), QStringLiteral("560,00")}}};
  for (const auto& print : prints) {
    SCOPED_TRACE(print.button);
    // Each print starts its own round of answers.
    Answer();
    const QString text = PrintedText(QStringLiteral("ceniny%1.pdf").arg(print.button), [&] { Ceniny(print.button); });
    if (text.isEmpty() && !HasFailure()) GTEST_SKIP() << "pdftotext is not installed";
    for (const QString& expected : print.expected)
      EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n" << text.toStdString();
    // Ceniny inserts its kinds with fixed keys 1 and 2, so both tables are emptied before the next
    // print.
    Exec(QStringLiteral("delete from e_ceniny"));
    Exec(QStringLiteral("delete from c_ceniny"));
  }
}

} // namespace

namespace {

// A base-permit receipt prints its items and total as money, to the cent, in one style.
TEST_F(ShippedPdf, AReceiptPrintsItsAmountsWithTheirCents) {
  // A payment of 25.5 plus an item of 1234.56 gives 1260.06, stored as the total.
  const int payment = Pay(stastny, 2026, 25.5, QDate(2026, 2, 3));
  Exec(QStringLiteral("insert into e_povolenky2 (jedin,e_povolenky,rok,cena,typ_platby) "
                      "values (gen_id(e_povolenky2_id,1),:E,2026,1234.56,0)"),
       {{QStringLiteral("E"), payment}});
  Exec(QStringLiteral("update e_povolenky set typ_povolenky=0,spolu=1260.06 where jedin=:J"),
       {{QStringLiteral("J"), payment}});
  const QString tag = QStringLiteral("FB1E244F-A9DE-4FD8");
  ASSERT_TRUE(TempSpracujClear(tag) && TempSpracujAdd(payment, tag));
  const QString text = PrintedText(QStringLiteral("potvrdenie.pdf"), [] { PrintBasicPermitPayment(); });
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString nbsp(QChar(0xA0));
  // No-break spaces become plain and runs of spaces one. The spaces around each amount then keep
  // "25,50 €" from matching inside a longer number.
  const QString simplified = QString(text).replace(nbsp, QStringLiteral(" ")).simplified();
  // The item lines in the style of the total: with the currency.
  ExpectAll(simplified,
            {QStringLiteral(" 25,50 € "), QStringLiteral(" 1 234,56 € "), QStringLiteral("Spolu 1 260,06 €")});
}

// Guest-permit receipts print each price as money, to the cent: a price with
// cents, one with thousands and the smallest one.
TEST_F(ShippedPdf, GuestReceiptsPrintTheirPricesWithTheirCents) {
  // All three sales are marked under the guest tag, which is cleared first.
  const QString tag = QStringLiteral("74FBA026-8F7F-4A58");
  ASSERT_TRUE(TempSpracujClear(tag));
  const struct {
    double price;
    QString printed;
  } sales[] = {{25.5, QStringLiteral("Cena 25,50 €")},
               {1234.56, QStringLiteral("Cena 1 234,56 €")},
               {0.01, QStringLiteral("Cena 0,01 €")}};
  for (const auto& sale : sales) {
    // Each sale is its own payment at its price; the guest type and total are set after.
    const int payment = Pay(stastny, 2026, sale.price, QDate(2026, 5, 2), 0);
    Exec(QStringLiteral("update e_povolenky set typ_povolenky=1,spolu=:S where jedin=:J"),
         {{QStringLiteral("S"), sale.price}, {QStringLiteral("J"), payment}});
    ASSERT_TRUE(TempSpracujAdd(payment, tag));
  }
  const QString text = PrintedText(QStringLiteral("hostovska.pdf"), [] { PrintHostPermitPayment(); });
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QStringList lines;
  // Only lines with "Cena", in the order the PDF holds them, which must be the order of the sales.
  for (const QString& line : QString(text).replace(QChar(0xA0), QLatin1Char(' ')).split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("Cena"))) lines.append(line.simplified());
  QStringList expected;
  for (const auto& sale : sales)
    expected.append(sale.printed);
  EXPECT_EQ(lines, expected) << text.toStdString();
}

// Cash and bank documents write their amount in words, the cents too, each
// in the form its count takes (1 euro, 2 to 4 eurá, 5 and more eur; 1 cent,
// 2 to 4 centy, 5 and more centov). The words tell the amount's size: a
// negative amount (a reversal) keeps its sign beside the figures only, so
// its words and their forms are those of the same amount without the sign.
// One document per marked movement; the cash book's as incomes, the bank
// book's as expenses.
TEST_F(ShippedPdf, CashAndBankDocumentsWriteTheirAmountsAndCentsInWords) {
  // The receipts write amounts with the program's words; the guard restores the previous function.
  const auto words = TQPLFunctionLibrary::NumberInWords;
  TQPLFunctionLibrary::NumberInWords = NumberToSlovakWords;
  const auto restore = qScopeGuard([words] { TQPLFunctionLibrary::NumberInWords = words; });
  const struct {
    double amount;
    const char* figure; // as printed beside the words
    const char* words;
  } documents[] = {
      {40, "40,00", "štyridsať eur nula centov"},
      {1.01, "1,01", "jedno euro jeden cent"},
      {2.03, "2,03", "dve eurá tri centy"},
      {4.5, "4,50", "štyri eurá päťdesiat centov"},
      {0.21, "0,21", "nula eur dvadsaťjeden centov"},
      {1481.46, "1 481,46", "jedentisícštyristoosemdesiatjeden eur štyridsaťšesť centov"},
      {0.01, "0,01", "nula eur jeden cent"},
      {1, "1,00", "jedno euro nula centov"},
      {2.02, "2,02", "dve eurá dva centy"},
      {5.3, "5,30", "päť eur tridsať centov"},
      {1002.05, "1 002,05", "jedentisícdva eur päť centov"},
      {-0.01, "-0,01", "nula eur jeden cent"},
      {-1, "-1,00", "jedno euro nula centov"},
      {-2.02, "-2,02", "dve eurá dva centy"},
      {-5.3, "-5,30", "päť eur tridsať centov"},
      {-1002.05, "-1 002,05", "jedentisícdva eur päť centov"},
  };
  // The cash book's incomes and the bank book's expenses, each with the columns its amounts go in
  // and the title of its first document.
  const struct {
    int typ;
    const char* kind;
    int direction;
    const char* amountColumns;
    const char* firstTitle;
  } books[] = {
      {1, "PD", 1, "prijem_zaklad,prijem", "Príjmový pokladničný doklad PD 1/1/2026"},
      {2, "BV", -1, "vydaj_zaklad,vydaj", "Výdavkový bankový doklad BV 1/1/2026"},
  };
  for (const auto& book : books) {
    SCOPED_TRACE(book.kind);
    // Each book starts with no movements, so only its own documents print.
    Exec(QStringLiteral("delete from e_pokladna"));
    int number = 0;
    // One movement per amount, numbered from 1, with the same amount as base and total.
    for (const auto& document : documents)
      Exec(QStringLiteral(
               "insert into e_pokladna (jedin,rok,typ,druh_dokladu,p1,p2,smer_pohybu,datum,popis,nazov,%1) "
               "values (gen_id(e_pokladna_id,1),2026,:T,:D,:P,1,:M,'2026-03-02','Dotácia','Obec Rajec',:S,:S)")
               .arg(QLatin1String(book.amountColumns)),
           {{QStringLiteral("T"), book.typ},
            {QStringLiteral("D"), QLatin1String(book.kind)},
            {QStringLiteral("P"), ++number},
            {QStringLiteral("M"), book.direction},
            {QStringLiteral("S"), document.amount}});
    TfrmEPokladna form(nullptr, ProgramSettings.Rok, book.typ);
    form.list.btnRefreshClick();
    // All rows checked: one document per movement.
    form.list.gr1->CheckAll();
    TfrmEPokladnaTlac dialog(&form, form.list);
    const QString text = PrintedText(QStringLiteral("doklady-%1.pdf").arg(book.typ), [&] { dialog.btn1->click(); });
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // Each document's page: its total beside its words.
    QStringList written;
    for (const QString& page : QString(text).replace(QChar(0xA0), QLatin1Char(' ')).split(QLatin1Char('\f'))) {
      // The first amount with euro sign on the page, with an optional minus and spaced thousands,
      // is the total beside the words.
      static const QRegularExpression total(QStringLiteral("(-?\\d{1,3}(?: \\d{3})*,\\d\\d) €"));
      QString inWords;
      for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Suma slovom:"))) inWords = line.section(QLatin1Char(':'), 1).simplified();
      // Pages without words, such as a trailing empty one, add nothing.
      if (!inWords.isEmpty()) written.append(total.match(page).captured(1) + QStringLiteral(" | ") + inWords);
    }
    QStringList expected;
    for (const auto& document : documents)
      expected.append(QString::fromUtf8(document.figure) + QStringLiteral(" | ") + QString::fromUtf8(document.words));
    // Both lists are sorted, so the documents' print order does not matter.
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(book.firstTitle))) << text.toStdString();
  }
}

// The mail book is printed across the landscape page: its table's header
// line, looked at on the drawn page, spans nine tenths of the paper's width.
TEST_F(ShippedPdf, TheMailBookFillsTheWidthOfItsLandscapePage) {
  Exec(S("insert into e_posta (jedin,rok,druh,cislo,vec,datum,nazov_uplny) "
         "values (gen_id(e_posta_id,1),2026,1,7,'Žiadosť o zarybnenie','2026-02-02','Rada zväzu Žilina')"));
  TfrmEPosta list(nullptr, ProgramSettings.Rok);
  list.list.btnRefreshClick();
  const QString text = PrintedText(QStringLiteral("posta.pdf"), [&] { list.list.btnTlacClick(); });
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ExpectAll(text, {QStringLiteral("Kniha pošty 2026"), QStringLiteral("Odosielateľ / adresát"),
                   QStringLiteral("Žiadosť o zarybnenie"), QStringLiteral("Rada zväzu Žilina")});
  QProcess draw;
  // pdftoppm writes the single page as `prefix`.pgm.
  const QString prefix = InFolder(QStringLiteral("posta"));
  draw.start(QStringLiteral("pdftoppm"),
             {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-singlefile"),
              InFolder(QStringLiteral("posta.pdf")), prefix});
  ASSERT_TRUE(draw.waitForFinished(60000));
  const QImage page(prefix + QStringLiteral(".pgm"));
  ASSERT_FALSE(page.isNull()) << "pdftoppm drew nothing";
  // Saves the drawn page among the test's outputs, to look at when the check fails.
  EXPECT_TRUE(page.save(TestOutputPath(QStringLiteral("mail-book.png"))));
  EXPECT_GT(page.width(), page.height()) << "landscape";
  // The longest row of ink is the line under the column titles.
  int longest = 0;
  for (int y = 0; y < page.height(); ++y) {
    int left = -1, right = -1, inked = 0;
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        if (left < 0) left = x;
        right = x;
        ++inked;
      }
    // A line, not a row through letters: ink almost all the way.
    if (left >= 0 && inked > (right - left) * 9 / 10) longest = std::max(longest, right - left + 1);
  }
  // The longest such line must span more than nine tenths of the page's width.
  EXPECT_GT(longest, page.width() * 9 / 10) << longest << " of " << page.width();
}

// Amounts a floating-point sum gets wrong: each printed line, the VAT
// summary per rate and the totals, read back from the PDF, add up.
TEST_F(ShippedPdf, AnInvoicesPrintedTotalsAreTheSumsOfItsPrintedLines) {
  Exec(QStringLiteral("insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) "
                      "values (gen_id(c_druhy_dokladov_id,1),2026,'FV','Faktúry vystavené',11)"));
  const int key = Column(QStringLiteral("select gen_id(e_faktury_id,1) from rdb$database")).value(0).toInt();
  Exec(QStringLiteral("insert into e_faktury (jedin,rok,typ,druh_dokladu,p1,p2,uhradene,datum,odb_nazov,odb_mesto,"
                      "dod_nazov,dod_mesto) values (:J,2026,11,'FV',7,0,0,'2026-12-11','Obec','Košice','MO SRZ',"
                      "'Žilina')"),
       {{QStringLiteral("J"), key}});
  // name, quantity, unit price, unit VAT, rate, the line's VAT as the item dialog stores it
  const QList<std::tuple<const char*, double, double, double, int, double>> items{{"Povolenka", 3, 400, 80, 20, 240},
                                                                                  {"Známka", 1.5, 33.33, 6.67, 20, 10}};
  // The line VAT goes in as the item dialog stores it; 1.5 × 6.67 would give 10.005.
  for (const auto& [name, quantity, price, unitVat, rate, vat] : items)
    Exec(QStringLiteral("insert into e_faktury_polozky (jedin,e_faktury,nazov,mnozstvo,mj,mj_zaklad,mj_dph,sadzba_dph,"
                        "dph) values (gen_id(e_faktury_polozky_id,1),:F,:N,:Q,'ks',:C,:D,:S,:V)"),
         {{QStringLiteral("F"), key},
          {QStringLiteral("N"), QString::fromUtf8(name)},
          {QStringLiteral("Q"), quantity},
          {QStringLiteral("C"), price},
          {QStringLiteral("D"), unitVat},
          {QStringLiteral("S"), rate},
          {QStringLiteral("V"), vat}});
  TfrmEFaktury list(nullptr, ProgramSettings.Rok, 11, 19);
  list.list.btnRefreshClick();
  ASSERT_TRUE(list.list.LocateKey(key));
  TfrmEFakturyTlac dialog(&list, list.list, list.TypOd);
  const QString text = PrintedText(QStringLiteral("faktura.pdf"), [&] { dialog.btn1->click(); });
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // Reads back the amounts the two item lines, the VAT summary and the totals print.
  const TPrintedSums sums = SumPrintedInvoice(text, {QStringLiteral("Povolenka"), QStringLiteral("Známka")});
  // By hand: bases 1 200,00 and 50,00 (49,995), VAT 240,00 and 10,00; a
  // floating-point sum of the bases gives 1 249,99.
  EXPECT_EQ(sums.Lines, 144000 + 6000) << text.toStdString();
  EXPECT_EQ(sums.SummaryBase, 125000) << text.toStdString();
  EXPECT_EQ(sums.SummaryVat, 25000) << text.toStdString();
  EXPECT_EQ(sums.Base, sums.SummaryBase);
  EXPECT_EQ(sums.Vat, sums.SummaryVat);
  // The total must equal both the sum of the lines and base plus VAT.
  EXPECT_EQ(sums.Total, sums.Lines);
  EXPECT_EQ(sums.Total, sums.Base + sums.Vat);
}

} // namespace

namespace {

// The longest names and addresses the register holds, as people have them:
// a member or angler, a party of the cash book, and the names of items,
// grounds, fish, teams and competitions.
#define LONG_PERSON                                                                                                    \
  "new.titul='Ing.';new.meno='Ľudmila Alžbeta';new.priezvisko='KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ';"                     \
  "new.ulica='Hviezdoslavova 1234/56B';new.mesto='Štiavnické Bane - Piargy';"

// A person whose full name with town and street fills the 75 characters the
// registers keep of it, and that full name as printed.
#define FULL_NAME_FILLED                                                                                               \
  "new.titul='Ing.';new.meno='Ľudmila';new.priezvisko='KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ';new.ulica='Hlavná 12';"       \
  "new.mesto='Štiavnické Bane - Piargy';"
// The full name as printed: surname, given name, title, then town and street.
#define FULL_NAME_PRINTED "KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Ing., Štiavnické Bane - Piargy, Hlavná 12"

// A trigger that gives the rows a print's builder writes into `table` (those
// matching `condition`) the long values `assignments`, before the trigger that
// fills their full name runs.
QString Longer(const char* table, const char* condition, const char* assignments) {
  // A counter shared by all calls makes each trigger's name unique. The constants below take their
  // numbers at static initialisation, in file order.
  static int number = 0;
  return QStringLiteral("create trigger a_long_%1 for %2 active before insert or update position 0 as begin "
                        "if (%3) then begin %4 end end")
      .arg(++number)
      .arg(QString::fromLatin1(table), QString::fromUtf8(condition), QString::fromUtf8(assignments));
}
// The condition a row of `stastny`'s name meets, in each table that keeps a surname.
const char* const kStastny = "new.priezvisko='Šťastný'";
// Lengthens `stastny`'s member row; it takes effect once the row is written again.
const QString kMemberLong = Longer("c_clenov", kStastny, LONG_PERSON);
// Šťastný is a member before the print's rows are made: his row is written again.
const QString kMemberNow = QStringLiteral("update c_clenov set jedin=jedin where priezvisko='Šťastný'");
// Lengthens a permit row of that surname when it is written.
const QString kPermitHolderLong = Longer("e_povolenky", kStastny, LONG_PERSON);
// Every competition row written gets the long name, place and track.
const QString kCompetitionLong =
    Longer("e_preteky", "1=1",
           "new.nazov='Veľká cena Štiavnických Baní o pohár primátora';new.miesto='Štiavnické Bane - Piargy';"
           "new.trat='Štiavnické jazerá Počúvadlo, Richňava a Evička';");
// Only team 1 is renamed; the second team keeps its short name.
const QString kTeamLong =
    Longer("c_druzstva_pretekarov", "new.jedin=1", "new.nazov='Štiavnické Bane - Piargy Ryba Šťuka a Zubáč';");
const QString kCompetitorLong = Longer(
    "c_pretekari", kStastny, "new.titul='Ing.';new.meno='Ľudmila Alžbeta';new.priezvisko='KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ';");
const QString kLeagueLong = Longer("c_lig", "1=1", "new.nazov='Liga Stredoslovenských Štiavnických a Hodrušských';");
const QString kGroundLong = Longer("c_reviry_jux", "1=1", "new.nazov='Štrkovisko pri železničnej stanici Kraľovany';");
const QString kFishLong =
    Longer("c_druhy_ryb", "new.jedin=1", "new.nazov='Kapor rybničný šupinatý trojročný násadový (K3)';");

// A shipped case's file and builder, the triggers that make its rows long, and the texts that must
// print whole.
struct TLongCase {
  const char* file;
  std::function<void(ShippedTemplates&)> print;
  QStringList lengthen; // run before the print's rows are made: they come out long
  QStringList texts;    // each must print whole
};

// Prints a shipped template with long values into a PDF and reads it back in
// drawing order, where the lines of one text box follow each other.
class LongTextsPrintWhole : public ShippedPdf, public ::testing::WithParamInterface<TLongCase> {
protected:
  // Wrapped lines read back with their breaks and spaces dropped.
  static QString Joined(QString text) {
    // No-break spaces are spaces too, so all whitespace goes. For example, "Ing. Ľudmila\nAlžbeta"
    // and "Ing. Ľudmila Alžbeta" both become "Ing.ĽudmilaAlžbeta".
    text.replace(QChar(0xA0), QLatin1Char(' '));
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
  }
  // The words of `texts` that a reader does not see on the paper: a PDF keeps
  // the text a box cuts off, so each word the reader finds is looked at on
  // the drawn page, where it must have ink across its middle and up to its
  // right end (a word cut at the box's edge or below it has none there);
  // words of one or two letters are too small to judge.
  static QStringList HiddenWords(const QString& pdf, const QStringList& texts) {
    // Pages are drawn at 100 dots per inch; a PDF point is 1/72 inch, so 72 points become 100
    // pixels.
    constexpr int kDpi = 100;
    QProcess boxes;
    // Both tools start before either is waited for, so they run side by side.
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QProcess draw;
    const QString prefix = QFileInfo(pdf).dir().filePath(QStringLiteral("page"));
    draw.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(kDpi), pdf, prefix});
    // A tool that times out returns a marker instead of a list, so the caller's comparison with an
    // empty list fails.
    if (!boxes.waitForFinished(30000) || !draw.waitForFinished(60000)) return {QStringLiteral("(no reader)")};
    QList<QImage> pages;
    const QDir dir = QFileInfo(pdf).dir();
    // The drawn pages are read in file-name order as page 0, 1, ….
    for (const QString& name : dir.entryList({QStringLiteral("page-*.pgm")}, QDir::Files, QDir::Name))
      pages.append(QImage(dir.filePath(name)));
    const auto inked = [](const QImage& image, QRect area) {
      // The area is clipped to the image first, so a box past the page edge counts only its
      // visible part.
      area &= image.rect();
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (qGray(image.pixel(x, y)) < 128) return true;
      return false;
    };
    QSet<QString> seen;
    int page = -1;
    // One expression matches either a page start or a word with its box. Matches come in document
    // order, so counting page starts tells which page each word is on.
    const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<"));
    for (auto m = word.globalMatch(QString::fromUtf8(boxes.readAllStandardOutput())); m.hasNext();) {
      const auto match = m.next();
      if (match.captured(0).startsWith(QStringLiteral("<page"))) {
        ++page;
        continue;
      }
      // Words before any page, or on a page that was not drawn, are ignored.
      if (page < 0 || page >= pages.size()) continue;
      const double scale = kDpi / 72.0;
      const QRect box(
          QPoint(qRound(match.captured(1).toDouble() * scale), qRound(match.captured(2).toDouble() * scale)),
          QPoint(qRound(match.captured(3).toDouble() * scale), qRound(match.captured(4).toDouble() * scale)));
      // The right end is the box's last seventh. The middle is a band a quarter of the box high,
      // starting at half its height.
      const QRect rightEnd(box.right() - box.width() / 7, box.top(), box.width() / 7 + 1, box.height());
      const QRect middle(box.left(), box.top() + box.height() / 2, box.width(), box.height() / 4);
      if (inked(pages[page], rightEnd) && inked(pages[page], middle))
        seen.insert(match.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    }
    QStringList hidden;
    for (const QString& text : texts)
      for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (w.size() > 2 && !seen.contains(w)) hidden.append(w);
    return hidden;
  }
  // Each page's size in points as pdfinfo reads it.
  static QList<QSizeF> PageSizes(const QString& pdf) {
    QProcess info;
    // Asks pdfinfo for pages 1 to 9999, so it lists every page's size.
    info.start(QStringLiteral("pdfinfo"),
               {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    QList<QSizeF> sizes;
    if (!info.waitForFinished(30000)) return sizes;
    // One match per "Page N size: W x H pts" line, in page order.
    const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto m = size.globalMatch(QString::fromUtf8(info.readAllStandardOutput())); m.hasNext();) {
      const auto match = m.next();
      sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return sizes;
  }
  // The paper the template names, in points.
  static QSizeF NamedPaper(const QString& file) {
    TrpReport report;
    // An unreadable template or one without pages gives an empty size, which the test asserts
    // against.
    if (!report.LoadFromFile(QDir(IniSettings.Reports).filePath(file)) || report.Pages.Count() == 0) return {};
    const TrpPage* page = report.Pages.GetPage(0);
    // Paper sizes are read as tenths of a millimetre; 254 tenths are one inch of 72 points, so
    // 2100 gives about 595 points.
    return QSizeF(page->PaperWidth * 72.0 / 254.0, page->PaperHeight * 72.0 / 254.0);
  }
};

TEST_P(LongTextsPrintWhole, EveryLongTextIsOnThePaperWholeAndThePaperKeepsItsSize) {
  const TLongCase& c = GetParam();
  const QString file = QString::fromLatin1(c.file);
  const QString pdf = InFolder(QStringLiteral("long.pdf"));
  // The triggers are created before the builder writes its rows, so every row they match comes out
  // long.
  for (const QString& sql : c.lengthen)
    Exec(sql);
  // The builder queues this answer when the print form's turn comes, since some builders answer
  // their own dialogs first. PrintedText therefore queues none; its raw reading keeps each box's
  // lines together.
  printFormAnswer = PrintInto(pdf);
  const QString text = PrintedText(QStringLiteral("long.pdf"), [&] { c.print(*this); },
                                   {.AnswerPrintForm = false, .Reader = {QStringLiteral("-raw")}});
  if (text.isEmpty() && !HasFailure()) GTEST_SKIP() << "pdftotext is not installed";
  // Joined text is compared, so a text wrapped within its box still counts as whole.
  const QString joined = Joined(text);
  for (const QString& expected : c.texts)
    EXPECT_TRUE(joined.contains(Joined(expected))) << expected.toStdString() << " not whole in:\n"
                                                   << text.toStdString();
  // Text that only the PDF holds, cut off on the drawn page, is reported here.
  EXPECT_EQ(HiddenWords(pdf, c.texts), QStringList()) << "cut off on the paper";
  const QSizeF paper = NamedPaper(file);
  ASSERT_FALSE(paper.isEmpty()) << file.toStdString();
  const QList<QSizeF> sizes = PageSizes(pdf);
  ASSERT_FALSE(sizes.isEmpty());
  // Each page must be within a point of the paper the template names.
  for (const QSizeF& size : sizes) {
    EXPECT_NEAR(size.width(), paper.width(), 1) << file.toStdString();
    EXPECT_NEAR(size.height(), paper.height(), 1) << file.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, LongTextsPrintWhole,
    ::testing::Values(
        TLongCase{"Kapitalne.rpf",
                  P::Kapitalne,
                  {Longer("e_ulovky_kapitalne", kStastny, FULL_NAME_FILLED)},
                  {S(FULL_NAME_PRINTED)}},
        TLongCase{"KontrolaRS.rpf",
                  P::Kontrola,
                  {kMemberLong, kMemberNow, Longer("e_rs_kontrolovani", "1=1", FULL_NAME_FILLED)},
                  {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta Ing., Štiavnické Bane"), S(FULL_NAME_PRINTED)}},
        TLongCase{"ClenZoznam.rpf",
                  P::Zoznam,
                  {kMemberLong, kMemberNow},
                  {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta Ing."),
                   S("Hviezdoslavova 1234/56B, 94901 Štiavnické Bane - Piargy")}},
        TLongCase{"ClenStitky.rpf",
                  P::Stitky,
                  {kMemberLong, kMemberNow},
                  {S("Ing. Ľudmila Alžbeta KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ"), S("Hviezdoslavova 1234/56B"),
                   S("94901 Štiavnické Bane - Piargy")}},
        TLongCase{
            "Brigady01.rpf",
            P::Brigady1,
            {kMemberLong, kMemberNow,
             Longer("e_brigady", "1=1", "new.popis='Čistenie brehov a odvoz odpadu z Počúvadlianskeho';")},
            {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta"), S("Čistenie brehov a odvoz odpadu z Počúvadlianskeho")}},
        TLongCase{
            "Brigady02.rpf", P::Brigady2, {kMemberLong, kMemberNow}, {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta")}},
        TLongCase{
            "Brigady03.rpf",
            P::Brigady3,
            {kMemberLong, kMemberNow,
             Longer("e_brigady", "1=1", "new.popis='Čistenie brehov a odvoz odpadu z Počúvadlianskeho';")},
            {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta"), S("Čistenie brehov a odvoz odpadu z Počúvadlianskeho")}},
        TLongCase{
            "Predmety01.rpf",
            P::Predmety1,
            {kMemberLong, kMemberNow,
             Longer("e_predmety", "1=1", "new.nazov='Kľúč od rybárskej chaty na Počúvadle s lodenicou';")},
            {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta"), S("Kľúč od rybárskej chaty na Počúvadle s lodenicou")}},
        TLongCase{
            "Predmety02.rpf", P::Predmety2, {kMemberLong, kMemberNow}, {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta")}},
        TLongCase{"Vyznamenania.rpf",
                  P::Vyznamenania,
                  {kMemberLong, kMemberNow,
                   Longer("e_vyznamenania", "1=1",
                          "new.nazov='Čestné uznanie za dlhoročnú prácu pre rybárstvo';"
                          "new.poznamka='Odovzdal predseda rady na výročnej členskej schôdzi v Banskej Štiavnici';")},
                  {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta"), S("Čestné uznanie za dlhoročnú prácu pre rybárstvo"),
                   S("Odovzdal predseda rady na výročnej členskej schôdzi v Banskej Štiavnici")}},
        TLongCase{
            "Priestupky.rpf",
            P::Priestupky,
            {Longer("e_priestupky", kStastny,
                    LONG_PERSON
                    "new.priestupok='Lov rýb v čase ochrany bez povolenia v kaprovom revíri Štiavnické jazerá';")},
            {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta"),
             S("Lov rýb v čase ochrany bez povolenia v kaprovom revíri Štiavnické jazerá")}},
        TLongCase{
            "Posta.rpf",
            P::Posta,
            {Longer("e_posta", "1=1",
                    "new.vec='Žiadosť o zarybnenie revíru Štiavnické jazerá kaprom a zubáčom v jeseni';"
                    "new.nazov_uplny='Ing. Ľudmila Alžbeta KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ, Štiavnické Bane - Piargy';")},
            {S("Žiadosť o zarybnenie revíru Štiavnické jazerá kaprom a zubáčom v jeseni"),
             S("Ing. Ľudmila Alžbeta KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ, Štiavnické Bane - Piargy")}},
        TLongCase{"POV_Zakl.rpf",
                  P::Zakl,
                  {kMemberLong, kMemberNow, kPermitHolderLong},
                  {S("Ing. Ľudmila Alžbeta KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ"),
                   S("Hviezdoslavova 1234/56B, 94901 Štiavnické Bane - Piargy")}},
        TLongCase{"POV_Host.rpf",
                  P::Host,
                  {kMemberLong, kMemberNow, kPermitHolderLong},
                  {S("Ing. Ľudmila Alžbeta KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ"),
                   S("Hviezdoslavova 1234/56B, 94901 Štiavnické Bane - Piargy")}},
        TLongCase{
            "VF01.rpf",
            P::Faktura,
            {Longer("e_faktury_polozky", "1=1", "new.nazov='POVOLENKA KAPROVÁ CELOROČNÁ PRE ČLENA A JEHO HOSŤA';")},
            {S("POVOLENKA KAPROVÁ CELOROČNÁ PRE ČLENA A JEHO HOSŤA")}},
        TLongCase{
            "PokDoklad.rpf",
            P::PokDoklad,
            {Longer("e_pokladna", "new.p1=2",
                    "new.nazov='Agrodružstvo Štiavnické Bane - Počúvadlo, s.r.o.';"
                    "new.ulica='Hviezdoslavova 1234/56B, areál bývalej Sladovne';new.mesto='Štiavnické Bane - Piargy';"
                    "new.psc='96901';new.popis='Nákup krmiva pre násadové ryby na jesenné kŕmenie';")},
            {S("Agrodružstvo Štiavnické Bane - Počúvadlo, s.r.o."),
             S("Hviezdoslavova 1234/56B, areál bývalej Sladovne, 96901 Štiavnické Bane - Piargy"),
             S("Nákup krmiva pre násadové ryby na jesenné kŕmenie")}},
        TLongCase{
            "PokZoznam.rpf",
            P::PokZoznam,
            {Longer(
                "e_pokladna", "new.p1=2",
                "new.nazov='Agrodružstvo Štiavnické Bane - Počúvadlo, s.r.o.';"
                "new.mesto='Štiavnické Bane - Piargy';new.popis='Nákup krmiva pre násadové ryby na jesenné kŕmenie';")},
            {S("Agrodružstvo Štiavnické Bane - Počúvadlo, s.r.o., Štiavnické Bane - Piargy"),
             S("Nákup krmiva pre násadové ryby na jesenné kŕmenie")}},
        TLongCase{"Pretekari.rpf",
                  P::Pretekari,
                  {kTeamLong, kCompetitorLong, kLeagueLong},
                  {S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta"), S("Štiavnické Bane - Piargy Ryba Šťuka a Zubáč"),
                   S("Liga Stredoslovenských Štiavnických a Hodrušských")}},
        TLongCase{
            "PR_VS.rpf",
            P::VysledkySutaze,
            {kTeamLong, kCompetitorLong, kCompetitionLong, kLeagueLong},
            {S("Štiavnické Bane - Piargy Ryba Šťuka a Zubáč"), S("Liga Stredoslovenských Štiavnických a Hodrušských")}},
        TLongCase{"Zaryb01.rpf",
                  P::Zaryb,
                  {kGroundLong, Longer("c_druhy_ryb", "1=1", "new.nazov='Kapor rybničný šupinatý trojročný (K3)';"),
                   Longer("c_zdroje_uhrad", "1=1", "new.nazov='Štátny fond rozvoja rybárstva Slovenskej republiky';")},
                  {S("Štrkovisko pri železničnej stanici Kraľovany"), S("Kapor rybničný šupinatý trojročný (K3) (Š)"),
                   S("Štátny fond rozvoja rybárstva Slovenskej republiky")}},
        TLongCase{"VlastnaProdukcia.rpf",
                  P::Vlastna,
                  {kGroundLong, Longer("c_druhy_ryb", "1=1", "new.nazov='Kapor rybničný šupinatý trojročný (K3)';"),
                   Longer("c_krmiv", "1=1", "new.nazov='Kukuričný šrot s pšeničnými otrubami a hrachom';")},
                  {S("Kapor rybničný šupinatý trojročný (K3)"), S("Kukuričný šrot s pšeničnými otrubami a hrachom")}},
        TLongCase{"PR_Ulovky.rpf",
                  P::Ulovky,
                  {kGroundLong, kFishLong, kPermitHolderLong},
                  {S("Štrkovisko pri železničnej stanici Kraľovany"),
                   S("Kapor rybničný šupinatý trojročný násadový (K3)"),
                   S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta")}},
        TLongCase{
            "Ceniny01.rpf",
            P::Ceniny01,
            {kMemberLong, kMemberNow,
             Longer("c_ceniny", "new.jedin=2", "new.nazov='Povolenka kaprová celoročná pre dôchodcov a ZŤP';")},
            {S("Povolenka kaprová celoročná pre dôchodcov a ZŤP"), S("KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ Ľudmila Alžbeta")}},
        TLongCase{"Ceniny02.rpf",
                  P::Ceniny02,
                  {Longer("c_ceniny", "new.jedin=2", "new.nazov='Povolenka kaprová celoročná pre dôchodcov a ZŤP';")},
                  {S("Povolenka kaprová celoročná pre dôchodcov a ZŤP")}}),
    [](const auto& info) {
      // The file name up to its first dot, as for the other suites.
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

#undef LONG_PERSON
#undef FULL_NAME_FILLED
#undef FULL_NAME_PRINTED

// --- several records printed together

// The lines a PDF reader finds in a print, each simplified, without the
// empty ones and those of the page's frame (`frame`: the page number, a page
// header), so that each record's part can be set beside its print alone.
QStringList PartLines(const QString& text, const QRegularExpression& frame) {
  // Form feeds split lines too, so a page break never joins two lines.
  QStringList lines;
  for (QString line : QString(text).replace(QChar(0xA0), QLatin1Char(' ')).split(QRegularExpression(S("[\n\f]")))) {
    line = line.simplified();
    // Frame lines repeat on each page; dropping them lets a record's lines match its print alone.
    if (!line.isEmpty() && !frame.match(line).hasMatch()) lines.append(line);
  }
  return lines;
}

// Two records of each template that prints one document (or one block) a
// record, marked together in their register and printed into a PDF, and each
// printed alone.
class SeveralRecords : public ShippedPdf {
public:
  // Two base-permit payments of two items each.
  QList<int> AddBasicPayments() {
    // Each payment is the first item at its price plus a second item; the totals are 25.5 + 12 =
    // 37.5 and 40 + 7.25 = 47.25.
    QList<int> payments;
    const struct {
      int member;
      const char *meno, *priezvisko;
      double first, second, total;
    } paid[] = {{stastny, "Ľubomír", "Šťastný", 25.5, 12, 37.5}, {ciern, "Ján", "Čierny", 40, 7.25, 47.25}};
    for (const auto& p : paid) {
      const int payment = Pay(p.member, 2026, p.first, QDate(2026, 2, 3));
      Exec(S("insert into e_povolenky2 (jedin,e_povolenky,rok,cena,doplnkovy_udaj,typ_platby) "
             "values (gen_id(e_povolenky2_id,1),:E,2026,:C,'známka',0)"),
           {{S("E"), payment}, {S("C"), p.second}});
      Exec(S("update e_povolenky set typ_povolenky=0,meno=:M,priezvisko=:P,spolu=:S where jedin=:J"),
           {{S("M"), QString::fromUtf8(p.meno)},
            {S("P"), QString::fromUtf8(p.priezvisko)},
            {S("S"), p.total},
            {S("J"), payment}});
      payments.append(payment);
    }
    return payments;
  }
  QList<int> AddGuestPayments() {
    QList<int> payments;
    // Two guest payments of different prices, so their prints differ.
    for (const auto& [member, price] : {std::pair{stastny, 25.5}, std::pair{ciern, 8.0}}) {
      payments.append(Pay(member, 2026, price, QDate(2026, 5, 2), 0));
      Exec(S("update e_povolenky set typ_povolenky=2,spolu=:S where jedin=:J"),
           {{S("S"), price}, {S("J"), payments.last()}});
    }
    return payments;
  }
  QList<int> AddCashDocuments() {
    AddCashMovements();
    // Both movements' keys in key order: the income, then the expense.
    return IntColumn(S("select jedin from e_pokladna order by jedin"));
  }
  // An invoice of 60 items, two pages long, and one of a single item.
  QList<int> AddInvoices() {
    Exec(S("insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) "
           "values (gen_id(c_druhy_dokladov_id,1),2026,'FV','Faktúry vystavené',11)"));
    QList<int> keys;
    for (const auto& [number, customer, items] :
         {std::tuple{1, "Rybárske potreby s.r.o.", 60}, std::tuple{2, "Obec Spišská Sobota", 1}}) {
      keys.append(Column(S("select gen_id(e_faktury_id,1) from rdb$database")).value(0).toInt());
      Exec(S("insert into e_faktury (jedin,rok,typ,druh_dokladu,p1,p2,uhradene,datum,odb_nazov,odb_mesto,dod_nazov,"
             "dod_mesto) values (:J,2026,11,'FV',:P,0,0,'2026-12-11',:O,'Košice','MO SRZ Žilina','Žilina')"),
           {{S("J"), keys.last()}, {S("P"), number}, {S("O"), QString::fromUtf8(customer)}});
      // Sixty items of 2 × 50 on the first invoice make it two pages long; the second has one.
      for (int item = 1; item <= items; ++item)
        Exec(S("insert into e_faktury_polozky (jedin,e_faktury,nazov,mnozstvo,mj,mj_zaklad,mj_dph,sadzba_dph) "
               "values (gen_id(e_faktury_polozky_id,1),:F,:N,2,'ks',50,10,20)"),
             {{S("F"), keys.last()}, {S("N"), S("Položka %1").arg(item)}});
    }
    return keys;
  }
  // A second competition of one round beside the first, three competitors in it.
  QList<int> AddCompetitions() {
    AddCompetition();
    // The second competition takes the first league, the only one AddCompetition made.
    Exec(S("insert into e_preteky (jedin,rok,termin_od,termin_do,c_lig,druh,disciplina,miesto,nazov,trat) "
           "values (2,2026,'2026-06-20','2026-06-20',(select min(jedin) from c_lig),'2. kolo','plávaná','Martin',"
           "'Pohár Turca','Turiec')"));
    Exec(S("insert into e_preteky_kola (jedin,e_preteky,cislo,cislo_v_roku,nazov) values (2,2,1,2,'Sobota')"));
    // Entries 101 to 103 reuse competitors 1, 3 and 6 and both teams.
    for (const auto& [key, competitor, team, peg, cips] :
         {std::tuple{101, 1, 1, 1, 700}, std::tuple{102, 3, 2, 2, 1500}, std::tuple{103, 6, 1, 3, 200}})
      Exec(S("insert into e_preteky_pretekari (jedin,e_preteky_kola,e_preteky,c_pretekari,c_druzstva_pretekarov,"
             "sektor,sektor_cislo,cips,trestne_miesto) values (:K,2,2,:P,:D,'A',:S,:C,0)"),
           {{S("K"), key}, {S("P"), competitor}, {S("D"), team}, {S("S"), peg}, {S("C"), cips}});
    // The competitions' fixed keys, 1 and 2.
    return {1, 2};
  }
  // Two inspections of one guard, each with an inspected person, the first
  // with its inspector, the second without one.
  QList<int> AddInspections() {
    const int guard = Column(S("select gen_id(c_clenov_rs_id,1) from rdb$database")).value(0).toInt();
    Exec(S("insert into c_clenov_rs (jedin,c_clenov,cislo_odznaku,cislo_osvedcenia,datum_od) "
           "values (:G,:C,'17','S-17','2020-01-01')"),
         {{S("G"), guard}, {S("C"), stastny}});
    QList<int> keys;
    for (const auto& [day, note, person, offence] : {std::tuple{1, "Ranná kontrola", "Kňazovický", "bez povolenky"},
                                                     std::tuple{2, "Večerná kontrola", "Ďurana", "lov mimo revíru"}}) {
      keys.append(Column(S("select gen_id(e_rs_id,1) from rdb$database")).value(0).toInt());
      Exec(S("insert into e_rs (jedin,rok,kontrola_od,kontrola_do,sukromne_vozidlo,uhradene,poznamka) "
             "values (:E,2026,:OD,:DO,0,1,:N)"),
           {{S("E"), keys.last()},
            {S("OD"), QDateTime(QDate(2026, 5, day), QTime(8, 0))},
            {S("DO"), QDateTime(QDate(2026, 5, day), QTime(12, 0))},
            {S("N"), QString::fromUtf8(note)}});
      // Only the first inspection gets its inspector.
      if (day == 1)
        Exec(S("insert into e_rs_kontrolori (jedin,e_rs,c_clenov_rs) values (gen_id(e_rs_kontrolori_id,1),:E,:G)"),
             {{S("E"), keys.last()}, {S("G"), guard}});
      Exec(S("insert into e_rs_kontrolovani (jedin,e_rs,c_clenov_rs,meno,priezvisko,ulica,mesto,priestupok) "
             "values (gen_id(e_rs_kontrolovani_id,1),:E,:G,'Ďuro',:P,'Lesná 4','Trnava',:O)"),
           {{S("E"), keys.last()},
            {S("G"), guard},
            {S("P"), QString::fromUtf8(person)},
            {S("O"), QString::fromUtf8(offence)}});
    }
    return keys;
  }
  // The competition's first round and a second one, of three competitors.
  QList<int> AddRounds() {
    AddCompetition();
    // A second round of competition 1, with its own three entries.
    Exec(S("insert into e_preteky_kola (jedin,e_preteky,cislo,cislo_v_roku,nazov) values (2,1,2,2,'Nedeľa')"));
    for (const auto& [key, competitor, team, peg, cips] :
         {std::tuple{101, 1, 1, 1, 700}, std::tuple{102, 3, 2, 2, 1500}, std::tuple{103, 6, 1, 3, 200}})
      Exec(S("insert into e_preteky_pretekari (jedin,e_preteky_kola,e_preteky,c_pretekari,c_druzstva_pretekarov,"
             "sektor,sektor_cislo,cips,trestne_miesto) values (:K,2,1,:P,:D,'A',:S,:C,0)"),
           {{S("K"), key}, {S("P"), competitor}, {S("D"), team}, {S("S"), peg}, {S("C"), cips}});
    return {1, 2};
  }
  // Work duty of two members, the first of two days: each member is a record
  // of the print (a group with its total).
  QList<int> AddWorkDuty() {
    for (const auto& [member, day, hours] :
         {std::tuple{stastny, 11, 2.5}, std::tuple{stastny, 18, 3.0}, std::tuple{ciern, 11, 4.0}})
      Exec(S("insert into e_brigady (jedin,rok,datum,c_clenov,hodiny,popis) "
             "values (gen_id(e_brigady_id,1),2026,:D,:C,:H,'Čistenie brehov')"),
           {{S("D"), QDate(2026, 4, day)}, {S("C"), member}, {S("H"), hours}});
    // Returns members, not rows; WorkDuty marks each member's rows.
    return {stastny, ciern};
  }
  // The same work duty, both members exempt from it.
  QList<int> AddExemptWorkDuty() {
    // Both members are made exempt, the rows the third work-duty print shows.
    Exec(S("update c_clenov set brigada_vyzadovat=0 where jedin in (:A,:B)"), {{S("A"), stastny}, {S("B"), ciern}});
    return AddWorkDuty();
  }
  // Marks the rows of the keys in the list.
  static void Mark(TListPattern& list, const QList<int>& keys) {
    // Refreshes before locating, so rows added since are in the list. A key it cannot locate ends
    // Mark with a fatal failure.
    list.btnRefreshClick();
    for (int key : keys) {
      ASSERT_TRUE(list.LocateKey(key)) << key;
      QTest::keyClick(list.gr1, Qt::Key_Insert);
    }
  }
  QList<int> IntColumn(const QString& sql) {
    QList<int> values;
    for (const QVariant& value : Column(sql))
      values.append(value.toInt());
    return values;
  }
};

// A template that prints one document or block per record, with the builder of two records, the
// print of the marked ones, and the frame's lines as an expression.
struct TSeveralCase {
  const char* file;
  QList<int> (SeveralRecords::*add)();
  std::function<void(SeveralRecords&, const QList<int>& marked)> print;
  // An expression matching the frame's lines; "^$" drops nothing beyond the empty lines PartLines
  // already skips.
  const char* frame;  // the lines of the page's frame
  QStringList wanted; // lines the print of both must hold, each of one record
};

void PrintTo(const TSeveralCase& c, std::ostream* os) { *os << c.file; }

class SeveralRecordsOf : public SeveralRecords, public ::testing::WithParamInterface<TSeveralCase> {};

// How each register prints the records marked.
struct Several {
  // Evidencie › Platby za povolenky: the payments marked, then its print (T).
  static void Basic(SeveralRecords&, const QList<int>& marked) {
    // The payments are marked in the basic-permit register and printed with its button.
    TfrmEPovolenky form(nullptr, 2026);
    SeveralRecords::Mark(form.list, marked);
    form.btnTlacClick();
  }
  // The guest payments print from the guest register.
  static void Guest(SeveralRecords&, const QList<int>& marked) {
    TfrmEPovolenkyZO form(nullptr, 2026);
    SeveralRecords::Mark(form.list, marked);
    form.btnTlacClick();
  }
  static void Cash(SeveralRecords&, const QList<int>& marked) {
    // The receipts write their amounts in the program's words; the guard restores the previous
    // function.
    const auto words = TQPLFunctionLibrary::NumberInWords;
    TQPLFunctionLibrary::NumberInWords = NumberToSlovakWords;
    const auto restore = qScopeGuard([words] { TQPLFunctionLibrary::NumberInWords = words; });
    TfrmEPokladna form(nullptr, ProgramSettings.Rok, 1);
    SeveralRecords::Mark(form.list, marked);
    TfrmEPokladnaTlac dialog(&form, form.list);
    dialog.btn1->click();
  }
  static void Invoice(SeveralRecords&, const QList<int>& marked) {
    TfrmEFaktury list(nullptr, ProgramSettings.Rok, 11, 19);
    SeveralRecords::Mark(list.list, marked);
    TfrmEFakturyTlac dialog(&list, list.list, list.TypOd);
    dialog.btn1->click();
  }
  static void Inspection(SeveralRecords&, const QList<int>& marked) {
    TfrmERS form(nullptr, ProgramSettings.Rok);
    SeveralRecords::Mark(form.list, marked);
    form.btnTlacClick();
  }
  // The work duty of the members marked: all their rows, by name or of the
  // exempt members only.
  static void WorkDuty(SeveralRecords& f, const QList<int>& members, bool exempt) {
    // Gathers every row of each member, so a member's two days print together.
    QList<int> rows;
    for (int member : members)
      rows += f.IntColumn(S("select jedin from e_brigady where c_clenov=%1 order by jedin").arg(member));
    TfrmEBrigady form(nullptr, 2026);
    SeveralRecords::Mark(form.list, rows);
    TfrmEBrigadyTlac dialog(&form, form.list);
    (exempt ? dialog.btn3 : dialog.btn1)->click();
  }
  static void Competition(SeveralRecords&, const QList<int>& marked) {
    TfrmEPreteky form(nullptr, 2026);
    SeveralRecords::Mark(form.list, marked);
    form.list.btnTlacClick();
  }
  static void Round(SeveralRecords&, const QList<int>& marked, bool weighing) {
    TfrmEPreteky form(nullptr, 2026);
    form.list.btnRefreshClick();
    // The rounds tab must show for Kola() to hold the rounds of the current competition.
    form.tabs.ShowTab(1);
    SeveralRecords::Mark(form.Kola(), marked);
    TfrmEPretekyKolaTlac dialog(&form, form.Kola());
    (weighing ? dialog.btn2 : dialog.btn1)->click();
  }
};

// Each record's part of a print of several marked records is its print
// alone, line for line, in the order of the print: a receipt keeps its total
// and its signature line, whichever receipt it is.
TEST_P(SeveralRecordsOf, EachRecordsPartIsItsPrintAlone) {
  const TSeveralCase& c = GetParam();
  // Calls the case's builder on this fixture through its member pointer.
  const QList<int> keys = (this->*c.add)();
  ASSERT_EQ(keys.size(), 2);
  // Skips after the data exist but before any print, since empty reads would otherwise fail the
  // checks below.
  if (QStandardPaths::findExecutable(S("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QRegularExpression frame(QString::fromUtf8(c.frame));
  // Both records marked together, then each record alone, each into its own PDF.
  const QString together = PrintedText(S("spolu.pdf"), [&] { c.print(*this, keys); });
  QList<QStringList> alone;
  for (int key : keys)
    alone.append(PartLines(PrintedText(S("sam-%1.pdf").arg(key), [&] { c.print(*this, {key}); }), frame));
  ASSERT_FALSE(alone[0].isEmpty() || alone[1].isEmpty());
  // Different lines alone, or a print repeating one record would pass.
  EXPECT_NE(alone[0], alone[1]);
  const QStringList printed = PartLines(together, frame);
  // Each wanted line appears exactly once in the print of both.
  for (const QString& line : c.wanted)
    EXPECT_EQ(printed.count(line), 1) << line.toStdString() << " in:\n"
                                      << printed.join(QLatin1Char('\n')).toStdString();
  // The records may print in either order, but each part must match its print alone line for line.
  EXPECT_TRUE(printed == alone[0] + alone[1] || printed == alone[1] + alone[0])
      << "together:\n"
      << printed.join(QLatin1Char('\n')).toStdString() << "\n\nalone:\n"
      << alone[0].join(QLatin1Char('\n')).toStdString() << "\n\nand alone:\n"
      << alone[1].join(QLatin1Char('\n')).toStdString();
}

// Cases are named after the file without its extension; the wanted lines are left empty where no
// line is singled out.
INSTANTIATE_TEST_SUITE_P(
    Reports, SeveralRecordsOf,
    ::testing::Values(
        TSeveralCase{"Brigady01.rpf", &SeveralRecords::AddWorkDuty,
                     [](SeveralRecords& f, const QList<int>& marked) { Several::WorkDuty(f, marked, false); },
                     "^Brigády podľa mena$|^Dátum Popis práce Hodiny$|^Strana \\d+ z \\d+$"},
        TSeveralCase{"Brigady03.rpf", &SeveralRecords::AddExemptWorkDuty,
                     [](SeveralRecords& f, const QList<int>& marked) { Several::WorkDuty(f, marked, true); },
                     "^Brigády členov oslobodených od brigád$|^Dátum Popis práce Hodiny$|^Strana \\d+ z \\d+$"},
        TSeveralCase{"POV_Zakl.rpf",
                     &SeveralRecords::AddBasicPayments,
                     Several::Basic,
                     "^$",
                     {S("Spolu 37,50 €"), S("Spolu 47,25 €")}},
        TSeveralCase{"POV_Host.rpf", &SeveralRecords::AddGuestPayments, Several::Guest, "^$"},
        TSeveralCase{"PokDoklad.rpf", &SeveralRecords::AddCashDocuments, Several::Cash, "^$"},
        TSeveralCase{"VF01.rpf", &SeveralRecords::AddInvoices, Several::Invoice, "^$"},
        TSeveralCase{"KontrolaRS.rpf",
                     &SeveralRecords::AddInspections,
                     Several::Inspection,
                     "^Strana \\d+ z \\d+$|^Kontroly rybárskej stráže",
                     {S("Kontrolovaný: Kňazovický Ďuro, Trnava, Lesná 4 bez povolenky"),
                      S("Kontrolovaný: Ďurana Ďuro, Trnava, Lesná 4 lov mimo revíru")}},
        TSeveralCase{"PR_VKP.rpf", &SeveralRecords::AddRounds,
                     [](SeveralRecords& f, const QList<int>& marked) { Several::Round(f, marked, false); }, "^$"},
        TSeveralCase{"PR_VP.rpf", &SeveralRecords::AddCompetitions, Several::Competition, "^$"},
        TSeveralCase{"PR_VT.rpf", &SeveralRecords::AddRounds,
                     [](SeveralRecords& f, const QList<int>& marked) { Several::Round(f, marked, true); }, "^$"}),
    [](const auto& info) {
      // The same naming as the other suites.
      const std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

} // namespace
