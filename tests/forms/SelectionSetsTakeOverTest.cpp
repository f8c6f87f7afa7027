// The selection sets a program stored are kept under its connection's
// number: a connection lost and made again takes them over before the next
// unit of work, so a print form still open builds its report from them, and
// another program's sets stay its own.
#include "db/DatabaseErrorCause.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/AppData.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(SelectionSetsTakeOverTest, AConnectionMadeAgainReadsTheSetsTheLostOneStored) {
  VIMEK_REQUIRE_SERVER(server);
  const QString name =
      server->DatabaseNamed(QStringLiteral("vimek-sets-%1.fdb").arg(QCoreApplication::applicationPid()));
  TIBDatabase admin;
  admin.SetDatabaseName(name);
  admin.SetUserName(server->User);
  admin.SetPassword(server->Password);
  admin.CreateDatabase();
  ExecCommitted(admin, QStringLiteral("create table temp_spracuj (jedin integer not null primary key, cislo integer, "
                                      "zaradenie varchar(18), connection_id integer)"));
  // The relay forwards to the server's port, taken from the part of Server after '/'. Cutting it
  // ends only the workstation's link, so admin's connection keeps working.
  TTcpRelay relay(server->Server.section(QLatin1Char('/'), 1).toInt());
  ASSERT_NE(relay.Port(), 0);
  TIBDatabase workstation;
  // The server part of the name is swapped for the relay's local port, so every request of the
  // workstation passes through the relay.
  workstation.SetDatabaseName(QString(name).replace(server->Server, QStringLiteral("127.0.0.1/%1").arg(relay.Port())));
  workstation.SetUserName(server->User);
  workstation.SetPassword(server->Password);
  workstation.Open();
  // Stays alive from before the rows are written until after the cut. The read after the failure
  // expects the workstation's rows under its new connection number.
  const TSelectionSetsHolding sets(workstation);
  ExecCommitted(workstation, QStringLiteral("insert into temp_spracuj values (1, 40, 'DBD05A9C-3FA7-4662', "
                                            "current_connection)"));
  ExecCommitted(workstation, QStringLiteral("insert into temp_spracuj values (2, 41, 'DBD05A9C-3FA7-4662', "
                                            "current_connection)"));
  // Another program's set.
  ExecCommitted(admin, QStringLiteral("insert into temp_spracuj values (3, 42, 'DBD05A9C-3FA7-4662', "
                                      "current_connection)"));
  const auto ownSet = [&] {
    QStringList keys;
    // Each read has a read-only read-committed transaction of its own and filters by
    // current_connection. The result therefore shows which rows carry the workstation's present
    // connection number.
    RunInOwnTransaction(
        workstation, TIBTransactionKind::ReadOnlyReadCommitted,
        [&](TIBQuery& query) {
          query.SetSQL(QStringLiteral("select cislo from temp_spracuj where connection_id = current_connection "
                                      "order by cislo"));
          query.Open();
          for (query.First(); !query.Eof(); query.Next())
            keys.append(query.FieldByNumber(0).AsString());
          query.Close();
        },
        nullptr);
    return keys.join(QLatin1Char(','));
  };
  ASSERT_EQ(ownSet(), QStringLiteral("40,41"));

  // The first read after the cut must throw, and the error must be classed as a lost connection.
  relay.Cut();
  try {
    ownSet();
    ADD_FAILURE() << "the cut link went unnoticed";
  } catch (const EIBInterBaseError& error) {
    EXPECT_EQ(ServerErrorClass(error), TServerErrorClass::ConnectionLost);
  }
  // The same keys 40 and 41 are expected again, so rows 1 and 2 must now carry the number of the
  // connection made again.
  EXPECT_EQ(ownSet(), QStringLiteral("40,41"));
  // Admin's row 42 still matches admin's own connection, so the other program's set was not taken
  // over.
  EXPECT_EQ(SelectRows(admin, QStringLiteral("select cislo from temp_spracuj where connection_id = current_connection"))
                .value(0)
                .value(0)
                .toInt(),
            42);

  // Admin drops the database only after the workstation has closed its connection.
  workstation.Close();
  admin.DropDatabase();
}

} // namespace
