/*
 * Exports report pages as character text for dot-matrix printers, and can then print the file raw.
 * The engine calls BeginDocument, then for each page BeginPage, ObjectData and ObjectText per
 * object, and EndPage; memos in the page range are collected as cells together with the lines the
 * preview shows. At EndPage, WritePage lays the cells out on two TTextGridAxis objects, columns
 * before rows, draws frames and text into a TrpCharGrid, repairs frame junctions and writes the
 * trimmed rows. Afterwards AfterExport prepends the init string and PrintRaw spools the file once
 * per copy.
 */
#include "reports/export/rpTextAdvExport.h"
#include "core/Exception.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"
#include "reports/export/rpPrnInit.h"
#include "reports/export/rpSpooler.h"
#include "reports/export/rpTextAdvExportForm.h"
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtWidgets/QSpinBox>
#include <algorithm>
#include <limits>

const QString TrpTextAdvExport::kRegistryKey = QStringLiteral("\\Software\\VezeZozuruz\\TxtAdvExport\\1000");

namespace {

// Frame characters by position.
enum { kVertical, kHorizontal, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kUp, kRight, kDown, kLeft, kCross };

// Bytes read from the file and handed to each spooler Write in PrintRaw.
constexpr int kBlockSize = 1024;

// Commands start disabled, so a fresh init string is made of each command's off bytes, which are
// empty when none are given.
TrpPrinterCommand Command(const char* name, QByteArray on, QByteArray off = {}) {
  return {QString::fromUtf8(name), std::move(on), std::move(off), false};
}

// Each int is narrowed to one char, so values up to 255 become single bytes.
QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (const int b : bytes)
    out += char(b);
  return out;
}

// The characters WordWrap may break a line after.
bool IsBreak(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('-'); }

} // namespace

// One axis of the character grid: the report positions of the boxes' edges
// to grid lines. An edge lies at its scaled, rounded place, moved on as far
// as the edges before it were moved, and further where the box ending at it
// (or a text above it, Need) needs more lines than that leaves it. So a
// box's text never falls on the line of the next box's frame, and boxes
// sharing an edge share its line.
class TTextGridAxis {
public:
  // scale is grid lines per report unit: WritePage passes ScaleWidth / 7 for columns and
  // ScaleHeight / 10 for rows.
  explicit TTextGridAxis(double scale) : scale_(scale) {}

  // A box from `from` to `to` that needs `room` lines from its first edge to its last.
  void Add(int from, int to, int room) {
    // Both edges join the places the axis lays out; Lay removes duplicates, so boxes sharing an
    // edge share its line.
    edges_.push_back(from);
    edges_.push_back(to);
    Need(from, to, room);
  }

  // The edge at `to` lies at least `room` lines beyond the one at `from` (both edges of boxes added).
  void Need(int from, int to, int room) {
    // A room of zero or less records nothing; Add passes 0 for a box without text.
    if (room > 0) needs_.push_back({to, from, room});
  }

  void Lay() {
    // Edges are laid in ascending order, so each edge's place depends only on edges before it,
    // which already have their shifts.
    std::sort(edges_.begin(), edges_.end());
    edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
    // Sorting needs by end edge lets one iterator walk them alongside the edges; the order among
    // equal ends does not matter, as all are combined by max.
    std::sort(needs_.begin(), needs_.end());
    int shift = 0;
    auto need = needs_.begin();
    for (const int edge : edges_) {
      // Example: scale 1/7, edges 0 and 70, a need of 12 from 0 to 70: edge 0 lies at 0 with shift
      // 0; edge 70 scales to 10, but the need asks for At(0) + 12 = 12, so it lies at 12 and
      // passes a shift of 2 on to later edges.
      int place = Scaled(edge) + shift;
      for (; need != needs_.end() && need->End == edge; ++need)
        place = std::max(place, At(need->Start) + need->Room);
      // The shift is carried forward, so an edge with no need still moves as far as the edge
      // before it.
      shift = place - Scaled(edge);
      shifts_.push_back({edge, shift});
    }
  }

