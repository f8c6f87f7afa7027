/*
 * Builds a PDF font from a report font by finding TrueType outlines (the screen font's, else a
 * fallback) and wrapping their tables in a TTrueTypeSubset. Encode turns text into two-byte glyph
 * numbers and a width, adding glyphs to the subset as it meets new letters. For each glyph it
 * records the width and the first letter it showed. The dictionaries and ToUnicodeMap read what
 * was collected when they are called, so a glyph added later is missing from the widths and the
 * map they wrote.
 */
#include "reports/export/vzPdfFont.h"
#include "reports/engine/rpView.h"
#include <QtGui/QFontMetricsF>
#include <cmath>

namespace {

// The font's raw data when it has TrueType outlines.
QRawFont TrueTypeOf(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  // The outlines are taken from the "glyf" table, so a font with PostScript outlines, which has
  // none, is refused.
  if (raw.isValid() && !raw.fontTable("glyf").isEmpty()) return raw;
  return {};
}

// A name as PDF names and font names allow it: letters and digits only.
QByteArray NamePart(const QString& text) {
  QByteArray name;
  for (const QChar c : text)
    if (c.unicode() < 0x80 && c.isLetterOrNumber()) name += char(c.unicode());
  return name;
}

QByteArray Hex4(uint value) { return QByteArray::number(value, 16).toUpper().rightJustified(4, '0'); }

// A letter as the UTF-16 hexadecimal digits of a CMap.
QByteArray Utf16Hex(char32_t letter) {
  // A letter past U+FFFF becomes a surrogate pair, e.g. U+1F600: rest 0xF600, giving D83D then
  // DE00.
  if (letter < 0x10000) return Hex4(uint(letter));
  const char32_t rest = letter - 0x10000;
  return Hex4(uint(0xD800 + (rest >> 10))) + Hex4(uint(0xDC00 + (rest & 0x3FF)));
}

} // namespace

TVezoPdfFont::TVezoPdfFont(const TVezoFontInfo& info, const QByteArray& subsetTag) : tag_(subsetTag) {
  QFont font = info.ScreenFont();
  // Outlines and metrics are read at 1000 pixels, so font units convert straight to thousandths
  // and the metrics scale by Size/1000 below.
  font.setPixelSize(1000);
  raw_ = TrueTypeOf(font);
  if (!raw_.isValid()) {
    QFont fallback(QStringLiteral("Liberation Sans"));
    fallback.setBold(info.Bold());
    fallback.setItalic(info.Italic());
    fallback.setPixelSize(1000);
    raw_ = TrueTypeOf(fallback);
  }
  if (!raw_.isValid())
    throw ETrueTypeError(
        QStringLiteral("Písmo „%1“ nemá obrysy TrueType, dokument PDF ho nemôže niesť.").arg(info.Name));
  const QRawFont raw = raw_;
  subset_ = std::make_unique<TTrueTypeSubset>([raw](const char* tag) { return raw.fontTable(tag); });
  // One slot per UTF-16 code; letters above U+FFFF are not cached and are looked up on every use.
  glyphOfLetter_.assign(0x10000, 0);
  // Widths and letters start with one entry per glyph the subset already holds; GlyphOf extends
  // them.
  widths_.assign(size_t(subset_->UsedCount()), 0);
  letterOf_.assign(size_t(subset_->UsedCount()), 0);
  for (int g = 0; g < subset_->UsedCount(); ++g)
    widths_[size_t(g)] = ToThousandths(subset_->Advance(g));
  bold_ = raw_.weight() >= QFont::DemiBold;
  italic_ = raw_.style() != QFont::StyleNormal;
  const QString family = raw_.familyName();
  serif_ = family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) ||
           family.contains(QLatin1String("Times"), Qt::CaseInsensitive);
  name_ = NamePart(family);
  const QByteArray style = NamePart(raw_.styleName());
  // E.g. family "Liberation Sans", style "Bold" gives "LiberationSans-Bold"; a regular style adds
  // nothing.
  if (!style.isEmpty() && style != "Regular" && style != "Normal") name_ += '-' + style;
  if (name_.isEmpty()) name_ = "Font";

  const QFontMetricsF metrics(font);
  // E.g. a line width of 60 at 1000 pixels and size 10 gives 0.6, rounded to 1.
  const double perSize = info.Size / 1000.0;
  StrikeoutSize = rpRoundEven(metrics.lineWidth() * perSize);
  StrikeoutPosition = rpRoundEven(metrics.strikeOutPos() * perSize);
  UnderscoreSize = rpRoundEven(metrics.lineWidth() * perSize);
  // The position is one lower than the rounded one the metrics give.
  UnderscorePosition = rpRoundEven(metrics.underlinePos() * perSize) - 1;
}

int TVezoPdfFont::ToThousandths(int fontUnits) const {
  // E.g. an advance of 1229 units in a 2048-unit em gives 600.
  return int(std::lround(fontUnits * 1000.0 / subset_->UnitsPerEm())); // not money: a font's units
}

