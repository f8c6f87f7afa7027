/*
 * Checks the Slovak texts that ServiceFailureText builds for a failed database service task. Each
 * case pairs a task with a server error from ServerError or with a local EServiceFileError. It
 * then looks for the opening sentence, the advice, and the detail placed after them. Further cases
 * show an errno attached to the error steering the advice, and a caller's outcome sentence
 * replacing the task's sentence. A real TIBServices call to a port with no server is also checked.
 */
#include "forms/ServiceFailure.h"
#include "db/IBError.h"
#include "db/IBServices.h"
#include "tests/support/PrivateServer.h"
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// The status vector holds the given code followed by 336330835, with SQL code -902. The optional
// errno values are what lets a case choose between disk-space advice and rights advice.
EIBInterBaseError ServerError(int code, const char* text, QList<int> systemErrors = {}) {
  return EIBInterBaseError(QString::fromUtf8(text), code, -902, {}, {code, 336330835}, std::move(systemErrors));
}

// Every failure of a service reads as Slovak: what failed, what to do, and
// the server's own text only as the detail below.
TEST(ServiceFailureTest, EachFailureSaysWhatFailedWhatToDoAndTheServersText) {
  // The text callable receives the case's own task, so the same callable form works for any task.
  struct Case {
    TServiceTask task;
    std::function<QString(TServiceTask)> text;
    const char* begins;
    const char* advice;
    const char* detail;
  };
  // Returns a callable that builds the server error with the given code and text, then asks for
  // the failure text of whatever task it is given.
  auto server = [](int code, const char* text) {
    return [=](TServiceTask task) { return ServiceFailureText(task, ServerError(code, text)); };
  };
  const Case cases[] = {
      {TServiceTask::Restore, server(335544726, "Error reading data from the connection."),
       "Obnovenie databázy zlyhalo. Databáza programu zostala taká, aká bola pred obnovením.",
       "Spojenie s databázovým serverom sa prerušilo",
       "Text chyby od servera:\nError reading data from the connection."},
      {TServiceTask::Backup, server(336330817, "cannot open backup file /x/Vimek.fbk"),
       "Zálohovanie databázy zlyhalo, záloha nevznikla.", "Spustite kontrolu databázy",
       "Text chyby od servera:\ncannot open backup file /x/Vimek.fbk"},
      {TServiceTask::Restore, server(336330797, "expected backup description record"), "Obnovenie databázy zlyhalo.",
       "Záložný súbor je poškodený, neúplný alebo nie je zálohou databázy", "expected backup description record"},
      {TServiceTask::Statistics, server(335544472, "Your user name and password are not defined."),
       "Štatistiku databázy sa nepodarilo zistiť.", "Server odmietol prihlásenie",
       "Your user name and password are not defined."},
      {TServiceTask::Validation, server(335544528, "database /d/x.fdb shutdown"), "Údržba (kontrola) databázy zlyhala",
       "Databáza je uzavretá: práve sa obnovuje zo zálohy", "database /d/x.fdb shutdown"},
      {TServiceTask::Restore, server(335544557, "database shutdown unsuccessful"), "Obnovenie databázy zlyhalo.",
       "Databázu práve používa iný užívateľ", "database shutdown unsuccessful"},
      {TServiceTask::Sweep, server(335544333, "internal Firebird consistency check"), "Čistenie databázy zlyhalo",
       "Spustite kontrolu databázy", "internal Firebird consistency check"},
      {TServiceTask::Properties, server(335544333, "bug check"), "Nastavenie databázy sa nepodarilo zmeniť.",
       "obráťte sa na správcu databázového servera", "Text chyby od servera:\nbug check"},
      {TServiceTask::Backup,
       [](TServiceTask task) {
         // A failure of a file on this computer, not on the server: its detail is headed
         // "Podrobnosti:" instead of the server-text heading.
         return ServiceFailureText(task, EServiceFileError(QStringLiteral("Zálohu sa nepodarilo zapísať: plný disk")));
       },
       "Zálohovanie databázy zlyhalo", "Skontrolujte miesto na disku", "Podrobnosti:\nZálohu sa nepodarilo zapísať"},
  };
  for (const Case& test : cases) {
    const QString text = test.text(test.task);
    // Three newlines in a row would mean more than one empty line before the detail.
    EXPECT_FALSE(text.contains(QStringLiteral("\n\n\n"))) << "one empty line before the detail";
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(test.begins)));
    EXPECT_TRUE(text.contains(QString::fromUtf8(test.advice)));
    // The detail comes last, after the Slovak sentences, never in their place.
    const qsizetype detail = text.indexOf(QString::fromUtf8(test.detail));
    EXPECT_GT(detail, text.indexOf(QString::fromUtf8(test.advice)));
    // The texts must not show the raw server code, whose digits begin with this run in most of the
    // cases.
    EXPECT_FALSE(text.contains(QStringLiteral("33554"))) << "no bare error number";
  }
}

