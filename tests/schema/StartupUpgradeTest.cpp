// The program's start-up on a database laid down from the base script: the
// upgrade form brings it to the supported version, and the next start needs
// no upgrade.
#include "app/fMain.h"
#include "app/fUpdate.h"
#include "forms/AppContext.h"
#include "platform/base/ProgramVersion.h"
#include "schema/UpgradePackage.h"
#include "tests/schema/SchemaTestSupport.h"
#include "util/IniFiles.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace {

// The main window whose upgrade step presses the real form's button instead
// of waiting for the user.
class TPressingMain : public TfrmMain {
public:
  int upgradesShown = 0;

protected:
  void ShowUpgradeForm() override {
    ++upgradesShown;
    TfrmUpdate form(this);
    form.btnGoClick();
  }
};

} // namespace

class StartupUpgradeTest : public BaseDatabaseTest {
protected:
  void SetUp() override {
    BaseDatabaseTest::SetUp();
    db->Close(); // the start-up must be the only attachment
    SetProgramFilePath(folder_.path() + QStringLiteral("/Vimek"));
    ResetTerminationRequest();
    IniFileWriteString(folder_.path() + QStringLiteral("/Vimek.ini"), QStringLiteral("Settings"),
                       QStringLiteral("Database"), fresh->Path());
  }
  void TearDown() override {
    SetProgramFilePath(QString());
    ResetTerminationRequest();
    BaseDatabaseTest::TearDown();
  }
  QTemporaryDir folder_;
};

TEST_F(StartupUpgradeTest, NewDatabaseIsUpgradedOnceAndThenOpensStraightAway) {
  ASSERT_EQ(SupportedSchemaVersion(), UpdatePackageScriptCount()); // the program version carries the script count
  {
    TPressingMain window;
    window.FormCreate();
    EXPECT_EQ(window.upgradesShown, 1);
    EXPECT_FALSE(TerminationRequested());
    const std::optional<TProgramDatabase> database = window.ZistiVerziu();
    ASSERT_TRUE(database);
    EXPECT_EQ(database->Version, VIMEK_SCHEMA_SCRIPT_COUNT);
    EXPECT_EQ(database->Fit, TProgramDatabase::TFit::Current);
    window.IBD->Close();
  }
  {
    TPressingMain window;
    window.FormCreate();
    EXPECT_EQ(window.upgradesShown, 0);
    EXPECT_FALSE(TerminationRequested());
    window.IBD->Close();
  }
  EXPECT_TRUE(dialogs->Requests().isEmpty());
}

// A new user's first start on the database vimek-createdb lays down (as
// scripts/run does): the main window, without the upgrade form and its
// backup warning.
TEST_F(StartupUpgradeTest, FirstStartOnADatabaseFromCreateDbShowsTheMainWindow) {
  const QString program = qEnvironmentVariable("VIMEK_BINARY_DIR") + QStringLiteral("/bin/vimek-createdb");
  if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "vimek-createdb not built: " << program.toStdString();
  const QString path = folder_.path() + QStringLiteral("/Data/Vimek.fdb");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QProcess createdb;
  createdb.start(program, {path});
  ASSERT_TRUE(createdb.waitForFinished(120000));
  ASSERT_EQ(createdb.exitCode(), 0) << createdb.readAllStandardError().toStdString();
  IniFileWriteString(folder_.path() + QStringLiteral("/Vimek.ini"), QStringLiteral("Settings"),
                     QStringLiteral("Database"), path);

  TPressingMain window;
  window.FormCreate();
  window.show();
  EXPECT_EQ(window.upgradesShown, 0);
  EXPECT_FALSE(TerminationRequested());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.IBD->Connected());
  const std::optional<TProgramDatabase> database = window.ZistiVerziu();
  ASSERT_TRUE(database);
  EXPECT_EQ(database->Version, VIMEK_SCHEMA_SCRIPT_COUNT);
  EXPECT_TRUE(dialogs->Requests().isEmpty());
  window.IBD->Close();
}
