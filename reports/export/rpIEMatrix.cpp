#include "reports/export/rpIEMatrix.h"
#include "core/Exception.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpRunContext.h"
#include "reports/engine/rpView.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpProgress.h"
#include "reports/export/rpScratchFile.h"
#include <QtCore/QDataStream>
#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <algorithm>
#include <cmath>
#include <optional>

bool TrpIEMStyle::SameAs(const TrpIEMStyle& other) const {
  return Font.Color == other.Font.Color && Font.Name == other.Font.Name && Font.Size == other.Font.Size &&
         Font.Style == other.Font.Style && Alignment == other.Alignment && FrameTyp == other.FrameTyp &&
         FrameWidth == other.FrameWidth && FrameColor == other.FrameColor && FrameStyle == other.FrameStyle &&
         FillColor == other.FillColor;
}

// Packed records of finished pages (their objects, their edges, their
// rows), in memory up to a limit and in a temporary file beyond it.
class TrpIEMatrix::TPageStore {
public:
  // Stores the record, in memory while it fits `memoryLimit`; returns its number.
  int Add(const QByteArray& bytes, qint64 memoryLimit) {
    if (!file_ && memory_.size() + bytes.size() > memoryLimit) {
      file_ = std::make_unique<TrpScratchFile>();
      file_->Append(memory_);
      memory_ = QByteArray();
    }
    places_.append({Size(), bytes.size()});
    if (file_)
      file_->Append(bytes);
    else
      memory_ += bytes;
    return int(places_.size()) - 1;
  }

  QByteArray Get(int record) {
    const auto [at, size] = places_.at(record);
    return file_ ? file_->Read(at, size) : memory_.mid(at, size);
  }

private:
  qint64 Size() const { return file_ ? file_->Size() : memory_.size(); }

  QByteArray memory_;
  std::unique_ptr<TrpScratchFile> file_;
  QList<std::pair<qint64, qint64>> places_; // offset, size
};

namespace {

QByteArray PackObjects(const std::vector<TrpIEMObjectList>& objects) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << quint32(objects.size());
  for (const TrpIEMObjectList& entry : objects) {
    const TrpIEMObject& o = *entry.Object;
    out << o.Memo << qint32(o.StyleIndex) << o.IsText << o.Left << o.Top << o.Width << o.Height << !o.Image.isNull();
    if (!o.Image.isNull()) out << o.Image << o.ImageSize;
  }
  return bytes;
}

std::vector<TrpIEMObjectList> UnpackObjects(const QByteArray& bytes) {
  QDataStream in(bytes);
  quint32 count = 0;
  in >> count;
  std::vector<TrpIEMObjectList> objects(count);
  for (TrpIEMObjectList& entry : objects) {
    entry.Object = std::make_unique<TrpIEMObject>();
    TrpIEMObject& o = *entry.Object;
    qint32 style = 0;
    bool picture = false;
    in >> o.Memo >> style >> o.IsText >> o.Left >> o.Top >> o.Width >> o.Height >> picture;
    o.StyleIndex = style;
    if (picture) in >> o.Image >> o.ImageSize;
  }
  // A picture the image reader refuses would otherwise go missing without a word.
  if (in.status() != QDataStream::Ok)
    throw Exception(QStringLiteral("Objekty strany exportu sa nedajú načítať späť z jej dočasného uloženia."));
  return objects;
}

QByteArray PackPositions(const QList<double>& positions) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << positions;
  return bytes;
}

QList<double> UnpackPositions(const QByteArray& bytes) {
  QDataStream in(bytes);
  QList<double> positions;
  in >> positions;
  return positions;
}

} // namespace

TrpIEMatrix::TrpIEMatrix() : store_(std::make_unique<TPageStore>()) {}
TrpIEMatrix::~TrpIEMatrix() = default;

int TrpIEMatrix::AddStyle(const TrpIEMStyle& style) {
  for (size_t i = 0; i < styles_.size(); ++i)
    if (styles_[i].SameAs(style)) return int(i);
  styles_.push_back(style);
  return int(styles_.size()) - 1;
}

void TrpIEMatrix::AddPos(QList<double>& list, double value) {
  // Only the last values are compared; the ordering step removes older duplicates.
  const qsizetype from = std::max<qsizetype>(0, list.size() - 100);
  for (qsizetype i = list.size() - 1; i >= from; --i)
    if (list[i] == value) return;
  list.append(value);
}

