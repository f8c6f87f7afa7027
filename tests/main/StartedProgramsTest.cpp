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
#include "tests/support/EventBound.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>

// Every program the program starts, by each route it has (the main window's
// web and mail addresses, each export's "open after export", the crash
// report's mail program, the sound player, the session bus's launcher),
// while the embedded database is attached and an export's file is open:
// each one, left running as a browser is, holds its standard input, output
// and error and nothing else. Once the program has ended, the next start
// attaches the database while they all still run.

namespace {

#define SP(text) QStringLiteral(text)

// The environment's names between the test and its helper.
const char* const kFolderVariable = "VIMEK_STARTED_FOLDER";
const char* const kDatabaseVariable = "VIMEK_STARTED_DATABASE";

// The desktop's programs as the test has them: each leaves a program
// running, as xdg-open leaves a browser, notes that one's process in the
// folder's "started" file, and ends; the session bus's launcher first says
// the address of a bus (binary form: ended by a zero byte).
void WriteStandIns(const QString& folder) {
  const QString bin = QDir(folder).filePath(SP("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString started = QDir(folder).filePath(SP("started"));
  for (const QString& name : {SP("xdg-open"), SP("xdg-email"), SP("paplay"), SP("dbus-launch")}) {
    QFile script(QDir(bin).filePath(name));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    QByteArray text = "#!/bin/sh\nsleep 600 </dev/null >/dev/null 2>&1 &\necho \"" + name.toUtf8() + " $!\" >> '" +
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

// The descriptors a process holds, each with what it is open on.
QStringList DescriptorsOf(const QString& process) {
  QStringList held;
  const QDir descriptors(SP("/proc/%1/fd").arg(process));
  for (const QString& number : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    held.append(number + SP(" -> ") + QFile::symLinkTarget(descriptors.filePath(number)));
  return held;
}

bool IsStandardThree(const QString& held) {
  return held.startsWith(SP("0 -> ")) || held.startsWith(SP("1 -> ")) || held.startsWith(SP("2 -> "));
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
      ::kill(pid_t(line.section(QLatin1Char(' '), 1).toInt()), SIGKILL);
  });
  QStringList names;
  for (const QString& line : started)
    names.append(line.section(QLatin1Char(' '), 0, 0));
  names.sort();
  // The web address and the mail address, three exports, the mail
  // program, the sound player and the bus.
  EXPECT_EQ(names, QStringList({SP("dbus-launch"), SP("paplay"), SP("xdg-email"), SP("xdg-open"), SP("xdg-open"),
                                SP("xdg-open"), SP("xdg-open"), SP("xdg-open")}));
  for (const QString& line : started) {
    SCOPED_TRACE(line.toStdString());
    const QStringList held = DescriptorsOf(line.section(QLatin1Char(' '), 1));
    EXPECT_EQ(held.size(), 3) << "it runs no more, or holds more than its standard three";
    QStringList more;
    std::copy_if(held.begin(), held.end(), std::back_inserter(more),
                 [](const QString& one) { return !IsStandardThree(one); });
    EXPECT_EQ(more, QStringList());
  }

  program.Send("end");
  ASSERT_TRUE(program.waitForFinished(kEventBoundMs));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  for (const QString& line : started)
    ASSERT_EQ(::kill(pid_t(line.section(QLatin1Char(' '), 1).toInt()), 0), 0) << line.toStdString() << " ended";
  // The next start, while they all run.
  try {
    const std::unique_ptr<TIBDatabase> again = database.Connect();
    EXPECT_TRUE(again->Connected());
  } catch (const Exception& error) {
    ADD_FAILURE() << "the next start does not attach: " << error.Message().toStdString();
  }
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
