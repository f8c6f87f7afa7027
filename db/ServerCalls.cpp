#include "db/ServerCalls.h"
#include "core/LeftThreads.h"
#include "core/ProgramThread.h"
#include "db/IBError.h"
#include "platform/base/ProgramEnd.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <condition_variable>
#include <ibase.h>
#include <mutex>
#include <system_error>

namespace {

using TClock = std::chrono::steady_clock;

TServerWaitShown& WaitShown() {
  static TServerWaitShown shown;
  return shown;
}

TServerStepShown& StepShown() {
  static TServerStepShown shown;
  return shown;
}

bool OnTheWindowsThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

} // namespace

TServerWaitShown SetServerWaitShown(TServerWaitShown shown) { return std::exchange(WaitShown(), std::move(shown)); }

TServerStepShown SetServerStepShown(TServerStepShown shown) { return std::exchange(StepShown(), std::move(shown)); }

void TServerStep::CheckStopped() const {
  if (!Stopped) return;
  throw EIBInterBaseError(QStringLiteral("%1: zastavené.").arg(What), isc_cancelled, -901, QString(), {isc_cancelled});
}

// A call handed to the connection's thread.
struct TServerCalls::TJob {
  std::function<void()> Call, AfterLeft;
  TServerStep* Step = nullptr;        // a step of many calls, shown with its progress
  std::atomic<bool> Answered = false; // NoteAnswer
  // Guarded by the worker's mutex.
  std::exception_ptr Failure;
  bool Done = false, Left = false;
};

// What the window's thread and the connection's thread share; the thread
// keeps it after the window's thread left its call.
struct TServerCalls::TWorker {
  std::mutex Mutex;
  std::condition_variable Handed, Ended;
  std::shared_ptr<TJob> Job; // handed over, until done
  std::function<void()> Look;
  bool Quit = false, Looking = false;

  bool EndsWithin(const TJob& job, std::chrono::milliseconds time) {
    std::unique_lock lock(Mutex);
    return Ended.wait_for(lock, time, [&job] { return job.Done; });
  }
  void WaitForEnd(const TJob& job) {
    std::unique_lock lock(Mutex);
    Ended.wait(lock, [&job] { return job.Done; });
  }
  bool IsDone(const TJob& job) {
    const std::lock_guard lock(Mutex);
    return job.Done;
  }
  // Leaves the job unless it is done.
  bool Leave(TJob& job) {
    const std::lock_guard lock(Mutex);
    job.Left = !job.Done;
    return job.Left;
  }
};

namespace {

// The calls the user left, and their threads, which end once the server
// answers them.
TLeftThreads& LeftCalls() {
  static auto* left = new TLeftThreads;
  return *left;
}

// At the program's end: joins the left calls that have ended; whether none
// is left. The server ends the others' connections with the process.
bool LeftCallsEndAtProgramEnd() { return LeftCalls().JoinDone(); }

} // namespace

namespace {
// The call the connection's thread runs now, for NoteAnswer.
thread_local std::atomic<bool>* runningAnswered = nullptr;
} // namespace

void TServerCalls::NoteAnswer() {
  if (runningAnswered) runningAnswered->store(true, std::memory_order_relaxed);
}

TServerCalls::TServerCalls(QString server, TStops stops) : server_(std::move(server)), stops_(std::move(stops)) {}

TServerCalls::~TServerCalls() {
  if (!worker_) return;
  bool looking = false;
  {
    const std::lock_guard lock(worker_->Mutex);
    worker_->Quit = true;
    looking = worker_->Looking;
  }
  worker_->Handed.notify_one();
  // A look that waits on a link gone silent ends by itself, as a left call does.
  if (looking)
    LetThreadGo();
  else
    thread_.reset();
}

bool TServerCalls::SetIdleLook(std::function<void()> look) {
  look_ = std::move(look);
  if (!look_ && !worker_) return true;
  if (!EnsureWorker()) return false;
  {
    const std::lock_guard lock(worker_->Mutex);
    worker_->Look = look_;
  }
  worker_->Handed.notify_one();
  return true;
}

bool TServerCalls::HandsOver() const { return !server_.isEmpty() && !bounded_ && OnTheWindowsThread(); }

void TServerCalls::Run(const std::function<void()>& call) {
  if (!HandsOver()) {
    call();
    return;
  }
  auto job = std::make_shared<TJob>();
  job->Call = [&call] { call(); };
  Hand(job, false, false);
}

void TServerCalls::RunStep(TServerStep& step, const std::function<void()>& calls) {
  if (!HandsOver()) {
    calls();
    return;
  }
  auto job = std::make_shared<TJob>();
  job->Call = [&calls] { calls(); };
  job->Step = &step;
  Hand(job, false, false);
}

void TServerCalls::RunLeavable(std::function<void()> call, std::function<void()> afterLeft, bool attach) {
  if (!HandsOver()) {
    call();
    return;
  }
  auto job = std::make_shared<TJob>();
  job->Call = std::move(call);
  job->AfterLeft = std::move(afterLeft);
  Hand(job, true, attach);
}

