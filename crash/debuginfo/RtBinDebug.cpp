/*
 * Reads and writes a module's binary debug data: a fixed header, four delta-coded tables keyed by
 * code offset, a names area, and an optional block of inlined calls located through a trailer. The
 * scanner checks the header and the optional checksum once, in its constructor. It decodes each
 * table whole on its first lookup, keeps the result, and answers lookups by picking the last entry
 * at or below an offset. Names are stored once and referred to by their position in the names
 * area, in one of three forms. The writer gathers entries and names in any order and sorts each
 * table by address. Data() then builds the header, tables, names, inline block and trailer, and
 * adds the checksum last because it covers everything before it.
 */
#include "crash/debuginfo/RtBinDebug.h"
#include <algorithm>

using namespace RtBinDebug;

namespace {

// 1..10 "0".."9", 11..36 "A".."Z", 37..62 "a".."z", 63 "_"; 0 for any other character.
int PackedCode(QChar ch) {
  const char16_t c = ch.unicode();
  if (c >= '0' && c <= '9') return c - '0' + 1;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 11;
  if (c >= 'a' && c <= 'z') return c - 'a' + 37;
  if (c == '_') return 63;
  return 0;
}

// The inverse of PackedCode for codes 1 to 63; ReadPacked stops at code 0 before calling it.
QChar PackedChar(int code) {
  if (code <= 10) return QChar(u'0' + code - 1);
  if (code <= 36) return QChar(u'A' + code - 11);
  if (code <= 62) return QChar(u'a' + code - 37);
  return QChar(u'_');
}

// Reads packed characters from pos until code 0 or the longest name; none
// when the name leaves the data.
std::optional<QString> ReadPacked(TRtByteView data, quint64 pos) {
  QString name;
  for (int index = 0; index < kMaxPackedNameLength; ++index) {
    // Each group of four codes takes three bytes, so index 5 reads from pos + 3.
    const quint64 group = pos + quint64(index / 4) * 3;
    int code = 0;
    // Codes are packed low bits first. Code 0 is bits 0-5 of the first byte; code 1 is that byte's
    // bits 6-7 plus bits 0-3 of the second byte. Code 2 is bits 4-7 of the second byte plus bits
    // 0-1 of the third; code 3 is bits 2-7 of the third. Only the bytes a code needs are read, so
    // a name whose last group is cut short can still decode.
    switch (index % 4) {
    case 0: {
      const auto b0 = data.U8(group);
      if (!b0) return std::nullopt;
      code = *b0 & 0x3F;
      break;
    }
    case 1: {
      const auto b0 = data.U8(group), b1 = data.U8(group + 1);
      if (!b0 || !b1) return std::nullopt;
      code = (*b0 >> 6) | ((*b1 & 0x0F) << 2);
      break;
    }
    case 2: {
      const auto b1 = data.U8(group + 1), b2 = data.U8(group + 2);
      if (!b1 || !b2) return std::nullopt;
      code = (*b1 >> 4) | ((*b2 & 0x03) << 4);
      break;
    }
    default: {
      const auto b2 = data.U8(group + 2);
      if (!b2) return std::nullopt;
      code = *b2 >> 2;
      break;
    }
    }
    // A name of kMaxPackedNameLength characters ends without its 0 code being read.
    if (code == 0) break;
    name.append(PackedChar(code));
  }
  return name;
}

// Bytes up to a 0 byte, each combined with the scrambling value unless it is that value.
std::optional<QString> ReadScrambled(TRtByteView data, quint64 pos) {
  QByteArray bytes;
  for (;; ++pos) {
    const auto b = data.U8(pos);
    if (!b) return std::nullopt;
    if (*b == 0) break;
    // Only the scrambling value itself would turn into 0 when combined, so it is kept as it is,
    // and 0 stays free to end the name.
    bytes.append(char(*b == kNameScramble ? *b : *b ^ kNameScramble));
  }
  return QString::fromUtf8(bytes);
}

} // namespace

