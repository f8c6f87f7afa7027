#pragma once
#include "db/IBError.h"
#include <QtCore/QList>
#include <functional>
#include <mutex>
#include <optional>

namespace Firebird {
class IAttachment;
}

// The look at a server connection that holds something for the user
// (ConnectionHolding.h), made on the connection's own thread while it has no
// call (TServerCalls::SetIdleLook): whether the server still answers it, and,
// once it is lost, a connection made again in the background, tried at every
// look, each attach bounded. A cut link so costs the user nothing held: left
// lost until the user's next action, its marks would be gone from the server
// for another workstation's start to delete the dialogs' rows. The window's
// thread tells the watch the connection it has (Watch, NoteLost, Stop); the
// watch tells the window's thread what it found through `tell`, posted to
// it, and again at every look until the window's thread has taken it.
class TConnectionWatch {
public:
  // Makes a connection again; raises the attach's error.
  using TMakeAgain = std::function<Firebird::IAttachment*()>;
  explicit TConnectionWatch(std::function<void()> tell);
  // Detaches what was made and never taken.
  ~TConnectionWatch();
  TConnectionWatch(const TConnectionWatch&) = delete;
  TConnectionWatch& operator=(const TConnectionWatch&) = delete;

  // The window's thread. The connection in use (a reference of the watch's
  // own kept) and how it is made again; without `makeAgain` a lost one waits
  // for the user (a login the user is asked for).
  void Watch(Firebird::IAttachment* attachment, TMakeAgain makeAgain);
  // The window's thread found the connection lost itself.
  void NoteLost();
  // Nothing to look at: the connection closed, nothing held, the object goes.
  void Stop();
  // What a look found the connection lost by, until the next Watch.
  std::optional<EIBInterBaseError> FoundLost() const;
  // The connection made again in the background, handed over once; null
  // when there is none (yet).
  Firebird::IAttachment* TakeMade();
  // While a holding waits to be taken back (a lost attachment the server
  // keeps still holds it, and this login may not end that attachment), each
  // look that finds the connection answering tells the window's thread, which
  // tries again: the holding comes back as soon as the server lets go.
  void SetTakeBackPending(bool pending);
  // While paused (a unit of work runs, the calls are bounded) no look is made.
  void Pause();
  void Resume();

  // The connection's thread: one look.
  void Look();

private:
  void Ping(Firebird::IAttachment* attachment, unsigned generation);
  void Attach(const TMakeAgain& makeAgain, unsigned generation);
  // Detaches what was made and is not wanted, outside the lock.
  static void Detach(const QList<Firebird::IAttachment*>& attachments);

  std::function<void()> tell_;
  mutable std::mutex mutex_;
  Firebird::IAttachment* watched_ = nullptr;
  Firebird::IAttachment* made_ = nullptr;
  QList<Firebird::IAttachment*> unwanted_;
  TMakeAgain makeAgain_;
  std::optional<EIBInterBaseError> foundLost_;
  bool lost_ = false, stopped_ = true, takeBackPending_ = false;
  int paused_ = 0;
  // Changes with every Watch and Stop: a look's finding about an older
  // connection is dropped.
  unsigned generation_ = 0;
};
