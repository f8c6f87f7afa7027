#include "app/SingleInstance.h"
#include "core/ui/Form.h"
#include "tests/support/FileSystemShim.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettledProcess.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QSharedMemory>
#include <QtCore/QSocketNotifier>
#include <QtCore/QSystemSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <array>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A table block of its own, zeroed as a new table is.
struct Block {
  std::array<unsigned char, TRtInstanceTable::BlockSize> bytes{};
  TRtInstanceTable table{bytes.data()};
};

TEST(SingleInstanceTest, TableRegistersWithinTheLimitAndKeepsLaterEntries) {
  Block block;
  EXPECT_TRUE(block.table.Register(100, 1));
  EXPECT_EQ(block.table.Maximum(), 1);
  EXPECT_EQ(block.table.Count(), 1);
  // The bytes as other processes read them: little-endian fields.
  EXPECT_EQ(block.bytes[0], 1);
  EXPECT_EQ(block.bytes[2], 1);
  EXPECT_EQ(block.bytes[4], 100);
  // Beyond the limit the process is refused but entered, so its end removes it.
  EXPECT_FALSE(block.table.Register(200, 5));
  EXPECT_EQ(block.table.Maximum(), 1); // the first registration fixed it
  EXPECT_EQ(block.table.ProcessId(1), 200u);
  EXPECT_TRUE(block.table.Unregister(200));
  EXPECT_FALSE(block.table.Unregister(200));
  EXPECT_EQ(block.table.Count(), 1);
  EXPECT_EQ(block.table.ProcessId(0), 100u);
  EXPECT_EQ(block.table.ProcessId(1), 0u);
  EXPECT_EQ(block.table.ProcessId(-1), 0u);
}

TEST(SingleInstanceTest, TableRemovalKeepsTheOrder) {
  Block block;
  for (quint32 pid : {11, 22, 33, 44})
    block.table.Register(pid, 4);
  EXPECT_TRUE(block.table.Unregister(22));
  ASSERT_EQ(block.table.Count(), 3);
  EXPECT_EQ(block.table.ProcessId(0), 11u);
  EXPECT_EQ(block.table.ProcessId(1), 33u);
  EXPECT_EQ(block.table.ProcessId(2), 44u);
  EXPECT_EQ(block.table.DropEntries([](quint32 pid) { return pid != 33; }), 2);
  ASSERT_EQ(block.table.Count(), 1);
  EXPECT_EQ(block.table.ProcessId(0), 33u);
}

TEST(SingleInstanceTest, FullTableRefusesWithoutWritingPastItsEnd) {
  // A guard byte right after the block catches a write past the last entry.
  std::array<unsigned char, TRtInstanceTable::BlockSize + 4> bytes{};
  bytes.back() = 0xAB;
  TRtInstanceTable table(bytes.data());
  for (int i = 0; i < TRtInstanceTable::Capacity; ++i)
    table.Register(quint32(1000 + i), 1);
  EXPECT_EQ(table.Count(), TRtInstanceTable::Capacity);
  EXPECT_FALSE(table.Register(99999, 1));
  EXPECT_EQ(table.Count(), TRtInstanceTable::Capacity);
  EXPECT_EQ(table.ProcessId(TRtInstanceTable::Capacity - 1), quint32(1000 + TRtInstanceTable::Capacity - 1));
  for (size_t i = TRtInstanceTable::BlockSize; i < bytes.size() - 1; ++i)
    EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes.back(), 0xAB);
  // A damaged count is never read beyond the block either.
  bytes[2] = 0xFF;
  bytes[3] = 0xFF;
  EXPECT_EQ(table.ProcessId(300), 0u);
  EXPECT_FALSE(table.Unregister(12345));
}

