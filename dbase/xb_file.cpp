#include "dbase/xb_file.h"
#include "dbase/xb_codepages.h"
#include "dbase/xb_idxfile.h"
#include "dbase/xb_language.h"
#include "dbase/xb_numbertext.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>
#include <QtCore/QtEndian>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

namespace {

using XbNumberText::PlainValue;
using XbNumberText::ReadPlainDate;
using XbNumberText::ReadPlainNumber;
using XbNumberText::TPlainNumber;

constexpr char kBlank = ' ';

bool AllZero(const char* bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// A date-time from a day number (epoch 30.12.1899) and a fraction of a day.
TDateTime ComposeDateTime(double day, double fraction) { return day >= 0 ? day + fraction : day - fraction; }

// Where from_chars is to start reading the number [begin, end): after a '+'
// (from_chars takes a '-' itself, but no '+'), when one sign at most is
// followed by a digit, or for a decimal number by a point; null otherwise.
// So "+-5" is no number, and neither are "nan" and "inf", which from_chars
// would read but no writer of a number field gives.
const char* NumberStart(const char* begin, const char* end, bool decimal) {
  const bool hasSign = begin < end && (*begin == '+' || *begin == '-');
  const char* first = hasSign ? begin + 1 : begin;
  if (first == end) return nullptr;
  const bool digit = *first >= '0' && *first <= '9';
  if (!digit && !(decimal && *first == '.')) return nullptr;
  return *begin == '+' ? first : begin;
}

// Reads a decimal integer from a fixed-length text; `fallback` when unreadable.
template <typename T> T TextToIntOr(const char* text, int length, T fallback) {
  const char* begin = text;
  const char* end = text + length;
  while (begin < end && *begin == kBlank)
    ++begin;
  while (end > begin && end[-1] == kBlank)
    --end;
  begin = NumberStart(begin, end, false);
  if (!begin) return fallback;
  T value{};
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end ? value : fallback;
}

// Reads a decimal number with "." as the separator; 0 when unreadable.
double TextToXbFloat(const char* text, int length) {
  const char* begin = text;
  const char* end = text + length;
  while (begin < end && *begin == kBlank)
    ++begin;
  while (end > begin && end[-1] == kBlank)
    --end;
  // Plain fixed-point text of up to 15 digits is exact as an integer, and one
  // division by an exact power of ten rounds it correctly: the common case.
  TPlainNumber plain;
  if (ReadPlainNumber(begin, end, plain)) return PlainValue(plain);
  begin = NumberStart(begin, end, true);
  if (!begin) return 0.0;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end ? value : 0.0;
}

// Completes a two-digit year by the window of fifty years around today.
int ApplyCenturyWindow(int year) {
  if (year >= 100) return year;
  const int base = QDate::currentDate().year() - 50;
  year += base / 100 * 100;
  return year < base ? year + 100 : year;
}

constexpr quint64 kPowersOfTen[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull,
                                    10000000000000000000ull};

// The count of decimal digits of `value` (1 for 0), from its bit width.
int DecimalDigitCount(quint64 value) {
  const int guess = (std::bit_width(value | 1) * 1233) >> 12;
  return guess + (value >= kPowersOfTen[guess] ? 1 : 0);
}

// The value scaled by 10^decimals and rounded, as QByteArray::number(value,
// 'f', decimals) rounds it; false when only that exact conversion can tell:
// the value is large, it is a negative zero, or the scaled value lies so near
// a half that the rounding of the scaling itself could decide the last digit.
bool QuickScaledUnits(double value, int decimals, qint64* units) {
  if (decimals < 0 || decimals > 9) return false;
  const double scaled = value * double(kPowersOfTen[decimals]);
  if (!(std::fabs(scaled) < 2147483648.0)) return false;
  // Below 2^31 the product is within 2^-23 of the exact one, so away from a
  // half rounding its cut value (the conversion cuts toward zero, without a
  // library call) rounds as llround does.
  const qint64 whole = qint64(scaled);
  const double fraction = std::fabs(scaled - double(whole));
  if (std::fabs(fraction - 0.5) < 1e-6) return false;
  *units = fraction < 0.5 ? whole : whole + (scaled < 0 ? -1 : 1);
  return *units != 0 || !std::signbit(value);
}

// The eight decimal digits of `value` (below 10^8, zeros in front) as the
// bytes of their text, the first digit in the lowest byte. Each step splits
// every lane of the number in two at once (four digits, two, one), where a
// loop would divide off one pair of digits after another.
inline quint64 EightDigitsText(quint32 value) {
  quint64 lanes = (value / 10000) | (quint64(value % 10000) << 32);
  const quint64 hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007Full; // lane / 100 below 10^4
  lanes = hundreds | ((lanes - hundreds * 100) << 16);
  const quint64 tens = ((lanes * 103) >> 10) & 0x000F000F000F000Full; // lane / 10 below 100
  lanes = tens | ((lanes - tens * 10) << 8);
  return lanes | 0x3030303030303030ull;
}

// The digits of `magnitude` with its last `Decimals` of them after a point,
// written to end just before `end`; the `room` bytes before `end` are the
// field's. The field's decimals as a constant make the split of the fraction
// a multiplication and its copy a fixed one.
template <int Decimals> void WriteFixedPoint(quint64 magnitude, char* end, int room) {
  constexpr int point = Decimals > 0 ? 1 : 0;
  if (Decimals < 8 && magnitude < 100000000 && room >= 8 + point) {
    // Eight digits with zeros in front (the blanks cover those), then the
    // fraction's digits moved one place on to make room for the point.
    char text[8];
    qToLittleEndian(EightDigitsText(quint32(magnitude)), text);
    std::memcpy(end - 8 - point, text, 8);
    if constexpr (Decimals > 0) {
      std::memcpy(end - Decimals, text + 8 - Decimals, Decimals);
      end[-Decimals - 1] = '.';
    }
    return;
  }
  char* out = end;
  if constexpr (Decimals > 0) {
    constexpr quint64 scale = kPowersOfTen[Decimals];
    // Exactly `Decimals` fraction digits, a pair at a time: no loop to count.
    quint64 fraction = magnitude % scale;
    for (int pair = 0; pair < Decimals / 2; ++pair, fraction /= 100)
      PutDigitPair(out -= 2, unsigned(fraction % 100));
    if constexpr (Decimals % 2 == 1) *--out = char('0' + fraction);
    *--out = '.';
    magnitude /= scale;
  }
  DigitsBackward(magnitude, out);
}

template <std::size_t... Decimals> constexpr auto FixedPointWriters(std::index_sequence<Decimals...>) {
  return std::array<void (*)(quint64, char*, int), sizeof...(Decimals)>{&WriteFixedPoint<int(Decimals)>...};
}

// One writer for each count of decimals the quick paths take (0 to 9).
constexpr auto kFixedPointWriters = FixedPointWriters(std::make_index_sequence<10>());

// Writes `magnitude` with its last `decimals` digits as the fraction straight
// into the field, right-aligned with blanks before it; false, with the field
// untouched, when the text is wider than the field.
bool PutScaledDigits(char* field, int size, quint64 magnitude, bool negative, int decimals) {
  const int digits = std::max(DecimalDigitCount(magnitude), decimals + 1);
  const int point = decimals > 0 ? 1 : 0;
  if (digits + point + (negative ? 1 : 0) > size) return false;
  kFixedPointWriters[std::size_t(decimals)](magnitude, field + size, size);
  char* out = field + size - digits - point;
  if (negative) *--out = '-';
  FillBlanks(field, size_t(out - field));
  return true;
}

void WriteRightAligned(char* field, int size, QByteArrayView text) {
  std::memset(field, kBlank, size_t(size - text.size()));
  std::memcpy(field + size - text.size(), text.data(), size_t(text.size()));
}

// Writes the number right-aligned with the field's decimals; false when it
// does not fit. Only fraction digits may be cut; an integer part wider than
// the field is refused.
bool PutFloatText(char* field, int size, int decimals, double value) {
  if (!std::isfinite(value)) return false;
  qint64 units = 0;
  if (QuickScaledUnits(value, decimals, &units) &&
      PutScaledDigits(field, size, units < 0 ? 0 - quint64(units) : quint64(units), units < 0, decimals))
    return true;
  const QByteArray exact = QByteArray::number(value, 'f', decimals);
  QByteArrayView text(exact);
  if (text.size() > size) {
    const qsizetype point = text.indexOf('.');
    if (point < 0 || point > size) return false;
    text = text.first(size);
    if (text.endsWith('.')) text.chop(1);
  }
  WriteRightAligned(field, size, text);
  return true;
}

// The largest magnitude a whole number may have to be written with each
// count of decimals (0 to 9): below 2^53, as a double's, and small enough to
// be scaled within 64 bits. A table, where a division per number cost more.
constexpr auto kLargestScalable = [] {
  std::array<quint64, 10> largest{};
  for (std::size_t decimals = 0; decimals < largest.size(); ++decimals)
    largest[decimals] = std::min((quint64(1) << 53) - 1, std::numeric_limits<quint64>::max() / kPowersOfTen[decimals]);
  return largest;
}();

// A whole number in a field with decimals, written exactly without passing
// through a double; false when it needs the general path (too large to scale,
// or too wide, where fraction digits may be cut).
bool PutWholeAsFixed(char* field, int size, int decimals, qint64 value) {
  const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
  if (decimals < 0 || decimals > 9 || magnitude > kLargestScalable[std::size_t(decimals)]) return false;
  return PutScaledDigits(field, size, magnitude * kPowersOfTen[decimals], value < 0, decimals);
}

[[noreturn]] void RaiseTooWide(const TXbFieldDef& field, const QVariant& value) {
  throw EXbError(XbMessages::ValueTooWide().arg(value.toString(), field.FieldName).arg(field.Size()));
}

quint32 EncodeSortableInt(qint32 value) { return quint32(value) ^ 0x80000000u; }

constexpr quint64 kSignBit = 0x8000000000000000ull;
// Julian day number of the date-time epoch 30.12.1899.
constexpr qint64 kJulianEpoch = 2415019;

// ---- field encodings ---------------------------------------------------------------------
// Each Get* reports whether the stored bytes hold a value and, with a
// destination, decodes it; each Put* encodes a value, or no value for a null source.

// 32-bit integer, little-endian (FoxPro); `zeroIsValue` tells whether 0 counts as a value.
bool GetLittleEndianInt(const char* bytes, QVariant* destination, bool zeroIsValue) {
  const qint32 value = qFromLittleEndian<qint32>(bytes);
  if (destination) *destination = value;
  return zeroIsValue || value != 0;
}

// 32-bit integer, big-endian with the top bit flipped so that bytes sort as values; all zero is no value.
bool GetSortableInt(const char* bytes, QVariant* destination) {
  if (AllZero(bytes, 4)) return false;
  if (destination) *destination = qint32(qFromBigEndian<quint32>(bytes) ^ 0x80000000u);
  return true;
}

void PutSortableInt(char* bytes, const QVariant* source) {
  if (!source)
    std::memset(bytes, 0, 4);
  else
    qToBigEndian<quint32>(EncodeSortableInt(source->toInt()), bytes);
}

// dBASE 7 time stamp: a big-endian double of milliseconds (or the date-time itself).
bool GetTimeStamp(const char* bytes, bool milliseconds, QVariant* destination) {
  // Midnight has zero low bytes; only an all-zero stamp is empty.
  if (AllZero(bytes, 8)) return false;
  if (destination) {
    double value = 0;
    SwapBytes64(bytes, &value);
    *destination = milliseconds ? MillisecondsToDateTime(value) : value;
  }
  return true;
}

void PutTimeStamp(char* bytes, bool milliseconds, const QVariant* source) {
  if (!source) {
    std::memset(bytes, 0, 8);
    return;
  }
  double value = source->toDouble();
  if (milliseconds) value = DateTimeToMilliseconds(value);
  SwapBytes64(&value, bytes);
}

// Big-endian double whose bytes sort as values: sign bit set for x >= 0, all bits inverted for x < 0.
bool GetOrderedDouble(const char* bytes, QVariant* destination) {
  if (AllZero(bytes, 8)) return false;
  if (destination) {
    quint64 bits = qFromBigEndian<quint64>(bytes);
    bits = (bits & kSignBit) ? bits & ~kSignBit : ~bits;
    double value = 0;
    std::memcpy(&value, &bits, 8);
    *destination = value;
  }
  return true;
}

void PutOrderedDouble(char* bytes, const QVariant* source) {
  if (!source) {
    std::memset(bytes, 0, 8);
    return;
  }
  const double value = source->toDouble();
  const double stored = value >= 0 ? -value : value; // so that even 0 gets the sign bit
  quint64 bits = 0;
  std::memcpy(&bits, &stored, 8);
  qToBigEndian<quint64>(value >= 0 ? bits | kSignBit : ~bits, bytes);
}

// FoxPro date-time: Julian day and milliseconds since midnight, little-endian.
bool GetJulianDateTime(const char* bytes, QVariant* destination) {
  if (AllZero(bytes, 8)) return false;
  if (destination) {
    const qint64 julian = qFromLittleEndian<qint32>(bytes);
    const qint64 ms = qFromLittleEndian<qint32>(bytes + 4);
    *destination = ComposeDateTime(double(julian - kJulianEpoch), double(ms) / DateTime::kMsPerDay);
  }
  return true;
}

void PutJulianDateTime(char* bytes, const QVariant* source) {
  if (!source) {
    std::memset(bytes, 0, 8);
    return;
  }
  const double value = source->toDouble();
  const double day = std::trunc(value);
  qToLittleEndian<qint32>(qint32(day + kJulianEpoch), bytes);
  qToLittleEndian<qint32>(qint32(std::llround(std::fabs(value - day) * DateTime::kMsPerDay)), bytes + 4);
}

// Currency: a little-endian 64-bit count of ten-thousandths, or its 8 bytes as they are.
bool GetCurrency(const char* bytes, TXbFieldType type, QVariant* destination) {
  if (destination) {
    if (type == ftBCD)
      *destination = QByteArray(bytes, 8);
    else
      *destination = double(qFromLittleEndian<qint64>(bytes)) / 10000.0;
  }
  return true;
}

void PutCurrency(char* bytes, TXbFieldType type, const QVariant* source) {
  if (!source)
    std::memset(bytes, 0, 8);
  else if (type == ftBCD && source->typeId() == QMetaType::QByteArray)
    std::memcpy(bytes, source->toByteArray().leftJustified(8, '\0', true).constData(), 8);
  else {
    // An amount in cents comes out exact in the field's own units, ten-thousandths (halves to even).
    const qint64 units = qint64(std::nearbyint(source->toDouble() * 10000.0)); // not money: finer than a cent
    qToLittleEndian<qint64>(units, bytes);
  }
}

// Date text yyyyMMdd; a year of two digits after two blanks is completed by the century window.
double ReadDateText(const char* bytes) {
  int year = TextToIntOr<int>(bytes, 4, 1);
  if (year < 100 && bytes[0] == kBlank && bytes[1] == kBlank) year = ApplyCenturyWindow(year);
  const QDate date(year, TextToIntOr<int>(bytes + 4, 2, 1), TextToIntOr<int>(bytes + 6, 2, 1));
  return date.isValid() ? DateTime::FromDate(date) : 0.0;
}

// Every text type: trailing blanks never count; leading blanks count for strings only.
bool GetText(const char* bytes, int size, TXbFieldType type, QVariant* destination) {
  int begin = 0;
  const int end = TrimmedTextLength(bytes, size);
  if (type != ftString)
    while (begin < end && bytes[begin] == kBlank)
      ++begin;
  const bool hasValue = end > begin;
  if (!destination) return hasValue;
  const char* text = bytes + begin;
  const int length = end - begin;
  switch (type) {
  case ftString:
    *destination = QByteArray(bytes, end);
    break;
  case ftSmallint:
  case ftInteger:
    *destination = TextToIntOr<qint32>(text, length, 0);
    break;
  case ftLargeint:
    *destination = qlonglong(TextToIntOr<qint64>(text, length, 0));
    break;
  case ftBoolean:
    *destination = length > 0 && (text[0] == 'T' || text[0] == 't');
    break;
  case ftFloat:
  case ftCurrency:
    *destination = TextToXbFloat(text, length);
    break;
  case ftDate:
    *destination = size >= 8 ? ReadDateText(bytes) : 0.0;
    break;
  case ftBytes:
  case ftBlob:
    *destination = QByteArray(bytes, size);
    break;
  default:
    break;
  }
  return hasValue;
}

// Whole numbers right-aligned; memo block numbers are padded with zeros, other numbers with blanks.
bool PutIntegerText(const TXbFieldDef& field, TXbFieldType type, qint64 value, char* bytes) {
  const char pad = type == ftInteger && field.IsBlob() ? '0' : kBlank;
  return Int64ToTextWidth(value, field.Size(), bytes, pad);
}

inline bool PutDateText(int size, QDate date, char* bytes) {
  int year = 0, month = 0, day = 0;
  if (!date.isValid() || size < 8 || !JulianDayToDate(date.toJulianDay(), &year, &month, &day)) return false;
  // Each part below 10000, in pairs of digits: divisions by constants only.
  PutDigitPair(bytes, unsigned(year) / 100);
  PutDigitPair(bytes + 2, unsigned(year) % 100);
  PutDigitPair(bytes + 4, unsigned(month));
  PutDigitPair(bytes + 6, unsigned(day));
  return true;
}

void PutText(const TXbFieldDef& field, TXbFieldType type, const QVariant* source, char* bytes) {
  const int size = field.Size();
  if (!source) {
    std::memset(bytes, kBlank, size_t(size));
    return;
  }
  switch (type) {
  case ftString:
    PutTextBytes(size, source->toByteArray(), bytes);
    break;
  case ftSmallint:
  case ftInteger:
  case ftLargeint:
    if (!PutIntegerText(field, type, source->toLongLong(), bytes)) RaiseTooWide(field, *source);
    break;
  case ftBoolean:
    std::memset(bytes, kBlank, size_t(size));
    bytes[0] = source->toBool() ? 'T' : 'F';
    break;
  case ftFloat:
  case ftCurrency: {
    if (!PutFloatText(bytes, size, field.Precision(), source->toDouble())) RaiseTooWide(field, *source);
    break;
  }
  case ftDate:
    if (!PutDateText(size, DateTime::ToDate(source->toDouble()), bytes)) RaiseTooWide(field, *source);
    break;
  default:
    break;
  }
}

// The record-set type in which a field stored as text takes a typed value:
// ftUnknown for the fields that are not stored as text.
TXbFieldType TextStoredType(const TXbFieldDef& field) {
  switch (field.NativeFieldType()) {
  case 'C':
  case 'N':
  case 'F':
  case 'D':
    break;
  default:
    return ftUnknown;
  }
  switch (field.FieldType()) {
  case ftBCD:
    return ftCurrency;
  case ftString:
  case ftSmallint:
  case ftInteger:
  case ftLargeint:
  case ftFloat:
  case ftCurrency:
  case ftDate:
    return field.FieldType();
  default:
    return ftUnknown;
  }
}

} // namespace

// ---- globals ----------------------------------------------------------------

TXbGlobals::TXbGlobals()
    : InstalledCodePages(XbCodePages::KnownCodePages()), DefaultOpenCodePage(XbCodePages::kAnsiCodePage),
      DefaultCreateLanguage(0) {
  SetDefaultCreateLanguage(XbCodePages::kAnsiCodePage);
  LockUserName = QSysInfo::machineHostName().toLatin1().left(15);
}

TXbGlobals& TXbGlobals::Instance() {
  static TXbGlobals globals;
  return globals;
}

void TXbGlobals::SetDefaultCreateLanguage(int codePage) {
  DefaultCreateLanguage = XbLanguage::LanguageIdFor(codePage, XbLanguage::kUserDefaultLocale, false);
}

TableFormat TableLevelToFormat(int level) {
  switch (level) {
  case 3:
    return TableFormat::Dbase3;
  case 7:
    return TableFormat::Dbase7;
  case 25:
    return TableFormat::FoxPro;
  default:
    return TableFormat::Dbase4;
  }
}

int FormatToTableLevel(TableFormat format) {
  switch (format) {
  case TableFormat::Dbase3:
    return 3;
  case TableFormat::Dbase7:
    return 7;
  case TableFormat::FoxPro:
    return 25;
  case TableFormat::Dbase4:
    break;
  }
  return 4;
}

// ---- cursor -------------------------------------------------------------------

bool TXbCursor::Next() {
  // HasRecord asks the file for its size only past the last known record.
  if (position_ >= 0 && table_->HasRecord(position_)) {
    ++position_;
    if (table_->HasRecord(position_)) return true;
  }
  position_ = table_->RecordCount() + 1;
  return false;
}

bool TXbCursor::Prior() {
  if (position_ < 1) {
    position_ = 0;
    return false;
  }
  --position_;
  return position_ > 0;
}

void TXbCursor::Last() {
  const int count = table_->RecordCount();
  position_ = count == 0 ? 0 : count + 1;
}

// ---- table file: structure ------------------------------------------------------

TXbFile::TXbFile() = default;

TXbFile::~TXbFile() {
  try {
    CloseTable();
  } catch (...) {
    // A destructor must not throw.
  }
}

void TXbFile::SetRecordSize(int size) {
  TPagedFile::SetRecordSize(size);
  oldRecordImage_ = QByteArray(size, '\0');
}

void TXbFile::SetHeaderRecordCount(int count) { qToLittleEndian<quint32>(quint32(count), Header() + 4); }

namespace {

// Holds a table's header lock for a scope.
class THeaderLock {
public:
  explicit THeaderLock(TXbFile& file) : file_(file) { file_.LockHeader(); }
  ~THeaderLock() { file_.UnlockHeader(); }
  THeaderLock(const THeaderLock&) = delete;
  THeaderLock& operator=(const THeaderLock&) = delete;

private:
  TXbFile& file_;
};

} // namespace

void TXbFile::LockHeader() {
  if (headerLockDepth_++ == 0) LockPage(0, true);
}

void TXbFile::UnlockHeader() {
  if (--headerLockDepth_ == 0) UnlockPage(0);
}

void TXbFile::OpenTable() {
  if (Active()) return;
  ForceClose = false;
  changed_ = false;
  refusedIndexes_.clear();
  Open();
  try {
    if (!IsCreating(Mode())) {
      if (StreamSize() < 32) throw EXbError(XbMessages::InvalidDbfFile());
      SetHeaderSize(32);
      DetectFormat();
      const int recordSize = qFromLittleEndian<quint16>(Header() + 10);
      const int headerSize = qFromLittleEndian<quint16>(Header() + 8);
      if (recordSize == 0 || headerSize == 0) {
        SetHeaderSize(0);
        SetRecordSize(0);
        ForceClose = true;
        return;
      }
      if (headerSize < FixedHeaderSize() + 1) throw EXbError(XbMessages::InvalidDbfFile());
      SetHeaderSize(headerSize);
      SetRecordSize(recordSize);
      // The records are those the file's size holds (a record cut short is
      // none), whatever the header counts; the header learns the count with
      // the next write, never at an open, as a read changes no file.
      ReadCodePage();
      ReadFieldDescriptors();
      if (HasBlobFields()) OpenMemoFile(false, 0);
      if (Format() != TableFormat::FoxPro)
        Header()[0] = char(HasBlobFields() ? Header()[0] | 0x80 : Header()[0] & 0x7F);
      AttachProductionIndex();
    }
    for (const auto& index : indexFiles_)
      index->OpenIndex();
    if (!IsCreating(Mode())) SettleUnfinishedPack();
  } catch (...) {
    CloseTable();
    throw;
  }
}

void TXbFile::DetectFormat() {
  const auto version = static_cast<unsigned char>(Header()[0]);
  switch (version & 7) {
  case 2:
  case 5:
    SetFormat(TableFormat::FoxPro);
    break;
  case 3:
    // The memo bits tell the two apart: 0x80 alone is dBASE III's, 0x88
    // dBASE IV's. Writers of dBASE III files put a code page into the
    // language byte too, so only a table without memo goes by it.
    if (version & 0x80)
      SetFormat(version & 0x08 ? TableFormat::Dbase4 : TableFormat::Dbase3);
    else
      SetFormat(Header()[29] != 0 ? TableFormat::Dbase4 : TableFormat::Dbase3);
    break;
  case 4:
    SetFormat(TableFormat::Dbase7);
    break;
  default:
    if (version != 0x30 && version != 0x31) throw EXbError(XbMessages::InvalidDbfFile());
    SetFormat(TableFormat::FoxPro);
  }
}

void TXbFile::ReadCodePage() {
  if (Format() != TableFormat::Dbase7) {
    languageId_ = static_cast<unsigned char>(Header()[29]);
    FileCodePage = XbLanguage::LanguageDriver(languageId_).CodePage;
  } else {
    const QString name = LanguageDriverName();
    auto number = [&](int from, int length) { return name.mid(from, length).toInt(); };
    FileCodePage = 0;
    if (name.startsWith(QLatin1String("DB"))) {
      if (name.mid(2, 3) == QLatin1String("WIN"))
        FileCodePage = 1252;
      else if (name.mid(2, 6) == QLatin1String("HEBREW"))
        FileCodePage = 1255;
      else {
        FileCodePage = number(2, 3);
        if (name.size() > 5 && name[5].isDigit()) FileCodePage = FileCodePage * 10 + name[5].digitValue();
      }
    } else if (name.startsWith(QLatin1String("FOX"))) {
      FileCodePage = name.mid(5, 3) == QLatin1String("WIN") ? 1252 : number(5, 3);
    }
    languageId_ = XbLanguage::LanguageIdFromName(name);
  }
  UseCodePage = FileCodePage != 0 ? FileCodePage : TXbGlobals::Instance().DefaultOpenCodePage;
}

QString TXbFile::LanguageDriverName() const {
  if (Format() != TableFormat::Dbase7 || HeaderSize() < 64) return {};
  const char* name = Header() + 32;
  return QString::fromLatin1(name, qstrnlen(name, 32));
}

QString TXbFile::IncompleteReason() {
  const quint32 counted = qFromLittleEndian<quint32>(Header() + 4);
  const int held = RecordCount();
  if (counted > quint32(held)) return XbMessages::RecordsNotHeld().arg(FileName()).arg(counted).arg(held);
  const bool memos = HasBlobFields() && memo_;
  if (memos && dynamic_cast<const TNullMemoFile*>(memo_.get()))
    return XbMessages::MemoFileAbsent().arg(FileName(), memo_->FileName());
  const TRecordNotWhole first = FirstRecordNotWhole(memos);
  if (first.record == 0) return {};
  if (first.unmarked) return XbMessages::RecordNotMarked().arg(FileName()).arg(first.record);
  return XbMessages::MemoValueNotHeld().arg(memo_->FileName()).arg(first.record);
}

// The first record that is not as a writer left it: one whose deletion mark
// is neither blank nor "*" (no dBASE program writes another; a copier that
// set the file's size before it copied the bytes leaves zeros), or, with
// `memos`, one kept (not deleted) whose memo value the memo file does not
// hold whole, as a copy cut short leaves it. Record 0 when there is none.
TXbFile::TRecordNotWhole TXbFile::FirstRecordNotWhole(bool memos) {
  const int count = RecordCount(), size = RecordSize(), batch = std::max(1, (256 << 10) / std::max(size, 1));
  QByteArray records(qsizetype(batch) * size, Qt::Uninitialized);
  for (int first = 1; first <= count; first += batch) {
    const int read = ReadRecords(first, std::min(batch, count - first + 1), records.data()) / size;
    for (int i = 0; i < read; ++i) {
      const char* record = records.constData() + qsizetype(i) * size;
      if (record[0] != ' ' && record[0] != '*') return {first + i, true};
      if (!memos || record[0] == '*') continue;
      for (int field = 0; field < defs_.Count(); ++field) {
        QVariant block;
        if (defs_[field].IsBlob() && GetFieldValue(field, ftInteger, &block, record) &&
            !memo_->HoldsValue(block.toInt()))
          return {first + i, false};
      }
    }
  }
  return {};
}

void TXbFile::ReadFieldDescriptors() {
  defs_.Clear();
  LockField = NullFlagsField = nullptr;
  HasAutoIncrement = false;
  const int fixed = FixedHeaderSize(), step = DescriptorSize(), nameLength = Format() == TableFormat::Dbase7 ? 32 : 11;
  const int maxCount = (HeaderSize() - fixed) / step;
  int position = fixed, offset = 1, nullPosition = 0;
  for (int i = 0; i < maxCount; ++i) {
    const char* d = Header() + position;
    TXbFieldDef& def = defs_.Add();
    def.FieldName = QString::fromLatin1(d, qstrnlen(d, size_t(nameLength))).toUpper();
    const char native = d[nameLength];
    const bool dbase7 = Format() == TableFormat::Dbase7;
    int size = static_cast<unsigned char>(d[dbase7 ? 33 : 16]);
    int decimals = static_cast<unsigned char>(d[dbase7 ? 34 : 17]);
    if (Format() == TableFormat::FoxPro && (native == 'C' || native == 'c')) {
      size += decimals * 256;
      decimals = 0;
    }
    def.SetSize(size);
    def.SetPrecision(decimals);
    def.SetNativeFieldType(native);
    if (def.FieldName.isEmpty() || def.NativeFieldType() == 0) throw EXbError(XbMessages::InvalidDbfFile());
    def.Offset = offset;
    offset += size;
    if (dbase7) {
      def.AutoIncNext = qFromLittleEndian<qint32>(d + 42);
      if (def.NativeFieldType() == '+') HasAutoIncrement = true;
    }
    if (Format() == TableFormat::FoxPro && (d[18] & 2) && def.FieldName != QLatin1String("_NULLFLAGS"))
      def.NullPosition = nullPosition++;
    if (def.FieldName == QLatin1String("_DBASELOCK")) LockField = &def;
    if (def.FieldName == QLatin1String("_NULLFLAGS")) NullFlagsField = &def;
    position += step;
    if (position < HeaderSize() && Header()[position] == 0x0D) break;
  }
  if (defs_.Count() > 4095 || defs_.Count() == 0) throw EXbError(XbMessages::InvalidFieldCount().arg(defs_.Count()));
  if (LockField)
    lockUserNameLength_ = std::clamp(LockField->Size() - 8, 0, int(TXbGlobals::Instance().LockUserName.size()));
  CheckRecordLayout();
  if (Format() == TableFormat::Dbase7) ReadFieldProperties(position + 1);
  BuildTypedSlots();
}

void TXbFile::CheckRecordLayout() const {
  // Every field, and every null bit, must lie inside the record, or reading
  // it would run past the record buffer.
  int nullable = 0;
  for (int i = 0; i < defs_.Count(); ++i) {
    const TXbFieldDef& def = defs_[i];
    if (def.Offset + def.Size() > RecordSize()) throw EXbError(XbMessages::InvalidDbfFile());
    nullable += def.NullPosition >= 0 ? 1 : 0;
  }
  if (NullFlagsField && NullFlagsField->Size() * 8 < nullable) throw EXbError(XbMessages::InvalidDbfFile());
}

void TXbFile::ReadFieldProperties(int start) {
  if (start + 16 >= HeaderSize()) return;
  const char* base = Header() + start;
  const int room = HeaderSize() - start;
  auto u16 = [&](int at) { return at >= 0 && at + 2 <= room ? int(qFromLittleEndian<quint16>(base + at)) : -1; };
  const int count = u16(0), first = u16(2);
  for (int i = 0; i < count; ++i) {
    const int p = first + i * 15;
    if (p < 0 || p + 15 > room) return;
    const int field = u16(p + 2), type = static_cast<unsigned char>(base[p + 4]);
    const int dataOffset = u16(p + 11), dataLength = u16(p + 13);
    if (field <= 0 || field > defs_.Count()) continue;
    TXbFieldDef& def = defs_[field - 1];
    if (type == 1) {
      def.Required = true;
    } else if (type >= 2 && type <= 4 && dataOffset >= 0 && dataLength >= 0 && dataOffset + dataLength <= room) {
      QByteArray value(base + dataOffset, std::min(dataLength, def.Size()));
      value.resize(def.Size(), '\0');
      (type == 2 ? def.MinValue : type == 3 ? def.MaxValue : def.DefaultValue) = value;
    }
  }
}

void TXbFile::OpenMemoFile(bool create, int blockSize) {
  const bool memory = IsMemoryMode(Mode());
  const QString memoName = memory ? QString() : CompanionFileName(MemoFileExtension());
  if (!create && !memory && !QFileInfo::exists(memoName)) {
    memo_ = std::make_unique<TNullMemoFile>(this);
    memo_->SetFileName(memoName); // named by the refusal of a value to write
    return;
  }
  if (Format() == TableFormat::FoxPro)
    memo_ = std::make_unique<TFoxProMemoFile>(this);
  else
    memo_ = std::make_unique<TDbaseMemoFile>(this);
  memo_->SetFileName(memoName);
  if (memory && MemoStream) {
    // A new memo file starts empty, in memory as on disk.
    if (create) MemoStream->buffer().clear();
    memo_->AttachStream(MemoStream);
  }
  memo_->SetMode(memory ? (create ? PagedFileMode::MemoryNew : PagedFileMode::MemoryExisting) : Mode());
  memo_->SetCreateIfMissing(create && CreateIfMissing());
  memo_->MemoBlockSize = blockSize;
  memo_->Version = Format();
  memo_->OpenMemo();
}

namespace {
bool NamesTag(const QString& name) { return QFileInfo(name).suffix().isEmpty(); }

// The file of that path in any case of its name's letters, else the path itself.
QString ExistingFileName(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return path;
  const QStringList entries = info.dir().entryList(QDir::Files);
  for (const QString& entry : entries)
    if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) return info.dir().filePath(entry);
  return path;
}
} // namespace