int TVezoPdfFont::GlyphOf(char32_t letter) {
  if (letter < 0x10000 && glyphOfLetter_[letter] > 0) return glyphOfLetter_[letter] - 1;
  const QString text = QString::fromUcs4(&letter, 1);
  const QList<quint32> found = raw_.glyphIndexesForString(text);
  // A letter the font lacks, or whose lookup finds nothing, uses glyph 0.
  const int glyph = subset_->Use(found.isEmpty() ? 0 : int(found.first()));
  // Use may have added glyphs, so each new one gets its width and an empty letter slot, keeping
  // both vectors as long as the subset.
  for (int g = int(widths_.size()); g < subset_->UsedCount(); ++g) {
    widths_.push_back(ToThousandths(subset_->Advance(g)));
    letterOf_.push_back(0);
  }
  // Only the first letter a glyph shows is kept, and glyph 0 never gets one, so it stays out of
  // the map.
  if (glyph > 0 && letterOf_[size_t(glyph)] == 0) letterOf_[size_t(glyph)] = letter;
  if (letter < 0x10000) glyphOfLetter_[letter] = glyph + 1;
  return glyph;
}

void TVezoPdfFont::Encode(QStringView text, QByteArray& codes, double& width) {
  // Two bytes per UTF-16 unit is the most needed; a surrogate pair yields only two, hence the
  // truncation below.
  codes.resize(2 * text.size());
  char* out = codes.data();
  width = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t letter = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      letter = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    const int glyph = GlyphOf(letter);
    // Widths add up in thousandths: glyphs of 667 and 556 give 1223.
    width += widths_[size_t(glyph)];
    *out++ = char(glyph >> 8);
    *out++ = char(glyph & 0xFF);
  }
  codes.truncate(out - codes.constData());
}

QByteArray TVezoPdfFont::BaseFont() const { return tag_ + '+' + name_; }

QByteArray TVezoPdfFont::Type0Dictionary(int descendant, int toUnicode, const QByteArray& lineEnd) const {
  return "/Type /Font" + lineEnd + "/Subtype /Type0" + lineEnd + "/BaseFont /" + BaseFont() + lineEnd +
         "/Encoding /Identity-H" + lineEnd + "/DescendantFonts [" + QByteArray::number(descendant) + " 0 R]" + lineEnd +
         "/ToUnicode " + QByteArray::number(toUnicode) + " 0 R";
}

QByteArray TVezoPdfFont::CidFontDictionary(int descriptor, const QByteArray& lineEnd) const {
  QByteArray widths;
  for (const int w : widths_)
    widths += (widths.isEmpty() ? "" : " ") + QByteArray::number(w);
  return "/Type /Font" + lineEnd + "/Subtype /CIDFontType2" + lineEnd + "/BaseFont /" + BaseFont() + lineEnd +
         "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>" + lineEnd + "/FontDescriptor " +
         QByteArray::number(descriptor) + " 0 R" + lineEnd + "/CIDToGIDMap /Identity" + lineEnd + "/W [0 [" + widths +
         "]]";
}

QByteArray TVezoPdfFont::DescriptorDictionary(int fontFile, const QByteArray& lineEnd) const {
  const TTrueTypeSubset::TMetrics& m = subset_->Metrics();
  // Symbolic: the glyphs are reached by number, not through a standard encoding.
  const int flags = (m.FixedPitch ? 1 : 0) | (serif_ ? 2 : 0) | 4 | (italic_ ? 64 : 0);
  const auto n = [this](int fontUnits) { return QByteArray::number(ToThousandths(fontUnits)); };
  return "/Type /FontDescriptor" + lineEnd + "/FontName /" + BaseFont() + lineEnd + "/Flags " +
         QByteArray::number(flags) + lineEnd + "/FontBBox [" + n(m.XMin) + ' ' + n(m.YMin) + ' ' + n(m.XMax) + ' ' +
         n(m.YMax) + "]" + lineEnd + "/ItalicAngle " + QByteArray::number(m.ItalicAngle, 'f', 1) + lineEnd +
         "/Ascent " + n(m.Ascent) + lineEnd + "/Descent " + n(m.Descent) + lineEnd + "/CapHeight " + n(m.CapHeight) +
         lineEnd + "/StemV " + QByteArray(bold_ ? "140" : "80") + lineEnd + "/FontFile2 " +
         QByteArray::number(fontFile) + " 0 R";
}

QByteArray TVezoPdfFont::ToUnicodeMap() const {
  QList<QByteArray> pairs;
  // Glyph 0 is skipped; glyphs with no letter get no entry.
  for (size_t g = 1; g < letterOf_.size(); ++g)
    if (letterOf_[g] != 0) pairs.append('<' + Hex4(uint(g)) + "> <" + Utf16Hex(letterOf_[g]) + '>');
  QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // A block holds at most a hundred entries.
  for (qsizetype from = 0; from < pairs.size(); from += 100) {
    const QList<QByteArray> block = pairs.mid(from, 100);
    map += QByteArray::number(block.size()) + " beginbfchar\n" + block.join('\n') + "\nendbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}
