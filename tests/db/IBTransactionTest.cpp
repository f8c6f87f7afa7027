/*
 * Exercises server transactions through the DbTest fixture, which supplies the connection db, its
 * transaction tr, helpers Exec and Scalar, and fresh->Connect() for a second attachment. Tests
 * pair two transactions to show when one refuses or sees the other's changes, for read-committed,
 * snapshot, no-wait and read-only kinds. Other tests check client-side misuse errors, rollback on
 * disconnect, and generators, whose steps ignore rollback. The ServerSql builders are shown to
 * accept only identifiers and to set generators without firing a structure trigger.
 */
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/ServerSql.h"
#include "tests/db/DbTestSupport.h"

namespace {

class IBTransactionTest : public DbTest {
protected:
  // Runs a statement in the given transaction (which must be active).
  static void Run(TIBDatabase* database, TIBTransaction* transaction, const QString& sql) {
    TIBQuery query;
    query.SetDatabase(database);
    query.SetTransaction(transaction);
    query.SetSQL(sql);
    query.ExecSQL();
  }
  // The count is what this transaction can see, so two transactions can be compared on the same
  // table; the table name is pasted into the text, so only fixed names are passed.
  static int Count(TIBDatabase* database, TIBTransaction* transaction, const QString& table) {
    TIBQuery query;
    query.SetDatabase(database);
    query.SetTransaction(transaction);
    query.SetSQL(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    query.Open();
    return query.FieldByNumber(0).AsInteger();
  }
};

// Both transactions are read-committed on separate attachments. The first holds an uncommitted
// update of row 1, so the second's update of that row is refused at once rather than waiting.
TEST_F(IBTransactionTest, SecondWriterOfOneRowGetsLockConflictAtOnce) {
  Exec(QStringLiteral("INSERT INTO T_PARENT (ID, NAZOV) VALUES (1, 'Kapor')"));
  auto other = fresh->Connect();
  TIBTransaction first(db.get(), TIBTransactionKind::ReadCommitted);
  TIBTransaction second(other.get(), TIBTransactionKind::ReadCommitted);
  first.StartTransaction();
  second.StartTransaction();
  Run(db.get(), &first, QStringLiteral("UPDATE T_PARENT SET NAZOV = 'Šťuka' WHERE ID = 1"));
  try {
    Run(other.get(), &second, QStringLiteral("UPDATE T_PARENT SET NAZOV = 'Zubáč' WHERE ID = 1"));
    FAIL() << "the second update was not refused";
  } catch (const EIBInterBaseError& e) {
    EXPECT_EQ(ServerErrorClass(e), TServerErrorClass::RowConflict) << e.what();
    EXPECT_TRUE(e.ErrorCodes().contains(335544451)) << e.what(); // the server's own "update conflict"
  }
  // The refused statement leaves the second transaction active, so it is rolled back before the
  // first commits its value.
  second.Rollback();
  first.Commit();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT NAZOV FROM T_PARENT WHERE ID = 1")).toString(), QStringLiteral("Šťuka"));
}

// Traced with a reader on another attachment: row 1 uncommitted gives 0; CommitRetaining publishes
// it (1) and keeps tr open; row 2 is undone by RollbackRetaining, leaving 1; row 3 dies with
// Rollback, which ends tr; the reader still counts 1.
TEST_F(IBTransactionTest, CommitRollbackAndRetainingDecideWhatOthersSee) {
  auto other = fresh->Connect();
  TIBTransaction reader(other.get(), TIBTransactionKind::ReadCommitted);
  reader.StartTransaction();
  tr->StartTransaction();
  Run(db.get(), tr.get(), QStringLiteral("INSERT INTO T_PARENT (ID) VALUES (1)"));
  EXPECT_EQ(Count(other.get(), &reader, QStringLiteral("T_PARENT")), 0);
  tr->CommitRetaining();
  EXPECT_TRUE(tr->InTransaction());
  EXPECT_EQ(Count(other.get(), &reader, QStringLiteral("T_PARENT")), 1);
  Run(db.get(), tr.get(), QStringLiteral("INSERT INTO T_PARENT (ID) VALUES (2)"));
  tr->RollbackRetaining();
  EXPECT_TRUE(tr->InTransaction());
  EXPECT_EQ(Count(db.get(), tr.get(), QStringLiteral("T_PARENT")), 1);
  Run(db.get(), tr.get(), QStringLiteral("INSERT INTO T_PARENT (ID) VALUES (3)"));
  tr->Rollback();
  EXPECT_FALSE(tr->InTransaction());
  EXPECT_EQ(Count(other.get(), &reader, QStringLiteral("T_PARENT")), 1);
}

// A snapshot counts as of its start: 0 before and after a row is inserted and committed elsewhere;
// only a snapshot started after that commit counts 1.
TEST_F(IBTransactionTest, SnapshotDoesNotSeeLaterCommits) {
  TIBTransaction snapshot(db.get(), TIBTransactionKind::Snapshot);
  snapshot.StartTransaction();
  EXPECT_EQ(Count(db.get(), &snapshot, QStringLiteral("T_PARENT")), 0);
  Exec(QStringLiteral("INSERT INTO T_PARENT (ID) VALUES (1)"));
  EXPECT_EQ(Count(db.get(), &snapshot, QStringLiteral("T_PARENT")), 0);
  snapshot.Commit();
  snapshot.StartTransaction();
  EXPECT_EQ(Count(db.get(), &snapshot, QStringLiteral("T_PARENT")), 1);
}

// A no-wait snapshot refuses, at once, a row another transaction changed
// since it started (committed or not), where a read-committed one would
// write over a committed change.
TEST_F(IBTransactionTest, NoWaitSnapshotRefusesAtOnceARowChangedSinceItStarted) {
  const struct {
    const char* what;
    bool committed; // the other transaction committed its change before the write
  } cases[] = {{"changed and committed", true}, {"changed, not yet committed", false}};
  // Each case takes its own key (1, then 2), so rows from the first case do not meet the second.
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // NAZOV is unique: each case's names carry its key.
    Exec(QStringLiteral("INSERT INTO T_PARENT (ID, NAZOV) VALUES (:ID, 'Kapor ' || :ID)"),
         {{QStringLiteral("ID"), ++id}});
    // A new attachment per case keeps the writer's change apart from the snapshot's connection.
    auto other = fresh->Connect();
    TIBTransaction snapshot(db.get(), TIBTransactionKind::SnapshotNoWait);
    TIBTransaction writer(other.get(), TIBTransactionKind::ReadCommitted);
    // The snapshot starts before the writer's update, which is what makes the row changed since it
    // started.
    snapshot.StartTransaction();
    writer.StartTransaction();
    Run(other.get(), &writer, QStringLiteral("UPDATE T_PARENT SET NAZOV = 'Šťuka ' || ID WHERE ID = %1").arg(id));
    if (c.committed) writer.Commit();
    try {
      Run(db.get(), &snapshot, QStringLiteral("UPDATE T_PARENT SET NAZOV = 'Zubáč ' || ID WHERE ID = %1").arg(id));
      FAIL() << "the snapshot wrote over another transaction's change";
    } catch (const EIBInterBaseError& e) {
      EXPECT_TRUE(e.ErrorCodes().contains(335544451)) << e.what(); // the server's own "update conflict"
    }
    snapshot.Rollback();
    // In the uncommitted case the writer is still active and commits here, so both cases end with
    // the writer's name, for example "Šťuka 2".
    if (writer.InTransaction()) writer.Commit();
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT NAZOV FROM T_PARENT WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).toString(),
        QStringLiteral("Šťuka %1").arg(id));
  }
}

