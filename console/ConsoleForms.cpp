#include "console/ConsoleForms.h"
#include "console/StatementThread.h"
#include "console/fServis.h"
#include "forms/FormRegistry.h"
#include <cstdio>
#include <cstdlib>

namespace {
// Enough for a server's connection to close and its statement's thread to
// end; the embedded engine does not let go within any wait a user accepts.
constexpr std::chrono::milliseconds kProgramEndGrace{500};
} // namespace

void RegisterConsoleForms() { FormRegistry::RegisterOwnedForm<TfrmServis>("TfrmServis"); }

void EndConsoleAtProgramEnd(int exitCode) {
  if (TStatementThread::EndStatementsLeftRunning(kProgramEndGrace)) return;
  // Nothing of the program is left to do: its settings and files are
  // written, its own connection closed, and the engine ends the attachment
  // with the process, which rolls the statement's work back.
  std::fflush(nullptr);
  std::_Exit(exitCode);
}