TEST(SingleInstanceTest, BaseNameFromThePath) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Program Files\\App\\Vimek.exe", "RTC:_PROGRAM FILES_APP_VIMEK.EXE"},
      {"/opt/vimek/Vimek", "RT/OPT/VIMEK/VIMEK"},
      {"/opt/rybári/Vimek", "RT/OPT/RYBÁRI/VIMEK"},
  };
  for (const auto& [path, name] : cases)
    EXPECT_EQ(InstanceBaseName(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
  // Another letter case names the same instance; another folder does not.
  TRtAppInstances a(QStringLiteral("/tmp/x/Vimek")), b(QStringLiteral("/TMP/X/vimek")),
      c(QStringLiteral("/tmp/y/Vimek"));
  EXPECT_EQ(a.TableKeyFile(), b.TableKeyFile());
  EXPECT_NE(a.TableKeyFile(), c.TableKeyFile());
  EXPECT_EQ(QFileInfo(a.ServerName(1)).fileName(), QFileInfo(b.ServerName(1)).fileName());
  EXPECT_NE(QFileInfo(a.ServerName(1)).fileName(), QFileInfo(c.ServerName(1)).fileName());
}

// What a start said: "ready" (it runs, guarded or not) or "refused", and
// the file that keys its table.
struct TStart {
  QString Outcome;
  bool Guarded = false;
  QString Table;
};

TStart Outcome(THelperProcess& process) {
  TStart start;
  start.Table = process.WaitForLine(QStringLiteral("table")).mid(5).trimmed();
  start.Guarded = process.WaitForLine(QStringLiteral("guarded=")) == QStringLiteral("guarded=1");
  for (QDeadlineTimer deadline(kEventBoundMs); start.Outcome.isEmpty() && !deadline.hasExpired();) {
    if (process.canReadLine()) {
      const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
      if (line == QStringLiteral("ready") || line == QStringLiteral("refused")) start.Outcome = line;
    } else if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
      break;
    }
  }
  return start;
}

