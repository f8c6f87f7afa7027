#include "reports/export/vzTrueTypeSubset.h"
#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>
#include <gtest/gtest.h>

namespace {

const QString kSansFile = QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");

QByteArray SansFile() {
  QFile file(kSansFile);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("install fonts-liberation");
  return file.readAll();
}

// The glyph numbers of the letters in the font.
QList<quint32> GlyphsOf(const QRawFont& font, const QString& letters) { return font.glyphIndexesForString(letters); }

// Where a table lies in a font file.
std::pair<qsizetype, qsizetype> TablePlace(const QByteArray& file, const char* tag) {
  const int count = qFromBigEndian<quint16>(file.constData() + 4);
  for (int i = 0; i < count; ++i) {
    const char* record = file.constData() + 12 + 16 * i;
    if (std::memcmp(record, tag, 4) == 0)
      return {qFromBigEndian<quint32>(record + 8), qFromBigEndian<quint32>(record + 12)};
  }
  return {-1, 0};
}

// The subset of "Aáčx" read back by the font engine the screen uses: every
// glyph keeps its outline (the accented letters are made of parts, which
// come with them) and its advance, under its new number.
TEST(TrueTypeSubset, KeepsTheOutlinesAndWidthsOfTheGlyphsUsed) {
  const QByteArray file = SansFile();
  const QRawFont original(file, 100);
  ASSERT_TRUE(original.isValid());
  TTrueTypeSubset subset(TTrueTypeSubset::FileTables(file));
  EXPECT_EQ(subset.UnitsPerEm(), 2048);
  const QList<quint32> glyphs = GlyphsOf(original, QStringLiteral("Aáčx"));
  QList<int> numbers;
  for (const quint32 glyph : glyphs)
    numbers.append(subset.Use(int(glyph)));
  EXPECT_EQ(numbers[0], 1) << "0 stays the missing-glyph mark; the first letter used is 1";
  EXPECT_EQ(subset.Use(int(glyphs[0])), numbers[0]) << "a glyph used again keeps its number";
  EXPECT_GT(subset.UsedCount(), 5) << "the accented letters bring their parts";
  EXPECT_LT(subset.UsedCount(), 12);
  EXPECT_EQ(subset.Use(100000), 0) << "a glyph the font lacks";

  const QByteArray made = subset.FontFile();
  EXPECT_LT(made.size(), file.size() / 10);
  const QRawFont reread(made, 100);
  ASSERT_TRUE(reread.isValid());
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    const QRectF before = original.pathForGlyph(glyphs[i]).boundingRect();
    const QRectF after = reread.pathForGlyph(quint32(numbers[i])).boundingRect();
    EXPECT_FALSE(after.isEmpty()) << i;
    EXPECT_EQ(before, after) << "letter " << i;
    const quint32 oldGlyph = glyphs[i], newGlyph = quint32(numbers[i]);
    EXPECT_EQ(original.advancesForGlyphIndexes({oldGlyph}), reread.advancesForGlyphIndexes({newGlyph}));
  }
  // Our own reading agrees: the made font has exactly the glyphs used.
  TTrueTypeSubset again(TTrueTypeSubset::FileTables(made));
  EXPECT_EQ(again.GlyphCount(), subset.UsedCount());
  // The file's checksum adjustment makes the whole file sum to the magic number.
  quint32 sum = 0;
  for (qsizetype at = 0; at + 4 <= made.size(); at += 4)
    sum += qFromBigEndian<quint32>(made.constData() + at);
  EXPECT_EQ(made.size() % 4, 0);
  EXPECT_EQ(sum, 0xB1B0AFBAu);
}

// Fonts that do not hold together: refused with the subset's own error, or
// read with the broken glyph left empty; never a read out of bounds or a
// loop without end.
TEST(TrueTypeSubset, RefusesOrEmptiesWhatDoesNotHoldTogether) {
  const QByteArray file = SansFile();
  const QRawFont original(file, 100);
  const int aacute = int(GlyphsOf(original, QStringLiteral("á")).first());
  TTrueTypeSubset small(TTrueTypeSubset::FileTables(file));
  const int composite = small.Use(aacute);
  const QByteArray made = small.FontFile();
  const auto [glyf, glyfSize] = TablePlace(made, "glyf");
  const auto [loca, locaSize] = TablePlace(made, "loca");
  ASSERT_GT(glyf, 0);
  // The composite's first part number (its glyph data starts at its loca entry).
  const quint32 compositeAt = qFromBigEndian<quint32>(made.constData() + loca + 4 * composite);
  const qsizetype firstPart = glyf + qsizetype(compositeAt) + 10 + 2;

  const auto patched = [&](qsizetype at, quint16 value) {
    QByteArray bytes = made;
    qToBigEndian<quint16>(value, bytes.data() + at);
    return bytes;
  };
  const struct {
    const char* what;
    QByteArray font;
    bool refused;
  } cases[] = {
      {"empty file", QByteArray(), true},
      {"cut after the table directory", made.left(200), true},
      {"no glyph table", QByteArray(made).replace("loca", "xxxx"), true},
      {"a composite made of itself", patched(firstPart, quint16(composite)), false},
      {"a composite of a glyph the font lacks", patched(firstPart, 0xFFFF), false},
      {"a glyph ending past its table", patched(loca + 4 * qsizetype(composite) + 4, 0xFFFF), false},
      {"no glyphs", patched(TablePlace(made, "maxp").first + 4, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      TTrueTypeSubset subset(TTrueTypeSubset::FileTables(c.font));
      EXPECT_FALSE(c.refused);
      for (int glyph = 0; glyph < subset.GlyphCount(); ++glyph)
        subset.Use(glyph);
      const QByteArray again = subset.FontFile();
      EXPECT_EQ(TTrueTypeSubset(TTrueTypeSubset::FileTables(again)).GlyphCount(), subset.UsedCount());
    } catch (const ETrueTypeError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Písmo"))) << e.what();
    }
  }
}

} // namespace
