#pragma once
#include <QtCore/QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class TProgramThread;

// What a wait on a database server has come to, for the words that show it.
enum class TServerWaitStage {
  Answer, // the call waits for the server's answer; Storno stops it
  Stop,   // the user stopped it and the server is asked to stop it; Storno ends the connection at once
  End,    // the server answered not even that: the connection is ended from this side
};

// Shows that the program waits for the database server `server` ("host" or
// "host/port") until `over` is true (the call ended, or its stage is over);
// true when the user pressed Storno. `answering` tells, read anew while the
// wait shows, whether the server has sent the call's rows meanwhile: then
// it answers and the work goes on, only long. The program's windows install
// it (forms/ServerWait.h); without one a wait is waited out without a word.
using TServerWaitShown = std::function<bool(const QString& server, TServerWaitStage stage,
                                            const std::function<bool()>& answering, const std::function<bool()>& over)>;
// Returns the one installed before.
TServerWaitShown SetServerWaitShown(TServerWaitShown shown);

// A step of many calls that the user sees as one (a selection of thousands
// of rows stored a batch at a time): what it does, in the user's words, and
// how far it has come, which the connection's thread counts as it goes.
// Storno sets Stopped, which the step reads between its calls, besides
// asking the server to stop the call under way.
struct TServerStep {
  QString What;
  int Total = 0;
  std::atomic<int> Done = 0;
  std::atomic<bool> Stopped = false;
  // Raises a stopped call's error (the class Cancelled) once Stopped is set.
  void CheckStopped() const;
};

// Shows a step's wait as TServerWaitShown shows a call's, with its progress
// read anew while it shows; true on Storno. Without one a step's wait is
// shown as a call's.
using TServerStepShown =
    std::function<bool(const QString& server, const TServerStep& step, const std::function<bool()>& over)>;
// Returns the one installed before.
TServerStepShown SetServerStepShown(TServerStepShown shown);

// The calls of one connection, or of one service manager, that may wait on a
// database server that does not answer (its computer hung, the network cut):
// a window whose thread waited in such a call froze without a word, its
// keys lost. Made on the thread of the program's windows, a call runs on a
// thread of the connection's own while the window's thread waits: at once
// as a rule, and past kShownAfter with the wait shown (SetServerWaitShown),
// until the call ends or the user stops it. Storno asks the server to stop
// the call (the connection's cancel), and where the server does not answer
// that within kStopGrace, or the user presses Storno again, the connection
// is ended from this side (its abort), which ends the call at once with a
// lost connection (EIBInterBaseError::EndedHere). A call made on any other
// thread, on the engine of this process, or under a deadline
// (TConnectionDeadline) runs where it is made.
class TServerCalls {
public:
  // How a call that waits is stopped from the window's thread.
  struct TStops {
    std::function<void()> Cancel, Abort;
  };
  // `server` names the server in the wait's words; empty for the engine of
  // this process.
  TServerCalls(QString server, TStops stops);
  // Ends the connection's thread; no call of the window's thread runs then.
  ~TServerCalls();
  TServerCalls(const TServerCalls&) = delete;
  TServerCalls& operator=(const TServerCalls&) = delete;

  static constexpr std::chrono::milliseconds kShownAfter{500};
  static constexpr std::chrono::milliseconds kStopGrace{2000};

  // Runs `call` (the client's calls on this connection) as the class says,
  // raising what it raised. A call of the window's thread made while
  // another of that thread waits here (a timer or a repaint during the
  // wait) is refused at once (EIBServerBusy): it would wait behind the
  // first.
  void Run(const std::function<void()>& call);
  // The same for a call that owns everything it touches (its captures held
  // by value), which nothing can stop: an attach, a service's call. Storno
  // leaves it to end on its thread, `afterLeft` then letting go there of what
  // it made, and raises a lost connection (an attach's: a server not
  // reached, EIBInterBaseError::DuringAttach), ended here.
  void RunLeavable(std::function<void()> call, std::function<void()> afterLeft, bool attach);
  // Runs `calls`, the many calls of one step, as one call: on the
  // connection's thread while the window's waits, its wait past kShownAfter
  // shown with the step's progress (SetServerStepShown), Storno stopping it
  // as it stops a call and setting step.Stopped.
  void RunStep(TServerStep& step, const std::function<void()>& calls);

  // Runs `look` on the connection's thread each time it has had no call for
  // kLookAfter, never beside a call; an empty one ends the looks. The
  // thread is started for it where none runs yet (false when none can be).
  bool SetIdleLook(std::function<void()> look);
  static constexpr std::chrono::milliseconds kLookAfter{1000};

  // Whether a call of the window's thread waits here now.
  bool Busy() const { return busy_; }
  // Notes, from within a call, that the server has answered it (a row
  // came): its wait then says the work goes on. Nothing outside a call.
  static void NoteAnswer();
  // While bounded (a TConnectionDeadline armed), calls run where they are
  // made: the deadline ends a call that waits too long.
  void SetBounded(bool bounded) { bounded_ = bounded; }

private:
  struct TJob;
  struct TWorker;
  // How the window's thread came out of its wait for a call.
  enum class TWaitEnd { Answered, Aborted, Left };
  bool HandsOver() const;
  void Hand(const std::shared_ptr<TJob>& job, bool leavable, bool attach);
  bool EnsureWorker();
  TWaitEnd WaitFor(TJob& job, bool leavable);
  // The wait could not be shown: the call is ended (or left) before the
  // window's side goes on.
  void EndUnshownWait(TJob& job, bool leavable);
  // Hands the thread of a left call over to end by itself.
  void LetThreadGo();
  static void Serve(TWorker& worker, std::atomic<bool>& ended);
  // Waits for the next call; runs the idle look meanwhile. Null once the
  // thread is to end.
  static std::shared_ptr<TJob> NextJob(TWorker& worker);

  QString server_;
  TStops stops_;
  std::shared_ptr<TWorker> worker_;
  std::function<void()> look_;
  std::unique_ptr<TProgramThread> thread_;
  // Set by the thread once it has ended.
  std::shared_ptr<std::atomic<bool>> ended_;
  bool busy_ = false;
  std::atomic<bool> bounded_ = false;
};

// Waits for the calls the user left to end, as long as the server takes
// (tests).
void WaitForLeftServerCalls();
