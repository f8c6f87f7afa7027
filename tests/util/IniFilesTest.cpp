/*
 * Checks the INI routines for byte-exact output, case-insensitive lookup, handling of quotes and
 * blanks, line endings, encoding detection and write-back, input rejection, and how writes behave
 * when they fail. The IniFilesTest fixture gives each test a fresh temporary directory and one
 * settings-file path. Put writes raw bytes to that path and Bytes reads them back. Every result is
 * compared byte for byte, so any change to separators, blank lines or encoding shows up directly.
 */
#include "util/IniFiles.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

class IniFilesTest : public ::testing::Test {
protected:
  // Every test uses the same file name, but each one gets its own dir_, so the tests never share a
  // file.
  QString Path() const { return dir_.filePath(QStringLiteral("Vimek.ini")); }
  void Put(const QByteArray& bytes) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  QByteArray Bytes() const {
    QFile file(Path());
    // A file that cannot be opened yields an empty array, which looks the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

TEST_F(IniFilesTest, WritesExactlyTheProfileLayout) {
  // Sections and keys match regardless of case. The write to "SETTINGS"/"database" replaces the
  // existing value in place and takes on the new key spelling, while the section header keeps its
  // first spelling. A new section is preceded by a blank line, every line ends in CR LF, and
  // spaces, quotes and semicolons in a value are written as given.
  IniFileWriteString(Path(), QStringLiteral("Settings"), QStringLiteral("Database"), QStringLiteral("Data\\Vimek.fdb"));
  IniFileWriteBool(Path(), QStringLiteral("Settings"), QStringLiteral("ShiftForClose"), false);
  IniFileWriteString(Path(), QStringLiteral("Other"), QStringLiteral("A"), QStringLiteral(" x = \"y\" ;z"));
  IniFileWriteString(Path(), QStringLiteral("SETTINGS"), QStringLiteral("database"), QStringLiteral("C:\\D\\V.fdb"));
  IniFileWriteString(Path(), QStringLiteral("settings"), QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
  EXPECT_EQ(Bytes(), QByteArray("[Settings]\r\ndatabase=C:\\D\\V.fdb\r\nShiftForClose=0\r\nUser_Name=SYSDBA\r\n"
                                "\r\n[Other]\r\nA= x = \"y\" ;z\r\n"));
}

TEST_F(IniFilesTest, ReadsWithoutRegardToCaseAndStripsBlanksAndQuotes) {
  // The input mixes a comment line, blanks around keys and values, matched and mismatched quotes,
  // an empty value, a header with inner spaces, LF-only endings and a non-ASCII value in a
  // single-byte code page.
  Put("; comment\r\n[Settings]\r\n  Database = Data\\Vimek.fdb  \r\nQuoted=\"  a b \"\r\nSingle='x'\r\n"
      "Odd=\"x'\r\nEmpty=\r\nShiftForClose=1\r\nHex=0x10\r\nWord=true\r\n[ Next ]\nKey=\xBE\x9A\xE8\x9D\n");
  TIniFile ini(Path());
  struct Case {
    const char* section;
    const char* key;
    QString expected;
  };
  // Matching quotes of either kind are removed, and the blanks inside them are kept, while
  // mismatched quotes stay. An existing empty key returns an empty string, not the default. A
  // missing key or section returns the default.
  const Case cases[] = {
      {"settings", "DATABASE", QStringLiteral("Data\\Vimek.fdb")},
      {"Settings", "Quoted", QStringLiteral("  a b ")},
      {"Settings", "Single", QStringLiteral("x")},
      {"Settings", "Odd", QStringLiteral("\"x'")},
      {"Settings", "Empty", QString()},
      {"Settings", "Missing", QStringLiteral("<default>")},
      {"Missing", "Database", QStringLiteral("<default>")},
      {"next", "key", QStringLiteral("ľščť")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadString(QLatin1String(c.section), QLatin1String(c.key), QStringLiteral("<default>")), c.expected);
  }
  // "1" reads as true but "true" reads as false. ReadInteger parses "0x10" as 16 and falls back to
  // the default for text that is not a number. ReadSections trims the header blanks and keeps the
  // file's order.
  EXPECT_TRUE(IniFileReadBool(Path(), QStringLiteral("SETTINGS"), QStringLiteral("shiftforclose")));
  EXPECT_FALSE(IniFileReadBool(Path(), QStringLiteral("Settings"), QStringLiteral("Word")));
  EXPECT_FALSE(IniFileReadBool(Path(), QStringLiteral("Settings"), QStringLiteral("Missing")));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("Hex"), -1), 16);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("Word"), -1), -1);
  EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("Settings"), QStringLiteral("Next")}));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("settings"), QStringLiteral("empty")));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("settings"), QStringLiteral("nothing")));
}

