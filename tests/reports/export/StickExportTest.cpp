#include "ExportFixture.h"
#include "platform/base/DurableFile.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/Stick.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

// Exports onto a USB stick: FAT and exFAT through FUSE, whose files get new
// inode numbers at each mount and which make no hard links, and the same
// stick as the file-system shim makes it (which is all a machine without
// FUSE runs; one with FUSE runs all three, and CI must). An earlier export
// of four EMF pages, then a new one of three killed after each of its
// renames, second names and removals, the stick unmounted and mounted again
// (at its place, and at another one), then the user's next export into the
// folder: the earlier document whole under its names, or the new one whole,
// and nothing hidden left. The same with the stick pulled out during the
// renames and plugged back; and a freed inode number that the mount gives
// another file under the run's names.

namespace {

#define SE(text) QStringLiteral(text)

constexpr int kEarlierPages = 4, kNewPages = 3;
constexpr uid_t kColleague = 65534;

QString PageFile(int page) {
  return page == 1 ? SE("zostava.emf") : SE("zostava%1.emf").arg(page, 4, 10, QLatin1Char('0'));
}

QStringList PageFiles(int pages) {
  QStringList files;
  for (int page = 1; page <= pages; ++page)
    files.append(PageFile(page));
  return files;
}

// The run a page file came from ("A1"), empty without its mark.
QString MarkOf(const QString& path) {
  static const QRegularExpression mark(SE("BEH_([A-Z]+\\d+)_STRANA"));
  QByteArray bytes = ExportFixture::ReadFile(path);
  bytes.replace('\0', QByteArray()); // a metafile's texts are UTF-16
  return mark.match(QString::fromLatin1(bytes)).captured(1);
}

QStringList Journals(const QString& state) {
  return QDir(state + SE("/Vimek/exporty")).entryList({SE("*.vimek-export")}, QDir::Files | QDir::Hidden);
}

class StickExportTest : public ExportFixture {
protected:
  // The document's folder on the stick.
  static QString Folder(const TStick& stick) { return QDir(stick.MountPoint()).filePath(SE("vyrocie")); }

  // A helper of the user's program exporting onto the stick: EMF pages
  // marked `runs` (kind "1"), or a PDF "iny.pdf" (kind "pdf"); its journals
  // in `state`, stopped after the change `stop` of its renames.
  static bool StartExporter(THelperProcess& helper, const TStick& stick, const QString& folder, const QString& kind,
                            const QString& runs, int pages, const QString& state, const QString& stop = {}) {
    QMap<QString, QString> environment = stick.Environment();
    environment.insert(SE("VIMEK_EXPORT_KIND"), kind);
    environment.insert(SE("VIMEK_EXPORT_FOLDER"), folder);
    environment.insert(SE("VIMEK_EXPORT_RUNS"), runs);
    environment.insert(SE("VIMEK_EXPORT_PAGES"), QString::number(pages));
    environment.insert(SE("XDG_STATE_HOME"), state);
    if (!stop.isEmpty()) environment.insert(SE("VIMEK_STOP_AFTER_RENAME"), stop);
    return QDir().mkpath(state) && helper.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment);
  }

  // One export of a new helper; what it said.
  static QString ExportOnce(const TStick& stick, const QString& folder, const QString& kind, const QString& runs,
                            int pages, const QString& state) {
    THelperProcess helper;
    if (!StartExporter(helper, stick, folder, kind, runs, pages, state)) return SE("not started");
    helper.Send("go");
    const QString said = helper.WaitForLine(SE("export:"));
    helper.Send("end");
    helper.waitForFinished(30000);
    return said.isEmpty() ? QString::fromLocal8Bit(helper.readAllStandardError()) : said;
  }

