/*
 * Keeps the user's yes or no for each database and login, valid only while the same template stays
 * loaded. BeginTemplate sets the template's identity, and Agreed answers from that store or asks
 * through the engine's message box. Both the template and the answer keys are SHA-256 digests.
 */
#include "reports/engine/rpConnectionConsent.h"
#include "reports/engine/rpGlobals.h"
#include <QtCore/QCryptographicHash>

namespace {

// The message box's "mb_" flags and answer.
constexpr int kYesNo = 4, kQuestionIcon = 32, kSecondButtonDefault = 0x100, kAnsweredYes = 6;

// A digest of the parts, each length-prefixed so no two lists give the same bytes.
QByteArray Digest(const QStringList& parts) {
  // With the length prefix, {"ab","c"} hashes "2:ab1:c" and {"a","bc"} hashes "1:a2:bc", so the
  // two lists differ.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const QString& part : parts) {
    const QByteArray bytes = part.toUtf8();
    hash.addData(QByteArray(QByteArray::number(bytes.size()) + ':'));
    hash.addData(bytes);
  }
  return hash.result();
}

} // namespace

QString rpConnectionQuestion(const QString& templateName, const QString& database, const QString& user) {
  return QStringLiteral("Šablóna „%1“ sa chce pripojiť k databáze „%2“ ako používateľ „%3“.\n\n"
                        "Šablóna tak môže údaje tejto databázy čítať aj meniť. Povoliť pripojenie?")
      .arg(templateName, database, user);
}

void TrpConnectionConsents::BeginTemplate(const QString& fileName, const QByteArray& content) {
  // The identity joins the file name with the hex digest of the loaded bytes, so the same file
  // with changed content counts as another template.
  const QByteArray identity =
      Digest({fileName, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex())});
  // Loading the same template again keeps the answers already given.
  if (identity == template_) return;
  answers_.clear();
  template_ = identity;
}

void TrpConnectionConsents::Clear() {
  answers_.clear();
  template_.clear();
}

bool TrpConnectionConsents::Agreed(const QString& templateName, const QString& database, const QString& user,
                                   const QStringList& params) {
  // The key covers the database and every login parameter, so a changed password or role asks
  // again. The template name is not part of the key.
  const QByteArray key = Digest(QStringList{database} + params);
  if (const auto answer = answers_.constFind(key); answer != answers_.cend()) return *answer;
  const auto& ask = rpGlobals().MessageBox;
  // Without a message box the refusal is not stored, so a box installed later still gets to ask.
  if (!ask) return false;
  const bool agreed = ask(rpConnectionQuestion(templateName, database, user), QStringLiteral("Pripojenie k databáze"),
                          kYesNo | kQuestionIcon | kSecondButtonDefault) == kAnsweredYes;
  // A "No" is stored as well as a "Yes", so a refusal is not asked again for this template.
  answers_.insert(key, agreed);
  return agreed;
}
