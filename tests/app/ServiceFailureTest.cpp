/*
 * Tests how a failed database service task is turned into a message for the user. Each case builds
 * the message from a task and an error, either a server error with one code or a file error. The
 * message must start with the task's Slovak sentence, give advice, and put the error's own text
 * last. A given outcome sentence replaces the task's opening sentence.
 */
#include "app/ServiceFailure.h"
#include "db/IBError.h"
#include <gtest/gtest.h>

namespace {

// The code is passed both as the error's code and as the only entry of its code list, so the
// message can be chosen from either.
EIBInterBaseError ServerError(int code, const char* text) {
  return EIBInterBaseError(QString::fromUtf8(text), code, -902, {}, {code});
}

// Every failure of a service reads as Slovak: what failed, what to do, and
// the server's own text only as the detail below.
TEST(ServiceFailureTest, EachFailureSaysWhatFailedWhatToDoAndTheServersText) {
  // begins is the required opening, advice a phrase that must appear, and detail the error text
  // that must follow the advice.
  struct Case {
    TServiceTask task;
    std::function<QString(TServiceTask)> text;
    const char* begins;
    const char* advice;
    const char* detail;
  };
  // Builds a case's text producer for a server error with the given code and text.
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
      {TServiceTask::Restore, server(336330835, "expected backup description record"), "Obnovenie databázy zlyhalo.",
       "Záložný súbor je poškodený, neúplný alebo nie je zálohou databázy", "expected backup description record"},
      {TServiceTask::Statistics, server(335544472, "Your user name and password are not defined."),
       "Štatistiku databázy sa nepodarilo zistiť.", "Server odmietol prihlásenie",
       "Your user name and password are not defined."},
      {TServiceTask::Validation, server(335544528, "database /d/x.fdb shutdown"), "Údržba (kontrola) databázy zlyhala",
       "Databázu práve používa iný užívateľ", "database /d/x.fdb shutdown"},
      {TServiceTask::Sweep, server(335544333, "internal Firebird consistency check"), "Čistenie databázy zlyhalo",
       "Spustite kontrolu databázy", "internal Firebird consistency check"},
      {TServiceTask::Properties, server(335544333, "bug check"), "Nastavenie databázy sa nepodarilo zmeniť.",
       "obráťte sa na správcu databázového servera", "Text chyby od servera:\nbug check"},
      {TServiceTask::Backup,
       [](TServiceTask task) {
         // A file error is introduced by "Podrobnosti:" instead of the heading used for server
         // text.
         return ServiceFailureText(task, EServiceFileError(QStringLiteral("Zálohu sa nepodarilo zapísať: plný disk")));
       },
       "Zálohovanie databázy zlyhalo", "Skontrolujte miesto na disku", "Podrobnosti:\nZálohu sa nepodarilo zapísať"},
  };
  for (const Case& test : cases) {
    const QString text = test.text(test.task);
    // Prints the whole message when any check in this iteration fails.
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(test.begins)));
    EXPECT_TRUE(text.contains(QString::fromUtf8(test.advice)));
    // The detail comes last, after the Slovak sentences, never in their place.
    const qsizetype detail = text.indexOf(QString::fromUtf8(test.detail));
    // A missing detail gives -1, which also fails this check, so it checks that the detail is
    // present as well as its place.
    EXPECT_GT(detail, text.indexOf(QString::fromUtf8(test.advice)));
    // None of the messages may contain the digits 33554, with which several of the codes above
    // begin.
    EXPECT_FALSE(text.contains(QStringLiteral("33554"))) << "no bare error number";
  }
}

// The state a restore left the database in is the sentence the user reads first.
TEST(ServiceFailureTest, AGivenOutcomeTakesThePlaceOfTheTasksSentence) {
  const std::exception_ptr error = std::make_exception_ptr(ServerError(335544726, "Error reading data"));
  // The given outcome is the first sentence, the advice follows after one space, and the server's
  // text still ends the message.
  const QString text = ServiceFailureText(TServiceTask::Restore, error, QStringLiteral("Databáza bola vrátená."));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Databáza bola vrátená. Spojenie s databázovým serverom sa prerušilo")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("Error reading data")));
}

} // namespace
