#include "crash/debuginfo/makerdbg/ToolFrames.h"
#include "platform/base/DurableFile.h"
#include "tests/support/EventBound.h"
#include "tests/support/FileSystemShim.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// One entry of a report's stack section: its address and the routines the
// report names there, innermost first.
struct TLoggedEntry {
  quintptr Address = 0;
  QList<TCodeFrame> Frames;
};

// A frame of a location line: "Unit.Routine (Line n, "file" + k) + $x", or
// without the line part; the unit (a source file's stem) is dropped.
TCodeFrame LoggedFrame(const QString& text) {
  static const QRegularExpression withLine(
      QStringLiteral("^(.*) \\(Line (\\d+), \"([^\"]*)\"(?: [-+] \\d+)?\\)(?: [-+] \\$[0-9a-fA-F]+)?$"));
  static const QRegularExpression offset(QStringLiteral(" [-+] \\$[0-9a-fA-F]+$"));
  TCodeFrame frame;
  const QRegularExpressionMatch match = withLine.match(text);
  QString routine = match.hasMatch() ? match.captured(1) : QString(text).remove(offset);
  if (match.hasMatch()) {
    frame.Line = match.captured(2).toInt();
    frame.SourceFile = match.captured(3);
  }
  frame.Procedure = routine.mid(routine.indexOf(QLatin1Char('.')) + 1);
  return frame;
}

// The stack section of a report.
QList<TLoggedEntry> LoggedStack(const QString& report) {
  static const QRegularExpression entry(QStringLiteral("^\\[([0-9A-F]{16})\\](?: (.*))?$"));
  static const QRegularExpression inlined(QStringLiteral("^ +inlined in (.*)$"));
  QList<TLoggedEntry> entries;
  const qsizetype start = report.indexOf(QStringLiteral("Stack list, generated"));
  if (start < 0) return entries;
  for (const QString& line : report.mid(start).split(QStringLiteral("\r\n")).mid(1)) {
    if (line.startsWith(QLatin1Char('-'))) break;
    if (const QRegularExpressionMatch match = entry.match(line); match.hasMatch()) {
      entries.append(TLoggedEntry{quintptr(match.captured(1).toULongLong(nullptr, 16)), {}});
      if (match.hasCaptured(2)) entries.last().Frames.append(LoggedFrame(match.captured(2)));
    } else if (const QRegularExpressionMatch more = inlined.match(line); more.hasMatch() && !entries.isEmpty()) {
      entries.last().Frames.append(LoggedFrame(more.captured(1)));
    }
  }
  return entries;
}

// The base of a module in a report's list of loaded modules.
std::optional<quintptr> LoggedModuleBase(const QString& report, const QString& module) {
  const QRegularExpression line(QStringLiteral("^\\[([0-9a-f]{16})\\] %1$").arg(QRegularExpression::escape(module)),
                                QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(QString(report).remove(QLatin1Char('\r')));
  if (!match.hasMatch()) return std::nullopt;
  return quintptr(match.captured(1).toULongLong(nullptr, 16));
}

// The processes whose command line starts with `arguments`.
QList<qint64> ProcessesRunning(const QStringList& arguments) {
  QList<qint64> found;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly)) continue;
    QStringList parts = QString::fromLocal8Bit(commandLine.readAll()).split(QLatin1Char('\0'));
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    if (parts.mid(0, arguments.size()) == arguments) found.append(pid);
  }
  return found;
}

