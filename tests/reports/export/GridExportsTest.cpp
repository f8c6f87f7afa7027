/*
 * Checks the report's grid exports from the outside: page-range parsing and the range dialog, the
 * TrpIEMatrix that turns placed memos into rows and columns of cells, the HTML table export with
 * its companion folder, the workbook export that drives a TRpExcel object, and the XML spreadsheet
 * export. Each test puts pages into the report with AddPage, runs an export into a file under
 * Path, reads the file back and looks for exact text. Where a tool is needed (tidy, xmllint,
 * python3, LibreOffice, pdfinfo), its verdict is checked, or the check is skipped when the tool is
 * absent. Dialogs are answered by WhenModal or by zero-interval timers that find the visible form
 * and click its buttons. `messages` gathers what the export told the user and is compared by count
 * or wording.
 */
#include "ExportFixture.h"
#include "core/Exception.h"
#include "platform/base/PrivateTemporaryFolder.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpValue.h"
#include "reports/export/rpExcel.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpGridExportForm.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpIEMatrix.h"
#include "reports/export/rpOLEExcelExport.h"
#include "reports/export/rpProgress.h"
#include "reports/export/rpStreamedFile.h"
#include "reports/export/rpXMLExcelExport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SourcePath.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Adds to the fixture a shared long report, so the tests that need many pages or many write pieces
// lay out the same list.
class GridExportsTest : public ExportFixture {
protected:
  // 40 pages of 50 rows give 2000 members, so the last member is numbered 02000 and its fee reads
  // "2000,50"; the spreadsheet tests count 40 × 51 lines on this basis.
  static constexpr int kLongPages = 40, kLongRows = 50;

  // kLongPages pages of kLongRows members under a title framed over the three columns.
  void AddLongList() {
    for (int p = 1; p <= kLongPages; ++p) {
      // The title is 300 wide, so it spans the three 100-wide columns below it, and spreadsheets
      // show it merged once per page; the trailing 15 is its frame.
      QList<TTestObject> objects{{0, 0, 300, 20, QStringLiteral("Zoznam členov, strana %1").arg(p), 15}};
      for (int r = 1; r <= kLongRows; ++r) {
        // Numbers run on across pages: page 2, row 1 is member 51.
        const int member = (p - 1) * kLongRows + r;
        // Zero-padded to five digits, e.g. 51 gives "00051"; the leading zeros are why the
        // workbook test expects this cell to stay a string.
        objects.append({0, 20 * r, 100, 20, QStringLiteral("%1").arg(member, 5, 10, QLatin1Char('0'))});
        objects.append({100, 20 * r, 100, 20, QStringLiteral("Rybár Ďurčo %1").arg(member)});
        // A comma decimal, e.g. "51,50"; the workbook test expects it read as the number 51.5,
        // with cell type "n".
        objects.append({200, 20 * r, 100, 20, QStringLiteral("%1,50").arg(member)});
      }
      AddPage(objects);
    }
  }
};

// Each case parses its text against a 12-page report and collects the pages Contains accepts.
// Reversed or out-of-range parts inside a list are dropped: "4, 7-5" gives {4} and "12,13-20"
// gives {12}. Ends past the last page are clipped ("11-2000000000" gives 11 and 12). An empty text
// means every page, and duplicates collapse ("3,3,2" gives 2 and 3).
TEST_F(GridExportsTest, PageRangesListTheirPages) {
  const struct {
    const char* text;
    QList<int> pages; // of pages 1 to 12
  } cases[] = {{"1,3,5-7", {1, 3, 5, 6, 7}},
               {" 2 , 9 - 10 ", {2, 9, 10}},
               {"4, 7-5", {4}},
               {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
               {"3,3,2", {2, 3}},
               {"10-", {10, 11, 12}},
               {"11-2000000000", {11, 12}},
               {"12,13-20", {12}}};
  for (const auto& c : cases) {
    TrpPageRange range;
    range.Parse(QLatin1String(c.text), 12);
    QList<int> pages;
    // Pages 0 and 13 lie outside the 12 pages and are probed too, so a range that leaked past
    // either end would show up in the list.
    for (int page = 0; page <= 13; ++page)
      if (range.Contains(page)) pages.append(page);
    EXPECT_EQ(pages, c.pages) << c.text;
  }
  // Refused in the user's words, the range keeping what it took.
  for (const char* refused : {"1,a", "-3", "99999999999", "13-20", "13-", "5-2"}) {
    TrpPageRange range;
    // Parsing "2" first gives the range a known state, so the check after the refusal shows
    // whether a failed Parse kept the earlier pages.
    range.Parse(QStringLiteral("2"), 12);
    try {
      range.Parse(QLatin1String(refused), 12);
      ADD_FAILURE() << "accepted: " << refused;
    } catch (const Exception& e) {
      // The message must open by quoting the user's own text inside „“, so the refusal points at
      // what was typed.
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Zoznam strán „%1“").arg(QLatin1String(refused))))
          << e.Message().toStdString();
    }
    // After the exception the range still holds just page 2, so a refused Parse changes nothing.
    EXPECT_TRUE(range.Contains(2) && !range.Contains(1)) << refused;
  }
}

// A range of pages the report does not have is said in the dialog, which
// stays, and "2-" runs to the last page; Návrat after a refusal writes nothing.
TEST_F(GridExportsTest, EveryRangeDialogRefusesPagesTheReportLacksAndTakesAnOpenEnd) {
  // Three pages, so "4-" and "5-9" name no page, while "2-" names pages 2 and 3.
  for (int page = 1; page <= 3; ++page)
    AddPage({{0, 0, 200, 20, QStringLiteral("Strana %1").arg(page)}});
  const struct {
    const char* file;
    // A factory rather than one object, because each pass through the confirm loop needs a fresh
    // filter.
    std::function<std::unique_ptr<TrpGridExport>()> make;
  } kinds[] = {{"tabulka.html", [] { return std::make_unique<TrpHTMLTableExport>(); }},
               {"zosit.xls", [] { return std::make_unique<TrpXMLExcelExport>(); }}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.file);
    const QString path = Path(QString::fromLatin1(kind.file));
    // true closes the dialog with OKB and expects a file; false closes it with CancelB and expects
    // no file at all.
    for (const bool confirm : {true, false}) {
      // Cleared per pass, so the count of three below only covers this run's refusals.
      messages.clear();
      // Removed first, so the no-file check after a cancel cannot pass because of an earlier
      // pass's output.
      QFile::remove(path);
      const std::unique_ptr<TrpGridExport> filter = kind.make();
      WhenModal<TrpGridExportForm>([this, confirm](TrpGridExportForm* form) {
        // "5-9" and "4-" are well formed but name no page of three, while "1-x" cannot be parsed;
        // all three must be refused in the dialog.
        for (const char* refused : {"5-9", "4-", "1-x"}) {
          form->PageRangeE->setText(QLatin1String(refused));
          form->OKB->click();
          // A refused range leaves the form open for another try instead of closing it.
          ASSERT_TRUE(form->isVisible()) << refused;
          ASSERT_FALSE(messages.isEmpty());
          EXPECT_TRUE(messages.last().contains(QStringLiteral("Zoznam strán „%1“").arg(QLatin1String(refused))))
              << messages.last().toStdString();
        }
        // Only the two texts that name no page give the wording with the page count 3; "1-x" is
        // refused with another message.
        EXPECT_TRUE(messages.filter(QStringLiteral("nemenuje žiadnu stranu zostavy. Počet strán zostavy: 3.")).size() ==
                    2)
            << messages.join(QLatin1Char('\n')).toStdString();
        // An open end: on three pages "2-" means pages 2 and 3.
        form->PageRangeE->setText(QStringLiteral("2-"));
        (confirm ? form->OKB : form->CancelB)->click();
      });
      // ExportToFile reports true only when the dialog was confirmed.
      EXPECT_EQ(report.ExportToFile(filter.get(), path), confirm);
      // One message per refused text and none for the accepted range, on either button.
      EXPECT_EQ(messages.size(), 3) << messages.join(QLatin1Char('\n')).toStdString();
      if (!confirm) {
        EXPECT_FALSE(QFile::exists(path));
        continue;
      }
      const QString written = QString::fromUtf8(ReadFile(path));
      // Page 1 lies outside "2-", so its text must be missing from the file, while pages 2 and 3
      // must both be present.
      EXPECT_FALSE(written.contains(QStringLiteral("Strana 1"))) << written.toStdString();
      EXPECT_TRUE(written.contains(QStringLiteral("Strana 2")) && written.contains(QStringLiteral("Strana 3")))
          << written.toStdString();
    }
  }
}

