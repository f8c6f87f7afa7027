/*
 * Builds the SQL of the accounting registers as text. The Select… functions add a select's lines,
 * its where condition and its named parameters to a TListQuery. The …List functions wrap each
 * select into a TListStatement with the shared key column and a map from a list column's name to
 * the expression it sorts by; the sort expressions name the select's aliases or, for computed
 * columns, their positions. The remaining functions return standalone statements whose :NAME
 * parameters the dialogs bind, and their column names match the names the dialogs read the rows
 * by.
 */
#include "registers/accounting/AccountingQueries.h"

// Issued documents fall in 11-19 and 41-49, so typOd 11 or 45 gives true and 21 or 31 gives false.
bool InvoicePartnerIsCustomer(int typOd) { return (typOd >= 11 && typOd <= 19) || (typOd >= 41 && typOd <= 49); }

void SelectPartners(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.nazov,a.ulica,a.mesto,a.ico from C_partneri a"));
}

void SelectDocumentKinds(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.skratka,a.nazov,b.text as typ"));
  q.Add(QStringLiteral("from c_druhy_dokladov a"));
  // With a left join, a kind whose type has no matching option row is still listed, with a null
  // TYP.
  q.Add(QStringLiteral("left join ponuky b on b.cislo=a.typ and b.zaradenie='druh_dokladu'"));
}

void SelectMovements(TListQuery& q, int rok, int typ) {
  q.Add(QStringLiteral("select a.jedin,a.druh_dokladu,a.p1,a.p2,a.datum,"));
  q.Add(QStringLiteral("a.popis,a.nazov_uplny as partner,a.prijem,a.vydaj"));
  q.Add(QStringLiteral("from e_pokladna a"));
  q.Where(QStringLiteral("a.rok=:ROK and a.typ=:TYP"));
  q.Params.insert(QStringLiteral("ROK"), rok);
  q.Params.insert(QStringLiteral("TYP"), typ);
}

void FilterMovements(TListQuery& q, const TMovementFilter& filter) {
  // Each filter field maps to one column and one parameter name. None of these names is ROK or
  // TYP, so they do not clash with the parameters SelectMovements binds.
  WhereInRange(q, QStringLiteral("a.datum"), QStringLiteral("DATUM"), filter.Date);
  WhereEquals(q, QStringLiteral("a.druh_dokladu"), QStringLiteral("DRUH_DOKLADU"), filter.Kind);
  WhereInRange(q, QStringLiteral("a.p1"), QStringLiteral("CISLO"), filter.Number);
  WhereEquals(q, QStringLiteral("a.smer_pohybu"), QStringLiteral("SMER_POHYBU"), filter.Direction);
  WhereContains(q, QStringLiteral("a.popis"), QStringLiteral("POPIS"), filter.Description);
  WhereEquals(q, QStringLiteral("a.c_clenov"), QStringLiteral("C_CLENOV"), filter.Member);
  WhereEquals(q, QStringLiteral("a.c_partneri"), QStringLiteral("C_PARTNERI"), filter.Partner);
  WhereEquals(q, QStringLiteral("a.nazov_uplny"), QStringLiteral("NAZOV_UPLNY"), filter.Other);
}

void SelectLedger(TListQuery& q, int rok, int typ, int uhrady) {
  q.Add(QStringLiteral("select a.jedin,a.rok,a.druh_dokladu,a.typ,a.p1,a.p2,"));
  q.Add(QStringLiteral("a.datum,a.datum_splatnosti,a.variabilny_symbol,"));
  q.Add(QStringLiteral("a.partner_jedin,a.partner,a.pohladavka,a.zavazok"));
  // The open items come from the stored procedure, with its three inputs bound as parameters.
  q.Add(QStringLiteral("from sp_saldokonto(:ROK,:TYP,:UHRADY) a"));
  q.Params.insert(QStringLiteral("ROK"), rok);
  q.Params.insert(QStringLiteral("TYP"), typ);
  q.Params.insert(QStringLiteral("UHRADY"), uhrady);
}

