/*
 * Checks, on a live Firebird server and on status vectors built by hand, that ServerErrorClass,
 * DatabaseErrorCause, CauseOfClass and DatabaseErrorMessage agree on how each database error is
 * told. For each test, the server fixture creates a database from kErrorSchema and kErrorRows,
 * opens connections to it, and drops it in TearDown. Each server case raises one error through
 * ServerErrorOf, compares the first codes of its status vector, then passes it to ExpectTold or to
 * its own checks. The two tests without a server build vectors with FbClient::ErrorFromStatus: one
 * tries every order of a refusal's codes, the other tries vectors in orders other servers give.
 */
#include "core/ProgramThread.h"
#include "db/DatabaseErrorCause.h"
#include "db/DatabaseErrorMessage.h"
#include "db/FbClient.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBSQL.h"
#include "db/IBTransaction.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ibase.h>
#include <iberror.h>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using Class = TServerErrorClass;
using Cause = TDatabaseErrorCause;
using Kind = TDatabaseErrorKind;

// What one error must be told as: its class, the cause the service and
// connection reports word, the kind of the register message and how that
// message begins.
struct TTold {
  Class Of;
  Cause Because;
  Kind Tells;
  const char* Begins;
};

void ExpectTold(const EIBInterBaseError& error, const TTold& told) {
  EXPECT_EQ(ServerErrorClass(error), told.Of);
  EXPECT_EQ(DatabaseErrorCause(error), told.Because);
  // The cause must follow from the class alone, so the cause a report gives and the class the
  // message is chosen by can never disagree.
  EXPECT_EQ(CauseOfClass(told.Of), told.Because);
  const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
  EXPECT_EQ(message.Kind, told.Tells);
  // ASSERT in this void helper returns only from ExpectTold, so the calling loop goes on to its
  // next case.
  ASSERT_FALSE(message.Notices.isEmpty());
  EXPECT_TRUE(message.Notices[0].Text.startsWith(QString::fromUtf8(told.Begins)))
      << message.Notices[0].Text.toStdString();
  // A nonzero Reported marks the error as handled by the message; zero is what an error left to
  // the caller gets.
  EXPECT_NE(message.Reported, 0);
}

// Shared by every row conflict below, whether it comes from the server or is built, so they all
// must yield the lock conflict's message.
const TTold kConflict{Class::RowConflict, Cause::InUse, Kind::LockConflict,
                      "Hlásenie #335544345\r\n\r\nNie je možné vykonať požadovanú operáciu z dôvodu blokovania"};
const TTold kObjectInUse{Class::ObjectInUse, Cause::InUse, Kind::ObjectInUse, "Hlásenie #335544351\r\n\r\n"};

// Statements run in this order, each committed before the next: tables before the foreign key that
// refers to them, the exceptions before the trigger and procedure that raise them, and the domain
// before the table that uses it.
const char* const kErrorSchema[] = {
    "create table c_clenov (jedin integer not null primary key, meno varchar(20))",
    "create table e_pokladna (jedin integer not null primary key, c_clenov integer,"
    " constraint fk_e_pokladna_clen foreign key (c_clenov) references c_clenov (jedin))",
    "create table plain (jedin integer not null primary key, kod varchar(3), constraint uk_plain unique (kod))",
    "create table indexed (n integer)",
    "create unique index ix_indexed on indexed (n)",
    "create exception err_002 'Pohyb vznikol v evidencii povoleniek.'",
    "create exception err_other 'Iná chyba.'",
    "create table pohyby (jedin integer not null primary key)",
    "create trigger pohyby_bu for pohyby before update as begin exception err_002; end",
    "create procedure raise_other as begin exception err_other; end",
    "create domain d_flag as smallint check (value is null or value in (0, 1))",
    "create table rules (jedin integer not null primary key, kod varchar(5), mnozstvo integer"
    " constraint ck_rules_mnozstvo check (mnozstvo > 0), povinne integer not null, priznak d_flag,"
    " constraint ck_rules_poradie check (jedin < 100))",
    "create table texts (jedin integer not null primary key, nazov varchar(10))",
    "create trigger texts_bi for texts before insert as begin new.nazov = new.nazov || ' (kópia)'; end",
};

