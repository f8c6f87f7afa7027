#include "platform/Shell.h"
#include "platform/base/StartedPrograms.h"
#include "tests/support/EventBound.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SettledProcess.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A program the program starts holds its standard input, output and error
// and nothing else of the program's, whatever the program holds without
// close-on-exec (as the embedded database engine opens its files), with no
// signal blocked; one that cannot run says why.

namespace {

#define CS(text) QStringLiteral(text)

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A field of /proc/<process>/status ("SigBlk").
QByteArray StatusField(pid_t process, const QByteArray& field) {
  for (const QByteArray& line : ReadAll(CS("/proc/%1/status").arg(process)).split('\n'))
    if (line.startsWith(QByteArray(field + ':'))) return line.mid(field.size() + 1).trimmed();
  return {};
}

// The descriptors `process` holds, by number. For the program's own
// processes alone (the watcher runs the program's code, never an exec'd
// loader's), whose descriptors are theirs to settle.
QStringList DescriptorsOf(pid_t process) {
  QStringList numbers =
      QDir(CS("/proc/%1/fd").arg(process)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  std::sort(numbers.begin(), numbers.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  return numbers;
}

// Its session (the sixth field of /proc/<process>/stat).
QByteArray SessionOf(pid_t process) {
  const QByteArray stat = ReadAll(CS("/proc/%1/stat").arg(process));
  return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(3);
}

// What the program holds when it starts a child: a file open without
// close-on-exec and locked, and the termination signals blocked on the
// starting thread (as the program blocks them on every thread).
class ChildStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    held_ = ::open(QFile::encodeName(folder_.filePath(CS("Vimek.fdb"))).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held_, 3);
    ASSERT_EQ(::flock(held_, LOCK_EX), 0);
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigaddset(&termination, SIGINT);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &termination, &before_), 0);
  }
  void TearDown() override {
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    ::close(held_);
  }

  QTemporaryDir folder_;
  int held_ = -1;
  sigset_t before_{};
};

// Awaited (the child is the caller's) and apart (a child of a child that
// ends, in a session of its own): the program, once settled, holds nothing
// of the caller's but its standard three, no signal blocked, and SIGTERM
// ends it; the program's own run keeps the termination signals blocked
// where asked, and SIGKILL ends it.
TEST_F(ChildStartTest, TheChildHoldsNothingOfTheCallersButItsStandardThreeAndNoBlockedSignal) {
  const QString noted = folder_.filePath(CS("pid"));
  const struct {
    const char* what;
    bool awaited, keepBlocked;
    QByteArray blocked; // SigBlk: SIGINT and SIGTERM are bits 1 and 14
  } modes[] = {
      {"awaited", true, false, "0000000000000000"},
      {"apart", false, false, "0000000000000000"},
      {"awaited, its blocked signals kept", true, true, "0000000000004002"},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.what);
    const bool awaited = mode.awaited;
    QFile::remove(noted);
    const TProgramArguments argv(
        CS("sh"), {CS("-c"), CS("echo $$ > '") + noted + CS("'; ") + QLatin1String(kSelfStoppingScript)});
    pid_t child = 0;
    TChildStart start = argv.Start();
    start.KeepBlockedSignals = mode.keepBlocked;
    ASSERT_EQ(StartChild(start, awaited ? &child : nullptr), 0);
    const QDeadlineTimer deadline(kEventBoundMs);
    while (!ReadAll(noted).endsWith('\n') && !deadline.hasExpired())
      QThread::msleep(5);
    const pid_t program = pid_t(ReadAll(noted).trimmed().toInt());
    ASSERT_GT(program, 0);
    if (awaited) EXPECT_EQ(program, child);
    ASSERT_TRUE(WaitUntilStopped(program)) << "it does not settle";
    EXPECT_EQ(HeldOf(program, ::getpid()), QStringList());
    EXPECT_EQ(StatusField(program, "SigBlk"), mode.blocked);
    EXPECT_EQ(StatusField(program, "PPid") == QByteArray::number(::getpid()), awaited);
    EXPECT_EQ(SessionOf(program) == SessionOf(::getpid()), awaited);
    const int end = mode.keepBlocked ? SIGKILL : SIGTERM;
    ASSERT_EQ(::kill(program, end), 0);
    ASSERT_EQ(::kill(program, SIGCONT), 0);
    if (awaited) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == end) << status;
    } else {
      while (::kill(program, 0) == 0 && !deadline.hasExpired())
        QThread::msleep(5);
      EXPECT_NE(::kill(program, 0), 0) << "SIGTERM does not end it";
    }
  }
  // The program's own file is still locked by it alone.
  const int other = ::open(QFile::encodeName(folder_.filePath(CS("Vimek.fdb"))).constData(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1);
  ::close(other);
}

// A program that cannot run is told by its error, awaited or apart.
TEST_F(ChildStartTest, AProgramThatCannotRunIsToldByItsError) {
  const QString plain = folder_.filePath(CS("plain"));
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0);
  file.close();
  const struct {
    const char* what;
    QString program;
    int error;
  } cases[] = {
      {"no such name in PATH", CS("vimek-no-such-program"), ENOENT},
      {"no such file", folder_.filePath(CS("missing")), ENOENT},
      {"a file that may not be run", plain, EACCES},
  };
  for (const auto& c : cases)
    for (const bool awaited : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (awaited ? ", awaited" : ", apart"));
      const TProgramArguments argv(c.program, {});
      pid_t child = 0;
      EXPECT_EQ(StartChild(argv.Start(), awaited ? &child : nullptr), c.error);
      EXPECT_EQ(child, 0);
    }
}

