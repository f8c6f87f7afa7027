#include "platform/base/PrivateTemporaryFolder.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The user's own files elsewhere, which a link in a temporary folder leads to.
class PrivateTemporaryFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(own.isValid());
    Write(own.filePath(QStringLiteral("doklady.txt")), "pokladničná kniha");
    ASSERT_TRUE(QDir(own.path()).mkdir(QStringLiteral("archiv")));
    Write(own.filePath(QStringLiteral("archiv/2023.txt")), "rok 2023");
  }
  void ExpectOwnFilesAsTheyWere() {
    EXPECT_EQ(Read(own.filePath(QStringLiteral("doklady.txt"))), QByteArray("pokladničná kniha"));
    EXPECT_EQ(Read(own.filePath(QStringLiteral("archiv/2023.txt"))), QByteArray("rok 2023"));
    EXPECT_EQ(Entries(own.path()), QStringList({QStringLiteral("archiv"), QStringLiteral("doklady.txt")}));
  }

  TConfigFolder config;
  QTemporaryDir own;
};

// The folder lies in the user's private state folder, his alone, and goes
// whole with the object: files, a folder with its files, and the links in
// it as links, never where they lead.
TEST_F(PrivateTemporaryFolderTest, LiesInThePrivateStateFolderAndGoesWithoutFollowingALink) {
  QString root;
  ASSERT_EQ(TPrivateTemporaryFolder::Root(root), 0);
  EXPECT_TRUE(root.startsWith(config.StatePath() + QLatin1Char('/'))) << root.toStdString();
  QString path;
  {
    TPrivateTemporaryFolder folder(QStringLiteral("vimek-skuska"));
    ASSERT_TRUE(folder.IsValid()) << folder.Error();
    path = folder.Path();
    EXPECT_EQ(QFileInfo(path).absolutePath(), root);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("vimek-skuska-")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    Write(folder.FilePath(QStringLiteral("data")), "bunky");
    ASSERT_TRUE(QDir(path).mkdir(QStringLiteral("obrazky")));
    Write(folder.FilePath(QStringLiteral("obrazky/1.png")), "png");
    ASSERT_TRUE(QDir(path).mkpath(QStringLiteral("obrazky/stare/strany/prazdny")));
    Write(folder.FilePath(QStringLiteral("obrazky/stare/strany/2.png")), "png");
    Write(folder.FilePath(QStringLiteral("obrazky/stare/3.png")), "png");
    ASSERT_TRUE(QFile::link(own.path(), folder.FilePath(QStringLiteral("odkaz-na-priecinok"))));
    ASSERT_TRUE(QFile::link(own.filePath(QStringLiteral("doklady.txt")), folder.FilePath(QStringLiteral("odkaz"))));
    ASSERT_TRUE(QFile::link(own.path(), folder.FilePath(QStringLiteral("obrazky/hlbsie"))));
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  ExpectOwnFilesAsTheyWere();
}

// The folder's name taken for a link to the user's files while it is in use
// (only the user himself could, in his private folder; this is what a
// folder in a shared temporary folder met): what the folder holds goes
// through its own handle, the link and where it leads stay.
TEST_F(PrivateTemporaryFolderTest, AFolderSwappedForALinkIsRemovedThroughItsOwnHandle) {
  QString path, aside;
  {
    TPrivateTemporaryFolder folder(QStringLiteral("vimek-skuska"));
    ASSERT_TRUE(folder.IsValid());
    path = folder.Path();
    aside = path + QStringLiteral(".bokom");
    Write(folder.FilePath(QStringLiteral("data")), "bunky");
    ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()), 0);
    ASSERT_TRUE(QFile::link(own.path(), path));
  }
  ExpectOwnFilesAsTheyWere();
  EXPECT_TRUE(QFileInfo(path).isSymLink());
  EXPECT_EQ(Entries(aside), QStringList());
  EXPECT_TRUE(QFile::remove(path));
  EXPECT_TRUE(QDir().rmdir(aside));
}

// A program that holds a temporary folder, or one killed with it: it says
// "folder <path>" and waits for a line.
TEST(PrivateTemporaryFolderHelper, DISABLED_Hold) {
  TPrivateTemporaryFolder folder(QStringLiteral("vimek-skuska"));
  ASSERT_TRUE(folder.IsValid());
  Write(folder.FilePath(QStringLiteral("data")), "bunky");
  std::printf("folder %s\n", qPrintable(folder.Path()));
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QEventLoop loop;
  QObject::connect(&input, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  loop.exec();
}

// The folders of a program that was killed go with the next folder made;
// those of a program that runs stay, and go with it.
TEST_F(PrivateTemporaryFolderTest, AKilledProgramsFoldersGoWithTheNextOneMade) {
  THelperProcess running, killed;
  for (THelperProcess* helper : {&running, &killed})
    ASSERT_TRUE(helper->Start(QStringLiteral("PrivateTemporaryFolderHelper.DISABLED_Hold"),
                              {{QStringLiteral("XDG_STATE_HOME"), config.StatePath()}}));
  const QString runningFolder = running.WaitForLine(QStringLiteral("folder ")).mid(7);
  const QString killedFolder = killed.WaitForLine(QStringLiteral("folder ")).mid(7);
  ASSERT_TRUE(QFileInfo(runningFolder).isDir()) << runningFolder.toStdString();
  ASSERT_TRUE(QFileInfo(killedFolder).isDir()) << killedFolder.toStdString();
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished(kEventBoundMs));
  EXPECT_TRUE(QFileInfo(killedFolder).isDir()) << "a killed program removes nothing";

  {
    TPrivateTemporaryFolder next(QStringLiteral("vimek-skuska"));
    ASSERT_TRUE(next.IsValid());
    EXPECT_FALSE(QFileInfo::exists(killedFolder));
    EXPECT_EQ(Read(runningFolder + QStringLiteral("/data")), QByteArray("bunky"));
  }
  running.Send("koniec");
  ASSERT_TRUE(running.waitForFinished(kEventBoundMs));
  EXPECT_EQ(running.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(runningFolder));
}

} // namespace
