/*
 * Runs the member registers' reads and the member import's writes as single statements on a query
 * the caller supplies. Each read goes through Open, takes the values it needs from the result and
 * closes the query before it returns, so one query can serve call after call. The writes execute
 * without opening a result set and leave the commit to the caller's unit of work. InsertMember
 * keeps its statement in a static string, and a run of inserts on one query sets that text only
 * once.
 */
#include "registers/members/MemberRows.h"
#include "db/IBQuery.h"
#include "db/ServerSql.h"
#include "registers/common/AmountSql.h"
#include <QtCore/QStringList>

namespace {
// Opens `sql` with `params` bound; the caller reads and closes.
void Open(TIBQuery& q, const QString& sql, const QVariantMap& params) {
  q.SetSQL(sql);
  q.SetParamValues(params);
  q.Open();
}
} // namespace

// Two counts in turn on the same query. The first counts every row of c_clenov. The second counts
// the persons whose jedin has an e_povolenky row of year ROK, where that e_povolenky row has an
// e_povolenky2 row with typ_platby 2 in the same year. ROK appears twice in the text but is bound
// once by name.
TMemberCounts CountMembers(TIBQuery& q, int rok) {
  TMemberCounts counts;
  Open(q, QStringLiteral("select count(*) from c_clenov"), {});
  // count(*) always yields exactly one row, so field 0 is read without an empty check.
  counts.All = q.FieldByNumber(0).AsInteger();
  q.Close();
  Open(q,
       QStringList{QStringLiteral("select count(*) from c_clenov a"), QStringLiteral("where a.jedin in"),
                   QStringLiteral("(select b.c_clenov from e_povolenky b where b.rok=:ROK and"),
                   QStringLiteral("b.jedin in (select c.e_povolenky from e_povolenky2 c"),
                   QStringLiteral("where c.typ_platby=2 and c.rok=:ROK and c.e_povolenky=b.jedin))")}
           .join(QLatin1Char('\n')),
       {{QStringLiteral("ROK"), rok}});
  // With All 120 and Members 95, for example, the info dialog shows 25 non-members.
  counts.Members = q.FieldByNumber(0).AsInteger();
  q.Close();
  return counts;
}

// QuantitySumSql builds the summing expression over hodiny. An aggregate without group by yields
// one row even for a member with no work duty that year.
double WorkDutyHours(TIBQuery& q, int clen, int rok) {
  Open(q,
       QStringLiteral("select %1 from e_brigady\nwhere c_clenov=:CLEN and rok=:ROK")
           .arg(QuantitySumSql(QStringLiteral("hodiny"))),
       {{QStringLiteral("CLEN"), clen}, {QStringLiteral("ROK"), rok}});
  const double hours = q.FieldByNumber(0).AsFloat();
  q.Close();
  return hours;
}

// "first 1" takes a single fee row when several match, and with no order by the database decides
// which. The condition on b.c_clenov keeps only fee rows whose e_povolenky row exists and names
// the member.
std::optional<TMembershipFee> MembershipFee(TIBQuery& q, int clen, int rok) {
  Open(q,
       QStringList{QStringLiteral("select first 1 a.cena,b.datum"), QStringLiteral("from e_povolenky2 a"),
                   QStringLiteral("left join e_povolenky b on b.jedin=a.e_povolenky"),
                   QStringLiteral("where b.c_clenov=:CLEN and a.typ_platby=2 and a.rok=:ROK")}
           .join(QLatin1Char('\n')),
       {{QStringLiteral("CLEN"), clen}, {QStringLiteral("ROK"), rok}});
  std::optional<TMembershipFee> fee;
  // An empty result leaves fee unset, which callers read as no fee paid that year.
  if (!q.IsEmpty()) {
    const TField& paid = q.FieldByName(QStringLiteral("DATUM"));
    // A Null DATUM becomes an invalid QDate instead of a conversion of Null, so Paid.isValid()
    // tells whether the payment carries a date.
    fee = TMembershipFee{q.FieldByName(QStringLiteral("CENA")).AsFloat(),
                         paid.IsNull() ? QDate() : paid.AsVariant().toDate()};
  }
  q.Close();
  return fee;
}

// Only existence matters, so "first 1" stops at the first row found.
bool HasInterruptedYears(TIBQuery& q, int clen) {
  Open(q, QStringLiteral("select first 1 jedin from c_clenov_prerusene_roky\nwhere c_clenov=:CLEN"),
       {{QStringLiteral("CLEN"), clen}});
  const bool any = !q.IsEmpty();
  q.Close();
  return any;
}

