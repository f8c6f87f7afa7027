/*
 * TDialogChildOwner adapts a register dialog to the child-grid owner interface. TChildGrid builds
 * a box with a tool bar and a grid, and reloads its query on the owner's transaction with the
 * owner's key bound as :JEDIN. It runs the child dialog for add and edit, and after each pass
 * keeps the row the dialog wrote, keyed by JEDIN. A refresh lets go of kept rows no longer listed.
 * SetTypedAside moves the kept rows aside, and WriteTypedAgain replays them through a fresh child
 * dialog, returning a description of each refused one. The owner's childDialogRunning flag keeps a
 * second child dialog from opening.
 */
#include "registers/common/ChildGrid.h"
#include "controls/DbGridQPL.h"
#include "core/DataSet.h"
#include "core/ui/EventBoundary.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/ToolBar.h"
#include "registers/common/DialogForm.h"
#include "registers/common/ListDelete.h"
#include "registers/common/MarkedRows.h"
#include "registers/common/PatternKeys.h"
#include <QtCore/QScopedValueRollback>
#include <QtCore/QSet>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

TIBTransaction& TDialogChildOwner::ChildTransaction() const { return *dialog_.dlg.ibt1; }
int TDialogChildOwner::ChildOwnerKey() const { return dialog_.Jedin; }
quint16 TDialogChildOwner::ChildYear() const { return dialog_.dlg.Rok; }
void TDialogChildOwner::KeepTyped(TTypedChildRows& rows) { dialog_.dlg.KeepTypedChildRows(rows); }

TChildGrid::TChildGrid(TChildGridOwner& owner, QString table, TListStatement statement,
                       std::function<std::unique_ptr<TForm>()> createDialog,
                       std::function<void(TForm&, int)> tieToOwner)
    : owner_(owner), table_(std::move(table)), statement_(std::move(statement)), createDialog_(std::move(createDialog)),
      tieToOwner_(std::move(tieToOwner)) {
  // Registers this grid with its owner, so the owner can later set aside and rewrite the kept
  // rows. The base owner ignores the call.
  owner_.KeepTyped(*this);
}

TChildGrid::~TChildGrid() {
  // The owner's widgets may outlive this object, and the focus moves while
  // they are destroyed: no entry may reach it then.
  QObject::disconnect(enterWatch_);
}

QGroupBox* TChildGrid::Build(QWidget& parent, const QString& caption, const QString& boxName, const QString& barName,
                             const QString& suffix) {
  auto* box = new QGroupBox(caption, &parent);
  box->setObjectName(boxName);
  auto* layout = new QVBoxLayout(box);
  auto* bar = new TToolBar(box);
  bar->setObjectName(barName);
  bar->setIconSize(QSize(16, 16));
  bar->SetImages(ImageList16());
  add = bar->AddButton(QStringLiteral("btnPridaj") + suffix, 5);
  edit = bar->AddButton(QStringLiteral("btnOprav") + suffix, 6);
  del = bar->AddButton(QStringLiteral("btnVymaz") + suffix, 7);
  bar->addSeparator();
  refresh = bar->AddButton(QStringLiteral("btnRefresh") + suffix, 4);
  bar->setMaximumHeight(28);
  layout->addWidget(bar);
  grid = new TDbGridQPL(box);
  grid->setObjectName(QStringLiteral("gr") + suffix);
  // Made after the grid, so that it goes after it too.
  query = new TIBQuery(box);
  query->setObjectName(QStringLiteral("ib") + suffix);
  // The query reads on the owner's transaction, so the children are seen through the same
  // transaction the dialog works with.
  query->SetDatabase(MainDatabase());
  query->SetTransaction(&owner_.ChildTransaction());
  grid->SetKeyField(QStringLiteral("jedin"));
  grid->SetKeyFieldType(TGridKeyFieldType::sktInteger);
  grid->SetCheckEnabled(true);
  grid->SetClickTitleEnabled(true);
  // The grid is read-only; rows change only through the child dialog or a delete.
  grid->SetReadOnly(true);
  grid->SetOptions(grid->Options() | dgRowSelect);
  grid->SetDataSet(query);
  // The grid takes the room the dialog leaves it; its own wish would make
  // the dialog taller than the screen.
  grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  layout->addWidget(grid, 1);
  QObject::connect(add, &QToolButton::clicked, grid, [this] { Add(); });
  QObject::connect(edit, &QToolButton::clicked, grid, [this] { Edit(); });
  QObject::connect(del, &QToolButton::clicked, grid, [this] { Delete(); });
  QObject::connect(refresh, &QToolButton::clicked, grid, [this] { grid->DisplayGrid(); });
  // Every reload goes through Refresh when the grid asks for its display. The refresh button, the
  // R key and the ends of Add and Edit all call DisplayGrid.
  QObject::connect(grid, &TDbGridQPL::OnDisplayGrid, grid, [this] { Refresh(); });
  QObject::connect(grid, &TDbGridQPL::OnKeyDown, grid, [this](int& key, Qt::KeyboardModifiers m) { KeyDown(key, m); });
  QObject::connect(grid, &TDbGridBase::OnClickEnter, grid, [this] { Edit(); });
  QObject::connect(grid, &QAbstractItemView::doubleClicked, grid, [this] { Edit(); });
  // The connection is stored so the destructor can cut it.
  enterWatch_ = QObject::connect(grid, &TDbGridBase::OnEnter, grid, [this] { Entered(); });
  return box;
}

