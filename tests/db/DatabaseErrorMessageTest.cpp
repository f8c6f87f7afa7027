#include "db/DatabaseErrorMessage.h"
#include "db/ConnectionString.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <ibase.h>
#include <stdexcept>

namespace {

// Tables carrying the constraint and exception names the mapping knows, so
// each case raises a real server error.
const char* const kSchema[] = {
    "create table c_clenov (jedin integer not null primary key)",
    "create table c_clenov_rs (jedin integer not null primary key)",
    "create table e_pokladna (jedin integer not null primary key, c_clenov integer,"
    " constraint fk_e_pokladna_clen foreign key (c_clenov) references c_clenov (jedin))",
    "create table e_povolenky (jedin integer not null primary key, c_clenov integer, rok integer, cislo integer,"
    " typ integer, constraint fk_e_povolenky_clen foreign key (c_clenov) references c_clenov (jedin),"
    " constraint uk_e_povolenky_rok_cislo_typ unique (rok, cislo, typ))",
    "create table e_rs_kontrolori (jedin integer not null primary key, c_clenov_rs integer,"
    " constraint fk_e_rs_kontrolori_clen_rs foreign key (c_clenov_rs) references c_clenov_rs (jedin))",
    "create table other_child (jedin integer not null primary key, c_clenov integer,"
    " constraint fk_other foreign key (c_clenov) references c_clenov (jedin))",
    "create table c_clenov_prerusene_roky (jedin integer not null primary key, c_clenov integer, rok integer,"
    " constraint uk_c_clenov_prerusene_roky_rok unique (c_clenov, rok))",
    "create table c_druhy_dokladov (jedin integer not null primary key, rok integer, skratka varchar(5),"
    " constraint uk_c_druhy_dokladov_rok_skratka unique (rok, skratka))",
    "create table plain (jedin integer not null primary key, kod varchar(3), constraint uk_plain unique (kod))",
    "create unique index ix_plain_jedin_kod on plain (jedin, kod)",
    "create table pk_named (jedin integer not null, constraint pk_named primary key (jedin))",
    "create table indexed (n integer)",
    "create unique index ix_indexed on indexed (n)",
    "create exception err_002 'Pohyb vznikol v evidencii povoleniek.'",
    "create exception err_003 'Doklad vznikol v evidencii povoleniek.'",
    "create exception err_other 'Iná chyba.'",
    "create procedure raise_002 as begin exception err_002; end",
    "create procedure raise_003 as begin exception err_003; end",
    "create procedure raise_both as begin exception err_003 'ERR_002 a ERR_003'; end",
    "create procedure raise_other as begin exception err_other; end",
};

const char* const kRows[] = {
    "insert into c_clenov values (1)",
    "insert into c_clenov values (2)",
    "insert into c_clenov values (3)",
    "insert into c_clenov_rs values (1)",
    "insert into e_pokladna values (1, 1)",
    "insert into e_povolenky values (1, 2, 2008, 5, 0)",
    "insert into e_rs_kontrolori values (1, 1)",
    "insert into other_child values (1, 3)",
    "insert into c_clenov_prerusene_roky values (1, 1, 2008)",
    "insert into c_druhy_dokladov values (1, 2008, 'PPD')",
    "insert into plain values (1, 'ABC')",
    "insert into indexed values (1)",
    "insert into pk_named values (1)",
};

class DatabaseErrorMessageTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = database.Connect();
    for (const char* sql : kSchema)
      Run(QString::fromUtf8(sql));
    for (const char* sql : kRows)
      Run(QString::fromUtf8(sql));
  }

  // Runs one statement in a transaction of its own.
  void Run(const QString& sql, TIBDatabase* on = nullptr) {
    TIBTransaction transaction(on ? on : db.get(), TIBTransactionKind::ReadCommitted);
    transaction.StartTransaction();
    TIBQuery query;
    query.SetDatabase(on ? on : db.get());
    query.SetTransaction(&transaction);
    query.SetSQL(sql);
    query.ExecSQL();
    transaction.Commit();
  }

  // The server error the statement raises.
  EIBInterBaseError ErrorOf(const char* sql) {
    return ServerErrorOf([&] { Run(QString::fromUtf8(sql)); });
  }

  FreshDatabase database;
  std::unique_ptr<TIBDatabase> db;
};

