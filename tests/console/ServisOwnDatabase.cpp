/*
 * Gives each console test its own database on the test server. SetUp drops whatever a killed run
 * left behind, creates the database through isql-fb, and reopens the fixture's main connection on
 * it. TearDown undoes these steps in reverse order. The helpers drive the service form's SQL
 * console, which Form makes once per test, read its status line and grid, and check that the
 * server still takes a fresh connection.
 */
#include "tests/console/ServisOwnDatabase.h"
#include "console/editor/CodeMemo.h"
#include "console/fServis.h"
#include "controls/DbGridQPL.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "tests/console/ServisTestSupport.h"
#include "tests/console/StatementAtTheEngine.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>

// For example, Links(3) is "+1+1+1"; a count below 1 gives an empty string.
QString Links(int links) { return QStringLiteral("+1").repeated(links); }

TServisOwnDatabaseTest::TServisOwnDatabaseTest() = default;
TServisOwnDatabaseTest::~TServisOwnDatabaseTest() = default;

void TServisOwnDatabaseTest::SetUp() {
  AdminTest::SetUp();
  // A fatal failure in AdminTest::SetUp stops here, before anything on the server is touched.
  if (HasFatalFailure()) return;
  VIMEK_REQUIRE_SERVER(server);
  server_ = *server;
  // One database a test (its suite's name, this process's id), so that runs side by side do not meet.
  const QString suite =
      QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()).toLower();
  const QString name = QStringLiteral("console-%1-%2.fdb")
                           .arg(QString(suite).remove(QRegularExpression(QStringLiteral("[^a-z0-9]"))))
                           .arg(QCoreApplication::applicationPid());
  // A run killed before its end left its database.
  try {
    // A missing database throws, which is the usual case, so the exception is ignored.
    server_.DropDatabase(server_.DatabaseNamed(name));
  } catch (const std::exception&) {
  }
  // database_ is set only here. A SetUp that returned earlier leaves it empty, and TearDown then
  // drops nothing.
  database_ = server_.DatabaseNamed(name);
  // The client library logs in with these wherever no login is given.
  user_.emplace("ISC_USER", server_.User);
  password_.emplace("ISC_PASSWORD", server_.Password);
  // Virtual, so a derived test can build the database otherwise.
  MakeDatabase();
  if (HasFatalFailure()) return;
  // The main database is unset before the old connection closes, and set again only once the new
  // connection on database_ is open.
  SetMainDatabase(nullptr);
  db->Close();
  db = std::make_unique<TIBDatabase>();
  db->SetDatabaseName(database_);
  db->SetUserName(server_.User);
  db->SetPassword(server_.Password);
  db->Open();
  SetMainDatabase(db.get());
}

void TServisOwnDatabaseTest::MakeDatabase() {
  // isql starts with no database here because the statement creates it; success is an empty error
  // output.
  ASSERT_EQ(Isql(QStringLiteral("create database '%1' user '%2' password '%3'^")
                     .arg(database_, server_.User, server_.Password),
                 false),
            QString());
}

void TServisOwnDatabaseTest::TearDown() {
  // The form holds the connection it was given, so it goes first; the connection is closed only
  // after statements left running have ended.
  form_.reset();
  EndStatementsLeftRunning();
  SetMainDatabase(nullptr);
  if (db) db->Close();
  db.reset();
  // Empty when SetUp returned before naming the database.
  if (!database_.isEmpty()) {
    EXPECT_NO_THROW(server_.DropDatabase(database_));
  }
  password_.reset();
  user_.reset();
  AdminTest::TearDown();
}

QString TServisOwnDatabaseTest::Isql(const QString& script, bool onTheDatabase) {
  QProcess isql;
  QStringList arguments{QStringLiteral("-q"), QStringLiteral("-user"), server_.User, QStringLiteral("-password"),
                        server_.Password};
  // Without a database, isql starts unconnected, for a script that creates one.
  if (onTheDatabase) arguments << database_;
  isql.start(QStringLiteral("isql-fb"), arguments);
  if (!isql.waitForStarted()) return QStringLiteral("isql-fb did not start");
  // "set term ^;" lets statements end with "^", and the closing commit keeps the script's changes.
  // Closing the write channel ends isql's input.
  isql.write((QStringLiteral("set term ^;\n") + script + QStringLiteral("\ncommit^\n")).toUtf8());
  isql.closeWriteChannel();
  // A five-minute bound. The trimmed error output is empty when isql reported nothing.
  if (!isql.waitForFinished(300000)) return QStringLiteral("isql-fb did not end");
  return QString::fromUtf8(isql.readAllStandardError()).trimmed();
}

TfrmServis& TServisOwnDatabaseTest::Form() {
  if (!form_) {
    // The form uses the connection SetUp opened; page 1 is the SQL console.
    form_ = std::make_unique<TfrmServis>(nullptr, db.get());
    form_->pc1->setCurrentIndex(1);
    form_->show();
  }
  return *form_;
}

QString TServisOwnDatabaseTest::Run(const QString& statement) {
  TfrmServis& form = Form();
  form.e21->SelectAllText();
  form.e21->EmReplaceSel(statement, true);
  form.btnExecSQLClick();
  return form.sb23->currentMessage();
}

// On an empty grid the index is invalid and its data is empty, so the answer is an empty string.
QString TServisOwnDatabaseTest::FirstCell() { return Form().gr22->model()->index(0, 0).data().toString(); }

bool TServisOwnDatabaseTest::Exists(const char* relation) {
  return Scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :NAME"),
                {{QStringLiteral("NAME"), QString::fromUtf8(relation)}})
             .toInt() == 1;
}

void TServisOwnDatabaseTest::ExpectTheServerAnswers() {
  TIBDatabase second;
  second.SetDatabaseName(database_);
  second.SetUserName(server_.User);
  second.SetPassword(server_.Password);
  ASSERT_NO_THROW(second.Open());
  // The program's, this one and the console's while it keeps one.
  EXPECT_GE(second.UserNames().size(), 2);
}

void TServisOwnDatabaseTest::ExpectRefused(const QString& status, const QStringList& named) {
  EXPECT_TRUE(status.startsWith(consoleStatementTooComplex)) << status.toStdString();
  // On an empty list, value() gives an empty string, so the checks below fail with a message
  // instead of crashing.
  const QString message = Messages().value(Messages().size() - 1);
  // "neposlal" must appear beside each named piece of stored code.
  for (const QString& text : named + QStringList{QStringLiteral("neposlal")})
    EXPECT_TRUE(message.contains(text)) << message.toStdString();
  ExpectTheServerAnswers();
}
