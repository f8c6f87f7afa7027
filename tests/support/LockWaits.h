#pragma once
#include "platform/base/DurableFile.h"
#include <atomic>

// Counts, while it lives, the times a lock of the durable writer made it
// wait for another holder (LockWaitHeard): a test that a write never waits
// counts its waits, which a loaded machine does not change as it stretches
// the time a write takes.
class TLockWaits {
public:
  TLockWaits() {
    LockWaitHeard = [this] { ++count_; };
  }
  ~TLockWaits() { LockWaitHeard = nullptr; }
  TLockWaits(const TLockWaits&) = delete;
  TLockWaits& operator=(const TLockWaits&) = delete;
  int Count() const { return count_; }

private:
  std::atomic<int> count_ = 0;
};