using Kind = TDatabaseErrorKind;

struct MappingCase {
  const char* sql;
  int code;          // the server's error code the statement raises
  Kind kind;         // what the mapping makes of it
  int reported;      // what the form edge reports
  const char* shown; // start of the only message, or nullptr for none
  bool warning;
};

const MappingCase kCases[] = {
    {"delete from c_clenov where jedin=1", 335544466, Kind::RecordReferred, 2002,
     "Hlásenie #2002\r\n\r\nNie je možné vymazať alebo opraviť člena, lebo má náväznosť v evidencii pokladne.", true},
    {"delete from c_clenov where jedin=2", 335544466, Kind::RecordReferred, 2003, "Hlásenie #2003\r\n\r\n", true},
    {"delete from c_clenov_rs where jedin=1", 335544466, Kind::RecordReferred, 2006, "Hlásenie #2006\r\n\r\n", true},
    // A reference the program does not name is still refused in words, not left to the crash report.
    {"delete from c_clenov where jedin=3", 335544466, Kind::RecordReferred, 2008,
     "Hlásenie #2008\r\n\r\nNie je možné vymazať alebo opraviť záznam, lebo má náväznosť v inej evidencii.", true},
    // A row referring to a record that another workstation deleted meanwhile.
    {"insert into other_child values (2, 77)", 335544466, Kind::ReferenceMissing, 1019,
     "Hlásenie #1019\r\n\r\nZadaný údaj sa nenachádza v číselníku!", true},
    {"insert into e_pokladna values (2, 77)", 335544466, Kind::ReferenceMissing, 1019, "Hlásenie #1019\r\n\r\n", true},
    {"insert into e_povolenky values (2, 2, 2008, 5, 0)", 335544665, Kind::DuplicateKey, 2001,
     "Hlásenie #2001\r\n\r\nDuplicita čísla platby", false},
    {"insert into c_clenov_prerusene_roky values (2, 1, 2008)", 335544665, Kind::DuplicateKey, 2005,
     "Hlásenie #2005\r\n\r\n", false},
    {"insert into c_druhy_dokladov values (2, 2008, 'PPD')", 335544665, Kind::DuplicateKey, 2007,
     "Hlásenie #2007\r\n\r\nZadaná skratka dokladu", false},
    // Unique keys and indexes the program has no numbered message for are
    // named, with the server's text; a primary key's clash is a lagging generator.
    {"insert into plain values (2, 'ABC')", 335544665, Kind::DuplicateKey, 335544665,
     "Databáza odmietla zápis: rovnakú hodnotu kľúča UK_PLAIN už má iný záznam. Zmeňte zadanú hodnotu alebo použite "
     "záznam, ktorý ju už má.\r\n\r\nText chyby od servera:\r\nviolation of PRIMARY or UNIQUE KEY constraint "
     "\"UK_PLAIN\"",
     false},
    {"insert into pk_named values (1)", 335544665, Kind::DuplicateKey, 335544665,
     "Databáza odmietla zápis: rovnakú hodnotu kľúča PK_NAMED už má iný záznam. Nový záznam dostal číslo, ktoré už v "
     "tabuľke je: číslovanie jej záznamov zaostáva. Správca ho napraví kontrolou generátorov v servisných funkciách "
     "programu; činnosť potom zopakujte.\r\n\r\nText chyby od servera:\r\nviolation of PRIMARY or UNIQUE KEY "
     "constraint \"PK_NAMED\"",
     false},
    {"insert into indexed values (1)", 335544349, Kind::DuplicateKey, 335544349,
     "Databáza odmietla zápis: rovnakú hodnotu jedinečného indexu IX_INDEXED už má iný záznam. Zmeňte zadanú hodnotu "
     "alebo použite záznam, ktorý ju už má.\r\n\r\nText chyby od servera:\r\nattempt to store duplicate value",
     false},
    {"execute procedure raise_002", 335544517, Kind::RecordFromPermits, 2004,
     "Hlásenie #2004\r\n\r\nNie je možné vymazať alebo opraviť záznam", false},
    {"execute procedure raise_003", 335544517, Kind::RecordFromPermits, 2004, "Hlásenie #2004\r\n\r\n", false},
    {"execute procedure raise_both", 335544517, Kind::RecordFromPermits, 2004, "Hlásenie #2004\r\n\r\n", false},
    // Another exception of the database's own: named, its message in the server's text.
    {"execute procedure raise_other", 335544517, Kind::Other, 335544517,
     "Databáza činnosť odmietla výnimkou ERR_OTHER, zmena sa neuložila.\r\n\r\nText chyby od servera:\r\nexception",
     false},
    // Reported with the server's text and counted as handled, so it is not raised again.
    {"selec 1 from rdb$database", 335544569, Kind::InvalidStatement, 335544569,
     "Hlásenie #335544569\r\n\r\nNeplatný príkaz SQL.\r\n\r\nChybové hlásenie:\r\n-----------------\r\n\r\n"
     "Dynamic SQL Error",
     false},
    // A text too long for its column, written in the statement: no column to name.
    {"insert into plain values (3, 'ABCDEF')", 335544321, Kind::TextTooLong, 335544321,
     "Databáza odmietla zápis: zadaný text je dlhší, ako jeho stĺpec pripúšťa. Skráťte ho a zápis zopakujte.\r\n\r\n"
     "Text chyby od servera:\r\narithmetic",
     false},
    // Any other code: said in Slovak with the code, the server's text below.
    {"select 1 / 0 from rdb$database", 335544321, Kind::Other, 335544321,
     "Databáza odmietla vykonať požadovanú činnosť (chyba 335544321).\r\n\r\nText chyby od servera:\r\narithmetic",
     false},
};

