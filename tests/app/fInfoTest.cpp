/*
 * Tests the information window TfrmInfo: its computer, program and database values, the notice
 * shown without a connection, how database failures are reported, the database size text, and the
 * desktop shortcut button. Window tests go through Open on the AdminTest fixture's connection `db`
 * to the database file `fresh`. Each failure case is listed once as a TInfoFailure in InfoFailures
 * and run by ExpectEachFailureToldInSlovak, first on the embedded database and then on a test
 * server, so both must give the same messages and "?" labels. Messages are counted through the
 * fixture's scripted dialogs, whose requests build up across a test.
 */
#include "app/fInfo.h"
#include "controls/QPLBtn.h"
#include "db/IBDatabaseInfo.h"
#include "db/IBServices.h"
#include "forms/AppContext.h"
#include "tests/app/AdminTestSupport.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestServer.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace {

class InfoTest : public AdminTest {
protected:
  // The window gets a fixed DatumCas so the version line can be compared exactly; the test expects
  // it written as "5. marca 2026 - 08:07:09".
  std::unique_ptr<TfrmInfo> Open() {
    auto form = std::make_unique<TfrmInfo>(nullptr, db.get());
    form->DatumCas = QDateTime(QDate(2026, 3, 5), QTime(8, 7, 9));
    form->show();
    return form;
  }
};

TEST_F(InfoTest, ShowsComputerProgramAndDatabase) {
  // A second attachment held for the whole test, so the users count must read 2.
  const std::unique_ptr<TIBDatabase> otherWorkstation = fresh->Connect();
  auto form = Open();
  // The expected values are read from the same connection the window uses, so they cannot drift
  // from what it saw.
  const TIBDatabaseInfo info(*db);
  EXPECT_EQ(form->lDatabaseName->text(), info.DbFileName());
  EXPECT_TRUE(form->lDatabaseName->text().endsWith(QFileInfo(fresh->Path()).fileName()));
  EXPECT_EQ(form->lUsersCount->text(), QStringLiteral("2")); // every attachment, this one included
  EXPECT_EQ(form->lPageSize->text(), QStringLiteral("%1 B").arg(info.PageSize()));
  EXPECT_EQ(form->lDatabaseSize->text(), DatabaseSizeText(info.DatabaseSize()));
  EXPECT_EQ(form->lODS->text(), QStringLiteral("%1.%2").arg(info.OdsVersion()).arg(info.OdsMinorVersion()));
  EXPECT_GT(form->lRDBFormat->text().toInt(), 0);
  EXPECT_TRUE(form->lSweep->text().endsWith(QStringLiteral(" transakcií")));
  EXPECT_TRUE(form->lProgramVersion->text().endsWith(QStringLiteral(" (5. marca 2026 - 08:07:09)")))
      << form->lProgramVersion->text().toStdString();
  EXPECT_EQ(form->lApp->text(), QStringLiteral("Vimek - evidencia miestnej organizácie rybárskeho zväzu"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ MB$")).match(form->lRAM->text()).hasMatch());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+x\\d+ bodov, \\d+ bitov na bod$"))
                  .match(form->lDisplay->text())
                  .hasMatch());
  EXPECT_TRUE(form->lProcesor->text().contains(QStringLiteral(" MHz")));
  EXPECT_FALSE(form->lTempDir->text().endsWith(QLatin1Char('/')));
  // Every QLabel child of the window is checked, so a tooltip must equal the label's text on each
  // of them.
  for (QLabel* label : form->findChildren<QLabel*>())
    EXPECT_EQ(label->toolTip(), label->text()) << label->objectName().toStdString();
  // A fixed size keeps the screenshot's dimensions the same on every run.
  form->resize(720, 760);
  EXPECT_FALSE(SaveScreenshot(form.get(), QStringLiteral("information")).isEmpty());

  // Escape must close the window as a cancel.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(InfoTest, WriteModeText) {
  const std::pair<bool, const char*> cases[] = {
      {false, "asynchrónny (povolené cachované čítanie a zápis)"},
      {true, "synchrónny (zakázané cachované čítanie a zápis)"},
  };
  // The connection is closed around each write-mode change and then reopened, so the new window
  // reads the mode as it is now set on the file.
  for (const auto& [synchronous, text] : cases) {
    db->Close();
    TIBServices().SetWriteMode(fresh->Path(), synchronous);
    db->Open();
    EXPECT_EQ(Open()->lForcedWrites->text(), QString::fromUtf8(text));
  }
}

