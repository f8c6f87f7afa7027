/*
 * Exercises the utility routines for paths, file sizes, version information, streams, error
 * messages, shell links and critical sections through independent Google Test cases. Most cases
 * build their own inputs inside a QTemporaryDir, which is removed when the test ends. Touch is the
 * one shared helper: it creates files with known contents so that sizes and names can be checked
 * exactly. Table-driven cases use SCOPED_TRACE so that a failing row names its input.
 */
#include "platform/base/ProgramVersion.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/Utf8Text.h"
#include "util/RtCriticalSection.h"
#include "util/RtErrors.h"
#include "util/RtFileUtils.h"
#include "util/RtFileVersionInfo.h"
#include "util/RtShell.h"
#include "util/RtStreams.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <future>
#include <gtest/gtest.h>

namespace {

// Creates or truncates the file and writes the given bytes; the default gives a one-byte file. An
// ASSERT_TRUE inside a void helper returns only from the helper, so a failed open lets the calling
// test continue without the file.
void Touch(const QString& path, const QByteArray& bytes = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(FileRoutinesTest, PathRoutinesAcceptBothSeparators) {
  struct Case {
    const char* path;
    const char* added;
    const char* removed;
  };
  // Each row is checked in both directions. Backslash paths gain a backslash, while slash-rooted
  // paths gain a slash. Adding to "C:\\" leaves it unchanged, and removing from it gives "C:". An
  // empty path becomes "\\" when a separator is added and stays empty when one is removed.
  for (const Case& c : {Case{"C:", "C:\\", "C:"}, Case{"C:\\", "C:\\", "C:"}, Case{"", "\\", ""},
                        Case{"Data\\Zalohy", "Data\\Zalohy\\", "Data\\Zalohy"},
                        Case{"/home/rybar", "/home/rybar/", "/home/rybar"}, Case{"/home/", "/home/", "/home"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathAddBackslash(S(c.path)), S(c.added));
    EXPECT_EQ(PathRemoveBackslash(S(c.path)), S(c.removed));
  }
  struct Name {
    const char* file;
    const char* directory;
    const char* bare;
    const char* withoutExtension;
  };
  // Only the part after the last dot is stripped: "archiv.tar.gz" loses just ".gz", and a dot in a
  // directory name, as in "C:\\a.b\\file", is left alone. A bare name with no separator has an
  // empty directory.
  for (const Name& c : {Name{"C:\\Vimek\\Data\\Vimek.fdb", "C:\\Vimek\\Data\\", "Vimek", "C:\\Vimek\\Data\\Vimek"},
                        Name{"/opt/vimek/Vimek.ini", "/opt/vimek/", "Vimek", "/opt/vimek/Vimek"},
                        Name{"Data\\archiv.tar.gz", "Data\\", "archiv.tar", "Data\\archiv.tar"},
                        Name{"C:\\a.b\\file", "C:\\a.b\\", "file", "C:\\a.b\\file"},
                        Name{"a.b:c", "a.b:\\", "a", "a.b:c"}, Name{"Vimek", "", "Vimek", "Vimek"}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(DirectoryWithBackslash(S(c.file)), S(c.directory));
    EXPECT_EQ(FileNameWithoutExtension(S(c.file)), S(c.bare));
    EXPECT_EQ(PathRemoveExtension(S(c.file)), S(c.withoutExtension));
  }
  // On this platform, PathToNative turns backslashes into slashes.
  EXPECT_EQ(PathToNative(S("Data\\Vimek.fdb")), S("Data/Vimek.fdb"));
}

TEST(FileRoutinesTest, SizesAndUnusedNames) {
  QTemporaryDir dir;
  // The two files get different sizes, 5 and 3 bytes, so a wildcard lookup that matched the wrong
  // file would show up as a wrong number.
  Touch(dir.filePath(QStringLiteral("b.fbk")), "12345");
  Touch(dir.filePath(QStringLiteral(".hidden")), "123");
  EXPECT_EQ(FileSizeByName(dir.filePath(QStringLiteral("b.fbk"))), 5);
  // The wildcards * and ? resolve to the size of the matching file. A missing file, a pattern with
  // no match and a missing directory all give -1, while the directory itself reports 0.
  EXPECT_EQ(FileSizeByName(dir.filePath(QStringLiteral("*.fbk"))), 5);
  EXPECT_EQ(FileSizeByName(dir.filePath(QStringLiteral(".hid?en"))), 3);
  EXPECT_EQ(FileSizeByName(dir.filePath(QStringLiteral("missing"))), -1);
  EXPECT_EQ(FileSizeByName(dir.filePath(QStringLiteral("*.gdb"))), -1);
  EXPECT_EQ(FileSizeByName(QStringLiteral("/nonexistent-drive/x")), -1);
  EXPECT_EQ(FileSizeByName(dir.path()), 0);

  const QString base = dir.filePath(QStringLiteral("zaloha"));
  // With nothing on disk, the base name plus extension comes back unchanged. Once base.fbk and
  // base-1.fbk exist, the search moves on to -2, the first free suffix.
  EXPECT_EQ(FindUnusedFileName(base, QStringLiteral("fbk"), QStringLiteral("-")), base + QStringLiteral(".fbk"));
  Touch(base + QStringLiteral(".fbk"));
  Touch(base + QStringLiteral("-1.fbk"));
  EXPECT_EQ(FindUnusedFileName(base, QStringLiteral("fbk"), QStringLiteral("-")), base + QStringLiteral("-2.fbk"));
  // The proposed name does not exist afterwards, which shows that FindUnusedFileName only picks a
  // name and creates no file.
  EXPECT_FALSE(FileExistsBySize(base + QStringLiteral("-2.fbk")));
}

TEST(FileRoutinesTest, OnlyTheProgramFileHasVersionInformation) {
  // The running test binary must carry a version block that agrees with ProgramVersion. String
  // index 3 holds the expected name literal and index 4 the version text, while indices 1 and 13
  // come back empty.
  const TProgramVersion version = ProgramVersion();
  TRtFileVersionInfo info(ModuleFileName());
  EXPECT_EQ(info.FixedFileVersionText(), version.Text());
  EXPECT_EQ(info.FixedInfo().dwSignature, TVSFixedFileInfo::kSignature);
  EXPECT_EQ(info.StringValueByIndex(3), QStringLiteral("Vimek"));
  EXPECT_EQ(info.StringValueByIndex(4), version.Text());
  EXPECT_EQ(info.StringValueByIndex(1), QString());
  EXPECT_EQ(info.StringValueByIndex(13), QString());
  TVSFixedFileInfo fixed;
  ASSERT_TRUE(ReadFixedFileInfo(ModuleFileName(), fixed));
  // The high 16 bits of dwFileVersionLS must equal SupportedSchemaVersion, so the schema number
  // travels inside the binary's version stamp.
  EXPECT_EQ(fixed.dwFileVersionLS >> 16, quint32(SupportedSchemaVersion()));

  QTemporaryDir dir;
  // A one-byte file named .exe has no version block. FileHasVersionInfo returns false for it and
  // the constructor throws. FileVersionText returns an empty string for this file, for a directory
  // and for a missing path alike.
  Touch(dir.filePath(QStringLiteral("other.exe")));
  EXPECT_FALSE(FileHasVersionInfo(dir.filePath(QStringLiteral("other.exe"))));
  EXPECT_THROW(TRtFileVersionInfo(dir.filePath(QStringLiteral("other.exe"))), ERtFileVersionInfoError);

  EXPECT_EQ(FileVersionText(ModuleFileName()), version.Text());
  for (const QString& none :
       {dir.filePath(QStringLiteral("other.exe")), dir.path(), dir.filePath(QStringLiteral("none"))})
    EXPECT_EQ(FileVersionText(none), QString()) << none.toStdString();
}

TEST(FileRoutinesTest, MappedStreamReadsAndWritesOnlyItsOwnCopy) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("map.bin"));
  Touch(path, "0123456789");
  {
    // Reading 4 bytes advances the position to 4, and writing "AB" overwrites bytes 4 and 5,
    // leaving the position at 6. A 7-byte write from 6 would pass the 10-byte end, so it writes
    // nothing and returns 0 rather than a partial count. After Seek(8), a 4-byte read returns only
    // the 2 bytes left.
    TRtFileMappingStream stream(path, TFileOpenMode::ReadWrite);
    ASSERT_EQ(stream.Size(), 10);
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "0123");
    EXPECT_EQ(stream.Write("AB", 2), 2);
    EXPECT_EQ(stream.Position(), 6);
    EXPECT_EQ(stream.Write("toolong", 7), 0);
    EXPECT_EQ(stream.View(), QByteArrayView("0123AB6789"));
    stream.Seek(8);
    EXPECT_EQ(stream.Read(buffer, 4), 2);
  }
  // After the stream is destroyed the file still holds the original digits, so writes through the
  // mapping reach only the stream's own copy.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "0123456789");

  // A stream opened in Read mode refuses writes by returning 0 rather than throwing.
  TRtFileMappingStream readOnly(path, TFileOpenMode::Read);
  EXPECT_EQ(readOnly.Write("X", 1), 0);
  EXPECT_EQ(readOnly.View(), QByteArrayView("0123456789"));

  // An empty file cannot be mapped and throws ERtFileMappingError. A missing file fails earlier
  // and throws EOSError carrying ENOENT.
  Touch(dir.filePath(QStringLiteral("empty.bin")), {});
  EXPECT_THROW(TRtFileMappingStream(dir.filePath(QStringLiteral("empty.bin")), TFileOpenMode::Read),
               ERtFileMappingError);
  try {
    TRtFileMappingStream(dir.filePath(QStringLiteral("missing.bin")), TFileOpenMode::Read);
    FAIL() << "no error";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ENOENT);
  }
}

