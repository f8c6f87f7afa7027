#include "reports/objects/rpChartView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpValue.h"
#include "reports/objects/rpChartForm.h"
#include <QtCore/QBuffer>
#include <QtCore/QLocale>
#include <QtGui/QPainter>
#include <algorithm>

namespace {

// Bytes in the stream's settings block: eight one-byte fields and the four-byte TopCount make 12,
// and Reserved fills the other 36. SaveToStream pads or cuts Reserved to this size minus 12, so a
// record always reads back with the same layout.
constexpr int kChartSettingsSize = 48;

// A printed text as the chart shows it: without the paragraph marks its
// laid-out lines carry, which no font draws.
QString ChartText(QString text) { return text.remove(QChar(kParagraphMark)); }

// The items of a collected line: each ends with ";" (one is added when missing).
// A line collected before the marks were left out is read without them too.
QStringList ChartItems(QString line) {
  line = ChartText(line);
  if (!line.endsWith(QLatin1Char(';'))) line += QLatin1Char(';');
  QStringList items = line.split(QLatin1Char(';'));
  items.removeLast();
  return items;
}

} // namespace

TrpChartView::TrpChartView() : chart_(std::make_unique<TrpChart>()) {
  SetKind(10, QStringLiteral("Chart"), QStringLiteral("TrpChartView"));
  Flags |= 0x8000; // hears of every text the report prints
  ResetChart();
}

void TrpChartView::ResetChart() {
  *chart_ = TrpChart();
  chart_->FrameVisible = false;
}

TrpChartView::~TrpChartView() = default;

void TrpChartView::ListProperties() {
  TrpView::ListProperties();
  // The Chart property is edited through OpenEditor on this object.
  AddPropertyRec(QStringLiteral("Chart"), ptEditor | ptSingleOnly, [this] { OpenEditor(); });
}

void TrpChartView::NotifyObjectPrinted(TrpView* object) {
  if (!CaptionObject.isEmpty() && !ValueObject.isEmpty() && Memo.size() < 2) Memo = {QString(), QString()};
  int target = -1;
  if (object->Name.compare(CaptionObject, Qt::CaseInsensitive) == 0) {
    target = 0;
    ++SeriesCounter;
  } else if (object->Name.compare(ValueObject, Qt::CaseInsensitive) == 0) {
    target = SeriesCounter;
  }
  if (Single) SeriesCounter = 1;
  if (target < 0) return;
  while (Memo.size() <= target)
    Memo.append(QString());
  // Only the object's first laid-out line counts; an object with no lines adds nothing, not even
  // an empty item.
  if (!object->WorkLines.isEmpty()) Memo[target] += ChartText(object->WorkLines.first()) + QLatin1Char(';');
}

// Worked with "," for groups and "." for decimals: "  € 1,234.50 kg" is cut to "1,234.50", loses
// its group separator and parses as 1234.5. With "." for groups and "," for decimals, "1.234,50"
// becomes "1234,50" and then "1234.50".
double TrpChartView::ParseNumber(const QString& item) {
  QString text = item.trimmed();
  const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  qsizetype first = 0;
  while (first < text.size() && text[first] != QLatin1Char('-') && !isDigit(text[first]))
    ++first;
  // A text without digits ends with last below first, so mid takes nothing and the empty text
  // parses to 0.
  qsizetype last = text.size() - 1;
  while (last >= first && !isDigit(text[last]))
    --last;
  text = text.mid(first, last - first + 1);
  const QLocale locale;
  const QString group = locale.groupSeparator();
  text.remove(group);
  // A printed number may carry a plain space where the locale groups with a no-break space.
  if (group == QString(QChar(0xA0))) text.remove(QLatin1Char(' '));
  const QString decimal = locale.decimalPoint();
  // When the locale's decimal separator is not ".", a "." left after the group separators are
  // removed makes the text no number here, so the result is 0.
  if (decimal != QLatin1String(".") && text.contains(QLatin1Char('.'))) return 0;
  text.replace(decimal, QStringLiteral("."));
  bool ok = false;
  // The C locale reads "." as the decimal point and allows no group separators; a failed parse
  // gives 0.
  const double value = QLocale::c().toDouble(text, &ok);
  return ok ? value : 0;
}

