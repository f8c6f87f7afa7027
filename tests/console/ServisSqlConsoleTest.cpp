#include "console/editor/CodeMemo.h"
#include "console/editor/text/CodeEditHighlighter.h"
#include "console/fServis.h"
#include "controls/DbGridQPL.h"
#include "controls/IBCheckBox.h"
#include "controls/IBMemo.h"
#include "controls/UxPlacemnt.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/SqlTokenizer.h"
#include "forms/AppContext.h"
#include "forms/ToolBar.h"
#include "platform/base/Registry.h"
#include "tests/console/ServisTestSupport.h"
#include "tests/console/StatementAtTheEngine.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlShapes.h"
#include "tests/support/SqlTestRoutines.h"
#include "util/UxMemDS.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <sys/stat.h>

namespace {

class ServisSqlConsoleTest : public AdminTest {
protected:
  void TearDown() override {
    form_.reset();
    EndStatementsLeftRunning();
    AdminTest::TearDown();
  }

  // A new form on the console's page; the one before is closed first, so its
  // text is stored.
  TfrmServis& Console() {
    form_.reset();
    form_ = std::make_unique<TfrmServis>(nullptr, db.get());
    form_->pc1->setCurrentIndex(1);
    return *form_;
  }
  void AddMembers() {
    Exec(QStringLiteral("insert into c_clenov (jedin, meno, priezvisko) values (1, 'Ján', 'Kováč')"));
    Exec(QStringLiteral("insert into c_clenov (jedin, meno, priezvisko) values (2, 'Eva', 'Nová')"));
  }
  static QStringList ResultTitles(const TfrmServis& form) {
    QStringList titles;
    for (int i = 0; i < form.gr22->ColumnCount(); ++i)
      titles << form.gr22->Column(i)->Title;
    return titles;
  }
  static QString ResultCell(const TfrmServis& form, int row, int column) {
    const QAbstractItemModel* model = form.gr22->model();
    return model->data(model->index(row, column)).toString();
  }
  static QStringList ListedTables(const TfrmServis& form) {
    QStringList tables;
    for (int row = 0; row < form.md23->RecordCount(); ++row)
      tables << form.md23->ValueAt(row, form.md23->FieldByName(QStringLiteral("TABULKA")).Index()).toString().trimmed();
    return tables;
  }
  static QString Status(const TfrmServis& form) { return form.sb23->currentMessage(); }
  // The console's whole text replaced as the administrator does it (select
  // all, then type or paste), which fires the editor's change event.
  static void Write(TfrmServis& form, const QString& text) {
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(text, true);
  }

  static QString SqlCommandFile() {
    return QFileInfo(TRegistry::RootFilePath(TRegRoot::CurrentUser)).dir().filePath(QStringLiteral("sql-console.sql"));
  }
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // The file's inode and modification time: a file written again, even
  // with the same bytes, gets another.
  static QString FileIdentity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("(none)");
    return QStringLiteral("%1 %2.%3").arg(info.st_ino).arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec);
  }
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
  }

  std::unique_ptr<TfrmServis> form_;
};

// A scaled number shows the places the server keeps, in the grid and in its
// copy: NUMERIC(18,2) 12.50 is 12,50 and 10.00 is 10,00 (it showed 12,5 and
// 10); whole and floating numbers show as before.
TEST_F(ServisSqlConsoleTest, AScaledNumberShowsItsPlacesInTheGridAndItsCopy) {
  TfrmServis& form = Console();
  Write(form, QStringLiteral("select cast(12.5 as numeric(18,2)) suma, cast(10 as numeric(18,2)) cela,\n"
                             "cast(-0.1 as numeric(9,3)) tri, cast(-0.004 as numeric(18,2)) nula, 7 kusy,\n"
                             "cast(2.5 as double precision) pomer from rdb$database"));
  form.btnExecSQLClick();
  ASSERT_EQ(Status(form), consoleStatementDone) << Status(form).toStdString();
  const QStringList shown = {QStringLiteral("12,50"), QStringLiteral("10,00"), QStringLiteral("-0,100"),
                             QStringLiteral("0,00"),  QStringLiteral("7"),     QStringLiteral("2,5")};
  for (int column = 0; column < int(shown.size()); ++column)
    EXPECT_EQ(ResultCell(form, 0, column), shown[column]) << column;
  form.gr22->CopyRow();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), shown.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
}

