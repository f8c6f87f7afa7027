/*
 * Shows a data set's records as rows of a Qt table view, with a movable title header, an indicator
 * column of row glyphs and marks, and optional locked leading columns drawn by a second view laid
 * over the left edge. TDataSetModel reads cell text from the data set on demand, and the delegate
 * paints it with the colours and fonts from PrepareCell. The grid owns its columns in creation
 * (logical) order, while its API speaks of visual positions in the title header; activeTitleIndex_
 * is kept with IndicatorOffset added. The view's current index and the data set's record number
 * follow each other both ways, and the flag syncing_ stops each update from echoing back. Marks
 * are stored by key field value, in an int list or a string list chosen by keyFieldType_.
 */
#include "controls/DbGridBase.h"
#include "controls/DataEntryControl.h"
#include "controls/KitMessages.h"
#include "controls/WidestText.h"
#include "core/DataSet.h"
#include "core/gui/ColorConvert.h"
#include "core/ui/EventBoundary.h"
#include <QtCore/QAbstractTableModel>
#include <QtCore/QLocale>
#include <QtCore/QMetaMethod>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/qdrawutil.h>
#include <algorithm>
#include <cmath>

// ---- model -------------------------------------------------------------

// The rows of the grid's data set as a table model: values are read from the
// data set on demand (ValueAt), never copied. Columns are the grid's columns
// in their creation order; the title header keeps the visible order. The row
// count follows the data set by inserting and removing rows, never by a
// reset, so that the header keeps the user's column order and widths.
class TDataSetModel : public QAbstractTableModel {
public:
  // The grid is also the model's QObject parent, so the model is destroyed with the grid.
  explicit TDataSetModel(TDbGridBase* grid) : QAbstractTableModel(grid), grid_(grid) {}

  // rows_ is a cached count that Refresh and Reset change only between the matching begin and end
  // calls, so attached views always see a consistent row count.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(grid_->columns_.size());
  }

  // Only the display role is answered; colours, fonts and alignment come from the delegate. A
  // column whose field cannot be resolved shows an empty cell.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const TGridColumn& column = *grid_->columns_[index.column()];
    const TField* field = grid_->ColumnField(&column);
    if (!field) return {};
    return TDbGridBase::CellText(column, *field, grid_->dataSet_->ValueAt(index.row(), field->Index()));
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // The title header paints its own titles from columns_; this still serves Qt's default header
    // handling and guards against a section past the column count.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount()) return {};
    return grid_->columns_[section]->Title;
  }

  // Follows the data set's rows after a change of content.
  void Refresh() {
    const TDataSet* ds = grid_->dataSet_;
    // A missing or inactive data set counts as zero rows, so every row is removed.
    const int count = ds && ds->Active() ? ds->RecordCount() : 0;
    // Example: 5 rows shown and 8 records now gives an insert of rows 5..7; 8 shown and 3 records
    // gives a removal of rows 3..7. Equal counts change no structure.
    if (count > rows_) {
      beginInsertRows({}, rows_, count - 1);
      rows_ = count;
      endInsertRows();
    } else if (count < rows_) {
      beginRemoveRows({}, count, rows_ - 1);
      rows_ = count;
      endRemoveRows();
    }
    // Rows that stay may hold new values, so every cell is reported as changed after the count is
    // adjusted.
    if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
  }
  void RowChanged(int row) {
    // A row outside the cached count is ignored, for instance a record reported before Refresh has
    // grown rows_.
    if (row >= 0 && row < rows_ && columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
  // Structural change of the columns.
  void Reset() {
    // A model reset also resets the header's section sizes, so callers such as AddColumn reapply
    // the stored widths afterwards.
    beginResetModel();
    const TDataSet* ds = grid_->dataSet_;
    rows_ = ds && ds->Active() ? ds->RecordCount() : 0;
    endResetModel();
  }

private:
  TDbGridBase* grid_;
  int rows_ = 0;
};

// ---- indicator glyphs ----------------------------------------------------

namespace {

// Side of each glyph pixmap in pixels; the indicator column is this plus 6 pixels wide.
constexpr int kGlyphSize = 10;

// The seven indicator glyphs: 0 current row, 1 current row in edit, 2 current
// row being inserted, 3 marked, 4..6 marked with 0..2.
const QList<QPixmap>& IndicatorGlyphs() {
  // Built once, on first use, as a function-local static. Each entry lists drawing functions
  // layered on one transparent pixmap in order, so index 5 draws the check and then the edit mark.
  static const QList<QPixmap> glyphs = [] {
    auto arrow = [](QPainter& p) {
      QPainterPath path;
      path.moveTo(2, 1);
      path.lineTo(7, 5);
      path.lineTo(2, 9);
      path.closeSubpath();
      p.fillPath(path, Qt::black);
    };
    auto edit = [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(4, 1, 4, 8);
      p.drawLine(2, 1, 6, 1);
      p.drawLine(2, 8, 6, 8);
    };
    auto insert = [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1.5));
      p.drawLine(4, 1, 4, 8);
      p.drawLine(1, 3, 7, 6);
      p.drawLine(1, 6, 7, 3);
    };
    auto check = [](QPainter& p) {
      p.setPen(QPen(Qt::darkGreen, 2));
      p.drawLine(1, 5, 4, 8);
      p.drawLine(4, 8, 9, 1);
    };
    using Draw = void (*)(QPainter&);
    const QList<QList<Draw>> parts = {{arrow},        {edit},        {insert},       {check},
                                      {check, arrow}, {check, edit}, {check, insert}};
    QList<QPixmap> list;
    for (const auto& glyph : parts) {
      QPixmap pixmap(kGlyphSize, kGlyphSize);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      for (Draw draw : glyph)
        draw(painter);
      list << pixmap;
    }
    return list;
  }();
  return glyphs;
}

