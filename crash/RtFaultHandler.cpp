#include "crash/RtFaultHandler.h"
#include "core/ProgramThread.h"
#include "crash/RtDebug.h"
#include "crash/debuginfo/RtModules.h"
#include "platform/base/ChildStart.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kMaxRanges = 16;
constexpr size_t kMaxFrames = 256;
constexpr size_t kPathSize = 4096;
// How far below its stack's end a stack pointer may stand after an overflow
// (a frame set up past the end faults at its first store).
constexpr quintptr kOverflowReach = 1024 * 1024;

// What the handler reads: plain data taken at installation, so that the
// handler itself allocates nothing and calls nothing that is not
// async-signal-safe.
struct TFaultSetup {
  char program[kPathSize] = {};
  char reportFile[kPathSize] = {};
  std::array<std::pair<quintptr, quintptr>, kMaxRanges> code{}; // the program's executable segments
  size_t codeCount = 0;
  struct sigaction previous[std::size(kSignals)];
  bool installed = false;
};

TFaultSetup setup;
// The thread that writes the report; 0 while none does.
std::atomic<pid_t> handlingThread{0};

bool CopyPath(char (&target)[kPathSize], const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.size() >= qsizetype(kPathSize)) return false;
  std::memcpy(target, bytes.constData(), size_t(bytes.size()) + 1);
  return true;
}

bool InProgramCode(quintptr start, quintptr end) {
  for (size_t i = 0; i < setup.codeCount; ++i)
    if (start >= setup.code[i].first && end <= setup.code[i].second) return true;
  return false;
}

// ---------------------------------------------------------------- async-signal-safe writing

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) return;
    data += written;
    size -= size_t(written);
  }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, strlen(text)); }

void WriteNumberLine(int fd, const char* key, quintptr value, bool hex) {
  char digits[32];
  int length = 0;
  do {
    const int digit = int(hex ? value % 16 : value % 10);
    digits[length++] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
    value = hex ? value / 16 : value / 10;
  } while (value != 0 && length < 30);
  WriteText(fd, key);
  WriteText(fd, " ");
  while (length > 0)
    WriteAll(fd, &digits[--length], 1);
  WriteText(fd, "\n");
}

void CopyMaps(int fd) {
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char buffer[4096];
  for (ssize_t n; (n = read(maps, buffer, sizeof buffer)) > 0;)
    WriteAll(fd, buffer, size_t(n));
  close(maps);
}

// Reads a hexadecimal number at `text`, moving past it.
quintptr ReadHex(const char*& text, const char* end) {
  quintptr value = 0;
  for (; text < end; ++text) {
    const char c = *text;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) break;
    value = value * 16 + quintptr(digit);
  }
  return value;
}

// The mapping of /proc/self/maps that holds `address`: the stack of a thread
// the program did not start (the database engine's, Qt's own).
TThreadStack MappingHolding(quintptr address) {
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return {};
  char buffer[4096];
  size_t kept = 0;
  TThreadStack found;
  for (ssize_t n; found.IsEmpty() && (n = read(maps, buffer + kept, sizeof buffer - kept)) > 0;) {
    const char* end = buffer + kept + size_t(n);
    const char* line = buffer;
    for (const char* newline;
         found.IsEmpty() && (newline = static_cast<const char*>(memchr(line, '\n', size_t(end - line))));
         line = newline + 1) {
      const char* text = line;
      const quintptr low = ReadHex(text, newline);
      ++text; // '-'
      const quintptr high = ReadHex(text, newline);
      if (address >= low && address < high) found = {low, high};
    }
    kept = size_t(end - line);
    memmove(buffer, line, kept);
  }
  close(maps);
  return found;
}

// The call sites on the interrupted stack of the faulting thread, from its
// stack pointer up. Reads whole stack words, whatever the frames hold, so the
// address check is off.
__attribute__((no_sanitize("address"))) size_t WalkStack(quintptr stackPointer, quintptr (&frames)[kMaxFrames]) {
  TThreadStack stack = CurrentThreadStack();
  if (stack.IsEmpty()) stack = MappingHolding(stackPointer);
  // After an overflow the stack pointer may stand below the stack's end.
  if (stackPointer < stack.Low && stack.Low - stackPointer <= kOverflowReach) stackPointer = stack.Low;
  if (stackPointer < stack.Low || stackPointer >= stack.High) return 0;
  size_t count = 0;
  quintptr previous = 0;
  for (quintptr slot = stackPointer & ~quintptr(7); slot + 8 <= stack.High && count < kMaxFrames; slot += 8) {
    const quintptr value = *reinterpret_cast<const quintptr*>(slot);
    if (value <= 8 || value == previous || !InProgramCode(value - 8, value)) continue;
    const int length = CallSiteLength(reinterpret_cast<const uchar*>(value - 8));
    if (length == 0) continue;
    frames[count++] = value - quintptr(length);
    previous = value;
  }
  return count;
}

