/*
 * Runs the program's own SQL in a query and transaction that the caller supplies. Each function
 * sets the statement text and binds its parameters, then either executes it or reads one value
 * through FirstValue, which opens and closes the query around a single fetch. RightsOfLogin
 * instead walks the whole result and groups its rows. The selection-set statements work on
 * temp_spracuj rows keyed by connection number, and TSelectionSetsHolding runs the take-over
 * statement in a transaction of its own when a connection is made again.
 */
#include "forms/AppData.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerSql.h"
#include "db/UnitOfWork.h"

namespace {

// The first column of the query's first row; Null when it has none.
QVariant FirstValue(TIBQuery& query) {
  query.Open();
  QVariant value;
  // The Active check covers a statement that gave no result set. A null first column also leaves
  // the QVariant invalid, so callers see the same Null for a missing row and a null value.
  if (query.Active() && !query.IsEmpty() && !query.FieldByNumber(0).IsNull())
    value = query.FieldByNumber(0).AsVariant();
  // Closing here leaves the caller's query ready for its next SetSQL.
  query.Close();
  return value;
}

// Every object of the database's own with a right the program needs on it,
// and whether this login holds that right: granted on the whole object to the
// login, to PUBLIC or to the role it connected with. Views are only read;
// the marks of open dialogs are never changed, and the schema's versions
// only the upgrade writes, which an administrator runs.
const QString kRightsOfLogin = QStringLiteral(
    "with objects (object_type, kind, name, needed) as (\n"
    "  select 0, 0, rdb$relation_name,\n"
    "    case when rdb$view_blr is not null then 'S' when rdb$relation_name = 'TEMP_ROZPRACOVANE' then 'SID'\n"
    "         when rdb$relation_name = 'DATABASE_UPDATES' then 'S' else 'SIUD' end\n"
    "  from rdb$relations where coalesce(rdb$system_flag, 0) = 0\n"
    "  union all select 5, 1, rdb$procedure_name, 'X' from rdb$procedures\n"
    "  where coalesce(rdb$system_flag, 0) = 0 and rdb$package_name is null\n"
    "  union all select 15, 2, rdb$function_name, 'X' from rdb$functions\n"
    "  where coalesce(rdb$system_flag, 0) = 0 and rdb$package_name is null\n"
    "  union all select 14, 3, rdb$generator_name, 'G' from rdb$generators where coalesce(rdb$system_flag, 0) = 0),\n"
    "privileges (privilege, name) as (\n"
    "  select 'S', 'SELECT' from rdb$database union all select 'I', 'INSERT' from rdb$database\n"
    "  union all select 'U', 'UPDATE' from rdb$database union all select 'D', 'DELETE' from rdb$database\n"
    "  union all select 'X', 'EXECUTE' from rdb$database union all select 'G', 'USAGE' from rdb$database)\n"
    "select o.kind, trim(p.name), trim(o.name),\n"
    "  iif(current_user = 'SYSDBA' or current_role = 'RDB$ADMIN' or current_user = (select rdb$owner_name\n"
    "      from rdb$relations where rdb$relation_name = 'RDB$DATABASE') or exists (select 1\n"
    "      from rdb$user_privileges g where g.rdb$relation_name = o.name and g.rdb$object_type = o.object_type\n"
    "      and g.rdb$privilege = p.privilege and g.rdb$field_name is null\n"
    "      and (g.rdb$user in (current_user, 'PUBLIC') and g.rdb$user_type = 8\n"
    "           or g.rdb$user = current_role and g.rdb$user_type = 13)), 1, 0)\n"
    "from objects o join privileges p on position(p.privilege in o.needed) > 0\n"
    "order by o.kind, position(p.privilege in 'SIUDXG'), o.name");

} // namespace

