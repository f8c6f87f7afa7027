/*
 * Lays out and paints a chart of value series on any QPainter, or records it into a QPicture.
 * Render clips and fills the area, draws the frame, asks Layout for the geometry, then draws the
 * legend and either a pie of the first series or the walls, axes and every series in turn. TLayout
 * carries the shared geometry: legend box, front plane, 3D depth and the value axis range that
 * ValueAt maps values through. The first series' kind decides whether the chart is a pie and
 * whether bars run horizontally. Point marks go through DrawMark, which takes its text from
 * MarkText.
 */
#include "reports/objects/rpChart.h"
#include <QtCore/QLocale>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Pixels left around the area and between the legend and the plot; the swatch is the legend's
// square colour sample.
constexpr int kChartMargin = 6;
constexpr int kLegendSwatch = 10;

// A number as a mark shows it: up to 15 significant digits, the locale's decimal separator.
QString ChartNumberText(double value) {
  // The 'g' format trims trailing zeros, so 2.50 becomes "2.5", and the point is then swapped for
  // the locale's separator, e.g. "2,5".
  QString text = QString::number(value, 'g', 15);
  return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// A step of 1, 2 or 5 times a power of ten near range / 5, for the value axis.
double ChartNiceStep(double range) {
  // Needs a positive range; Layout guarantees one. Example: range 37 gives raw 7.4, magnitude 1,
  // step 10; range 0.9 gives raw 0.18, magnitude 0.1, normal 1.8, step 0.2.
  const double raw = range / 5;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double normal = raw / magnitude;
  return magnitude * (normal <= 1 ? 1 : normal <= 2 ? 2 : normal <= 5 ? 5 : 10);
}

// Used for the side faces of 3D bars, areas and lines and for the pie's rim.
QColor ChartShade(const QColor& color) { return color.darker(140); }

} // namespace

// --- series

void TrpChartSeries::AddValue(double value, const QString& label) { Points.append({value, label}); }

QColor TrpChartSeries::PointColor(int point) const {
  // Pie slices and series with ColorEachPoint take one palette colour per point index; other
  // series paint every point in their own Color.
  return ColorEachPoint || Kind == ckPie ? TrpChart::PaletteColor(point) : Color;
}

double TrpChartSeries::Total() const {
  // Absolute values, so a negative point counts by its size in percentages and pie slices.
  double total = 0;
  for (const TrpChartPoint& p : Points)
    total += std::abs(p.Value);
  return total;
}

QString TrpChartSeries::MarkText(int point) const {
  const TrpChartPoint& p = Points[point];
  const double total = Total();
  // Rounded to whole percent; a zero total shows 0 % instead of dividing by zero. Values 1 and 3
  // give 25 % and 75 %.
  const QString percent =
      QLocale().toString(total == 0 ? 0.0 : std::abs(p.Value) * 100 / total, 'f', 0) + QStringLiteral(" %");
  switch (MarksStyle) {
  case msPercent:
    return percent;
  case msLabel:
    // Only this style falls back to the value when the label is empty.
    return p.Label.isEmpty() ? ChartNumberText(p.Value) : p.Label;
  case msLabelPercent:
    return p.Label + QLatin1Char(' ') + percent;
  case msLabelValue:
    return p.Label + QLatin1Char(' ') + ChartNumberText(p.Value);
  default:
    // Covers the plain value style and any style not listed above.
    return ChartNumberText(p.Value);
  }
}

// --- chart

struct TrpChart::TLayout {
  QRect Legend; // empty without a legend
  QRect Front;  // the plot's front plane
  // The 3D offset in pixels, applied to the right and upward.
  int Depth = 0;
  double Low = 0, High = 1, Step = 1; // the value axis
  int Categories = 0;
  // The position of a value along the value axis (y, or x for horizontal bars).
  double ValueAt(double value, bool horizontal) const {
    // Share 0 at Low, 1 at High. With Low 0, High 10 and a front plane from y 10 to 109, value 5
    // maps to 110 - 50 = 60.
    const double share = (value - Low) / (High - Low);
    return horizontal ? Front.left() + share * Front.width() : Front.bottom() + 1 - share * Front.height();
  }
};

TrpChart::TrpChart() {
  LabelFont = QFont(QStringLiteral("Liberation Sans"));
  // AddSeries copies this font into each new series' MarksFont, so series added before a font
  // change keep the old one.
  LabelFont.setPixelSize(11);
}

