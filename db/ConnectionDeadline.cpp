#include "db/ConnectionDeadline.h"
#include "core/ProgramThread.h"
#include "db/IBDatabase.h"
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>

struct TConnectionDeadline::TState {
  std::mutex Mutex;
  std::condition_variable Disarmed;
  bool Armed = true;
  bool Expired = false;
  std::optional<TProgramThread> Watch;
  // Its calls run where they are made while the deadline bounds them.
  const TIBDatabase* Bounded = nullptr;
};

TConnectionDeadline::TConnectionDeadline(TIBDatabase& database, std::chrono::milliseconds bound)
    : state_(std::make_unique<TState>()) {
  // Only a server can hold a call back for another attachment; the engine of
  // this process has the file to itself.
  if (!TIBDatabase::IsRemoteName(database.DatabaseName())) {
    state_->Armed = false;
    return;
  }
  try {
    state_->Watch.emplace("vimek-deadline", [state = state_.get(), &database, bound] {
      std::unique_lock lock(state->Mutex);
      if (state->Disarmed.wait_for(lock, bound, [state] { return !state->Armed; })) return;
      // Under the lock: Disarm cannot return before the connection is ended.
      state->Expired = true;
      state->Armed = false;
      database.AbortConnection();
    });
  } catch (const std::system_error&) {
    state_->Armed = false;
    return;
  }
  state_->Bounded = &database;
  database.SetCallsBounded(true);
}

TConnectionDeadline::~TConnectionDeadline() { Disarm(); }

bool TConnectionDeadline::Disarm() {
  {
    const std::lock_guard lock(state_->Mutex);
    state_->Armed = false;
  }
  state_->Disarmed.notify_all();
  if (state_->Watch) {
    state_->Watch->Join();
    state_->Watch.reset();
  }
  if (const TIBDatabase* database = std::exchange(state_->Bounded, nullptr)) database->SetCallsBounded(false);
  return state_->Expired;
}