// Each statement runs on the console's connection, kept from one statement
// to the next: a select's rows stay in the grid, nothing of it stays open.
TEST_F(ServisSqlConsoleTest, ASelectFillsTheGridAndAnUpdateIsCommittedAtOnce) {
  AddMembers();
  TfrmServis& form = Console();
  EXPECT_FALSE(form.btnExecSQL->isEnabled());
  Write(form, QStringLiteral("select jedin, priezvisko, jedin from c_clenov\norder by 1"));
  EXPECT_TRUE(form.btnExecSQL->isEnabled());
  form.btnExecSQLClick();
  EXPECT_EQ(Status(form), consoleStatementDone) << Status(form).toStdString();
  EXPECT_EQ(ConsoleTransactions(*db), 0);
  EXPECT_EQ(ConsoleAttachments(*db), 1);
  // A result with two columns of one name shows each from its own place.
  EXPECT_EQ(ResultTitles(form),
            QStringList({QStringLiteral("JEDIN"), QStringLiteral("PRIEZVISKO"), QStringLiteral("JEDIN")}));
  ASSERT_EQ(form.gr22->model()->rowCount(), 2);
  EXPECT_EQ(ResultCell(form, 1, 1), QStringLiteral("Nová"));
  EXPECT_EQ(ResultCell(form, 1, 2), QStringLiteral("2"));
  EXPECT_TRUE(form.btnExecSQL->isEnabled());
  EXPECT_TRUE(Messages().isEmpty());

  Write(form, QStringLiteral("update c_clenov set meno = 'Ľudmila' where jedin = 2"));
  form.btnExecSQLClick();
  EXPECT_EQ(Status(form), consoleStatementDone);
  EXPECT_EQ(ConsoleTransactions(*db), 0);
  EXPECT_EQ(ConsoleAttachments(*db), 1);
  EXPECT_EQ(Scalar(QStringLiteral("select meno from c_clenov where jedin = 2")).toString(), QStringLiteral("Ľudmila"));
  EXPECT_EQ(form.gr22->ColumnCount(), 0);

  // Data definition is committed too, so the new table can be used at once.
  Write(form, QStringLiteral("create table ZZ_KONZOLA (id integer)"));
  form.btnExecSQLClick();
  EXPECT_EQ(Status(form), consoleStatementDone);
  Write(form, QStringLiteral("insert into ZZ_KONZOLA values (7)"));
  form.btnExecSQLClick();
  EXPECT_EQ(Scalar(QStringLiteral("select id from ZZ_KONZOLA")).toInt(), 7);
  SaveScreenshot(&form, QStringLiteral("servis-sql-editor"));
}

// A statement the server or the database layer refuses is the
// administrator's input: its message shows in the status line and in one
// message, its work is rolled back and nothing goes further. The statement
// has ended by then: while the message is up, and after it, the status line
// tells the refusal, not a running statement, and nothing counts on.
TEST_F(ServisSqlConsoleTest, ARefusedStatementShowsItsMessageAndRaisesNothing) {
  AddMembers();
  const struct {
    const char* sql;
    const char* message;
  } cases[] = {
      {"selec * from c_clenov", "Token unknown"},
      {"select * from neexistuje", "NEEXISTUJE"},
      {"insert into c_clenov (jedin, meno, priezvisko) values (1, 'Ján', 'Kováč')", "PK_C_CLENOV"},
      {"select * from c_clenov where jedin = ?", "(?)"},
      {"select '\u4e2d' from rdb$database", "nie je možné poslať"},
      {"commit", "riadi transakciu"},
  };
  TfrmServis& form = Console();
  TConsoleAtMessage atMessage(form, *dialogs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const qsizetype shown = Messages().size();
    Write(form, QString::fromUtf8(c.sql));
    EXPECT_NO_THROW(form.btnExecSQLClick());
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_TRUE(Messages().last().contains(QString::fromUtf8(c.message))) << Messages().last().toStdString();
    for (const QString& status : {atMessage.Status, Status(form)}) {
      EXPECT_TRUE(status.startsWith(consoleStatementFailed)) << status.toStdString();
      EXPECT_TRUE(status.contains(QString::fromUtf8(c.message))) << status.toStdString();
    }
    EXPECT_FALSE(atMessage.StopShown);
    EXPECT_FALSE(atMessage.Counting);
    EXPECT_TRUE(form.btnStopSQL->isHidden());
    EXPECT_TRUE(form.btnExecSQL->isEnabled());
  }
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_clenov")).toInt(), 2);
}

