#include "controls/QPLBtn.h"
#include "crash/RtMapi.h"
#include "crash/fExceptionDialog.h"
#include "forms/AppContext.h"
#include "forms/SettingsFile.h"
#include "platform/MessageDialogs.h"
#include "platform/base/FolderAccess.h"
#include "platform/base/Registry.h"
#include "tests/support/EventBound.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include <QtCore/QDate>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

const QString kClients = QStringLiteral("SOFTWARE\\Clients\\Mail");
const QString kMessaging = QStringLiteral("SOFTWARE\\Microsoft\\Windows Messaging Subsystem");

QString BuiltFile(const QString& relative) {
  return qEnvironmentVariable("VIMEK_BINARY_DIR", QStringLiteral(".")) + QLatin1Char('/') + relative;
}

QString ReadText(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void WriteText(const QString& fileName, const QString& text) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

// A registry of its own in a temporary folder, with one mail client
// registered as the default; the environment is restored afterwards.
class MailTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("config"))));
    qputenv("FAKE_MAPI_RECORD", QFile::encodeName(RecordFile()));
    qunsetenv("FAKE_MAPI_RESULT");
    RegisterClient(BuiltFile(QStringLiteral("tests/crash/crash_fake_mapi.so")));
  }
  void TearDown() override {
    qputenv("XDG_CONFIG_HOME", savedConfig_);
    qunsetenv("FAKE_MAPI_RECORD");
    qunsetenv("FAKE_MAPI_RESULT");
  }
  void RegisterClient(const QString& library) {
    TRegistry& machine = TRegistry::Root(TRegRoot::LocalMachine);
    machine.WriteValue(kClients, QString(), TRegValue::String(QStringLiteral("Fake")), true);
    machine.WriteValue(kClients + QStringLiteral("\\Fake"), QString(), TRegValue::String(QStringLiteral("Fake client")),
                       true);
    machine.WriteValue(kClients + QStringLiteral("\\Fake"), QStringLiteral("DLLPath"), TRegValue::String(library),
                       true);
  }
  void SetMessaging(const char* mapix, const char* mapi) {
    TRegistry& machine = TRegistry::Root(TRegRoot::LocalMachine);
    machine.WriteValue(kMessaging, QStringLiteral("MAPIX"), TRegValue::String(QLatin1String(mapix)), true);
    machine.WriteValue(kMessaging, QStringLiteral("MAPI"), TRegValue::String(QLatin1String(mapi)), true);
  }
  QString RecordFile() const { return folder_.filePath(QStringLiteral("sent.txt")); }
  QString Attachment() {
    const QString file = folder_.filePath(QStringLiteral("Vimek_Err.log"));
    WriteText(file, QStringLiteral("log"));
    return file;
  }

  QTemporaryDir folder_;
  QByteArray savedConfig_;
};

TEST_F(MailTest, SendsOneRecipientWithTheBodyAndTheAttachment) {
  const QString attachment = Attachment();
  ASSERT_TRUE(SendSimpleMail(QStringLiteral("  podpora@example.org "), QString(), QStringLiteral("Predmet"),
                             QStringLiteral("Telo správy"), attachment, false, nullptr));
  const QString sent = ReadText(RecordFile());
  // The address trimmed, typed "SMTP:", and standing in for the empty name.
  EXPECT_TRUE(sent.contains(QStringLiteral("recipient=1|podpora@example.org|SMTP:podpora@example.org\n")))
      << sent.toStdString();
  EXPECT_TRUE(sent.contains(QStringLiteral("subject=Predmet\n")));
  EXPECT_TRUE(sent.contains(QStringLiteral("body=Telo správy\r\n\n"))) << sent.toStdString();
  EXPECT_TRUE(sent.contains(QStringLiteral("file=4294967295|") + attachment + QLatin1Char('\n')));
  EXPECT_TRUE(sent.contains(QStringLiteral("flags=1\n"))); // log on with the client's own interface, no dialog

  ASSERT_TRUE(SendSimpleMail(QStringLiteral("a@example.org"), QStringLiteral("Podpora"), QStringLiteral("S"),
                             QStringLiteral("hotové\r\n"), QString(), false, nullptr));
  const QString named = ReadText(RecordFile());
  EXPECT_TRUE(named.contains(QStringLiteral("recipient=1|Podpora|SMTP:a@example.org\n")));
  EXPECT_TRUE(named.contains(QStringLiteral("body=hotové\r\n\n"))); // not a second CR LF
  EXPECT_FALSE(named.contains(QStringLiteral("file=")));
}

