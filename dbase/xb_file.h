#pragma once
#include "dbase/xb_cursor.h"
#include "dbase/xb_fields.h"
#include "dbase/xb_indexseam.h"
#include "dbase/xb_memo.h"
#include "dbase/xb_numbertext.h"
#include "dbase/xb_pgfile.h"
#include "dbase/xb_replace.h"
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

// How dBASE 7 timestamps are read: milliseconds since 0001-01-01, or the date-time value itself.
enum class TDateTimeHandling { dtDateTime, dtMsecTimeStamp };

// Settings shared by every table of the process.
class TXbGlobals {
public:
  static TXbGlobals& Instance();
  QList<int> InstalledCodePages;
  int DefaultOpenCodePage;
  int DefaultCreateLanguage;
  bool CurrencyAsBcd = kCurrencyAsBcd;
  QByteArray LockUserName;
  bool CodePageInstalled(int codePage) const { return InstalledCodePages.contains(codePage); }
  void SetDefaultCreateLanguage(int codePage);

private:
  TXbGlobals();
};

class TIndexFile;

// An index that a table was made or opened without, and why (the library's
// message), for the caller to show.
struct TXbRefusedIndex {
  QString Name;
  QString Reason;
  bool operator==(const TXbRefusedIndex&) const = default;
};

// The text into a field's `size` bytes, cut to them or padded with blanks.
inline void PutTextBytes(int size, QByteArrayView text, char* bytes) {
  const qsizetype stored = std::min<qsizetype>(text.size(), size);
  std::memcpy(bytes, text.data(), size_t(stored));
  FillBlanks(bytes + stored, size_t(size - stored));
}

// What a typed writer needs of a field, gathered for every field when the
// table's fields are known: each value an export writes reads it.
struct TXbTypedSlot {
  const TXbFieldDef* field = nullptr; // for the message when a value does not fit
  int offset = 0;
  int size = 0;
  int decimals = 0;
  // The kind of value the field, stored as text, takes; ftUnknown for the
  // fields that take none (binary or memo fields, fields with a null flag).
  TXbFieldType type = ftUnknown;
};

// One dBASE table file (dBASE III, IV, 7 or FoxPro): header, field
// descriptors, fixed-length records and the end-of-file byte. Keeps the field
// definitions, owns the memo file and the attached index files, appends and
// edits records under record locks, and encodes field values in record buffers.
class TXbFile : public TPagedFile {
public:
  TXbFile();
  ~TXbFile() override;

  // Opens the file in the paged file's mode and reads its structure; a new
  // file is completed by CreateStructure. Raises EXbError "Invalid DBF file."
  // for a file that is not a table.
  void OpenTable();
  void CloseTable();
  void CreateStructure(const TXbFieldDefs& defs, int memoBlockSize);
  void ReadFieldDescriptors();
  // Writes the header with today's date and the count of the records in the
  // file, and the end-of-file byte right after the last record; in a shared
  // table under the header lock, keeping auto-increment values that other
  // processes have advanced meanwhile.
  void WriteHeader() override;
  void WriteRecord(int number, const char* buffer) override;
  // True once this handle has written a record or the header since it
  // opened the table: a close stamps the header of a changed table only.
  bool Changed() const { return changed_; }
  // The header lock of a shared table (page 0); nested uses within one
  // handle count, the outermost takes and releases it.
  void LockHeader();
  void UnlockHeader();
  void SetRecordSize(int size) override;
  void Close() override;
  void AttemptExclusive() override;
  void LeaveExclusive() override;

  TableFormat Format() const { return defs_.Format; }
  void SetFormat(TableFormat format) { defs_.Format = format; }
  bool UseFloatFields() const { return defs_.UseFloatFields; }
  void SetUseFloatFields(bool value) { defs_.UseFloatFields = value; }
  TXbFieldDefs& FieldDefs() { return defs_; }
  const TXbFieldDefs& FieldDefs() const { return defs_; }
  TXbFieldDef* FieldDefByName(const QString& name) const;
  bool HasBlobFields() const;
  QString MemoFileExtension() const;
  int LanguageId() const { return languageId_; }
  void SetLanguageId(int id) { languageId_ = id & 0xFF; }
  QString LanguageDriverName() const;
  // Why the file is not a whole copy of what its writer wrote: its header
  // counts more records than its size holds, a record's deletion mark is
  // neither blank nor "*" (the zeros of a copy whose size was set before its
  // bytes came), the memo file its memo fields need is missing, or a record's
  // memo value lies (in part) past the memo file's end; empty when nothing
  // shows it. The open reads what there is (another program may be
  // appending); a reader that must take the file whole (an import) asks this
  // first. Reads every record.
  QString IncompleteReason();

