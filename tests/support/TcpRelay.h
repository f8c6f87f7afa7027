#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A network link between the program and a server that the test can break:
// listens on 127.0.0.1 at a free port and relays each connection made there
// to the server's port, on a thread of its own (the test's thread may wait
// on a call that goes through it).
class TTcpRelay {
public:
  // Relays to 127.0.0.1 at `targetPort`; Port() is 0 when it cannot listen.
  explicit TTcpRelay(int targetPort);
  ~TTcpRelay();
  TTcpRelay(const TTcpRelay&) = delete;
  TTcpRelay& operator=(const TTcpRelay&) = delete;

  int Port() const { return port_; }
  // Every link is closed at both ends, as a network that fails while both
  // computers are on: each end learns it at its next look.
  void Cut();
  // Nothing passes on any link, either way, and neither end is told, as a
  // computer switched off or a cable pulled leaves them; a connection made
  // meanwhile is not answered. Such links stay dead.
  void Silence();
  // New connections pass again (a link made silent stays dead, as one over
  // a network that came back after its computers gave it up).
  void Restore();
  // The links open now, silent ones too.
  int Links() const;
  // Each piece one end sends reaches the other `delay` later, as over a slow
  // network (0: at once).
  void SetDelay(std::chrono::milliseconds delay) { delay_ = delay; }

private:
  enum class TCommand { None, Cut, Silence, Restore, Stop };
  struct TLink {
    int client = -1, server = -1;
    bool silent = false;
  };
  void Run();
  void Command(TCommand command);
  void Apply(TCommand command);
  void Accept();
  // Moves what one end sent to the other; false when the link ended.
  bool Pass(int from, int to) const;
  static void Close(TLink& link);

  int targetPort_, port_ = 0, listener_ = -1, wake_[2] = {-1, -1};
  bool accepting_ = true;
  std::vector<TLink> links_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  TCommand pending_ = TCommand::None;
  std::thread thread_;
  std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
};
