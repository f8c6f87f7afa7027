#include "core/ui/FileDialog.h"
#include "platform/base/ProgramEnd.h"
#include "platform/base/Volumes.h"
#include "tests/support/EventBound.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/Stick.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

// Qt's file dialog looks at paths on the thread of the program's windows;
// a stick whose FUSE driver is stopped (SIGSTOP, as one waiting on a
// failing disk does) held the window there for good: the folders Qt
// remembered as the dialog was made, a name typed, the file accepted, and
// the list's thread as the dialog went. The program's dialog asks each
// drive off the window's thread, shows the wait with Storno, and paints
// meanwhile.

namespace {

#define FD(text) QStringLiteral(text)

// Qt's settings file as an earlier dialog left it: the stick's folder
// shown last, among those shown before, and in the side bar.
bool RememberInQt(const QString& folder) {
  QFile file(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(FD("QtProject.conf")));
  const QByteArray stick = "file://" + QFile::encodeName(folder);
  return file.open(QIODevice::WriteOnly) &&
         file.write("[FileDialog]\nhistory=file://" + QFile::encodeName(QDir::homePath()) + ", " + stick +
                    "\nlastVisited=" + stick + "\nshortcuts=file:, " + stick + "\nviewMode=Detail\n") > 0;
}

// Where each thread of the process waits, as the system tells it; how it
// ended, where it has (a crash says no more than its exit).
std::string WhereItWaits(QProcess& process) {
  if (process.state() == QProcess::NotRunning)
    return QString(FD("it has ended, exit code %1%2; it said: ")
                       .arg(process.exitCode())
                       .arg(process.exitStatus() == QProcess::CrashExit ? FD(", crashed") : QString()) +
                   QString::fromLocal8Bit(process.readAllStandardError()))
        .toStdString();
  QStringList waits;
  const QString tasks = FD("/proc/%1/task").arg(process.processId());
  for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(tasks + FD("/%1/comm").arg(thread)), wait(tasks + FD("/%1/wchan").arg(thread));
    if (name.open(QIODevice::ReadOnly) && wait.open(QIODevice::ReadOnly))
      waits.append(QString::fromLatin1(name.readAll().trimmed() + ' ' + wait.readAll()));
  }
  return QString(FD("its threads wait in: ") + waits.join(FD(", "))).toStdString();
}

class FileDialogTest : public ::testing::Test {
protected:
  QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

  // The helper that uses the dialog, with its home in the test's folder;
  // "ready" said.
  bool StartHelper(THelperProcess& helper) {
    // It may end with Qt's list thread waiting on the stopped drive, which a
    // leak check at its end could not stop to read its memory.
    const QString leakCheck = qEnvironmentVariable("LSAN_OPTIONS");
    return QDir().mkpath(Path(FD("domov"))) &&
           helper.Start(FD("FileDialogTest.DISABLED_UsesTheDialog"),
                        {{FD("HOME"), Path(FD("domov"))},
                         {FD("LSAN_OPTIONS"),
                          (leakCheck.isEmpty() ? QString() : leakCheck + QLatin1Char(':')) + FD("detect_leaks=0")}}) &&
           helper.WaitForLine(FD("ready")) == FD("ready");
  }

  // Sends `command` and reads the helper's answer starting with `marker`.
  static QString Ask(THelperProcess& helper, const QByteArray& command, const QString& marker) {
    helper.Send(command);
    return helper.WaitForLine(marker);
  }

  QTemporaryDir folder_;
};

