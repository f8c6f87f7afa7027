#include "crash/RtFaultHandler.h"
#include "core/ProgramThread.h"
#include "crash/RtDebug.h"
#include "crash/RtHookExcept.h"
#include "crash/debuginfo/RtModules.h"
#include "platform/ExceptionHandler.h"
#include "platform/base/ChildStart.h"
#include <QtCore/QFile>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace {

// SIGABRT: an abort() of the program or of a library (a damaged heap, a
// fatal error), and std::terminate (an exception nothing caught) ends so.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kMaxRanges = 16;
constexpr size_t kMaxFrames = 256;
constexpr size_t kPathSize = 4096;
constexpr size_t kTextSize = 2048;
// What the pipe to the report run holds (the system's limit for a user's
// pipe unless it is set lower): the report, its module map with it, fits
// whole, so the faulted run ends at once and the report run reads it when
// it can.
constexpr int kReportPipeSize = 1 << 20;
// How far below its stack's end a stack pointer may stand after an overflow
// (a frame set up past the end faults at its first store).
constexpr quintptr kOverflowReach = 1024 * 1024;

// What the handler reads: plain data taken at installation, so that the
// handler itself allocates nothing and calls nothing that is not
// async-signal-safe.
struct TFaultSetup {
  char program[kPathSize] = {};
  std::array<std::pair<quintptr, quintptr>, kMaxRanges> code{}; // the program's executable segments
  size_t codeCount = 0;
  struct sigaction previous[std::size(kSignals)];
  std::terminate_handler previousTerminate = nullptr;
  bool installed = false;
};

TFaultSetup setup;
// The thread that writes the report; 0 while none does.
std::atomic<pid_t> handlingThread{0};
// Set in a report run, which never reports a fault of its own: its abort
// would start another report run, and that one another.
bool reportRun = false;

// An exception nothing caught, noted by the terminate handler for the report
// of the abort that follows: plain data, as the report is written in a
// signal handler.
struct TUncaught {
  char type[kTextSize] = {};    // the type's mangled name
  char message[kTextSize] = {}; // its message on one line (EscapedLine)
  quintptr address = 0;         // where it was raised; 0 when not known
  quintptr frames[kMaxFrames] = {};
  size_t frameCount = 0;
};
TUncaught uncaught;
// 0 none, 1 being noted, 2 noted.
std::atomic<int> uncaughtState{0};

bool CopyPath(char (&target)[kPathSize], const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.size() >= qsizetype(kPathSize)) return false;
  std::memcpy(target, bytes.constData(), size_t(bytes.size()) + 1);
  return true;
}

