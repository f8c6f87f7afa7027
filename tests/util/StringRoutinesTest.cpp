/*
 * Unit tests for the small text helpers: suffixes, character removal and counting, cutting at a
 * word, code page 1250 output and character classes, a binary search over a sorted span, word
 * indexing, substring positions and replacement, diacritic folding and %d formatting. Most tests
 * are tables of cases run in a loop under SCOPED_TRACE, so a failing expectation names the input
 * that caused it.
 */
#include "tests/support/Utf8Text.h"
#include "util/RtStrUtils.h"
#include "util/UxMaxMin.h"
#include "util/UxStrUtils.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StringRoutinesTest, SmallStringRoutines) {
  struct Case {
    const char* suffix;
    const char* text;
    const char* expected;
  };
  // The suffix test is case-sensitive, so "a.TXT" gets ".txt" appended again, and an empty suffix
  // leaves the text as it is.
  for (const Case& c : {Case{"", "abc", "abc"}, Case{".txt", "a.txt", "a.txt"}, Case{".txt", "a.TXT", "a.TXT.txt"},
                        Case{"\\", "C:", "C:\\"}, Case{"x", "", "x"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EnsureSuffix(S(c.suffix), S(c.text)), S(c.expected));
  }
  EXPECT_EQ(RemoveCharsOfSet(S("1.234,5 €"), u".,€ "), S("12345"));
  EXPECT_EQ(RepeatString(S("ab"), 3), S("ababab"));
  // A count of zero or below yields an empty string rather than failing.
  EXPECT_EQ(RepeatString(S("ab"), 0), QString());
  EXPECT_EQ(RepeatString(S("ab"), -2), QString());
  // FixLengthAtNull must drop the null character and everything after it, keeping only the text
  // before it.
  QString buffer = S("abc") + QChar(0) + S("junk");
  FixLengthAtNull(buffer);
  EXPECT_EQ(buffer, S("abc"));
  EXPECT_EQ(CountChar(u"+1+2-3", QLatin1Char('+')), 2);
  QString text = S("a-b-c");
  EXPECT_EQ(ReplaceCharInPlace(text, QLatin1Char('-'), QLatin1Char('/')), 2);
  EXPECT_EQ(text, S("a/b/c"));
  // Replacing a character with itself reports 0 although three '/' are present, so the result is
  // not simply the number of matches.
  EXPECT_EQ(ReplaceCharInPlace(text, QLatin1Char('/'), QLatin1Char('/')), 0);
  EXPECT_TRUE(IsLineBreakChar(QLatin1Char('\r')) && IsLineBreakChar(QLatin1Char('\n')));
  EXPECT_FALSE(IsLineBreakChar(QLatin1Char(' ')));
  // A null QString gives a null pointer rather than a pointer to an empty string.
  EXPECT_EQ(PCharOrNil(QString()), nullptr);
  EXPECT_EQ(MaxInteger(-3, -7), -3);
  // 0xFFFFFFFFu is the largest unsigned 32-bit value, which a signed comparison would read as -1;
  // the expected 2 shows the comparison is unsigned.
  EXPECT_EQ(MinCardinal(0xFFFFFFFFu, 2u), 2u);
  EXPECT_EQ(IntMin(-1, 4), -1);
  EXPECT_EQ(IntMax(-1, 4), 4);
}