// The server stopped and started again under the console. While it is
// stopped, a statement is told as a server not reached (neither as an invalid
// statement nor as a connection lost under it: nothing ran), and so is the
// table list; once it runs again, the next statement and the table list run
// on a new connection, whether or not one came while it was stopped. Before,
// every statement said that the stored definitions could not be read until
// the program was started again.
TEST_F(ServisSqlConsoleTest, AfterTheServerIsStoppedAndStartedAgainTheNextStatementRuns) {
  TPrivateServer server;
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  const QString name = server.DatabaseNamed(QStringLiteral("konzola.fdb"));
  {
    TIBDatabase maker;
    maker.SetDatabaseName(name);
    maker.SetUserName(QStringLiteral("SYSDBA"));
    maker.SetPassword(server.Password());
    maker.CreateDatabase();
    ExecCommitted(maker, QStringLiteral("create table t (a int)"));
    ExecCommitted(maker, QStringLiteral("insert into t values (7)"));
  }
  SetMainDatabase(nullptr);
  db->Close();
  db = std::make_unique<TIBDatabase>();
  db->SetDatabaseName(name);
  db->SetUserName(QStringLiteral("SYSDBA"));
  db->SetPassword(server.Password());
  db->Open();
  SetMainDatabase(db.get());
  TfrmServis& form = Console();
  TConsoleAtMessage atMessage(form, *dialogs);
  const auto runSelect = [&] {
    Write(form, QStringLiteral("select a from t"));
    form.btnExecSQLClick();
  };
  const auto expectItRuns = [&] {
    const qsizetype shown = Messages().size();
    runSelect();
    EXPECT_EQ(Status(form), consoleStatementDone) << Status(form).toStdString();
    EXPECT_EQ(ResultCell(form, 0, 0), QStringLiteral("7"));
    form.e24Click();
    EXPECT_TRUE(ListedTables(form).contains(QStringLiteral("T"))) << ListedTables(form).join(u' ').toStdString();
    EXPECT_EQ(Messages().size(), shown) << Messages().join(u'\n').toStdString();
  };
  expectItRuns();
  for (const bool whileStopped : {false, true}) {
    SCOPED_TRACE(whileStopped ? "a statement while it was stopped" : "none while it was stopped");
    server.Kill();
    if (whileStopped) {
      const qsizetype shown = Messages().size();
      EXPECT_NO_THROW(runSelect());
      ASSERT_EQ(Messages().size(), shown + 1);
      EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Databázový server nie je dostupný")))
          << Messages().last().toStdString();
      EXPECT_FALSE(Messages().last().contains(QStringLiteral("ukladali"))) << Messages().last().toStdString();
      for (const QString& status : {atMessage.Status, Status(form)})
        EXPECT_TRUE(status.startsWith(QStringLiteral("CHYBA!!! Databázový server nie je dostupný. ")))
            << status.toStdString();
      EXPECT_FALSE(form.StatementRunning());
      EXPECT_NO_THROW(form.e24Click());
      ASSERT_EQ(Messages().size(), shown + 2);
      EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Databázový server nie je dostupný")))
          << Messages().last().toStdString();
    }
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    expectItRuns();
  }
  form_.reset();
  SetMainDatabase(nullptr);
  db.reset();
}

// A service whose server went away leaves the form's connection closed. The
// maintenance run tells the server unreachable and raises nothing; once it
// answers again, the next run makes the connection again and reads.
TEST_F(ServisSqlConsoleTest, TheFormMakesItsClosedConnectionAgainBeforeItReads) {
  AddMembers();
  TfrmServis& form = Console();
  const QString databaseName = db->DatabaseName();
  db->Close();
  db->SetDatabaseName(QStringLiteral("127.0.0.1/%1:/data/Vimek.fdb").arg(FreePort()));
  form.e3->setChecked(true);
  EXPECT_NO_THROW(form.btnGoClick());
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Databázový server nie je dostupný")))
      << Messages().last().toStdString();
  EXPECT_FALSE(db->Connected());
  db->SetDatabaseName(databaseName);
  EXPECT_NO_THROW(form.btnGoClick());
  EXPECT_EQ(Messages().size(), 1);
  EXPECT_TRUE(db->Connected());
  EXPECT_TRUE(form.lb1->toPlainText().contains(QStringLiteral("Tabuľka \"C_CLENOV\" obsahuje 2 záznamov.")))
      << form.lb1->toPlainText().toStdString();
}

