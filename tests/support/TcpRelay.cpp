/*
 * Relays loopback TCP connections to a target port on one thread that polls every socket. The
 * test's thread puts a command in pending_, writes a byte to the wake pipe and waits on done_
 * until the thread has applied it. links_, accepting_ and pending_ are touched only with mutex_
 * held, and the thread lets go of it only while in poll, so a command waits until the current
 * round of passing ends. When either end closes or a send fails, the link closes both its sockets
 * and is then dropped from links_.
 */
#include "tests/support/TcpRelay.h"
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

sockaddr_in Local(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// send may take only part of the buffer, hence the loop; MSG_NOSIGNAL turns a peer that closed
// into an error instead of a SIGPIPE that would end the test; zero sent counts as a failure.
bool WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t written = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

} // namespace

TTcpRelay::TTcpRelay(int targetPort) : targetPort_(targetPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Local(0);
  socklen_t length = sizeof address;
  // Port 0 lets the kernel choose a free port, which getsockname reads back; on any failure the
  // constructor returns with port_ 0 and no thread, and the destructor closes only what was
  // opened.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    return;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

TTcpRelay::~TTcpRelay() {
  // Stop goes out only while the thread runs; Command returns once the thread has answered, so the
  // join that follows ends.
  if (thread_.joinable()) Command(TCommand::Stop);
  if (thread_.joinable()) thread_.join();
  // Closed after the join, when no other thread can touch the links.
  for (TLink& link : links_)
    Close(link);
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
}

void TTcpRelay::Cut() { Command(TCommand::Cut); }
void TTcpRelay::Silence() { Command(TCommand::Silence); }
void TTcpRelay::Restore() { Command(TCommand::Restore); }

int TTcpRelay::Links() const {
  const std::lock_guard lock(mutex_);
  return int(links_.size());
}

void TTcpRelay::Command(TCommand command) {
  std::unique_lock lock(mutex_);
  pending_ = command;
  const char byte = 1;
  // The byte only wakes poll in Run; the wait below releases mutex_ so that the thread can take
  // the command.
  while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  // Returns once the relay's thread has applied it: a link cut is closed.
  done_.wait(lock, [this] { return pending_ == TCommand::None; });
}

void TTcpRelay::Apply(TCommand command) {
  switch (command) {
  case TCommand::Cut:
    for (TLink& link : links_)
      Close(link);
    links_.clear();
    break;
  case TCommand::Silence:
    for (TLink& link : links_)
      link.silent = true;
    accepting_ = false;
    break;
  case TCommand::Restore:
    // Only accepting is restored: links made silent stay out of poll.
    accepting_ = true;
    break;
  case TCommand::None:
  case TCommand::Stop:
    break;
  }
}

void TTcpRelay::Close(TLink& link) {
  for (int* fd : {&link.client, &link.server})
    if (*fd >= 0) ::close(std::exchange(*fd, -1));
}

void TTcpRelay::Accept() {
  const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in target = Local(targetPort_);
  if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    ::close(client);
    if (server >= 0) ::close(server);
    return;
  }
  links_.push_back({client, server, false});
}

bool TTcpRelay::Pass(int from, int to) const {
  char buffer[65536];
  const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
  // EINTR and EAGAIN keep the link, and poll asks again; a recv of 0 (the peer closed) or any
  // other error ends it.
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // The delay is read once from the atomic and slept on the relay thread with mutex_ held, which
  // also holds back every other link and any command.
  if (const std::chrono::milliseconds delay = delay_; got > 0 && delay.count() > 0) std::this_thread::sleep_for(delay);
  return got > 0 && WriteAll(to, buffer, got);
}

void TTcpRelay::Run() {
  for (;;) {
    std::vector<pollfd> watched{{wake_[0], POLLIN, 0}};
    {
      const std::lock_guard lock(mutex_);
      if (accepting_) watched.push_back({listener_, POLLIN, 0});
      for (const TLink& link : links_)
        if (!link.silent) {
          watched.push_back({link.client, POLLIN, 0});
          watched.push_back({link.server, POLLIN, 0});
        }
    }
    if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0 && errno != EINTR) return;
    const std::lock_guard lock(mutex_);
    // A command is handled before any data, since the watched list was built before it changed the
    // links; the list is made again on the next turn.
    if (watched[0].revents) {
      char bytes[16];
      while (::read(wake_[0], bytes, sizeof bytes) < 0 && errno == EINTR) {
      }
      const TCommand command = std::exchange(pending_, TCommand::None);
      Apply(command);
      done_.notify_all();
      if (command == TCommand::Stop) return;
      continue; // the links changed: looked at anew
    }
    bool newLink = false;
    for (const pollfd& entry : watched) {
      if (!entry.revents || entry.fd == wake_[0]) continue;
      if (entry.fd == listener_) {
        newLink = true; // accepted after the links: a new one may take a number closed here
        continue;
      }
      for (TLink& link : links_) {
        if (link.silent || (entry.fd != link.client && entry.fd != link.server)) continue;
        const int to = entry.fd == link.client ? link.server : link.client;
        // Close sets both ends to -1, so this link's other entry in watched matches no link any
        // more and is skipped.
        if (!Pass(entry.fd, to)) Close(link);
      }
    }
    // Close sets both ends to -1, so a client of -1 marks exactly the links closed in this round.
    std::erase_if(links_, [](const TLink& link) { return link.client < 0; });
    if (newLink) Accept();
  }
}