// A text cut to a column ends with a whole word and no separator after it.
TEST(StringRoutinesTest, CutAtWordKeepsWholeWordsWithoutTrailingSeparators) {
  const struct {
    const char* text;
    int length;
    const char* expected;
  } cases[] = {
      {"Úhrada PF-1/2026 - Rybárske potreby Šupina s.r.o., Senec", 50,
       "Úhrada PF-1/2026 - Rybárske potreby Šupina s.r.o."},
      {"Úhrada PF-1/2026 - Rybárske potreby Šupinatý, Senec", 40, "Úhrada PF-1/2026 - Rybárske potreby"},
      {"Úhrada PF-1/2026 - Odberateľ, Košice", 50, "Úhrada PF-1/2026 - Odberateľ, Košice"},
      {"Úhrada PF-1/2026 - Odberateľ", 28, "Úhrada PF-1/2026 - Odberateľ"},
      {"Úhrada PF-1/2026 - Odberateľ, Košice", 29, "Úhrada PF-1/2026 - Odberateľ"},
      {"Úhrada PF-1/2026 - Odberateľ", 20, "Úhrada PF-1/2026"},
      {"Úhrada PF-1/2026 – Odberateľ", 20, "Úhrada PF-1/2026"},
      {"Úhrada PF-1/2026 - Odberateľ", 10, "Úhrada"},
      {"Nadštandardnedlhéslovo a ďalej", 10, "Nadštandar"},
      {"- Odberateľ", 5, "- Odb"},
      {"", 5, ""},
  };
  // Besides the exact result, every cut must fit the column, including a single word longer than
  // the column, which is cut in the middle of the word.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString cut = CutAtWord(S(c.text), c.length);
    EXPECT_EQ(cut, S(c.expected));
    // size() counts UTF-16 units, and every accented letter in these cases is a single unit.
    EXPECT_LE(cut.size(), c.length);
  }
}

// SaveTextToFile must write code page 1250 bytes, not UTF-8, keep CR LF as given, and truncate the
// file to zero bytes when the text is empty instead of leaving the old content.
TEST(StringRoutinesTest, SaveTextToFileWritesCodePage1250) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.txt"));
  SaveTextToFile(path, S("Žltý kôň\r\n"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("\x8Elt\xFD k\xF4\xF2\r\n"));
  file.close();
  SaveTextToFile(path, QString());
  EXPECT_EQ(QFile(path).size(), 0);
}

TEST(StringRoutinesTest, SearchSortedDynArray) {
  const std::vector<int> values{10, 20, 30, 40};
  // The comparer returns negative, zero or positive as the element is below, equal to or above the
  // sought value, element first.
  auto compare = [](int element, int value) { return element - value; };
  struct Case {
    int value;
    bool nearest;
    int expected;
  };
  // With nearest false a missing value gives -1; with nearest true it gives the index of the last
  // element below it (25 gives 1, 99 gives 3), and -1 when every element is above it (5).
  for (const Case& c : {Case{30, false, 2}, Case{10, false, 0}, Case{40, true, 3}, Case{25, false, -1},
                        Case{25, true, 1}, Case{5, true, -1}, Case{99, true, 3}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SearchSortedDynArray(std::span<const int>(values), compare, c.nearest, c.value), c.expected);
  }
  // An empty span yields -1 even when nearest is asked for.
  EXPECT_EQ(SearchSortedDynArray(std::span<const int>(), compare, true, 1), -1);
}

TEST(StringRoutinesTest, CharClassesOfCodePage1250) {
  struct Case {
    uchar ch, lower, upper;
    bool isUpper, isLower;
  };
  // Ľ/ľ, Š/š, Á/á, A/a, a digit, ß (its capital is not in the code page).
  for (const Case& c :
       {Case{0xBC, 0xBE, 0xBC, true, false}, Case{0x9A, 0x9A, 0x8A, false, true}, Case{0xC1, 0xE1, 0xC1, true, false},
        Case{'a', 'a', 'A', false, true}, Case{'5', '5', '5', false, false}, Case{0xDF, 0xDF, 0xDF, false, true}}) {
    SCOPED_TRACE(int(c.ch));
    EXPECT_EQ(CharClasses::ToLower(c.ch), c.lower);
    EXPECT_EQ(CharClasses::ToUpper(c.ch), c.upper);
    EXPECT_EQ(CharClasses::IsUpper(c.ch), c.isUpper);
    EXPECT_EQ(CharClasses::IsLower(c.ch), c.isLower);
    // ToggleCase must agree with the other functions: an upper-case letter goes to its lower form
    // and anything else to its upper form, so a digit and ß come back unchanged.
    EXPECT_EQ(CharClasses::ToggleCase(c.ch), c.isUpper ? c.lower : c.upper);
  }
}

