#include "core/Exception.h"
#include "db/IBDatabase.h"
#include "schema/UpgradePackage.h"
#include "tests/support/EventBound.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SettledProcess.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The program itself (main/) on an X display of its own, its embedded
// database attached, ended by each kind of fault: a SIGSEGV, a SIGABRT, an
// exception that a library's thread lets out (a library preloaded for the
// test), and a SIGSEGV with the program's folder and the home on a full disk.
// Each time the crash dialog shows and the faulted run has let go of the
// database; a start while the dialog shows opens the program's window;
// "Odoslať", with a mail program that stays open, leaves a dialog that Return
// closes while the mail program still runs, on a full disk too with no box
// after it. And a start while the running
// program does not answer (stopped) says so.

namespace {

#define CP(text) QStringLiteral(text)

// Mounts sticks of its own (a small disk) in a namespace of its own.
[[maybe_unused]] const bool kOwnMountNamespace = (WantOwnMountNamespace(), true);

const QString kCrashCaption = CP("Vimek - evidencia miestnej organizácie rybárskeho zväzu - Tarnavo - chyba systému");
const QString kMainCaption = CP("Vimek - evidencia miestnej organizácie rybárskeho zväzu");

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Waits for `ready`, an event of the programs the test started.
bool WaitFor(const std::function<bool()>& ready) {
  const QDeadlineTimer deadline(kEventBoundMs);
  while (!ready()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

// Waits for the close of the file `name` that `watch` (inotify) reports.
bool WaitForClose(int watch, const QString& name) {
  const QByteArray wanted = QFile::encodeName(name);
  bool closed = false;
  return WaitFor([&] {
    alignas(inotify_event) char events[4096];
    for (ssize_t got; !closed && (got = ::read(watch, events, sizeof events)) > 0;)
      for (const char* at = events; at < events + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        closed = closed || (event->len > 0 && wanted == event->name);
        at += sizeof(inotify_event) + event->len;
      }
    return closed;
  });
}

// Whether any process holds the file open.
bool HeldByAnyProcess(const QString& file) {
  for (const QString& process : QDir(CP("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QDir descriptors(CP("/proc/%1/fd").arg(process));
    for (const QString& number : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      if (QFile::symLinkTarget(descriptors.filePath(number)) == file) return true;
  }
  return false;
}

bool Running(qint64 process) { return ::kill(pid_t(process), 0) == 0; }

// The kinds of fault.
enum class TFault { Segv, Abort, Uncaught, SegvOnAFullDisk };

struct TCase {
  const char* name;
  TFault fault;
  const char* logged; // what the crash log holds of it
};

class CrashedProgramTest : public ::testing::TestWithParam<TCase> {
protected:
  void SetUp() override {
    if (!x11_.Missing().isEmpty()) {
      if (qEnvironmentVariableIsSet("CI")) FAIL() << x11_.Missing().toStdString() << " is not installed";
      GTEST_SKIP() << x11_.Missing().toStdString() << " is not installed";
    }
    ASSERT_FALSE(x11_.Name().isEmpty()) << x11_.Failure().toStdString();
    ASSERT_TRUE(folder_.isValid());
    // The program's folder and the home, on a disk of their own where it fills up.
    disk_ = folder_.filePath(CP("disk"));
    ASSERT_TRUE(QDir().mkpath(disk_));
    if (GetParam().fault == TFault::SegvOnAFullDisk) MountSmallDisk();
    ASSERT_FALSE(HasFatalFailure() || IsSkipped());
    program_ = QDir(disk_).filePath(CP("program"));
    ASSERT_TRUE(LayProgram(CP(VIMEK_PROGRAM), program_, {CP("mapi32.so")}));
    ASSERT_TRUE(WriteText(QDir(program_).filePath(CP("Vimek.ini")),
                          "[Settings]\r\nDatabase=" + QFile::encodeName(database_.Path()) +
                              "\r\nCrashReportAddress=podpora@example.org\r\n"));
    WriteMailProgram();
    ASSERT_FALSE(HasFatalFailure());
    const QString home = QDir(disk_).filePath(CP("domov"));
    ASSERT_TRUE(QDir().mkpath(home));
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(CP("DISPLAY"), x11_.Name());
    environment_.insert(CP("QT_QPA_PLATFORM"), CP("xcb"));
    environment_.insert(CP("HOME"), home);
    environment_.insert(CP("XDG_CONFIG_HOME"), home + CP("/.config"));
    environment_.insert(CP("XDG_STATE_HOME"), home + CP("/.local/state"));
    environment_.insert(CP("XDG_DATA_HOME"), home + CP("/.local/share"));
    environment_.insert(CP("PATH"), folder_.filePath(CP("bin")) + QLatin1Char(':') + environment_.value(CP("PATH")));
    environment_.remove(CP("DBUS_SESSION_BUS_ADDRESS"));
    environment_.remove(CP("XDG_RUNTIME_DIR"));
  }

  void TearDown() override {
    // Whatever a failed test left: the programs, the mail program, the disk.
    for (QProcess* process : {&first_, &next_})
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kEventBoundMs);
      }
    for (const qint64 report : ReportRuns())
      ::kill(pid_t(report), SIGKILL);
    if (const qint64 mail = MailProgram(); mail > 0) ::kill(pid_t(mail), SIGKILL);
    if (mounted_) ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
  }

  // A tmpfs as small as the program's files and a little more, in the
  // test's own mount namespace.
  void MountSmallDisk() {
    if (::geteuid() != 0 || !OwnMountNamespaceMissing().isEmpty()) {
      if (qEnvironmentVariableIsSet("CI")) FAIL() << "a disk of its own needs root";
      GTEST_SKIP() << "a disk of its own needs root";
    }
    const qint64 size = QFileInfo(QStringLiteral(VIMEK_PROGRAM)).size() + (64 << 20);
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", 0,
                      QByteArray("size=" + QByteArray::number(size)).constData()),
              0)
        << std::strerror(errno);
    mounted_ = true;
  }

  // Writes zeros to a new file on the small disk until it refuses.
  void FillDisk() {
    QFile filler(Filler());
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(64 * 1024, '\0');
    while (filler.write(block) == block.size()) {
    }
  }
  QString Filler() const { return QDir(disk_).filePath(CP("zaplnenie")); }

  // The mail program stands in for one whose window stays open: it notes its
  // process and its arguments and runs until it is ended.
  void WriteMailProgram() {
    const QString bin = folder_.filePath(CP("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString script = QDir(bin).filePath(CP("xdg-email"));
    ASSERT_TRUE(WriteText(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                      QFile::encodeName(MailNote()) + ".args'\necho $$ > '" +
                                      QFile::encodeName(MailNote()) + "'\nexec sleep 600 </dev/null\n"));
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  QString MailNote() const { return folder_.filePath(CP("mail-program")); }
  qint64 MailProgram() const { return ReadText(MailNote()).trimmed().toLongLong(); }

  // The program's runs that show a fault's report (and the watchers of the
  // mail programs they started, forks of theirs).
  QList<qint64> ReportRuns() const {
    QList<qint64> found;
    const QByteArray wanted = QFile::encodeName(QDir(program_).filePath(CP("Vimek"))) + '\0' + "--crash-report" + '\0';
    for (const QString& entry : QDir(CP("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile commandLine(CP("/proc/%1/cmdline").arg(entry));
      if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll() == wanted) found.append(entry.toLongLong());
    }
    return found;
  }

  // Runs xdotool on the display; its output, or none when it failed.
  std::optional<QString> XdoTool(const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(CP("DISPLAY"), x11_.Name());
    tool.setProcessEnvironment(environment);
    tool.start(CP("xdotool"), arguments);
    if (!tool.waitForFinished(kEventBoundMs) || tool.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }
  // The visible windows of the caption, or of the process.
  QStringList Windows(const QString& caption, qint64 process = 0) const {
    const std::optional<QString> found =
        process > 0 ? XdoTool({CP("search"), CP("--onlyvisible"), CP("--pid"), QString::number(process)})
                    : XdoTool({CP("search"), CP("--onlyvisible"), CP("--name"),
                               CP("^") + QRegularExpression::escape(caption) + CP("$")});
    QStringList windows = found ? found->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    if (process > 0)
      windows.removeIf([&](const QString& window) { return XdoTool({CP("getwindowname"), window}) != caption; });
    return windows;
  }
  QString WaitForWindow(const QString& caption, qint64 process = 0) const {
    QStringList windows;
    WaitFor([&] { return !(windows = Windows(caption, process)).isEmpty(); });
    return windows.value(0);
  }
  bool Press(const QString& window, const QString& key) const {
    return XdoTool({CP("windowfocus"), CP("--sync"), window, CP("key"), key}).has_value();
  }
  // Clicks "Odoslať", the crash dialog's button below OK at its right edge
  // (it shares its mnemonic with OK: Alt+O only moves the focus).
  bool ClickSend(const QString& dialog) const {
    const QRegularExpressionMatch size = QRegularExpression(CP("Geometry: (\\d+)x"))
                                             .match(XdoTool({CP("getwindowgeometry"), dialog}).value_or(QString()));
    if (!size.hasMatch()) return false;
    return XdoTool({CP("mousemove"), CP("--window"), dialog, CP("--sync"),
                    QString::number(size.captured(1).toInt() - 50), CP("52"), CP("click"), CP("1")})
        .has_value();
  }

  // Starts the program; true once its main window shows and it holds its database.
  bool StartAttached(QProcess& process) {
    process.setProcessEnvironment(environment_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QDir(program_).filePath(CP("Vimek")), {});
    if (!process.waitForStarted(kEventBoundMs)) return false;
    return !WaitForWindow(kMainCaption, process.processId()).isEmpty() &&
           WaitFor([&] { return HoldsDatabase(process.processId()); });
  }
  bool HoldsDatabase(qint64 process) const {
    const QDir descriptors(CP("/proc/%1/fd").arg(process));
    for (const QString& number : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      if (QFile::symLinkTarget(descriptors.filePath(number)) == database_.Path()) return true;
    return false;
  }

  void Fault(QProcess& program) {
    switch (GetParam().fault) {
    case TFault::Abort:
      ::kill(pid_t(program.processId()), SIGABRT);
      break;
    case TFault::Uncaught: {
      const int request = ::open(QFile::encodeName(Fifo()).constData(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(request, 0) << std::strerror(errno);
      ASSERT_EQ(::write(request, "!", 1), 1);
      ::close(request);
      break;
    }
    case TFault::SegvOnAFullDisk:
      FillDisk();
      [[fallthrough]];
    case TFault::Segv:
      ::kill(pid_t(program.processId()), SIGSEGV);
      break;
    }
  }
  QString Fifo() const { return folder_.filePath(CP("throw")); }

  TWindowManagerDisplay x11_{QSize(1280, 1024)};
  QTemporaryDir folder_;
  FreshDatabase database_{&CreateUpgradedDatabase};
  QString disk_, program_;
  bool mounted_ = false;
  QProcessEnvironment environment_;
  QProcess first_, next_;
};

TEST_P(CrashedProgramTest, TheCrashDialogShowsTheNextStartOpensAndTheMailProgramIsNotWaitedFor) {
  const TCase& c = GetParam();
  if (c.fault == TFault::Uncaught) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo()).constData(), 0600), 0);
    environment_.insert(CP("VIMEK_TEST_THROW"), Fifo());
    environment_.insert(CP("LD_PRELOAD"), QStringLiteral(VIMEK_THROWING_THREAD));
    // A sanitized build's runtime would refuse to come after a preloaded library.
    environment_.insert(CP("ASAN_OPTIONS"), environment_.value(CP("ASAN_OPTIONS")) + CP(":verify_asan_link_order=0"));
  }
  ASSERT_TRUE(StartAttached(first_)) << "the program does not start";
  // The crash log's close, once the report run has written what it could.
  const int logClosed = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(logClosed, 0);
  const auto closeWatch = qScopeGuard([&] { ::close(logClosed); });
  ASSERT_GE(::inotify_add_watch(logClosed, QFile::encodeName(program_).constData(), IN_CLOSE_WRITE), 0);
  Fault(first_);
  ASSERT_FALSE(HasFatalFailure());

  // The crash dialog; the faulted run has ended and let go of the database.
  const QString dialog = WaitForWindow(kCrashCaption);
  ASSERT_FALSE(dialog.isEmpty()) << "no crash dialog";
  ASSERT_TRUE(first_.waitForFinished(kEventBoundMs)) << "the faulted run does not end";
  EXPECT_EQ(first_.exitStatus(), QProcess::CrashExit);
  EXPECT_FALSE(HeldByAnyProcess(database_.Path())) << "the database is held";
  ASSERT_TRUE(WaitForClose(logClosed, CP("Vimek_Err.log"))) << "the crash log is not written";
  if (mounted_) ASSERT_TRUE(QFile::remove(Filler()));

  // A start meanwhile opens the program's window, and its database.
  ASSERT_TRUE(StartAttached(next_)) << "a start while the crash dialog shows opens nothing";
  const QString main = WaitForWindow(kMainCaption, next_.processId());
  ASSERT_TRUE(Press(main, CP("Escape")));
  ASSERT_TRUE(next_.waitForFinished(kEventBoundMs)) << "the next start does not end";
  EXPECT_EQ(Windows(kCrashCaption), QStringList{dialog});

  // "Odoslať": the mail program opens and runs on; the dialog says the
  // report was handed over and then closes with Return.
  ASSERT_TRUE(ClickSend(dialog));
  const QString handed = WaitForWindow(CP("Informácia..."));
  ASSERT_FALSE(handed.isEmpty()) << "no word on the hand-off";
  const qint64 mail = MailProgram();
  ASSERT_GT(mail, 0);
  EXPECT_TRUE(Running(mail));
  ASSERT_TRUE(Press(handed, CP("Return")));
  ASSERT_TRUE(WaitFor([&] { return Windows(CP("Informácia...")).isEmpty(); }));
  const qint64 reportRun = XdoTool({CP("getwindowpid"), dialog}).value_or(QString()).toLongLong();
  ASSERT_GT(reportRun, 0);
  // On a full disk the OK ends the report too, with no box after it.
  if (mounted_) FillDisk();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Press(dialog, CP("Return")));
  ASSERT_TRUE(WaitFor([&] { return !Running(reportRun); })) << "the crash dialog does not close";
  EXPECT_TRUE(Running(mail)) << "the mail program ended before the database was free";
  EXPECT_FALSE(HeldByAnyProcess(database_.Path())) << "the database is held";
  try {
    const std::unique_ptr<TIBDatabase> again = database_.Connect();
    EXPECT_TRUE(again->Connected());
  } catch (const Exception& error) {
    ADD_FAILURE() << "the database is not free: " << error.Message().toStdString();
  }

  // What the dialog said and the log, as the mail program got them.
  const QStringList given = ReadText(MailNote() + CP(".args")).split(QLatin1Char('\n'));
  const qsizetype attached = given.indexOf(CP("--attach"));
  const QString report = ReadText(given.value(attached + 1)), log = ReadText(given.value(attached + 3));
  EXPECT_TRUE(report.contains(QString::fromUtf8(c.logged))) << report.toStdString();
  if (mounted_)
    EXPECT_TRUE(report.contains(CP("Chybový záznam sa nedá zapísať do súboru %1: na disku nie je voľné miesto.")
                                    .arg(QDir(program_).filePath(CP("Vimek_Err.log")))))
        << report.toStdString();
  else
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashedProgramTest,
    ::testing::Values(TCase{"Segv", TFault::Segv, "Program prijal signál SIGSEGV od iného procesu"},
                      TCase{"Abort", TFault::Abort, "Program prijal signál SIGABRT od iného procesu"},
                      TCase{"ExceptionOfALibrarysThread", TFault::Uncaught,
                            "Vlákno knižnice skončilo výnimkou, ktorú nič nezachytilo. Program musel skončiť.\r\n\r\n"
                            "Exception class: std::runtime_error"},
                      TCase{"SegvOnAFullDisk", TFault::SegvOnAFullDisk,
                            "Program prijal signál SIGSEGV od iného procesu"}),
    [](const auto& info) { return std::string(info.param.name); });

// A start while the running program is stopped (as one in the fault
// handler is to the others, which cannot answer) says so, and ends.
class StoppedProgramTest : public CrashedProgramTest {};

TEST_P(StoppedProgramTest, AStartWhileTheProgramDoesNotAnswerSaysSo) {
  ASSERT_TRUE(StartAttached(first_)) << "the program does not start";
  ASSERT_EQ(::kill(pid_t(first_.processId()), SIGSTOP), 0);
  ASSERT_TRUE(WaitUntilStopped(pid_t(first_.processId()))) << "the program does not stop";
  next_.setProcessEnvironment(environment_);
  next_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  next_.start(QDir(program_).filePath(CP("Vimek")), {});
  const QString message = WaitForWindow(CP("Upozornenie..."), next_.processId());
  ASSERT_FALSE(message.isEmpty()) << "the start says nothing";
  ASSERT_TRUE(Press(message, CP("Return")));
  ASSERT_TRUE(next_.waitForFinished(kEventBoundMs));
  EXPECT_EQ(next_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(next_.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(NoAnswer, StoppedProgramTest, ::testing::Values(TCase{"Stopped", TFault::Segv, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