// Numeric types are right-aligned by default in the delegate and are the only ones CellText
// formats with a column's DisplayFormat.
bool IsNumericType(TFieldType type) {
  switch (type) {
  case TFieldType::SmallInt:
  case TFieldType::Integer:
  case TFieldType::LargeInt:
  case TFieldType::Float:
  case TFieldType::Currency:
    return true;
  default:
    return false;
  }
}

} // namespace

// ---- title header --------------------------------------------------------

// The title row: the active column's title in its own colour and bevel; a
// press outside the sizing zones chooses the active column.
class TTitleHeader : public QHeaderView {
public:
  // Sections are not clickable for Qt; mousePressEvent chooses the active column itself. Moving
  // sections lets the user reorder columns.
  explicit TTitleHeader(TDbGridBase* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
    setSectionsMovable(true);
    setHighlightSections(false);
    setSectionsClickable(false);
  }

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    // activeTitleIndex_ is stored with IndicatorOffset added, so it is reduced by that offset to
    // compare with this section's visual position.
    const bool active = visualIndex(logical) == grid_->activeTitleIndex_ - grid_->IndicatorOffset();
    painter->save();
    painter->fillRect(rect, ToQColor(active ? grid_->activeTitleColor_ : grid_->fixedColor_));
    painter->setPen(ToQColor(clBtnShadow));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setFont(grid_->titleFont_);
    painter->setPen(ToQColor(clBtnText));
    const TGridColumn& column = *grid_->columns_[logical];
    const QRect textRect = rect.adjusted(3, 0, -3, 0);
    // A title wider than its column keeps its beginning in sight, whatever its alignment.
    const bool fits = QFontMetrics(grid_->titleFont_).horizontalAdvance(column.Title) <= textRect.width();
    painter->drawText(textRect,
                      Qt::AlignVCenter | (fits ? column.TitleAlignment & Qt::AlignHorizontal_Mask : Qt::AlignLeft),
                      column.Title);
    // The bevel is drawn after the fill and title; with stbNone only a frame in the active colour
    // is drawn, which blends into the fill.
    if (active) {
      switch (grid_->activeTitleBevel_) {
      case TGridActiveTitleBevel::stbLowered:
        qDrawShadePanel(painter, rect, palette(), true, 1);
        break;
      case TGridActiveTitleBevel::stbRaised:
        qDrawShadePanel(painter, rect, palette(), false, 1);
        break;
      case TGridActiveTitleBevel::stbNone:
        painter->setPen(ToQColor(grid_->activeTitleColor_));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        break;
      }
    }
    painter->restore();
  }

  void mousePressEvent(QMouseEvent* event) override {
    // The locked view uses this header class too, so the sizing zones are measured on whichever
    // header got the press. A press inside a zone is left to QHeaderView so the column can be
    // resized; the base handler runs in every case so dragging to move still works.
    const int logical = logicalIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && logical >= 0 &&
        !grid_->InSizingZone(this, event->position().toPoint().x()))
      grid_->ChangeActiveTitle(visualIndex(logical) + grid_->IndicatorOffset());
    QHeaderView::mousePressEvent(event);
  }

private:
  TDbGridBase* grid_;
};

// ---- indicator column ----------------------------------------------------

// The indicator column: marked rows in CheckedColor, the current row's glyph;
// a press makes the row current and toggles its mark.
class TIndicatorHeader : public QHeaderView {
public:
  // Rows have a fixed height, set from the grid's font in its constructor.
  explicit TIndicatorHeader(TDbGridBase* grid) : QHeaderView(Qt::Vertical, grid), grid_(grid) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
  }

  QSize sizeHint() const override { return {kGlyphSize + 6, QHeaderView::sizeHint().height()}; }

protected:
  void paintSection(QPainter* painter, const QRect& rect, int row) const override {
    // Sections map one to one to model rows, and each row's mark is looked up by its key on every
    // paint.
    const bool marked = grid_->checkEnabled_ && grid_->IsRowMarked(row);
    painter->fillRect(rect, ToQColor(marked ? grid_->checkedColor_ : grid_->fixedColor_));
    painter->setPen(ToQColor(clBtnShadow));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    int glyph = -1;
    const TDataSet* ds = grid_->dataSet_;
    // CurrentRow is -1 when there is no active data set, so ds is dereferenced only when a row
    // actually matches.
    if (row == grid_->CurrentRow())
      glyph = ds->State() == TDataSetState::Edit ? 1 : ds->State() == TDataSetState::Insert ? 2 : 0;
    // Example: the current row in edit state and marked gives 1 + 4 = 5 (check with edit mark); a
    // marked row that is not current gives 3. Without the signum option a marked row shows only
    // its colour.
    if (grid_->checkEnabled_ && grid_->checkedSignum_ && marked) glyph = glyph < 0 ? 3 : glyph + 4;
    if (glyph < 0) return;
    // The glyph is right-aligned in the section, 1 pixel from the edge when grid lines are drawn
    // and 2 without.
    const int margin = grid_->GridLineWidth() > 0 ? 1 : 2;
    const QPixmap& pixmap = IndicatorGlyphs().at(glyph);
    painter->drawPixmap(rect.right() - margin - pixmap.width(), rect.top() + (rect.height() - pixmap.height()) / 2,
                        pixmap);
  }

  void mousePressEvent(QMouseEvent* event) override {
    // The base handler is not called, so the header never selects rows itself; only a left press
    // on a real row reaches the grid.
    const int row = logicalIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0) grid_->IndicatorPressed(row);
  }

