// Templates from elsewhere that hold their own connection to the user's
// database. The user's answer belongs to the template as it was loaded and
// to the database and login it names: another template, or another
// password or role, is asked anew, and nothing reaches the database before
// the answer. Each template's query runs on the connection that template
// made, also while another report whose components bear the same names is
// alive. The database's ON CONNECT trigger logs every connection it takes,
// and each query notes which template ran it on which connection; a reader
// connection of the test's own reads both.
#include "DialogFixture.h"
#include "db/IBDatabase.h"
#include "reports/objects/dialog/rpFBDatabase.h"
#include "reports/objects/dialog/rpFBQuery.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <memory>

namespace {

#define S(text) QStringLiteral(text)

// Where the templates connect and as whom.
struct TTarget {
  QString Database, User, Password;
};

// The log objects: every connection, and every run of a template's query.
void AddLogObjects(TIBDatabase& database) {
  for (const char* sql : {"CREATE TABLE PRIPOJENIA (SPOJENIE BIGINT, ROLA VARCHAR(63))",
                          "CREATE TABLE DOTAZY (SABLONA VARCHAR(10), SPOJENIE BIGINT)", "CREATE ROLE POKLADNIK",
                          "CREATE TRIGGER ZAPIS_PRIPOJENIA ON CONNECT AS BEGIN "
                          "INSERT INTO PRIPOJENIA VALUES (CURRENT_CONNECTION, CURRENT_ROLE); END"})
    ExecCommitted(database, QString::fromUtf8(sql));
}

class TemplateConsentTest : public DialogFixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    rpGlobals().MessageBox = [this](const QString& text, const QString& caption, int) {
      // What the database took before the user answered.
      Asked asked{caption + S(": ") + text, Connections(), Runs()};
      questions.append(asked.Question);
      asks.append(asked);
      return answers.isEmpty() ? 7 : answers.takeFirst();
    };
  }
  void TearDown() override {
    rpGlobals().MessageBox = {};
    reader.reset();
  }

  // Prepares the database the templates name; its reader connects now, so
  // the log holds it before anything else.
  void Use(const TTarget& where, std::unique_ptr<TIBDatabase> administrator) {
    target = where;
    AddLogObjects(*administrator);
    reader = std::move(administrator);
    ASSERT_EQ(Connections(), 0); // the reader was connected before the trigger was made
  }

  // The login lines a template gives its connection.
  QStringList Login(const QString& password, const QString& role = QString()) const {
    QStringList lines{S("user_name=") + target.User, S("password=") + password};
    if (!role.isEmpty()) lines.append(S("sql_role_name=") + role);
    return lines;
  }

  // A template of a dialog page and a report page: its own connection Db,
  // stored connected, and a query Dotaz stored active that notes which
  // template ran it on which connection. Written while no other report is
  // current, so its components are its own.
  QString WriteTemplate(const QString& fileName, const QString& tag, const QStringList& login) {
    TrpReport report;
    rpRun().CurrentReport = &report;
    auto* database = Add<TrpFBDatabase>(report, S("TrpFBDatabase"), S("Db"));
    database->WriteProperty(S("LOGINPROMPT"), false);
    database->WriteProperty(S("DATABASENAME"), target.Database);
    database->WriteProperty(S("PARAMS"), login.join(S("\r\n")));
    database->StoredConnected = true;
    auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Dotaz"));
    query->WriteProperty(S("DATABASE"), S("Db"));
    query->WriteProperty(S("SQL"), S("EXECUTE BLOCK RETURNS (SPOJENIE BIGINT) AS BEGIN "
                                     "INSERT INTO DOTAZY VALUES ('%1', CURRENT_CONNECTION); "
                                     "SPOJENIE = CURRENT_CONNECTION; SUSPEND; END")
                                       .arg(tag));
    query->StoredActive = true;
    report.Pages.GetPage(0)->PageType = 1;
    report.Pages.Add();
    const QString path = folder.filePath(fileName);
    report.SaveToFile(path);
    rpRun().CurrentReport = nullptr;
    return path;
  }

  // The connections the database took, the reader's own left out, and the
  // runs of the templates' queries: "tag connection".
  int Connections() const {
    return SelectRows(*reader, S("SELECT COUNT(*) FROM PRIPOJENIA")).value(0).value(0).toInt();
  }
  QStringList Runs() const {
    QStringList runs;
    for (const QVariantList& row : SelectRows(*reader, S("SELECT SABLONA, SPOJENIE FROM DOTAZY ORDER BY 1, 2")))
      runs.append(row.value(0).toString() + QLatin1Char(' ') + row.value(1).toString());
    return runs;
  }
  // The connection of the log's nth entry.
  QString Logged(int index) const {
    return SelectRows(*reader, S("SELECT SPOJENIE FROM PRIPOJENIA ORDER BY SPOJENIE")).value(index).value(0).toString();
  }

  // Every question asked, with what the database had taken before its answer.
  struct Asked {
    QString Question;
    int ConnectionsBefore = 0;
    QStringList RunsBefore;
  };

  void ConsentCasesHold();
  void EachTemplateRunsOnItsOwnConnection();

  QTemporaryDir folder;
  TTarget target;
  std::unique_ptr<TIBDatabase> reader;
  QList<int> answers; // Áno 6, Nie 7, in order; Nie when none is left
  QList<Asked> asks;
};