// Rows come in the database's order, each pairing the row key (field 0) with the guard it names
// (field 1).
QList<TInspectionGuard> InspectionGuards(TIBQuery& q, int inspection) {
  Open(q, QStringLiteral("select jedin,c_clenov_rs from e_rs_kontrolori where e_rs=:E_RS"),
       {{QStringLiteral("E_RS"), inspection}});
  QList<TInspectionGuard> guards;
  for (q.First(); !q.Eof(); q.Next())
    guards.append({q.FieldByNumber(0).AsInteger(), q.FieldByNumber(1).AsInteger()});
  q.Close();
  return guards;
}

// Both distinct and the set keep each guard once, however many persons they checked.
QSet<int> InspectionInspectors(TIBQuery& q, int inspection) {
  Open(q, QStringLiteral("select distinct c_clenov_rs from e_rs_kontrolovani where e_rs=:E_RS"),
       {{QStringLiteral("E_RS"), inspection}});
  QSet<int> inspectors;
  for (q.First(); !q.Eof(); q.Next())
    inspectors.insert(q.FieldByNumber(0).AsInteger());
  q.Close();
  return inspectors;
}

// Only the statement text is returned, and the caller binds ROK. With mail numbered up to 7 in a
// year it gives 8; with no mail that year max is Null and coalesce gives 1.
QString NextMailNumberSql() { return QStringLiteral("select coalesce(max(cislo)+1,1) from e_posta\nwhere rok=:ROK"); }

QString MemberKeyGenerator() { return QStringLiteral("C_CLENOV_ID"); }

// ExecSQL rather than Open: a delete returns no result set.
void DeleteAllMembers(TIBQuery& q) {
  q.SetSQL(QStringLiteral("delete from c_clenov"));
  q.ExecSQL();
}

void InsertMember(TIBQuery& q, const QVariantMap& values) {
  // The key is taken on the server by ServerSql::NextKey inside VALUES, so each execution draws a
  // fresh key. Only the other 18 columns are parameters, and all of them must be present in
  // `values`.
  static const QString sql =
      QStringList{
          QStringLiteral("INSERT INTO C_CLENOV (JEDIN,TITUL,MENO,PRIEZVISKO,ULICA,"),
          QStringLiteral("MESTO,PSC,DATUM_NARODENIA,CISLO_LEGITIMACIE,VSTUP_JUX,"),
          QStringLiteral("VSTUP_ZO,SKOLENIE_USKUTOCNENE,SKOLENIE_DATUM,BRIGADA_VYZADOVAT,"),
          QStringLiteral("PRACOVNE_ZARADENIE,POVOLANIE,POZNAMKA,TELEFON,CLEN_OBO)"),
          QStringLiteral("VALUES (") + ServerSql::NextKey(MemberKeyGenerator()) +
              QStringLiteral(",:TITUL,:MENO,:PRIEZVISKO,:ULICA,"),
          QStringLiteral(":MESTO,:PSC,:DATUM_NARODENIA,:CISLO_LEGITIMACIE,:VSTUP_JUX,"),
          QStringLiteral(":VSTUP_ZO,:SKOLENIE_USKUTOCNENE,:SKOLENIE_DATUM,:BRIGADA_VYZADOVAT,"),
          QStringLiteral(":PRACOVNE_ZARADENIE,:POVOLANIE,:POZNAMKA,:TELEFON,:CLEN_OBO)"),
      }
          .join(QLatin1Char('\n'));
  // The text is set only when it differs, so on a run of inserts through one query only the first
  // call sets the SQL.
  if (q.SQL() != sql) q.SetSQL(sql);
  q.SetParamValues(values);
  q.ExecSQL();
}

QHash<QString, int> MemberTextWidths(TIBQuery& q) {
  // "where 1=0" returns no rows but still describes every column, so the field list gives types
  // and sizes without reading any data.
  Open(q, QStringLiteral("select * from c_clenov where 1=0"), {});
  QHash<QString, int> widths;
  for (const auto& field : q.Fields())
    if (field->DataType() == TFieldType::String) widths.insert(field->FieldName(), field->Size());
  q.Close();
  return widths;
}

qint64 HighestMemberKey(TIBQuery& q) {
  // max over an empty table still returns one row, holding Null.
  Open(q, QStringLiteral("select max(jedin) from c_clenov"), {});
  const qint64 highest = q.FieldByNumber(0).AsLargeInt();
  q.Close();
  return highest;
}
