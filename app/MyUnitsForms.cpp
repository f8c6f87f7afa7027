/*
 * Implements the shared form helpers: the control check and read-only mode, found by walking a
 * form's child widgets; row deletion with a version check; statements run in a private
 * transaction; and tool-bar hint defaults. Deletion runs from DeleteMarkedRecords through
 * MarkedKeysInList and LoadedVersions into DeleteRowsByKey, which checks every row first and
 * deletes only when none is gone or changed. The version compared there is the column
 * AddRowVersion adds to a list's select, so the change check applies only to lists built that way.
 * RunInOwnTransaction and DeleteRowsByKey create their transaction and query on the stack and pass
 * the work to RunUnitOfWork.
 */
#include "app/MyUnitsForms.h"
#include "app/AppContext.h"
#include "app/MyUnits.h"
#include "app/QPLUnit.h"
#include "app/ToolBar.h"
#include "app/UnitOfWork.h"
#include "controls/DbGridQPL.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/IBTime.h"
#include "controls/QPLBtn.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

namespace {

// Returns the data-entry interface for the six control types that check themselves; check boxes
// and every other widget give null, so CheckRequiredInputs passes over them.
TDataEntryControl* CheckedControl(QWidget* widget) {
  if (auto* c = qobject_cast<TIBDate*>(widget)) return c;
  if (auto* c = qobject_cast<TIBComboBox*>(widget)) return c;
  if (auto* c = qobject_cast<TIBCurrencyEdit*>(widget)) return c;
  if (auto* c = qobject_cast<TIBEdit*>(widget)) return c;
  if (auto* c = qobject_cast<TIBTime*>(widget)) return c;
  if (auto* c = qobject_cast<TIBMemo*>(widget)) return c;
  return nullptr;
}

// Binds each map entry to the statement parameter of the same name, in the map's key order.
void Bind(TIBQuery& query, const QVariantMap& params) {
  for (auto it = params.begin(); it != params.end(); ++it)
    query.ParamByName(it.key()).SetValue(it.value());
}

// What stopped a delete before anything was deleted.
enum class TDeleteRefusal { None, Gone, Changed };

// Deletes the rows of the keys, each key bound to one prepared statement, all
// in one unit of work: the rows go together or none goes. A row that another
// workstation deleted, or changed since the list loaded it (its version in
// `versions` no longer the row's), refuses the whole delete.
bool DeleteRowsByKey(const QString& table, const QString& keyField, const QList<int>& keys,
                     const QHash<int, QVariant>& versions, const QString& tail) {
  // A snapshot without waiting: a change another workstation commits after
  // the versions were compared makes the delete an update conflict, and one
  // it is still saving a lock conflict, both reported at once.
  TIBTransaction transaction(MainDatabase());
  transaction.SetParams({QStringLiteral("concurrency"), QStringLiteral("nowait"), QStringLiteral("write")});
  TIBQuery query;
  query.SetDatabase(MainDatabase());
  query.SetTransaction(&transaction);
  // Set inside the work and read after RunUnitOfWork has returned, so the refusal message is shown
  // outside the unit of work.
  TDeleteRefusal refusal = TDeleteRefusal::None;
  const bool done = RunUnitOfWork(transaction, [&] {
                      // First pass: reads each key's current record version, reusing one statement
                      // and rebinding only KEY.
                      query.SetSQL(QStringLiteral("select rdb$record_version from ") + table +
                                   QStringLiteral(" where ") + keyField + QStringLiteral("=:KEY"));
                      for (const int key : keys) {
                        query.ParamByName(QStringLiteral("KEY")).SetValue(key);
                        query.Open();
                        // No row means another workstation deleted it. A key absent from versions
                        // skips the comparison, so a list without the version column only guards
                        // against rows that are gone.
                        if (query.IsEmpty())
                          refusal = TDeleteRefusal::Gone;
                        else if (versions.contains(key) && query.FieldByNumber(0).AsVariant() != versions.value(key))
                          refusal = TDeleteRefusal::Changed;
                        query.Close();
                        // Returning at the first refusal leaves the work before any delete runs.
                        // With keys 5, 7 and 9 and row 7 changed, row 5 is never deleted either.
                        if (refusal != TDeleteRefusal::None) return;
                      }
                      // Second pass: `tail` follows the key condition directly, so it must be a
                      // further clause of the where. Each key runs its own delete, and an error in
                      // any of them rolls the whole unit back.
                      query.SetSQL(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + keyField +
                                   QStringLiteral("=:KEY ") + tail);
                      for (const int key : keys) {
                        query.ParamByName(QStringLiteral("KEY")).SetValue(key);
                        query.ExecSQL();
                      }
                    }).Done;
  if (refusal == TDeleteRefusal::Gone) ShowNumberedMessage(1012, TMsgDlgType::Information);
  if (refusal == TDeleteRefusal::Changed)
    RedMessageDlg(ChangedBeforeDeleteMessage, TMsgDlgType::Warning, mbOK, 0, mrOk);
  // The refusal is tested as well as done because the early return raises nothing.
  return done && refusal == TDeleteRefusal::None;
}

// The versions the list loaded of the keys' rows; none when it loaded none.
QHash<int, QVariant> LoadedVersions(const TDataSet& dataSet, const QString& keyField, const QList<int>& keys) {
  QHash<int, QVariant> versions;
  const TField* key = dataSet.FindField(keyField);
  const TField* version = dataSet.FindField(RowVersionField);
  // Without the key or the version column, the empty map turns off the change check in
  // DeleteRowsByKey.
  if (!key || !version) return versions;
  // Scans every loaded row, not only the current one, so a key is found wherever the cursor
  // stands. A key loaded twice keeps the version of its last row.
  for (int row = 0; row < dataSet.RecordCount(); ++row) {
    const int rowKey = dataSet.ValueAt(row, key->Index()).toInt();
    if (keys.contains(rowKey)) versions.insert(rowKey, dataSet.ValueAt(row, version->Index()));
  }
  return versions;
}

} // namespace