TEST_F(IniFilesTest, RewritingKeepsOtherLinesAndCodePage) {
  // Each change touches only its own lines. A new key goes at the end of its section, before the
  // blank line. DeleteKey removes just that line. The new non-ASCII value is encoded in the file's
  // single-byte code page. EraseSection then removes the header, its keys and the blank line after
  // it.
  Put("[A]\r\nx=1\r\n\r\n[B]\r\ny=\xBE\r\n");
  TIniFile ini(Path());
  ini.WriteString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("2"));
  ini.DeleteKey(QStringLiteral("b"), QStringLiteral("Y"));
  ini.WriteString(QStringLiteral("B"), QStringLiteral("w"), QStringLiteral("\u013E"));
  EXPECT_EQ(Bytes(), QByteArray("[A]\r\nx=1\r\nz=2\r\n\r\n[B]\r\nw=\xBE\r\n"));
  ini.EraseSection(QStringLiteral("A"));
  EXPECT_EQ(Bytes(), QByteArray("[B]\r\nw=\xBE\r\n"));
}

// Lines may end with a lone CR, as old editors wrote them; a write gives CR LF.
TEST_F(IniFilesTest, ALoneCarriageReturnEndsALine) {
  // Lone CR, LF and CR LF endings are all read as line ends, and a rewrite turns every ending into
  // CR LF. No blank line is inserted before [Other], because none was there.
  Put("[Settings]\rDatabase=db.fdb\rUser_Name=SYSDBA\r\n[Other]\nA=1\r");
  TIniFile ini(Path());
  EXPECT_NO_THROW(ini.CheckReadable());
  EXPECT_EQ(ini.ReadSection(QStringLiteral("Settings")),
            QStringList({QStringLiteral("Database"), QStringLiteral("User_Name")}));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
  ini.WriteString(QStringLiteral("Settings"), QStringLiteral("Password"), QStringLiteral("x"));
  EXPECT_EQ(Bytes(),
            QByteArray("[Settings]\r\nDatabase=db.fdb\r\nUser_Name=SYSDBA\r\nPassword=x\r\n[Other]\r\nA=1\r\n"));
}

TEST_F(IniFilesTest, TextOutsideCodePage1250SurvivesAsUtf8) {
  // Characters the single-byte code page cannot hold make the writer switch to UTF-8 with a
  // byte-order mark at the start, and the value reads back unchanged.
  const QString path = QStringLiteral("/home/\u0416\u0443\u043A/Data/Vimek.fdb");
  IniFileWriteString(Path(), QStringLiteral("Settings"), QStringLiteral("Database"), path);
  EXPECT_TRUE(Bytes().startsWith("\xEF\xBB\xBF[Settings]\r\n"));
  EXPECT_EQ(IniFileReadString(Path(), QStringLiteral("Settings"), QStringLiteral("Database")), path);
}

