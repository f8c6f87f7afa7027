#include "ExportFixture.h"
#include "platform/base/DeadRunSettling.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "reports/export/vzPDFExport.h"
#include "tests/support/ExportJournals.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/Stick.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <csignal>
#include <cstdio>

// What a dead export left on a stick whose driver does not answer (stopped
// with SIGSTOP, as one waiting on a failing disk): the program's start and
// an export into a local folder each go on within a few seconds, the program
// ends, and the journal waits; once the driver answers, the next start
// settles it. An export whose own settling waits for such a drive while
// acting under the export's lock gives its target up with a message.

namespace {

#define SD(text) QStringLiteral(text)

constexpr int kEarlierPages = 4, kNewPages = 3;
// Far above the settling's wait (five seconds) with a program's start on a
// loaded machine, far below a drive that never answers.
constexpr int kBoundMs = 20000;

// The run a page file came from ("B1"), empty without its mark.
QString MarkOf(QByteArray bytes) {
  static const QRegularExpression mark(SD("BEH_([A-Z]+\\d+)_STRANA"));
  bytes.replace('\0', QByteArray()); // a metafile's texts are UTF-16
  return mark.match(QString::fromLatin1(bytes)).captured(1);
}

// The folder holds the earlier document as it was, or the new one whole
// (three pages of run B1), and nothing hidden.
void ExpectOneWholeDocument(const QMap<QString, QByteArray>& now, const QMap<QString, QByteArray>& earlier) {
  if (now == earlier) return;
  QStringList marks;
  for (auto file = now.begin(); file != now.end(); ++file)
    marks.append(file.key() + QLatin1Char(' ') + MarkOf(file.value()));
  const QStringList whole{SD("zostava.emf B1"), SD("zostava0002.emf B1"), SD("zostava0003.emf B1")};
  EXPECT_EQ(marks, whole) << "neither the earlier document nor the new one whole";
}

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
    helper.waitForFinished(30000);
    return said.isEmpty() ? QString::fromLocal8Bit(helper.readAllStandardError()) : said;
  }

  // On the stick, mounted at mnt/usb: an earlier export of four pages, then
  // a new one of three killed after its second rename, its journal in
  // `state`. What the folder held before the new export.
  QMap<QString, QByteArray> KilledOnTheStick(TStick& stick, const QString& state) {
    EXPECT_TRUE(stick.Format() && stick.Mount(Path(SD("mnt/usb")))) << stick.Failure().toStdString();
    EXPECT_TRUE(QDir().mkpath(Folder(stick)));
    EXPECT_EQ(ExportPages(Folder(stick), SD("A"), kEarlierPages, state), SD("export: written"));
    const QMap<QString, QByteArray> earlier = Tree(Folder(stick));
    const QString said = ExportPages(Folder(stick), SD("B"), kNewPages, state, SD("2"));
    EXPECT_TRUE(said.startsWith(SD("renamed: 2 of "))) << said.toStdString();
    EXPECT_EQ(ExportJournals(state).size(), 1);
    return earlier;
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
    EXPECT_EQ(program.WaitForLine(SD("started"), kBoundMs), SD("started")) << "the start waits for the drive";
    std::printf("%s: the start went on after %lld ms\n", what, timer.elapsed());
    timer.restart();
    program.Send("go");
    EXPECT_EQ(program.WaitForLine(SD("export:"), kBoundMs), SD("export: written")) << "the export waits for the drive";
    std::printf("%s: the export into a local folder took %lld ms\n", what, timer.elapsed());
    timer.restart();
    program.Send("end");
    EXPECT_TRUE(program.waitForFinished(kBoundMs)) << "the program does not end";
    std::printf("%s: the program ended after %lld ms\n", what, timer.elapsed());
    program.kill(); // where stuck on the drive, before it answers again
    program.waitForFinished(30000);
    return ExportJournals(state);
  }

  // Once the drive answers, the next start settles the journal.
  void ExpectSettledByTheNextStart(const QString& state, const QString& folder,
                                   const QMap<QString, QByteArray>& earlier) {
    THelperProcess program;
    ASSERT_TRUE(StartProgram(program, state, Path(SD("doma"))));
    EXPECT_EQ(program.WaitForLine(SD("started")), SD("started")) << program.readAllStandardError().toStdString();
    program.Send("end");
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(ExportJournals(state), QStringList());
    ExpectOneWholeDocument(Tree(folder), earlier);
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
  static bool ShowsAWindow(const QString& display, qint64 process) {
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(SD("DISPLAY"), display);
    search.setProcessEnvironment(environment);
    search.start(SD("xdotool"), {SD("search"), SD("--onlyvisible"), SD("--pid"), QString::number(process)});
    return search.waitForFinished(10000) && !search.readAllStandardOutput().trimmed().isEmpty();
  }

  // The program started with the user's state in `state`: a window of it
  // shows within the bound, and SIGTERM ends it within the bound.
  void RunTheProgram(const QString& display, const QString& state, const char* what) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = Path(SD("domov"));
    environment.insert(SD("DISPLAY"), display);
    environment.insert(SD("QT_QPA_PLATFORM"), SD("xcb"));
    environment.insert(SD("HOME"), home);
    environment.insert(SD("XDG_CONFIG_HOME"), home + SD("/.config"));
    environment.insert(SD("XDG_STATE_HOME"), state);
    // It may end with a thread waiting on the drive (see StartProgram).
    const QString leakCheck = environment.value(SD("LSAN_OPTIONS"));
    environment.insert(SD("LSAN_OPTIONS"),
                       (leakCheck.isEmpty() ? QString() : leakCheck + QLatin1Char(':')) + SD("detect_leaks=0"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    ASSERT_TRUE(QDir().mkpath(home));
    program.start(SD(VIMEK_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    QElapsedTimer timer;
    timer.start();
    const QDeadlineTimer deadline(kBoundMs);
    while (!ShowsAWindow(display, program.processId()) && !deadline.hasExpired() &&
           program.state() == QProcess::Running)
      QThread::msleep(50);
    EXPECT_TRUE(ShowsAWindow(display, program.processId())) << what << ": no window; " << WhereItWaits(program);
    std::printf("%s: the program's window after %lld ms\n", what, timer.elapsed());
    timer.restart();
    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(kBoundMs))
        << what << ": SIGTERM does not end the program; " << WhereItWaits(program);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << what;
    std::printf("%s: the program ended %lld ms after SIGTERM\n", what, timer.elapsed());
    program.kill(); // where stuck on the drive, before it answers again
    program.waitForFinished(30000);
  }

  void TheDeadRunsOwnStickStopped(TStickKind kind);
};

// The dead run's own stick is still mounted, its driver stopped.
void StalledDriveTest::TheDeadRunsOwnStickStopped(TStickKind kind) {
  TStick stick(kind, Path(SD("obraz")));
  const QString state = Path(SD("stav"));
  const QMap<QString, QByteArray> earlier = KilledOnTheStick(stick, state);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(stick.Stall(true));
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
    ASSERT_TRUE(other.Stall(true));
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
    ASSERT_EQ(program.WaitForLine(SD("started"), kBoundMs), SD("started"))
        << program.readAllStandardError().toStdString();
    program.Send("go");
    ASSERT_EQ(program.WaitForLine(SD("paused"), kBoundMs), SD("paused"));
  }
  ASSERT_EQ(ExportJournals(state).size(), 2);
  ASSERT_TRUE(stick.Stall(true));
  QElapsedTimer timer;
  timer.start();
  program.Send("on");
  const QString target = QDir(home).filePath(SD("doma.pdf"));
  EXPECT_EQ(program.WaitForLine(SD("export:"), kBoundMs),
            SD("export: failed Súbor %1 sa teraz nedá zapísať: program ešte dokončuje skorší prerušený export, no "
               "jednotka, na ktorej ho dokončuje, neodpovedá. Skúste to znova, keď bude jednotka dostupná.")
                .arg(target));
  std::printf("the export gave its target up after %lld ms\n", timer.elapsed());
  // Its lock file stays with the settling that holds it (the next holder takes it).
  EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{SD(".doma.pdf.vimek-lock")});
  program.Send("end");
  EXPECT_TRUE(program.waitForFinished(kBoundMs)) << "the program does not end";
  program.kill();
  program.waitForFinished(30000);
  EXPECT_EQ(ExportJournals(state).size(), 1);
  ASSERT_TRUE(stick.Stall(false));
  ExpectSettledByTheNextStart(state, Folder(stick), earlier);
  THelperProcess again;
  ASSERT_TRUE(StartProgram(again, state, home));
  again.Send("go");
  EXPECT_EQ(again.WaitForLine(SD("export:")), SD("export: written"));
  again.Send("end");
  EXPECT_TRUE(again.waitForFinished(30000));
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
  ASSERT_TRUE(stick.Stall(true));
  RunTheProgram(x11.Name(), state, "the stick stopped");
  EXPECT_EQ(ExportJournals(state).size(), 1);
  ASSERT_TRUE(stick.Stall(false));
  RunTheProgram(x11.Name(), state, "the stick answering");
  EXPECT_EQ(ExportJournals(state), QStringList());
  ExpectOneWholeDocument(Tree(Folder(stick)), earlier);
}

// The user's program: says "starting", settles what dead exports left as
// the program's start does, and says "started"; then at each line "go"
// exports a page as a PDF doma.pdf into VIMEK_EXPORT_FOLDER (with
// VIMEK_PAUSE_IN_EXPORT set, saying "paused" once its file is made and
// going on at the next line), and says how it ended; at the line "end" it
// ends as the program does.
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
  say("started");
  if (qEnvironmentVariableIsSet("VIMEK_PAUSE_IN_EXPORT"))
    report.OnProgress = [&](int) {
      say("paused");
      line();
    };
  for (int run = 1; line() == "go"; ++run) {
    messages.clear();
    AddPage({{36, 36, 500, 24, SD("BEH_D%1_STRANA_1").arg(run)}});
    TVezoPDFExport pdf;
    pdf.ShowDialog = false;
    const bool written =
        report.ExportToFile(&pdf, QDir(qEnvironmentVariable("VIMEK_EXPORT_FOLDER")).filePath(SD("doma.pdf")));
    say((SD("export: ") + (written ? SD("written") : SD("failed ") + messages.join(QLatin1Char('|')))).toUtf8());
  }
  EndSettlingAtProgramEnd(0);
}

} // namespace
