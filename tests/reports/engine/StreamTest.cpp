/*
 * Checks the binary stream helpers that report templates use: memos, strings, fixed-width numbers,
 * booleans, bytes and fonts, the older zero-terminated forms, and how reading fails and writing
 * refuses. Each test writes with TBinaryWriter and reads the bytes back with TBinaryReader,
 * comparing against golden bytes where the layout is fixed. Several tests check the reader's
 * position or AtEnd to prove that each read consumes exactly its own bytes. Texts must survive a
 * round trip byte for byte, including bytes that code page 1250 leaves unassigned and short texts
 * that the reader hands out again.
 */
#include "core/Exception.h"
#include "reports/engine/rpStream.h"
#include <gtest/gtest.h>

namespace {

// Truncates each int to one char, so golden data can be written as a list of numbers.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values)
    bytes.append(char(v));
  return bytes;
}

struct MemoCase {
  const char* name;
  QStringList lines;
  QByteArray bytes;
};

class MemoGolden : public ::testing::TestWithParam<MemoCase> {};

// The written data must match the golden bytes, and reading those bytes must give back the lines.
TEST_P(MemoGolden, WritesTheBytesAndReadsThemBack) {
  TBinaryWriter writer;
  rpWriteMemo(writer, GetParam().lines);
  EXPECT_EQ(writer.Data().toHex(' '), GetParam().bytes.toHex(' '));

  // An extra byte after the memo shows that reading stops at the memo's own end instead of at the
  // end of the data.
  const QByteArray withTail = GetParam().bytes + Bytes({0x55});
  TBinaryReader reader(withTail);
  // Starts non-empty, so the test also shows that rpReadMemo replaces the list instead of
  // appending to it.
  QStringList read{QStringLiteral("stale")};
  rpReadMemo(reader, read);
  EXPECT_EQ(read, GetParam().lines);
  EXPECT_EQ(reader.Position(), GetParam().bytes.size()) << "the memo consumes exactly its bytes";
}

