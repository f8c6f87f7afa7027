#include "app/SingleInstance.h"
#include "db/IBDatabase.h"
#include "platform/DriveWait.h"
#include "platform/MessageDialogs.h"
#include "platform/base/DeadRunSettling.h"
#include "platform/base/DriveLane.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ProgramEnd.h"
#include "platform/base/Volumes.h"
#include "schema/UpgradePackage.h"
#include "tests/support/EventBound.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/StallingStick.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

// A stick's driver that has taken a request of the program's thread (a
// write the user stopped waiting for, a question of the drive's status)
// keeps that thread in the kernel until it answers, whatever ends the
// program: its process lingers. Sharing the program's descriptors, such a
// thread kept its single-instance guard, its database and its lock files,
// and the next start said that the program was running without an answer.
// The threads that work on a drive have descriptors of their own, and the
// program's end gives up its own.

namespace {

#define HE(text) QStringLiteral(text)

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process's first thread has ended (the program's end is done), whether
// or not the process lingers for another thread that waits in the kernel.
bool MainThreadEnded(qint64 process) {
  const QByteArray stat = ReadFile(HE("/proc/%1/task/%1/stat").arg(process));
  const qsizetype state = stat.lastIndexOf(')') + 2;
  return stat.isEmpty() || (state < stat.size() && (stat[state] == 'Z' || stat[state] == 'X'));
}

