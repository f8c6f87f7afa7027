#pragma once
#include "core/Exception.h"
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <functional>
#include <vector>

// Raised when a font's tables are missing or do not hold together.
class ETrueTypeError : public Exception {
public:
  using Exception::Exception;
};

// A TrueType font cut down to the glyphs a document uses, for a PDF to carry
// it. The used glyphs are numbered anew in the order of their first use
// (0 stays the missing-glyph mark); a composite glyph brings its parts. The
// font file keeps the outlines, metrics and hinting programs, nothing else:
// a PDF maps its text codes to glyphs itself.
class TTrueTypeSubset {
public:
  // A table of the font by its tag ("glyf"); empty when the font has none.
  using TTableSource = std::function<QByteArray(const char* tag)>;

  // Reads the tables the subset is made of; throws ETrueTypeError when the
  // font has no TrueType outlines or its tables contradict each other.
  explicit TTrueTypeSubset(const TTableSource& tables);
  // The tables of a font file (TrueType, or OpenType with TrueType outlines).
  static TTableSource FileTables(const QByteArray& file);

  int UnitsPerEm() const { return unitsPerEm_; }
  // The glyphs of the whole font.
  int GlyphCount() const { return int(glyphs_.size()); }
  // The subset's number of a glyph of the font, taken in with its parts when
  // new; a glyph the font does not have is the missing-glyph mark (0).
  int Use(int glyph);
  int UsedCount() const { return int(used_.size()); }
  // The advance width of a glyph of the subset, in font units.
  int Advance(int subsetGlyph) const;
  // The font file holding the used glyphs under their new numbers.
  QByteArray FontFile() const;

  // What a PDF font descriptor states, in font units.
  struct TMetrics {
    int Ascent = 0, Descent = 0, CapHeight = 0;
    int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    double ItalicAngle = 0;
    bool FixedPitch = false;
  };
  const TMetrics& Metrics() const { return metrics_; }

private:
  struct TGlyph {
    qsizetype Offset = 0, Size = 0; // in glyf; a glyph that does not fit is empty
    int Advance = 0, LeftBearing = 0;
  };
  // The positions of a composite glyph's part numbers in its data; empty for
  // a simple glyph; false when the glyph is malformed.
  bool PartPositions(const TGlyph& glyph, QList<qsizetype>& positions) const;
  QByteArray GlyphData(int oldGlyph) const;

  QByteArray head_, hhea_, maxp_, glyf_, cvt_, fpgm_, prep_, os2_;
  int unitsPerEm_ = 0;
  std::vector<TGlyph> glyphs_;
  std::vector<int> newNumbers_; // per glyph of the font, -1 when unused
  std::vector<int> used_;       // per glyph of the subset, its glyph in the font
  TMetrics metrics_;
};
