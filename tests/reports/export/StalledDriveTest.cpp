#include "ExportFixture.h"
#include "platform/DriveWait.h"
#include "platform/MessageDialogs.h"
#include "platform/base/DeadRunSettling.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "platform/base/ProgramEnd.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/export/vzPDFExport.h"
#include "tests/support/EventBound.h"
#include "tests/support/ExportJournals.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SettledProcess.h"
#include "tests/support/Stick.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

// What a dead export left on a stick whose driver does not answer (stopped
// with SIGSTOP, as one waiting on a failing disk): the program's start and
// an export into a local folder each go on within a few seconds, the program
// ends, and the journal waits; once the driver answers, the next start
// settles it. An export whose own settling waits for such a drive while
// acting under the export's lock gives its target up with a message. A
// driver that stops while the start's settling holds files of its stick
// keeps no process the program starts waiting, nor the next start.

namespace {

#define SD(text) QStringLiteral(text)

// A dead export: an earlier one of so many pages, and a new one of so many
// killed after the change `Stop` of its renames.
struct TDeadExport {
  int EarlierPages = 4, NewPages = 3, Stop = 2;
};
// Sixty pages over sixty killed at the fiftieth (a second name and a rename
// a page): on a slow stick its settling takes seconds.
constexpr TDeadExport kLongSettling{60, 60, 100};

// The run a page file came from ("B1"), empty without its mark.
QString MarkOf(QByteArray bytes) {
  static const QRegularExpression mark(SD("BEH_([A-Z]+\\d+)_STRANA"));
  bytes.replace('\0', QByteArray()); // a metafile's texts are UTF-16
  return mark.match(QString::fromLatin1(bytes)).captured(1);
}

// The folder holds the earlier document as it was, or the new one whole
// (its pages of run B1), and nothing hidden.
void ExpectOneWholeDocument(const QMap<QString, QByteArray>& now, const QMap<QString, QByteArray>& earlier,
                            int newPages) {
  if (now == earlier) return;
  QStringList marks, whole;
  for (auto file = now.begin(); file != now.end(); ++file)
    marks.append(file.key() + QLatin1Char(' ') + MarkOf(file.value()));
  for (int page = 1; page <= newPages; ++page)
    whole.append((page == 1 ? SD("zostava.emf") : SD("zostava%1.emf").arg(page, 4, 10, QLatin1Char('0'))) + SD(" B1"));
  EXPECT_EQ(marks, whole) << "neither the earlier document nor the new one whole";
}

// The files on the mount at `mountPoint` that the descriptors listed in the
// folder `descriptors` (/proc/<process>/fd, or a thread's) are open on, as
// their links name them: nothing is asked of the files themselves, whose
// driver may not answer.
QStringList OpenOn(const QString& descriptors, const QString& mountPoint) {
  QStringList open;
  DIR* listing = ::opendir(QFile::encodeName(descriptors).constData());
  if (!listing) return {SD("(%1 cannot be read)").arg(descriptors)};
  while (const dirent* entry = ::readdir(listing)) {
    char target[4096] = {};
    const QByteArray link = QFile::encodeName(descriptors) + '/' + entry->d_name;
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    if (length > 0 && QFile::decodeName(QByteArray(target, length)).startsWith(mountPoint + QLatin1Char('/')))
      open.append(QFile::decodeName(QByteArray(target, length)));
  }
  ::closedir(listing);
  return open;
}

// The threads of the process named `name`, by their ids.
QStringList ThreadsNamed(qint64 process, const QByteArray& name) {
  QStringList threads;
  const QString tasks = SD("/proc/%1/task").arg(process);
  for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (ExportFixture::ReadFile(tasks + SD("/%1/comm").arg(thread)).trimmed() == name) threads.append(thread);
  return threads;
}

// The waits on drives a start went on without, as "<thread> waits in
// <where>": the program asks drives on threads of their own (the settling of
// dead exports, the questions about volumes), and a start goes on without
// one once it has waited its time; a thread whose drive answered ends. So
// once the start is over and each such thread has ended or waits (one still
// at work, which the system names no wait of, is waited for: a loaded
// machine may keep it running a while), a thread of them still there waits
// on a drive that does not answer, and stays while the drive does not.
QStringList DriveWaitsLeft(qint64 process) {
  const QString tasks = SD("/proc/%1/task").arg(process);
  const auto waits = [&] {
    QStringList found;
    for (const QByteArray& name : {QByteArray("vimek-settle"), QByteArray("vimek-volume")})
      for (const QString& thread : ThreadsNamed(process, name))
        found.append(QString::fromLatin1(name) + SD(" waits in ") +
                     QString::fromLatin1(ExportFixture::ReadFile(tasks + SD("/%1/wchan").arg(thread))));
    return found;
  };
  const auto atWork = [](const QStringList& found) {
    return std::any_of(found.begin(), found.end(), [](const QString& wait) { return wait.endsWith(SD(" in 0")); });
  };
  const QDeadlineTimer deadline(kEventBoundMs);
  QStringList found = waits();
  while (atWork(found) && !deadline.hasExpired()) {
    QThread::msleep(5);
    found = waits();
  }
  return found;
}

// The process's first thread has ended (the program's end is done), whether
// or not the process lingers for another thread that waits in the kernel.
bool MainThreadEnded(qint64 process) {
  const QByteArray stat = ExportFixture::ReadFile(SD("/proc/%1/task/%1/stat").arg(process));
  const qsizetype state = stat.lastIndexOf(')') + 2;
  return stat.isEmpty() || (state < stat.size() && (stat[state] == 'Z' || stat[state] == 'X'));
}

// The stick's FUSE driver made slow, each write to its device taking 40 ms
// (strace delays them), as a failing stick answers, until it goes.
class TSlowDriver {
public:
  explicit TSlowDriver(qint64 driver) {
    tracer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tracer_.start(SD("strace"), {SD("-qq"), SD("-o"), SD("/dev/null"), SD("-e"), SD("trace=pwrite64"), SD("-e"),
                                 SD("inject=pwrite64:delay_enter=40000"), SD("-p"), QString::number(driver)});
    const QDeadlineTimer deadline(kEventBoundMs);
    const QString status = SD("/proc/%1/status").arg(driver);
    while (tracer_.state() != QProcess::NotRunning && !deadline.hasExpired() &&
           QString::fromLatin1(ExportFixture::ReadFile(status)).contains(SD("TracerPid:\t0")))
      QThread::msleep(10);
    attached_ = !QString::fromLatin1(ExportFixture::ReadFile(status)).contains(SD("TracerPid:\t0"));
  }
  ~TSlowDriver() {
    tracer_.terminate();
    tracer_.waitForFinished(kEventBoundMs);
  }
  bool Attached() const { return attached_; }

private:
  QProcess tracer_;
  bool attached_ = false;
};

class StalledDriveTest : public ExportFixture {
protected:
  // The document's folder on the stick.
  static QString Folder(const TStick& stick) { return QDir(stick.MountPoint()).filePath(SD("vyrocie")); }

