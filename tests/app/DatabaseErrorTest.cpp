/*
 * Checks how HandleDatabaseError turns server errors into numbered messages. SetUp builds tables,
 * exceptions and procedures in a fresh database and seeds rows, so each case in kCases raises a
 * real server error. Each case then checks the handler's return value, the number of dialogs, and
 * the start and type of the first dialog. Separate tests cover a lock held by a second connection,
 * a database file that cannot be found, errors built by hand and exceptions that are not server
 * errors, which the handler returns 0 for and shows nothing.
 */
#include "app/MyUnits.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "platform/MessageDialogs.h"
#include "tests/support/FreshDatabase.h"
#include <QtCore/QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Tables carrying the constraint and exception names the handler knows, so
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

// Each seeded row is a target for one case. Member 1 is referenced from e_pokladna, member 2 from
// e_povolenky and member 3 from other_child, so each delete in kCases hits a different reference.
// The rows (2008, 5, 0), (1, 2008), (2008, 'PPD'), 'ABC' and 1 are what the duplicate inserts
// collide with.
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
};

class DatabaseErrorTest : public ::testing::Test {
protected:
  // Creating the schema before inserting the rows is required, because the inserts need the tables
  // to exist. Each statement is committed on its own.
  void SetUp() override {
    db = database.Connect();
    for (const char* sql : kSchema)
      Run(QString::fromUtf8(sql));
    for (const char* sql : kRows)
      Run(QString::fromUtf8(sql));
  }

  // Runs one statement in a transaction of its own.
  void Run(const QString& sql, TIBDatabase* on = nullptr) {
    // The optional connection lets a statement run on a connection other than the fixture's.
    // Commit is reached only when ExecSQL does not throw.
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
  EIBInterBaseError ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const EIBInterBaseError& error) {
      return error;
    }
    ADD_FAILURE() << "no server error";
    return EIBInterBaseError(QString(), 0, 0, QString(), {});
  }
  EIBInterBaseError ErrorOf(const char* sql) {
    return ErrorOf([&] { Run(QString::fromUtf8(sql)); });
  }

  FreshDatabase database;
  std::unique_ptr<TIBDatabase> db;
};

struct HandlerCase {
  const char* sql;
  int code;          // the server's error code the statement raises
  int result;        // what the handler returns
  const char* shown; // start of the first message shown, or nullptr for none
  // Checked only when shown is set.
  TMsgDlgType type;
  int messages; // dialogs shown
};

// For example, deleting member 1 fails with code 335544466 because e_pokladna row 1 refers to it.
// The handler returns 2002 and shows one warning that starts with "Hlásenie #2002". Cases that
// return 0 and show no dialog are the constraint, the index and the exception the handler does not
// name (uk_plain, ix_indexed, err_other).
const HandlerCase kCases[] = {
    {"delete from c_clenov where jedin=1", 335544466, 2002,
     "Hlásenie #2002\r\n\r\nNie je možné vymazať alebo opraviť člena, lebo má náväznosť v evidencii pokladne.",
     TMsgDlgType::Warning, 1},
    {"delete from c_clenov where jedin=2", 335544466, 2003, "Hlásenie #2003\r\n\r\n", TMsgDlgType::Warning, 1},
    {"delete from c_clenov_rs where jedin=1", 335544466, 2006, "Hlásenie #2006\r\n\r\n", TMsgDlgType::Warning, 1},
    // A reference the program does not name is still refused in words, not left to the crash report.
    {"delete from c_clenov where jedin=3", 335544466, 2008,
     "Hlásenie #2008\r\n\r\nNie je možné vymazať alebo opraviť záznam, lebo má náväznosť v inej evidencii.",
     TMsgDlgType::Warning, 1},
    // A row referring to a record that another workstation deleted meanwhile.
    {"insert into other_child values (2, 77)", 335544466, 1019,
     "Hlásenie #1019\r\n\r\nZadaný údaj sa nenachádza v číselníku!", TMsgDlgType::Warning, 1},
    {"insert into e_pokladna values (2, 77)", 335544466, 1019, "Hlásenie #1019\r\n\r\n", TMsgDlgType::Warning, 1},
    {"insert into e_povolenky values (2, 2, 2008, 5, 0)", 335544665, 2001,
     "Hlásenie #2001\r\n\r\nDuplicita čísla platby", TMsgDlgType::Error, 1},
    {"insert into c_clenov_prerusene_roky values (2, 1, 2008)", 335544665, 2005, "Hlásenie #2005\r\n\r\n",
     TMsgDlgType::Error, 1},
    {"insert into c_druhy_dokladov values (2, 2008, 'PPD')", 335544665, 2007,
     "Hlásenie #2007\r\n\r\nZadaná skratka dokladu", TMsgDlgType::Error, 1},
    {"insert into plain values (2, 'ABC')", 335544665, 0, nullptr, TMsgDlgType::Error, 0},
    {"insert into indexed values (1)", 335544349, 0, nullptr, TMsgDlgType::Error, 0},
    {"execute procedure raise_002", 335544517, 2004, "Hlásenie #2004\r\n\r\nNie je možné vymazať alebo opraviť záznam",
     TMsgDlgType::Error, 1},
    {"execute procedure raise_003", 335544517, 2004, "Hlásenie #2004\r\n\r\n", TMsgDlgType::Error, 1},
    {"execute procedure raise_both", 335544517, 2004, "Hlásenie #2004\r\n\r\n", TMsgDlgType::Error, 1},
    {"execute procedure raise_other", 335544517, 0, nullptr, TMsgDlgType::Error, 0},
    // Reported with the server's text and counted as handled, so it is not raised again.
    {"selec 1 from rdb$database", 335544569, 335544569, "Hlásenie #335544569\r\n\r\nNeplatný príkaz SQL.",
     TMsgDlgType::Error, 1},
    // Any other code: a plain message with the code and the server's text.
    {"insert into plain values (3, 'ABCDEF')", 335544321, 335544321, "335544321\r\n\r\n", TMsgDlgType::Error, 1},
};

