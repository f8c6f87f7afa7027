#include "platform/base/DriveLane.h"
#include "core/ProgramThread.h"
#include "platform/base/ProgramEnd.h"
#include "platform/base/Volumes.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// How long a drive that is awake takes: only a longer wait is shown.
constexpr auto kUnshownWait = std::chrono::milliseconds(500);
// How long the program's end waits for lanes still at work.
constexpr auto kProgramEndGrace = std::chrono::seconds(1);

} // namespace

// What the lane's thread and its owner share, under the lanes' one lock.
struct TDriveLane::TState {
  std::condition_variable Changed;
  std::deque<std::function<void()>> Work;
  std::size_t Left = 0;   // posted and not yet done, the one at work included
  bool OwnerGone = false; // the thread ends once it has nothing left
  std::atomic<bool> Stopped{false};
  std::optional<TProgramThread> Thread;
};

namespace {

// The lanes whose thread runs, and those ended whose thread is still to be
// joined, under one lock. Never freed: a thread whose drive answers as the
// program ends still takes its lane off.
struct TLanes {
  std::mutex Lock;
  std::condition_variable Ended;
  std::vector<std::shared_ptr<TDriveLane::TState>> Running, Finished;
};

TLanes& Lanes() {
  static auto* lanes = new TLanes;
  return *lanes;
}

// At the program's end: waits a moment for lanes still at work (a
// clean-up); whether none is.
bool LanesEndAtProgramEnd() {
  TLanes& lanes = Lanes();
  std::unique_lock lock(lanes.Lock);
  return lanes.Ended.wait_for(lock, kProgramEndGrace, [&] { return lanes.Running.empty(); });
}

// Joins the threads of lanes that ended: each has done its work and returns
// at once. Called without the lock.
void JoinFinished() {
  std::vector<std::shared_ptr<TDriveLane::TState>> finished;
  {
    const std::lock_guard lock(Lanes().Lock);
    finished.swap(Lanes().Finished);
  }
  for (const auto& lane : finished)
    lane->Thread.reset(); // its work, which holds the lane, goes with it
}

// The lane's thread: its own table of descriptors first, then the work in
// order until its owner let it go and nothing is left.
void Serve(const std::shared_ptr<TDriveLane::TState>& lane) {
  // Copies only the standard three (the range reaches the table's end):
  // closing a copy of a file on a drive that does not answer would wait.
  ::close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
  TLanes& lanes = Lanes();
  std::unique_lock lock(lanes.Lock);
  for (;;) {
    lane->Changed.wait(lock, [&] { return !lane->Work.empty() || lane->OwnerGone; });
    if (lane->Work.empty()) break;
    std::function<void()> work = std::move(lane->Work.front());
    lane->Work.pop_front();
    lock.unlock();
    work();
    work = nullptr; // what it holds goes before it counts as done
    lock.lock();
    --lane->Left;
    lane->Changed.notify_all();
  }
  std::erase(lanes.Running, lane);
  lanes.Finished.push_back(lane);
  lanes.Ended.notify_all();
}

// Whether the lane has at most `left` works to do. Called under the lock.
bool AtMost(const TDriveLane::TState& lane, std::size_t left) { return lane.Left <= left; }

} // namespace

TDriveLane::TDriveLane(const QString& place) : state_(std::make_shared<TState>()), place_(place) {
  MayWaitAtProgramEnd(LanesEndAtProgramEnd);
  JoinFinished();
  const std::lock_guard lock(Lanes().Lock);
  state_->Thread.emplace("vimek-drive", [lane = state_] { Serve(lane); });
  Lanes().Running.push_back(state_);
}

TDriveLane::~TDriveLane() {
  const std::lock_guard lock(Lanes().Lock);
  state_->OwnerGone = true;
  state_->Changed.notify_all();
}

void TDriveLane::Post(std::function<void()> work) {
  const std::lock_guard lock(Lanes().Lock);
  state_->Work.push_back(std::move(work));
  ++state_->Left;
  state_->Changed.notify_all();
}

bool TDriveLane::Await(std::size_t left) {
  TLanes& lanes = Lanes();
  {
    std::unique_lock lock(lanes.Lock);
    const auto done = [&] { return AtMost(*state_, left); };
    if (state_->Stopped) return done();
    if (state_->Changed.wait_for(lock, kUnshownWait, done)) return true;
  }
  bool stopped = false;
  const std::shared_ptr<TState> lane = state_;
  if (ShowDriveWait(
          place_,
          [lane, left] {
            const std::lock_guard lock(Lanes().Lock);
            return AtMost(*lane, left);
          },
          stopped)) {
    if (!stopped) return true;
    state_->Stopped = true;
    return false;
  }
  std::unique_lock lock(lanes.Lock);
  state_->Changed.wait(lock, [&] { return AtMost(*state_, left); });
  return true;
}

bool TDriveLane::Run(std::function<void()> work) {
  Post(std::move(work));
  return Await(0);
}

bool TDriveLane::Stopped() const { return state_->Stopped; }

std::function<bool()> TDriveLane::StopSignal() const {
  return [lane = state_] { return bool(lane->Stopped); };
}

std::function<void()> TDriveLane::EndWaiter() const {
  return [lane = state_] {
    std::unique_lock lock(Lanes().Lock);
    lane->Changed.wait(lock, [&] { return lane->OwnerGone && lane->Left == 0; });
  };
}