void TServerCalls::Hand(const std::shared_ptr<TJob>& job, bool leavable, bool attach) {
  if (busy_)
    throw EIBServerBusy(QStringLiteral("Databázový server %1 ešte neodpovedal na predchádzajúcu činnosť, preto sa "
                                       "táto nevykonala. Zopakujte ju, keď server odpovie.")
                            .arg(server_));
  LeftCalls().JoinDone();
  if (!EnsureWorker()) {
    // Without a thread to spare the call runs here, the window still.
    job->Call();
    return;
  }
  busy_ = true;
  const auto free = qScopeGuard([this] { busy_ = false; });
  {
    const std::lock_guard lock(worker_->Mutex);
    worker_->Job = job;
  }
  worker_->Handed.notify_one();
  const TWaitEnd end = WaitFor(*job, leavable);
  if (end == TWaitEnd::Left) {
    LetThreadGo();
    EIBInterBaseError error(QStringLiteral("Databázový server %1 neodpovedal a čakanie ste zastavili.").arg(server_),
                            isc_network_error, -902, QString(), {isc_network_error});
    error.SetDuringAttach(attach);
    error.SetEndedHere(true);
    throw error;
  }
  if (!job->Failure) return;
  if (end == TWaitEnd::Aborted) {
    try {
      std::rethrow_exception(job->Failure);
    } catch (EIBInterBaseError& error) {
      error.SetEndedHere(true);
      throw;
    }
  }
  std::rethrow_exception(job->Failure);
}

bool TServerCalls::EnsureWorker() {
  if (worker_) return true;
  auto worker = std::make_shared<TWorker>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  try {
    thread_ = std::make_unique<TProgramThread>("vimek-server", [worker, ended] { Serve(*worker, *ended); });
  } catch (const std::system_error&) {
    return false;
  }
  worker->Look = look_;
  worker_ = std::move(worker);
  ended_ = std::move(ended);
  return true;
}

TServerCalls::TWaitEnd TServerCalls::WaitFor(TJob& job, bool leavable) {
  TServerWaitStage stage = TServerWaitStage::Answer;
  TClock::time_point stopUntil;
  const auto ended = [&] { return stage == TServerWaitStage::End ? TWaitEnd::Aborted : TWaitEnd::Answered; };
  for (;;) {
    if (worker_->EndsWithin(job, kShownAfter)) return ended();
    const TServerWaitShown shown = WaitShown();
    const TServerStepShown stepShown = job.Step && stage == TServerWaitStage::Answer ? StepShown() : nullptr;
    if (!shown && !stepShown) {
      worker_->WaitForEnd(job);
      return ended();
    }
    const auto over = [&] {
      return worker_->IsDone(job) || (stage == TServerWaitStage::Stop && TClock::now() >= stopUntil);
    };
    bool storno = false;
    try {
      const auto answering = [&job] { return job.Answered.load(std::memory_order_relaxed); };
      storno = stepShown ? stepShown(server_, *job.Step, over) : shown(server_, stage, answering, over);
    } catch (...) {
      EndUnshownWait(job, leavable);
      throw;
    }
    if (worker_->IsDone(job)) return ended();
    if (leavable) {
      if (storno && worker_->Leave(job)) return TWaitEnd::Left;
    } else if (stage == TServerWaitStage::Answer && storno) {
      if (job.Step) job.Step->Stopped = true;
      if (stops_.Cancel) stops_.Cancel();
      stage = TServerWaitStage::Stop;
      stopUntil = TClock::now() + kStopGrace;
    } else if (stage == TServerWaitStage::Stop && (storno || TClock::now() >= stopUntil)) {
      if (stops_.Abort) stops_.Abort();
      stage = TServerWaitStage::End;
    }
  }
}

void TServerCalls::EndUnshownWait(TJob& job, bool leavable) {
  if (leavable) {
    if (worker_->Leave(job)) LetThreadGo();
    return;
  }
  if (stops_.Abort) stops_.Abort();
  worker_->WaitForEnd(job);
}

void TServerCalls::LetThreadGo() {
  // The thread ends after the left call; the next call starts another.
  MayWaitAtProgramEnd(LeftCallsEndAtProgramEnd);
  LeftCalls().Add({std::move(thread_), [ended = std::move(ended_)] { return bool(*ended); }, {}});
  worker_.reset();
}

std::shared_ptr<TServerCalls::TJob> TServerCalls::NextJob(TWorker& worker) {
  std::unique_lock lock(worker.Mutex);
  for (;;) {
    if (worker.Job) return worker.Job;
    if (worker.Quit) return nullptr;
    if (!worker.Look) {
      worker.Handed.wait(lock); // a call, the end, or a look to make
      continue;
    }
    if (worker.Handed.wait_for(lock, kLookAfter) == std::cv_status::no_timeout || worker.Job || worker.Quit)
      continue; // idle for the whole time only
    const std::function<void()> look = worker.Look;
    worker.Looking = true;
    lock.unlock();
    try {
      look();
    } catch (...) {
      // A look settles what it finds itself; nothing of it may end the thread.
    }
    lock.lock();
    worker.Looking = false;
  }
}

void TServerCalls::Serve(TWorker& worker, std::atomic<bool>& ended) {
  for (;;) {
    const std::shared_ptr<TJob> job = NextJob(worker);
    if (!job) break;
    std::exception_ptr failure;
    runningAnswered = &job->Answered;
    try {
      job->Call();
    } catch (...) {
      failure = std::current_exception();
    }
    runningAnswered = nullptr;
    bool left = false;
    {
      const std::lock_guard lock(worker.Mutex);
      job->Failure = failure;
      job->Done = true;
      left = job->Left;
      worker.Job.reset();
    }
    worker.Ended.notify_all();
    if (left) {
      try {
        if (job->AfterLeft) job->AfterLeft();
      } catch (...) {
        // Nobody waits for it: what the call made is let go as far as it goes.
      }
      break;
    }
  }
  ended = true;
}

void WaitForLeftServerCalls() { LeftCalls().JoinAll(); }