// The test program copied with its debug file into a folder of its own, so
// that its crash log lands there.
class CrashProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString built = qEnvironmentVariable("VIMEK_BINARY_DIR", QStringLiteral(".")) +
                          QStringLiteral("/tests/crash/crash_test_program");
    ASSERT_TRUE(QFile::copy(built, Program()));
    ASSERT_TRUE(QFile::copy(built + QStringLiteral(".rdbg"), Program() + QStringLiteral(".rdbg")));
  }
  // A report run a failed test left open (its dialog kept open) goes with it.
  void TearDown() override {
    for (const qint64 left : ProcessesRunning({Program(), QStringLiteral("--crash-report")}))
      kill(pid_t(left), SIGKILL);
  }
  QString Program() const { return folder_.filePath(QStringLiteral("crash_test_program")); }
  QString Read(const QString& suffix) const {
    QFile file(Program() + suffix);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Runs the program in the given mode; its output and how it ended.
  struct TRun {
    QString output;  // the program's and its report run's
    int status = -1; // the shell's status: 128 + signal for a killed program
  };
  // Starts the program, its output (and its report run's, which outlives
  // it) going to a file of the test's; with `interactive` its crash dialogs
  // stay open.
  void Start(QProcess& process, const QString& mode, bool interactive = false,
             const QMap<QString, QString>& more = {}) {
    process.setWorkingDirectory(folder_.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("config")));
    // The engine's lock files stay in the test's own folder.
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), folder_.filePath(QStringLiteral("lock")));
    environment.insert(QStringLiteral("CRASH_TEST_DATABASE"), folder_.filePath(QStringLiteral("crash.fdb")));
    environment.remove(QStringLiteral("CRASH_TEST_INTERACTIVE"));
    if (interactive) environment.insert(QStringLiteral("CRASH_TEST_INTERACTIVE"), QStringLiteral("1"));
    for (auto it = more.cbegin(); it != more.cend(); ++it)
      environment.insert(it.key(), it.value());
    // A preloaded library goes to the program alone: one of a sanitized
    // build cannot be loaded into the shell.
    const QString preload = environment.value(QStringLiteral("LD_PRELOAD"));
    environment.remove(QStringLiteral("LD_PRELOAD"));
    process.setProcessEnvironment(environment);
    process.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("[ -n \"$3\" ] && export LD_PRELOAD=\"$3\"; \"$0\" \"$1\" >\"$2\" 2>&1; echo STATUS=$?"),
         Program(), mode, OutputFile(), preload});
  }
  QString OutputFile() const { return output_.filePath(QStringLiteral("output.txt")); }
  QString Output() const {
    QFile file(OutputFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // Waits for the program's end and, after a fault, for its report run's.
  TRun Finish(QProcess& process) {
    EXPECT_TRUE(process.waitForFinished(kEventBoundMs)) << "the program hangs";
    TRun run;
    const QRegularExpressionMatch status =
        QRegularExpression(QStringLiteral("STATUS=(\\d+)")).match(QString::fromUtf8(process.readAllStandardOutput()));
    if (status.hasMatch()) run.status = status.captured(1).toInt();
    if (run.status > 128) EXPECT_TRUE(ReportRunsEnded()) << "the report run does not end: " << Output().toStdString();
    run.output = Output();
    return run;
  }
  // Waits until no report run of the program runs: one is started before
  // the faulted run ends, and outlives it.
  bool ReportRunsEnded() const {
    return WaitFor([&] { return ProcessesRunning({Program(), QStringLiteral("--crash-report")}).isEmpty(); });
  }
  TRun Run(const QString& mode, const QMap<QString, QString>& more = {}) {
    QProcess process;
    Start(process, mode, false, more);
    return Finish(process);
  }
  // Waits for `ready`, an event of the crashed program.
  static bool WaitFor(const std::function<bool()>& ready) {
    const QDeadlineTimer deadline(kEventBoundMs);
    while (!ready()) {
      if (deadline.hasExpired()) return false;
      QThread::msleep(10);
    }
    return true;
  }
  // The lines the program printed for its three routines.
  static QList<int> Lines(const QString& output) {
    QList<int> lines(3);
    for (const QRegularExpressionMatch& match :
         QRegularExpression(QStringLiteral("LINE (\\d) (\\d+)")).globalMatch(output))
      lines[match.captured(1).toInt()] = match.captured(2).toInt();
    return lines;
  }
  // The stack lines of a report that name the program's three routines, in order.
  static QStringList RoutineLines(const QString& report, const QList<int>& lines) {
    const char* names[] = {"Innermost", "Middle", "Outer"};
    QStringList found;
    int next = 0;
    for (const QString& line : report.split(QStringLiteral("\r\n"))) {
      if (next == 3) break;
      const QString expected = QStringLiteral("] CrashTestProgram.crashprogram.%1 (Line %2, \"CrashTestProgram.cpp\"")
                                   .arg(QLatin1String(names[next]))
                                   .arg(lines[next]);
      if (line.contains(expected)) {
        found.append(line);
        ++next;
      }
    }
    return found;
  }
  static QString FirstStackLine(const QString& report) {
    const qsizetype start = report.indexOf(QStringLiteral("Stack list, generated"));
    return start < 0 ? QString() : report.mid(start).section(QStringLiteral("\r\n"), 1, 1);
  }

  QTemporaryDir folder_;
  QTemporaryDir output_;
};

TEST_F(CrashProgramTest, AnErrorThrownInAnEventHandlerIsReportedAndTheLoopGoesOn) {
  const TRun run = Run(QStringLiteral("throw"));
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains(QStringLiteral("LOOP CONTINUES")));
  const QList<int> lines = Lines(run.output);
  const QString log = Read(QStringLiteral("_Err.log"));
  const QString dialog = Read(QStringLiteral(".report.txt"));
  for (const QString& report : {log, dialog}) {
    EXPECT_EQ(RoutineLines(report, lines).size(), 3) << report.toStdString();
    EXPECT_TRUE(FirstStackLine(report).contains(QStringLiteral("crashprogram.Innermost"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Chyba testovacieho programu\r\nv treťom vnorenom volaní.\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("Exception class: ERtError\r\n")));
  }
  EXPECT_TRUE(log.startsWith(QString(100, QLatin1Char('=')) + QStringLiteral("\r\n")));
}

TEST_F(CrashProgramTest, AFaultIsReportedByANewRunAndTheProgramEndsWithItsSignal) {
  const TRun run = Run(QStringLiteral("fault"));
  EXPECT_EQ(run.status, 128 + 11) << run.output.toStdString(); // SIGSEGV
  EXPECT_FALSE(run.output.contains(QStringLiteral("LOOP CONTINUES")));
  const QList<int> lines = Lines(run.output);
  const QString log = Read(QStringLiteral("_Err.log"));
  EXPECT_EQ(RoutineLines(log, lines).size(), 3) << log.toStdString();
  // The faulting routine itself comes first.
  EXPECT_TRUE(FirstStackLine(log).contains(QStringLiteral("crashprogram.Innermost (Line %1,").arg(lines[0])))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Exception class: EAccessViolation\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral("Program musel skončiť.")));
  EXPECT_EQ(Read(QStringLiteral(".report.txt")).isEmpty(), false);
  // The run showing the report names the program as the one that faulted.
  EXPECT_TRUE(run.output.contains(
      QStringLiteral("TITLE Vimek - evidencia miestnej organizácie rybárskeho zväzu - Tarnavo - chyba systému\n")))
      << run.output.toStdString();
}