  // The folder holds the earlier document (four pages of run A1) or the new
  // one (three pages of B1) whole, beside the next export's iny.pdf, and
  // nothing hidden.
  static void ExpectOneWholeDocument(const QString& folder) {
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(entries.removeAll(SE("iny.pdf")) == 1) << entries.join(SE(", ")).toStdString();
    QStringList marks;
    for (const QString& entry : entries)
      marks.append(entry + QLatin1Char(' ') + MarkOf(QDir(folder).filePath(entry)));
    const auto document = [](int pages, const QString& mark) {
      QStringList expected;
      for (const QString& file : PageFiles(pages))
        expected.append(file + QLatin1Char(' ') + mark);
      return expected;
    };
    EXPECT_TRUE(marks == document(kEarlierPages, SE("A1")) || marks == document(kNewPages, SE("B1")))
        << marks.join(SE(", ")).toStdString();
  }

  // The stick with the earlier export on it, kept as "A".
  bool Prepare(TStick& stick) {
    EXPECT_TRUE(stick.Format()) << stick.Failure().toStdString();
    EXPECT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
    EXPECT_TRUE(QDir().mkpath(Folder(stick)));
    EXPECT_EQ(ExportOnce(stick, Folder(stick), SE("1"), SE("A"), kEarlierPages, Path(SE("stav"))),
              SE("export: written"));
    EXPECT_TRUE(stick.Save(SE("A"))) << stick.Failure().toStdString();
    return !HasFailure();
  }

  void KillsAtEveryChange(TStickKind kind);
  void PulledOutDuringTheRenames(TStickKind kind);
  void AFreedNumberUnderTheRunsNames(TStickKind kind);
};

void StickExportTest::KillsAtEveryChange(TStickKind kind) {
  TStick stick(kind, Path(SE("obraz")));
  if (!Prepare(stick)) return;
  int all = 0;
  for (int stop = 1; all == 0 || stop <= all; ++stop)
    for (const bool elsewhere : {false, true}) {
      SCOPED_TRACE(SE("killed after the change %1 of %2, mounted again %3")
                       .arg(stop)
                       .arg(all)
                       .arg(elsewhere ? SE("elsewhere") : SE("at its place"))
                       .toStdString());
      ASSERT_TRUE(stick.Restore(SE("A"))) << stick.Failure().toStdString();
      ASSERT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
      const QString state = Path(SE("stav_%1_%2").arg(stop).arg(elsewhere));
      {
        THelperProcess killed;
        ASSERT_TRUE(
            StartExporter(killed, stick, Folder(stick), SE("1"), SE("B"), kNewPages, state, QString::number(stop)));
        killed.Send("go");
        const QString renamed = killed.WaitForLine(SE("renamed:"));
        ASSERT_TRUE(renamed.startsWith(SE("renamed: %1 of ").arg(stop)))
            << renamed.toStdString() << killed.readAllStandardError().toStdString();
        all = renamed.section(QLatin1Char(' '), 3).toInt();
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(30000));
      }
      ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
      ASSERT_TRUE(stick.Mount(Path(elsewhere ? SE("media/USB DISK") : SE("mnt/usb")))) << stick.Failure().toStdString();
      EXPECT_EQ(ExportOnce(stick, Folder(stick), SE("pdf"), SE("C"), 1, state), SE("export: written"));
      ExpectOneWholeDocument(Folder(stick));
      EXPECT_EQ(Journals(state), QStringList());
    }
  // Four renames with their second names, the earlier fourth page's, and
  // the earlier files' removals.
  EXPECT_EQ(all, 11);
}

