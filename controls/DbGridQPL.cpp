/*
 * The register-list grid's own behaviour on top of the base grid. Keys go to HandleListKey first,
 * then to the form's OnKeyDown, and only then to the base grid's GridKeyDown, unless a step set
 * the key to 0. Cell colours are layered over the base defaults, and the form's OnDrawColumnCell
 * handler runs last. Refreshing is left to the OnDisplayGrid handlers. Copies, saved column order,
 * prints and width fitting are reached from the popup menu or from keys. Prints go through one
 * printer function shared by every grid, and the print items stay disabled while none is
 * installed.
 */
#include "controls/DbGridQPL.h"
#include "controls/DbGridQPLFind.h"
#include "controls/KitMessages.h"
#include "controls/UxPlacemnt.h"
#include "core/ui/EventBoundary.h"
#include "platform/MessageDialogs.h"
#include <QtCore/QMetaMethod>
#include <QtGui/QActionGroup>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <algorithm>

namespace {

// One printer for every grid in the process, empty until SetGridPrinter installs one, so
// bool(GridPrinter()) tells whether printing is possible.
TGridPrinter& GridPrinter() {
  static TGridPrinter printer;
  return printer;
}

// The busy cursor for the length of a scope, restored also on an exception.
class TBusyCursor {
public:
  // Qt stacks override cursors, so each destructor pops only the cursor this scope pushed.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// For a grid named "grid" and position 2 this gives "grid.Column[2].FieldName": one entry per
// visible position, holding the field name shown there.
QString ColumnIdent(const QString& gridName, int position) {
  return gridName + QStringLiteral(".Column[") + QString::number(position) + QStringLiteral("].FieldName");
}

// The per-form value store in the grid's own section (form class + grid name).
class TColumnStore {
public:
  // A store is built for each save, restore or erase call and lives only for that scope; it keeps
  // positions only, in the registry.
  explicit TColumnStore(QObject* grid) : placement_(grid) {
    placement_.SetOptions(fpPosition);
    placement_.SetUseRegistry(true);
  }
  TUxFormPlacement* operator->() { return &placement_; }

private:
  TUxFormPlacement placement_;
};

} // namespace

// SetKeyField must come before SetCheckEnabled, because the base refuses to enable marks while
// KeyField is empty. dgEditing is left out of these options and the grid is read-only, so rows are
// selected whole and never edited.
TDbGridQPL::TDbGridQPL(QWidget* parent) : TDbGridBase(parent) {
  SetCheckedColor(clYellow);
  SetKeyField(QStringLiteral("jedin"));
  SetCheckEnabled(true);
  SetClickTitleEnabled(true);
  SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
             dgConfirmDelete | dgCancelOnExit);
  SetReadOnly(true);
  BuildPopup();
}

TDbGridQPL::~TDbGridQPL() = default;

// Replaces the printer for all grids at once; an empty function disables printing again.
void TDbGridQPL::SetGridPrinter(TGridPrinter printer) { GridPrinter() = std::move(printer); }