void TrpIEMatrix::AddObject(TrpView* view) {
  TrpIEMStyle style;
  auto object = std::make_unique<TrpIEMObject>();
  object->Left = view->Left;
  object->Top = view->Top + deltaY_;
  object->Width = view->Width;
  object->Height = view->Height;
  if (auto* memo = dynamic_cast<TrpMemoView*>(view)) {
    style.Font = memo->Font;
    style.Alignment = memo->Alignment;
    style.FrameTyp = memo->FrameTyp;
    style.FrameWidth = memo->FrameWidth;
    style.FrameColor = memo->FrameColor;
    style.FrameStyle = memo->FrameStyle;
    style.FillColor = memo->FillColor;
    object->IsText = true;
    object->Memo = memo->Memo;
  } else {
    style.FillColor = view->FillColor;
    style.Font = TrpFont();
    if (!DrawPicture(*object, *view)) return;
  }
  object->StyleIndex = AddStyle(style);
  maxHeight_ = std::max(maxHeight_, object->Top + object->Height);
  maxWidth_ = std::max(maxWidth_, object->Left + object->Width);
  AddPos(xs_, object->Left);
  AddPos(xs_, object->Left + object->Width);
  AddPos(pageEdges_, object->Top);
  AddPos(pageEdges_, object->Top + object->Height);
  TrpIEMObjectList entry;
  entry.Object = std::move(object);
  objects_.push_back(std::move(entry));
}

bool TrpIEMatrix::DrawPicture(TrpIEMObject& object, TrpView& view) const {
  if (rpRoundEven(object.Width) == 0) object.Width = 1;
  if (object.Width < 0) {
    object.Width = -object.Width;
    object.Left -= object.Width;
  }
  if (rpRoundEven(object.Height) == 0) object.Height = 1;
  if (object.Height < 0) {
    object.Height = -object.Height;
    object.Top -= object.Height;
  }
  // The object drawn with its corner at the origin; a recording has no size,
  // so the clip tells it how much of it its paper can show.
  const QPointF corner(object.Left, object.Top - deltaY_);
  const int left = view.Left, top = view.Top;
  view.Left = 0;
  view.Top = 0;
  const auto putBack = qScopeGuard([&] {
    view.Left = left;
    view.Top = top;
  });
  QPicture drawing;
  if (DrawsPictures) {
    QPainter painter(&drawing);
    const QRectF paper = rpPaperOf(view).translated(-corner);
    if (!paper.isEmpty()) painter.setClipRect(paper);
    // An object that cannot draw what it holds stays blank, as on the page; the run tells it.
    rpDrawOrLeaveBlank(view, rpRun(), &painter);
  }
  // The picture and the object's block are what its page shows of it: its
  // box and what it draws beyond it (after drawing: a bar code is as long as its pattern).
  const QRectF whole =
      QRectF(corner, QSizeF(object.Width, object.Height)) | QRectF(view.DrawnArea()).normalized().translated(corner);
  const QRectF shown = rpShownOnPaper(view, whole);
  if (shown.isEmpty()) return false;
  object.Left = shown.left();
  object.Top = shown.top() + deltaY_;
  object.Width = shown.width();
  object.Height = shown.height();
  if (!DrawsPictures) return true;
  object.ImageSize = QSize(rpRoundEven(object.Width) + 1, rpRoundEven(object.Height) + 1);
  const double scale = rpPictureScale(object.ImageSize);
  object.Image = QImage(std::max(1, int(object.ImageSize.width() * scale)),
                        std::max(1, int(object.ImageSize.height() * scale)), QImage::Format_RGB32);
  object.Image.fill(Qt::white);
  QPainter painter(&object.Image);
  painter.scale(scale, scale);
  // The object's corner lies where its box begins, off the picture when the paper cuts it.
  painter.translate(corner - shown.topLeft());
  drawing.play(&painter);
  return true;
}

void TrpIEMatrix::AddPageBreak() {
  StorePendingPage();
  deltaY_ = maxHeight_;
  breaks_.append(maxHeight_);
}

void TrpIEMatrix::StorePendingPage() {
  if (laidOut_ >= 0) return; // laid out already: no page is being added
  TStoredPage page;
  page.Top = deltaY_;
  page.Objects = store_->Add(PackObjects(objects_), StoreMemoryLimit);
  page.Edges = store_->Add(PackPositions(pageEdges_), StoreMemoryLimit);
  pages_.push_back(page);
  objects_.clear();
  pageEdges_.clear();
}

void TrpIEMatrix::OrderColumns() {
  std::sort(xs_.begin(), xs_.end());
  // Of boundaries this close the later one stays.
  for (qsizetype i = 0; i + 1 < xs_.size();) {
    if (xs_[i + 1] - xs_[i] <= Inaccuracy)
      xs_.removeAt(i);
    else
      ++i;
  }
}