bool ReadBinDebugNumber(TRtByteView data, quint64& pos, quint32& value) {
  value = 0;
  // Reads five bytes at most, at shifts 0 to 28, and only the low 4 bits of a fifth byte fit in 32
  // bits. For example, bytes 0x96 0x01 give 0x16 + (1 << 7) = 150.
  for (int shift = 0; shift < 35; shift += 7) {
    const auto b = data.U8(pos);
    if (!b) return false;
    // pos has already moved past the bytes read when a later byte fails.
    ++pos;
    value |= quint32(*b & 0x7F) << shift;
    if (!(*b & 0x80)) return true;
  }
  return false;
}

quint32 BinDebugChecksum(TRtByteView data) {
  quint32 sum = 0;
  // Only whole words count; a trailing partial word is left out of the sum.
  for (quint64 at = 0; at + 4 <= data.Size(); at += 4) {
    quint32 word = 0;
    for (quint64 i = 0; i < 4; ++i) {
      const quint64 offset = at + i;
      // The checksum field at 29..32 is not word-aligned: its first three bytes lie in the word at
      // 28 and its last in the word at 32. Both parts read as zero, so the stored value never
      // counts toward its own sum.
      const bool inChecksum = offset >= kChecksumOffset && offset < kChecksumOffset + 4;
      word |= quint32(inChecksum ? 0 : data.Data()[offset]) << (8 * i);
    }
    sum += word;
  }
  return sum;
}

// ---------------------------------------------------------------- scanner

TRtBinDebugScanner::TRtBinDebugScanner(TRtByteView data, bool cacheData) : data_(data), cacheData_(cacheData) {
  // Any failed check leaves valid_ false, and every lookup then answers empty or none. A size
  // above the header keeps the header reads below inside the data.
  if (data.Size() <= kHeaderSize || data.Size() % 4 != 0) return;
  if (data.U32(0) != kSignature || data.U8(4) != kVersion) return;
  // When byte 33 is 0, the checksum is not checked at all.
  if (*data.U8(kChecksumPresentOffset) != 0) {
    // The words' sum less the stored checksum, turned right by 8 bits, is the
    // checksum: the stored bytes straddle two words, which turns them left by 8.
    const quint32 stored = *data.U32(kChecksumOffset);
    quint32 sum = 0;
    for (quint64 at = 0; at < data.Size(); at += 4)
      sum += *data.U32(at);
    const quint32 s = sum - stored;
    if (((s >> 8) | (s << 24)) != stored) return;
  }
  valid_ = true;
}

QString TRtBinDebugScanner::DecodeName(quint32 reference) const { return TryDecodeName(reference).value_or(QString()); }

std::optional<QString> TRtBinDebugScanner::TryDecodeName(quint32 reference) const {
  // Reference 0 is the empty name, even for data that failed validation.
  if (reference == 0) return QString();
  if (!valid_) return std::nullopt;
  // References count from 1 into the names area, so reference 1 is its first byte.
  const quint64 pos = quint64(*data_.U32(kNamesOffset)) + reference - 1;
  const auto form = data_.U8(pos);
  if (!form) return std::nullopt;
  std::optional<QString> name;
  // Form 1 is scrambled bytes, and form 2 is "@" followed by packed characters.
  if (*form == 1)
    name = ReadScrambled(data_, pos + 1);
  else if (*form == 2) {
    name = ReadPacked(data_, pos + 1);
    if (name) name->prepend(QLatin1Char('@'));
  } else
    name = ReadPacked(data_, pos);
  return name;
}

QString TRtBinDebugScanner::ModuleName() const {
  return valid_ ? DecodeName(*data_.U32(kModuleNameOffset)) : QString();
}

std::optional<std::vector<TRtBinDebugScanner::TEntry>> TRtBinDebugScanner::ReadTable(quint32 headerField,
                                                                                     int width) const {
  if (!valid_) return std::nullopt;
  quint64 pos = *data_.U32(headerField);
  std::vector<TEntry> entries;
  TEntry running{0, 0, 0};
  for (;;) {
    quint32 delta = 0;
    if (!ReadBinDebugNumber(data_, pos, delta)) return std::nullopt;
    // The end marker is looked for only in the address delta. Totals are kept in unsigned 32 bits
    // and wrap.
    if (delta == kTableEnd) return entries;
    running.Address += delta;
    if (!ReadBinDebugNumber(data_, pos, delta)) return std::nullopt;
    running.Value += delta;
    if (width == 3) {
      if (!ReadBinDebugNumber(data_, pos, delta)) return std::nullopt;
      running.Second += delta;
    }
    entries.push_back(running);
  }
}

