/*
 * Tests the chart view: drawing proportions, mark texts, number parsing, and keeping the largest
 * points. It also covers collecting printed captions and values from a running report, the
 * palette, and several series. The rest covers empty data, the two record forms, copies and the
 * editor. PlainChart and Rendered produce images whose series pixels PixelsOf counts by exact
 * colour. The ChartReport fixture builds a data set, a master band and a summary chart, so
 * BuildPreparedPages feeds the chart through NotifyObjectPrinted.
 */
#include "ObjectsFixture.h"
#include "platform/MessageDialogs.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/objects/rpChartForm.h"
#include "reports/objects/rpChartView.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include "util/UxMemDS.h"
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace {

using ChartView = ObjectsFixture;

// Short form for the many string literals below.
#define S(text) QStringLiteral(text)

// A plain two-dimensional chart without legend, axes, marks or frame, so the plot fills the image.
TrpChart PlainChart(TrpChartKind kind, const QList<double>& values) {
  TrpChart chart;
  // Only the plot remains, so every pixel of a palette colour belongs to the series.
  chart.FrameVisible = chart.LegendVisible = chart.AxesVisible = chart.View3D = chart.WallsVisible = false;
  TrpChartSeries& series = chart.AddSeries(kind);
  series.MarksVisible = false;
  for (double value : values)
    series.AddValue(value, S("x"));
  return chart;
}

QImage Rendered(const TrpChart& chart, QSize size = {300, 200}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  chart.Render(painter, image.rect());
  return image;
}

int PixelsOf(const QImage& image, const QColor& color, const QRect& area) {
  // Only exact colour matches count, so anti-aliased edges are missed, which is why the
  // comparisons below allow a few pixels of tolerance.
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += image.pixel(x, y) == color.rgb();
  return n;
}

TEST_F(ChartView, BarHeightsAndPieSlicesAreProportionalToTheValues) {
  const QImage bars = Rendered(PlainChart(ckBar, {1, 2, 3}));
  QList<int> heights;
  for (int slot = 0; slot < 3; ++slot) {
    // The plot is 288 pixels wide starting at x 6, split into three equal slots. Their middles are
    // 6+48=54, 6+144=150 and 6+240=246.
    const int middle = 6 + (288 * (2 * slot + 1)) / 6; // the plot spans x 6..293
    // The count of the series colour down a whole column is that bar's height.
    heights.append(PixelsOf(bars, TrpChart::PaletteColor(0), QRect(middle, 0, 1, 200)));
  }
  ASSERT_GT(heights[0], 20);
  EXPECT_NEAR(heights[1], 2 * heights[0], 2);
  EXPECT_NEAR(heights[2], 3 * heights[0], 2);

  const QImage horizontal = Rendered(PlainChart(ckHorizontalBar, {4, 1}));
  // The plot is 188 pixels high starting at y 6. Rows 6+47=53 and 6+141=147 cross the middle of
  // each horizontal bar, and the count along a row is the bar's length.
  const int first = PixelsOf(horizontal, TrpChart::PaletteColor(0), QRect(0, 6 + 188 / 4, 300, 1));
  const int second = PixelsOf(horizontal, TrpChart::PaletteColor(0), QRect(0, 6 + 3 * 188 / 4, 300, 1));
  ASSERT_GT(second, 20);
  // The tolerance is 4 because the short bar's rounding is multiplied by four.
  EXPECT_NEAR(first, 4 * second, 4);

  const QImage pie = Rendered(PlainChart(ckPie, {1, 1, 2}));
  QList<double> areas;
  for (int i = 0; i < 3; ++i)
    areas.append(PixelsOf(pie, TrpChart::PaletteColor(i), pie.rect()));
  ASSERT_GT(areas[0], 1000);
  EXPECT_NEAR(areas[1] / areas[0], 1.0, 0.05);
  // Values 1, 1 and 2 should give slice areas in the ratio 1 : 1 : 2, counted by each point's
  // palette colour.
  EXPECT_NEAR(areas[2] / areas[0], 2.0, 0.08);
}

TEST_F(ChartView, MarksShowTheValuePercentOrLabelAsTheStyleAsks) {
  // Percentages come from the total of 6 (1.5/6 = 25 %, 4.5/6 = 75 %), and values print with a
  // comma decimal.
  TrpChartSeries series(ckBar, Qt::red);
  series.AddValue(1.5, S("Bratislava"));
  series.AddValue(4.5, S("Košice"));
  const struct {
    quint8 style;
    QString first, second;
  } cases[] = {{msValue, S("1,5"), S("4,5")},
               {msPercent, S("25 %"), S("75 %")},
               {msLabel, S("Bratislava"), S("Košice")},
               {msLabelPercent, S("Bratislava 25 %"), S("Košice 75 %")},
               {msLabelValue, S("Bratislava 1,5"), S("Košice 4,5")}};
  for (const auto& c : cases) {
    series.MarksStyle = c.style;
    EXPECT_EQ(series.MarkText(0), c.first) << int(c.style);
    EXPECT_EQ(series.MarkText(1), c.second) << int(c.style);
  }
}

// Spaces and non-breaking spaces act as thousands separators and text around the number is
// ignored. Anything that is not one comma-decimal number, such as "abc", "", "1.5" or "1,2,3",
// gives 0.
TEST_F(ChartView, ItemsParseAsLocaleNumbersAndJunkCountsAsNothing) {
  const struct {
    QString text;
    double value;
  } cases[] = {{S("42"), 42},
               {S("  3,25 "), 3.25},
               {S("-7"), -7},
               {S("1\u00a0234,5"), 1234.5},
               {S("1 234,5 €"), 1234.5},
               {S("Spolu: 18 ks"), 18},
               {S("abc"), 0},
               {S(""), 0},
               {S("1.5"), 0}, // the decimal point is not the Slovak separator
               {S("1,2,3"), 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TrpChartView::ParseNumber(c.text), c.value) << c.text.toStdString();
}

// Points are kept by numeric value, largest first. The rest are summed under the rest caption, or
// dropped when it is empty. Case one keeps 9 and 5 and sums 1+3=4. Case three keeps 2, 2 and −2
// and puts −10 in the rest. Case four keeps 1 and sums 0,5+0,25 to "0,75".
TEST_F(ChartView, TheLargestValuesStayInValueOrderWithTheRestSummed) {
  const struct {
    QStringList captions, values;
    int count;
    QString rest;
    QStringList keptCaptions, keptValues;
  } cases[] = {
      {{S("A"), S("B"), S("C"), S("D")},
       {S("5"), S("1"), S("9"), S("3")},
       2,
       S("Ostatné"),
       {S("C"), S("A"), S("Ostatné")},
       {S("9"), S("5"), S("4")}},
      {{S("A"), S("B"), S("C")}, {S("5"), S("1"), S("9")}, 2, QString(), {S("C"), S("A")}, {S("9"), S("5")}},
      // Equal points are all kept; negative values sort by value, not as text.
      {{S("A"), S("A"), S("B"), S("C")},
       {S("2"), S("2"), S("-10"), S("-2")},
       3,
       S("R"),
       {S("A"), S("A"), S("C"), S("R")},
       {S("2"), S("2"), S("-2"), S("-10")}},
      {{S("A"), S("B"), S("C")}, {S("0,5"), S("0,25"), S("1")}, 1, S("R"), {S("C"), S("R")}, {S("1"), S("0,75")}},
  };
  for (const auto& c : cases) {
    QStringList captions = c.captions, values = c.values;
    TrpChartView::KeepLargest(captions, values, c.count, c.rest);
    EXPECT_EQ(captions, c.keptCaptions);
    EXPECT_EQ(values, c.keptValues);
  }
}

// A data set of captions and values walked by a master band whose two text
// objects print them; a chart in the summary collects what they printed.
class ChartReport : public ObjectsFixture {
protected:
  // Sets up two string fields, CAP and VAL, and a master band at top 100 named to the data set
  // "Rows". The texts Cap and Val print the fields, and the summary band at 200 holds the chart
  // that names those texts.
  ChartReport() {
    for (const char* name : {"CAP", "VAL"}) {
      TUxFieldDef def;
      def.Name = QLatin1String(name);
      def.DataType = TUxFieldType::String;
      def.Size = 20;
      data.AddFieldDef(def);
    }
    data.Open();
    rows.setObjectName(S("Rows"));
    rows.SetDataSet(&data);
    page = report.Pages.GetPage(0);
    AddBand(btMasterData, 100, 20, S("Rows"));
    AddText(S("Cap"), 10, S("[Rows.\"CAP\"]"));
    AddText(S("Val"), 200, S("[Rows.\"VAL\"]"));
    AddBand(btReportSummary, 200, 200);
    auto chart = std::make_unique<TrpChartView>();
    chart->Name = S("Chart1");
    chart->SetBounds(10, 200, 400, 180);
    chart->CaptionObject = S("CAP"); // names match without regard to case
    chart->ValueObject = S("val");
    page->Add(std::move(chart));
  }

  void AddRow(const QString& caption, const QString& value) {
    // Each row is appended and posted before the report is built.
    data.Append();
    data.FieldByName(S("CAP")).SetValue(caption);
    data.FieldByName(S("VAL")).SetValue(value);
    data.Post();
  }
  void AddBand(int type, int top, int height, const QString& source = {}) {
    auto band = std::make_unique<TrpBandView>();
    band->SetBandType(type);
    band->SetBounds(0, top, 700, height);
    // Flags 0 leaves bands unstretched; the stretching test switches them to 1.
    band->Flags = 0;
    // The master band finds its data set by this name.
    band->DisplayFormatText = source;
    band->Name = QStringLiteral("Band%1").arg(top);
    page->Add(std::move(band));
  }
  void AddText(const QString& name, int left, const QString& text) {
    auto memo = std::make_unique<TrpMemoView>();
    // Every text sits at y 100, inside the master band that spans 100–120.
    memo->SetBounds(left, 100, 150, 20);
    memo->Memo = {text};
    memo->Name = name;
    page->Add(std::move(memo));
  }
  // The prepared chart of the first page.
  TrpChartView* PreparedChart() {
    // This loads the objects of prepared page 0, and the first chart view among them is returned.
    TrpPage& prepared = report.EMFPages.LoadPageObjects(0);
    for (int i = 0; i < prepared.Count(); ++i)
      if (auto* c = dynamic_cast<TrpChartView*>(prepared.GetObject(i))) return c;
    return nullptr;
  }

  // Members are destroyed in reverse order, so owner, declared first, outlives the data set and
  // report parented to it.
  QObject owner;
  TUxMemoryData data;
  TrpDBDataSet rows{&owner};
  TrpReport report{&owner};
  TrpPage* page = nullptr;
};

TEST_F(ChartReport, PrintedCaptionsAndValuesBecomeTheMemoAndAThreePointChart) {
  for (const auto& [caption, value] : {std::pair{"A", "1"}, std::pair{"B", "2"}, std::pair{"C", "3"}})
    AddRow(QLatin1String(caption), QLatin1String(value));
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  // Building replaces the template's objects, so the chart is found again.
  const auto* built = dynamic_cast<TrpChartView*>(report.FindObject(S("Chart1")));
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->Memo.isEmpty()) << "the next band starts a new collection";
  TrpChartView* prepared = PreparedChart();
  ASSERT_NE(prepared, nullptr);
  // Captions form the first memo line and values the second, each entry ended by a semicolon.
  EXPECT_EQ(prepared->Memo, (QStringList{S("A;B;C;"), S("1;2;3;")}));
  QImage image(420, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  rpRun().EngineMode = true;
  prepared->Draw(rpRun(), &painter);
  painter.end();
  // Drawing built one series of three points from the memo.
  ASSERT_EQ(prepared->Chart().SeriesCount(), 1);
  const TrpChartSeries& series = prepared->Chart().Series(0);
  ASSERT_EQ(series.Points.size(), 3);
  EXPECT_EQ(series.Points[2].Label, S("C"));
  EXPECT_EQ(series.Points[2].Value, 3);
  // Each point in its own colour (multi-colour is on for a new chart).
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(PixelsOf(image, TrpChart::PaletteColor(i), image.rect()), 10) << i;
}

// A band that stretches with its texts lays their lines out before they
// print; the paragraph mark that ends a laid-out line stays out of the
// chart's captions, values and legend, which no font draws.
TEST_F(ChartReport, CaptionsPrintedInAStretchingBandReachTheLegendAsPrinted) {
  for (const auto& [caption, value] : {std::pair{"Kapor", "12"}, std::pair{"Šťuka", "3"}})
    AddRow(QString::fromUtf8(caption), QLatin1String(value));
  for (int i = 0; i < page->Count(); ++i)
    if (auto* band = dynamic_cast<TrpBandView*>(page->GetObject(i))) band->Flags = 1; // stretched
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  TrpChartView* prepared = PreparedChart();
  ASSERT_NE(prepared, nullptr);
  EXPECT_EQ(prepared->Memo, (QStringList{S("Kapor;Šťuka;"), S("12;3;")}));
  // A prepared report saved while the marks were collected shows its captions without them.
  prepared->Memo = {S("Kapor\u0001;Šťuka\u0001;"), S("12\u0001;3\u0001;")};
  // With or without the marks, BuildSeries must produce the same labels and values.
  for (const QStringList& memo : {prepared->Memo, QStringList{S("Kapor;Šťuka;"), S("12;3;")}}) {
    // BuildSeries works from WorkLines, not from Memo.
    prepared->WorkLines = memo;
    ASSERT_TRUE(prepared->BuildSeries());
    const TrpChartSeries& series = prepared->Chart().Series(0);
    ASSERT_EQ(series.Points.size(), 2);
    EXPECT_EQ(series.Points[0].Label, S("Kapor"));
    EXPECT_EQ(series.Points[1].Label, S("Šťuka"));
    EXPECT_EQ(series.Points[0].Value, 12);
  }
}

// Each point of a series has a colour of its own that shows on the chart's
// white and in its legend: the sixteen colours of the palette.
TEST_F(ChartView, EveryPointsColourShowsOnWhiteAndInTheLegend) {
  // The distance between two colours is their largest channel difference.
  const auto apart = [](const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
  };
  // Each of the 16 palette colours must lie at least 60 from white and from every earlier colour.
  for (int i = 0; i < 16; ++i) {
    const QColor color = TrpChart::PaletteColor(i);
    EXPECT_GE(apart(color, Qt::white), 60) << "point " << i + 1 << " " << color.name().toStdString();
    for (int j = 0; j < i; ++j)
      EXPECT_GE(apart(color, TrpChart::PaletteColor(j)), 60) << "points " << j + 1 << " and " << i + 1;
  }
  // A pie of six points: each slice and each legend entry in its colour.
  TrpChart chart;
  // The legend stays on here, unlike in PlainChart.
  chart.FrameVisible = chart.AxesVisible = chart.View3D = false;
  TrpChartSeries& series = chart.AddSeries(ckPie);
  series.MarksVisible = false;
  for (int i = 0; i < 6; ++i)
    series.AddValue(1, QStringLiteral("Bod %1").arg(i + 1));
  const QImage image = Rendered(chart, {400, 200});
  // The legend is expected in the right 100 pixels, with the slices to its left.
  const QRect legend(300, 0, 100, 200);
  for (int i = 0; i < 6; ++i) {
    EXPECT_GE(PixelsOf(image, TrpChart::PaletteColor(i), legend), 100) << "legend entry " << i + 1;
    EXPECT_GE(PixelsOf(image, TrpChart::PaletteColor(i), QRect(0, 0, 300, 200)), 500) << "slice " << i + 1;
  }
}

TEST_F(ChartView, SeveralSeriesTakeOneLineEachAndTheCounterRestartsWithEachCollection) {
  TrpChartView chart;
  // With Single off, each caption opens a new values line and is also appended to the captions
  // line.
  chart.Single = false;
  chart.CaptionObject = S("Cap");
  chart.ValueObject = S("Val");
  TrpMemoView caption, value, other;
  caption.Name = S("Cap");
  value.Name = S("Val");
  other.Name = S("Other");
  const auto print = [&](TrpMemoView& object, const QString& text) {
    object.WorkLines = {text};
    chart.NotifyObjectPrinted(&object);
  };
  // The trace gives captions "9;2023;2024;", then "4;5;" for 2023 and "6;" for 2024. The value
  // printed before any caption joins the captions line, and "Other" matches neither name and is
  // ignored.
  print(value, S("9")); // before the first caption: among the captions
  print(caption, S("2023"));
  print(value, S("4"));
  print(other, S("x"));
  print(value, S("5"));
  print(caption, S("2024"));
  print(value, S("6"));
  EXPECT_EQ(chart.Memo, (QStringList{S("9;2023;2024;"), S("4;5;"), S("6;")}));
  TBinaryWriter prepared;
  // Writing the prepared chart ends the collection and empties the memo.
  chart.WritePrepared(rpRun(), prepared);
  EXPECT_TRUE(chart.Memo.isEmpty());
  print(caption, S("2025"));
  print(value, S("7"));
  EXPECT_EQ(chart.Memo, (QStringList{S("2025;"), S("7;")})) << "the second collection starts at series 1 again";
  chart.WorkLines = chart.Memo;
  ASSERT_TRUE(chart.BuildSeries());
  ASSERT_EQ(chart.Chart().SeriesCount(), 1);
  // The single caption becomes the series title.
  EXPECT_EQ(chart.Chart().Series(0).Title, S("2025"));
  EXPECT_EQ(chart.Chart().Series(0).Points.size(), 1);
}

TEST_F(ChartView, ChartWithoutMatchingDataPaintsOnlyItsBackground) {
  TrpChartView chart;
  chart.SetBounds(0, 0, 100, 60);
  chart.FillColor = 0x00FF00; // green as the report stores colours
  chart.CaptionObject = S("Cap");
  chart.ValueObject = S("Val");
  const struct {
    QStringList memo;
    bool draws;
  } cases[] = {{{}, false}, {{S("A;B;"), S("")}, false}, {{S("A;B;"), S("1;")}, false}, {{S("A;B"), S("1;2")}, true}};
  for (const auto& c : cases) {
    chart.Memo = c.memo;
    chart.WorkLines = c.memo;
    EXPECT_EQ(chart.BuildSeries(), c.draws) << c.memo.join(QLatin1Char('|')).toStdString();
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    rpRun().EngineMode = true;
    chart.Draw(rpRun(), &painter);
    painter.end();
    // Without a series the whole 100×60 image stays the fill colour.
    const int green = PixelsOf(image, QColor(0, 0xFF, 0), image.rect());
    if (c.draws)
      EXPECT_LT(green, 100 * 60) << "bars over the background";
    else
      EXPECT_EQ(green, 100 * 60);
  }
}

QByteArray ChartDataRecord(const QString& name) {
  TBinaryWriter s;
  TViewRecord view;
  view.Name = name;
  view.Flags = 0x8000;
  view.Memo = {S("X;Y;"), S("1;2;")};
  WriteViewRecord(s, view);
  // This form starts with 0 and ChartPictureRecord's with 1; that byte tells the two forms the
  // test loads apart.
  rpWriteByte(s, 0);
  for (quint8 b : {3, 0, 1, 1, 0, 1, 0, 4})
    rpWriteByte(s, b); // bar, 2D, single, legend, no axes, marks, one colour, label and value
  // This 5 is the top count checked after loading, and the 36 zero bytes follow it.
  rpWriteInteger(s, 5);
  s.WriteBytes(QByteArray(36, '\0'));
  // Then come the caption object, the value object and the rest caption.
  rpWriteString(s, S("Cap"));
  rpWriteString(s, S("Val"));
  rpWriteString(s, S("Ostatné"));
  return s.TakeData();
}

// The length is a separate argument, so a test can write one that disagrees with the picture bytes
// that follow.
QByteArray ChartPictureRecord(const QString& name, const QByteArray& picture, qint32 length) {
  TBinaryWriter s;
  TViewRecord view;
  view.Name = name;
  WriteViewRecord(s, view);
  rpWriteByte(s, 1);
  rpWriteInteger(s, length);
  s.WriteBytes(picture);
  return s.TakeData();
}

// A picture unlike anything the chart draws, to tell a stored one from a new drawing.
QByteArray BluePicture() {
  QPicture picture;
  QPainter painter(&picture);
  painter.fillRect(0, 0, 100, 40, Qt::blue);
  painter.end();
  // The picture's serialized bytes are what a stored picture record carries.
  return QByteArray(picture.data(), picture.size());
}

TEST_F(ChartView, BothRecordFormsRoundTripAndAStoredPictureIsDrawnAndKept) {
  const QByteArray picture = BluePicture();
  const QByteArray saved =
      TemplateWith({{S("TrpChartView"), ChartDataRecord(S("Chart1"))},
                    {S("TrpChartView"), ChartPictureRecord(S("Chart2"), picture, picture.size())}});
  TrpReport report;
  StopClock(report);
  report.LoadFromStream(saved, false);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  TrpPage* page = report.Pages.GetPage(0);
  ASSERT_EQ(page->Count(), 2);
  auto* data = dynamic_cast<TrpChartView*>(page->GetObject(0));
  auto* drawn = dynamic_cast<TrpChartView*>(page->GetObject(1));
  ASSERT_TRUE(data && drawn);
  EXPECT_EQ(data->ChartType, ckBar);
  EXPECT_FALSE(data->Chart3D);
  EXPECT_FALSE(data->MultiColor);
  EXPECT_EQ(data->MarksStyle, msLabelValue);
  EXPECT_EQ(data->TopCount, 5);
  EXPECT_EQ(data->RestCaption, S("Ostatné"));
  // The stored picture is kept byte for byte, and the whole template saves back unchanged.
  EXPECT_EQ(drawn->Picture, picture);
  EXPECT_EQ(report.SaveToStream(), saved);

  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  rpRun().EngineMode = true;
  drawn->SetBounds(0, 0, 100, 40);
  drawn->Draw(rpRun(), &painter);
  painter.end();
  // Every pixel of the 100×40 area is blue, so the stored picture was drawn instead of a new
  // chart.
  EXPECT_EQ(PixelsOf(image, Qt::blue, QRect(0, 0, 100, 40)), 100 * 40);
}

TEST_F(ChartView, ANewChartIsWrittenAsItsDrawingAndABrokenPictureFailsOnlyItsOwnLoad) {
  TrpReport designed;
  StopClock(designed);
  auto fresh = std::make_unique<TrpChartView>();
  fresh->Name = S("Chart1");
  fresh->SetBounds(0, 0, 100, 40);
  designed.Pages.GetPage(0)->Add(std::move(fresh));
  const QByteArray saved = designed.SaveToStream();
  TrpReport loaded;
  StopClock(loaded);
  loaded.LoadFromStream(saved, false);
  auto* chart = dynamic_cast<TrpChartView*>(loaded.Pages.GetPage(0)->GetObject(0));
  ASSERT_NE(chart, nullptr);
  // A new chart without a picture is saved with its own drawing, which comes back non-empty on
  // loading.
  EXPECT_FALSE(chart->Picture.isEmpty()) << "the chart's own drawing";
  EXPECT_EQ(loaded.SaveToStream(), saved);

  const QByteArray picture = BluePicture();
  // These lengths are negative, past the end, and the largest qint32. In each case the broken
  // record is dropped, and the record after it still loads.
  for (qint32 length : {-1, qint32(picture.size()) + 1000, 0x7FFFFFFF}) {
    TrpReport report;
    report.LoadFromStream(TemplateWith({{S("TrpChartView"), ChartPictureRecord(S("Broken"), picture, length)},
                                        {S("TrpChartView"), ChartDataRecord(S("Whole"))}}),
                          false);
    TrpPage* page = report.Pages.GetPage(0);
    ASSERT_EQ(page->Count(), 1) << length;
    EXPECT_EQ(page->GetObject(0)->Name, S("Whole"));
  }
}

// A copy of a chart (an undo step, the object clipboard) keeps its picture
// as it is: a stored one shared, none for a chart drawn afresh at its size,
// so taking a step back leaves a new chart live.
TEST_F(ChartView, ACopyKeepsThePictureAsItIs) {
  const QByteArray stored = BluePicture();
  // The loop runs once with no picture and once with a stored one.
  for (const QByteArray& picture : {QByteArray(), stored}) {
    TrpChartView chart;
    chart.SetBounds(0, 0, 100, 40);
    chart.Picture = picture;
    // The copy is made the way the clipboard and undo steps make one: a new object of the same
    // kind and class, then Assign.
    std::unique_ptr<TrpView> made = rpNewObjectOfType(chart.ObjectKind, chart.ClassName());
    auto* copy = dynamic_cast<TrpChartView*>(made.get());
    ASSERT_NE(copy, nullptr);
    copy->Assign(chart);
    EXPECT_EQ(copy->Picture, picture);
    // Equal data pointers show the copy shares the buffer.
    EXPECT_EQ(copy->Picture.constData(), picture.constData()) << "shared, not copied";
  }
}

TEST_F(ChartView, TheEditorChecksTheTopCountBeforeItChangesAnything) {
  TScriptedMessageDialogs dialogs({mrOk});
  TrpChartView chart;
  // This session enters a top count that is not a number and then cancels.
  WhenModal<TrpChartForm>([](TrpChartForm* form) {
    EXPECT_EQ(form->Tabs->currentWidget(), form->Tab1);
    EXPECT_EQ(form->windowTitle(), S("Graf objekt"));
    EXPECT_TRUE(form->SB[0]->isChecked());
    EXPECT_TRUE(form->RB[0]->isChecked());
    EXPECT_EQ(form->RB[4]->text(), S("Nálepka a Hodnota"));
    form->SB[5]->click();
    form->RB[2]->setChecked(true);
    form->CB1->setChecked(false);
    form->E1->setText(S("Obec"));
    form->E2->setText(S("Pocet"));
    form->E3->setText(S("desať"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    // The error switches the dialog to the second tab and keeps it open.
    EXPECT_EQ(form->Tabs->currentWidget(), form->Tab2);
    // Button2 is cancel here, so none of the choices made above reach the object.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
  });
  chart.OpenEditor();
  // ckLine, no caption object and 3D on are the new chart's values, left untouched.
  EXPECT_EQ(chart.ChartType, ckLine);
  EXPECT_TRUE(chart.CaptionObject.isEmpty());
  EXPECT_TRUE(chart.Chart3D);
  // The single scripted answer was used by the top count error.
  ASSERT_EQ(dialogs.Requests().size(), 1);

  WhenModal<TrpChartForm>([](TrpChartForm* form) {
    // The dialog is filled again from the object, so the cancelled click does not carry over.
    EXPECT_FALSE(form->SB[5]->isChecked()) << "filled again from the object";
    form->SB[5]->click();
    form->RB[2]->setChecked(true);
    form->CB1->setChecked(false);
    form->E1->setText(S("Obec"));
    form->E2->setText(S("Pocet"));
    form->E3->setText(S("10"));
    form->E4->setText(S("Ostatné"));
    // Button1 is OK, and with a valid top count the choices are applied.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  chart.OpenEditor();
  // SB[5] gives ckPie, RB[2] gives msLabel, and clearing CB1 turns Chart3D off.
  EXPECT_EQ(chart.ChartType, ckPie);
  EXPECT_EQ(chart.MarksStyle, msLabel);
  EXPECT_FALSE(chart.Chart3D);
  EXPECT_EQ(chart.CaptionObject, S("Obec"));
  EXPECT_EQ(chart.ValueObject, S("Pocet"));
  EXPECT_EQ(chart.TopCount, 10);
  EXPECT_EQ(chart.RestCaption, S("Ostatné"));
}

} // namespace