TEST(UxStrUtilsTest, Words) {
  const TCharSet blankComma(S(" ,"));
  struct Case {
    int n;
    const char* text;
    const char* word;
    int start;
  };
  // Words are counted from 1, runs of separators form one gap and leading separators are skipped;
  // WordStart is 1-based (the "30" in "10,20 30" starts at 7) and gives 0 with an empty word when
  // the word does not exist or n is 0.
  for (const Case& c :
       {Case{3, "10,20 30", "30", 7}, Case{5, "10,20 30", "", 0}, Case{1, " ,,10,20", "10", 4},
        Case{2, "a,, b ,", "b", 5}, Case{0, "a b", "", 0}, Case{1, "", "", 0}, Case{1, "ľad čas", "ľad", 1}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WordByIndex(c.n, S(c.text), blankComma), S(c.word));
    EXPECT_EQ(WordStart(c.n, S(c.text), blankComma), c.start);
  }
  // Leading and trailing separators add no empty words.
  EXPECT_EQ(CountWords(S(" ,10,20 30,"), blankComma), 3);
  EXPECT_EQ(CountWords(S(" , "), blankComma), 0);
}

TEST(UxStrUtilsTest, NthPosAndReplaceAll) {
  struct Pos {
    const char* sub;
    const char* text;
    int n, expected;
  };
  // Matches may overlap: in "aaaa" the third "aa" starts at 3 and a fourth does not exist;
  // positions are 1-based and 0 means not found, as for an empty substring or an n of 0.
  for (const Pos& c : {Pos{"aa", "aaaa", 3, 3}, Pos{"aa", "aaaa", 4, 0}, Pos{"b", "abcabc", 2, 5},
                       Pos{"x", "abc", 1, 0}, Pos{"", "abc", 1, 0}, Pos{"a", "abc", 0, 0}}) {
    SCOPED_TRACE(std::string(c.sub) + " in " + c.text);
    EXPECT_EQ(NthPos(S(c.sub), S(c.text), c.n), c.expected);
  }
  struct Replace {
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
  };
  // Replacement goes left to right over the original text and does not rescan what it inserted, so
  // "aaa" gives "aa" and a replacement containing the search text does not repeat; an empty search
  // leaves the text unchanged.
  for (const Replace& c :
       {Replace{"aaa", "aa", "a", "aa"}, Replace{"abab", "ab", "abab", "abababab"}, Replace{"x.y.z", ".", "", "xyz"},
        Replace{"abc", "", "x", "abc"}, Replace{"čaj čaj", "čaj", "káva", "káva káva"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReplaceAll(S(c.text), S(c.search), S(c.replacement)), S(c.expected));
  }
}

TEST(StripDiacriticsUpper, FoldsToPlainUpperCase) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Žltý kôň", "ZLTY KON"},
      {"ŠśŤťŽźŁłĽľĹĺŔřÁäČĎÉěÍŇÓôŐöŮúŰüÝý", "SSTTZZLLLLLLRRAACDEEINOOOOUUUUYY"},
      {"ąę ĄĘ ćńżç", "ąę ĄĘ ćńżç"}, // letters outside the table stay in their own case
      {"abc-123_xyz", "ABC-123_XYZ"},
  };
  // Only letters in the function's own table lose their marks; other non-ASCII letters keep their
  // case, while plain ASCII letters are upper-cased.
  for (const auto& c : cases)
    EXPECT_EQ(StripDiacriticsUpper(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(StringRoutinesTest, FormatIntegersFillsEachPlaceholderInTurn) {
  const struct {
    const char* text;
    std::initializer_list<qint64> numbers;
    const char* expected;
  } cases[] = {
      {"Verzia %d, podpora %d.", {4, 5}, "Verzia 4, podpora 5."},
      {"%d%d", {-12, 3}, "-123"},
      {"len %d", {7, 8}, "len 7"}, // numbers beyond the placeholders are ignored
      {"%d a %d", {9}, "9 a %d"},  // placeholders beyond the numbers stay
      {"bez čísla", {1}, "bez čísla"},
      {"%%d", {1}, "%1"}, // every "%d" counts, a doubled percent too
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatIntegers(QString::fromUtf8(c.text), c.numbers), QString::fromUtf8(c.expected)) << c.text;
}

} // namespace
