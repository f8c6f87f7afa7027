/*
 * Reads and writes the database rows that belong to a permit payment and its items: one
 * stock-issue row in e_ceniny and one cash-income row in e_pokladna per item, the holder's data
 * copied from the payment onto those rows, a member's checks taken from last year's permits, work
 * hours and fines, and the guest item of a payment. Every function works through the one TIBQuery
 * it is given and closes it before setting new SQL, so whatever the caller had open on it is lost.
 * New keys come from ServerSql::NextKey spliced into the SQL or from TakeNextKey, and running
 * numbers are the year's maximum plus one. The two item writers look up the row linked to the item
 * and update it, or insert one when there is none.
 */
#include "registers/permits/PermitRows.h"
#include "core/DataSet.h"
#include "db/IBQuery.h"
#include "db/ServerSql.h"
#include "registers/common/AmountSql.h"
#include "registers/permits/PermitRules.h"
#include <QtCore/QStringList>

namespace {
// Runs a statement that returns no rows, built from lines joined with newlines; it closes first so
// a query left open by an earlier select can take the new SQL.
void PermitRowsRun(TIBQuery& q, const QStringList& sql, const QVariantMap& params) {
  q.Close();
  q.SetSQL(sql.join(QLatin1Char('\n')));
  q.SetParamValues(params);
  q.ExecSQL();
}

// The key of the first row `sql` selects, 0 when none.
int PermitRowsFirstKey(TIBQuery& q, const QString& sql, const QVariantMap& params) {
  q.Close();
  q.SetSQL(sql);
  q.SetParamValues(params);
  q.Open();
  // Only column 0 is read, so the SQL must select the key as its first column.
  const int key = q.IsEmpty() ? 0 : q.FieldByNumber(0).AsInteger();
  // Closed again so the same query is free for the caller's next statement.
  q.Close();
  return key;
}

// Subquery of the item keys of the payment bound as :PAYMENT; the stamping updates splice it in so
// they touch only that payment's rows.
const QString kItemsOfPayment = QStringLiteral("(SELECT JEDIN FROM E_POVOLENKY2 WHERE E_POVOLENKY=:PAYMENT)");
} // namespace

// The next payment number of a kind within the year :ROK: the largest cislo plus one, or 1 when
// the year has none of that kind yet, so numbers 1 to 7 give 8. The kind is written in as a
// number, while :ROK stays a parameter for the caller to bind.
QString NextPaymentNumberExpression(int kind) {
  return QStringLiteral("(select coalesce(max(cislo)+1,1) from e_povolenky where rok=:ROK and typ_povolenky=%1)")
      .arg(kind);
}

// Keeps a stock-issue row for the permit item: it updates the row linked to the item when there is
// one and inserts one otherwise.
void WritePermitStockIssue(TIBQuery& q, const TPermitItemRows& item) {
  const QVariantMap params{{QStringLiteral("E_POVOLENKY2"), item.Item},
                           {QStringLiteral("C_CENINY"), item.Ceniny},
                           {QStringLiteral("CENA"), item.Cena},
                           {QStringLiteral("ODVOD_JUX"), item.OdvodJux},
                           {QStringLiteral("POZNAMKA"), item.Poznamka}};
  if (PermitRowsFirstKey(q, QStringLiteral("select first 1 jedin from e_ceniny where e_povolenky2=:J"),
                         {{QStringLiteral("J"), item.Item}}) != 0) {
    // The update matches on E_POVOLENKY2, so every row linked to the item gets the values, not
    // only the one found.
    PermitRowsRun(q,
                  {QStringLiteral("UPDATE E_CENINY SET C_CENINY=:C_CENINY,CENA=:CENA,ODVOD_JUX=:ODVOD_JUX,"),
                   QStringLiteral("POZNAMKA=:POZNAMKA WHERE E_POVOLENKY2=:E_POVOLENKY2")},
                  params);
    return;
  }
  // ROK is bound only for the insert, since the update statement has no :ROK.
  QVariantMap insert = params;
  insert.insert(QStringLiteral("ROK"), item.Rok);
  // The new row takes its key from the E_CENINY_ID expression and its CISLO as the year's next
  // number, and has SMER_POHYBU and MNOZSTVO both set to -1.
  PermitRowsRun(q,
                {QStringLiteral("INSERT INTO E_CENINY (JEDIN,ROK,CISLO,SMER_POHYBU,C_CENINY,CENA,ODVOD_JUX,"),
                 QStringLiteral("MNOZSTVO,E_POVOLENKY2,POZNAMKA)"),
                 QStringLiteral("VALUES (%1,:ROK,(select coalesce(max(cislo)+1,1) from e_ceniny where rok=:ROK),")
                     .arg(ServerSql::NextKey(QStringLiteral("E_CENINY_ID"))),
                 QStringLiteral("-1,:C_CENINY,:CENA,:ODVOD_JUX,-1,:E_POVOLENKY2,:POZNAMKA)")},
                insert);
}