TEST_F(DatabaseErrorMessageTest, MapsServerErrorsToNumberedMessages) {
  for (const MappingCase& c : kCases) {
    SCOPED_TRACE(c.sql);
    const EIBInterBaseError error = ErrorOf(c.sql);
    ASSERT_EQ(error.IBErrorCode(), c.code) << error.Message().toStdString();
    const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
    EXPECT_EQ(message.Kind, c.kind);
    EXPECT_EQ(message.Reported, c.reported);
    ASSERT_EQ(message.Notices.size(), c.shown ? 1 : 0);
    if (c.shown) {
      EXPECT_TRUE(message.Notices[0].Text.startsWith(QString::fromUtf8(c.shown)))
          << message.Notices[0].Text.toStdString();
      EXPECT_EQ(message.Notices[0].Warning, c.warning);
    }
  }
}

TEST_F(DatabaseErrorMessageTest, LockConflictOfAnotherConnection) {
  auto other = database.Connect();
  TIBTransaction holder(other.get(), TIBTransactionKind::ReadCommitted);
  holder.StartTransaction();
  TIBQuery lock;
  lock.SetDatabase(other.get());
  lock.SetTransaction(&holder);
  lock.SetSQL(QStringLiteral("update plain set kod='X' where jedin=1"));
  lock.ExecSQL();
  const EIBInterBaseError error = ErrorOf("update plain set kod='Y' where jedin=1");
  ASSERT_EQ(ServerErrorClass(error), TServerErrorClass::RowConflict) << error.Message().toStdString();
  const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
  EXPECT_EQ(message.Kind, Kind::LockConflict);
  EXPECT_EQ(message.Reported, 335544345);
  ASSERT_EQ(message.Notices.size(), 1);
  EXPECT_EQ(message.Notices[0].Text,
            QStringLiteral("Hlásenie #335544345\r\n\r\nNie je možné vykonať požadovanú operáciu z dôvodu blokovania "
                           "záznamov inou užívateľom (transakciou).\r\nOperáciu zopakujte za chvíľu."));
}

// Runs `sql` on `connection` in a committed read-committed transaction of
// its own and gives the first column of its first row.
qint64 RunFirstValue(TIBDatabase& connection, const QString& sql) {
  TIBTransaction transaction(&connection, TIBTransactionKind::ReadCommitted);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(&connection);
  query.SetTransaction(&transaction);
  query.SetSQL(sql);
  query.Open();
  const qint64 value = query.FieldByNumber(0).AsVariant().toLongLong();
  query.Close();
  transaction.Commit();
  return value;
}