  // The grid line of a position: its scaled place with the shift of the last edge not after it.
  int At(int position) const {
    const auto after = std::upper_bound(shifts_.begin(), shifts_.end(), position,
                                        [](int p, const std::pair<int, int>& edge) { return p < edge.first; });
    // A position before the first edge gets no shift; between edges it takes the lower edge's
    // shift, e.g. with shifts {0: 0, 70: 2}, position 100 gives round(100 / 7) + 2 = 16.
    return Scaled(position) + (after == shifts_.begin() ? 0 : std::prev(after)->second);
  }

private:
  struct TNeed {
    int End, Start, Room;
    // Only the end is compared, which is all the merge in Lay needs.
    bool operator<(const TNeed& other) const { return End < other.End; }
  };

  int Scaled(int position) const { return rpRoundEven(position * scale_); }

  double scale_;
  std::vector<int> edges_;
  std::vector<TNeed> needs_;
  std::vector<std::pair<int, int>> shifts_; // edge, how far it moved; ascending
};

TrpTextAdvExport::TrpTextAdvExport(QObject* owner) : TrpTextAdvExport(owner, false) {
  // Only the public constructor registers the export, under a loaded name with the .prn mask; the
  // preview exporter stays unregistered.
  Register(rpLoadStr(55740), QStringLiteral("*.prn"));
}

TrpTextAdvExport::TrpTextAdvExport(QObject* owner, bool preview) : TrpExportFilter(owner) {
  // Lines are counted, never placed by their measured width.
  PlacesTextByRect = true;
  // The preview runs without the options dialog.
  ShowDialog = !preview;
  PreviewMode = preview;
  // Each construction rebuilds the printer types, so every command starts disabled.
  FillPrinterTypes();
}

std::unique_ptr<TrpTextAdvExport> TrpTextAdvExport::CreatePreviewExporter() {
  // Built with new because the constructor is private, which make_unique cannot reach.
  return std::unique_ptr<TrpTextAdvExport>(new TrpTextAdvExport(nullptr, true));
}

void TrpTextAdvExport::FillPrinterTypes() {
  const auto e = [](std::initializer_list<int> b) { return Bytes(b); };
  // The first type has no commands, so the init string built from it is empty.
  PrinterTypes = {
      {QStringLiteral("NONE"), {}},
      {QStringLiteral("EPSON ESC/P2 Matrix/Stylus)"),
       {Command("Reset", e({0x1B, 0x40})), Command("Normal", e({0x1B, 0x78, 0x00})),
        Command("Pica", e({0x1B, 0x78, 0x01, 0x1B, 0x6B, 0x00})),
        Command("Elite", e({0x1B, 0x78, 0x01, 0x1B, 0x6B, 0x01})), Command("Condensed", e({0x0F}), e({0x12})),
        Command("Bold", e({0x1B, 0x47}), e({0x1B, 0x48})), Command("Italic", e({0x1B, 0x34}), e({0x1B, 0x35})),
        Command("Wide", e({0x1B, 0x57, 0x01}), e({0x1B, 0x57, 0x00})),
        Command("12cpi", e({0x1B, 0x4D}), e({0x1B, 0x50})), Command("Linefeed 1/8\"", e({0x1B, 0x30})),
        Command("Linefeed 7/72\"", e({0x1B, 0x31})), Command("Linefeed 1/6\"", e({0x1B, 0x32}))}},
      {QStringLiteral("HP PCL (LaserJet/DeskJet)"),
       {Command("Reset", e({0x1B, 0x45})),
        Command("Landscape orientation", e({0x1B, 0x26, 0x6C, 0x31, 0x4F}), e({0x1B, 0x26, 0x6C, 0x30, 0x4F})),
        Command("Italic", e({0x1B, 0x28, 0x73, 0x31, 0x53}), e({0x1B, 0x28, 0x73, 0x30, 0x53})),
        Command("Bold", e({0x1B, 0x28, 0x73, 0x33, 0x42}), e({0x1B, 0x28, 0x73, 0x30, 0x42})),
        Command("Draft EconoMode", e({0x1B, 0x28, 0x73, 0x31, 0x51}), e({0x1B, 0x28, 0x73, 0x32, 0x51})),
        Command("Condenced", e({0x1B, 0x28, 0x73, 0x31, 0x32, 0x48, 0x1B, 0x26, 0x6C, 0x38, 0x44}),
                e({0x1B, 0x28, 0x73, 0x31, 0x30, 0x48}))}},
      {QStringLiteral("CANON/IBM (Matrix)"),
       {Command("Reset", e({0x1B, 0x40})), Command("Normal", e({0x1B, 0x78, 0x00})),
        Command("Pica", e({0x1B, 0x30, 0x49})), Command("Elite", e({0x1B, 0x38, 0x49})),
        Command("Condensed", e({0x0F}), e({0x12})), Command("Bold", e({0x1B, 0x47}), e({0x1B, 0x48})),
        Command("Italic", e({0x1B, 0x34}), e({0x1B, 0x35})), Command("12cpi", e({0x1B, 0x4D}), e({0x1B, 0x50}))}},
  };
}