// --- the matrix

struct TMatrixObject {
  // Pixel bounds of the object, its text, its frame bits and its fill colour, in the order
  // MatrixOf copies them.
  int x, y, w, h;
  const char* text;
  int frame;
  TColor fill;
};

// Builds a prepared matrix from plain objects. Each object goes in through a TrpMemoView that
// lives for one loop pass, and Prepare runs once all objects are in, because positions, cells and
// styles are read only after it.
std::unique_ptr<TrpIEMatrix> MatrixOf(const QList<TMatrixObject>& objects, double inaccuracy, double maxCellHeight,
                                      bool deleteDuplicates) {
  auto matrix = std::make_unique<TrpIEMatrix>();
  // Keeps the layout from opening a progress window during the test.
  matrix->ShowProgress = false;
  matrix->Inaccuracy = inaccuracy;
  matrix->MaxCellHeight = maxCellHeight;
  matrix->DeleteDuplicateBorders = deleteDuplicates;
  for (const TMatrixObject& o : objects) {
    TrpMemoView memo;
    memo.SetBounds(o.x, o.y, o.w, o.h);
    memo.Memo = QStringList{QString::fromUtf8(o.text)};
    memo.FrameTyp = quint16(o.frame);
    memo.FillColor = o.fill;
    matrix->AddObject(&memo);
  }
  matrix->Prepare();
  return matrix;
}

// Lists the boundary coordinates in order, YPos down the rows or XPos across the columns, for
// comparison with exact lists.
QList<double> Positions(const TrpIEMatrix& m, bool rows) {
  QList<double> result;
  for (int i = 0; i < (rows ? m.Height() : m.Width()); ++i)
    result.append(rows ? m.YPos(i) : m.XPos(i));
  return result;
}

// "text:frame:fill" of the object at a cell.
QString CellText(TrpIEMatrix& m, int column, int row) {
  // A cell with no object reads "-", so empty cells can be compared in the same lists as filled
  // ones.
  const TrpIEMObject* o = m.CellObject(column, row);
  if (!o) return QStringLiteral("-");
  const TrpIEMStyle& s = m.Style(o->StyleIndex);
  // Lines of the memo are joined with "|", the frame is written in decimal and the fill as the hex
  // of its quint32, so one string checks text, frame and fill of the cell's style together.
  return o->Memo.join(QLatin1Char('|')) + QStringLiteral(":%1:%2").arg(s.FrameTyp).arg(quint32(s.FillColor), 0, 16);
}

// Each block builds its own small matrix and checks one layout rule on it.
TEST_F(GridExportsTest, MatrixLaysOutSmallLayouts) {
  // Edges closer than Inaccuracy share the later boundary.
  auto merged = MatrixOf({{0, 0, 100, 20, "A", 0, clNone}, {101, 0, 50, 20, "B", 0, clNone}}, 1.0, 0, false);
  // A ends at 100 and B starts at 101; the gap of 1 lies within Inaccuracy 1.0, so both edges
  // become the single boundary 101, followed by B's end at 151.
  EXPECT_EQ(Positions(*merged, false), (QList<double>{0, 101, 151}));
  EXPECT_EQ(CellText(*merged, 0, 0), QStringLiteral("A:0:1fffffff"));
  EXPECT_EQ(CellText(*merged, 1, 0), QStringLiteral("B:0:1fffffff"));

  // Rows taller than MaxCellHeight get extra boundaries.
  auto split = MatrixOf({{0, 0, 100, 1200, "Vysoký", 0, clNone}}, 0.5, 511.25, false);
  // 1200 tall with MaxCellHeight 511.25: split at 511.25 and 1022.5, leaving a last row of 177.5
  // up to 1200.
  EXPECT_EQ(Positions(*split, true), (QList<double>{0, 511.25, 1022.5, 1200}));
  int x, y, dx, dy;
  // The tall object sits in column 0, row 0, one column wide and three rows tall, one row per
  // piece of the split.
  split->ObjectBounds(0, x, y, dx, dy);
  EXPECT_EQ(QList<int>({x, y, dx, dy}), (QList<int>{0, 0, 1, 3}));

  // A framed text half covered by a later object: the first piece carries
  // the text and only the sides on the outline; the second piece is empty.
  auto cut = MatrixOf({{0, 0, 200, 20, "Zakrytý", 15, clNone}, {100, 0, 100, 10, "Navrchu", 0, clNone}}, 0.5, 0, false);
  EXPECT_EQ(CellText(*cut, 0, 0), QStringLiteral("Zakrytý:14:1fffffff")) << "top, left and bottom";
  EXPECT_EQ(CellText(*cut, 1, 0), QStringLiteral("Navrchu:0:1fffffff"));
  // Frame 3 on the lower right piece: per the message, its bottom and right sides stay drawn
  // there, with the text left to the first piece.
  EXPECT_EQ(CellText(*cut, 1, 1), QStringLiteral(":3:1fffffff")) << "bottom and right, no text";
  // CellIndex matches for rows 0 and 1 in column 0, so both rows belong to the one cell of the
  // first piece.
  EXPECT_EQ(cut->CellIndex(0, 1), cut->CellIndex(0, 0)) << "the first piece spans both rows";

  // A transparent text on a filled rectangle takes the fill beneath.
  auto filled = MatrixOf({{0, 0, 100, 40, "", 0, clRed}, {0, 0, 100, 20, "Na červenom", 0, clNone}}, 0.5, 0, false);
  // The transparent text sits over the top half of the red rectangle, and its cell reports the
  // rectangle's fill instead of its own clNone.
  EXPECT_EQ(CellText(*filled, 0, 0), QStringLiteral("Na červenom:0:ff"));

  // Stacked boxes: the lower box's top duplicates the upper box's bottom.
  const QList<TMatrixObject> stacked{{0, 0, 100, 20, "Horný", 15, clNone}, {0, 20, 100, 20, "Dolný", 15, clNone}};
  // Without DeleteDuplicateBorders the lower box keeps all its sides, frame 15.
  EXPECT_EQ(CellText(*MatrixOf(stacked, 0.5, 0, false), 0, 1), QStringLiteral("Dolný:15:1fffffff"));
  auto deduplicated = MatrixOf(stacked, 0.5, 0, true);
  // With deduplication the lower box drops the side it shares with the upper box and its frame
  // becomes 7, while the upper box keeps 15.
  EXPECT_EQ(CellText(*deduplicated, 0, 1), QStringLiteral("Dolný:7:1fffffff"));
  EXPECT_EQ(CellText(*deduplicated, 0, 0), QStringLiteral("Horný:15:1fffffff"));

  // Equal looks are stored once.
  auto shared = MatrixOf({{0, 0, 50, 20, "a", 0, clNone}, {50, 0, 50, 20, "b", 0, clNone}}, 0.5, 0, false);
  // Two objects with no frame and no fill give one style, shared through their StyleIndex.
  EXPECT_EQ(shared->StyleCount(), 1);

  // A text narrower than Inaccuracy keeps a cell of its own.
  auto narrow =
      MatrixOf({{0, 0, 100, 20, "A", 0, clNone}, {100, 0, 1, 20, "úzky", 0, clNone}, {0, 20, 200, 20, "B", 0, clNone}},
               1.0, 0, false);
  // The narrow text spans 100 to 101, exactly Inaccuracy 1.0; A's edge at 100 merges into 101, yet
  // the text keeps column 1 instead of vanishing.
  EXPECT_EQ(Positions(*narrow, false), (QList<double>{0, 101, 200}));
  EXPECT_EQ(CellText(*narrow, 1, 0), QStringLiteral("úzky:0:1fffffff"));

  // A gap of exactly two row heights gets one split, never a row of no height.
  auto exact = MatrixOf({{0, 0, 100, 1022, "Presne", 0, clNone}}, 0.5, 511, false);
  // 1022 is twice 511, so there is one split at 511 and the last boundary is 1022; there is no
  // further boundary after it making a row of no height.
  EXPECT_EQ(Positions(*exact, true), (QList<double>{0, 511, 1022}));
}

