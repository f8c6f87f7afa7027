#include "reports/engine/rpConnectionConsent.h"
#include "reports/engine/rpGlobals.h"

namespace {

// The message box's "mb_" flags and answer.
constexpr int kYesNo = 4, kQuestionIcon = 32, kSecondButtonDefault = 0x100, kAnsweredYes = 6;

} // namespace

QString rpConnectionQuestion(const QString& templateName, const QString& database, const QString& user) {
  return QStringLiteral("Šablóna „%1“ sa chce pripojiť k databáze „%2“ ako používateľ „%3“.\n\n"
                        "Šablóna tak môže údaje tejto databázy čítať aj meniť. Povoliť pripojenie?")
      .arg(templateName, database, user);
}

bool TrpConnectionConsents::Agreed(const QString& templateName, const QString& database, const QString& user) {
  const QString key = database + QLatin1Char('\n') + user;
  if (const auto answer = answers_.constFind(key); answer != answers_.cend()) return *answer;
  const auto& ask = rpGlobals().MessageBox;
  if (!ask) return false;
  const bool agreed = ask(rpConnectionQuestion(templateName, database, user), QStringLiteral("Pripojenie k databáze"),
                          kYesNo | kQuestionIcon | kSecondButtonDefault) == kAnsweredYes;
  answers_.insert(key, agreed);
  return agreed;
}
