#pragma once
#include <QtCore/QtGlobal>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

// Every thread the program starts is a TProgramThread, so that each one
// - has a stack deep enough for the database engine, which parses and
//   compiles a statement recursively, a level or more for each of its terms,
//   on the calling thread;
// - has an alternate signal stack of its own, on which the fault handler
//   runs even after the thread overflowed its stack (an alternate stack is
//   a thread's own: the main thread's serves no other);
// - records its stack's bounds, so that a fault handler walks the stack of
//   the thread that faulted (CurrentThreadStack);
// - is known as the program's own (IsProgramThread) by its identity: a
//   thread a library starts from it (the database engine's, during an
//   attach) inherits its name but is not the program's.
// What the work lets out is raised again by Join on the joining thread, so
// it reaches that thread's handlers, the crash dialog on the main thread.

// The bounds of a thread's stack: Low is its lowest address, High one past
// its highest.
struct TThreadStack {
  quintptr Low = 0, High = 0;
  bool IsEmpty() const { return High <= Low; }
};

class TProgramThread {
public:
  // The reserved size of a program thread's stack; only the pages a thread
  // touches take memory. The embedded engine went 52 MiB deep on a condition
  // of 150,000 terms before its own limit of a request's size refused it
  // (35 MiB for 90,000 terms, which it runs): this leaves it five times that.
  static constexpr std::size_t kStackSize = std::size_t(256) << 20;

  // Starts `work` on a new thread named `name` (at most 15 characters, shown
  // by the system's tools; the threads a library starts from it carry the
  // name on). Raises std::system_error when no thread can be started.
  TProgramThread(const char* name, std::function<void()> work);
  TProgramThread(TProgramThread&&) noexcept;
  TProgramThread& operator=(TProgramThread&&) = delete;
  // Waits for the thread; what its work let out is dropped unless Join took it.
  ~TProgramThread();

  // Waits for the work to end and raises what it let out, if anything.
  void Join();
  bool Joinable() const;
  // The size the thread's stack was given.
  std::size_t StackSize() const;

private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Gives the calling thread its alternate signal stack and records its stack
// bounds, as every program thread does at its start. The main thread calls
// it when the fault handler is installed; calling it again changes nothing.
void PrepareThreadForFaults();
// The calling thread's stack as recorded by PrepareThreadForFaults; empty on
// a thread that never called it (the database engine's and Qt's own).
// Async-signal-safe.
TThreadStack CurrentThreadStack() noexcept;
// Gives the pages of the calling thread's stack below the caller's frame
// back to the system: a thread kept for more work after work that went deep
// (the engine's compile of a long statement) holds them no longer. Nothing
// on a thread whose stack is not recorded.
void ReleaseUnusedStack() noexcept;
// The calling thread's alternate signal stack, empty when it has none.
// Async-signal-safe.
TThreadStack CurrentAlternateStack() noexcept;
// Whether the calling thread is one of the program's own: a TProgramThread,
// or a thread that called PrepareThreadForFaults (the main thread). Told by
// the thread's identity, never by its name. Async-signal-safe.
bool IsProgramThread() noexcept;