int TrpTextAdvExport::OptionsDialog() {
  if (ShowDialog) {
    TrpTEXTExprSet form(*this);
    // Any result from the form other than 1 counts as cancel and is reported as 2.
    if (form.Execute() != 1) return 2;
  }
  // A range that names no page is refused before any file is opened.
  try {
    // Parsed against the active report's page count; pages are later numbered from 1, as
    // pageCounter_ counts them.
    PageRange.Parse(PageRangeText, rpActiveReport().EMFPages.Count());
  } catch (const Exception& e) {
    rpGlobals().ErrorBox(e.Message(), rpLoadStr(55206));
    return 2;
  }
  return 1;
}

// --- printer init

void TrpTextAdvExport::BuildInitString() {
  // An out-of-range type leaves the previous InitString untouched.
  if (PrinterType < 0 || PrinterType >= PrinterTypes.size()) return;
  InitString.clear();
  for (const TrpPrinterCommand& command : PrinterTypes[PrinterType].Commands)
    InitString += command.Enabled ? command.On : command.Off;
}

void TrpTextAdvExport::SaveInitTemplate(const QString& fileName) const {
  // Lines end in CRLF; LoadInitTemplate splits at LF and then trims or searches, so the CR does no
  // harm.
  QByteArray text = QByteArray::number(PrinterType) + "\r\n";
  if (PrinterType >= 0 && PrinterType < PrinterTypes.size())
    for (const TrpPrinterCommand& command : PrinterTypes[PrinterType].Commands)
      text += (command.Enabled ? "True" : "False") + QByteArray("\r\n");
  rpWriteWholeFile(fileName, text);
}

void TrpTextAdvExport::LoadInitTemplate(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Súbor %1 sa nedá otvoriť.").arg(fileName));
  // Read as Latin-1 and split at LF; the CR left at each line's end does not matter, since the
  // type is trimmed and flags are found with contains.
  const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
  bool ok = false;
  const int type = lines.value(0).trimmed().toInt(&ok);
  // Nothing has been changed yet, so a bad file leaves the type and flags as they were.
  if (!ok || type < 0 || type >= PrinterTypes.size())
    throw Exception(
        QStringLiteral("Súbor %1 neurčuje žiadny známy typ tlačiarne.").arg(QFileInfo(fileName).fileName()));
  PrinterType = type;
  QList<TrpPrinterCommand>& commands = PrinterTypes[type].Commands;
  // Flags are set by position; a short file leaves the remaining commands as they were.
  for (qsizetype i = 0; i < commands.size() && i + 1 < lines.size(); ++i)
    commands[i].Enabled = lines[i + 1].contains(QLatin1String("True"));
  BuildInitString();
}

QByteArray TrpTextAdvExport::FrameSet() const {
  // A custom set is padded with blanks to the 11 frame positions; a longer one is kept whole, and
  // Junction only looks at its first 11.
  if (!CustomFrameSet.isEmpty()) return CustomFrameSet.leftJustified(11, ' ');
  if (Pseudogrpahic) return Bytes({0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC1, 0xC3, 0xC2, 0xB4, 0xC5});
  // The ASCII set draws every corner and junction as +.
  return QByteArrayLiteral("|-+++++++++");
}

// --- the run

bool TrpTextAdvExport::Terminated() const { return rpActiveReport().Terminated; }

void TrpTextAdvExport::Write(const QByteArray& bytes) {
  Stream->write(bytes);
  // In preview mode every byte also lands in PreviewText.
  if (PreviewMode) PreviewText += bytes;
}

void TrpTextAdvExport::BeginDocument() {
  // Cleared here because the preview sets it after its one page.
  rpActiveReport().Terminated = false;
  // Hooks AfterExport to OnAfterExport for this run.
  OnAfterExport = [this](const QString& fileName) { AfterExport(fileName); };
  pageCounter_ = 0;
  cells_.clear();
  PreviewText.clear();
  // Only a real export starts with the init string; the preview shows the page alone.
  if (!PreviewMode) Write(InitString);
}

