/*
 * Helpers shared by the editor tests: a fixed-pitch font registered once from its files, colour
 * conversion, a way to show an editor at a known size, an editor's lines as a list, and a paint
 * device that records drawing calls instead of drawing. The recording device gives QPainter a
 * RecordingEngine. QPainter reports state changes to the engine through updateState, so each op
 * the engine records carries the pen, brush or clip in force when it was drawn. Ops pile up in
 * call order for the device's lifetime, and OpsOf and Texts filter them.
 */
#include "EditorTestSupport.h"
#include "console/editor/CodeEdit.h"
#include "core/gui/ColorConvert.h"
#include "core/gui/ScreenPaintMetric.h"
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <gtest/gtest.h>

QFont EditorTestFont(int pointSize) {
  // The static lambda runs once per process. It registers all four style files and takes the
  // family name from the first file that loads, so the name stays empty only if none loads.
  static const QString family = [] {
    QString name;
    for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"}) {
      const QString path =
          QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationMono-%1.ttf").arg(QLatin1String(style));
      const int id = QFontDatabase::addApplicationFont(path);
      // The check runs inside the one-time setup, so a missing file is reported against whichever
      // test first asks for the font.
      EXPECT_GE(id, 0) << "font file missing: " << path.toStdString();
      if (id >= 0 && name.isEmpty()) name = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return name;
  }();
  QFont font(family, pointSize);
  // Without font merging, Qt cannot draw a missing glyph from another family, so every width a
  // test measures comes from this one font.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QColor Rgb(TColor color) { return ToQColor(color); }

void ShowEditor(TCustomCodeEdit& edit, int width, int height) {
  edit.SetFont(EditorTestFont(10));
  edit.SetBorderStyle(bsNone);
  edit.SetScrollBars(ssNone);
  edit.resize(width, height);
  edit.show();
}

QFont EditorTestFontOfWholeCells() {
  QFont font = EditorTestFont();
  font.setPixelSize(15);
  return font;
}

QStringList EditorLines(const TCustomCodeEdit& edit) {
  QStringList lines;
  for (int i = 0; i < edit.Lines().Count(); ++i)
    lines << edit.Lines().Get(i);
  return lines;
}

namespace {

class RecordingEngine : public QPaintEngine {
public:
  // Claiming every feature except raster op modes lets the overrides below receive the painter's
  // calls themselves.
  RecordingEngine() : QPaintEngine(PaintEngineFeatures(AllFeatures) & ~PaintEngineFeatures(RasterOpModes)) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Only the parts QPainter marks dirty are copied. A clip region and a clip path both shrink to
  // their bounding rectangle, so a text op's rect gives the clip's bounds, not its exact shape.
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & DirtyPen) pen_ = state.pen();
    if (state.state() & DirtyBrush) brush_ = state.brush();
    if (state.state() & DirtyFont) font_ = state.font();
    if (state.state() & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled)) {
      // An enabled clip whose operation is NoClip counts as no clip.
      clipEnabled_ = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
      if (state.state() & DirtyClipRegion) clip_ = state.clipRegion().boundingRect();
      if (state.state() & DirtyClipPath) clip_ = state.clipPath().boundingRect().toRect();
    }
  }
  // Only brushed rectangles are recorded, in the brush colour. A rectangle drawn with Qt::NoBrush
  // leaves no op.
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i)
      if (brush_.style() != Qt::NoBrush) ops.push_back({TPaintOp::Fill, rects[i], {}, {}, brush_.color(), {}});
  }
  // Float rectangles are rounded and sent to the integer overload, so both kinds end up as the
  // same kind of Fill op.
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      const QRect rect = rects[i].toRect();
      drawRects(&rect, 1);
    }
  }
  // A line is stored as the normalised rectangle between its ends, so the order of the end points
  // does not change the op.
  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i)
      ops.push_back({TPaintOp::Line, QRect(lines[i].p1(), lines[i].p2()).normalized(), {}, {}, pen_.color(), {}});
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) {
      const QLine line = lines[i].toLine();
      drawLines(&line, 1);
    }
  }
  // A text op gets an empty rect when no clip is on. Its point is the baseline start, rounded to
  // whole pixels.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    ops.push_back(
        {TPaintOp::Text, clipEnabled_ ? clip_ : QRect(), p.toPoint(), item.text(), pen_.color(), item.font()});
  }
  void drawPixmap(const QRectF& r, const QPixmap&, const QRectF& source) override {
    ops.push_back({TPaintOp::Image, r.toRect(), {}, {}, {}, {}, source.toRect()});
  }
  void drawImage(const QRectF& r, const QImage&, const QRectF& source, Qt::ImageConversionFlags) override {
    ops.push_back({TPaintOp::Image, r.toRect(), {}, {}, {}, {}, source.toRect()});
  }
  // Polygons are accepted and dropped, so they leave no op.
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

  std::vector<TPaintOp> ops;

private:
  QPen pen_;
  QBrush brush_;
  QFont font_;
  QRect clip_;
  bool clipEnabled_ = false;
};

} // namespace

// The device owns its engine, and the engine holds the ops, so they live exactly as long as the
// device.
TRecordingPaintDevice::TRecordingPaintDevice(QSize size) : size_(size), engine_(std::make_unique<RecordingEngine>()) {}

TRecordingPaintDevice::~TRecordingPaintDevice() = default;

QPaintEngine* TRecordingPaintDevice::paintEngine() const { return engine_.get(); }

const std::vector<TPaintOp>& TRecordingPaintDevice::Ops() const {
  // The cast holds because the constructor always creates a RecordingEngine.
  return static_cast<RecordingEngine*>(engine_.get())->ops;
}

// Returns copies, in recorded order.
std::vector<TPaintOp> TRecordingPaintDevice::OpsOf(TPaintOp::Kind kind) const {
  std::vector<TPaintOp> found;
  for (const TPaintOp& op : Ops())
    if (op.kind == kind) found.push_back(op);
  return found;
}

QStringList TRecordingPaintDevice::Texts() const {
  QStringList texts;
  for (const TPaintOp& op : OpsOf(TPaintOp::Text))
    texts << op.text;
  return texts;
}

int TRecordingPaintDevice::metric(PaintDeviceMetric metric) const { return ScreenPaintMetric(metric, size_); }
