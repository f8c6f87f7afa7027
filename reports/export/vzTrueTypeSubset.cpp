/*
 * Builds a smaller TrueType font file from a source of named tables. FileTables cuts those tables
 * out of a whole font file by its table directory. The constructor checks the tables and records
 * each glyph's place in glyf with its advance and bearing. Use then numbers glyphs for the subset,
 * taking in a composite's parts. FontFile, called after the Use calls, writes glyf, loca and hmtx
 * afresh, adjusts head, hhea and maxp, and lays out the directory and checksums. The constructor's
 * own Use(0) makes the missing-glyph mark subset glyph 0.
 */
#include "reports/export/vzTrueTypeSubset.h"
#include <QtCore/QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Big-endian fields of a table; a field past its end reads as 0.
quint16 U16(const QByteArray& table, qsizetype at) {
  // A negative offset also reads as 0, so a truncated or absent table gives zeros instead of
  // reading out of range.
  if (at < 0 || at + 2 > table.size()) return 0;
  return quint16((uchar(table[at]) << 8) | uchar(table[at + 1]));
}
qint16 S16(const QByteArray& table, qsizetype at) { return qint16(U16(table, at)); }
quint32 U32(const QByteArray& table, qsizetype at) {
  if (at < 0 || at + 4 > table.size()) return 0;
  return (quint32(U16(table, at)) << 16) | U16(table, at + 2);
}
// Unlike the readers these do not check bounds: the caller keeps the field inside the table.
void Put16(QByteArray& table, qsizetype at, quint16 value) { qToBigEndian<quint16>(value, table.data() + at); }
void Put32(QByteArray& table, qsizetype at, quint32 value) { qToBigEndian<quint32>(value, table.data() + at); }
void Append16(QByteArray& out, quint16 value) {
  const char bytes[2] = {char(value >> 8), char(value)};
  out.append(bytes, 2);
}
void Append32(QByteArray& out, quint32 value) {
  Append16(out, quint16(value >> 16));
  Append16(out, quint16(value));
}

// The sum of a table's big-endian words, its last word padded with zeros.
quint32 TableChecksum(const QByteArray& table) {
  quint32 sum = 0;
  // The largest multiple of 4 within the size: for 10 bytes, words at 0 and 4 are summed, then
  // bytes 8 and 9 followed by two zeros.
  const qsizetype whole = table.size() / 4 * 4;
  for (qsizetype i = 0; i < whole; i += 4)
    sum += qFromBigEndian<quint32>(table.constData() + i);
  if (whole < table.size()) {
    char last[4] = {0, 0, 0, 0};
    std::memcpy(last, table.constData() + whole, size_t(table.size() - whole));
    sum += qFromBigEndian<quint32>(last);
  }
  return sum;
}

// The offsets of head's fields the subset reads or rewrites.
constexpr qsizetype kHeadChecksumAdjustment = 8, kHeadUnitsPerEm = 18, kHeadBox = 36, kHeadLocaFormat = 50,
                    kHeadSize = 54;
constexpr qsizetype kHheaAscender = 4, kHheaDescender = 6, kHheaMetricsCount = 34, kHheaSize = 36;
constexpr qsizetype kMaxpGlyphCount = 4, kMaxpSize = 6;
constexpr qsizetype kOs2CapHeight = 88;
constexpr qsizetype kPostItalicAngle = 4, kPostFixedPitch = 12;
// The flags of a composite glyph's part.
constexpr quint16 kArgsAreWords = 0x0001, kHasScale = 0x0008, kMoreParts = 0x0020, kHasXYScale = 0x0040,
                  kHasTwoByTwo = 0x0080;

[[noreturn]] void Fail(const char* what) {
  throw ETrueTypeError(QStringLiteral("Písmo sa nedá vložiť: %1.").arg(QLatin1String(what)));
}

} // namespace