  int FileCodePage = 0;
  int UseCodePage = 0;
  TXbFieldDef* LockField = nullptr;
  TXbFieldDef* NullFlagsField = nullptr;
  bool HasAutoIncrement = false;
  bool ForceClose = false;
  TDateTimeHandling DateTimeHandling = TDateTimeHandling::dtMsecTimeStamp;
  // The memo file's stream in the memory modes (not owned); without one a memo
  // file in memory lasts only as long as the table stays open.
  QBuffer* MemoStream = nullptr;
  // Asked when the production index is missing: no file, or a file made for
  // another table (listed in RefusedIndexes); leaving the flag true drops the link.
  std::function<void(TXbFile&, bool& deleteLink)> OnIndexMissing;
  // Asked when the production index cannot collate with the table's language
  // (error 1 unknown locale, 2 language mismatch, 3 locale not installed):
  // solution 0 leaves the index unread, 1 reads it but never changes its
  // keys, any other value is the locale id to collate with.
  std::function<void(TXbFile&, int error, int& solution)> OnLocaleError;

  // Attaches an index: a name with an extension is an index file of its own,
  // a name without one a tag of the production index. With `create` a missing
  // file or tag is made from the expression and filled from the records.
  // Returns null when the index cannot be had.
  TIndexFile* OpenIndex(const QString& name, const QString& expression, int options, bool create);
  // Fills every tag of every attached index afresh from the records.
  void RebuildIndex();
  // Fills the named tag of the index (every tag for an empty name) afresh
  // from the records; the other tags keep their keys.
  void RebuildIndex(TIndexFile& index, const QString& tagName);
  // The attached index file that holds the named index; null when none does.
  TIndexFile* IndexByName(const QString& name) const;
  // The attached index file of that file name (in any case); null when none is.
  TXbIndexFile* IndexByFileName(const QString& fileName) const;

  TMemoFile* MemoFile() const { return memo_.get(); }
  TXbIndexFile* ProductionIndex() const { return productionIndex_; }
  const std::vector<std::unique_ptr<TXbIndexFile>>& IndexFiles() const { return indexFiles_; }
  const QStringList& IndexNames() const { return indexNames_; }
  // The index files this handle made (or made anew) on disk and still holds,
  // for a failed creation to take back without touching other files.
  const QStringList& MadeIndexFiles() const { return madeIndexFiles_; }
  // The production index files the last open left alone, as their header
  // names another table, or, on a read-only open, as they cannot be read as
  // an index (empty, cut, damaged): never read, never written.
  const QList<TXbRefusedIndex>& RefusedIndexes() const { return refusedIndexes_; }

  // Field values of a record buffer. Text fields give and take their stored
  // bytes (QByteArray); numbers int, qlonglong or double; dates double
  // date-times; logicals bool. Returns whether the field holds a value.
  bool GetFieldValue(const TXbFieldDef& field, TXbFieldType type, QVariant* destination, const char* record) const;
  bool GetFieldValue(int index, TXbFieldType type, QVariant* destination, const char* record) const {
    return GetFieldValue(defs_[index], type, destination, record);
  }
  // A null source clears the field. Raises EXbError when a number does not fit the field.
  void SetFieldValue(const TXbFieldDef& field, TXbFieldType type, const QVariant* source, char* record);
  void SetFieldValue(int index, TXbFieldType type, const QVariant* source, char* record) {
    SetFieldValue(defs_[index], type, source, record);
  }
  const TXbTypedSlot& TypedSlot(int field) const { return typedSlots_[std::size_t(field)]; }
  // Typed values written straight into a record buffer by the field's slot,
  // for the fields stored as text of the value's kind (character; number or
  // float; date); false leaves the field unchanged for SetFieldValue. Raise
  // EXbError when a number does not fit the field. Text longer than the field
  // is cut.
  static bool PutTextValue(const TXbTypedSlot& slot, QByteArrayView text, char* record) {
    if (slot.type != ftString) return false;
    PutTextBytes(slot.size, text, record + slot.offset);
    return true;
  }
  static bool PutNumberValue(const TXbTypedSlot& slot, qint64 value, char* record);
  static bool PutNumberValue(const TXbTypedSlot& slot, double value, char* record);
  static bool PutDateValue(const TXbTypedSlot& slot, QDate date, char* record);
  // The value of a number or date field stored as text, read by its slot as
  // GetFieldValue reads it (int, qlonglong, double; a QDate for a date);
  // invalid when the field is blank. Not for text fields or slots of type ftUnknown.
  static QVariant TypedValue(const TXbTypedSlot& slot, const char* record);
  // The same for the typed readers: a number (0 when blank or not a number
  // field), a date (invalid when blank or not a date field).
  static double NumberValue(const TXbTypedSlot& slot, const char* record) {
    double value;
    return UsualNumberValue(slot, record, value) ? value : ConvertedNumber(slot, record);
  }
  static QDate DateValue(const TXbTypedSlot& slot, const char* record) {
    QDate date;
    return UsualDate(slot, record, date) ? date : ConvertedDate(slot, record);
  }
  // A number or date field in the form writers give it (XbNumberText), read
  // as NumberValue and DateValue read it; false when the general conversion
  // decides. Inline: a table's reader asks for one for every field of every
  // record, and the value stays in registers.
  Q_ALWAYS_INLINE static bool UsualNumberValue(const TXbTypedSlot& slot, const char* record, double& value) {
    XbNumberText::TPlainNumber plain;
    if (!UsualNumber(slot, record, plain)) return false;
    value = IsWholeNumber(slot.type) ? double(WholeValue(plain)) : XbNumberText::PlainValue(plain);
    return true;
  }
  Q_ALWAYS_INLINE static bool UsualDate(const TXbTypedSlot& slot, const char* record, QDate& date) {
    return slot.type == ftDate && slot.size >= 8 && XbNumberText::ReadPlainDate(record + slot.offset, &date);
  }
  // A text field's bytes by its slot without the trailing blanks (and zeros).
  Q_ALWAYS_INLINE static QByteArrayView SlotText(const TXbTypedSlot& slot, const char* record) {
    return QByteArrayView(record + slot.offset, TrimmedTextLength(record + slot.offset, slot.size));
  }
  void InitRecord(char* record) const;
  // The stored bytes of a text field without trailing blanks; empty when it holds no value.
  QByteArrayView TextValue(const TXbFieldDef& field, const char* record) const;