// Plugged in again at its place, the program that ran the export goes on
// and its next export settles it; elsewhere, the program was ended and the
// user's next one does.
void StickExportTest::PulledOutDuringTheRenames(TStickKind kind) {
  TStick stick(kind, Path(SE("obraz")));
  if (!Prepare(stick)) return;
  for (const QString& stop : {SE("1"), SE("5"), SE("last")})
    for (const bool elsewhere : {false, true}) {
      SCOPED_TRACE(SE("pulled out after the change %1, plugged in %2")
                       .arg(stop, elsewhere ? SE("elsewhere") : SE("at its place"))
                       .toStdString());
      ASSERT_TRUE(stick.Restore(SE("A"))) << stick.Failure().toStdString();
      ASSERT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
      const QString folder = Folder(stick);
      const QString state = Path(SE("stav_%1_%2").arg(stop).arg(elsewhere));
      const QString home = Path(SE("doma_%1_%2").arg(stop).arg(elsewhere));
      ASSERT_TRUE(QDir().mkpath(home));
      THelperProcess user;
      ASSERT_TRUE(StartExporter(user, stick, folder, SE("1"), SE("B"), kNewPages, state, stop));
      user.Send("go");
      ASSERT_TRUE(user.WaitForLine(SE("renamed:")).startsWith(SE("renamed: ")))
          << user.readAllStandardError().toStdString();
      ASSERT_TRUE(stick.PullOut()) << stick.Failure().toStdString();
      user.Send("on");
      const QString said = user.WaitForLine(SE("export:"));
      // The drive is named; after the last rename the document stands.
      if (stop == SE("last"))
        EXPECT_TRUE(said.contains(SE("je uložený, ale systém nepotvrdil jeho zápis na disk"))) << said.toStdString();
      else
        EXPECT_TRUE(said.contains(FolderGoneMessage(folder))) << said.toStdString();
      EXPECT_FALSE(said.contains(SE("systémová chyba"))) << said.toStdString();
      EXPECT_EQ(Journals(state).size(), 1);
      // The user's next export while the stick is out settles nothing of it.
      ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
      if (elsewhere) {
        user.Send("end");
        EXPECT_TRUE(user.waitForFinished(30000));
        EXPECT_EQ(ExportOnce(stick, home, SE("pdf"), SE("D"), 1, state), SE("export: written"));
      } else {
        user.Send("go " + QFile::encodeName(home));
        EXPECT_EQ(user.WaitForLine(SE("export:")), SE("export: written"));
      }
      EXPECT_EQ(Journals(state).size(), 1);
      // Plugged in again, and the next export into its folder.
      ASSERT_TRUE(stick.Mount(Path(elsewhere ? SE("media/USB DISK") : SE("mnt/usb")))) << stick.Failure().toStdString();
      if (elsewhere) {
        EXPECT_EQ(ExportOnce(stick, Folder(stick), SE("pdf"), SE("C"), 1, state), SE("export: written"));
        ExpectOneWholeDocument(Folder(stick));
      } else {
        // The same document again: what the first run left is settled first.
        user.Send("go " + QFile::encodeName(folder));
        EXPECT_EQ(user.WaitForLine(SE("export:")), SE("export: written"));
        user.Send("end");
        EXPECT_TRUE(user.waitForFinished(30000));
        QStringList marks;
        for (const QString& entry :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
          marks.append(entry + QLatin1Char(' ') + MarkOf(QDir(folder).filePath(entry)));
        EXPECT_EQ(marks, (QStringList{SE("zostava.emf B3"), SE("zostava0002.emf B3"), SE("zostava0003.emf B3")}));
      }
      EXPECT_EQ(Journals(state), QStringList());
    }
}

void StickExportTest::AFreedNumberUnderTheRunsNames(TStickKind kind) {
  TStick stick(kind, Path(SE("obraz")));
  if (!Prepare(stick)) return;
  ASSERT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
  const QString folder = Folder(stick), state = Path(SE("stav_uvolnene"));
  // A first export of the name into a folder of its own, killed after two renames.
  const QString own = QDir(stick.MountPoint()).filePath(SE("nove"));
  ASSERT_TRUE(QDir().mkpath(own));
  {
    THelperProcess killed;
    ASSERT_TRUE(StartExporter(killed, stick, own, SE("1"), SE("B"), kNewPages, state, SE("2")));
    killed.Send("go");
    ASSERT_TRUE(killed.WaitForLine(SE("renamed:")).startsWith(SE("renamed: 2 of ")))
        << killed.readAllStandardError().toStdString();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(30000));
  }
  // The number the run noted for its first page.
  ASSERT_EQ(Journals(state).size(), 1);
  const QByteArray journal = ReadFile(state + SE("/Vimek/exporty/") + Journals(state).first());
  const QRegularExpression planned(SE("^P \\d+ zostava\\.emf \\S+ \\S+ 0 (\\d+) "),
                                   QRegularExpression::MultilineOption);
  const quint64 number = planned.match(QString::fromUtf8(journal)).captured(1).toULongLong();
  ASSERT_GT(number, 0u) << journal.toStdString();
  // The folder removed and made again, with another's file under the run's
  // first name, which the next mount gives the freed number.
  ASSERT_TRUE(QDir(own).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(own));
  const QString his = QDir(own).filePath(PageFile(1));
  QFile file(his);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("jeho vlastný súbor");
  file.close();
  if (kind == TStickKind::Seam) {
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kColleague, kColleague), 0);
    ASSERT_EQ(::chown(QFile::encodeName(his).constData(), kColleague, kColleague), 0);
  }
  ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
  ASSERT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
  ASSERT_TRUE(stick.HandNumberTo(his, number)) << number;
  // Held open, so that the driver keeps its number.
  QFile held(his);
  ASSERT_TRUE(held.open(QIODevice::ReadOnly));
  EXPECT_EQ(ExportOnce(stick, folder, SE("pdf"), SE("C"), 1, state), SE("export: written"));
  EXPECT_EQ(ReadFile(his), QByteArray("jeho vlastný súbor"));
  EXPECT_EQ(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{PageFile(1)});
  // Not the run's folder: its journal stays.
  EXPECT_EQ(Journals(state).size(), 1);
}

