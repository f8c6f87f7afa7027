// Two workstations on one database of the test server. A, logged in as the
// server's administrator, is adding a member and has a print's selection
// set stored; B logs in as a user of its own, with every right on the
// program's objects yet no administrator, so that it sees none of A's
// attachments. B's start leaves A's new member and A's set as they are, and
// A then saves; once A's program is killed, B's start deletes the member
// row A's dialog left, while A's set stays until a login that sees every
// attachment finds A's connection ended.
#include "app/fMain.h"
#include "controls/IBComboBox.h"
#include "controls/IBEdit.h"
#include "db/IBError.h"
#include "db/IBServices.h"
#include "main/ProgramForms.h"
#include "registers/common/SelectionSets.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fCClenovPridaj.h"
#include "schema/BaseScript.h"
#include "schema/UpgradePackage.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestServer.h"
#include "util/IniFiles.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kDatabaseVariable = QStringLiteral("VIMEK_OTHER_DATABASE");
const QString kTag = QStringLiteral("CLENOVIA-TEST");

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Workstation A: the member list of the database the test names, its add
// dialog open and a selection set stored; says "open <new key>
// <connection>", saves the member when the test sends a line and says
// "saved".
TEST(OtherWorkstationHelper, DISABLED_AddsAMember) {
  VIMEK_REQUIRE_SERVER(server);
  TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable(kDatabaseVariable.toLatin1().constData()));
  database.SetUserName(server->User);
  database.SetPassword(server->Password);
  database.Open();
  SetMainDatabase(&database);
  RegisterProgramForms();
  ProgramSettings.Rok = 2026;
  const TScriptedMessageDialogs dialogs;
  ASSERT_TRUE(TempSpracujAdd(7, kTag));
  TfrmCClenov list(nullptr, 2026);
  list.show();
  TModalScript script;
  script.Then([&](TForm& f) {
    auto& d = dynamic_cast<TfrmCClenovPridaj&>(f);
    Say(QStringLiteral("open %1 %2").arg(d.Jedin).arg(database.ConnectionId()));
    QEventLoop waiting;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &waiting, &QEventLoop::quit);
    waiting.exec();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.isActiveWindow(); }, kEventBoundMs))
        << "the add dialog never became the active window, so typing would miss it";
    TypeInto(d.eDBMeno, QStringLiteral("Ján"));
    TypeInto(d.eDBPriezvisko, QStringLiteral("Nový"));
    TypeInto(d.eDBMesto, QStringLiteral("Trenčín"));
    Press(f, Qt::Key_F12);
  });
  QTest::keyClick(list.list.gr1, Qt::Key_P);
  // Any message the save gave follows the word.
  QStringList said{QStringLiteral("saved")};
  for (const TMessageRequest& request : dialogs.Requests())
    said << request.Text;
  Say(said.join(QLatin1Char(' ')));
}

class OtherWorkstationStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    VIMEK_REQUIRE_SERVER(found);
    server_ = *found;
    const QString fileName = QStringLiteral("vimek-other-start-%1.fdb").arg(QCoreApplication::applicationPid());
    name_ = server_.DatabaseNamed(fileName);
    admin_ = Connect(server_.User, server_.Password, true);
    TIBServices services;
    services.SetServerOf(name_);
    services.SetUserName(server_.User);
    services.SetPassword(server_.Password);
    services.SetWriteMode(server_.Folder + QLatin1Char('/') + fileName, false);
    RunBaseScript(*admin_);
    UpgradeToSupportedVersion(*admin_);
    Execute(QStringLiteral("create or alter user %1 password '%2'").arg(worker_, workerPassword_));
    GrantEveryObject(*admin_, worker_);
    RegisterProgramForms();
  }
  void TearDown() override {
    if (!admin_) return;
    admin_->Close();
    const std::unique_ptr<TIBDatabase> security = Connect(server_.User, server_.Password);
    ExecCommitted(*security, QStringLiteral("drop user %1").arg(worker_));
    security->Close();
    EXPECT_NO_THROW(server_.DropDatabase(name_));
  }

  std::unique_ptr<TIBDatabase> Connect(const QString& user, const QString& password, bool create = false) const {
    auto database = std::make_unique<TIBDatabase>();
    database->SetDatabaseName(name_);
    database->SetUserName(user);
    database->SetPassword(password);
    if (create)
      database->CreateDatabase();
    else
      database->Open();
    return database;
  }
  void Execute(const QString& sql) { ExecCommitted(*admin_, sql); }
  QVariant Scalar(const QString& sql) { return SelectRows(*admin_, sql).value(0).value(0); }
  // Workstation B's start, as the program starts, logged in as `user`.
  void StartB(const QString& user, const QString& password) {
    QTemporaryDir folder;
    SetProgramFilePath(folder.path() + QStringLiteral("/Vimek"));
    ResetTerminationRequest();
    IniSettings = {};
    const QString ini = folder.path() + QStringLiteral("/Vimek.ini");
    for (const auto& [key, value] :
         {std::pair{"Database", name_}, std::pair{"User_Name", user}, std::pair{"Password", password},
          std::pair{"Reports", folder.path()}, std::pair{"Backups", folder.path()},
          std::pair{"ShiftForClose", QStringLiteral("0")}})
      IniFileWriteString(ini, QStringLiteral("Settings"), QLatin1String(key), value);
    {
      const TScriptedMessageDialogs dialogs;
      TfrmMain window(nullptr, TMainStart::Connecting);
      window.FormCreate();
      EXPECT_TRUE(window.IBD->Connected());
      EXPECT_FALSE(TerminationRequested());
      EXPECT_TRUE(dialogs.Requests().isEmpty()) << dialogs.Requests().value(0).Text.toStdString();
    }
    SetProgramFilePath(QString());
    ResetTerminationRequest();
  }
  // A's connection gone from the server, as a killed program's goes.
  bool Detached(qint64 connection) {
    return QTest::qWaitFor(
        [&] {
          return Scalar(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id = %1")
                            .arg(connection))
                     .toInt() == 0;
        },
        kEventBoundMs);
  }
  int NewMembers() { return Scalar(QStringLiteral("select count(*) from c_clenov where priezvisko is null")).toInt(); }
  QString Sets() {
    return Scalar(QStringLiteral("select count(*) || ' ' || gen_id(temp_spracuj_id, 0) from temp_spracuj")).toString();
  }

  TTestServer server_;
  QString name_;
  const QString worker_ = QStringLiteral("PRACOVNIK_%1").arg(QCoreApplication::applicationPid());
  const QString workerPassword_ = QStringLiteral("heslo%1").arg(QCoreApplication::applicationPid());
  std::unique_ptr<TIBDatabase> admin_;
};

TEST_F(OtherWorkstationStartTest, ANonAdministratorsStartKeepsWhatAnotherWorkstationHoldsAndItsSaveGoesThrough) {
  THelperProcess a;
  ASSERT_TRUE(a.Start(QStringLiteral("OtherWorkstationHelper.DISABLED_AddsAMember"), {{kDatabaseVariable, name_}}));
  const QStringList open = a.WaitForLine(QStringLiteral("open")).split(QLatin1Char(' '));
  ASSERT_EQ(open.size(), 3) << a.readAllStandardError().toStdString();
  const QString sets = Sets();
  ASSERT_EQ(NewMembers(), 1);
  ASSERT_TRUE(sets.startsWith(QStringLiteral("1 "))) << sets.toStdString();

  StartB(worker_, workerPassword_);
  EXPECT_EQ(NewMembers(), 1) << "A's new member stays";
  EXPECT_EQ(Sets(), sets) << "A's selection set and its generator stay";

  a.Send("save\n");
  EXPECT_EQ(a.WaitForLine(QStringLiteral("saved")), QStringLiteral("saved")) << "A's save went through, untold";
  a.waitForFinished(kEventBoundMs);
  EXPECT_EQ(
      Scalar(QStringLiteral("select priezvisko || ' ' || meno from c_clenov where jedin = %1").arg(open[1])).toString(),
      QStringLiteral("Nový Ján"));
}

TEST_F(OtherWorkstationStartTest, AKilledWorkstationsRowGoesAndItsSetWhereItsEndIsSeen) {
  THelperProcess a;
  ASSERT_TRUE(a.Start(QStringLiteral("OtherWorkstationHelper.DISABLED_AddsAMember"), {{kDatabaseVariable, name_}}));
  const QStringList open = a.WaitForLine(QStringLiteral("open")).split(QLatin1Char(' '));
  ASSERT_EQ(open.size(), 3) << a.readAllStandardError().toStdString();
  a.kill();
  a.waitForFinished(kEventBoundMs);
  ASSERT_TRUE(Detached(open[2].toLongLong()));
  const QString sets = Sets();

  StartB(worker_, workerPassword_);
  EXPECT_EQ(NewMembers(), 0) << "no dialog holds A's row";
  EXPECT_EQ(Sets(), sets) << "B cannot tell A's connection ended";

  // The administrator sees every attachment, the test's own among them: A's
  // set goes, the generator stays for the one still attached.
  StartB(server_.User, server_.Password);
  EXPECT_EQ(Sets(), QStringLiteral("0 ") + sets.section(QLatin1Char(' '), 1));
}

} // namespace
