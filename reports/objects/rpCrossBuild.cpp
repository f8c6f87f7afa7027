// The cross-tab's part of a report build: the table, the generated bands
// and text objects, their measuring, and their filling while they print.
#include "core/DataSet.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpParser.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/objects/rpCrossView.h"
#include <climits>

namespace {

// Frame side bits of FrameTyp; all four together make 15, the full frame used below. As masks, 13
// keeps right, left and top (dropping the bottom line), and 7 keeps right, bottom and left
// (dropping the top line).
enum : quint16 { kRightLine = 1, kBottomLine = 2, kLeftLine = 4, kTopLine = 8 };

// Design positions where the generated bands start; BuildBands moves the data bands further right
// or down when the measured header columns and rows need more room.
constexpr int kHeaderBandTop = 400;
constexpr int kDataBandTop = 500;
constexpr int kCrossDataLeft = 500;
constexpr int kCrossBandWidth = 60;

QString CrossPrefixed(const char* prefix, const QString& name) { return QLatin1String(prefix) + name; }

// Walks from the first record to the given record number; with fewer records it stops at the end.
void MoveTo(TrpDataset& data, int record) {
  data.First();
  while (data.RecNo() < record && !data.Eof())
    data.Next();
}

} // namespace

// --- the build

void TrpCrossView::BeforeBuild(TrpRunContext& run) {
  // The cross-tab of a template set aside while a copy of it builds stays as
  // it is: the copy's own cross-tab builds.
  if (OnPagesOfItsReport()) RunBeforeBuild(run);
  // Each handler hands on to the one saved before it, so other listeners of the same event still
  // run.
  if (Saved.BeforeBuild) Saved.BeforeBuild(run);
}

void TrpCrossView::RunBeforeBuild(TrpRunContext& run) {
  // The view starts hidden and disabled, with any earlier build freed. It becomes enabled only
  // when all four memo lines are filled, a page and a report exist, and the table has columns.
  Visible = false;
  Disabled = true;
  FreeBuild();
  if (Memo.size() < 4) return;
  for (int line = 0; line < 4; ++line)
    if (Memo[line].trimmed().isEmpty()) return;
  TrpPage* page = HoldingPage();
  if (!page || !Report) return;
  // The format memos are created when the column-header one is missing.
  if (!FormatMemo(QStringLiteral("ColumnHeaderMemo"))) CreateFormatMemos();
  Cross = std::make_unique<TrpCross>(FindCrossDataSet(Memo[0]), Memo[1], Memo[2], Memo[3]);
  // Field aliases resolve through the report dictionary; without a report, a name stays as given.
  Cross->FieldOfAlias = [report = Report](const QString& name) {
    return report ? report->Dictionary.FieldOfAlias(name) : name;
  };
  SetCaptions();
  Cross->Build();
  // A table without columns is dropped, and the view stays disabled.
  if (Cross->Columns.Count() == 0) {
    Cross.reset();
    return;
  }
  Disabled = false;
  QObject* owner = Report->Owner();
  // The row and column walkers, owned by the report's owner, yield exactly as many records as the
  // table has rows and columns. Their names carry the view's Name, and the generated bands refer
  // to them by those names.
  RowDS = new TrpUserDataset(owner);
  RowDS->setObjectName(CrossPrefixed("RowDS", Name));
  RowDS->RangeEnd = TRangeEnd::reCount;
  RowDS->RangeEndCount = Cross->Rows.Count();
  // The grand-total row has a height of its own.
  RowDS->OnFirst = RowDS->OnNext = [this](TrpDataset*) { ArrangeDataRow(); };
  ColumnDS = new TrpUserDataset(owner);
  ColumnDS->setObjectName(CrossPrefixed("ColumnDS", Name));
  ColumnDS->RangeEnd = TRangeEnd::reCount;
  ColumnDS->RangeEndCount = Cross->Columns.Count();
  BuildBands(run, *page);
}

// Lookup errors count as not found, and a TrpDataset found under the alias yields its wrapped data
// set. Without a data set the build stops with an exception naming the view and the alias.
TDataSet* TrpCrossView::FindCrossDataSet(const QString& name) const {
  QObject* owner = Report ? Report->Owner() : nullptr;
  QObject* component = nullptr;
  try {
    if (owner) component = rpFindComponent(owner, Report->Dictionary.DataSetOfAlias(name.trimmed()), Report);
  } catch (const Exception&) {
    component = nullptr;
  }
  auto* data = qobject_cast<TDataSet*>(component);
  if (auto* walker = qobject_cast<TrpDataset*>(component); walker && !data) data = walker->WrappedDataSet();
  if (!data) throw Exception(QStringLiteral("Krížová tabuľka %1: údaje „%2“ sa nenašli.").arg(Name, name.trimmed()));
  return data;
}