// Ends the victim's attachment from `other`, as an administrator or a
// server shutdown does.
void EndAttachment(TIBDatabase& victim, TIBDatabase& other) {
  const qint64 attachment = RunFirstValue(victim, QStringLiteral("select current_connection from rdb$database"));
  TIBTransaction transaction(&other, TIBTransactionKind::ReadCommitted);
  transaction.StartTransaction();
  TIBQuery end;
  end.SetDatabase(&other);
  end.SetTransaction(&transaction);
  end.SetSQL(QStringLiteral("delete from mon$attachments where mon$attachment_id=%1").arg(attachment));
  end.ExecSQL();
  transaction.Commit();
}

// The error the victim's next statement meets once its attachment is ended.
EIBInterBaseError ErrorAfterAttachmentEnded(TIBDatabase& victim, TIBDatabase& other) {
  EndAttachment(victim, other);
  try {
    RunFirstValue(victim, QStringLiteral("select 1 from rdb$database"));
  } catch (const EIBInterBaseError& error) {
    return error;
  }
  ADD_FAILURE() << "the ended attachment still works";
  return EIBInterBaseError(QString(), 0, 0, QString(), {});
}

// A connection that the server ends is told as a lost connection in Slovak,
// with the server's text for the administrator.
void ExpectLostConnection(const EIBInterBaseError& error) {
  EXPECT_EQ(ServerErrorClass(error), TServerErrorClass::ConnectionLost)
      << error.IBErrorCode() << " " << error.Message().toStdString();
  const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
  EXPECT_EQ(message.Kind, Kind::ConnectionLost);
  EXPECT_EQ(message.Reported, error.IBErrorCode());
  ASSERT_EQ(message.Notices.size(), 1);
  EXPECT_TRUE(message.Notices[0].Text.startsWith(QStringLiteral("Spojenie s databázovým serverom sa prerušilo")));
  EXPECT_TRUE(message.Notices[0].Text.endsWith(error.Message().trimmed()));
}

TEST_F(DatabaseErrorMessageTest, ConnectionEndedByTheServerIsALostConnection) {
  auto victim = database.Connect();
  ExpectLostConnection(ErrorAfterAttachmentEnded(*victim, *db));
}

