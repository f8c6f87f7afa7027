/*
 * Tests field definitions and the encoding of values into record buffers for dBASE III, IV, 7 and
 * FoxPro tables. The XbFieldDefTest cases check the mapping between a requested field type and the
 * native letter, size and precision each format gives it, and the reverse mapping. They also check
 * that a type the format lacks is refused and leaves no field behind. FieldValueTest builds a
 * table in memory from the fields a test adds. Each test then writes values with Set, reads them
 * with Get and compares a field's raw slot with Bytes. Make must run first, since the other
 * helpers use the structure and record it creates.
 */
#include "DbfBytes.h"
#include "dbase/xb_fields.h"
#include "dbase/xb_file.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <tuple>

namespace {

// A size or precision of 0 asks for the format's default: ftString gets 30 and ftFloat N(18,9). An
// oversized float of (30, 40) is clamped to 20 with 18 decimals. The same ftInteger becomes N(9,0)
// in dBASE IV but binary 'I' of 4 bytes in dBASE 7.
TEST(XbFieldDefTest, TypesGiveNativeTypesAndSizes) {
  const struct {
    TableFormat format;
    TXbFieldType type;
    int size, precision;
    char native;
    int wantSize, wantPrecision;
  } cases[] = {
      {TableFormat::Dbase3, ftString, 25, 0, 'C', 25, 0},  {TableFormat::Dbase3, ftString, 0, 0, 'C', 30, 0},
      {TableFormat::Dbase3, ftSmallint, 0, 0, 'N', 4, 0},  {TableFormat::Dbase4, ftInteger, 0, 0, 'N', 9, 0},
      {TableFormat::Dbase7, ftInteger, 0, 0, 'I', 4, 0},   {TableFormat::Dbase3, ftFloat, 0, 0, 'N', 18, 9},
      {TableFormat::Dbase3, ftFloat, 30, 40, 'N', 20, 18}, {TableFormat::Dbase3, ftDate, 0, 0, 'D', 8, 0},
      {TableFormat::Dbase3, ftBoolean, 5, 0, 'L', 1, 0},   {TableFormat::Dbase3, ftMemo, 0, 0, 'M', 10, 0},
      {TableFormat::FoxPro, ftCurrency, 0, 0, 'Y', 8, 4},  {TableFormat::FoxPro, ftDateTime, 0, 0, 'T', 8, 0},
      {TableFormat::Dbase7, ftDateTime, 0, 0, '@', 8, 0},  {TableFormat::Dbase7, ftAutoInc, 0, 0, '+', 4, 0},
      {TableFormat::Dbase4, ftLargeint, 0, 0, 'N', 18, 0}, {TableFormat::FoxPro, ftString, 300, 0, 'C', 300, 0},
  };
  // A fresh definition list for each row, as every row adds a field of the same name F.
  for (const auto& c : cases) {
    TXbFieldDefs defs;
    defs.Format = c.format;
    const TXbFieldDef& def = defs.Add(QStringLiteral("F"), c.type, c.size, c.precision);
    EXPECT_EQ(def.NativeFieldType(), c.native) << int(c.type);
    EXPECT_EQ(def.Size(), c.wantSize) << int(c.type);
    EXPECT_EQ(def.Precision(), c.wantPrecision) << int(c.type);
  }
}

// The type read from 'N' depends on width, decimals and UseFloatFields. N(4,0) gives ftSmallint,
// N(6,0) gives ftFloat with the flag on and ftInteger with it off, and N(12,0) gives ftLargeint.
// Lowercase 'c' and the byte 0x91 read as text, and an unknown letter gives ftUnknown.
TEST(XbFieldDefTest, NativeTypesGiveFieldTypes) {
  const struct {
    char native;
    int size, decimals;
    bool useFloat;
    TXbFieldType type;
  } cases[] = {
      {'N', 4, 0, true, ftSmallint},       {'N', 6, 0, true, ftFloat},     {'N', 6, 0, false, ftInteger},
      {'N', 12, 0, false, ftLargeint},     {'F', 8, 2, false, ftFloat},    {'c', 10, 0, true, ftString},
      {char(0x91), 10, 0, true, ftString}, {'Y', 8, 4, true, ftBCD},       {'0', 1, 0, true, ftBytes},
      {'T', 8, 0, true, ftDateTime},       {'G', 10, 0, true, ftDBaseOle}, {'X', 3, 0, true, ftUnknown},
  };
  for (const auto& c : cases) {
    TXbFieldDefs defs;
    defs.UseFloatFields = c.useFloat;
    TXbFieldDef& def = defs.Add();
    def.SetSize(c.size);
    def.SetPrecision(c.decimals);
    def.SetNativeFieldType(c.native);
    EXPECT_EQ(def.FieldType(), c.type) << c.native << c.size;
  }
}

// Add throws with the field's name and "b" filled into the message, and the count stays 0, so a
// refused field is not half added.
TEST(XbFieldDefTest, UnsupportedTypeNamesFieldAndType) {
  TXbFieldDefs defs;
  defs.Format = TableFormat::Dbase3;
  try {
    defs.Add(QStringLiteral("KEDY"), ftDateTime);
    FAIL() << "date-time accepted by a dBASE III table";
  } catch (const EXbError& e) {
    EXPECT_EQ(e.Message(), XbMessages::FieldTypeNotSupported().arg(QStringLiteral("KEDY"), QStringLiteral("b")));
  }
  EXPECT_EQ(defs.Count(), 0);
}

// A table in memory with the given fields, for encoding values into record buffers.
class FieldValueTest : public ::testing::Test {
protected:
  // The in-memory table; its structure gives every field's Offset and Size.
  TXbFile file;
  // One record's bytes, sized and initialised by Make; Set writes into it and Get reads from it.
  QByteArray record;