void TrpCrossView::SetCaptions() {
  // A caption is the first line of the format memo with that prefix; it is empty when the memo or
  // its text is missing.
  const auto caption = [this](const char* prefix) {
    const TrpMemoView* memo = FormatMemo(QLatin1String(prefix));
    return memo && !memo->Memo.isEmpty() ? memo->Memo.first() : QString();
  };
  Cross->ColumnTotalCaption = caption("ColumnTotalMemo");
  Cross->RowTotalCaption = caption("RowTotalMemo");
  // Grand total captions are set only when grand totals are shown.
  if (ShowGrandTotal) {
    Cross->GrandColumnTotalCaption = caption("GrandColumnTotalMemo");
    Cross->GrandRowTotalCaption = caption("GrandRowTotalMemo");
  }
  Cross->ColumnFieldsCaption.clear();
  for (const TrpCrossField& field : Cross->ColumnFields)
    Cross->ColumnFieldsCaption += QStringLiteral("     ") + FieldCaption(field.Name);
  ShortNames.clear();
  const QStringList cellFields = rpCrossFieldEntries(Memo[3]);
  // Cell captions appear only for two or more cell fields with the header shown.
  Cross->ShowCellCaptions = cellFields.size() >= 2 && ShowHeader;
  Cross->CellCaptions.clear();
  LongestCellCaption.clear();
  // Each cell field caption is shortened and ended with a line break, and the longest shortened
  // one is kept for measuring the caption column. ShortNames was cleared above, so abbreviations
  // are numbered afresh for each build.
  for (const QString& field : cellFields) {
    const QString shortened = ShortCaption(FieldCaption(field));
    if (shortened.size() > LongestCellCaption.size()) LongestCellCaption = shortened;
    Cross->CellCaptions += shortened + QStringLiteral("\r\n");
  }
}

QString TrpCrossView::ShortCaption(const QString& caption) {
  // Worked: the first caption longer than MaxNameLen becomes "*" and the next different one "**";
  // a repeated caption gets its earlier abbreviation back. ShortNameLegend lists them as "* - full
  // caption".
  if (caption.size() <= MaxNameLen) return caption;
  for (const auto& [full, abbreviation] : ShortNames)
    if (full == caption) return abbreviation;
  const QString abbreviation(ShortNames.size() + 1, QLatin1Char('*'));
  ShortNames.append({caption, abbreviation});
  return abbreviation;
}

QString TrpCrossView::ShortNameLegend() const {
  QStringList lines;
  for (const auto& [full, abbreviation] : ShortNames)
    lines.append(abbreviation + QStringLiteral(" - ") + full);
  return lines.join(QStringLiteral("\r\n"));
}

TrpView* TrpCrossView::AddGenerated(TrpPage& page, std::unique_ptr<TrpView> object, const QString& name,
                                    const QRect& bounds) {
  // The page takes ownership. Memos also get mfTextOnly and join Generated, whose members
  // BeforePrint fills while printing.
  object->Name = name;
  object->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  TrpView* added = page.Add(std::move(object));
  if (auto* memo = dynamic_cast<TrpMemoView*>(added)) {
    // Table texts are data: brackets in them are printed, never evaluated.
    memo->Flags |= mfTextOnly;
    Generated.append(memo);
  }
  return added;
}

TrpBandView* TrpCrossView::AddBand(TrpPage& page, const char* prefix, int type, const QRect& bounds) {
  auto band = std::make_unique<TrpBandView>();
  band->SetBandType(type);
  return static_cast<TrpBandView*>(AddGenerated(page, std::move(band), CrossPrefixed(prefix, Name), bounds));
}