// Copies as much of `text` as fits, cut at a whole UTF-8 character.
void CopyText(char (&target)[kTextSize], const QByteArray& text) {
  qsizetype size = qMin(text.size(), qsizetype(kTextSize) - 1);
  while (size > 0 && size < text.size() && (uchar(text[size]) & 0xC0) == 0x80)
    --size;
  std::memcpy(target, text.constData(), size_t(size));
  target[size] = 0;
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

void WriteLine(int fd, const char* key, const char* text) {
  WriteText(fd, key);
  WriteText(fd, " ");
  WriteText(fd, text);
  WriteText(fd, "\n");
}

// The exception nothing caught, when the terminate handler noted one before
// this abort.
bool UncaughtNoted(int signal) { return signal == SIGABRT && uncaughtState.load() == 2; }

void WriteReport(int fd, int signal, siginfo_t* info, void* context) {
  quintptr pc = 0, sp = 0;
#if defined(__x86_64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  pc = quintptr(uc->uc_mcontext.gregs[REG_RIP]);
  sp = quintptr(uc->uc_mcontext.gregs[REG_RSP]);
#endif
  const bool exception = UncaughtNoted(signal);
  WriteText(fd, "VIMEK-FAULT\n");
  WriteNumberLine(fd, "signal", quintptr(signal), false);
  WriteNumberLine(fd, "code", quintptr(info->si_code), false);
  WriteNumberLine(fd, "process", quintptr(getpid()), false);
  // A signal sent rather than caused: who sent it (this process itself for
  // an abort).
  if (info->si_code <= 0) WriteNumberLine(fd, "sender", quintptr(info->si_pid), false);
  WriteNumberLine(fd, "address", exception && uncaught.address != 0 ? uncaught.address : pc, true);
  WriteNumberLine(fd, "data", quintptr(info->si_addr), true);
  const pid_t thread = pid_t(syscall(SYS_gettid));
  WriteNumberLine(fd, "thread", quintptr(thread), false);
  WriteNumberLine(fd, "main", thread == getpid() ? 1 : 0, false);
  WriteNumberLine(fd, "program", IsProgramThread() || thread == getpid() ? 1 : 0, false);
  char name[17] = {};
  if (prctl(PR_GET_NAME, name) == 0) WriteLine(fd, "name", name);
  if (exception) {
    WriteLine(fd, "exception", uncaught.type);
    WriteLine(fd, "message", uncaught.message);
  }
  // The stack recorded at the exception's raise, else this one.
  quintptr walked[kMaxFrames];
  const bool recorded = exception && uncaught.frameCount > 0;
  const quintptr* frames = recorded ? uncaught.frames : walked;
  const size_t count = recorded ? uncaught.frameCount : WalkStack(sp, walked);
  for (size_t i = 0; i < count; ++i)
    WriteNumberLine(fd, "frame", frames[i], true);
  WriteText(fd, "maps\n");
  CopyMaps(fd);
}

// Starts the program in crash-report mode with `report` as its standard
// input; false when it could not be started.
bool StartReportRun(int report) {
  char argument[sizeof kCrashReportArgument];
  std::memcpy(argument, kCrashReportArgument, sizeof argument);
  char* argv[] = {setup.program, argument, nullptr};
  TChildStart start;
  start.Program = setup.program;
  start.Arguments = argv;
  start.Environment = environ;
  start.Input = report;
  // A SIGTERM before the report run blocks it waits until the report is logged.
  start.KeepBlockedSignals = true;
  pid_t child = 0;
  return StartChild(start, &child) == 0;
}

// Hands the report to a report run through a pipe: no disk is needed (a
// full one left the report empty), and the report run shows what came
// when this process ends while writing it. This process ends as soon as
// the report is in the pipe, and its database with it.
void ReportFault(int signal, siginfo_t* info, void* context) {
  int ends[2] = {};
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  fcntl(ends[1], F_SETPIPE_SZ, kReportPipeSize);
  const bool started = StartReportRun(ends[0]);
  // The report run alone reads: its end ends the writing (SIGPIPE is blocked here).
  close(ends[0]);
  if (started) WriteReport(ends[1], signal, info, context);
  close(ends[1]);
}

void FaultHandler(int signal, siginfo_t* info, void* context) {
  const pid_t self = pid_t(syscall(SYS_gettid));
  pid_t none = 0;
  if (handlingThread.compare_exchange_strong(none, self)) {
    ReportFault(signal, info, context);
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

// The text on one line: a backslash, CR and LF written as \\, \r and \n.
QByteArray EscapedLine(QByteArray text) { return text.replace('\\', "\\\\").replace('\r', "\\r").replace('\n', "\\n"); }

QByteArray UnescapedLine(const QByteArray& line) {
  QByteArray text;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      text += line[i];
      continue;
    }
    const char next = line[++i];
    text += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return text;
}

// Notes the exception nothing caught: its type, its message and the stack
// recorded at its raise.
void NoteUncaught(const std::exception_ptr& exception) {
  const std::type_info* type = abi::__cxa_current_exception_type();
  CopyText(uncaught.type, type ? QByteArray(type->name()) : QByteArray());
  CopyText(uncaught.message, EscapedLine(ExceptionText(exception).toUtf8()));
  void* object = ThrownObject(exception);
  const TRtRaiseRecord raise = LastRaise();
  if (raise.ExceptionObject == object) uncaught.address = raise.Address;
  const std::unique_ptr<TRtStackInfoList> stack = TRtGlobalStackList::Instance().CopyStackListOfException(object);
  for (int i = 0; stack && i < stack->Count() && uncaught.frameCount < kMaxFrames; ++i)
    uncaught.frames[uncaught.frameCount++] = stack->Items(i).CallerAddress;
}

// std::terminate's handler: an exception nothing caught (one that left a
// thread's function or a noexcept function) is reported by the abort's
// report; a terminate without one is reported as the abort.
[[noreturn]] void ReportUncaughtException() {
  int none = 0;
  const std::exception_ptr exception = std::current_exception();
  if (exception && uncaughtState.compare_exchange_strong(none, 1)) {
    try {
      NoteUncaught(exception);
      uncaughtState = 2;
    } catch (...) {
      // Not noted: the abort is reported as such.
    }
  }
  std::abort();
}

} // namespace

void InstallFaultHandler() {
  if (reportRun) return;
  setup.codeCount = 0;
  for (const TRtElfModule& module : LoadedElfModules()) {
    if (!module.IsProgram) continue;
    for (const TRtElfSegment& segment : module.Segments)
      if (segment.Executable && segment.Readable && setup.codeCount < kMaxRanges)
        setup.code[setup.codeCount++] = {segment.Start, segment.End};
    CopyPath(setup.program, module.FileName);
  }
  // Every thread the program starts gets its own at its start.
  PrepareThreadForFaults();
  if (setup.installed) return;
  struct sigaction action = {};
  action.sa_sigaction = FaultHandler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // A report run that ended makes the writing to it fail, not end this
  // process by another signal.
  sigaddset(&action.sa_mask, SIGPIPE);
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &action, &setup.previous[i]);
  setup.previousTerminate = std::set_terminate(ReportUncaughtException);
  setup.installed = true;
}