// A unit of work that only read, as a list's refresh does, tells the user
// that nothing was being written; a change cut off before its commit, that
// the server undoes it.
TEST_F(DatabaseErrorMessageTest, ALostConnectionSaysWhetherAReadOrAChangeWasInterrupted) {
  const struct {
    TIBTransactionKind kind;
    const char* sql;
    const char* says;
    const char* never;
  } cases[] = {
      {TIBTransactionKind::ReadOnlyReadCommitted, "select jedin from c_clenov", "pri čítaní údajov", "zmen"},
      {TIBTransactionKind::ReadCommitted, "insert into c_clenov (jedin) values (1)",
       "server jej rozpracované zmeny vráti späť", "čítaní"},
      {TIBTransactionKind::Snapshot, "select jedin from c_clenov", "server jej rozpracované zmeny vráti späť",
       "čítaní"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto victim = database.Connect();
    EndAttachment(*victim, *db);
    TIBTransaction transaction(victim.get(), c.kind);
    TIBQuery query;
    query.SetDatabase(victim.get());
    query.SetTransaction(&transaction);
    TDatabaseErrorMessage told;
    const TWorkOutcome outcome = RunUnitOfWork(
        transaction,
        [&] {
          query.SetSQL(QString::fromUtf8(c.sql));
          if (query.SQL().startsWith(QLatin1String("select")))
            query.Open();
          else
            query.ExecSQL();
        },
        [&](const std::exception& error) {
          told = DatabaseErrorMessage(error);
          return told.Reported;
        });
    EXPECT_FALSE(outcome.Done);
    EXPECT_EQ(told.Kind, Kind::ConnectionLost);
    ASSERT_EQ(told.Notices.size(), 1);
    EXPECT_TRUE(told.Notices[0].Text.contains(QString::fromUtf8(c.says))) << told.Notices[0].Text.toStdString();
    EXPECT_FALSE(told.Notices[0].Text.contains(QString::fromUtf8(c.never))) << told.Notices[0].Text.toStdString();
  }
}

// What a call that waited on the server came to, told by what it was doing:
// a stop the server answered undid it; a connection that went during a
// statement had it undone by the server, during a commit perhaps not; one
// the user ended says so; a call refused while another waited is its own.
TEST(DatabaseErrorMessageWords, AStoppedOrCutCallSaysWhatBecameOfIt) {
  const auto made = [](int code, bool read, bool commit, bool endedHere) {
    EIBInterBaseError error = FromStatus({isc_arg_gds, code});
    error.SetDuringRead(read);
    error.SetDuringCommit(commit);
    error.SetEndedHere(endedHere);
    return error;
  };
  const struct {
    const char* what;
    EIBInterBaseError error;
    Kind kind;
    const char* says;
    const char* never;
  } cases[] = {
      {"a read stopped", made(isc_cancelled, true, false, false), Kind::Stopped, "Čítanie údajov ste zastavili",
       "neuložilo"},
      {"a change stopped", made(isc_cancelled, false, false, false), Kind::Stopped,
       "Činnosť ste zastavili skôr, ako ju databázový server dokončil; nič z nej sa neuložilo.", "Čítanie"},
      {"a statement cut off", made(isc_net_read_err, false, false, false), Kind::ConnectionLost,
       "server jej rozpracované zmeny vráti späť. Údaje zadané v okne zostali.", "mohol"},
      {"a commit cut off", made(isc_net_read_err, false, true, false), Kind::ConnectionLost,
       "práve pri ukladaní zmeny: server ju mohol ešte prijať", "vráti späť"},
      {"a statement ended here", made(isc_net_read_err, false, false, true), Kind::ConnectionLost,
       "Databázový server neodpovedal ani na zastavenie činnosti, preto program spojenie s ním ukončil, činnosť",
       "prerušilo"},
      {"a read ended here", made(isc_net_read_err, true, false, true), Kind::ConnectionLost,
       "spojenie s ním ukončil pri čítaní údajov", "Údaje zadané"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TDatabaseErrorMessage told = DatabaseErrorMessage(c.error);
    EXPECT_EQ(told.Kind, c.kind);
    EXPECT_EQ(told.Reported, c.error.IBErrorCode());
    ASSERT_EQ(told.Notices.size(), 1);
    EXPECT_TRUE(told.Notices[0].Text.contains(QString::fromUtf8(c.says))) << told.Notices[0].Text.toStdString();
    EXPECT_FALSE(told.Notices[0].Text.contains(QString::fromUtf8(c.never))) << told.Notices[0].Text.toStdString();
  }
  const EIBServerBusy busy(QStringLiteral("Databázový server ešte neodpovedal."));
  const TDatabaseErrorMessage told = DatabaseErrorMessage(busy);
  EXPECT_EQ(told.Kind, Kind::ServerBusy);
  EXPECT_EQ(told.Reported, kServerBusyReported);
  EXPECT_EQ(told.Notices, (QList<TDatabaseErrorNotice>{{busy.Message(), true}}));
}

TEST(DatabaseErrorMessageServerTest, ConnectionEndedByTheServerIsALostConnection) {
  VIMEK_REQUIRE_SERVER(server);
  const QString name =
      server->DatabaseNamed(QStringLiteral("vimek-lost-%1.fdb").arg(QCoreApplication::applicationPid()));
  TIBDatabase other, victim;
  for (TIBDatabase* connection : {&other, &victim}) {
    connection->SetDatabaseName(name);
    connection->SetUserName(server->User);
    connection->SetPassword(server->Password);
  }
  other.CreateDatabase();
  const auto drop = qScopeGuard([&] {
    other.Close();
    EXPECT_NO_THROW(server->DropDatabase(name));
  });
  victim.Open();
  ExpectLostConnection(ErrorAfterAttachmentEnded(victim, other));
  EXPECT_NO_THROW(victim.Close());
}

TEST_F(DatabaseErrorMessageTest, MissingDatabaseFileIsAWrongPath) {
  TIBDatabase missing;
  missing.SetDatabaseName(QDir::temp().filePath(QStringLiteral("vimek-no-such-folder/none.fdb")));
  const EIBInterBaseError error = ServerErrorOf([&] { missing.Open(); });
  ASSERT_EQ(error.IBErrorCode(), 335544344);
  const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
  EXPECT_EQ(message.Kind, Kind::WrongPath);
  EXPECT_EQ(message.Reported, 335544344);
  const QList<TDatabaseErrorNotice> expected = {
      {QStringLiteral("Hlásenie #335544344\r\n\r\nChybná cesta k databáze. Kontaktujte správcu systému."), false},
      {error.Message(), false}};
  EXPECT_EQ(message.Notices, expected);
}

// The embedded engine trusts every login, a metadata change of an object in
// use waits on its lock instead of failing, and a network failure needs a
// network, so these are built as the server reports them.
TEST(DatabaseErrorMessage, ErrorsTheEmbeddedEngineDoesNotRaise) {
  const struct {
    EIBInterBaseError error;
    Kind kind;
    int reported;
    int notices;
    const char* first;
    bool warning;
  } cases[] = {
      {EIBInterBaseError(QStringLiteral("unsuccessful metadata update\nobject INDEX is in use"), 335544351, -607,
                         QString(), {335544351, 335544453}),
       Kind::ObjectInUse, 335544351, 2, "Hlásenie #335544351\r\n\r\nNie je možné vykonať", false},
      {EIBInterBaseError(QStringLiteral("Your user name and password are not defined."), 335544472, -902, QString(),
                         {335544472}),
       Kind::LoginRefused, -1, 1, "Hlásenie #335544472\r\n\r\nUživateľské meno", true},
      {EIBInterBaseError(QStringLiteral("Unable to complete network request to host \"db\".\nError writing data to "
                                        "the connection."),
                         335544721, -902, QString(), {335544721, 335544727}),
       Kind::ConnectionLost, 335544721, 1, "Spojenie s databázovým serverom sa prerušilo", false},
      // The lost connection shows only later in the status vector.
      {EIBInterBaseError(QStringLiteral("Error reading data from the connection."), 335544344, -902, QString(),
                         {335544344, 335544726}),
       Kind::ConnectionLost, 335544344, 1, "Spojenie s databázovým serverom sa prerušilo", false},
      // Nothing to tell by: the application's handler reports it.
      {EIBInterBaseError(QStringLiteral("?"), 0, 0, QString(), {}), Kind::NotReported, 0, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.Message().toStdString());
    const TDatabaseErrorMessage message = DatabaseErrorMessage(c.error);
    EXPECT_EQ(message.Kind, c.kind);
    EXPECT_EQ(message.Reported, c.reported);
    ASSERT_EQ(message.Notices.size(), c.notices);
    if (c.notices == 0) continue;
    EXPECT_TRUE(message.Notices[0].Text.startsWith(QString::fromUtf8(c.first)))
        << message.Notices[0].Text.toStdString();
    EXPECT_EQ(message.Notices[0].Warning, c.warning);
    if (c.notices == 2) {
      EXPECT_EQ(message.Notices[1].Text, c.error.Message());
    }
  }
}

TEST(DatabaseErrorMessage, LeavesOtherExceptionsToTheCaller) {
  for (const TDatabaseErrorMessage& message :
       {DatabaseErrorMessage(EIBError(QStringLiteral("Databáza nie je pripojená."))),
        DatabaseErrorMessage(std::runtime_error("x"))}) {
    EXPECT_EQ(message.Kind, Kind::NotReported);
    EXPECT_EQ(message.Reported, 0);
    EXPECT_TRUE(message.Notices.isEmpty());
  }
}

// The engine words some errors itself under one code; only its limit of a
// request's size is the refusal of a statement too complex (the statement
// itself: tests/console/StatementThreadTest.cpp).
TEST(DatabaseErrorMessageWordsTest, OnlyTheRequestSizeLimitIsAStatementTooComplex) {
  const struct {
    const char* text;
    Kind kind;
    const char* shown;
  } cases[] = {
      {"request size limit exceeded", Kind::StatementTooComplex,
       "Príkaz SQL je pre databázový server príliš zložitý: má priveľa podmienok alebo výrazov. Rozdeľte ho na "
       "niekoľko menších príkazov.\r\n\r\nText chyby od servera:\r\nrequest size limit exceeded"},
      {"Cannot transliterate character between character sets", Kind::Other,
       "Databáza odmietla vykonať požadovanú činnosť (chyba 335544382)."},
  };
  for (const auto& c : cases) {
    const EIBInterBaseError error(QString::fromUtf8(c.text), IBErrorCodes::WordedByEngine, -901, QString(),
                                  {IBErrorCodes::WordedByEngine});
    const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
    EXPECT_EQ(message.Kind, c.kind) << c.text;
    EXPECT_EQ(message.Reported, IBErrorCodes::WordedByEngine) << c.text;
    ASSERT_EQ(message.Notices.size(), 1) << c.text;
    EXPECT_TRUE(message.Notices[0].Text.startsWith(QString::fromUtf8(c.shown)))
        << message.Notices[0].Text.toStdString();
  }
}

// An attach that cannot be made (no file, no server, a server that answers
// nothing in time, a refused login) is told in its own Slovak words, the
// database's path and the system's reason as they were written, and never
// asks to check a change being saved after a restart: nothing was saved.
struct TAttachCase {
  const char* name;
  QString database;
  Kind kind;
  const char* begins; // how the first message begins
  QStringList shows;  // what the messages show as written
  QString password = {};
  std::chrono::seconds connectTimeout{0};
};

void ExpectAttachTold(const TAttachCase& c, const QString& user = QStringLiteral("SYSDBA"),
                      const QString& password = {}) {
  SCOPED_TRACE(c.name);
  TIBDatabase database;
  database.SetDatabaseName(c.database);
  database.SetUserName(user);
  database.SetPassword(c.password.isEmpty() ? password : c.password);
  database.SetConnectTimeout(c.connectTimeout);
  const EIBInterBaseError error = ServerErrorOf([&] { database.Open(); });
  EXPECT_TRUE(error.DuringAttach());
  const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
  EXPECT_EQ(message.Kind, c.kind);
  ASSERT_FALSE(message.Notices.isEmpty()) << error.Message().toStdString();
  QStringList texts;
  for (const TDatabaseErrorNotice& notice : message.Notices)
    texts << notice.Text;
  const QString all = texts.join(QLatin1Char('\n'));
  EXPECT_TRUE(message.Notices[0].Text.startsWith(QString::fromUtf8(c.begins))) << all.toStdString();
  for (const QString& shown : c.shows)
    EXPECT_TRUE(all.contains(shown)) << shown.toStdString() << " not in " << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("ukladali"))) << all.toStdString();
  EXPECT_NE(message.Reported, 0);
}