// Ctrl+Enter runs the statement and leaves the text as it was; on a blank
// console, whose execute button is disabled, it does nothing.
TEST_F(ServisSqlConsoleTest, CtrlEnterRunsTheStatementOnlyWhenThereIsOne) {
  TfrmServis& form = Console();
  for (const QString& blank : {QString(), QStringLiteral("  \r\n\t ")}) {
    Write(form, blank);
    EXPECT_FALSE(form.btnExecSQL->isEnabled());
    QTest::keyClick(form.e21, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Status(form), QString());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(form.e21->Text(), blank);
  }
  const QString statement = QStringLiteral("select count(*) as pocet from c_clenov");
  Write(form, statement);
  QTest::keyClick(form.e21, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Status(form), consoleStatementDone);
  EXPECT_EQ(ResultTitles(form), QStringList{QStringLiteral("POCET")});
  EXPECT_EQ(form.e21->Text(), statement);
  // Enter alone is a line break.
  QTest::keyClick(form.e21, Qt::Key_Return);
  EXPECT_NE(form.e21->Text(), statement);
}

TEST_F(ServisSqlConsoleTest, TheTableListFollowsItsTwoCheckBoxes) {
  Exec(QStringLiteral("create view ZZ_POHLAD as select jedin from c_clenov"));
  TfrmServis& form = Console();
  const struct { bool system, views; } combinations[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : combinations) {
    SCOPED_TRACE(testing::Message() << "system " << c.system << ", views " << c.views);
    form.e24->setChecked(c.system);
    form.e25->setChecked(c.views);
    form.e24Click();
    const QStringList tables = ListedTables(form);
    EXPECT_TRUE(tables.contains(QStringLiteral("C_CLENOV")));
    EXPECT_EQ(tables.contains(QStringLiteral("RDB$RELATIONS")), c.system);
    EXPECT_EQ(tables.contains(QStringLiteral("ZZ_POHLAD")), c.views);
    QStringList sorted = tables;
    sorted.sort();
    EXPECT_EQ(tables, sorted);
    // The list is read on the console's connection, and nothing of the read
    // stays open there nor on the program's connection.
    EXPECT_EQ(ConsoleTransactions(*db), 0);
    EXPECT_FALSE(form.ibt1->InTransaction());
  }
  // The check boxes reload the list themselves.
  form.e25->setChecked(true);
  form.e24->click();
  EXPECT_FALSE(ListedTables(form).contains(QStringLiteral("RDB$RELATIONS")));
  form.e25->click();
  EXPECT_FALSE(ListedTables(form).contains(QStringLiteral("ZZ_POHLAD")));
}

TEST_F(ServisSqlConsoleTest, ADoubleClickOnATableShowsItsRows) {
  AddMembers();
  Exec(QStringLiteral("create table \"ryby 2\" (id integer, \"Názov\" varchar(20))"));
  Exec(QStringLiteral("insert into \"ryby 2\" values (5, 'Šťuka')"));
  TfrmServis& form = Console();
  ASSERT_TRUE(form.md23->Locate(QStringLiteral("TABULKA"), QStringLiteral("C_CLENOV"), loPartialKey));
  form.gr23DblClick();
  EXPECT_EQ(form.e21->Text(), QStringLiteral("select * from C_CLENOV"));
  EXPECT_EQ(Status(form), consoleStatementDone);
  EXPECT_EQ(form.gr22->model()->rowCount(), 2);

  ASSERT_TRUE(form.md23->Locate(QStringLiteral("TABULKA"), QStringLiteral("ryby 2"), loPartialKey));
  emit form.gr23->OnClickEnter();
  EXPECT_EQ(form.e21->Text(), QStringLiteral("select * from \"ryby 2\""));
  EXPECT_EQ(ResultTitles(form), QStringList({QStringLiteral("ID"), QStringLiteral("Názov")}));
  EXPECT_EQ(ResultCell(form, 0, 1), QStringLiteral("Šťuka"));

  // A reserved word is a name only in quotes.
  Exec(QStringLiteral("create table \"ORDER\" (id integer)"));
  form.e24Click();
  ASSERT_TRUE(form.md23->Locate(QStringLiteral("TABULKA"), QStringLiteral("ORDER"), loPartialKey));
  form.gr23DblClick();
  EXPECT_EQ(form.e21->Text(), QStringLiteral("select * from \"ORDER\""));
  EXPECT_EQ(Status(form), consoleStatementDone);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ServisSqlConsoleTest, TableNamesAreQuotedWhereTheyNeedIt) {
  const struct {
    const char* name;
    const char* written;
  } cases[] = {{"C_CLENOV", "C_CLENOV"}, {"RDB$RELATIONS", "RDB$RELATIONS"},
               {"ryby", "\"ryby\""},     {"RYBY 2", "\"RYBY 2\""},
               {"2RYBY", "\"2RYBY\""},   {"A\"B", "\"A\"\"B\""},
               {"ORDER", "\"ORDER\""},   {"USER", "\"USER\""}};
  for (const auto& c : cases)
    EXPECT_EQ(TfrmServis::TableReference(QString::fromUtf8(c.name)), QString::fromUtf8(c.written)) << c.name;
}