const TRtBinDebugScanner::TEntry* TRtBinDebugScanner::LastAtOrBelow(const TTable& table, quint32 offset) {
  const std::vector<TEntry>& entries = table.Entries;
  if (table.Ascending) {
    // upper_bound finds the first entry above the offset, and the entry before it is the answer.
    // With addresses 0x10, 0x40 and 0x80, offset 0x50 gives 0x40, and offset 0x08 gives none.
    const auto after = std::upper_bound(entries.begin(), entries.end(), offset,
                                        [](quint32 value, const TEntry& entry) { return value < entry.Address; });
    return after == entries.begin() ? nullptr : &*(after - 1);
  }
  // Scanning from the end makes the same pick the halving search makes: the last of several equal
  // addresses.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->Address <= offset) return &*it;
  return nullptr;
}

const TRtBinDebugScanner::TEntry* TRtBinDebugScanner::EntryInUnit(const TTable& table, quint32 offset) const {
  const TEntry* entry = LastAtOrBelow(table, offset);
  // This rejects entries that belong to an earlier unit. With units at 0x100 and 0x200 and a
  // procedure at 0x180, offset 0x210 finds no procedure. With no unit at all, the start 0xFFFFFFFF
  // rejects every entry below that address.
  return entry && entry->Address >= UnitStart(offset) ? entry : nullptr;
}

const TRtBinDebugScanner::TTable& TRtBinDebugScanner::Cached(std::optional<TTable>& cache, quint32 headerField,
                                                             int width) const {
  if (cache) return *cache;
  // A damaged table is remembered as empty: it answers nothing, every time.
  TTable table;
  table.Entries = ReadTable(headerField, width).value_or(std::vector<TEntry>());
  // Running totals wrap at 32 bits, so a table of other origin may not ascend.
  table.Ascending = std::is_sorted(table.Entries.begin(), table.Entries.end(),
                                   [](const TEntry& a, const TEntry& b) { return a.Address < b.Address; });
  cache = std::move(table);
  return *cache;
}

quint32 TRtBinDebugScanner::UnitStart(quint32 offset) const {
  const TEntry* unit = LastAtOrBelow(Cached(units_, kUnitsOffset, 2), offset);
  return unit ? unit->Address : 0xFFFFFFFFu;
}

QString TRtBinDebugScanner::UnitName(quint32 offset) const {
  const TEntry* unit = LastAtOrBelow(Cached(units_, kUnitsOffset, 2), offset);
  return unit ? DecodeName(unit->Value) : QString();
}

QString TRtBinDebugScanner::ProcedureName(quint32 offset, quint32& procedureOffset) const {
  procedureOffset = 0;
  const TEntry* symbol = EntryInUnit(Cached(procedures_, kSymbolsOffset, 3), offset);
  if (!symbol) return {};
  // Both parts must decode. A second reference of 0 decodes to the empty string and leaves out the
  // dot.
  const std::optional<QString> first = TryDecodeName(symbol->Value), second = TryDecodeName(symbol->Second);
  if (!first || !second) return {};
  // This is never negative, because LastAtOrBelow only returns entries at or below the offset.
  procedureOffset = offset - symbol->Address;
  return symbol->Second != 0 ? *first + QLatin1Char('.') + *second : *first;
}

int TRtBinDebugScanner::LineNumber(quint32 offset, quint32& lineOffset) const {
  lineOffset = 0;
  const TEntry* line = EntryInUnit(Cached(lines_, kLineNumbersOffset, 2), offset);
  if (!line) return 0;
  lineOffset = offset - line->Address;
  return int(line->Value);
}

QString TRtBinDebugScanner::SourceName(quint32 offset) const {
  const TEntry* source = EntryInUnit(Cached(sources_, kSourceNamesOffset, 2), offset);
  return source ? DecodeName(source->Value) : QString();
}

QString TRtBinDebugScanner::JoinedName(quint32 first, quint32 second) const {
  const std::optional<QString> a = TryDecodeName(first), b = TryDecodeName(second);
  if (!a || !b) return {};
  return second != 0 ? *a + QLatin1Char('.') + *b : *a;
}