void TrpCrossView::BuildBands(TrpRunContext& run, TrpPage& page) {
  const int cellFields = Cross->CellCount;
  // One header row per column header level, plus the caption row when the header is shown.
  const int headerRows = Cross->ColumnHeaderCount + (ShowHeader ? 1 : 0);
  // Master bands walk the rows and cross bands the columns.
  header1_ = AddBand(page, "CrossHeader1", btMasterHeader, QRect(0, kHeaderBandTop, 0, kLineHeight));
  if (RepeatCaptions) header1_->Flags |= bfRepeatHeader;
  data1_ = AddBand(page, "CrossData1", btMasterData, QRect(0, kDataBandTop, 0, kLineHeight));
  // The data band's text names RowDS; the cross data band's text pairs each master band with
  // ColumnDS as "band=data set;" entries.
  data1_->DisplayFormatText = RowDS->objectName();
  data1_->Flags |= bfStretched;
  header2_ = AddBand(page, "CrossHeader2", btCrossHeader, QRect(page.PrintableLeft(), 0, kCrossBandWidth, kLineHeight));
  if (RepeatCaptions) header2_->Flags |= bfRepeatHeader;
  data2_ = AddBand(page, "CrossData2", btCrossData, QRect(kCrossDataLeft, 0, kCrossBandWidth, kLineHeight));
  data2_->DisplayFormatText = header1_->Name + QLatin1Char('=') + ColumnDS->objectName() + QLatin1Char(';') +
                              data1_->Name + QLatin1Char('=') + ColumnDS->objectName() + QLatin1Char(';');
  const int startHeight = data1_->Height;
  // One cell memo per cell field, stacked in the data band, which grows by one start height per
  // memo; MeasureCells needs them in place before the final layout.
  for (int i = 0; i < cellFields; ++i) {
    cells_.append(static_cast<TrpMemoView*>(
        AddGenerated(page, std::make_unique<TrpMemoView>(), QStringLiteral("CrossMemo@%1").arg(i) + Name,
                     QRect(data2_->Left, data1_->Top + i * startHeight, data2_->Width, startHeight))));
    data1_->Height += startHeight;
  }
  MeasureCells(run);
  // The header column and header row bands end before the data bands begin, so no object lies in two bands.
  int headerWidth = 0;
  for (int j = 0; j < Cross->RowHeaderCount; ++j)
    headerWidth += ColumnWidth(j);
  int headerHeight = 0;
  for (int k = 0; k < headerRows; ++k)
    headerHeight += RowHeights[k];
  // The data bands never start left of or above the fixed positions, but move further when the
  // headers are wider or taller. Worked: a header column band at 40 with header columns 300 and
  // 250 wide puts the data column at 590.
  data2_->Left = std::max(kCrossDataLeft, header2_->Left + headerWidth);
  data1_->Top = std::max(kDataBandTop, header1_->Top + headerHeight);
  // The cells are stacked again at the measured cell height.
  data1_->Height = cellFields * CellHeight;
  for (int i = 0; i < cellFields; ++i)
    cells_[i]->SetBounds(data2_->Left, data1_->Top + i * CellHeight, data2_->Width, CellHeight);
  header2_->Width = 0;
  // One memo per header column, placed side by side, each as tall as the data row.
  for (int j = 0; j < Cross->RowHeaderCount; ++j) {
    const int w = ColumnWidth(j);
    headerColumns_.append(static_cast<TrpMemoView*>(
        AddGenerated(page, std::make_unique<TrpMemoView>(), QStringLiteral("CrossMemo%1").arg(j) + Name,
                     QRect(header2_->Left + header2_->Width, data1_->Top, w, data1_->Height))));
    header2_->Width += w;
  }
  header1_->Height = 0;
  // One memo per header row, stacked above the data column.
  for (int k = 0; k < headerRows; ++k) {
    headerRows_.append(static_cast<TrpMemoView*>(
        AddGenerated(page, std::make_unique<TrpMemoView>(), QStringLiteral("CrossMemo_%1").arg(k) + Name,
                     QRect(data2_->Left, header1_->Top + header1_->Height, data2_->Width, RowHeights[k]))));
    header1_->Height += RowHeights[k];
  }
  if (!ShowHeader) return;
  // With the header shown, a corner grid of ColumnHeaderCount + 1 rows by RowHeaderCount columns
  // is added, each memo named with its row and column after "~".
  for (int k = 0, top = header1_->Top; k <= Cross->ColumnHeaderCount; top += RowHeights[k], ++k)
    for (int j = 0, left = header2_->Left; j < Cross->RowHeaderCount; left += ColumnWidth(j), ++j)
      AddGenerated(page, std::make_unique<TrpMemoView>(), QStringLiteral("CrossMemo~%1~%2").arg(k).arg(j) + Name,
                   QRect(left, top, ColumnWidth(j), RowHeights[k]));
  const int abbreviations = int(ShortNames.size());
  if (abbreviations == 0) return;
  // A footer for the abbreviation legend, only when abbreviations exist: one spare line plus one
  // per abbreviation, ending at the printable bottom. Worked: 3 abbreviations give a footer 4
  // lines tall, with the legend starting one line below its top.
  const int footerHeight = (abbreviations + 1) * kLineHeight;
  TrpBandView* footer =
      AddBand(page, "CrossFooter1", btMasterFooter, QRect(0, page.PrintableBottom() - footerHeight, 0, footerHeight));
  auto* legend = static_cast<TrpMemoView*>(
      AddGenerated(page, std::make_unique<TrpMemoView>(), CrossPrefixed("CrossFooterMemo", Name),
                   QRect(page.PrintableLeft(), footer->Top + kLineHeight, page.PrintableRight() - page.PrintableLeft(),
                         abbreviations * kLineHeight)));
  Generated.removeOne(legend); // the legend is no table cell: it keeps its own look
  legend->FrameTyp = 15;
  legend->Memo = rpSplitLines(ShortNameLegend());
  legend->Alignment = 8;
  legend->Flags |= mfAutoWidth;
}

