/*
 * Tests the dBASE expression parser in four areas: constants evaluated without a record, compile
 * errors worded as the library gives them, the word list while an expression is compiled, and
 * expressions bound to the fields of a table held in memory. Constant cases go through
 * PrepareExpression and then EvaluateRecord(nullptr). Outcome turns a thrown Exception into "E:"
 * plus its message, so one string checks both results and failures. The field tests build a DBF
 * image with DbfBytes and open it through a QBuffer. They evaluate against a raw record byte array
 * and append the result length after a slash.
 */
#include "DbfBytes.h"
#include "core/DateTime.h"
#include "dbase/xb_parser.h"
#include "dbase/xbtable.h"
#include <QtCore/QBuffer>
#include <QtCore/QLocale>
#include <gtest/gtest.h>

namespace {

// The value as "type:text" (or "E:message" for an error), so one column of
// a table states type and value.
QString Show(const TExprValue& v) {
  // Each case prefixes a one-letter type tag. Floats and dates both print the Float member with 15
  // significant digits, so 1500.0 shows as "1500" and 3.5 as "3.5"; that is why "1.5e3" reads
  // "F:1500".
  switch (v.Type) {
  case etInteger:
    return QStringLiteral("I:%1").arg(v.Int);
  case etLargeInt:
    return QStringLiteral("L:%1").arg(v.Large);
  case etFloat:
    return QStringLiteral("F:%1").arg(v.Float, 0, 'g', 15);
  case etDateTime:
    return QStringLiteral("D:%1").arg(v.Float, 0, 'g', 15);
  case etBoolean:
    return QStringLiteral("B:%1").arg(v.Bool ? 1 : 0);
  case etString:
    // The string result's Text is read as Latin-1 bytes.
    return QStringLiteral("S:") + QString::fromLatin1(v.Text);
  default:
    // Any other type, etUnknown among them, prints "?", so the comparison fails visibly instead of
    // matching by chance.
    return QStringLiteral("?");
  }
}

// Only exceptions derived from Exception become an "E:" string; any other throw escapes and fails
// the test outright.
template <typename Run> QString Outcome(Run run) {
  try {
    return run();
  } catch (const Exception& e) {
    return QStringLiteral("E:") + e.Message();
  }
}

// One row: the expression text and the exact string that Show or Outcome must produce for it.
struct Case {
  const char* text;
  const char* expected;
};

// Examples traced from the table: "7 / 2" truncates to 3 and "-7 / 2" to -3. "2147483647 + 1"
// leaves the 32-bit range and throws instead of wrapping. An unclosed quote in "'abc" becomes part
// of the string. A bare name such as "a" has no table to bind to, so it is reported as an unknown
// field.
const Case kConstantCases[] = {
    // literals
    {"42", "I:42"},
    {"$1F", "I:31"},
    {"1.5e3", "F:1500"},
    {"1.5", "F:1.5"},
    {"'abc'", "S:abc"},
    {"\"x y\"", "S:x y"},
    {"'abc", "S:'abc"},
    // arithmetic: products before sums, left to right, a sign in front
    {"2 * 3 + 4", "I:10"},
    {"2 + 3 * 4", "I:14"},
    {"(2 * 3) + 4", "I:10"},
    {"2 * (3 + 4)", "I:14"},
    {"10 - 5 - 2", "I:3"},
    {"100 / 10 / 5", "I:2"},
    {"7 / 2", "I:3"},
    {"-7 / 2", "I:-3"},
    {"7.0 / 2", "F:3.5"},
    {"-5", "I:-5"},
    {"2 * -3", "I:-6"},
    {"- -4", "I:4"},
    {"-2.5 * 2", "F:-5"},
    {"((7))", "I:7"},
    {"'ab' + 'cd' + 'e'", "S:abcde"},
    {"2147483647 + 1", "E:Pretečenie celého čísla"},
    {"-2147483647 - 2", "E:Pretečenie celého čísla"},
    {"65536 * 65536", "E:Pretečenie celého čísla"},
    {"1 / 0", "E:Delenie nulou"},
    {"1.0 / 0", "E:Delenie desatinného čísla nulou"},
    {"0.0 / 0", "E:Neplatná operácia s desatinným číslom"},
    // comparisons and logic
    {"1 < 2", "B:1"},
    {"2 <= 1", "B:0"},
    {"3 = 3.0", "B:1"},
    {"3 <> 3", "B:0"},
    {"2.5 >= 2", "B:1"},
    {"'abc' = 'ABC'", "B:1"},
    {"'a' < 'b'", "B:1"},
    {"'b' > 'a'", "B:1"},
    {"NOT 1 = 2", "B:1"},
    {"1 = 1 AND 2 = 3", "B:0"},
    {"1 = 1 OR 2 = 3", "B:1"},
    {"NOT 1 = 1 OR 1 = 1", "B:1"},
    {"1 + 1 = 2 AND NOT 3 < 2", "B:1"},
    // functions with edge values
    {"STR(3.14159, 8, 2)", "S:    3.14"},
    {"STR(5.0)", "S:5"},
    {"STR(-2.5, 6, 1)", "S:  -2.5"},
    {"STR(42, 5)", "S:   42"},
    {"STR(42, 5, 2)", "S:   42.00"},
    {"STR(42, 5, 0)", "S:   42."},
    {"STR(123456, 3)", "S:***"},
    {"STR(-5)", "S:-5"},
    {"STR(-12, 3)", "S:-12"},
    {"STR(-123, 3)", "S:***"},
    {"STR(7, 0)", "S:"},
    {"STR(12345.678, 5, 2)", "S:*****"},
    {"SUBSTR('ABCDEF', 2, 3)", "S:BCD"},
    {"SUBSTR('ABC', 2, 5)", "S:BC"},
    {"SUBSTR('ABC', 3, 1)", "S:C"},
    {"SUBS('ABC', 4, 1)", "S:"},
    {"SUBSTR('ABC', 0, 2)", "S:"},
    {"SUBSTR('ABC', 1, -1)", "S:"},
    {"SUBSTR('ABC', 1, 3)", "S:ABC"},
    {"UPPER('abc')", "S:ABC"},
    {"UPPERCASE('abc')", "S:ABC"},
    {"LOWER('AbC')", "S:abc"},
    {"lowercase('X')", "S:x"},
    {"UPPER('ab') + 'c'", "S:ABc"},
    {"a", "E:Index je založený na neznámom poli „a“."},
};

// Every message the compiler gives, as the library words it.
const Case kMessageCases[] = {
    // brackets
    {"(1 + 2", "E:Zátvorky nie sú v páre"},
    {"((1)", "E:Zátvorky nie sú v páre"},
    {"1)", "E:Zátvorky nie sú v páre"},
    {"()", "E:Prázdne zátvorky ()"},
    {"1 + ()", "E:Prázdne zátvorky ()"},
    {"1 + (", "E:Zátvorky nie sú v páre"},
    {"1 + ( 2 ) * (", "E:Zátvorky nie sú v páre"},
    {") + (", "E:Prázdne zátvorky ()"},
    {"(1)(2)", "E:Chýba operátor medzi )("},
    {"(1) 2", "E:Chýba operátor medzi ) a konštantou alebo premennou"},
    {") 1 (", "E:Chýba operátor medzi ) a konštantou alebo premennou"},
    {"'a'(1)", "E:Chýba operátor medzi konštantou alebo premennou a ("},
    // two values in a row: each name in quotes, a string literal with its own
    {"1 2", "E:Chýba operátor medzi '1' a '2'"},
    {"007 1", "E:Chýba operátor medzi '7' a '1'"},
    {"$1F 1", "E:Chýba operátor medzi '31' a '1'"},
    {"'a' 'b'", "E:Chýba operátor medzi ''a'' a ''b''"},
    {"'a' \"b c\"", "E:Chýba operátor medzi ''a'' a '\"b c\"'"},
    {"'it''s'", "E:Chýba operátor medzi ''it'' a ''s''"},
    {"1 'b", "E:Chýba operátor medzi '1' a ''b'"},
    // operators and functions
    {"1 UPPER('a')", "E:Chýba operátor alebo funkcia"},
    {"(1) UPPER('a')", "E:Chýba operátor alebo funkcia"},
    {"1, 2", "E:Chýba operátor alebo funkcia"},
    {"(UPPER('a')), 'b'", "E:Chýba operátor alebo funkcia"},
    {"UPPER('a') + 'x', 'b'", "E:Chýba operátor alebo funkcia"},
    {"UPPER('a'), 'b'", "S:A"},
    {"SUBSTR('ABC', 2)", "E:Funkcia alebo operátor má primálo argumentov"},
    {"SUBSTR('a',,3)", "E:Funkcia alebo operátor má primálo argumentov"},
    {"UPPER 'a'", "E:Funkcia alebo operátor má primálo argumentov"},
    {"UPPER('a', 'b')", "E:Funkcia alebo operátor má priveľa argumentov"},
    {"STR(1,2,3,4,5,6,7)", "E:Funkcia alebo operátor má priveľa argumentov"},
    {"'a' + 1", "E:Nezhodný typ argumentu"},
    {"'a' < 1", "E:Nezhodný typ argumentu"},
    {"NOT 5", "E:Nezhodný typ argumentu"},
    {"-'a'", "E:Nezhodný typ argumentu"},
    {"2 * 3 +", "E:Nezhodný typ argumentu"},
    // literals that do not convert
    {"1e5", "E:'1e5' is not a valid integer value"},
    {"3000000000", "E:'3000000000' is not a valid integer value"},
};

// One fixture serves both tables; they are instantiated under the prefixes Table and Messages.
class ConstantExpressionTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConstantExpressionTest, Evaluates) {
  const QString text = QString::fromUtf8(GetParam().text);
  // The parser is created inside the lambda, so a throw from construction, compilation or
  // evaluation is caught and compared. The null record means only constants can evaluate.
  const QString got = Outcome([&]() -> QString {
    TXbParser parser;
    parser.PrepareExpression(text);
    return Show(parser.EvaluateRecord(nullptr));
  });
  // The expression text is streamed after a failure so the failing row can be identified.
  EXPECT_EQ(got.toStdString(), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, ConstantExpressionTest, ::testing::ValuesIn(kConstantCases));
INSTANTIATE_TEST_SUITE_P(Messages, ConstantExpressionTest, ::testing::ValuesIn(kMessageCases));

// A float literal is named with the decimal separator of the machine's locale.
TEST(ExpressionParserTest, FloatLiteralsAreNamedWithTheLocalesSeparator) {
  // The separator is read from the system locale at run time, so the expected message holds
  // whether the machine uses a point or a comma.
  const QString point = QLocale::system().decimalPoint();
  const QString got = Outcome([]() -> QString {
    TXbParser parser;
    // Only compilation runs here. "2.5 1" must throw in PrepareExpression; the empty string
    // returned otherwise would fail the check.
    parser.PrepareExpression(QStringLiteral("2.5 1"));
    return QString();
  });
  EXPECT_EQ(got, QStringLiteral("E:Chýba operátor medzi '2") + point + QStringLiteral("5' a '1'"));
  const QString bad = Outcome([]() -> QString {
    TXbParser parser;
    parser.PrepareExpression(QStringLiteral("1.5e"));
    return QString();
  });
  // A float literal that does not convert is also quoted with the locale's separator: "1.5e"
  // appears as 1, separator, 5e.
  EXPECT_EQ(bad, QStringLiteral("E:'1") + point + QStringLiteral("5e' is not a valid floating point value"));
}

// A parser whose own words are the dBASE table's and that knows no names.
class TNoNamesParser : public TCustomExpressionParser {
public:
  // Called from the constructor, LoadWords resolves to this class's override.
  TNoNamesParser() { LoadWords(); }

protected:
  // Loads only the table's general words, with no fields, so any bare name in an expression stays
  // unknown.
  void LoadWords() override { Words().AddRange(XbWords::GeneralWords()); }
  // Doing nothing for an unknown name leaves it unresolved, so Compile throws the unknown-variable
  // message checked below.
  void ResolveUnknownName(const QString&) override {}
};

TEST(ExpressionParserTest, UnresolvedNamesAndRemovedWordsAreTold) {
  TNoNamesParser parser;
  EXPECT_EQ(Outcome([&] {
              parser.Compile(QStringLiteral("UPPER(kapor)"));
              return QString();
            }),
            QStringLiteral("E:Neznáma premenná 'kapor'."));
  // A failed Compile leaves the parser uncompiled.
  EXPECT_FALSE(parser.IsCompiled());
  // No word is taken away from a compiled expression, known or not.
  parser.Compile(QStringLiteral("UPPER('a')"));
  ASSERT_TRUE(parser.IsCompiled());
  // UPPERCASE is the word the expression uses under its short name UPPER, LOWERCASE is a known
  // word the expression does not use, and NOSUCH does not exist. All three removals are refused
  // while compiled.
  for (const QString& name : {QStringLiteral("UPPERCASE"), QStringLiteral("LOWERCASE"), QStringLiteral("NOSUCH")}) {
    EXPECT_EQ(Outcome([&] {
                parser.SetWord(name, nullptr);
                return QString();
              }),
              QStringLiteral("E:Funkciu ani premennú nemožno odstrániť, kým je výraz preložený"))
        << name.toStdString();
  }
  // The refused removals left the compiled expression intact, so it still runs.
  EXPECT_EQ(QString::fromLatin1(parser.RunCompiled().Text), QStringLiteral("A"));
  // Only after ClearCompiled can a word be removed. Removing UPPERCASE also ends lookups by its
  // short name UPPER.
  parser.ClearCompiled();
  parser.SetWord(QStringLiteral("UPPERCASE"), nullptr);
  EXPECT_EQ(parser.Words().Find(QStringLiteral("UPPER")), nullptr);
}

// A word replaced while an expression is compiled is replaced in it too,
// unless the two take different numbers of arguments.
TEST(ExpressionParserTest, AWordReplacedUnderACompiledExpression) {
  TNoNamesParser parser;
  TExprValue first, second;
  first.Type = second.Type = etString;
  first.Text = "kapor";
  second.Text = "zubac";
  parser.PutWord(std::make_shared<TVariable>(QStringLiteral("ryba"), &first, etString));
  parser.Compile(QStringLiteral("UPPER(ryba)"));
  ASSERT_EQ(QString::fromLatin1(parser.RunCompiled().Text), QStringLiteral("KAPOR"));
  // PutWord with the same name swaps the variable inside the compiled expression, so the run gives
  // ZUBAC without recompiling.
  parser.PutWord(std::make_shared<TVariable>(QStringLiteral("ryba"), &second, etString));
  EXPECT_EQ(QString::fromLatin1(parser.RunCompiled().Text), QStringLiteral("ZUBAC"));
  const TWordPtr upper = parser.Words().Find(QStringLiteral("UPPER"));
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(Outcome([&] {
              // Replacing the variable ryba with the function UPPER is refused because their
              // largest argument counts differ. The compiled expression keeps the second variable,
              // as the next check shows.
              parser.SetWord(QStringLiteral("ryba"), upper);
              return QString();
            }),
            QStringLiteral("E:Premennú ani funkciu nemožno nahradiť: nezhoduje sa najväčší počet argumentov"));
  EXPECT_EQ(QString::fromLatin1(parser.RunCompiled().Text), QStringLiteral("ZUBAC"));
}

TEST(ExpressionParserTest, EmptyTextCompilesNothing) {
  TXbParser parser;
  // Empty text compiles nothing and throws nothing; the expression type stays etUnknown.
  parser.PrepareExpression(QString());
  EXPECT_EQ(parser.ExpressionType(), etUnknown);
  EXPECT_FALSE(parser.IsCompiled());
}

// Overloads collects words of the same name regardless of case, in the order they were added. Find
// accepts a second name such as UPPER in any case, but not a prefix of it. The constructor throws
// EParserException for a seven-character argument string.
TEST(ExpressionParserTest, WordListKeepsOverloadsInOrderAndFindsShortNames) {
  TExpressList list;
  auto a = std::make_shared<TFunction>(QStringLiteral("F"), QString(), QStringLiteral("I"), 1, etInteger, nullptr);
  auto b = std::make_shared<TFunction>(QStringLiteral("f"), QString(), QStringLiteral("S"), 1, etInteger, nullptr);
  auto up = std::make_shared<TFunction>(QStringLiteral("UPPERCASE"), QStringLiteral("UPPER"), QStringLiteral("S"), 1,
                                        etString, nullptr);
  list.Add(a);
  list.Add(up);
  list.Add(b);
  const std::vector<TWordPtr> overloads = list.Overloads(QStringLiteral("F"));
  ASSERT_EQ(overloads.size(), 2u);
  EXPECT_EQ(overloads[0], a);
  EXPECT_EQ(overloads[1], b);
  EXPECT_EQ(list.Find(QStringLiteral("upper")), up);
  EXPECT_EQ(list.Find(QStringLiteral("UPP")), nullptr);
  EXPECT_THROW(TFunction(QStringLiteral("X"), QString(), QStringLiteral("IIIIIII"), 1, etInteger, nullptr),
               EParserException);
}

// A table in memory with one field of each kind an expression can bind.
class FieldExpressionTest : public ::testing::Test {
protected:
  // Describes the table's layout and its one record, and is built into the bytes behind buffer.
  DbfBytes::Table def;
  QBuffer buffer;
  TXbTable table;
  // Raw bytes of the record handed to the evaluator; tests replace it with other rows built from
  // def.
  QByteArray record;