void TrpIEMatrix::OrderRows() {
  if (pages_.empty()) return;
  // The pages' edges in order, page after page: boundaries this close
  // merge into the later one, rows taller than MaxCellHeight are split, and
  // each page's rows go to the store once the rows it needs have come: its
  // own, the next page's first and the one after it (an object at a page's
  // foot finds its span there, as in one list of all rows).
  QList<double> rows; // from row `rowsFrom` on
  int rowsFrom = 0;
  size_t current = 0, unstored = 0;
  height_ = 0;
  const auto storeRows = [&](size_t page, int lastRow) {
    const int first = pages_[page].FirstRow;
    pages_[page].Rows =
        store_->Add(PackPositions(rows.mid(first - rowsFrom, std::max(0, lastRow - first + 1))), StoreMemoryLimit);
  };
  const auto addRow = [&](double row) {
    const int index = height_++;
    rows.append(row);
    while (current + 1 < pages_.size() && pages_[current + 1].Top <= row)
      pages_[++current].FirstRow = index;
    for (; unstored < current && pages_[unstored + 1].FirstRow + 1 <= index; ++unstored)
      storeRows(unstored, pages_[unstored + 1].FirstRow + 1);
    const int needed = pages_[unstored].FirstRow;
    rows.remove(0, needed - rowsFrom);
    rowsFrom = needed;
  };
  bool anyRow = false;
  double previous = 0;
  const auto addBoundary = [&](double boundary) {
    if (anyRow && MaxCellHeight > 0) {
      const int extra = int(std::trunc((boundary - previous) / MaxCellHeight));
      // A split that would fall on the boundary itself would give a row of no height.
      for (int k = 1; k <= extra && previous + k * MaxCellHeight < boundary; ++k)
        addRow(previous + k * MaxCellHeight);
    }
    addRow(boundary);
    previous = boundary;
    anyRow = true;
  };
  std::optional<double> pending; // merges with the next edge while it is this close
  for (const TStoredPage& stored : pages_) {
    QList<double> edges = UnpackPositions(store_->Get(stored.Edges));
    std::sort(edges.begin(), edges.end());
    for (double edge : edges) {
      if (pending) {
        edge = std::max(edge, *pending); // an edge above the pages before it joins their last
        if (edge - *pending > Inaccuracy) addBoundary(*pending);
      }
      pending = edge;
    }
  }
  if (pending) addBoundary(*pending);
  // Pages below the last boundary begin at it.
  for (size_t page = current + 1; page < pages_.size(); ++page)
    pages_[page].FirstRow = std::max(0, height_ - 1);
  for (; unstored < pages_.size(); ++unstored) {
    const bool last = unstored + 1 == pages_.size();
    storeRows(unstored, last ? height_ - 1 : std::min(pages_[unstored + 1].FirstRow + 1, height_ - 1));
  }
}

namespace {

// The first position not below `value` (the last one when all are below).
int FirstNotBelow(const QList<double>& list, double value) {
  const auto it = std::lower_bound(list.begin(), list.end(), value);
  if (it == list.end()) return int(list.size()) - 1;
  return int(it - list.begin());
}

// The number of positions after `first` up to and including the first one
// not below `end`: at least one while there is a next position, so an object
// whose edges merged into one boundary still has a cell.
int SpanFrom(const QList<double>& list, int first, double end) {
  const int last = FirstNotBelow(list, end);
  return std::min(std::max(last, first + 1), int(list.size()) - 1) - first;
}

} // namespace

void TrpIEMatrix::FindSpans() {
  for (TrpIEMObjectList& entry : objects_) {
    const TrpIEMObject& o = *entry.Object;
    entry.X = FirstNotBelow(xs_, o.Left);
    entry.DX = SpanFrom(xs_, entry.X, o.Left + o.Width);
    const int first = FirstNotBelow(rows_, o.Top);
    entry.Y = rowsFirst_ + first;
    entry.DY = SpanFrom(rows_, first, o.Top + o.Height);
    // An object of no height at its page's foot stays in its page's rows.
    entry.Y = std::max(firstRow_, std::min(entry.Y, endRow_ - 1));
    entry.DY = std::min(entry.DY, endRow_ - entry.Y);
  }
}