QColor TrpChart::PaletteColor(int index) {
  // Each colour shows on the chart's white and its legend's: the fifth is
  // orange where white left a point and its legend entry without a colour.
  static const QRgb palette[] = {0xFF0000, 0x00A000, 0xFFFF00, 0x0000FF, 0xFF8000, 0x808080, 0xFF00FF, 0x008080,
                                 0x000080, 0x800000, 0x00FF00, 0x808000, 0x800080, 0xC0C0C0, 0x00FFFF, 0x000000};
  // The index wraps around the 16 entries, so index 16 takes the first colour again.
  return QColor(palette[index % (sizeof palette / sizeof palette[0])]);
}

TrpChartSeries& TrpChart::AddSeries(TrpChartKind kind) {
  // Each new series takes the palette colour at its own index.
  series_.append(TrpChartSeries(kind, PaletteColor(int(series_.size()))));
  series_.last().MarksFont = LabelFont;
  return series_.last();
}

int TrpChart::CategoryCount() const {
  int count = 0;
  // The longest series sets the slot count; shorter series leave their trailing slots empty.
  for (const TrpChartSeries& s : series_)
    count = std::max(count, int(s.Points.size()));
  return count;
}

QList<std::pair<QString, QColor>> TrpChart::LegendEntries() const {
  QList<std::pair<QString, QColor>> entries;
  // One series: an entry per point with its label and point colour. Several: one per series, by
  // Title and Color.
  if (series_.size() == 1) {
    const TrpChartSeries& s = series_.first();
    for (int i = 0; i < s.Points.size(); ++i)
      entries.append({s.Points[i].Label, s.PointColor(i)});
  } else {
    for (const TrpChartSeries& s : series_)
      entries.append({s.Title, s.Color});
  }
  return entries;
}

TrpChart::TLayout TrpChart::Layout(const QRect& area) const {
  TLayout layout;
  QRect plot = area.adjusted(kChartMargin, kChartMargin, -kChartMargin, -kChartMargin);
  const QFontMetrics metrics(LabelFont);
  if (LegendVisible && !series_.isEmpty()) {
    const auto entries = LegendEntries();
    int textWidth = 0;
    for (const auto& entry : entries)
      textWidth = std::max(textWidth, metrics.horizontalAdvance(entry.first));
    // Widest entry text plus swatch and padding, but never more than half the plot; it sits at the
    // right, centred vertically.
    const int width = std::min(plot.width() / 2, textWidth + kLegendSwatch + 14);
    const int height = std::min(plot.height(), int(entries.size()) * metrics.height() + 8);
    layout.Legend = QRect(plot.right() + 1 - width, plot.top() + (plot.height() - height) / 2, width, height);
    plot.setRight(layout.Legend.left() - kChartMargin);
  }
  // Both start at 0 so zero is always inside the axis range: values 3 to 7 give 0 to 7.
  double low = 0, high = 0;
  for (const TrpChartSeries& s : series_)
    for (const TrpChartPoint& p : s.Points) {
      low = std::min(low, p.Value);
      high = std::max(high, p.Value);
    }
  // No points or all equal values would give a zero range and a log of zero in ChartNiceStep.
  if (high == low) high = low + 1;
  layout.Step = ChartNiceStep(high - low);
  // Rounding outward to the step: values -3 to 7 give step 2, Low -4, High 8.
  layout.Low = std::floor(low / layout.Step) * layout.Step;
  layout.High = std::ceil(high / layout.Step) * layout.Step;
  layout.Categories = CategoryCount();
  // Only the first series decides; the kinds of the others are not checked here.
  const bool pie = !series_.isEmpty() && series_.first().Kind == ckPie;
  if (AxesVisible && !pie && !series_.isEmpty()) {
    const bool horizontal = series_.first().Kind == ckHorizontalBar;
    const int valueText = std::max(metrics.horizontalAdvance(ChartNumberText(layout.High)),
                                   metrics.horizontalAdvance(ChartNumberText(layout.Low)));
    // Room for the value labels on the left, or a fixed strip for the category labels of
    // horizontal bars, and one text line below.
    plot.setLeft(plot.left() + (horizontal ? 40 : valueText) + 6);
    plot.setBottom(plot.bottom() - metrics.height() - 4);
  }
  // Marks above the highest point stay inside the chart.
  const bool marks =
      std::any_of(series_.cbegin(), series_.cend(), [](const TrpChartSeries& s) { return s.MarksVisible; });
  // Marks of vertical charts sit above their points, so one text line is kept free at the top;
  // horizontal bars place marks to the right.
  if (marks && !pie && !series_.isEmpty() && series_.first().Kind != ckHorizontalBar)
    plot.setTop(plot.top() + metrics.height() + 2);
  // A sixth of the plot's smaller side, capped at 12: 300 × 120 gives 12, 300 × 60 gives 10.
  if (View3D && !pie) layout.Depth = std::min(12, std::min(plot.width(), plot.height()) / 6);
  // Shrinking the top and right by the depth keeps the back plane, shifted up and right by it,
  // inside the plot.
  layout.Front = plot.adjusted(0, layout.Depth, -layout.Depth, 0);
  return layout;
}

