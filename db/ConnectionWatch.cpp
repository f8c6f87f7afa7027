/*
 * Implements the background look at a held connection. The window's thread sets what to watch
 * under the mutex, while Look, on the connection's thread, copies what to do under the lock and
 * then pings or attaches outside it, so slow network calls never block the window's thread. A
 * finding is kept only if the generation is unchanged, and it is reported through tell_.
 * Attachments no longer wanted wait in unwanted_ until the next look or the destructor detaches
 * them.
 */
#include "db/ConnectionWatch.h"
#include "db/DatabaseErrorCause.h"
#include "db/FbClient.h"

using namespace FbClient;

TConnectionWatch::TConnectionWatch(std::function<void()> tell) : tell_(std::move(tell)) {}

TConnectionWatch::~TConnectionWatch() {
  // Only attachments this watch made are detached; the watched one is just released, since the
  // window's thread uses it.
  QList<Firebird::IAttachment*> left = unwanted_;
  if (made_) left.append(made_);
  Detach(left);
  if (watched_) watched_->release();
}

void TConnectionWatch::Watch(Firebird::IAttachment* attachment, TMakeAgain makeAgain) {
  attachment->addRef();
  const std::lock_guard lock(mutex_);
  // A ping or attach still running for the previous connection sees the changed generation and
  // drops its result.
  ++generation_;
  if (watched_) watched_->release();
  watched_ = attachment;
  makeAgain_ = std::move(makeAgain);
  // A background connection never taken is no longer wanted; it is queued so it is detached
  // outside the lock.
  if (made_) unwanted_.append(std::exchange(made_, nullptr));
  foundLost_.reset();
  lost_ = stopped_ = false;
}

void TConnectionWatch::NoteLost() {
  const std::lock_guard lock(mutex_);
  lost_ = true;
  // From the next look on, Look makes the connection again instead of pinging it.
  foundLost_.reset();
}

void TConnectionWatch::Stop() {
  const std::lock_guard lock(mutex_);
  ++generation_;
  if (watched_) std::exchange(watched_, nullptr)->release();
  if (made_) unwanted_.append(std::exchange(made_, nullptr));
  makeAgain_ = nullptr;
  foundLost_.reset();
  lost_ = false;
  stopped_ = true;
}

std::optional<EIBInterBaseError> TConnectionWatch::FoundLost() const {
  const std::lock_guard lock(mutex_);
  return foundLost_;
}

Firebird::IAttachment* TConnectionWatch::TakeMade() {
  const std::lock_guard lock(mutex_);
  return std::exchange(made_, nullptr);
}

void TConnectionWatch::SetTakeBackPending(bool pending) {
  const std::lock_guard lock(mutex_);
  takeBackPending_ = pending;
}

void TConnectionWatch::Pause() {
  const std::lock_guard lock(mutex_);
  ++paused_;
}

void TConnectionWatch::Resume() {
  const std::lock_guard lock(mutex_);
  --paused_;
}

void TConnectionWatch::Look() {
  QList<Firebird::IAttachment*> unwanted;
  Firebird::IAttachment* pinged = nullptr;
  TMakeAgain makeAgain;
  unsigned generation = 0;
  {
    const std::lock_guard lock(mutex_);
    unwanted.swap(unwanted_);
    generation = generation_;
    // A result not yet taken is told again before any new look, and a lost connection is attached
    // again rather than pinged.
    if (stopped_ || paused_ > 0) {
      // Nothing to look at now.
    } else if (made_ || foundLost_) {
      tell_(); // not taken yet: the window's thread was busy
    } else if (lost_) {
      makeAgain = makeAgain_;
    } else if (watched_) {
      pinged = watched_;
      // The extra reference keeps the attachment alive if Watch or Stop releases watched_ during
      // the ping.
      pinged->addRef();
    }
  }
  Detach(unwanted);
  if (pinged) Ping(pinged, generation);
  if (makeAgain) Attach(makeAgain, generation);
}

void TConnectionWatch::Ping(Firebird::IAttachment* attachment, unsigned generation) {
  std::optional<EIBInterBaseError> lost;
  try {
    TStatus status;
    attachment->ping(&status);
    status.Check();
  } catch (const EIBInterBaseError& error) {
    // Any other error still counts as the server answering.
    if (ServerErrorClass(error) == TServerErrorClass::ConnectionLost) lost = error;
  }
  attachment->release();
  const std::lock_guard lock(mutex_);
  if (generation != generation_ || stopped_) return;
  // An answering connection is told only while a holding waits to be taken back.
  if (lost)
    foundLost_ = lost;
  else if (!takeBackPending_)
    return;
  tell_();
}

void TConnectionWatch::Attach(const TMakeAgain& makeAgain, unsigned generation) {
  Firebird::IAttachment* made = nullptr;
  try {
    made = makeAgain();
  } catch (const EIBInterBaseError&) {
    return; // the link is still down: tried again at the next look
  }
  {
    const std::lock_guard lock(mutex_);
    // If lost_ were cleared, the window's thread would already have a connection, so the one made
    // here is detached.
    if (generation == generation_ && lost_ && !stopped_) {
      made_ = made;
      tell_();
      return;
    }
  }
  // Made again meanwhile by the user's action, or closed.
  Detach({made});
}

void TConnectionWatch::Detach(const QList<Firebird::IAttachment*>& attachments) {
  for (Firebird::IAttachment* attachment : attachments) {
    TStatus status;
    attachment->detach(&status);
    // A failed detach still drops this reference.
    if (status.Failed()) attachment->release();
  }
}