TTrueTypeSubset::TTableSource TTrueTypeSubset::FileTables(const QByteArray& file) {
  // The file is captured by value, so the source outlives the caller's array. The directory counts
  // its tables at offset 4, and each 16-byte record from offset 12 holds the tag, checksum, offset
  // and length.
  return [file](const char* tag) -> QByteArray {
    const int count = U16(file, 4);
    for (int i = 0; i < count; ++i) {
      const qsizetype record = 12 + 16 * qsizetype(i);
      if (record + 16 > file.size()) break;
      if (std::memcmp(file.constData() + record, tag, 4) != 0) continue;
      // Kept as qint64 so that offset plus length cannot wrap; a table reaching past the file
      // reads as absent.
      const qint64 offset = U32(file, record + 8), length = U32(file, record + 12);
      if (offset + length > file.size()) return {};
      return file.mid(qsizetype(offset), qsizetype(length));
    }
    return {};
  };
}

TTrueTypeSubset::TTrueTypeSubset(const TTableSource& tables) {
  head_ = tables("head");
  hhea_ = tables("hhea");
  maxp_ = tables("maxp");
  glyf_ = tables("glyf");
  // These three serve only the constructor, so they are not kept.
  const QByteArray loca = tables("loca"), hmtx = tables("hmtx"), post = tables("post");
  cvt_ = tables("cvt ");
  fpgm_ = tables("fpgm");
  prep_ = tables("prep");
  os2_ = tables("OS/2");
  // The minimum sizes cover every field later read from these three tables.
  if (head_.size() < kHeadSize || hhea_.size() < kHheaSize || maxp_.size() < kMaxpSize) Fail("chýbajú jeho tabuľky");
  if (loca.isEmpty()) Fail("nemá obrysy TrueType");
  unitsPerEm_ = U16(head_, kHeadUnitsPerEm);
  if (unitsPerEm_ < 16 || unitsPerEm_ > 16384) Fail("chybná veľkosť štvorčeka");
  const int count = U16(maxp_, kMaxpGlyphCount);
  // 0 means loca holds halved 16-bit offsets, 1 full 32-bit ones; any other value is refused.
  const int longLoca = S16(head_, kHeadLocaFormat);
  const int metricsCount = U16(hhea_, kHheaMetricsCount);
  if (count == 0 || (longLoca != 0 && longLoca != 1)) Fail("chybná hlavička");
  // hmtx starts with metricsCount pairs of advance and bearing, 4 bytes each.
  if (metricsCount == 0 || metricsCount > count || hmtx.size() < 4 * qsizetype(metricsCount))
    Fail("chybné šírky znakov");
  // loca needs one entry more than the glyphs: for 100 glyphs in the short format, 202 bytes.
  if (loca.size() < (qsizetype(count) + 1) * (longLoca ? 4 : 2)) Fail("chybný zoznam obrysov");
  const auto location = [&](int glyph) -> qint64 {
    return longLoca ? qint64(U32(loca, 4 * qsizetype(glyph))) : 2 * qint64(U16(loca, 2 * qsizetype(glyph)));
  };
  glyphs_.resize(size_t(count));
  for (int g = 0; g < count; ++g) {
    TGlyph& glyph = glyphs_[size_t(g)];
    const qint64 start = location(g), end = location(g + 1);
    // A reversed or overlong range leaves the glyph empty (offset and size 0).
    if (start <= end && end <= glyf_.size()) {
      glyph.Offset = qsizetype(start);
      glyph.Size = qsizetype(end - start);
    }
    // Glyphs past the pairs reuse the last advance and read their bearing from the array after the
    // pairs. With 3 pairs, glyph 5 takes pair 2's advance and the bearing at 12 + 2 × 2 = 16.
    const int metric = std::min(g, metricsCount - 1);
    glyph.Advance = U16(hmtx, 4 * qsizetype(metric));
    glyph.LeftBearing = g < metricsCount ? S16(hmtx, 4 * qsizetype(g) + 2)
                                         : S16(hmtx, 4 * qsizetype(metricsCount) + 2 * qsizetype(g - metricsCount));
  }
  metrics_.Ascent = S16(hhea_, kHheaAscender);
  metrics_.Descent = S16(hhea_, kHheaDescender);
  // Without a long enough OS/2 table the cap height falls back to the ascent.
  metrics_.CapHeight = os2_.size() >= kOs2CapHeight + 2 ? S16(os2_, kOs2CapHeight) : metrics_.Ascent;
  metrics_.XMin = S16(head_, kHeadBox);
  metrics_.YMin = S16(head_, kHeadBox + 2);
  metrics_.XMax = S16(head_, kHeadBox + 4);
  metrics_.YMax = S16(head_, kHeadBox + 6);
  // A signed 16.16 fixed number: 0xFFF40000 gives -12.0.
  metrics_.ItalicAngle = qint32(U32(post, kPostItalicAngle)) / 65536.0;
  metrics_.FixedPitch = U32(post, kPostFixedPitch) != 0;
  newNumbers_.assign(size_t(count), -1);
  Use(0);
}