  // A helper of the user's program exporting EMF pages marked `runs` into
  // the folder, killed after the change `stop` of its renames where given;
  // its first line of answer.
  static QString ExportPages(const QString& folder, const QString& runs, int pages, const QString& state,
                             const QString& stop = {}) {
    QMap<QString, QString> environment{
        {SD("VIMEK_EXPORT_KIND"), SD("1")},       {SD("VIMEK_EXPORT_FOLDER"), folder},
        {SD("VIMEK_EXPORT_RUNS"), runs},          {SD("VIMEK_EXPORT_PAGES"), QString::number(pages)},
        {SD("VIMEK_EXPORT_STEM"), SD("zostava")}, {SD("XDG_STATE_HOME"), state}};
    if (!stop.isEmpty()) {
      environment.insert(SD("VIMEK_STOP_AFTER_RENAME"), stop);
      environment.insert(SD("VIMEK_KILL_AT_STOP"), SD("1"));
    }
    THelperProcess helper;
    if (!QDir().mkpath(state) || !helper.Start(SD("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment))
      return SD("not started");
    helper.Send("go");
    const QString said = helper.WaitForLine(stop.isEmpty() ? SD("export:") : SD("renamed:"));
    helper.Send("end");
    helper.waitForFinished(kEventBoundMs);
    return said.isEmpty() ? QString::fromLocal8Bit(helper.readAllStandardError()) : said;
  }

  // On the stick, mounted at mnt/usb: an earlier export of four pages, then
  // a new one of three killed after its second rename (or as `dead` says),
  // its journal in `state`. What the folder held before the new export.
  QMap<QString, QByteArray> KilledOnTheStick(TStick& stick, const QString& state, const TDeadExport& dead = {}) {
    EXPECT_TRUE(stick.Format() && stick.Mount(Path(SD("mnt/usb")))) << stick.Failure().toStdString();
    EXPECT_TRUE(QDir().mkpath(Folder(stick)));
    EXPECT_EQ(ExportPages(Folder(stick), SD("A"), dead.EarlierPages, state), SD("export: written"));
    const QMap<QString, QByteArray> earlier = Tree(Folder(stick));
    const QString said = ExportPages(Folder(stick), SD("B"), dead.NewPages, state, QString::number(dead.Stop));
    EXPECT_TRUE(said.startsWith(SD("renamed: %1 of ").arg(dead.Stop))) << said.toStdString();
    EXPECT_EQ(ExportJournals(state).size(), 1);
    return earlier;
  }

  // Waits until a settling noted in the dead run's journal that it
  // finishes it (before its first change, under the target's lock), and
  // stops the stick's driver then.
  static bool StopOnceTheSettlingActs(TStick& stick, const QString& state) {
    const QDeadlineTimer deadline(kEventBoundMs);
    const QStringList journals = ExportJournals(state);
    if (journals.size() != 1) return false;
    const QString journal = QDir(ExportJournalFolder(state)).filePath(journals.first());
    while (!ReadFile(journal).contains("\nK\n")) {
      if (deadline.hasExpired()) return false;
      QThread::msleep(1);
    }
    return stick.Stall(true);
  }

  // The user's program: started (its start settles what dead exports
  // left), exporting a PDF into `home` at each "go"; `more` adds to its
  // environment.
  static bool StartProgram(THelperProcess& program, const QString& state, const QString& home,
                           const QMap<QString, QString>& more = {}) {
    // The program ends while a thread of it may still wait on the drive. A
    // leak check at its end (a sanitizer's build) could not stop that thread
    // to look at its memory until the drive answers: it is left out.
    const QString leakCheck = qEnvironmentVariable("LSAN_OPTIONS");
    QMap<QString, QString> environment{
        {SD("XDG_STATE_HOME"), state},
        {SD("VIMEK_EXPORT_FOLDER"), home},
        {SD("LSAN_OPTIONS"), (leakCheck.isEmpty() ? QString() : leakCheck + QLatin1Char(':')) + SD("detect_leaks=0")}};
    environment.insert(more);
    return QDir().mkpath(home) && program.Start(SD("StalledDriveTest.DISABLED_StartsAndExports"), environment);
  }

  // The program starts while the stick's driver does not answer: its start
  // and an export into a local folder each end within the bound, and so
  // does the program. The journals left in the state folder.
  QStringList ExpectTheProgramGoesOnWithoutTheDrive(const QString& state, const char* what) {
    THelperProcess program;
    EXPECT_TRUE(StartProgram(program, state, Path(SD("doma"))));
    EXPECT_EQ(program.WaitForLine(SD("starting")), SD("starting")) << program.readAllStandardError().toStdString();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(program.WaitForLine(SD("started"), kEventBoundMs), SD("started")) << "the start waits for the drive";
    std::printf("%s: the start went on after %lld ms\n", what, timer.elapsed());
    timer.restart();
    program.Send("go");
    EXPECT_EQ(program.WaitForLine(SD("export:"), kEventBoundMs), SD("export: written"))
        << "the export waits for the drive";
    std::printf("%s: the export into a local folder took %lld ms\n", what, timer.elapsed());
    timer.restart();
    program.Send("end");
    EXPECT_TRUE(program.waitForFinished(kEventBoundMs)) << "the program does not end";
    std::printf("%s: the program ended after %lld ms\n", what, timer.elapsed());
    program.kill(); // where stuck on the drive, before it answers again
    program.waitForFinished(kEventBoundMs);
    return ExportJournals(state);
  }

  // Once the drive answers, the next start settles the journal.
  void ExpectSettledByTheNextStart(const QString& state, const QString& folder,
                                   const QMap<QString, QByteArray>& earlier, int newPages = TDeadExport{}.NewPages) {
    THelperProcess program;
    ASSERT_TRUE(StartProgram(program, state, Path(SD("doma"))));
    EXPECT_EQ(program.WaitForLine(SD("started")), SD("started")) << program.readAllStandardError().toStdString();
    program.Send("end");
    EXPECT_TRUE(program.waitForFinished(kEventBoundMs));
    EXPECT_EQ(ExportJournals(state), QStringList());
    ExpectOneWholeDocument(Tree(folder), earlier, newPages);
  }

  // Where the program's main thread waits, as the system tells it.
  static std::string WhereItWaits(const QProcess& program) {
    const QString process = SD("/proc/%1/").arg(program.processId());
    return QStringLiteral("its main thread waits in %1 (system call %2)")
        .arg(QString::fromLatin1(ReadFile(process + SD("wchan"))),
             QString::fromLatin1(ReadFile(process + SD("syscall"))).section(QLatin1Char(' '), 0, 0))
        .toStdString();
  }

  // Whether a window of the process shows on the display.
  static bool ShowsAWindow(const QString& display, qint64 process) { return !WindowsOf(display, process).isEmpty(); }
  static QStringList WindowsOf(const QString& display, qint64 process) {
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(SD("DISPLAY"), display);
    search.setProcessEnvironment(environment);
    search.start(SD("xdotool"), {SD("search"), SD("--onlyvisible"), SD("--pid"), QString::number(process)});
    if (!search.waitForFinished(10000)) return {};
    return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // Waits, within the bound, until a window of the process shows (or, with
  // `shown` false, none does); the time it took in milliseconds, -1 where it
  // did not come to that.
  static qint64 WaitForWindow(const QString& display, qint64 process, bool shown = true) {
    QElapsedTimer timer;
    timer.start();
    const QDeadlineTimer deadline(kEventBoundMs);
    while (ShowsAWindow(display, process) != shown)
      if (deadline.hasExpired())
        return -1;
      else
        QThread::msleep(50);
    return timer.elapsed();
  }

  // Starts the program on the display with the user's state in `state`:
  // where `bus`, under a session bus of its own as a desktop has one
  // (dbus-run-session), else with none (the bus library then starts its
  // launcher, a child process of the program's, before its window). The
  // program lies in a folder of the test's own, without a database there.
  void Launch(QProcess& program, const QString& display, const QString& state, bool bus = false) {
    const QString folder = Path(SD("program")), file = QDir(folder).filePath(SD("Vimek"));
    if (!QFileInfo::exists(file)) ASSERT_TRUE(LayProgram(SD(VIMEK_PROGRAM), folder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = Path(SD("domov"));
    environment.insert(SD("DISPLAY"), display);
    environment.insert(SD("QT_QPA_PLATFORM"), SD("xcb"));
    environment.insert(SD("HOME"), home);
    environment.insert(SD("XDG_CONFIG_HOME"), home + SD("/.config"));
    environment.insert(SD("XDG_STATE_HOME"), state);
    environment.remove(SD("DBUS_SESSION_BUS_ADDRESS"));
    // It may end with a thread waiting on the drive (see StartProgram).
    const QString leakCheck = environment.value(SD("LSAN_OPTIONS"));
    environment.insert(SD("LSAN_OPTIONS"),
                       (leakCheck.isEmpty() ? QString() : leakCheck + QLatin1Char(':')) + SD("detect_leaks=0"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    ASSERT_TRUE(QDir().mkpath(home));
    if (bus)
      program.start(SD("dbus-run-session"), {SD("--"), file});
    else
      program.start(file, {});
    ASSERT_TRUE(program.waitForStarted(kEventBoundMs));
  }

  // The program's own process of one Launch started: under a session bus,
  // the launcher's child.
  static qint64 ProcessOf(const QProcess& launched, bool bus) {
    if (!bus) return launched.processId();
    const QDeadlineTimer deadline(kEventBoundMs);
    do {
      for (const QString& process : QDir(SD("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = ReadFile(SD("/proc/%1/stat").arg(process));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == launched.processId() &&
            stat.contains(QByteArrayLiteral("(Vimek)")))
          return process.toLongLong();
      }
      QThread::msleep(20);
    } while (!deadline.hasExpired());
    return 0;
  }

  // Sends a key to the window, as the user presses it there.
  static bool Press(const QString& display, const QString& window, const QString& key) {
    QProcess press;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(SD("DISPLAY"), display);
    press.setProcessEnvironment(environment);
    press.start(SD("xdotool"), {SD("windowfocus"), SD("--sync"), window, SD("key"), key});
    return press.waitForFinished(10000) && press.exitCode() == 0;
  }

  // The program started with the user's state in `state`: a window of it
  // shows within the bound, and SIGTERM ends it within the bound.
  void RunTheProgram(const QString& display, const QString& state, const char* what) {
    QProcess program;
    Launch(program, display, state);
    const qint64 shown = WaitForWindow(display, program.processId());
    EXPECT_GE(shown, 0) << what << ": no window; " << WhereItWaits(program);
    std::printf("%s: the program's window after %lld ms\n", what, shown);
    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(kEventBoundMs))
        << what << ": SIGTERM does not end the program; " << WhereItWaits(program);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << what;
    std::printf("%s: the program ended %lld ms after SIGTERM\n", what, timer.elapsed());
    program.kill(); // where stuck on the drive, before it answers again
    program.waitForFinished(kEventBoundMs);
  }

  void TheDeadRunsOwnStickStopped(TStickKind kind);
};

// The dead run's own stick is still mounted, its driver stopped.
void StalledDriveTest::TheDeadRunsOwnStickStopped(TStickKind kind) {
  TStick stick(kind, Path(SD("obraz")));
  const QString state = Path(SD("stav"));
  const QMap<QString, QByteArray> earlier = KilledOnTheStick(stick, state);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(stick.Stall(true)) << stick.Failure().toStdString();
  EXPECT_EQ(ExpectTheProgramGoesOnWithoutTheDrive(state, TStick::Name(kind)).size(), 1);
  ASSERT_TRUE(stick.Stall(false));
  ExpectSettledByTheNextStart(state, Folder(stick), earlier);
}

TEST_F(StalledDriveTest, TheDeadRunsOwnStickStoppedOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  TheDeadRunsOwnStickStopped(TStickKind::Fat);
}
TEST_F(StalledDriveTest, TheDeadRunsOwnStickStoppedOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  TheDeadRunsOwnStickStopped(TStickKind::Exfat);
}

// A FAT stick whose driver names no device as its source (fusefat names
// what it is told): its volume has no identity, and its journal names only
// its kind, so every mount of that kind without an identity may hold its
// folder. Another such stick, mounted elsewhere, has its driver stopped.
TEST_F(StalledDriveTest, AStickOfNoIdentityBesideAStoppedOneOfItsKind) {
  SKIP_WITHOUT(TStickKind::Fat);
  for (const bool plugged : {true, false}) {
    SCOPED_TRACE(plugged ? "the stick plugged in" : "the stick unplugged");
    TStick stick(TStickKind::Fat, Path(SD("obraz%1").arg(plugged)));
    TStick other(TStickKind::Fat, Path(SD("iny%1").arg(plugged)));
    stick.NameSource(SD("usb"));
    other.NameSource(SD("usb"));
    const QString state = Path(SD("stav%1").arg(plugged));
    const QMap<QString, QByteArray> earlier = KilledOnTheStick(stick, state);
    ASSERT_TRUE(other.Format() && other.Mount(Path(SD("media/iny%1").arg(plugged)))) << other.Failure().toStdString();
    ASSERT_TRUE(QDir().mkpath(Folder(other)));
    if (!plugged) ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
    ASSERT_TRUE(other.Stall(true)) << other.Failure().toStdString();
    const QStringList left =
        ExpectTheProgramGoesOnWithoutTheDrive(state, plugged ? "no identity, plugged in" : "no identity, unplugged");
    // Away, the stick keeps its journal; plugged in, it is settled where
    // its folder is found without the stopped drive.
    if (!plugged) EXPECT_EQ(left.size(), 1);
    ASSERT_TRUE(other.Stall(false));
    if (!plugged) ASSERT_TRUE(stick.Mount(Path(SD("mnt/usb")))) << stick.Failure().toStdString();
    ExpectSettledByTheNextStart(state, Folder(stick), earlier);
    ASSERT_TRUE(stick.Unmount() && other.Unmount());
  }
}

// An export into a local folder, stopped between its first file and its
// renames, while the dead run's stick has its driver stopped (its journal
// left for later at the start and at the export's first file, as its
// target's lock was taken): the export's settling under its own lock waits
// for the drive, and the export gives its target up with a message that
// says so; the local folder holds nothing of it. Once the drive answers,
// the next start settles the dead run, and an export of the target is
// written.
TEST_F(StalledDriveTest, AnExportWhoseSettlingWaitsForADriveGivesItsTargetUp) {
  SKIP_WITHOUT(TStickKind::Fat);
  TStick stick(TStickKind::Fat, Path(SD("obraz")));
  const QString state = Path(SD("stav")), home = Path(SD("doma"));
  const QMap<QString, QByteArray> earlier = KilledOnTheStick(stick, state);
  ASSERT_FALSE(HasFailure());
  THelperProcess program;
  {
    const TFileLock deadRunsTarget(QDir(Folder(stick)).filePath(SD(".zostava.emf.vimek-lock")));
    ASSERT_EQ(deadRunsTarget.Error(), 0);
    ASSERT_TRUE(StartProgram(program, state, home, {{SD("VIMEK_PAUSE_IN_EXPORT"), SD("1")}}));
    ASSERT_EQ(program.WaitForLine(SD("started"), kEventBoundMs), SD("started"))
        << program.readAllStandardError().toStdString();
    program.Send("go");
    ASSERT_EQ(program.WaitForLine(SD("paused"), kEventBoundMs), SD("paused"));
  }
  ASSERT_EQ(ExportJournals(state).size(), 2);
  ASSERT_TRUE(stick.Stall(true)) << stick.Failure().toStdString();
  QElapsedTimer timer;
  timer.start();
  program.Send("on");
  const QString target = QDir(home).filePath(SD("doma.pdf"));
  EXPECT_EQ(program.WaitForLine(SD("export:"), kEventBoundMs),
            SD("export: failed Súbor %1 sa teraz nedá zapísať: program ešte dokončuje skorší prerušený export, no "
               "jednotka, na ktorej ho dokončuje, neodpovedá. Skúste to znova, keď bude jednotka dostupná.")
                .arg(target));
  std::printf("the export gave its target up after %lld ms\n", timer.elapsed());
  // Its lock file stays with the settling that holds it (the next holder takes it).
  EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{SD(".doma.pdf.vimek-lock")});
  program.Send("end");
  EXPECT_TRUE(program.waitForFinished(kEventBoundMs)) << "the program does not end";
  program.kill();
  program.waitForFinished(kEventBoundMs);
  EXPECT_EQ(ExportJournals(state).size(), 1);
  ASSERT_TRUE(stick.Stall(false));
  ExpectSettledByTheNextStart(state, Folder(stick), earlier);
  THelperProcess again;
  ASSERT_TRUE(StartProgram(again, state, home));
  again.Send("go");
  EXPECT_EQ(again.WaitForLine(SD("export:")), SD("export: written"));
  again.Send("end");
  EXPECT_TRUE(again.waitForFinished(kEventBoundMs));
}

// The start's settling holds files of the dead run's stick (its target's
// lock file, a page it reads) when the stick's driver stops, its writes as
// slow as a failing stick's before: the start goes on within its wait; a
// process the program starts meanwhile, as a viewer or a print command,
// holds none of them, and ends; an export into the stick's folder shows
// its wait for the drive and, the wait cancelled, is refused, saying that
// the drive does not answer, and one into a local folder is written. The
// program ends (a thread of it may wait on in the kernel, holding only
// what it settles), and the next start goes on without asking the drive,
// leaving the journal to that settling. Once the driver answers, no process of the
// program is left, and the next start settles the journal.
TEST_F(StalledDriveTest, AStickThatStopsWhileTheStartSettlesItKeepsNothingWaiting) {
  SKIP_WITHOUT(TStickKind::Exfat);
  TStick stick(TStickKind::Exfat, Path(SD("obraz")));
  const QString state = Path(SD("stav")), home = Path(SD("doma"));
  const QMap<QString, QByteArray> earlier = KilledOnTheStick(stick, state, kLongSettling);
  ASSERT_FALSE(HasFailure());
  std::optional<TSlowDriver> slow(std::in_place, stick.DriverProcessId());
  ASSERT_TRUE(slow->Attached()) << "strace does not slow the stick's driver";
  THelperProcess first;
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(StartProgram(first, state, home));
  ASSERT_TRUE(StopOnceTheSettlingActs(stick, state)) << "the start settles nothing";
  std::printf("the driver stopped %lld ms after the start\n", timer.elapsed());
  EXPECT_EQ(first.WaitForLine(SD("started"), kEventBoundMs), SD("started")) << "the start waits for the drive";
  std::printf("the start went on after %lld ms\n", timer.elapsed());
  const qint64 process = first.processId();
  const QStringList settling = ThreadsNamed(process, "vimek-settle");
  ASSERT_EQ(settling.size(), 1);
  EXPECT_FALSE(OpenOn(SD("/proc/%1/task/%2/fd").arg(process).arg(settling.first()), stick.MountPoint()).isEmpty())
      << "the settling holds no file of the stick: the driver stopped too late to show anything";
  EXPECT_EQ(OpenOn(SD("/proc/%1/fd").arg(process), stick.MountPoint()), QStringList());

  first.Send("child");
  const QString child = first.WaitForLine(SD("child:"), 2 * kEventBoundMs).mid(7);
  // Not left behind, whatever becomes of the test.
  const auto endChild = qScopeGuard([&] {
    if (child.toInt() > 0) ::kill(pid_t(child.toInt()), SIGKILL);
  });
  ASSERT_NE(child, SD("failed")) << "a process the program starts waits for the drive";
  ASSERT_TRUE(WaitUntilStopped(pid_t(child.toInt()))) << "the process the program started does not settle";
  EXPECT_EQ(OpenOn(SD("/proc/%1/fd").arg(child), stick.MountPoint()), QStringList());
  first.Send("child end");
  EXPECT_EQ(first.WaitForLine(SD("child:"), 2 * kEventBoundMs), SD("child: ended"));

  const QString refused = SD("export: failed Súbor %1 sa teraz nedá zapísať: jednotka, na ktorej má byť, neodpovedá. "
                             "Skúste to znova, keď bude jednotka dostupná.");
  const QString onTheStick = QDir(Folder(stick)).filePath(SD("doma.pdf"));
  timer.restart();
  first.Send("go " + Folder(stick).toUtf8());
  // The wait for the drive shown, and cancelled as the user would.
  EXPECT_TRUE(first.WaitForLine(SD("waiting:"), kEventBoundMs).contains(Folder(stick)));
  first.Send("cancel");
  EXPECT_EQ(first.WaitForLine(SD("export:"), kEventBoundMs), refused.arg(onTheStick));
  std::printf("the export into the stick was refused after %lld ms\n", timer.elapsed());
  first.Send("go");
  EXPECT_EQ(first.WaitForLine(SD("export:"), kEventBoundMs), SD("export: written"));
  first.Send("end");
  const QDeadlineTimer deadline(kEventBoundMs);
  while (!MainThreadEnded(process) && !deadline.hasExpired())
    QThread::msleep(10);
  EXPECT_TRUE(MainThreadEnded(process)) << "the program does not end";

  // Started again while that process waits on: without a wait on the drive, and it ends.
  THelperProcess next;
  ASSERT_TRUE(StartProgram(next, state, home));
  EXPECT_EQ(next.WaitForLine(SD("starting"), kEventBoundMs), SD("starting"));
  timer.restart();
  EXPECT_EQ(next.WaitForLine(SD("started"), kEventBoundMs), SD("started"));
  EXPECT_EQ(DriveWaitsLeft(next.processId()), QStringList()) << "the next start waited for the drive";
  std::printf("the next start went on after %lld ms\n", timer.elapsed());
  next.Send("go " + Folder(stick).toUtf8());
  EXPECT_TRUE(next.WaitForLine(SD("waiting:"), kEventBoundMs).contains(Folder(stick)));
  next.Send("cancel");
  EXPECT_EQ(next.WaitForLine(SD("export:"), kEventBoundMs), refused.arg(onTheStick));
  next.Send("end");
  EXPECT_TRUE(next.waitForFinished(kEventBoundMs)) << "the next start does not end";

  ASSERT_TRUE(stick.Stall(false));
  slow.reset();
  EXPECT_TRUE(first.waitForFinished(kEventBoundMs)) << "a process of the program is left";
  EXPECT_EQ(ExportJournals(state).size(), 1);
  ExpectSettledByTheNextStart(state, Folder(stick), earlier, kLongSettling.NewPages);
}

// The program itself, on an X display of its own, started while the dead
// run's stick has its driver stopped: its first window shows within the
// bound (here the message that its database is missing), SIGTERM ends it,
// and the journal waits. Started again once the driver answers, it settles
// the journal before its window.
TEST_F(StalledDriveTest, TheProgramShowsItsWindowAndEndsOnSigtermWhileTheStickIsStopped) {
  SKIP_WITHOUT(TStickKind::Fat);
  TWindowManagerDisplay x11(QSize(1280, 1024));
  if (!x11.Missing().isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << x11.Missing().toStdString() << " is not installed";
    GTEST_SKIP() << x11.Missing().toStdString() << " is not installed";
  }
  ASSERT_FALSE(x11.Name().isEmpty()) << x11.Failure().toStdString();
  TStick stick(TStickKind::Fat, Path(SD("obraz")));
  const QString state = Path(SD("stav"));
  const QMap<QString, QByteArray> earlier = KilledOnTheStick(stick, state);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(stick.Stall(true)) << stick.Failure().toStdString();
  RunTheProgram(x11.Name(), state, "the stick stopped");
  EXPECT_EQ(ExportJournals(state).size(), 1);
  ASSERT_TRUE(stick.Stall(false));
  RunTheProgram(x11.Name(), state, "the stick answering");
  EXPECT_EQ(ExportJournals(state), QStringList());
  ExpectOneWholeDocument(Tree(Folder(stick)), earlier, TDeadExport{}.NewPages);
}

// The program itself, on an X display of its own, with a desktop's session
// bus and without one (where the bus library starts its launcher, forked
// before the window shows): the dead run's stick stops while the start
// settles it, holding its files. Its window shows within the bound; closed
// (the message that its database is missing, then its main window), the
// window goes and the program ends, though a thread of it may wait on in
// the kernel; started again meanwhile, it shows its window without a wait
// on the drive, and SIGTERM ends it. Once
// the driver answers, no process of the program is left, and the next start
// settles the journal: one whole document.
TEST_F(StalledDriveTest, TheProgramOpensItsWindowWhileTheStickItsStartSettlesStops) {
  SKIP_WITHOUT(TStickKind::Exfat);
  TWindowManagerDisplay x11(QSize(1280, 1024));
  if (!x11.Missing().isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << x11.Missing().toStdString() << " is not installed";
    GTEST_SKIP() << x11.Missing().toStdString() << " is not installed";
  }
  ASSERT_FALSE(x11.Name().isEmpty()) << x11.Failure().toStdString();
  const QString display = x11.Name();
  for (const bool bus : {true, false}) {
    const char* what = bus ? "with a session bus" : "without a session bus";
    SCOPED_TRACE(what);
    TStick stick(TStickKind::Exfat, Path(SD("obraz-%1").arg(bus)));
    const QString state = Path(SD("stav-%1").arg(bus));
    const QMap<QString, QByteArray> earlier = KilledOnTheStick(stick, state, kLongSettling);
    ASSERT_FALSE(HasFailure());
    std::optional<TSlowDriver> slow(std::in_place, stick.DriverProcessId());
    ASSERT_TRUE(slow->Attached()) << "strace does not slow the stick's driver";

    QProcess first;
    Launch(first, display, state, bus);
    ASSERT_TRUE(StopOnceTheSettlingActs(stick, state)) << "the start settles nothing";
    const qint64 process = ProcessOf(first, bus);
    ASSERT_GT(process, 0);
    const QStringList settling = ThreadsNamed(process, "vimek-settle");
    ASSERT_EQ(settling.size(), 1);
    EXPECT_FALSE(OpenOn(SD("/proc/%1/task/%2/fd").arg(process).arg(settling.first()), stick.MountPoint()).isEmpty())
        << "the settling holds no file of the stick: the driver stopped too late to show anything";
    const qint64 shown = WaitForWindow(display, process);
    EXPECT_GE(shown, 0) << what << ": no window; " << WhereItWaits(first);
    std::printf("%s: the program's window after %lld ms\n", what, shown);
    const QStringList windows = WindowsOf(display, process);
    ASSERT_FALSE(windows.isEmpty());
    // The message that its database is missing, then the main window the
    // program shows without it, which Escape closes.
    ASSERT_TRUE(Press(display, windows.first(), SD("Return")));
    QStringList main;
    const QDeadlineTimer shows(kEventBoundMs);
    while (((main = WindowsOf(display, process)).isEmpty() || main == windows) && !shows.hasExpired())
      QThread::msleep(50);
    ASSERT_FALSE(main.isEmpty() || main == windows) << "no main window after the message";
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(Press(display, main.first(), SD("Escape")));
    EXPECT_GE(WaitForWindow(display, process, false), 0) << "the closed window stays";
    const QDeadlineTimer deadline(kEventBoundMs);
    while (!MainThreadEnded(process) && !deadline.hasExpired())
      QThread::msleep(10);
    EXPECT_TRUE(MainThreadEnded(process)) << "the program does not end";
    std::printf("%s: the program ended %lld ms after its window was closed\n", what, timer.elapsed());

    QProcess next;
    Launch(next, display, state, bus);
    const qint64 nextProcess = ProcessOf(next, bus);
    const qint64 nextShown = WaitForWindow(display, nextProcess);
    EXPECT_GE(nextShown, 0) << what << ": the next start shows no window";
    EXPECT_EQ(DriveWaitsLeft(nextProcess), QStringList()) << what << ": the next start waited for the drive";
    std::printf("%s: the next start's window after %lld ms\n", what, nextShown);
    timer.restart();
    ::kill(pid_t(nextProcess), SIGTERM);
    EXPECT_TRUE(next.waitForFinished(kEventBoundMs)) << "SIGTERM does not end the next start";
    std::printf("%s: the next start ended %lld ms after SIGTERM\n", what, timer.elapsed());

    ASSERT_TRUE(stick.Stall(false));
    slow.reset();
    EXPECT_TRUE(first.waitForFinished(kEventBoundMs)) << "a process of the program is left";
    EXPECT_EQ(ExportJournals(state).size(), 1);
    RunTheProgram(display, state, what);
    EXPECT_EQ(ExportJournals(state), QStringList());
    ExpectOneWholeDocument(Tree(Folder(stick)), earlier, kLongSettling.NewPages);
  }
}

// An export into a stick that answers slowly (its FUSE driver stopped, as a
// drive waking from standby keeps its first answer, and going on after so
// long from the export's start): the program says that it waits, naming
// the folder, and the export is written whole. One stopped for good is
// refused, its wait cancelled or over, and the program goes on: an export
// into a local folder is written.
TEST_F(StalledDriveTest, AStickWakingFromStandbyIsWaitedForAndOneStoppedForGoodIsRefused) {
  SKIP_WITHOUT(TStickKind::Exfat);
  const struct {
    const char* what;
    int answersAfterMs; // -1: never
    bool cancelled;
  } rows[] = {
      {"answering after 5 s", 5000, false},
      {"answering after 20 s", 20000, false},
      {"stopped for good, the wait cancelled", -1, true},
      {"stopped for good", -1, false},
  };
  const QString refused = SD("export: failed Súbor %1 sa teraz nedá zapísať: jednotka, na ktorej má byť, neodpovedá. "
                             "Skúste to znova, keď bude jednotka dostupná.");
  int number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ++number;
    TStick stick(TStickKind::Exfat, Path(SD("obraz-%1").arg(number)));
    ASSERT_TRUE(stick.Format() && stick.Mount(Path(SD("mnt/usb-%1").arg(number)))) << stick.Failure().toStdString();
    const QString folder = Folder(stick), document = QDir(Folder(stick)).filePath(SD("doma.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    THelperProcess program;
    ASSERT_TRUE(StartProgram(program, Path(SD("stav-%1").arg(number)), Path(SD("doma"))));
    ASSERT_EQ(program.WaitForLine(SD("started")), SD("started")) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(stick.Stall(true)) << stick.Failure().toStdString();
    QElapsedTimer asked;
    asked.start();
    program.Send("go " + folder.toUtf8());
    const QString shown = program.WaitForLine(SD("waiting:"));
    EXPECT_TRUE(shown.contains(folder)) << "the wait is not shown: " << shown.toStdString();
    std::printf("%s: the wait shown after %lld ms\n", row.what, asked.elapsed());
    if (row.answersAfterMs >= 0) {
      // The drive's own time to its first answer, from the export's question.
      QThread::msleep(ulong(qMax(qint64(0), row.answersAfterMs - asked.elapsed())));
      ASSERT_TRUE(stick.Stall(false));
      EXPECT_EQ(program.WaitForLine(SD("export:")), SD("export: written"));
      const QByteArray written = ReadFile(document);
      EXPECT_TRUE(written.startsWith("%PDF") && written.trimmed().endsWith("%%EOF")) << "not whole";
    } else {
      if (row.cancelled) program.Send("cancel");
      EXPECT_EQ(program.WaitForLine(SD("export:")), refused.arg(document));
      std::printf("%s: refused after %lld ms\n", row.what, asked.elapsed());
      program.Send("go");
      EXPECT_EQ(program.WaitForLine(SD("export:")), SD("export: written")) << "the program does not go on";
      ASSERT_TRUE(stick.Stall(false));
      EXPECT_FALSE(QFile::exists(document));
    }
    program.Send("end");
    EXPECT_TRUE(program.waitForFinished(kEventBoundMs)) << "the program does not end";
  }
}

// A print to a PDF file and an export onto a stick whose driver has stopped
// (a disk asleep or failing): the wait is shown, naming the folder, the
// window's thread processing events all the while; Storno refuses each,
// saying why, and the program goes on: a print and an export into a local
// folder are written, and once the stick answers, a print onto it.
TEST_F(StalledDriveTest, AStoppedStickHoldsNeitherAPrintToAFileNorAnExport) {
  SKIP_WITHOUT(TStickKind::Exfat);
  TStick stick(TStickKind::Exfat, Path(SD("obraz")));
  ASSERT_TRUE(stick.Format() && stick.Mount(Path(SD("mnt/usb")))) << stick.Failure().toStdString();
  const QString folder = Folder(stick), home = Path(SD("doma"));
  ASSERT_TRUE(QDir().mkpath(folder));
  THelperProcess program;
  ASSERT_TRUE(StartProgram(program, Path(SD("stav")), home));
  ASSERT_EQ(program.WaitForLine(SD("started")), SD("started")) << program.readAllStandardError().toStdString();
  ASSERT_TRUE(stick.Stall(true)) << stick.Failure().toStdString();
  const auto unstall = qScopeGuard([&stick] { stick.Stall(false); });
  const QString silent = SD("jednotka, na ktorej je, neodpovedá; skúste to znova, keď bude jednotka dostupná");
  const struct {
    QByteArray command;
    QString marker, refused;
  } steps[] = {
      {"print " + folder.toUtf8(), SD("print:"),
       SD("print: failed Tlač sa nepodarila: Súbor %1 sa nedá zapísať: %2.")
           .arg(QDir(folder).filePath(SD("tlac.pdf")), silent)},
      {"go " + folder.toUtf8(), SD("export:"),
       SD("export: failed Súbor %1 sa teraz nedá zapísať: jednotka, na ktorej má byť, neodpovedá. Skúste to znova, "
          "keď bude jednotka dostupná.")
           .arg(QDir(folder).filePath(SD("doma.pdf")))},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command.constData());
    QElapsedTimer asked;
    asked.start();
    program.Send(step.command);
    const QString shown = program.WaitForLine(SD("waiting:"));
    EXPECT_TRUE(shown.contains(folder)) << "the wait is not shown: " << shown.toStdString();
    std::printf("%s: the wait shown after %lld ms\n", step.command.constData(), asked.elapsed());
    program.Send("cancel");
    const QString cancelled = program.WaitForLine(SD("cancelled:"));
    EXPECT_TRUE(cancelled.endsWith(SD(" events processed")) && !cancelled.startsWith(SD("cancelled: 0 ")))
        << cancelled.toStdString();
    EXPECT_EQ(program.WaitForLine(step.marker), step.refused);
  }
  program.Send("print " + home.toUtf8());
  EXPECT_EQ(program.WaitForLine(SD("print:")), SD("print: printed")) << "the program does not go on";
  program.Send("go");
  EXPECT_EQ(program.WaitForLine(SD("export:")), SD("export: written"));
  ASSERT_TRUE(stick.Stall(false));
  program.Send("print " + folder.toUtf8());
  EXPECT_EQ(program.WaitForLine(SD("print:")), SD("print: printed"));
  const QByteArray printed = ReadFile(QDir(folder).filePath(SD("tlac.pdf")));
  EXPECT_TRUE(printed.startsWith("%PDF") && printed.trimmed().endsWith("%%EOF")) << "not whole";
  program.Send("end");
  EXPECT_TRUE(program.waitForFinished(kEventBoundMs)) << "the program does not end";
}

// The program's wait for a drive shown as the program shows it (its
// message), said as "waiting: <its text>", the events of the window's
// thread processed meanwhile; a line read meanwhile is its Cancel, said as
// "cancelled: <so many> events processed" (a timer's, ticking all along). A
// message that is no wait is said as "told: <its text>".
class TSaidWaits : public IMessageDialogService {
public:
  TSaidWaits(std::function<void(const QByteArray&)> say, std::function<QByteArray()> line)
      : say_(std::move(say)), line_(std::move(line)), before_(SetMessageDialogService(this)) {
    QObject::connect(&ticks_, &QTimer::timeout, [this] { ++ticked_; });
    ticks_.start(5);
  }
  ~TSaidWaits() override { SetMessageDialogService(before_); }
  TMessageReply Show(const TMessageRequest& request) override {
    if (!request.CloseWhen) {
      say_("told: " + request.Text.toUtf8());
      return {mrOk, {}};
    }
    say_("waiting: " + request.Text.toUtf8());
    const int before = ticked_;
    while (!request.CloseWhen()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (::poll(&input, 1, 10) > 0) {
        line_();
        say_("cancelled: " + QByteArray::number(ticked_ - before) + " events processed");
        return {mrCancel, {}};
      }
    }
    return {mrNone, {}};
  }

private:
  std::function<void(const QByteArray&)> say_;
  std::function<QByteArray()> line_;
  IMessageDialogService* before_;
  QTimer ticks_;
  int ticked_ = 0;
};

// The user's program: says "starting", settles what dead exports left as
// the program's start does, and says "started"; then at each line "go"
// exports a page as a PDF doma.pdf into VIMEK_EXPORT_FOLDER ("go <folder>":
// into that folder; "print <folder>" prints a page into a PDF tlac.pdf
// there, as the print to a file does, and says "print: printed" or "print:
// failed <what the engine said>"; with VIMEK_PAUSE_IN_EXPORT set, saying "paused" once
// its file is made and going on at the next line), and says how it ended,
// a wait for the folder's drive shown as "waiting: <the message>" (TSaidWaits);
// at "child" it starts a process as it starts a viewer or a print command
// (one that stops once settled, kSelfStoppingScript) and says "child: <its
// id>" ("child: failed" where it does not start), at
// "child end" ends it and says "child: ended" ("child: waits" where it
// does not end); at the line "end" it ends as the program does.
TEST_F(StalledDriveTest, DISABLED_StartsAndExports) {
  const auto say = [](const QByteArray& line) {
    std::puts(line.constData());
    std::fflush(stdout);
  };
  const auto line = [] {
    char text[4096] = {};
    return std::fgets(text, sizeof text, stdin) ? QByteArray(text).trimmed() : QByteArray("end");
  };
  say("starting");
  TExportFiles::SettleDeadRuns();
  rpGlobals().OpenPrintDevice = [](const QString& fileName) -> std::unique_ptr<TrpPrintDevice> {
    return std::make_unique<TrpPdfPrintDevice>(fileName);
  };
  const auto noPrinter = qScopeGuard([] { rpGlobals().OpenPrintDevice = {}; });
  ShowDriveWaitsAsMessages();
  const TSaidWaits waits(say, line);
  say("started");
  if (qEnvironmentVariableIsSet("VIMEK_PAUSE_IN_EXPORT"))
    report.OnProgress = [&](int) {
      say("paused");
      line();
    };
  QProcess child;
  for (int run = 1;; ++run) {
    const QByteArray command = line();
    if (command == "child") {
      child.start(SD("sh"), {SD("-c"), QLatin1String(kSelfStoppingScript)});
      say(child.waitForStarted(kEventBoundMs) ? QByteArray("child: ") + QByteArray::number(child.processId())
                                              : QByteArray("child: failed"));
      continue;
    }
    if (command == "child end") {
      child.kill();
      say(child.waitForFinished(kEventBoundMs) ? "child: ended" : "child: waits");
      continue;
    }
    if (command.startsWith("print ")) {
      messages.clear();
      AddPage({{36, 36, 500, 24, SD("BEH_P%1_STRANA_1").arg(run)}});
      report.PrintFileName = QDir(QString::fromUtf8(command.mid(6))).filePath(SD("tlac.pdf"));
      const bool printed = report.PrintPages(QString(), 1, true, 0);
      say((SD("print: ") + (printed ? SD("printed") : SD("failed ") + messages.join(QLatin1Char('|')))).toUtf8());
      continue;
    }
    if (command != "go" && !command.startsWith("go ")) break;
    const QString folder =
        command == "go" ? qEnvironmentVariable("VIMEK_EXPORT_FOLDER") : QString::fromUtf8(command.mid(3));
    messages.clear();
    AddPage({{36, 36, 500, 24, SD("BEH_D%1_STRANA_1").arg(run)}});
    TVezoPDFExport pdf;
    pdf.ShowDialog = false;
    const bool written = report.ExportToFile(&pdf, QDir(folder).filePath(SD("doma.pdf")));
    say((SD("export: ") + (written ? SD("written") : SD("failed ") + messages.join(QLatin1Char('|')))).toUtf8());
  }
  EndProgram(0);
}

} // namespace