void TrpTextAdvExport::BeginPage() {
  ++pageCounter_;
  // Extents and line counts are per page; the grid is sized from maxRight_ and maxBottom_.
  maxRight_ = maxBottom_ = 0;
  LongestLine = LineCount = 0;
}

void TrpTextAdvExport::ObjectData(int, int, TrpView* object) {
  // Reset first, so ObjectText ignores lines of an object that was not collected.
  collected_ = nullptr;
  if (!object || Terminated() || !PageRange.Contains(pageCounter_)) return;
  int width = 0, height = 0;
  const auto* memo = dynamic_cast<const TrpMemoView*>(object);
  // A memo becomes a cell when it has text or any frame side, the low four bits of FrameTyp.
  if (memo && (!memo->Memo.isEmpty() || (memo->FrameTyp & 15) != 0)) {
    // Sizes of at least 1 keep a box's far edge beyond its near one in report units.
    width = std::max(memo->Width, 1);
    height = std::max(memo->Height, 1);
    // Lines are joined with CRLF, the only line break WordWrap honours; a final CRLF is chopped.
    QString text = memo->Memo.join(QStringLiteral("\r\n"));
    text.remove(QChar(1));
    if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
    cells_.push_back({memo->Left, memo->Top, width, height, text, memo->FrameTyp & 15, int(memo->Alignment), {}});
    collected_ = object;
  }
  // An object the grid does not draw makes the page reach its corner, if that lies on its paper.
  const QRectF paper = rpPaperOf(*object);
  if (!collected_ && !paper.isEmpty() && !paper.contains(QPointF(object->Left, object->Top))) return;
  // An object that is not collected adds only its corner, since its width and height stay 0.
  maxRight_ = std::max(maxRight_, object->Left + width);
  maxBottom_ = std::max(maxBottom_, object->Top + height);
}

void TrpTextAdvExport::ObjectText(const QRect& drawRect, int, int y, const QString& text, int, TrpView* object) {
  // Only lines of the memo collected by the last ObjectData are kept, attached to the last cell.
  if (!collected_ || object != collected_) return;
  const auto& memo = static_cast<const TrpMemoView&>(*object);
  // A line the preview shows at least half of, as far as its clip lets it
  // show (a line wider than the object is cut at its edges).
  const double half = memo.CalcLineHeight() / 2.0;
  // Example: a line height of 20 gives a half of 10; a line at y 95 counts only when 105 lies
  // between the clip's top and bottom.
  if (y + half < drawRect.top() || y + half > drawRect.bottom()) return;
  const TrpMemoView::TShownPart shown = memo.ShownPart(text);
  // Only the part ShownPart reports is kept; it later sets the box's least width and line count.
  cells_.back().Shown.append(text.mid(shown.Start, shown.Length));
}

void TrpTextAdvExport::EndPage() {
  // A stopped run writes nothing more for this page.
  if (Terminated()) return;
  if (PageRange.Contains(pageCounter_)) {
    WritePage();
    // With page breaks each page ends in a form feed; without them EndDocument writes a single one
    // at the end.
    if (PageBreaks) Write("\f");
    cells_.clear();
    // The preview shows one page.
    if (PreviewMode) rpActiveReport().Terminated = true;
  }
}

void TrpTextAdvExport::EndDocument() {
  // The preview gets no final form feed.
  if (!PageBreaks && !PreviewMode) Write("\f");
}