// A fault on a thread the program started is reported as one of the main
// thread is: by a new run, with the stack of the thread that faulted, each
// of its frames named as eu-addr2line names it from the DWARF data.
TEST_F(CrashProgramTest, AFaultOnAProgramThreadIsReportedWithThatThreadsFrames) {
  const TRun run = Run(QStringLiteral("thread-fault"));
  EXPECT_EQ(run.status, 128 + 11) << run.output.toStdString(); // SIGSEGV
  const QList<int> lines = Lines(run.output);
  const QString log = Read(QStringLiteral("_Err.log"));
  ASSERT_EQ(RoutineLines(log, lines).size(), 3) << log.toStdString();
  EXPECT_TRUE(FirstStackLine(log).contains(QStringLiteral("crashprogram.Innermost (Line %1,").arg(lines[0])))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\r\nThread: [0-9a-f]{8} \\[crash-worker\\]\r\n"))))
      << log.toStdString();

  const QList<TLoggedEntry> stack = LoggedStack(log);
  const std::optional<quintptr> base = LoggedModuleBase(log, Program());
  const std::optional<TSampledProgram> sampled = SampleCodeAddresses(Program(), 1);
  ASSERT_TRUE(base && sampled) << log.toStdString();
  std::vector<quint64> addresses;
  for (const TLoggedEntry& entry : stack)
    addresses.push_back(entry.Address - *base + sampled->LinkBase);
  const QStringList command = ToolCommand(Program(), addresses);
  QProcess tool;
  tool.start(command.first(), command.mid(1));
  ASSERT_TRUE(tool.waitForFinished(60000)) << "eu-addr2line (elfutils) did not run";
  const QList<QList<TCodeFrame>> named = ParseToolFrames(tool.readAllStandardOutput());
  ASSERT_EQ(named.size(), stack.size());
  // eu-addr2line does not look into routines declared inside a class (a
  // lambda's operator()); there the frames are those of the DWARF data.
  const QList<QList<TCodeFrame>> inData = DwarfFrames(Program(), addresses);
  for (qsizetype i = 0; i < stack.size(); ++i)
    EXPECT_TRUE(SameFrames(stack[i].Frames, named[i]) || SameFramesAsDwarf(stack[i].Frames, inData[i]))
        << "entry " << i << "\n  log:          " << FramesText(stack[i].Frames).toStdString()
        << "\n  eu-addr2line: " << FramesText(named[i]).toStdString()
        << "\n  DWARF data:   " << FramesText(inData[i]).toStdString();
  // The thread's own routines, up to where it started.
  EXPECT_TRUE(log.contains(QStringLiteral("ProgramThread.TProgramThread::TState.Run"))) << log.toStdString();
}

