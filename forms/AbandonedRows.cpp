#include "forms/AbandonedRows.h"
#include "db/AttachmentNote.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerSql.h"
#include "db/UncommittedHold.h"
#include "db/UnitOfWork.h"
#include <functional>

namespace {

QList<TAbandonedRows>& Registered() {
  static QList<TAbandonedRows> registered;
  return registered;
}

// The marks of open rows are kept by the table's name as the catalogue has it.
void BindMark(TIBQuery& query, const QString& table, int key) {
  query.ParamByName(QStringLiteral("TABULKA")).SetValue(table.toUpper());
  query.ParamByName(QStringLiteral("JEDIN")).SetValue(key);
}

void InsertMark(TIBQuery& query, const QString& table, int key) {
  query.SetSQL(QStringLiteral("insert into temp_rozpracovane (tabulka, jedin) values (:TABULKA, :JEDIN)"));
  BindMark(query, table, key);
  query.ExecSQL();
}

QList<int> LeftoverKeys(TIBQuery& query, const TAbandonedRows& rows) {
  query.SetSQL(QStringLiteral("select jedin from ") + ServerSql::CheckedName(rows.Table) + QStringLiteral(" where ") +
               rows.Condition);
  query.Open();
  QList<int> keys;
  for (query.First(); !query.Eof(); query.Next())
    keys.append(query.FieldByNumber(0).AsInteger());
  query.Close();
  return keys;
}

// The row's mark, named in the connection's note while it stands.
class TOpenRowHold : public TUncommittedHold {
public:
  TOpenRowHold(TIBDatabase& database, const QString& table, int key)
      : TUncommittedHold(database, [table, key](TIBQuery& query) { InsertMark(query, table, key); }), row_{table, key} {
    TAttachmentNote::NoteHeldRow(database, row_);
  }
  ~TOpenRowHold() override { TAttachmentNote::NoteRowLetGo(Database(), row_); }

private:
  THeldRow row_;
};

// Deletes the row when it was never saved.
bool DeleteLeftover(TIBQuery& query, const TAbandonedRows& rows, int key) {
  query.SetSQL(QStringLiteral("delete from ") + ServerSql::CheckedName(rows.Table) +
               QStringLiteral(" where jedin = :JEDIN and (") + rows.Condition + QLatin1Char(')'));
  query.ParamByName(QStringLiteral("JEDIN")).SetValue(key);
  query.ExecSQL();
  return query.RowsAffected() > 0;
}

// Runs `work` as a unit of its own; false when the database refused it
// (a row held or locked, a table this login may not change).
bool RunRefusable(TIBTransaction& transaction, const std::function<void()>& work) {
  try {
    RunUnitOfWork(transaction, work, nullptr);
    return true;
  } catch (const EIBInterBaseError&) {
    return false;
  }
}

// Takes the row's mark for a moment, which is refused at once while a
// dialog holds it open, and deletes the row if no save came meanwhile.
bool DeleteUnlessHeld(TIBQuery& query, const TAbandonedRows& rows, int key) {
  InsertMark(query, rows.Table, key);
  query.SetSQL(QStringLiteral("delete from temp_rozpracovane where tabulka = :TABULKA and jedin = :JEDIN"));
  BindMark(query, rows.Table, key);
  query.ExecSQL();
  return DeleteLeftover(query, rows, key);
}

} // namespace

void RegisterAbandonedRows(const QString& table, const QString& condition) {
  for (const TAbandonedRows& rows : Registered())
    if (rows.Table.compare(table, Qt::CaseInsensitive) == 0 && rows.Condition == condition) return;
  Registered().append({table, condition});
}

const QList<TAbandonedRows>& RegisteredAbandonedRows() { return Registered(); }

std::unique_ptr<TUncommittedHold> HoldOpenRow(TIBDatabase& database, const QString& table, int key) {
  return std::make_unique<TOpenRowHold>(database, table, key);
}

int DeleteAbandonedRows(TIBDatabase& database) {
  // No wait: a row another attachment holds or is saving right now is left
  // at once, never waited for.
  TIBTransaction transaction(&database, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(&database);
  query.SetTransaction(&transaction);
  int deleted = 0;
  for (const TAbandonedRows& rows : Registered()) {
    QList<int> keys;
    // A table this login may not read: its rows stay.
    if (!RunRefusable(transaction, [&] { keys = LeftoverKeys(query, rows); })) continue;
    // Held open by a dialog, or refused (the unit rolled back): the row stays as it was.
    for (const int key : keys)
      RunRefusable(transaction, [&] { deleted += DeleteUnlessHeld(query, rows, key) ? 1 : 0; });
  }
  return deleted;
}

int DeleteRowsOfEndedDialogs(TIBDatabase& database, const QList<THeldRow>& held) {
  TIBTransaction transaction(&database, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(&database);
  query.SetTransaction(&transaction);
  int deleted = 0;
  for (const THeldRow& row : held)
    for (const TAbandonedRows& rows : Registered())
      if (rows.Table.compare(row.Table, Qt::CaseInsensitive) == 0)
        RunRefusable(transaction, [&] { deleted += DeleteLeftover(query, rows, row.Key) ? 1 : 0; });
  return deleted;
}