QStatusBar* TChildGrid::AddStatusBar(const QString& name, std::span<QLabel*> panels) {
  QWidget* box = grid->parentWidget();
  auto* bar = new QStatusBar(box);
  bar->setObjectName(name);
  bar->setSizeGripEnabled(false);
  // The span is taken by reference: each element the caller passed is filled with the label made
  // for it, so the caller can later write totals into it.
  for (QLabel*& panel : panels) {
    panel = new QLabel(bar);
    bar->addWidget(panel);
  }
  box->layout()->addWidget(bar);
  return bar;
}

void TChildGrid::Refresh() {
  // The current row's key is remembered before the reload, 0 when there is none. After the open
  // the cursor returns to it if it is still listed.
  const int kept = query->Active() && !query->IsEmpty() ? query->FieldByName(QStringLiteral("JEDIN")).AsInteger() : 0;
  // The reload runs on the owner's transaction, and a database error goes to HandleDatabaseError
  // instead of escaping the slot.
  RunUnitOfWork(
      owner_.ChildTransaction(),
      [&] {
        TListRequest request;
        request.SortColumns = grid->SortColumns();
        request.VersionsOf = table_; // a delete tells a row changed since this load
        query->SetSQL(statement_.Render(request).Text());
        query->ParamByName(QStringLiteral("JEDIN")).SetValue(owner_.ChildOwnerKey());
        if (BindParams) BindParams(*query);
        query->Open();
        if (AfterOpen) AfterOpen();
        // Runs after the open, so a row deleted since the last load drops out of the kept rows.
        ForgetUnlisted();
        if (kept != 0) query->Locate(QStringLiteral("jedin"), kept);
      },
      HandleDatabaseError, TWorkEnd::KeepOpen);
}

void TChildGrid::Add() {
  // Children need their owner's key.
  const int ownerKey = owner_.ChildOwnerKey();
  // Key 0 means the owner row has no key yet, so a child cannot be tied to it. The flag blocks a
  // second child dialog. The rollback clears the flag again on every way out.
  if (ownerKey == 0 || owner_.childDialogRunning) return;
  QScopedValueRollback<bool> running(owner_.childDialogRunning, true);
  std::unique_ptr<TForm> dialog = createDialog_();
  TDialogPattern* pattern = TDialogPattern::Of(dialog.get());
  pattern->Rok = owner_.ChildYear();
  // Makes the pattern hold the row it writes, which KeepWritten then takes.
  pattern->KeepsWrittenRow = true;
  // The owner's key is handed over before every pass, and each saved row is kept after its pass.
  const int result = RunAddPasses(
      *dialog, [&] { tieToOwner_(*dialog, ownerKey); }, [&] { KeepWritten(*pattern); });
  grid->DisplayGrid();
  // After the reload, the cursor goes to the last row the dialog saved.
  if (result == mrOk) query->Locate(QStringLiteral("jedin"), pattern->Jedin());
}

void TChildGrid::Edit() {
  if (!query->Active() || query->IsEmpty() || owner_.childDialogRunning) return;
  QScopedValueRollback<bool> running(owner_.childDialogRunning, true);
  std::unique_ptr<TForm> dialog = createDialog_();
  TDialogPattern* pattern = TDialogPattern::Of(dialog.get());
  pattern->Rok = owner_.ChildYear();
  pattern->KeepsWrittenRow = true;
  const int ownerKey = owner_.ChildOwnerKey();
  RunEditPasses(
      *dialog, *query, [&] { tieToOwner_(*dialog, ownerKey); }, [&] { KeepWritten(*pattern); });
  grid->DisplayGrid();
}

// Nothing is kept when the pass wrote no row. A second save of the same key replaces the earlier
// entry, so only the latest version is replayed.
void TChildGrid::KeepWritten(TDialogPattern& pattern) {
  if (std::unique_ptr<TDataSet> row = pattern.TakeWrittenRow())
    typed_[pattern.Jedin()] = TTypedRow{std::move(row), TypedText(pattern)};
}

