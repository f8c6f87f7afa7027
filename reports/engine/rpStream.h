#pragma once
#include "core/BinaryStream.h"
#include "core/Color.h"
#include "core/Exception.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <any>
#include <vector>

// The byte layouts every engine file (templates, prepared pages, dictionaries)
// is built from. Numbers are little-endian, texts code page 1250 read round
// trip (Cp1250::RoundTrip): a byte the code page leaves unassigned is read as
// the C1 control character of its value and written back as that byte, so a
// template from elsewhere opens, prints and saves as it was. Reading past
// the end raises EStreamError; writing a text or list longer than its length
// word can describe raises EStreamError instead of writing a corrupt length.

// A count or length read from a template beyond what a page can hold (it
// would size a loop of billions): the whole template is refused with this
// message, which names the object, instead of an object being left out.
class ErpDamagedRecord : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// Every object of a prepared page reads and writes a few dozen of these: inline.
inline void rpWriteByte(TBinaryWriter& stream, quint8 value) { stream.WriteByte(value); }
inline quint8 rpReadByte(TBinaryReader& stream) { return stream.ReadByte(); }
inline void rpWriteBoolean(TBinaryWriter& stream, bool value) { stream.WriteByte(value ? 1 : 0); }
// Any byte other than 0 reads as true.
inline bool rpReadBoolean(TBinaryReader& stream) { return stream.ReadByte() != 0; }
inline void rpWriteWord(TBinaryWriter& stream, quint16 value) { stream.WriteUInt16(value); }
inline quint16 rpReadWord(TBinaryReader& stream) { return stream.ReadUInt16(); }
// A count or code its record keeps in a word (read back unsigned, or signed
// for `rpWriteSignedWord`) or a byte: one the field cannot hold raises
// EStreamError naming `what`, never written cut to its low bits.
void rpWriteCheckedWord(TBinaryWriter& stream, qint64 value, const QString& what);
void rpWriteSignedWord(TBinaryWriter& stream, qint64 value, const QString& what);
void rpWriteCheckedByte(TBinaryWriter& stream, qint64 value, const QString& what);
inline void rpWriteInteger(TBinaryWriter& stream, qint32 value) { stream.WriteInt32(value); }
inline qint32 rpReadInteger(TBinaryReader& stream) { return stream.ReadInt32(); }

// Length word, the bytes, one byte 0. Characters code page 1250 lacks are
// stored as "?", as the code page conversion of the system did, except while
// a template is written (TrpTemplateTexts).
void rpWriteString(TBinaryWriter& stream, const QString& text);
// Length word, the bytes, then one byte read and ignored.
QString rpReadString(TBinaryReader& stream);

// Count word; no lines: one byte 0; else per line a length word and its bytes,
// byte 13 after each line but the last and byte 0 after the last.
void rpWriteMemo(TBinaryWriter& stream, const QStringList& lines);
// Clears the list and reads until a separator byte 0 ends it.
void rpReadMemo(TBinaryReader& stream, QStringList& lines);

// The refusal of a text a template cannot hold, naming its first character
// that code page 1250 lacks, begun with `what` ("Text" when empty); empty when
// the template holds the whole text. Every route that puts a text into a
// template refuses with it, so what the designer shows is what the preview,
// the print and the saved file give.
QString rpTemplateTextRefusal(QStringView text, const QString& what = QString());

// A text of a template with a character code page 1250 lacks.
class ErpUnholdableText : public EStreamError {
public:
  explicit ErpUnholdableText(const QString& text) : EStreamError(rpTemplateTextRefusal(text)), Text(text) {}
  QString Text;
};

// While one lives (a template being written), rpWriteString and rpWriteMemo
// raise ErpUnholdableText instead of storing "?": a text that came past every
// route is told, never replaced without a word.
class TrpTemplateTexts {
public:
  TrpTemplateTexts();
  ~TrpTemplateTexts();
  TrpTemplateTexts(const TrpTemplateTexts&) = delete;
  TrpTemplateTexts& operator=(const TrpTemplateTexts&) = delete;
  // Raises ErpUnholdableText when the text holds a character the template cannot.
  static void Hold(QStringView text);
};

// A record copied in memory (an undo step, an entry of the object clipboard,
// an object assigned from another, a text check) carries an object's large
// parts, such as a picture's graphic, beside its bytes instead of in them:
// the part is shared, not copied, so a copy of an object holding a camera's
// photo costs no pixels. While a scope of parts is current on the thread,
// the objects that have such parts put them into it as they write their
// records and take them back in the same order as they read; a template
// file and prepared pages are written with none current, so they hold the
// bytes. Each part is a value whose copies share their data.
class TrpRecordParts {
public:
  // Makes the parts current on this thread for its lifetime, and the ones before it again after.
  class TScope {
  public:
    explicit TScope(TrpRecordParts& parts);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

  private:
    TrpRecordParts* previous_;
  };

  // The parts of the records being written and read on this thread, or null.
  static TrpRecordParts* Current();
  void Put(std::any part) { parts_.push_back(std::move(part)); }
  // The next part not yet taken, which must be a T: EStreamError when none
  // is left or it is of another type (records read in another order than written).
  template <class T> T Take() {
    if (next_ >= parts_.size()) throw EStreamError(QStringLiteral("Záznam objektu nemá svoju časť."));
    const T* part = std::any_cast<T>(&parts_[next_]);
    if (!part) throw EStreamError(QStringLiteral("Záznam objektu má časť iného druhu."));
    ++next_;
    return *part;
  }

private:
  std::vector<std::any> parts_;
  size_t next_ = 0;
};

// Forms of earlier template versions, read only.
QString rpReadStringOld(TBinaryReader& stream);
// Bytes up to byte 0; byte 13 ends a line (even an empty one); the pending
// line at byte 0 counts only when it is not empty.
void rpReadMemoOld(TBinaryReader& stream, QStringList& lines);

// A font as the engine stores it.
struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TFontStyles&) const = default;
};

struct TrpFont {
  QString Name = QStringLiteral("Arial");
  int Size = 10; // points
  TFontStyles Style;
  TColor Color = clBlack;
  quint8 Charset = 1; // the default character set
  bool operator==(const TrpFont&) const = default;
};

// Stored style bits: 0 italic, 1 bold, 2 underline, 3 strike-out.
TFontStyles rpSetFontStyle(quint16 stored);
quint16 rpGetFontStyle(const TFontStyles& style);

// Name (string), size (integer), stored style (word), colour (integer),
// character set (word, the set's code in the low byte).
void rpWriteFont(TBinaryWriter& stream, const TrpFont& font);
void rpReadFont(TBinaryReader& stream, TrpFont& font);