int TrpCrossView::ColumnWidth(int column) const {
  // A fixed width (any value but -1) applies to every header or data column. Otherwise the
  // measured width is used, and an index the measuring did not cover gives 0.
  const int option = column < Cross->RowHeaderCount ? HeaderWidth : DataWidth;
  if (option != -1) return option;
  return column < ColumnWidths.size() ? ColumnWidths[column] : 0;
}

void TrpCrossView::ArrangeDataRow() {
  // Runs on each step of the row walker; during measuring, the stacked layout is left alone.
  if (Measuring || !data1_ || !RowDS) return;
  // With grand totals shown, the last record is the grand-total row and uses its own pitch.
  // Worked: 3 cell fields at pitch 20 sit at 0, 20 and 40 in a band 60 high; at a grand-total
  // pitch of 25 they sit at 0, 25 and 50 in a band of 75.
  const bool grand = ShowGrandTotal && RowDS->RecNo() == RowDS->RangeEndCount - 1;
  const int pitch = grand ? GrandTotalHeight : CellHeight;
  const int height = int(cells_.size()) * pitch;
  // Between band prints the objects of a band hold positions within it.
  for (qsizetype i = 0; i < cells_.size(); ++i) {
    cells_[i]->Top = int(i) * pitch;
    cells_[i]->Height = pitch;
  }
  for (TrpMemoView* column : headerColumns_)
    column->Height = height;
  if (data1_->RunBand) data1_->RunBand->height = height;
}

// --- measuring

void TrpCrossView::MeasureCells(TrpRunContext& run) {
  // Measuring makes FillObject use the walkers' positions as they stand and keeps ArrangeDataRow
  // from acting.
  Measuring = true;
  const int columns = Cross->Columns.Count();
  ColumnWidths.clear();
  // Width slots are kept only for what is measured: all columns plus one when data widths are
  // automatic, the header columns plus one when only header widths are, and none when both are
  // fixed.
  if (DataWidth == -1)
    ColumnWidths.fill(0, columns + 1);
  else if (HeaderWidth == -1)
    ColumnWidths.fill(0, Cross->RowHeaderCount + 1);
  // RowHeights covers every header row plus two; SpanBreaks has one entry per header row.
  RowHeights.fill(0, Cross->ColumnHeaderCount + 2);
  SpanBreaks.fill(0, Cross->ColumnHeaderCount + 1);
  CellHeight = 0;
  GrandTotalHeight = 0;
  // Without grand totals, both walkers end one record earlier, which leaves out the last row and
  // column for the rest of the build.
  if (!ShowGrandTotal) {
    RowDS->RangeEndCount -= 1;
    ColumnDS->RangeEndCount -= 1;
  }
  for (int i = 0; i < Cross->CellCount; ++i)
    MeasureCellField(run, *cells_[i]);
  // Neither height is less than one line.
  CellHeight = std::max(CellHeight, int(kLineHeight));
  GrandTotalHeight = std::max(GrandTotalHeight, int(kLineHeight));
  Measuring = false;
  CaptionSpanBreak = 0;
}