bool TTrueTypeSubset::PartPositions(const TGlyph& glyph, QList<qsizetype>& positions) const {
  positions.clear();
  if (glyph.Size == 0) return true;
  // Fewer than 10 bytes cannot hold a glyph's header of contour count and bounding box.
  if (glyph.Size < 10) return false;
  const QByteArray& data = glyf_;
  const qsizetype end = glyph.Offset + glyph.Size;
  // A negative contour count marks a composite glyph.
  if (S16(data, glyph.Offset) >= 0) return true; // a simple glyph: contours of its own
  qsizetype at = glyph.Offset + 10;
  for (;;) {
    if (at + 4 > end) return false;
    const quint16 flags = U16(data, at);
    // Each part record holds flags and a glyph number, then two arguments of 1 or 2 bytes each,
    // then an optional transform; the glyph number's position is kept.
    positions.append(at + 2);
    // With word arguments and a single scale a part takes 4 + 4 + 2 = 10 bytes.
    at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kHasScale)
      at += 2;
    else if (flags & kHasXYScale)
      at += 4;
    else if (flags & kHasTwoByTwo)
      at += 8;
    // A part running past the glyph's end makes the whole glyph malformed.
    if (at > end) return false;
    if (!(flags & kMoreParts)) return true;
  }
}

int TTrueTypeSubset::Use(int glyph) {
  if (glyph < 0 || glyph >= GlyphCount()) return 0;
  if (newNumbers_[size_t(glyph)] >= 0) return newNumbers_[size_t(glyph)];
  // Parts are taken in as they are met; each glyph is looked at once, so a
  // font whose composites refer to each other in a circle still ends.
  std::vector<int> pending{glyph};
  // The glyph is numbered before its parts, so a composite always comes before the parts it first
  // brings in.
  newNumbers_[size_t(glyph)] = int(used_.size());
  used_.push_back(glyph);
  QList<qsizetype> parts;
  while (!pending.empty()) {
    const int current = pending.back();
    pending.pop_back();
    // A malformed composite brings no parts; GlyphData later leaves it empty.
    if (!PartPositions(glyphs_[size_t(current)], parts)) continue;
    for (const qsizetype at : parts) {
      const int part = U16(glyf_, at);
      // A part number outside the font is not taken in; GlyphData empties such a glyph.
      if (part >= GlyphCount() || newNumbers_[size_t(part)] >= 0) continue;
      newNumbers_[size_t(part)] = int(used_.size());
      used_.push_back(part);
      pending.push_back(part);
    }
  }
  return newNumbers_[size_t(glyph)];
}

int TTrueTypeSubset::Advance(int subsetGlyph) const {
  if (subsetGlyph < 0 || subsetGlyph >= UsedCount()) return 0;
  return glyphs_[size_t(used_[size_t(subsetGlyph)])].Advance;
}

