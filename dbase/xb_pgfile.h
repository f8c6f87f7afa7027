#pragma once
#include "core/DataSet.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

class QIODevice;
class QBuffer;
class QFile;
namespace XbReplace {
class TAsideFile;
}

// The dBASE library's error; its message is one of the texts of XbMessages or XbTexts.
class EXbError : public EDataSetError {
public:
  using EDataSetError::EDataSetError;
};

// A write of the dBASE library transferred nothing (disk full, read-only file).
class EXbWriteError : public EXbError {
public:
  using EXbError::EXbError;
};

// The caller's answer to an index that cannot collate names a locale this
// machine cannot collate in: the caller's own choice, never passed over.
class EXbLocaleError : public EXbError {
public:
  using EXbError::EXbError;
};

// The operating system refused to open a file (sharing conflict, access denied).
class EFOpenError : public Exception {
public:
  using Exception::Exception;
};

// The message texts of the dBASE library, each the Slovak form of the
// library's fixed text: they reach the branch's officers (an import's
// refusal, an export's failure), who read Slovak.
namespace XbMessages {
inline QString FileNotFound() { return QStringLiteral("Súbor „%1“ sa nenašiel."); }
inline QString RecordLocked() { return QStringLiteral("Záznam je zamknutý: práve ho upravuje iný používateľ."); }
inline QString WriteError() { return QStringLiteral("Zápis do súboru sa nepodaril (nie je disk plný?)."); }
inline QString WriteErrorIndex() {
  return QStringLiteral("Zápis do súboru sa nepodaril (nie je disk plný?); indexy sú pravdepodobne poškodené.");
}
inline QString KeyViolation() {
  return QStringLiteral("Porušenie jedinečnosti kľúča (kľúč už v súbore je).\r\nIndex: %1\r\nZáznam=%2 Kľúč='%3'.");
}
inline QString InvalidDbfFile() { return QStringLiteral("Súbor nie je platná tabuľka dBASE."); }
inline QString InvalidFieldCount() { return QStringLiteral("Neplatný počet polí: %1 (musí byť od 1 do 4095)."); }
inline QString FieldTypeNotSupported() {
  return QStringLiteral("Pole „%1“ nemožno vytvoriť: typ poľa %2 tabuľka dBASE nepozná.");
}
inline QString IndexUnknownField() { return QStringLiteral("Index je založený na neznámom poli „%1“."); }
inline QString IndexInvalidFieldType() {
  return QStringLiteral("Na poli „%1“ nemožno založiť index: má nevhodný typ.");
}
inline QString IndexResultTooLong() { return QStringLiteral("Kľúč indexu „%1“ je dlhší ako 100 znakov (%2)."); }
inline QString InvalidIndexType() { return QStringLiteral("Neplatný typ indexu: kľúč môže byť iba text alebo číslo."); }
inline QString TooManyIndexes() {
  return QStringLiteral("Index nemožno vytvoriť: indexový súbor už má najväčší možný počet indexov.");
}
inline QString IndexNotExist() { return QStringLiteral("Index „%1“ neexistuje."); }
inline QString NeedExclusive() { return QStringLiteral("Táto operácia vyžaduje výhradný prístup k tabuľke."); }
// A value that its field cannot hold is refused rather than cut.
inline QString ValueTooWide() { return QStringLiteral("Hodnota %1 sa nezmestí do poľa „%2“ šírky %3."); }
inline QString InvalidMemoBlock() { return QStringLiteral("Neplatný blok poznámky %1."); }
inline QString MemoFileMissing() { return QStringLiteral("Súbor poznámok „%1“ chýba; poznámky nemožno zapísať."); }
// A FoxPro memo file whose header gives blocks of length 0: nothing written there could be read.
inline QString MemoWithoutBlockLength() {
  return QStringLiteral("Súbor poznámok „%1“ neudáva dĺžku bloku; poznámky nemožno zapísať.");
}
// What shows a file that is not a whole copy (TXbFile::IncompleteReason).
inline QString RecordsNotHeld() {
  return QStringLiteral("Súbor „%1“ je neúplný: jeho hlavička udáva %2 záznamov, celých ich však obsahuje len %3.");
}
// A record that begins with neither of the two marks every writer puts there.
inline QString RecordNotMarked() {
  return QStringLiteral("Súbor „%1“ je neúplný: záznam č. %2 nemá značku, ktorou začína každý záznam tabuľky dBASE "
                        "(kópia, ktorá sa nedokončila, tam necháva nuly).");
}
inline QString MemoFileAbsent() { return QStringLiteral("K súboru „%1“ chýba jeho súbor poznámok „%2“."); }
inline QString MemoValueNotHeld() {
  return QStringLiteral("Súbor poznámok „%1“ je neúplný: poznámka záznamu č. %2 siaha za jeho koniec.");
}
inline QString InvalidIndexFile() { return QStringLiteral("Neplatný indexový súbor: „%1“."); }
// A production index whose header names another table: it holds none of this table's keys.
inline QString ForeignIndex() {
  return QStringLiteral("Indexový súbor „%1“ bol vytvorený pre tabuľku „%2“ a nepoužije sa.");
}
// A key that the table says is there but its index lacks: the index is out of step.
inline QString IndexKeyMissing() { return QStringLiteral("Index „%1“ nemá kľúč záznamu %2; vytvorte index znova."); }
inline QString LocaleNotAvailable() {
  return QStringLiteral("Jazykové nastavenie %1 zvolené pre index „%2“ nie je k dispozícii.");
}
} // namespace XbMessages