TEST_F(InfoTest, WithoutConnectionTheDatabaseGroupShowsTheNotice) {
  db->Close();
  auto form = Open();
  EXPECT_EQ(form->lDatabaseName->text(), QStringLiteral("systém nie je prihlásený k databáze"));
  EXPECT_TRUE(form->lDatabaseName->styleSheet().contains(QStringLiteral("red")));
  // These five database values must fall back to "?" when there is no connection to read them
  // from.
  for (QLabel* label : {form->lServerName, form->lODS, form->lUsersCount, form->lDatabaseSize, form->lRDBFormat})
    EXPECT_EQ(label->text(), QStringLiteral("?")) << label->objectName().toStdString();
  EXPECT_FALSE(form->lWindows->text().isEmpty()); // the rest is filled normally
  EXPECT_FALSE(form->lProgramDir->text().isEmpty());
}

// A database failure the window meets on a connection of its own.
struct TInfoFailure {
  // Shown in SCOPED_TRACE, so a failed expectation names its case.
  const char* name;
  // Makes the failure happen on `victim`, through `other`.
  std::function<void(TIBDatabase& victim, TIBDatabase& other)> provoke;
  const char* told; // how the message starts
  // Pointers to label members: `unread` labels must show "?", `read` labels must show a real
  // value, and an empty list checks nothing.
  QList<QLabel * TfrmInfo::*> unread, read;
};

// Built once on first call and kept as a function-local static.
const QList<TInfoFailure>& InfoFailures() {
  static const QList<TInfoFailure> failures = {
      // As an administrator or a server shutdown does: the first information item fails.
      {"connectionEnded",
       [](TIBDatabase& victim, TIBDatabase& other) {
         // Deleting the victim's row in mon$attachments from the other connection ends the
         // victim's attachment; the row is found by the victim's own connection id.
         ExecCommitted(other, QStringLiteral("delete from mon$attachments where mon$attachment_id = :A"),
                       {{QStringLiteral("A"), victim.ConnectionId()}});
       },
       "Spojenie s databázovým serverom sa prerušilo",
       {&TfrmInfo::lServerName, &TfrmInfo::lDatabaseName, &TfrmInfo::lODS, &TfrmInfo::lCurrentMemory,
        &TfrmInfo::lRDBFormat},
       {}},
      // The database refuses the record-format query's transaction.
      {"transactionRefused",
       [](TIBDatabase& victim, TIBDatabase& other) {
         // The exception and trigger are created from the other connection. The trigger raises
         // only where the session context ZZ_ODMIETNI is '1', so every other connection still
         // starts transactions freely.
         ExecCommitted(other, QStringLiteral("create exception ZZ_ODMIETNUTE 'Prístup je dočasne zakázaný.'"));
         ExecCommitted(other, QStringLiteral("create trigger ZZ_ODMIETNI on transaction start as begin "
                                             "if (rdb$get_context('USER_SESSION', 'ZZ_ODMIETNI') = '1') then "
                                             "exception ZZ_ODMIETNUTE; end"));
         // A connection takes the database's triggers when it attaches.
         victim.Close();
         victim.Open();
         // Sets the flag in the victim's session. This block's transaction started before the flag
         // was set, so it passes, while every later transaction on the victim is refused.
         ExecCommitted(victim, QStringLiteral("execute block as declare done integer; begin "
                                              "done = rdb$set_context('USER_SESSION', 'ZZ_ODMIETNI', '1'); end"));
       },
       "Databáza činnosť odmietla výnimkou ZZ_ODMIETNUTE",
       {&TfrmInfo::lRDBFormat},
       {&TfrmInfo::lDatabaseName, &TfrmInfo::lODS, &TfrmInfo::lCurrentMemory}},
  };
  return failures;
}