void TChildGrid::ForgetUnlisted() {
  QSet<int> listed;
  // Collects the keys of all loaded rows. For example, with kept rows {5, 7} and a list holding
  // only 5, the entry for 7 is dropped.
  const int key = query->FieldByName(QStringLiteral("JEDIN")).Index();
  for (int row = 0; row < query->RecordCount(); ++row)
    listed.insert(query->ValueAt(row, key).toInt());
  std::erase_if(typed_, [&listed](const auto& kept) { return !listed.contains(kept.first); });
}

void TChildGrid::ForgetTyped() {
  typed_.clear();
  setAside_.clear();
}

void TChildGrid::SetTypedAside() {
  // A second loss before the save sets aside what the first one wrote again, too.
  for (auto& [key, typed] : typed_)
    setAside_.push_back(std::move(typed));
  typed_.clear();
}

QStringList TChildGrid::WriteTypedAgain() {
  QStringList refused;
  if (setAside_.empty()) return refused;
  // setAside_ is emptied before anything is written, so a row is replayed at most once. A refused
  // row is only reported and is not kept again.
  const std::vector<TTypedRow> rows = std::exchange(setAside_, {});
  const int ownerKey = owner_.ChildOwnerKey();
  std::unique_ptr<TForm> dialog = createDialog_();
  TDialogPattern& pattern = *TDialogPattern::Of(dialog.get());
  pattern.Rok = owner_.ChildYear();
  pattern.KeepsWrittenRow = true;
  for (const TTypedRow& typed : rows) {
    // One child dialog serves every row, and it is tied to the owner's key again before each
    // write.
    tieToOwner_(*dialog, ownerKey);
    QString refusal;
    // A nonzero result keeps the newly written row. Zero adds the row's text and the refusal
    // message to the list returned to the caller.
    if (pattern.WriteAgain(*typed.Row, refusal) != 0)
      KeepWritten(pattern);
    else
      refused.append(typed.Text + QStringLiteral(": ") + refusal);
  }
  return refused;
}

// Only controls visible in the dialog count, taken in field order, trimmed, with empty ones
// skipped. For example, "Oil", "" and " 2,000" give "Oil, 2,000".
QString TChildGrid::TypedText(const TDialogPattern& pattern) {
  QStringList texts;
  for (const TDialogField& field : pattern.Fields()) {
    const QWidget* control = field.Control();
    if (!control || !control->isVisibleTo(&pattern.Form())) continue;
    QString text;
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
      text = line->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(control))
      text = combo->currentText();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
      text = plain->toPlainText();
    if (!text.trimmed().isEmpty()) texts.append(text.trimmed());
  }
  return texts.join(QStringLiteral(", "));
}

void TChildGrid::Delete() {
  if (!query->Active() || query->IsEmpty()) return;
  // BeforeDelete can veto the delete. AfterDelete runs only when DeleteMarkedRecords reports a
  // delete.
  if (BeforeDelete && !BeforeDelete()) return;
  if (DeleteMarkedRecords(*grid, table_) && AfterDelete) AfterDelete();
}

// Falls back to the current row when nothing is marked. The result is empty when no row is loaded.
QList<int> TChildGrid::Doomed() const {
  QList<int> keys = MarkedKeysInList(*grid);
  if (keys.isEmpty() && query->Active() && !query->IsEmpty())
    keys.append(query->FieldByName(QStringLiteral("JEDIN")).AsInteger());
  return keys;
}

void TChildGrid::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
  // Keys pressed with a held modifier pass through untouched. Otherwise the key is consumed and
  // restored only in the default branch. Each action runs only while its button is enabled, so
  // disabling a button also disables its keys; R always reloads.
  if (key == 0 || (modifiers & kHeldModifiers)) return;
  const int pressed = key;
  key = 0;
  switch (pressed) {
  case Qt::Key_Delete:
  case Qt::Key_F8:
    if (del->isEnabled()) Delete();
    return;
  case Qt::Key_O:
  case Qt::Key_F4:
    if (edit->isEnabled()) Edit();
    return;
  case Qt::Key_P:
  case Qt::Key_F2:
    if (add->isEnabled()) Add();
    return;
  case Qt::Key_R:
    grid->DisplayGrid();
    return;
  default:
    key = pressed;
  }
}

void TChildGrid::Entered() {
  // Queued, so that the add dialog does not open inside the focus change;
  // asked when it runs, as things may have changed meanwhile: it may run
  // while a call of the window's thread waits for the server, which would
  // refuse the add's calls, and then opens nothing.
  QMetaObject::invokeMethod(
      grid,
      [this] {
        // Opens the add dialog only when no child dialog runs, the list is open and empty, adding
        // is enabled, and the database has no call pending.
        RunGuarded([this] {
          const TIBDatabase* database = query->Database();
          if (!owner_.childDialogRunning && query->Active() && query->IsEmpty() && add->isEnabled() &&
              !(database && database->CallsBusy()))
            Add();
        });
      },
      Qt::QueuedConnection);
}