// Files of DOS programs carry upper-case names (CLEN.DBF, CLEN.DBT,
// CLEN.MDX): the memo and index files beside the table are its own whatever
// the case of their names. A file to be made follows the case of the
// table's own extension.
QString TXbFile::CompanionFileName(const QString& extension) const {
  const QFileInfo table(FileName());
  const QString suffix = table.suffix();
  const bool upper = suffix != suffix.toLower() && suffix == suffix.toUpper();
  return ExistingFileName(table.path() + QLatin1Char('/') + table.completeBaseName() +
                          (upper ? extension.toUpper() : extension));
}

QString TXbFile::ProductionIndexFileName() const { return CompanionFileName(QStringLiteral(".mdx")); }

// A production index names its table in its header. One made for another
// table (copied over this one's) holds none of this table's keys: read, it
// would give wrong orders and searches, and written, it would take this
// table's keys into the other table's index. A table renamed together with
// its index cannot be told apart from that, so its index is left alone too;
// making the table's indexes again (OpenIndex with `create`) makes the file
// anew for this table.
bool TXbFile::RefusesForeignIndex(const QString& fileName) {
  const QByteArray named = MdxTableName(fileName);
  if (MdxNamesTable(named, QFileInfo(FileName()).completeBaseName())) return false;
  if (!RefusedAtOpen(fileName))
    refusedIndexes_ << TXbRefusedIndex{
        fileName, XbMessages::ForeignIndex().arg(fileName, XbCodePages::Decode(UseCodePage, named))};
  return true;
}