  // Mode and format are set before OpenTable, and the structure is created before RecordSize is
  // read, because the buffer's size comes from that structure.
  void Make(TableFormat format, const std::function<void(TXbFieldDefs&)>& add) {
    TXbFieldDefs defs;
    defs.Format = format;
    add(defs);
    file.SetMode(PagedFileMode::MemoryNew);
    file.SetFormat(format);
    file.OpenTable();
    file.CreateStructure(defs, 512);
    record = QByteArray(file.RecordSize(), '\0');
    file.InitRecord(record.data());
  }
  // The field's raw slot: Size() bytes starting at its Offset in the record.
  QByteArray Bytes(int field) const {
    const TXbFieldDef& def = file.FieldDefs()[field];
    return record.mid(def.Offset, def.Size());
  }
  void Set(int field, TXbFieldType type, const QVariant& value) {
    file.SetFieldValue(field, type, &value, record.data());
  }
  // An invalid QVariant comes back when GetFieldValue reports no value. Through has, a test can
  // tell an empty field from one holding zero.
  QVariant Get(int field, TXbFieldType type, bool* has = nullptr) const {
    QVariant v;
    const bool h = file.GetFieldValue(field, type, &v, record.constData());
    if (has) *has = h;
    return h ? v : QVariant();
  }
};

TEST_F(FieldValueTest, TextFieldsOfDbaseIII) {
  Make(TableFormat::Dbase3, [](TXbFieldDefs& d) {
    d.Add(QStringLiteral("N"), ftFloat);
    d.Add(QStringLiteral("K"), ftInteger, 4);
    d.Add(QStringLiteral("D"), ftDate);
    d.Add(QStringLiteral("L"), ftBoolean);
    d.Add(QStringLiteral("C"), ftString, 5);
  });
  // The default ftFloat is N(18,9), so 12.5 becomes the 12 characters "12.500000000" padded on the
  // left to 18.
  Set(0, ftFloat, 12.5);
  EXPECT_EQ(Bytes(0), QByteArray("      12.500000000"));
  EXPECT_DOUBLE_EQ(Get(0, ftFloat).toDouble(), 12.5);
  Set(0, ftFloat, -1234567.125);
  EXPECT_EQ(Bytes(0), QByteArray("-1234567.125000000"));
  // 1e20 has 21 integer digits, but N(18,9) leaves 18 - 9 - 1 = 8 places before the point.
  EXPECT_THROW(Set(0, ftFloat, 1e20), EXbError) << "an integer part wider than the field is refused";

  Set(1, ftInteger, -123);
  EXPECT_EQ(Bytes(1), QByteArray("-123"));
  // In N(4,0), 12345 needs five characters and -1234 needs five with its sign. Both are refused,
  // and the slot still holds "-123" afterwards.
  for (const qint64 tooWide : {12345LL, -1234LL}) {
    try {
      Set(1, ftInteger, tooWide);
      ADD_FAILURE() << tooWide << " stored in N(4,0)";
    } catch (const EXbError& e) {
      EXPECT_EQ(e.Message(), XbMessages::ValueTooWide().arg(tooWide).arg(QStringLiteral("K")).arg(4));
    }
    EXPECT_EQ(Bytes(1), QByteArray("-123")) << "the field keeps its value";
  }

  // Dates are written as YYYYMMDD with the year padded with zeros, from year 1 up to 9999.
  for (const auto& [y, m, d, text] : {std::tuple{1, 1, 1, "00010101"}, std::tuple{999, 10, 9, "09991009"},
                                      std::tuple{9999, 12, 31, "99991231"}, std::tuple{2026, 2, 28, "20260228"}}) {
    Set(2, ftDate, DateTime::EncodeDate(y, m, d));
    EXPECT_EQ(Bytes(2), QByteArray(text));
  }
  EXPECT_EQ(Get(2, ftDate).toDouble(), DateTime::EncodeDate(2026, 2, 28));
  // The 30th of February is put straight into the bytes; Get gives 0.0 for it but still reports a
  // value.
  record.replace(file.FieldDefs()[2].Offset, 8, "20260230");
  bool has = false;
  EXPECT_EQ(Get(2, ftDate, &has).toDouble(), 0.0);
  EXPECT_TRUE(has) << "an impossible date still counts as a value";
  const int year = QDate::currentDate().year();
  // A two-digit year after two blanks is expected as 1998 when it lies in [year - 50, year + 50),
  // otherwise as 2098. For a current year of 2030, 1980 <= 1998 < 2080 gives 1998.
  record.replace(file.FieldDefs()[2].Offset, 8, "  980101");
  EXPECT_EQ(DateTime::ToDate(Get(2, ftDate).toDouble()).year(), year - 50 <= 1998 && 1998 < year + 50 ? 1998 : 2098);

  // "T" and "t" read true, "Y" is a value yet reads false here, "F" reads false, and a blank is no
  // value at all.
  const struct {
    const char* stored;
    bool has, value;
  } logicals[] = {{"T", true, true}, {"t", true, true}, {"Y", true, false}, {"F", true, false}, {" ", false, false}};
  for (const auto& l : logicals) {
    record[file.FieldDefs()[3].Offset] = l.stored[0];
    bool h = false;
    const QVariant v = Get(3, ftBoolean, &h);
    EXPECT_EQ(h, l.has) << l.stored;
    EXPECT_EQ(v.toBool(), l.value) << l.stored;
  }

  // Text longer than the five-byte field is cut to its first five bytes.
  Set(4, ftString, QByteArray("abcdefg"));
  EXPECT_EQ(Bytes(4), QByteArray("abcde"));
  Set(4, ftString, QByteArray(" ab"));
  EXPECT_EQ(Get(4, ftString).toByteArray(), QByteArray(" ab")) << "leading blanks of a text are kept";
  // A null value fills the slot with blanks, and Get then reports no value.
  file.SetFieldValue(4, ftString, nullptr, record.data());
  EXPECT_EQ(Bytes(4), QByteArray("     "));
  EXPECT_FALSE(Get(4, ftString).isValid());
}

// Numbers are written from the exact value of the double: 2.675 is stored as
// 2.67499999..., so it gives 2.67, and only a true half rounds up.
TEST_F(FieldValueTest, NumbersAreRoundedFromTheExactValue) {
  // One N(20,p) field per precision, so field i has precisions[i] decimals.
  const int precisions[] = {0, 2, 5, 9};
  Make(TableFormat::Dbase3, [&](TXbFieldDefs& d) {
    for (const int precision : precisions)
      d.Add(QStringLiteral("N%1").arg(precision), ftFloat, 20, precision);
  });
  const struct {
    int field;
    double value;
    const char* text;
  } cases[] = {{1, 2.675, "2.67"},
               {1, 1.005, "1.00"},
               {1, 0.125, "0.13"},
               {1, -0.125, "-0.13"},
               {1, 1.115, "1.11"},
               {1, 0.0, "0.00"},
               {1, -1e-9, "-0.00"},
               {1, 1e-9, "0.00"},
               {0, 0.5, "1"},
               {0, 2.5, "3"},
               {0, -0.4, "-0"},
               {2, 123.456785, "123.45678"},
               {1, 21474836.475, "21474836.48"},
               {3, 1.0000000005, "1.000000001"},
               {1, 1e15 + 0.25, "1000000000000000.25"}};
  for (const auto& c : cases) {
    Set(c.field, ftFloat, c.value);
    EXPECT_EQ(Bytes(c.field).trimmed(), QByteArray(c.text)) << c.value;
  }
  // Across magnitudes and digits, the same text as Qt's exact conversion.
  std::mt19937_64 random(20261211);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    const int f = i % int(std::size(precisions));
    // i % 9 spreads magnitudes from 10^0 to 10^8, while i % 4 cycles through the four precisions.
    const double value = mantissa(random) * std::pow(10.0, double(i % 9));
    const double scale = std::pow(10.0, precisions[f]);
    // For value 3.14159 at precision 2: round(314.159) = 314, plus 0.5 gives 314.5, and divided by
    // 100 gives 3.145. The double nearest 3.145 lies just off the half, so only the exact value
    // decides the last digit.
    const double halfway = (std::round(value * scale) + 0.5) / scale; // near a half of the last digit
    for (const double v : {value, halfway}) {
      Set(f, ftFloat, v);
      EXPECT_EQ(Bytes(f), QByteArray::number(v, 'f', precisions[f]).rightJustified(20, ' ')) << v;
    }
  }
}

