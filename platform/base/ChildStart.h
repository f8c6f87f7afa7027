#pragma once
#include <sys/types.h>

// The one way the program starts another program (a browser, a viewer, the
// mail client, a sound player, the session bus's launcher, its own crash
// report). The child gets its standard input, output and error and nothing
// else: the embedded database engine opens its files (the database, its
// lock files) without close-on-exec, and a browser left open that held them
// would keep the next start from its database, or a stick's file from being
// settled or unmounted. The child also starts with no signal blocked
// (the program blocks the termination signals on every thread, and a
// program started with SIGTERM blocked would not end at the session's end)
// and SIGPIPE as the system has it.
//
// Only calls that are safe in a signal handler and in the child of a
// process with threads, so the fault handler starts its report this way too.
struct TChildStart {
  // A path, or a bare name looked up in PATH (not from a signal handler:
  // the lookup reads the environment).
  const char* Program = nullptr;
  char* const* Arguments = nullptr;   // argv, ending in null
  char* const* Environment = nullptr; // ending in null
  // The descriptors the child gets as its standard input and output; -1
  // keeps the program's.
  int Input = -1;
  int Output = -1;
  // Apart only: where the program's end is told. A watcher that holds this
  // descriptor and nothing else of the program's waits for the program and
  // writes its wait status there (an int) as it ends, so that a caller can
  // wait for the end as long as it likes and leaves no child to reap.
  int EndReport = -1;
  // Keeps the signals the starting thread blocks blocked: for this
  // program's own run, which blocks the termination signals itself at its
  // start, so that one sent before then waits for it.
  bool KeepBlockedSignals = false;
};

// Starts the child. With `awaited` the child is the caller's (its id put
// there, for waitpid); without, it is started apart (in a session of its
// own, no child of the program's left to reap). Returns 0 once the program
// runs, else the error that kept it from running (ENOENT for one not found).
int StartChild(const TChildStart& start, pid_t* awaited);
