#pragma once
#include "core/Exception.h"
#include <QtCore/QString>
#include <QtCore/QStringList>

class TIBQuery;

// Whether a database is this program's and at a version it can open or
// upgrade: the table of its schema version and its member register are there,
// and its schema version (the highest VERSION of DATABASE_UPDATES, compared
// as a 16-bit number) is no newer than the one the program supports (the
// number of its upgrade scripts). The start judges the database it connects
// to by it, and a restore the restored copy, before it replaces anything.
struct TProgramDatabase {
  enum class TFit {
    Current, // at the supported version
    Older,   // the start upgrades it
    Newer,   // of a newer version of the program
    Foreign  // another program's: the program's tables are missing
  };
  TFit Fit = TFit::Foreign;
  int Version = 0;     // the schema version (not for Foreign)
  int Supported = 0;   // the version the program supports
  QStringList Missing; // Foreign: the program's tables it lacks

  // Current or Older: the program can work with it.
  bool Opens() const { return Fit == TFit::Current || Fit == TFit::Older; }
  // Why the program cannot work with it, in Slovak, to follow "Databáza …"
  // ("nie je databázou tohto programu (…)"); empty when it can.
  QString Why() const;
};

// max(VERSION) of DATABASE_UPDATES; 0 for a table without rows.
int ReadSchemaVersion(TIBQuery& query);
// Judges the database of the query's connection in the query's transaction,
// which the caller has started. Raises what the server raises (a login
// without the right to read the version, a connection lost).
TProgramDatabase JudgeProgramDatabase(TIBQuery& query, int supportedVersion);

// A database the program does not take (a restored backup's): Message() is
// TProgramDatabase::Why.
class EProgramDatabaseRefused : public Exception {
public:
  explicit EProgramDatabaseRefused(TProgramDatabase judged);
  const TProgramDatabase& Judged() const { return judged_; }

private:
  TProgramDatabase judged_;
};