private:
  TDbGridBase* grid_;
};

// ---- cell painting -------------------------------------------------------

class TGridCellDelegate : public QStyledItemDelegate {
public:
  explicit TGridCellDelegate(TDbGridBase* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  // The model column is logical; PrepareCell and Column work on visual positions, so it is
  // converted first. A column's own horizontal alignment wins, otherwise numbers go right and
  // everything else left. Text is elided within a rectangle 2 pixels in from each side, the same
  // inset the fit routines add to their widths.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int position = grid_->titleHeader_->visualIndex(index.column());
    TGridCellCanvas canvas;
    canvas.Selected = option.state.testFlag(QStyle::State_Selected);
    canvas.Focused = grid_->hasFocus();
    grid_->PrepareCell(index.row(), position, canvas);
    painter->save();
    painter->fillRect(option.rect, ToQColor(canvas.Brush));
    painter->setPen(ToQColor(canvas.FontColor));
    painter->setFont(canvas.Font);
    const TGridColumn* column = grid_->Column(position);
    const TField* field = grid_->ColumnField(column);
    const Qt::Alignment own = column ? column->Alignment & Qt::AlignHorizontal_Mask : Qt::Alignment();
    const Qt::Alignment align = Qt::AlignVCenter | (own                                         ? own
                                                    : field && IsNumericType(field->DataType()) ? Qt::AlignRight
                                                                                                : Qt::AlignLeft);
    const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
    painter->drawText(
        textRect, align,
        QFontMetrics(canvas.Font).elidedText(index.data().toString(), grid_->textElideMode(), textRect.width()));
    painter->restore();
  }

private:
  TDbGridBase* grid_;
};

// ---- grid ----------------------------------------------------------------

TDbGridBase::TDbGridBase(QWidget* parent)
    : QTableView(parent), model_(new TDataSetModel(this)), titleHeader_(new TTitleHeader(this)),
      indicatorHeader_(new TIndicatorHeader(this)), delegate_(new TGridCellDelegate(this)) {
  // Both fonts start as the widget's font; the headers are installed before the model so the view
  // uses them from the start.
  titleFont_ = font();
  lockedFont_ = font();
  setHorizontalHeader(titleHeader_);
  setVerticalHeader(indicatorHeader_);
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Row height is the font's height plus 4 pixels of room.
  indicatorHeader_->setDefaultSectionSize(fontMetrics().height() + 4);
  connect(titleHeader_, &QHeaderView::sectionMoved, this, &TDbGridBase::SectionMoved);
  // A width changed by the user or by code is written back into the column, so ApplyColumnWidths
  // after a model reset restores it. The overlay is updated so its locked columns follow the new
  // width.
  connect(titleHeader_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (logical >= 0 && logical < ColumnCount()) columns_[logical]->Width = size;
    UpdateLockedView();
  });
  // A press on the indicator's title cell makes no column active.
  if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);
  // Applies the initial option flags to the headers and the view, which the member values alone do
  // not do.
  SetOptions(options_);
}

TDbGridBase::~TDbGridBase() = default;