// The program's own messages of the dBASE files, for its users.
namespace XbTexts {
inline QString FileNotRemoved() { return QStringLiteral("Súbor „%1“ sa nepodarilo odstrániť: %2."); }
inline QString FileNotCreated() { return QStringLiteral("Súbor „%1“ sa nepodarilo vytvoriť: %2."); }
inline QString FileNotOpened() { return QStringLiteral("Súbor „%1“ sa nepodarilo otvoriť: %2."); }
inline QString FileNotEmptied() { return QStringLiteral("Súbor „%1“ sa nepodarilo vyprázdniť: %2."); }
inline QString FileInUse() {
  return QStringLiteral("Súbor „%1“ teraz nemožno otvoriť: používa ho iná stanica alebo iný program.");
}
// An index is made anew only while no other workstation or program has its table open.
inline QString IndexNeedsExclusiveTable() {
  return QStringLiteral("Index „%1“ nemožno vytvoriť: tabuľku „%2“ má otvorenú iná stanica alebo iný program. "
                        "Index sa vytvára, len keď tabuľku nepoužíva nikto iný.");
}
// An index whose creation failed; its file stays as it was (or absent).
inline QString IndexNotCreated() {
  return QStringLiteral("Index „%1“ sa nepodarilo vytvoriť: %2. Indexový súbor zostal taký, aký bol.");
}
// A pack that failed before the table was replaced: the table stays as it was.
inline QString TableNotPacked() {
  return QStringLiteral("Tabuľku „%1“ sa nepodarilo zhustiť: %2. Tabuľka zostala nezmenená.");
}
// A pack whose table was replaced but one of whose indexes could not be made again.
inline QString PackIndexNotRebuilt() {
  return QStringLiteral("Tabuľka „%1“ je zhustená, ale index „%2“ sa nepodarilo vytvoriť znova: %3. "
                        "Index sa vytvorí znova pri najbližšom otvorení tabuľky na výhradné použitie.");
}
// An index that still numbers the records as they were before a pack that did not end.
inline QString IndexBehindPack() {
  return QStringLiteral("Index „%1“ nezodpovedá záznamom tabuľky „%2“, ktorej zhustenie sa nedokončilo; "
                        "nepoužije sa. Vytvorí sa znova, keď tabuľku otvorí program na výhradné použitie.");
}
} // namespace XbTexts

enum class PagedFileMode {
  NotOpen,
  MemoryNew,
  MemoryExisting,
  ExclusiveNew,
  ExclusiveExisting,
  SharedNew,
  SharedExisting,
  ReadOnlyShared
};

bool IsCreating(PagedFileMode mode);
// The mode that opens again what a creating mode made (ExclusiveNew: ExclusiveExisting); other modes as they are.
PagedFileMode ExistingModeOf(PagedFileMode mode);
bool IsShared(PagedFileMode mode);
bool IsMemoryMode(PagedFileMode mode);