// Keeps the item's cash-income row in step with its price: a price of zero removes the row, and
// any other price updates the linked row or inserts one.
void WritePermitCashIncome(TIBQuery& q, const TPermitItemRows& item) {
  const int cashRow =
      PermitRowsFirstKey(q, QStringLiteral("select first 1 jedin from e_pokladna where e_povolenky2=:J"),
                         {{QStringLiteral("J"), item.Item}});
  if (item.Cena == 0) {
    if (cashRow == 0) return;
    // Unlinked first: the database refuses to delete a cash row of an existing item.
    PermitRowsRun(q, {QStringLiteral("update e_pokladna set e_povolenky2=null where jedin=:J")},
                  {{QStringLiteral("J"), cashRow}});
    // Deletes by the row's own key, because its link to the item was cleared just before.
    PermitRowsRun(q, {QStringLiteral("delete from e_pokladna where jedin=:J")}, {{QStringLiteral("J"), cashRow}});
    return;
  }
  // POPIS is cut to 50 characters; the income goes into both PRIJEM_ZAKLAD and PRIJEM, with
  // PRIJEM_DPH set to 0.
  const QVariantMap amounts{{QStringLiteral("E_POVOLENKY2"), item.Item},
                            {QStringLiteral("POPIS"), item.Popis.left(50)},
                            {QStringLiteral("PRIJEM"), item.Cena}};
  if (cashRow != 0) {
    PermitRowsRun(q,
                  {QStringLiteral("UPDATE E_POKLADNA SET POPIS=:POPIS,PRIJEM_ZAKLAD=:PRIJEM,"),
                   QStringLiteral("PRIJEM_DPH=0,PRIJEM=:PRIJEM WHERE E_POVOLENKY2=:E_POVOLENKY2")},
                  amounts);
    return;
  }
  // Year and document kind and type are bound only for the insert.
  QVariantMap insert = amounts;
  insert.insert(QStringLiteral("ROK"), item.Rok);
  insert.insert(QStringLiteral("DRUH_DOKLADU"), item.DruhDokladu);
  insert.insert(QStringLiteral("TYP"), item.TypDokladu);
  // P1 is the next number within the year and DRUH_DOKLADU, so existing P1 values 3 and 5 give 6;
  // P2 and SMER_POHYBU are 1, and the VAT rate and all expense columns are 0.
  PermitRowsRun(
      q,
      {QStringLiteral("INSERT INTO E_POKLADNA (JEDIN,ROK,DRUH_DOKLADU,TYP,P1,P2,SMER_POHYBU,POPIS,"),
       QStringLiteral("SADZBA_DPH,PRIJEM_ZAKLAD,PRIJEM_DPH,PRIJEM,VYDAJ_ZAKLAD,VYDAJ_DPH,VYDAJ,E_POVOLENKY2)"),
       QStringLiteral("VALUES (%1,:ROK,:DRUH_DOKLADU,:TYP,").arg(ServerSql::NextKey(QStringLiteral("E_POKLADNA_ID"))),
       QStringLiteral("(select coalesce(max(P1+1),1) from e_pokladna where rok=:ROK and DRUH_DOKLADU=:DRUH_DOKLADU),"),
       QStringLiteral("1,1,:POPIS,0,:PRIJEM,0,:PRIJEM,0,0,0,:E_POVOLENKY2)")},
      insert);
}

