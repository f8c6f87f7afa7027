#include "dbase/xb_codepages.h"
#include "dbase/xb_file.h"
#include "dbase/xb_language.h"
#include "dbase/xb_numbertext.h"
#include "dbase/xb_pgfile.h"
#include "dbase/xb_rows.h"
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(XbPathTest, FullPathsAndCompletion) {
  const struct {
    const char* path;
    bool full;
  } cases[] = {{"c:", true},      {"Z:\\x", true}, {"\\\\server\\share", true},
               {"/home/x", true}, {"c", false},    {"\\data", false},
               {"sub/x", false},  {"1:", false}};
  for (const auto& c : cases)
    EXPECT_EQ(XbPath::IsFullPath(QLatin1String(c.path)), c.full) << c.path;

  const QString cwd = XbPath::WithTrailingBackslash(QDir::currentPath());
  EXPECT_EQ(XbPath::CompletePath({}, {}), cwd);
  EXPECT_EQ(XbPath::CompletePath(QStringLiteral("c:\\data"), QStringLiteral("sub")), QStringLiteral("c:\\data/sub/"));
  EXPECT_EQ(XbPath::CompletePath(QStringLiteral("/base"), QStringLiteral("/abs/dir")), QStringLiteral("/abs/dir/"));
  EXPECT_EQ(XbPath::CompletePath({}, QStringLiteral("rel")), cwd + QStringLiteral("rel/"));
  EXPECT_EQ(XbPath::CompleteFileName(QStringLiteral("/base"), QStringLiteral("sub/t.dbf")),
            QStringLiteral("/base/sub/t.dbf"));
  EXPECT_EQ(XbPath::WithTrailingBackslash({}), QStringLiteral("/"));
  EXPECT_EQ(XbPath::WithTrailingBackslash(QStringLiteral("a\\")), QStringLiteral("a\\"));
}

TEST(XbNumbersTest, DigitsIntoAFixedWidth) {
  const struct {
    qint64 value;
    int width;
    char pad;
    const char* text; // nullptr: refused, does not fit
  } cases[] = {
      {7, 3, ' ', "  7"},
      {0, 2, '0', "00"},
      {-12, 5, '0', "-0012"},
      {-12, 4, ' ', " -12"},
      {-123, 4, ' ', "-123"},
      {1234, 4, ' ', "1234"},
      {12345, 3, ' ', nullptr},
      {12345, 4, ' ', nullptr},
      {-1234, 4, ' ', nullptr},
      {-1234, 4, '0', nullptr},
      {std::numeric_limits<qint64>::min(), 20, ' ', "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    char buffer[24] = "####################";
    const bool fits = Int64ToTextWidth(c.value, c.width, buffer, c.pad);
    EXPECT_EQ(fits, c.text != nullptr) << c.value << " in " << c.width;
    if (c.text)
      EXPECT_EQ(QByteArray(buffer, c.width), QByteArray(c.text));
    else
      EXPECT_EQ(QByteArray(buffer, c.width), QByteArray(c.width, '#')) << "nothing is written";
    if (c.value >= std::numeric_limits<qint32>::min() && c.value <= std::numeric_limits<qint32>::max()) {
      EXPECT_EQ(IntToTextWidth(qint32(c.value), c.width, buffer, c.pad), fits);
    }
  }
  char digits[24];
  ASSERT_EQ(IntToText(-45, digits), 2);
  EXPECT_EQ(QByteArray(digits, 2), QByteArray("45"));
  EXPECT_EQ(IntToText(0, digits), 1);
  EXPECT_EQ(digits[0], '0');
}

// Blanks of every width a field may have, and not one byte beyond them.
TEST(XbNumbersTest, BlanksFillExactlyTheirWidth) {
  for (std::size_t width = 0; width <= 40; ++width) {
    QByteArray bytes(50, '#');
    FillBlanks(bytes.data() + 3, width);
    EXPECT_EQ(bytes, QByteArray(3, '#') + QByteArray(qsizetype(width), ' ') + QByteArray(47 - qsizetype(width), '#'))
        << width;
  }
}

// Every day a date field can hold, against Qt's own calendar; days outside it are refused.
TEST(XbNumbersTest, JulianDaysSplitAsQDateSplitsThem) {
  const qint64 first = QDate(1, 1, 1).toJulianDay(), last = QDate(9999, 12, 31).toJulianDay();
  for (qint64 julianDay = first; julianDay <= last; ++julianDay) {
    int year = 0, month = 0, day = 0;
    ASSERT_TRUE(JulianDayToDate(julianDay, &year, &month, &day)) << julianDay;
    ASSERT_EQ(QDate(year, month, day).toJulianDay(), julianDay) << year << '-' << month << '-' << day;
  }
  int year = 0, month = 0, day = 0;
  for (qint64 outside : {first - 1, last + 1, qint64(0), qint64(-5000000)})
    EXPECT_FALSE(JulianDayToDate(outside, &year, &month, &day)) << outside;
}

// Date text yyyyMMdd: every day of the years 1-9999 reads as itself; a day
// that does not exist, and any byte but a digit at any place, is turned down
// (the general conversion then decides).
TEST(XbNumbersTest, DateTextOfEveryDayAndNoOtherText) {
  auto text = [](int year, int month, int day) {
    const int digits[] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10,
                          month / 10,  month % 10,      day / 10,       day % 10};
    std::array<char, 8> bytes;
    for (std::size_t i = 0; i < 8; ++i)
      bytes[i] = char('0' + digits[i]);
    return bytes;
  };
  QDate read;
  for (QDate day(1, 1, 1); day <= QDate(9999, 12, 31); day = day.addDays(1)) {
    ASSERT_TRUE(XbNumberText::ReadPlainDate(text(day.year(), day.month(), day.day()).data(), &read))
        << day.toJulianDay();
    ASSERT_EQ(read, day);
  }
  const int impossible[][3] = {{0, 1, 1},     {2024, 0, 10}, {2024, 13, 1}, {2024, 1, 0},  {2024, 1, 32},
                               {2023, 2, 29}, {1900, 2, 29}, {2024, 2, 30}, {2024, 4, 31}, {2000, 2, 30}};
  for (const auto& [year, month, day] : impossible)
    EXPECT_FALSE(XbNumberText::ReadPlainDate(text(year, month, day).data(), &read))
        << year << '-' << month << '-' << day;
  const QByteArray valid = "20240229";
  for (int place = 0; place < 8; ++place)
    for (int byte = 0; byte < 256; ++byte) {
      if (byte >= '0' && byte <= '9') continue;
      QByteArray bytes = valid;
      bytes[place] = char(byte);
      ASSERT_FALSE(XbNumberText::ReadPlainDate(bytes.constData(), &read)) << "byte " << byte << " at " << place;
    }
}