void TDbGridQPL::BuildPopup() {
  popup_ = new QMenu(this);
  auto add = [this](const char* caption, void (TDbGridQPL::*slot)(), const QKeySequence& shortcut = {}) {
    QAction* action = popup_->addAction(QString::fromUtf8(caption), this, slot);
    // Shown in the menu only: the grid's key handling runs the copies.
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
  };
  add("Kopírovať riadok do schránky", &TDbGridQPL::CopyRow, QKeySequence(Qt::CTRL | Qt::Key_C));
  add("Kopírovať celý grid do schránky", &TDbGridQPL::CopyGrid, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  popup_->addSeparator();
  add("Uloženie pozícií stĺpcov gridu", &TDbGridQPL::SaveColumns);
  add("Obnovenie pozícií stĺpcov gridu", &TDbGridQPL::RestoreColumns);
  add("Vymazanie uložených pozícií stĺpcov gridu", &TDbGridQPL::EraseColumns);
  popup_->addSeparator();
  printGrid_ = add("Vytlačenie obsahu gridu", &TDbGridQPL::PrintGrid);
  printDataSet_ = add("Vytlačenie obsahu datasetu", &TDbGridQPL::PrintDataSet);
  // The orientation items run no slot: the action group keeps them exclusive, and Landscape reads
  // the checked state when a print starts.
  portrait_ = popup_->addAction(QStringLiteral("Vytlačenie obsahu na dĺžku stránky"));
  landscape_ = popup_->addAction(QStringLiteral("Vytlačenie obsahu na šírku stránky"));
  auto* orientation = new QActionGroup(this);
  for (QAction* action : {portrait_, landscape_}) {
    action->setCheckable(true);
    orientation->addAction(action);
  }
  portrait_->setChecked(true);
  popup_->addSeparator();
  add("Zarovnanie šírok stĺpcov gridu", &TDbGridQPL::FitColumns);
  // The printer can be installed or cleared after the menu is built, so the print items are
  // checked again each time the menu opens.
  connect(popup_, &QMenu::aboutToShow, this, [this] {
    printGrid_->setEnabled(bool(GridPrinter()));
    printDataSet_->setEnabled(bool(GridPrinter()));
  });
  printGrid_->setEnabled(bool(GridPrinter()));
  printDataSet_->setEnabled(bool(GridPrinter()));
}

// Needs objectName and the columns to be set already, since saved entries are looked up by grid
// name and position.
void TDbGridQPL::Loaded() {
  RestoreColumns();
  if (toolTip().trimmed().isEmpty()) setToolTip(title_);
}

// The cast holds because this class's CreateColumn makes a TQPLColumn for every column the base
// adds.
TQPLColumn* TDbGridQPL::AddColumn(const QString& fieldName, const QString& title, int width) {
  return static_cast<TQPLColumn*>(TDbGridBase::AddColumn(fieldName, title, width));
}

// Each colouring switch calls ApplyPalette so that the new colouring is applied immediately.
void TDbGridQPL::SetColoringRows(bool on) {
  coloringRows_ = on;
  ApplyPalette();
}

void TDbGridQPL::SetOznacNaCerveno(bool on) {
  oznacNaCerveno_ = on;
  ApplyPalette();
}

void TDbGridQPL::SetColorSelectedRow(bool on) {
  colorSelectedRow_ = on;
  ApplyPalette();
}

bool TDbGridQPL::Landscape() const { return landscape_->isChecked(); }

void TDbGridQPL::DisplayGrid() {
  // With no handler connected there is nothing to refresh; the message appears only on grids that
  // allow title clicks.
  if (!isSignalConnected(QMetaMethod::fromSignal(&TDbGridQPL::OnDisplayGrid))) {
    if (ClickTitleEnabled()) ShowKitInformation(QStringLiteral("Missing OnDisplay event code."));
    return;
  }
  TBusyCursor busy;
  emit OnDisplayGrid();
}

std::optional<QList<int>> TDbGridQPL::MarkedKeysToShow() {
  // Three outcomes: an empty list (no filter), nullopt (refused, for example at 1401 marks), or
  // the marked keys in marking order.
  if (!CheckEnabled() || CheckedCount() == 0) return QList<int>();
  if (CheckedCount() > kMaxCheckedFilterKeys) {
    ShowKitInformation(QStringLiteral("Nie je možné označiť viac ako %1 záznamov!\r\n"
                                      "Filtrovanie označených nebolo akceptované.")
                           .arg(kMaxCheckedFilterKeys));
    return std::nullopt;
  }
  return CheckedList().Keys();
}

// Example with the indicator shown: ActiveTitleIndex 2 over columns A, B, C gives position 1, so
// the result is B, A, C. The range check skips an index past the last column.
QStringList TDbGridQPL::SortColumns() const {
  if (ActiveTitleIndex() == 0) return {};
  const int active = ActiveTitleIndex() - IndicatorOffset();
  QStringList ids;
  if (active >= 0 && active < ColumnCount()) ids.append(Column(active)->FieldName);
  for (int i = 0; i < ColumnCount(); ++i)
    if (i != active) ids.append(Column(i)->FieldName);
  return ids;
}

// Example: three rows with row 1 already marked. Rows 0 and 2 are toggled and OnCheckRow fires
// twice. The KeyMarked test keeps a toggle from removing an existing mark.
void TDbGridQPL::CheckAll() {
  if (!CheckEnabled() || KeyField().isEmpty() || !DataSet() || !DataSet()->Active()) return;
  const int count = DataSet()->RecordCount();
  for (int row = 0; row < count; ++row) {
    const QVariant key = KeyAt(row);
    if (KeyMarked(key)) continue;
    ToggleKey(key);
    emit OnCheckRow();
  }
  ApplyPalette();
}

int TDbGridQPL::GetRecordCount() const { return DataSet() && DataSet()->Active() ? DataSet()->RecordCount() : 0; }

void TDbGridQPL::ChangeActiveTitle(int columnIndex) {
  // The comparison is taken before the base call, which may change ActiveTitleIndex; clicking the
  // title that is already active does not refresh.
  const bool changes = columnIndex != ActiveTitleIndex();
  TDbGridBase::ChangeActiveTitle(columnIndex);
  if (changes) DisplayGrid();
}

// A move made by the user changes the order SortColumns returns, so the list is rebuilt. Quiet
// moves from RestoreColumns do not come here.
void TDbGridQPL::ColumnMoved(int from, int to) {
  TDbGridBase::ColumnMoved(from, to);
  DisplayGrid();
  RepaintTitles();
}

// ---- find ----------------------------------------------------------------------

void TDbGridQPL::Find() {
  // Checked in order: an active column, a visible and enabled grid, rows to search, then an
  // external finder.
  const TQPLColumn* column = static_cast<const TQPLColumn*>(ActiveColumn());
  if (ActiveTitleIndex() == 0 || !column) {
    ShowKitInformation(QStringLiteral("Nie je zvolený žiadny stĺpec, nie je možné vyhľadávať."));
    return;
  }
  if (!isVisible() || !isEnabled()) {
    ShowKitInformation(QStringLiteral("Grid nie je viditeľný, vyhľadávanie sa neprevedie."));
    return;
  }
  if (GetRecordCount() == 0) {
    ShowKitInformation(QStringLiteral("Nie sú zobrazené žiadne údaje, nie je v čom vyhľadávať."));
    return;
  }
  if (column->FindExternal) {
    FindExternal();
    return;
  }
  // FindByField, when set, names the field actually searched instead of the column's own field.
  // Integer, currency and string types get the text page, dates get the date page, and any other
  // type is refused.
  const TField& field = DataSet()->FieldByName(column->FindByField.isEmpty() ? column->FieldName : column->FindByField);
  TfrmDBGridQPLFind::TPage page;
  switch (field.DataType()) {
  case TFieldType::String:
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::Currency:
  case TFieldType::LargeInt:
    page = TfrmDBGridQPLFind::TPage::Text;
    break;
  case TFieldType::Date:
    page = TfrmDBGridQPLFind::TPage::Date;
    break;
  default:
    ShowKitInformation(QStringLiteral("Unknown type"));
    return;
  }
  TfrmDBGridQPLFind dialog(this, field.FieldName(), page);
  dialog.ShowModal();
}

void TDbGridQPL::FindExternal() {
  if (!isSignalConnected(QMetaMethod::fromSignal(&TDbGridQPL::OnFindExternal))) return;
  // The guard turns the lime colouring off when the function leaves, including when a handler
  // throws, so it lasts only while OnFindExternal runs.
  struct Lime {
    TDbGridQPL* grid;
    ~Lime() { grid->SetColorSelectedRow(false); }
  } lime{this};
  SetColorSelectedRow(true);
  emit OnFindExternal();
}

// ---- keys, mouse, menu -----------------------------------------------------------

void TDbGridQPL::keyPressEvent(QKeyEvent* event) {
  // A key used by HandleListKey reaches OnKeyDown as 0. The handler may also set the key to 0 to
  // stop the base handling; otherwise GridKeyDown gets the key as the handler left it.
  RunGuarded([&] {
    int key = event->key();
    if (HandleListKey(key, event->modifiers())) key = 0;
    emit OnKeyDown(key, event->modifiers());
    if (key == 0) {
      event->accept();
      return;
    }
    GridKeyDown(event, key);
  });
}

// Runs the list keys; true when the key was used up.
bool TDbGridQPL::HandleListKey(int key, Qt::KeyboardModifiers modifiers) {
  // Only Shift, Ctrl and Alt count as held, so a keypad key pressed alone still counts as "none".
  const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  const bool none = held == Qt::NoModifier;
  const bool ctrl = held == Qt::ControlModifier;
  const bool ctrlShift = held == (Qt::ControlModifier | Qt::ShiftModifier);
  const int active = ActiveTitleIndex();
  const int activePosition = active - IndicatorOffset();
  TDataSet* ds = DataSet();
  const bool hasRows = ds && ds->Active() && !ds->IsEmpty();

  // The marking branches return false, so the key still reaches OnKeyDown and the base grid's
  // handling. Moving to the next record lets repeated presses mark a run of rows, but only in
  // Browse state.
  if (none && (key == Qt::Key_Insert || key == Qt::Key_Space) && CheckEnabled()) {
    CheckRow();
    if (ds && ds->Active() && ds->State() == TDataSetState::Browse) ds->Next();
  } else if (none && keypad && key == Qt::Key_Plus && CheckEnabled()) {
    CheckAll();
  } else if (none && keypad && key == Qt::Key_Minus && CheckEnabled()) {
    // UncheckAll keeps marks whose keys are not in the data set, while Ctrl with keypad minus
    // drops them all. Each branch fires OnCheckRow once afterwards.
    UncheckAll();
    emit OnCheckRow();
  } else if (ctrl && keypad && key == Qt::Key_Minus && CheckEnabled()) {
    ClearChecked();
    emit OnCheckRow();
  } else if (none && key == Qt::Key_V && hasRows) {
    Find();
    return true;
  } else if (ctrl && key == Qt::Key_Left && ClickTitleEnabled() && active > 0) {
    SetActiveTitleIndex(active - 1);
    RepaintTitles();
    DisplayGrid();
    return true;
  } else if (ctrl && key == Qt::Key_Right && ClickTitleEnabled() && active < ColumnCount()) {
    SetActiveTitleIndex(active + 1);
    RepaintTitles();
    DisplayGrid();
    return true;
  } else if (ctrlShift && key == Qt::Key_Left && Options().testFlag(dgColumnResize) && active > 1) {
    MoveColumn(activePosition, activePosition - 1);
    return true;
  } else if (ctrlShift && key == Qt::Key_Right && Options().testFlag(dgColumnResize) && active > 0 &&
             active < ColumnCount()) {
    MoveColumn(activePosition, activePosition + 1);
    return true;
  } else if (ctrl && key == Qt::Key_C) {
    CopyRow();
    return true;
  } else if (ctrlShift && key == Qt::Key_C) {
    CopyGrid();
    return true;
  }
  return false;
}

void TDbGridQPL::contextMenuEvent(QContextMenuEvent* event) { popup_->exec(event->globalPos()); }

void TDbGridQPL::wheelEvent(QWheelEvent* event) {
  // After the view's own scroll, the current record moves one step per wheel event. A downward
  // turn calls Next; an upward turn, or a purely horizontal one where y is 0, calls Prior.
  TDbGridBase::wheelEvent(event);
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty() || ds->State() != TDataSetState::Browse) return;
  if (event->angleDelta().y() < 0)
    ds->Next();
  else
    ds->Prior();
}