// Returning true consumes the press, so the corner button's own handling (selecting all cells)
// does not run.
bool TDbGridBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && qobject_cast<QAbstractButton*>(watched) &&
      watched->parent() == this) {
    RunGuarded([this] { ChangeActiveTitle(0); });
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

// Every connection from the old data set to this grid is dropped before the new one is connected,
// so signals from a replaced data set no longer reach the grid.
void TDbGridBase::SetDataSet(TDataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
  dataSet_ = dataSet;
  if (dataSet_) {
    connect(dataSet_, &TDataSet::DataSetChanged, this, &TDbGridBase::DataSetChanged);
    connect(dataSet_, &TDataSet::Scrolled, this, &TDbGridBase::DataSetScrolled);
    connect(dataSet_, &TDataSet::RecordChanged, this, [this](int row) { model_->RowChanged(row); });
    connect(dataSet_, &QObject::destroyed, this, [this] { DataSetChanged(); });
  }
  DataSetChanged();
}

void TDbGridBase::DataSetChanged() {
  // Inserting or removing rows can move the view's current index; syncing_ keeps currentChanged
  // from writing that back to the data set.
  syncing_ = true;
  model_->Refresh();
  syncing_ = false;
  // Widths are fitted after the rows are known, and the current row is synced last so it is
  // scrolled into view with the final widths.
  FitDateColumns();
  FitTextColumns();
  SyncCurrentRow();
}

int TDbGridBase::TitleFitWidth(const TGridColumn& column) const {
  // The title's text rectangle is 3 pixels in from each side, the line 1 more.
  return QFontMetrics(titleFont_).horizontalAdvance(column.Title) + 7;
}

// Each date, time or date-time column is fitted once only, tracked by pointer in fittedToDates_,
// which ClearColumns empties. A column is only ever widened to the width of a fixed sample value's
// text in its font, never narrowed.
void TDbGridBase::FitDateColumns() {
  if (!dataSet_ || !dataSet_->Active()) return;
  for (int logical = 0; logical < ColumnCount(); ++logical) {
    const TGridColumn* column = columns_[logical].get();
    const TField* field = ColumnField(column);
    if (!field || fittedToDates_.contains(column)) continue;
    QVariant sample;
    switch (field->DataType()) {
    case TFieldType::Date:
      sample = QDate(2000, 12, 28);
      break;
    case TFieldType::Time:
      sample = QTime(20, 58, 58);
      break;
    case TFieldType::DateTime:
      sample = QDateTime(QDate(2000, 12, 28), QTime(0, 0));
      break;
    default:
      continue;
    }
    // Only once, before the user can have chosen a width of his own.
    fittedToDates_.insert(column);
    // The cell's text rectangle is 2 pixels in from each side, the line 1 more.
    const int needed = QFontMetrics(column->Font).horizontalAdvance(VariantText(sample)) + 5;
    if (titleHeader_->sectionSize(logical) < needed) titleHeader_->resizeSection(logical, needed);
  }
}

// Unlike the date fit, this runs after every data set change and may widen a column again as
// longer text appears; it never narrows one. Example: a column of 80 needing 95 and one of 60
// needing 70 widen by 15 and 10, so OnColumnsWidened gets 25.
void TDbGridBase::FitTextColumns() {
  if (!dataSet_ || !dataSet_->Active()) return;
  int extra = 0;
  for (int logical = 0; logical < ColumnCount(); ++logical) {
    const TGridColumn* column = columns_[logical].get();
    const TField* field = ColumnField(column);
    if (!column->FitToText || !field) continue;
    // The active column may be drawn bold, and any column may become active.
    QFont font = column->Font;
    if (activeColumnBold_) font.setBold(true);
    // Fractional widths, rounded up: a text whose width rounds down to the
    // cell's would be drawn cut short by its last letter.
    const qreal widest = WidestTextWidth(QFontMetricsF(font), dataSet_->RecordCount(), [&](int row) {
      return CellText(*column, *field, dataSet_->ValueAt(row, field->Index()));
    });
    // The cell's text rectangle is 2 pixels in from each side, the line 1 more.
    const int needed = int(std::ceil(widest)) + 5;
    const int current = titleHeader_->sectionSize(logical);
    if (current >= needed) continue;
    titleHeader_->resizeSection(logical, needed);
    extra += needed - current;
  }
  if (extra > 0) emit OnColumnsWidened(extra);
}

void TDbGridBase::DataSetScrolled() {
  // When the grid itself moves the record (currentChanged sets syncing_), the view is already on
  // that row and is not moved again. The indicator repaints either way because the current-row
  // glyph moves.
  if (!syncing_) SyncCurrentRow();
  indicatorHeader_->viewport()->update();
}

void TDbGridBase::SyncCurrentRow() {
  const int row = CurrentRow();
  syncing_ = true;
  if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
    // The larger of the two logical indexes is taken, so with no current index (column -1) the
    // column of the header's first visual section is used; std::max with 0 then guards a -1 from
    // an empty header.
    const int column = std::max(currentIndex().column(), titleHeader_->logicalIndex(0));
    const QModelIndex index = model_->index(row, std::max(column, 0));
    // With row select the whole row is selected; otherwise only the current cell.
    const auto flags = QItemSelectionModel::ClearAndSelect |
                       (options_.testFlag(dgRowSelect) ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(index, flags);
    scrollTo(index);
  } else {
    // Without a valid current record nothing stays selected or current in the view.
    selectionModel()->clear();
  }
  syncing_ = false;
  viewport()->update();
  indicatorHeader_->viewport()->update();
}

void TDbGridBase::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Only in Browse state does moving the view's cursor move the record, so edits and inserts
  // cannot be left by clicking another row.
  if (syncing_ || !dataSet_ || dataSet_->State() != TDataSetState::Browse || !current.isValid()) return;
  if (current.row() != CurrentRow()) {
    syncing_ = true;
    // RecNo is 1-based while model rows are 0-based; syncing_ keeps the data set's Scrolled signal
    // from resyncing the view during the move.
    dataSet_->SetRecNo(current.row() + 1);
    syncing_ = false;
  }
  indicatorHeader_->viewport()->update();
}

QModelIndex TDbGridBase::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QModelIndex target = QTableView::moveCursor(action, modifiers);
  if (!target.isValid()) return target;
  // Locked columns are not entered: the cursor goes to the first unlocked one.
  if (appliedLockedCols_ > 0 && titleHeader_->visualIndex(target.column()) < appliedLockedCols_)
    target = model_->index(target.row(), titleHeader_->logicalIndex(appliedLockedCols_));
  if (!options_.testFlag(dgRowSelect) && target != currentIndex()) {
    bool canSelect = true;
    // A receiver may set canSelect to false to veto the move; the cursor then stays on the current
    // cell.
    emit OnSelectCell(titleHeader_->visualIndex(target.column()) + IndicatorOffset(), target.row(), canSelect);
    if (!canSelect) return currentIndex();
  }
  return target;
}

TGridColumn* TDbGridBase::AddColumn(const QString& fieldName, const QString& title, int width) {
  // The grid owns the column; the returned pointer stays valid until ClearColumns.
  auto column = std::unique_ptr<TGridColumn>(CreateColumn());
  column->FieldName = fieldName;
  column->Title = title;
  // A column is never narrower than its title needs.
  column->Width = std::max(width, TitleFitWidth(*column));
  column->Font = font();
  column->Color = color_;
  TGridColumn* result = column.get();
  columns_.push_back(std::move(column));
  // The reset loses all section sizes, so widths are reapplied from each column's Width;
  // ApplyLockedCols then sets Font and Color again by position, overriding the values just set.
  model_->Reset();
  ApplyColumnWidths();
  ApplyLockedCols();
  SyncCurrentRow();
  return result;
}

