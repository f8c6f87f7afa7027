/*
 * Writes and reads the engine's record layouts: range-checked words and bytes, counted code page
 * 1250 texts and line lists, the older zero-terminated forms, and fonts. Every counted text goes
 * out through WriteCounted and comes back through ReadCounted. While a TrpTemplateTexts lives on
 * the thread, each written text is first passed to Hold. Reads decode short texts through a
 * per-thread cache of recent texts, and TrpRecordParts scopes nest through a thread-local pointer
 * that each scope saves and puts back.
 */
#include "reports/engine/rpStream.h"
#include "core/CodePage1250.h"
#include "core/Exception.h"
#include <array>
#include <cstring>
#include <utility>

namespace {

// The largest value a length or count word holds: 65535 fits, 65536 is refused.
constexpr qsizetype kMaxWord = 0xFFFF;

// A text goes into a record as one code page 1250 byte a character behind its length in a word.
void CheckCounted(const QString& text) {
  if (text.size() > kMaxWord)
    throw EStreamError(QStringLiteral("Text dĺžky %1 bajtov sa nezmestí do záznamu (najviac 65535).").arg(text.size()));
}

// The number of TrpTemplateTexts alive on this thread; nested ones add up, so the check stays on
// until the outermost ends.
thread_local int templateTexts = 0;

void WriteCounted(TBinaryWriter& stream, const QString& text) {
  // Hold throws before this text's length is written, but in a list the lines before it are
  // already in the stream.
  if (templateTexts > 0) TrpTemplateTexts::Hold(text);
  stream.WriteUInt16(quint16(text.size()));
  stream.WriteCp1250Lossy(text);
}

// Prepared pages repeat a few texts object after object (object and font
// names, a town on every row of its group): the short texts read last are
// kept by their bytes and handed out shared instead of decoded into a new
// string each time.
class TRecentTexts {
public:
  QString Decode(QByteArrayView bytes) {
    // Empty texts and texts over 24 bytes skip the cache and are decoded each time.
    if (bytes.isEmpty() || bytes.size() > kLongest) return Cp1250::RoundTrip().Decode(bytes);
    TEntry& entry = entries_[Slot(bytes)];
    // A slot keeps one text: another text hashing to the same slot replaces it. The starting
    // Length of -1 never matches, so the first use of a slot always decodes.
    if (entry.Length != bytes.size() || std::memcmp(entry.Bytes.data(), bytes.data(), size_t(bytes.size())) != 0) {
      entry.Length = bytes.size();
      std::memcpy(entry.Bytes.data(), bytes.data(), size_t(bytes.size()));
      entry.Text = Cp1250::RoundTrip().Decode(bytes);
    }
    // The stored QString is returned as an implicitly shared copy, so repeated reads allocate no
    // new text.
    return entry.Text;
  }

private:
  static constexpr qsizetype kLongest = 24;
  static constexpr size_t kEntries = 64;
  static size_t Slot(QByteArrayView bytes) {
    quint32 hash = 2166136261u; // FNV-1a
    for (const char byte : bytes)
      hash = (hash ^ quint8(byte)) * 16777619u;
    // FNV-1a over the bytes, reduced to one of the 64 slots.
    return hash % kEntries;
  }
  struct TEntry {
    qsizetype Length = -1;
    std::array<char, kLongest> Bytes{};
    QString Text;
  };
  std::array<TEntry, kEntries> entries_;
};

QString ReadCounted(TBinaryReader& stream) {
  // One cache per thread, so threads reading at once never touch each other's entries.
  thread_local TRecentTexts recent;
  const quint16 length = stream.ReadUInt16();
  return recent.Decode(stream.ReadView(length));
}

} // namespace

namespace {

// Both bounds are inclusive; for a signed word -32768 and 32767 pass while 40000 throws.
void CheckFits(qint64 value, qint64 least, qint64 most, const QString& what) {
  if (value < least || value > most)
    throw EStreamError(QStringLiteral("%1 je %2, záznam pojme od %3 do %4.").arg(what).arg(value).arg(least).arg(most));
}

} // namespace

void rpWriteCheckedWord(TBinaryWriter& stream, qint64 value, const QString& what) {
  CheckFits(value, 0, 0xFFFF, what);
  stream.WriteUInt16(quint16(value));
}

void rpWriteSignedWord(TBinaryWriter& stream, qint64 value, const QString& what) {
  CheckFits(value, -0x8000, 0x7FFF, what);
  // Through qint16 so a negative value keeps its two's-complement bits: -1 is written as 0xFFFF.
  stream.WriteUInt16(quint16(qint16(value)));
}

void rpWriteCheckedByte(TBinaryWriter& stream, qint64 value, const QString& what) {
  CheckFits(value, 0, 0xFF, what);
  stream.WriteByte(quint8(value));
}