// --- HTML table

// A text over three columns and two rows, with neighbours that make the boundaries.
const QList<TTestObject> kSpanning{{0, 0, 300, 40, QStringLiteral("Veľký <blok> & \"úvodzovky\""), 15},
                                   {300, 0, 50, 20, QStringLiteral("a")},
                                   {300, 20, 50, 20, QStringLiteral("b")},
                                   {0, 40, 100, 20, QStringLiteral("c")},
                                   {100, 40, 100, 20, QStringLiteral("d")},
                                   {200, 40, 100, 20, QStringLiteral("e")}};

// A report that tidy exits with 2 for errors, so warnings (exit 1) still pass; lines carrying
// "Error:" fail the check on their own as well.
void ExpectTidyWithoutErrors(const QString& file) {
  QString output;
  const int code = RunProgram(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), file}, &output);
  if (code == -1) return; // tidy is not installed
  EXPECT_LT(code, 2) << file.toStdString() << "\n" << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("Error:"))) << output.toStdString();
}

// Pages of a matrix laid out one at a time: every row shows its own page's
// objects (the cut piece, the fill beneath, the second page's shifted rows),
// in whatever order the rows are asked for, with the finished pages kept in
// memory or in the temporary file alike.
TEST_F(GridExportsTest, MatrixLaysOutOnePageAtATime) {
  // Builds three pages of the same layout with a page break after each. Only the last object moves
  // down by 10 per page, so rows differ between pages. storeLimit decides whether finished pages
  // stay in memory or go to the temporary file.
  const auto build = [](qint64 storeLimit) {
    auto matrix = std::make_unique<TrpIEMatrix>();
    matrix->ShowProgress = false;
    matrix->Inaccuracy = 0.5;
    matrix->StoreMemoryLimit = storeLimit;
    for (int page = 1; page <= 3; ++page) {
      // Per page: a framed text half covered by a later object, a red rectangle under a
      // transparent text, and a frame-8 text at 100 + 10 × page.
      const QList<TMatrixObject> objects{{0, 10, 200, 20, "", 15, clNone},
                                         {100, 10, 100, 10, "", 0, clNone},
                                         {0, 40, 100, 40, "", 0, clRed},
                                         {0, 40, 100, 20, "", 0, clNone},
                                         {0, 100 + 10 * page, 300, 20, "", 8, clNone}};
      // Texts run parallel to the objects by index; the red rectangle's text is empty, and the
      // page number in each text tells the pages apart.
      const QStringList texts{QStringLiteral("Zakrytý %1").arg(page), QStringLiteral("Navrchu %1").arg(page), QString(),
                              QStringLiteral("Na červenom %1").arg(page), QStringLiteral("Posunutý %1").arg(page)};
      for (qsizetype i = 0; i < objects.size(); ++i) {
        const TMatrixObject& o = objects[i];
        TrpMemoView memo;
        memo.SetBounds(o.x, o.y, o.w, o.h);
        memo.Memo = QStringList{texts[i]};
        memo.FrameTyp = quint16(o.frame);
        memo.FillColor = o.fill;
        matrix->AddObject(&memo);
      }
      // Three breaks in all, which PageBreakCount confirms below.
      matrix->AddPageBreak();
    }
    matrix->Prepare();
    return matrix;
  };
  // Every cell's text, the rows asked for downwards or upwards.
  const auto cells = [](TrpIEMatrix& m, bool upwards) {
    // Cells are stored row-major, at row × Width + column, whatever order the rows are read in.
    QStringList all(qsizetype(m.Width()) * m.Height());
    for (int i = 0; i < m.Height(); ++i) {
      // Reading from the bottom row up checks that the cell contents do not depend on the order
      // rows are asked for.
      const int row = upwards ? m.Height() - 1 - i : i;
      for (int column = 0; column < m.Width(); ++column)
        all[qsizetype(row) * m.Width() + column] = CellText(m, column, row);
    }
    return all;
  };
  // 4 MiB keeps the finished pages in memory; a limit of 0 sends every finished page to the
  // temporary file, so the two matrices read their rows from different stores.
  auto inMemory = build(qint64(4) << 20);
  auto inFile = build(0);
  const QStringList downwards = cells(*inMemory, false);
  // The same cells read upwards as downwards.
  EXPECT_EQ(cells(*inMemory, true), downwards);
  // The file-backed matrix must give the same cells, boundaries and style count as the one in
  // memory.
  EXPECT_EQ(cells(*inFile, false), downwards);
  EXPECT_EQ(Positions(*inFile, true), Positions(*inMemory, true)) << "the rows read back from the file";
  EXPECT_EQ(inFile->StyleCount(), inMemory->StyleCount());
  QStringList visited;
  // ForEachObject must reach objects of every page, including pages already moved to the file, so
  // each page's shifted text must appear.
  inFile->ForEachObject([&](const TrpIEMObject& o) { visited += o.Memo; });
  for (int page = 1; page <= 3; ++page)
    EXPECT_TRUE(visited.contains(QStringLiteral("Posunutý %1").arg(page))) << "every page's objects";

  // Rows of each page below the page before: the page's first row starts at its break.
  EXPECT_EQ(inMemory->PageBreakCount(), 3);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    // Page 1 starts at 0 and each later page at the break before it: page 3 uses PageBreak(1), the
    // break after page 2.
    const double top = page == 1 ? 0 : inMemory->PageBreak(page - 2);
    const QList<double> rows = Positions(*inMemory, true);
    // The row starting at top + 10 holds the framed text and the object covering it; indexOf gives
    // -1 if the boundary is missing, which the assertion catches.
    const int row = int(rows.indexOf(top + 10));
    ASSERT_GE(row, 0);
    EXPECT_EQ(CellText(*inMemory, 0, row), QStringLiteral("Zakrytý %1:14:1fffffff").arg(page));
    EXPECT_EQ(CellText(*inMemory, 1, row), QStringLiteral("Navrchu %1:0:1fffffff").arg(page));
    EXPECT_EQ(CellText(*inMemory, 1, row + 1), QStringLiteral(":3:1fffffff")) << "the covered piece";
    EXPECT_EQ(CellText(*inMemory, 0, int(rows.indexOf(top + 40))), QStringLiteral("Na červenom %1:0:ff").arg(page))
        << "the fill beneath";
    // The shifted text's row lies at top + 100 + 10 × page, e.g. top + 120 on page 2, showing that
    // each page keeps its own offsets.
    const int shifted = int(rows.indexOf(top + 100 + 10 * page));
    EXPECT_EQ(CellText(*inMemory, 0, shifted), QStringLiteral("Posunutý %1:8:1fffffff").arg(page));
  }
}