TEST(DatabaseErrorMessageAttachTest, AnAttachThatCannotBeMadeIsToldAsSuch) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString missing = folder.filePath(QStringLiteral("Rybárske združenie/Členovia ťažní.fdb"));
  // A server's process stopped still takes the connection but answers nothing.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  const TAttachCase cases[] = {
      {"a missing file",
       missing,
       Kind::WrongPath,
       "Hlásenie #335544344\r\n\r\nChybná cesta k databáze.",
       {missing, QString::fromUtf8(std::strerror(ENOENT))}},
      {"no server at the port",
       QStringLiteral("127.0.0.1/%1:/data/Vimek.fdb").arg(FreePort()),
       Kind::ServerUnreachable,
       "Databázový server nie je dostupný",
       {}},
      {"a server that answers nothing",
       QStringLiteral("127.0.0.1/%1:/data/Vimek.fdb").arg(silent.serverPort()),
       Kind::ServerUnreachable,
       "Databázový server nie je dostupný",
       {},
       {},
       std::chrono::seconds(1)},
  };
  for (const TAttachCase& c : cases)
    ExpectAttachTold(c);
}

TEST(DatabaseErrorMessageServerTest, AnAttachThatCannotBeMadeIsToldAsSuch) {
  VIMEK_REQUIRE_SERVER(server);
  const QString missing = server->DatabaseNamed(
      QStringLiteral("Rybárske združenie %1/Členovia ťažní.fdb").arg(QCoreApplication::applicationPid()));
  const TAttachCase cases[] = {
      {"a missing file on the server",
       missing,
       Kind::WrongPath,
       "Hlásenie #335544344\r\n\r\nChybná cesta k databáze.",
       {TConnectionString::Parse(missing).Path()}},
      {"a wrong password",
       server->Database,
       Kind::LoginRefused,
       "Hlásenie #335544472\r\n\r\n",
       {},
       QStringLiteral("nesprávne heslo")},
  };
  for (const TAttachCase& c : cases)
    ExpectAttachTold(c, server->User, server->Password);
}

} // namespace
