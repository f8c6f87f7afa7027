#include "tests/support/LongCompile.h"
#include "core/ProgramThread.h"
#include "db/ConnectionDeadline.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestServer.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

struct TLongCompile::TState {
  TTestServer Server;
  QString Database;
  TIBDatabase Compiling;
  std::optional<TProgramThread> Compile;
};

namespace {

TIBDatabase& Opened(TIBDatabase& database, const TTestServer& server, const QString& name) {
  database.SetDatabaseName(name);
  database.SetUserName(server.User);
  database.SetPassword(server.Password);
  database.Open();
  return database;
}

QString LongStatement(int columnCount) {
  QString sum = QStringLiteral("(1");
  for (int i = 1; i < 990; ++i)
    sum += QStringLiteral("+1");
  sum += QLatin1Char(')');
  QStringList columns;
  for (int i = 0; i < columnCount; ++i)
    columns << sum;
  return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from rdb$database");
}

// The columns of a statement whose compile lasts about 40 s on this machine
// now, from the time of a compile of 20 columns; 120 at most, which an idle
// machine compiles in a quarter of a minute.
int ColumnsForALongCompile(TIBDatabase& database) {
  constexpr int kMeasured = 20, kMost = 120;
  constexpr double kLongMs = 40000;
  QElapsedTimer took;
  took.start();
  SelectRows(database, LongStatement(kMeasured));
  const double measuredMs = double(qMax<qint64>(took.elapsed(), 1));
  return std::clamp(int(kMeasured * std::sqrt(kLongMs / measuredMs)), kMeasured, kMost);
}

} // namespace

TLongCompile::TLongCompile(const TTestServer& server, const QString& database) : state_(std::make_unique<TState>()) {
  state_->Server = server;
  state_->Database = database;
  Opened(state_->Compiling, server, database);
  const int columns = ColumnsForALongCompile(state_->Compiling);
  state_->Compile.emplace("test-compile", [state = state_.get(), columns] {
    try {
      SelectRows(state->Compiling, LongStatement(columns));
    } catch (const EIBInterBaseError&) {
      // Ended by the destructor.
    }
  });
}

TLongCompile::~TLongCompile() {
  state_->Compiling.AbortConnection();
  state_->Compile->Join();
  // The server compiles on after its client is gone; the next test must not
  // find the monitoring tables still held.
  QElapsedTimer waited;
  waited.start();
  try {
    while (!MonitoringAnswers(3000) && !waited.hasExpired(600000)) {
    }
  } catch (const EIBInterBaseError&) {
    // A server that refuses the read is no longer held by the compile.
  }
}

bool TLongCompile::MonitoringAnswers(int withinMs) const {
  TIBDatabase probe;
  Opened(probe, state_->Server, state_->Database);
  TConnectionDeadline deadline(probe, std::chrono::milliseconds(withinMs));
  try {
    SelectRows(probe, QStringLiteral("select count(*) from mon$attachments"));
  } catch (const EIBInterBaseError&) {
    if (!deadline.Disarm()) throw;
  }
  return !deadline.Disarm(); // an ended connection goes with `probe`
}

bool TLongCompile::HoldsTheMonitoringTables() const {
  QElapsedTimer waited;
  waited.start();
  // A loaded machine makes a read slow; one that does not answer in three
  // seconds is held.
  while (MonitoringAnswers(3000))
    if (waited.hasExpired(60000)) return false;
  return true;
}