void WriteReport(int signal, siginfo_t* info, void* context) {
  // A scratch file: the reporter started below reads it at once.
  const int fd = OpenScratchDescriptor(setup.reportFile);
  if (fd < 0) return;
  quintptr pc = 0, sp = 0;
#if defined(__x86_64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  pc = quintptr(uc->uc_mcontext.gregs[REG_RIP]);
  sp = quintptr(uc->uc_mcontext.gregs[REG_RSP]);
#endif
  WriteText(fd, "VIMEK-FAULT\n");
  WriteNumberLine(fd, "signal", quintptr(signal), false);
  WriteNumberLine(fd, "code", quintptr(info->si_code), false);
  WriteNumberLine(fd, "address", pc, true);
  WriteNumberLine(fd, "data", quintptr(info->si_addr), true);
  const pid_t thread = pid_t(syscall(SYS_gettid));
  WriteNumberLine(fd, "thread", quintptr(thread), false);
  WriteNumberLine(fd, "main", thread == getpid() ? 1 : 0, false);
  WriteNumberLine(fd, "program", IsProgramThread() || thread == getpid() ? 1 : 0, false);
  char name[17] = {};
  if (prctl(PR_GET_NAME, name) == 0) {
    WriteText(fd, "name ");
    WriteText(fd, name);
    WriteText(fd, "\n");
  }
  quintptr frames[kMaxFrames];
  const size_t count = WalkStack(sp, frames);
  for (size_t i = 0; i < count; ++i)
    WriteNumberLine(fd, "frame", frames[i], true);
  WriteText(fd, "maps\n");
  CopyMaps(fd);
  close(fd);
}

// Starts the program in crash-report mode and waits for it.
void RunReportProcess() {
  char argument[sizeof kCrashReportArgument];
  std::memcpy(argument, kCrashReportArgument, sizeof argument);
  char* argv[] = {setup.program, argument, setup.reportFile, nullptr};
  TChildStart start;
  start.Program = setup.program;
  start.Arguments = argv;
  start.Environment = environ;
  // A SIGTERM before the report run blocks it waits until the report is logged.
  start.KeepBlockedSignals = true;
  pid_t child = 0;
  if (StartChild(start, &child) != 0) return;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void FaultHandler(int signal, siginfo_t* info, void* context) {
  const pid_t self = pid_t(syscall(SYS_gettid));
  pid_t none = 0;
  if (handlingThread.compare_exchange_strong(none, self)) {
    WriteReport(signal, info, context);
    RunReportProcess();
  } else if (none != self) {
    // Another thread reports its fault and then ends the process; this one
    // waits for that end.
    for (;;)
      pause();
  }
  // A fault inside the handler itself ends the process at once.
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  // Pending until the handler returns; a real fault also recurs on return.
  raise(signal);
}

} // namespace

void InstallFaultHandler() {
  setup.codeCount = 0;
  for (const TRtElfModule& module : LoadedElfModules()) {
    if (!module.IsProgram) continue;
    for (const TRtElfSegment& segment : module.Segments)
      if (segment.Executable && segment.Readable && setup.codeCount < kMaxRanges)
        setup.code[setup.codeCount++] = {segment.Start, segment.End};
    CopyPath(setup.program, module.FileName);
  }
  // The user's private folder, where no one else can put anything under the
  // report's name; the system's temporary folder only where there is none
  // (the handler refuses whatever another user left there).
  QString folder;
  if (PrivateStateFolder(folder) != 0) folder = QDir::tempPath();
  CopyPath(setup.reportFile, QDir(folder).filePath(QStringLiteral("vimek-fault-%1.txt").arg(getpid())));
  // Every thread the program starts gets its own at its start.
  PrepareThreadForFaults();
  if (setup.installed) return;
  struct sigaction action = {};
  action.sa_sigaction = FaultHandler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &action, &setup.previous[i]);
  setup.installed = true;
}

void RemoveFaultHandler() {
  if (!setup.installed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &setup.previous[i], nullptr);
  setup.installed = false;
}

// ---------------------------------------------------------------- reading

std::optional<TRtFaultReport> ParseFaultReport(const QByteArray& text) {
  if (!text.startsWith("VIMEK-FAULT\n")) return std::nullopt;
  TRtFaultReport report;
  qsizetype pos = text.indexOf('\n') + 1;
  while (pos < text.size()) {
    const qsizetype end = text.indexOf('\n', pos);
    const QByteArray line = text.mid(pos, (end < 0 ? text.size() : end) - pos);
    pos = end < 0 ? text.size() : end + 1;
    if (line == "maps") {
      report.Maps = QString::fromLocal8Bit(text.mid(pos));
      break;
    }
    if (line.startsWith("name ")) {
      report.ThreadName = QString::fromUtf8(line.mid(5));
      continue;
    }
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 2) return std::nullopt;
    bool ok = false;
    const bool hex = parts[0] == "address" || parts[0] == "data" || parts[0] == "frame";
    const qulonglong value = parts[1].toULongLong(&ok, hex ? 16 : 10);
    if (!ok) return std::nullopt;
    if (parts[0] == "signal")
      report.Signal = int(value);
    else if (parts[0] == "code")
      report.Code = int(value);
    else if (parts[0] == "address")
      report.Address = quintptr(value);
    else if (parts[0] == "data")
      report.DataAddress = quintptr(value);
    else if (parts[0] == "frame" && report.Frames.size() < qsizetype(kMaxFrames))
      report.Frames.append(quintptr(value));
    else if (parts[0] == "thread")
      report.ThreadId = int(value);
    else if (parts[0] == "main")
      report.MainThread = value != 0;
    else if (parts[0] == "program")
      report.ProgramThread = value != 0;
    else
      return std::nullopt;
  }
  return report;
}

std::optional<TRtFaultReport> ReadFaultReport(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ParseFaultReport(file.readAll());
}