// Each row is one that a case below collides with: member 1 is referred to by e_pokladna, 'ABC'
// and 1 are taken in plain and indexed, and pohyby's row is there for its trigger to refuse.
const char* const kErrorRows[] = {
    "insert into c_clenov values (1, 'Kapor')", "insert into c_clenov values (2, 'Šťuka')",
    "insert into e_pokladna values (1, 1)",     "insert into plain values (1, 'ABC')",
    "insert into indexed values (1)",           "insert into pohyby values (1)",
};

// A database of its own on CI's server, with connections to it.
class DatabaseErrorClassServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    server_ = TestServer();
    if (!server_) {
      // Under CI a missing server is a failure; elsewhere the test is skipped. owner_ is then
      // never set, so TearDown does nothing.
      if (RunningInCi()) FAIL() << "CI run without a Firebird server: VIMEK_FB_DATABASE is not set";
      GTEST_SKIP() << "no Firebird server named in VIMEK_FB_DATABASE (host/port:path)";
    }
    // The process id in the file name keeps test runs in parallel from sharing one database on the
    // same server.
    name_ = server_->DatabaseNamed(QStringLiteral("vimek-errors-%1.fdb").arg(QCoreApplication::applicationPid()));
    owner_ = Connection();
    owner_->CreateDatabase();
    // Each statement gets its own snapshot transaction and commit, so the metadata made by one
    // statement is committed before the next one uses it.
    for (const char* sql : kErrorSchema)
      Run(*owner_, TIBTransactionKind::Snapshot, sql);
    for (const char* sql : kErrorRows)
      Run(*owner_, TIBTransactionKind::Snapshot, sql);
  }
  void TearDown() override {
    // Reached after a skip or a failed SetUp, when no database was created, so there is nothing to
    // drop.
    if (!owner_) return;
    // The owner's attachment is closed first so the drop does not meet this test's own connection
    // on the database.
    owner_->Close();
    EXPECT_NO_THROW(server_->DropDatabase(name_));
  }

  std::unique_ptr<TIBDatabase> Connection(const QString& password = {}) const {
    auto connection = std::make_unique<TIBDatabase>();
    connection->SetDatabaseName(name_);
    connection->SetUserName(server_->User);
    // An empty password means the server's own; the wrong-password case passes one of its own
    // here.
    connection->SetPassword(password.isEmpty() ? server_->Password : password);
    return connection;
  }
  std::unique_ptr<TIBDatabase> Open() const {
    auto connection = Connection();
    connection->Open();
    return connection;
  }

  // Runs a statement in a transaction of its own, committed.
  static void Run(TIBDatabase& on, TIBTransactionKind kind, const char* sql) {
    // The transaction is local, so if ExecImmediate throws, the commit is skipped and the
    // exception leaves Run with the transaction still uncommitted.
    TIBTransaction transaction(&on, kind);
    transaction.StartTransaction();
    TIBSQL(&on, &transaction).ExecImmediate(QString::fromUtf8(sql));
    transaction.Commit();
  }
  // Runs a statement in a transaction already started.
  static void RunIn(TIBTransaction& transaction, const char* sql) {
    // The statement runs on the transaction's own database, so it joins whatever that transaction
    // already holds and nothing is committed here.
    TIBSQL(transaction.Database(), &transaction).ExecImmediate(QString::fromUtf8(sql));
  }

  std::optional<TTestServer> server_;
  QString name_;
  std::unique_ptr<TIBDatabase> owner_;
};

// The codes a status vector begins with.
std::vector<int> FirstCodes(const EIBInterBaseError& error, qsizetype count) {
  // qMin clamps the count so a shorter vector is never read past its end. With 3 expected codes
  // and only 2 in the vector, 2 codes come back and the comparison fails. With an empty
  // expectation, the result is empty and any vector passes.
  return std::vector<int>(error.ErrorCodes().begin(),
                          error.ErrorCodes().begin() + qMin(count, error.ErrorCodes().size()));
}