bool TXbFile::RefusedAtOpen(const QString& fileName) const {
  return std::any_of(refusedIndexes_.cbegin(), refusedIndexes_.cend(),
                     [&](const TXbRefusedIndex& refused) { return refused.Name == fileName; });
}

void TXbFile::AttachProductionIndex() {
  if (Format() == TableFormat::FoxPro || Header()[28] == 0) return;
  if (IsMemoryMode(Mode())) return;
  const QString name = ProductionIndexFileName();
  // A refused index is not missing: the table opens without it and keeps its
  // link, so that its own index, given back its name, is used again.
  if (QFileInfo::exists(name) && RefusesForeignIndex(name)) return;
  if (!QFileInfo::exists(name)) {
    bool deleteLink = true;
    if (OnIndexMissing) OnIndexMissing(*this, deleteLink);
    if (deleteLink) {
      Header()[28] = 0; // the link dropped reaches the file with the next header written
    } else {
      ForceClose = true;
    }
    return;
  }
  // Without index support the link stays as it is and the table is read without its index.
  const TXbIndexFactory factory = XbIndexFactory();
  std::unique_ptr<TXbIndexFile> index;
  try {
    index = factory ? factory(*this, name, false, QString()) : nullptr;
  } catch (const EXbLocaleError&) {
    throw;
  } catch (const Exception& e) {
    // A handle that changes nothing needs no index to read the records: one
    // it cannot read (empty, cut, damaged) is passed over as a foreign one
    // is. A writer must keep it in step, and is refused.
    if (Mode() != PagedFileMode::ReadOnlyShared) throw;
    refusedIndexes_ << TXbRefusedIndex{name, e.Message()};
    return;
  }
  if (!index) return;
  productionIndex_ = index.get();
  indexNames_ << index->TagNames();
  indexFiles_.push_back(std::move(index));
}