void SelectInvoices(TListQuery& q, int rok, int typOd, int typDo) {
  // The register's partner side picks the column prefix: typOd 21 gives a.dod_, so the partner is
  // built from a.dod_nazov and a.dod_mesto, and ICO is a.dod_ico.
  const QString side = InvoicePartnerIsCustomer(typOd) ? QStringLiteral("a.odb_") : QStringLiteral("a.dod_");
  // Example: the name 'Alfa' with a null town yields 'Alfa', and a name and a town together yield
  // 'Alfa, ' followed by the town. When both are empty, the town's own value comes through,
  // whether null or empty.
  const QString name = side + QStringLiteral("nazov"), town = side + QStringLiteral("mesto");
  // A missing name or town leaves the other part, not an empty text.
  q.Add(QStringLiteral("select case when coalesce(%1,'')='' then %2 when coalesce(%2,'')='' then %1 "
                       "else %1||', '||%2 end as partner,%3ico as ico,")
            .arg(name, town, side));
  q.Add(QStringLiteral("a.druh_dokladu,a.p1,a.datum,a.datum_splatnosti,a.variabilny_symbol,"));
  q.Add(QStringLiteral("a.spolu,a.uhradene,a.jedin"));
  q.Add(QStringLiteral("from e_faktury a"));
  q.Where(QStringLiteral("a.rok=:ROK and a.typ between :TYP_OD and :TYP_DO"));
  q.Params.insert(QStringLiteral("ROK"), rok);
  q.Params.insert(QStringLiteral("TYP_OD"), typOd);
  q.Params.insert(QStringLiteral("TYP_DO"), typDo);
}

QStringList InvoiceItemsSql() {
  // The two computed columns first: the grid sorts them by position.
  return {QStringLiteral("select a.zaklad,a.dph,"), QStringLiteral("a.jedin,a.nazov,a.mnozstvo,a.mj,a.mj_zaklad"),
          QStringLiteral("from e_faktury_polozky a"), QStringLiteral("where a.e_faktury=:JEDIN")};
}

namespace {
const QString kAccountingKey = QStringLiteral("a.jedin");
} // namespace

TListStatement PartnersList() {
  return TListStatement(SelectPartners, kAccountingKey)
      .SortBy({{"NAZOV", "a.nazov"}, {"ULICA", "a.ulica"}, {"MESTO", "a.mesto"}, {"ICO", "a.ico"}});
}

TListStatement DocumentKindsList() {
  // PerYear names the column that the list's year applies to; the select does not return that
  // column.
  return TListStatement(SelectDocumentKinds, kAccountingKey)
      .PerYear(QStringLiteral("a.rok"))
      .SortBy({{"SKRATKA", "a.skratka"}, {"NAZOV", "a.nazov"}, {"TYP", "b.text"}});
}

TListStatement MovementsList(int rok, int typ) {
  // The year and type are captured by value, so every rebuild of the query binds the same ones.
  return TListStatement([rok, typ](TListQuery& q) { SelectMovements(q, rok, typ); }, kAccountingKey)
      .SortBy({{"DRUH_DOKLADU", "a.druh_dokladu"},
               {"P1", "a.p1"},
               {"P2", "a.p2"},
               {"DATUM", "a.datum"},
               {"PARTNER", "a.nazov_uplny"},
               {"POPIS", "a.popis"},
               {"PRIJEM", "a.prijem"},
               {"VYDAJ", "a.vydaj"}});
}

TListStatement LedgerList(int rok, std::function<TLedgerChoice()> choice) {
  return TListStatement(
             [rok, choice](TListQuery& q) {
               // The choice is asked for each time the query is built, so a refresh takes the type
               // and paid-state filters as they stand then.
               const TLedgerChoice chosen = choice();
               SelectLedger(q, rok, chosen.Typ, chosen.Uhrady);
             },
             kAccountingKey)
      .SortBy({{"ROK", "a.rok"},
               {"DRUH_DOKLADU", "a.druh_dokladu"},
               {"P1", "a.p1"},
               {"DATUM", "a.datum"},
               {"DATUM_SPLATNOSTI", "a.datum_splatnosti"},
               {"VARIABILNY_SYMBOL", "a.variabilny_symbol"},
               {"PARTNER", "a.partner"},
               {"POHLADAVKA", "a.pohladavka"},
               {"ZAVAZOK", "a.zavazok"}});
}

TListStatement InvoicesList(int rok, int typOd, int typDo) {
  // PARTNER is a case expression with no plain column behind it, and it and ICO lead the select,
  // so both sort by their positions 1 and 2.
  return TListStatement([rok, typOd, typDo](TListQuery& q) { SelectInvoices(q, rok, typOd, typDo); }, kAccountingKey)
      .SortBy({{"DRUH_DOKLADU", "a.druh_dokladu"},
               {"P1", "a.p1"},
               {"DATUM", "a.datum"},
               {"DATUM_SPLATNOSTI", "a.datum_splatnosti"},
               {"VARIABILNY_SYMBOL", "a.variabilny_symbol"},
               {"PARTNER", "1"},
               {"ICO", "2"},
               {"SPOLU", "a.spolu"},
               {"UHRADENE", "a.uhradene"}});
}

