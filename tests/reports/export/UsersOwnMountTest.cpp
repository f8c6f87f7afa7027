#include "ExportFixture.h"
#include "tests/support/ExportJournals.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/Stick.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

// A FAT stick the user mounted himself through FUSE: its driver shows
// every file as root's, yet each is his (the mount table names him as the
// mount's maker, and no other user reaches it). His export onto it, killed
// in its renames, is settled by his next start.

namespace {

#define UM(text) QStringLiteral(text)

constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;
constexpr int kEarlierPages = 4, kNewPages = 3;

// Every file of the folder (hidden ones too) with the run its page came from ("B1").
QStringList FilesWithMarks(const QString& folder) {
  static const QRegularExpression mark(UM("BEH_([A-Z]+\\d+)_STRANA"));
  QStringList files;
  for (const QString& name :
       QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    QByteArray bytes = ExportFixture::ReadFile(QDir(folder).filePath(name));
    bytes.replace('\0', QByteArray()); // a metafile's texts are UTF-16
    files.append(name + QLatin1Char(' ') + mark.match(QString::fromLatin1(bytes)).captured(1));
  }
  return files;
}

// The pages of a document of run `mark`.
QStringList Document(int pages, const QString& mark) {
  QStringList files;
  for (int page = 1; page <= pages; ++page)
    files.append((page == 1 ? UM("zostava.emf") : UM("zostava%1.emf").arg(page, 4, 10, QLatin1Char('0'))) +
                 QLatin1Char(' ') + mark);
  return files;
}

class UsersOwnMountTest : public ExportFixture {
protected:
  // A helper of the user's program, run as the user with his state in
  // `state`: its answer to "go" (the export's line, "renamed: <stop> of
  // <all>" where killed at the change `stop` of its renames, or "started"
  // for a start).
  static QString RunAsUser(QMap<QString, QString> environment, const QString& state, const QString& stop = {}) {
    environment.insert(UM("XDG_STATE_HOME"), state);
    environment.insert(UM("QT_QPA_PLATFORM"), UM("offscreen")); // no screen of root's to read
    if (!stop.isEmpty()) {
      environment.insert(UM("VIMEK_STOP_AFTER_RENAME"), stop);
      environment.insert(UM("VIMEK_KILL_AT_STOP"), UM("1"));
    }
    THelperProcess helper;
    if (!helper.Start(UM("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment,
                      {UM("setpriv"), UM("--reuid=%1").arg(kUser), UM("--regid=%1").arg(kGroup), UM("--clear-groups")}))
      return UM("not started");
    helper.Send("go");
    const QString marker = environment.value(UM("VIMEK_EXPORT_KIND")) == UM("start") ? UM("started")
                           : stop.isEmpty()                                          ? UM("export:")
                                                                                     : UM("renamed:");
    const QString said = helper.WaitForLine(marker);
    helper.Send("end");
    helper.waitForFinished(kEventBoundMs);
    return said.isEmpty() ? QString::fromLocal8Bit(helper.readAllStandardError()) : said;
  }

  static QString ExportAsUser(const QString& folder, const QString& runs, int pages, const QString& state,
                              const QString& stop = {}) {
    return RunAsUser({{UM("VIMEK_EXPORT_KIND"), UM("1")},
                      {UM("VIMEK_EXPORT_FOLDER"), folder},
                      {UM("VIMEK_EXPORT_RUNS"), runs},
                      {UM("VIMEK_EXPORT_PAGES"), QString::number(pages)},
                      {UM("VIMEK_EXPORT_STEM"), UM("zostava")}},
                     state, stop);
  }
};

// The user's earlier export of four pages onto the stick, then a new one of
// three killed after a change of its renames (the first page renamed, and
// further on); his next start settles it: the stick holds one whole
// document and nothing hidden, and no journal is left. Read by root, with
// the stick mounted again as root's, since the user's own mount lets no
// one else in.
TEST_F(UsersOwnMountTest, AKilledExportOnTheUsersOwnFatMountIsSettledByHisNextStart) {
  const QString unusable = ::geteuid() != 0 ? UM("only root mounts a stick as another user and runs his programs")
                                            : TStick::Unusable(TStickKind::Fat);
  if (!unusable.isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << unusable.toStdString();
    GTEST_SKIP() << unusable.toStdString();
  }
  // The way to the stick and the user's state are open to him.
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  TStick stick(TStickKind::Fat, Path(UM("obraz")));
  const QString place = Path(UM("mnt/usb"));
  ASSERT_TRUE(stick.Format()) << stick.Failure().toStdString();
  for (const char* stop : {"2", "6"}) {
    SCOPED_TRACE(std::string("killed after the change ") + stop);
    const QString state = Path(UM("stav-%1").arg(QLatin1String(stop)));
    ASSERT_TRUE(QDir().mkpath(state));
    ASSERT_EQ(::chown(QFile::encodeName(state).constData(), kUser, kGroup), 0);
    stick.MountByUser(kUser, kGroup);
    ASSERT_TRUE(stick.Mount(place)) << stick.Failure().toStdString();
    ASSERT_EQ(ExportAsUser(place, UM("A"), kEarlierPages, state), UM("export: written"));
    const QString said = ExportAsUser(place, UM("B"), kNewPages, state, QLatin1String(stop));
    ASSERT_TRUE(said.startsWith(UM("renamed: %1 of ").arg(QLatin1String(stop)))) << said.toStdString();
    ASSERT_EQ(ExportJournals(state).size(), 1);

    // Until its settling ended, as a program used for a while.
    EXPECT_EQ(RunAsUser({{UM("VIMEK_EXPORT_KIND"), UM("start")}, {UM("VIMEK_START_RUNS_ON"), UM("1")}}, state),
              UM("started"));
    EXPECT_EQ(ExportJournals(state), QStringList());
    stick.MountByUser(0, 0);
    ASSERT_TRUE(stick.Mount(place)) << stick.Failure().toStdString();
    const QStringList files = FilesWithMarks(place);
    EXPECT_TRUE(files == Document(kEarlierPages, UM("A1")) || files == Document(kNewPages, UM("B1")))
        << files.join(UM(", ")).toStdString();
    // The next round on an empty stick.
    for (const QString& name : QDir(place).entryList(QDir::Files | QDir::Hidden | QDir::System))
      ASSERT_TRUE(QFile::remove(QDir(place).filePath(name)));
  }
}

} // namespace
