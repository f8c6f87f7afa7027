#include "console/editor/CodeEdit.h"
#include "console/editor/text/CodeEditHighlighterSQL.h"
#include "tests/support/TestOutput.h"
#include <QtGui/QFontDatabase>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

// Where the letters of long lines are drawn, against where the caret stands
// and where a click lands: for the console's font and other fixed-pitch
// fonts, at 100 % and 150 % scale. Where N characters of Slovak text end as
// drawn is read off the picture: a line of them followed by a "|", in the
// same run, against the line of the N characters alone.

namespace {

// A font family loaded from its files, so that every machine measures the same.
QString LoadedFamily(const QStringList& files) {
  QString family;
  for (const QString& file : files) {
    const int id = QFontDatabase::addApplicationFont(file);
    EXPECT_GE(id, 0) << "font file missing: " << file.toStdString();
    if (id >= 0 && family.isEmpty()) family = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  return family;
}

struct TFontCase {
  const char* name;
  QStringList files;
  int pixels = 13;
};

const TFontCase fontCases[] = {
    // What "Courier New" at 13 px, the console's font, is on Linux.
    {"Liberation Mono 13 px (the console's Courier New)",
     {QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"),
      QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf")}},
    {"DejaVu Sans Mono 13 px",
     {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"),
      QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf")}},
    {"Nimbus Mono PS 13 px",
     {QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf"),
      QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Bold.otf")}},
    {"Courier New 13 px", {}},
    // Letters of exactly 9.0 px: a run written in one piece.
    {"Liberation Mono 15 px",
     {QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"),
      QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf")},
     15},
};

constexpr int kLongest = 200;
constexpr int kPageRows = 40; // a multiple of 4: a group of lines is never split

// For N = 1..200 two lines: the first N characters of a Slovak text, then a
// "|", and two lines further down the same N characters alone (two rows
// apart, so that both lie alike on the device pixels at 150 %). All of it is
// one colour, so the highlighter hands the letters to the drawer as runs.
QStringList PairedLines() {
  const QString words = QStringLiteral("Šťastný Žabka 9012 ľúbi ôsmy diel a číta ");
  QString text;
  while (text.size() < kLongest)
    text += words;
  QStringList lines;
  for (int n = 1; n <= kLongest; n += 2)
    lines << text.left(n) + QLatin1Char('|') << text.left(n + 1) + QLatin1Char('|') << text.left(n) << text.left(n + 1);
  return lines;
}

// The line of the N characters followed by "|".
int MarkedLine(int n) { return (n - 1) / 2 * 4 + 1 + (n - 1) % 2; }

// Where the "|" is drawn: the centre of the ink that the row starting at
// `withTop` has more of than the row starting at `withoutTop`, both read in
// the middle half of a row `rowHeight` high; in device pixels, negative when
// there is none.
double AddedInkCentre(const QImage& image, int withTop, int withoutTop, int rowHeight) {
  double weight = 0, moment = 0;
  for (int dy = rowHeight / 4; dy < 3 * rowHeight / 4; ++dy)
    for (int x = 0; x < image.width(); ++x) {
      const int added = qGray(image.pixel(x, withoutTop + dy)) - qGray(image.pixel(x, withTop + dy));
      if (added <= 0) continue;
      weight += added;
      moment += added * (x + 0.5);
    }
  return weight > 0 ? moment / weight : -1;
}

class CodeEditPositionsTest : public ::testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(CodeEditPositionsTest, TheCaretAndTheMouseMeetTheLettersWhereTheyAreDrawn) {
  const TFontCase& fontCase = fontCases[std::get<0>(GetParam())];
  const double scale = std::get<1>(GetParam());
  QFont font(fontCase.files.isEmpty() ? QStringLiteral("Courier New") : LoadedFamily(fontCase.files));
  font.setPixelSize(fontCase.pixels);

  TCodeSQLHighlighter hl;
  for (int i = 0; i < hl.AttributeCount(); ++i)
    hl.AttributeAt(i)->SetForeground(clBlack);
  TCodeEdit edit;
  edit.SetFont(font);
  edit.SetHighlighter(&hl);
  edit.SetBorderStyle(bsNone);
  edit.SetScrollBars(ssNone);
  edit.SetRightEdge(0);
  edit.SetLines(PairedLines());
  const int cell = edit.CharCellWidth();
  const int rowHeight = edit.RowHeight();
  edit.resize(edit.TextOriginX() + (kLongest + 3) * cell, kPageRows * rowHeight);
  edit.show();
  ASSERT_GE(edit.VisibleColumns(), kLongest + 2);
  ASSERT_EQ(edit.VisibleRows(), kPageRows);
  const QPoint origin = edit.viewport()->geometry().topLeft();
  const double barHalf = QFontMetricsF(font).horizontalAdvance(u'|') / 2;

  double worst = 0;
  int worstN = 0;
  for (int first = 1; first < 2 * kLongest; first += kPageRows) {
    edit.ScrollToRow(first);
    ASSERT_EQ(edit.TopRow(), first);
    QImage image((QSizeF(edit.size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    edit.render(&image);
    for (int n = 1; n <= kLongest; ++n) {
      const int line = MarkedLine(n);
      if (line < first || line >= first + kPageRows) continue;
      const int top = origin.y() + (line - first) * rowHeight;
      const double centre =
          AddedInkCentre(image, int(top * scale), int((top + 2 * rowHeight) * scale), int(rowHeight * scale)) / scale;
      ASSERT_GT(centre, 0) << "no \"|\" found after " << n << " characters";
      // N characters stand before the "|": the caret after them is where the
      // drawn text of those N characters ends, i.e. where the "|" begins.
      edit.MoveCaretTo({n + 1, line});
      ASSERT_EQ(edit.TopRow(), first);
      // Where the caret is drawn, as the input method is told.
      const QWidget& widget = edit;
      const int caretX = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
      const double drawnEnd = centre - barHalf;
      const double off = drawnEnd - caretX;
      if (std::abs(off) > std::abs(worst)) {
        worst = off;
        worstN = n;
      }
      EXPECT_LE(std::abs(off), 1.0) << "N " << n << ": caret at " << caretX << ", drawn text ends at " << drawnEnd;
      // A click on the left half of the drawn "|" puts the caret before it,
      // on its right half after it.
      const int x = int(std::lround(centre)) - origin.x();
      const int y = top - origin.y() + rowHeight / 2;
      QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(x - cell / 4, y));
      EXPECT_EQ(edit.CaretPos(), (TBufferCoord{n + 1, line})) << "click left of the \"|\" after " << n;
      QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(x + cell / 4, y));
      EXPECT_EQ(edit.CaretPos(), (TBufferCoord{n + 2, line})) << "click right of the \"|\" after " << n;
    }
    if (first == 1)
      image.save(TestOutputPath(
          QStringLiteral("editor-positions-%1-%2.png").arg(std::get<0>(GetParam())).arg(int(scale * 100))));
  }
  // The table of the run.
  std::printf("positions: %-48s scale %.1f  cell %2d px  letter %.3f px  N 1..%d  worst caret-drawn %+.2f px at N %d\n",
              fontCase.name, scale, cell, QFontMetricsF(font).horizontalAdvance(u'M'), kLongest, worst, worstN);
}

INSTANTIATE_TEST_SUITE_P(FontsAndScales, CodeEditPositionsTest,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 4), ::testing::Values(1.0, 1.5)));

} // namespace