// With the stick's driver stopped: the dialog is made although Qt
// remembered the stick's folder (which it then forgets); the stick's folder
// typed is held back while the wait is shown, the dialog painting, and
// Storno leaves the name as it was, saying so, while a stick that answers
// again gets the name put in and the typing goes on; a file accepted on the
// stopped stick waits too, and Storno keeps the dialog open; the dialog
// whose list looked at the stopped stick closes, and the next one is made.
TEST_F(FileDialogTest, AStoppedStickHoldsNeitherTheDialogNorTheWindow) {
  SKIP_WITHOUT(TStickKind::Exfat);
  ASSERT_TRUE(folder_.isValid());
  for (const bool answers : {false, true}) {
    SCOPED_TRACE(answers ? "the stick answers again" : "the wait cancelled");
    const QString n = QString::number(answers);
    TStick stick(TStickKind::Exfat, Path(FD("obraz-") + n));
    ASSERT_TRUE(stick.Format() && stick.Mount(Path(FD("mnt-") + n + FD("/usb")))) << stick.Failure().toStdString();
    const QString folder = QDir(stick.MountPoint()).filePath(FD("vyrocie"));
    ASSERT_TRUE(QDir().mkpath(folder));
    THelperProcess helper;
    ASSERT_TRUE(StartHelper(helper)) << helper.readAllStandardError().toStdString();
    ASSERT_EQ(Ask(helper, "remember " + folder.toUtf8(), FD("remembered")), FD("remembered"));
    ASSERT_TRUE(stick.Stall(true)) << stick.Failure().toStdString();
    const auto unstall = qScopeGuard([&stick] { stick.Stall(false); });

    EXPECT_EQ(Ask(helper, "make", FD("made")), FD("made"));
    const QString remembered = Ask(helper, "qt", FD("qt:"));
    EXPECT_FALSE(remembered.contains(folder)) << remembered.toStdString();
    EXPECT_TRUE(remembered.contains(FD("viewMode=Detail"))) << "the rest kept: " << remembered.toStdString();

    // Typed: the name stops short of the stick's mount point.
    const QString typed = folder + FD("/tlac.pdf");
    helper.Send("type " + typed.toUtf8());
    // (A busy machine's own disk may answer too slowly for a moment: its
    // wait is not the stick's.)
    EXPECT_EQ(helper.WaitForLine(FD("waiting: ") + stick.MountPoint()),
              FD("waiting: ") + stick.MountPoint() + FD(" painted"));
    if (answers) {
      ASSERT_TRUE(stick.Stall(false));
      helper.Send("answered");
      EXPECT_EQ(helper.WaitForLine(FD("typed:")), FD("typed: ") + typed);
      // A request the driver has taken is waited out whatever ends the
      // helper: the driver is stopped once the helper asks it nothing.
      EXPECT_EQ(Ask(helper, "quiet", FD("quiet")), FD("quiet"));
      ASSERT_TRUE(stick.Stall(true)) << stick.Failure().toStdString();
    } else {
      helper.Send("cancel");
      EXPECT_EQ(helper.WaitForLine(FD("told:")),
                FD("told: Priečinok %1 sa teraz nedá otvoriť: jednotka, na ktorej je, neodpovedá; skúste to znova, "
                   "keď bude jednotka dostupná.")
                    .arg(stick.MountPoint()));
      EXPECT_EQ(helper.WaitForLine(FD("typed:")), FD("typed: ") + stick.MountPoint().chopped(1));
    }

    // Accepted: the file on the stopped stick is not taken while it waits.
    if (answers) {
      helper.Send("accept");
      EXPECT_EQ(helper.WaitForLine(FD("waiting: ") + typed), FD("waiting: ") + typed + FD(" painted"));
      helper.Send("cancel");
      EXPECT_EQ(helper.WaitForLine(FD("told:")),
                FD("told: Súbor %1 sa teraz nedá vybrať: jednotka, na ktorej je, neodpovedá; skúste to znova, keď "
                   "bude jednotka dostupná.")
                    .arg(typed));
      EXPECT_EQ(helper.WaitForLine(FD("accepted:")), FD("accepted: (none, the dialog open; its name \"\")"));
    }

    // The list looked at the stopped stick's mount point as the name was
    // typed (the stick answering, it had looked before): the dialog goes.
    if (!answers)
      EXPECT_EQ(Ask(helper, "list " + QFileInfo(stick.MountPoint()).path().toUtf8(), FD("listing:")),
                FD("listing: waits on the drive"));
    EXPECT_EQ(Ask(helper, "close", FD("closed")), FD("closed"));
    EXPECT_EQ(Ask(helper, "make", FD("made")), FD("made")) << "the next dialog";
    EXPECT_EQ(Ask(helper, "close", FD("closed")), FD("closed"));
    helper.Send("end");
    EXPECT_TRUE(helper.waitForFinished(kEventBoundMs)) << "the helper does not end; " << WhereItWaits(helper);
  }
}

// The wait shown as the program shows it, said as "waiting: <folder>
// painted" once the dialog painted meanwhile; a line "cancel" read
// meanwhile is its Storno, "answered" only a word that the drive answers
// now; it ends as the drive answers, the events of the window's thread
// processed all the while (a slow answer of a busy machine's own disk
// too). A refusal is said as "told: <text>".
class TSaidWaits {
public:
  TSaidWaits(QWidget*& dialog, std::function<void(const QByteArray&)> say, std::function<QByteArray()> line) {
    SetDriveWaitShown([&dialog, say, line](const QString& folder, const std::function<bool()>& over) {
      say("waiting: " + folder.toUtf8() + (dialog && !dialog->grab().isNull() ? " painted" : " unpainted"));
      while (!over()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 10) > 0 && line() == "cancel") return true;
      }
      return false;
    });
    SetDriveRefusalTold([say](const QString& text) { say("told: " + text.toUtf8()); });
  }
  ~TSaidWaits() {
    SetDriveWaitShown({});
    SetDriveRefusalTold({});
  }
};