void TrpIEMatrix::FillCells() {
  cells_ = QList<int>(qsizetype(width_) * (endRow_ - firstRow_), -1);
  for (size_t i = 0; i < objects_.size(); ++i) {
    TrpIEMObjectList& entry = objects_[i];
    if (entry.DX <= 0 || entry.DY <= 0) continue;
    TrpIEMObject& o = *entry.Object;
    // A transparent object shows what lies beneath it.
    const int below = LaidOutCell(entry.X, entry.Y);
    if (styles_[size_t(o.StyleIndex)].FillColor == clNone && below >= 0) {
      TrpIEMStyle style = styles_[size_t(o.StyleIndex)];
      style.FillColor = styles_[size_t(objects_[size_t(below)].Object->StyleIndex)].FillColor;
      o.StyleIndex = AddStyle(style);
    }
    for (int r = entry.Y; r < entry.Y + entry.DY; ++r)
      for (int c = entry.X; c < entry.X + entry.DX; ++c)
        Cell(c, r) = int(i);
  }
}

void TrpIEMatrix::CutCoveredObjects() {
  for (int row = firstRow_; row < endRow_; ++row) {
    for (int column = 0; column < width_; ++column) {
      const int index = LaidOutCell(column, row);
      if (index < 0 || objects_[size_t(index)].Exist) continue;
      int blockWidth = 0;
      while (column + blockWidth < width_ && LaidOutCell(column + blockWidth, row) == index)
        ++blockWidth;
      int blockHeight = 1;
      for (int r = row + 1; r < endRow_ && LaidOutCell(column, r) == index; ++r) {
        int run = 0;
        while (column + run < width_ && LaidOutCell(column + run, r) == index)
          ++run;
        if (run < blockWidth) break;
        ++blockHeight;
      }
      const TrpIEMObjectList& entry = objects_[size_t(index)];
      if (entry.X == column && entry.Y == row && entry.DX == blockWidth && entry.DY == blockHeight)
        objects_[size_t(index)].Exist = true;
      else
        CutBlock(index, column, row, blockWidth, blockHeight);
    }
  }
}

void TrpIEMatrix::CutBlock(int index, int column, int row, int width, int height) {
  TrpIEMObjectList& parentEntry = objects_[size_t(index)];
  TrpIEMObject& parent = *parentEntry.Object;
  auto piece = std::make_unique<TrpIEMObject>();
  piece->StyleIndex = parent.StyleIndex;
  piece->Left = xs_[column];
  piece->Top = YPos(row);
  piece->Width = xs_[column + width] - xs_[column];
  piece->Height = YPos(row + height) - YPos(row);
  piece->Memo = parent.Memo;
  piece->Image = parent.Image;
  piece->ImageSize = parent.ImageSize;
  piece->IsText = parent.IsText;
  piece->Parent = &parent;
  const bool bothText = parent.IsText;
  parent.Memo.clear();
  parent.Image = QImage();
  parent.IsText = true;
  if (bothText) {
    // A piece keeps only the frame sides that lie on its parent's outline.
    const int frame = styles_[size_t(parent.StyleIndex)].FrameTyp;
    int kept = 0;
    if (row == parentEntry.Y) kept |= frame & 8;
    if (column == parentEntry.X) kept |= frame & 4;
    if (row + height == parentEntry.Y + parentEntry.DY) kept |= frame & 2;
    if (column + width == parentEntry.X + parentEntry.DX) kept |= frame & 1;
    if (kept != frame) {
      TrpIEMStyle style = styles_[size_t(parent.StyleIndex)];
      style.FrameTyp = kept;
      piece->StyleIndex = AddStyle(style);
    }
  }
  TrpIEMObjectList entry;
  entry.Object = std::move(piece);
  entry.X = column;
  entry.Y = row;
  entry.DX = width;
  entry.DY = height;
  entry.Exist = true;
  objects_.push_back(std::move(entry));
  const int pieceIndex = int(objects_.size()) - 1;
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c)
      Cell(c, r) = pieceIndex;
}

void TrpIEMatrix::SetFrame(int objectIndex, int frameTyp) {
  TrpIEMObject& o = *objects_[size_t(objectIndex)].Object;
  TrpIEMStyle style = styles_[size_t(o.StyleIndex)];
  style.FrameTyp = frameTyp;
  o.StyleIndex = AddStyle(style);
}

void TrpIEMatrix::DropDuplicateBorders() {
  // Within the page: a page's first row has the page break above it.
  for (int row = firstRow_; row < endRow_; ++row) {
    for (int column = 0; column < width_; ++column) {
      const int index = LaidOutCell(column, row);
      if (index < 0) continue;
      const TrpIEMStyle& style = styles_[size_t(objects_[size_t(index)].Object->StyleIndex)];
      int frame = style.FrameTyp;
      const auto sameLine = [&](int other, int side) {
        if (other < 0 || other == index) return false;
        const TrpIEMStyle& o = styles_[size_t(objects_[size_t(other)].Object->StyleIndex)];
        return (o.FrameTyp & side) && o.FrameWidth == style.FrameWidth && o.FrameColor == style.FrameColor;
      };
      if ((frame & 8) && sameLine(LaidOutCell(column, row - 1), 2)) frame &= ~8;
      if ((frame & 4) && sameLine(LaidOutCell(column - 1, row), 1)) frame &= ~4;
      if (frame != style.FrameTyp) SetFrame(index, frame);
    }
  }
}