TEST(FileRoutinesTest, ReferenceStreamIsReadOnly) {
  const char data[] = "abc";
  // The stream reads the caller's 3 bytes in place, but Write throws ERtError with a fixed
  // message. A null pointer with a nonzero size throws, while null with size 0 is accepted as an
  // empty stream.
  TRtReferenceMemoryStream stream(data, 3);
  char buffer[3] = {};
  EXPECT_EQ(stream.Read(buffer, 3), 3);
  EXPECT_EQ(QByteArray(buffer, 3), "abc");
  try {
    stream.Write("x", 1);
    FAIL() << "no error";
  } catch (const ERtError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Can not write to a read-only memory stream"));
  }
  EXPECT_THROW(TRtReferenceMemoryStream(nullptr, 5), ERtError);
  EXPECT_EQ(TRtReferenceMemoryStream(nullptr, 0).Size(), 0);
}

TEST(FileRoutinesTest, ErrorMessagesCarryTheSystemError) {
  // With errno at 0, the generic message is used. With ENOENT set, the message gives the numeric
  // code and then the system's text after a CR LF.
  errno = 0;
  try {
    RaiseLastSystemError();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("A system function failed"));
  }
  errno = ENOENT;
  try {
    RaiseLastSystemError();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("System error. Code: 2.\r\n") + SystemErrorMessage(ENOENT));
  }
  // Mapping errors append the system text and the numeric code on a second line. A registry error
  // built with false reports that the key could not be opened for reading.
  const ERtFileMappingError mapping(QStringLiteral("Failed to create FileMapping"), EACCES);
  EXPECT_EQ(
      mapping.Message(),
      QStringLiteral("Failed to create FileMapping\r\nSystem: %1 (%2)").arg(SystemErrorMessage(EACCES)).arg(EACCES));
  EXPECT_EQ(ERtRegistryError(QStringLiteral("Software\\X"), false).Message(),
            QStringLiteral("Unable to open key \"Software\\X\" for read"));
}