void TrpTextAdvExport::WritePage() {
  // Reading order; of several objects at one place the longest text stays.
  std::stable_sort(cells_.begin(), cells_.end(), [](const TCell& a, const TCell& b) {
    if (a.Top != b.Top) return a.Top < b.Top;
    if (a.Left != b.Left) return a.Left < b.Left;
    return a.Text.size() > b.Text.size();
  });
  std::vector<const TCell*> drawn;
  // Only the first cell at each top-left place is drawn.
  for (const TCell& cell : cells_)
    if (drawn.empty() || drawn.back()->Left != cell.Left || drawn.back()->Top != cell.Top) drawn.push_back(&cell);
  // Columns first: the lines of a text depend on its width. A text needs
  // its frame's column and the longest line the preview shows of it, its
  // lines and the frame's line.
  TTextGridAxis columns(ScaleWidth / 7), rows(ScaleHeight / 10);
  for (const TCell* cell : drawn)
    columns.Add(cell->Left, cell->Left + cell->Width, cell->Text.isEmpty() ? 0 : LongestShownLine(*cell) + 1);
  columns.Lay();
  std::vector<QStringList> lines;
  for (const TCell* cell : drawn) {
    // CellLines gets the laid-out column count, which already includes any widening.
    lines.push_back(CellLines(*cell, columns.At(cell->Left + cell->Width) - columns.At(cell->Left)));
    // Rows need the line count plus one, for the frame line.
    rows.Add(cell->Top, cell->Top + cell->Height, lines.back().isEmpty() ? 0 : int(lines.back().size()) + 1);
  }
  // Overlap needs are added after every Add but before Lay, so they shape the row layout.
  KeepOverlappingTextsApart(drawn, lines, columns, rows);
  rows.Lay();
  // The grid reaches the page's furthest laid-out corner, with 10 spare columns and 2 spare rows.
  TrpCharGrid grid(columns.At(maxRight_) + 10, rows.At(maxBottom_) + 2);
  for (size_t i = 0; i < drawn.size(); ++i) {
    const TCell& cell = *drawn[i];
    const int x = columns.At(cell.Left), y = rows.At(cell.Top);
    const QRect box(x, y, columns.At(cell.Left + cell.Width) - x, rows.At(cell.Top + cell.Height) - y);
    // Cells are drawn in reading order, and a later cell's frame yields to text already in the
    // grid.
    DrawCell(grid, cell, box, lines[i]);
  }
  OutputGrid(grid);
}

int TrpTextAdvExport::LongestShownLine(const TCell& cell) {
  // Starts at 1, so a cell whose shown lines are all blank still gets one column of text.
  qsizetype longest = 1;
  for (const QString& line : cell.Shown) {
    qsizetype length = line.size();
    while (length > 0 && line[length - 1].isSpace())
      --length;
    longest = std::max(longest, length);
  }
  return int(longest);
}

void TrpTextAdvExport::KeepOverlappingTextsApart(const std::vector<const TCell*>& drawn,
                                                 const std::vector<QStringList>& lines, const TTextGridAxis& columns,
                                                 TTextGridAxis& rows) {
  // The columns a cell's text is written in.
  const auto textColumns = [&](const TCell& cell) {
    // Text lies one column inside each frame edge.
    return std::pair(columns.At(cell.Left) + 1, columns.At(cell.Left + cell.Width) - 1);
  };
  // The cells come by their tops: those after `upper` that begin inside it.
  for (size_t i = 0; i < drawn.size(); ++i) {
    const TCell& upper = *drawn[i];
    // A cell without lines pushes nothing below it.
    if (lines[i].isEmpty()) continue;
    const auto [upperFrom, upperTo] = textColumns(upper);
    // Cells are sorted by top, so the scan stops at the first one starting at or below upper's
    // bottom.
    for (size_t k = i + 1; k < drawn.size() && drawn[k]->Top < upper.Top + upper.Height; ++k) {
      const TCell& lower = *drawn[k];
      const auto [lowerFrom, lowerTo] = textColumns(lower);
      // Applies only when lower starts strictly below upper, both have text and their text columns
      // overlap; lower's top then lies at least upper's line count plus one below upper's top,
      // e.g. 3 lines put it 4 rows down.
      if (lower.Top > upper.Top && !lines[k].isEmpty() && std::max(upperFrom, lowerFrom) <= std::min(upperTo, lowerTo))
        rows.Need(upper.Top, lower.Top, int(lines[i].size()) + 1);
    }
  }
}

QStringList TrpTextAdvExport::CellLines(const TCell& cell, int columns) const {
  // room is the cell's own rows less the frame line; e.g. height 50 with ScaleHeight 1 gives 5 - 1
  // = 4 lines.
  const int room = rpRoundEven(cell.Height * ScaleHeight / 10) - 1;
  int shown = 0;
  for (const QString& line : cell.Shown)
    shown += std::max(1, int(WordWrap(line, columns - 1, std::numeric_limits<int>::max()).size()));
  // The line limit is the larger of the two, so shown text is never cut off; width is columns - 1
  // to leave the frame column.
  return WordWrap(cell.Text, columns - 1, std::max(room, shown));
}

// --- the grid

