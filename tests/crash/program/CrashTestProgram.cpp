// A program for the crash reporter's tests and walkthroughs.
//   crash_test_program throw             an event handler throws from three nested functions
//   crash_test_program fault             an event handler writes through a null pointer
//   crash_test_program abort             an event handler calls abort()
//   crash_test_program noexcept-uncaught the throw inside a noexcept function
//   crash_test_program thread-throw      the same throw on a program thread the handler waits for
//   crash_test_program thread-fault      the same fault on a program thread
//   crash_test_program thread-uncaught   the same throw left out of a thread's function
//   crash_test_program library-fault     the same fault on a thread that a program
//                                        thread starts as a library would
//   crash_test_program engine-fault      a SIGSEGV sent to a thread that the embedded
//                                        database engine started while a program
//                                        thread made the database CRASH_TEST_DATABASE
// It prints "LINE <n> <line>" for the line of the throw, fault or abort (0)
// and those of the two calls above it (1, 2) before they run, "TITLE
// <caption>" and "SAYS <its message on one line>" for each crash dialog
// shown, and "REPORT ENDED" as a report run ends. Each crash dialog writes its report text to CRASH_TEST_RECORD, else
// to <program>.report.txt beside the program, and, with
// CRASH_TEST_SCREENSHOTS set to a path prefix, saves itself collapsed and
// expanded; then it closes itself unless CRASH_TEST_INTERACTIVE is set, and
// so is every message box, printed as "MESSAGE <text>" and answered OK. With
// CRASH_TEST_ABORT_IN_REPORT set, the first report run installs the crash
// handlers and calls abort() once its dialog shows. After a thrown error the
// program shows that its event loop goes on by printing "LOOP CONTINUES".
#include "app/Application.h"
#include "app/fInfo.h"
#include "controls/QPLBtn.h"
#include "core/ProgramThread.h"
#include "crash/RtFaultHandler.h"
#include "crash/fExceptionDialog.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "platform/MessageDialogs.h"
#include "platform/RegistryRefusals.h"
#include "platform/base/TerminationSignals.h"
#include "util/RtErrors.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace crashprogram {

int* volatile target = nullptr;
const QString kMessage = QStringLiteral("Chyba testovacieho programu\nv treťom vnorenom volaní");

// Prints "LINE <index> <line>" before the line runs.
void Mark(int index, int line) {
  std::printf("LINE %d %d\n", index, line);
  std::fflush(stdout);
}

// The store through a null pointer is the fault under test, so the
// undefined-behaviour check must not stop it first.
enum class TEnd { Throw, Fault, Abort };

__attribute__((noinline, no_sanitize("null"))) void Innermost(TEnd end) {
  Mark(0, __LINE__ + 1);
  end == TEnd::Fault ? void(*target = 1) : end == TEnd::Abort ? std::abort() : throw ERtError(kMessage);
}

__attribute__((noinline)) void Middle(TEnd end) {
  Mark(1, __LINE__ + 1);
  Innermost(end);
}

__attribute__((noinline)) void Outer(TEnd end) {
  Mark(2, __LINE__ + 1);
  Middle(end);
}

// The throw leaves a function that lets nothing out.
__attribute__((noinline)) void OuterLettingNothingOut() noexcept { Outer(TEnd::Throw); }

// A thread started the way a library starts its own, not as a program thread.
void OuterOnALibrarysThread() {
  pthread_t thread;
  pthread_create(
      &thread, nullptr,
      [](void*) -> void* {
        Outer(TEnd::Fault);
        return nullptr;
      },
      nullptr);
  pthread_join(thread, nullptr);
}

// The threads named `name`, by their system ids.
QList<pid_t> ThreadsNamed(const QByteArray& name) {
  QList<pid_t> found;
  for (const QString& entry : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(entry));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) found.append(pid_t(entry.toInt()));
  }
  return found;
}

// The engine's threads stay after the attach, named after the program thread
// that made them; one of them gets the fault signal.
void FaultOnAnEngineThread() {
  static TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable("CRASH_TEST_DATABASE"));
  TProgramThread attach("vimek-attach", [] { database.CreateDatabase(); });
  attach.Join();
  const QList<pid_t> engine = ThreadsNamed("vimek-attach");
  std::printf("ENGINE THREADS %d\n", int(engine.size()));
  std::fflush(stdout);
  if (engine.isEmpty()) return;
  syscall(SYS_tgkill, getpid(), engine.first(), SIGSEGV);
  // The report of that thread's fault ends the process.
  for (;;)
    pause();
}

} // namespace crashprogram