QByteArray TTrueTypeSubset::GlyphData(int oldGlyph) const {
  const TGlyph& glyph = glyphs_[size_t(oldGlyph)];
  QList<qsizetype> parts;
  // A malformed glyph is left empty rather than carried with parts the subset lacks.
  if (!PartPositions(glyph, parts)) return {};
  // The part numbers in this copy are rewritten below; the positions found in glyf are shifted by
  // the glyph's offset.
  QByteArray data = glyf_.mid(glyph.Offset, glyph.Size);
  for (const qsizetype at : parts) {
    const int part = U16(glyf_, at);
    if (part >= GlyphCount()) return {};
    // Use met the same positions, so every part here already has its subset number.
    Put16(data, at - glyph.Offset, quint16(newNumbers_[size_t(part)]));
  }
  return data;
}

QByteArray TTrueTypeSubset::FontFile() const {
  const int count = UsedCount();
  QByteArray glyf, loca, hmtx;
  for (const int old : used_) {
    // Each loca entry is the glyph's start; glyphs are padded to 4 bytes and loca is always
    // written in the long format.
    Append32(loca, quint32(glyf.size()));
    glyf += GlyphData(old);
    glyf.append((4 - glyf.size() % 4) % 4, '\0');
    Append16(hmtx, quint16(glyphs_[size_t(old)].Advance));
    Append16(hmtx, quint16(glyphs_[size_t(old)].LeftBearing));
  }
  Append32(loca, quint32(glyf.size()));
  // head and hhea are cut to their fixed sizes, maxp copied whole.
  QByteArray head = head_.left(kHeadSize), hhea = hhea_.left(kHheaSize), maxp = maxp_;
  // Zeroed so that the file's checksum below is taken without the old adjustment.
  Put32(head, kHeadChecksumAdjustment, 0);
  Put16(head, kHeadLocaFormat, 1);
  // hmtx above holds a full pair for every glyph, so all of them count as long metrics.
  Put16(hhea, kHheaMetricsCount, quint16(count));
  Put16(maxp, kMaxpGlyphCount, quint16(count));

  // In the order of their tags, as the table directory lists them; the
  // outlines and metrics always, the others when the font has them.
  const struct {
    const char* tag;
    const QByteArray* table;
    bool optional;
  } all[] = {{"OS/2", &os2_, true},  {"cvt ", &cvt_, true},  {"fpgm", &fpgm_, true}, {"glyf", &glyf, false},
             {"head", &head, false}, {"hhea", &hhea, false}, {"hmtx", &hmtx, false}, {"loca", &loca, false},
             {"maxp", &maxp, false}, {"prep", &prep_, true}};
  QList<std::pair<const char*, const QByteArray*>> tables;
  for (const auto& entry : all)
    if (!entry.optional || !entry.table->isEmpty()) tables.append({entry.tag, entry.table});
  const int tableCount = int(tables.size());
  // power becomes the largest power of two not above the table count and selector its exponent: 7
  // tables give 4 and 2, search range 64, range shift 48.
  int power = 1, selector = 0;
  while (power * 2 <= tableCount) {
    power *= 2;
    ++selector;
  }
  QByteArray file;
  Append32(file, 0x00010000);
  Append16(file, quint16(tableCount));
  Append16(file, quint16(16 * power));
  Append16(file, quint16(selector));
  Append16(file, quint16(16 * (tableCount - power)));
  // Table data starts after the 12-byte header and one 16-byte record per table.
  qsizetype offset = 12 + 16 * qsizetype(tableCount);
  qsizetype headAt = 0;
  for (const auto& [tag, table] : tables) {
    file.append(tag, 4);
    Append32(file, TableChecksum(*table));
    Append32(file, quint32(offset));
    Append32(file, quint32(table->size()));
    if (table == &head) headAt = offset;
    // Offsets step by the padded size, matching the padding appended to each table below.
    offset += (table->size() + 3) / 4 * 4;
  }
  for (const auto& table : tables) {
    file += *table.second;
    file.append((4 - file.size() % 4) % 4, '\0');
  }
  // head's checksum was taken with the adjustment at 0; the adjustment is set so that the whole
  // file's word sum comes to the constant TrueType fixes.
  Put32(file, headAt + kHeadChecksumAdjustment, 0xB1B0AFBAu - TableChecksum(file));
  return file;
}
