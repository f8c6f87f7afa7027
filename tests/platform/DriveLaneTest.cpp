#include "platform/base/DriveLane.h"
#include "platform/base/Volumes.h"
#include "tests/support/EventBound.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

// The work of a writer on a lane of its own, the drive a gate the test
// opens: the caller's wait is shown only past a moment, on the thread of the
// program's windows, which processes its events meanwhile; the user who
// stops waiting stops the lane, whose later work runs once the drive
// answers, knowing it; and what the lane opens is in no table of the
// program's, nor the program's in the lane's.

namespace {

// A drive that does not answer until it is told to.
struct TGate {
  std::mutex Lock;
  std::condition_variable Opened;
  bool Open = false;

  void Pass() {
    std::unique_lock lock(Lock);
    Opened.wait(lock, [this] { return Open; });
  }
  void Answer() {
    const std::lock_guard lock(Lock);
    Open = true;
    Opened.notify_all();
  }
};

// The waits the lane showed: the places named, and the timer's ticks on the
// window's thread while one was shown. Once the thread has ticked, the user
// stops waiting (`stop`), or the drive answers (`gate`) and the wait goes on
// until its work is done.
struct TShownWaits {
  QStringList Places;
  int Ticks = 0;
  TShownWaits(bool stop, TGate& gate) {
    SetDriveWaitShown([this, stop, &gate](const QString& folder, const std::function<bool()>& over) {
      Places.append(folder);
      QTimer ticks;
      QObject::connect(&ticks, &QTimer::timeout, [this] { ++Ticks; });
      ticks.start(1);
      const QDeadlineTimer deadline(kEventBoundMs);
      while (!over() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Ticks == 0) continue;
        if (stop) return true;
        gate.Answer();
      }
      return false;
    });
  }
  ~TShownWaits() { SetDriveWaitShown({}); }
};

// Whether the table of descriptors at `folder` (/proc/self/fd, or a
// thread's) holds the file.
bool TableHolds(const QString& folder, const QString& file) {
  const QDir table(folder);
  for (const QString& entry : table.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
    if (QFile::symLinkTarget(table.filePath(entry)) == file) return true;
  return false;
}

// Work that waits on the drive longer than the moment is shown, naming the
// place, while the window's thread goes on; the user who stops waiting gets
// false, and the work then posted (a clean-up) runs once the drive
// answers, seeing the lane stopped. Work the drive answers at once is
// shown never.
TEST(DriveLaneTest, AWaitPastAMomentIsShownAndStornoStopsTheLane) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "Storno" : "the drive answers");
    TGate gate;
    const TShownWaits shown(stop, gate);
    TDriveLane lane(QStringLiteral("/media/usb"));
    EXPECT_TRUE(lane.Run([] {}));
    EXPECT_TRUE(shown.Places.isEmpty()) << "a drive that answers at once is shown";
    EXPECT_EQ(lane.Run([&gate] { gate.Pass(); }), !stop);
    EXPECT_EQ(shown.Places, QStringList{QStringLiteral("/media/usb")});
    EXPECT_GT(shown.Ticks, 0) << "the window's thread did not go on while it waited";
    EXPECT_EQ(lane.Stopped(), stop);
    std::atomic<bool> cleanedStopped{false}, cleaned{false};
    lane.Post([&, stopped = lane.StopSignal()] {
      cleanedStopped = stopped();
      cleaned = true;
    });
    if (stop) {
      EXPECT_FALSE(lane.Await()) << "a stopped lane is waited for again";
      EXPECT_FALSE(cleaned) << "the work after the held one ran before the drive answered";
      gate.Answer();
    }
    const QDeadlineTimer deadline(kEventBoundMs);
    while (!cleaned && !deadline.hasExpired())
      QThread::msleep(1);
    EXPECT_TRUE(cleaned) << "the work posted after the wait does not run";
    EXPECT_EQ(cleanedStopped.load(), stop);
  }
}

// What the lane opens lies in its own table of descriptors, and the
// program's descriptors in none of the lane's: a driver that keeps the
// lane's thread keeps nothing of the program's.
TEST(DriveLaneTest, TheLaneHasDescriptorsOfItsOwn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString programs = folder.filePath(QStringLiteral("programu")),
                lanes = folder.filePath(QStringLiteral("pruhu"));
  const int program = ::open(QFile::encodeName(programs).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(program, 0);
  const auto closeProgram = qScopeGuard([program] { ::close(program); });
  TDriveLane lane(folder.path());
  bool laneHoldsProgram = true, laneHoldsOwn = false;
  int own = -1;
  ASSERT_TRUE(lane.Run([&] {
    own = ::open(QFile::encodeName(lanes).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    laneHoldsOwn = TableHolds(QStringLiteral("/proc/thread-self/fd"), lanes);
    laneHoldsProgram = TableHolds(QStringLiteral("/proc/thread-self/fd"), programs);
  }));
  EXPECT_GE(own, 0);
  EXPECT_TRUE(laneHoldsOwn);
  EXPECT_FALSE(laneHoldsProgram) << "the lane holds the program's file";
  EXPECT_FALSE(TableHolds(QStringLiteral("/proc/self/fd"), lanes)) << "the program holds the lane's file";
  EXPECT_TRUE(TableHolds(QStringLiteral("/proc/self/fd"), programs));
  ASSERT_TRUE(lane.Run([own] { ::close(own); }));
}

} // namespace
