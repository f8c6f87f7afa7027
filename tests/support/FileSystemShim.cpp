#include "tests/support/FileSystemShim.h"

QMap<QString, QString> FileSystemShimEnvironment(const QString& stick, const QString& refusal, const QString& syncLog) {
  QMap<QString, QString> environment{
      {QStringLiteral("LD_PRELOAD"), qEnvironmentVariable("VIMEK_BINARY_DIR", QStringLiteral(".")) +
                                         QStringLiteral("/tests/support/vimek_test_fsshim.so")},
      // A sanitized build's runtime would refuse to come after a preloaded library.
      {QStringLiteral("ASAN_OPTIONS"),
       qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0")}};
  if (!stick.isEmpty()) {
    environment.insert(QStringLiteral("VIMEK_SHIM_STICK"), stick);
    environment.insert(QStringLiteral("VIMEK_SHIM_REFUSE_MODE"), refusal);
  }
  if (!syncLog.isEmpty()) environment.insert(QStringLiteral("VIMEK_SHIM_FSYNC_LOG"), syncLog);
  return environment;
}