  void SetUp() override {
    def.version = 0x03;
    // One field of each bindable kind (C, N, D, L), a memo, and WIDE at 120 characters, wider than
    // the 100-character key limit.
    def.fields = {{"NAME", 'C', 10}, {"CITY", 'C', 6},   {"AGE", 'N', 3},   {"PAY", 'N', 8, 2},
                  {"BORN", 'D', 8},  {"ACTIVE", 'L', 1}, {"NOTE", 'M', 10}, {"WIDE", 'C', 120}};
    def.records = {DbfBytes::Record(def, {"ABC", "Nitra", " 42", "  123.50", "20240305", "T", "", ""})};
    buffer.setData(DbfBytes::Build(def));
    // Memory storage with the buffer as its stream, so no file is written.
    table.Storage = TXbStorage::stoMemory;
    table.SetMemoryStream(&buffer);
    table.Open();
    // The record is taken from def rather than read back from the table.
    record = def.records.front();
  }
  // Defaults: raw strings on, wildcard equality off, case ignored. The parser is built on the
  // table's DbfFile so that names bind to its fields.
  QString Eval(const char* text, bool raw = true, bool wildcard = false, bool ignoreCase = true) {
    return Outcome([&]() -> QString {
      TXbParser parser(table.DbfFile());
      parser.SetRawStrings(raw);
      parser.SetWildcardEquality(wildcard);
      parser.SetIgnoreCase(ignoreCase);
      parser.PrepareExpression(QString::fromLatin1(text));
      // The result length follows the slash. For example, NAME gives 10, raw NAME + CITY gives 10
      // + 6 = 16, and AGE * 2 gives 4.
      return Show(parser.EvaluateRecord(record.constData())) + QStringLiteral("/%1").arg(parser.ResultLength());
    });
  }
};

TEST_F(FieldExpressionTest, FieldsBindByType) {
  // Raw keeps NAME's padding to 10 characters, so 'ABC' equals it only when trimmed or padded.
  // Non-raw concatenation reports length 0. STR(AGE, 5) + NAME gives 5 + 10 = 15, and NAME + WIDE
  // gives 10 + 120 = 130, which is over 100.
  const struct {
    const char* text;
    bool raw;
    const char* expected;
  } cases[] = {
      {"NAME", true, "S:ABC       /10"},
      {"name", true, "S:ABC       /10"},
      {" NAME", true, "S:ABC       /10"},
      {"NAME", false, "S:ABC/10"},
      {"NAME + CITY", true, "S:ABC       Nitra /16"},
      {"NAME + CITY", false, "S:ABCNitra/0"},
      {"NAME = 'ABC'", false, "B:1/1"},
      {"NAME = 'ABC'", true, "B:0/1"},
      {"NAME = 'ABC       '", true, "B:1/1"},
      {"AGE * 2", true, "I:84/4"},
      {"PAY + AGE", true, "F:165.5/8"},
      {"AGE > 41.5", true, "B:1/1"},
      {"BORN", true, "D:45356/8"},
      {"DTOS(BORN)", true, "S:20240305/8"},
      {"ACTIVE = 'T'", true, "B:1/1"},
      {"UPPER(CITY)", true, "S:NITRA /6"},
      {"STR(AGE, 5) + NAME", true, "S:   42ABC       /15"},
      {"NOTE", true, "E:Na poli „NOTE“ nemožno založiť index: má nevhodný typ."},
      {"NOTE + NAME", true, "E:Na poli „NOTE“ nemožno založiť index: má nevhodný typ."},
      {"NOSUCH", true, "E:Index je založený na neznámom poli „NOSUCH“."},
      {"NAME CITY", true, "E:Chýba operátor medzi 'NAME' a 'CITY'"},
      {"NAME 'x'", true, "E:Chýba operátor medzi 'NAME' a ''x''"},
      {"#", true, "E:Index je založený na neznámom poli „#“."},
      {"ACTIVE AND 1 = 1", true, "E:Nezhodný typ argumentu"},
      {"BORN = BORN", true, "E:Nezhodný typ argumentu"},
      {"WIDE", false, "E:Kľúč indexu „WIDE“ je dlhší ako 100 znakov (120)."},
      {"NAME + WIDE", true, "E:Kľúč indexu „NAME + WIDE“ je dlhší ako 100 znakov (130)."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Eval(c.text, c.raw).toStdString(), c.expected) << c.text << " raw " << c.raw;
}

TEST_F(FieldExpressionTest, EmptyDateIsTheZeroDay) {
  // Every field blank except ACTIVE. A blank BORN becomes day zero, which DTOS prints as 18991230.
  record = DbfBytes::Record(def, {"", "", "", "", "", "F", "", ""});
  EXPECT_EQ(Eval("DTOS(BORN)").toStdString(), "S:18991230/8");
}

TEST_F(FieldExpressionTest, StringEqualityWithPatternsAndCase) {
  // NAME holds ABCDEF padded to 10. Eval runs with raw strings off, so the padding is trimmed.
  record = DbfBytes::Record(def, {"ABCDEF", "", "", "", "", "F", "", ""});
  // A star acts as a pattern only on the right-hand side and only with wildcards on. A lone '*' or
  // '**' does not match. Case-insensitivity applies to patterns as well.
  const struct {
    const char* text;
    bool wildcard, ignoreCase;
    bool expected;
  } cases[] = {
      {"NAME = 'AB*'", true, true, true},       {"NAME = '*EF'", true, true, true},
      {"NAME = '*CD*'", true, true, true},      {"NAME = '*cd*'", true, true, true},
      {"NAME = '*cd*'", true, false, false},    {"NAME = '*'", true, true, false},
      {"NAME = '**'", true, true, false},       {"'AB*' = NAME", true, true, false},
      {"NAME = 'AB*'", false, true, false},     {"NAME = 'abcdef'", false, true, true},
      {"NAME = 'abcdef'", false, false, false}, {"NAME = '*XY'", true, true, false},
      {"NAME <> 'ABCDEF'", true, true, false},  {"NAME < 'B'", false, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Eval(c.text, false, c.wildcard, c.ignoreCase).toStdString(), c.expected ? "B:1/1" : "B:0/1") << c.text;
}

TEST_F(FieldExpressionTest, OptionChangeRecompilesThePreparedText) {
  record = DbfBytes::Record(def, {"abc", "", "", "", "", "F", "", ""});
  TXbParser parser(table.DbfFile());
  parser.SetRawStrings(false);
  parser.PrepareExpression(QStringLiteral("NAME = 'ABC'"));
  EXPECT_TRUE(parser.EvaluateRecord(record.constData()).Bool);
  // Changing an option after PrepareExpression recompiles the same text: 'abc' no longer equals
  // 'ABC', and ExpressionText is unchanged.
  parser.SetIgnoreCase(false);
  EXPECT_EQ(parser.ExpressionText(), QStringLiteral("NAME = 'ABC'"));
  EXPECT_FALSE(parser.EvaluateRecord(record.constData()).Bool);
}

TEST_F(FieldExpressionTest, TableFilterUsesExpressions) {
  // ".AND." is rewritten to "AND" before the filter is set. The count of 1 needs 'A*' to match ABC
  // as a pattern, with AGE 42 over 40.
  table.SetFilter(QStringLiteral("AGE > 40 .AND. NAME = 'A*'").replace(QStringLiteral(".AND."), QStringLiteral("AND")));
  table.SetFiltered(true);
  EXPECT_EQ(table.RecordCount(), 1);
  // Setting a new filter while filtering is on re-evaluates it: AGE 42 is not over 50, so no
  // record remains.
  table.SetFilter(QStringLiteral("AGE > 50"));
  EXPECT_EQ(table.RecordCount(), 0);
}

} // namespace
