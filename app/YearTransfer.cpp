#include "app/YearTransfer.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/ServerSql.h"
#include <QtCore/QStringList>

namespace {

// The price references of a fishing ground: season, day and week permits
// for members and for others.
const char* const priceColumns[] = {"SEZONNA", "DENNA", "TYZDENNA", "SEZONNA_CUDZI", "DENNA_CUDZI", "TYZDENNA_CUDZI"};

// Rows copied, or grounds translated, by one statement: a list of thousands
// of rows is a few calls, not two a row.
constexpr int kRowsPerStatement = 1000;
// A batch's keys as one text: at most 20 characters a key and its comma.
constexpr int kKeysTextLength = kRowsPerStatement * 20;

// The keys of the rows of `table` in the year before `rok` that year `rok`
// lacks by `key`, in their order, and the table's columns. NOT EXISTS with
// a null-safe match: an empty key in the working year neither blocks the
// whole list nor lets a row be copied twice. All are read before the first
// is copied, so that rows of one name in the year before are all copied.
QList<qint64> RowsToCopy(TIBQuery& read, const QString& table, const QString& key, int rok, QStringList& columns) {
  read.Close();
  read.SetSQL(QStringLiteral("select * from %1 s where s.ROK=:ROK_OLD\n"
                             "and not exists (select 1 from %1 t where t.rok=:ROK and t.%2 is not distinct from s.%2)\n"
                             "order by s.jedin")
                  .arg(table, key));
  read.ParamByName(QStringLiteral("ROK_OLD")).SetValue(rok - 1);
  read.ParamByName(QStringLiteral("ROK")).SetValue(rok);
  read.Open();
  for (const auto& field : read.Fields())
    columns << field->FieldName().toUpper();
  QList<qint64> keys;
  for (; !read.Eof(); read.Next())
    keys << read.FieldByName(QStringLiteral("JEDIN")).AsLargeInt();
  read.Close();
  return keys;
}

// Copies the rows whose keys the text :KEYS lists, in its order, under the
// keys from :FIRST_KEY on, into year :ROK, every other column as it is.
QString CopyRowsSql(const QString& table, const QStringList& columns) {
  QStringList copied;
  for (const QString& column : columns)
    copied << (column == QLatin1String("JEDIN") ? QStringLiteral(":new_key")
               : column == QLatin1String("ROK") ? QStringLiteral(":rok")
                                                : column);
  return QStringLiteral(
             "execute block (keys varchar(%1) character set ascii = :KEYS,\n"
             "  first_key bigint = :FIRST_KEY, rok smallint = :ROK)\n"
             "as\n"
             "declare first_char integer = 1;\n"
             "declare comma integer;\n"
             "declare new_key bigint;\n"
             "begin\n"
             "  new_key = first_key;\n"
             "  while (first_char <= char_length(keys)) do\n"
             "  begin\n"
             "    comma = position(',', keys, first_char);\n"
             "    if (comma = 0) then comma = char_length(keys) + 1;\n"
             "    insert into %2 (%3)\n"
             "    select %4 from %2\n"
             "    where jedin = cast(substring(:keys from :first_char for :comma - :first_char) as bigint);\n"
             "    new_key = new_key + 1;\n"
             "    first_char = comma + 1;\n"
             "  end\n"
             "end")
      .arg(kKeysTextLength)
      .arg(table, columns.join(QLatin1Char(',')), copied.join(QLatin1Char(',')));
}

} // namespace

namespace YearTransfer {

QList<qint64> CopyRows(TIBQuery& read, TIBQuery& write, const QString& table, const QString& key, int rok) {
  QStringList columns;
  const QList<qint64> sources = RowsToCopy(read, table, key, rok, columns);
  QList<qint64> added;
  if (sources.isEmpty()) return added;
  // The new keys taken from the generator at once, one after another.
  const qint64 firstKey =
      write.Database()->GeneratorValue(table + QStringLiteral("_ID"), sources.size()) - sources.size() + 1;
  write.Close();
  write.SetSQL(CopyRowsSql(table, columns));
  write.ParamByName(QStringLiteral("ROK")).SetValue(rok);
  for (qsizetype from = 0; from < sources.size(); from += kRowsPerStatement) {
    const QList<qint64> batch = sources.mid(from, kRowsPerStatement);
    write.ParamByName(QStringLiteral("KEYS")).SetValue(ServerSql::KeysText(batch));
    write.ParamByName(QStringLiteral("FIRST_KEY")).SetValue(firstKey + from);
    write.ExecSQL();
  }
  for (qsizetype i = 0; i < sources.size(); ++i)
    added << firstKey + i;
  return added;
}

void CopyNames(TIBQuery& query, const QString& table, int rok) {
  query.Close();
  query.SetSQL(
      QStringLiteral("INSERT INTO %1 (JEDIN, ROK, NAZOV)\n"
                     "SELECT %2, CAST(:ROK AS SMALLINT), NAZOV\n"
                     "FROM %1 S WHERE S.ROK=:ROK_OLD AND\n"
                     "NOT EXISTS (SELECT 1 FROM %1 T WHERE T.ROK=:ROK AND T.NAZOV IS NOT DISTINCT FROM S.NAZOV)")
          .arg(table, ServerSql::NextKey(table + QStringLiteral("_ID"))));
  query.ParamByName(QStringLiteral("ROK")).SetValue(rok);
  query.ParamByName(QStringLiteral("ROK_OLD")).SetValue(rok - 1);
  query.ExecSQL();
}

void TranslatePriceReferences(TIBQuery& query, const QList<qint64>& grounds, int rok) {
  if (grounds.isEmpty()) return;
  QStringList assignments;
  for (const char* column : priceColumns)
    assignments << QStringLiteral("%1 = coalesce((select first 1 n.jedin from c_ceniny n join c_ceniny o on "
                                  "o.nazov = n.nazov where o.jedin = r.%1 and n.rok = :ROK order by n.jedin), r.%1)")
                       .arg(QLatin1String(column));
  for (qsizetype from = 0; from < grounds.size(); from += kRowsPerStatement) {
    query.Close();
    query.SetSQL(QStringLiteral("update c_reviry_jux r set ") + assignments.join(QStringLiteral(", ")) +
                 QStringLiteral(" where r.jedin in (") + ServerSql::KeysText(grounds.mid(from, kRowsPerStatement)) +
                 QLatin1Char(')'));
    query.ParamByName(QStringLiteral("ROK")).SetValue(rok);
    query.ExecSQL();
  }
}

} // namespace YearTransfer