// Leaving the page empties the result grid; coming back reloads the table list.
TEST_F(ServisSqlConsoleTest, TheResultGridIsBoundOnlyWhileThePageIsShown) {
  AddMembers();
  TfrmServis& form = Console();
  Write(form, QStringLiteral("select * from c_clenov"));
  form.btnExecSQLClick();
  EXPECT_GT(form.gr22->ColumnCount(), 0);
  form.pc1->setCurrentIndex(0);
  EXPECT_EQ(form.gr22->DataSet(), nullptr);
  EXPECT_EQ(form.gr22->model()->rowCount(), 0);
  Exec(QStringLiteral("create table ZZ_NOVA (id integer)"));
  form.pc1->setCurrentIndex(1);
  EXPECT_EQ(form.gr22->model()->rowCount(), 0);
  EXPECT_TRUE(ListedTables(form).contains(QStringLiteral("ZZ_NOVA")));
}

TEST_F(ServisSqlConsoleTest, TheTextComesBackOnReopening) {
  const QString text = QStringLiteral("select *\r\n  from c_clenov -- členovia\r\nwhere meno = 'Ľuboš'");
  Write(Console(), text);
  TfrmServis& reopened = Console();
  EXPECT_EQ(reopened.e21->Text(), text);
  EXPECT_TRUE(reopened.btnExecSQL->isEnabled());
  Write(reopened, QString());
  EXPECT_EQ(Console().e21->Text(), QString());
  EXPECT_FALSE(form_->btnExecSQL->isEnabled());
}

// A long text is kept out of the settings store, which every setting's write
// rewrites whole; the text still comes back, and a text an older version kept
// in the store is still read.
TEST_F(ServisSqlConsoleTest, ALongTextIsStoredBesideTheSettings) {
  QString text;
  for (int i = 0; text.size() < 2 * 1024 * 1024; ++i)
    text += QStringLiteral("select jedin from c_clenov where mesto = 'Žilina %1'\r\n").arg(i);
  text.chop(2);
  TfrmServis& form = Console();
  Write(form, text);
  const QString shown = form.e21->Text();
  const QString section = form.fp->Section();
  EXPECT_EQ(Console().e21->Text(), shown);
  form_.reset();
  const QFileInfo store(TRegistry::RootFilePath(TRegRoot::CurrentUser));
  ASSERT_TRUE(store.exists());
  EXPECT_LT(store.size(), 64 * 1024);

  // An older version's text in the store, and no file of ours.
  ASSERT_TRUE(QFile::remove(store.dir().filePath(QStringLiteral("sql-console.sql"))));
  const QString older = QStringLiteral("select 'staré' from rdb$database");
  {
    TUxFormPlacement placement(nullptr);
    placement.SetUseRegistry(true);
    placement.SetIniSection(section);
    placement.WriteString(QStringLiteral("SQLCommand"), older);
  }
  EXPECT_EQ(Console().e21->Text(), older);
  form_.reset(); // now in the file, and out of the store
  EXPECT_EQ(Console().e21->Text(), older);
}

