/*
 * Checks how a text object wraps, aligns, splits across pages and draws its lines. MemoLayout
 * replaces text measuring with a fixed 10 pixels per character and collects every export call in
 * one list, so wrapping, alignment, automatic width, page splits, suppression and highlighting can
 * be checked as exact positions and strings. MemoRendering draws objects with the pinned font's
 * real metrics onto a 520 by 420 image, saves the picture among the test output and reads ink back
 * from its pixels. TLineCountingPage is a paint device that draws nothing and only counts lines,
 * so underline drawing on a very tall object can be bounded. Each fixture binds its report's
 * parser into the run context before any object is laid out.
 */
#include "ReportFixture.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReport.h"
#include "tests/support/PinnedFont.h"
#include "tests/support/TestOutput.h"
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPicture>

namespace {

// A text object measured by a deterministic hook: every character is 10
// pixels wide, so 9 characters fit into a width of 100 with GapX 2.
class MemoLayout : public ReportFixture {
protected:
  // Both export hooks capture this and append to exported, so every export call in a test lands in
  // one list in call order. Object entries carry frame -1.
  MemoLayout() {
    TrpGlobals& g = rpGlobals();
    TrpRunContext& run = rpRun();
    g.TextWidth = [](const QFont&, const QString& text) { return int(text.size()) * 10; };
    run.ExportText = [this](const QRect&, int x, int y, const QString& text, int frame, TrpView*) {
      exported.append({x, y, text, frame});
    };
    run.ExportObject = [this](int x, int y, TrpView* object) { exported.append({x, y, object->Name, -1}); };
    run.EngineMode = true;
    report.BindParser(rpRun());
    // Left 10, Top 20, 100 by 100: the worked positions in the tests below all start from these
    // bounds.
    memo.SetBounds(10, 20, 100, 100);
    memo.Name = QStringLiteral("Memo1");
  }
  // The laid-out lines with the paragraph mark shown as "¶".
  QStringList Wrapped(const QStringList& lines, quint16 flags) {
    // PreWrapped is cleared before each call so that WrapMemo wraps WorkLines afresh for every
    // case. Flags choose plain wrapping or hyphenation.
    memo.Flags = flags;
    memo.WorkLines = lines;
    memo.PreWrapped = false;
    memo.WrapMemo(rpRun());
    QStringList shown = memo.WrapLines;
    for (QString& line : shown)
      line.replace(QChar(kParagraphMark), QStringLiteral("¶"));
    return shown;
  }
  struct Exported {
    int X, Y;
    QString Text;
    int Frame;
    bool operator==(const Exported&) const = default;
  };
  // Returns only the exported lines. The first entry must be the object itself at its own Left and
  // Top, and ExportMode must be off again once SendToExport returns.
  QList<Exported> ExportDraw() {
    exported.clear();
    const Exported object{memo.Left, memo.Top, QStringLiteral("Memo1"), -1};
    memo.SendToExport(rpRun());
    EXPECT_FALSE(memo.ExportMode);
    EXPECT_EQ(exported.value(0), object) << "the object itself comes first, at its position";
    return exported.mid(1);
  }

  QList<Exported> exported;
  // owner is declared before report, so it exists when report takes its address and is destroyed
  // after report.
  QObject owner;
  TrpReport report{&owner};
  TrpMemoView memo;
};

} // namespace

