#include "console/editor/CodeMemo.h"
#include "console/fServis.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "platform/MessageDialogs.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/FolderListing.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QTabWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>

// The SQL console closed with Esc after a long script was pasted, while the
// disk of the settings folder is full: the earlier file stays byte for
// byte, the user is told why in the console's words, and the window stays
// open with the script until there is room, when closing keeps it; or,
// told so, the user closes it and lets the script go. Before, the file was
// removed and the script handed to the settings store on the same disk,
// and neither was kept. The settings folder is a small disk of its own,
// mounted in the helper's mount namespace.

namespace {

#define FD(text) QStringLiteral(text)

// Writes zeros to a new file until the disk refuses.
bool FillDisk(const QString& path) {
  QFile filler(path);
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  const QByteArray block(64 * 1024, '\0');
  while (filler.write(block) == block.size()) {
  }
  return filler.size() > 0;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A script of 40 KB, as pasted.
QString LongScript() {
  QString script;
  for (int i = 0; script.size() < 40 * 1024; ++i)
    script += FD("select jedin, priezvisko from c_clenov where mesto = 'Žilina %1';\r\n").arg(i);
  return script + FD("-- nový text");
}

// The console's whole text replaced as a paste over a selection does it.
void Paste(TfrmServis& form, const QString& text) {
  form.e21->SelectAllText();
  form.e21->EmReplaceSel(text, true);
}

// Empties the settings folder (the disk's root, which stays).
void Empty(const QString& folder) {
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    ASSERT_TRUE(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
}

struct TFullDiskCase {
  const char* name;
  bool readable;    // the earlier file is a text, or a folder the console cannot read
  const char* told; // what the message at closing says besides the file's name
  int answer;       // to the question at closing: Nie keeps the window open, Áno lets the script go
};

TEST(SqlConsoleFullDiskHelper, DISABLED_CloseOnAFullDisk) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString settings = home.filePath(FD("config/Vimek"));
  ASSERT_TRUE(QDir().mkpath(settings));
  ASSERT_EQ(::mount("tmpfs", QFile::encodeName(settings).constData(), "tmpfs", 0, "size=1m,mode=0700"), 0)
      << std::strerror(errno);
  const auto unmount = qScopeGuard([&] { ::umount(QFile::encodeName(settings).constData()); });
  const TConfigFolder config(home.filePath(FD("config")));
  const QString file = settings + FD("/sql-console.sql");
  const QString filler = settings + FD("/zaplnenie");
  FreshDatabase fresh(&FreshDatabase::MakeEmptyDatabase);
  const std::unique_ptr<TIBDatabase> db = fresh.Connect();
  SetMainDatabase(db.get());
  const QString script = LongScript();
  const QByteArray earlier = "select 1 from rdb$database -- pôvodný text\n";
  const TFullDiskCase cases[] = {
      {"aTextWindowKeptOpen", true, "na disku nie je voľné miesto", mrNo},
      {"aTextLetGo", true, "na disku nie je voľné miesto", mrYes},
      // The script would go to the settings store, on the same full disk.
      {"aFileThatCannotBeRead", false, "nastavenia programu sa nedajú zapísať", mrNo},
  };
  for (const TFullDiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    Empty(settings);
    if (c.readable) {
      QFile text(file);
      ASSERT_TRUE(text.open(QIODevice::WriteOnly));
      ASSERT_EQ(text.write(earlier), earlier.size());
    } else {
      ASSERT_TRUE(QDir().mkdir(file));
    }
    ASSERT_TRUE(FillDisk(filler));
    const QStringList filled = FolderListing(settings);

    // A file that cannot be read is told as the console opens.
    const int opening = c.readable ? 0 : 1;
    TScriptedMessageDialogs dialogs(opening ? QList<int>{mrOk, c.answer} : QList<int>{c.answer});
    {
      TfrmServis form(nullptr, db.get());
      form.pc1->setCurrentIndex(1);
      EXPECT_EQ(dialogs.Requests().size(), opening);
      bool openAfterTheFirstEsc = false;
      QTimer::singleShot(0, &form, [&] {
        Paste(form, script);
        QTest::keyClick(form.e21, Qt::Key_Escape);
        openAfterTheFirstEsc = form.isVisible();
        if (!openAfterTheFirstEsc) return;
        EXPECT_EQ(form.e21->Text(), script);
        EXPECT_EQ(FolderListing(settings), filled) << "nothing is left beside the file";
        ASSERT_TRUE(QFile::remove(filler)); // room made
        QTest::keyClick(form.e21, Qt::Key_Escape);
      });
      form.ShowModal();
      EXPECT_EQ(openAfterTheFirstEsc, c.answer == mrNo);
      ASSERT_EQ(dialogs.Requests().size(), opening + 1);
      const TMessageRequest& asked = dialogs.Requests()[opening];
      EXPECT_TRUE(asked.Text.contains(QDir::toNativeSeparators(file))) << asked.Text.toStdString();
      EXPECT_TRUE(asked.Text.contains(QString::fromUtf8(c.told))) << asked.Text.toStdString();
      EXPECT_TRUE(asked.Text.contains(FD("Súbor zostal taký, aký bol."))) << asked.Text.toStdString();
      EXPECT_EQ(asked.Buttons, mbYes | mbNo);
      EXPECT_EQ(asked.DefaultResult, mrNo);
    }
    if (!c.readable) EXPECT_TRUE(QFileInfo(file).isDir());
    if (c.answer == mrYes) {
      EXPECT_EQ(ReadFile(file), earlier);
      continue;
    }
    // The next opening shows the script, from the file or from the store.
    const TfrmServis reopened(nullptr, db.get());
    EXPECT_EQ(reopened.e21->Text(), script);
  }
  SetMainDatabase(nullptr);
  db->Close();
  std::printf("checked\n");
  std::fflush(stdout);
}

TEST(SqlConsoleFullDiskTest, TheEarlierTextStaysAndTheNewOneWaitsForRoom) {
  QTemporaryDir temporary; // the helper's temporary folders go with it
  ASSERT_TRUE(temporary.isValid());
  THelperProcess helper;
  ASSERT_TRUE(helper.Start(FD("SqlConsoleFullDiskHelper.DISABLED_CloseOnAFullDisk"), {{FD("TMPDIR"), temporary.path()}},
                           {FD("unshare"), FD("--mount"), FD("--map-root-user")}));
  const bool finished = helper.waitForFinished(kEventBoundMs);
  const QString output = QString::fromUtf8(helper.readAllStandardOutput() + helper.readAllStandardError());
  ASSERT_TRUE(finished) << output.toStdString();
  EXPECT_TRUE(output.split(QLatin1Char('\n')).contains(FD("checked"))) << output.toStdString();
  EXPECT_EQ(helper.exitCode(), 0) << output.toStdString();
}

} // namespace
