// A program for the crash reporter's tests and walkthroughs.
//   crash_test_program throw          an event handler throws from three nested functions
//   crash_test_program fault          an event handler writes through a null pointer
//   crash_test_program thread-throw   the same throw on a program thread the handler waits for
//   crash_test_program thread-fault   the same fault on a program thread
//   crash_test_program library-fault  the same fault on a thread that a program
//                                     thread starts as a library would
//   crash_test_program engine-fault   a SIGSEGV sent to a thread that the embedded
//                                     database engine started while a program
//                                     thread made the database CRASH_TEST_DATABASE
// It prints "LINE <n> <line>" for the line of the throw or fault (0) and
// those of the two calls above it (1, 2) before they run, and "TITLE <caption>"
// for each crash dialog shown. Each crash dialog writes its report
// text to <program>.report.txt beside the program and, with
// CRASH_TEST_SCREENSHOTS set to a path prefix, saves itself collapsed and
// expanded; then it closes itself unless CRASH_TEST_INTERACTIVE is set.
// After a thrown error the program shows that its event loop goes on by
// printing "LOOP CONTINUES".
#include "app/Application.h"
#include "app/fInfo.h"
#include "controls/QPLBtn.h"
#include "core/ProgramThread.h"
#include "crash/RtFaultHandler.h"
#include "crash/fExceptionDialog.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "platform/base/TerminationSignals.h"
#include "util/RtErrors.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/syscall.h>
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
__attribute__((noinline, no_sanitize("null"))) void Innermost(bool fault) {
  Mark(0, __LINE__ + 1);
  fault ? void(*target = 1) : throw ERtError(kMessage);
}

__attribute__((noinline)) void Middle(bool fault) {
  Mark(1, __LINE__ + 1);
  Innermost(fault);
}

__attribute__((noinline)) void Outer(bool fault) {
  Mark(2, __LINE__ + 1);
  Middle(fault);
}

// A thread started the way a library starts its own, not as a program thread.
void OuterOnALibrarysThread() {
  pthread_t thread;
  pthread_create(
      &thread, nullptr,
      [](void*) -> void* {
        Outer(true);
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

void Record(TExceptionDialog& dialog) {
  std::printf("TITLE %s\n", dialog.windowTitle().toUtf8().constData());
  std::fflush(stdout);
  const QString program = QCoreApplication::applicationFilePath();
  QFile report(program + QStringLiteral(".report.txt"));
  if (report.open(QIODevice::WriteOnly | QIODevice::Append))
    report.write((dialog.ReportText() + QStringLiteral("\r\n")).toUtf8());
  const QString screenshots = qEnvironmentVariable("CRASH_TEST_SCREENSHOTS");
  if (!screenshots.isEmpty()) {
    dialog.grab().save(screenshots + QStringLiteral("-collapsed.png"));
    dialog.DetailsBtnClick();
    dialog.grab().save(screenshots + QStringLiteral("-expanded.png"));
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
  SetCrashDialogShownHook(Record);
  if (argc == 3 && qstrcmp(argv[1], kCrashReportArgument) == 0)
    return RunCrashReport(QString::fromLocal8Bit(argv[2]), TfrmInfo::ApplicationTitleText());
  InstallCrashHandlers();
  // As the program does: the end of the session ends every event loop.
  OnTerminationSignal([] { RequestTermination(); });
  const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  const bool fault = mode.endsWith("fault");
  bool raised = false;
  QTimer::singleShot(0, [fault, mode, &raised] {
    raised = true;
    if (mode == "engine-fault") return crashprogram::FaultOnAnEngineThread();
    if (!mode.startsWith("thread-") && !mode.startsWith("library-")) return crashprogram::Outer(fault);
    TProgramThread worker("crash-worker", [fault, mode] {
      mode.startsWith("library-") ? crashprogram::OuterOnALibrarysThread() : crashprogram::Outer(fault);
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
