#pragma once
#include "tests/app/AdminTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestServer.h"
#include <memory>
#include <optional>

class TfrmServis;

// The SQL console on a database of the test's own on the Firebird server
// that VIMEK_FB_DATABASE names (tests/support/TestServer.h), made for the
// test (empty, by isql-fb, unless the test makes it otherwise) and dropped
// after it: what "another tool" makes there, isql makes.
class TServisOwnDatabaseTest : public AdminTest {
protected:
  // Made and destroyed where the form is a complete type.
  TServisOwnDatabaseTest();
  ~TServisOwnDatabaseTest() override;
  void SetUp() override;
  void TearDown() override;
  // Makes the test's database, database_; empty unless a test says otherwise.
  virtual void MakeDatabase();

  // Runs a script through isql-fb, on the test's database unless it makes
  // one, its statements ended by "^"; answers what isql reported wrong.
  QString Isql(const QString& script, bool onTheDatabase = true);
  // The service form on the SQL console's page, made at the first call.
  TfrmServis& Form();
  // Runs the statement in the console; answers its status line.
  QString Run(const QString& statement);
  // The first cell of the console's result grid.
  QString FirstCell();
  bool Exists(const char* relation);
  // The server answers a connection of its own.
  void ExpectTheServerAnswers();
  // The console refused the statement before sending it, naming the stored
  // code `named`; the server answers.
  void ExpectRefused(const QString& status, const QStringList& named);

  TTestServer server_;
  QString database_;
  std::unique_ptr<TfrmServis> form_;
  std::optional<TScopedEnvironment> user_, password_;
};

// The status line of a statement refused as too complex for the server.
inline const QString consoleStatementTooComplex =
    QStringLiteral("CHYBA!!! Neplatný príkaz jazyka SQL. Príkaz SQL je pre databázový server príliš zložitý");
// "+1" `links` times.
QString Links(int links);