// A settings file a Linux editor saved in UTF-8 reads as UTF-8 and stays
// UTF-8 when the program writes a value into it; one in code page 1250, as
// the program writes it, stays in 1250; one with the mark keeps its mark.
TEST_F(IniFilesTest, EachFileIsReadAndWrittenBackInItsOwnEncoding) {
  // Each row pairs an input file with the exact bytes expected after Reports is added. The LF-only
  // UTF-8 file gains CR LF endings but no byte-order mark.
  const struct {
    const char* name;
    QByteArray file;
    QByteArray written;
  } cases[] = {
      {"code page 1250", "[Settings]\r\nDatabase=D\xE1ta ZO/Vimek.fdb\r\n",
       "[Settings]\r\nDatabase=D\xE1ta ZO/Vimek.fdb\r\nReports=\x8A"
       "abl\xF3ny\r\n"},
      {"UTF-8 from an editor", "[Settings]\nDatabase=D\xC3\xA1ta ZO/Vimek.fdb\n",
       "[Settings]\r\nDatabase=D\xC3\xA1ta ZO/Vimek.fdb\r\nReports=\xC5\xA0"
       "abl\xC3\xB3ny\r\n"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[Settings]\r\nDatabase=D\xC3\xA1ta ZO/Vimek.fdb\r\n",
       "\xEF\xBB\xBF[Settings]\r\nDatabase=D\xC3\xA1ta ZO/Vimek.fdb\r\nReports=\xC5\xA0"
       "abl\xC3\xB3ny\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.file);
    TIniFile ini(Path());
    EXPECT_NO_THROW(ini.CheckReadable());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("Database")),
              QStringLiteral("Dáta ZO/Vimek.fdb"));
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("Reports"), QStringLiteral("Šablóny"));
    EXPECT_EQ(Bytes(), c.written);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("Database")),
              QStringLiteral("Dáta ZO/Vimek.fdb"));
  }
}

TEST_F(IniFilesTest, RefusesLineBreaksAndUnwritableFiles) {
  // A value containing a line break throws before any file is created. A missing parent directory
  // also throws.
  EXPECT_THROW(IniFileWriteString(Path(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\r\n[X]")),
               EIniFileError);
  EXPECT_FALSE(QFile::exists(Path()));
  EXPECT_THROW(IniFileWriteBool(dir_.filePath(QStringLiteral("missing/Vimek.ini")), QStringLiteral("S"),
                                QStringLiteral("K"), true),
               EIniFileError);
}

// A write the system cuts short (here a file-size limit stops it after 100
// bytes; a full disk does the same) leaves the earlier file as it was, byte
// for byte, leaves no copy beside it and names the system's reason.
TEST_F(IniFilesTest, AWriteCutShortLeavesTheFileAsItWas) {
  // The file-size limit is lowered to 100 bytes and SIGXFSZ is ignored, so the oversized write
  // fails with EFBIG instead of ending the process. Both are restored before the checks, so a
  // failing EXPECT cannot leave the limit in force for later tests.
  const QByteArray before =
      "[Settings]\r\nDatabase=server/3050:/data/Vimek.fdb\r\nUser_Name=SYSDBA\r\nPassword=tajne\r\n";
  Put(before);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  int systemError = 0;
  try {
    IniFileWriteString(Path(), QStringLiteral("Settings"), QStringLiteral("Reports"),
                       QStringLiteral("/srv/vimek/Sablony"));
  } catch (const EIniFileError& error) {
    systemError = error.SystemError();
  }
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousSignal);
  EXPECT_EQ(systemError, EFBIG);
  // The original bytes are intact and the directory holds only the settings file, so nothing
  // half-written is left behind.
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList(QStringLiteral("Vimek.ini")));
}

// A settings file kept elsewhere and linked beside the program stays linked.
TEST_F(IniFilesTest, ALinkedFileIsWrittenThroughItsLink) {
  // Path() is made a symbolic link to a file in another directory. After the write it must still
  // point at the same target, and the new value must be readable from that target.
  QTemporaryDir elsewhere;
  const QString target = elsewhere.filePath(QStringLiteral("Vimek.ini"));
  ASSERT_TRUE(QFile::link(target, Path()));
  IniFileWriteString(Path(), QStringLiteral("Settings"), QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
  EXPECT_EQ(QFileInfo(Path()).symLinkTarget(), target);
  EXPECT_EQ(IniFileReadString(target, QStringLiteral("Settings"), QStringLiteral("User_Name")),
            QStringLiteral("SYSDBA"));
}

} // namespace