// The program ends, as it does or killed, while the stick's driver holds a
// request of a thread of it: a write of a print into a PDF file there (the
// user stopped waiting for it), or its question whether the drive answers
// (the user stopped waiting too). Its process lingers for that thread, but
// the program started again on an X display shows its main window with its
// database attached and no message (none that it runs already). Once the
// driver answers, no process of it is left.
TEST(HeldDriveEndTest, TheNextStartOpensItsWindowWhileTheDriverHoldsTheEndedProgram) {
  if (const QString unusable = TStallingStick::Unusable(); !unusable.isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << unusable.toStdString();
    GTEST_SKIP() << unusable.toStdString();
  }
  TWindowManagerDisplay x11(QSize(1280, 1024));
  if (!x11.Missing().isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << x11.Missing().toStdString() << " is not installed";
    GTEST_SKIP() << x11.Missing().toStdString() << " is not installed";
  }
  ASSERT_FALSE(x11.Name().isEmpty()) << x11.Failure().toStdString();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The program in a folder of its own, its settings file there naming the
  // database.
  const QString programFolder = folder.filePath(HE("program")), program = folder.filePath(HE("program/Vimek"));
  ASSERT_TRUE(LayProgram(HE(VIMEK_PROGRAM), programFolder));
  FreshDatabase database(&CreateUpgradedDatabase);
  QFile settings(QDir(programFolder).filePath(HE("Vimek.ini")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[Settings]\r\nDatabase=" + QFile::encodeName(database.Path()) + "\r\n");
  settings.close();
  const QString home = folder.filePath(HE("domov"));
  ASSERT_TRUE(QDir().mkpath(home));
  const QMap<QString, QString> user{{HE("HOME"), home},
                                    {HE("XDG_CONFIG_HOME"), home + HE("/.config")},
                                    {HE("XDG_STATE_HOME"), home + HE("/.local/state")}};
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (auto it = user.begin(); it != user.end(); ++it)
    environment.insert(it.key(), it.value());
  environment.insert(HE("DISPLAY"), x11.Name());
  environment.insert(HE("QT_QPA_PLATFORM"), HE("xcb"));
  environment.remove(HE("DBUS_SESSION_BUS_ADDRESS"));
  environment.remove(HE("XDG_RUNTIME_DIR"));

  const QString written = HE("refused: Súbor %1 sa nedá zapísať: jednotka, na ktorej je, neodpovedá; skúste to "
                             "znova, keď bude jednotka dostupná."),
                asked = HE("refused: Súbor %1 sa teraz nedá otvoriť: jednotka, na ktorej je, neodpovedá; skúste to "
                           "znova, keď bude jednotka dostupná.");
  const struct {
    const char* what;
    QByteArray hold, command;
    QString held, refused;
    bool killed; // else it ends as the program does
  } rows[] = {
      {"a write held, the program ended", "hold", "print", HE("write"), written, false},
      {"a write held, the program killed", "hold", "print", HE("write"), written, true},
      {"the drive's status held, the program killed", "hold status", "ask", HE("statfs"), asked, true},
  };
  int number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TStallingStick stick(folder.filePath(HE("stick-%1").arg(++number)));
    ASSERT_TRUE(stick.Mount()) << stick.Failure().toStdString();
    const QString file = QDir(stick.MountPoint()).filePath(HE("tlac.pdf"));
    // The program, as its user has it: its guard, its database attached.
    QMap<QString, QString> helperEnvironment = user;
    helperEnvironment.insert(HE("VIMEK_PROGRAM_FILE"), program);
    helperEnvironment.insert(HE("VIMEK_DATABASE"), database.Path());
    // It ends while a thread of it waits on the driver, which a leak check
    // at its end could not stop to read its memory.
    const QString leakCheck = qEnvironmentVariable("LSAN_OPTIONS");
    helperEnvironment.insert(HE("LSAN_OPTIONS"),
                             (leakCheck.isEmpty() ? QString() : leakCheck + QLatin1Char(':')) + HE("detect_leaks=0"));
    THelperProcess first;
    ASSERT_TRUE(first.Start(HE("HeldDriveEndTest.DISABLED_EndsAsTheProgramDoes"), helperEnvironment));
    ASSERT_EQ(first.WaitForLine(HE("started")), HE("started")) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(stick.Hold(row.hold));
    first.Send(row.command + ' ' + file.toUtf8());
    EXPECT_EQ(stick.WaitUntilHeld(), row.held);
    EXPECT_TRUE(first.WaitForLine(HE("waiting:")).contains(stick.MountPoint())) << "the wait is not shown";
    first.Send("cancel");
    EXPECT_EQ(first.WaitForLine(HE("refused:")), row.refused.arg(file));
    if (row.killed)
      ::kill(pid_t(first.processId()), SIGKILL); // as the session's end kills a program, nothing of it run
    else
      first.Send("end");
    const QDeadlineTimer ends(kEventBoundMs);
    while (!MainThreadEnded(first.processId()) && !ends.hasExpired())
      QThread::msleep(10);
    ASSERT_TRUE(MainThreadEnded(first.processId())) << "the program does not end";
    EXPECT_EQ(::kill(pid_t(first.processId()), 0), 0) << "no thread of it waits on the driver: nothing is tried";

    QProcess next;
    QElapsedTimer timer;
    timer.start();
    StartAttached(next, programFolder, database.Path(), environment, x11.Name());
    std::printf("%s: the next start attached its database after %lld ms\n", row.what, timer.elapsed());
    ::kill(pid_t(next.processId()), SIGTERM);
    EXPECT_TRUE(next.waitForFinished(kEventBoundMs)) << "SIGTERM does not end the next start";

    ASSERT_TRUE(stick.Answer());
    EXPECT_TRUE(first.waitForFinished(kEventBoundMs)) << "the ended program lingers after the driver answered";
    EXPECT_FALSE(QFileInfo::exists(file));
  }
}

// The program's wait for a drive shown as the program shows it (its
// message), said as "waiting: <its text>"; a line read meanwhile is its
// Storno. A message that is no wait is said as "told: <its text>".
class TSaidWaits : public IMessageDialogService {
public:
  TSaidWaits(std::function<void(const QByteArray&)> say, std::function<QByteArray()> line)
      : say_(std::move(say)), line_(std::move(line)), before_(SetMessageDialogService(this)) {}
  ~TSaidWaits() override { SetMessageDialogService(before_); }
  TMessageReply Show(const TMessageRequest& request) override {
    say_((request.CloseWhen ? "waiting: " : "told: ") + request.Text.toUtf8());
    if (!request.CloseWhen) return {mrOk, {}};
    while (!request.CloseWhen()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (::poll(&input, 1, 10) > 0) {
        line_();
        return {mrCancel, {}};
      }
    }
    return {mrNone, {}};
  }

private:
  std::function<void(const QByteArray&)> say_;
  std::function<QByteArray()> line_;
  IMessageDialogService* before_;
};

// The user's program: its single-instance guard as the program file
// VIMEK_PROGRAM_FILE has it, the database VIMEK_DATABASE attached; "started"
// said. "print <file>" writes a PDF's worth of bytes into the file through
// the durable writer, as the print to a file does, "ask <file>" asks
// whether the file's drive answers, as a file dialog does, each saying
// "refused: <why>" where it was not done; a wait for the drive is shown as
// TSaidWaits says. At "end" it ends as the program does.
TEST(HeldDriveEndTest, DISABLED_EndsAsTheProgramDoes) {
  const auto say = [](const QByteArray& text) {
    std::puts(text.constData());
    std::fflush(stdout);
  };
  const auto line = [] {
    char text[4096] = {};
    return std::fgets(text, sizeof text, stdin) ? QByteArray(text).trimmed() : QByteArray("end");
  };
  auto* guard = new TRtAppInstances(qEnvironmentVariable("VIMEK_PROGRAM_FILE"));
  ASSERT_TRUE(guard->EnsureSingleInstance());
  auto database = std::make_unique<TIBDatabase>();
  database->SetDatabaseName(qEnvironmentVariable("VIMEK_DATABASE"));
  database->Open();
  ShowDriveWaitsAsMessages();
  QString refusal;
  SetDriveRefusalTold([&refusal](const QString& text) { refusal = text; });
  const TSaidWaits waits(say, line);
  say("started");
  for (QByteArray command = line(); command != "end"; command = line()) {
    const QString file = QString::fromUtf8(command.mid(command.indexOf(' ') + 1));
    if (command.startsWith("print ")) {
      const int error = WriteFileDurably(file, QByteArray(1 << 20, 'x'), TFileMode::AsReplaced);
      say("refused: " + (error == 0 ? QByteArray("nothing") : FileWriteFailure(file, error).toUtf8()));
    } else if (command.startsWith("ask ")) {
      refusal.clear();
      const bool answers = DriveAnswers(file, HE("Súbor %1 sa teraz nedá otvoriť").arg(file));
      say("refused: " + (answers ? QByteArray("nothing") : refusal.toUtf8()));
    }
  }
  SetDriveRefusalTold({});
  // As the program's end: its guard given up, its window and its database
  // closed, then what may wait on a drive.
  delete guard;
  database.reset();
  EndProgram(0);
}

} // namespace