// rpBreakWord gives the indexes where a word may be split. For example, 2 and 4 split počítač into
// po, čí, tač. Words such as mraz, kôň and dom give no position, and an all-capital word such as
// ŠKOLA is split too.
TEST(BreakWord, SlovakSyllables) {
  struct Case {
    const char* Word;
    QList<int> Breaks;
  };
  const Case cases[] = {
      {"počítač", {2, 4}}, {"rybárskeho", {2, 6, 8}}, {"ŠKOLA", {3}}, {"auto", {2}}, {"mraz", {}}, {"kôň", {}},
      {"dom", {}},         {"úžasné", {4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rpBreakWord(QString::fromUtf8(c.Word)), c.Breaks) << c.Word;
}

TEST_F(MemoLayout, WrappingTable) {
  struct Case {
    const char* Label;
    QStringList Lines;
    quint16 Flags;
    QStringList Expected;
  };
  // hyphen adds mfWordBreak, which splits a long word at rpBreakWord's positions. With wrap alone,
  // a word that is too long is cut at the width.
  const quint16 wrap = mfWordWrap, hyphen = mfWordWrap | mfWordBreak;
  // Worked case: rybárskeho has breaks at 2, 6 and 8. The widest part that fits 9 characters
  // together with its hyphen is rybárske- (8 letters plus the hyphen). Without mfWordBreak the cut
  // falls after 9 letters instead, giving rybárskeh.
  const Case cases[] = {
      {"fits", {QStringLiteral("Ahoj")}, wrap, {QStringLiteral("Ahoj¶")}},
      {"no wrap keeps long lines",
       {QStringLiteral("Jeden dva tri styri")},
       0,
       {QStringLiteral("Jeden dva tri styri¶")}},
      {"breaks at the last blank",
       {QStringLiteral("Jeden dva tri styri")},
       wrap,
       {QStringLiteral("Jeden dva"), QStringLiteral("tri styri¶")}},
      {"ending line break gives no empty line", {QStringLiteral("Ahoj\r\n")}, wrap, {QStringLiteral("Ahoj¶")}},
      {"inner line breaks end paragraphs",
       {QStringLiteral("a\r\n\r\nb")},
       wrap,
       {QStringLiteral("a¶"), QStringLiteral("b¶")}},
      {"a long word breaks before the first letter that does not fit",
       {QStringLiteral("abcdefghijkl")},
       wrap,
       {QStringLiteral("abcdefghi"), QStringLiteral("jkl¶")}},
      {"hyphenation at Slovak syllables",
       {QStringLiteral("členovia rybárskeho zväzu")},
       hyphen,
       {QStringLiteral("členovia"), QStringLiteral("rybárske-"), QStringLiteral("ho zväzu¶")}},
      {"without hyphenation",
       {QStringLiteral("členovia rybárskeho zväzu")},
       wrap,
       {QStringLiteral("členovia"), QStringLiteral("rybárskeh"), QStringLiteral("o zväzu¶")}},
      {"empty line", {QString()}, wrap, {QStringLiteral("¶")}},
      {"tab is one character", {QStringLiteral("a\tb")}, wrap, {QStringLiteral("a\tb¶")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Wrapped(c.Lines, c.Flags), c.Expected) << c.Label;
  EXPECT_EQ(memo.LineHeight, 15) << "10 points at 96 dpi is 13 pixels, plus LineSpacing 2";
}

TEST_F(MemoLayout, HeightAndVerticalAlignment) {
  memo.Memo = QStringList{QStringLiteral("Jeden dva tri styri")};
  // Two wrapped lines of 15 pixels, plus GapY 1 above and below, give 32. The vertical cases below
  // place this block inside the 100-pixel height.
  EXPECT_EQ(memo.CalcHeight(rpRun()), 2 * 15 + 2 * 1);
  struct Case {
    qint32 Alignment;
    QList<int> Ys;
  };
  // DrawRect spans 20..120; the text block is 32 pixels high.
  const Case cases[] = {{0, {21, 36}}, {8, {21 + 34, 36 + 34}}, {16, {88, 103}}};
  // Alignment 0 puts the first line at Top 20 plus GapY 1, which is 21. Alignment 8 centres the
  // block (100 - 32) / 2 = 34 pixels lower. Alignment 16 ends the block at the bottom, so its
  // first line is at 120 - 32 = 88. Each following line is 15 pixels further down.
  for (const Case& c : cases) {
    memo.Alignment = c.Alignment;
    QList<int> ys;
    for (const Exported& e : ExportDraw())
      ys.append(e.Y);
    EXPECT_EQ(ys, c.Ys) << c.Alignment;
  }
}

TEST_F(MemoLayout, HorizontalAlignmentAndExportedFrames) {
  memo.Memo = QStringList{QStringLiteral("Jeden dva tri styri pat")};
  // With FrameWidth 1 the frame takes one pixel off the right side, which shows in the
  // right-aligned positions below.
  memo.FrameTyp = 15;
  memo.FrameWidth = 1;
  struct Case {
    qint32 Alignment;
    QList<int> Xs;
  };
  // DrawRect width 100, GapX 2; lines of 90, 90 and 30 pixels.
  const Case cases[] = {
      {0, {12, 12, 12}}, {1, {10 + 100 - 1 - 2 - 90, 17, 10 + 100 - 1 - 2 - 30}}, {2, {15, 15, 45}}, {3, {12, 12, 12}}};
  // Right alignment ends each line at 10 + 100 - FrameWidth 1 - GapX 2 = 107, so a 90-pixel line
  // starts at 17. Centring adds half the slack: (100 - 90) / 2 = 5 and (100 - 30) / 2 = 35.
  // Alignment 3 starts all three lines at 12, like alignment 0.
  for (const Case& c : cases) {
    memo.Alignment = c.Alignment;
    QList<int> xs, frames;
    for (const Exported& e : ExportDraw()) {
      xs.append(e.X);
      frames.append(e.Frame);
    }
    EXPECT_EQ(xs, c.Xs) << c.Alignment;
    // Worked values: the first line's frame is 15 & ~2 = 13, the middle line's is 5 and the last
    // line's is 7.
    EXPECT_EQ(frames, (QList<int>{15 & ~2, 15 & ~10, 15 & ~8})) << "inner edges are dropped";
  }
}

TEST_F(MemoLayout, RotatedLinesRunUpwardAndAdvanceRight) {
  memo.Memo = QStringList{QStringLiteral("Jeden dva tri styri")};
  struct Case {
    qint32 Alignment;
    QList<Exported> Expected;
  };
  // Rotated: the available length is the height (100 - 2 x GapY = 98).
  const Case cases[] = {
      {4, {{12, 119, QStringLiteral("Jeden dva"), 0}, {27, 119, QStringLiteral("tri styri"), 0}}},
      {5, {{12, 90 + 20 + 1, QStringLiteral("Jeden dva"), 0}, {27, 111, QStringLiteral("tri styri"), 0}}},
      {6,
       {{12, 120 - 1 - 1 - (98 - 90) / 2, QStringLiteral("Jeden dva"), 0}, {27, 114, QStringLiteral("tri styri"), 0}}},
      // the block (2 x 15 + 2 x GapX = 34) ends at DrawRect's right edge 110
      {4 | 16, {{110 - 34 + 2, 119, QStringLiteral("Jeden dva"), 0}, {93, 119, QStringLiteral("tri styri"), 0}}},
  };
  // Rotated lines start at the bottom, 120 - GapY 1 = 119, and run upward. Each next line moves 15
  // to the right, from 12 to 27. With 5, a 90-pixel line ends 1 pixel below Top 20, so it starts
  // at 111. With 6, it is centred in the 98 pixels: 120 - 1 - 1 - (98 - 90) / 2 = 114. Adding 16
  // moves the whole block to the right edge.
  for (const Case& c : cases) {
    memo.Alignment = c.Alignment;
    const QList<Exported> lines = ExportDraw();
    ASSERT_EQ(lines.size(), c.Expected.size()) << c.Alignment;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].X, c.Expected[i].X) << c.Alignment << " line " << i;
      EXPECT_EQ(lines[i].Y, c.Expected[i].Y) << c.Alignment << " line " << i;
      EXPECT_EQ(lines[i].Text, c.Expected[i].Text) << c.Alignment << " line " << i;
    }
  }
}

TEST_F(MemoLayout, SplittingAcrossPagesKeepsTheRest) {
  memo.SetBounds(0, 0, 100, 40); // room for two lines of 15 between GapY and the bottom
  // At 10 pixels per character, three two-letter words fit: a1 a2 a3 is 80 pixels, and a fourth
  // word would make 110. The text therefore wraps into five lines, and only the first two fit the
  // height.
  memo.Memo = QStringList{QStringLiteral("a1 a2 a3 a4 a5 a6 a7 a8 a9 b1 b2 b3 b4 b5")};
  memo.Flags = mfWordWrap;
  memo.RecordMode = 1; // a prepared-page record carries WorkLines
  memo.SplitMode = 2;
  memo.WorkLines = memo.Memo;
  memo.ExpandMemo(rpRun());
  TBinaryWriter first;
  memo.WritePrepared(rpRun(), first);
  // LineNo counts the lines written to this page. WorkLines keeps the three lines that did not
  // fit, already wrapped, with the paragraph mark only on the last one.
  EXPECT_EQ(memo.LineNo, 2);
  QStringList rest = memo.WorkLines;
  EXPECT_EQ(rest, (QStringList{QStringLiteral("a7 a8 a9"), QStringLiteral("b1 b2 b3"),
                               QStringLiteral("b4 b5") + QChar(kParagraphMark)}));
  // A split resets SplitMode, so the test sets it again before writing the next page.
  EXPECT_EQ(memo.SplitMode, 0);
  EXPECT_TRUE(first.Data().contains(QByteArrayLiteral("a1 a2 a3")));
  EXPECT_FALSE(first.Data().contains(QByteArrayLiteral("a7"))) << "only the lines that fit are written";
  // The next page prints the rest as it stands.
  memo.SplitMode = 2;
  TBinaryWriter second;
  // The second page takes the next two stored lines as they stand, without wrapping them again,
  // and leaves only b4 b5.
  memo.WritePrepared(rpRun(), second);
  EXPECT_TRUE(second.Data().contains(QByteArrayLiteral("a7 a8 a9")));
  EXPECT_EQ(memo.WorkLines, (QStringList{QStringLiteral("b4 b5") + QChar(kParagraphMark)}));
}

TEST_F(MemoLayout, SuppressWritesARepeatedTextOnce) {
  memo.Memo = QStringList{QStringLiteral("Rovnaké")};
  memo.Flags = mfWordWrap | mfSuppress;
  TBinaryWriter a, b;
  memo.WritePrepared(rpRun(), a);
  // With mfSuppress, the second write of the same text adds nothing at all, as the zero size
  // shows.
  memo.WritePrepared(rpRun(), b);
  EXPECT_GT(a.Size(), 0);
  EXPECT_EQ(b.Size(), 0);
}

TEST_F(MemoLayout, TextOnlyAndMultiLineExpansion) {
  rpVariables().SetVariable(QStringLiteral("Dva"), QStringLiteral("prvý\r\ndruhý"));
  memo.Memo = QStringList{QStringLiteral("[Dva]"), QString()};
  // The variable's value holds a line break, so [Dva] expands into two work lines. The empty
  // second memo line stays as it is.
  memo.ExpandMemo(rpRun());
  EXPECT_EQ(memo.WorkLines, (QStringList{QStringLiteral("prvý"), QStringLiteral("druhý"), QString()}));
  memo.Flags |= mfTextOnly;
  // mfTextOnly leaves bracketed names unexpanded, so a second ExpandMemo keeps the text as
  // written.
  memo.ExpandMemo(rpRun());
  EXPECT_EQ(memo.WorkLines, (QStringList{QStringLiteral("[Dva]"), QString()}));
}

TEST_F(MemoLayout, HighlightChangesOnlyThePrintedCopy) {
  memo.Memo = QStringList{QStringLiteral("Dlh")};
  memo.HighlightCondition = QStringLiteral("1 = 1");
  // PrepareHighlight parses the condition with the run's parser before anything is written. Since
  // 1 = 1 holds, the highlight applies.
  memo.PrepareHighlight(*rpRun().Parser);
  memo.HighlightFontColor = clRed;
  memo.HighlightFillColor = clYellow;
  TBinaryWriter out;
  memo.WritePrepared(rpRun(), out);
  // The object keeps its own colours after writing. Only the record in the stream carries the
  // highlight, which the loaded copy shows as red, yellow and bold.
  EXPECT_EQ(memo.Font.Color, clBlack);
  EXPECT_EQ(memo.FillColor, clNone);
  TBinaryReader reader(out.Data());
  // A leading byte precedes the object's data and is read off before LoadFromStream.
  EXPECT_EQ(rpReadByte(reader), 0);
  TrpMemoView copy;
  copy.RecordMode = memo.RecordMode;
  rpRun().StreamVersion = TrpReport::kStreamVersion;
  copy.LoadFromStream(reader);
  EXPECT_EQ(copy.Font.Color, clRed);
  EXPECT_EQ(copy.FillColor, clYellow);
  EXPECT_TRUE(copy.Font.Style.Bold);
}

namespace {

// Text objects drawn with the real metrics of the pinned font onto an image, as the preview draws them.
class MemoRendering : public ReportFixture {
protected:
  MemoRendering() {
    rpRun().EngineMode = true;
    report.BindParser(rpRun());
    // No measuring hook is installed here, so the real font metrics decide the breaks. The image
    // starts white so that InkRight sees only what Draw paints.
    image.fill(Qt::white);
  }
  // memos owns each object, and Render draws them in the order they were added. The returned
  // reference stays valid as the vector grows, because each object lives on the heap. FrameTyp 15
  // and the pinned font are defaults that a test may change through that reference.
  TrpMemoView& Add(int left, int top, int width, int height, const QString& text, qint32 alignment, quint16 flags) {
    auto memo = std::make_unique<TrpMemoView>();
    memo->SetBounds(left, top, width, height);
    memo->Memo = QStringList{text};
    memo->Alignment = alignment;
    memo->Flags = flags;
    memo->FrameTyp = 15;
    memo->Font.Name = PinnedFontFamily();
    memos.push_back(std::move(memo));
    return *memos.back();
  }
  // Draws every text object and keeps the picture among the test output.
  void Render(const QString& name) {
    // Render paints over whatever the image already holds, so a test that draws twice must refill
    // the image first.
    QPainter painter(&image);
    for (const auto& memo : memos)
      memo->Draw(rpRun(), &painter);
    painter.end();
    image.save(TestOutputPath(name + QStringLiteral(".png")));
  }
  // The rightmost column with dark ink in the rows.
  int InkRight(int top, int bottom, int left, int right) const {
    // Returns -1 when no pixel darker than gray 128 lies in rows top to bottom - 1 and columns
    // left to right - 1.
    int found = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (qGray(image.pixel(x, y)) < 128) found = std::max(found, x);
    return found;
  }

  QObject owner;
  TrpReport report{&owner};
  std::vector<std::unique_ptr<TrpMemoView>> memos;
  QImage image{520, 420, QImage::Format_RGB32};
};

// A page of 520 x 420 pixels that only counts the lines drawn on it.
class TLineCountingPage : public QPaintDevice {
public:
  // Lines is declared before engine_, so it already exists when engine_ binds its reference to it.
  int Lines = 0;
  // engine_ is mutable because paintEngine() is const, yet it returns a pointer the painter draws
  // through.
  QPaintEngine* paintEngine() const override { return &engine_; }

protected:
  int metric(PaintDeviceMetric metric) const override {
    // The page reports 520 by 420 at 96 dpi, the same size as the image the rendering tests draw
    // on.
    switch (metric) {
    case PdmWidth:
      return 520;
    case PdmHeight:
      return 420;
    case PdmWidthMM:
      return 138;
    case PdmHeightMM:
      return 111;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDepth:
      return 32;
    case PdmNumColors:
      return INT_MAX;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      // The scaled ratio is the scale factor times the ratio of 1.
      return int(QPaintDevice::devicePixelRatioFScale());
    }
    // Metrics that are not listed report 0.
    return 0;
  }

private:
  class TEngine : public QPaintEngine {
  public:
    explicit TEngine(int& lines) : QPaintEngine(AllFeatures), lines_(lines) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Only line drawing is counted; every other drawing call is discarded.
    void drawLines(const QLine*, int count) override { lines_ += count; }
    void drawLines(const QLineF*, int count) override { lines_ += count; }
    // Qt's own versions of these call each other.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    Type type() const override { return User; }

  private:
    int& lines_;
  };
  mutable TEngine engine_{Lines};
};

const QString kParagraph = QStringLiteral(
    "Miestna organizácia Slovenského rybárskeho zväzu pozýva svojich členov na výročnú členskú schôdzu.");

} // namespace

TEST_F(MemoRendering, JustifiedLinesFillTheWidthButTheLast) {
  TrpMemoView& memo = Add(10, 10, 240, 120, kParagraph, 3, mfWordWrap);
  // Alignment 3 justifies. The frame is removed so that its edges do not count as ink at the
  // right.
  memo.FrameTyp = 0;
  Render(QStringLiteral("memo-justified"));
  const int th = memo.LineHeight;
  ASSERT_GT(memo.LineNo, 2);
  const int textRight = 10 + 240 - 2; // DrawRect right less GapX
  for (int line = 0; line < memo.LineNo; ++line) {
    // Each line's rows start below Top 10 and GapY 1 and span one LineHeight.
    const int top = 10 + 1 + line * th;
    const int ink = InkRight(top, top + th, 10, 260);
    // Every line but the last must reach within 3 pixels of the text's right edge. The last line
    // must stop more than 20 pixels short of it.
    if (line < memo.LineNo - 1)
      EXPECT_GE(ink, textRight - 3) << "line " << line << " reaches the right edge";
    else
      EXPECT_LT(ink, textRight - 20) << "the last line keeps its natural width";
  }
}

// Mostly a picture for the eye: left, right, and centred with vertical alignment; hyphenation in a
// narrow framed object; a rotated bold title; and underlined lines. Only the yellow fill is
// checked by pixel.
TEST_F(MemoRendering, SampleSheet) {
  Add(10, 10, 240, 90, kParagraph, 0, mfWordWrap);
  Add(270, 10, 240, 90, kParagraph, 1, mfWordWrap);
  Add(10, 110, 240, 90, kParagraph, 2 | 8, mfWordWrap);
  TrpMemoView& hyphen = Add(270, 110, 120, 120, kParagraph, 0, mfWordWrap | mfWordBreak);
  hyphen.FrameStyle = 5;
  hyphen.FrameWidth = 2;
  hyphen.FillColor = clYellow;
  TrpMemoView& rotated = Add(400, 110, 110, 200, QStringLiteral("Zoznam členov 2026"), 4 | 2, mfWordWrap);
  rotated.Font.Size = 14;
  rotated.Font.Style.Bold = true;
  rotated.FrameStyle = 1;
  rotated.FrameWidth = 3;
  rotated.FrameColor = clBlue;
  TrpMemoView& lined =
      Add(10, 210, 240, 100, QStringLiteral("Prvý riadok\r\nDruhý riadok"), 16, mfWordWrap | mfUnderlines);
  lined.FrameTyp = 0;
  lined.Font.Color = clMaroon;
  Render(QStringLiteral("memo-sheet"));
  // (300, 120) lies inside the hyphenated object, which spans 270..390 by 110..230. White has gray
  // 255.
  EXPECT_LT(qGray(image.pixel(300, 120)), 250) << "the yellow fill is painted";
}

TEST_F(MemoLayout, HyphenationEndsOnEveryText) {
  rpGlobals().TextWidth = [](const QFont&, const QString& text) { return int(text.size()) * 7; };
  memo.SetBounds(0, 0, 81, 60);
  memo.Alignment = 5; // rotated: 58 pixels for 8 characters
  const QByteArray raw =
      QByteArray::fromHex("c48d6c656e6f76696120727962736b72736b1f686f207a7620727962c3a172736b65656a");
  // "členovia rybskrsk\x1fho zv rybárskeej": the second word has no break position.
  const QStringList lines = Wrapped({QString::fromUtf8(raw)}, mfWordWrap | mfWordBreak);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("členovia"), QStringLiteral("rybskrsk"), QStringLiteral("\x1fho zv"),
                                QStringLiteral("rybárs-"), QStringLiteral("keej¶")}));
}