std::optional<TRtBinDebugScanner::TInlineData> TRtBinDebugScanner::ReadInlineData() const {
  // The trailer is the last 8 bytes: the block's offset, then the inline signature.
  if (!valid_ || data_.Size() < kHeaderSize + kInlineTrailerSize) return std::nullopt;
  const quint64 trailer = data_.Size() - kInlineTrailerSize;
  if (*data_.U32(trailer + 4) != kInlineSignature) return std::nullopt;
  quint64 pos = *data_.U32(trailer);
  // The block must begin after the header and before the trailer.
  if (pos < kHeaderSize || pos >= trailer) return std::nullopt;
  // Numbers are read from a view that stops at the trailer, so none can run into the offset or
  // signature.
  const TRtByteView block = data_.Sub(0, trailer);
  auto next = [&block, &pos](quint32& value) { return ReadBinDebugNumber(block, pos, value); };
  TInlineData inlined;
  quint32 count = 0;
  if (!next(count)) return std::nullopt;
  for (quint32 i = 0; i < count; ++i) {
    quint32 file = 0;
    if (!next(file)) return std::nullopt;
    inlined.Files.push_back(file);
  }
  if (!next(count)) return std::nullopt;
  for (quint32 i = 0; i < count; ++i) {
    quint32 first = 0, second = 0;
    if (!next(first) || !next(second)) return std::nullopt;
    inlined.Routines.emplace_back(first, second);
  }
  if (!next(count)) return std::nullopt;
  for (quint32 number = 1; number <= count; ++number) {
    quint32 distance = 0;
    TInlineNode node{};
    if (!next(distance) || !next(node.Routine) || !next(node.File) || !next(node.Line)) return std::nullopt;
    // A caller comes before its callees, so that every chain ends.
    if (distance >= number || node.Routine >= inlined.Routines.size() || node.File >= inlined.Files.size())
      return std::nullopt;
    // Node 3 with distance 2 has caller 1. Distance 0 means the call stands in the routine's own
    // code.
    node.Caller = distance ? number - distance : 0;
    inlined.Nodes.push_back(node);
  }
  TEntry running{0, 0, 0};
  for (;;) {
    quint32 delta = 0;
    if (!next(delta)) return std::nullopt;
    if (delta == kTableEnd) return inlined;
    // After the first range, each delta must be above 0 and must not wrap, so addresses strictly
    // ascend; InlinedCalls' halving search depends on this.
    if (!inlined.Ranges.empty() && (delta == 0 || running.Address + delta < running.Address)) return std::nullopt;
    running.Address += delta;
    quint32 change = 0;
    if (!next(change)) return std::nullopt;
    // An odd change c means -(c / 2) - 1, and an even one means c / 2. So 3 moves the node down by
    // 2, and 4 moves it up by 2.
    const qint64 node = qint64(running.Value) + ((change & 1) ? -qint64(change / 2) - 1 : qint64(change / 2));
    // Node 0 means no inlined call from that address on; other values name nodes from 1.
    if (node < 0 || quint64(node) > inlined.Nodes.size()) return std::nullopt;
    running.Value = quint32(node);
    inlined.Ranges.push_back(running);
  }
}

const TRtBinDebugScanner::TInlineData& TRtBinDebugScanner::CachedInlineData() const {
  // Data without the block, or with a damaged one, has no inlined calls.
  if (!inlineData_) inlineData_ = ReadInlineData().value_or(TInlineData());
  return *inlineData_;
}

QList<TRtBinDebugInlinedCall> TRtBinDebugScanner::InlinedCalls(quint32 offset) const {
  const TInlineData& inlined = CachedInlineData();
  const auto after = std::upper_bound(inlined.Ranges.begin(), inlined.Ranges.end(), offset,
                                      [](quint32 value, const TEntry& entry) { return value < entry.Address; });
  QList<TRtBinDebugInlinedCall> calls;
  // Starts from the innermost node of the range holding the offset and follows callers outward
  // until 0. Each caller number is below its node's, so the walk ends.
  for (quint32 number = after == inlined.Ranges.begin() ? 0 : (after - 1)->Value; number != 0;) {
    const TInlineNode& node = inlined.Nodes[number - 1];
    const auto& [first, second] = inlined.Routines[node.Routine];
    calls.append({JoinedName(first, second), DecodeName(inlined.Files[node.File]), int(node.Line)});
    number = node.Caller;
  }
  return calls;
}