void Quit(THelperProcess& process) {
  process.Send("quit");
  EXPECT_TRUE(process.waitForFinished(kEventBoundMs));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

void KillHard(THelperProcess& process) {
  process.kill();
  ASSERT_TRUE(process.waitForFinished(kEventBoundMs));
}

// The instance a helper process plays, started by the two-process test below
// through the test executable itself.
TEST(SingleInstanceHelper, DISABLED_Run) {
  const QString path = qEnvironmentVariable("VIMEK_GUARD_PATH");
  ASSERT_FALSE(path.isEmpty());
  auto instances = std::make_unique<TRtAppInstances>(path);
  std::printf("table %s\nguarded=%d\n", qPrintable(instances->TableKeyFile()), int(instances->Guarded()));
  std::fflush(stdout);
  if (!instances->EnsureSingleInstance()) {
    std::printf("refused\nsilent %u\n", instances->SilentInstance());
    std::fflush(stdout);
    return; // the controller's end unregisters; the process ends with 0
  }
  TForm window;
  window.SetCaption(QStringLiteral("first"));
  window.showMinimized();
  QObject::connect(instances.get(), &TRtAppInstances::ActivationRequested, &window, [&] {
    std::printf("activated minimized=%d active=%d\n", int(window.isMinimized()),
                int(QApplication::activeWindow() == &window));
    std::fflush(stdout);
  });
  // Until the test says "quit", or its end closes the input.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QEventLoop loop;
  QObject::connect(&input, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  std::printf("ready\n");
  std::fflush(stdout);
  loop.exec();
}

// A user's session played in a PID namespace of its own, of which the
// helper is the first process: there the test can hand the id of a killed
// program to another process of the user, which is no program, since the
// namespace gives out the id after the last one given, and that can be set.
// Then two more starts; the helper says what became of each.
TEST(SingleInstanceHelper, DISABLED_IdOfAKilledProgramTakenByAnotherProcess) {
  THelperProcess killedProgram;
  ASSERT_TRUE(killedProgram.Start(QStringLiteral("SingleInstanceHelper.DISABLED_Run")));
  ASSERT_EQ(killedProgram.WaitForLine(QStringLiteral("ready")), QStringLiteral("ready"));
  const qint64 killed = killedProgram.processId();
  KillHard(killedProgram);
  // Another id may be given meanwhile (a thread's): aimed again.
  QProcess other;
  for (int attempt = 0; attempt < 20 && other.processId() != killed; ++attempt) {
    if (other.state() != QProcess::NotRunning) {
      other.kill();
      other.waitForFinished(30000);
    }
    QFile last(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    ASSERT_TRUE(last.open(QIODevice::WriteOnly)) << last.errorString().toStdString();
    ASSERT_GT(last.write(QByteArray::number(killed - 1)), 0);
    last.close();
    other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(other.waitForStarted(30000));
  }
  std::printf("other %lld killed %lld\n", other.processId(), killed);
  std::fflush(stdout);
  THelperProcess next, again;
  ASSERT_TRUE(next.Start(QStringLiteral("SingleInstanceHelper.DISABLED_Run")));
  std::printf("next %s\n", qPrintable(Outcome(next).Outcome));
  std::fflush(stdout);
  ASSERT_TRUE(again.Start(QStringLiteral("SingleInstanceHelper.DISABLED_Run")));
  std::printf("again %s\n", qPrintable(Outcome(again).Outcome));
  std::fflush(stdout);
  EXPECT_TRUE(again.waitForFinished(kEventBoundMs));
  std::printf("next %s\n", qPrintable(next.WaitForLine(QStringLiteral("activated"))));
  std::fflush(stdout);
  Quit(next);
  other.kill();
  other.waitForFinished(30000);
}

class TwoProcessesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    path = folder.filePath(QStringLiteral("Vimek"));
  }

  bool Start(THelperProcess& process, const QMap<QString, QString>& environment = {}) {
    QMap<QString, QString> guarded = environment;
    guarded.insert(QStringLiteral("VIMEK_GUARD_PATH"), path);
    return process.Start(QStringLiteral("SingleInstanceHelper.DISABLED_Run"), guarded);
  }

  QTemporaryDir folder;
  QString path;
};

// The user's state folder: the test's own, or one whose path has 200 bytes,
// so that a socket named by its path would pass the 107 bytes of a socket's
// address.
struct StateFolderCase {
  const char* name;
  int pathBytes; // 0: the test's own
};

class ActivationTest : public TwoProcessesTest, public ::testing::WithParamInterface<StateFolderCase> {
protected:
  void SetUp() override {
    TwoProcessesTest::SetUp();
    if (GetParam().pathBytes == 0) return;
    const QString base = folder.filePath(QStringLiteral("s"));
    const QString state = base + QString(GetParam().pathBytes - QFile::encodeName(base).size(), QLatin1Char('s'));
    ASSERT_EQ(QFile::encodeName(state).size(), GetParam().pathBytes);
    ASSERT_TRUE(QDir().mkpath(state));
    // The helpers take the test's state folder.
    state_.emplace("XDG_STATE_HOME", state);
  }

  std::optional<TScopedEnvironment> state_;
};

TEST_P(ActivationTest, SecondStartActivatesTheFirstAndEndsWithZero) {
  THelperProcess first;
  ASSERT_TRUE(Start(first));
  ASSERT_EQ(first.WaitForLine(QStringLiteral("ready")), QStringLiteral("ready"));

  THelperProcess second;
  ASSERT_TRUE(Start(second));
  ASSERT_TRUE(second.waitForFinished(kEventBoundMs));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  const QString secondOutput = QString::fromLocal8Bit(second.readAllStandardOutput());
  EXPECT_TRUE(secondOutput.contains(QLatin1String("refused")));
  EXPECT_FALSE(secondOutput.contains(QLatin1String("ready"))); // it never showed a window

  // The first one was restored from minimised and came to the front.
  EXPECT_EQ(first.WaitForLine(QStringLiteral("activated")), QStringLiteral("activated minimized=0 active=1"));
  TRtAppInstances observer(path);
  EXPECT_EQ(observer.InstanceCount(), 1);
  EXPECT_EQ(observer.InstanceProcessId(0), quint32(first.processId()));

  Quit(first);
  EXPECT_EQ(observer.InstanceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(StateFolders, ActivationTest,
                         ::testing::Values(StateFolderCase{"own", 0}, StateFolderCase{"pathOf200Bytes", 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoProcessesTest, TwoStartsAtOnceLeaveExactlyOneRunning) {
  THelperProcess a, b;
  ASSERT_TRUE(Start(a));
  ASSERT_TRUE(Start(b));
  // The refused one ends by itself; the other waits for "quit".
  THelperProcess* refused = nullptr;
  QDeadlineTimer deadline(kEventBoundMs);
  while (!refused && !deadline.hasExpired()) {
    for (THelperProcess* p : {&a, &b})
      if (p->waitForFinished(50)) refused = p;
  }
  ASSERT_NE(refused, nullptr);
  THelperProcess* running = refused == &a ? &b : &a;
  EXPECT_EQ(refused->exitCode(), 0);
  EXPECT_TRUE(QString::fromLocal8Bit(refused->readAllStandardOutput()).contains(QLatin1String("refused")));
  EXPECT_EQ(running->WaitForLine(QStringLiteral("ready")), QStringLiteral("ready"));
  EXPECT_EQ(running->state(), QProcess::Running);
  running->write("quit\n");
  ASSERT_TRUE(running->waitForFinished(kEventBoundMs));
}

// Starts at once (a user clicking the program's icon again and again) on a
// state folder on slow storage: every file operation there waits, so the
// starts wait for each other's lock again and again. Each time one program
// runs, and the others bring its window back, the first's when one ran.
class BurstTest : public TwoProcessesTest, public ::testing::WithParamInterface<bool> {
protected:
  static constexpr int kStarts = 10;
  static constexpr int kSlowMilliseconds = 80;

  void SetUp() override {
    TwoProcessesTest::SetUp();
    state = folder.filePath(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state));
    state_.emplace("XDG_STATE_HOME", state);
  }
  bool StartSlowly(THelperProcess& process) {
    return Start(process, SlowFileSystemEnvironment(state, kSlowMilliseconds));
  }

  QString state;
  std::optional<TScopedEnvironment> state_;
};

TEST_P(BurstTest, TenStartsAtOnceLeaveOneProgramAndBringItsWindowBack) {
  const bool oneRuns = GetParam();
  THelperProcess first;
  if (oneRuns) {
    ASSERT_TRUE(StartSlowly(first));
    ASSERT_EQ(Outcome(first).Outcome, QStringLiteral("ready"));
  }
  std::array<THelperProcess, kStarts> starts;
  for (THelperProcess& start : starts)
    ASSERT_TRUE(StartSlowly(start));
  QList<THelperProcess*> running;
  if (oneRuns) running.append(&first);
  for (THelperProcess& start : starts) {
    const QString outcome = Outcome(start).Outcome;
    if (outcome == QStringLiteral("ready")) {
      running.append(&start);
      continue;
    }
    EXPECT_EQ(outcome, QStringLiteral("refused")) << start.readAllStandardError().toStdString();
    EXPECT_TRUE(start.waitForFinished(kEventBoundMs));
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.exitCode(), 0);
  }
  ASSERT_EQ(running.size(), 1);
  EXPECT_EQ(running[0]->WaitForLine(QStringLiteral("activated")), QStringLiteral("activated minimized=0 active=1"));
  TRtAppInstances observer(path);
  EXPECT_EQ(observer.InstanceCount(), 1);
  EXPECT_EQ(observer.InstanceProcessId(0), quint32(running[0]->processId()));
  Quit(*running[0]);
}

INSTANTIATE_TEST_SUITE_P(SlowStateFolder, BurstTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "whileOneRuns" : "whileNoneRuns"; });

// After a crash another process of the user took the dead program's id: the
// entry it left is no running program, so the next start runs, and the one
// after it brings its window back.
TEST_F(TwoProcessesTest, AKilledProgramsIdTakenByAnotherProcessStopsNoStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "a PID namespace of its own needs root";
  THelperProcess session;
  ASSERT_TRUE(session.Start(
      QStringLiteral("SingleInstanceHelper.DISABLED_IdOfAKilledProgramTakenByAnotherProcess"),
      {{QStringLiteral("VIMEK_GUARD_PATH"), path}},
      {QStringLiteral("unshare"), QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc")}));
  const QStringList ids = session.WaitForLine(QStringLiteral("other ")).split(QLatin1Char(' '));
  ASSERT_EQ(ids.size(), 4) << session.readAllStandardOutput().toStdString();
  EXPECT_EQ(ids[1], ids[3]) << "the killed program's id was given to the other process";
  EXPECT_EQ(session.WaitForLine(QStringLiteral("next ")), QStringLiteral("next ready"));
  EXPECT_EQ(session.WaitForLine(QStringLiteral("again ")), QStringLiteral("again refused"));
  EXPECT_EQ(session.WaitForLine(QStringLiteral("next ")), QStringLiteral("next activated minimized=0 active=1"));
  ASSERT_TRUE(session.waitForFinished(kEventBoundMs));
  EXPECT_EQ(session.exitCode(), 0) << session.readAllStandardOutput().toStdString();
}

// A running program that cannot be reached (its listener's socket went): a
// start goes on rather than end with nothing shown, and its log says why;
// the start after it reaches the one that went on.
TEST_F(TwoProcessesTest, AStartThatReachesNoRunningProgramGoesOnAndSaysWhy) {
  THelperProcess first, second, third;
  ASSERT_TRUE(Start(first));
  ASSERT_EQ(Outcome(first).Outcome, QStringLiteral("ready"));
  const TRtAppInstances observer(path);
  ASSERT_TRUE(QFile::remove(observer.ServerName(quint32(first.processId()))));

  ASSERT_TRUE(Start(second));
  EXPECT_EQ(Outcome(second).Outcome, QStringLiteral("ready"));
  ASSERT_TRUE(Start(third));
  EXPECT_EQ(Outcome(third).Outcome, QStringLiteral("refused"));
  EXPECT_TRUE(third.waitForFinished(kEventBoundMs));
  EXPECT_EQ(second.WaitForLine(QStringLiteral("activated")), QStringLiteral("activated minimized=0 active=1"));
  Quit(second);
  Quit(first);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                  .contains(QStringLiteral("Program už beží, ale jeho okno sa nepodarilo privolať; spúšťa sa ďalší.")));
}

// A running program that takes the request but cannot answer (stopped; one
// in the fault handler is the same to the others) does not end a start in
// silence: the start asks for a few seconds and names it, for the user to
// be told; once that program has ended, the next start goes on.
TEST_F(TwoProcessesTest, AStartNamesARunningProgramThatDoesNotAnswer) {
  THelperProcess first, second, third;
  ASSERT_TRUE(Start(first));
  ASSERT_EQ(Outcome(first).Outcome, QStringLiteral("ready"));
  const qint64 stopped = first.processId();
  ASSERT_EQ(::kill(pid_t(stopped), SIGSTOP), 0);
  ASSERT_TRUE(WaitUntilStopped(pid_t(stopped))) << "the program does not stop";
  ASSERT_TRUE(Start(second));
  EXPECT_EQ(Outcome(second).Outcome, QStringLiteral("refused"));
  ASSERT_TRUE(second.waitForFinished(kEventBoundMs));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(
      QString::fromLocal8Bit(second.readAllStandardOutput()).contains(QStringLiteral("silent %1\n").arg(stopped)));

  // Killed while the next start may be asking it.
  ASSERT_TRUE(Start(third));
  KillHard(first);
  EXPECT_EQ(Outcome(third).Outcome, QStringLiteral("ready")) << third.readAllStandardError().toStdString();
  Quit(third);
}

TEST_F(TwoProcessesTest, KilledInstanceDoesNotBlockTheNextStart) {
  THelperProcess first;
  ASSERT_TRUE(Start(first));
  ASSERT_EQ(first.WaitForLine(QStringLiteral("ready")), QStringLiteral("ready"));
  const quint32 killed = quint32(first.processId());
  first.kill();
  ASSERT_TRUE(first.waitForFinished(kEventBoundMs));

  TRtAppInstances next(path);
  EXPECT_EQ(next.InstanceProcessId(0), killed); // left behind, with its listener's socket
  EXPECT_TRUE(QFile::exists(next.ServerName(killed)));
  EXPECT_TRUE(next.EnsureSingleInstance());
  EXPECT_FALSE(QFile::exists(next.ServerName(killed)));
  EXPECT_EQ(next.InstanceCount(), 1);
  EXPECT_EQ(next.InstanceProcessId(0), quint32(QCoreApplication::applicationPid()));
  EXPECT_TRUE(next.EnsureSingleInstance()); // asking again in the same process keeps the answer
  EXPECT_EQ(next.InstanceCount(), 1);
}

TEST_F(TwoProcessesTest, AnnouncementsReachRegisteredInstances) {
  TRtAppInstances own(path);
  QList<std::pair<int, quint32>> seen;
  QObject::connect(&own, &TRtAppInstances::Notified, [&](int kind, quint32 value) { seen.append({kind, value}); });
  ASSERT_TRUE(own.RegisterInstance(2));
  THelperProcess other;
  ASSERT_TRUE(Start(other));
  ASSERT_EQ(other.WaitForLine(QStringLiteral("ready")), QStringLiteral("ready"));
  const quint32 pid = quint32(other.processId());
  other.write("quit\n");
  ASSERT_TRUE(other.waitForFinished(kEventBoundMs));
  QDeadlineTimer deadline(kEventBoundMs);
  while (seen.size() < 3 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const quint32 self = quint32(QCoreApplication::applicationPid());
  const QList<std::pair<int, quint32>> expected = {{TRtAppInstances::InstanceStarted, self},
                                                   {TRtAppInstances::InstanceStarted, pid},
                                                   {TRtAppInstances::InstanceEnded, pid}};
  EXPECT_EQ(seen, expected);
}

// The helper of another account that leaves the guard's objects as the
// program made them before their names carried the user: named after the
// program's path alone, the account's own (0600), and left behind when it is
// killed.
TEST(SingleInstanceHelper, DISABLED_MakesTheObjectsOfThePathAlone) {
  const QString base = InstanceBaseName(qEnvironmentVariable("VIMEK_GUARD_PATH"));
  QSystemSemaphore lock(base + QStringLiteral("_Otx"), 1, QSystemSemaphore::Create);
  QSharedMemory table(base + QStringLiteral("_Map"));
  const bool made = lock.error() == QSystemSemaphore::NoError && table.create(TRtInstanceTable::BlockSize);
  std::printf("made %d\n", int(made));
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QEventLoop loop;
  QObject::connect(&input, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  loop.exec();
}

// Two local accounts (a branch's treasurer and secretary on one office
// computer) start one installed program, each with a home of his own. The
// accounts are uids the test runs its helpers as (setpriv), so it runs as
// root, as CI does.
class TwoAccountsTest : public ::testing::Test {
protected:
  static constexpr uid_t kTreasurer = 4251;
  static constexpr uid_t kSecretary = 4252;

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the two accounts are uids only root can run helpers as";
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    // The one program both start, in a folder both may read.
    path = folder.filePath(QStringLiteral("Vimek"));
    for (uid_t uid : {kTreasurer, kSecretary}) {
      const QString home = Home(uid);
      ASSERT_TRUE(QDir().mkpath(home));
      ASSERT_EQ(::chown(QFile::encodeName(home).constData(), uid, uid), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
    }
  }

  QString Home(uid_t uid) const { return folder.filePath(QStringLiteral("home-%1").arg(uid)); }

  // Starts the program's guard as the account, with its own home and state.
  bool StartAs(THelperProcess& process, uid_t uid, const QString& helper = QStringLiteral("DISABLED_Run"),
               const QString& state = QString()) {
    return process.Start(
        QStringLiteral("SingleInstanceHelper.") + helper,
        {{QStringLiteral("VIMEK_GUARD_PATH"), path},
         {QStringLiteral("HOME"), Home(uid)},
         {QStringLiteral("XDG_STATE_HOME"), state.isEmpty() ? Home(uid) + QStringLiteral("/.local/state") : state},
         {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}},
        {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
         QStringLiteral("--clear-groups")});
  }

  QTemporaryDir folder;
  QString path;
};

TEST_F(TwoAccountsTest, EachAccountStartsWhileTheOthersRunsAndAfterItWasKilled) {
  THelperProcess treasurer, secretary, again, afterKill;
  ASSERT_TRUE(StartAs(treasurer, kTreasurer));
  const TStart first = Outcome(treasurer);
  EXPECT_EQ(first.Outcome, QStringLiteral("ready"));
  EXPECT_TRUE(first.Guarded);
  // The guard's objects are the treasurer's alone, in his home.
  EXPECT_TRUE(first.Table.startsWith(Home(kTreasurer) + QLatin1Char('/'))) << first.Table.toStdString();

  ASSERT_TRUE(StartAs(secretary, kSecretary));
  const TStart second = Outcome(secretary);
  EXPECT_EQ(second.Outcome, QStringLiteral("ready")) << secretary.readAllStandardError().toStdString();
  EXPECT_TRUE(second.Guarded);

  // The rule still holds for each account: the treasurer's second start
  // brings his running program to the front and ends.
  ASSERT_TRUE(StartAs(again, kTreasurer));
  EXPECT_EQ(Outcome(again).Outcome, QStringLiteral("refused"));
  ASSERT_TRUE(again.waitForFinished(kEventBoundMs));
  EXPECT_EQ(again.exitCode(), 0);
  EXPECT_TRUE(treasurer.WaitForLine(QStringLiteral("activated")).startsWith(QStringLiteral("activated")));

  // The secretary's program killed (its session ended badly): nothing it
  // left stops his next start, nor the treasurer's running one.
  KillHard(secretary);
  ASSERT_TRUE(StartAs(afterKill, kSecretary));
  const TStart restarted = Outcome(afterKill);
  EXPECT_EQ(restarted.Outcome, QStringLiteral("ready")) << afterKill.readAllStandardError().toStdString();
  EXPECT_TRUE(restarted.Guarded);
  EXPECT_EQ(treasurer.state(), QProcess::Running);
  Quit(afterKill);
  Quit(treasurer);
}

// The treasurer's program killed, its process id given to the secretary's
// program (ids are reused): that entry is no instance of the treasurer's.
TEST_F(TwoAccountsTest, AKilledProgramsIdNowAnotherAccountsStopsNoStart) {
  THelperProcess treasurer, secretary, next;
  ASSERT_TRUE(StartAs(treasurer, kTreasurer));
  const TStart first = Outcome(treasurer);
  ASSERT_EQ(first.Outcome, QStringLiteral("ready"));
  ASSERT_TRUE(StartAs(secretary, kSecretary));
  ASSERT_EQ(Outcome(secretary).Outcome, QStringLiteral("ready"));
  const quint32 killed = quint32(treasurer.processId());
  KillHard(treasurer);
  // The entry the killed program left now names the secretary's process.
  const int id = ::shmget(::ftok(QFile::encodeName(first.Table).constData(), 'Q'), 0, 0);
  ASSERT_GE(id, 0);
  void* block = ::shmat(id, nullptr, 0);
  ASSERT_NE(block, reinterpret_cast<void*>(-1));
  TRtInstanceTable table(block);
  EXPECT_TRUE(table.Unregister(killed));
  table.Register(quint32(secretary.processId()), 1);
  ASSERT_EQ(::shmdt(block), 0);

  ASSERT_TRUE(StartAs(next, kTreasurer));
  const TStart restarted = Outcome(next);
  EXPECT_EQ(restarted.Outcome, QStringLiteral("ready")) << next.readAllStandardError().toStdString();
  EXPECT_TRUE(restarted.Guarded);
  Quit(next);
  Quit(secretary);
}

TEST_F(TwoAccountsTest, ObjectsTheUserCannotOpenAreNoReasonNotToStart) {
  // The secretary's program of the earlier kind left the objects named
  // after the path alone, his own, when it was killed.
  THelperProcess earlier;
  ASSERT_TRUE(StartAs(earlier, kSecretary, QStringLiteral("DISABLED_MakesTheObjectsOfThePathAlone")));
  const auto removeEarlier = qScopeGuard([base = InstanceBaseName(path)] {
    // Opened to be made, they are this process's to remove as it lets go:
    // the lock, the table's block and the block's own lock.
    {
      QSharedMemory table(base + QStringLiteral("_Map"));
      table.attach();
    }
    for (const char* suffix : {"_Otx", "_Map"})
      QSystemSemaphore(base + QLatin1String(suffix), 1, QSystemSemaphore::Create);
  });
  ASSERT_EQ(earlier.WaitForLine(QStringLiteral("made")), QStringLiteral("made 1"));
  KillHard(earlier);

  THelperProcess treasurer;
  ASSERT_TRUE(StartAs(treasurer, kTreasurer));
  const TStart first = Outcome(treasurer);
  EXPECT_EQ(first.Outcome, QStringLiteral("ready")) << treasurer.readAllStandardError().toStdString();
  EXPECT_TRUE(first.Guarded);
  // Killed, his program leaves its table under its key; someone else then
  // holds a block under that key that the treasurer may not open.
  KillHard(treasurer);
  ASSERT_FALSE(first.Table.isEmpty());
  const key_t key = ::ftok(QFile::encodeName(first.Table).constData(), 'Q');
  ASSERT_NE(key, key_t(-1));
  if (const int left = ::shmget(key, 0, 0); left >= 0) ASSERT_EQ(::shmctl(left, IPC_RMID, nullptr), 0);
  const int foreign = ::shmget(key, TRtInstanceTable::BlockSize, IPC_CREAT | IPC_EXCL | 0600);
  ASSERT_GE(foreign, 0);
  THelperProcess next, second;
  ASSERT_TRUE(StartAs(next, kTreasurer));
  const TStart afterward = Outcome(next);
  EXPECT_EQ(afterward.Outcome, QStringLiteral("ready")) << next.readAllStandardError().toStdString();
  // A table of his own is made anew, so the rule holds again.
  EXPECT_TRUE(afterward.Guarded);
  ASSERT_TRUE(StartAs(second, kTreasurer));
  EXPECT_EQ(Outcome(second).Outcome, QStringLiteral("refused"));
  EXPECT_TRUE(second.waitForFinished(kEventBoundMs));
  Quit(next);
  EXPECT_EQ(::shmctl(foreign, IPC_RMID, nullptr), 0);

  // A state folder that is not his (the secretary's) cannot hold the guard:
  // the program starts unguarded and its log says why, in Slovak.
  THelperProcess elsewhere;
  ASSERT_TRUE(StartAs(elsewhere, kTreasurer, QStringLiteral("DISABLED_Run"), Home(kSecretary)));
  const TStart unguarded = Outcome(elsewhere);
  EXPECT_EQ(unguarded.Outcome, QStringLiteral("ready"));
  EXPECT_FALSE(unguarded.Guarded);
  Quit(elsewhere);
  EXPECT_TRUE(QString::fromUtf8(elsewhere.readAllStandardError())
                  .contains(QStringLiteral("Kontrola, či program už beží, sa vynecháva")));
}

} // namespace