void TrpCrossView::MeasureCellField(TrpRunContext& run, TrpMemoView& m) {
  TrpDataset& rows = *RowDS;
  TrpDataset& columns = *ColumnDS;
  // Fills the memo through BeforePrint at the walkers' position and widens the slot of the current
  // column to its text width plus 5. An empty memo is measured as one space.
  const auto fillAndMeasureWidth = [&] {
    QStringList lines;
    BeforePrint(run, lines, &m);
    const int width = m.CalcWidth(m.Memo.isEmpty() ? QStringList{QStringLiteral(" ")} : m.Memo) + 5;
    int& entry = ColumnWidths[columns.RecNo()];
    entry = std::max(entry, width);
  };
  const auto widestRowsOfColumn = [&] {
    for (MoveTo(rows, 1); !rows.Eof(); rows.Next())
      fillAndMeasureWidth();
  };
  // When their width is automatic, header columns are measured first, over every data row.
  if (HeaderWidth == -1)
    for (columns.First(); columns.RecNo() < Cross->RowHeaderCount && !columns.Eof(); columns.Next())
      widestRowsOfColumn();
  if (HeaderWidth == -1 && ShowHeader && !Cross->ShowCellCaptions && Cross->RowHeaderCount > 0) {
    // The corner's caption of the cell fields gets a column wide enough for one line: its row is one line high.
    CopyMemoFormat(run, m, "ColumnHeaderMemo");
    ColumnWidths[0] = std::max(ColumnWidths[0], m.CalcWidth({CornerCaption()}) + 5);
  }
  if (DataWidth == -1) {
    // Data columns are measured from the first data column on; the extra slot at index
    // Columns.Count ends as 0.
    for (MoveTo(columns, Cross->RowHeaderCount); !columns.Eof(); columns.Next())
      widestRowsOfColumn();
    ColumnWidths[Cross->Columns.Count()] = 0;
  }
  const int keptWidth = m.Width;
  // The height of the current row is the tallest memo over all columns, measured at width 1000;
  // the width is restored after each column.
  const auto tallestOfRow = [&] {
    int tallest = 0;
    for (columns.First(); !columns.Eof(); columns.Next()) {
      m.Width = 1000;
      tallest = std::max(tallest, m.CalcHeight(run));
      m.Width = keptWidth;
    }
    return tallest;
  };
  rows.First();
  // Each header row k gets the tallest of its earlier value, its current measure and the memo's
  // own height. The loop's increment also steps the row walker after the last header row, so the
  // next line measures the first data row.
  for (int k = 0; k <= Cross->ColumnHeaderCount; ++k, rows.Next())
    RowHeights[k] = std::max({RowHeights[k], tallestOfRow(), m.Height});
  CellHeight = std::max(CellHeight, tallestOfRow());
  if (ShowGrandTotal) {
    // The grand-total row is the last record of the walker's range.
    MoveTo(rows, rows.RangeEndCount - 1);
    GrandTotalHeight = std::max(GrandTotalHeight, tallestOfRow());
  }
  m.SplitMode = 0;
}

void TrpCrossView::EndDoc() {
  // Only an enabled build has anything to free; the saved handler runs in either case.
  if (!Disabled) FreeBuild();
  if (Saved.EndDoc) Saved.EndDoc();
}

void TrpCrossView::FreeBuild() {
  Cross.reset();
  delete RowDS.data();
  delete ColumnDS.data();
  ColumnWidths.clear();
  RowHeights.clear();
  SpanBreaks.clear();
  ShortNames.clear();
  // The generated objects stay on the page: it is the build's copy, freed with them.
  Generated.clear();
  cells_.clear();
  headerColumns_.clear();
  headerRows_.clear();
  // No band pointer outlives the build.
  header1_ = data1_ = header2_ = data2_ = nullptr;
}

// --- printing

void TrpCrossView::PrintColumn(TrpRunContext& run, int column, int& width) {
  const TrpView* active = run.CurrentObject;
  // Only the objects of this cross-tab, whose names contain its Name, are resized.
  if (!Disabled && Cross && active && active->Name.contains(Name)) {
    // Column numbers from the engine are shifted past the header columns. With two header columns,
    // column 1 takes the width at index 2, the first data column, which is where MeasureCellField
    // stored it. Indexes out of range give 0.
    width = DataWidth == -1 ? ColumnWidths.value(column + Cross->RowHeaderCount - 1) : DataWidth;
    for (TrpMemoView* cell : cells_)
      cell->Width = width;
    // Header row memos take the width only while the row walker is still among the header rows.
    if (RowDS->RecNo() < Cross->ColumnHeaderCount)
      for (int k = 0; k < Cross->ColumnHeaderCount && k < headerRows_.size(); ++k)
        headerRows_[k]->Width = width;
  }
  if (Saved.PrintColumn) Saved.PrintColumn(run, column, width);
}

void TrpCrossView::BeforePrint(TrpRunContext& run, QStringList& lines, TrpView* object) {
  auto* memo = dynamic_cast<TrpMemoView*>(object);
  // Only memos of this build are filled, and the printed lines become the filled memo's text. The
  // saved handler runs afterwards for every object.
  if (!Disabled && Cross && memo && Generated.contains(memo)) {
    FillObject(run, *memo);
    lines = memo->Memo;
  }
  if (Saved.BeforePrint) Saved.BeforePrint(run, lines, object);
}