// kSpanning has boundaries at x 0, 100, 200, 300, 350 and y 0, 20, 40, 60, so the big text covers
// three columns and two rows.
TEST_F(GridExportsTest, HtmlTableWritesSpansAsOneCellEscapedAndTidy) {
  AddPage(kSpanning);
  TrpHTMLTableExport filter;
  const QString html = QString::fromUtf8(Export(filter, QStringLiteral("tabulka.html")));
  EXPECT_EQ(html.count(QStringLiteral("colspan=\"3\" rowspan=\"2\"")), 1) << html.toStdString();
  // Each of the characters <, >, & and " must come out as its entity.
  EXPECT_TRUE(html.contains(QStringLiteral(">Veľký &lt;blok&gt; &amp; &quot;úvodzovky&quot;</td>")));
  // Six objects make six cells; the empty cell at x 300 to 350, y 40 to 60 is the seventh.
  EXPECT_EQ(html.count(QStringLiteral("<td")), 7) << "one cell per object and the empty corner";
  EXPECT_TRUE(html.contains(QStringLiteral("<title>Zoznam členov</title>")));
  ExpectTidyWithoutErrors(Path(QStringLiteral("tabulka.html")));
}

TEST_F(GridExportsTest, HtmlTablePagesAndNavigatorLieBesideTheExportFile) {
  // A picture on page 1 gives the export an image to write, img0.jpg, next to the pages.
  QImage red(20, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  AddPage({{0, 0, 100, 20, QStringLiteral("Strana 1")}, {0, 20, 20, 20, {}, 0, 0, clNone, false, red}});
  AddPage({{0, 0, 100, 20, QStringLiteral("Strana 2")}});
  AddPage({{0, 0, 100, 20, QStringLiteral("Strana 3")}});
  // The working directory moves to an empty temporary folder, so a file written by relative name
  // would show up there.
  QTemporaryDir elsewhere;
  // Kept so the working directory can be restored before tidy runs.
  const QString keep = QDir::currentPath();
  QDir::setCurrent(elsewhere.path());
  struct Case {
    bool multipage, navigator;
    QString range;
    QList<const char*> files;
  };
  // Multipage with a navigator writes one file per page plus nav.html; a single document with a
  // navigator writes main.html and nav.html; neither gives only web.html and the picture. Range
  // "2" leaves out page 1, so its picture is not expected.
  const Case cases[] = {
      {true,
       true,
       {},
       {"web.html", "web.files/1.html", "web.files/2.html", "web.files/3.html", "web.files/nav.html",
        "web.files/img0.jpg"}},
      {false, true, QStringLiteral("2"), {"web.html", "web.files/main.html", "web.files/nav.html"}},
      {false, false, {}, {"web.html", "web.files/img0.jpg"}},
  };
  for (const Case& c : cases) {
    // Cleared per case, so a file left by an earlier case cannot satisfy this case's list.
    QDir(Path(QStringLiteral("web.files"))).removeRecursively();
    TrpHTMLTableExport filter;
    filter.Multipage = c.multipage;
    filter.Navigator = c.navigator;
    filter.PageRangeText = c.range;
    // With ShowDialog off, the range reaches the export through PageRange, parsed here against
    // three pages; setting PageRangeText on its own is not enough.
    filter.ShowDialog = false;
    filter.PageRange.Parse(c.range, 3);
    ASSERT_TRUE(report.ExportToFile(&filter, Path(QStringLiteral("web.html"))));
    for (const char* file : c.files)
      EXPECT_TRUE(QFile::exists(Path(QLatin1String(file)))) << file;
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "nothing lands in the working directory";
    if (c.navigator) {
      const QString nav = QString::fromUtf8(ReadFile(Path(QStringLiteral("web.files/nav.html"))));
      // Three links in both navigator cases, including the one limited to page 2.
      EXPECT_EQ(nav.count(QStringLiteral("<a href")), 3) << "the navigator lists every page counted";
      EXPECT_TRUE(ReadFile(Path(QStringLiteral("web.html"))).contains("<frameset"));
    }
  }
  // The single document refers to its picture in the companion folder.
  EXPECT_TRUE(ReadFile(Path(QStringLiteral("web.html"))).contains("<img src=\"web.files/img0.jpg\""));
  // Restored before tidy, which is handed a full path either way.
  QDir::setCurrent(keep);
  ExpectTidyWithoutErrors(Path(QStringLiteral("web.html")));
}

TEST_F(GridExportsTest, HtmlTablePageFilesAndMainDocumentFindTheirPictures) {
  QImage red(20, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  // Only page 1 has the picture; page 2 has two rows, so a break inside its file would show.
  AddPage({{0, 0, 100, 20, QStringLiteral("Strana 1")}, {0, 20, 20, 20, {}, 0, 0, clNone, false, red}});
  AddPage({{0, 0, 100, 20, QStringLiteral("Strana 2")}, {0, 20, 100, 20, QStringLiteral("riadok 2")}});
  const QRegularExpression source(QStringLiteral("<img src=\"([^\"]*)\""));
  for (const bool multipage : {true, false}) {
    QDir(Path(QStringLiteral("web.files"))).removeRecursively();
    TrpHTMLTableExport filter;
    filter.Multipage = multipage;
    filter.Navigator = true;
    Export(filter, QStringLiteral("web.html"));
    // Both layouts put their document inside web.files, one folder below web.html.
    const QString document =
        Path(multipage ? QStringLiteral("web.files/1.html") : QStringLiteral("web.files/main.html"));
    const QRegularExpressionMatch image = source.match(QString::fromUtf8(ReadFile(document)));
    ASSERT_TRUE(image.hasMatch()) << multipage;
    // The captured src is resolved against the folder of the document that holds it, so the check
    // holds whatever the working directory is.
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(document).dir().filePath(image.captured(1))))
        << "the reference " << image.captured(1).toStdString() << " leads to the picture";
    ExpectTidyWithoutErrors(document);
    ExpectTidyWithoutErrors(Path(QStringLiteral("web.files/nav.html")));
    if (!multipage) continue;
    // A page file is one page: no break splits it after its first row.
    const QString second = QString::fromUtf8(ReadFile(Path(QStringLiteral("web.files/2.html"))));
    // No page_break class and a single closing table tag in the second page's file.
    EXPECT_FALSE(second.contains(QStringLiteral("page_break\">"))) << second.toStdString();
    EXPECT_EQ(second.count(QStringLiteral("</table>")), 1);
    ExpectTidyWithoutErrors(Path(QStringLiteral("web.files/2.html")));
  }
}

TEST_F(GridExportsTest, HtmlTableWithoutDialogTakesEveryPage) {
  AddPage({{0, 0, 100, 20, QStringLiteral("Prvá")}});
  AddPage({{0, 0, 100, 20, QStringLiteral("Druhá")}});
  TrpHTMLTableExport filter;
  // Without the dialog, PageRangeText does not narrow the export, so both pages' texts are
  // present.
  filter.PageRangeText = QStringLiteral("2");
  const QString html = QString::fromUtf8(Export(filter, QStringLiteral("obe.html")));
  EXPECT_TRUE(html.contains(QStringLiteral("Prvá")) && html.contains(QStringLiteral("Druhá")));
  // The second page's table carries the page_break class, which separates the two pages in the one
  // document.
  EXPECT_TRUE(
      html.contains(QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" class=\"page_break\">")));
}

// --- spreadsheet workbook

TEST_F(GridExportsTest, ColumnNames) {
  // Column letters count in base 26 with no zero: 27 gives "AA", 52 gives "AZ", 53 gives "BA", and
  // 702 = 26 × 26 + 26 gives "ZZ".
  const std::pair<int, const char*> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}};
  for (const auto& [column, name] : cases)
    EXPECT_EQ(TRpExcel::ColumnName(column), QLatin1String(name)) << column;
  // Column 28 is "AB", followed by the row number 5.
  EXPECT_EQ(TRpExcel::CellName(28, 5), QStringLiteral("AB5"));
}