// Where the machine cannot mount the kind, the test says why and is skipped,
// except under CI, which must mount it (it runs as root, with /dev/fuse).
#define SKIP_WITHOUT(kind)                                                                                             \
  if (const QString unusable = TStick::Unusable(kind); !unusable.isEmpty()) {                                          \
    if (qEnvironmentVariableIsSet("CI")) FAIL() << TStick::Name(kind) << ": " << unusable.toStdString();               \
    GTEST_SKIP() << TStick::Name(kind) << ": " << unusable.toStdString() << "; the shim's stick runs the same";        \
  }

TEST_F(StickExportTest, AKillAtEveryChangeOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  KillsAtEveryChange(TStickKind::Fat);
}
TEST_F(StickExportTest, AKillAtEveryChangeOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  KillsAtEveryChange(TStickKind::Exfat);
}
TEST_F(StickExportTest, AKillAtEveryChangeOnTheShimsStick) { KillsAtEveryChange(TStickKind::Seam); }
TEST_F(StickExportTest, PulledOutDuringTheRenamesOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  PulledOutDuringTheRenames(TStickKind::Fat);
}
TEST_F(StickExportTest, PulledOutDuringTheRenamesOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  PulledOutDuringTheRenames(TStickKind::Exfat);
}
TEST_F(StickExportTest, PulledOutDuringTheRenamesOnTheShimsStick) { PulledOutDuringTheRenames(TStickKind::Seam); }
TEST_F(StickExportTest, AFreedNumberUnderTheRunsNamesOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  AFreedNumberUnderTheRunsNames(TStickKind::Fat);
}
TEST_F(StickExportTest, AFreedNumberUnderTheRunsNamesOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  AFreedNumberUnderTheRunsNames(TStickKind::Exfat);
}
TEST_F(StickExportTest, AFreedNumberUnderTheRunsNamesOnTheShimsStick) {
  AFreedNumberUnderTheRunsNames(TStickKind::Seam);
}

} // namespace