// Copies the payment's date, member and holder onto its items' stock and cash rows, then
// recomputes the payment's SPOLU; for a payment key with no row it writes nothing.
void StampPaymentRows(TIBQuery& q, int payment) {
  q.Close();
  q.SetSQL(QStringLiteral("select datum,c_clenov,titul,meno,priezvisko,ulica,psc,mesto,nazov_uplny\n"
                          "from e_povolenky where jedin=:PAYMENT"));
  q.ParamByName(QStringLiteral("PAYMENT")).SetValue(payment);
  q.Open();
  if (q.IsEmpty()) {
    q.Close();
    return;
  }
  // Both lambdas read the current row, so they must be used before the query is closed below.
  auto value = [&q](const char* column) { return q.FieldByName(QString::fromLatin1(column)).AsVariant(); };
  auto text = [&q](const char* column) { return q.FieldByName(QString::fromLatin1(column)).AsString(); };
  // The stock update binds exactly these four values; the cash copy drops NAZOV_UPLNY, which its
  // statement does not use, and adds the composed name and the address.
  const QVariantMap holder{{QStringLiteral("PAYMENT"), payment},
                           {QStringLiteral("DATUM"), value("DATUM")},
                           {QStringLiteral("C_CLENOV"), value("C_CLENOV")},
                           {QStringLiteral("NAZOV_UPLNY"), value("NAZOV_UPLNY")}};
  QVariantMap cash = holder;
  cash.remove(QStringLiteral("NAZOV_UPLNY"));
  const QString name = CashRowName(text("PRIEZVISKO"), text("MENO"), text("TITUL"));
  // An empty composed name is stored as NULL rather than as an empty string.
  cash.insert(QStringLiteral("NAZOV"), name.isEmpty() ? QVariant() : QVariant(name));
  cash.insert(QStringLiteral("ULICA"), value("ULICA"));
  cash.insert(QStringLiteral("PSC"), value("PSC"));
  cash.insert(QStringLiteral("MESTO"), value("MESTO"));
  // Closed only after every field is read, because the same query then runs the updates.
  q.Close();
  PermitRowsRun(q,
                {QStringLiteral("UPDATE E_CENINY SET DATUM=:DATUM,C_CLENOV=:C_CLENOV,NAZOV_UPLNY=:NAZOV_UPLNY"),
                 QStringLiteral("WHERE E_POVOLENKY2 IN ") + kItemsOfPayment},
                holder);
  PermitRowsRun(q,
                {QStringLiteral("UPDATE E_POKLADNA SET DATUM=:DATUM,C_CLENOV=:C_CLENOV,NAZOV=:NAZOV,"),
                 QStringLiteral("ULICA=:ULICA,PSC=:PSC,MESTO=:MESTO"),
                 QStringLiteral("WHERE E_POVOLENKY2 IN ") + kItemsOfPayment},
                cash);
  // SPOLU becomes the sum of CENA over all the payment's items, or 0 when it has none.
  PermitRowsRun(q,
                {QStringLiteral("UPDATE E_POVOLENKY SET SPOLU=(SELECT COALESCE(SUM(CENA),0) FROM E_POVOLENKY2"),
                 QStringLiteral("WHERE E_POVOLENKY=:PAYMENT) WHERE JEDIN=:PAYMENT")},
                {{QStringLiteral("PAYMENT"), payment}});
}

// Gathers a member's checks for the year rok: permit returns and work hours come from rok - 1,
// while unpaid fines come from every year.
TMemberChecks ReadMemberChecks(TIBQuery& q, int clen, int rok, bool workRequired, int prescribedHours) {
  const QVariantMap lastYear{{QStringLiteral("CLEN"), clen}, {QStringLiteral("ROK"), rok - 1}};
  auto open = [&q](const QString& sql, const QVariantMap& params) {
    q.Close();
    q.SetSQL(sql);
    q.SetParamValues(params);
    q.Open();
  };
  TMemberChecks checks;
  // Every permit of last year counts, not the first the database returns.
  open(QStringLiteral("select a.povolenka_vratena_dna from e_povolenky2 a\n"
                      "join e_povolenky b on b.jedin=a.e_povolenky\n"
                      "where a.typ_platby=0 and b.rok=:ROK and b.c_clenov=:CLEN"),
       lastYear);
  // The return dates of the items with payment type 0, nulls included, one per row.
  QList<QVariant> returned;
  for (q.First(); !q.Eof(); q.Next())
    returned.append(q.FieldByNumber(0).AsVariant());
  checks.Returned = CheckPermitReturns(returned, rok);
  // Hours are the summing expression QuantitySumSql gives for hodiny over last year's work rows,
  // read from column 0.
  open(QStringLiteral("select %1 from e_brigady where c_clenov=:CLEN and rok=:ROK")
           .arg(QuantitySumSql(QStringLiteral("hodiny"))),
       lastYear);
  checks.Hours = q.FieldByNumber(0).AsFloat();
  checks.HoursShort = WorkDutyShort(workRequired, checks.Hours, prescribedHours);
  // Outstanding fines are the fine minus the amount paid, summed over the member's unsettled
  // offences (vybaveny=0) of any year.
  open(QStringLiteral("select sum(pokuta-pokuta_zaplatena) from e_priestupky where vybaveny=0 and c_clenov=:CLEN"),
       {{QStringLiteral("CLEN"), clen}});
  checks.Fines = q.FieldByNumber(0).AsFloat();
  checks.FinesDue = FinesDue(checks.Fines);
  q.Close();
  return checks;
}