// ---- painting ----------------------------------------------------------------------

void TDbGridQPL::PrepareCell(int row, int position, TGridCellCanvas& canvas) const {
  // Later steps override earlier ones: base defaults, then alternating colours (while no selection
  // shows), the mark colour (except on the focused selected cell), red on yellow, lime, and
  // finally the form's handler. Row 0 gives (0+1)%2 == 1, the first colour; row 1 gets the other.
  TDbGridBase::PrepareCell(row, position, canvas);
  const bool showsSelection = canvas.Selected && (canvas.Focused || Options().testFlag(dgAlwaysShowSelection));
  const bool marked = CheckEnabled() && IsRowMarked(row);
  if (coloringRows_ && !showsSelection) canvas.Brush = (row + 1) % 2 == 1 ? TColor(0xFFFBE6) : TColor(0xE6FFFE);
  if (marked && (!canvas.Selected || !canvas.Focused)) canvas.Brush = CheckedColor();
  // With no marks the selected row turns red; once anything is marked, the marked rows turn red
  // instead.
  if (oznacNaCerveno_ && ((canvas.Selected && CheckedCount() == 0) || (CheckedCount() > 0 && IsRowMarked(row)))) {
    canvas.Brush = clRed;
    canvas.FontColor = clYellow;
  }
  if (colorSelectedRow_ && canvas.Selected && position == ActiveTitleIndex() - IndicatorOffset()) canvas.Brush = clLime;
  emit OnDrawColumnCell(row, QPLColumn(position), canvas);
}

