#pragma once
#include <QtCore/QString>
#include <memory>

struct TTestServer;

// A statement another workstation has the server compile for a long time, on
// a connection of its own: while it compiles, every read of the database's
// monitoring tables waits. Its columns, each a parenthesised sum of 990
// ones, are as many as make the compile last about 40 s on this machine as
// loaded as it is now (a quarter of a minute at most on an idle one): the
// compile's time grows with the square of its columns, and a compile of a
// few columns measures the machine first. Started by the constructor; the
// destructor aborts its connection and waits until the server, which
// compiles on, answers those reads again.
class TLongCompile {
public:
  TLongCompile(const TTestServer& server, const QString& database);
  ~TLongCompile();
  TLongCompile(const TLongCompile&) = delete;
  TLongCompile& operator=(const TLongCompile&) = delete;

  // Waits until the monitoring tables no longer answer; false when they
  // still did after a minute.
  bool HoldsTheMonitoringTables() const;
  // Whether a read of the monitoring tables answers within `withinMs`.
  bool MonitoringAnswers(int withinMs) const;

private:
  struct TState;
  std::unique_ptr<TState> state_;
};
