/*
 * Exercises the crash-reporting path from the log file up to the dialog. TSimpleExceptionLog
 * writes banners and indented, cleaned text, and sets the log file's mode and place. The exception
 * dialog builds its message, details and report text. Module lines and /proc maps parsing feed its
 * module list. RunGuarded sends an escaped error either to a warning or to the crash dialog. The
 * program file path, the crash handlers, the dialog-shown hook and the application exception
 * handler are process-wide, so each test that sets them puts them back once its guarded calls have
 * run.
 */
#include "controls/QPLBtn.h"
#include "crash/fExceptionDialog.h"
#include "db/IBError.h"
#include "forms/AppContext.h"
#include "platform/ExceptionHandler.h"
#include "platform/MessageDialogs.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing or unreadable file reads as empty, so later checks fail on content and the test does
// not stop at the read.
QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two log objects write to the same file in turn; the second must append, not truncate, which is
// why the pattern below expects the entry twice.
TEST(CrashLogTest, WritesBannersAndCleanLines) {
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("Vimek_Err.log"));
  for (int entry = 0; entry < 2; ++entry) {
    TSimpleExceptionLog log(fileName);
    log.WriteLogBanner(0);
    // With indent 2 this must come out as "  Správa.", an unindented empty line, "  \tDetail" and
    // "  koniec". Trailing blanks and the \x01 control character are dropped, and the bare \n
    // becomes CRLF.
    log.WriteLogText(QStringLiteral("Správa.  \r\n\r\n\tDetail\x01 \nkoniec\r\n"), 2);
    log.CloseLog();
  }
  const QString rule = QString(100, QLatin1Char('='));
  // The date line is "= ", the date, padding blanks, then "=", and the loop at the end checks that
  // it is padded to the 100 columns of the rules.
  const QString date = QStringLiteral(R"(= \d{1,2}\.\d{1,2}\.\d{4} \d{1,2}:\d{2}:\d{2} +=)");
  const QString entry = QRegularExpression::escape(rule) + QStringLiteral("\r\n") + date + QStringLiteral("\r\n") +
                        QRegularExpression::escape(rule) + QStringLiteral("\r\n") +
                        QStringLiteral("  Správa\\.\r\n\r\n  \tDetail\r\n  koniec\r\n");
  // The first entry starts at the file's start, the next after an empty line.
  const QRegularExpression expected(QStringLiteral("\\A") + entry + QStringLiteral("\r\n") + entry +
                                    QStringLiteral("\\z"));
  // \A and \z anchor the whole file, so any extra byte before, between or after the two entries
  // fails the match.
  const QString text = QString::fromUtf8(FileBytes(fileName));
  EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
  // Each date line is as wide as the rules.
  for (const QString& line : text.split(QStringLiteral("\r\n"))) {
    if (line.startsWith(QStringLiteral("= "))) {
      EXPECT_EQ(line.size(), 100);
    }
  }

  // A requested width of 5 still gives a 20-character rule, so a narrow banner has a lower bound.
  TSimpleExceptionLog narrow(folder.filePath(QStringLiteral("narrow.log")));
  narrow.WriteLogBanner(5); // at least 20 wide
  narrow.CloseLog();
  EXPECT_TRUE(FileBytes(narrow.LogFileName()).startsWith(QByteArray(20, '=').append("\r\n")));

  // The folder does not exist; writing a banner must leave the log closed rather than throw.
  TSimpleExceptionLog unwritable(folder.filePath(QStringLiteral("missing/folder/x.log")));
  unwritable.WriteLogBanner(100);
  EXPECT_FALSE(unwritable.IsLogOpen());
}

// The log holds what the user saw and did: it is the user's alone (0600),
// also one an earlier version made readable by all, whatever the umask.
TEST(CrashLogTest, TheLogIsTheUsersAlone) {
  QTemporaryDir folder;
  // Under umask 022 a plain create would give 0644, so a 0600 result shows the log code sets the
  // mode itself.
  const mode_t umaskBefore = ::umask(022);
  const QString fresh = folder.filePath(QStringLiteral("Vimek_Err.log")),
                earlier = folder.filePath(QStringLiteral("Starsi_Err.log"));
  QFile old(earlier);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("starsi zaznam\r\n");
  old.close();
  // The earlier file is made world-readable first. The loop must narrow it to 0600, and the check
  // after the loop shows its old content was kept.
  ASSERT_EQ(::chmod(QFile::encodeName(earlier).constData(), 0644), 0);
  for (const QString& fileName : {fresh, earlier}) {
    TSimpleExceptionLog log(fileName);
    log.WriteLogBanner(0);
    log.WriteLogText(QStringLiteral("Chyba."), 0);
    EXPECT_TRUE(log.CloseLog()) << log.Failure().toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fileName).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << fileName.toStdString();
  }
  EXPECT_TRUE(FileBytes(earlier).startsWith("starsi zaznam\r\n"));
  ::umask(umaskBefore);
}