// The read-only kind's parameter list ends with "read", and an insert under it raises a server
// error.
TEST_F(IBTransactionTest, ReadOnlyTransactionRefusesWrites) {
  TIBTransaction readOnly(db.get(), TIBTransactionKind::ReadOnlyReadCommitted);
  EXPECT_EQ(readOnly.Params(), (QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                            QStringLiteral("nowait"), QStringLiteral("read")}));
  readOnly.StartTransaction();
  EXPECT_THROW(Run(db.get(), &readOnly, QStringLiteral("INSERT INTO T_PARENT (ID) VALUES (1)")), EIBInterBaseError);
}

// Each misuse raises EIBError: committing before a start, the misspelled parameter
// "read_commited", a second start, and opening a query with no database or transaction.
TEST_F(IBTransactionTest, MisuseGivesClearErrors) {
  EXPECT_THROW(tr->Commit(), EIBError);
  EXPECT_THROW(tr->SetParams({QStringLiteral("read_commited")}), EIBError);
  tr->StartTransaction();
  EXPECT_THROW(tr->StartTransaction(), EIBError);
  TIBQuery query;
  query.SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
  EXPECT_THROW(query.Open(), EIBError);
}

// Closing the connection ends the active transaction, and after reopening, the uncommitted insert
// is absent.
TEST_F(IBTransactionTest, DisconnectRollsBackActiveTransaction) {
  tr->StartTransaction();
  Run(db.get(), tr.get(), QStringLiteral("INSERT INTO T_PARENT (ID) VALUES (1)"));
  db->Close();
  EXPECT_FALSE(tr->InTransaction());
  db->Open();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PARENT")).toInt(), 0);
}