TListStatement InvoiceItemsList() {
  // ZAKLAD and DPH sort as positions 1 and 2, which is their place at the head of InvoiceItemsSql.
  return TListStatement(InvoiceItemsSql(), kAccountingKey)
      .SortBy({{"NAZOV", "a.nazov"},
               {"MJ_ZAKLAD", "a.mj_zaklad"},
               {"MNOZSTVO", "a.mnozstvo"},
               {"MJ", "a.mj"},
               {"ZAKLAD", "1"},
               {"DPH", "2"}});
}

// With numbers 1 to 7 stored, a bank movement gets 7 (the same statement) and a cash one gets 8.
// With none stored, both get 1.
QString NextMovementNumberSql(bool bank) {
  return bank ? QStringLiteral("select coalesce(max(P1),1) from e_pokladna\n"
                               "where rok=:ROK and druh_dokladu=:DD")
              : QStringLiteral("select coalesce(max(P1+1),1) from e_pokladna\n"
                               "where rok=:ROK and druh_dokladu=:DD");
}

// Items count within one number: with items 1 to 3 under :P1 the next is 4, and the first item of
// a number is 1.
QString NextMovementItemSql() {
  return QStringLiteral("select coalesce(max(P2+1),1) from e_pokladna\n"
                        "where rok=:ROK and druh_dokladu=:DD and p1=:P1");
}

QString InvoiceTypeSql() { return QStringLiteral("SELECT TYP FROM E_FAKTURY WHERE JEDIN=:JEDIN"); }

// Example: an invoice of 100 that the stored movement :POHYB paid 40 of shows a receivable of 60,
// and editing that movement yields UHRADA 60 + 40 = 100. A :POHYB not tied to this invoice matches
// no row and adds 0. COALESCE on PARTNER keeps DOKLAD from turning null, since || with a null
// yields null.
QString LedgerItemSql() {
  // Any movement's income lowers the open amount by its sum: the stored row of :POHYB is added back.
  return QStringLiteral("SELECT DRUH_DOKLADU||'-'||P1||'/'||ROK||' - '||COALESCE(PARTNER,'') AS DOKLAD,\n"
                        "POHLADAVKA-ZAVAZOK+COALESCE((SELECT PRIJEM-VYDAJ FROM E_POKLADNA\n"
                        "WHERE JEDIN=:POHYB AND E_FAKTURY=:JEDIN),0) AS UHRADA,PARTNER_JEDIN,TYP\n"
                        "FROM sp_saldokonto(:ROK,0,0) WHERE JEDIN=:JEDIN");
}

// Each column keeps its bare name as its alias, so readers find NAZOV on either side: typ 22 gives
// DOD_NAZOV AS NAZOV, and typ 11 gives ODB_NAZOV AS NAZOV.
QString InvoicePartnerSql(int typ) {
  const QString side = typ >= 21 && typ <= 23 ? QStringLiteral("DOD_") : QStringLiteral("ODB_");
  QStringList columns;
  for (const char* column : {"NAZOV", "ULICA", "MESTO", "PSC", "ICO", "DIC", "IC_DPH", "JEDIN"})
    columns.append(side + QString::fromLatin1(column) + QStringLiteral(" AS ") + QString::fromLatin1(column));
  return QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
         QStringLiteral("\nFROM E_FAKTURY WHERE JEDIN=:JEDIN");
}

// max(P1)+1 over no rows is null, so coalesce starts each kind's numbering at 1 in each year.
QString NextInvoiceNumberSql() {
  return QStringLiteral("select coalesce(max(P1)+1,1) from e_faktury\n"
                        "where rok=:ROK and druh_dokladu=:DD");
}

// The column names are those of kIdentityColumns plus UCET_SS, and the invoice dialog reads its
// partner's row by them.
QString PartnerIdentitySql() {
  return QStringLiteral("SELECT NAZOV,ULICA,PSC,MESTO,ICO,DIC,IC_DPH,UCET_PREDCISLIE,\n"
                        "UCET_CISLO,UCET_KOD,UCET_IBAN,UCET_SS\n"
                        "FROM C_PARTNERI WHERE JEDIN=:JEDIN");
}