TEST_F(DatabaseErrorTest, MapsServerErrorsToNumberedMessages) {
  for (const HandlerCase& c : kCases) {
    SCOPED_TRACE(c.sql);
    // ErrorOf fails the case if the statement raises nothing, and the ASSERT on the code stops the
    // loop at the first mismatch, printing the server's message.
    const EIBInterBaseError error = ErrorOf(c.sql);
    ASSERT_EQ(error.IBErrorCode(), c.code) << error.Message().toStdString();
    // A new recorder for each case, so the count of dialogs starts at zero for every statement.
    TScriptedMessageDialogs dialogs;
    EXPECT_EQ(HandleDatabaseError(error), c.result);
    ASSERT_EQ(dialogs.Requests().size(), c.messages);
    if (c.shown) {
      EXPECT_TRUE(dialogs.Requests()[0].Text.startsWith(QString::fromUtf8(c.shown)))
          << dialogs.Requests()[0].Text.toStdString();
      EXPECT_EQ(dialogs.Requests()[0].Type, c.type);
    }
  }
}

TEST_F(DatabaseErrorTest, LockConflictIsHandled) {
  auto other = database.Connect();
  // The second connection's transaction stays open for the whole test. The row it updates is
  // therefore still held when the fixture's connection updates the same row.
  TIBTransaction holder(other.get(), TIBTransactionKind::ReadCommitted);
  holder.StartTransaction();
  TIBQuery lock;
  lock.SetDatabase(other.get());
  lock.SetTransaction(&holder);
  lock.SetSQL(QStringLiteral("update plain set kod='X' where jedin=1"));
  lock.ExecSQL();
  // Expected to fail with 335544345 while holder has not committed.
  const EIBInterBaseError error = ErrorOf("update plain set kod='Y' where jedin=1");
  ASSERT_EQ(error.IBErrorCode(), 335544345);
  TScriptedMessageDialogs dialogs;
  EXPECT_EQ(HandleDatabaseError(error), 335544345);
  ASSERT_EQ(dialogs.Requests().size(), 1);
  EXPECT_TRUE(dialogs.Requests()[0].Text.startsWith(QStringLiteral("Hlásenie #335544345\r\n\r\nNie je možné vykonať")));
}

TEST_F(DatabaseErrorTest, MissingDatabaseFileIsAnIoError) {
  TIBDatabase missing;
  // The folder is never created, so Open fails before any database exists.
  missing.SetDatabaseName(QDir::temp().filePath(QStringLiteral("vimek-no-such-folder/none.fdb")));
  const EIBInterBaseError error = ErrorOf([&] { missing.Open(); });
  ASSERT_EQ(error.IBErrorCode(), 335544344);
  TScriptedMessageDialogs dialogs;
  EXPECT_EQ(HandleDatabaseError(error), 335544344);
  // Two dialogs are shown: the numbered message first, then the server's own text unchanged.
  ASSERT_EQ(dialogs.Requests().size(), 2);
  EXPECT_EQ(dialogs.Requests()[0].Text,
            QStringLiteral("Hlásenie #335544344\r\n\r\nChybná cesta k databáze. Kontaktujte správcu systému."));
  EXPECT_EQ(dialogs.Requests()[1].Text, error.Message());
}

// The embedded engine trusts every login, and a metadata change of an object
// in use waits on its lock instead of failing, so these are built by hand.
TEST(DatabaseErrorHandler, ErrorsTheEmbeddedEngineDoesNotRaise) {
  // The constructor is given the message, the code, a second number, an empty string and the list
  // of codes directly, so no server is involved.
  const EIBInterBaseError inUse(QStringLiteral("unsuccessful metadata update\nobject INDEX is in use"), 335544351, -607,
                                QString(), {335544351, 335544453});
  const EIBInterBaseError login(QStringLiteral("Your user name and password are not defined."), 335544472, -902,
                                QString(), {335544472});
  {
    TScriptedMessageDialogs dialogs;
    // Handled like the missing file: the code is returned and two dialogs are shown, the second
    // with the raw message.
    EXPECT_EQ(HandleDatabaseError(inUse), 335544351);
    ASSERT_EQ(dialogs.Requests().size(), 2);
    EXPECT_TRUE(
        dialogs.Requests()[0].Text.startsWith(QStringLiteral("Hlásenie #335544351\r\n\r\nNie je možné vykonať")));
    EXPECT_EQ(dialogs.Requests()[1].Text, inUse.Message());
  }
  {
    TScriptedMessageDialogs dialogs;
    // This code alone is answered with -1 and a single warning, with no second dialog for the
    // server's text.
    EXPECT_EQ(HandleDatabaseError(login), -1);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_TRUE(dialogs.Requests()[0].Text.startsWith(QStringLiteral("Hlásenie #335544472\r\n\r\nUživateľské meno")));
    EXPECT_EQ(dialogs.Requests()[0].Type, TMsgDlgType::Warning);
  }
}

TEST(DatabaseErrorHandler, LeavesOtherExceptionsToTheCaller) {
  TScriptedMessageDialogs dialogs;
  // EIBError is not an EIBInterBaseError. Like std::runtime_error, it gets 0 and no dialog, which
  // leaves it to the caller.
  EXPECT_EQ(HandleDatabaseError(EIBError(QStringLiteral("Databáza nie je pripojená."))), 0);
  EXPECT_EQ(HandleDatabaseError(std::runtime_error("x")), 0);
  EXPECT_TRUE(dialogs.Requests().isEmpty());
}

} // namespace
