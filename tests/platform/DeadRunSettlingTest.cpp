#include "platform/base/DeadRunSettling.h"
#include "platform/base/ProgramEnd.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The settling of dead exports' journals on a thread of its own: a journal
// whose drive does not answer is left to its one thread while the caller
// goes on, a caller's lock stays with a settling in its name until that
// journal ends, and the program ends while a settling still waits. A
// journal's drive is a gate the test opens.

namespace {

// Far above what a thread takes to start on a loaded machine: a settling
// that must outlast its wait is waited for so long.
constexpr std::chrono::milliseconds kShortWait{2000};
// Far above what a settling whose drive answers takes.
constexpr int kBoundMs = 30000;
constexpr std::chrono::milliseconds kBound{kBoundMs};

// A drive that does not answer until it is told to.
struct TStoppedDrive {
  std::mutex Lock;
  std::condition_variable Answered;
  bool Answers = false;

  void Reach() {
    std::unique_lock lock(Lock);
    Answered.wait(lock, [this] { return Answers; });
  }
  void Answer() {
    {
      const std::lock_guard lock(Lock);
      Answers = true;
    }
    Answered.notify_all();
  }
};

// Each journal the work settled, in order, and whether in the caller's name.
struct TSettledLog {
  std::mutex Lock;
  QStringList Journals;
  QList<bool> Held;

  void Add(const QString& journal, bool held) {
    const std::lock_guard lock(Lock);
    Journals.append(journal);
    Held.append(held);
  }
  QStringList Seen() {
    const std::lock_guard lock(Lock);
    return Journals;
  }
  QList<bool> HeldSeen() {
    const std::lock_guard lock(Lock);
    return Held;
  }
};

// Work that settles its journals in turn, the one of `stuck` on `drive`
// (reached after it is noted).
std::function<void(TJournalSettling&)> SettleEach(std::shared_ptr<TStoppedDrive> drive,
                                                  std::shared_ptr<TSettledLog> log, const QString& stuck) {
  return [drive, log, stuck](TJournalSettling& settling) {
    for (const QString& journal : settling.Journals())
      settling.Settle(journal, [&](bool held) {
        log->Add(journal, held);
        if (journal == stuck) drive->Reach();
      });
  };
}

// The first settling waits for the stuck journal's drive no longer than
// its wait; the next one leaves that journal to the thread that waits and
// settles the others; one with only that journal starts no thread. Once
// the drive answers, the waiting thread settles it and goes on.
TEST(DeadRunSettlingTest, AJournalWhoseDriveDoesNotAnswerIsLeftToOneThread) {
  auto drive = std::make_shared<TStoppedDrive>();
  auto log = std::make_shared<TSettledLog>();
  const QString stuck = QStringLiteral("odlozeny/na-stopnutom"), other = QStringLiteral("odlozeny/iny");
  EXPECT_EQ(SettleJournals({stuck, other}, SettleEach(drive, log, stuck), kShortWait, TSettlingWait::WhileItWorks),
            TSettled::Left);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log->Seen() == QStringList{stuck}; }, kBoundMs));

  EXPECT_EQ(SettleJournals({stuck, other}, SettleEach(drive, log, stuck), kBound, TSettlingWait::WhileItWorks),
            TSettled::Whole);
  EXPECT_EQ(log->Seen(), (QStringList{stuck, other}));
  auto calls = std::make_shared<std::atomic<int>>(0);
  const auto counted = [calls](TJournalSettling&) { ++*calls; };
  EXPECT_EQ(SettleJournals({stuck}, counted, kBound, TSettlingWait::WhileItWorks), TSettled::Whole);
  EXPECT_EQ(*calls, 0);

  drive->Answer();
  EXPECT_TRUE(QTest::qWaitFor([&] { return log->Seen().size() == 3; }, kBoundMs));
  EXPECT_EQ(log->Seen(), (QStringList{stuck, other, other}));
  // Free again: a later settling takes it.
  EXPECT_EQ(SettleJournals({stuck}, SettleEach(drive, log, stuck), kBound, TSettlingWait::WhileItWorks),
            TSettled::Whole);
  EXPECT_EQ(log->Seen(), (QStringList{stuck, other, other, stuck}));
}