// An HTML body goes as a file of the user's alone, in his private state
// folder: whatever another user put under a name in the system's temporary
// folder does not stop the mail, and nothing goes there. The file stays for
// the mail program, which may read it after the hand-off.
TEST_F(MailTest, AnHtmlBodyTravelsAsAFileOfTheUsersAloneThatStaysForTheMailProgram) {
  QTemporaryDir shared;
  ASSERT_TRUE(shared.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  for (const char* name : {"RtMapi.htm", "RtMapiTemp1.htm"})
    ASSERT_TRUE(QDir(shared.path()).mkdir(QLatin1String(name)));
  const QStringList before = QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  const TScopedEnvironment temporary("TMPDIR", shared.path());
  TRtEmail mail;
  mail.AddRecipient(QStringLiteral("a@example.org"));
  mail.BodyIsHtml = true;
  mail.SetBody(QStringLiteral("<p>Chybové hlásenie</p>"));
  ASSERT_TRUE(mail.Send(false));
  const QString sent = ReadText(RecordFile());
  const qsizetype at = sent.indexOf(QStringLiteral("file=4294967295|"));
  ASSERT_GE(at, 0) << sent.toStdString();
  const QString html = sent.mid(at + 16, sent.indexOf(QLatin1Char('\n'), at) - at - 16);
  QString folder;
  ASSERT_EQ(PrivateStateFolder(folder, QStringLiteral("mail")), 0);
  EXPECT_EQ(html, folder + QStringLiteral("/RtMapi.htm"));
  EXPECT_EQ(ReadText(html), QStringLiteral("<p>Chybové hlásenie</p>\r\n"));
  struct stat status {};
  EXPECT_EQ(::stat(QFile::encodeName(html).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_TRUE(mail.Attachments.isEmpty());
  EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

TEST_F(MailTest, BodyGetsOneClosingLineBreak) {
  TRtEmail mail;
  const std::pair<const char*, const char*> cases[] = {
      {"a", "a\r\n"}, {"a\r\n", "a\r\n"}, {"a\n", "a\n\r\n"}, {"", ""}};
  for (const auto& [body, sent] : cases) {
    mail.SetBody(QLatin1String(body));
    EXPECT_EQ(mail.Body(), QLatin1String(sent)) << body;
  }
}

TEST_F(MailTest, FailuresRaiseTheirMapiErrorAndACancelIsFalse) {
  {
    TRtEmail mail;
    mail.AddRecipient(QStringLiteral("a@example.org"));
    mail.Attachments.append(folder_.filePath(QStringLiteral("missing.log")));
    try {
      mail.Send(false);
      FAIL() << "a missing attachment was sent";
    } catch (const ERtMapiError& e) {
      EXPECT_EQ(e.ErrorCode(), 11);
      EXPECT_EQ(e.Message(), QStringLiteral("MAPI Error: (11) \"A specified attachment was not found\""));
    }
    EXPECT_FALSE(mail.ClientLibraryLoaded()); // refused before the client was loaded
  }
  // Neither an address nor a name: the recipients are invalid.
  try {
    SendSimpleMail(QString(), QString(), QStringLiteral("S"), QStringLiteral("B"), QString(), false, nullptr);
    FAIL() << "a message without a recipient was sent";
  } catch (const ERtMapiError& e) {
    EXPECT_EQ(e.ErrorCode(), 25);
    EXPECT_EQ(e.Message(), QStringLiteral("MAPI Error: (25) \"Invalid recipients\""));
  }
  qputenv("FAKE_MAPI_RESULT", "1");
  EXPECT_FALSE(SendSimpleMail(QStringLiteral("a@example.org"), QString(), QStringLiteral("S"), QStringLiteral("B"),
                              QString(), false, nullptr));
  qputenv("FAKE_MAPI_RESULT", "2");
  try {
    SendSimpleMail(QStringLiteral("a@example.org"), QString(), QStringLiteral("S"), QStringLiteral("B"), QString(),
                   false, nullptr);
    FAIL() << "a failed send reported success";
  } catch (const ERtMapiError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("MAPI Error: (2) \"General MAPI failure\""));
  }
}

TEST_F(MailTest, ChoosesTheLibraryFromTheSetUp) {
  {
    TRtSimpleMapi setup;
    EXPECT_TRUE(setup.AnyClientInstalled);
    ASSERT_EQ(setup.Clients.size(), 1);
    EXPECT_EQ(setup.Clients[0].DisplayName, QStringLiteral("Fake client"));
    EXPECT_TRUE(setup.Clients[0].Usable);
    EXPECT_EQ(setup.DefaultClientIndex, 0);
    EXPECT_EQ(setup.LibraryToLoad(), BuiltFile(QStringLiteral("tests/crash/crash_fake_mapi.so")));
  }
  SetMessaging("1", "1");
  EXPECT_EQ(TRtSimpleMapi().LibraryToLoad(), TRtSimpleMapi::SystemLibraryPath());
  // Extended MAPI without Simple MAPI and without a default client: nothing to load.
  SetMessaging("1", "0");
  TRegistry::Root(TRegRoot::LocalMachine).WriteValue(kClients, QString(), TRegValue::String(QStringLiteral("None")));
  TRtSimpleMapi withoutDefault;
  EXPECT_TRUE(withoutDefault.AnyClientInstalled);
  EXPECT_EQ(withoutDefault.DefaultClientIndex, -1);
  try {
    (void)withoutDefault.LibraryToLoad();
    FAIL() << "a library was chosen without a client";
  } catch (const ERtMapiError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No Simple MAPI client installed, cannot send the message"));
  }
  // A library without the entry points is no client.
  TRegistry::Root(TRegRoot::LocalMachine).DeleteKey(kMessaging);
  RegisterClient(QStringLiteral("libm.so.6"));
  TRtSimpleMapi unusable;
  EXPECT_FALSE(unusable.Clients[0].Usable);
  EXPECT_FALSE(unusable.AnyClientInstalled);
  EXPECT_THROW(SendSimpleMail(QStringLiteral("a@example.org"), QString(), QStringLiteral("S"), QStringLiteral("B"),
                              QString(), false, nullptr),
               ERtMapiError);
}

TEST_F(MailTest, TheSeededMessagingKeyLeadsToTheSystemLibrary) {
  TRegistry::Root(TRegRoot::LocalMachine).DeleteKey(kClients);
  EXPECT_FALSE(TRtSimpleMapi().AnyClientInstalled);
  EnsureMessagingSubsystemKey();
  TRtSimpleMapi setup;
  EXPECT_TRUE(setup.SimpleMapiInstalled);
  EXPECT_TRUE(setup.AnyClientInstalled);
  EXPECT_EQ(setup.LibraryToLoad(), TRtSimpleMapi::SystemLibraryPath());
  // A key that is there stays as it is.
  SetMessaging("1", "0");
  EnsureMessagingSubsystemKey();
  EXPECT_FALSE(TRtSimpleMapi().SimpleMapiInstalled);
}

// The crash dialog's send: the log moves to the dated name once a day.
TEST_F(MailTest, ASentReportMovesTheLogToTheDatedNameOnceADay) {
  const QString programBefore = ProgramFilePath();
  SetProgramFilePath(folder_.filePath(QStringLiteral("Vimek")));
  TSettingsFile settings(SettingsFilePath());
  settings.WriteString(QLatin1String(kSupportAddressKey), QStringLiteral("podpora@example.org"));
  settings.WriteString(QLatin1String(kSupportNameKey), QStringLiteral("Podpora"));
  SetMessaging("0", "0"); // present, so the default client is used
  TScriptedMessageDialogs messages;
  const QString log = Attachment();
  const QString dated =
      folder_.filePath(QStringLiteral("Vimek_Err_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                       QStringLiteral(".log"));
  {
    TExceptionDialog dialog;
    dialog.SetMessage(QStringLiteral("Chyba"));
    dialog.btnSendClick();
  }
  EXPECT_FALSE(QFile::exists(log));
  EXPECT_TRUE(QFile::exists(dated));
  const QString sent = ReadText(RecordFile());
  EXPECT_TRUE(sent.contains(QStringLiteral("recipient=1|Podpora|SMTP:podpora@example.org")));
  EXPECT_TRUE(sent.contains(QStringLiteral("subject=Tarnavo - Chybové hlásenie\n")));
  // The report is the first attachment, the log the second; the message points at them.
  EXPECT_TRUE(sent.contains(QStringLiteral("body=Chybové hlásenie je v prílohe Vimek_Err_hlasenie.txt, chybový "
                                           "záznam programu v prílohe Vimek_Err.log.\r\n\n")))
      << sent.toStdString();
  // The log as a copy that stays, whole, where the log itself took the dated name.
  const QString sentLog = QFileInfo(CrashReportFileName()).absolutePath() + QStringLiteral("/mail/Vimek_Err.log");
  EXPECT_TRUE(
      sent.contains(QStringLiteral("file=4294967295|%1\nfile=4294967295|%2\n").arg(CrashReportFileName(), sentLog)))
      << sent.toStdString();
  EXPECT_EQ(ReadText(sentLog), QStringLiteral("log"));
  EXPECT_TRUE(ReadText(CrashReportFileName()).startsWith(QStringLiteral("Chyba.\r\n\r\n")));
  ASSERT_EQ(messages.Requests().size(), 1);
  EXPECT_EQ(messages.Requests()[0].Text,
            QStringLiteral("Správa bola uložená do e-mailového klienta a je pripravená na odoslanie."));

  // The second report of the day keeps the plain name.
  Attachment();
  {
    TExceptionDialog dialog;
    dialog.btnSendClick();
  }
  EXPECT_TRUE(QFile::exists(log));
  // A cancel in the client says so.
  qputenv("FAKE_MAPI_RESULT", "1");
  {
    TExceptionDialog dialog;
    dialog.btnSendClick();
  }
  ASSERT_EQ(messages.Requests().size(), 3);
  EXPECT_EQ(messages.Requests()[2].Text,
            QStringLiteral("Chyba pri odoslaní správy do e-mailového klienta. Kontaktujte administratora systému."));
  SetProgramFilePath(programBefore);
}

// "Odoslať" where the report cannot be handed on: the user learns why in
// Slovak and where the log lies; the dialog stays and the log keeps its name
// and its text.
TEST_F(MailTest, AReportThatCannotBeSentSaysWhyAndWhereItsLogLies) {
  const struct {
    const char* what;
    const char* address;
    bool library; // our mail library is registered as the client
    const char* reason;
  } cases[] = {
      {"no mail program", "podpora@example.org", true,
       "e-mailový program sa na tomto počítači nenašiel alebo správu neprevzal."},
      {"no address, as the default settings have it", "", true,
       "v nastaveniach programu chýba adresa, na ktorú sa hlásenia posielajú (CrashReportAddress v súbore "},
      {"the mail library missing", "podpora@example.org", false,
       "e-mailový program sa na tomto počítači nenašiel alebo správu neprevzal."},
  };
  const QString programBefore = ProgramFilePath();
  SetProgramFilePath(folder_.filePath(QStringLiteral("Vimek")));
  const QByteArray pathBefore = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(folder_.filePath(QStringLiteral("empty")))); // no xdg-email
  const QString log = Attachment();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TRegistry& machine = TRegistry::Root(TRegRoot::LocalMachine);
    machine.DeleteKey(kMessaging);
    machine.DeleteKey(kClients);
    if (c.library) {
      SetMessaging("0", "0");
      RegisterClient(BuiltFile(QStringLiteral("bin/mapi32.so")));
    }
    TSettingsFile(SettingsFilePath()).WriteString(QLatin1String(kSupportAddressKey), QLatin1String(c.address));
    TScriptedMessageDialogs messages;
    TExceptionDialog dialog;
    dialog.SetMessage(QStringLiteral("Chyba"));
    dialog.show();
    // Its own report logged, as the dialog does once it shows.
    dialog.BuildDetails();
    const QString logged = ReadText(log);
    dialog.btnSendClick();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.Requests().size(), 1);
    const QString text = messages.Requests()[0].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Chybové hlásenie sa nedá odoslať: ") + QString::fromUtf8(c.reason)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nChybový záznam je uložený v súbore\n") +
                              QDir::toNativeSeparators(log) + QStringLiteral("\nPošlite ho programátorovi ručne.")))
        << text.toStdString();
    EXPECT_EQ(ReadText(log), logged);
    EXPECT_EQ(QDir(folder_.path()).entryList({QStringLiteral("Vimek_Err*")}),
              QStringList{QStringLiteral("Vimek_Err.log")});
  }
  qputenv("PATH", pathBefore);
  SetProgramFilePath(programBefore);
}