// Beside the program stands a log the user may not write to, another user's
// (root makes it), or anything but a file: the user's reports go to a log in
// the user's own data folder, never into that one.
TEST(CrashLogTest, AnotherUsersLogBesideTheProgramIsLeftAlone) {
  // Giving the planted log to another user id needs chown, which only root may do.
  if (::geteuid() != 0) GTEST_SKIP() << "another user's log is made by root";
  QTemporaryDir folder, data;
  // Pointing XDG_DATA_HOME at a temporary folder puts AppDataLocation, the fallback place for the
  // log, inside the test's folder.
  const TScopedEnvironment dataHome("XDG_DATA_HOME", data.path());
  const QString programBefore = ProgramFilePath();
  // A default-constructed log takes its name from the program path, so the log beside the program
  // is folder/Vimek_Err.log.
  SetProgramFilePath(folder.filePath(QStringLiteral("Vimek")));
  const QString beside = folder.filePath(QStringLiteral("Vimek_Err.log")),
                elsewhere = data.filePath(QStringLiteral("inde.log"));
  // Another user's file, made writable by all with 0666, so being writable alone must not make the
  // log code use it.
  const auto colleagues = [&] {
    QFile log(beside);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("kolegov zaznam");
    log.close();
    ASSERT_EQ(::chown(QFile::encodeName(beside).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(beside).constData(), 0666), 0);
  };
  // A symlink beside the program pointing to a file that does not exist yet; following it would
  // create that file.
  const auto link = [&] { ASSERT_TRUE(QFile::link(elsewhere, beside)); };
  for (const std::function<void()>& plant : {std::function<void()>(colleagues), std::function<void()>(link)}) {
    QFile::remove(beside);
    plant();
    const QFileInfo before(beside);
    // Constructed with no name, so the log code must choose between the file beside the program
    // and the fallback in the data folder.
    TSimpleExceptionLog log;
    log.WriteLogBanner(0);
    log.WriteLogText(QStringLiteral("Chyba."), 0);
    EXPECT_TRUE(log.CloseLog()) << log.Failure().toStdString();
    EXPECT_EQ(log.LogFileName(), QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                     .filePath(QStringLiteral("Vimek_Err.log")));
    EXPECT_TRUE(log.LogFileName().startsWith(data.path() + QLatin1Char('/'))) << log.LogFileName().toStdString();
    EXPECT_TRUE(FileBytes(log.LogFileName()).contains("Chyba.\r\n"));
    // Reading a symlink would follow it to the file that must not exist, so only the other user's
    // real file has its content compared.
    if (!before.isSymLink()) {
      EXPECT_EQ(FileBytes(beside), QByteArray("kolegov zaznam"));
    }
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    // Removing the fallback log means the second round's check of its content proves a fresh
    // write.
    QFile::remove(log.LogFileName());
  }
  SetProgramFilePath(programBefore);
}

