/*
 * Draws one of six figures inside the view's rectangle, chosen by the Shape byte. Shape is exposed
 * as a script property with named constants, as an enumerated property, as an XML attribute, and
 * as one byte appended to the base stream record. Draw keeps the common background from painting
 * the fill, then strokes the figure with the frame settings as pen and the fill colour as brush.
 * DrawnArea rebuilds the same outline and measures its stroke.
 */
#include "reports/objects/rpShapeView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpValue.h"
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>
#include <cmath>

TrpShapeView::TrpShapeView() {
  SetKind(10, QStringLiteral("Shape"), QStringLiteral("TrpShapeView"));
  // Constants 0..5 follow the enum's order and the value list that ListProperties gives.
  const char* names[] = {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiagonal1", "skDiagonal2"};
  for (int i = 0; i < 6; ++i)
    rpSetScriptConstant(names[i], i);
}

void TrpShapeView::WriteProperty(const QString& name, const QVariant& value) {
  TrpView::WriteProperty(name, value);
  // The base class sees every property first. "Shape" matches in any case, and the value is cut to
  // a byte, e.g. 256 becomes 0.
  if (name.toUpper() == QLatin1String("SHAPE")) Shape = quint8(rpValueToInteger(value));
}

QVariant TrpShapeView::ReadProperty(const QString& name) {
  const QVariant result = TrpView::ReadProperty(name);
  // A non-null base result wins; Shape is answered only after that.
  if (!rpIsNull(result) || name.toUpper() != QLatin1String("SHAPE")) return result;
  return rpIntegerValue(Shape);
}

void TrpShapeView::ListProperties() {
  TrpView::ListProperties();
  AddEnumPropertyRec(QStringLiteral("Shape"),
                     QStringLiteral("skRectangle;skRoundRectangle;skEllipse;skTriangle;skDiagonal1;skDiagonal2"),
                     QVariantList{0, 1, 2, 3, 4, 5});
}

void TrpShapeView::Draw(TrpRunContext& run, QPainter* canvas) {
  PrepareDrawing(run, canvas);
  WorkLines = Memo;
  // Left, Top, Width and Height are in device coordinates until RestoreDesignCoords at the end
  // undoes this.
  ToDeviceCoords(!run.EngineMode);
  // The figure is the fill: the common background and frame paint none under it.
  const TColor fill = FillColor;
  FillColor = clNone;
  PaintBackground(run);
  PaintFrame(run);
  // Restored before the brush is chosen, so the figure gets the fill and the stored value is
  // unchanged.
  FillColor = fill;
  if (canvas && !run.SuppressDrawing) {
    const int x = Left, y = Top;
    const int right = rpRoundEven(ZoomedRight()), bottom = rpRoundEven(ZoomedBottom());
    // The corner radius is a quarter of the smaller side, halved after integer division, e.g. m =
    // 50 gives 12 and a radius of 6.
    const int m = std::min(Width, Height);
    QPainter& p = *canvas;
    p.save();
    const int penWidth = rpRoundEven(FrameWidth);
    // A one-pixel pen draws every end point, as the platform's thin pens do.
    QPen pen(rpPaintColor(FrameColor), penWidth <= 1 ? 0 : penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setMiterLimit(16); // sharp corners keep their tips, as the platform's polygons do
    p.setPen(pen);
    p.setBrush(FillColor == clNone ? QBrush(Qt::NoBrush) : QBrush(rpPaintColor(FillColor)));
    // For example, x = 10 and right = 110 give a QRect spanning 10..109, 100 pixels wide.
    const QRect box(QPoint(x, y), QPoint(right - 1, bottom - 1)); // outline through x..right, y..bottom
    switch (Shape) {
    case skRectangle:
      p.drawRect(box);
      break;
    case skRoundRectangle:
      p.drawRoundedRect(box, (m / 4) / 2.0, (m / 4) / 2.0);
      break;
    case skEllipse:
      p.drawEllipse(box);
      break;
    case skTriangle: {
      // The apex uses integer halving, e.g. x = 10 and right = 111 put it at 60.
      const QPoint apex(x + (right - x) / 2, y);
      const QPoint corners[] = {{right, bottom}, {x, bottom}, apex};
      // The outline line by line, so that each corner gets its pixel.
      const QPen outline = p.pen();
      p.setPen(Qt::NoPen);
      p.drawPolygon(corners, 3);
      p.setPen(outline);
      for (int i = 0; i < 3; ++i)
        p.drawLine(corners[i], corners[(i + 1) % 3]);
      break;
    }
    case skDiagonal1:
      p.drawLine(x, bottom, right, y);
      break;
    case skDiagonal2:
      p.drawLine(x, y, right, bottom);
      break;
    // Shape values above 5 draw no figure.
    default:
      break;
    }
    p.restore();
  }
  RestoreDesignCoords();
}

QRect TrpShapeView::DrawnArea() const {
  // The figure's outline as Draw strokes it, through Left..Left + Width and Top..Top + Height.
  const double x = Left, y = Top, right = Left + Width, bottom = Top + Height;
  QPainterPath outline;
  const auto line = [&outline](QPointF a, QPointF b) {
    outline.moveTo(a);
    outline.lineTo(b);
  };
  switch (Shape) {
  case skTriangle: {
    // floor(Width / 2) matches the integer halving Draw uses for the apex.
    const QPointF corners[] = {{right, bottom}, {x, bottom}, {x + std::floor(Width / 2.0), y}};
    for (int i = 0; i < 3; ++i)
      line(corners[i], corners[(i + 1) % 3]);
    break;
  }
  case skDiagonal1:
    line({x, bottom}, {right, y});
    break;
  case skDiagonal2:
    line({x, y}, {right, bottom});
    break;
  default:
    // Rectangles, rounded rectangles, ellipses and unknown kinds all lie within the box.
    outline.addRect(QRectF(QPointF(x, y), QPointF(right, bottom)));
    break;
  }
  // A thin pen's pixels lie right of and below the outline's edges, a wide pen's across them.
  const QRect thin = TrpView::DrawnArea().adjusted(0, 0, 1, 1);
  const int width = rpRoundEven(FrameWidth);
  // A width of 1 or less is Draw's cosmetic pen, which reaches no further than the thin area.
  if (width <= 1) return thin;
  QPainterPathStroker pen;
  pen.setWidth(width);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setMiterLimit(16);
  // The stroker uses the same width, cap, join and miter limit as Draw's pen, so diagonal ends and
  // triangle tips are counted beyond the box.
  return pen.createStroke(outline).boundingRect().toAlignedRect() | thin;
}

void TrpShapeView::WriteXmlElement(QString& element) {
  TrpView::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("Shape"), Shape);
}

void TrpShapeView::LoadFromStream(TBinaryReader& stream) {
  TrpView::LoadFromStream(stream);
  // Read right after the base record, the same order in which SaveToStream writes it.
  Shape = rpReadByte(stream);
}

void TrpShapeView::SaveToStream(TBinaryWriter& stream) {
  TrpView::SaveToStream(stream);
  rpWriteByte(stream, Shape);
}