TIndexFile* TXbFile::OpenIndex(const QString& name, const QString& expression, int options, bool create) {
  const bool tag = NamesTag(name);
  const QString fileName = tag ? ProductionIndexFileName() : ExistingFileName(name);
  TIndexFile* index = nullptr;
  for (const auto& attached : indexFiles_)
    if (attached->FileName().compare(fileName, Qt::CaseInsensitive) == 0)
      index = dynamic_cast<TIndexFile*>(attached.get());
  const QString tagName = tag ? name.trimmed().toUpper() : QString();
  const bool making =
      create && !expression.isEmpty() && (!index || (tag ? index->TagIndexOf(tagName) < 0 : index->TagCount() == 0));
  if (!making) {
    const bool attached = index;
    index = OpenIndexFile(index, fileName, tag);
    // An index file of its own is listed by the name it was opened with.
    if (index && !tag && !attached) indexNames_ << name;
    return index;
  }
  if (IsMemoryMode(Mode())) return nullptr; // a table in memory has no index files
  // Made with the table used exclusively, before any file is touched: a
  // file another workstation has open is never replaced under it.
  const bool shared = IsShared(Mode());
  if (shared) AttemptExclusive();
  if (IsShared(Mode())) throw EXbError(XbTexts::IndexNeedsExclusiveTable().arg(fileName, FileName()));
  try {
    const auto createTag = [&](TIndexFile& made) { CreateTagIn(made, tagName, expression, options); };
    if (index) {
      RemakeIndexFile(*index, createTag);
    } else {
      // A file not attached that an index is created in is made anew: what
      // it held belongs to another table (a table made again under its old
      // name). It stays as it was until the new one takes its name.
      index = MakeIndexFile(fileName, tag, createTag);
      if (index && !tag) indexNames_ << name;
    }
    if (index && tag) indexNames_ << index->TagNames().last();
  } catch (...) {
    if (shared) LeaveExclusive();
    throw;
  }
  if (shared) LeaveExclusive();
  return index;
}