// Logs each workbook call as a short line and then forwards it to TRpExcel, so the export runs as
// usual and the order of calls can be compared as one list.
class RecordingExcel : public TRpExcel {
public:
  explicit RecordingExcel(QStringList& log) : log_(log) {}
  // The comma operator logs first and then calls the base, keeping each override on one line.
  void Open() override { log_ << QStringLiteral("Open"), TRpExcel::Open(); }
  void SetVisible(bool on) override { log_ << QStringLiteral("Visible %1").arg(on), TRpExcel::SetVisible(on); }
  void SetRange(int c, int r, int rows, int cols) override {
    // Logged as columns × rows although the arguments come as rows, then cols: "Range 1,1 2x3" is
    // two columns by three rows.
    log_ << QStringLiteral("Range %1,%2 %3x%4").arg(c).arg(r).arg(cols).arg(rows);
    TRpExcel::SetRange(c, r, rows, cols);
  }
  void SetColumnWidth(int c, double w) override {
    log_ << QStringLiteral("Width %1 %2").arg(c).arg(w), TRpExcel::SetColumnWidth(c, w);
  }
  void SetRowHeight(int r, double h) override {
    log_ << QStringLiteral("Height %1 %2").arg(r).arg(h), TRpExcel::SetRowHeight(r, h);
  }
  void MergeRange() override { log_ << QStringLiteral("Merge"), TRpExcel::MergeRange(); }
  void SetBorders(int f) override { log_ << QStringLiteral("Borders %1").arg(f), TRpExcel::SetBorders(f); }
  void SetPageSetup(int o, int p, double l, double r, double t, double b) override {
    log_ << QStringLiteral("PageSetup %1 %2 %3 %4 %5 %6").arg(o).arg(p).arg(l).arg(r).arg(t).arg(b);
    TRpExcel::SetPageSetup(o, p, l, r, t, b);
  }
  void AddStyle(const QString& n, const TRpCellStyle& s) override {
    log_ << QStringLiteral("Style %1 %2 %3").arg(n, s.FontName).arg(s.Bold);
    TRpExcel::AddStyle(n, s);
  }
  void SetRangeStyle(const QString& n) override {
    log_ << QStringLiteral("RangeStyle ") + n, TRpExcel::SetRangeStyle(n);
  }
  // Takes the values by value; Rewind starts reading at the first row, every row is joined with
  // "|" and rows with "/", and the values are then moved on to the base.
  void SetValues(TRpCellTexts values) override {
    QStringList rows;
    values.Rewind();
    for (int r = 0; r < values.RowCount(); ++r)
      rows << values.NextRow().join(QLatin1Char('|'));
    log_ << QStringLiteral("Values ") + rows.join(QLatin1Char('/'));
    TRpExcel::SetValues(std::move(values));
  }
  void SetWrapText(bool on) override { log_ << QStringLiteral("Wrap %1").arg(on), TRpExcel::SetWrapText(on); }
  void SelectFirstCell() override { log_ << QStringLiteral("Select"), TRpExcel::SelectFirstCell(); }
  void SaveAs(const QString& f) override {
    log_ << QStringLiteral("SaveAs ") + QFileInfo(f).fileName(), TRpExcel::SaveAs(f);
  }
  void Quit() override { log_ << QStringLiteral("Quit"), TRpExcel::Quit(); }

private:
  QStringList& log_;
};

// Blok is 160 × 60, two 80-wide columns and three 20-high rows, beside a column of three texts,
// with x and y in a fourth row: three columns by four rows.
TEST_F(GridExportsTest, WorkbookExportCallsTheSpreadsheetInOrder) {
  // A bold framed text over two columns and three rows beside a column of three texts.
  AddPage({{0, 0, 160, 60, QStringLiteral("Blok"), 15, 0, clNone, true},
           {160, 0, 80, 20, QStringLiteral("1")},
           {160, 20, 80, 20, QStringLiteral("2")},
           {160, 40, 80, 20, QStringLiteral("3")},
           {0, 60, 80, 20, QStringLiteral("x")},
           {80, 60, 80, 20, QStringLiteral("y")}});
  QStringList log;
  TrpOLEExcelExport filter;
  filter.CreateExcel = [&log] { return std::make_unique<RecordingExcel>(log); };
  Export(filter, QStringLiteral("zosit.xlsx"));
  // Open and page setup come first, then row heights and column widths, then the two styles (S0
  // bold, S1 plain), then one range per object with its style, a merge only for the spanning
  // block, and borders, also 0 where unframed. All values follow in one call, with merged cells
  // empty after the first and a trailing empty column in row 4; then wrap, select, save and quit.
  const QStringList expected{QStringLiteral("Open"),
                             QStringLiteral("PageSetup 1 9 9 9 9 9"),
                             QStringLiteral("Height 1 15.2672"),
                             QStringLiteral("Height 2 15.2672"),
                             QStringLiteral("Height 3 15.2672"),
                             QStringLiteral("Height 4 15.2672"),
                             QStringLiteral("Width 1 10"),
                             QStringLiteral("Width 2 10"),
                             QStringLiteral("Width 3 10"),
                             QStringLiteral("Style S0 Arial 1"),
                             QStringLiteral("Style S1 Arial 0"),
                             QStringLiteral("Range 1,1 2x3"),
                             QStringLiteral("RangeStyle S0"),
                             QStringLiteral("Merge"),
                             QStringLiteral("Borders 15"),
                             QStringLiteral("Range 3,1 1x1"),
                             QStringLiteral("RangeStyle S1"),
                             QStringLiteral("Borders 0"),
                             QStringLiteral("Range 3,2 1x1"),
                             QStringLiteral("RangeStyle S1"),
                             QStringLiteral("Borders 0"),
                             QStringLiteral("Range 3,3 1x1"),
                             QStringLiteral("RangeStyle S1"),
                             QStringLiteral("Borders 0"),
                             QStringLiteral("Range 1,4 1x1"),
                             QStringLiteral("RangeStyle S1"),
                             QStringLiteral("Borders 0"),
                             QStringLiteral("Range 2,4 1x1"),
                             QStringLiteral("RangeStyle S1"),
                             QStringLiteral("Borders 0"),
                             QStringLiteral("Values Blok||1/||2/||3/x|y|"),
                             QStringLiteral("Wrap 1"),
                             QStringLiteral("Select"),
                             QStringLiteral("SaveAs zosit.xlsx"),
                             QStringLiteral("Quit")};
  EXPECT_EQ(log, expected);
}

TEST_F(GridExportsTest, WorkbookIsReadByCalcWithValuesAndMergedBlock) {
  AddPage({{0, 0, 160, 40, QStringLiteral("Zlúčený blok"), 15},
           {160, 0, 80, 20, QStringLiteral("Ďurčo")},
           {160, 20, 80, 20, QStringLiteral("Šťastný & syn")},
           {0, 40, 80, 20, QStringLiteral("riadok 3")}});
  TrpOLEExcelExport filter;
  const QByteArray file = Export(filter, QStringLiteral("clenovia.xlsx"));
  // An xlsx file is a zip archive, and zip archives begin with the local file header signature
  // PK\x03\x04.
  EXPECT_TRUE(file.startsWith("PK\x03\x04"));
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  const QString html =
      QString::fromUtf8(ConvertWithOffice(Path(QStringLiteral("clenovia.xlsx")), QStringLiteral("html"), dir.path()));
  // Calc's HTML may write the span with or without quotes, so both forms are accepted; Zlúčený
  // blok is 160 × 40, two columns by two rows.
  EXPECT_TRUE(html.contains(QStringLiteral("colspan=2 rowspan=2")) ||
              html.contains(QStringLiteral("colspan=\"2\" rowspan=\"2\"")))
      << html.toStdString();
  // In the HTML, the & of the cell text comes out as &amp;.
  for (const QString& text : {QStringLiteral("Zlúčený blok"), QStringLiteral("Ďurčo"),
                              QStringLiteral("Šťastný &amp; syn"), QStringLiteral("riadok 3")})
    EXPECT_TRUE(html.contains(text)) << text.toStdString();
}

