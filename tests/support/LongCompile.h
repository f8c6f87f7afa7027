#pragma once
#include <QtCore/QString>
#include <memory>

struct TTestServer;

// A statement another workstation has the server compile for a long time
// (120 columns, each a parenthesised sum of 990 ones: a quarter of a minute
// on an idle machine, a minute or more on a loaded one), on a connection of
// its own: while it compiles, every read of the database's monitoring tables
// waits. Started by the constructor; the destructor aborts its connection
// and waits until the server, which compiles on, answers those reads again.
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
