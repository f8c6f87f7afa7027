/*
 * Tests Linux platform services. It checks desktop-entry text, including its Exec quoting and
 * escaping, and writing the entry as an executable file. It also covers special folders taken from
 * the XDG folders of a test config folder, and file mapping that is read-only or copy-on-write and
 * reports the step that failed. Finally it checks sound playback through a player found on PATH.
 * ReadAll and WriteAll are small file helpers shared by the tests.
 */
#include "platform/Shell.h"
#include "platform/base/DesktopEntry.h"
#include "platform/base/FileMapping.h"
#include "platform/base/SpecialFolders.h"
#include "tests/support/ConfigFolder.h"
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed ASSERT here ends only this helper, not the calling test.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(DesktopEntryTest, ExecQuotesArgumentsAndValuesAreEscaped) {
  struct Case {
    const char* target;
    const char* arguments;
    const char* exec;
  };
  const Case cases[] = {
      {"/opt/vimek/Vimek", "", "Exec=/opt/vimek/Vimek"},
      {"/opt/my apps/Vimek", "-a b", R"(Exec="/opt/my apps/Vimek" -a b)"},
      {"/opt/Vimek", R"("with space" 100% $HOME)", R"(Exec=/opt/Vimek "with space" 100%% "\\$HOME")"},
      {R"(/opt/a\b)", "", R"(Exec="/opt/a\\\\b")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const QString text = DesktopEntry::Text(
        {QStringLiteral("Vimek"), QString::fromUtf8(c.target), QString::fromUtf8(c.arguments), {}, {}, {}});
    // The trailing newline makes each case match the whole Exec line, not just a prefix of it.
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.exec) + QLatin1Char('\n'))) << text.toStdString();
  }
  const QString full = DesktopEntry::Text({QStringLiteral("Rybársky zväz"),
                                           QStringLiteral("/opt/Vimek"),
                                           {},
                                           QStringLiteral("/opt"),
                                           QStringLiteral("line1\nline2"),
                                           {}});
  // The comment's newline is written as the two characters \n. Empty arguments and icon leave no
  // Exec arguments and no Icon line.
  EXPECT_EQ(full, QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=Rybársky zväz\n"
                                 "Comment=line1\\nline2\nExec=/opt/Vimek\nPath=/opt\nTerminal=false\n"));
}

TEST(DesktopEntryTest, WriteCreatesAnExecutableFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Desktop/Vimek.desktop"));
  ASSERT_TRUE(DesktopEntry::Write(path, {QStringLiteral("Vimek"), QStringLiteral("/opt/Vimek"), {}, {}, {}, {}}));
  EXPECT_TRUE(ReadAll(path).startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);
  // A path ending in a slash names no file, so Write fails instead of creating it.
  EXPECT_FALSE(DesktopEntry::Write(dir.filePath(QStringLiteral("Vimek.desktop/x/")), {}));
}

TEST(DesktopEntryTest, TheDesktopValidatorAcceptsTheFile) {
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Vimek.desktop"));
  ASSERT_TRUE(
      DesktopEntry::Write(path, {QStringLiteral("Vimek – rybári"), QStringLiteral("/opt/my apps/Vimek"),
                                 QStringLiteral("-d \"Data\\Vimek.fdb\" 100%"), QStringLiteral("/opt/my apps"),
                                 QStringLiteral("Evidencia\nčlenov"), QStringLiteral("/opt/my apps/vimek.png")}));
  QProcess process;
  process.start(validator, {path});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().constData()
                                   << process.readAllStandardError().constData();
}

TEST(SpecialFoldersTest, KnownFoldersFollowTheXdgFolders) {
  const TConfigFolder config;
  EXPECT_EQ(SpecialFolders::Path(SpecialFolders::AppData), config.Path());
  EXPECT_EQ(SpecialFolders::Path(SpecialFolders::Startup), config.Path() + QStringLiteral("/autostart"));
  EXPECT_FALSE(SpecialFolders::Path(SpecialFolders::Desktop).isEmpty());
  // An id these tests do not map gives an empty string.
  EXPECT_EQ(SpecialFolders::Path(0x2B), QString());
}

TEST(FileMappingTest, MapsReadOnlyOrCopyOnWriteAndReportsTheFailingStep) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("data.bin"));
  WriteAll(path, "abcdef");
  {
    TFileMapping mapping;
    ASSERT_TRUE(mapping.Open(path, true));
    ASSERT_EQ(mapping.Size(), 6);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mapping.Data()), 6), "abcdef");
    // With copy-on-write, writing through Data changes only the mapping. The file still reads
    // "abcdef" once the mapping is gone.
    mapping.Data()[0] = 'X';
    EXPECT_EQ(mapping.Data()[0], 'X');
  }
  EXPECT_EQ(ReadAll(path), "abcdef");
  TFileMapping readOnly;
  ASSERT_TRUE(readOnly.Open(path, false));
  EXPECT_EQ(readOnly.Data()[5], 'f');

  WriteAll(dir.filePath(QStringLiteral("empty.bin")), {});
  // A missing file fails at the Open step, while an empty file opens but cannot be mapped. Either
  // way Data is null afterwards.
  const std::pair<QString, TFileMapping::TFailure> failures[] = {
      {dir.filePath(QStringLiteral("missing.bin")), TFileMapping::TFailure::Open},
      {dir.filePath(QStringLiteral("empty.bin")), TFileMapping::TFailure::Map},
  };
  for (const auto& [file, failure] : failures) {
    TFileMapping mapping;
    EXPECT_FALSE(mapping.Open(file, false));
    EXPECT_EQ(mapping.Failure(), failure);
    EXPECT_EQ(mapping.Data(), nullptr);
  }
}

TEST(ShellTest, PlaysExistingSoundsWithTheFirstPlayerFound) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("played.txt"));
  const QString player = dir.filePath(QStringLiteral("paplay"));
  // The fake player, named paplay, writes its first argument to the log file. Setting PATH to the
  // temporary folder alone makes it the first player found.
  WriteAll(player, "#!/bin/sh\necho \"$1\" > '" + QFile::encodeName(log) + "'\n");
  QFile::setPermissions(player, QFile::permissions(player) | QFile::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dir.path()));
  const QString sound = dir.filePath(QStringLiteral("Oops.Wav"));
  WriteAll(sound, "RIFF");
  // A missing sound file is not played and answers false.
  EXPECT_FALSE(Shell::PlaySoundFile(dir.filePath(QStringLiteral("missing.wav"))));
  EXPECT_TRUE(Shell::PlaySoundFile(sound));
  qputenv("PATH", oldPath);
  // The player may still be running after PlaySoundFile returns, so the log is polled for up to a
  // minute. The mixed-case .Wav name must reach it unchanged.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ReadAll(log) == QFile::encodeName(sound) + '\n'; }, 60000));
}

} // namespace