void RemoveFaultHandler() {
  if (!setup.installed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &setup.previous[i], nullptr);
  std::set_terminate(setup.previousTerminate);
  setup.installed = false;
}

void MarkReportRun() {
  RemoveFaultHandler();
  reportRun = true;
}

// ---------------------------------------------------------------- reading

std::optional<TRtFaultReport> ParseFaultReport(const QByteArray& text) {
  if (!text.startsWith("VIMEK-FAULT\n")) return std::nullopt;
  TRtFaultReport report;
  qsizetype pos = text.indexOf('\n') + 1;
  // A line cut short (the faulted run ended while writing it) is left out.
  for (qsizetype end; (end = text.indexOf('\n', pos)) >= 0; pos = end + 1) {
    const QByteArray line = text.mid(pos, end - pos);
    if (line == "maps") {
      report.Maps = QString::fromLocal8Bit(text.mid(end + 1));
      break;
    }
    const qsizetype space = line.indexOf(' ');
    const QByteArray key = line.left(space), value = space < 0 ? QByteArray() : line.mid(space + 1);
    if (key == "name") {
      report.ThreadName = QString::fromUtf8(value);
      continue;
    }
    if (key == "exception") {
      report.ExceptionType = QString::fromUtf8(value);
      continue;
    }
    if (key == "message") {
      report.ExceptionMessage = QString::fromUtf8(UnescapedLine(value));
      continue;
    }
    bool ok = false;
    const bool hex = key == "address" || key == "data" || key == "frame";
    const qulonglong number = value.toULongLong(&ok, hex ? 16 : 10);
    if (!ok) return std::nullopt;
    if (key == "signal")
      report.Signal = int(number);
    else if (key == "code")
      report.Code = int(number);
    else if (key == "process")
      report.ProcessId = int(number);
    else if (key == "sender")
      report.SenderId = int(number);
    else if (key == "address")
      report.Address = quintptr(number);
    else if (key == "data")
      report.DataAddress = quintptr(number);
    else if (key == "frame" && report.Frames.size() < qsizetype(kMaxFrames))
      report.Frames.append(quintptr(number));
    else if (key == "thread")
      report.ThreadId = int(number);
    else if (key == "main")
      report.MainThread = number != 0;
    else if (key == "program")
      report.ProgramThread = number != 0;
    else if (key != "frame")
      return std::nullopt;
  }
  return report;
}

QByteArray ReadHandedFaultReport() {
  QByteArray text;
  char chunk[65536];
  for (ssize_t got; (got = read(STDIN_FILENO, chunk, sizeof chunk)) != 0;) {
    if (got > 0)
      text.append(chunk, got);
    else if (errno != EINTR)
      break;
  }
  return text;
}
