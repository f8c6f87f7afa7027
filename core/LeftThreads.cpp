#include "core/LeftThreads.h"
#include <thread>
#include <utility>

namespace {
// How often LetAllGo looks whether the threads have ended.
constexpr std::chrono::milliseconds kLookInterval{10};
} // namespace

void TLeftThreads::Add(TLeft left) {
  const std::lock_guard lock(mutex_);
  left_.push_back(std::move(left));
}

bool TLeftThreads::JoinDone() {
  // Made before the lock, so that its threads are joined once it is let go.
  std::vector<TLeft> done;
  const std::lock_guard lock(mutex_);
  for (auto it = left_.begin(); it != left_.end();) {
    if (it->Done()) {
      done.push_back(std::move(*it));
      it = left_.erase(it);
    } else {
      ++it;
    }
  }
  return left_.empty();
}

void TLeftThreads::JoinAll() {
  std::vector<TLeft> all;
  {
    const std::lock_guard lock(mutex_);
    all.swap(left_);
  }
  // Joined as `all` goes, the lock let go.
}

bool TLeftThreads::LetAllGo(std::chrono::milliseconds grace) {
  {
    const std::lock_guard lock(mutex_);
    for (const TLeft& left : left_)
      if (left.LetGo) left.LetGo();
  }
  const auto until = std::chrono::steady_clock::now() + grace;
  while (!JoinDone()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kLookInterval);
  }
  return true;
}