void TrpCrossView::CopyMemoFormat(const TrpRunContext& run, TrpMemoView& target, const char* prefix) const {
  const TrpMemoView* format = FormatMemo(QLatin1String(prefix));
  // Without that format memo, the target keeps its look.
  if (!format) return;
  target.Flags = format->Flags;
  target.FrameWidth = format->FrameWidth;
  target.FrameColor = format->FrameColor;
  target.FrameStyle = format->FrameStyle;
  target.FillColor = format->FillColor;
  target.DisplayFormatCode = format->DisplayFormatCode;
  target.DisplayFormatText = format->DisplayFormatText;
  target.GapX = format->GapX;
  target.GapY = format->GapY;
  target.Alignment = format->Alignment;
  target.HighlightStyle = format->HighlightStyle;
  target.HighlightFontColor = format->HighlightFontColor;
  target.HighlightFillColor = format->HighlightFillColor;
  target.HighlightCondition = format->HighlightCondition;
  // The highlight is prepared with the run's parser only after its condition has been copied.
  target.PrepareHighlight(*run.Parser);
  target.LineSpacing = format->LineSpacing;
  target.CharSpacing = format->CharSpacing;
  target.SetFont(format->Font);
}

QString TrpCrossView::FormattedValue(TrpRunContext& run, TrpMemoView& memo, const QVariant& value) const {
  TrpGlobals& g = rpGlobals();
  // The value goes through the script variable CrossVariable so that the report formats it with
  // this memo as the current object; the previous current object is restored afterwards.
  g.Variables.SetVariable(QStringLiteral("CrossVariable"), value);
  TrpView* kept = run.CurrentObject;
  run.CurrentObject = &memo;
  QString text;
  if (Report) Report->GetFormattedValue(run, QStringLiteral("CrossVariable"), text);
  run.CurrentObject = kept;
  return text;
}