// A number field's text by the plain form's rules, one byte at a time: the
// reference the field reader must agree with, whatever its way of reading.
std::optional<XbNumberText::TPlainNumber> ReferenceFieldNumber(const std::vector<char>& field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ')
    ++i;
  XbNumberText::TPlainNumber n;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) n.negative = field[i++] == '-';
  if (field.size() - i > 16) return std::nullopt;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      n.mantissa = n.mantissa * 10 + (c - '0');
      ++n.digits;
      if (n.decimals >= 0) ++n.decimals;
    } else if (c == '.' && n.decimals < 0) {
      n.decimals = 0;
    } else {
      return std::nullopt;
    }
  }
  if (n.digits == 0 || n.digits > 15) return std::nullopt;
  return n;
}

// A number field of `width` bytes in a table in memory, whole numbers read
// as integers (N(1-4) smallint, N(5-9) integer, wider largeint).
struct TNumberField {
  TXbFile file;
  explicit TNumberField(int width) {
    TXbFieldDefs defs;
    defs.Format = TableFormat::Dbase3;
    defs.UseFloatFields = false;
    TXbFieldDef& def = defs.Add(QStringLiteral("N"), ftLargeint);
    def.SetSize(width);
    def.SetNativeFieldType('N'); // its kind of number follows from its width
    file.SetUseFloatFields(false);
    file.SetMode(PagedFileMode::MemoryNew);
    file.SetFormat(TableFormat::Dbase3);
    file.OpenTable();
    file.CreateStructure(defs, 512);
  }
};