// A whole number put into a field with decimals is written without a double,
// and must give the bytes the double gives: fraction digits cut where the
// field is narrow, refused where the integer part does not fit.
TEST_F(FieldValueTest, WholeNumbersInDecimalFieldsMatchTheirDouble) {
  // Up to eight digits are written at once where the field has room for
  // them (and a point): the widths and decimals around that edge too.
  const struct {
    // Widths and decimals chosen around the eight-digit edge: 8, 9 and 10 wide, with none, one or
    // seven decimals, and very narrow fields such as N(2,1).
    int size, decimals;
  } fields[] = {{20, 0}, {20, 2}, {20, 9}, {12, 2}, {6, 2}, {5, 3},  {3, 0},
                {2, 1},  {8, 0},  {9, 0},  {9, 1},  {9, 7}, {10, 7}, {8, 7}};
  Make(TableFormat::Dbase3, [&](TXbFieldDefs& d) {
    for (const auto& f : fields)
      d.Add(QStringLiteral("N%1_%2").arg(f.size).arg(f.decimals), ftFloat, f.size, f.decimals);
  });
  // Values across digit counts, both sides of 2^53 where doubles stop holding every integer, and
  // the qint64 extremes.
  const qint64 values[] = {0,
                           1,
                           -1,
                           9,
                           10,
                           -10,
                           99,
                           100,
                           999,
                           -999,
                           1234,
                           -1234,
                           99999,
                           123456,
                           -123456,
                           999999,
                           1234567,
                           9999999,
                           10000000,
                           12345678,
                           99999999,
                           100000000,
                           999999999,
                           1000000000,
                           qint64(1) << 52,
                           (qint64(1) << 53) - 1,
                           -(qint64(1) << 53) + 1,
                           qint64(1) << 53,
                           (qint64(1) << 62) + 1,
                           std::numeric_limits<qint64>::min(),
                           std::numeric_limits<qint64>::max()};
  // The record is filled with '#' first, so bytes a write leaves untouched also show in the
  // comparison. A refusal returns "refused " plus the slot, so a refusal on one path matches only
  // a refusal on the other.
  auto attempt = [&](const std::function<void()>& put, int field) -> QByteArray {
    record.fill('#');
    try {
      put();
    } catch (const EXbError&) {
      return QByteArray("refused ") + Bytes(field);
    }
    return Bytes(field);
  };
  for (int field = 0; field < int(std::size(fields)); ++field) {
    const TXbFieldDef& def = file.FieldDefs()[field];
    const TXbTypedSlot& slot = file.TypedSlot(field);
    for (const qint64 value : values) {
      const QByteArray whole = attempt([&] { TXbFile::PutNumberValue(slot, value, record.data()); }, field);
      const QByteArray viaDouble = attempt([&] { TXbFile::PutNumberValue(slot, double(value), record.data()); }, field);
      // The integer overload and the double overload must give the same bytes, or both refuse with
      // the same bytes left behind.
      EXPECT_EQ(whole, viaDouble) << value << " in N(" << def.Size() << "," << def.Precision() << ")";
      // Where the number fits and its double is exact, its plain text: the
      // digits, then zeros after the point.
      const qint64 exactLimit = qint64(1) << 53;
      QByteArray text = QByteArray::number(value);
      if (def.Precision() > 0) text += '.' + QByteArray(def.Precision(), '0');
      if (text.size() <= def.Size() && value > -exactLimit && value < exactLimit) {
        EXPECT_EQ(whole, text.rightJustified(def.Size(), ' '))
            << value << " in N(" << def.Size() << "," << def.Precision() << ")";
      }
    }
  }
}