  // Appends the record under a lock on its slot; returns its number.
  int AppendRecord(char* record);
  // Locks record n for editing (EXbError "Record locked." when another handle
  // holds it) and reads it into the buffer.
  void LockRecord(int n, char* record);
  // Updates index keys, writes the record and releases its lock.
  void UnlockRecord(int n, const char* record);
  // Releases the lock of an edit that is cancelled.
  void CancelRecordLock(int n) { UnlockPage(n); }
  void NotifyDeleted(int n, const char* record);
  // Record n (locked, its deletion mark cleared in the buffer) returns to the
  // distinct tags; every index refuses a key another record took before any
  // index changes.
  void NotifyRecalled(int n, const char* record);
  // Removes the records marked deleted; needs exclusive access. The packed
  // table is made beside the table and takes its name by a rename; then
  // each index is made again the same way. A pack killed or failing before
  // the rename leaves the table and its indexes as they were; after it, its
  // note tells the next open which indexes to make again (or, where that
  // open may not, to refuse). A failure after the rename sets ForceClose.
  void Pack();
  void WriteLockStamp(char* record) const;

private:
  static bool IsWholeNumber(TXbFieldType type) { return type == ftSmallint || type == ftInteger; }
  // A number field in the form numbers are written (ReadFieldNumber), read
  // as the general conversions read it; false when they must decide.
  Q_ALWAYS_INLINE static bool UsualNumber(const TXbTypedSlot& slot, const char* record,
                                          XbNumberText::TPlainNumber& plain) {
    const bool whole = IsWholeNumber(slot.type);
    if (!whole && slot.type != ftFloat && slot.type != ftCurrency) return false;
    if (!XbNumberText::ReadFieldNumber(record + slot.offset, slot.size, plain)) return false;
    return !whole || (plain.decimals < 0 && plain.digits <= 9); // else the conversion decides
  }
  static qint32 WholeValue(const XbNumberText::TPlainNumber& plain) {
    return qint32(plain.negative ? -plain.mantissa : plain.mantissa);
  }
  // NumberValue of a field that UsualNumber turns down.
  static double ConvertedNumber(const TXbTypedSlot& slot, const char* record);
  // DateValue of a field that UsualDate turns down.
  static QDate ConvertedDate(const TXbTypedSlot& slot, const char* record);
  void DetectFormat();
  void KeepNewerAutoIncrements();
  void ReadCodePage();
  struct TRecordNotWhole {
    int record = 0;
    bool unmarked = false; // its deletion mark is wrong; else its memo value is not held
  };
  TRecordNotWhole FirstRecordNotWhole(bool memos);
  void ReadFieldProperties(int descriptorsEnd);
  void CheckRecordLayout() const;
  void OpenMemoFile(bool create, int blockSize);
  void AttachProductionIndex();
  // The file beside the table with its name and `extension` (".dbt"), in any
  // case of the name's letters; every file of the table is found through it.
  QString CompanionFileName(const QString& extension) const;
  QString ProductionIndexFileName() const;
  // Whether the last open listed the index file in RefusedIndexes.
  bool RefusedAtOpen(const QString& fileName) const;
  // True, and the file listed in RefusedIndexes, when the index file's header names another table.
  bool RefusesForeignIndex(const QString& fileName);
  // Attaches the index file as it is, or returns null when there is none.
  TIndexFile* OpenIndexFile(TIndexFile* attached, const QString& fileName, bool tag);
  // Makes the index file anew from nothing beside its name, runs `change`
  // on it there and puts it in place by a rename; attaches it. Null for a
  // table in memory, which has no index files.
  TIndexFile* MakeIndexFile(const QString& fileName, bool tag, const std::function<void(TIndexFile&)>& change);
  // The same from the attached index file's present bytes, which it keeps
  // open; on failure the file is as it was, attached again, and the error
  // (EXbWriteError for a failed write) says so.
  void RemakeIndexFile(TIndexFile& index, const std::function<void(TIndexFile&)>& change);
  // Creates the tag (every tag for an NDX file) and fills it from the records.
  void CreateTagIn(TIndexFile& index, const QString& tagName, const QString& expression, int options);
  // Puts the index made at its aside name on the disk and gives it its name.
  static void PutIndexInPlace(TIndexFile& index, XbReplace::TAsideFile& aside);
  // Packs a table in memory, where nothing outlasts the process: in place.
  void PackInPlace();
  // Each index file of the table made again from the records in their
  // present numbering; true when each was.
  void RebuildIndexesAfterPack(const QStringList& fileNames);
  // Completes or takes back a pack that did not end (its note beside the
  // table), or, where this handle may not change the files, refuses the
  // indexes that still count the records as they were before it.
  void SettleUnfinishedPack();
  void RefuseIndexesBehindPack();
  bool BehindPack(const QString& fileName) const;
  void AssignAutoIncrements(char* record);
  [[noreturn]] void UndoIndexInserts(int count, int n, const char* record);
  void CheckWriteFailed();
  int FixedHeaderSize() const { return Format() == TableFormat::Dbase7 ? 68 : 32; }
  int DescriptorSize() const { return Format() == TableFormat::Dbase7 ? 48 : 32; }
  void SetHeaderRecordCount(int count);
  void WriteEndByte(int count);
  // Today's date as the header stores it (years since 1900, month, day), asked
  // of the clock once a second: a shared table stamps its header at every append.
  const std::array<char, 3>& TodayStamp();
  void BuildTypedSlots();
  bool NullBitSet(const TXbFieldDef& field, const char* record) const;
  void SetNullBit(const TXbFieldDef& field, char* record, bool on) const;