// Writes a payment's guest item and returns its key. It reuses the first item row of the payment
// or, when there is none, takes a new key and inserts one. Columns that are missing from values
// are bound as a null QVariant, and TYP_PLATBY is always written as 0.
int WriteGuestPermitItem(TIBQuery& q, int payment, int kind, int rok, const QVariantMap& values) {
  // Both the insert and the update are built from this list, so the parameter names always match
  // the column names.
  static const QStringList columns{QStringLiteral("TYP_PLATBY"),
                                   QStringLiteral("C_CENINY"),
                                   QStringLiteral("CENA"),
                                   QStringLiteral("ODVOD_JUX"),
                                   QStringLiteral("DOPLNKOVY_UDAJ"),
                                   QStringLiteral("CISLO_ZAKLADNEJ_POVOLENKY"),
                                   QStringLiteral("PLATNOST"),
                                   QStringLiteral("PLATNOST_OD"),
                                   QStringLiteral("PLATNOST_DO"),
                                   QStringLiteral("C_REVIRY_JUX"),
                                   QStringLiteral("C_ZO")};
  q.Close();
  q.SetSQL(QStringLiteral("select jedin from e_povolenky2 where e_povolenky=:JEDIN"));
  q.ParamByName(QStringLiteral("JEDIN")).SetValue(payment);
  q.Open();
  // Only the first item the query returns is rewritten; any further items of the payment are left
  // as they are.
  int item = q.IsEmpty() ? 0 : q.FieldByNumber(0).AsInteger();
  q.Close();
  const bool adding = item == 0;
  if (adding) item = TakeNextKey(q, QStringLiteral("E_POVOLENKY2_ID"));
  if (adding) {
    // Builds "TYP_PLATBY,C_CENINY,…" for the columns and ":TYP_PLATBY,:C_CENINY,…" for the values,
    // because the template puts a colon before %2.
    q.SetSQL(QStringLiteral("INSERT INTO E_POVOLENKY2 (JEDIN,TYP_POVOLENKY,E_POVOLENKY,ROK,%1)\n"
                            "VALUES (:JEDIN,:TYP_POVOLENKY,:E_POVOLENKY,:ROK,:%2)")
                 .arg(columns.join(QLatin1Char(',')), columns.join(QStringLiteral(",:"))));
    q.ParamByName(QStringLiteral("TYP_POVOLENKY")).SetValue(kind);
    q.ParamByName(QStringLiteral("E_POVOLENKY")).SetValue(payment);
    q.ParamByName(QStringLiteral("ROK")).SetValue(rok);
  } else {
    QStringList assignments;
    for (const QString& column : columns)
      assignments.append(column + QStringLiteral("=:") + column);
    q.SetSQL(QStringLiteral("UPDATE E_POVOLENKY2 SET %1\nWHERE JEDIN=:JEDIN").arg(assignments.join(QLatin1Char(','))));
  }
  // JEDIN is a parameter of both statements, as the new key or the found one.
  q.ParamByName(QStringLiteral("JEDIN")).SetValue(item);
  for (const QString& column : columns)
    q.ParamByName(column).SetValue(values.value(column));
  // Set after the loop, so it overrides any TYP_PLATBY given in values.
  q.ParamByName(QStringLiteral("TYP_PLATBY")).SetValue(0);
  q.ExecSQL();
  return item;
}