// A caller holding a lock (an export's on its target): a settling that
// ends within the wait keeps nothing of it; one that outlasts the wait
// while settling a journal in the caller's name keeps the lock until that
// journal ends, and settles the next one not in the caller's name. The
// lock is a descriptor of the caller's (a pipe's end, whose other end hears
// when it goes), let go where the caller holds it, not in the settling's
// own descriptors.
TEST(DeadRunSettlingTest, ASettlingInTheCallersNameKeepsTheCallersLockUntilItsJournalEnds) {
  int ends[2] = {-1, -1};
  auto released = std::make_shared<std::atomic<bool>>(false);
  const auto makeLock = [&] {
    *released = false;
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    return std::shared_ptr<void>(new int(ends[1]), [released](int* lock) {
      *released = ::close(*lock) == 0;
      delete lock;
    });
  };
  // The other end hears the lock's end: all its holders let it go.
  const auto heard = [&] {
    char byte = 0;
    return ::read(ends[0], &byte, 1) == 0;
  };
  auto answering = std::make_shared<TStoppedDrive>();
  answering->Answer();
  auto log = std::make_shared<TSettledLog>();
  const QString first = QStringLiteral("drzany/prvy"), second = QStringLiteral("drzany/druhy");
  std::shared_ptr<void> lock = makeLock();
  EXPECT_EQ(SettleJournals({first}, SettleEach(answering, log, first), kBound, TSettlingWait::WhileItWorks, lock),
            TSettled::Whole);
  lock.reset();
  EXPECT_TRUE(*released);
  EXPECT_TRUE(heard());
  ::close(ends[0]);
  EXPECT_EQ(log->HeldSeen(), QList<bool>{true});

  auto drive = std::make_shared<TStoppedDrive>();
  log = std::make_shared<TSettledLog>();
  lock = makeLock();
  auto releasedBeforeSecond = std::make_shared<std::atomic<bool>>(false);
  const auto work = [drive, log, first, released, releasedBeforeSecond](TJournalSettling& settling) {
    for (const QString& journal : settling.Journals())
      settling.Settle(journal, [&](bool held) {
        if (journal != first) *releasedBeforeSecond = bool(*released);
        log->Add(journal, held);
        if (journal == first) drive->Reach();
      });
  };
  EXPECT_EQ(SettleJournals({first, second}, work, kShortWait, TSettlingWait::WhileItWorks, lock),
            TSettled::TargetInUse);
  lock.reset();
  EXPECT_FALSE(*released) << "the lock went while the settling still acts in its name";
  drive->Answer();
  EXPECT_TRUE(QTest::qWaitFor([&] { return log->Seen().size() == 2; }, kBoundMs));
  EXPECT_TRUE(*releasedBeforeSecond);
  EXPECT_TRUE(heard()) << "the lock's descriptor stays open where the caller holds it";
  ::close(ends[0]);
  EXPECT_EQ(log->HeldSeen(), (QList<bool>{true, false}));
}