  TXbFieldDefs defs_;
  std::vector<TXbTypedSlot> typedSlots_;
  int languageId_ = 0;
  std::unique_ptr<TMemoFile> memo_;
  std::vector<std::unique_ptr<TXbIndexFile>> indexFiles_;
  TXbIndexFile* productionIndex_ = nullptr;
  QStringList indexNames_;
  QStringList madeIndexFiles_;
  // The index files an unfinished pack left counting the records as they
  // were before it, which this handle could not make again: refused.
  QStringList behindPack_;
  QList<TXbRefusedIndex> refusedIndexes_;
  QByteArray oldRecordImage_;
  int lockUserNameLength_ = 0;
  int headerLockDepth_ = 0;
  bool endBytePending_ = false;
  // Records were appended since the header last counted them (a file no
  // other process writes: its header is written at the close).
  bool headerDue_ = false;
  bool changed_ = false;
  qint64 todayAtSecond_ = -1;
  std::array<char, 3> todayStamp_{};
};

// The physical-order cursor: 0 before the first record, 1..count on a
// record, count + 1 after the last; deleted records included.
class TXbCursor : public TVirtualCursor {
public:
  explicit TXbCursor(TXbFile* file) : TVirtualCursor(file), table_(file) {}
  int PhysicalRecNo() const override { return position_; }
  int SequentialRecNo() const override { return position_; }
  int SequentialRecordCount() const override { return table_->RecordCount(); }
  void SetPhysicalRecNo(int recNo) override { position_ = recNo; }
  void SetSequentialRecNo(int recNo) override { position_ = recNo; }
  bool Next() override;
  bool Prior() override;
  void First() override { position_ = 0; }
  void Last() override;

private:
  TXbFile* table_;
  int position_ = 0;
};

// The table level numbers of the record set and their formats.
TableFormat TableLevelToFormat(int level);
int FormatToTableLevel(TableFormat format);
