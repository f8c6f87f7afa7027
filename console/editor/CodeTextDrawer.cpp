/*
 * Draws text runs on a grid of equal cells. A process-wide manager keeps ref-counted font records,
 * keyed by the font with italic, underline and strike-out cleared, so the style variants of one
 * base font share a record. A font stock holds one record and builds each of its sixteen style
 * variants, with their metrics, the first time that variant is asked for. The drawer sizes the
 * cell from a measuring style and draws in a current style. BeginDrawing and EndDrawing nest on
 * one painter, and SpacedTextOut picks one of three ways to place letters in the cells.
 */
#include "console/editor/CodeTextDrawer.h"
#include "core/gui/ColorConvert.h"
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>

// Each of the font's four flags maps to one style bit, giving a value from 0 to 15.
TFontStyles StyleOf(const QFont& font) {
  TFontStyles style = 0;
  if (font.bold()) style |= fsBold;
  if (font.italic()) style |= fsItalic;
  if (font.underline()) style |= fsUnderline;
  if (font.strikeOut()) style |= fsStrikeOut;
  return style;
}

namespace {

// Below U+0300 the fixed-pitch fonts have every glyph and no combining marks,
// so a run can be written in one piece when the font's advance is the cell.
bool FitsTheGrid(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
}

} // namespace

TheFontsInfoManager& TheFontsInfoManager::Instance() {
  static TheFontsInfoManager manager;
  return manager;
}

// Weight is not cleared, so a bold base font gets a record of its own. A font with an existing key
// reuses that record. Every call adds one reference, and each must be matched by ReleaseFontInfo.
TSharedFontInfo* TheFontsInfoManager::AcquireFontInfo(const QFont& font) {
  QFont normalised = font;
  normalised.setItalic(false);
  normalised.setUnderline(false);
  normalised.setStrikeOut(false);
  const QString key = normalised.key();
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->Key == key; });
  if (it == entries_.end()) {
    auto entry = std::make_unique<TSharedFontInfo>();
    entry->BaseFont = normalised;
    entry->Key = key;
    entries_.push_back(std::move(entry));
    it = entries_.end() - 1;
  }
  ++(*it)->RefCount;
  return it->get();
}

// When the last reference goes, the record is destroyed, and the pointer must not be used again.
void TheFontsInfoManager::ReleaseFontInfo(TSharedFontInfo* info) {
  if (--info->RefCount > 0) return;
  std::erase_if(entries_, [info](const auto& e) { return e.get() == info; });
}

TheFontStock::TheFontStock(const QFont& font) { SetBaseFont(font); }

TheFontStock::~TheFontStock() { TheFontsInfoManager::Instance().ReleaseFontInfo(info_); }

// The new record is acquired before the old one is released. A font with the same key therefore
// finds its own record, drops the extra reference and keeps the style it already had.
void TheFontStock::SetBaseFont(const QFont& font) {
  TSharedFontInfo* info = TheFontsInfoManager::Instance().AcquireFontInfo(font);
  if (info == info_) {
    TheFontsInfoManager::Instance().ReleaseFontInfo(info);
    return;
  }
  if (info_) TheFontsInfoManager::Instance().ReleaseFontInfo(info_);
  info_ = info;
  current_ = nullptr;
  SetStyle(StyleOf(font));
}

// Variants are cached in the shared record, so stocks on the same base font build each style once.
// The advance is measured on 'M', both rounded and exact.
void TheFontStock::SetStyle(TFontStyles style) {
  Q_ASSERT(style < 16);
  TStyleFontData& data = info_->Styles[style];
  current_ = &data;
  if (data.Font) return;
  QFont font = info_->BaseFont;
  font.setWeight(style & fsBold ? QFont::Bold : QFont::Normal);
  font.setItalic(style & fsItalic);
  font.setUnderline(style & fsUnderline);
  font.setStrikeOut(style & fsStrikeOut);
  const QFontMetrics metrics(font);
  data.Font = font;
  data.Advance = metrics.horizontalAdvance(u'M');
  data.ExactAdvance = QFontMetricsF(font).horizontalAdvance(u'M');
  data.Glyphs = QRawFont::fromFont(font);
  data.Height = metrics.height();
  data.Ascent = metrics.ascent();
}

// The stock member has already acquired the font, so SetBaseFont finds the same record; it then
// sets the cell and the current style.
TheTextDrawer::TheTextDrawer(TFontStyles measuringStyle, const QFont& font)
    : stock_(font), measuringStyle_(measuringStyle) {
  SetBaseFont(font);
}

// The cell comes from the measuring style; the current style then follows the font's own flags.
void TheTextDrawer::SetBaseFont(const QFont& font) {
  stock_.SetBaseFont(font);
  stock_.SetStyle(measuringStyle_);
  cellWidth_ = stock_.CharAdvance();
  cellHeight_ = stock_.CharHeight();
  SetStyle(StyleOf(font));
}