void TrpIEMatrix::Prepare() {
  std::unique_ptr<TrpProgress> progress;
  if (ShowProgress) {
    progress = std::make_unique<TrpProgress>();
    progress->Execute(11, QStringLiteral("Prepare export"), true, false);
  }
  const auto step = [&] {
    if (progress) progress->Tick();
  };
  StorePendingPage();
  // Each ordering counts as its four stages.
  OrderColumns();
  for (int i = 0; i < 4; ++i)
    step();
  OrderRows();
  for (int i = 0; i < 4; ++i)
    step();
  width_ = int(xs_.size());
  step();
  // Laying out every page finds the styles that filling and cutting add.
  for (int p = 0; p < int(pages_.size()); ++p)
    LayOutPage(p);
  step();
  step();
}

void TrpIEMatrix::LayOutPage(int page) {
  if (page == laidOut_) return;
  objects_ = UnpackObjects(store_->Get(pages_[size_t(page)].Objects));
  LoadRows(page);
  laidOut_ = page;
  firstRow_ = pages_[size_t(page)].FirstRow;
  endRow_ = size_t(page) + 1 < pages_.size() ? pages_[size_t(page) + 1].FirstRow : height_;
  FindSpans();
  FillCells();
  CutCoveredObjects();
  if (DeleteDuplicateBorders) DropDuplicateBorders();
}

void TrpIEMatrix::Clear() {
  objects_.clear();
  styles_.clear();
  xs_.clear();
  pageEdges_.clear();
  rows_.clear();
  rowsFirst_ = 0;
  breaks_.clear();
  cells_.clear();
  width_ = height_ = 0;
  deltaY_ = 0;
  store_ = std::make_unique<TPageStore>();
  pages_.clear();
  laidOut_ = -1;
  firstRow_ = endRow_ = 0;
}

int TrpIEMatrix::PageOfRow(int row) const {
  // The last page beginning at or above the row holds it (a page without
  // rows begins where the next one does).
  const auto after = std::upper_bound(pages_.begin(), pages_.end(), row,
                                      [](int r, const TStoredPage& page) { return r < page.FirstRow; });
  return std::max(0, int(after - pages_.begin()) - 1);
}

void TrpIEMatrix::LoadRows(int page) const {
  const TStoredPage& stored = pages_.at(size_t(page));
  rows_ = UnpackPositions(store_->Get(stored.Rows));
  rowsFirst_ = stored.FirstRow;
}

double TrpIEMatrix::YPos(int index) const {
  if (index < rowsFirst_ || index >= rowsFirst_ + rows_.size()) LoadRows(PageOfRow(index));
  return rows_.at(index - rowsFirst_);
}

int TrpIEMatrix::LaidOutCell(int column, int row) const {
  if (column < 0 || row < firstRow_ || column >= width_ || row >= endRow_) return -1;
  return cells_[column + qsizetype(row - firstRow_) * width_];
}

int TrpIEMatrix::CellIndex(int column, int row) {
  if (column < 0 || row < 0 || column >= width_ || row >= height_ || pages_.empty()) return -1;
  if (row < firstRow_ || row >= endRow_ || laidOut_ < 0) LayOutPage(PageOfRow(row));
  return LaidOutCell(column, row);
}

void TrpIEMatrix::ForEachObject(const std::function<void(const TrpIEMObject&)>& visit) {
  for (int page = 0; page < int(pages_.size()); ++page) {
    LayOutPage(page);
    for (const TrpIEMObjectList& entry : objects_)
      visit(*entry.Object);
  }
}

TrpIEMObject* TrpIEMatrix::CellObject(int column, int row) { return ObjectByIndex(CellIndex(column, row)); }

TrpIEMObject* TrpIEMatrix::ObjectByIndex(int index) const {
  if (index < 0 || index >= int(objects_.size())) return nullptr;
  return objects_[size_t(index)].Object.get();
}

void TrpIEMatrix::ObjectBounds(int index, int& x, int& y, int& dx, int& dy) const {
  const TrpIEMObjectList& entry = objects_.at(size_t(index));
  x = entry.X;
  y = entry.Y;
  dx = entry.DX;
  dy = entry.DY;
}
