/*
 * Builds the variable maps that THelperProcess::Start adds to a helper's environment: each starts
 * from the preloaded shim and its sanitizer option, then adds the shim's variables for the case
 * wanted.
 */
#include "tests/support/FileSystemShim.h"

namespace {

// The shim preloaded, whatever else it is told.
QMap<QString, QString> Preloaded() {
  // The library is found under VIMEK_BINARY_DIR, or relative to the working folder when that is
  // unset; any ASAN_OPTIONS already set are kept and extended.
  return {{QStringLiteral("LD_PRELOAD"), qEnvironmentVariable("VIMEK_BINARY_DIR", QStringLiteral(".")) +
                                             QStringLiteral("/tests/support/vimek_test_fsshim.so")},
          // A sanitized build's runtime would refuse to come after a preloaded library.
          {QStringLiteral("ASAN_OPTIONS"),
           qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0")}};
}

} // namespace

QMap<QString, QString> FileSystemShimEnvironment(const QString& stick, const QString& refusal, const QString& syncLog) {
  QMap<QString, QString> environment = Preloaded();
  // The refusal mode is set only together with a stick, so an empty stick leaves out both
  // variables.
  if (!stick.isEmpty()) {
    environment.insert(QStringLiteral("VIMEK_SHIM_STICK"), stick);
    environment.insert(QStringLiteral("VIMEK_SHIM_REFUSE_MODE"), refusal);
  }
  if (!syncLog.isEmpty()) environment.insert(QStringLiteral("VIMEK_SHIM_FSYNC_LOG"), syncLog);
  return environment;
}

QMap<QString, QString> SlowFileSystemEnvironment(const QString& folder, int milliseconds) {
  QMap<QString, QString> environment = Preloaded();
  environment.insert(QStringLiteral("VIMEK_SHIM_SLOW"), folder);
  environment.insert(QStringLiteral("VIMEK_SHIM_SLOW_MS"), QString::number(milliseconds));
  return environment;
}
