/*
 * Loads the system CUPS library on first use and resolves its functions into the pointer fields of
 * one TrpCupsLibrary. Get runs the load once for the whole run and hands out that instance, or
 * null when the load or any lookup failed.
 */
#include "reports/engine/ui/rpCupsLibrary.h"
#include <QtCore/QLibrary>

namespace {

template <typename Function> bool Resolve(QLibrary& library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(library.resolve(name));
  return *function != nullptr;
}

} // namespace

bool TrpCupsLibrary::Load() {
  // The library stays loaded for the rest of the run: its functions are kept.
  QLibrary library(QStringLiteral("cups"), 2);
  library.setLoadHints(QLibrary::PreventUnloadHint);
  if (!library.load()) return false;
  // The && chain stops at the first name that is not exported, so one missing function makes Load
  // false and Get null.
  return Resolve(library, "cupsGetPPD2", &GetPPD2) && Resolve(library, "ppdOpenFile", &OpenPpdFile) &&
         Resolve(library, "ppdFindOption", &FindPpdOption) && Resolve(library, "ppdClose", &ClosePpd) &&
         Resolve(library, "cupsGetDests2", &GetDests2) && Resolve(library, "cupsGetDest", &GetDest) &&
         Resolve(library, "cupsFreeDests", &FreeDests) && Resolve(library, "cupsCreateJob", &CreateJob) &&
         Resolve(library, "cupsStartDocument", &StartDocument) &&
         Resolve(library, "cupsWriteRequestData", &WriteRequestData) &&
         Resolve(library, "cupsFinishDocument", &FinishDocument) && Resolve(library, "cupsCancelJob2", &CancelJob2);
}

const TrpCupsLibrary* TrpCupsLibrary::Get() {
  // The lambda runs once under C++ static initialization, so a failed load is never retried.
  static const TrpCupsLibrary* const loaded = [] {
    static TrpCupsLibrary library;
    return library.Load() ? &library : nullptr;
  }();
  return loaded;
}