// ---------------------------------------------------------------- writer

void TRtBinDebugWriter::AppendNumber(QByteArray& out, quint32 value) {
  // Writes 7 bits per byte, low first, with bit 7 marking that more follows. 0 gives the one byte
  // 0x00, 150 gives 0x96 0x01, and kTableEnd takes five bytes.
  do {
    const uchar low = uchar(value & 0x7F);
    value >>= 7;
    out.append(char(value ? low | 0x80 : low));
  } while (value);
}

QByteArray TRtBinDebugWriter::EncodeName(const QString& name) {
  const bool withAt = name.startsWith(QLatin1Char('@'));
  const QStringView packable = QStringView(name).mid(withAt ? 1 : 0);
  // Packing needs at least one character, no more than kMaxPackedNameLength, and a code for every
  // character.
  bool canPack = !packable.isEmpty() && packable.size() <= kMaxPackedNameLength;
  for (QChar ch : packable)
    canPack = canPack && PackedCode(ch) != 0;
  if (canPack) {
    QList<int> codes;
    for (QChar ch : packable)
      codes.append(PackedCode(ch));
    // The 0 code is written even after a full-length name. Padding to whole groups means "A" gives
    // codes 11, 0, 0, 0 and bytes 0x0B 0x00 0x00.
    codes.append(0);
    while (codes.size() % 4)
      codes.append(0);
    QByteArray packed;
    for (qsizetype i = 0; i < codes.size(); i += 4) {
      packed.append(char(codes[i] | (codes[i + 1] << 6)));
      packed.append(char((codes[i + 1] >> 2) | (codes[i + 2] << 4)));
      packed.append(char((codes[i + 2] >> 4) | (codes[i + 3] << 2)));
    }
    if (withAt) return QByteArray(1, '\2') + packed;
    // A first byte of 1 or 2 would be read as a form marker.
    if (uchar(packed[0]) != 1 && uchar(packed[0]) != 2) return packed;
  }
  // The scrambled form also takes "@" alone and "@" names whose rest cannot be packed, keeping the
  // "@" among the bytes.
  QByteArray stored(1, '\1');
  for (char b : name.toUtf8())
    stored.append(char(uchar(b) == kNameScramble ? b : char(uchar(b) ^ kNameScramble)));
  stored.append('\0');
  return stored;
}

quint32 TRtBinDebugWriter::AddInlineNode(quint32 caller, const QString& first, const QString& second,
                                         const QString& callFile, quint32 callLine) {
  // An empty second part gets reference 0, as in AddSymbol.
  const std::pair<quint32, quint32> routine{NameReference(first), NameReference(second)};
  auto routineIndex = inlineRoutineIndex_.constFind(routine);
  if (routineIndex == inlineRoutineIndex_.constEnd()) {
    routineIndex = inlineRoutineIndex_.insert(routine, quint32(inlineRoutines_.size()));
    inlineRoutines_.push_back(routine);
  }
  const quint32 file = NameReference(callFile);
  auto fileIndex = inlineFileIndex_.constFind(file);
  if (fileIndex == inlineFileIndex_.constEnd()) {
    fileIndex = inlineFileIndex_.insert(file, quint32(inlineFiles_.size()));
    inlineFiles_.push_back(file);
  }
  const std::array<quint32, 4> node{caller, *routineIndex, *fileIndex, callLine};
  // Node numbers start at 1 so that 0 can mean no caller. The reader accepts the block only when
  // each caller is 0 or a number returned earlier, which is always below the new entry's number.
  const auto [known, added] = inlineNodeNumbers_.emplace(node, quint32(inlineNodes_.size() + 1));
  if (added) inlineNodes_.push_back(node);
  return known->second;
}

