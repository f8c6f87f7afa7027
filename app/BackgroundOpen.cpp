#include "app/BackgroundOpen.h"
#include "db/IBDatabase.h"
#include <system_error>

// A window closed before it waited for its connection still lets the attach
// end before the database goes: the thread's destructor waits.
TBackgroundOpen::~TBackgroundOpen() = default;

void TBackgroundOpen::Start(TIBDatabase& database) {
  started_ = true;
  error_ = nullptr;
  try {
    worker_.emplace("vimek-attach", [&database] { database.Open(); });
  } catch (const std::system_error&) {
    try {
      database.Open();
    } catch (...) {
      error_ = std::current_exception();
    }
  }
}

void TBackgroundOpen::Finish() {
  started_ = false;
  // The thread raises here what the open raised.
  if (std::optional<TProgramThread> worker = std::exchange(worker_, std::nullopt)) worker->Join();
  if (const std::exception_ptr error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
}