void TrpChart::Render(QPainter& painter, const QRect& area) const {
  // Save and restore keep the clip, font, pen and brush changes from leaking to the caller.
  painter.save();
  // Intersecting keeps any clip the caller had set.
  painter.setClipRect(area, Qt::IntersectClip);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(area, BackgroundColor.isValid() ? BackgroundColor : QColor(Qt::white));
  if (FrameVisible) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so the one-pixel frame falls inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
  }
  painter.setFont(LabelFont);
  const TLayout layout = Layout(area);
  if (!layout.Legend.isEmpty()) DrawLegend(painter, layout.Legend);
  if (!series_.isEmpty() && series_.first().Kind == ckPie) {
    DrawPie(painter, layout.Front);
  } else if (!series_.isEmpty()) {
    DrawWalls(painter, layout);
    if (AxesVisible) DrawAxes(painter, layout);
    for (int i = 0; i < series_.size(); ++i)
      DrawSeries(painter, layout, i);
  }
  painter.restore();
}

// Records Render at the origin; ending the painter finishes the recording before the picture is
// returned.
QPicture TrpChart::Picture(const QSize& size) const {
  QPicture picture;
  QPainter painter(&picture);
  Render(painter, QRect(QPoint(0, 0), size));
  painter.end();
  return picture;
}