// Keeps the workbook when the export quits the spreadsheet, so the test can look at it.
class KeepingExcel : public TRpExcel {
public:
  // The reference outlives the export, so the workbook moved into it in Quit can be inspected
  // after Export returns.
  explicit KeepingExcel(std::unique_ptr<TRpWorkbook>& kept) : kept_(kept) {}
  void Quit() override {
    // Moved before the base Quit runs, so the workbook survives the quit.
    kept_ = std::move(Workbook);
    TRpExcel::Quit();
  }

private:
  std::unique_ptr<TRpWorkbook>& kept_;
};

TEST_F(GridExportsTest, WorkbookRowHeightsStopAt409Points) {
  // 300 pixels at scale 2 are 458 points.
  AddPage({{0, 0, 100, 131, QStringLiteral("nízky")}, {0, 131, 100, 300, QStringLiteral("vysoký")}});
  TrpOLEExcelExport filter;
  filter.VerticalScale = 2;
  std::unique_ptr<TRpWorkbook> book;
  filter.CreateExcel = [&book] { return std::make_unique<KeepingExcel>(book); };
  Export(filter, QStringLiteral("vyska.xls"));
  ASSERT_TRUE(book);
  EXPECT_DOUBLE_EQ(book->RowHeight(1), 200);
  // 458 points exceed the limit, so the row comes out at 409.
  EXPECT_EQ(book->RowHeight(2), 409);
}

// Clicks Cancel of the first progress window that offers it.
void CancelWhenAsked(QObject* context) {
  // Parented to context, so the timer ends with it; the 0 ms interval fires on each pass of the
  // event loop, also while the export runs its progress window.
  auto* timer = new QTimer(context);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<TrpProgress*>(w);
          progress && progress->isVisible() && progress->CancelButton->isVisible()) {
        progress->CancelButton->click();
        // Stopped after one click, so a later progress window is left alone.
        timer->stop();
      }
  });
  timer->start(0);
}

TEST_F(GridExportsTest, CancelledGridExportsWriteNothing) {
  QList<TTestObject> rows;
  // Forty 20-pixel rows on each of two pages give the export enough work for the progress window
  // to show.
  for (int i = 0; i < 40; ++i)
    rows.append({0, i * 20, 100, 20, QStringLiteral("Riadok %1").arg(i)});
  AddPage(rows);
  AddPage(rows);
  TrpOLEExcelExport workbook;
  TrpXMLExcelExport xml;
  TrpHTMLTableExport html;
  // All three filters write the same name, and each must leave it missing after its cancel.
  for (TrpGridExport* filter : std::initializer_list<TrpGridExport*>{&workbook, &xml, &html}) {
    // A fresh context per filter, so the timer of the previous run is gone before the next one
    // starts.
    QObject context;
    CancelWhenAsked(&context);
    // Called with false, as in the other runs that end without a file.
    Export(*filter, QStringLiteral("zrusene.xls"), false);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("zrusene.xls")))) << filter->metaObject()->className();
  }
  // A file already there stays as it was.
  QFile old(Path(QStringLiteral("stary.xls")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("starý zošit");
  old.close();
  QObject context;
  CancelWhenAsked(&context);
  // Cancelling an export onto a file that already exists leaves its earlier bytes untouched.
  Export(workbook, QStringLiteral("stary.xls"), false);
  EXPECT_EQ(ReadFile(Path(QStringLiteral("stary.xls"))), QByteArray("starý zošit"));
  // The pattern also matches hidden files, so only stary.xls may be left; any scratch file beside
  // it would raise the count.
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.xls*")}, QDir::Files | QDir::Hidden).size() == 1)
      << "no temporary file is left";
}

TEST_F(GridExportsTest, FailedWorkbookSaveIsReported) {
  AddPage({{0, 0, 100, 20, QStringLiteral("a")}});
  struct TFailingExcel : TRpExcel {
    // SaveAs fails with an Exception; its message must reach the user word for word, and no file
    // may be left.
    void SaveAs(const QString&) override { throw Exception(QStringLiteral("Disk je plný.")); }
  };
  TrpOLEExcelExport filter;
  filter.CreateExcel = [] { return std::make_unique<TFailingExcel>(); };
  Export(filter, QStringLiteral("zosit.xlsx"), false);
  EXPECT_EQ(messages, QStringList{QStringLiteral("Disk je plný.")});
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("zosit.xlsx"))));
}

// A list of many pages: the sheet is written in many pieces, and every row
// reaches Calc and openpyxl in its place with its type; a title merged over
// three columns on every page stays merged.
TEST_F(GridExportsTest, WorkbookOfManyPagesKeepsEveryRow) {
  constexpr int kPages = kLongPages, kRows = kLongRows;
  AddLongList();
  TrpOLEExcelExport filter;
  Export(filter, QStringLiteral("dlhy.xlsx"));
  // The fixed path is preferred when present; otherwise python3 is looked up by name.
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                           : QStringLiteral("python3");
  QString output;
  // The script prints one line per cell with tab-separated fields, type in field 1 and value in
  // field 3, as read by openpyxl.
  ASSERT_EQ(RunProgram(python,
                       {SourcePath(QStringLiteral("tests/reports/export/spreadsheet_cells.py")),
                        Path(QStringLiteral("dlhy.xlsx"))},
                       &output),
            0)
      << output.toStdString();
  // Place, type, format and value of every cell, in rows.
  QList<QStringList> cells;
  for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    cells.append(line.split(QLatin1Char('\t')));
  // Each page gives one title cell and three cells per row: 40 × (1 + 150) = 6040 lines.
  ASSERT_EQ(cells.size(), kPages * (1 + 3 * kRows));
  int titles = 0;
  // Steps by three, one member row at a time; a title is a single cell, so i -= 2 makes the next
  // step land on the cell after it. For example, a title at 0 moves i to -2, and the step gives 1.
  for (int i = 0; i < cells.size(); i += 3) {
    if (cells[i][3].startsWith(QStringLiteral("Zoznam"))) {
      EXPECT_EQ(cells[i][3], QStringLiteral("Zoznam členov, strana %1").arg(++titles));
      i -= 2;
      continue;
    }
    const int member = cells[i][3].toInt();
    SCOPED_TRACE(member);
    EXPECT_EQ(cells[i][1], QStringLiteral("s")) << "the member number stays text";
    EXPECT_EQ(cells[i + 1][3], QStringLiteral("Rybár Ďurčo %1").arg(member));
    EXPECT_EQ(cells[i + 2][1], QStringLiteral("n"));
    // The fee comes back as a number, e.g. "51,50" as 51.5, written by QString::number.
    EXPECT_EQ(cells[i + 2][3], QString::number(member + 0.5));
  }
  EXPECT_EQ(titles, kPages);
  // The last cell is member 2000's fee, "2000.5".
  EXPECT_EQ(cells.last()[3], QStringLiteral("%1.5").arg(kPages * kRows));
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  const QStringList lines =
      QString::fromUtf8(
          ConvertWithOffice(Path(QStringLiteral("dlhy.xlsx")),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,true"),
                            Path(QStringLiteral("calc"))))
          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Calc's CSV has one line per row: 40 × (1 + 50) = 2040.
  ASSERT_EQ(lines.size(), kPages * (1 + kRows));
  // The merged title keeps its two empty cells as trailing separators.
  EXPECT_EQ(lines.first(), QStringLiteral("Zoznam členov, strana 1;;"));
  EXPECT_EQ(lines.last(), QStringLiteral("02000;Rybár Ďurčo 2000;2000,50"));
  const QString html =
      QString::fromUtf8(ConvertWithOffice(Path(QStringLiteral("dlhy.xlsx")), QStringLiteral("html"), dir.path()));
  // Each page's title must come out merged over three columns, once per page, in either quoting
  // style.
  EXPECT_EQ(html.count(QStringLiteral("colspan=3")) + html.count(QStringLiteral("colspan=\"3\"")), kPages);
}

