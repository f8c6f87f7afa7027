#include "platform/base/StartedPrograms.h"
#include "crash/fExceptionDialog.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "forms/SettingsFile.h"
#include "platform/MessageDialogs.h"
#include "platform/Shell.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "platform/base/Registry.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpEngineUi.h"
#include "reports/export/ReportExportFilters.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpOLEExcelExport.h"
#include "reports/export/rpXMLExcelExport.h"
#include "reports/objects/RegisterReportObjects.h"
#include "schema/UpgradePackage.h"
#include "tests/support/EventBound.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SettledProcess.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

// Every program the program starts, by each route it has (the main window's
// web and mail addresses, each export's "open after export", the crash
// report's mail program, the sound player, the session bus's launcher),
// while the embedded database is attached and an export's file is open:
// each one, left running as a browser is, holds nothing of the program's
// but its standard input, output and error. Once the program has ended, the next start
// attaches the database while they all still run. The program itself, on
// an X display of its own, the same for its web link clicked and its
// session bus's launcher.

namespace {

#define SP(text) QStringLiteral(text)

// The environment's names between the test and its helper.
const char* const kFolderVariable = "VIMEK_STARTED_FOLDER";
const char* const kDatabaseVariable = "VIMEK_STARTED_DATABASE";

// The desktop's programs as the test has them: each leaves a program
// running, as xdg-open leaves a browser, that stops once it has settled
// (kSelfStoppingScript), notes that one's process in the folder's "started"
// file, and ends; the session bus's launcher first says the address of a
// bus (binary form: ended by a zero byte).
void WriteStandIns(const QString& folder) {
  const QString bin = QDir(folder).filePath(SP("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString started = QDir(folder).filePath(SP("started"));
  for (const QString& name : {SP("xdg-open"), SP("xdg-email"), SP("paplay"), SP("dbus-launch")}) {
    QFile script(QDir(bin).filePath(name));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    QByteArray text = "#!/bin/sh\nsh -c '" + QByteArray(kSelfStoppingScript) +
                      "' </dev/null >/dev/null 2>&1 &\necho \"" + name.toUtf8() + " $!\" >> '" +
                      QFile::encodeName(started) + "'\n";
    if (name == SP("dbus-launch")) text += "printf 'unix:path=/nonexistent/bus\\000'\n";
    script.write(text);
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
}

// The programs the stand-ins left running, by name and process ("xdg-open 123").
QStringList Started(const QString& folder) {
  QFile file(QDir(folder).filePath(SP("started")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The process of a line of Started.
pid_t ProcessOf(const QString& started) { return pid_t(started.section(QLatin1Char(' '), 1).toInt()); }

// Each program the stand-ins left running, once settled, holds nothing of
// the program's (`program`).
void ExpectNothingOfTheProgramsHeld(const QStringList& started, pid_t program) {
  for (const QString& line : started) {
    SCOPED_TRACE(line.toStdString());
    if (!WaitUntilStopped(ProcessOf(line))) {
      ADD_FAILURE() << "it runs no more, or does not settle";
      continue;
    }
    EXPECT_EQ(HeldOf(ProcessOf(line), program), QStringList());
  }
}

TEST(StartedProgramsTest, NoProgramTheProgramStartsHoldsItsDatabase) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WriteStandIns(folder.path());
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  FreshDatabase database;
  THelperProcess program;
  ASSERT_TRUE(program.Start(SP("StartedProgramsTest.DISABLED_StartsAProgramByEachRoute"),
                            {{QLatin1String(kFolderVariable), folder.path()},
                             {QLatin1String(kDatabaseVariable), database.Path()},
                             {SP("PATH"), folder.filePath(SP("bin")) + QLatin1Char(':') + qEnvironmentVariable("PATH")},
                             {SP("XDG_CONFIG_HOME"), folder.filePath(SP("config"))},
                             {SP("DISPLAY"), SP(":99")}}));
  const QString said = program.WaitForLine(SP("started"), 4 * kEventBoundMs);
  ASSERT_EQ(said, SP("started")) << program.readAllStandardError().toStdString();

  const QStringList started = Started(folder.path());
  // Kept running until the test ends, whatever becomes of it.
  const auto endThem = qScopeGuard([&] {
    for (const QString& line : started)
      ::kill(ProcessOf(line), SIGKILL);
  });
  QStringList names;
  for (const QString& line : started)
    names.append(line.section(QLatin1Char(' '), 0, 0));
  names.sort();
  // The web address and the mail address, three exports, the mail
  // program, the sound player and the bus.
  EXPECT_EQ(names, QStringList({SP("dbus-launch"), SP("paplay"), SP("xdg-email"), SP("xdg-open"), SP("xdg-open"),
                                SP("xdg-open"), SP("xdg-open"), SP("xdg-open")}));
  ExpectNothingOfTheProgramsHeld(started, pid_t(program.processId()));

  program.Send("end");
  ASSERT_TRUE(program.waitForFinished(kEventBoundMs));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  for (const QString& line : started)
    ASSERT_EQ(::kill(ProcessOf(line), 0), 0) << line.toStdString() << " ended";
  // The next start, while they all run.
  try {
    const std::unique_ptr<TIBDatabase> again = database.Connect();
    EXPECT_TRUE(again->Connected());
  } catch (const Exception& error) {
    ADD_FAILURE() << "the next start does not attach: " << error.Message().toStdString();
  }
}

// The program on an X display of its own, its embedded database attached:
// the web address in its header clicked (its browser left open), and its
// session bus's launcher (no bus named) each leave a program that holds
// nothing of the program's; the program closed with Escape and started again while they
// run attaches its database and shows its main window, no message.
TEST(StartedProgramsTest, TheProgramStartedAgainWhileItsBrowserRunsAttachesItsDatabase) {
  TWindowManagerDisplay x11(QSize(1280, 1024));
  if (!x11.Missing().isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << x11.Missing().toStdString() << " is not installed";
    GTEST_SKIP() << x11.Missing().toStdString() << " is not installed";
  }
  ASSERT_FALSE(x11.Name().isEmpty()) << x11.Failure().toStdString();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WriteStandIns(folder.path());
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // The program in a folder of its own, its settings file there naming the
  // database.
  const QString program = folder.filePath(SP("program"));
  ASSERT_TRUE(LayProgram(SP(VIMEK_PROGRAM), program));
  FreshDatabase database(&CreateUpgradedDatabase);
  QFile settings(QDir(program).filePath(SP("Vimek.ini")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[Settings]\r\nDatabase=" + QFile::encodeName(database.Path()) + "\r\n");
  settings.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString home = folder.filePath(SP("domov"));
  environment.insert(SP("DISPLAY"), x11.Name());
  environment.insert(SP("QT_QPA_PLATFORM"), SP("xcb"));
  environment.insert(SP("HOME"), home);
  environment.insert(SP("XDG_CONFIG_HOME"), home + SP("/.config"));
  environment.insert(SP("XDG_STATE_HOME"), home + SP("/.local/state"));
  environment.insert(SP("PATH"), folder.filePath(SP("bin")) + QLatin1Char(':') + environment.value(SP("PATH")));
  environment.remove(SP("DBUS_SESSION_BUS_ADDRESS"));
  environment.remove(SP("XDG_RUNTIME_DIR"));
  ASSERT_TRUE(QDir().mkpath(home));

  QProcess first;
  StartAttached(first, program, database.Path(), environment, x11.Name());
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  const QString main = WindowsOf(x11.Name(), first.processId()).firstKey();
  // The web address in the header, where the window's client area has it.
  ASSERT_TRUE(XdoTool(x11.Name(),
                      {SP("mousemove"), SP("--sync"), SP("--window"), main, SP("40"), SP("42"), SP("click"), SP("1")}));
  const QDeadlineTimer deadline(kEventBoundMs);
  while (Started(folder.path()).size() < 2 && !deadline.hasExpired())
    QThread::msleep(20);
  const QStringList started = Started(folder.path());
  const auto endThem = qScopeGuard([&] {
    for (const QString& line : Started(folder.path()))
      ::kill(ProcessOf(line), SIGKILL);
  });
  QStringList names;
  for (const QString& line : started)
    names.append(line.section(QLatin1Char(' '), 0, 0));
  names.sort();
  EXPECT_EQ(names, QStringList({SP("dbus-launch"), SP("xdg-open")}));
  ExpectNothingOfTheProgramsHeld(started, pid_t(first.processId()));

  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(XdoTool(x11.Name(), {SP("windowfocus"), SP("--sync"), main, SP("key"), SP("Escape")}));
  ASSERT_TRUE(first.waitForFinished(kEventBoundMs)) << "the program does not end";
  std::printf("the program ended %lld ms after Escape\n", timer.elapsed());
  for (const QString& line : started)
    ASSERT_EQ(::kill(ProcessOf(line), 0), 0) << line.toStdString() << " ended";

  QProcess next;
  timer.restart();
  StartAttached(next, program, database.Path(), environment, x11.Name());
  std::printf("the next start attached its database after %lld ms\n", timer.elapsed());
  ::kill(pid_t(next.processId()), SIGTERM);
  EXPECT_TRUE(next.waitForFinished(kEventBoundMs)) << "SIGTERM does not end the next start";
}

// One page to export.
class TOnePageReport {
public:
  TOnePageReport() {
    rpEngineStart();
    rpInstallEngineUi();
    rpPrinter().SetPrinterIndex(rpPrinter().VirtualPrinterIndex);
    RegisterReportObjects();
    rpGlobals().ErrorBox = [this](const QString& text, const QString&) { messages.append(text); };
    report = std::make_unique<TrpReport>();
    report->ShowProgress = false;
    TrpPage paper(nullptr, 9, 0, 0, 65535, 0);
    report->EMFPages.Add(paper);
    auto content = std::make_unique<TrpPage>(nullptr, 9, 0, 0, 65535, 0);
    auto memo = std::make_unique<TrpMemoView>();
    memo->Memo = rpSplitLines(SP("Zoznam členov"));
    memo->SetBounds(36, 36, 400, 24);
    content->Add(std::move(memo));
    report->EMFPages.GetPage(0).PageObject = std::move(content);
    report->EMFPages.StorePageObjects(0);
    report->EMFPages.GetPage(0).PageObject.reset();
  }
  ~TOnePageReport() {
    report.reset();
    rpEngineEnd();
  }

  std::unique_ptr<TrpReport> report;
  QStringList messages;
};

// The crash report's "Odoslať", as the program has it: the program's own
// mail library hands the report to the mail program.
void SendTheCrashReport(const QString& folder) {
  const QString clients = SP("SOFTWARE\\Clients\\Mail");
  TRegistry& machine = TRegistry::Root(TRegRoot::LocalMachine);
  machine.WriteValue(clients, QString(), TRegValue::String(SP("Vimek")), true);
  machine.WriteValue(clients + SP("\\Vimek"), SP("DLLPath"),
                     TRegValue::String(qEnvironmentVariable("VIMEK_BINARY_DIR") + SP("/bin/mapi32.so")), true);
  const QString messaging = SP("SOFTWARE\\Microsoft\\Windows Messaging Subsystem");
  machine.WriteValue(messaging, SP("MAPIX"), TRegValue::String(SP("0")), true);
  machine.WriteValue(messaging, SP("MAPI"), TRegValue::String(SP("0")), true);
  SetProgramFilePath(QDir(folder).filePath(SP("Vimek")));
  // The error log the report carries, beside the program.
  QFile log(QDir(folder).filePath(SP("Vimek_Err.log")));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly) && log.write("log") == 3);
  log.close();
  TSettingsFile(SettingsFilePath()).WriteString(QLatin1String(kSupportAddressKey), SP("podpora@example.org"));
  TScriptedMessageDialogs messages;
  TExceptionDialog dialog;
  dialog.SetMessage(SP("Chyba"));
  dialog.btnSendClick();
  for (const TMessageRequest& request : messages.Requests())
    std::printf("message: %s\n", request.Text.toUtf8().constData());
}

// The program, its database attached and an export's file open: starts a
// program by each route it has, says "started" and ends at the line "end".
TEST(StartedProgramsTest, DISABLED_StartsAProgramByEachRoute) {
  const QString folder = qEnvironmentVariable(kFolderVariable);
  TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable(kDatabaseVariable));
  database.Open();
  ASSERT_TRUE(database.Connected());
  TExportFiles files;
  const QString stick = QDir(folder).filePath(SP("usb"));
  ASSERT_TRUE(QDir().mkpath(stick));
  std::unique_ptr<TDurableFile> open = files.Create(QDir(stick).filePath(SP("zoznam.pdf")));
  ASSERT_EQ(open->write("%PDF"), 4);

  // The main window's header: its web and its mail address.
  EXPECT_TRUE(Shell::OpenUrl(SP("https://www.vimek.sk")));
  EXPECT_TRUE(Shell::OpenUrl(SP("mailto:podpora@vimek.sk")));
  // Each export that offers to open what it wrote.
  TOnePageReport pages;
  QObject filters;
  AddReportExportFilters(filters);
  for (auto* table : filters.findChildren<TrpHTMLTableExport*>())
    table->OpenAfterExport = true;
  for (auto* sheet : filters.findChildren<TrpXMLExcelExport*>())
    sheet->OpenExcelAfterExport = true;
  for (auto* book : filters.findChildren<TrpOLEExcelExport*>())
    book->OpenExcelAfterExport = true;
  int number = 0;
  for (auto* filter : filters.findChildren<TrpExportFilter*>()) {
    if (!qobject_cast<TrpHTMLTableExport*>(filter) && !qobject_cast<TrpXMLExcelExport*>(filter) &&
        !qobject_cast<TrpOLEExcelExport*>(filter))
      continue;
    filter->ShowDialog = false;
    EXPECT_TRUE(pages.report->ExportToFile(filter, QDir(stick).filePath(SP("export%1.html").arg(++number))))
        << pages.messages.join(QLatin1Char('|')).toStdString();
  }
  SendTheCrashReport(folder);
  // The grid's find plays its sound.
  QFile sound(QDir(folder).filePath(SP("Oops.wav")));
  ASSERT_TRUE(sound.open(QIODevice::WriteOnly) && sound.write("RIFF") == 4);
  sound.close();
  EXPECT_TRUE(Shell::PlaySoundFile(sound.fileName()));
  // No bus named: the program starts one.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qunsetenv("XDG_RUNTIME_DIR");
  NameTheSessionBus();
  EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nonexistent/bus");

  // Every stand-in has noted its program.
  const QDeadlineTimer deadline(kEventBoundMs);
  while (Started(folder).size() < 8 && !deadline.hasExpired())
    QThread::msleep(10);
  std::puts("started");
  std::fflush(stdout);
  char line[80] = {};
  std::fgets(line, sizeof line, stdin);
  files.Discard();
  database.Close();
}

} // namespace