// Number fields of every width up to 20 holding texts of every length, with
// every byte at every place of the field: the reader takes what the plain
// form's rules take and gives the same digits, reading no byte outside the
// field (each lies in a buffer of its own size, for the sanitizer build to
// see one). Each text as it stands reads as the value its kind of field
// gives it: a whole number only from an optional sign and digits, a decimal
// number also with a point and an exponent, and anything else (two signs,
// "nan", "inf", hexadecimal) as 0.
TEST(XbNumbersTest, FieldNumberOfEveryWidthAndEveryByteAtEveryPlace) {
  const struct {
    std::string text;
    std::optional<qint64> whole; // none: no whole number, read as 0
    double decimal;
  } texts[] = {{"0", 0, 0},
               {"7", 7, 7},
               {"42", 42, 42},
               {"-42", -42, -42},
               {"+42", 42, 42},
               {"123456", 123456, 123456},
               {"1234567", 1234567, 1234567},
               {"12345678", 12345678, 12345678},
               {"123456789", 123456789, 123456789},
               {"1234.56", std::nullopt, 1234.56},
               {"-0.25", std::nullopt, -0.25},
               {".5", std::nullopt, 0.5},
               {"5.", std::nullopt, 5},
               {"-", std::nullopt, 0},
               {".", std::nullopt, 0},
               {"", std::nullopt, 0},
               {"99999999.99", std::nullopt, 99999999.99},
               {"987654321098765", 987654321098765, 987654321098765},
               {"98765432.1098765", std::nullopt, 98765432.1098765},
               {"-9876543210987.65", std::nullopt, -9876543210987.65},
               {"1234567890123456", 1234567890123456, 1234567890123456},
               {"+-5", std::nullopt, 0},
               {"-+5", std::nullopt, 0},
               {"--5", std::nullopt, 0},
               {"nan", std::nullopt, 0},
               {"NaN", std::nullopt, 0},
               {"inf", std::nullopt, 0},
               {"-inf", std::nullopt, 0},
               {"+inf", std::nullopt, 0},
               {"Infinity", std::nullopt, 0},
               {"1e5", std::nullopt, 1e5},
               {"-1.5e3", std::nullopt, -1500},
               {"0x10", std::nullopt, 0},
               {"-0x10", std::nullopt, 0}};
  for (int width = 1; width <= 20; ++width) {
    TNumberField table(width);
    const TXbTypedSlot& slot = table.file.TypedSlot(0);
    for (const auto& [text, whole, decimal] : texts) {
      if (int(text.size()) > width) continue;
      std::vector<char> field(std::size_t(width), ' ');
      std::copy(text.begin(), text.end(), field.end() - std::ptrdiff_t(text.size()));
      for (int place = -1; place < width; ++place)
        for (int byte = 0; byte < (place < 0 ? 1 : 256); ++byte) {
          std::vector<char> bytes = field;
          if (place >= 0) bytes[std::size_t(place)] = char(byte);
          XbNumberText::TPlainNumber read;
          const bool taken = XbNumberText::ReadFieldNumber(bytes.data(), width, read);
          const auto expected = ReferenceFieldNumber(bytes);
          const auto what = [&] {
            return "'" + std::string(bytes.begin(), bytes.end()) + "' byte " + std::to_string(byte) + " at " +
                   std::to_string(place);
          };
          ASSERT_EQ(taken, expected.has_value()) << what();
          if (!taken) continue;
          ASSERT_EQ(read.mantissa, expected->mantissa) << what();
          ASSERT_EQ(read.digits, expected->digits) << what();
          ASSERT_EQ(read.decimals, expected->decimals) << what();
          ASSERT_EQ(read.negative, expected->negative) << what();
        }
      // The whole value, by each kind of number a field gives and by the typed reader.
      QByteArray record(table.file.RecordSize(), ' ');
      std::copy(field.begin(), field.end(), record.begin() + slot.offset);
      const bool holdsValue = text != "";
      const qint64 asWhole32 = whole && *whole == qint32(*whole) ? *whole : 0;
      const struct {
        TXbFieldType type;
        QVariant value;
      } reads[] = {{ftSmallint, int(asWhole32)},
                   {ftInteger, int(asWhole32)},
                   {ftLargeint, qlonglong(whole.value_or(0))},
                   {ftFloat, decimal}};
      for (const auto& [type, value] : reads) {
        QVariant got;
        EXPECT_EQ(table.file.GetFieldValue(0, type, &got, record.constData()), holdsValue) << text << " N" << width;
        EXPECT_EQ(got, value) << "'" << text << "' in N(" << width << ") as type " << int(type);
      }
      const double own = slot.type == ftLargeint ? double(whole.value_or(0)) : double(asWhole32);
      EXPECT_EQ(TXbFile::NumberValue(slot, record.constData()), own) << "'" << text << "' in N(" << width << ")";
    }
  }
}

