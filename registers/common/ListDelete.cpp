#include "registers/common/ListDelete.h"
#include "controls/DbGridQPL.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerCalls.h"
#include "db/ServerSql.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/Messages.h"
#include "registers/common/MarkedRows.h"
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <algorithm>

namespace {

// What refused a delete: nothing of it is kept.
enum class TDeleteRefusal { None, Gone, Changed };

// Whether every key of the batch still has its row, as the list loaded it
// (its version in `versions`, where the list has one).
TDeleteRefusal CheckBatch(TIBQuery& query, const QString& table, const QString& keyField, const QString& keyList,
                          qsizetype count, const QHash<int, QVariant>& versions) {
  query.SetSQL(QStringLiteral("select ") + ServerSql::CheckedName(keyField) + QLatin1Char(',') +
               ServerSql::RowVersion() + QStringLiteral(" from ") + ServerSql::CheckedName(table) +
               QStringLiteral(" where ") + ServerSql::CheckedName(keyField) + QStringLiteral(" in ") + keyList);
  query.Open();
  qsizetype found = 0;
  TDeleteRefusal refusal = TDeleteRefusal::None;
  for (; !query.Eof() && refusal == TDeleteRefusal::None; query.Next()) {
    ++found;
    const int key = query.FieldByNumber(0).AsInteger();
    if (versions.contains(key) && query.FieldByNumber(1).AsVariant() != versions.value(key))
      refusal = TDeleteRefusal::Changed;
  }
  query.Close();
  if (refusal == TDeleteRefusal::None && found < count) refusal = TDeleteRefusal::Gone;
  return refusal;
}

// Deletes the rows of the keys, a batch of keys a statement, all in one unit
// of work: the rows go together or none goes, also on Storno. A row that
// another workstation deleted, or changed since the list loaded it (its
// version in `versions` no longer the row's), refuses the whole delete.
bool DeleteRowsByKey(const QString& table, const QString& keyField, const QList<int>& keys,
                     const QHash<int, QVariant>& versions, const QString& tail) {
  // A snapshot without waiting: a change another workstation commits after
  // the versions were compared makes the delete an update conflict, and one
  // it is still saving a lock conflict, both reported at once.
  TIBTransaction transaction(MainDatabase(), TIBTransactionKind::SnapshotNoWait);
  TIBQuery query;
  query.SetDatabase(MainDatabase());
  query.SetTransaction(&transaction);
  TDeleteRefusal refusal = TDeleteRefusal::None;
  const bool done = RunUnitOfWorkEndedByWork(
                        transaction,
                        [&] {
                          // Thousands of rows where every row is marked: one step, shown
                          // with its progress past half a second, Storno undoing it.
                          TServerStep step;
                          step.What = QStringLiteral("Mazanie označených záznamov");
                          step.Total = int(keys.size());
                          MainDatabase()->ServerStep(step, [&] {
                            for (qsizetype from = 0; from < keys.size() && refusal == TDeleteRefusal::None;
                                 from += kDeleteKeysPerBatch) {
                              step.CheckStopped();
                              const qsizetype count = std::min<qsizetype>(kDeleteKeysPerBatch, keys.size() - from);
                              const QString keyList =
                                  QLatin1Char('(') + ServerSql::KeysText(keys.mid(from, count)) + QLatin1Char(')');
                              refusal = CheckBatch(query, table, keyField, keyList, count, versions);
                              if (refusal != TDeleteRefusal::None) return;
                              query.SetSQL(QStringLiteral("delete from ") + ServerSql::CheckedName(table) +
                                           QStringLiteral(" where ") + ServerSql::CheckedName(keyField) +
                                           QStringLiteral(" in ") + keyList + QLatin1Char(' ') + tail);
                              query.ExecSQL();
                              step.Done = int(from + count);
                            }
                            step.CheckStopped();
                          });
                          // A refusal met part-way undoes the batches deleted before it.
                          return refusal == TDeleteRefusal::None ? TWorkEnd::Commit : TWorkEnd::Rollback;
                        },
                        HandleDatabaseError)
                        .Done;
  if (refusal == TDeleteRefusal::Gone) ShowNumberedMessage(1012, TMsgDlgType::Information);
  if (refusal == TDeleteRefusal::Changed)
    RedMessageDlg(ChangedBeforeDeleteMessage, TMsgDlgType::Warning, mbOK, 0, mrOk);
  return done && refusal == TDeleteRefusal::None;
}

// The versions the list loaded of the keys' rows; none when it loaded none.
QHash<int, QVariant> LoadedVersions(const TDataSet& dataSet, const QString& keyField, const QList<int>& keys) {
  QHash<int, QVariant> versions;
  const TField* key = dataSet.FindField(keyField);
  const TField* version = dataSet.FindField(RowVersionField);
  if (!key || !version) return versions;
  // A set: every row marked in a list of 20,000 looked up in a list of keys
  // is 400 million comparisons before the first call.
  const QSet<int> wanted(keys.cbegin(), keys.cend());
  for (int row = 0; row < dataSet.RecordCount(); ++row) {
    const int rowKey = dataSet.ValueAt(row, key->Index()).toInt();
    if (wanted.contains(rowKey)) versions.insert(rowKey, dataSet.ValueAt(row, version->Index()));
  }
  return versions;
}

} // namespace