// Each situation this program meets, made on the server, with the status
// vector Firebird 3 sends for it: the class of the vector decides both the
// cause (service and connection reports) and the register message, so they
// agree. Every conflict over a row comes as deadlock, update conflict,
// concurrent transaction, which the lock conflict's message tells (try again
// in a while), never the unknown error's.
TEST_F(DatabaseErrorClassServerTest, EachErrorFirebirdSendsIsToldByItsClass) {
  // other plays another workstation, mine is the program's own connection; the cases below set
  // them against each other.
  auto other = Open();
  auto mine = Open();
  struct TCase {
    const char* name;
    std::function<void()> action;
    std::vector<int> begins; // the status vector's first codes
    TTold told;
  };
  // The first three codes the server sends for every conflict over a row, whichever way the
  // conflict arises.
  const std::vector<int> rowConflict = {isc_deadlock, isc_update_conflict, isc_concurrent_transaction};
  const std::vector<TCase> cases = {
      {"a row another workstation holds",
       [&] {
         TIBTransaction holder(other.get(), TIBTransactionKind::ReadCommitted);
         holder.StartTransaction();
         // The holder keeps row 1 uncommitted, so mine's update of the same row runs into its
         // lock.
         RunIn(holder, "update c_clenov set meno = 'Lieň' where jedin = 1");
         Run(*mine, TIBTransactionKind::ReadCommitted, "update c_clenov set meno = 'Zubáč' where jedin = 1");
       },
       rowConflict, kConflict},
      {"a row changed since the snapshot began",
       [&] {
         TIBTransaction snapshot(mine.get(), TIBTransactionKind::SnapshotNoWait);
         snapshot.StartTransaction();
         // Row 2 is a different row, so this update meets no conflict; it gives the snapshot a
         // change of its own before the other connection commits.
         RunIn(snapshot, "update c_clenov set meno = meno where jedin = 2");
         Run(*other, TIBTransactionKind::ReadCommitted, "update c_clenov set meno = 'Lieň' where jedin = 1");
         // The snapshot does not see other's committed change to row 1, so its own update of that
         // row meets a newer version and the no-wait snapshot fails at once.
         RunIn(snapshot, "update c_clenov set meno = 'Zubáč' where jedin = 1");
       },
       rowConflict, kConflict},
      {"a waiting writer whose row's holder commits",
       [&] {
         TIBTransaction holder(other.get(), TIBTransactionKind::ReadCommitted);
         holder.StartTransaction();
         RunIn(holder, "update c_clenov set meno = 'Ostriež' where jedin = 1");
         TIBTransaction waiting(mine.get(), TIBTransactionKind::Snapshot);
         waiting.StartTransaction();
         // Committed once the server shows the writer's statement running,
         // waiting for the row.
         const qint64 writer = mine->ConnectionId();
         TProgramThread commit("test-commit", [&] {
           const auto watcher = Open();
           // The deadline is two minutes in milliseconds. If it passes, the case is marked failed
           // but the holder still commits, so the blocked writer is released.
           const QDeadlineTimer deadline(120000);
           // The loop polls every 20 ms until the monitoring table shows a running statement on
           // the writer's attachment, so the commit lands while the writer is already waiting on
           // the row.
           while (SelectRows(*watcher, QStringLiteral("select 1 from mon$statements where mon$attachment_id = %1 "
                                                      "and mon$state = 1")
                                           .arg(writer))
                      .isEmpty()) {
             if (deadline.hasExpired()) {
               ADD_FAILURE() << "the writer's statement never ran";
               break;
             }
             QThread::msleep(20);
           }
           // The commit releases the waiting snapshot writer, which then finds a newer committed
           // version of the row and fails with the conflict.
           holder.Commit();
         });
         // The guard joins the thread even when the update below throws, which is the outcome
         // expected, so the thread never outlives the transactions it uses.
         const auto join = qScopeGuard([&] { commit.Join(); });
         RunIn(waiting, "update c_clenov set meno = 'Sumec' where jedin = 1");
       },
       rowConflict, kConflict},
      {"a deadlock of two waiting writers",
       [&] {
         TIBTransaction first(other.get(), TIBTransactionKind::Snapshot),
             second(mine.get(), TIBTransactionKind::Snapshot);
         first.StartTransaction();
         second.StartTransaction();
         RunIn(first, "update c_clenov set meno = 'Pleskáč' where jedin = 1");
         // Each transaction now holds one row: first holds row 1 and second holds row 2. Each next
         // update asks for the other's row.
         RunIn(second, "update c_clenov set meno = 'Mrena' where jedin = 2");
         // Each waits for the other; the server ends one of them, whose
         // roll-back lets the other go on.
         std::optional<EIBInterBaseError> victim;
         TProgramThread crossing("test-deadlock", [&] {
           try {
             // This runs on its own thread because it blocks until the server breaks the deadlock.
             RunIn(first, "update c_clenov set meno = 'Pleskáč' where jedin = 2");
           } catch (const EIBInterBaseError& error) {
             victim = error;
             first.Rollback();
           }
         });
         try {
           RunIn(second, "update c_clenov set meno = 'Mrena' where jedin = 1");
         } catch (const EIBInterBaseError& error) {
           // When second is the one ended, its rollback lets first's update finish; the thread is
           // joined, then second's error is rethrown as the case's error.
           second.Rollback();
           crossing.Join();
           throw;
         }
         crossing.Join();
         ASSERT_TRUE(victim.has_value());
         // When first was ended instead, second's update went through and the error the thread
         // caught becomes the case's error.
         throw *victim;
       },
       rowConflict, kConflict},
      // A metadata change (the upgrade's, the console's) of a table another
      // workstation reads.
      {"a table in use, no wait",
       [&] {
         TIBTransaction reader(other.get(), TIBTransactionKind::ReadCommitted);
         reader.StartTransaction();
         RunIn(reader, "update plain set kod = kod where jedin = 1");
         // The reader's uncommitted update keeps the table in use, so the drop fails with the
         // codes of an object in use.
         Run(*mine, TIBTransactionKind::ReadCommitted, "drop table plain");
       },
       {isc_lock_conflict, isc_no_meta_update, isc_obj_in_use},
       kObjectInUse},
      // The program's transactions set no lock time-out; one that does waits
      // so long for the table and then fails.
      {"a table in use, lock time-out",
       [&] {
         TIBTransaction reader(other.get(), TIBTransactionKind::ReadCommitted);
         reader.StartTransaction();
         RunIn(reader, "update plain set kod = kod where jedin = 1");
         using namespace FbClient;
         // A transaction parameter block that asks the transaction to wait on locks with a lock
         // time-out of one second, given as a one-byte value.
         const unsigned char timeout[] = {
             isc_tpb_version3, isc_tpb_concurrency, isc_tpb_wait, isc_tpb_lock_timeout, 1, 1};
         TStatus status;
         TRef<Firebird::ITransaction> transaction(
             mine->Attachment()->startTransaction(&status, sizeof timeout, timeout));
         status.Check();
         mine->Attachment()->execute(&status, transaction.get(), 0, "drop table plain", SQL_DIALECT_V6, nullptr,
                                     nullptr, nullptr, nullptr);
         status.Check();
         transaction->commit(&status);
         if (status.Failed()) {
           // The error is taken from the status before the rollback, because the rollback writes
           // into the same status object.
           const EIBInterBaseError error = ErrorFromStatus(status.getErrors());
           transaction->rollback(&status);
           transaction.release();
           throw error;
         }
         transaction.release();
       },
       {isc_lock_timeout, isc_no_meta_update, isc_obj_in_use},
       kObjectInUse},
      {"an attachment the administrator ended",
       [&] {
         auto victim = Open();
         // The victim's own attachment id, which the other connection then deletes from the
         // monitoring table.
         const QString id = QString::number(victim->ConnectionId());
         Run(*other, TIBTransactionKind::ReadCommitted,
             QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(id).toUtf8().constData());
         // The victim's first statement after its attachment was ended fails. The expected codes
         // are left empty, so only the class and the message are checked.
         Run(*victim, TIBTransactionKind::ReadCommitted, "update c_clenov set meno = meno where jedin = 1");
       },
       {},
       {Class::ConnectionLost, Cause::ServerGone, Kind::ConnectionLost,
        "Spojenie s databázovým serverom sa prerušilo"}},
      // The same codes on an attach: no connection was there to lose.
      {"no server at the port",
       [&] {
         TIBDatabase absent;
         // A port found free is used, so nothing answers there and the attach itself fails.
         absent.SetDatabaseName(QStringLiteral("127.0.0.1/%1:%2").arg(FreePort()).arg(server_->Folder));
         absent.Open();
       },
       {isc_network_error},
       {Class::Unreachable, Cause::ServerUnreachable, Kind::ServerUnreachable, "Databázový server nie je dostupný"}},
      {"a wrong password",
       [&] { Connection(QStringLiteral("nesprávne-heslo"))->Open(); },
       {isc_login},
       {Class::LoginRefused, Cause::LoginRefused, Kind::LoginRefused, "Hlásenie #335544472\r\n\r\n"}},
      {"a database file missing on the server",
       [&] {
         TIBDatabase missing;
         // A path under a folder the server does not have, so the attach finds no file.
         missing.SetDatabaseName(server_->DatabaseNamed(QStringLiteral("vimek-nie-je/Vimek.fdb")));
         missing.SetUserName(server_->User);
         missing.SetPassword(server_->Password);
         missing.Open();
       },
       {isc_io_error},
       {Class::FileMissing, Cause::FileMissing, Kind::WrongPath,
        "Hlásenie #335544344\r\n\r\nChybná cesta k databáze."}},
      {"a row referring to a record deleted meanwhile",
       [&] { Run(*mine, TIBTransactionKind::ReadCommitted, "insert into e_pokladna values (2, 77)"); },
       {isc_foreign_key, isc_foreign_key_target_doesnt_exist},
       {Class::ReferenceMissing, Cause::Other, Kind::ReferenceMissing, "Hlásenie #1019\r\n\r\n"}},
      {"a record other rows refer to",
       [&] { Run(*mine, TIBTransactionKind::ReadCommitted, "delete from c_clenov where jedin = 1"); },
       {isc_foreign_key, isc_foreign_key_references_present},
       {Class::ForeignKey, Cause::Other, Kind::RecordReferred, "Hlásenie #2002\r\n\r\n"}},
      {"a unique key",
       [&] { Run(*mine, TIBTransactionKind::ReadCommitted, "insert into plain values (2, 'ABC')"); },
       {isc_unique_key_violation},
       {Class::UniqueKey, Cause::Other, Kind::DuplicateKey, "Databáza odmietla zápis: rovnakú hodnotu kľúča UK_PLAIN"}},
      {"a unique index",
       [&] { Run(*mine, TIBTransactionKind::ReadCommitted, "insert into indexed values (1)"); },
       {isc_no_dup},
       {Class::UniqueIndex, Cause::Other, Kind::DuplicateKey,
        "Databáza odmietla zápis: rovnakú hodnotu jedinečného indexu IX_INDEXED"}},
      {"a trigger's refusal of a permit's record",
       [&] { Run(*mine, TIBTransactionKind::ReadCommitted, "update pohyby set jedin = jedin"); },
       {isc_except},
       {Class::DatabaseException, Cause::Other, Kind::RecordFromPermits, "Hlásenie #2004\r\n\r\n"}},
      {"another exception of the database",
       [&] { Run(*mine, TIBTransactionKind::ReadCommitted, "execute procedure raise_other"); },
       {isc_except},
       {Class::DatabaseException, Cause::Other, Kind::Other,
        "Databáza činnosť odmietla výnimkou ERR_OTHER, zmena sa neuložila."}},
      // A login that is no administrator, granted nothing.
      {"a login without the right",
       [&] {
         // The process id keeps the login apart between runs, and "create or alter" takes over a
         // user a previous run may have left.
         const QString login = QStringLiteral("BEZ_PRAV_%1").arg(QCoreApplication::applicationPid());
         ExecCommitted(*other, QStringLiteral("create or alter user %1 password 'bez'").arg(login));
         // The guard is declared before worker, so it runs after worker is destroyed and drops the
         // login even when Open or the select throws.
         const auto drop = qScopeGuard([&] { ExecCommitted(*other, QStringLiteral("drop user %1").arg(login)); });
         TIBDatabase worker;
         worker.SetDatabaseName(name_);
         worker.SetUserName(login);
         worker.SetPassword(QStringLiteral("bez"));
         worker.Open();
         // The new login has been granted nothing, so reading the table is refused for want of
         // privilege.
         Run(worker, TIBTransactionKind::ReadCommitted, "select meno from c_clenov");
       },
       {isc_no_priv},
       {Class::NotPermitted, Cause::NotPermitted, Kind::NotPermitted,
        "Prihlasovacie meno programu nemá v databáze právo na túto činnosť, nič sa nezmenilo."}},
      {"a statement the server does not understand",
       [&] { Run(*mine, TIBTransactionKind::ReadCommitted, "selec 1 from rdb$database"); },
       {isc_dsql_error},
       {Class::InvalidStatement, Cause::Other, Kind::InvalidStatement,
        "Hlásenie #335544569\r\n\r\nNeplatný príkaz SQL."}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case's action must raise a server error; its class and message are checked whatever the
    // vector holds beyond the expected first codes.
    const EIBInterBaseError error = ServerErrorOf(c.action);
    EXPECT_EQ(FirstCodes(error, qsizetype(c.begins.size())), c.begins) << error.Message().toStdString();
    ExpectTold(error, c.told);
  }
}

// What one refusal of a row must be told as: its class, the kind of its
// message and the words that name what to put right.
struct TRefusal {
  const char* name;
  const char* sql;
  QVariantMap params;
  Class of;
  Kind tells;
  const char* says; // the message's first line
};

// Every refusal the database's own rules make of a row (a CHECK constraint
// of a column or of the table, a NOT NULL column left empty, a value the
// column's domain refuses, a text too long for its column, written by the
// program's statement or by a trigger) is told in Slovak naming the
// constraint or the column, with the server's text below, never as an
// unknown error.
TEST_F(DatabaseErrorClassServerTest, EachRefusalOfARowNamesWhatToPutRight) {
  auto mine = Open();
  // A row that passes every rule of the rules table. Each case changes one value of it through
  // with().
  const QVariantMap row{{QStringLiteral("JEDIN"), 1},
                        {QStringLiteral("KOD"), QStringLiteral("A")},
                        {QStringLiteral("MNOZSTVO"), 5},
                        {QStringLiteral("POVINNE"), 1}};
  // The shared row is copied, one key is set or added, and the copy is returned, so cases never
  // change each other's parameters.
  const auto with = [&](const char* key, const QVariant& value) {
    QVariantMap changed = row;
    changed.insert(QLatin1String(key), value);
    return changed;
  };
  const char* insert = "insert into rules (jedin, kod, mnozstvo, povinne, priznak) values (:JEDIN, :KOD, :MNOZSTVO, "
                       ":POVINNE, :PRIZNAK)";
  const TRefusal cases[] = {
      {"a column's CHECK constraint", insert, with("MNOZSTVO", -5), Class::CheckConstraint, Kind::CheckRefused,
       "Databáza odmietla zápis: údaje nespĺňajú podmienku CK_RULES_MNOZSTVO, ktorú databáza kladie na záznam. "
       "Opravte zadané údaje a zápis zopakujte."},
      {"the table's CHECK constraint", insert, with("JEDIN", 300), Class::CheckConstraint, Kind::CheckRefused,
       "Databáza odmietla zápis: údaje nespĺňajú podmienku CK_RULES_PORADIE, ktorú databáza kladie na záznam."},
      {"a NOT NULL column left empty", insert, with("POVINNE", QVariant()), Class::MissingValue, Kind::ValueMissing,
       "Databáza odmietla zápis: stĺpec POVINNE tabuľky RULES musí mať vyplnenú hodnotu. Vyplňte ju a zápis "
       "zopakujte."},
      {"a value the column's domain refuses", insert, with("PRIZNAK", 2), Class::InvalidValue, Kind::ValueRefused,
       "Databáza odmietla zápis: hodnotu stĺpca PRIZNAK tabuľky RULES jeho podmienka nepripúšťa. Opravte ju a "
       "zápis zopakujte."},
      {"a text too long for its column", insert, with("KOD", QStringLiteral("Šťukaň")), Class::TextTooLong,
       Kind::TextTooLong,
       "Databáza odmietla zápis: text pre stĺpec KOD je dlhší, ako stĺpec pripúšťa. Skráťte ho a zápis zopakujte."},
      {"a text too long for its column in a change", "update rules set kod = :KOD where jedin = :JEDIN",
       QVariantMap{{QStringLiteral("KOD"), QStringLiteral("123456")}, {QStringLiteral("JEDIN"), 7}}, Class::TextTooLong,
       Kind::TextTooLong, "Databáza odmietla zápis: text pre stĺpec KOD je dlhší"},
      // The text fits the column; the trigger makes it too long: no column to name.
      {"a text a trigger makes too long", "insert into texts (jedin, nazov) values (1, :NAZOV)",
       QVariantMap{{QStringLiteral("NAZOV"), QStringLiteral("Pstruh")}}, Class::TextTooLong, Kind::TextTooLong,
       "Databáza odmietla zápis: zadaný text je dlhší, ako jeho stĺpec pripúšťa. Skráťte ho a zápis zopakujte."},
  };
  // Row 7 is stored first so the update case finds a row to change. Every insert case below fails,
  // so this is the only row.
  ExecCommitted(*mine, QString::fromUtf8(insert), with("JEDIN", 7));
  // Each refusal is raised by the statement in its own committed transaction.
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    const EIBInterBaseError error = ServerErrorOf([&] { ExecCommitted(*mine, QString::fromUtf8(c.sql), c.params); });
    EXPECT_EQ(ServerErrorClass(error), c.of) << error.Message().toStdString();
    // Refusals of a row report no service or connection cause, since they are not about the
    // connection.
    EXPECT_EQ(DatabaseErrorCause(error), Cause::Other);
    const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
    EXPECT_EQ(message.Kind, c.tells);
    // These refusals report the server's own code, not a numbered message of the program.
    EXPECT_EQ(message.Reported, error.IBErrorCode());
    ASSERT_EQ(message.Notices.size(), 1);
    const QString text = message.Notices[0].Text;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.says))) << text.toStdString();
    // The message ends with the label and the server's trimmed text, so the administrator still
    // sees what the server said.
    EXPECT_TRUE(text.endsWith(QStringLiteral("Text chyby od servera:\r\n") + error.Message().trimmed()))
        << text.toStdString();
  }
}

