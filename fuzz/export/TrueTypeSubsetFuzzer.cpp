// Font files as a machine may hold them, cut down to the glyphs a document
// uses as the PDF export does. Whatever the bytes, a refusal is the subset's
// own error, and a subset once made reads back as a font of exactly the
// glyphs used.
#include "reports/export/vzTrueTypeSubset.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    TTrueTypeSubset subset(TTrueTypeSubset::FileTables(file));
    // Some glyphs spread over the font, and numbers it does not have.
    const int count = subset.GlyphCount();
    for (int glyph = count - 1; glyph > 0; glyph /= 3)
      subset.Use(glyph);
    if (subset.Use(count) != 0 || subset.Use(-1) != 0) std::abort();
    for (int g = 0; g < subset.UsedCount(); ++g)
      (void)subset.Advance(g);
    const QByteArray made = subset.FontFile();
    const TTrueTypeSubset again(TTrueTypeSubset::FileTables(made));
    if (again.GlyphCount() != subset.UsedCount()) std::abort();
  } catch (const ETrueTypeError&) {
  }
  return 0;
}