// The standard output it is given is its standard output, and only that
// descriptor of the caller's goes with it.
TEST_F(ChildStartTest, TheOutputItIsGivenIsItsStandardOutput) {
  int ends[2] = {};
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const TProgramArguments argv(CS("sh"), {CS("-c"), CS("echo said; ls /proc/self/fd | wc -l")});
  TChildStart start = argv.Start();
  start.Output = ends[1];
  pid_t child = 0;
  ASSERT_EQ(StartChild(start, &child), 0);
  ::close(ends[1]);
  QByteArray output;
  char chunk[256];
  for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;)
    output.append(chunk, got);
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // ls's own four: 0, 1 (a pipe to wc), 2 and the folder it lists.
  EXPECT_EQ(output, "said\n4\n");
}

// Started apart with its end told: the program runs in a session of its
// own, the child of a watcher that holds nothing of the caller's but the
// descriptor of the end's report (not the caller's locked file), and its
// wait status comes there as it ends; neither is the caller's child.
TEST_F(ChildStartTest, AProgramStartedApartTellsItsEndThroughAWatcher) {
  const QString noted = folder_.filePath(CS("pid"));
  int ends[2] = {};
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const TProgramArguments argv(CS("sh"), {CS("-c"), CS("echo $$ > '") + noted + CS("'; exec sleep 600")});
  TChildStart start = argv.Start();
  start.EndReport = ends[1];
  ASSERT_EQ(StartChild(start, nullptr), 0);
  ::close(ends[1]);
  const QDeadlineTimer deadline(kEventBoundMs);
  while (!ReadAll(noted).endsWith('\n') && !deadline.hasExpired())
    QThread::msleep(5);
  const pid_t program = pid_t(ReadAll(noted).trimmed().toInt());
  ASSERT_GT(program, 0);
  // The caller's child that started the watcher has ended: neither is the caller's to reap.
  const pid_t watcher = pid_t(StatusField(program, "PPid").toInt());
  EXPECT_NE(watcher, ::getpid());
  EXPECT_NE(StatusField(watcher, "PPid"), QByteArray::number(::getpid()));
  EXPECT_NE(SessionOf(program), SessionOf(::getpid()));
  // The watcher lets go of the rest as soon as it has started the program.
  const QStringList reportOnly{QString::number(ends[1])};
  while (DescriptorsOf(watcher) != reportOnly && !deadline.hasExpired())
    QThread::msleep(5);
  EXPECT_EQ(DescriptorsOf(watcher), reportOnly);
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  pollfd end{ends[0], POLLIN, 0};
  ASSERT_EQ(::poll(&end, 1, kEventBoundMs), 1) << "its end is not told";
  int status = 0;
  EXPECT_EQ(::read(ends[0], &status, sizeof status), ssize_t(sizeof status));
  ::close(ends[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// The standard input it is given is its standard input.
TEST_F(ChildStartTest, TheInputItIsGivenIsItsStandardInput) {
  int in[2] = {}, out[2] = {};
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  struct stat given {};
  ASSERT_EQ(::fstat(in[0], &given), 0);
  const TProgramArguments argv(CS("sh"), {CS("-c"), CS("readlink /proc/self/fd/0")});
  TChildStart start = argv.Start();
  start.Input = in[0];
  start.Output = out[1];
  pid_t child = 0;
  ASSERT_EQ(StartChild(start, &child), 0);
  for (const int end : {in[0], in[1], out[1]})
    ::close(end);
  QByteArray output;
  char chunk[256];
  for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;)
    output.append(chunk, got);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(output, "pipe:[" + QByteArray::number(quint64(given.st_ino)) + "]\n");
}

// The desktop's program is handed a local file by its path and an address
// as it is written.
TEST(ShellTest, OpenUrlHandsFilesAndAddressesToTheDesktopsProgram) {
  QTemporaryDir dir;
  const QString bin = dir.filePath(CS("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString log = dir.filePath(CS("opened.txt"));
  QFile opener(bin + CS("/xdg-open"));
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(log) + "'\n");
  opener.close();
  ASSERT_TRUE(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QString document = dir.filePath(CS("a b.pdf"));
  QFile pdf(document);
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  pdf.close();
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin));
  EXPECT_TRUE(Shell::OpenUrl(document));
  EXPECT_TRUE(Shell::OpenUrl(CS("https://example.org/x?y=1")));
  qputenv("PATH", path);
  const QByteArray expected = QFile::encodeName(document) + "\nhttps://example.org/x?y=1\n";
  const QDeadlineTimer deadline(kEventBoundMs);
  // Each opener runs apart: their order is the system's.
  const auto lines = [&] {
    QList<QByteArray> each = ReadAll(log).split('\n');
    std::sort(each.begin(), each.end());
    return each;
  };
  QList<QByteArray> wanted = expected.split('\n');
  std::sort(wanted.begin(), wanted.end());
  while (lines() != wanted && !deadline.hasExpired())
    QThread::msleep(5);
  EXPECT_EQ(lines(), wanted);
  // Without the desktop's program nothing is opened.
  qputenv("PATH", QFile::encodeName(dir.filePath(CS("empty"))));
  EXPECT_FALSE(Shell::OpenUrl(CS("https://example.org/")));
  qputenv("PATH", path);
}

} // namespace