// A file the settling holds on its drive (a target's lock file on a stick
// whose driver stopped) is in none of the program's other descriptors: a
// process the program forks meanwhile (to start a viewer, the desktop bus)
// has no copy of it to close, which would wait in the kernel with the drive.
TEST(DeadRunSettlingTest, NoProcessTheProgramStartsHoldsADescriptorOfTheSettlings) {
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("zamok")));
  auto drive = std::make_shared<TStoppedDrive>();
  auto held = std::make_shared<std::atomic<int>>(-1);
  const QString journal = QStringLiteral("drzi/subor");
  EXPECT_EQ(SettleJournals(
                {journal},
                [drive, held, path, journal](TJournalSettling& settling) {
                  settling.Settle(journal, [&](bool) {
                    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                    *held = descriptor;
                    drive->Reach();
                    ::close(descriptor);
                  });
                },
                kShortWait, TSettlingWait::WhileItWorks),
            TSettled::Left);
  ASSERT_TRUE(QTest::qWaitFor([&] { return *held >= 0; }, kBoundMs));
  struct stat file {};
  ASSERT_EQ(::stat(path.constData(), &file), 0);
  // The child looks at every descriptor it has, before any exec, as a
  // forked child that closes them all does.
  int answer[2] = {-1, -1};
  ASSERT_EQ(::pipe2(answer, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    char found = '0';
    for (int descriptor = 0; descriptor < 65536; ++descriptor) {
      struct stat status {};
      if (::fstat(descriptor, &status) == 0 && status.st_dev == file.st_dev && status.st_ino == file.st_ino)
        found = '1';
    }
    (void)!::write(answer[1], &found, 1);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  ::close(answer[1]);
  char found = '?';
  EXPECT_EQ(::read(answer[0], &found, 1), 1);
  ::close(answer[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(found, '0') << "the child holds the settling's file";
  drive->Answer();
  EXPECT_TRUE(WaitUntilNoSettlingRuns(kBound));
}

// Work that takes `busy` and does something all the while (a drive that
// answers, slowly): each journal's settling sleeps in short steps, and is
// noted once it is done.
std::function<void(TJournalSettling&)> WorkFor(std::chrono::milliseconds busy, std::shared_ptr<TSettledLog> log) {
  return [busy, log](TJournalSettling& settling) {
    for (const QString& journal : settling.Journals())
      settling.Settle(journal, [&](bool held) {
        for (const auto until = std::chrono::steady_clock::now() + busy; std::chrono::steady_clock::now() < until;)
          QThread::msleep(5);
        log->Add(journal, held);
      });
  };
}

// A settling at work longer than the wait: an export waits for it to end,
// the start goes on after the wait, and the program's end waits for what
// the start left while it works.
TEST(DeadRunSettlingTest, ASettlingAtWorkIsWaitedForWhileItWorks) {
  constexpr std::chrono::milliseconds quiet{500}, busy{2000};
  auto log = std::make_shared<TSettledLog>();
  const QString slow = QStringLiteral("pomaly/export");
  EXPECT_EQ(SettleJournals({slow}, WorkFor(busy, log), quiet, TSettlingWait::WhileItWorks), TSettled::Whole);
  EXPECT_EQ(log->Seen(), QStringList{slow});

  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto left = std::make_shared<TSettledLog>();
        const bool leftAtStart = SettleJournals({QStringLiteral("pomaly/start")}, WorkFor(busy, left), quiet,
                                                TSettlingWait::AtMost) == TSettled::Left;
        EndProgram(7);
        std::exit(leftAtStart && left->Seen().size() == 1 ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// The program's end while a settling waits for a drive that never
// answers ends the process with the program's exit code, and so it does
// while one works on and on (a slow stick that answers all the while, here
// for a minute), once its wait is over; with none waiting it returns.
TEST(DeadRunSettlingTest, TheProgramEndsWhileASettlingWaitsForItsDrive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SettleJournals({QStringLiteral("koniec/pomaly")},
                       WorkFor(std::chrono::minutes(1), std::make_shared<TSettledLog>()), kShortWait,
                       TSettlingWait::AtMost);
        EndProgram(7);
        std::exit(0);
      },
      testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        auto drive = std::make_shared<TStoppedDrive>();
        SettleJournals({QStringLiteral("koniec/cakajuci")},
                       SettleEach(drive, std::make_shared<TSettledLog>(), QStringLiteral("koniec/cakajuci")),
                       kShortWait, TSettlingWait::WhileItWorks);
        EndProgram(7);
        std::exit(0);
      },
      testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        EndProgram(7);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
