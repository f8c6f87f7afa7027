#pragma once
#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

// Faults: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (an abort: a damaged
// heap, a library's fatal error, std::terminate) are caught on an alternate
// stack. A process cannot go on safely after a fault, so the handler, with
// async-signal-safe calls only, starts the program again in crash-report
// mode ("--crash-report"), writes the fault report (the signal, the faulting
// address, the call sites found on the stack, the module map) into a pipe
// that is that run's standard input, and ends with its signal once the
// report is in the pipe. An exception nothing caught is noted by the
// terminate handler (its type, its message, the stack recorded at its
// raise) before the abort that reports it. Everything the handler needs is
// taken when it is installed.

// Installs the handler for this process; the calling thread gets its
// alternate stack (every thread the program starts gets one of its own, see
// core/ProgramThread.h) and the handler walks the stack of the thread that
// faulted. Installing again refreshes what the handler knows. Nothing in a
// report run (MarkReportRun).
void InstallFaultHandler();
void RemoveFaultHandler();
// Makes this process a report run, which never reports a fault of its own:
// its own abort would start another report run, and that one another.
void MarkReportRun();

// The argument that starts the program in crash-report mode.
inline constexpr char kCrashReportArgument[] = "--crash-report";

// What a fault report holds.
struct TRtFaultReport {
  int Signal = 0;
  int Code = 0;              // the signal's si_code
  int ProcessId = 0;         // the process that faulted
  int SenderId = 0;          // who sent a signal that was sent (Code <= 0): that process itself for an abort
  quintptr Address = 0;      // the faulting instruction; for an exception, where it was raised
  quintptr DataAddress = 0;  // the address the instruction touched
  QList<quintptr> Frames;    // call sites found on the stack, innermost first
  int ThreadId = 0;          // the faulting thread's system id
  bool MainThread = true;    // it was the process's main thread
  bool ProgramThread = true; // it was one of the program's own (core/ProgramThread.h)
  QString ThreadName;        // its name, as the system's tools show it
  QString ExceptionType;     // the mangled type of an exception nothing caught, empty for none
  QString ExceptionMessage;  // that exception's message
  QString Maps;              // the process's memory map, as /proc/<pid>/maps gave it
};

// Parses the text of a fault report; none when it is no fault report. A
// report cut short keeps the lines that came whole.
std::optional<TRtFaultReport> ParseFaultReport(const QByteArray& text);
// The report the faulted run hands its report run: all of its standard
// input, up to the faulted run's end.
QByteArray ReadHandedFaultReport();