// ---- clipboard -------------------------------------------------------------------

QString TDbGridQPL::RowText(int row) const {
  // Columns in visible order; an unbound column gives an empty cell, so later cells keep their
  // positions.
  QStringList cells;
  for (int i = 0; i < ColumnCount(); ++i) {
    const TGridColumn* column = Column(i);
    const TField* field = ColumnField(column);
    cells << (field ? CellText(*column, *field, DataSet()->ValueAt(row, field->Index())) : QString());
  }
  return SpreadsheetRow(cells);
}

// Example: the cells x and a"b give x, a tab, "a""b", then CR LF.
QString SpreadsheetRow(const QStringList& cells) {
  QStringList written;
  for (const QString& cell : cells) {
    const bool quoted = std::any_of(cell.begin(), cell.end(), [](QChar c) {
      return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('"');
    });
    written << (quoted ? QLatin1Char('"') + QString(cell).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                             QLatin1Char('"')
                       : cell);
  }
  return written.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

void TDbGridQPL::CopyRow() {
  if (GetRecordCount() == 0) return;
  QGuiApplication::clipboard()->setText(RowText(CurrentRow()));
}

void TDbGridQPL::CopyGrid() {
  // Copies every row of the data set, not only the rows on screen.
  if (GetRecordCount() == 0) return;
  TBusyCursor busy;
  QString text;
  const int count = GetRecordCount();
  for (int row = 0; row < count; ++row)
    text += RowText(row);
  QGuiApplication::clipboard()->setText(text);
}

// ---- column order ------------------------------------------------------------------

void TDbGridQPL::SaveColumns() {
  // Writes every current position; entries for higher positions left by an earlier, longer save
  // stay stored.
  TColumnStore store(this);
  for (int i = 0; i < ColumnCount(); ++i)
    store->WriteString(ColumnIdent(objectName(), i), Column(i)->FieldName);
}

// Stops at the first empty or unknown name and leaves the remaining columns where they are.
// Example: saved B, A over columns A, B moves B from 1 to 0. Names are compared without case, and
// the moves are quiet, so no refresh runs per move.
void TDbGridQPL::RestoreColumns() {
  TColumnStore store(this);
  for (int i = 0; i < ColumnCount(); ++i) {
    const QString name = store->ReadString(ColumnIdent(objectName(), i), QString());
    if (name.isEmpty()) return;
    int found = -1;
    for (int j = 0; j < ColumnCount() && found < 0; ++j)
      if (Column(j)->FieldName.compare(name, Qt::CaseInsensitive) == 0) found = j;
    if (found < 0) return;
    if (found != i) MoveColumn(found, i, false);
  }
}

void TDbGridQPL::EraseColumns() {
  if (MessageDlg(QStringLiteral("Chcete vymazať uložené pozície stĺpcov a pri opätovnom otvorení okna sa obnovili "
                                "pôvodné pozície?"),
                 TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // Empty strings are written rather than removed; RestoreColumns stops at position 0 and keeps
  // the designed order.
  TColumnStore store(this);
  for (int i = 0; i < ColumnCount(); ++i)
    store->WriteString(ColumnIdent(objectName(), i), QString());
}

// ---- prints and widths ---------------------------------------------------------------

void TDbGridQPL::Print(bool wholeDataSet) {
  // AutoWidth applies to grid prints only, and a blank title becomes empty, which prints no page
  // header.
  if (GetRecordCount() <= 0 || !GridPrinter()) return;
  TGridPrintJob job;
  job.Grid = this;
  job.WholeDataSet = wholeDataSet;
  job.Landscape = Landscape();
  job.AutoWidth = !wholeDataSet;
  job.Title = title_.trimmed().isEmpty() ? QString() : title_;
  GridPrinter()(job);
}

void TDbGridQPL::PrintGrid() { Print(false); }
void TDbGridQPL::PrintDataSet() { Print(true); }

// Spreads the gap between the columns' total width and the grid's width evenly over the first n
// columns. Example: width 600, scroll bar 17, widths summing to 400, n 4: 441 < 600, so delta =
// 572 - 411 = 161, and each column grows by 161/4 = 40. The remainder pixel is dropped. When the
// columns are too wide, sign turns the step into a shrink.
void TDbGridQPL::FitColumns() {
  int n = 0;
  for (int i = 0; i < ColumnCount(); ++i)
    if (ColumnField(Column(i))) ++n;
  // Without a bound column there is nothing to spread the width over.
  if (n == 0) return;
  int s = 0;
  for (int i = 0; i < n; ++i)
    s += Column(i)->Width;
  const int b = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int w = width();
  int delta = 0;
  int sign = 1;
  if (b + s + 24 < w) {
    delta = (w - b - 11) - (s + 11);
  } else if (b + s + 24 > w) {
    delta = (s + 11) - (w - b - 11);
    sign = -1;
  }
  // The gap computed in an overshoot case can come out 0 or negative; then nothing changes.
  if (delta <= 0) return;
  delta = sign * (delta / n);
  for (int i = 0; i < n; ++i)
    SetColumnWidth(i, Column(i)->Width + delta);
}