// The console's file comes back byte for byte apart from what the user
// typed: the text after a NUL, the line breaks of the file (mixed ones too),
// a break at its end and a UTF-8 byte-order mark stay as they were, and an
// unchanged file is not written at all. A file that is not UTF-8 (a Windows editor's,
// in code page 1250) keeps its letters and its code page, until a letter
// that code page lacks is typed: then the whole text goes to UTF-8.
TEST_F(ServisSqlConsoleTest, TheFileKeepsEveryByteTheUserDidNotChange) {
  struct FileCase {
    const char* name;
    QByteArray before;
    QString typed; // at the end of the first line
    QByteArray after;
  };
  const QByteArray nul("\0", 1);
  const QByteArray rest = "select 1 from rdb$database;\nselect 2 from rdb$database;\nselect 3 from rdb$database;\n";
  const QString koniec = QStringLiteral(" koniec");
  // "select 'Ľuboš Čierny'" in code page 1250.
  const QByteArray cp1250 = "select '\xBCubo\x9A \xC8ierny'";
  const FileCase cases[] = {
      {"nulAndLinesAfterIt", "select 'a" + nul + "b' from rdb$database\n" + rest, koniec,
       "select 'a" + nul + "b' from rdb$database koniec\n" + rest},
      {"crLfNoBreakAtTheEnd", "select 1\r\nselect 2", koniec, "select 1 koniec\r\nselect 2"},
      {"nulAtTheStart", nul + "x\r" + nul + "\r", koniec, nul + "x koniec\r" + nul + "\r"},
      {"utf8", "select 'Ľuboš'\n", koniec, "select 'Ľuboš' koniec\n"},
      {"cp1250", cp1250 + "\r\nfrom c_clenov\r\n", koniec, cp1250 + " koniec\r\nfrom c_clenov\r\n"},
      // "í", a no-break space and "€" in 1250 are the bytes of a UTF-8 surrogate.
      {"cp1250LikeAUtf8Surrogate", "select '\xED\xA0\x80'", koniec, "select '\xED\xA0\x80' koniec"},
      {"cp1250ThenALetterItLacks", cp1250 + "\r\nfrom c_clenov", QStringLiteral(" Ω"),
       "select 'Ľuboš Čierny' Ω\r\nfrom c_clenov"},
      // Each line keeps the break it had.
      {"mixedBreaks", "select 1\r\nselect 2\nselect 3\rselect 4\n\rselect 5\n", koniec,
       "select 1 koniec\r\nselect 2\nselect 3\rselect 4\n\rselect 5\n"},
      {"utf8WithAByteOrderMark", "\xEF\xBB\xBFselect 'Ľuboš'\r\nfrom c_clenov\n", koniec,
       "\xEF\xBB\xBFselect 'Ľuboš' koniec\r\nfrom c_clenov\n"},
  };
  const QString path = SqlCommandFile();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.before);
    const QString before = FileIdentity(path);
    Console();
    form_.reset(); // opened and closed: nothing changes, the file is not even written
    EXPECT_EQ(ReadFile(path), c.before);
    EXPECT_EQ(FileIdentity(path), before);
    TfrmServis& form = Console();
    form.e21->setFocus();
    QTest::keyClick(form.e21, Qt::Key_End);
    QTest::sendKeyEvent(QTest::Click, form.e21, Qt::Key_unknown, c.typed, Qt::NoModifier);
    form_.reset();
    EXPECT_EQ(ReadFile(path), c.after);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
  }
}

// A file the console cannot read whole is left as it was, whatever is typed,
// and the user is told why. What was typed meanwhile is kept in the settings
// and follows the file's text once the file reads again.
TEST_F(ServisSqlConsoleTest, AFileThatCannotBeReadIsLeftAsItWas) {
  struct UnreadableCase {
    const char* name;
    std::function<void(const QString& path)> make;
    std::function<bool(const QString& path)> unchanged;
    const char* why;
  };
  // A lone 0x81 is no UTF-8, and no letter of code page 1250.
  const QByteArray neitherCodePage = "select '\x81\xC8'";
  const UnreadableCase cases[] = {
      {"aFolder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); },
       [](const QString& path) { return QFileInfo(path).isDir(); }, "súbor sa nedá otvoriť"},
      // Opens, and its first read fails with an input/output error.
      {"aReadThatFails", [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path)); },
       [](const QString& path) {
         return QFileInfo(path).isSymLink() && QFileInfo(path).symLinkTarget() == QStringLiteral("/proc/self/mem");
       },
       "čítanie súboru zlyhalo"},
      {"neitherUtf8NorCp1250", [&](const QString& path) { WriteFile(path, neitherCodePage); },
       [&](const QString& path) { return ReadFile(path) == neitherCodePage; },
       "súbor nie je text v kódovaní UTF-8 ani v kódovej stránke 1250"},
  };
  const QString path = SqlCommandFile();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(path);
    const qsizetype before = Messages().size();
    Write(Console(), QStringLiteral("select 'napísané' from rdb$database"));
    const QStringList shown = Messages().mid(before);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.value(0).contains(path)) << shown.value(0).toStdString();
    EXPECT_TRUE(shown.value(0).contains(QString::fromUtf8(c.why))) << shown.value(0).toStdString();
    form_.reset();
    EXPECT_TRUE(c.unchanged(path));
    // Still unreadable: told again, and the typed text comes back from the settings.
    EXPECT_EQ(Console().e21->Text(), QStringLiteral("select 'napísané' from rdb$database"));
    form_.reset();
    EXPECT_TRUE(c.unchanged(path));

    // Readable again: the file's text, then what was typed.
    ASSERT_TRUE(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
    WriteFile(path, "select 1\n");
    const QString both = QStringLiteral("select 1\r\n\r\nselect 'napísané' from rdb$database");
    EXPECT_EQ(Console().e21->Text(), both);
    form_.reset();
    EXPECT_EQ(ReadFile(path), QStringLiteral("select 1\n\nselect 'napísané' from rdb$database").toUtf8());
    EXPECT_EQ(Console().e21->Text(), both);
    form_.reset();
    EXPECT_EQ(Messages().size(), before + 2);
    ASSERT_TRUE(QFile::remove(path));
  }
}

