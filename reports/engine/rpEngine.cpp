/*
 * Starts and ends the report engine: rpEngineStart goes on only when rpStartGlobals returns true,
 * then gives each built-in view class a factory under its kind number and adds three function
 * libraries by their meta-objects; rpEngineEnd leaves the rest to rpEndGlobals.
 */
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpQPLFunctionLibrary.h"
#include "reports/engine/rpStdFunctionLibrary.h"
#include "reports/engine/rpSubReportView.h"

namespace {

void RegisterBuiltInObjects() {
  rpAddBuiltInObject(0, [] { return new TrpMemoView; });
  rpAddBuiltInObject(1, [] { return new TrpPictureView; });
  rpAddBuiltInObject(2, [] { return new TrpBandView; });
  rpAddBuiltInObject(3, [] { return new TrpSubReportView; });
  rpAddBuiltInObject(4, [] { return new TrpLineView; });
}

} // namespace

void rpEngineStart() {
  // A false return skips registration, so object types and libraries are added only when
  // rpStartGlobals returns true.
  if (!rpStartGlobals()) return;
  RegisterBuiltInObjects();
  // The libraries record their descriptions through the running engine, so
  // they are registered once the globals exist.
  rpAddFunctionLibrary(TrpStdFunctionLibrary::staticMetaObject);
  rpAddFunctionLibrary(TDatabaseFunctionLibrary::staticMetaObject);
  rpAddFunctionLibrary(TQPLFunctionLibrary::staticMetaObject);
}

void rpEngineEnd() { rpEndGlobals(); }