// Fills the window on a connection `connect` makes, once each failure has
// been provoked on it: the failure is told in Slovak, never raised on to the
// crash dialog, and the values it kept from being read show "?".
void ExpectEachFailureToldInSlovak(const std::function<std::unique_ptr<TIBDatabase>()>& connect, TIBDatabase& other,
                                   const TScriptedMessageDialogs& dialogs) {
  // Each failure gets a new victim connection, so the broken state from one case cannot carry over
  // to the next.
  for (const TInfoFailure& failure : InfoFailures()) {
    SCOPED_TRACE(failure.name);
    const std::unique_ptr<TIBDatabase> victim = connect();
    failure.provoke(*victim, other);
    TfrmInfo form(nullptr, victim.get());
    // Requests are counted before filling, so only messages raised by FillLabels are compared;
    // exactly one is expected per failure.
    const qsizetype before = dialogs.Requests().size();
    EXPECT_NO_THROW(form.FillLabels());
    const QList<TMessageRequest> shown = dialogs.Requests().mid(before);
    EXPECT_EQ(shown.size(), 1);
    // value(0) gives an empty request when nothing was shown, so the check fails instead of
    // indexing out of range.
    EXPECT_TRUE(shown.value(0).Text.startsWith(QString::fromUtf8(failure.told))) << shown.value(0).Text.toStdString();
    for (QLabel* TfrmInfo::*label : failure.unread)
      EXPECT_EQ((form.*label)->text(), QStringLiteral("?")) << (form.*label)->objectName().toStdString();
    for (QLabel* TfrmInfo::*label : failure.read)
      EXPECT_NE((form.*label)->text(), QStringLiteral("?")) << (form.*label)->objectName().toStdString();
    EXPECT_FALSE(form.lWindows->text().isEmpty()); // the rest is filled normally
    // Closing the victim after its failure must not throw either.
    EXPECT_NO_THROW(victim->Close());
  }
}

TEST_F(InfoTest, ADatabaseFailureIsToldInSlovak) {
  // The fixture's own connection acts as `other`.
  ExpectEachFailureToldInSlovak([this] { return fresh->Connect(); }, *db, *dialogs);
}

TEST(InfoServerTest, ADatabaseFailureIsToldInSlovak) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  // The process id in the file name keeps runs of two processes on one server apart.
  const QString name =
      server->DatabaseNamed(QStringLiteral("vimek-info-%1.fdb").arg(QCoreApplication::applicationPid()));
  TIBDatabase administrator;
  const auto login = [&](TIBDatabase& connection) {
    connection.SetDatabaseName(name);
    connection.SetUserName(server->User);
    connection.SetPassword(server->Password);
  };
  login(administrator);
  administrator.CreateDatabase();
  // Closes the administrator connection and drops the database when the test leaves, also after a
  // fatal assertion returns early.
  const auto drop = qScopeGuard([&] {
    administrator.Close();
    EXPECT_NO_THROW(server->DropDatabase(name));
  });
  ExpectEachFailureToldInSlovak(
      [&] {
        auto connection = std::make_unique<TIBDatabase>();
        login(*connection);
        connection->Open();
        return connection;
      },
      administrator, dialogs);
}