// Leading blanks, a sign, a bare leading or trailing point and a plus sign are all read. Malformed
// text such as "1.2.3" or "abc" reads as 0.0, and 17 digits read as the nearest double.
TEST_F(FieldValueTest, NumericTextReadsAsTheNearestDouble) {
  Make(TableFormat::Dbase3, [](TXbFieldDefs& d) { d.Add(QStringLiteral("N"), ftFloat, 20, 5); });
  const struct {
    const char* text;
    double value;
  } cases[] = {{"  1234.50", 1234.5},
               {"-0.25", -0.25},
               {".5", 0.5},
               {"-.5", -0.5},
               {"5.", 5.0},
               {"0.1", 0.1},
               {"123456789.012345", 123456789.012345},
               {"12345678901234567", 12345678901234567.0},
               {"1.2.3", 0.0},
               {"abc", 0.0},
               {"+7", 7.0}};
  for (const auto& c : cases) {
    record.replace(file.FieldDefs()[0].Offset, 20, QByteArray(c.text).rightJustified(20, ' '));
    EXPECT_EQ(Get(0, ftFloat).toDouble(), c.value) << c.text;
  }
}

TEST_F(FieldValueTest, BinaryFieldsOfDbase7) {
  Make(TableFormat::Dbase7, [](TXbFieldDefs& d) {
    d.Add(QStringLiteral("I"), ftInteger);
    d.Add(QStringLiteral("TS"), ftDateTime);
    // A field given only a name and the native 'O'; the test writes and reads it as ftFloat.
    TXbFieldDef& o = d.Add();
    o.FieldName = QStringLiteral("O");
    o.SetNativeFieldType('O');
  });
  const struct {
    qint32 value;
    QByteArray bytes;
  } ints[] = {{1, QByteArray("\x80\x00\x00\x01", 4)},
              {-1, QByteArray("\x7F\xFF\xFF\xFF", 4)},
              {0, QByteArray("\x80\x00\x00\x00", 4)}};
  // The stored bytes of -1 compare below those of 0, and 0 is stored as non-zero bytes, unlike the
  // four zero bytes of a null.
  for (const auto& c : ints) {
    Set(0, ftInteger, c.value);
    EXPECT_EQ(Bytes(0), c.bytes) << c.value;
    EXPECT_EQ(Get(0, ftInteger).toInt(), c.value);
  }
  file.SetFieldValue(0, ftInteger, nullptr, record.data());
  EXPECT_EQ(Bytes(0), QByteArray(4, '\0'));
  EXPECT_FALSE(Get(0, ftInteger).isValid());

  // Midnight has zero low bytes and is still a value.
  for (const TDateTime stamp : {DateTime::EncodeDate(2026, 12, 10),
                                DateTime::EncodeDate(2026, 12, 10) + DateTime::EncodeTime(23, 59, 59, 999)}) {
    Set(1, ftDateTime, stamp);
    bool has = false;
    EXPECT_DOUBLE_EQ(Get(1, ftDateTime, &has).toDouble(), stamp);
    EXPECT_TRUE(has);
  }

  // Doubles of every sign and extreme magnitude come back bit for bit.
  for (const double value : {0.0, 1.5, -2.25, 1e300, -1e-300}) {
    Set(2, ftFloat, value);
    EXPECT_EQ(Get(2, ftFloat).toDouble(), value);
  }
  Set(2, ftFloat, -2.0);
  QByteArray positive = Bytes(2);
  Set(2, ftFloat, 3.0);
  EXPECT_LT(positive, Bytes(2)) << "stored doubles sort as their values";
}