// A fault on a thread the program did not start is reported as such, though
// the thread carries the name of the program thread that started it: a
// thread started as a library starts one (its frames found on its own
// stack), and a thread of the embedded database engine, which lives on after
// the attach.
TEST_F(CrashProgramTest, AFaultOnAThreadTheProgramDidNotStartIsReportedAsSuch) {
  const struct {
    const char* mode;
    const char* name;   // the name it inherited
    bool programFrames; // the program's routines are on its stack
  } cases[] = {{"library-fault", "crash-worker", true}, {"engine-fault", "vimek-attach", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    QFile::remove(Program() + QStringLiteral("_Err.log"));
    const TRun run = Run(QLatin1String(c.mode));
    EXPECT_EQ(run.status, 128 + 11) << run.output.toStdString(); // SIGSEGV
    EXPECT_FALSE(run.output.contains(QStringLiteral("ENGINE THREADS 0"))) << run.output.toStdString();
    const QString log = Read(QStringLiteral("_Err.log"));
    EXPECT_TRUE(log.contains(QRegularExpression(
        QStringLiteral("\r\nThread: [0-9a-f]{8} \\[%1\\], not started by the program ").arg(QLatin1String(c.name)))))
        << log.toStdString();
    if (c.programFrames) {
      EXPECT_EQ(RoutineLines(log, Lines(run.output)).size(), 3) << log.toStdString();
      EXPECT_TRUE(FirstStackLine(log).contains(QStringLiteral("crashprogram.Innermost"))) << log.toStdString();
    }
  }
}

// An error a program thread lets out is raised again on the thread that
// waits for it, there it reaches the crash dialog with the stack of the
// thread that raised it, and the program goes on.
TEST_F(CrashProgramTest, AnErrorLetOutOfAProgramThreadIsReportedWithItsThreadsStack) {
  const TRun run = Run(QStringLiteral("thread-throw"));
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains(QStringLiteral("LOOP CONTINUES")));
  const QString log = Read(QStringLiteral("_Err.log"));
  EXPECT_EQ(RoutineLines(log, Lines(run.output)).size(), 3) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Exception class: ERtError\r\nThread: "))) << log.toStdString();
}