// 1572864 B is 1.5 MB and 2621440 B is 2.5 MB, yet both are shown as 2 MB, so halves round to the
// even number. 5000000000 B is 4768.37 MB, shown as 4768. Both big sizes need the full 64 bits.
TEST(InfoSizeTest, DatabaseSizeInSixtyFourBits) {
  constexpr qint64 mb = 1024 * 1024;
  const std::pair<qint64, const char*> cases[] = {
      {mb + mb / 2, "1572864 B (2 MB)"},
      {2 * mb + mb / 2, "2621440 B (2 MB)"},
      {Q_INT64_C(3221225472), "3221225472 B (3072 MB)"}, // beyond 2 GiB
      {Q_INT64_C(5000000000), "5000000000 B (4768 MB)"},
  };
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(DatabaseSizeText(bytes), QLatin1String(text));
}

TEST_F(InfoTest, DesktopShortcut) {
  auto form = Open();
  form->btnDesktopIconClick();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Zástupca na ploche bol úspešne vytvorený.")});
  // The shortcut is expected under the fixture's home_ folder, as Desktop/Vimek.desktop.
  QFile shortcut(home_.filePath(QStringLiteral("Desktop/Vimek.desktop")));
  ASSERT_TRUE(shortcut.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(shortcut.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Name=Vimek")));
  EXPECT_TRUE(text.contains(QFileInfo(ProgramFilePath()).fileName()));
  shortcut.close();

  // A shortcut of that name already there, changed by the user: replaced
  // only after a question, Nie keeping it as it was.
  const QByteArray own = "[Desktop Entry]\nName=Vimek (môj)\nExec=/opt/vimek-kopia/Vimek\n";
  // Puts a user's own content in place of the shortcut, which the following clicks must ask about
  // before replacing it.
  ASSERT_TRUE(shortcut.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(shortcut.write(own), own.size());
  shortcut.close();
  const auto shortcutBytes = [&] {
    QFile file(shortcut.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // Nie is answered first, so the user's file is still in place when Áno is tried.
  for (const int answer : {mrNo, mrYes}) {
    const qsizetype told = Messages().size();
    dialogs->Queue(answer);
    form->btnDesktopIconClick();
    ASSERT_GT(Messages().size(), told) << "no question";
    EXPECT_TRUE(Messages().at(told).contains(QStringLiteral("už existuje. Chcete ho nahradiť?")))
        << Messages().at(told).toStdString();
    // With Nie only the question is shown, and the file's bytes stay as they were.
    if (answer == mrNo) {
      EXPECT_EQ(Messages().size(), told + 1);
      EXPECT_EQ(shortcutBytes(), own);
    } else {
      EXPECT_EQ(Messages().last(), QStringLiteral("Zástupca na ploche bol úspešne vytvorený."));
      EXPECT_TRUE(shortcutBytes().contains("Name=Vimek\n"));
    }
  }

  // A desktop that cannot take the file: the failure is told.
  ASSERT_TRUE(QDir(home_.filePath(QStringLiteral("Desktop"))).removeRecursively());
  // A plain file named Desktop stands where the folder was, so the shortcut cannot be written
  // there.
  QFile blocker(home_.filePath(QStringLiteral("Desktop")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  form->btnDesktopIconClick();
  EXPECT_EQ(Messages().last(), QStringLiteral("Chyba pri vytváraní zástupcu na ploche."));
}

TEST_F(InfoTest, ShortcutPassesTheDesktopValidator) {
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  // The check runs only where the validator tool is found on the path.
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  // The shortcut is made directly with a display name holding spaces, a dash and diacritics, while
  // its file is still named Vimek.desktop.
  ASSERT_TRUE(CreateDesktopShortcut(QStringLiteral("Rybári - evidencia"), TfrmInfo::ProductShortName()));
  QProcess check;
  check.start(validator, {home_.filePath(QStringLiteral("Desktop/Vimek.desktop"))});
  // The validator gets up to 30 seconds; its output is printed when it fails.
  ASSERT_TRUE(check.waitForFinished(30000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

} // namespace