namespace AppData {

// The statement orders its rows by kind, then by privilege in the order SIUDXG, then by name, so
// the rows of one kind and privilege come together. One pass can then group them by comparing each
// row with the last group. Example: rows (0,SELECT,A,1), (0,SELECT,B,0), (0,INSERT,A,1) give
// Table/SELECT with Objects 2 and Missing [B], then Table/INSERT with Objects 1 and nothing
// missing.
QList<TRightOnObjects> RightsOfLogin(TIBQuery& query) {
  query.SetSQL(kRightsOfLogin);
  query.Open();
  QList<TRightOnObjects> rights;
  for (; !query.Eof(); query.Next()) {
    // The cast relies on the statement's kind numbers 0 to 3 following the enum's order: Table,
    // Procedure, Function, Generator.
    const auto object = TRightObject(query.FieldByNumber(0).AsInteger());
    const QString privilege = query.FieldByNumber(1).AsString();
    if (rights.isEmpty() || rights.constLast().Object != object || rights.constLast().Privilege != privilege)
      rights.append({object, privilege, 0, {}});
    TRightOnObjects& right = rights.last();
    ++right.Objects;
    // Column 3 is 1 when the login holds the right, so only names with 0 are listed as missing,
    // while every row is counted.
    if (query.FieldByNumber(3).AsInteger() == 0) right.Missing.append(query.FieldByNumber(2).AsString());
  }
  query.Close();
  return rights;
}

QString FunctionLibraryVersion(TIBQuery& query) {
  query.SetSQL(QStringLiteral("select kalim_udf_version() from rdb$database"));
  // A null result becomes an empty string.
  return FirstValue(query).toString();
}

int HighestTableFormat(TIBQuery& query) {
  query.SetSQL(QStringLiteral("select max(rdb$format) from rdb$relations"));
  // A null maximum becomes 0, because toInt of an invalid QVariant gives 0.
  return FirstValue(query).toInt();
}

void PurgeSelectionSets(TIBQuery& query) {
  query.SetSQL(QStringLiteral("delete from temp_spracuj"));
  // The rows are deleted before the generator is reset, so no remaining row keeps a key that the
  // generator will hand out again.
  query.ExecSQL();
  query.SetSQL(ServerSql::ResetGenerator(QStringLiteral("temp_spracuj_id")));
  query.ExecSQL();
}

void DeleteEndedSelectionSets(TIBQuery& query) {
  query.SetSQL(QStringLiteral("delete from temp_spracuj where connection_id < current_connection\n"
                              "and connection_id not in (select mon$attachment_id from mon$attachments)"));
  query.ExecSQL();
}

void TakeOverSelectionSets(TIBQuery& query, const QList<qint64>& lost) {
  // The statement is set once, and only the parameter changes for each lost connection; an empty
  // list executes nothing.
  query.SetSQL(QStringLiteral("update temp_spracuj set connection_id = current_connection\n"
                              "where connection_id = :LOST"));
  for (const qint64 connection : lost) {
    query.ParamByName(QStringLiteral("LOST")).SetValue(connection);
    query.ExecSQL();
  }
}

QVariant Setting(TIBQuery& query, const QString& column, const QString& key) {
  // The column is one of the table's two value columns, never user text.
  const QString checked = column == QLatin1String("text") ? column : QStringLiteral("cislo");
  query.SetSQL(QStringLiteral("select ") + checked + QStringLiteral(" from nastavenia where premenna=:PREMENNA"));
  query.ParamByName(QStringLiteral("PREMENNA")).SetValue(key);
  return FirstValue(query);
}

void WriteSetting(TIBQuery& query, const QString& key, const QString& text, const QVariant& number) {
  query.SetSQL(QStringLiteral("execute procedure Nastavenia_Zapis(:PREMENNA,:TEXT,:CISLO)"));
  query.ParamByName(QStringLiteral("PREMENNA")).SetValue(key);
  query.ParamByName(QStringLiteral("TEXT")).SetValue(text);
  query.ParamByName(QStringLiteral("CISLO")).SetValue(number);
  query.ExecSQL();
}

bool AnyOrganization(TIBQuery& query) {
  query.SetSQL(QStringLiteral("select first 1 jedin from c_zo"));
  // "first 1" limits the read to one row. isValid is false when the table has no row, and also
  // when that row's key is null.
  return FirstValue(query).isValid();
}

} // namespace AppData

// The take-over runs in its own read-committed transaction, not in the caller's. A lost connection
// is thrown again to the caller; any other server error is swallowed, and TakeBack returns true in
// both the success and the swallowed case.
bool TSelectionSetsHolding::TakeBack(const QList<qint64>& lost) {
  try {
    RunInOwnTransaction(
        Database(), TIBTransactionKind::ReadCommitted,
        [&](TIBQuery& query) { AppData::TakeOverSelectionSets(query, lost); }, nullptr);
  } catch (const EIBInterBaseError& error) {
    if (ServerErrorClass(error) == TServerErrorClass::ConnectionLost) throw;
    // Not taken over: the next print stores its set anew.
  }
  return true;
}