// The cases cover a period being added, a period not being doubled, bare \n and lone \r both
// becoming CRLF, and an empty message giving ".".
TEST(CrashDialogTest, MessageEndsWithAPeriodAndCrLfLines) {
  const std::pair<const char*, const char*> cases[] = {
      {"Chyba", "Chyba."}, {"Chyba.", "Chyba."}, {"prvý\ndruhý", "prvý\r\ndruhý."}, {"a\r\nb\rc.", "a\r\nb\r\nc."},
      {"", "."},
  };
  for (const auto& [message, shown] : cases)
    EXPECT_EQ(CrashMessageText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

// The dialog opens compact, with its height pinned by equal minimum and maximum. The first
// expansion uses the design height, and later rounds use 500, the height the user set before
// collapsing.
TEST(CrashDialogTest, DetailsCaptionAndHeights) {
  TExceptionDialog dialog;
  const int screenHeight = dialog.screen()->geometry().height();
  EXPECT_EQ(dialog.DetailsBtn->Caption(), QStringLiteral("&Detaily >>"));
  EXPECT_EQ(dialog.height(), TExceptionDialog::kBevelTop);
  EXPECT_EQ(dialog.minimumHeight(), dialog.CompactHeight);
  EXPECT_EQ(dialog.maximumHeight(), dialog.CompactHeight);
  EXPECT_FALSE(dialog.DetailsMemo->isEnabled());
  for (int round = 0; round < 3; ++round) {
    dialog.DetailsBtnClick();
    EXPECT_EQ(dialog.DetailsBtn->Caption(), QStringLiteral("<< &Detaily"));
    EXPECT_EQ(dialog.height(), round == 0 ? TExceptionDialog::kDesignHeight : 500);
    EXPECT_EQ(dialog.minimumHeight(), dialog.CompactHeight + 100);
    EXPECT_EQ(dialog.maximumHeight(), screenHeight);
    EXPECT_TRUE(dialog.DetailsMemo->isEnabled());
    // The details memo ends 3 pixels above the dialog's bottom edge, whatever the expanded height.
    EXPECT_EQ(dialog.DetailsMemo->geometry().bottom() + 1, dialog.height() - 3);
    dialog.resize(dialog.width(), 500); // the user's height is kept for the next time
    dialog.DetailsBtnClick();
    EXPECT_EQ(dialog.DetailsBtn->Caption(), QStringLiteral("&Detaily >>"));
    EXPECT_EQ(dialog.height(), dialog.CompactHeight);
  }
}

TEST(CrashDialogTest, ModuleLines) {
  // A module with no version info gets a second line of 19 blanks, which is the width of "[" + 16
  // hex digits + "] ". A module loaded away from its own base shows that base as "<...>" in place
  // of the blanks.
  TCrashModule plain{0x7f0000001000, QStringLiteral("/usr/lib/libQt6Core.so.6")};
  TCrashModule moved{0x500000, QStringLiteral("/opt/old"), 0x400000};
  TCrashModule atHome{0x400000, QStringLiteral("/opt/fixed"), 0x400000};
  TCrashModule program{0x55550000,
                       QStringLiteral("/opt/vimek/Vimek"),
                       std::nullopt,
                       true,
                       QStringLiteral("1.0.7.0"),
                       QStringLiteral("1.0.7.0"),
                       QStringLiteral("Vimek")};
  // 19 = 1 + 16 + 2, so text under the address starts in the path's column.
  const QString blanks(19, QLatin1Char(' '));
  struct Case {
    const TCrashModule* module;
    QStringList lines;
  };
  const Case cases[] = {
      {&plain,
       {QStringLiteral("[00007f0000001000] /usr/lib/libQt6Core.so.6"), blanks + QStringLiteral("(no version info)")}},
      {&moved, {QStringLiteral("[0000000000500000] /opt/old"), QStringLiteral("<0000000000400000> (no version info)")}},
      {&atHome, {QStringLiteral("[0000000000400000] /opt/fixed"), blanks + QStringLiteral("(no version info)")}},
      {&program,
       {QStringLiteral("[0000000055550000] /opt/vimek/Vimek"), blanks + QStringLiteral("1.0.7.0 - 1.0.7.0"),
        blanks + QStringLiteral("Vimek")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ModuleLines(*c.module), c.lines) << c.module->FileName.toStdString();
}

TEST(CrashDialogTest, ModulesAreTheFilesWithCode) {
  const QString maps =
      QStringLiteral("55d3b9511000-55d3b9520000 r--p 00000000 08:01 1 /opt/vimek/Vimek\n"
                     "55d3b9520000-55d3b9600000 r-xp 0000f000 08:01 1 /opt/vimek/Vimek\n"
                     "7f4090269000-7f4090280000 r--p 00000000 08:01 2 /usr/share/fonts/LiberationMono-Regular.ttf\n"
                     "7f4093c1e000-7f4093c44000 r--p 00000000 08:01 3 /usr/lib/libc.so.6\n"
                     "7f4093c44000-7f4093d99000 r-xp 00026000 08:01 3 /usr/lib/libc.so.6\n"
                     "7ffd1c1fe000-7ffd1c200000 r-xp 00000000 00:00 0 [vdso]\n");
  // Only files with an executable mapping are modules, so the font (r--p only) and [vdso] (not a
  // path) are dropped. The base is the file's lowest mapping, not its r-xp one, which is why
  // Vimek's base is 0x55d3b9511000.
  const QList<TModuleEntry> modules = CodeModulesOfMaps(maps);
  ASSERT_EQ(modules.size(), 2);
  EXPECT_EQ(modules[0].Path, QStringLiteral("/opt/vimek/Vimek"));
  EXPECT_EQ(modules[0].Base, quintptr(0x55d3b9511000));
  EXPECT_EQ(modules[1].Path, QStringLiteral("/usr/lib/libc.so.6"));
  EXPECT_EQ(modules[1].Base, quintptr(0x7f4093c1e000));
}

TEST(CrashDialogTest, ReportTextAndCtrlCCopy) {
  TExceptionDialog dialog;
  dialog.SetMessage(QStringLiteral("Nastala chyba"));
  dialog.AddDetailLine(QStringLiteral("Exception class: ERtError"));
  dialog.AddSeparatorLine();
  // The report is the message with its period, an empty line, the detail lines joined by CRLF, and
  // the separator as 100 dashes with no line end after it.
  EXPECT_EQ(dialog.ReportText(),
            QStringLiteral("Nastala chyba.\r\n\r\nException class: ERtError\r\n") + QString(100, QLatin1Char('-')));
  QGuiApplication::clipboard()->clear();
  dialog.show();
  // Ctrl+C in the memo must put the whole report on the clipboard, not just a selection, since
  // nothing is selected here.
  QTest::keyClick(dialog.DetailsMemo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), dialog.ReportText());
}

// A call refused while another waits for the database server, which a
// timer or a queued call of the window's thread made meanwhile, is told in
// its words as a warning, without a crash report; any other error still
// ends in the report.
TEST(CrashDialogTest, ACallRefusedWhileTheServerIsAwaitedIsToldWithoutAReport) {
  QTemporaryDir folder;
  const QString programBefore = ProgramFilePath();
  SetProgramFilePath(folder.filePath(QStringLiteral("crashtest")));
  // Handlers go in after the program path is set, so any log lands in the temporary folder; the
  // hook clicks OK so no dialog waits for a user.
  InstallCrashHandlers();
  QStringList reports;
  SetCrashDialogShownHook([&](TExceptionDialog& dialog) {
    reports.append(dialog.ReportText());
    dialog.OkBtn->click();
  });
  // Scripted dialogs record message boxes instead of showing them, so the warning can be checked.
  TScriptedMessageDialogs messages;
  const QString refusal = QStringLiteral("Databázový server 127.0.0.1/3050 ešte neodpovedal na predchádzajúcu "
                                         "činnosť, preto sa táto nevykonala. Zopakujte ju, keď server odpovie.");
  // RunGuarded returns false when the work threw, even if the error was only told as a warning.
  const bool refusedPassed = RunGuarded([&] { throw EIBServerBusy(refusal); });
  // Requests are taken before the second call, so only what the refusal caused is counted.
  const QList<TMessageRequest> told = messages.Requests();
  RunGuarded([] { throw EIBError(QStringLiteral("iná chyba databázy")); });
  SetCrashDialogShownHook(nullptr);
  RemoveCrashHandlers();
  SetProgramFilePath(programBefore);

  EXPECT_FALSE(refusedPassed);
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0].Type, TMsgDlgType::Warning);
  EXPECT_TRUE(told[0].Text.contains(refusal)) << told[0].Text.toStdString();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].startsWith(QStringLiteral("iná chyba databázy"))) << reports[0].toStdString();
}