void TDbGridBase::ClearColumns() {
  // Pointers returned by AddColumn and those held in fittedToDates_ dangle from here, so the set
  // is emptied with the list.
  columns_.clear();
  fittedToDates_.clear();
  model_->Reset();
  ApplyLockedCols();
  SyncCurrentRow();
}

// Position is a visual position in the title header; out of range gives null.
TGridColumn* TDbGridBase::Column(int position) const {
  if (position < 0 || position >= ColumnCount()) return nullptr;
  return columns_[titleHeader_->logicalIndex(position)].get();
}

// Linear search over the owned columns; a column not owned by this grid gives -1.
int TDbGridBase::PositionOf(const TGridColumn* column) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (columns_[i].get() == column) return titleHeader_->visualIndex(i);
  return -1;
}

// From and to are visual positions. A quiet move still moves the header section, but SectionMoved
// then calls this class's own ColumnMoved directly, so a ColumnMoved override in a derived class
// is not invoked.
void TDbGridBase::MoveColumn(int from, int to, bool notify) {
  if (from < 0 || to < 0 || from >= ColumnCount() || to >= ColumnCount()) return;
  quietMove_ = !notify;
  titleHeader_->moveSection(from, to);
  quietMove_ = false;
}

void TDbGridBase::SetColumnWidth(int position, int width) {
  if (position >= 0 && position < ColumnCount())
    titleHeader_->resizeSection(titleHeader_->logicalIndex(position), std::max(width, 0));
}

void TDbGridBase::SectionMoved(int, int from, int to) {
  // Qt also reports moves that end where they began; these change nothing.
  if (from == to) return;
  // A quiet move still keeps the active title on its column.
  if (quietMove_)
    TDbGridBase::ColumnMoved(from, to);
  else
    ColumnMoved(from, to);
}

void TDbGridBase::ColumnMoved(int from, int to) {
  // The active title follows its column to the new position. Locked columns are reapplied because
  // a move can bring a column into or out of the locked positions.
  if (activeTitleIndex_ - IndicatorOffset() == from) SetActiveTitleIndex(to + IndicatorOffset());
  ApplyLockedCols();
}

void TDbGridBase::ApplyColumnWidths() {
  // Widths are indexed by logical column, matching the header's logical sections whatever their
  // visual order.
  for (int i = 0; i < ColumnCount(); ++i)
    titleHeader_->resizeSection(i, columns_[i]->Width);
}