TEST(FileRoutinesTest, ShellLinkBecomesADesktopEntryInTheFolder) {
  // TConfigFolder supplies the folder the link is written into. Although the link is asked for
  // under a .lnk name, it lands as a .desktop file. Target becomes Exec, WorkingDirectory becomes
  // Path and Description becomes Comment, and the file is read as UTF-8 so the accented
  // description can be matched.
  const TConfigFolder config;
  const QDir dir(config.Path());
  TShellLink link;
  link.Target = QStringLiteral("/opt/vimek/Vimek");
  link.WorkingDirectory = QStringLiteral("/opt/vimek");
  link.Description = S("Evidencia rybárov");
  EXPECT_EQ(CreateShellLinkInFolder(link, 0x1A, QStringLiteral("Vimek.lnk")), kShellOk);
  QFile file(dir.filePath(QStringLiteral("Vimek.desktop")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  for (const char* line :
       {"Name=Vimek\n", "Exec=/opt/vimek/Vimek\n", "Path=/opt/vimek\n", "Comment=Evidencia rybárov\n"})
    EXPECT_TRUE(text.contains(S(line))) << line;
  // A different folder id is rejected with kShellInvalidArg. A name that would need the existing
  // .desktop file to be a directory fails with kShellFail.
  EXPECT_EQ(CreateShellLinkInFolder(link, 0x2B, QStringLiteral("Vimek.lnk")), kShellInvalidArg);
  EXPECT_EQ(CreateShellLinkInFolder(link, 0x1A, QStringLiteral("Vimek.desktop/x/")), kShellFail);
}

TEST(FileRoutinesTest, CriticalSectionIsReentrantAndExcludesOtherThreads) {
  // The main thread enters twice and then leaves once, yet the worker must still be blocked 50 ms
  // later. This shows that entries are counted, so one Leave does not free the section. After the
  // second Leave, the worker must finish within 10 seconds.
  TRtCriticalSection section;
  section.Enter();
  section.Enter();
  auto other = std::async(std::launch::async, [&] {
    section.Enter();
    section.Leave();
  });
  section.Leave();
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  section.Leave();
  EXPECT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

} // namespace
