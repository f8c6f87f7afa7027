#pragma once
// A program killed while one of its add dialogs is open, for the tests that
// the next start leaves nothing of such a dialog: a helper process (a
// disabled test of the same executable) opens a register's list on the
// test's database, adds a row with what the test scripts in its dialogs
// (child rows committed at once among them) and says so; the test kills it.
#include "db/AttachmentNote.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "platform/MessageDialogs.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/support/HelperProcess.h"
#include <cstdio>
#include <functional>
#include <memory>

inline const QString kKilledDatabaseVariable = QStringLiteral("VIMEK_KILLED_DATABASE");
inline const QString kKilledCaseVariable = QStringLiteral("VIMEK_KILLED_CASE");
// A server's login, where the database is on one.
inline const QString kKilledUserVariable = QStringLiteral("VIMEK_KILLED_USER");
inline const QString kKilledPasswordVariable = QStringLiteral("VIMEK_KILLED_PASSWORD");

// In the helper: the case the test named.
inline QString KilledCase() { return qEnvironmentVariable(kKilledCaseVariable.toLatin1().constData()); }

// In the helper: a window the script acts on made the active one, so
// that a control it leaves gets its exit (a price follows its item so).
inline void MakeActive(QWidget& window) {
  window.activateWindow();
  QTest::qWaitFor([&window] { return window.isActiveWindow(); }, kEventBoundMs);
}

// In the helper: connects to the test's database as the program does (a
// server's attachment noted for the next start), makes the list, plays
// `script` on the dialogs it opens from P (the last action calls SayOpen)
// and presses P; never returns while the dialog stays open.
inline void OpenAddDialogUntilKilled(const std::function<std::unique_ptr<TForm>()>& makeList, TModalScript& script) {
  TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable(kKilledDatabaseVariable.toLatin1().constData()));
  if (qEnvironmentVariableIsSet(kKilledUserVariable.toLatin1().constData())) {
    database.SetUserName(qEnvironmentVariable(kKilledUserVariable.toLatin1().constData()));
    database.SetPassword(qEnvironmentVariable(kKilledPasswordVariable.toLatin1().constData()));
  }
  database.Open();
  const TAttachmentNote note(database);
  SetMainDatabase(&database);
  ProgramSettings.Rok = 2026;
  const TScriptedMessageDialogs dialogs;
  const std::unique_ptr<TForm> list = makeList();
  list->show();
  MakeActive(*list);
  QTest::keyClick(TListPattern::Of(list.get())->gr1, Qt::Key_P);
}

// In the helper, the dialog's rows written: tells the test to kill it.
inline void SayOpen() {
  std::printf("open\n");
  std::fflush(stdout);
}

// In the test: runs `helperTest` for `killedCase` on the test's database,
// which the test lets go meanwhile (the embedded engine serves one program
// at a time), kills it with SIGKILL once it says its dialog is open, and
// connects again. False, with the helper's errors, when it never said so.
inline testing::AssertionResult KillWithAddDialogOpen(TIBDatabase& db, const QString& helperTest,
                                                      const QString& killedCase) {
  db.Close();
  THelperProcess program;
  if (!program.Start(helperTest, {{kKilledDatabaseVariable, db.DatabaseName()}, {kKilledCaseVariable, killedCase}}))
    return testing::AssertionFailure() << "the helper did not start";
  const bool opened = program.WaitForLine(QStringLiteral("open")) == QLatin1String("open");
  program.kill();
  program.waitForFinished(kEventBoundMs);
  db.Open();
  if (!opened) return testing::AssertionFailure() << program.readAllStandardError().toStdString();
  return testing::AssertionSuccess();
}