QString rpTemplateTextRefusal(QStringView text, const QString& what) {
  return Cp1250::UnstorableRefusal(text, what.isEmpty() ? QStringLiteral("Text") : what,
                                   QStringLiteral("šablóna zostavy"), Cp1250::RoundTrip());
}

TrpTemplateTexts::TrpTemplateTexts() { ++templateTexts; }

TrpTemplateTexts::~TrpTemplateTexts() { --templateTexts; }

void TrpTemplateTexts::Hold(QStringView text) {
  // FirstUnencodable gives the index of the first character the code page lacks, or a negative
  // number when there is none.
  if (Cp1250::RoundTrip().FirstUnencodable(text) >= 0) throw ErpUnholdableText(text.toString());
}

namespace {
thread_local TrpRecordParts* currentParts = nullptr;
} // namespace

// The previous current parts are saved here and restored by the destructor, so scopes must end in
// reverse order of their start.
TrpRecordParts::TScope::TScope(TrpRecordParts& parts) : previous_(std::exchange(currentParts, &parts)) {}

TrpRecordParts::TScope::~TScope() { currentParts = previous_; }

TrpRecordParts* TrpRecordParts::Current() { return currentParts; }

void rpWriteString(TBinaryWriter& stream, const QString& text) {
  CheckCounted(text);
  WriteCounted(stream, text);
  // The trailing byte 0 that rpReadString reads and ignores.
  stream.WriteByte(0);
}

QString rpReadString(TBinaryReader& stream) {
  const QString text = ReadCounted(stream);
  stream.ReadByte();
  return text;
}

void rpWriteMemo(TBinaryWriter& stream, const QStringList& lines) {
  if (lines.size() > kMaxWord)
    throw EStreamError(QStringLiteral("Zoznam %1 riadkov sa nezmestí do záznamu (najviac 65535).").arg(lines.size()));
  // Every line is checked before anything is written, so a refused list leaves the stream as it was.
  for (const QString& line : lines)
    CheckCounted(line);
  stream.WriteUInt16(quint16(lines.size()));
  if (lines.isEmpty()) {
    stream.WriteByte(0);
    return;
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    WriteCounted(stream, lines[i]);
    // For the lines "a" and "b": count 2, length 1, 'a', 13, length 1, 'b', 0.
    stream.WriteByte(i + 1 < lines.size() ? 13 : 0);
  }
}

void rpReadMemo(TBinaryReader& stream, QStringList& lines) {
  lines.clear();
  // A count of 0 is followed by the lone byte 0; any other count only says the list is not empty.
  if (stream.ReadUInt16() == 0) {
    stream.ReadByte();
    return;
  }
  // The separator bytes, not the count, decide where the list ends.
  do {
    lines.append(ReadCounted(stream));
  } while (stream.ReadByte() != 0);
}

QString rpReadStringOld(TBinaryReader& stream) {
  QByteArray bytes;
  // The old form has no length word: bytes run up to the first byte 0.
  for (quint8 b = stream.ReadByte(); b != 0; b = stream.ReadByte())
    bytes.append(char(b));
  return Cp1250::RoundTrip().Decode(bytes);
}

void rpReadMemoOld(TBinaryReader& stream, QStringList& lines) {
  lines.clear();
  QByteArray pending;
  for (quint8 b = stream.ReadByte(); b != 0; b = stream.ReadByte()) {
    if (b == 13) {
      lines.append(Cp1250::RoundTrip().Decode(pending));
      pending.clear();
    } else {
      pending.append(char(b));
    }
  }
  // For the bytes 'a', 13, 13, 0 the lines are "a" and "", and the empty pending line at the end
  // is dropped.
  if (!pending.isEmpty()) lines.append(Cp1250::RoundTrip().Decode(pending));
}

TFontStyles rpSetFontStyle(quint16 stored) {
  TFontStyles style;
  // Only the low four bits are read; higher bits are ignored.
  style.Italic = stored & 1;
  style.Bold = stored & 2;
  style.Underline = stored & 4;
  style.StrikeOut = stored & 8;
  return style;
}

quint16 rpGetFontStyle(const TFontStyles& style) {
  return quint16((style.Italic ? 1 : 0) | (style.Bold ? 2 : 0) | (style.Underline ? 4 : 0) | (style.StrikeOut ? 8 : 0));
}

void rpWriteFont(TBinaryWriter& stream, const TrpFont& font) {
  rpWriteString(stream, font.Name);
  stream.WriteInt32(font.Size);
  stream.WriteUInt16(rpGetFontStyle(font.Style));
  stream.WriteInt32(font.Color);
  stream.WriteUInt16(font.Charset);
}

void rpReadFont(TBinaryReader& stream, TrpFont& font) {
  font.Name = rpReadString(stream);
  font.Size = stream.ReadInt32();
  font.Style = rpSetFontStyle(stream.ReadUInt16());
  font.Color = stream.ReadInt32();
  // The character set is written as a word; only its low byte is kept on reading.
  font.Charset = quint8(stream.ReadUInt16() & 0xFF);
}