// Attaches the index file as it is. Null when there is none, or when it is
// not this table's (a production index made for another table).
TIndexFile* TXbFile::OpenIndexFile(TIndexFile* attached, const QString& fileName, bool tag) {
  if (attached) return attached;
  if (!QFileInfo::exists(fileName)) return nullptr;
  if (tag && (RefusedAtOpen(fileName) || RefusesForeignIndex(fileName))) return nullptr;
  if (BehindPack(fileName)) throw EXbError(XbTexts::IndexBehindPack().arg(fileName, FileName()));
  // What a creation of it that ended before its rename left goes (a read changes nothing).
  if (Mode() != PagedFileMode::ReadOnlyShared && !IsMemoryMode(Mode())) XbReplace::RemoveLeftover(fileName);
  const TXbIndexFactory factory = XbIndexFactory();
  std::unique_ptr<TXbIndexFile> opened = factory ? factory(*this, fileName, false, QString()) : nullptr;
  auto* index = dynamic_cast<TIndexFile*>(opened.get());
  if (!index) return nullptr;
  indexFiles_.push_back(std::move(opened));
  if (tag) {
    productionIndex_ = index;
    // One only opened to be read writes nothing: its link reaches the file with the next header written.
    Header()[28] = 1;
  }
  return index;
}

void TXbFile::CreateTagIn(TIndexFile& index, const QString& tagName, const QString& expression, int options) {
  index.CreateTag(expression, tagName, options);
  const int slot = index.SelectedTag();
  RebuildIndex(index, index.SelectedIndexName());
  index.SelectTag(slot);
}

namespace {
[[noreturn]] void RaiseIndexNotCreated(const QString& fileName, int error) {
  throw EXbWriteError(XbTexts::IndexNotCreated().arg(fileName, FileErrorReason(error)));
}

// Copies the file's bytes after what the aside file holds; 0 or the system's error number.
int CopyInto(const QString& fileName, XbReplace::TAsideFile& aside) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return file.error() == QFileDevice::OpenError ? EACCES : EIO;
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(chunk.data(), chunk.size());
    if (n < 0) return EIO;
    if (n == 0) break;
    aside.Write(chunk.constData(), n);
  }
  return aside.Error();
}
} // namespace

void TXbFile::PutIndexInPlace(TIndexFile& index, XbReplace::TAsideFile& aside) {
  if (const int error = index.SyncToDisk()) RaiseIndexNotCreated(index.FileName(), error);
  // A rename that stands is done, even when its folder could not be put on the disk.
  if (const int error = aside.Commit(); !StandsDone(error)) RaiseIndexNotCreated(index.FileName(), error);
  index.SetStoragePath(QString());
}

TIndexFile* TXbFile::MakeIndexFile(const QString& fileName, bool tag, const std::function<void(TIndexFile&)>& change) {
  const TXbIndexFactory factory = XbIndexFactory();
  if (!factory) return nullptr;
  const bool existed = QFileInfo::exists(fileName);
  XbReplace::TAsideFile aside(fileName);
  if (const int error = aside.Create()) RaiseIndexNotCreated(fileName, error);
  std::unique_ptr<TXbIndexFile> opened = factory(*this, fileName, true, aside.Path());
  auto* index = dynamic_cast<TIndexFile*>(opened.get());
  if (!index) return nullptr;
  change(*index);
  PutIndexInPlace(*index, aside);
  indexFiles_.push_back(std::move(opened));
  behindPack_.removeAll(fileName);
  if (!existed) madeIndexFiles_ << fileName;
  if (tag) {
    productionIndex_ = index;
    Header()[28] = 1;
    WriteHeader(); // an index made links itself at once
  }
  return index;
}

void TXbFile::RemakeIndexFile(TIndexFile& index, const std::function<void(TIndexFile&)>& change) {
  const QString fileName = index.FileName();
  // The record set's order stays the tag it chose, opened again.
  const int selected = index.SelectedTag();
  const TIndexUpdateMode updateMode = index.UpdateMode();
  const auto reopen = [&] {
    index.OpenIndexFile();
    index.SelectTag(selected);
    index.SetUpdateMode(updateMode);
  };
  // What the index holds in memory goes to its file first, so that the copy is whole.
  index.CloseIndexFile();
  int error = index.WriteError();
  index.ClearWriteFailed();
  // A file this handle made is opened again as it stands, never emptied.
  index.SetMode(ExistingModeOf(index.Mode()));
  XbReplace::TAsideFile aside(fileName);
  if (error == 0) error = aside.Create();
  if (error == 0) error = CopyInto(fileName, aside);
  try {
    if (error != 0) RaiseIndexNotCreated(fileName, error);
    index.SetStoragePath(aside.Path());
    reopen();
    change(index);
    PutIndexInPlace(index, aside);
  } catch (...) {
    // The aside file goes with `aside`; the index is attached again as it was.
    index.CloseIndexFile();
    index.ClearWriteFailed();
    index.SetStoragePath(QString());
    reopen();
    throw;
  }
}

void TXbFile::RebuildIndex() {
  for (const auto& attached : indexFiles_)
    if (auto* index = dynamic_cast<TIndexFile*>(attached.get())) RebuildIndex(*index, QString());
}

void TXbFile::RebuildIndex(TIndexFile& index, const QString& tagName) {
  index.RebuildTags(index.IsMdx() ? tagName : QString());
}

TIndexFile* TXbFile::IndexByName(const QString& name) const {
  for (const auto& attached : indexFiles_) {
    auto* index = dynamic_cast<TIndexFile*>(attached.get());
    if (!index) continue;
    if (NamesTag(name) ? index->TagIndexOf(name) >= 0 : index->FileName().compare(name, Qt::CaseInsensitive) == 0)
      return index;
  }
  return nullptr;
}

TXbIndexFile* TXbFile::IndexByFileName(const QString& fileName) const {
  for (const auto& attached : indexFiles_)
    if (attached->FileName().compare(fileName, Qt::CaseInsensitive) == 0) return attached.get();
  return nullptr;
}

void TXbFile::CloseTable() {
  // An index writes its changed nodes as it closes; a failure there is the table's.
  for (const auto& index : indexFiles_) {
    index->CloseIndex();
    // An index file this handle made opens again as it stands, never emptied.
    if (auto* file = dynamic_cast<TIndexFile*>(index.get())) file->SetMode(ExistingModeOf(file->Mode()));
    if (index->WriteFailed()) {
      index->ClearWriteFailed();
      MarkWriteFailed();
    }
  }
  // The memo file's header of an exclusive handle is written as it closes.
  if (memo_) {
    memo_->CloseMemo();
    if (memo_->WriteFailed()) MarkWriteFailed();
  }
  memo_.reset();
  Close();
  if (productionIndex_) {
    for (const QString& tag : productionIndex_->TagNames())
      indexNames_.removeAll(tag);
    std::erase_if(indexFiles_, [&](const auto& index) { return index.get() == productionIndex_; });
    productionIndex_ = nullptr;
  }
  oldRecordImage_.clear();
  languageId_ = 0;
}

bool TXbFile::HasBlobFields() const {
  for (int i = 0; i < defs_.Count(); ++i)
    if (defs_[i].IsBlob()) return true;
  return false;
}

QString TXbFile::MemoFileExtension() const {
  return Format() == TableFormat::FoxPro ? QStringLiteral(".fpt") : QStringLiteral(".dbt");
}

TXbFieldDef* TXbFile::FieldDefByName(const QString& name) const {
  const QString upper = name.toUpper();
  for (int i = 0; i < defs_.Count(); ++i)
    if (defs_[i].FieldName == upper) return &defs_[i];
  return nullptr;
}

