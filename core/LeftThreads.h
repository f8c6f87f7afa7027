#pragma once
#include "core/ProgramThread.h"
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The threads the program went on without: a statement or a call whose wait
// the user stopped, each ending by itself once what it waits on answers. A
// thread is joined once it is done, by a later look or at the program's
// end. A registry of them is made once and never destroyed, so that nothing
// of it runs after main(): the program's end deals with what is left
// (platform/base/ProgramEnd.h).
class TLeftThreads {
public:
  struct TLeft {
    std::unique_ptr<TProgramThread> Thread;
    // Whether the thread's work has ended (the thread then returns at once).
    std::function<bool()> Done;
    // Makes the work end now, its connection closed; may be empty.
    std::function<void()> LetGo;
  };

  void Add(TLeft left);
  // Joins the threads that are done; whether none is left.
  bool JoinDone();
  // Waits for every thread, however long its work takes (tests).
  void JoinAll();
  // Lets every work go and waits up to `grace` for the threads to end;
  // whether none is left.
  bool LetAllGo(std::chrono::milliseconds grace);

private:
  std::mutex mutex_;
  std::vector<TLeft> left_;
};