QByteArray ReadOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the threads of Qt's that fill the dialog's lists wait, as the
// system tells it.
QByteArrayList WhereTheListsWait() {
  QByteArrayList waits;
  for (const QString& thread : QDir(FD("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (ReadOf(FD("/proc/self/task/%1/comm").arg(thread)).startsWith("QFileInfoGather"))
      waits.append(ReadOf(FD("/proc/self/task/%1/wchan").arg(thread)));
  return waits;
}

// Whether the system's wait is one on a stopped FUSE driver: for its
// answer, or for a look up of the same name that waits for it.
bool OnTheDrive(const QByteArray& wait) { return wait == "request_wait_answer" || wait == "d_alloc_parallel"; }

// The threads of the process that ask a drive, as "<name> <wait>": one that
// waits for a drive's answer, or that asks whether drives answer.
QByteArrayList WhereDrivesAreAsked() {
  QByteArrayList asking;
  for (const QString& thread : QDir(FD("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QByteArray name = ReadOf(FD("/proc/self/task/%1/comm").arg(thread)).trimmed(),
                     wait = ReadOf(FD("/proc/self/task/%1/wchan").arg(thread));
    if (OnTheDrive(wait) || name.startsWith("vimek-volume")) asking.append(name + ' ' + wait);
  }
  return asking;
}

// Whether a list thread waits on a stopped drive: it stays so while the
// driver is stopped.
bool TheListWaitsOnTheDrive() {
  const QByteArrayList waits = WhereTheListsWait();
  return std::any_of(waits.begin(), waits.end(), OnTheDrive);
}

// Whether a list thread is at work: neither waiting for work (on its
// condition) nor on a drive.
bool TheListWorks() {
  const QByteArrayList waits = WhereTheListsWait();
  return std::any_of(waits.begin(), waits.end(),
                     [](const QByteArray& wait) { return !wait.startsWith("futex") && !OnTheDrive(wait); });
}

// Processes the events of the window's thread until Qt's list thread has
// nothing more to say: it waits for work (or on a drive), and what it said
// before is handled.
void Settle() {
  const QDeadlineTimer deadline(kEventBoundMs);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents();
    if (!TheListWorks()) break;
    QThread::msleep(1);
  }
  QCoreApplication::processEvents();
}

// The user's program with a file dialog, one command a line: "remember
// <folder>" writes Qt's settings naming the folder, "make" makes and shows
// a dialog, "qt" says Qt's settings, "type <text>" types into its name and
// says the name once the typing is over, "quiet" says so once the events
// are handled and no thread asks a drive, "accept" presses its Save, "list <folder>" shows the folder and says once
// the list's thread waits on a drive, "close" cancels and destroys it,
// "end" ends as the program does.
TEST_F(FileDialogTest, DISABLED_UsesTheDialog) {
  const auto say = [](const QByteArray& text) {
    std::puts(text.constData());
    std::fflush(stdout);
  };
  const auto line = [] {
    char text[4096] = {};
    return std::fgets(text, sizeof text, stdin) ? QByteArray(text).trimmed() : QByteArray("end");
  };
  // Its home is the test's; the end below, as the program's, may leave
  // without removing a folder of its own.
  folder_.remove();
  QWidget* shown = nullptr;
  const TSaidWaits waits(shown, say, line);
  std::unique_ptr<TFileDialog> dialog;
  say("ready");
  for (QByteArray command = line(); command != "end"; command = line()) {
    if (command == "make") {
      dialog = std::make_unique<TFileDialog>(nullptr);
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->show();
      shown = dialog.get();
      Settle();
      say("made");
    } else if (command.startsWith("remember ")) {
      say(RememberInQt(QString::fromUtf8(command.mid(9))) ? "remembered" : "not remembered");
    } else if (command == "qt") {
      QFile file(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(FD("QtProject.conf")));
      say("qt: " + (file.open(QIODevice::ReadOnly) ? file.readAll().replace('\n', ' ') : QByteArray()));
    } else if (command.startsWith("type ")) {
      auto* name = dialog->findChild<QLineEdit*>(FD("fileNameEdit"));
      // Key by key, each once the one before has settled, as a user types:
      // a key whose name waits for its drive (a busy machine's own disk for
      // a moment too) is in once the drive answers, and the typing goes on;
      // one the wait refused ends it.
      for (const QChar key : QString::fromUtf8(command.mid(5))) {
        const QString before = name->text();
        QTest::keyClicks(name, QString(key));
        Settle(); // the wait for a name held back comes right after
        if (name->text() == before) break;
      }
      say("typed: " + name->text().toUtf8());
    } else if (command == "quiet") {
      const QDeadlineTimer deadline(kEventBoundMs);
      Settle();
      while (!WhereDrivesAreAsked().isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(5);
        Settle();
      }
      const QByteArrayList asking = WhereDrivesAreAsked();
      say(asking.isEmpty() ? QByteArray("quiet") : "asking: " + asking.join(", "));
    } else if (command == "accept") {
      QMetaObject::invokeMethod(dialog.get(), "accept");
      const QString name = dialog->findChild<QLineEdit*>(FD("fileNameEdit"))->text();
      say("accepted: " + (dialog->isVisible() ? "(none, the dialog open; its name \"" + name.toUtf8() + "\")"
                                              : dialog->Chosen().toUtf8()));
    } else if (command.startsWith("list ")) {
      dialog->setDirectory(QString::fromUtf8(command.mid(5)));
      const QDeadlineTimer deadline(kEventBoundMs);
      while (!TheListWaitsOnTheDrive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      say(TheListWaitsOnTheDrive() ? "listing: waits on the drive" : "listing: waits on nothing");
    } else if (command == "close") {
      dialog->reject();
      shown = nullptr;
      dialog.reset();
      say("closed");
    }
  }
  EndProgram(0);
}

} // namespace