// The XML spreadsheet and the HTML table of a long list are written in many
// pieces and their rows read back from the page store: every row reaches
// xmllint and Calc in its place.
TEST_F(GridExportsTest, LongXmlSpreadsheetAndHtmlTableKeepEveryRow) {
  AddLongList();
  TrpXMLExcelExport xml;
  const QByteArray sheet = Export(xml, QStringLiteral("dlhy.xls"));
  // Both files must be larger than TrpStreamedFile::kPieceSize, so they were written in more than
  // one piece.
  ASSERT_GT(sheet.size(), TrpStreamedFile::kPieceSize) << "more than one piece";
  TrpHTMLTableExport html;
  const QByteArray table = Export(html, QStringLiteral("dlhy.html"));
  ASSERT_GT(table.size(), TrpStreamedFile::kPieceSize);
  QString output;
  const int code =
      RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), Path(QStringLiteral("dlhy.xls"))}, &output);
  // -1 means xmllint could not be run, so only a real run is judged.
  if (code != -1) {
    EXPECT_EQ(code, 0) << output.toStdString();
  }
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  // Calc shows the sheet's rows as lines of cells; Writer shows the table's cells a line each.
  QStringList rows, cells;
  for (int p = 1; p <= kLongPages; ++p) {
    const QString title = QStringLiteral("Zoznam členov, strana %1").arg(p);
    rows.append(title);
    cells.append(title);
    for (int r = 1; r <= kLongRows; ++r) {
      const int member = (p - 1) * kLongRows + r;
      const QStringList row{QStringLiteral("%1").arg(member, 5, 10, QLatin1Char('0')),
                            QStringLiteral("Rybár Ďurčo %1").arg(member), QStringLiteral("%1,50").arg(member)};
      rows.append(row.join(QLatin1Char(';')));
      cells += row;
    }
  }
  QStringList sheetLines;
  for (QString line :
       QString::fromUtf8(
           ConvertWithOffice(Path(QStringLiteral("dlhy.xls")),
                             QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,true"),
                             Path(QStringLiteral("calc"))))
           .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Trailing separators are dropped, so the title line "…;;" compares as the bare title.
    line = line.trimmed();
    while (line.endsWith(QLatin1Char(';')))
      line.chop(1);
    // The fee is a number, shown with the decimal point of Calc's locale.
    QStringList fields = line.split(QLatin1Char(';'));
    // Only three-field member lines have the fee, whose decimal point is turned into a comma to
    // match the text of the report.
    if (fields.size() == 3) fields[2].replace(QLatin1Char('.'), QLatin1Char(','));
    sheetLines.append(fields.join(QLatin1Char(';')));
  }
  EXPECT_EQ(sheetLines, rows);
  QStringList tableLines;
  for (const QString& line :
       QString::fromUtf8(ConvertWithOffice(Path(QStringLiteral("dlhy.html")), QStringLiteral("txt:Text (encoded):UTF8"),
                                           Path(QStringLiteral("writer"))))
           .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // U+FEFF, the byte order mark, is removed so the first line compares equal; blank lines are
    // skipped.
    const QString cell = QString(line).remove(QChar(0xFEFF)).trimmed();
    if (!cell.isEmpty()) tableLines.append(cell);
  }
  EXPECT_EQ(tableLines, cells);
}

TEST_F(GridExportsTest, WorkbookLeavesNoScratchFilesWhateverHappens) {
  // Scratch files lie in folders of the user's alone.
  QString root;
  // Root fills in the folder for scratch files and returns 0 on success; its entries are compared
  // before and after each export.
  ASSERT_EQ(TPrivateTemporaryFolder::Root(root), 0);
  const auto entries = [&root] { return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
  const QStringList before = entries();
  // One framed text and one number-like text, so the export has styles and values to stage.
  AddPage({{0, 0, 100, 20, QStringLiteral("a"), 15}, {0, 20, 100, 20, QStringLiteral("1,5")}});
  TrpOLEExcelExport filter;
  Export(filter, QStringLiteral("zosit.xlsx"));
  EXPECT_EQ(entries(), before);
  // The workbook, filled, is saved into a folder that does not exist: the save fails and says so.
  struct TMisplacedExcel : TRpExcel {
    // A name under a folder ".chyba" that does not exist makes the save of the filled workbook
    // fail.
    void SaveAs(const QString& fileName) override { TRpExcel::SaveAs(fileName + QStringLiteral(".chyba/zosit.xlsx")); }
  };
  filter.CreateExcel = [] { return std::make_unique<TMisplacedExcel>(); };
  Export(filter, QStringLiteral("chyba.xlsx"), false);
  // One message, whose wording says the file cannot be written, and still no scratch files left
  // behind.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().contains(QStringLiteral("sa nedá zapísať"))) << messages.first().toStdString();
  EXPECT_EQ(entries(), before);
}

TEST_F(GridExportsTest, WorkbookRefusesARangeAboveFinishedRows) {
  TRpWorkbook book;
  // QRect(1, 5, 2, 3) starts at column 1, row 5 and is two columns by three rows.
  book.SetRangeStyle(QRect(1, 5, 2, 3), QStringLiteral("S0"));
  book.AddBorders(QRect(1, 5, 2, 3), 15); // the same range again
  // Once work has reached row 5, a range starting at row 4 is refused with an Exception, while the
  // same range given again is accepted.
  EXPECT_THROW(book.SetRangeStyle(QRect(1, 4, 1, 1), QStringLiteral("S0")), Exception);
}

// --- XML spreadsheet

TEST_F(GridExportsTest, XmlSpreadsheetIsWellFormedAndReadByCalc) {
  // The first text holds &, <, > and " and a line break; the second page exists, so a row break
  // must appear.
  AddPage({{0, 0, 160, 60, QStringLiteral("Ryby & raci <\"kapor\">\nriadok 2"), 15},
           {160, 0, 80, 20, QStringLiteral("12")},
           {160, 20, 80, 20, QStringLiteral("Ľubica")},
           {160, 40, 80, 20, QStringLiteral("a<b")},
           {0, 60, 80, 20, QStringLiteral("pod")}});
  AddPage({{0, 0, 80, 20, QStringLiteral("Strana 2")}});
  TrpXMLExcelExport filter;
  // A fixed clock, so the Created element can be compared exactly; it is written in UTC with a
  // trailing Z.
  filter.Now = [] { return QDateTime(QDate(2026, 3, 1), QTime(8, 30, 5), QTimeZone::utc()); };
  const QString xml = QString::fromUtf8(Export(filter, QStringLiteral("zoznam.xls")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<Created>2026-03-01T08:30:05Z</Created>")));
  // Blok is 160 × 60, two columns by three rows; MergeAcross and MergeDown count the cells beyond
  // the first, so they are 1 and 2.
  EXPECT_TRUE(xml.contains(QStringLiteral("ss:MergeAcross=\"1\" ss:MergeDown=\"2\" ")));
  // The line break in the text becomes &#10; inside the Data element.
  EXPECT_TRUE(xml.contains(QStringLiteral(">Ryby &amp; raci &lt;&quot;kapor&quot;&gt;&#10;riadok 2</Data>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<RowBreak><Row>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<Worksheet ss:Name=\"Zoznam členov\">")));
  QString output;
  const int code =
      RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), Path(QStringLiteral("zoznam.xls"))}, &output);
  if (code != -1) {
    EXPECT_EQ(code, 0) << output.toStdString();
  }
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  const QString html =
      QString::fromUtf8(ConvertWithOffice(Path(QStringLiteral("zoznam.xls")), QStringLiteral("html"), dir.path()));
  EXPECT_TRUE(html.contains(QStringLiteral("colspan=2 rowspan=3")) ||
              html.contains(QStringLiteral("colspan=\"2\" rowspan=\"3\"")))
      << html.toStdString();
  for (const QString& text : {QStringLiteral("Ryby &amp; raci &lt;&quot;kapor&quot;&gt;"), QStringLiteral("Ľubica"),
                              QStringLiteral("a&lt;b"), QStringLiteral("Strana 2")})
    EXPECT_TRUE(html.contains(text)) << text.toStdString();
  // The framed block's borders stay with it.
  const QRegularExpression plainCell(QStringLiteral("<td([^>]*)>(<[^>]*>)*Ľubica"));
  const QRegularExpressionMatch cell = plainCell.match(html);
  ASSERT_TRUE(cell.hasMatch());
  EXPECT_FALSE(cell.captured(1).contains(QStringLiteral("border"))) << cell.captured(0).toStdString();
}

