#pragma once
#include <chrono>
#include <memory>

class TIBDatabase;

// A bound on how long a call on a server connection may wait: once the time
// is up with the deadline still armed, the connection is ended
// (TIBDatabase::AbortConnection) and the call waiting on it fails as a lost
// connection. For a call the server can hold back without end, where a stop
// does not reach. Without a thread to spare, or on a local database, the call
// goes unbounded.
class TConnectionDeadline {
public:
  TConnectionDeadline(TIBDatabase& database, std::chrono::milliseconds bound);
  // Disarms the deadline.
  ~TConnectionDeadline();
  TConnectionDeadline(const TConnectionDeadline&) = delete;
  TConnectionDeadline& operator=(const TConnectionDeadline&) = delete;

  // Disarms it; true when the time had run out first and the connection was
  // ended (it must then be closed and opened again).
  bool Disarm();

private:
  struct TState;
  std::unique_ptr<TState> state_;
};