// The gutter widens as the line count grows, so no line number is cut.
TEST_F(ServisSqlConsoleTest, TheGutterWidensForLongerLineNumbers) {
  TfrmServis& form = Console();
  Write(form, QStringLiteral("select 1\r\nfrom rdb$database"));
  const int narrow = form.e21->GutterPixelWidth();
  EXPECT_EQ(form.e21->Gutter().LineNumberText(2), QStringLiteral(" 2"));
  Write(form, QStringLiteral("x\r\n").repeated(41538) + QStringLiteral("x"));
  ASSERT_EQ(form.e21->Lines().Count(), 41539);
  EXPECT_EQ(form.e21->Gutter().LineNumberText(41539), QStringLiteral("41539"));
  // Three more digit places, each as wide as the others.
  const int wider = form.e21->GutterPixelWidth() - narrow;
  EXPECT_GT(wider, 0);
  EXPECT_EQ(wider % 3, 0);
  Write(form, QStringLiteral("x"));
  EXPECT_EQ(form.e21->GutterPixelWidth(), narrow);
}

TEST_F(ServisSqlConsoleTest, F4InEitherGridFocusesTheConsoleAndScreenReadersReadIt) {
  TfrmServis& form = Console();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  for (TDbGridQPL* grid : {form.gr22, form.gr23}) {
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_F4);
    EXPECT_TRUE(form.e21->hasFocus());
  }
  Write(form, QStringLiteral("select 1\r\nfrom rdb$database"));
  form.e21->EmSetSel(10, 14);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form.e21);
  ASSERT_NE(accessible, nullptr);
  QAccessibleTextInterface* text = accessible->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("select 1\r\nfrom rdb$database"));
  int start = -1, end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(text->text(start, end), QStringLiteral("from"));
}

