#pragma once
#include <QtCore/QString>
#include <memory>

struct TTestServer;

// A statement another workstation has the server compile for a long time
// (40 columns, each a parenthesised sum of 990 ones), on a connection of its
// own: while it compiles, every read of the database's monitoring tables
// waits. Started by the constructor, ended (its connection aborted) by the
// destructor.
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
