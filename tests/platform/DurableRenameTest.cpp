/*
 * Tests RenameFileDurably in a throwaway folder. Each case creates the source and target files it
 * needs, renames one to the other, and then checks the returned error codes and what each name
 * holds afterwards. A table covers a rename to a free name, a rename over an existing file, a
 * refusal by an existing file, and a missing source. A second test moves a file into a subfolder.
 */
#include "platform/base/DurableFile.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

// A file the program did not write itself (the database the server
// restored) takes a new name through the writer: in one step, replacing a
// file of the name or refused by one, and nothing else touched.

namespace {

// Returns the marker "(none)" when the file cannot be opened, so a missing file compares equal to
// the table's "(none)" entries.
QByteArray ContentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// An ASSERT inside a void helper only returns from this helper, so a failed write does not by
// itself stop the calling test.
void MakeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(DurableRenameTest, AFileTakesTheNameOnceAndAnotherFileOfTheNameAsAsked) {
  struct TCase {
    const char* what;
    bool sourceThere, targetThere;
    TRenameMode mode;
    int error;
    QByteArray source, target; // afterwards
  };
  // The last two fields are what each name holds after the call. For example, KeepExisting with a
  // target already present gives EEXIST and leaves the source "restored" and the target "live".
  const TCase cases[] = {
      {"a new name", true, false, TRenameMode::Replace, 0, "(none)", "restored"},
      {"over a file", true, true, TRenameMode::Replace, 0, "(none)", "restored"},
      {"a new name, keeping a file", true, false, TRenameMode::KeepExisting, 0, "(none)", "restored"},
      {"refused by a file of the name", true, true, TRenameMode::KeepExisting, EEXIST, "restored", "live"},
      {"no such file", false, true, TRenameMode::Replace, ENOENT, "(none)", "live"},
      {"no such file, keeping", false, false, TRenameMode::KeepExisting, ENOENT, "(none)", "(none)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new temporary folder, removed when the loop iteration ends, so no case sees
    // another's files.
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("databáza.fdb.obnova"));
    const QString target = folder.filePath(QStringLiteral("databáza.fdb"));
    if (c.sourceThere) MakeFile(source, "restored");
    if (c.targetThere) MakeFile(target, "live");
    const TRenameResult result = RenameFileDurably(source, target, c.mode);
    EXPECT_EQ(result.Error, c.error);
    // Every case expects no sync error, including those whose rename fails.
    EXPECT_EQ(result.SyncError, 0);
    EXPECT_EQ(ContentOf(source), c.source);
    EXPECT_EQ(ContentOf(target), c.target);
    // Nothing beside the two names: no link left from a refused rename.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
              int(c.source != "(none)") + int(c.target != "(none)"));
  }
}

TEST(DurableRenameTest, AFileMovesToAnotherFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("zálohy")));
  const QString source = folder.filePath(QStringLiteral("bezpecnostna.fbk"));
  const QString target = folder.filePath(QStringLiteral("zálohy/bezpecnostna.fbk"));
  MakeFile(source, "backup");
  // The target name in the subfolder is free, so KeepExisting allows the move and the source name
  // is gone afterwards.
  const TRenameResult result = RenameFileDurably(source, target, TRenameMode::KeepExisting);
  EXPECT_EQ(result.Error, 0);
  EXPECT_EQ(result.SyncError, 0);
  EXPECT_EQ(ContentOf(target), "backup");
  EXPECT_FALSE(QFile::exists(source));
}

} // namespace