// A disk file or memory stream seen as a header block followed by numbered
// pages of fixed size; records are read and written by number, shared files
// are coordinated by byte-range locks, and failed writes set a sticky flag.
class TPagedFile {
public:
  TPagedFile();
  virtual ~TPagedFile();
  TPagedFile(const TPagedFile&) = delete;
  TPagedFile& operator=(const TPagedFile&) = delete;

  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& name);
  // Where the next open finds the file's bytes when not at its name: the
  // aside file a new version of it is made in (XbReplace). The file is known
  // by its name all the same. Empty: at its name. Cleared once the aside
  // file took the name, while the file stays open.
  void SetStoragePath(const QString& path);
  // A memory stream of the caller's (not owned), used in the memory modes.
  void AttachStream(QBuffer* stream);
  QBuffer* MemoryStream() const { return memory_; }
  // Hands the memory stream this file made for itself to the caller (null when it made none).
  std::unique_ptr<QBuffer> TakeOwnMemoryStream();

  int HeaderOffset() const { return headerOffset_; }
  int HeaderSize() const { return headerSize_; }
  int RecordSize() const { return recordSize_; }
  int PageSize() const { return pageSize_; }
  int PagesPerRecord() const { return pageSize_ == 0 ? 0 : recordSize_ / pageSize_; }
  bool PagesAfterHeader() const { return pagesAfterHeader_; }
  virtual void SetHeaderOffset(int offset);
  virtual void SetRecordSize(int size);
  virtual void SetHeaderSize(int size);
  virtual void SetPagesAfterHeader(bool value);
  void SetPageSize(int size);

  PagedFileMode Mode() const { return mode_; }
  void SetMode(PagedFileMode mode);
  bool CreateIfMissing() const { return createIfMissing_; }
  void SetCreateIfMissing(bool value);
  bool PageNumberLocks() const { return pageNumberLocks_; }
  void SetPageNumberLocks(bool value) { pageNumberLocks_ = value; }
  PagedFileMode TemporaryMode() const { return temporaryMode_; }
  void SetTemporaryMode(PagedFileMode mode) { temporaryMode_ = mode; }
  bool NeedsLocks() const { return needsLocks_; }
  bool Active() const { return active_; }
  // Whether the last open made the file on disk (none was there).
  bool MadeOnDisk() const { return madeOnDisk_; }

  virtual void Open();
  virtual void Close();
  // Removes the closed file; a removal that fails is an error.
  void DeleteFromDisk();
  // Writes what is held in memory and puts the file on the disk. Returns 0
  // or the system's error number of the first write that failed since
  // ClearWriteFailed, or of the sync.
  int SyncToDisk();
  // The open file (an exclusive handle) is replaced by its new version made
  // aside, whose open descriptor this file takes over: the new version is
  // locked as this handle's before it takes the file's name
  // (TAsideFile::Commit), so no other handle opens either in between.
  // Returns 0 once the new version has the name (also when its folder could
  // not be put on the disk), else the error, with the file then as it was
  // and the descriptor closed.
  int TakeNewVersion(XbReplace::TAsideFile& aside);
  void RequireExclusive() const;
  virtual void AttemptExclusive();
  virtual void LeaveExclusive();

  qint64 PageOffset(int page) const;
  int RecordCount();
  void SetRecordCount(int count);
  bool HasRecord(int number);
  // Returns the bytes read: 0 at or beyond the end, fewer for a cut last record.
  virtual int ReadRecord(int number, char* buffer);
  virtual void WriteRecord(int number, const char* buffer);
  // Reads `count` consecutive records in one go; returns the bytes read.
  int ReadRecords(int first, int count, char* buffer);
  int ReadByte();
  void WriteByte(quint8 value);
  virtual void WriteHeader();
  void FlushHeader();
  void ReloadHeader();
  virtual void Flush() {}
  char* Header() { return header_.data(); }
  const char* Header() const { return header_.constData(); }

  bool LockPage(int page, bool wait);
  void UnlockPage(int page);
  virtual bool LockRange(quint32 offset, quint32 length, bool wait);
  virtual bool UnlockRange(quint32 offset, quint32 length);

  bool WriteFailed() const { return writeFailed_; }
  void ClearWriteFailed() {
    writeFailed_ = false;
    writeError_ = 0;
  }
  // The system's error number of the first write that failed (ENOSPC for a
  // write that took nothing), 0 while none did.
  int WriteError() const { return writeFailed_ ? (writeError_ != 0 ? writeError_ : EIO) : 0; }