void TDbGridBase::SetOptions(TGridOptions options) {
  options_ = options;
  titleHeader_->setVisible(options_.testFlag(dgTitles));
  indicatorHeader_->setVisible(options_.testFlag(dgIndicator));
  setShowGrid(options_.testFlag(dgColLines) || options_.testFlag(dgRowLines));
  setSelectionBehavior(options_.testFlag(dgRowSelect) ? SelectRows : SelectItems);
  setTabKeyNavigation(options_.testFlag(dgTabs));
  // dgColumnResize controls both resizing and moving of columns.
  titleHeader_->setSectionResizeMode(options_.testFlag(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
  titleHeader_->setSectionsMovable(options_.testFlag(dgColumnResize));
  ApplyLockedCols();
}

// One pixel when the view draws grid lines, otherwise none; used for sizing zones and glyph
// margins.
int TDbGridBase::GridLineWidth() const { return showGrid() ? 1 : 0; }

void TDbGridBase::RepaintTitles() { titleHeader_->viewport()->update(); }

void TDbGridBase::ApplyPalette() {
  // Repaints the cells, titles and indicator column, which all read colours from the grid when
  // painting.
  viewport()->update();
  RepaintTitles();
  indicatorHeader_->viewport()->update();
}

void TDbGridBase::SetFixedColor(TColor color) {
  fixedColor_ = color;
  ApplyPalette();
}

void TDbGridBase::SetColor(TColor color) {
  color_ = color;
  ApplyLockedCols();
}

void TDbGridBase::SetTitleFont(const QFont& font) {
  titleFont_ = font;
  RepaintTitles();
}

void TDbGridBase::SetActiveTitleIndex(int index) {
  activeTitleIndex_ = index;
  ApplyLockedCols();
  ApplyPalette();
}

TGridColumn* TDbGridBase::ActiveColumn() const { return Column(activeTitleIndex_ - IndicatorOffset()); }

void TDbGridBase::SetActiveTitleBevel(TGridActiveTitleBevel bevel) {
  activeTitleBevel_ = bevel;
  RepaintTitles();
}

void TDbGridBase::SetActiveTitleColor(TColor color) {
  activeTitleColor_ = color;
  RepaintTitles();
}

void TDbGridBase::SetActiveColumnBold(bool bold) {
  activeColumnBold_ = bold;
  viewport()->update();
}

void TDbGridBase::SetLockedCols(int count) {
  lockedCols_ = count;
  ApplyLockedCols();
}

void TDbGridBase::SetLockedFont(const QFont& font) {
  lockedFont_ = font;
  ApplyLockedCols();
}

void TDbGridBase::SetLockedColor(TColor color) {
  lockedColor_ = color;
  ApplyLockedCols();
}

void TDbGridBase::ApplyLockedCols() {
  // Only when at least one data column stays scrollable beside the locked
  // ones; a larger count is kept but not applied.
  const bool applies = lockedCols_ >= 0 && lockedCols_ < ColumnCount() - 1;
  if (applies)
    appliedLockedCols_ = lockedCols_;
  else if (lockedCols_ < appliedLockedCols_)
    appliedLockedCols_ = std::max(lockedCols_, 0);
  // Every column's Font and Color is rewritten by visual position on each call, so a font or
  // colour set on a column directly lasts only until the next call here.
  for (int i = 0; i < ColumnCount(); ++i) {
    Column(i)->Font = i < appliedLockedCols_ ? lockedFont_ : font();
    Column(i)->Color = i < appliedLockedCols_ ? lockedColor_ : color_;
  }
  UpdateLockedView();
  viewport()->update();
}

void TDbGridBase::CreateLockedView() {
  // The overlay shares the model, selection model and delegate, so its locked cells show the same
  // values, selection and colours as the grid below. It takes no focus and its scroll bars are
  // hidden; the grid's vertical scroll bar drives it.
  lockedView_ = new QTableView(this);
  lockedView_->setObjectName(QStringLiteral("lockedColumns"));
  auto* titles = new TTitleHeader(this);
  lockedView_->setHorizontalHeader(titles);
  lockedView_->setModel(model_);
  lockedView_->setSelectionModel(selectionModel());
  lockedView_->setItemDelegate(delegate_);
  lockedView_->verticalHeader()->hide();
  // Rows must line up with the grid's, so the overlay uses the same fixed row height.
  lockedView_->verticalHeader()->setDefaultSectionSize(indicatorHeader_->defaultSectionSize());
  lockedView_->setFocusPolicy(Qt::NoFocus);
  lockedView_->setFrameShape(QFrame::NoFrame);
  lockedView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lockedView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lockedView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  titles->setSectionsMovable(false);
  // A locked column resized by the user resizes the grid's own column.
  connect(titles, &QHeaderView::sectionResized, this, [this, titles](int logical, int, int size) {
    // UpdateLockedView sets updatingLocked_ while it copies sizes, so only a user's drag is passed
    // to the grid. Hidden sections are the unlocked ones and are ignored.
    if (!updatingLocked_ && !titles->isSectionHidden(logical)) titleHeader_->resizeSection(logical, size);
  });
  // Both scroll bars follow each other; QScrollBar emits valueChanged only when the value actually
  // changes, so the pair does not loop.
  connect(lockedView_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, lockedView_->verticalScrollBar(), &QScrollBar::setValue);
}

void TDbGridBase::UpdateLockedView() {
  // Nothing to lock: the overlay is hidden, not destroyed, and created on the first call that
  // needs it.
  if (appliedLockedCols_ == 0 || ColumnCount() == 0) {
    if (lockedView_) lockedView_->hide();
    return;
  }
  if (!lockedView_) CreateLockedView();
  // Restored when the function returns, on every path.
  const QScopedValueRollback updating(updatingLocked_, true);
  QHeaderView* titles = lockedView_->horizontalHeader();
  int width = 0;
  // The overlay's header mirrors the main header's visual order and sizes; only sections at
  // positions below the applied count stay shown, and their widths are summed as the overlay's
  // width.
  for (int position = 0; position < ColumnCount(); ++position) {
    const int logical = titleHeader_->logicalIndex(position);
    const int from = titles->visualIndex(logical);
    if (from != position) titles->moveSection(from, position);
    titles->setSectionHidden(logical, position >= appliedLockedCols_);
    titles->resizeSection(logical, titleHeader_->sectionSize(logical));
    if (position < appliedLockedCols_) width += titleHeader_->sectionSize(logical);
  }
  titles->setVisible(titleHeader_->isVisible());
  lockedView_->setShowGrid(showGrid());
  lockedView_->setSelectionBehavior(selectionBehavior());
  // Placed over the left edge of the viewport, right of the frame and of the indicator column when
  // it is shown. Example: frame 1 and indicator 16 with locked widths 80 and 60 give x 17 and
  // width 140; the height covers the title row plus the viewport.
  const int left = frameWidth() + (indicatorHeader_->isVisible() ? indicatorHeader_->width() : 0);
  const int titleHeight = titleHeader_->isVisible() ? titleHeader_->height() : 0;
  lockedView_->setGeometry(left, frameWidth(), width, viewport()->height() + titleHeight);
  lockedView_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  lockedView_->show();
  // Kept above the grid's viewport, which is also a child of the grid.
  lockedView_->raise();
}

void TDbGridBase::updateGeometries() {
  // Called by QAbstractItemView when headers or scroll bars change, so the overlay follows resizes
  // and header visibility.
  QTableView::updateGeometries();
  UpdateLockedView();
}

void TDbGridBase::SetKeyFieldType(TGridKeyFieldType type) {
  // Marks of the old key type are dropped before the type changes; ClearChecked does this only
  // while checking is enabled.
  ClearChecked();
  keyFieldType_ = type;
}

void TDbGridBase::SetCheckEnabled(bool on) {
  // Enabling needs a key field name; without one a message is shown and the state is left
  // unchanged. Disabling always succeeds.
  if (on && keyField_.isEmpty()) {
    ShowKitInformation(QStringLiteral("Položka \"KeyField\" musí být definována"));
    return;
  }
  checkEnabled_ = on;
  ApplyPalette();
}

void TDbGridBase::SetCheckedColor(TColor color) {
  checkedColor_ = color;
  ApplyPalette();
}

void TDbGridBase::SetCheckedSignum(bool on) {
  checkedSignum_ = on;
  ApplyPalette();
}

int TDbGridBase::CurrentRow() const {
  if (!dataSet_ || !dataSet_->Active()) return -1;
  // RecNo is 1-based; -1 means no current row.
  return dataSet_->RecNo() - 1;
}

TField* TDbGridBase::ColumnField(const TGridColumn* column) const {
  if (!column || !dataSet_ || !dataSet_->Active()) return nullptr;
  // A field index of zero or more takes precedence over the name; one beyond the field count gives
  // null, with no fallback to the name.
  if (column->FieldIndex >= 0)
    return column->FieldIndex < dataSet_->FieldCount() ? &dataSet_->FieldByNumber(column->FieldIndex) : nullptr;
  if (column->FieldName.isEmpty()) return nullptr;
  return dataSet_->FindField(column->FieldName);
}

QString TDbGridBase::CellText(const TGridColumn& column, const TField& field, const QVariant& value) {
  // Blob and memo values are never shown, only a placeholder. A null or invalid number skips the
  // format and goes to VariantText.
  if (field.DataType() == TFieldType::Blob || field.DataType() == TFieldType::Memo) return QStringLiteral("(BLOB)");
  if (!column.DisplayFormat.isEmpty() && IsNumericType(field.DataType()) && value.isValid() && !value.isNull())
    return FormatColumnNumber(column.DisplayFormat, value.toDouble());
  return VariantText(value);
}

QString FormatColumnNumber(const QString& displayFormat, double value) {
  // The number of decimals is the count of characters after the first point. Example: "#,##0.00"
  // gives 2 decimals with grouping, since a comma stands before the point; "0.000" gives 3
  // decimals without grouping.
  const qsizetype point = displayFormat.indexOf(QLatin1Char('.'));
  const int decimals = point < 0 ? 0 : int(displayFormat.size() - point - 1);
  // The default QLocale supplies the decimal and group separators.
  QLocale locale;
  if (!displayFormat.left(point < 0 ? displayFormat.size() : point).contains(QLatin1Char(',')))
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
  const QString text = locale.toString(value, 'f', decimals);
  // A value that rounds to zero has no sign: binary noise below the shown
  // decimals (-2.8e-17) is no "-0,00".
  const bool zero =
      std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
  return zero ? locale.toString(0.0, 'f', decimals) : text;
}

QVariant TDbGridBase::KeyAt(int row) const {
  // Without an active data set, a key field name or a matching field, the value is invalid: an
  // integer key then becomes 0 and a string key the text VariantText gives for it.
  const TField* field =
      dataSet_ && dataSet_->Active() && !keyField_.isEmpty() ? dataSet_->FindField(keyField_) : nullptr;
  const QVariant value = field ? dataSet_->ValueAt(row, field->Index()) : QVariant();
  if (keyFieldType_ == TGridKeyFieldType::sktString) return VariantText(value);
  // Integer keys are narrowed from 64 bits to int, the type the integer mark list stores.
  return value.isNull() ? 0 : int(value.toLongLong());
}

QVariant TDbGridBase::CurrentKey() const { return KeyAt(CurrentRow()); }

bool TDbGridBase::KeyMarked(const QVariant& key) const {
  // Only the list matching the current key type is consulted; the other one is not read.
  return keyFieldType_ == TGridKeyFieldType::sktString ? checkedStringList_.GetChecked(key.toString())
                                                       : checkedList_.GetChecked(key.toInt());
}

void TDbGridBase::ToggleKey(const QVariant& key) {
  // Check works as a toggle here: UncheckAll calls it on marked keys to unmark them.
  if (keyFieldType_ == TGridKeyFieldType::sktString)
    checkedStringList_.Check(key.toString());
  else
    checkedList_.Check(key.toInt());
}

bool TDbGridBase::IsRowMarked(int row) const { return KeyMarked(KeyAt(row)); }

void TDbGridBase::CheckRow() {
  // Does nothing while checking is disabled; otherwise the current record's mark flips, receivers
  // learn of it, and the marks are repainted.
  if (!checkEnabled_) return;
  ToggleKey(CurrentKey());
  emit OnCheckRow();
  ApplyPalette();
}

bool TDbGridBase::IsRowChecked() const { return KeyMarked(CurrentKey()); }

int TDbGridBase::CheckedCount() const {
  return keyFieldType_ == TGridKeyFieldType::sktString ? checkedStringList_.Count() : checkedList_.Count();
}

// String keys have no integer form, so -1 is returned; an index out of range gives -1 as well
// through QList::value.
int TDbGridBase::CheckedKey(int index) const {
  if (keyFieldType_ == TGridKeyFieldType::sktString) return -1;
  return checkedList_.Keys().value(index, -1);
}

void TDbGridBase::ClearChecked() {
  // Both lists are emptied, but only while checking is enabled.
  if (!checkEnabled_) return;
  checkedList_.Clear();
  checkedStringList_.Clear();
  ApplyPalette();
}

// Unlike ClearChecked, only keys of records in the data set now are unmarked; marks for keys not
// present stay.
void TDbGridBase::UncheckAll() {
  if (!checkEnabled_ || !dataSet_ || !dataSet_->Active()) return;
  const int count = dataSet_->RecordCount();
  for (int row = 0; row < count; ++row) {
    const QVariant key = KeyAt(row);
    if (KeyMarked(key)) ToggleKey(key);
  }
  ApplyPalette();
}

void TDbGridBase::ChangeActiveTitle(int columnIndex) {
  // While title clicks are disabled neither signal is emitted and nothing is repainted.
  if (!clickTitleEnabled_) return;
  int index = columnIndex;
  // index is compared with the active title only after OnChangeTitle has been emitted.
  emit OnChangeTitle(index);
  if (index != activeTitleIndex_) {
    SetActiveTitleIndex(index);
    const TGridColumn* column = ActiveColumn();
    // The field name is empty when the index names no column or the data set is inactive; the
    // column index reported excludes IndicatorOffset.
    const QString fieldName = column && dataSet_ && dataSet_->Active() ? column->FieldName : QString();
    emit OnClickTitle(fieldName, activeTitleIndex_ - IndicatorOffset());
  }
  // Repaints even when the index did not change.
  ApplyPalette();
}

// A zone is range pixels wide, starting back pixels before each visible section's dividing line.
// Example: with a 1-pixel line, range is 7 and back is 3, so a line at 100 gives the zone 97..104;
// the last 3 pixels of the viewport are always a zone.
bool TDbGridBase::InSizingZone(const QHeaderView* header, int x) const {
  const int w = GridLineWidth();
  const int range = std::max(w, 7);
  const int back = w < 7 ? (7 - w) / 2 : 0;
  const int clientWidth = header->viewport()->width();
  if (x >= clientWidth - back) return true;
  for (int position = 0; position < header->count(); ++position) {
    const int logical = header->logicalIndex(position);
    // The locked view's header hides its unlocked sections, which then have no zone there.
    if (header->isSectionHidden(logical)) continue;
    const int line = header->sectionViewportPosition(logical) + header->sectionSize(logical) - w;
    if (line < 0) continue;
    // Sections are walked in visual order, so once a line lies past the viewport no later one can
    // be in sight.
    if (line > clientWidth) break;
    if (x >= line - back && x <= line - back + range) return true;
  }
  return false;
}

void TDbGridBase::IndicatorPressed(int row) {
  // Marks can be toggled from the indicator only in Browse state and while the indicator option is
  // on.
  if (!dataSet_ || !dataSet_->Active() || dataSet_->State() != TDataSetState::Browse) return;
  if (!options_.testFlag(dgIndicator)) return;
  // The record moves first so CheckRow acts on the pressed row; CheckRow itself does nothing while
  // checking is disabled.
  dataSet_->SetRecNo(row + 1);
  CheckRow();
}

void TDbGridBase::PrepareCell(int row, int position, TGridCellCanvas& canvas) const {
  // A position without a column falls back to the grid's colour and font.
  const TGridColumn* column = Column(position);
  canvas.Brush = column ? column->Color : color_;
  canvas.Font = column ? column->Font : font();
  canvas.FontColor = clWindowText;
  if (activeColumnBold_ && position == activeTitleIndex_ - IndicatorOffset()) canvas.Font.setBold(true);
  // Order matters: selection colours replace the column's brush last, and only while the grid has
  // focus or dgAlwaysShowSelection is set; the bold font stays.
  if (canvas.Selected && (canvas.Focused || options_.testFlag(dgAlwaysShowSelection))) {
    canvas.Brush = clHighlight;
    canvas.FontColor = clHighlightText;
  }
}

// These keys are passed on to QTableView's own cursor handling in GridKeyDown.
bool TDbGridBase::IsNavigationKey(int key) {
  switch (key) {
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return true;
  default:
    return false;
  }
}

void TDbGridBase::keyPressEvent(QKeyEvent* event) {
  // Every key goes through GridKeyDown, which also decides whether the event counts as handled.
  RunGuarded([&] { GridKeyDown(event, event->key()); });
}

void TDbGridBase::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // When both the loss of focus and its return satisfy MovedWithTheWindow, OnEnter is not emitted;
  // the flag is cleared on every focus gain.
  const bool back = focusLeftWithTheWindow_ && TDataEntryControl::MovedWithTheWindow(event->reason());
  focusLeftWithTheWindow_ = false;
  if (!back) RunGuarded([this] { emit OnEnter(); });
}

void TDbGridBase::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  focusLeftWithTheWindow_ = TDataEntryControl::MovedWithTheWindow(event->reason());
}