// A log an append on a full disk left empty is no log to send by hand: the
// refusal points at the dialog's own text instead.
TEST_F(MailTest, ARefusalPointsAtTheDialogsTextWhereTheLogIsEmpty) {
  const QString programBefore = ProgramFilePath();
  SetProgramFilePath(folder_.filePath(QStringLiteral("Vimek")));
  const QString log = Attachment();
  QFile empty(log);
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
  empty.close();
  TSettingsFile(SettingsFilePath()).WriteString(QLatin1String(kSupportAddressKey), QString());
  TScriptedMessageDialogs messages;
  TExceptionDialog dialog;
  dialog.SetMessage(QStringLiteral("Chyba"));
  dialog.show();
  dialog.btnSendClick();
  ASSERT_EQ(messages.Requests().size(), 1);
  const QString text = messages.Requests()[0].Text;
  EXPECT_TRUE(
      text.endsWith(QStringLiteral("\n\nSkopírujte hlásenie z tohto okna (Ctrl+C) a pošlite ho programátorovi ručne.")))
      << text.toStdString();
  SetProgramFilePath(programBefore);
}

// "Odoslať" hands the report to the mail program as a file of the user's
// alone (0600), never on the mail program's command line, which every
// local user can read in /proc: our own library runs xdg-email, here a
// script that records its arguments.
TEST_F(MailTest, TheReportReachesTheMailProgramAsAFileNeverOnItsCommandLine) {
  const QString bin = folder_.filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  const QString arguments = folder_.filePath(QStringLiteral("xdg-email.args"));
  WriteText(bin + QStringLiteral("/xdg-email"),
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n").arg(arguments));
  QFile::setPermissions(bin + QStringLiteral("/xdg-email"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const TScopedEnvironment path("PATH", bin);
  const QString programBefore = ProgramFilePath();
  SetProgramFilePath(folder_.filePath(QStringLiteral("Vimek")));
  TSettingsFile(SettingsFilePath())
      .WriteString(QLatin1String(kSupportAddressKey), QStringLiteral("podpora@example.org"));
  SetMessaging("0", "0");
  RegisterClient(BuiltFile(QStringLiteral("bin/mapi32.so")));
  const QString log = Attachment();
  TScriptedMessageDialogs messages;
  {
    TExceptionDialog dialog;
    dialog.SetMessage(QStringLiteral("Heslo pokladníka je Ryba123"));
    dialog.AddDetailLine(QStringLiteral("Exception class: ETajnaTrieda"));
    dialog.btnSendClick();
  }
  const QString report = CrashReportFileName();
  const QStringList given = ReadText(arguments).split(QLatin1Char('\n'));
  for (const QString& argument : given) {
    EXPECT_FALSE(argument.contains(QStringLiteral("Ryba123"))) << argument.toStdString();
    EXPECT_FALSE(argument.contains(QStringLiteral("ETajnaTrieda"))) << argument.toStdString();
  }
  EXPECT_GE(given.indexOf(report), 1);
  EXPECT_EQ(given.value(given.indexOf(report) - 1), QStringLiteral("--attach"));
  EXPECT_EQ(ReadText(report), QStringLiteral("Heslo pokladníka je Ryba123.\r\n\r\nException class: ETajnaTrieda\r\n"));
  struct stat status {};
  EXPECT_EQ(::stat(QFile::encodeName(report).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(messages.Requests().size(), 1);
  EXPECT_EQ(messages.Requests().value(0).Text,
            QStringLiteral("Správa bola uložená do e-mailového klienta a je pripravená na odoslanie."));
  SetProgramFilePath(programBefore);
}

// Our own library hands the message to xdg-email, here a script that records its arguments.
TEST_F(MailTest, TheSystemLibraryHandsTheMessageToXdgEmail) {
  const QString bin = folder_.filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  const QString arguments = folder_.filePath(QStringLiteral("xdg-email.args"));
  const QString script = bin + QStringLiteral("/xdg-email");
  WriteText(script, QStringLiteral(
                        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit ${FAKE_XDG_EXIT:-0}\n")
                        .arg(arguments));
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray pathBefore = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin));
  RegisterClient(BuiltFile(QStringLiteral("bin/mapi32.so")));
  const QString attachment = Attachment();
  const bool sent = SendSimpleMail(QStringLiteral("podpora@example.org"), QString(), QStringLiteral("Hlásenie"),
                                   QStringLiteral("Riadok 1\r\nRiadok 2"), attachment, false, nullptr);
  EXPECT_TRUE(sent);
  EXPECT_EQ(ReadText(arguments),
            QStringLiteral("--utf8\n--subject\nHlásenie\n--body\nRiadok 1\r\nRiadok 2\r\n\n--attach\n") + attachment +
                QStringLiteral("\npodpora@example.org\n"));
  // A failing or missing xdg-email is the general failure.
  qputenv("FAKE_XDG_EXIT", "3");
  EXPECT_THROW(SendSimpleMail(QStringLiteral("a@example.org"), QString(), QStringLiteral("S"), QStringLiteral("B"),
                              QString(), false, nullptr),
               ERtMapiError);
  qunsetenv("FAKE_XDG_EXIT");
  qputenv("PATH", QFile::encodeName(folder_.filePath(QStringLiteral("empty"))));
  try {
    SendSimpleMail(QStringLiteral("a@example.org"), QString(), QStringLiteral("S"), QStringLiteral("B"), QString(),
                   false, nullptr);
    FAIL() << "sent without a mail client";
  } catch (const ERtMapiError& e) {
    EXPECT_EQ(e.ErrorCode(), 2);
  }
  qputenv("PATH", pathBefore);
}

// A mail program that stays open (xdg-email runs it and ends only when its
// window closes, where no desktop hands the message on) is not waited for:
// the send returns within moments, the mail program running on with its
// attachments there and whole. One that fails at once is still told.
TEST_F(MailTest, AMailProgramThatStaysOpenIsNotWaitedFor) {
  const QString bin = folder_.filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  const QString noted = folder_.filePath(QStringLiteral("mail-program"));
  WriteText(bin + QStringLiteral("/xdg-email"),
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.args'\n"
                           "[ -n \"$FAKE_XDG_EXIT\" ] && exit $FAKE_XDG_EXIT\necho $$ > '%1'\nexec sleep 600\n")
                .arg(noted));
  QFile::setPermissions(bin + QStringLiteral("/xdg-email"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const TScopedEnvironment path("PATH", bin + QStringLiteral(":/usr/bin:/bin"));
  const QString programBefore = ProgramFilePath();
  SetProgramFilePath(folder_.filePath(QStringLiteral("Vimek")));
  TSettingsFile(SettingsFilePath())
      .WriteString(QLatin1String(kSupportAddressKey), QStringLiteral("podpora@example.org"));
  SetMessaging("0", "0");
  RegisterClient(BuiltFile(QStringLiteral("bin/mapi32.so")));
  const QString log = Attachment();
  // Ended by the test, or, where the send waits for it, after the bound.
  std::atomic<bool> returned{false};
  std::thread ender([&] {
    const QDeadlineTimer deadline(kEventBoundMs);
    while (!returned && !deadline.hasExpired())
      QThread::msleep(20);
    ::kill(pid_t(ReadText(noted).trimmed().toInt()), SIGKILL);
  });
  TScriptedMessageDialogs messages;
  {
    TExceptionDialog dialog;
    dialog.SetMessage(QStringLiteral("Chyba"));
    dialog.btnSendClick();
  }
  const bool running = ::kill(pid_t(ReadText(noted).trimmed().toInt()), 0) == 0;
  returned = true;
  ender.join();
  EXPECT_TRUE(running) << "the send waited for the mail program";
  ASSERT_EQ(messages.Requests().size(), 1);
  EXPECT_EQ(messages.Requests()[0].Text,
            QStringLiteral("Správa bola uložená do e-mailového klienta a je pripravená na odoslanie."));
  // Both attachments there and whole, the log moved to its dated name.
  const QStringList given = ReadText(noted + QStringLiteral(".args")).split(QLatin1Char('\n'));
  QStringList attached;
  for (qsizetype i = 0; i + 1 < given.size(); ++i)
    if (given[i] == QStringLiteral("--attach")) attached.append(given[i + 1]);
  ASSERT_EQ(attached.size(), 2) << given.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(ReadText(attached[0]).startsWith(QStringLiteral("Chyba.\r\n")));
  EXPECT_EQ(ReadText(attached[1]), QStringLiteral("log"));
  EXPECT_FALSE(QFile::exists(log));

  // One that fails at once is told.
  const TScopedEnvironment failing("FAKE_XDG_EXIT", QStringLiteral("3"));
  Attachment();
  {
    TExceptionDialog dialog;
    dialog.btnSendClick();
  }
  ASSERT_EQ(messages.Requests().size(), 2);
  EXPECT_TRUE(messages.Requests()[1].Text.startsWith(
      QStringLiteral("Chybové hlásenie sa nedá odoslať: e-mailový program sa na tomto počítači nenašiel")))
      << messages.Requests()[1].Text.toStdString();
  SetProgramFilePath(programBefore);
}

} // namespace