TrpCharGrid::TrpCharGrid(int columns, int rows)
    : Columns(std::max(columns, 0)), Rows(std::max(rows, 0)), Chars(qsizetype(Columns) * Rows, ' '),
      Frame(size_t(Columns) * size_t(Rows), false) {}

char TrpCharGrid::At(int column, int row) const {
  if (column < 0 || row < 0 || column >= Columns || row >= Rows) return ' ';
  // Characters are stored row after row, Columns to a row.
  return Chars[column + qsizetype(row) * Columns];
}

bool TrpCharGrid::IsFrame(int column, int row) const {
  if (column < 0 || row < 0 || column >= Columns || row >= Rows) return false;
  return Frame[size_t(column) + size_t(row) * size_t(Columns)];
}

void TrpCharGrid::Put(int column, int row, char c, bool frame) {
  if (column < 0 || row < 0 || column >= Columns || row >= Rows) return;
  // A frame yields to text.
  if (frame && At(column, row) != ' ' && !IsFrame(column, row)) return;
  Chars[column + qsizetype(row) * Columns] = c;
  // Text clears the frame mark, so no later frame can overwrite it.
  Frame[size_t(column) + size_t(row) * size_t(Columns)] = frame;
}

void TrpTextAdvExport::DrawFrame(TrpCharGrid& grid, int x, int y, int w, int h, int frame) const {
  // isSide looks for a vertical line or a top corner on the box's top row.
  const QByteArray f = FrameSet();
  const auto isSide = [&](int column) {
    const char c = grid.At(column, y);
    return grid.IsFrame(column, y) && (c == f[kVertical] || c == f[kTopLeft] || c == f[kTopRight]);
  };
  // A box beside another one shares its side.
  if (isSide(x + 1)) {
    // A box whose left edge lies one column off a neighbour's side moves onto it while keeping its
    // right edge, so the two boxes share one line.
    ++x;
    --w;
  } else if (isSide(x - 1)) {
    --x;
    ++w;
  }
  const auto column = [&](int at, char top, char bottom) {
    // Rows run from y to y + h inclusive, so corners fall on both ends.
    for (int row = y; row <= y + h; ++row)
      grid.Put(at, row, row == y ? top : row == y + h ? bottom : f[kVertical], true);
  };
  const auto line = [&](int at, char left, char right) {
    for (int c = x; c <= x + w; ++c)
      grid.Put(c, at, c == x ? left : c == x + w ? right : f[kHorizontal], true);
  };
  // Bits 4 left, 1 right, 8 top, 2 bottom; the sides come first, and the top and bottom lines then
  // rewrite the corners they share.
  if (frame & 4) column(x, f[kTopLeft], f[kBottomLeft]);
  if (frame & 1) column(x + w, f[kTopRight], f[kBottomRight]);
  if (frame & 8) line(y, f[kTopLeft], f[kTopRight]);
  if (frame & 2) line(y + h, f[kBottomLeft], f[kBottomRight]);
}

void TrpTextAdvExport::DrawCell(TrpCharGrid& grid, const TCell& cell, const QRect& box,
                                const QStringList& lines) const {
  const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
  // Frames come first, so text put after them replaces any frame character it lands on.
  if (Borders && cell.Frame != 0) DrawFrame(grid, x, y, w, h, cell.Frame);
  const int count = int(lines.size());
  int start = y;
  // Bit 16 puts the last line just above the bottom edge, bit 8 centres the lines; e.g. h 6 with 2
  // lines gives start y + 1, so lines fall on rows y + 2 and y + 3.
  if (cell.Alignment & 16)
    start = y + h - count - 1;
  else if (cell.Alignment & 8)
    start = y + (h - count - 1) / 2;
  for (int i = 0; i < count; ++i) {
    const int row = start + 1 + i;
    // Lines past the bottom edge's row are not drawn.
    if (row > y + h) break;
    QString line = lines[i];
    // Lines are padded to w - 1 characters, the columns between the two frame lines.
    const int fit = w - 1;
    // The low two bits: 1 right-aligns, 2 centres, anything else left-aligns.
    if ((cell.Alignment & 3) == 1) {
      line = line.rightJustified(fit, QLatin1Char(' '));
    } else if ((cell.Alignment & 3) == 2) {
      // Example: fit 9 and a 4-letter line give 4 - 2 = 2 leading blanks.
      line = QString(std::max(0, fit / 2 - int(line.size()) / 2), QLatin1Char(' ')) + line;
      line = line.leftJustified(fit, QLatin1Char(' '));
    } else {
      line = line.leftJustified(fit, QLatin1Char(' '));
    }
    // Encoded once; each byte takes one column, starting one column right of the left edge.
    const QByteArray bytes = rpEncodeText(line, OEMCodepage);
    for (qsizetype c = 0; c < bytes.size(); ++c) {
      char b = bytes[c];
      if (b == char(0xA0) && !OEMCodepage) b = ' '; // a non-breaking space is a blank on paper
      grid.Put(x + 1 + int(c), row, b, false);
    }
  }
}