// The advice follows what really went wrong: a restore onto a full disk
// never blames the backup (the backup program ends every failure with its
// own "Exiting before completion"), a file of this computer names this
// computer's disk, rights are not space.
TEST(ServiceFailureTest, TheAdviceFollowsTheRealCause) {
  // The opening words of the damaged-backup advice. A case whose real cause is something else must
  // not contain them.
  const QString damaged = QStringLiteral("Záložný súbor je poškodený");
  const struct {
    const char* name;
    TServiceTask task;
    std::function<QString(TServiceTask)> text;
    const char* advice;
  } cases[] = {
      {"restore onto a full disk", TServiceTask::Restore,
       [](TServiceTask task) {
         // Uses the same server code as the rights case below. Only the attached errno, ENOSPC
         // here and EACCES there, tells disk-space advice apart from rights advice.
         return ServiceFailureText(task, ServerError(335544344, "I/O error ... No space left on device", {ENOSPC}));
       },
       "Na disku, na ktorom je databáza, nie je dosť voľného miesta. Záložný súbor je v poriadku."},
      {"backup onto a full disk", TServiceTask::Backup,
       [](TServiceTask task) {
         // The same ENOSPC on a local file has to name this computer's disk, not the disk holding
         // the database.
         return ServiceFailureText(
             task, EServiceFileError(QStringLiteral("Zálohu sa nepodarilo zapísať do súboru /z/a.fbk: na disku nie je "
                                                    "voľné miesto."),
                                     ENOSPC));
       },
       "Na disku tohto počítača nie je dosť voľného miesta. Uvoľnite miesto na disku alebo zvoľte iný priečinok"},
      {"no rights on the server", TServiceTask::Restore,
       [](TServiceTask task) {
         return ServiceFailureText(task, ServerError(335544344, "I/O error ... Permission denied", {EACCES}));
       },
       "Databázový server nemá oprávnenie zapisovať do priečinka databázy"},
      {"no rights here", TServiceTask::Backup,
       [](TServiceTask task) { return ServiceFailureText(task, EServiceFileError(QStringLiteral("..."), EACCES)); },
       "Program nemá oprávnenie k súboru alebo priečinku na tomto počítači"},
      {"server gone", TServiceTask::Restore,
       [](TServiceTask task) { return ServiceFailureText(task, ServerError(335544721, "Unable to complete network")); },
       "Spojenie s databázovým serverom sa prerušilo alebo server nie je dostupný"},
      {"damaged backup", TServiceTask::Restore,
       [](TServiceTask task) {
         return ServiceFailureText(task, ServerError(336330797, "expected backup description"));
       },
       "Záložný súbor je poškodený, neúplný alebo nie je zálohou databázy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = c.text(c.task);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.advice))) << text.toStdString();
    // The negative check is skipped only for the case whose expected advice is itself the
    // damaged-backup sentence.
    if (!QString::fromUtf8(c.advice).startsWith(damaged)) {
      EXPECT_FALSE(text.contains(damaged)) << text.toStdString();
    }
  }
}

// The state a restore left the database in is the sentence the user reads first.
TEST(ServiceFailureTest, AGivenOutcomeTakesThePlaceOfTheTasksSentence) {
  // The overload taking an exception_ptr and an outcome puts the outcome first, directly followed
  // by the connection-lost advice, and ends with the server's text.
  const std::exception_ptr error = std::make_exception_ptr(ServerError(335544726, "Error reading data"));
  const QString text = ServiceFailureText(TServiceTask::Restore, error, QStringLiteral("Databáza bola vrátená."));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Databáza bola vrátená. Spojenie s databázovým serverom sa prerušilo")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("Error reading data")));
}

// A service whose server cannot be reached (not running, refusing the
// connection) is told so, not as a connection lost during the work.
TEST(ServiceFailureTest, AServerThatCannotBeReachedIsToldAsSuch) {
  TIBServices services;
  // The port comes from FreePort, so no server answers there and the connection is refused.
  services.SetServerOf(QStringLiteral("127.0.0.1/%1:/data/Vimek.fdb").arg(FreePort()));
  services.SetUserName(QStringLiteral("SYSDBA"));
  services.SetPassword(QStringLiteral("heslo"));
  try {
    // The call must throw an EIBError; if it returns, the test records a failure.
    services.Statistics(QStringLiteral("/data/Vimek.fdb"));
    ADD_FAILURE() << "a service ran without a server";
  } catch (const EIBError& error) {
    const QString text = ServiceFailureText(TServiceTask::Statistics, error);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Štatistiku databázy sa nepodarilo zistiť. Databázový server nie je "
                                               "dostupný")))
        << text.toStdString();
    // An unreachable server must not be described with the interrupted-connection wording.
    EXPECT_FALSE(text.contains(QStringLiteral("prerušilo"))) << text.toStdString();
  }
}

} // namespace