TEST(XbNumbersTest, TimeStampsAndByteOrder) {
  const TDateTime firstDay = DateTime::EncodeDate(1, 1, 1);
  EXPECT_EQ(DateTimeToMilliseconds(firstDay), 86400000.0);
  EXPECT_EQ(MillisecondsToDateTime(86400000.0), firstDay);
  for (const TDateTime value : {DateTime::EncodeDate(2026, 12, 10) + DateTime::EncodeTime(13, 5, 7, 250), -1.25, 0.0}) {
    EXPECT_DOUBLE_EQ(MillisecondsToDateTime(DateTimeToMilliseconds(value)), value);
  }
  EXPECT_EQ(SwapBytes32(0x01020304u), 0x04030201u);
  const unsigned char in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unsigned char out[8];
  SwapBytes64(in, out);
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(out[7], 1);
  EXPECT_EQ(FindByte("ab\x1A"
                     "c",
                     0x1A, 4),
            2);
  EXPECT_FALSE(FindByte("ab\x1A"
                        "c",
                        0x1A, 2)
                   .has_value());
}

TEST(XbCodePagesTest, SlovakTextThroughTheOemAndAnsiPages) {
  const QString text = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy ĽŠČŤŽÝÁÍÉ äô");
  for (const int page : {852, 1250, 10029}) {
    bool lossless = false;
    const QByteArray bytes = XbCodePages::Encode(page, text, '?', &lossless);
    EXPECT_TRUE(lossless) << page;
    EXPECT_EQ(XbCodePages::Decode(page, bytes), text) << page;
  }
  // Known bytes of code page 852 (as a DOS program writes them).
  EXPECT_EQ(XbCodePages::Decode(852, QByteArray("\xA6\xAC\x9C\xE7\xEC", 5)), QStringLiteral("ŽČťšý"));
  bool lossless = true;
  EXPECT_EQ(XbCodePages::Encode(437, QStringLiteral("aŽb"), '?', &lossless), QByteArray("a?b"));
  EXPECT_FALSE(lossless);
}

TEST(XbCodePagesTest, EveryAssignedByteRoundTrips) {
  for (const int page : XbCodePages::KnownCodePages()) {
    for (int b = 0; b < 256; ++b) {
      const QByteArray byte(1, char(b));
      const QString ch = XbCodePages::Decode(page, byte);
      if (ch[0] == QChar(0xFFFD)) continue;
      EXPECT_EQ(XbCodePages::Encode(page, ch), byte) << page << " byte " << b;
    }
  }
}

TEST(XbCodePagesTest, TranslateAnyLengthInPlace) {
  const QString text = QStringLiteral("čšž").repeated(700); // longer than 1024 characters
  QByteArray bytes = XbCodePages::Encode(852, text);
  EXPECT_EQ(TranslateText(852, 1250, bytes.constData(), bytes.data(), int(bytes.size())), int(bytes.size()));
  EXPECT_EQ(XbCodePages::Decode(1250, bytes), text);
  const QByteArray before = bytes;
  EXPECT_EQ(TranslateText(1250, 1250, bytes.constData(), bytes.data(), -1), int(before.size()));
  EXPECT_EQ(bytes, before);
}

TEST(XbLanguageTest, IdsForCodePageAndLocale) {
  const struct {
    int codePage;
    quint32 locale;
    bool foxPro;
    int id;
  } cases[] = {{1250, 0x0405, false, 0xC8}, {1250, 0x0405, true, 0xC8}, {437, 0x0409, false, 0x1B},
               {437, 0x0409, true, 0x01},   {852, 0x041B, false, 0x87}, {1250, 0x041B, false, 0x87},
               {1252, 0x0C1A, false, 0},    {850, 0x10409, false, 0x37}};
  for (const auto& c : cases)
    EXPECT_EQ(XbLanguage::LanguageIdFor(c.codePage, c.locale, c.foxPro), c.id) << c.codePage << "/" << c.locale;
}