// The long lines in the console's own font and colours: the red run
// of 102 digits and the blue string end in the cells where the caret after
// them stands (written in one piece, 7.8 px letters ended 20 px short).
TEST_F(ServisSqlConsoleTest, TheLettersOfALongLineStandWhereTheCaretCounts) {
  TfrmServis& form = Console();
  form.show();
  // Wider than the test screen (a form is shown fitted to it), as a user may
  // drag it: the long line whole in view.
  form.resize(1400, 520);
  QString digits;
  for (int i = 0; i < 102; ++i)
    digits += QChar(u'0' + (i + 1) % 10);
  const QString first = QStringLiteral("select ") + digits + QStringLiteral("+jedin from c_clenov");
  const QString second = QStringLiteral("where 'Šťastný Žabka' = meno");
  Write(form, first + QStringLiteral("\r\n") + second);
  ASSERT_GT(form.e21->VisibleColumns(), int(first.size()));
  const QImage picture = form.e21->grab().toImage();
  const int rowHeight = form.e21->RowHeight();
  const int top = form.e21->viewport()->geometry().top();
  // The right edge of the ink of one colour in the middle half of a row.
  const auto inkRight = [&](int row, const std::function<bool(QColor)>& colour) {
    int right = -1;
    for (int y = top + (row - 1) * rowHeight + rowHeight / 4; y < top + (row - 1) * rowHeight + 3 * rowHeight / 4; ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (colour(picture.pixelColor(x, y))) right = qMax(right, x + 1);
    return right;
  };
  const auto caretX = [&](int character, int line) {
    form.e21->MoveCaretTo({character, line});
    const QWidget& editor = *form.e21;
    return editor.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  };
  const int cell = form.e21->CharCellWidth();
  const int red = inkRight(1, [](QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; });
  const int afterDigits = caretX(8 + 102, 1);
  EXPECT_GT(red, afterDigits - cell);
  EXPECT_LE(red, afterDigits + 1);
  const int blue = inkRight(2, [](QColor c) { return c.blue() > 150 && c.red() < 110 && c.green() < 110; });
  const int afterString = caretX(int(second.indexOf(QStringLiteral(" = meno"))) + 1, 2);
  EXPECT_GT(blue, afterString - cell);
  EXPECT_LE(blue, afterString + 1);
  SaveScreenshot(&form, QStringLiteral("servis-sql-long-line"));
}

// What each character of a text is to the check before sending: l literal,
// c comment, q quoted name, n number, "." the statement's own words,
// operators and blanks; the line breaks are left out (the editor holds them
// between its lines).
QString CharactersAsTheCheckReadsThem(const QString& text) {
  QString classes;
  TSqlTokenizer tokens(text);
  TSqlToken token;
  while (tokens.Next(token)) {
    QChar kind = u'.';
    if (token.Kind == TSqlTokenKind::String)
      kind = u'l';
    else if (token.Kind == TSqlTokenKind::Comment)
      kind = u'c';
    else if (token.Kind == TSqlTokenKind::QuotedName)
      kind = u'q';
    else if (token.Kind == TSqlTokenKind::Number)
      kind = u'n';
    for (qsizetype i = token.Start; i < token.Start + token.Length; ++i)
      if (text[i] != u'\r' && text[i] != u'\n') classes += kind;
  }
  return classes;
}

// The same by the attributes the console paints them with, line by line.
QString CharactersAsTheConsolePaintsThem(TfrmServis& form) {
  TCodeCustomHighlighter& highlighter = *form.e21->Highlighter();
  const std::pair<const char*, QChar> painted[] = {
      {"String", u'l'}, {"Comment", u'c'}, {"Delimited Identifier", u'q'}, {"Number", u'n'}};
  QString classes;
  highlighter.ClearRange();
  for (int line = 0; line < form.e21->Lines().Count(); ++line) {
    for (highlighter.StartLine(form.e21->Lines().Get(line), line); !highlighter.AtLineEnd(); highlighter.NextToken()) {
      QChar kind = u'.';
      for (const auto& [name, paintedAs] : painted)
        if (highlighter.TokenAttribute()->Name() == QLatin1String(name)) kind = paintedAs;
      classes += QString(highlighter.TokenLength(), kind);
    }
  }
  return classes;
}

// The console paints a literal, a comment, a quoted name and a number where
// the server, and the check before sending, read one: a literal glued to a
// number is no longer painted as running on over the statement after it.
TEST_F(ServisSqlConsoleTest, TheConsolePaintsTheStatementAsTheServerReadsIt) {
  TfrmServis& form = Console();
  const QString statements[] = {
      QStringLiteral("select first 1q'!'!' || (0||1||1) from rdb$database"),
      QStringLiteral("select 1-2, 1e-5-2, .5, 1.e3x, 0x1Fg, 0x11111111111111111, x'41', X'4g', 1.2.3 from t"),
      QStringLiteral("select q'{a\r\nb'}' || q'(x)' || _win1250'y', \"a\r\nb\"\"c\" from t -- c\r\nwhere a = "
                     "'x''y\r\nz' /* a\r\n b */ and c#d = :e and \"open"),
      QStringLiteral("select 1 --c\r+1, š, a\u000Bb from t"),
      SqlShapes::OrdinaryProcedure(),
      SqlShapes::ChainInExecuteStatement("q'{", 20),
  };
  for (const QString& statement : statements) {
    SCOPED_TRACE(statement.toStdString());
    Write(form, statement);
    EXPECT_EQ(CharactersAsTheConsolePaintsThem(form), CharactersAsTheCheckReadsThem(statement));
  }
}

// The console keeps the standard key bindings but for context help, which is
// on Ctrl+F1.
TEST_F(ServisSqlConsoleTest, ContextHelpIsOnCtrlF1) {
  TfrmServis& form = Console();
  QStringList asked;
  form.e21->OnContextHelp = [&asked](TCustomCodeEdit*, const QString& word) { asked << word; };
  Write(form, QStringLiteral("select x"));
  form.e21->MoveCaretCollapsing({3, 1});
  QTest::keyClick(form.e21, Qt::Key_F1);
  EXPECT_TRUE(asked.isEmpty());
  QTest::keyClick(form.e21, Qt::Key_F1, Qt::ControlModifier);
  EXPECT_EQ(asked, QStringList{QStringLiteral("select")});
  EXPECT_EQ(form.e21->Text(), QStringLiteral("select x"));
}

} // namespace