QStringList TrpTextAdvExport::WordWrap(const QString& text, int width, int maxLines) {
  QStringList lines;
  if (width <= 0) return lines;
  const QString crlf = QStringLiteral("\r\n");
  QString rest = text;
  while (!rest.isEmpty() && lines.size() < maxLines) {
    if (rest.size() <= width) {
      // The last piece, still cut at the text's own line breaks.
      const qsizetype end = rest.indexOf(crlf);
      lines.append(end < 0 ? rest : rest.left(end));
      rest = end < 0 ? QString() : rest.mid(end + 2);
      continue;
    }
    qsizetype window = width;
    // A line break right after the window is pulled into it, so a break at exactly the full width
    // ends this line instead of starting the next one.
    if (rest[width] == QLatin1Char('\n'))
      window = width + 1;
    else if (rest[width] == QLatin1Char('\r'))
      window = width + 2;
    const QString part = rest.left(window);
    const qsizetype end = part.indexOf(crlf);
    if (end >= 0) {
      lines.append(rest.left(end));
      rest = rest.mid(end + 2);
    } else if (window < rest.size() && IsBreak(rest[window])) {
      lines.append(part);
      rest = rest.mid(window + 1);
    } else {
      // Otherwise the cut follows the last break inside the window, which stays on this line, e.g.
      // "ab-cdefg" at width 5 gives "ab-", then "cdefg"; with no break the cut comes at width.
      qsizetype cut = width;
      for (qsizetype i = part.size() - 1; i >= 0; --i)
        if (IsBreak(part[i])) {
          cut = i + 1;
          break;
        }
      lines.append(rest.left(cut));
      rest = rest.mid(cut);
    }
  }
  return lines;
}

char TrpTextAdvExport::Junction(const TrpCharGrid& grid, const QByteArray& f, int column, int row) {
  // is tests a frame-marked cell for one frame character; frame below accepts any of the first 11.
  const auto is = [&](int c, int r, int which) { return grid.IsFrame(c, r) && grid.At(c, r) == f[which]; };
  const auto line = [&](int c, int r) { return is(c, r, kVertical) || is(c, r, kHorizontal); };
  const auto frame = [&](int c, int r) { return grid.IsFrame(c, r) && f.left(11).contains(grid.At(c, r)); };
  const int l = column - 1, r = column + 1, u = row - 1, d = row + 1;
  const bool lineL = line(l, row), lineR = line(r, row), lineU = line(column, u), lineD = line(column, d);
  const bool vU = is(column, u, kVertical), vD = is(column, d, kVertical);
  const bool hL = is(l, row, kHorizontal), hR = is(r, row, kHorizontal);
  // A junction with a line on only one side becomes that line's straight piece.
  if (!lineL && !lineR && !lineU && lineD) return f[kVertical];
  if (!lineL && !lineR && !lineD && lineU) return f[kVertical];
  if (!lineL && !lineU && !lineD && lineR) return f[kHorizontal];
  if (!lineR && !lineU && !lineD && lineL) return f[kHorizontal];
  // A vertical run with no frame beside it stays vertical; likewise a horizontal run with none
  // above or below.
  if (!frame(r, row) && !frame(l, row) && vU && vD) return f[kVertical];
  if (hR && hL && !frame(column, u) && !frame(column, d)) return f[kHorizontal];
  // Otherwise the shape follows which neighbours are verticals above and below and horizontals
  // left and right, e.g. horizontals on both sides and a vertical only below give the down
  // junction.
  if (hR && hL && vU && vD) return f[kCross];
  if (hR && hL && vD && !vU) return f[kDown];
  if (hR && hL && vU && !vD) return f[kUp];
  if (vU && vD && hR && !hL) return f[kRight];
  if (vU && vD && hL && !hR) return f[kLeft];
  if (hR && !hL && vD && !vU) return f[kTopLeft];
  if (hR && !hL && vU && !vD) return f[kBottomLeft];
  if (hL && !hR && vU && !vD) return f[kBottomRight];
  if (hL && !hR && vD && !vU) return f[kTopRight];
  return grid.At(column, row);
}