const QString RowVersionField = QStringLiteral("ROW_VERSION");
const QString ChangedBeforeDeleteMessage =
    QStringLiteral("Záznam medzitým zmenil iný používateľ, preto nebolo nič vymazané. Obnovte zoznam, pozrite si "
                   "zmenu a vymazanie zopakujte.");

bool AddRowVersion(QStringList& select, const QString& table, const QString& keyColumn) {
  static const QRegularExpression leading(QStringLiteral("^\\s*select\\s+(?!(distinct|first|skip|all)\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression merged(QStringLiteral("\\b(group\\s+by|union|distinct)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QString alias = keyColumn.section(QLatin1Char('.'), 0, 0);
  if (select.isEmpty() || table.isEmpty() || alias.isEmpty() || alias == keyColumn) return false;
  const QRegularExpression ownKey(QStringLiteral("\\b") + QRegularExpression::escape(keyColumn) + QStringLiteral("\\b"),
                                  QRegularExpression::CaseInsensitiveOption);
  const QRegularExpression from(QStringLiteral("\\bfrom\\s+") + QRegularExpression::escape(table) +
                                    QStringLiteral("\\s+") + QRegularExpression::escape(alias) + QStringLiteral("\\b"),
                                QRegularExpression::CaseInsensitiveOption);
  QString text = select.join(QLatin1Char('\n'));
  const QRegularExpressionMatch main = from.match(text);
  if (!leading.match(select.first()).hasMatch() || !ownKey.match(text).hasMatch() || !main.hasMatch() ||
      merged.match(text).hasMatch())
    return false;
  // The column goes last, so that orders by a column's position still hold,
  // and only before the statement's own from, not a subselect's.
  const QStringView columns = QStringView(text).left(main.capturedStart());
  if (columns.count(QLatin1Char('(')) != columns.count(QLatin1Char(')'))) return false;
  text.insert(main.capturedStart(), QLatin1Char(',') + ServerSql::RowVersion(alias) + QStringLiteral(" as ") +
                                        RowVersionField + QLatin1Char(' '));
  select = text.split(QLatin1Char('\n'));
  return true;
}

bool DeleteMarkedRecords(TDbGridQPL& grid, const QString& table, const QString& tail) {
  TDataSet* dataSet = grid.DataSet();
  if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return false;
  const TBookmark bookmark = dataSet->GetBookmark();
  const QList<int> keys = MarkedKeysInList(grid);
  grid.SetOznacNaCerveno(true);
  auto restore = qScopeGuard([&] {
    grid.SetOznacNaCerveno(false);
    grid.DisplayGrid();
    if (dataSet->Active() && !dataSet->IsEmpty() && dataSet->BookmarkValid(bookmark)) dataSet->GotoBookmark(bookmark);
  });
  const QString keyField = grid.KeyField();
  if (keys.isEmpty()) {
    if (RedMessageDlg(QStringLiteral("Naozaj vymazať označený záznam?"), TMsgDlgType::Confirmation, mbYes | mbNo, 0,
                      mrYes) != mrYes)
      return false;
    const QList<int> current{dataSet->FieldByName(keyField).AsInteger()};
    return DeleteRowsByKey(table, keyField, current, LoadedVersions(*dataSet, keyField, current), tail);
  }
  if (RedMessageDlg(QStringLiteral("Naozaj vymazať všetky označené záznamy?"), TMsgDlgType::Confirmation, mbYes | mbNo,
                    0, mrYes) != mrYes)
    return false;
  if (!DeleteRowsByKey(table, keyField, keys, LoadedVersions(*dataSet, keyField, keys), tail)) return false;
  // Unmarks the rows of the list (the deleted ones); marks of rows that the
  // filter hid stay, as those rows were not deleted.
  grid.UncheckAll();
  return true;
}