// Traced: the first step of 5 gives 5; GEN_ID by 10 in a rolled-back transaction still leaves 15;
// SET GENERATOR 40 committed, then a step of 1 under the lower-case name, gives 41.
TEST_F(IBTransactionTest, GeneratorStepSurvivesRollbackAndResetAppliesAtCommit) {
  EXPECT_EQ(db->GeneratorValue(QStringLiteral("G_TEST"), 5), 5);
  tr->StartTransaction();
  Run(db.get(), tr.get(), QStringLiteral("SELECT GEN_ID(G_TEST, 10) FROM RDB$DATABASE"));
  tr->Rollback();
  EXPECT_EQ(db->GeneratorValue(QStringLiteral("G_TEST")), 15);
  tr->StartTransaction();
  Run(db.get(), tr.get(), QStringLiteral("SET GENERATOR G_TEST TO 40"));
  tr->Commit();
  EXPECT_EQ(db->GeneratorValue(QStringLiteral("g_test"), 1), 41);
  // A name carrying SQL text after it is refused rather than pasted into the statement.
  EXPECT_THROW(db->GeneratorValue(QStringLiteral("G_TEST, 1) FROM RDB$DATABASE --")), EIBError);
}

// TakeNextKey hands out 1 then 2, under either case of the name; the reset brings the generator
// back to zero, so after commit a step of 1 reads 1.
TEST_F(IBTransactionTest, ServerStatementsTakeKeysResetGeneratorsAndWriteARowWhetherOrNotItExists) {
  TIBQuery query;
  query.SetDatabase(db.get());
  query.SetTransaction(tr.get());
  tr->StartTransaction();
  EXPECT_EQ(TakeNextKey(query, QStringLiteral("g_test")), 1);
  EXPECT_EQ(TakeNextKey(query, QStringLiteral("G_TEST")), 2);
  query.SetSQL(ServerSql::ResetGenerator(QStringLiteral("G_TEST")));
  query.ExecSQL();
  query.SetSQL(ServerSql::UpdateOrInsert(QStringLiteral("T_PARENT"), {QStringLiteral("ID"), QStringLiteral("NAZOV")},
                                         QStringLiteral("ID")));
  // Both executions use key 7 and ID is the match column, so the second updates the row the first
  // inserted; one row, "7:druhý", remains.
  for (const char* nazov : {"prvý", "druhý"}) {
    query.ParamByName(QStringLiteral("ID")).SetValue(7);
    query.ParamByName(QStringLiteral("NAZOV")).SetValue(QString::fromUtf8(nazov));
    query.ExecSQL();
  }
  tr->Commit();
  EXPECT_EQ(db->GeneratorValue(QStringLiteral("G_TEST"), 1), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT LIST(ID || ':' || NAZOV) FROM T_PARENT")).toString(),
            QStringLiteral("7:druhý"));
  // Names are pasted into these statements, so only identifiers are taken.
  EXPECT_THROW(ServerSql::NextKey(QStringLiteral("G_TEST,1) FROM RDB$DATABASE --")), EIBError);
  EXPECT_THROW(ServerSql::UpdateOrInsert(QStringLiteral("T_PARENT"), {QStringLiteral("ID) --")}, QStringLiteral("ID")),
               EIBError);
}