void TXbFile::CreateStructure(const TXbFieldDefs& defs, int memoBlockSize) {
  const int count = defs.Count();
  if (count < 1 || count > 4095) throw EXbError(XbMessages::InvalidFieldCount().arg(count));
  TXbGlobals& globals = TXbGlobals::Instance();
  if (languageId_ == 0) languageId_ = globals.DefaultCreateLanguage;
  FileCodePage = XbLanguage::LanguageDriver(languageId_).CodePage;
  UseCodePage = FileCodePage != 0 ? FileCodePage : globals.DefaultOpenCodePage;

  const TableFormat format = Format();
  const bool dbase7 = format == TableFormat::Dbase7, foxPro = format == TableFormat::FoxPro;
  const int fixed = FixedHeaderSize(), step = DescriptorSize();
  SetHeaderSize(fixed + count * step + 1 + (foxPro ? 263 : 0));
  std::memset(Header(), 0, size_t(HeaderSize()));

  defs_.Clear();
  LockField = NullFlagsField = nullptr;
  HasAutoIncrement = false;
  int offset = 1;
  bool foxWide = false, foxAutoInc = false;
  for (int i = 0; i < count; ++i) {
    TXbFieldDef& def = defs_.Add();
    def.Assign(defs[i]);
    def.FieldName = def.FieldName.toUpper();
    def.Offset = offset;
    const char native = def.NativeFieldType();
    if (!foxPro && def.Size() > 255)
      throw EXbError(XbMessages::ValueTooWide().arg(def.Size()).arg(def.FieldName).arg(255));
    char* d = Header() + fixed + i * step;
    const QByteArray name = def.FieldName.toLatin1().left(dbase7 ? 31 : 10);
    std::memcpy(d, name.constData(), size_t(name.size()));
    if (dbase7) {
      d[32] = native;
      d[33] = char(def.Size());
      d[34] = char(def.Precision());
      qToLittleEndian<qint32>(def.AutoIncNext, d + 42);
      if (native == '+') HasAutoIncrement = true;
    } else {
      d[11] = native;
      if (foxPro) qToLittleEndian<quint32>(quint32(offset), d + 12);
      d[16] = char(def.Size() & 0xFF);
      d[17] = char(foxPro && native == 'C' ? def.Size() >> 8 : def.Precision());
    }
    foxWide = foxWide || native == '+' || native == '0' || native == 'O' || native == 'T' || native == 'Y';
    foxAutoInc = foxAutoInc || native == '+';
    if (def.FieldName == QLatin1String("_DBASELOCK")) LockField = &def;
    if (def.FieldName == QLatin1String("_NULLFLAGS")) NullFlagsField = &def;
    offset += def.Size();
  }
  Header()[fixed + count * step] = 0x0D;
  SetRecordSize(offset);
  BuildTypedSlots();
  if (LockField) lockUserNameLength_ = std::clamp(LockField->Size() - 8, 0, int(globals.LockUserName.size()));

  unsigned char version = format == TableFormat::FoxPro ? 0x02 : format == TableFormat::Dbase7 ? 0x04 : 0x03;
  if (foxPro && foxWide) version = foxAutoInc ? 0x31 : 0x30;
  if (HasBlobFields()) {
    if (format == TableFormat::Dbase3)
      version |= 0x80;
    else if (foxPro && version == 0x02)
      version = 0xF5;
    else if (!foxPro)
      version |= 0x88;
    // 0x30 and 0x31 stay: with 0x88 added they would no longer open as FoxPro.
  }
  Header()[0] = char(version);
  Header()[29] = char(format == TableFormat::Dbase3 ? 0 : languageId_);
  if (dbase7) {
    const QByteArray driver =
        XbLanguage::BuildLanguageDriverName(FileCodePage, XbLanguage::LanguageDriver(languageId_).Locale, false)
            .toLatin1()
            .left(31);
    std::memcpy(Header() + 32, driver.constData(), size_t(driver.size()));
  }
  qToLittleEndian<quint16>(quint16(HeaderSize()), Header() + 8);
  qToLittleEndian<quint16>(quint16(RecordSize()), Header() + 10);
  SetHeaderRecordCount(0);
  WriteHeader();
  if (HasBlobFields() && !memo_) OpenMemoFile(true, memoBlockSize);
}

const std::array<char, 3>& TXbFile::TodayStamp() {
  const qint64 second = std::time(nullptr);
  if (second != todayAtSecond_) {
    int year = 0, month = 0, day = 0;
    QDate::currentDate().getDate(&year, &month, &day);
    todayStamp_ = {char(year - 1900), char(month), char(day)};
    todayAtSecond_ = second;
  }
  return todayStamp_;
}

void TXbFile::WriteHeader() {
  if (HeaderSize() == 0) return;
  changed_ = true;
  const THeaderLock lock(*this);
  const std::array<char, 3>& today = TodayStamp();
  std::copy(today.begin(), today.end(), Header() + 1);
  // The count is that of the records in the file, whichever handle or process
  // appended them, so the end byte lands right after the last record and
  // never on one that another process has just written.
  const int count = RecordCount();
  SetHeaderRecordCount(count);
  if (NeedsLocks()) KeepNewerAutoIncrements();
  TPagedFile::WriteHeader();
  // A file no other process writes gets its end byte when it closes, as its header.
  endBytePending_ = !NeedsLocks() && !IsMemoryMode(Mode());
  if (!endBytePending_) WriteEndByte(count);
}

void TXbFile::WriteRecord(int number, const char* buffer) {
  changed_ = true;
  TPagedFile::WriteRecord(number, buffer);
}

void TXbFile::WriteEndByte(int count) {
  const char eof = 0x1A;
  if (WriteAt(PageOffset(count + 1), &eof, 1) != 1) MarkWriteFailed();
}

void TXbFile::Close() {
  if (Active() && headerDue_) WriteHeader();
  headerDue_ = false;
  if (Active() && endBytePending_) WriteEndByte(RecordCount());
  endBytePending_ = false;
  TPagedFile::Close();
}

// Auto-increment values only grow; another process may have taken some since
// this handle read the header, and writing the older values back would hand
// them out twice.
void TXbFile::KeepNewerAutoIncrements() {
  if (!HasAutoIncrement) return;
  QByteArray stored(HeaderSize(), '\0');
  if (ReadAt(HeaderOffset(), stored.data(), stored.size()) != stored.size()) return;
  for (int i = 0; i < defs_.Count(); ++i) {
    if (defs_[i].NativeFieldType() != '+') continue;
    const int at = FixedHeaderSize() + i * DescriptorSize() + 42;
    const qint32 theirs = qFromLittleEndian<qint32>(stored.constData() + at);
    if (theirs > qFromLittleEndian<qint32>(Header() + at)) qToLittleEndian<qint32>(theirs, Header() + at);
  }
}

void TXbFile::AttemptExclusive() {
  TPagedFile::AttemptExclusive();
  if (IsShared(Mode())) return;
  for (const auto& index : indexFiles_)
    index->AttemptExclusive();
  // A memo file that is missing has nothing to open.
  if (memo_ && memo_->Active()) memo_->AttemptExclusive();
  // All or nothing: an index file that another handle holds keeps the whole table shared.
  if (std::any_of(indexFiles_.cbegin(), indexFiles_.cend(),
                  [](const auto& index) { return !index->UsedExclusively(); }))
    LeaveExclusive();
}

void TXbFile::LeaveExclusive() {
  for (const auto& index : indexFiles_)
    index->LeaveExclusive();
  if (memo_) memo_->LeaveExclusive();
  TPagedFile::LeaveExclusive();
}

// ---- table file: records --------------------------------------------------------------

void TXbFile::CheckWriteFailed() {
  if (!WriteFailed()) return;
  ClearWriteFailed();
  throw EXbWriteError(XbMessages::WriteError());
}

void TXbFile::WriteLockStamp(char* record) const {
  if (!LockField) return;
  char* field = record + LockField->Offset;
  const int size = LockField->Size();
  if (size < 8) return;
  qToLittleEndian<quint16>(quint16(qFromLittleEndian<quint16>(field) + 1), field);
  const QDateTime now = QDateTime::currentDateTime();
  field[2] = char(now.time().hour());
  field[3] = char(now.time().minute());
  field[4] = char(now.time().second());
  field[5] = char(now.date().year() - 1900);
  field[6] = char(now.date().month());
  field[7] = char(now.date().day());
  std::memset(field + 8, kBlank, size_t(size - 8));
  std::memcpy(field + 8, TXbGlobals::Instance().LockUserName.constData(), size_t(lockUserNameLength_));
}

// The caller holds the header lock and has reloaded a shared table's header.
void TXbFile::AssignAutoIncrements(char* record) {
  if (!HasAutoIncrement) return;
  const bool shared = IsShared(Mode());
  for (int i = 0; i < defs_.Count(); ++i) {
    TXbFieldDef& def = defs_[i];
    if (def.NativeFieldType() != '+') continue;
    char* descriptor = Header() + FixedHeaderSize() + i * DescriptorSize();
    const qint32 value = shared ? qFromLittleEndian<qint32>(descriptor + 42) : def.AutoIncNext;
    qToBigEndian<quint32>(EncodeSortableInt(value), record + def.Offset);
    def.AutoIncNext = value + 1;
    qToLittleEndian<qint32>(value + 1, descriptor + 42);
  }
  WriteHeader();
}

int TXbFile::AppendRecord(char* record) {
  // One append at a time across every handle of a shared table: the slot after
  // the last record is free, and the header written after the record counts it.
  const THeaderLock lock(*this);
  if (NeedsLocks()) ReloadHeader();
  int n = RecordCount() + 1;
  while (!LockPage(n, false))
    ++n;
  try {
    AssignAutoIncrements(record);
    for (const auto& index : indexFiles_)
      if (index->CheckKeyViolation(record)) index->RaiseKeyViolation(n, record);
  } catch (...) {
    UnlockPage(n);
    throw;
  }
  int inserted = 0;
  for (const auto& index : indexFiles_) {
    index->InsertRecordKeys(n, record);
    ++inserted;
    if (index->WriteFailed()) {
      UnlockPage(n);
      UndoIndexInserts(inserted, n, record);
    }
  }
  WriteLockStamp(record);
  WriteRecord(n, record);
  // Another process learns of the record from the header at once; a file no
  // other process writes takes its header, count and date, once at the close.
  if (NeedsLocks() || IsMemoryMode(Mode()))
    WriteHeader();
  else
    headerDue_ = true;
  UnlockPage(n);
  if (!WriteFailed()) return n;
  UndoIndexInserts(inserted, n, record);
}