protected:
  QIODevice* Stream() const { return stream_; }
  qint64 StreamSize() const;
  void SetStreamSize(qint64 size);
  qint64 ReadAt(qint64 offset, char* buffer, qint64 length);
  qint64 WriteAt(qint64 offset, const char* buffer, qint64 length);
  void MarkWriteFailed(int error = 0) {
    if (!writeFailed_ || writeError_ == 0) writeError_ = error;
    writeFailed_ = true;
  }
  // Writes the appended records still gathered in memory.
  void FlushPending();

private:
  qint64 RawWriteAt(qint64 offset, const char* buffer, qint64 length);
  bool KeepPending(qint64 offset, const char* buffer);
  void OpenDisk();
  void OpenMemory();
  void TakeSharingLocks();
  // Cuts a file opened as new to nothing, under the exclusive lock.
  void MakeEmpty();
  bool PageLockRange(int page, quint32* offset, quint32* length) const;
  // Takes a write ending at `offset`: the file's size, and its count of pages.
  void NoteOffset(qint64 offset);
  // Where the counted pages begin: after the header, or at 0 when the header is page 0.
  qint64 PagesStart() const { return pagesAfterHeader_ ? qint64(headerOffset_) + headerSize_ : 0; }

  QIODevice* stream_ = nullptr;
  std::unique_ptr<QFile> file_;
  std::unique_ptr<QBuffer> ownMemory_;
  QBuffer* memory_ = nullptr;
  int headerOffset_ = 0;
  int headerSize_ = 0;
  int recordSize_ = 0;
  int pageSize_ = 0;
  int recordCount_ = 0;
  qint64 cachedSize_ = 0;
  int cachedRecordCount_ = 0;
  QByteArray header_;
  bool active_ = false;
  bool countStale_ = true;
  bool headerModified_ = false;
  bool pagesAfterHeader_ = true;
  PagedFileMode mode_ = PagedFileMode::ReadOnlyShared;
  PagedFileMode temporaryMode_ = PagedFileMode::NotOpen;
  PagedFileMode userMode_ = PagedFileMode::ReadOnlyShared;
  bool createIfMissing_ = false;
  bool madeOnDisk_ = false;
  bool needsLocks_ = false;
  bool pageNumberLocks_ = true;
  QString fileName_;
  QString storagePath_;
  bool writeFailed_ = false;
  int writeError_ = 0;
  static constexpr qsizetype kPendingBytes = 1024 * 1024;
  // The records gathered (the first pendingLength_ bytes) and where they go.
  QByteArray pending_;
  qsizetype pendingLength_ = 0;
  qint64 pendingAt_ = 0;
};

// Path routines of the library; both '\' and '/' separate folders, and a
// completed path ends with the separator '/'.
namespace XbPath {
bool IsFullPath(const QString& path);
QString WithTrailingBackslash(const QString& path);
QString CompletePath(const QString& base, const QString& path);
QString CompleteFileName(const QString& base, const QString& fileName);
} // namespace XbPath

// The two digits of each number below 100, one pair after another.
inline constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940"
    "4142434445464748495051525354555657585960616263646566676869707172737475767778798081"
    "828384858687888990919293949596979899";

// The two digits of `value` (below 100) at `out`.
inline void PutDigitPair(char* out, unsigned value) { std::memcpy(out, kDigitPairs + 2 * value, 2); }

// `size` blanks at `out` by a few overlapping stores: fields are short, and for
// them a call to memset costs more than the stores themselves.
inline void FillBlanks(char* out, std::size_t size) {
  constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8)
      std::memcpy(out + at, kBlanks, 8);
    std::memcpy(out + size - 8, kBlanks, 8);
  } else if (size >= 4) {
    std::memcpy(out, kBlanks, 4);
    std::memcpy(out + size - 4, kBlanks, 4);
  } else if (size >= 2) {
    std::memcpy(out, kBlanks, 2);
    std::memcpy(out + size - 2, kBlanks, 2);
  } else if (size == 1) {
    *out = ' ';
  }
}