// Setting a generator through these statements changes no structure: the
// server takes them as DML, and its triggers on changes of the structure
// (here one that logs each) do not fire. SET GENERATOR fires them, one the
// server cannot run killed it at every start of the program.
TEST_F(IBTransactionTest, SettingAGeneratorFiresNoTriggerOfTheStructure) {
  Exec(QStringLiteral("create table ddl_log (event_type varchar(60), object_name varchar(63))"));
  Exec(QStringLiteral("create trigger ddl_audit before any ddl statement as begin insert into ddl_log values "
                      "(rdb$get_context('DDL_TRIGGER', 'EVENT_TYPE'), rdb$get_context('DDL_TRIGGER', "
                      "'OBJECT_NAME')); end"));
  const auto logged = [this] { return Scalar(QStringLiteral("select count(*) from ddl_log")).toInt(); };
  const struct {
    QString sql;
    qint64 value;
  } cases[] = {
      {ServerSql::SetGenerator(QStringLiteral("G_TEST"), 40), 40},
      {ServerSql::ResetGenerator(QStringLiteral("G_TEST")), 0},
      {ServerSql::SetGenerator(QStringLiteral("G_TEST"), 7), 7},
  };
  // Each statement built by SetGenerator or ResetGenerator reports the Select statement type, sets
  // the expected value once committed, and leaves the log at zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    TIBQuery query;
    query.SetDatabase(db.get());
    query.SetTransaction(tr.get());
    tr->StartTransaction();
    query.SetSQL(c.sql);
    EXPECT_EQ(query.StatementType(), TIBStatementType::Select);
    query.ExecSQL();
    tr->Commit();
    EXPECT_EQ(db->GeneratorValue(QStringLiteral("G_TEST")), c.value);
    EXPECT_EQ(logged(), 0);
  }
  // The trigger logs what the server takes as a change of the structure.
  Exec(QStringLiteral("set generator g_test to 3"));
  // The plain SET GENERATOR is the only logged statement.
  EXPECT_EQ(logged(), 1);
}

// A generator named in the catalogue is set exactly: a lower-case or odd
// name made in quotes, not an upper-case namesake.
TEST_F(IBTransactionTest, AGeneratorNamedAsTheCatalogueSpellsItIsSetAndNoOther) {
  // Quoted creation keeps the lower-case name and a name with embedded quotes exactly as written,
  // distinct from the upper-case G_TEST.
  Exec(QStringLiteral("CREATE GENERATOR \"g_test\""));
  Exec(QStringLiteral("CREATE GENERATOR \"G \"\"X\"\"\""));
  const struct {
    const char* name;
    const char* read;
  } cases[] = {{"g_test", "gen_id(\"g_test\", 0)"}, {"G \"X\"", "gen_id(\"G \"\"X\"\"\", 0)"}};
  // The first case sets 40 and the second 47.
  qint64 value = 40;
  for (const auto& c : cases) {
    TIBQuery query;
    query.SetDatabase(db.get());
    query.SetTransaction(tr.get());
    tr->StartTransaction();
    query.SetSQL(ServerSql::SetGenerator(QString::fromUtf8(c.name), value));
    query.ExecSQL();
    tr->Commit();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(QString::fromUtf8(c.read))).toLongLong(), value)
        << c.name;
    value += 7;
  }
  // Setting "g_test" left the upper-case generator at 0.
  EXPECT_EQ(db->GeneratorValue(QStringLiteral("G_TEST")), 0); // the upper-case namesake is untouched
}

} // namespace