TEST(XbLanguageTest, DriverNamesAndTheirIds) {
  const struct {
    int codePage;
    quint32 locale;
    bool foxPro;
    const char* name;
  } cases[] = {{1252, 0x0809, false, "DBWINWE0"}, {1252, 0x0809, true, "FOXUK0WIN"}, {437, 0x0409, false, "DB437US0"},
               {437, 0x0407, true, "FOXDE437"},   {868, 0x0402, false, "BGDB868"},   {1250, 0x0405, false, "DB1250CZ0"},
               {1252, 0x0C1A, false, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(XbLanguage::BuildLanguageDriverName(c.codePage, c.locale, c.foxPro), QLatin1String(c.name));
  EXPECT_EQ(XbLanguage::LanguageIdFromName(QStringLiteral("DB437US0")), 0x1B);
  EXPECT_EQ(XbLanguage::LanguageIdFromName(QStringLiteral("FOXDE437")), 0x5E);
  EXPECT_EQ(XbLanguage::LanguageIdFromName(QStringLiteral("DBxyzUS0")), 0) << "an unreadable code page names no id";
}

TEST(XbLanguageTest, InstalledLocales) {
  EXPECT_TRUE(InstalledLocales().Contains(0x041B));
  EXPECT_TRUE(InstalledLocales().Contains(0x0405));
  EXPECT_FALSE(InstalledLocales().Contains(0x1234));
}

TEST(XbLanguageTest, EveryBuiltNameReadsBack) {
  for (int id = 1; id < 256; ++id) {
    const XbLanguage::TLanguageDriver& d = XbLanguage::LanguageDriver(id);
    if (d.CodePage == 0) continue;
    for (const bool fox : {false, true}) {
      const QString name = XbLanguage::BuildLanguageDriverName(d.CodePage, d.Locale, fox);
      const int expected = XbLanguage::LanguageIdFor(d.CodePage, d.Locale, fox);
      if (name.isEmpty() || XbLanguage::LanguageDriver(expected).LocaleCode == 0) continue;
      const int back = XbLanguage::LanguageIdFromName(name);
      EXPECT_EQ(XbLanguage::LanguageDriver(back).CodePage, d.CodePage) << name.toStdString();
      EXPECT_EQ(XbLanguage::LanguageDriver(back).LocaleCode, XbLanguage::LanguageDriver(expected).LocaleCode)
          << name.toStdString();
    }
  }
}

// The rows as records counted from the first and the rest listed, against
// a plain list given the same appends and removals: appends in record order
// (counted), past a gap or out of order (listed), removals anywhere, the
// counted rows after a removed one listed from then on.
TEST(XbRowsTest, CountedAndListedRowsAreTheRecordsAppended) {
  std::mt19937 random(126);
  for (int trial = 0; trial < 200; ++trial) {
    TXbRows rows;
    std::vector<int> expected;
    int next = 1;
    for (int step = 0; step < 60; ++step) {
      const unsigned what = random() % 10;
      if (what < 6 || expected.empty()) {
        // Mostly the next record; now and then a gap, or one not yet shown
        // anywhere, as an index order gives. A record is shown once.
        int recNo = what == 0 ? next + int(random() % 3) : what == 1 ? 1 + int(random() % 50) : next;
        while (std::find(expected.begin(), expected.end(), recNo) != expected.end())
          ++recNo;
        rows.push_back(recNo);
        expected.push_back(recNo);
        next = std::max(next, recNo + 1);
      } else {
        const int row = int(random() % expected.size());
        rows.erase(row);
        expected.erase(expected.begin() + row);
      }
      ASSERT_EQ(rows.size(), int(expected.size())) << "trial " << trial << " step " << step;
      for (int row = 0; row < rows.size(); ++row) {
        ASSERT_EQ(rows[row], expected[std::size_t(row)]) << "trial " << trial << " step " << step << " row " << row;
        const int counted = rows.CountedRow(expected[std::size_t(row)]);
        ASSERT_TRUE(counted == -1 || counted == row) << "trial " << trial << " step " << step << " row " << row;
      }
      std::vector<int> visited;
      rows.ForEach([&](int row, int recNo) {
        ASSERT_EQ(row, int(visited.size()));
        visited.push_back(recNo);
      });
      ASSERT_EQ(visited, expected) << "trial " << trial << " step " << step;
      if (rows.AllCounted()) {
        std::vector<int> identity(expected.size());
        std::iota(identity.begin(), identity.end(), 1);
        ASSERT_EQ(expected, identity) << "trial " << trial << " step " << step;
      }
    }
    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(rows.AllCounted());
  }
}

} // namespace