TEST_F(MemoLayout, AutoWidthFitsTheTextWhileBuilding) {
  struct Case {
    qint32 Alignment;
    int Left, Width, Height;
  };
  // "Ahoj svet" is 90 pixels: with frame width 1, GapX 2 twice and 1 the object is 96 wide.
  const Case cases[] = {{0, 10, 96, 100}, {1, 10 + 100 - 96, 96, 100}, {4, 10, 100, 96}};
  for (const Case& c : cases) {
    // Each case resets the bounds because the previous case shrank the object. Right alignment
    // keeps the right edge at 110, so Left becomes 110 - 96 = 14. Rotated alignment 4 shrinks the
    // height instead of the width.
    memo.SetBounds(10, 20, 100, 100);
    memo.Flags = mfWordWrap | mfAutoWidth;
    memo.Alignment = c.Alignment;
    memo.Memo = QStringList{QStringLiteral("Ahoj svet")};
    const QList<Exported> lines = ExportDraw();
    EXPECT_EQ(memo.Left, c.Left) << c.Alignment;
    EXPECT_EQ(memo.Width, c.Width) << c.Alignment;
    EXPECT_EQ(memo.Height, c.Height) << c.Alignment;
    ASSERT_EQ(lines.size(), 1) << "the measured width never breaks the line";
    EXPECT_EQ(lines[0].Text, QStringLiteral("Ahoj svet"));
  }
}

