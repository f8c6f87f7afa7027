#include "app/Application.h"
#include "app/SingleInstance.h"
#include "app/fInfo.h"
#include "core/ui/EventBoundary.h"
#include "crash/RtFaultHandler.h"
#include "crash/fExceptionDialog.h"
#include "db/EngineLockFolder.h"
#include "forms/AppContext.h"
#include "forms/ServerWait.h"
#include "main/ProgramForms.h"
#include "platform/DriveWait.h"
#include "platform/FileQuestions.h"
#include "platform/MessageDialogs.h"
#include "platform/RegistryRefusals.h"
#include "platform/base/ExportFiles.h"
#include "platform/base/ProgramEnd.h"
#include "platform/base/StartedPrograms.h"
#include "platform/base/TerminationSignals.h"
#include "registers/permits/uPUlovkySumarizaciaExport.h"
#include "reports/designer/RegisterReportDesigner.h"
#include "reports/engine/rpQPLFunctionLibrary.h"
#include "reports/objects/RegisterReportObjects.h"
#include "reports/print/RegisterPrintForm.h"
#include "util/NumToWords.h"

namespace {

// The start from the single-instance guard on; returns the exit code.
int Start(TApplication& application) {
  // A second start of the same program file by the same user brings the
  // running one to the front and ends; where that one does not answer, the
  // user hears why nothing else comes.
  if (!AppInstances().EnsureSingleInstance()) {
    if (AppInstances().SilentInstance() != 0)
      MessageDlg(QStringLiteral("Program už beží, ale neodpovedá: práve pracuje, alebo sa po chybe ukončuje. "
                                "Skúste ho spustiť znova o chvíľu."),
                 TMsgDlgType::Warning, mbOK);
    return 0;
  }
  // An export killed or cut off by a stick pulled out is brought to one
  // whole document, wherever its stick is mounted now; a drive that does not
  // answer is waited for a few seconds at most, and settled when it answers.
  TExportFiles::SettleDeadRuns();
  // An export into a drive waking from standby waits for it, saying so, and
  // so does every call on a database server slow to answer, with Storno.
  ShowDriveWaitsAsMessages();
  ShowServerWaitsAsMessages();
  // A file dialog asks before it replaces a file, in the program's words.
  AskFileQuestionsAsMessages();
  RegisterProgramForms();
  RegisterCatchSummaryExporter();
  // The report function MONEYTOSTR writes amounts in the program's Slovak words.
  TQPLFunctionLibrary::NumberInWords = NumberToSlovakWords;
  // The report engine's parts register while the database attaches: drawing
  // their tool pictures loads the fonts, which the attach need not wait for.
  return RunVimek(application, [] {
    RegisterPrintForm();
    RegisterReportObjects();
    RegisterReportDesigner(ApplicationTitle);
  });
}

} // namespace

// The libraries that build the main window's forms register them
// (main/ProgramForms.h) before RunVimek creates the main window; the report
// engine's parts, which the window does not build from, while it connects.
int main(int argc, char* argv[]) {
  // Before anything is open: where there is no session bus, the bus
  // library's own start of one would hand it the database.
  NameTheSessionBus();
  // Before any thread starts and before the database engine reads its
  // configuration: its lock folder is the user's own. Where it cannot be
  // made, a connection it refuses says why.
  UseOwnEngineLockFolder();
  // Before any thread starts, so that no thread of the database engine is
  // interrupted by a kill; the application then ends in order.
  BlockTerminationSignals();
  TApplication application(argc, argv);
  // A settings store that cannot be written (a full disk) is told once.
  TellRegistryRefusals();
  // A fault of an earlier run is reported by a new start of the program.
  if (argc == 2 && qstrcmp(argv[1], kCrashReportArgument) == 0)
    return RunCrashReport(ReadHandedFaultReport(), TfrmInfo::ApplicationTitleText());
  // Every error no form handles ends in the crash dialog, from here on.
  InstallCrashHandlers();
  // An error no step of the start handles is said and logged there too, and
  // the program ends with 1 instead of aborting without a word.
  int result = 1;
  RunGuarded([&] { result = Start(application); });
  // A later start opens its window even while this process waits below.
  EndAppInstances();
  RemoveCrashHandlers();
  // Where work still waits on something that does not answer (a statement
  // in the embedded engine, a server, a drive), the process ends without it.
  return EndProgram(result);
}