// A spreadsheet export prints on the report's paper. Calc's PDF of the
// workbook has the report's paper size and orientation, also on a desktop
// whose paper is another: Letter, which a file without a page setup of its
// own comes out on (checked first, or an A4 page would prove nothing). Calc
// takes no page setup from an XML spreadsheet (neither orientation nor
// margins nor paper, not even from a file as that format's own program
// writes it), so that file is read as XML: the paper's code and the
// orientation as the format writes them.
TEST_F(GridExportsTest, SpreadsheetsPrintOnTheReportsPaper) {
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  // The page size of the PDF Calc printed of `file`.
  const auto pageSize = [this](const QString& file) -> std::optional<QSizeF> {
    QString info;
    const QString pdf = Path(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    EXPECT_EQ(RunProgram(QStringLiteral("pdfinfo"), {pdf}, &info), 0) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    EXPECT_TRUE(size.hasMatch()) << info.toStdString();
    if (!size.hasMatch()) return std::nullopt;
    return QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
  };
  {
    // A CSV has no page setup of its own, so its PDF shows the paper Calc falls back to.
    QFile plain(Path(QStringLiteral("bez-strany.csv")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly) && plain.write("Zoznam;1\n") > 0);
  }
  const struct {
    const char* file;
    bool landscape;
  } cases[] = {{"vyska.xlsx", false}, {"sirka.xlsx", true}, {"vyska.xls", false}, {"sirka.xls", true}};
  QStringList printed{Path(QStringLiteral("bez-strany.csv"))};
  for (const auto& c : cases) {
    const QString file = QString::fromLatin1(c.file);
    SCOPED_TRACE(c.file);
    // Cleared per case, so each file holds one page in its own orientation.
    report.EMFPages.Clear();
    AddPage({{0, 0, 300, 20, QStringLiteral("Zoznam členov")}, {0, 20, 300, 20, QStringLiteral("Strana 1 z 1")}},
            c.landscape);
    const bool workbook = file.endsWith(QStringLiteral(".xlsx"));
    std::unique_ptr<TrpExportFilter> filter;
    if (workbook)
      filter = std::make_unique<TrpOLEExcelExport>();
    else
      filter = std::make_unique<TrpXMLExcelExport>();
    Export(*filter, file);
    if (workbook) {
      printed << Path(file);
      continue;
    }
    QString info;
    ASSERT_EQ(RunProgram(QStringLiteral("xmllint"),
                         {QStringLiteral("--xpath"),
                          QStringLiteral("concat(//*[local-name()='PaperSizeIndex'],' ',"
                                         "//*[local-name()='Layout']/@*[local-name()='Orientation'])"),
                          Path(file)},
                         &info),
              0)
        << info.toStdString();
    // The format's paper code "9", followed by "Landscape" only for the landscape page.
    EXPECT_EQ(info.trimmed(), c.landscape ? QStringLiteral("9 Landscape") : QStringLiteral("9"));
  }
  // Calc prints the file without a page setup and the workbooks in one start.
  const QList<QByteArray> pdfs =
      ConvertWithOffice(printed, QStringLiteral("pdf"), dir.path(), {}, TOfficeDesktop::LetterPaper);
  ASSERT_FALSE(pdfs.contains(QByteArray()));
  // The CSV was printed first, so its size checks the desktop paper before the workbooks are
  // judged.
  const std::optional<QSizeF> desktopPaper = pageSize(printed[0]);
  ASSERT_TRUE(desktopPaper);
  ASSERT_NEAR(desktopPaper->width(), 612, 2) << "LibreOffice's default paper is not Letter: is the en_US.UTF-8 "
                                                "locale made (scripts/test makes it)?";
  ASSERT_NEAR(desktopPaper->height(), 792, 2);
  // A4 in points; for landscape the size is transposed, so 841.89 wide by 595.28 high; 2 points of
  // slack allow for rounding.
  const QSizeF a4(595.28, 841.89); // points
  for (const auto& c : cases) {
    const QString file = QString::fromLatin1(c.file);
    if (!file.endsWith(QStringLiteral(".xlsx"))) continue;
    SCOPED_TRACE(c.file);
    const std::optional<QSizeF> size = pageSize(file);
    ASSERT_TRUE(size);
    const QSizeF paper = c.landscape ? a4.transposed() : a4;
    EXPECT_NEAR(size->width(), paper.width(), 2);
    EXPECT_NEAR(size->height(), paper.height(), 2);
  }
}

TEST_F(GridExportsTest, XmlDialogsNumbersBoxDecidesBetweenNumbersAndTexts) {
  // "1 234,56" reads as a number only when numbers are asked for; "00123" has leading zeros and
  // must stay text either way.
  AddPage({{0, 0, 80, 20, QStringLiteral("1 234,56")}, {80, 0, 80, 20, QStringLiteral("00123")}});
  for (const bool numbers : {false, true}) {
    TrpXMLExcelExport filter;
    // Parented to the filter, so the timer goes with it at the end of each pass.
    auto* timer = new QTimer(&filter);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, numbers] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TrpXMLExcelSet*>(w); form && form->isVisible()) {
          form->NumbersCB->setChecked(numbers);
          form->OKB->click();
          timer->stop();
        }
    });
    timer->start(0);
    const QString name = numbers ? QStringLiteral("cisla.xls") : QStringLiteral("texty.xls");
    ASSERT_TRUE(report.ExportToFile(&filter, Path(name)));
    const QByteArray xml = ReadFile(Path(name));
    // With the box checked, the text becomes the number 1234.56; unchecked, it stays the string as
    // written.
    EXPECT_EQ(xml.contains("<Data ss:Type=\"Number\">1234.56</Data>"), numbers) << xml.toStdString();
    EXPECT_EQ(xml.contains("<Data ss:Type=\"String\">1 234,56</Data>"), !numbers);
    EXPECT_TRUE(xml.contains("<Data ss:Type=\"String\">00123</Data>"));
  }
}

TEST_F(GridExportsTest, BadDialogNumbersStopTheExportBeforeAnyFile) {
  AddPage({{0, 0, 80, 20, QStringLiteral("a")}});
  TrpXMLExcelExport filter;
  // ShowDialog off: the unreadable range text is not used and every page is exported.
  filter.ShowDialog = false;
  filter.PageRangeText = QStringLiteral("x");
  // Without a dialog the range text is not used: every page goes.
  EXPECT_TRUE(report.ExportToFile(&filter, Path(QStringLiteral("ok.xls"))));
  TrpXMLExcelExport shown;
  auto* timer = new QTimer(&shown);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<TrpXMLExcelSet*>(w); form && form->isVisible()) {
        // An unreadable scale in the dialog must stop the export before any file is written, with
        // one message to the user.
        form->ScaleXE->setText(QStringLiteral("x"));
        form->OKB->click();
        timer->stop();
      }
  });
  timer->start(0);
  EXPECT_FALSE(report.ExportToFile(&shown, Path(QStringLiteral("zle.xls"))));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("zle.xls"))));
  EXPECT_EQ(messages.size(), 1);
}

} // namespace
