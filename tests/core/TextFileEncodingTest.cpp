// A text file the user may edit is read as UTF-8 only when it is UTF-8 to
// the letter (or carries the mark): a file in code page 1250 whose letters
// happen to form one valid pair must not turn the whole file into UTF-8.
#include "core/TextFileEncoding.h"
#include <gtest/gtest.h>

namespace {

TEST(TextFileEncoding, DecidesByTheWholeFileAndWritesBackWhatItRead) {
  using enum TTextFileEncoding;
  const struct {
    const char* name;
    QByteArray bytes;
    bool strictUtf8;
    TTextFileEncoding encoding;
    QString text;
  } cases[] = {
      {"code page 1250 as the program writes it", "D\xE1ta ZO", false, Cp1250, QStringLiteral("Dáta ZO")},
      {"UTF-8 as an editor saves it", "D\xC3\xA1ta ZO", true, Utf8, QStringLiteral("Dáta ZO")},
      {"UTF-8 after its mark", "\xEF\xBB\xBF\xC5\xA0tvrt", true, Utf8WithMark, QStringLiteral("Štvrt")},
      {"plain ASCII", "Data/Vimek.fdb", true, Cp1250, QStringLiteral("Data/Vimek.fdb")},
      // "ÚŽ" in 1250 is a valid UTF-8 pair; the "á" after it is not.
      {"1250 with one pair valid by chance", "\xDA\x8E \xE1", false, Cp1250, QStringLiteral("ÚŽ á")},
      {"overlong slash", "a\xC0\xAF", false, Cp1250, QStringLiteral("aŔŻ")},
      {"overlong of three bytes", "\xE0\x80\xAF", false, Cp1250, QStringLiteral("ŕ\u20ACŻ")},
      {"a surrogate", "\xED\xA0\x80", false, Cp1250, QStringLiteral("í\u00A0\u20AC")},
      {"above U+10FFFF", "\xF4\x91\x80\x80", false, Cp1250, QStringLiteral("ô\u2018\u20AC\u20AC")},
      {"cut at the end", "ok \xC5", false, Cp1250, QStringLiteral("ok Ĺ")},
      {"a stray continuation", "\x9A", false, Cp1250, QStringLiteral("š")},
      {"four bytes to the letter", "\xF0\x9F\x90\x9F", true, Utf8, QStringLiteral("\U0001F41F")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsStrictUtf8(c.bytes), c.strictUtf8);
    const TTextFileContent content = DecodeTextFile(c.bytes);
    EXPECT_EQ(content.Encoding, c.encoding);
    EXPECT_EQ(content.Text, c.text);
    EXPECT_EQ(EncodeTextFile(content.Text, content.Encoding), c.bytes);
  }
}

} // namespace
