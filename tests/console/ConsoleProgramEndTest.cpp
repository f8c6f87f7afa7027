#include "console/ConsoleForms.h"
#include "console/editor/CodeMemo.h"
#include "console/fServis.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "platform/MessageDialogs.h"
#include "platform/base/ProgramEnd.h"
#include "tests/console/StatementAtTheEngine.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlShapes.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <cstdio>
#include <gtest/gtest.h>

// The user closes the program while a statement of the SQL console is left
// running in the embedded engine, which looks at no stop while it compiles
// (an inner join of many tables compiles for many seconds): the process
// ends at once, and a new start opens the database file at once. Before,
// the process lived on until the compile ended (8.8 to 24.7 s), and a start
// meanwhile was refused ("Database already opened with engine instance,
// incompatible with current").

namespace {

const char* const kDatabaseVariable = "VIMEK_PROGRAM_END_DATABASE";
const char* const kLockVariable = "VIMEK_PROGRAM_END_LOCK";
const QString leftRunningStatus =
    QStringLiteral("SQL príkaz bol zastavený; databáza ho ešte dokončuje, potom jeho zmeny vráti späť.");
const QString endedInOrder = QStringLiteral("ended:in order");

// The program, in a process of its own: the console runs the join, the user
// closes the console while it compiles (and agrees to stop it), closes the
// program, and the program ends as main() ends it.
TEST(ConsoleProgramEndHelper, DISABLED_EndsWithAStatementLeftRunning) {
  // The engine's lock files where the test's own engine keeps them, as one
  // machine's programs share them; before this process's engine loads.
  qputenv("FIREBIRD_LOCK", qgetenv(kLockVariable));
  TScriptedMessageDialogs dialogs({mrYes});
  TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable(kDatabaseVariable));
  database.Open();
  SetMainDatabase(&database);
  {
    TfrmServis form(nullptr, &database);
    form.pc1->setCurrentIndex(1);
    form.show();
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(SqlShapes::JoinOfTables(160), true);
    // Closed as the statement goes to the engine, which compiles it far
    // beyond the stop's grace.
    const TStatementAtTheEngine atTheEngine([&form] { form.close(); });
    form.btnExecSQLClick();
    std::printf("left:%s\n", form.sb23->currentMessage().toUtf8().constData());
  }
  SetMainDatabase(nullptr);
  database.Close();
  std::printf("ending\n");
  std::fflush(stdout);
  EndProgram(0);
  std::printf("%s\n", endedInOrder.toUtf8().constData());
}

TEST(ConsoleProgramEndTest, TheProgramEndsAtOnceAndTheNextStartOpensTheFile) {
  // The helper's temporary folders (which an immediate end leaves) go with this one.
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  FreshDatabase file(&FreshDatabase::MakeEmptyDatabase);
  THelperProcess helper;
  ASSERT_TRUE(helper.Start(QStringLiteral("ConsoleProgramEndHelper.DISABLED_EndsWithAStatementLeftRunning"),
                           {{QLatin1String(kDatabaseVariable), file.Path()},
                            {QLatin1String(kLockVariable), qEnvironmentVariable("FIREBIRD_LOCK")},
                            {QStringLiteral("TMPDIR"), temporary.path()}}));
  const QString left = helper.WaitForLine(QStringLiteral("left:"));
  const bool ending = !helper.WaitForLine(QStringLiteral("ending")).isEmpty();
  QElapsedTimer clock;
  clock.start();
  const bool finished = helper.waitForFinished(kEventBoundMs);
  const qint64 endedAfter = clock.elapsed();
  const QString output = QString::fromLocal8Bit(helper.readAllStandardOutput() + helper.readAllStandardError());
  ASSERT_TRUE(ending) << left.toStdString() << output.toStdString();
  EXPECT_EQ(left, QStringLiteral("left:") + leftRunningStatus) << output.toStdString();
  ASSERT_TRUE(finished);
  EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(helper.exitCode(), 0) << output.toStdString();
  // It ended without waiting for the engine: a wait would have come back
  // once the compile had ended, and the program ended in order after it.
  EXPECT_FALSE(output.contains(endedInOrder)) << output.toStdString();

  // The next start.
  TIBDatabase again;
  again.SetDatabaseName(file.Path());
  clock.restart();
  ASSERT_NO_THROW(again.Open());
  const qint64 openedAfter = clock.elapsed();
  std::printf("the process ended %lld ms after the program's end was asked for; the file opened again in %lld ms\n",
              static_cast<long long>(endedAfter), static_cast<long long>(openedAfter));
  EXPECT_EQ(again.UserNames().size(), 1);
  again.Close();
}

} // namespace