void TXbFile::UndoIndexInserts(int count, int n, const char* record) {
  bool indexFailed = false;
  for (int i = 0; i < count; ++i) {
    TXbIndexFile& index = *indexFiles_[std::size_t(i)];
    indexFailed = indexFailed || index.WriteFailed();
    index.DeleteRecordKeys(n, record);
    index.ClearWriteFailed();
  }
  ClearWriteFailed();
  throw EXbWriteError(indexFailed ? XbMessages::WriteErrorIndex() : XbMessages::WriteError());
}

void TXbFile::LockRecord(int n, char* record) {
  if (!LockPage(n, false)) throw EXbError(XbMessages::RecordLocked());
  if (ReadRecord(n, record) != RecordSize()) {
    UnlockPage(n);
    throw EXbError(XbMessages::InvalidDbfFile());
  }
  std::memcpy(oldRecordImage_.data(), record, size_t(RecordSize()));
  if (LockField) {
    WriteLockStamp(record);
    WriteRecord(n, record);
  }
}

void TXbFile::UnlockRecord(int n, const char* record) {
  // Every index refuses before any of them changes.
  for (const auto& index : indexFiles_)
    index->CheckUpdateViolation(oldRecordImage_.constData(), record);
  for (const auto& index : indexFiles_)
    index->UpdateRecordKeys(n, oldRecordImage_.constData(), record);
  WriteRecord(n, record);
  UnlockPage(n);
  CheckWriteFailed();
}

void TXbFile::NotifyDeleted(int n, const char* record) {
  for (const auto& index : indexFiles_)
    index->RecordDeleted(n, record);
}

void TXbFile::NotifyRecalled(int n, const char* record) {
  for (const auto& index : indexFiles_)
    if (index->CheckKeyViolation(record, n)) index->RaiseKeyViolation(n, record);
  for (const auto& index : indexFiles_)
    index->RecordRecalled(n, record);
}

void TXbFile::PackInPlace() {
  QByteArray record(RecordSize(), '\0');
  const int count = RecordCount();
  int kept = 0;
  for (int n = 1; n <= count; ++n) {
    if (ReadRecord(n, record.data()) != RecordSize() || record[0] == '*') continue;
    if (++kept != n) WriteRecord(kept, record.constData());
  }
  SetRecordCount(kept);
  SetHeaderRecordCount(kept);
  WriteHeader();
  // The records have new numbers: every key is made again.
  RebuildIndex();
  CheckWriteFailed();
}

void TXbFile::Pack() {
  RequireExclusive();
  if (IsMemoryMode(Mode())) return PackInPlace();
  const auto notPacked = [&](int error) {
    return EXbWriteError(XbTexts::TableNotPacked().arg(FileName(), FileErrorReason(error)));
  };
  XbReplace::TAsideFile packed(FileName());
  if (const int error = packed.Create()) throw notPacked(error);
  // The header with today's date and the count kept, then the records kept
  // (those whole in the file and not marked deleted), then the end byte.
  const int count = RecordCount(), size = RecordSize();
  const int perWindow = std::max(1, (1 << 20) / std::max(size, 1));
  QByteArray window(qsizetype(perWindow) * size, Qt::Uninitialized), kept;
  kept.reserve(window.size());
  QByteArray header(Header(), HeaderSize());
  packed.Write(header.constData(), header.size()); // its count and date are written again below
  int keptCount = 0;
  for (int first = 1; first <= count; first += perWindow) {
    const int asked = std::min(perWindow, count - first + 1);
    const int whole = ReadRecords(first, asked, window.data()) / size;
    kept.clear();
    for (int i = 0; i < whole; ++i) {
      const char* record = window.constData() + qsizetype(i) * size;
      if (record[0] == '*') continue;
      kept.append(record, size);
      ++keptCount;
    }
    packed.Write(kept.constData(), kept.size());
    if (whole < asked) break;
  }
  packed.Write("\x1A", 1);
  qToLittleEndian<quint32>(quint32(keptCount), header.data() + 4);
  const std::array<char, 3>& today = TodayStamp();
  std::copy(today.begin(), today.end(), header.data() + 1);
  packed.Overwrite(0, header.constData(), 8);
  // The note lists the indexes, which count the records as they were until each is made again.
  XbReplace::TPackNote note;
  note.TableSize = packed.Size();
  QStringList indexes;
  const QDir folder = QFileInfo(FileName()).dir();
  for (const auto& attached : indexFiles_) {
    indexes << attached->FileName();
    note.IndexFiles << folder.relativeFilePath(attached->FileName());
  }
  if (const int error = packed.Finish()) throw notPacked(error);
  note.TableDigest = packed.Digest();
  if (note.TableDigest.isEmpty()) throw notPacked(EIO);
  if (!indexes.isEmpty())
    if (const int error = XbReplace::WritePackNote(FileName(), note)) throw notPacked(error);
  if (const int error = TakeNewVersion(packed)) {
    if (!indexes.isEmpty()) XbReplace::RemovePackNote(FileName());
    throw notPacked(error);
  }
  std::memcpy(Header() + 1, header.constData() + 1, 7);
  headerDue_ = endBytePending_ = false;
  changed_ = true;
  RebuildIndexesAfterPack(indexes);
  // A note that could not be removed makes the next open make the indexes again: no harm.
  if (!indexes.isEmpty()) XbReplace::RemovePackNote(FileName());
}

void TXbFile::RebuildIndexesAfterPack(const QStringList& fileNames) {
  for (const QString& fileName : fileNames) {
    auto* index = dynamic_cast<TIndexFile*>(IndexByFileName(fileName));
    try {
      if (!index || !index->TagsRead()) throw EXbError(XbMessages::InvalidIndexFile().arg(fileName));
      RemakeIndexFile(*index, [](TIndexFile& made) {
        made.ClearIndexFile();
        made.RebuildTags();
      });
    } catch (const Exception& error) {
      // The table is packed; this index is not, and must not be used.
      ForceClose = true;
      throw EXbWriteError(XbTexts::PackIndexNotRebuilt().arg(FileName(), fileName, error.Message()));
    }
  }
}

// ---- table file: a pack that did not end ---------------------------------------------------

bool TXbFile::BehindPack(const QString& fileName) const {
  return std::any_of(behindPack_.cbegin(), behindPack_.cend(),
                     [&](const QString& behind) { return behind.compare(fileName, Qt::CaseInsensitive) == 0; });
}

void TXbFile::SettleUnfinishedPack() {
  behindPack_.clear();
  if (IsMemoryMode(Mode())) return;
  bool torn = false;
  const std::optional<XbReplace::TPackNote> note = XbReplace::ReadPackNote(FileName(), &torn);
  const bool writable = Mode() != PagedFileMode::ReadOnlyShared;
  if (!note && !torn) {
    // A pack or an index creation that ended before its rename left its
    // new file, unfinished, under its hidden name: it goes (a read changes nothing).
    if (writable) {
      XbReplace::RemoveLeftover(FileName());
      if (productionIndex_) XbReplace::RemoveLeftover(productionIndex_->FileName());
    }
    return;
  }
  if (torn || XbReplace::AsideFileIs(FileName(), note->TableSize, note->TableDigest)) {
    // The pack ended before the table was replaced: the table and its
    // indexes are as they were. What it left goes (a read changes nothing).
    if (writable && XbReplace::RemoveLeftover(FileName()) == 0) XbReplace::RemovePackNote(FileName());
    return;
  }
  // The table was replaced: the indexes listed still count the records as they were.
  const QDir folder = QFileInfo(FileName()).dir();
  for (const QString& index : note->IndexFiles)
    behindPack_ << QDir::cleanPath(folder.absoluteFilePath(index));
  if (writable) {
    const bool shared = IsShared(Mode());
    if (shared) AttemptExclusive();
    if (!IsShared(Mode())) {
      try {
        for (const QString& fileName : QStringList(behindPack_)) {
          auto* attached = dynamic_cast<TIndexFile*>(IndexByFileName(fileName));
          const auto remake = [](TIndexFile& made) {
            made.ClearIndexFile();
            made.RebuildTags();
          };
          if (attached) {
            RemakeIndexFile(*attached, remake);
          } else if (QFileInfo::exists(fileName)) {
            // An index file of its own, attached later by name: made again here.
            const TXbIndexFactory factory = XbIndexFactory();
            std::unique_ptr<TXbIndexFile> opened = factory ? factory(*this, fileName, false, QString()) : nullptr;
            auto* index = dynamic_cast<TIndexFile*>(opened.get());
            if (!index) continue;
            RemakeIndexFile(*index, remake);
            index->CloseIndexFile();
          }
          behindPack_.removeAll(fileName);
        }
      } catch (const Exception&) {
        // Those not made again are refused below, and the next exclusive open tries again.
      }
      if (behindPack_.isEmpty()) XbReplace::RemovePackNote(FileName());
      if (shared) LeaveExclusive();
    }
  }
  RefuseIndexesBehindPack();
}

void TXbFile::RefuseIndexesBehindPack() {
  for (const QString& fileName : behindPack_) {
    TXbIndexFile* index = IndexByFileName(fileName);
    if (!index) continue;
    refusedIndexes_ << TXbRefusedIndex{fileName, XbTexts::IndexBehindPack().arg(fileName, FileName())};
    index->CloseIndex();
    for (const QString& tag : index->TagNames())
      indexNames_.removeAll(tag);
    if (productionIndex_ == index) productionIndex_ = nullptr;
    std::erase_if(indexFiles_, [&](const auto& item) { return item.get() == index; });
  }
}