void TrpCrossView::FillObject(TrpRunContext& run, TrpMemoView& memo) {
  TrpCross& cross = *Cross;
  const int headerRowCount = cross.ColumnHeaderCount;
  const int headerColumnCount = cross.RowHeaderCount;
  const int lastRow = cross.Rows.Count() - 1;
  const int lastColumn = cross.Columns.Count() - 1;
  // The text between "CrossMemo" (9 characters) and the view's Name identifies the memo. Worked
  // with Name "T": "CrossMemo@2T" is cell field 2, "CrossMemo_1T" header row 1, "CrossMemo3T"
  // header column 3, and "CrossMemo~1~0T" the corner cell at row 1, column 0.
  const QString code = memo.Name.mid(9, memo.Name.size() - 9 - Name.size());
  const int number = code.mid(code.startsWith(QLatin1Char('@')) || code.startsWith(QLatin1Char('_')) ? 1 : 0).toInt();
  // While measuring, the cell sits where the walkers stand.
  int i = 0, r = RowDS->RecNo(), c = ColumnDS->RecNo();
  if (Measuring) {
    if (code.startsWith(QLatin1Char('@'))) i = number;
  } else {
    // The engine's walks go on from the first data row and the first data column.
    while (RowDS->RecNo() <= headerRowCount && !RowDS->Eof())
      RowDS->Next();
    while (ColumnDS->RecNo() < headerColumnCount && !ColumnDS->Eof())
      ColumnDS->Next();
    // Printing positions come from the walkers unless the memo's code pins a row or a column.
    r = RowDS->RecNo();
    c = ColumnDS->RecNo();
    if (code.startsWith(QLatin1Char('@'))) {
      i = number;
    } else if (code.startsWith(QLatin1Char('~'))) {
      r = code.section(QLatin1Char('~'), 1, 1).toInt();
      c = code.section(QLatin1Char('~'), 2, 2).toInt();
    } else if (code.startsWith(QLatin1Char('_'))) {
      // A header row memo is shifted down one row when the caption row is hidden.
      r = number + (ShowHeader ? 0 : 1);
    } else if (!code.isEmpty()) {
      c = number;
    }
  }
  // Row 0 is the caption row; without a header, it is treated as row 1.
  if (!ShowHeader && r == 0) r = 1;
  const bool dataColumn = c >= headerColumnCount;
  if (!Measuring) {
    if (r <= headerRowCount) memo.Height = RowHeights.value(r);
    memo.Visible = true;
    memo.Width = ColumnWidth(c);
  }
  CopyMemoFormat(run, memo, "CellMemo");
  const qint32 cellAlignment = memo.Alignment;
  bool header = false;
  // Default frame: all four sides with an internal frame, otherwise left and right only (5), with
  // a top line added on the first data row's data cells. Frame bits stored in the table at slot -1
  // override both.
  memo.FrameTyp = InternalFrame ? 15 : kLeftLine | kRightLine;
  if (r == headerRowCount + 1 && dataColumn && memo.FrameTyp == (kLeftLine | kRightLine)) memo.FrameTyp |= kTopLine;
  if (const QVariant bits = cross.GetCellByIndex(r, c, -1); !bits.isNull()) memo.FrameTyp = quint16(bits.toInt());
  // The row before the last gets a bottom line.
  if (r == lastRow - 1) memo.FrameTyp |= kBottomLine;
  const QVariant v = cross.GetCellByIndex(r, c, 0);
  QVariant shown = v; // a group continued on a new page shows its text again
  QString text;
  bool textSet = false;
  if (r <= headerRowCount) {
    CopyMemoFormat(run, memo, "ColumnHeaderMemo");
    header = true;
    // The headers start again from the first data column (a repeated header
    // on a new page): no group has been cut or covered yet.
    if (!Measuring && c == headerColumnCount && r == (ShowHeader ? 0 : 1)) {
      SpanBreaks.fill(0);
      CaptionSpanBreak = 0;
    }
    // In the column header rows below the caption row, a cell without a value continues the group
    // on its left. It is shown only as the first cell after a page break (c == spanBreak + 1),
    // with the group's text from GroupText.
    if (!Measuring && dataColumn && r >= 1) {
      int& spanBreak = SpanBreaks[r - 1];
      memo.Visible = !v.isNull() || c == spanBreak + 1;
      if (v.isNull() && memo.Visible) shown = GroupText(r, c);
      // A shown group cell whose right neighbour is empty widens over the following cells as long
      // as they carry only a top line or no left line.
      if (memo.Visible && c < lastColumn && cross.GetCellByIndex(r, c + 1, 0).isNull())
        WidenHeader(run, memo, c + 1, spanBreak, [&](int j) {
          const int bits = cross.GetCellByIndex(r, j, -1).toInt();
          return bits == kTopLine || !(bits & kLeftLine);
        });
    } else if (!Measuring && dataColumn) {
      // The caption row follows the same rule with CaptionSpanBreak, is framed on top, bottom and
      // right, and widens over every following column that fits.
      memo.Visible = !v.isNull() || c == CaptionSpanBreak + 1;
      if (v.isNull() && memo.Visible) shown = GroupText(r, c);
      memo.FrameTyp |= kTopLine | kBottomLine | kRightLine;
      memo.Alignment ^= 2;
      if (memo.Visible && c < lastColumn) WidenHeader(run, memo, c + 1, CaptionSpanBreak, [](int) { return true; });
    } else if (!Measuring && !dataColumn) {
      if (r == headerRowCount) {
        memo.FrameTyp = 15;
      } else {
        textSet = true;
        memo.FrameTyp = (c == headerColumnCount - 1 ? kRightLine : 0) | (c == 0 ? kLeftLine : 0);
        if (r == 0) {
          memo.FrameTyp |= kTopLine;
          if (!cross.ShowCellCaptions) memo.FrameTyp |= kBottomLine;
          if (c == 0 && !cross.ShowCellCaptions) text = CornerCaption();
        }
      }
    }
  }
  if (!dataColumn) {
    // The header column captions sit on the last header row: the row fields' names, or DataCaption
    // in the last header column when cell captions are shown.
    if (r == headerRowCount) {
      textSet = true;
      text = cross.ShowCellCaptions && c == headerColumnCount - 1
                 ? DataCaption
                 : FieldCaption(c < cross.RowFields.size() ? cross.RowFields[c].Name : QString());
    } else if (r > headerRowCount) {
      CopyMemoFormat(run, memo, "RowHeaderMemo");
      header = true;
      // While measuring, the cell-caption column is sized by the longest shortened caption.
      if (Measuring && cross.ShowCellCaptions && c == headerColumnCount - 1) {
        textSet = true;
        text = LongestCellCaption;
      }
    }
  }
  // A total column's cell in a header row stretches down over all remaining header rows and marks
  // them in SpanBreaks, so the cells below it hide. Worked: with 3 header rows, a total at row 2,
  // column 7 sets SpanBreaks[1..3] to 7 and gets the height of rows 2 and 3. The cell at row 3,
  // column 7 then finds SpanBreaks[2] not below 7 and hides.
  const auto coverHeaderRowsBelow = [&] {
    if (Measuring || r > headerRowCount) return;
    if (SpanBreaks[r - 1] < c) {
      int height = 0;
      for (int k = r - 1; k <= headerRowCount; ++k)
        SpanBreaks[k] = c;
      for (int k = r; k <= headerRowCount; ++k)
        height += RowHeights.value(k);
      memo.Height = height;
    } else {
      memo.Visible = false;
    }
  };
  // Totals take their own formats: the last column holds grand column totals and the last row
  // grand row totals, while the table itself marks subtotal columns and rows.
  if (c == lastColumn && r >= 1) {
    CopyMemoFormat(run, memo, "GrandColumnTotalMemo");
    coverHeaderRowsBelow();
  } else if (r == lastRow) {
    CopyMemoFormat(run, memo, "GrandRowTotalMemo");
    // A header column cell of the grand-total row spans all stacked cells at the grand-total
    // pitch.
    if (!Measuring && !dataColumn) memo.Height = int(cells_.size()) * GrandTotalHeight;
  } else if (cross.IsTotalColumn(c) && r >= 1) {
    // A subtotal column's cell takes the total format only when it has a left line.
    if (memo.FrameTyp & kLeftLine) CopyMemoFormat(run, memo, "ColumnTotalMemo");
    coverHeaderRowsBelow();
  } else if (cross.IsTotalRow(r)) {
    if (dataColumn || (memo.FrameTyp & kTopLine)) CopyMemoFormat(run, memo, "RowTotalMemo");
  }
  // Outside headers, the cell format's alignment comes back, whatever a total format set.
  if (!header) memo.Alignment = cellAlignment;
  if (dataColumn && r > headerRowCount) {
    text = FormattedValue(run, memo, cross.GetCellByIndex(r, c, i));
    // In a stack of cell fields, every value but the lowest drops its bottom line (mask 13), and
    // every value but the top one drops its top line (mask 7). Worked for 3 fields: field 0 keeps
    // its top line, field 1 neither, and field 2 its bottom line.
    if (i < cross.CellCount - 1) {
      memo.FrameTyp &= 13;
      memo.Flags &= ~mfStretched; // only the lowest value of a stack grows with the row
    }
    if (i > 0) memo.FrameTyp &= 7;
  } else if (!textSet) {
    // Other cells show their value, or the continued group's text, through the report's
    // formatting; no value gives an empty text.
    text = shown.isNull() ? QString() : FormattedValue(run, memo, shown);
  }
  // Every filled memo wraps words and prints text only, with automatic width off.
  memo.Flags = (memo.Flags & ~mfAutoWidth) | mfWordWrap | mfTextOnly;
  // The cell captions end with a line break that is no line of their own.
  memo.Memo = rpSplitLines(text);
  // Trailing empty lines are dropped, but one line always remains, even for an empty text.
  while (memo.Memo.size() > 1 && memo.Memo.last().isEmpty())
    memo.Memo.removeLast();
  if (memo.Memo.isEmpty()) memo.Memo.append(QString());
}