TEST_F(MemoRendering, ZoomedPreviewKeepsTheLineBreaks) {
  TrpMemoView& memo = Add(10, 10, 150, 80, kParagraph, 0, mfWordWrap);
  memo.FrameTyp = 0;
  Render(QStringLiteral("memo-zoom1"));
  const QStringList atOne = memo.WorkLines;
  // A fresh white image is needed, because Render paints over the previous picture.
  image = QImage(520, 420, QImage::Format_RGB32);
  image.fill(Qt::white);
  memo.ZoomX = memo.ZoomY = 2.5;
  Render(QStringLiteral("memo-zoom25"));
  EXPECT_EQ(memo.WorkLines, atOne) << "lines are broken at 96 dpi whatever the zoom";
  EXPECT_GT(memo.LineNo, 2);
  // Rows 20..120 are the first 50 unzoomed rows doubled. At zoom 1 the object ends at x 160, so
  // ink beyond x 200 shows the enlarged drawing.
  EXPECT_GT(InkRight(10 * 2, 60 * 2, 0, 520), 200) << "the text is drawn larger";
}

// An underlined text object draws the lines the page shows: one as tall as
// the page draws them all, and one a damaged prepared file makes a billion
// pixels tall no more (it drew each of its 66 million lines before). A
// recording, which has no page, gets every line of its object.
TEST_F(MemoRendering, UnderlinesAreDrawnAsFarAsThePageShows) {
  // Each call adds an empty underlined object of the given height at 10, 10 and draws only that
  // object onto a counting page. Render is not used, so the other objects are never drawn.
  const auto linesDrawn = [this](int height) {
    TrpMemoView& lined = Add(10, 10, 240, height, QString(), 0, mfUnderlines);
    lined.FrameTyp = 0;
    TLineCountingPage page;
    QPainter painter(&page);
    lined.Draw(rpRun(), &painter);
    return page.Lines;
  };
  // Placed at Top 10, this object ends exactly at the page's bottom edge, 420.
  const int pageTall = linesDrawn(420 - 10);
  ASSERT_GT(pageTall, 10);
  const int damaged = linesDrawn(1'000'000'000);
  // The billion-pixel object may draw at most one more line than the page-tall one.
  EXPECT_GE(damaged, pageTall);
  EXPECT_LE(damaged, pageTall + 1);

  TrpMemoView& recorded = Add(0, 0, 240, 2000, QString(), 0, mfUnderlines);
  recorded.FrameTyp = 0;
  // A QPicture has no page size, so every underline of the 2000-pixel object is recorded. Playing
  // the recording onto a 2100-row image lets the underlines be counted from pixels.
  QPicture recording;
  {
    QPainter painter(&recording);
    recorded.Draw(rpRun(), &painter);
  }
  QImage played(260, 2100, QImage::Format_RGB32);
  played.fill(Qt::white);
  {
    QPainter painter(&played);
    recording.play(&painter);
  }
  int underlines = 0;
  // Counts the top rows of dark runs in column 120, one per underline, so an underline thicker
  // than one row still counts once.
  for (int y = 0; y < played.height(); ++y)
    if (qGray(played.pixel(120, y)) < 128 && (y == 0 || qGray(played.pixel(120, y - 1)) >= 128)) ++underlines;
  EXPECT_EQ(underlines, 2000 / recorded.CalcLineHeight());
}