// Worked: captions A, B, C, D with values 5, 9, 1, 9, count 2 and rest caption "Other". The stable
// sort gives B 9, D 9, A 5, C 1, so B and D stay, with B first as in the input. Other gets 5 + 1 =
// 6. Kept points keep their original value texts; only the rest is formatted anew.
void TrpChartView::KeepLargest(QStringList& captions, QStringList& values, int count, const QString& restCaption) {
  struct TPoint {
    double Value;
    QString Caption, Text;
  };
  QList<TPoint> points;
  for (qsizetype i = 0; i < captions.size(); ++i)
    points.append({ParseNumber(values[i]), captions[i], values[i]});
  // Every point counts, equal ones too, in the order of their values.
  std::stable_sort(points.begin(), points.end(), [](const TPoint& a, const TPoint& b) { return a.Value > b.Value; });
  captions.clear();
  values.clear();
  double rest = 0;
  for (qsizetype i = 0; i < points.size(); ++i) {
    if (i < count) {
      captions.append(points[i].Caption);
      values.append(points[i].Text);
    } else {
      rest += points[i].Value;
    }
  }
  if (restCaption.isEmpty()) return;
  captions.append(restCaption);
  values.append(rpValueToText(QVariant(rest)));
}

void TrpChartView::PrepareChart() {
  TrpChart& chart = *chart_;
  // Removes the series of the previous draw, so drawing again does not add a second set.
  chart.RemoveAllSeries();
  chart.FrameVisible = false;
  chart.WallsVisible = false;
  chart.View3D = Chart3D;
  chart.LegendVisible = ShowLegend;
  chart.LabelCharset = rpGlobals().DefaultCharset;
  chart.AxesVisible = ShowAxes;
  // Every type but ckPie gets 3D walls and an orthogonal view.
  chart.View3DWalls = chart.Orthogonal = ChartType != ckPie;
  chart.Elevation = 315;
  chart.Rotation = 360;
}

bool TrpChartView::BuildSeries() {
  PrepareChart();
  // value() yields an empty string for a missing line, so a Memo of fewer than two lines draws
  // nothing.
  const QString captionLine = WorkLines.value(0);
  const QString valueLine = WorkLines.value(1);
  if (captionLine.isEmpty() || valueLine.isEmpty()) return false;
  QStringList captions = ChartItems(captionLine);
  QStringList values = ChartItems(valueLine);
  const auto addSeries = [this]() -> TrpChartSeries& {
    // Types numbered above ckPie are drawn as ckPie.
    TrpChartSeries& series = chart_->AddSeries(TrpChartKind(std::min<int>(ChartType, ckPie)));
    series.MarksVisible = ShowMarks;
    series.MarksStyle = MarksStyle;
    return series;
  };
  // Single mode: one series in which point i pairs caption i with value i, so both lines must hold
  // equally many items.
  if (Single) {
    if (captions.size() != values.size()) return false;
    // A TopCount of 0, or one not below the number of points, keeps them all.
    if (TopCount > 0 && TopCount < captions.size()) KeepLargest(captions, values, TopCount, RestCaption);
    TrpChartSeries& series = addSeries();
    series.ColorEachPoint = MultiColor;
    for (qsizetype i = 0; i < values.size(); ++i)
      series.AddValue(ParseNumber(values[i]), captions[i]);
    return true;
  }
  // Multi-series mode: series i takes its title from caption i and its values from line i + 1, so
  // there must be one value line per caption. Its points carry no captions. With the example
  // above, Q1 gets 10 and 20, and Q2 gets 30.
  if (captions.size() != WorkLines.size() - 1) return false;
  for (qsizetype i = 0; i < captions.size(); ++i) {
    TrpChartSeries& series = addSeries();
    series.Title = captions[i];
    for (const QString& item : ChartItems(WorkLines[i + 1]))
      series.AddValue(ParseNumber(item));
  }
  return true;
}

void TrpChartView::DrawPicture(const TrpRunContext& run, QPainter* canvas, const QPicture& picture,
                               const QRect& source) const {
  // Nothing is drawn without a canvas, while drawing is suppressed, or from an empty source
  // rectangle.
  if (!canvas || run.SuppressDrawing || source.isEmpty()) return;
  canvas->save();
  canvas->setClipRect(DrawRect, Qt::IntersectClip);
  rpDrawRecording(*canvas, picture, DrawRect, source);
  canvas->restore();
}

bool TrpChartView::ShowChart(const TrpRunContext& run, QPainter* canvas, const QSize& designSize) {
  const auto drawChart = [&] {
    chart_->BackgroundColor = FillColor == clNone ? QColor(Qt::white) : rpPaintColor(FillColor);
    DrawPicture(run, canvas, chart_->Picture(designSize), QRect(QPoint(0, 0), designSize));
  };
  // A stored recording is drawn stretched from its own bounding rectangle; without one, the chart
  // component is drawn as it stands. Picture form always reports success, so Draw paints no plain
  // background there.
  if (PictureForm()) {
    if (Picture.isEmpty()) {
      drawChart();
    } else {
      QPicture stored;
      stored.setData(Picture.constData(), uint(Picture.size()));
      DrawPicture(run, canvas, stored, stored.boundingRect());
    }
    return true;
  }
  if (!BuildSeries()) return false;
  drawChart();
  return true;
}