// The table of consent: one report object (as the print form has), a first
// template answered, then a second step; each build connects the template's
// database and opens its query as the template asks.
void TemplateConsentTest::ConsentCasesHold() {
  constexpr int Ano = 6, Nie = 7;
  const QString a = WriteTemplate(S("A.rpf"), S("A"), Login(target.Password));
  const QString b = WriteTemplate(S("B.rpf"), S("B"), Login(target.Password));
  const QString otherBytes = WriteTemplate(S("A2.rpf"), S("A2"), Login(target.Password));
  const QString copy = folder.filePath(S("A-kopia.rpf"));
  ASSERT_TRUE(QFile::copy(a, copy));
  QFile original(a);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray aBytes = original.readAll();
  original.close();

  // The second step: a template file loaded into the report (first written
  // with another file's bytes, when one is named), or the loaded template's
  // login changed, as its script or the inspector may.
  struct TStep {
    QString Load, BytesOf;
    QStringList Login;
  };
  const struct {
    const char* name;
    int firstAnswer;
    TStep second;
    int secondAnswer;
    bool secondAsked;
  } cases[] = {
      {"Áno for A, then B of the same database and user", Ano, {b, {}, {}}, Nie, true},
      {"Nie for A, then B of the same database and user", Nie, {b, {}, {}}, Ano, true},
      {"Áno for A, then A's file with other bytes", Ano, {a, otherBytes, {}}, Nie, true},
      {"Áno for A, then A's bytes under another name", Ano, {copy, {}, {}}, Nie, true},
      {"Áno for A, then A again as it was", Ano, {a, {}, {}}, Nie, false},
      {"Áno for A, then A with another password", Ano, {{}, {}, Login(target.Password + S("x"))}, Nie, true},
      {"Áno for A, then A with a role", Ano, {{}, {}, Login(target.Password, S("POKLADNIK"))}, Nie, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asks.clear();
    TrpReport report;
    // A is asked once however often it builds.
    answers = {c.firstAnswer};
    const int before = Connections();
    ASSERT_TRUE(report.LoadFromFile(a));
    EXPECT_TRUE(asks.isEmpty()); // loading asks and connects nothing
    report.BuildPreparedPages();
    report.BuildPreparedPages();
    ASSERT_EQ(asks.size(), 1);
    EXPECT_TRUE(asks[0].Question.contains(S("„A.rpf“"))) << asks[0].Question.toStdString();
    EXPECT_EQ(asks[0].ConnectionsBefore, before);
    const int afterFirst = Connections();
    EXPECT_EQ(afterFirst, before + (c.firstAnswer == Ano ? 2 : 0)); // each build connects anew

    answers = {c.secondAnswer};
    if (!c.second.Load.isEmpty()) {
      if (!c.second.BytesOf.isEmpty()) {
        ASSERT_TRUE(QFile::remove(c.second.Load));
        ASSERT_TRUE(QFile::copy(c.second.BytesOf, c.second.Load));
      }
      ASSERT_TRUE(report.LoadFromFile(c.second.Load));
      report.BuildPreparedPages();
    } else {
      // The template as the build left it.
      auto* database = dynamic_cast<TrpFBDatabase*>(report.FindObject(S("Db")));
      ASSERT_NE(database, nullptr);
      database->WriteProperty(S("PARAMS"), c.second.Login.join(S("\r\n")));
      ASSERT_EQ(database->Connection()->Params(), c.second.Login);
      database->WriteProperty(S("CONNECTED"), true);
      database->WriteProperty(S("CONNECTED"), false);
    }
    ASSERT_EQ(asks.size(), c.secondAsked ? 2 : 1);
    if (c.secondAsked) {
      EXPECT_EQ(asks[1].ConnectionsBefore, afterFirst); // nothing sent before the answer
      EXPECT_EQ(Connections(), afterFirst + (c.secondAnswer == Ano ? 1 : 0));
    } else {
      EXPECT_EQ(Connections(), afterFirst + 1); // agreed before: connects without a word
    }
    if (!c.second.BytesOf.isEmpty()) {
      QFile restored(a);
      ASSERT_TRUE(restored.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(restored.write(aBytes), aBytes.size());
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// Two reports alive at once (a print form and a designer), their templates'
// components named alike; each template's question names that template,
// and its query runs on the connection it made after its own answer.
void TemplateConsentTest::EachTemplateRunsOnItsOwnConnection() {
  const QString a = WriteTemplate(S("A.rpf"), S("A"), Login(target.Password));
  const QString b = WriteTemplate(S("B.rpf"), S("B"), Login(target.Password));
  TrpReport first, second;
  ASSERT_TRUE(first.LoadFromFile(a));
  ASSERT_TRUE(second.LoadFromFile(b));
  answers = {6, 6};
  second.BuildPreparedPages();
  first.BuildPreparedPages();
  ASSERT_EQ(asks.size(), 2);
  EXPECT_TRUE(asks[0].Question.contains(S("„B.rpf“"))) << asks[0].Question.toStdString();
  EXPECT_TRUE(asks[1].Question.contains(S("„A.rpf“"))) << asks[1].Question.toStdString();
  // Nothing reached the database before each answer: B's connection came
  // after the first, A's after the second.
  EXPECT_EQ(asks[0].ConnectionsBefore, 0);
  EXPECT_TRUE(asks[0].RunsBefore.isEmpty());
  EXPECT_EQ(asks[1].ConnectionsBefore, 1);
  EXPECT_EQ(asks[1].RunsBefore, QStringList{S("B ") + Logged(0)});
  ASSERT_EQ(Connections(), 2);
  EXPECT_NE(Logged(0), Logged(1));
  EXPECT_EQ(Runs(), (QStringList{S("A ") + Logged(1), S("B ") + Logged(0)}));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// On the embedded database.
class EmbeddedTemplateConsentTest : public TemplateConsentTest {
protected:
  void SetUp() override {
    TemplateConsentTest::SetUp();
    Use({fresh.Path(), S("SYSDBA"), QString()}, fresh.Connect());
  }
};

TEST_F(EmbeddedTemplateConsentTest, TheAnswerBelongsToOneTemplateAndLogin) { ConsentCasesHold(); }
TEST_F(EmbeddedTemplateConsentTest, EachTemplateRunsOnItsOwnConnection) { EachTemplateRunsOnItsOwnConnection(); }

// On the server, with a database of the test's own.
class ServerTemplateConsentTest : public TemplateConsentTest {
protected:
  void SetUp() override {
    TemplateConsentTest::SetUp();
    VIMEK_REQUIRE_SERVER(server);
    const QString name =
        server->DatabaseNamed(S("vimek-suhlas-%1-%2.fdb").arg(QCoreApplication::applicationPid()).arg(++made));
    auto administrator = std::make_unique<TIBDatabase>();
    administrator->SetDatabaseName(name);
    administrator->SetUserName(server->User);
    administrator->SetPassword(server->Password);
    administrator->CreateDatabase();
    drop = [server = *server, name] { server.DropDatabase(name); };
    Use({name, server->User, server->Password}, std::move(administrator));
  }
  void TearDown() override {
    TemplateConsentTest::TearDown(); // the reader goes first
    if (drop) EXPECT_NO_THROW(drop());
  }

  std::function<void()> drop;
  static inline int made = 0;
};

TEST_F(ServerTemplateConsentTest, TheAnswerBelongsToOneTemplateAndLogin) { ConsentCasesHold(); }
TEST_F(ServerTemplateConsentTest, EachTemplateRunsOnItsOwnConnection) { EachTemplateRunsOnItsOwnConnection(); }

} // namespace