// The end of the session (SIGTERM) ends an open crash dialog, the report
// logged first: when it comes before the dialog has built its details too.
TEST_F(CrashProgramTest, ATerminatingSignalEndsTheCrashDialogOnceTheReportIsLogged) {
  const struct {
    const char* mode;
    bool toReportRun; // the signal goes to the run showing a fault's report
    bool afterShown;  // it comes once the dialog has shown its details
  } cases[] = {
      {"fault", true, true},
      {"fault", true, false},
      {"throw", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.afterShown ? ", after the dialog showed" : ", at once"));
    QFile::remove(Program() + QStringLiteral("_Err.log"));
    QFile::remove(Program() + QStringLiteral(".report.txt"));
    QProcess process;
    Start(process, QString::fromLatin1(c.mode), true);
    QList<qint64> target;
    ASSERT_TRUE(WaitFor([&] {
      target =
          ProcessesRunning({Program(), c.toReportRun ? QStringLiteral("--crash-report") : QString::fromLatin1(c.mode)});
      return !target.isEmpty();
    }));
    if (c.afterShown) {
      ASSERT_TRUE(WaitFor([&] { return !Read(QStringLiteral(".report.txt")).isEmpty(); }));
    }
    kill(pid_t(target.first()), SIGTERM);
    const TRun run = Finish(process);
    EXPECT_EQ(run.status, c.toReportRun ? 128 + 11 : 0) << run.output.toStdString();
    const QString log = Read(QStringLiteral("_Err.log"));
    EXPECT_EQ(RoutineLines(log, Lines(run.output)).size(), 3) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("List of loaded modules:"))) << log.toStdString();
  }
}

// An abort and an exception nothing caught (left out of a noexcept function,
// or out of a thread's function) end the program as a fault does: reported
// by a new run, the program ending with SIGABRT; an exception with its
// class, its message and the stack recorded at its raise.
TEST_F(CrashProgramTest, AnAbortAndAnExceptionNothingCaughtAreReportedAsAFaultIs) {
  const struct {
    const char* mode;
    const char* className;
    const char* message;
    bool raisedFirst; // the stack starts where it was raised
    bool mainThread;
  } cases[] = {
      {"abort", "EExternalException", "Program bol prerušený funkciou abort na adrese ", false, true},
      {"noexcept-uncaught", "ERtError",
       "Chyba testovacieho programu\r\nv treťom vnorenom volaní. Program musel skončiť.", true, true},
      {"thread-uncaught", "ERtError", "Chyba testovacieho programu\r\nv treťom vnorenom volaní. Program musel skončiť.",
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    QFile::remove(Program() + QStringLiteral("_Err.log"));
    const TRun run = Run(QLatin1String(c.mode));
    EXPECT_EQ(run.status, 128 + 6) << run.output.toStdString(); // SIGABRT
    EXPECT_FALSE(run.output.contains(QStringLiteral("LOOP CONTINUES")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("TITLE Vimek - evidencia")));
    const QString log = Read(QStringLiteral("_Err.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("\r\n") + QString::fromUtf8(c.message))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Exception class: %1\r\n").arg(QLatin1String(c.className))))
        << log.toStdString();
    EXPECT_EQ(RoutineLines(log, Lines(run.output)).size(), 3) << log.toStdString();
    if (c.raisedFirst)
      EXPECT_TRUE(
          FirstStackLine(log).contains(QStringLiteral("crashprogram.Innermost (Line %1,").arg(Lines(run.output)[0])))
          << log.toStdString();
    EXPECT_EQ(log.contains(QStringLiteral("\r\nThread: ")), !c.mainThread) << log.toStdString();
  }
}