const QString RowVersionField = QStringLiteral("ROW_VERSION");
const QString ChangedBeforeDeleteMessage =
    QStringLiteral("Záznam medzitým zmenil iný používateľ, preto nebolo nič vymazané. Obnovte zoznam, pozrite si "
                   "zmenu a vymazanie zopakujte.");

bool AddRowVersion(QStringList& select, const QString& table) {
  // Refuses a select opening with distinct, first, skip or all; only a plain column list is
  // extended.
  static const QRegularExpression leading(QStringLiteral("^\\s*select\\s+(?!(distinct|first|skip|all)\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  // a.jedin must appear somewhere in the text, taken as the key of alias a.
  static const QRegularExpression ownKey(QStringLiteral("\\ba\\.jedin\\b"), QRegularExpression::CaseInsensitiveOption);
  // A grouping, union or distinct anywhere means a list row need not be one table row, so no
  // version is added.
  static const QRegularExpression merged(QStringLiteral("\\b(group\\s+by|union|distinct)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  // Built on each call because it embeds the escaped table name. It matches the first "from T a"
  // of that table.
  const QRegularExpression from(QStringLiteral("\\bfrom\\s+") + QRegularExpression::escape(table) +
                                    QStringLiteral("\\s+a\\b"),
                                QRegularExpression::CaseInsensitiveOption);
  if (select.isEmpty() || table.isEmpty()) return false;
  // Lines are joined with newlines so a match may span lines. They are split on the same character
  // at the end, so the line count is unchanged.
  QString text = select.join(QLatin1Char('\n'));
  const QRegularExpressionMatch main = from.match(text);
  if (!leading.match(select.first()).hasMatch() || !ownKey.match(text).hasMatch() || !main.hasMatch() ||
      merged.match(text).hasMatch())
    return false;
  // The column goes last, so that orders by a column's position still hold,
  // and only before the statement's own from, not a subselect's.
  const QStringView columns = QStringView(text).left(main.capturedStart());
  // Unbalanced parentheses before the match mean that this from belongs to a subselect in the
  // column list, as in "(select x from T a)", so the select is left alone.
  if (columns.count(QLatin1Char('(')) != columns.count(QLatin1Char(')'))) return false;
  // Inserted just before from, the column becomes the last one: "select a.jedin, a.meno from T a"
  // becomes "select a.jedin, a.meno,a.rdb$record_version as ROW_VERSION from T a".
  text.insert(main.capturedStart(), QStringLiteral(",a.rdb$record_version as ") + RowVersionField + QLatin1Char(' '));
  select = text.split(QLatin1Char('\n'));
  return true;
}

// Stops at the first failing control in findChildren order. A control that cannot take the focus
// is skipped and its value is not checked.
bool CheckRequiredInputs(QWidget& form) {
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    TDataEntryControl* control = CheckedControl(widget);
    if (control && control->CanFocus() && control->ValidationFailed()) return true;
  }
  return false;
}

void SetFormReadOnly(QWidget& form) {
  static const QSet<QString> kDialogButtons = {QStringLiteral("btnDalsi"), QStringLiteral("btnZapis"),
                                               QStringLiteral("btnNezapis")};
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (auto* c = qobject_cast<TIBComboBox*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBCurrencyEdit*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBEdit*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBDate*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBTime*>(widget))
      c->SetReadOnly(true);
    else if (auto* c = qobject_cast<TIBMemo*>(widget))
      c->SetReadOnly(true);
    else if (qobject_cast<TIBCheckBox*>(widget) || qobject_cast<TUxMemo*>(widget))
      widget->setEnabled(false);
    else if (qobject_cast<TSpeedButton*>(widget))
      widget->hide();
    else if (qobject_cast<TQPLBtn*>(widget)) {
      // btnNezapis escapes the disabling but is hidden, so only btnDalsi and btnZapis stay usable.
      if (!kDialogButtons.contains(widget->objectName())) widget->setEnabled(false);
      if (widget->objectName() == QLatin1String("btnNezapis")) widget->hide();
    }
  }
}

QList<int> MarkedKeysInList(const TDbGridQPL& grid) {
  TDataSet* dataSet = grid.DataSet();
  // No marks, or no open dataset, gives an empty list, which DeleteMarkedRecords takes to mean the
  // current row.
  if (grid.CheckedCount() == 0 || !dataSet || !dataSet->Active()) return {};
  const TField* keyField = dataSet->FindField(grid.KeyField());
  if (!keyField) return {};
  // The keys of all loaded rows go into a set, and each mark is kept only if its key is there.
  // Marks 3, 8 and 12 with row 8 filtered out give 3 and 12.
  QSet<int> inList;
  for (int row = 0; row < dataSet->RecordCount(); ++row)
    inList.insert(dataSet->ValueAt(row, keyField->Index()).toInt());
  QList<int> keys;
  for (int key : grid.CheckedList().Keys())
    if (inList.contains(key)) keys.append(key);
  return keys;
}

bool DeleteMarkedRecords(TDbGridQPL& grid, const QString& table, const QString& tail) {
  TDataSet* dataSet = grid.DataSet();
  if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return false;
  // Taken before any dialog, so the guard can return the cursor after the grid is redisplayed.
  const TBookmark bookmark = dataSet->GetBookmark();
  const QList<int> keys = MarkedKeysInList(grid);
  // The marked rows stay red while the confirmation shows. The guard turns this off on every exit,
  // including No and exceptions.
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
    // With no marks, the current row's key is read before anything changes. Its version is then
    // looked up among the loaded rows.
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

// The transaction and query exist only for this call, so work must not keep the query beyond it.
bool RunInOwnTransaction(const std::function<void(TIBQuery&)>& work) {
  TIBTransaction transaction(MainDatabase());
  TIBQuery query;
  query.SetDatabase(MainDatabase());
  query.SetTransaction(&transaction);
  return RunUnitOfWork(transaction, [&] { work(query); }).Done;
}

// Each params entry is bound before execution; with an empty map the statement runs with nothing
// bound.
bool ExecSQLInOwnTransaction(const QString& sql, const QVariantMap& params) {
  return RunInOwnTransaction([&](TIBQuery& query) {
    query.SetSQL(sql);
    Bind(query, params);
    query.ExecSQL();
  });
}

void CheckShowMarkedButton(const TDbGridQPL& grid, TToolButton& button) {
  // The warning comes only when the button is pressed and there is nothing to show. The picture is
  // set after any release, so a refused press ends on picture 7.
  if (button.Down() && grid.CheckedCount() == 0) {
    GrayMessageDlg(QStringLiteral("Nie je označený žiadny záznam!"), TMsgDlgType::Information, mbOK, 0, mrOk);
    button.SetDown(false);
  }
  button.SetImageIndex(button.Down() ? 8 : 7);
}

// The large and small lists number their pictures differently: index 5 is the sort-direction hint
// in il32 but the add hint in il16. Indexes with no hint, such as 19 large or 0 small, give an
// empty string.
QString DefaultToolbarHint(bool large, int imageIndex) {
  const QString marked = QStringLiteral("Zobraz len označené záznamy alebo zobraz všetky záznamy (neber do úvahy "
                                        "označenie záznamu) (/,*)");
  const QString sum = QStringLiteral("Súčet hodnôt zobrazený v spodnom riadku (S)");
  const QString clearFilter = QStringLiteral("Zruš nadefinovaný filter (X)");
  const QString refresh = QStringLiteral("Obnovenie zobrazenia (R)");
  const QString add = QStringLiteral("Pridanie záznamu (P,F2)");
  const QString edit = QStringLiteral("Oprava záznamu (O,F4)");
  const QString remove = QStringLiteral("Vymazanie záznamu (DELETE,F8)");
  const QString markAll = QStringLiteral("Označ všetky záznamy (+)");
  const QString unmarkAll = QStringLiteral("Odznač všetky záznamy (-)");
  if (large) {
    switch (imageIndex) {
    case 0:
      return add;
    case 1:
      return edit;
    case 2:
      return remove;
    case 3:
      return QStringLiteral("Tlač (T)");
    case 4:
      return refresh;
    case 5:
    case 6:
      return QStringLiteral("Zmena smeru zotriedenia (A)");
    case 7:
    case 8:
      return marked;
    case 9:
      return markAll;
    case 10:
      return unmarkAll;
    case 11:
      return QStringLiteral("Ukáž záznam");
    case 12:
      return QStringLiteral("Informácie (I)");
    case 13:
      return QStringLiteral("Opakuj");
    case 14:
      return QStringLiteral("Kópia záznamu (K,F5)");
    case 15:
      return QStringLiteral("Ulož na disk");
    case 16:
      return QStringLiteral("Hľadaj v aktuálnom stĺpci (V)");
    case 17:
      return QStringLiteral("Filtrovanie záznamov (F)");
    case 18:
      return clearFilter;
    case 20:
      return sum;
    case 26:
      return QStringLiteral("Služby");
    default:
      return QString();
    }
  }
  switch (imageIndex) {
  case 3:
    return clearFilter;
  case 4:
    return refresh;
  case 5:
    return add;
  case 6:
    return edit;
  case 7:
    return remove;
  case 8:
    return QStringLiteral("Vykonaj");
  case 9:
    return sum;
  case 10:
  case 11:
    return marked;
  case 12:
    return markAll;
  case 13:
    return unmarkAll;
  default:
    return QString();
  }
}

void SetDefaultToolbarHints(TToolBar& toolBar) {
  // Only the two shared image lists are recognised, compared by pointer; a tool bar with no list
  // matches neither.
  const bool large = toolBar.Images() && toolBar.Images() == ImageList32();
  const bool small = toolBar.Images() && toolBar.Images() == ImageList16();
  if (!large && !small) return;
  toolBar.SetShowHint(true);
  // Hints the form set itself are kept. Only blank or whitespace-only hints are replaced, and an
  // unknown picture leaves the hint empty.
  for (TToolButton* button : toolBar.Buttons())
    if (button->Hint().trimmed().isEmpty()) button->SetHint(DefaultToolbarHint(large, button->ImageIndex()));
}