// Length of a text field's `size` bytes without trailing blanks (and the
// zero bytes some writers pad with). Texts mostly end in a run of blanks:
// eight at a time first. Inline: a reader trims every text it reads.
Q_ALWAYS_INLINE int TrimmedTextLength(const char* bytes, int size) {
  while (size >= 8 && std::memcmp(bytes + size - 8, "        ", 8) == 0)
    size -= 8;
  while (size > 0 && (bytes[size - 1] == ' ' || bytes[size - 1] == 0))
    --size;
  return size;
}

// The decimal digits of `value`, at least `minimum` of them (zeros in front),
// written backward so that the last ends just before `end`; returns the first.
// Inline: every number and date written to a record goes through it.
inline char* DigitsBackward(quint64 value, char* end, int minimum = 1) {
  // Two digits a division: half the chain of dependent divisions.
  const char* const kPairs = kDigitPairs;
  char* out = end;
  while (value > 0xFFFFFFFFu) {
    const unsigned pair = unsigned(value % 100) * 2;
    value /= 100;
    *--out = kPairs[pair + 1];
    *--out = kPairs[pair];
  }
  // The rest in 32 bits, whose divisions by a constant are cheaper.
  quint32 rest = quint32(value);
  while (rest >= 100) {
    const unsigned pair = unsigned(rest % 100) * 2;
    rest /= 100;
    *--out = kPairs[pair + 1];
    *--out = kPairs[pair];
  }
  if (rest >= 10) {
    *--out = kPairs[rest * 2 + 1];
    *--out = kPairs[rest * 2];
  } else {
    *--out = char('0' + rest);
  }
  while (end - out < minimum)
    *--out = '0';
  return out;
}

// Decimal digits of |value| without sign; returns the count (at least 1).
int IntToText(qint32 value, char* destination);
int Int64ToText(qint64 value, char* destination);
// Exactly `width` characters, digits right-aligned, `pad` on the left, '-'
// before the digits (in the first position with pad '0'). Returns false and
// writes nothing when the number with its sign does not fit the width.
bool IntToTextWidth(qint32 value, int width, char* destination, char pad);
bool Int64ToTextWidth(qint64 value, int width, char* destination, char pad);

// The Gregorian year, month and day of a Julian day number, by integer
// arithmetic; false outside the years 1-9999 (QDate has no year 0 and the
// field none past 9999). Inline: every date written to a record asks it.
inline bool JulianDayToDate(qint64 julianDay, int* year, int* month, int* day) {
  constexpr qint64 kFirst = 1721426; // 0001-01-01
  constexpr qint64 kLast = 5373484;  // 9999-12-31
  if (julianDay < kFirst || julianDay > kLast) return false;
  // Days counted from a March 1st (so that the leap day ends each cycle) of
  // a year moved far enough back that every quantity is unsigned; the
  // divisions by odd constants are done as multiplications and shifts.
  constexpr quint32 kShiftCycles = 82, kUnixEpoch = 2440588;
  const quint32 days = quint32(julianDay - kUnixEpoch + 719468 + 146097 * kShiftCycles);
  const quint32 n1 = 4 * days + 3;
  const quint32 century = n1 / 146097, dayOfCentury = n1 % 146097 / 4;
  const quint64 p2 = quint64(2939745) * (4 * dayOfCentury + 3);
  const quint32 yearOfCentury = quint32(p2 >> 32), dayOfYear = quint32(p2) / 2939745 / 4;
  const quint32 n3 = 2141 * dayOfYear + 197913;
  const bool january = dayOfYear >= 306; // January or February: the next year
  *year = int(100 * century + yearOfCentury) - int(400 * kShiftCycles) + (january ? 1 : 0);
  *month = int(n3 / 65536) - (january ? 12 : 0);
  *day = int(n3 % 65536 / 2141) + 1;
  return true;
}

quint32 SwapBytes32(quint32 value);
void SwapBytes64(const void* source, void* destination);

// Milliseconds counted from 0001-01-01 as day 1 (the dBASE 7 time stamp).
double DateTimeToMilliseconds(TDateTime value);
TDateTime MillisecondsToDateTime(double milliseconds);

// Converts `length` bytes (-1: up to the terminating zero) from one code page
// to another through Unicode, any length; source and destination may be the
// same buffer, whose room is `length` bytes. Returns the length.
int TranslateText(int fromCodePage, int toCodePage, const char* source, char* destination, int length);

// Position of the first `value` within the first `length` bytes, or none.
std::optional<int> FindByte(const char* buffer, char value, int length);