// A report in full, in this process: the dialog is built, logged and shown;
// an error while it shows goes to the plain error dialog.
TEST(CrashDialogTest, UnhandledErrorsEndInOneCrashDialog) {
  QTemporaryDir folder;
  const QString programBefore = ProgramFilePath();
  SetProgramFilePath(folder.filePath(QStringLiteral("crashtest")));
  QStringList plain;
  // Errors that cannot get a crash report of their own end up here; the check at the end expects
  // only the second error.
  SetApplicationExceptionHandler([&plain](std::exception_ptr e) { plain.append(ExceptionText(e)); });
  InstallCrashHandlers();
  QStringList reports;
  SetCrashDialogShownHook([&](TExceptionDialog& dialog) {
    reports.append(dialog.ReportText());
    // A second error while the report shows.
    RunGuarded([] { throw std::runtime_error("druhá chyba"); });
    dialog.OkBtn->click();
  });
  RunGuarded([] { throw std::runtime_error("prvá chyba"); });
  SetCrashDialogShownHook(nullptr);
  RemoveCrashHandlers();
  SetApplicationExceptionHandler(nullptr);
  SetProgramFilePath(programBefore);

  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].startsWith(QStringLiteral("prvá chyba.\r\n\r\nException class: std::runtime_error\r\n")))
      << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains(QStringLiteral("Stack list, generated "))) << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains(QStringLiteral("List of loaded modules:")));
  EXPECT_EQ(plain, QStringList{QStringLiteral("druhá chyba")});
  // The log name comes from the program path: "crashtest" gives "crashtest_Err.log" beside it.
  EXPECT_TRUE(QString::fromUtf8(FileBytes(folder.filePath(QStringLiteral("crashtest_Err.log"))))
                  .contains(QStringLiteral("prvá chyba.\r\n")));
  // Once OK has closed the dialog, no report counts as showing, so a later error could open a new
  // one.
  EXPECT_FALSE(ReportShowing());
}

} // namespace