// The status vectors Firebird 3 sends for the refusals above (a CHECK
// constraint, a NOT NULL column, a domain's check, a text too long), with
// their codes in every order: each is told alike, naming the constraint or
// column from whichever code of the vector names it.
TEST(DatabaseErrorClassTest, ARefusalIsToldAndNamedInAnyOrderOfItsCodes) {
  using TCode = std::vector<intptr_t>; // one code with its arguments
  // Each entry lists one gds code with its arguments; a string argument is the address of a
  // literal, which lasts for the whole program.
  const struct {
    const char* name;
    std::vector<TCode> codes; // as the server sends them
    Class of;
    const char* says;
  } cases[] = {
      {"a CHECK constraint",
       {{isc_arg_gds, isc_check_constraint, isc_arg_string, intptr_t("CK_RULES_MNOZSTVO"), isc_arg_string,
         intptr_t("RULES")},
        {isc_arg_gds, isc_stack_trace, isc_arg_string, intptr_t("At trigger 'CHECK_1'")}},
       Class::CheckConstraint,
       "Databáza odmietla zápis: údaje nespĺňajú podmienku CK_RULES_MNOZSTVO, ktorú databáza kladie na záznam."},
      {"a NOT NULL column",
       {{isc_arg_gds, isc_not_valid, isc_arg_string, intptr_t("\"RULES\".\"POVINNE\""), isc_arg_string,
         intptr_t("*** null ***")},
        {isc_arg_gds, isc_stack_trace, isc_arg_string, intptr_t("At trigger 'RULES_BI' line: 1, col: 1")}},
       Class::MissingValue,
       "Databáza odmietla zápis: stĺpec POVINNE tabuľky RULES musí mať vyplnenú hodnotu."},
      {"a domain's check",
       {{isc_arg_gds, isc_not_valid, isc_arg_string, intptr_t("\"RULES\".\"PRIZNAK\""), isc_arg_string, intptr_t("2")},
        {isc_arg_gds, isc_stack_trace, isc_arg_string, intptr_t("At trigger 'RULES_BI' line: 1, col: 1")}},
       Class::InvalidValue,
       "Databáza odmietla zápis: hodnotu stĺpca PRIZNAK tabuľky RULES jeho podmienka nepripúšťa."},
      {"a text too long",
       {{isc_arg_gds, isc_arith_except},
        {isc_arg_gds, isc_string_truncation},
        {isc_arg_gds, isc_trunc_limits, isc_arg_number, 5, isc_arg_number, 6}},
       Class::TextTooLong,
       "Databáza odmietla zápis: zadaný text je dlhší, ako jeho stĺpec pripúšťa."},
  };
  for (const auto& c : cases) {
    // The order starts sorted (0, 1, ...), so next_permutation visits every order once: 2 orders
    // for two codes, 6 for three.
    std::vector<size_t> order(c.codes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    do {
      std::vector<intptr_t> status;
      std::string codes;
      for (const size_t i : order) {
        status.insert(status.end(), c.codes[i].begin(), c.codes[i].end());
        // Element 1 of each entry is its gds code, following isc_arg_gds, and it goes into the
        // trace so a failing order can be identified.
        codes += " " + std::to_string(c.codes[i][1]);
      }
      // The terminator makes the joined entries one complete status vector.
      status.push_back(isc_arg_end);
      SCOPED_TRACE(c.name + codes);
      const EIBInterBaseError error = FbClient::ErrorFromStatus(status.data());
      EXPECT_EQ(ServerErrorClass(error), c.of);
      const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
      ASSERT_EQ(message.Notices.size(), 1);
      EXPECT_TRUE(message.Notices[0].Text.startsWith(QString::fromUtf8(c.says)))
          << message.Notices[0].Text.toStdString();
      // Reported must be the code that comes first in this order, so it changes with the order
      // while the class and the text stay the same.
      EXPECT_EQ(message.Reported, int(c.codes[order[0]][1]));
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// Vectors in the orders that other servers and versions give, built: the
// class reads every code, so the order does not change what the user is told.
TEST(DatabaseErrorClassTest, TheOrderOfTheCodesDoesNotChangeTheClass) {
  // The vector is taken by value so the terminator is added to a copy. The error is built from it
  // while the vector is still alive.
  const auto fromStatus = [](std::vector<intptr_t> status) {
    status.push_back(isc_arg_end);
    return FbClient::ErrorFromStatus(status.data());
  };
  // One string serves every case that names the object in use, passed by its address as a string
  // argument.
  const char* table = "TABLE \"PLAIN\"";
  const struct {
    const char* name;
    EIBInterBaseError error;
    TTold told;
  } cases[] = {
      {"lock conflict first", fromStatus({isc_arg_gds, isc_lock_conflict, isc_arg_gds, isc_update_conflict}),
       kConflict},
      {"update conflict first",
       fromStatus({isc_arg_gds, isc_update_conflict, isc_arg_gds, isc_concurrent_transaction, isc_arg_number, 415}),
       kConflict},
      {"lock time-out first", fromStatus({isc_arg_gds, isc_lock_timeout, isc_arg_gds, isc_update_conflict}), kConflict},
      {"read conflict",
       fromStatus({isc_arg_gds, isc_deadlock, isc_arg_gds, isc_read_conflict, isc_arg_gds, isc_concurrent_transaction,
                   isc_arg_number, 415}),
       kConflict},
      {"deadlock alone", fromStatus({isc_arg_gds, isc_deadlock}), kConflict},
      {"object in use first", fromStatus({isc_arg_gds, isc_obj_in_use, isc_arg_string, intptr_t(table)}), kObjectInUse},
      {"object in use after the metadata update",
       fromStatus({isc_arg_gds, isc_no_meta_update, isc_arg_gds, isc_obj_in_use, isc_arg_string, intptr_t(table)}),
       kObjectInUse},
      // The lost connection shows only later in the vector.
      {"lost connection after an I/O error",
       fromStatus({isc_arg_gds, isc_io_error, isc_arg_gds, isc_net_read_err}),
       {Class::ConnectionLost, Cause::ServerGone, Kind::ConnectionLost,
        "Spojenie s databázovým serverom sa prerušilo"}},
      {"full disk",
       fromStatus({isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_write_err, isc_arg_interpreted,
                   intptr_t("No space left on device")}),
       {Class::DiskFull, Cause::DiskFull, Kind::DiskFull, "Na disku databázy nie je voľné miesto"}},
      {"database shut down",
       fromStatus({isc_arg_gds, isc_shutdown, isc_arg_string, intptr_t("/data/Vimek.fdb")}),
       {Class::ShutDown, Cause::ShutDown, Kind::DatabaseShutDown, "Databáza je uzavretá"}},
      {"file held by another program",
       fromStatus({isc_arg_gds, isc_io_error, isc_arg_gds, isc_already_opened}),
       {Class::DatabaseInUse, Cause::InUse, Kind::DatabaseInUse, "Databázu drží iný program"}},
      {"damaged page",
       fromStatus({isc_arg_gds, isc_bug_check, isc_arg_string, intptr_t("cannot find tip page")}),
       {Class::Damaged, Cause::Damaged, Kind::DatabaseDamaged, "Databáza je poškodená"}},
      {"a metadata change refused for another reason",
       fromStatus({isc_arg_gds, isc_no_meta_update, isc_arg_gds, isc_dsql_create_table_failed}),
       {Class::Other, Cause::Other, Kind::Other, "Databáza odmietla vykonať požadovanú činnosť (chyba 335544351)."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTold(c.error, c.told);
  }
  // An error with code 0 and an empty vector has nothing to classify by: it gets no class and is
  // left unreported for the caller.
  const EIBInterBaseError empty(QStringLiteral("?"), 0, 0, QString(), {});
  EXPECT_EQ(ServerErrorClass(empty), Class::None);
  EXPECT_EQ(DatabaseErrorMessage(empty).Kind, Kind::NotReported);
}

} // namespace
