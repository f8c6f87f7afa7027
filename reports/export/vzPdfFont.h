#pragma once
#include "reports/export/vzExportFilter.h"
#include "reports/export/vzTrueTypeSubset.h"
#include <QtGui/QRawFont>
#include <memory>
#include <vector>

// A font of the PDF export: the TrueType font the screen draws a report's
// font with, carried in the document as the subset of the glyphs its texts
// show, so that the document looks the same on every machine. Texts are
// written as two-byte glyph numbers of the subset (a CID font with the
// identity encoding); a map from those numbers back to the letters lets a
// reader copy and search the text.
class TVezoPdfFont {
public:
  // The font the screen uses for `font` (its size aside). A font without
  // TrueType outlines is replaced by Liberation Sans of the same weight and
  // slant; when that fails too, ETrueTypeError. `subsetTag`: six capital
  // letters that tell this subset from others of the same font.
  TVezoPdfFont(const TVezoFontInfo& font, const QByteArray& subsetTag);

  // The text as the bytes of a PDF string (two per letter, high byte first)
  // in `codes`, whose room is kept for the next text, taking new letters into
  // the subset; `width` gets its width in thousandths of the font size.
  void Encode(QStringView text, QByteArray& codes, double& width);
  // The number of glyphs in a string Encode wrote.
  static qsizetype GlyphCount(const QByteArray& codes) { return codes.size() / 2; }

  // "ABCDEF+LiberationSans-Bold": the subset's tag and the font's name.
  QByteArray BaseFont() const;
  // The dictionaries of the font's objects (entries separated by `lineEnd`),
  // given the numbers of the objects they refer to.
  QByteArray Type0Dictionary(int descendant, int toUnicode, const QByteArray& lineEnd) const;
  QByteArray CidFontDictionary(int descriptor, const QByteArray& lineEnd) const;
  QByteArray DescriptorDictionary(int fontFile, const QByteArray& lineEnd) const;
  // The font file of the subset.
  QByteArray FontFile() const { return subset_->FontFile(); }
  // The map from glyph numbers to letters (a ToUnicode CMap).
  QByteArray ToUnicodeMap() const;

  // The rules drawn under and through the text, in points at the size the
  // font was first used with.
  int UnderscoreSize = 0, UnderscorePosition = -1, StrikeoutSize = 0, StrikeoutPosition = 0;

private:
  int GlyphOf(char32_t letter);
  int ToThousandths(int fontUnits) const;

  QRawFont raw_;
  std::unique_ptr<TTrueTypeSubset> subset_;
  QByteArray tag_, name_;
  bool bold_ = false, italic_ = false, serif_ = false;
  std::vector<int> glyphOfLetter_; // per UTF-16 code, the subset's glyph + 1 (0: not looked up yet)
  std::vector<int> widths_;        // per glyph of the subset, thousandths of the size
  std::vector<char32_t> letterOf_; // per glyph of the subset, the letter it shows (0: none)
};