QByteArray TRtBinDebugWriter::InlineBlock() const {
  QByteArray block;
  AppendNumber(block, quint32(inlineFiles_.size()));
  for (quint32 file : inlineFiles_)
    AppendNumber(block, file);
  AppendNumber(block, quint32(inlineRoutines_.size()));
  for (const auto& [first, second] : inlineRoutines_) {
    AppendNumber(block, first);
    AppendNumber(block, second);
  }
  AppendNumber(block, quint32(inlineNodes_.size()));
  for (size_t i = 0; i < inlineNodes_.size(); ++i) {
    const auto& [caller, routine, file, line] = inlineNodes_[i];
    // The caller is stored as its distance back: entry 4 called from entry 1 stores 3.
    AppendNumber(block, caller ? quint32(i + 1) - caller : 0);
    AppendNumber(block, routine);
    AppendNumber(block, file);
    AppendNumber(block, line);
  }
  std::vector<TEntry> ranges = inlineRanges_;
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Address < b.Address; });
  // Code that follows in the address order mostly holds entries made one
  // after another: the entry is stored as its change.
  quint32 address = 0, node = 0;
  for (const TEntry& range : ranges) {
    // The reader refuses a 0 delta after the first range, so each range needs an address of its
    // own.
    AppendNumber(block, range.Address - address);
    // The node change is coded as the reader expects. Going from node 5 to node 3 is a change of
    // -2, stored as 2 * 2 - 1 = 3.
    AppendNumber(block, range.First >= node ? 2 * (range.First - node) : 2 * (node - range.First) - 1);
    address = range.Address;
    node = range.First;
  }
  AppendNumber(block, kTableEnd);
  return block;
}

quint32 TRtBinDebugWriter::NameReference(const QString& name) {
  if (name.isEmpty()) return 0;
  const auto known = nameReferences_.constFind(name);
  if (known != nameReferences_.constEnd()) return *known;
  // A reference is one more than the name's offset in names_, matching the reader's reference - 1,
  // so 0 stays free for the empty name.
  const quint32 reference = quint32(names_.size()) + 1;
  names_.append(EncodeName(name));
  nameReferences_.insert(name, reference);
  return reference;
}

QByteArray TRtBinDebugWriter::Table(std::vector<TEntry> entries, int width) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Address < b.Address; });
  QByteArray table;
  TEntry previous{0, 0, 0};
  for (const TEntry& entry : entries) {
    // Deltas are unsigned and wrap just as the reader's totals do. The first entry's delta is its
    // own address.
    const quint32 addressDelta = entry.Address - previous.Address;
    Q_ASSERT(addressDelta != kTableEnd);
    AppendNumber(table, addressDelta);
    AppendNumber(table, entry.First - previous.First);
    if (width == 3) AppendNumber(table, entry.Second - previous.Second);
    previous = entry;
  }
  AppendNumber(table, kTableEnd);
  return table;
}

QByteArray TRtBinDebugWriter::Data(bool withChecksum) {
  // The module name must be in names_ before names_ is copied into the data below.
  const quint32 moduleName = NameReference(moduleName_);
  const QByteArray tables[] = {Table(units_, 2), Table(sources_, 2), Table(symbols_, 3), Table(lines_, 2)};
  QByteArray data(kHeaderSize, '\0');
  auto put32 = [&data](quint32 at, quint32 value) {
    for (int i = 0; i < 4; ++i)
      data[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  put32(0, kSignature);
  data[4] = char(kVersion);
  const quint32 fields[] = {kUnitsOffset, kSourceNamesOffset, kSymbolsOffset, kLineNumbersOffset};
  for (int i = 0; i < 4; ++i) {
    put32(fields[i], quint32(data.size()));
    data.append(tables[i]);
  }
  put32(kNamesOffset, quint32(data.size()));
  data.append(names_);
  put32(kModuleNameOffset, moduleName);
  // The scanner accepts only data whose size is a multiple of 4, and the inline trailer must sit
  // on whole words.
  while (data.size() % 4)
    data.append('\0');
  if (!inlineRanges_.empty()) {
    const quint32 blockOffset = quint32(data.size());
    data.append(InlineBlock());
    while (data.size() % 4)
      data.append('\0');
    data.append(QByteArray(kInlineTrailerSize, '\0'));
    put32(quint32(data.size()) - kInlineTrailerSize, blockOffset);
    put32(quint32(data.size()) - 4, kInlineSignature);
  }
  if (withChecksum) {
    // The present flag is set before summing, and BinDebugChecksum zeroes only bytes 29..32, so
    // the flag counts toward the sum.
    data[kChecksumPresentOffset] = 1;
    put32(kChecksumOffset,
          BinDebugChecksum(TRtByteView(reinterpret_cast<const uchar*>(data.constData()), quint64(data.size()))));
  }
  return data;
}