void TDbGridBase::GridKeyDown(QKeyEvent* event, int key) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // With enterIsTab_, Enter moves like Tab, and since key is replaced, OnClickEnter is then not
  // emitted.
  if (enterIsTab_ && enter) key = Qt::Key_Tab;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  bool handled = false;
  if (IsNavigationKey(key)) {
    // A fresh event with only the key and modifiers is passed on, so a remapped Enter navigates as
    // a real Tab would.
    QKeyEvent navigation(QEvent::KeyPress, key, modifiers);
    QTableView::keyPressEvent(&navigation);
    handled = true;
  }
  if (dataSet_ && dataSet_->Active()) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit OnClickEnter();
    } else if (key == Qt::Key_Escape) {
      // Escape and Insert fall back to the data set's own cancel or insert only when no receiver
      // is connected; insert also needs a writable grid and a data set that can modify.
      if (isSignalConnected(QMetaMethod::fromSignal(&TDbGridBase::OnClickEsc)))
        emit OnClickEsc();
      else
        dataSet_->Cancel();
    } else if (key == Qt::Key_Insert) {
      if (isSignalConnected(QMetaMethod::fromSignal(&TDbGridBase::OnClickIns)))
        emit OnClickIns();
      else if (!readOnly_ && dataSet_->CanModify())
        dataSet_->Insert();
    } else if (key == Qt::Key_Delete) {
      emit OnClickDel();
    } else if (key == Qt::Key_Space && isSignalConnected(QMetaMethod::fromSignal(&TDbGridBase::OnClickSpace))) {
      const TGridColumn* column = Column(titleHeader_->visualIndex(currentIndex().column()));
      emit OnClickSpace(column ? column->FieldName : QString());
      // Space counts as handled only when a receiver is connected; otherwise it is left to the
      // view's parents.
      handled = true;
    }
  }
  // Only navigation and a connected Space are accepted; Enter, Escape, Insert and Delete still act
  // here but stay unaccepted, so Qt passes them on to the parent widget as well.
  event->setAccepted(handled);
}