void TrpChart::DrawLegend(QPainter& painter, const QRect& box) const {
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  const QFontMetrics metrics(LabelFont);
  int y = box.top() + 4;
  for (const auto& [text, color] : LegendEntries()) {
    // Entries that no longer fit in the box are left out.
    if (y + metrics.height() > box.bottom()) break;
    painter.fillRect(box.left() + 4, y + (metrics.height() - kLegendSwatch) / 2, kLegendSwatch, kLegendSwatch, color);
    painter.drawText(QRect(box.left() + kLegendSwatch + 8, y, box.width() - kLegendSwatch - 10, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    y += metrics.height();
  }
}

void TrpChart::DrawWalls(QPainter& painter, const TLayout& layout) const {
  // In 3D with walls off the outlines are still drawn, unfilled.
  if (!WallsVisible && layout.Depth == 0) return;
  const QRect& f = layout.Front;
  const int d = layout.Depth;
  painter.setPen(QColor(Qt::gray));
  painter.setBrush(WallsVisible ? QBrush(QColor(0xF0, 0xF0, 0xF0)) : QBrush(Qt::NoBrush));
  painter.drawRect(f.translated(d, -d).adjusted(0, 0, -1, -1)); // back wall
  if (d > 0 && View3DWalls) {
    // The side and floor walls join the front plane's left and bottom edges to the back wall's.
    const QPoint left[] = {f.topLeft(), f.topLeft() + QPoint(d, -d), f.bottomLeft() + QPoint(d, -d), f.bottomLeft()};
    const QPoint bottom[] = {f.bottomLeft(), f.bottomLeft() + QPoint(d, -d), f.bottomRight() + QPoint(d, -d),
                             f.bottomRight()};
    painter.drawPolygon(left, 4);
    painter.drawPolygon(bottom, 4);
  }
}

void TrpChart::DrawAxes(QPainter& painter, const TLayout& layout) const {
  const QRect& f = layout.Front;
  const bool horizontal = series_.first().Kind == ckHorizontalBar;
  const QFontMetrics metrics(LabelFont);
  painter.setPen(Qt::black);
  painter.drawLine(f.bottomLeft(), f.bottomRight());
  painter.drawLine(f.topLeft(), f.bottomLeft());
  // Half a step of slack keeps the High tick despite accumulated floating error: -4 to 8 by 2
  // gives seven ticks.
  for (double v = layout.Low; v <= layout.High + layout.Step / 2; v += layout.Step) {
    const int at = int(std::lround(layout.ValueAt(v, horizontal)));
    // A tick that should be zero but carries rounding residue, like 1e-16, shows as 0.
    const QString text = ChartNumberText(std::abs(v) < layout.Step / 1e6 ? 0 : v);
    if (horizontal) {
      painter.drawLine(at, f.bottom(), at, f.bottom() + 3);
      painter.drawText(QRect(at - 30, f.bottom() + 3, 60, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, text);
    } else {
      painter.drawLine(f.left() - 3, at, f.left(), at);
      painter.drawText(QRect(f.left() - 100, at - metrics.height() / 2, 96, metrics.height()),
                       Qt::AlignRight | Qt::AlignVCenter, text);
    }
  }
  if (layout.Categories == 0) return;
  const TrpChartSeries& first = series_.first();
  // Category labels come from the first series only, centred in equal slots.
  const double slot = double(horizontal ? f.height() : f.width()) / layout.Categories;
  for (int i = 0; i < first.Points.size(); ++i) {
    const int middle = int((horizontal ? f.top() : f.left()) + slot * (i + 0.5));
    if (horizontal)
      painter.drawText(QRect(f.left() - 44, middle - metrics.height() / 2, 40, metrics.height()),
                       Qt::AlignRight | Qt::AlignVCenter, first.Points[i].Label);
    else
      painter.drawText(QRect(int(middle - slot / 2), f.bottom() + 3, int(slot), metrics.height()),
                       Qt::AlignHCenter | Qt::AlignTop,
                       metrics.elidedText(first.Points[i].Label, Qt::ElideRight, int(slot) - 2));
  }
}

void TrpChart::DrawSeries(QPainter& painter, const TLayout& layout, int index) const {
  const TrpChartSeries& s = series_[index];
  if (s.Points.isEmpty() || layout.Categories == 0) return;
  const QRect& f = layout.Front;
  const bool horizontal = s.Kind == ckHorizontalBar;
  const double slot = double(horizontal ? f.height() : f.width()) / layout.Categories;
  const int d = layout.Depth;
  // Bars and areas grow from the zero line; the clamp keeps it on the axis.
  const double base = layout.ValueAt(std::clamp(0.0, layout.Low, layout.High), horizontal);
  QList<QPointF> points;
  for (int i = 0; i < s.Points.size(); ++i)
    points.append({f.left() + slot * (i + 0.5), layout.ValueAt(s.Points[i].Value, false)});
  painter.setPen(Qt::black);
  switch (s.Kind) {
  case ckBar:
  case ckHorizontalBar: {
    // All series share 70% of a slot with equal thickness, placed by series index: slot 100 and
    // two series give thickness 35, the second starting 15 + 35 into the slot.
    const double group = slot * 0.7;
    const double thickness = group / series_.size();
    for (int i = 0; i < s.Points.size(); ++i) {
      const double start = (horizontal ? f.top() : f.left()) + slot * i + (slot - group) / 2 + thickness * index;
      const double end = layout.ValueAt(s.Points[i].Value, horizontal);
      // Taking min and max lets negative values run from the base down, or left for horizontal
      // bars.
      const QRectF bar =
          horizontal ? QRectF(QPointF(std::min(base, end), start), QPointF(std::max(base, end), start + thickness))
                     : QRectF(QPointF(start, std::min(base, end)), QPointF(start + thickness, std::max(base, end)));
      const QColor color = s.PointColor(i);
      if (d > 0) {
        // The bar's top (or end) and side faces, a darker box behind the front.
        painter.setBrush(ChartShade(color));
        // One outline covers the top face and the right face, drawn before the front so the front
        // covers its edge.
        painter.drawPolygon(QPolygonF({bar.topLeft(), bar.topLeft() + QPointF(d, -d), bar.topRight() + QPointF(d, -d),
                                       bar.bottomRight() + QPointF(d, -d), bar.bottomRight(), bar.topRight()}));
      }
      painter.setBrush(color);
      painter.drawRect(bar);
      if (s.MarksVisible)
        DrawMark(painter, s, i,
                 horizontal ? QPointF(bar.right() + d + 4, bar.center().y())
                            : QPointF(bar.center().x(), bar.top() - d));
    }
    break;
  }
  case ckArea: {
    // Closes the line down to the base at the first and last x; points are non-empty by the check
    // above.
    QPolygonF area(points);
    area.append({points.last().x(), base});
    area.prepend({points.first().x(), base});
    if (d > 0) {
      painter.setBrush(ChartShade(s.Color));
      // The shaded copy goes behind first, the front area over it.
      painter.drawPolygon(area.translated(d, -d));
    }
    painter.setBrush(s.Color);
    painter.drawPolygon(area);
    break;
  }
  case ckLine:
    if (d > 0) {
      painter.setPen(QPen(ChartShade(s.Color), 1));
      for (int i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1], b = points[i];
        painter.setBrush(ChartShade(s.Color));
        // Each segment gets a shaded band to its copy shifted by the depth.
        painter.drawPolygon(QPolygonF({a, a + QPointF(d, -d), b + QPointF(d, -d), b}));
      }
    }
    painter.setPen(QPen(s.Color, 2));
    painter.drawPolyline(QPolygonF(points));
    break;
  case ckPoint:
    for (int i = 0; i < points.size(); ++i) {
      painter.setBrush(s.PointColor(i));
      painter.drawRect(QRectF(points[i] - QPointF(4, 4), QSizeF(8, 8)));
    }
    break;
  case ckPie:
    break;
  }
  // Marks for the non-bar kinds sit 6 pixels above each point.
  if (s.MarksVisible && s.Kind != ckBar && s.Kind != ckHorizontalBar)
    for (int i = 0; i < points.size(); ++i)
      DrawMark(painter, s, i, points[i] - QPointF(0, 6));
}

void TrpChart::DrawPie(QPainter& painter, const QRect& plot) const {
  const TrpChartSeries& s = series_.first();
  const double total = s.Total();
  // No points or all-zero values: nothing is drawn and nothing divides by zero.
  if (total == 0) return;
  const QFontMetrics metrics(LabelFont);
  const int room = s.MarksVisible ? metrics.height() * 2 : 0;
  // Marks need two text lines on each side; if that leaves under 4 pixels the room is given up.
  int diameter = std::min(plot.width() - 2 * room, plot.height() - 2 * room);
  if (diameter < 4) diameter = std::min(plot.width(), plot.height());
  const int thickness = View3D ? diameter / 10 : 0;
  // 3D flattens the disc to 7/10 and adds a rim of 1/10: diameter 200 gives height 140 and
  // thickness 20, centred together.
  const int height = View3D ? diameter * 7 / 10 : diameter;
  const QRect disc(plot.center().x() - diameter / 2, plot.center().y() - (height + thickness) / 2, diameter, height);
  painter.setPen(Qt::black);
  double angle = 90; // the first slice starts at the top and the slices run clockwise
  QList<double> starts;
  for (const TrpChartPoint& p : s.Points) {
    starts.append(angle);
    // Qt counts degrees counterclockwise from three o'clock, so subtracting runs clockwise: values
    // 1 and 3 give starts 90, 0, -270.
    angle -= std::abs(p.Value) * 360 / total;
  }
  starts.append(angle);
  // Drawing the shaded pie from the deepest layer up to one pixel below the disc builds the rim;
  // Qt wants sixteenths of a degree.
  for (int layer = thickness; layer > 0; --layer)
    for (int i = 0; i < s.Points.size(); ++i) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(ChartShade(s.PointColor(i)));
      painter.drawPie(disc.translated(0, layer), int(std::lround(starts[i] * 16)),
                      int(std::lround((starts[i + 1] - starts[i]) * 16)));
    }
  painter.setPen(Qt::black);
  for (int i = 0; i < s.Points.size(); ++i) {
    painter.setBrush(s.PointColor(i));
    painter.drawPie(disc, int(std::lround(starts[i] * 16)), int(std::lround((starts[i + 1] - starts[i]) * 16)));
  }
  if (!s.MarksVisible) return;
  for (int i = 0; i < s.Points.size(); ++i) {
    // Each mark sits at its slice's middle angle, half the room outside the disc; the sine is
    // subtracted because y grows downward.
    const double middle = (starts[i] + starts[i + 1]) / 2 * M_PI / 180;
    const QPointF at(disc.center().x() + std::cos(middle) * (disc.width() / 2 + room / 2),
                     disc.center().y() - std::sin(middle) * (disc.height() / 2 + room / 2) + metrics.height() / 2);
    DrawMark(painter, s, i, at);
  }
}

void TrpChart::DrawMark(QPainter& painter, const TrpChartSeries& series, int point, QPointF at) const {
  const QString text = series.MarkText(point);
  painter.save();
  painter.setFont(series.MarksFont);
  const QFontMetrics metrics(series.MarksFont);
  // The box is centred horizontally on the point with its bottom edge on it, measured in the
  // marks' own font.
  const QRectF box(at.x() - metrics.horizontalAdvance(text) / 2.0 - 2, at.y() - metrics.height() - 2,
                   metrics.horizontalAdvance(text) + 4, metrics.height() + 2);
  painter.setPen(Qt::black);
  painter.setBrush(QColor(0xFF, 0xFF, 0xE1));
  painter.drawRect(box);
  painter.drawText(box, Qt::AlignCenter, text);
  painter.restore();
}