QString TrpCrossView::CornerCaption() {
  // Shortened cell field captions, each followed by two spaces; shortening also registers any
  // abbreviation for the legend.
  QString caption;
  for (const QString& field : rpCrossFieldEntries(Memo.value(3)))
    caption += ShortCaption(FieldCaption(field)) + QStringLiteral("  ");
  return caption;
}

QVariant TrpCrossView::GroupText(int row, int column) const {
  // The nearest value to the left within the data columns; null when there is none.
  for (int j = column - 1; j >= Cross->RowHeaderCount; --j)
    if (QVariant text = Cross->GetCellByIndex(row, j, 0); !text.isNull()) return text;
  return {};
}

void TrpCrossView::WidenHeader(const TrpRunContext& run, TrpMemoView& memo, int from, int& spanBreak,
                               const std::function<bool(int)>& continues) {
  const TrpPage* page = run.CurrentPage;
  // Without a current page, the printable edge is unbounded.
  const int right = page ? page->PrintableRight() : INT_MAX;
  const int lastColumn = Cross->Columns.Count() - 1;
  // The memo takes in following columns while they continue the group and still end within the
  // printable right edge. At the first column that does not fit, the column before it becomes the
  // span break, so the column that did not fit shows the group text again on the next page.
  // Worked: a memo at 100 of width 50, with edge 320 and columns 80 wide, takes in two columns
  // (width 210) and stops at the third.
  for (int j = from; j <= lastColumn && continues(j); ++j) {
    const int w = ColumnWidth(j);
    if (memo.Left + memo.Width + w <= right) {
      memo.Width += w;
      continue;
    }
    if (!RepeatCaptions) memo.FrameTyp ^= kRightLine;
    spanBreak = j - 1;
    break;
  }
}