void TheTextDrawer::SetBaseStyle(TFontStyles style) {
  if (style == measuringStyle_) return;
  measuringStyle_ = style;
  // Only the cell changes; the current font stays until the next SetStyle.
  stock_.SetStyle(style);
  cellWidth_ = stock_.CharAdvance();
  cellHeight_ = stock_.CharHeight();
}

void TheTextDrawer::SetStyle(TFontStyles style) {
  stock_.SetStyle(style);
  currentFont_ = stock_.CurrentFont();
  ascent_ = stock_.CharAscent();
  // Rounded to the cell, 7.8 px letters drift from it by a cell in 40.
  fitsCells_ = QFontInfo(currentFont_).fixedPitch() && stock_.ExactCharAdvance() == qreal(cellWidth_);
  if (painter_) painter_->setFont(currentFont_);
}

// Only one painter is held at a time. Nested calls just count depth, and the save made here is
// restored at the outermost EndDrawing, which undoes the font, pen and clip set while drawing.
void TheTextDrawer::BeginDrawing(QPainter* painter) {
  if (painter != painter_) {
    Q_ASSERT(painter_ == nullptr && depth_ == 0);
    painter_ = painter;
    painter_->save();
    painter_->setFont(currentFont_);
  }
  ++depth_;
}

void TheTextDrawer::EndDrawing() {
  Q_ASSERT(depth_ > 0);
  if (--depth_ > 0) return;
  painter_->restore();
  painter_ = nullptr;
}

// y is the row's top, so the baseline is y plus the ascent. Letter i sits at x + i·cell: with x 10
// and a cell of 8, the third letter lands at 26.
void TheTextDrawer::SpacedTextOut(int x, int y, bool opaque, const QRect& clip, QStringView text) {
  if (!painter_) return;
  QPainter& painter = *painter_;
  if (opaque) painter.fillRect(clip, ToQColor(backColor_));
  if (text.isEmpty() || clip.isEmpty()) return;
  // The clip holds for this run only.
  const bool clipped = painter.hasClipping();
  // An outer clip is saved and intersected, then restored afterwards; without one, clipping is
  // simply switched off after the run.
  if (clipped) painter.save();
  painter.setClipRect(clip, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.setPen(ToQColor(foreColor_));
  const int baseline = y + ascent_;
  const int cell = CharWidth();
  // A single drawText lets the font's own advances place the letters. That only matches the grid
  // when those advances equal the cell.
  if (fitsCells_ && charExtra_ == 0 && FitsTheGrid(text)) {
    painter.drawText(QPoint(x, baseline), text.toString());
  } else if (charExtra_ != 0 || !WriteGlyphsInCells(painter, x, baseline, text)) {
    // Letter by letter, so that another font stands in for a missing glyph.
    for (qsizetype i = 0; i < text.size(); ++i) {
      // A surrogate pair is drawn as one string at its first unit's cell, and the letter after it
      // lands two cells on.
      const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
      painter.drawText(QPoint(x + int(i) * cell, baseline), text.mid(i, pair ? 2 : 1).toString());
      if (pair) ++i;
    }
  }
  if (clipped)
    painter.restore();
  else
    painter.setClipping(false);
}

// Returns false, so the caller draws letter by letter, when the raw font is invalid, when the
// glyph count differs from the cell count, or when any glyph index is 0.
bool TheTextDrawer::WriteGlyphsInCells(QPainter& painter, int x, int baseline, QStringView text) const {
  const QRawFont& font = stock_.CurrentGlyphs();
  if (!font.isValid()) return false;
  const QList<quint32> glyphs = font.glyphIndexesForString(text.toString());
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  const int cell = CharWidth();
  for (qsizetype i = 0; i < text.size(); ++i) {
    positions.append(QPointF(x + int(i) * cell, baseline));
    // A character of two units takes two cells, as the caret counts it.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  }
  if (glyphs.size() != positions.size() || glyphs.contains(0u)) return false;
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline(currentFont_.underline());
  run.setStrikeOut(currentFont_.strikeOut());
  // The positions are already absolute, so the run is drawn from the origin.
  painter.drawGlyphRun(QPointF(0, 0), run);
  return true;
}

// Ink is the advance plus how far the glyph reaches past it (a negative right bearing). With an
// advance of 8, a right bearing of −2 and a cell of 8, the overhang is 2.
int TheTextDrawer::Overhang(QChar c) const {
  const QFontMetrics metrics(currentFont_);
  const int ink = metrics.horizontalAdvance(c) + qMax(0, -metrics.rightBearing(c));
  return qMax(0, ink - CharWidth());
}