// FoxPro currency reads back exactly as a double, and as its raw eight bytes when asked for as
// ftBCD. The auto-increment field takes ftInteger and stores 7 as four little-endian bytes.
TEST_F(FieldValueTest, FoxProNullsCurrencyAndDateTime) {
  Make(TableFormat::FoxPro, [](TXbFieldDefs& d) {
    d.Add(QStringLiteral("Y"), ftCurrency);
    d.Add(QStringLiteral("T"), ftDateTime);
    d.Add(QStringLiteral("I"), ftAutoInc);
  });
  Set(0, ftCurrency, 12.3456);
  EXPECT_EQ(Bytes(0), QByteArray("\x40\xE2\x01\x00\x00\x00\x00\x00", 8));
  EXPECT_EQ(Get(0, ftCurrency).toDouble(), 12.3456);
  EXPECT_EQ(Get(0, ftBCD).toByteArray(), Bytes(0));
  const TDateTime when = DateTime::EncodeDate(2000, 1, 1) + DateTime::EncodeTime(12, 0, 0);
  Set(1, ftDateTime, when);
  EXPECT_EQ(DbfBytes::Le32(Bytes(1).constData()), 2451545u);
  EXPECT_DOUBLE_EQ(Get(1, ftDateTime).toDouble(), when);
  Set(2, ftInteger, 7);
  EXPECT_EQ(Bytes(2), QByteArray("\x07\x00\x00\x00", 4));
}

} // namespace