void TrpChartView::Draw(TrpRunContext& run, QPainter* canvas) {
  PrepareDrawing(run, canvas);
  WorkLines = Memo;
  // Taken before the switch to device coordinates: the chart is laid out at the design size, and
  // DrawPicture stretches it into DrawRect.
  const QSize designSize(Width, Height);
  ToDeviceCoords(!run.EngineMode);
  if (!ShowChart(run, canvas, designSize)) PaintBackground(run);
  PaintFrame(run);
  RestoreDesignCoords();
}

void TrpChartView::WritePrepared(TrpRunContext& run, TBinaryWriter& stream) {
  TrpView::WritePrepared(run, stream);
  Memo.clear();
  SeriesCounter = 0; // a new collection numbers its series from the start again
}

void TrpChartView::LoadFromStream(TBinaryReader& stream) {
  TrpView::LoadFromStream(stream);
  // The object becomes what the record holds and nothing it held before: a
  // picture record has none of the data form's settings and names, and the
  // chart component draws (and a file stores) a picture-form chart without a
  // picture as a new one does.
  Picture.clear();
  // Assigning a default settings struct to the base part resets every setting and the three object
  // names at once.
  static_cast<TrpChartSettings&>(*this) = {};
  ResetChart();
  if (rpReadByte(stream) == 1) {
    const qint32 length = rpReadInteger(stream);
    // A length below zero or beyond the bytes left is rejected before any bytes are read.
    if (length < 0 || length > stream.Remaining())
      throw EStreamError(QStringLiteral("Graf %1 má poškodený obrázok.").arg(Name));
    // With record parts current, the bytes come from them in the order SaveToStream put them
    // there; the stream then holds only the length 0.
    if (TrpRecordParts* parts = TrpRecordParts::Current())
      Picture = parts->Take<QByteArray>();
    else
      Picture = stream.ReadBytes(length);
    return;
  }
  // The whole 48-byte block leaves the stream at once, so the outer position does not depend on
  // how many fields the inner reader takes. Reserved keeps the bytes after the first 12 as read.
  const QByteArray block = stream.ReadBytes(kChartSettingsSize); // the reader only views it
  TBinaryReader settings(block);
  ChartType = settings.ReadByte();
  Chart3D = settings.ReadByte() != 0;
  Single = settings.ReadByte() != 0;
  ShowLegend = settings.ReadByte() != 0;
  ShowAxes = settings.ReadByte() != 0;
  ShowMarks = settings.ReadByte() != 0;
  MultiColor = settings.ReadByte() != 0;
  MarksStyle = settings.ReadByte();
  TopCount = settings.ReadInt32();
  Reserved = settings.ReadBytes(settings.Remaining());
  CaptionObject = rpReadString(stream);
  ValueObject = rpReadString(stream);
  RestCaption = rpReadString(stream);
}

void TrpChartView::SaveToStream(TBinaryWriter& stream) {
  TrpView::SaveToStream(stream);
  // Picture form is judged from the current Memo and names, so a data chart with both names
  // cleared and nothing collected is saved as a picture.
  if (PictureForm()) {
    rpWriteByte(stream, 1);
    // A copy in memory keeps the picture as it is, none when the chart is drawn afresh.
    if (TrpRecordParts* parts = TrpRecordParts::Current()) {
      parts->Put(Picture);
      rpWriteInteger(stream, 0);
      return;
    }
    QByteArray bytes = Picture;
    // Without a stored picture, the chart component is drawn now at the design size, with the same
    // background rule as ShowChart, and its recording is written.
    if (bytes.isEmpty()) {
      chart_->BackgroundColor = FillColor == clNone ? QColor(Qt::white) : rpPaintColor(FillColor);
      const QPicture drawn = chart_->Picture(QSize(Width, Height));
      bytes = QByteArray(drawn.data(), drawn.size());
    }
    rpWriteInteger(stream, qint32(bytes.size()));
    stream.WriteBytes(bytes);
    return;
  }
  rpWriteByte(stream, 0);
  rpWriteByte(stream, ChartType);
  for (bool flag : {Chart3D, Single, ShowLegend, ShowAxes, ShowMarks, MultiColor})
    rpWriteByte(stream, flag ? 1 : 0);
  rpWriteByte(stream, MarksStyle);
  stream.WriteInt32(TopCount);
  // With truncation on, leftJustified pads with zero bytes or cuts to 36, so the block always ends
  // at 48; a 10-byte Reserved, for example, gets 26 zeros.
  stream.WriteBytes(Reserved.leftJustified(kChartSettingsSize - 12, '\0', true));
  rpWriteString(stream, CaptionObject);
  rpWriteString(stream, ValueObject);
  rpWriteString(stream, RestCaption);
}

void TrpChartView::OpenEditor() { rpChartForm().ShowEditor(this); }
