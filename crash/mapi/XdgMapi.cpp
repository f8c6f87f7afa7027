// The program's stand-in for the system's Simple MAPI library: it exports the
// twelve entry points and sends a message by handing its recipients, subject,
// body and attachments to the user's mail client through xdg-email. The exit
// code 0 is success; a missing or failing xdg-email is the general failure.
// Where no desktop hands the message on, xdg-email runs the mail program
// itself and ends only when its window closes: one still running after a
// few seconds has the message, and is not waited for.
#include "crash/mapi/RtMapiTypes.h"
#include "platform/base/ChildStart.h"
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// How long xdg-email is waited for: it fails (no mail program, an
// attachment it cannot read) within a few seconds (5 to 8 s measured on a
// machine loaded four times over its cores); one still running after this
// has handed the message to the mail program's window.
constexpr int kHandOverMs = 10000;

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The wait status `report` tells (ChildStart's end report) within `ms`;
// none when the program still runs then. A watcher that ended without a
// word tells -1, which no program ends with: a failure.
std::optional<int> WaitForEnd(int report, int ms) {
  const int64_t deadline = MonotonicMs() + ms;
  for (;;) {
    pollfd end{report, POLLIN, 0};
    const int ready = poll(&end, 1, int(std::max<int64_t>(0, deadline - MonotonicMs())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return std::nullopt;
    int status = 0;
    ssize_t got = 0;
    while ((got = read(report, &status, sizeof status)) < 0 && errno == EINTR) {
    }
    return got == ssize_t(sizeof status) ? status : -1;
  }
}

// "SMTP:someone@example.org" as the bare address.
std::string BareAddress(const char* address) {
  std::string text = address ? address : "";
  const size_t colon = text.find(':');
  if (colon != std::string::npos && text.find('@') != std::string::npos && colon < text.find('@'))
    text.erase(0, colon + 1);
  return text;
}

uint32_t RunMailClient(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int ends[2] = {};
  if (pipe2(ends, O_CLOEXEC) != 0) return RtMapi::kFailure;
  TChildStart start;
  start.Program = argv[0];
  start.Arguments = argv.data();
  start.Environment = environ;
  start.EndReport = ends[1];
  const int started = StartChild(start, nullptr);
  close(ends[1]);
  const std::optional<int> status = started == 0 ? WaitForEnd(ends[0], kHandOverMs) : std::optional<int>(-1);
  close(ends[0]);
  if (!status) return RtMapi::kSuccess;
  return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? RtMapi::kSuccess : RtMapi::kFailure;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) uint32_t MAPISendMail(uintptr_t, uintptr_t, TMapiMessage* message, uint32_t,
                                                             uint32_t) {
  if (!message) return RtMapi::kFailure;
  std::vector<std::string> arguments = {"xdg-email", "--utf8"};
  if (message->Subject) arguments.insert(arguments.end(), {"--subject", message->Subject});
  if (message->NoteText && *message->NoteText) arguments.insert(arguments.end(), {"--body", message->NoteText});
  for (uint32_t i = 0; i < message->FileCount; ++i)
    if (message->Files[i].PathName) arguments.insert(arguments.end(), {"--attach", message->Files[i].PathName});
  std::vector<std::string> to;
  for (uint32_t i = 0; i < message->RecipCount; ++i) {
    const TMapiRecipDesc& recipient = message->Recips[i];
    const std::string address = BareAddress(recipient.Address);
    if (recipient.RecipClass == 2) arguments.insert(arguments.end(), {"--cc", address});
    if (recipient.RecipClass == 3) arguments.insert(arguments.end(), {"--bcc", address});
    if (recipient.RecipClass == 1) to.push_back(address);
  }
  arguments.insert(arguments.end(), to.begin(), to.end());
  return RunMailClient(arguments);
}

// Sessions are the mail client's own business: logging on and off always succeeds.
__attribute__((visibility("default"))) uint32_t MAPILogon(uintptr_t, const char*, const char*, uint32_t, uint32_t,
                                                          uintptr_t* session) {
  if (session) *session = 0;
  return RtMapi::kSuccess;
}
__attribute__((visibility("default"))) uint32_t MAPILogoff(uintptr_t, uintptr_t, uint32_t, uint32_t) {
  return RtMapi::kSuccess;
}
__attribute__((visibility("default"))) uint32_t MAPIFreeBuffer(void*) { return RtMapi::kSuccess; }

// What a mail client reached through xdg-email cannot do.
__attribute__((visibility("default"))) uint32_t MAPIAddress() { return RtMapi::kNotSupported; }
__attribute__((visibility("default"))) uint32_t MAPIDeleteMail() { return RtMapi::kNotSupported; }
__attribute__((visibility("default"))) uint32_t MAPIDetails() { return RtMapi::kNotSupported; }
__attribute__((visibility("default"))) uint32_t MAPIFindNext() { return RtMapi::kNotSupported; }
__attribute__((visibility("default"))) uint32_t MAPIReadMail() { return RtMapi::kNotSupported; }
__attribute__((visibility("default"))) uint32_t MAPIResolveName() { return RtMapi::kNotSupported; }
__attribute__((visibility("default"))) uint32_t MAPISaveMail() { return RtMapi::kNotSupported; }
__attribute__((visibility("default"))) uint32_t MAPISendDocuments() { return RtMapi::kNotSupported; }

} // extern "C"