// The cases cover two lines, no lines, one empty line and accented letters; the lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Stream, MemoGolden,
    ::testing::Values(
        MemoCase{"two", {QStringLiteral("a"), QStringLiteral("b")}, Bytes({2, 0, 1, 0, 'a', 13, 1, 0, 'b', 0})},
        MemoCase{"empty", {}, Bytes({0, 0, 0})}, MemoCase{"emptyLine", {QString()}, Bytes({1, 0, 0, 0, 0})},
        MemoCase{"slovak", {QStringLiteral("Čiara ľ")}, Bytes({1, 0, 7, 0, 0xC8, 'i', 'a', 'r', 'a', ' ', 0xBE, 0})}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts read again are handed out shared: every text still reads as
// written, whichever texts came before it, also texts of equal length and
// texts longer than those kept.
TEST(Stream, RepeatedTextsReadAsWritten) {
  // Writes 150 distinct texts, each twice, so the second half reads texts that were already seen.
  QStringList texts;
  for (int i = 0; i < 300; ++i)
    texts.append(QStringLiteral("Obec %1").arg(i % 150));
  // Edge cases: an empty text, two texts of the same length that differ in one letter, two
  // 30-character texts, and a repeat.
  texts.append({QString(), QStringLiteral("Šaľa"), QStringLiteral("Šala"), QString(30, QLatin1Char('x')),
                QString(30, QLatin1Char('y')), QStringLiteral("Šaľa")});
  TBinaryWriter w;
  for (const QString& text : texts)
    rpWriteString(w, text);
  rpWriteMemo(w, texts.mid(0, 200));
  TBinaryReader r(w.Data());
  // ASSERT stops the test at the first text that reads back wrong.
  for (const QString& text : texts)
    ASSERT_EQ(rpReadString(r), text);
  QStringList lines;
  rpReadMemo(r, lines);
  EXPECT_EQ(lines, texts.mid(0, 200));
  EXPECT_TRUE(r.AtEnd());
}

// The expected bytes fix the layout field by field; reading them back must give the same values
// and the same font, with nothing left over.
TEST(Stream, StringsNumbersAndFontsHaveTheirFixedLayout) {
  TBinaryWriter w;
  rpWriteString(w, QString());
  rpWriteString(w, QStringLiteral("Šk"));
  rpWriteWord(w, 0x1234);
  rpWriteInteger(w, -2);
  rpWriteBoolean(w, true);
  rpWriteByte(w, 7);
  TrpFont font;
  font.Name = QStringLiteral("Arial");
  font.Size = 12;
  font.Style.Bold = true;
  font.Style.Underline = true;
  font.Color = 0x0000FF;
  font.Charset = 238;
  rpWriteFont(w, font);
  const QByteArray expected =
      Bytes({0,   0,   0,   2,   0,   0x8A, 'k', 0, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 1, 7, 5,   0,
             'A', 'r', 'i', 'a', 'l', 0,    12,  0, 0,    0,    6,    0,    0xFF, 0,    0, 0, 238, 0});
  EXPECT_EQ(w.Data().toHex(' '), expected.toHex(' '));

  TBinaryReader r(expected);
  EXPECT_EQ(rpReadString(r), QString());
  EXPECT_EQ(rpReadString(r), QStringLiteral("Šk"));
  EXPECT_EQ(rpReadWord(r), 0x1234);
  EXPECT_EQ(rpReadInteger(r), -2);
  EXPECT_TRUE(rpReadBoolean(r));
  EXPECT_EQ(rpReadByte(r), 7);
  TrpFont back;
  rpReadFont(r, back);
  EXPECT_EQ(back, font);
  EXPECT_TRUE(r.AtEnd());
}

TEST(Stream, FontStyleBitsAreItalicBoldUnderlineStrikeOut) {
  const struct {
    TFontStyles style;
    quint16 stored;
  } cases[] = {{{true, false, false, false}, 2}, {{false, true, false, false}, 1}, {{false, false, true, false}, 4},
               {{false, false, false, true}, 8}, {{true, true, true, true}, 15},   {{}, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(rpGetFontStyle(c.style), c.stored);
    EXPECT_EQ(rpSetFontStyle(c.stored), c.style);
  }
}

// In the old memo form, byte 13 ends a line, a lone 10 stays inside the line, and zero ends the
// memo, so a zero alone gives no lines.
TEST(Stream, OldFormsReadUpToTheZeroByte) {
  const struct {
    QByteArray bytes;
    QStringList lines;
  } memos[] = {{Bytes({'a', 13, 0}), {QStringLiteral("a")}},
               {Bytes({13, 0}), {QString()}},
               {Bytes({0}), {}},
               {Bytes({'a', 10, 'b', 13, 13, 'c', 0}), {QStringLiteral("a\nb"), QString(), QStringLiteral("c")}}};
  for (const auto& m : memos) {
    TBinaryReader r(m.bytes);
    QStringList lines{QStringLiteral("stale")};
    rpReadMemoOld(r, lines);
    EXPECT_EQ(lines, m.lines);
    EXPECT_TRUE(r.AtEnd());
  }
  // The zero terminator is consumed but the byte after it is not, which leaves the position at 3.
  const QByteArray old = Bytes({0x8E, 'a', 0, 'x'});
  TBinaryReader r(old);
  EXPECT_EQ(rpReadStringOld(r), QStringLiteral("Ža"));
  EXPECT_EQ(r.Position(), 3);
}

// A template from elsewhere may hold any byte: each is read as a character
// and written back as that byte, also the five code page 1250 leaves
// unassigned (read as the C1 control characters of their value), in every
// form a text is read in, the short texts read again included.
TEST(Stream, EveryByteIsReadAsACharacterAndWrittenBackAsThatByte) {
  // Uses every byte value except zero and 13, so the same bytes can also serve the old forms,
  // where those two bytes end texts and lines.
  QByteArray every;
  for (int b = 1; b < 256; ++b)
    if (b != 13) every.append(char(b)); // 13 parts the lines of the old form
  // Wraps the bytes by hand as one string, with a 16-bit length before them and a zero after, and
  // reads it with rpReadString without going through rpWriteString.
  const QString read = [&every] {
    TBinaryWriter w;
    w.WriteUInt16(quint16(every.size()));
    w.WriteBytes(every);
    w.WriteByte(0);
    TBinaryReader r(w.Data());
    return rpReadString(r);
  }();
  ASSERT_EQ(read.size(), every.size());
  // Each unassigned byte reads as the character with the same code.
  for (const int unassigned : {0x81, 0x83, 0x88, 0x90, 0x98})
    EXPECT_EQ(read.at(every.indexOf(char(unassigned))), QChar(unassigned));
  EXPECT_FALSE(read.contains(QChar(QChar::ReplacementCharacter)));

  // Written twice, so the second read covers a short text that is handed out again.
  const QString shortText = QStringLiteral("a\u0081b\u0098"); // kept and handed out again
  TBinaryWriter w;
  for (const QString& text : {read, shortText, shortText})
    rpWriteString(w, text);
  rpWriteMemo(w, {read, shortText});
  TBinaryReader r(w.Data());
  for (const QString& text : {read, shortText, shortText})
    EXPECT_EQ(rpReadString(r), text);
  QStringList lines;
  rpReadMemo(r, lines);
  EXPECT_EQ(lines, (QStringList{read, shortText}));
  EXPECT_TRUE(r.AtEnd());
  // The first string's bytes follow its two-byte length word and must equal the original bytes.
  EXPECT_EQ(w.Data().mid(2, every.size()), every) << "written back byte for byte";

  // The same bytes appear first as an old string ended by zero, then as an old one-line memo ended
  // by 13 and zero.
  const QByteArray oldForms = every + Bytes({0}) + every + Bytes({13, 0});
  TBinaryReader old(oldForms);
  EXPECT_EQ(rpReadStringOld(old), read);
  QStringList oldLines;
  rpReadMemoOld(old, oldLines);
  EXPECT_EQ(oldLines, QStringList{read});
}

// Each input ends before its declared content does; every reader must throw EStreamError instead
// of returning part of a value.
TEST(Stream, TruncatedInputRaisesTheStreamError) {
  const QByteArray truncated[] = {Bytes({5, 0, 'a', 'b'}), Bytes({2, 0, 1, 0, 'a', 13}), Bytes({1, 0}),
                                  Bytes({'a', 13})};
  {
    TBinaryReader r(truncated[0]);
    EXPECT_THROW(rpReadString(r), EStreamError);
  }
  for (int i : {1, 2}) {
    TBinaryReader r(truncated[i]);
    QStringList lines;
    EXPECT_THROW(rpReadMemo(r, lines), EStreamError);
  }
  TBinaryReader r(truncated[3]);
  QStringList lines;
  EXPECT_THROW(rpReadMemoOld(r, lines), EStreamError);
}

// 70000 is more than the 65535 that a 16-bit length can count; both writes throw before putting
// anything into the writer, so its size stays 0.
TEST(Stream, TextTooLongForItsLengthWordIsRefusedNotCorrupted) {
  TBinaryWriter w;
  EXPECT_THROW(rpWriteString(w, QString(70000, QLatin1Char('x'))), EStreamError);
  EXPECT_THROW(rpWriteMemo(w, QStringList(70000, QStringLiteral("x"))), EStreamError);
  EXPECT_EQ(w.Size(), 0);
  rpWriteString(w, QString(65535, QLatin1Char('x')));
  // A text of 65535 characters is still accepted and takes three bytes beyond its characters.
  EXPECT_EQ(w.Size(), 65535 + 3);
}

} // namespace
