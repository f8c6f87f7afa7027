#include "tests/support/HelperProcess.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

bool THelperProcess::Start(const QString& helperTest, const QMap<QString, QString>& environment,
                           const QStringList& wrapper) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A test run in shards (CTest's entries of one executable) must not hand
  // its shard to the helper: the helper's one test would then run only in
  // the first shard.
  for (const char* shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
    env.remove(QLatin1String(shard));
  for (auto it = environment.begin(); it != environment.end(); ++it)
    env.insert(it.key(), it.value());
  // The helper is a second program of the same user (or of the user the
  // environment gives a state folder of his own): it shares that state.
  if (const QString state = env.value(QStringLiteral("XDG_STATE_HOME")); !state.isEmpty())
    env.insert(QStringLiteral("VIMEK_HELPER_STATE_HOME"), state);
  setProcessEnvironment(env);
  setProcessChannelMode(QProcess::SeparateChannels);
  QStringList arguments{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=") + helperTest};
  arguments = wrapper + arguments;
  const QString program = arguments.takeFirst();
  start(program, arguments);
  return waitForStarted(kEventBoundMs);
}

QString THelperProcess::WaitForLine(const QString& marker, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    while (canReadLine()) {
      const QString line = QString::fromLocal8Bit(readLine()).trimmed();
      if (line.startsWith(marker)) return line;
    }
    if (deadline.hasExpired() || !waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) return {};
  }
}

void THelperProcess::Send(const QByteArray& line) {
  write(line + '\n');
  waitForBytesWritten(10000);
}