// The report comes through a pipe as the faulted run writes it: one that
// ended before it wrote all of it (a second fault while writing), or
// before it wrote anything, is shown as far as it came.
TEST_F(CrashProgramTest, AReportCutShortOrMissingIsShownAsFarAsItCame) {
  const struct {
    const char* what;
    QByteArray handed;
    const char* message;
  } cases[] = {
      {"nothing", "", "Hlásenie o chybe programu sa nedalo prečítať. Program musel skončiť."},
      {"cut inside a frame", "VIMEK-FAULT\nsignal 11\ncode 1\nprocess 70\naddress 4d2\ndata 10\nthread 70\nfra",
       "Chyba prístupu do pamäte na adrese 00000000000004D2, pri prístupe na adresu 0000000000000010. Program "
       "musel skončiť."},
  };
  const QString handed = output_.filePath(QStringLiteral("handed"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(Program() + QStringLiteral("_Err.log"));
    QFile file(handed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(c.handed), c.handed.size());
    file.close();
    QProcess report;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    report.setProcessEnvironment(environment);
    report.setStandardInputFile(handed);
    report.start(Program(), {QStringLiteral("--crash-report")});
    ASSERT_TRUE(report.waitForFinished(kEventBoundMs));
    EXPECT_EQ(report.exitCode(), 0);
    const QString log = Read(QStringLiteral("_Err.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("=\r\n") + QString::fromUtf8(c.message) + QStringLiteral("\r\n")))
        << log.toStdString();
  }
}

// A fault with the disk full (every write below the program's folder, its
// settings and its state fails with ENOSPC): the dialog is shown all the
// same and says that its log could not be written; its OK ends the report
// with no box after it (the place of a dialog whose program has ended is
// not stored).
TEST_F(CrashProgramTest, AFaultOnAFullDiskIsShownAndSaysItsLogIsNotWritten) {
  QMap<QString, QString> full = FileSystemShimEnvironment(QString(), QString());
  full.insert(QStringLiteral("VIMEK_SHIM_STEPS"), folder_.path());
  full.insert(QStringLiteral("VIMEK_SHIM_FULL_AT"), QStringLiteral("1"));
  full.insert(QStringLiteral("XDG_STATE_HOME"), folder_.filePath(QStringLiteral("state")));
  full.insert(QStringLiteral("CRASH_TEST_RECORD"), output_.filePath(QStringLiteral("report.txt")));
  const TRun run = Run(QStringLiteral("fault"), full);
  EXPECT_EQ(run.status, 128 + 11) << run.output.toStdString();
  const QRegularExpressionMatch says = QRegularExpression(QStringLiteral("\nSAYS ([^\n]*)\n")).match(run.output);
  ASSERT_TRUE(says.hasMatch()) << "no crash dialog: " << run.output.toStdString();
  EXPECT_TRUE(says.captured(1).startsWith(QStringLiteral("Chyba prístupu do pamäte na adrese ")))
      << says.captured(1).toStdString();
  EXPECT_TRUE(says.captured(1).endsWith(QStringLiteral(" Chybový záznam sa nedá zapísať do súboru %1: ")
                                            .arg(QDir::toNativeSeparators(Program() + QStringLiteral("_Err.log"))) +
                                        FileErrorReason(ENOSPC) + QLatin1Char('.')))
      << says.captured(1).toStdString();
  EXPECT_EQ(Read(QStringLiteral("_Err.log")), QString());
  EXPECT_FALSE(run.output.contains(QStringLiteral("\nMESSAGE "))) << run.output.toStdString();
}

// A report run never reports a fault of its own: its abort would start
// another report run, and that one another.
TEST_F(CrashProgramTest, AnAbortInTheReportRunStartsNoOtherReportRun) {
  QProcess process;
  Start(process, QStringLiteral("fault"), false, {{QStringLiteral("CRASH_TEST_ABORT_IN_REPORT"), QStringLiteral("1")}});
  ASSERT_TRUE(process.waitForFinished(kEventBoundMs));
  // Any report run of the report run's would run before it ended.
  ASSERT_TRUE(ReportRunsEnded()) << "a report run does not end";
  const QString output = Output();
  EXPECT_EQ(output.count(QStringLiteral("TITLE ")), 1) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("REPORT ENDED"))) << output.toStdString();
}

} // namespace