namespace {

// Prints each message on one line and answers OK at once.
class TPrintedMessages : public IMessageDialogService {
public:
  TMessageReply Show(const TMessageRequest& request) override {
    std::printf("MESSAGE %s\n", request.Text.simplified().toUtf8().constData());
    std::fflush(stdout);
    return {mrOk, std::nullopt};
  }
};

void Record(TExceptionDialog& dialog) {
  std::printf("TITLE %s\n", dialog.windowTitle().toUtf8().constData());
  std::printf("SAYS %s\n", dialog.TextLabel->toPlainText().simplified().toUtf8().constData());
  std::fflush(stdout);
  const QString program = QCoreApplication::applicationFilePath();
  QFile report(qEnvironmentVariable("CRASH_TEST_RECORD", program + QStringLiteral(".report.txt")));
  if (report.open(QIODevice::WriteOnly | QIODevice::Append))
    report.write((dialog.ReportText() + QStringLiteral("\r\n")).toUtf8());
  const QString screenshots = qEnvironmentVariable("CRASH_TEST_SCREENSHOTS");
  if (!screenshots.isEmpty()) {
    dialog.grab().save(screenshots + QStringLiteral("-collapsed.png"));
    dialog.DetailsBtnClick();
    dialog.grab().save(screenshots + QStringLiteral("-expanded.png"));
  }
  if (qEnvironmentVariableIsSet("CRASH_TEST_ABORT_IN_REPORT")) {
    // Once: a report run of this one would not abort again.
    qunsetenv("CRASH_TEST_ABORT_IN_REPORT");
    InstallCrashHandlers();
    std::abort();
  }
  if (!qEnvironmentVariableIsSet("CRASH_TEST_INTERACTIVE")) dialog.OkBtn->click();
}

} // namespace

int main(int argc, char* argv[]) {
  // As the program does: no thread ends at a terminating signal.
  BlockTerminationSignals();
  TApplication application(argc, argv);
  // The crash dialog is the program's only window: its closing must not end
  // the loop that the test watches going on.
  application.setQuitOnLastWindowClosed(false);
  // As the program does: a settings store that cannot be written is told.
  TellRegistryRefusals();
  SetCrashDialogShownHook(Record);
  TPrintedMessages printed;
  if (!qEnvironmentVariableIsSet("CRASH_TEST_INTERACTIVE")) SetMessageDialogService(&printed);
  if (argc == 2 && qstrcmp(argv[1], kCrashReportArgument) == 0) {
    const int result = RunCrashReport(ReadHandedFaultReport(), TfrmInfo::ApplicationTitleText());
    std::printf("REPORT ENDED\n");
    std::fflush(stdout);
    return result;
  }
  InstallCrashHandlers();
  // As the program does: the end of the session ends every event loop.
  OnTerminationSignal([] { RequestTermination(); });
  const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  using crashprogram::TEnd;
  const TEnd end = mode.endsWith("fault") ? TEnd::Fault : mode == "abort" ? TEnd::Abort : TEnd::Throw;
  bool raised = false;
  QTimer::singleShot(0, [end, mode, &raised] {
    raised = true;
    if (mode == "engine-fault") return crashprogram::FaultOnAnEngineThread();
    if (mode == "noexcept-uncaught") return crashprogram::OuterLettingNothingOut();
    if (mode == "thread-uncaught") return std::thread([] { crashprogram::Outer(TEnd::Throw); }).join();
    if (!mode.startsWith("thread-") && !mode.startsWith("library-")) return crashprogram::Outer(end);
    TProgramThread worker("crash-worker", [end, mode] {
      mode.startsWith("library-") ? crashprogram::OuterOnALibrarysThread() : crashprogram::Outer(end);
    });
    worker.Join();
  });
  // The loop goes on after the report: a timer of the main loop sees no modal window any more.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!raised || QApplication::activeModalWidget()) return;
    std::printf("LOOP CONTINUES\n");
    std::fflush(stdout);
    application.quit();
  });
  watch.start(20);
  return application.exec();
}