// ---- table file: field values ------------------------------------------------------------

bool TXbFile::NullBitSet(const TXbFieldDef& field, const char* record) const {
  const int bit = field.NullPosition;
  return static_cast<unsigned char>(record[NullFlagsField->Offset + bit / 8]) & (1u << (bit % 8));
}

void TXbFile::SetNullBit(const TXbFieldDef& field, char* record, bool on) const {
  const int bit = field.NullPosition;
  char& byte = record[NullFlagsField->Offset + bit / 8];
  byte = char(on ? byte | (1 << (bit % 8)) : byte & ~(1 << (bit % 8)));
}

bool TXbFile::GetFieldValue(const TXbFieldDef& field, TXbFieldType type, QVariant* destination,
                            const char* record) const {
  if (!record) return false;
  // A field marked null has no value, whatever its bytes hold.
  if (NullFlagsField && field.NullPosition >= 0 && NullBitSet(field, record)) return false;
  const char* bytes = record + field.Offset;
  switch (field.NativeFieldType()) {
  case '+':
  case 'I':
    if (Format() == TableFormat::FoxPro) return GetLittleEndianInt(bytes, destination, true);
    return GetSortableInt(bytes, destination);
  case '@':
    return GetTimeStamp(bytes, DateTimeHandling == TDateTimeHandling::dtMsecTimeStamp, destination);
  case 'O':
    return GetOrderedDouble(bytes, destination);
  case 'T':
    return field.Size() >= 8 && GetJulianDateTime(bytes, destination);
  case 'Y':
    return GetCurrency(bytes, type, destination);
  case 'B':
  case 'G':
  case 'M':
    if (field.Size() == 4) return GetLittleEndianInt(bytes, destination, false);
    break;
  default:
    break;
  }
  return GetText(bytes, field.Size(), type, destination);
}

void TXbFile::SetFieldValue(const TXbFieldDef& field, TXbFieldType type, const QVariant* source, char* record) {
  if (source && (!source->isValid() || source->isNull())) source = nullptr;
  if (NullFlagsField && field.NullPosition >= 0) SetNullBit(field, record, source == nullptr);
  char* bytes = record + field.Offset;
  switch (field.NativeFieldType()) {
  case '+':
  case 'I':
    // A 32-bit field refuses a larger number rather than keep some of its bits.
    if (source && source->toLongLong() != qint64(source->toInt())) RaiseTooWide(field, *source);
    if (Format() == TableFormat::FoxPro)
      qToLittleEndian<qint32>(source ? source->toInt() : 0, bytes);
    else
      PutSortableInt(bytes, source);
    return;
  case '@':
    return PutTimeStamp(bytes, DateTimeHandling == TDateTimeHandling::dtMsecTimeStamp, source);
  case 'O':
    return PutOrderedDouble(bytes, source);
  case 'T':
    if (field.Size() >= 8) PutJulianDateTime(bytes, source);
    return;
  case 'Y':
    return PutCurrency(bytes, type, source);
  case 'B':
  case 'G':
  case 'M':
    if (field.Size() == 4) {
      qToLittleEndian<qint32>(source ? source->toInt() : 0, bytes);
      return;
    }
    break;
  default:
    break;
  }
  PutText(field, type, source, bytes);
}

// The typed writers take only the fields stored as text, of the value's own
// kind; anything else is for SetFieldValue, which converts.
bool TXbFile::PutNumberValue(const TXbTypedSlot& slot, qint64 value, char* record) {
  char* bytes = record + slot.offset;
  switch (slot.type) {
  case ftFloat:
  case ftCurrency:
    return PutWholeAsFixed(bytes, slot.size, slot.decimals, value) || PutNumberValue(slot, double(value), record);
  case ftSmallint:
  case ftInteger:
  case ftLargeint:
    if (!Int64ToTextWidth(value, slot.size, bytes, kBlank)) RaiseTooWide(*slot.field, value);
    return true;
  default:
    return false;
  }
}

bool TXbFile::PutNumberValue(const TXbTypedSlot& slot, double value, char* record) {
  if (slot.type != ftFloat && slot.type != ftCurrency) return false;
  if (!PutFloatText(record + slot.offset, slot.size, slot.decimals, value)) RaiseTooWide(*slot.field, value);
  return true;
}

bool TXbFile::PutDateValue(const TXbTypedSlot& slot, QDate date, char* record) {
  if (slot.type != ftDate || !date.isValid()) return false;
  if (!PutDateText(slot.size, date, record + slot.offset)) RaiseTooWide(*slot.field, date);
  return true;
}

void TXbFile::BuildTypedSlots() {
  typedSlots_.clear();
  for (int i = 0; i < defs_.Count(); ++i) {
    const TXbFieldDef& def = defs_[i];
    // A field with a null flag has its flag cleared by SetFieldValue.
    const bool nullable = NullFlagsField && def.NullPosition >= 0;
    typedSlots_.push_back({&def, def.Offset, def.Size(), def.Precision(), nullable ? ftUnknown : TextStoredType(def)});
  }
}

namespace {
// A number or date field's characters without the blanks around them; empty when blank.
QByteArrayView NumberText(const TXbTypedSlot& slot, const char* record) {
  const char* bytes = record + slot.offset;
  // Numbers stand at the right of their field: mostly nothing to trim there.
  const char last = slot.size > 0 ? bytes[slot.size - 1] : kBlank;
  const char* end = bytes + (last != kBlank && last != 0 ? slot.size : TrimmedTextLength(bytes, slot.size));
  // Four of the blanks before them at a time first.
  while (end - bytes >= 4 && std::memcmp(bytes, "    ", 4) == 0)
    bytes += 4;
  while (bytes < end && *bytes == kBlank)
    ++bytes;
  return QByteArrayView(bytes, end);
}

qint32 WholeNumber(QByteArrayView text) {
  TPlainNumber plain;
  if (ReadPlainNumber(text.begin(), text.end(), plain) && plain.decimals < 0 && plain.digits <= 9)
    return qint32(plain.negative ? -plain.mantissa : plain.mantissa);
  return TextToIntOr<qint32>(text.data(), int(text.size()), 0);
}

double FloatNumber(QByteArrayView text) {
  TPlainNumber plain;
  return ReadPlainNumber(text.begin(), text.end(), plain) ? PlainValue(plain)
                                                          : TextToXbFloat(text.data(), int(text.size()));
}

// A date field that is not blank.
QDate DateOf(const TXbTypedSlot& slot, const char* bytes) {
  QDate date;
  if (slot.size >= 8 && ReadPlainDate(bytes, &date)) return date;
  return DateTime::ToDate(slot.size >= 8 ? ReadDateText(bytes) : 0.0);
}
} // namespace

QVariant TXbFile::TypedValue(const TXbTypedSlot& slot, const char* record) {
  TPlainNumber plain;
  if (UsualNumber(slot, record, plain))
    return IsWholeNumber(slot.type) ? QVariant(WholeValue(plain)) : QVariant(PlainValue(plain));
  if (QDate date; UsualDate(slot, record, date)) return date;
  const QByteArrayView text = NumberText(slot, record);
  if (text.isEmpty()) return {};
  switch (slot.type) {
  case ftSmallint:
  case ftInteger:
    return WholeNumber(text);
  case ftLargeint:
    return qlonglong(TextToIntOr<qint64>(text.data(), int(text.size()), 0));
  case ftFloat:
  case ftCurrency:
    return FloatNumber(text);
  case ftDate:
    return DateOf(slot, record + slot.offset);
  default:
    return {};
  }
}

double TXbFile::ConvertedNumber(const TXbTypedSlot& slot, const char* record) {
  const QByteArrayView text = NumberText(slot, record);
  switch (slot.type) {
  case ftSmallint:
  case ftInteger:
    return text.isEmpty() ? 0.0 : double(WholeNumber(text));
  case ftLargeint:
    return text.isEmpty() ? 0.0 : double(TextToIntOr<qint64>(text.data(), int(text.size()), 0));
  case ftFloat:
  case ftCurrency:
    return text.isEmpty() ? 0.0 : FloatNumber(text);
  default:
    return 0.0;
  }
}

QDate TXbFile::ConvertedDate(const TXbTypedSlot& slot, const char* record) {
  if (slot.type != ftDate || NumberText(slot, record).isEmpty()) return {};
  return DateOf(slot, record + slot.offset);
}

QByteArrayView TXbFile::TextValue(const TXbFieldDef& field, const char* record) const {
  if (NullFlagsField && field.NullPosition >= 0 && NullBitSet(field, record)) return {};
  const char* bytes = record + field.Offset;
  return QByteArrayView(bytes, TrimmedTextLength(bytes, field.Size()));
}

void TXbFile::InitRecord(char* record) const {
  std::memset(record, kBlank, size_t(RecordSize()));
  if (NullFlagsField) std::memset(record + NullFlagsField->Offset, 0xFF, size_t(NullFlagsField->Size()));
  for (int i = 0; i < defs_.Count(); ++i) {
    const TXbFieldDef& def = defs_[i];
    switch (def.NativeFieldType()) {
    case '+':
    case '0':
    case '@':
    case 'I':
    case 'O':
    case 'T':
    case 'Y':
      if (&def != NullFlagsField) std::memset(record + def.Offset, 0, size_t(def.Size()));
      break;
    default:
      break;
    }
    if (def.HasDefault()) {
      std::memcpy(record + def.Offset, def.DefaultValue.constData(),
                  size_t(std::min<qsizetype>(def.DefaultValue.size(), def.Size())));
      if (NullFlagsField && def.NullPosition >= 0) SetNullBit(def, record, false);
    }
  }
}