void TrpTextAdvExport::RepairJunctions(TrpCharGrid& grid, const QByteArray& f) {
  // The nine characters from the top-left corner to the cross are the only ones repaired.
  const QByteArray joints = f.mid(kTopLeft, 9);
  // Repairs happen in place in row order, so a corner already turned into a straight line counts
  // as one for the cells after it.
  for (int row = 0; row < grid.Rows; ++row)
    for (int column = 0; column < grid.Columns; ++column)
      if (grid.IsFrame(column, row) && joints.contains(grid.At(column, row)))
        grid.Put(column, row, Junction(grid, f, column, row), true);
}

void TrpTextAdvExport::OutputGrid(TrpCharGrid& grid) {
  if (Borders) RepairJunctions(grid, FrameSet());
  QList<QByteArray> rows;
  for (int row = 0; row < grid.Rows; ++row)
    rows.append(grid.Row(row));
  if (!LeadSpaces) {
    // The smallest run of leading blanks over all rows is removed from each, so the page moves
    // left as a whole; e.g. rows with 3 and 5 blanks lose 3 each.
    qsizetype lead = grid.Columns;
    for (const QByteArray& row : rows) {
      qsizetype blanks = 0;
      while (blanks < row.size() && row[blanks] == ' ')
        ++blanks;
      lead = std::min(lead, blanks);
    }
    for (QByteArray& row : rows)
      row.remove(0, lead);
  }
  for (QByteArray& row : rows) {
    // Trailing blanks are cut before the empty-line test, so a blank row counts as empty.
    while (row.endsWith(' '))
      row.chop(1);
    if (row.isEmpty() && !EmptyLines) continue;
    Write(row + "\r\n");
    // LongestLine and LineCount count only the rows written.
    LongestLine = std::max(LongestLine, int(row.size()));
    ++LineCount;
  }
}

// --- printing after the export

void TrpTextAdvExport::AfterExport(const QString& fileName) {
  // Nothing happens unless printing after the export is on and some printer is known.
  if (!PrintAfter || rpPrinter().Printers.isEmpty()) return;
  if (PrinterDialog) {
    TrpPrnInit dialog(*this);
    if (dialog.ShowModal() != 1) return;
    // Copies is taken from the dialog only when it was accepted.
    Copies = dialog.CopiesE->value();
  }
  BuildInitString();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Súbor %1 sa nedá otvoriť.").arg(fileName));
  // The init string is prepended to the file on disk, so both the raw print and the file left
  // behind start with it.
  const QByteArray contents = InitString + file.readAll();
  file.close();
  rpWriteWholeFile(fileName, contents);
  PrintRaw(fileName);
}

void TrpTextAdvExport::PrintRaw(const QString& fileName) {
  // One spooler serves every copy; each copy opens the printer, sends the file and closes again.
  const std::unique_ptr<TrpSpooler> spooler = rpMakeSpooler();
  if (!spooler) return; // no file named for the virtual printer: nothing to print
  QFile file(fileName);
  const QString printer = rpPrinter().CurrentPrinterName();
  for (int copy = 0; copy < Copies; ++copy) {
    // A print that never happened must not look done.
    if (!spooler->OpenPrinter(printer))
      throw Exception(QStringLiteral("Tlačiareň %1 sa nedá otvoriť, súbor sa nevytlačil.").arg(printer));
    // Each copy reopens the file and starts a new document; any refusal stops the sending.
    bool sent = file.open(QIODevice::ReadOnly) && spooler->StartDocument(fileName, QStringLiteral("RAW")) &&
                spooler->StartPage();
    while (sent && !file.atEnd())
      sent = spooler->Write(file.read(kBlockSize));
    sent = sent && spooler->EndPage() && spooler->EndDocument();
    file.close();
    // ClosePrinter runs even after a failure, so a CUPS job left open is cancelled.
    spooler->ClosePrinter();
    // A failed copy ends the loop with an Exception naming printer and file; copies already sent
    // stay sent.
    if (!sent) throw Exception(QStringLiteral("Tlačiareň %1 neprijala súbor %2.").arg(printer, fileName));
  }
}
