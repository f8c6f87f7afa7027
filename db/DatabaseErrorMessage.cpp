#include "db/DatabaseErrorMessage.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/ReferenceRefusal.h"
#include "db/SqlComplexity.h"
#include "platform/base/ProgramResources.h"
#include <initializer_list>
#include <utility>

namespace {

using Kind = TDatabaseErrorKind;

TDatabaseErrorMessage Reported(Kind kind, int reported, QList<TDatabaseErrorNotice> notices) {
  return {kind, std::move(notices), reported};
}

TDatabaseErrorNotice Error(const QString& text) { return {text, false}; }
TDatabaseErrorNotice Warning(const QString& text) { return {text, true}; }

using Rule = std::pair<const char*, int>; // constraint or exception name, message number

// The first rule whose name occurs in the server's message (case-sensitive)
// gives the numbered message; nothing reported when none matches.
TDatabaseErrorMessage ByName(Kind kind, const QString& message, std::initializer_list<Rule> rules) {
  for (const auto& [name, number] : rules)
    if (message.contains(QLatin1String(name)))
      return Reported(kind, number, {Error(ProgramResources::NumberedMessageDialogText(number))});
  return {};
}

// The status code that follows a foreign-key violation of a row whose
// referenced record does not exist (deleted by another workstation meanwhile).
constexpr int kReferencedRecordMissing = 335544838;

TDatabaseErrorMessage ForeignKeyRefusal(const EIBInterBaseError& error) {
  if (error.ErrorCodes().contains(kReferencedRecordMissing))
    return Reported(Kind::ReferenceMissing, 1019, {Warning(ProgramResources::NumberedMessageDialogText(1019))});
  const TReferenceRefusal refusal = ReferenceRefusal(error.ConstraintName());
  return Reported(Kind::RecordReferred, refusal.Number, {Warning(refusal.Text)});
}

QString ServerTextDetail(const QString& message) {
  return QStringLiteral("\r\n\r\nText chyby od servera:\r\n") + message.trimmed();
}

// What was interrupted: a read changed nothing, a change may or may not
// have reached the database before the connection went.
TDatabaseErrorMessage ConnectionLostMessage(const EIBInterBaseError& error) {
  const QString advice = QStringLiteral("Skontrolujte, či server beží a je dostupný zo siete, potom program ukončite "
                                        "a spustite znova");
  const QString text =
      error.DuringRead()
          ? QString(QStringLiteral("Spojenie s databázovým serverom sa prerušilo pri čítaní údajov, údaje sa "
                                   "nenačítali celé; nič sa pritom neukladalo ani nemenilo. ") +
                    advice + QLatin1Char('.'))
          : QString(QStringLiteral("Spojenie s databázovým serverom sa prerušilo, činnosť sa nedokončila. ") + advice +
                    QStringLiteral("; zmenu, ktorú ste práve ukladali, si po spustení overte."));
  return Reported(Kind::ConnectionLost, error.IBErrorCode(), {Error(text + ServerTextDetail(error.Message()))});
}

// A unique key or index the program has no numbered message for: the key
// named, with what to do. A primary key (PK_ in this schema) clashes when a
// new row took a key its table already has: the table's generator lags
// behind its rows, which the service form's generator check puts right.
TDatabaseErrorMessage UnnamedDuplicate(const EIBInterBaseError& error) {
  const QString name = error.ConstraintName();
  const bool index = error.IBErrorCode() == IBErrorCodes::UniqueIndex;
  QString text = QStringLiteral("Databáza odmietla zápis: rovnakú hodnotu %1 %2 už má iný záznam.")
                     .arg(index ? QStringLiteral("jedinečného indexu") : QStringLiteral("kľúča"), name);
  if (name.startsWith(QLatin1String("PK_")))
    text += QStringLiteral(" Nový záznam dostal číslo, ktoré už v tabuľke je: číslovanie jej záznamov zaostáva. "
                           "Správca ho napraví kontrolou generátorov v servisných funkciách programu; činnosť potom "
                           "zopakujte.");
  else
    text += QStringLiteral(" Zmeňte zadanú hodnotu alebo použite záznam, ktorý ju už má.");
  return Reported(TDatabaseErrorKind::DuplicateKey, error.IBErrorCode(),
                  {Error(text + ServerTextDetail(error.Message()))});
}

// An exception that a trigger or procedure of the database raised: its name
// and, in the server's text, its message.
TDatabaseErrorMessage DatabaseRefusal(const EIBInterBaseError& error) {
  return Reported(
      TDatabaseErrorKind::Other, error.IBErrorCode(),
      {Error(QStringLiteral("Databáza činnosť odmietla výnimkou %1, zmena sa neuložila.").arg(error.ConstraintName()) +
             ServerTextDetail(error.Message()))});
}

// Any other server error: its code in Slovak, the server's text below.
TDatabaseErrorMessage OtherError(int code, const QString& message) {
  return Reported(Kind::Other, code,
                  {Error(QStringLiteral("Databáza odmietla vykonať požadovanú činnosť (chyba %1).").arg(code) +
                         ServerTextDetail(message))});
}

} // namespace

TDatabaseErrorMessage DatabaseErrorMessage(const std::exception& error) {
  // Told as the engine's own refusal of such a statement is.
  if (const auto* tooComplex = dynamic_cast<const EIBStatementTooComplex*>(&error))
    return Reported(Kind::StatementTooComplex, IBErrorCodes::WordedByEngine, {Error(tooComplex->Message())});
  const auto* serverError = dynamic_cast<const EIBInterBaseError*>(&error);
  if (!serverError) return {};
  const int code = serverError->IBErrorCode();
  const QString& message = serverError->Message();
  switch (DatabaseErrorCause(error)) {
  case TDatabaseErrorCause::ServerGone:
    return ConnectionLostMessage(*serverError);
  case TDatabaseErrorCause::DiskFull:
    return Reported(Kind::Other, code,
                    {Error(QStringLiteral("Na disku databázy nie je voľné miesto, zmena sa neuložila. Požiadajte "
                                          "správcu servera o uvoľnenie miesta a činnosť zopakujte.") +
                           ServerTextDetail(message))});
  default:
    break;
  }
  namespace C = IBErrorCodes;
  switch (code) {
  case C::IoError:
    return Reported(Kind::WrongPath, code, {Error(ProgramResources::DatabaseErrorDialogText(code)), Error(message)});
  case C::ObjectInUse:
    return Reported(Kind::ObjectInUse, code, {Error(ProgramResources::DatabaseErrorDialogText(code)), Error(message)});
  case C::LockConflict:
    return Reported(Kind::LockConflict, code, {Error(ProgramResources::DatabaseErrorDialogText(code))});
  case C::ForeignKey:
    return ForeignKeyRefusal(*serverError);
  case C::Login:
    return Reported(Kind::LoginRefused, -1, {Warning(ProgramResources::DatabaseErrorDialogText(code))});
  case C::DatabaseException:
    if (TDatabaseErrorMessage permits =
            ByName(Kind::RecordFromPermits, message, {{"ERR_003", 2004}, {"ERR_002", 2004}});
        permits.Kind != Kind::NotReported)
      return permits;
    return DatabaseRefusal(*serverError);
  case C::DynamicSql:
    return Reported(Kind::InvalidStatement, code, {Error(ProgramResources::DatabaseErrorDialogText(code) + message)});
  case C::WordedByEngine:
    if (message.contains(QLatin1String("request size limit exceeded")))
      return Reported(Kind::StatementTooComplex, code, {Error(StatementTooComplexText() + ServerTextDetail(message))});
    return OtherError(code, message);
  case C::UniqueKey:
    if (TDatabaseErrorMessage named = ByName(Kind::DuplicateKey, message,
                                             {{"UK_E_POVOLENKY_ROK_CISLO_TYP", 2001},
                                              {"UK_C_CLENOV_PRERUSENE_ROKY_ROK", 2005},
                                              {"UK_C_DRUHY_DOKLADOV_ROK_SKRATKA", 2007}});
        named.Kind != Kind::NotReported)
      return named;
    return UnnamedDuplicate(*serverError);
  case C::UniqueIndex:
    return UnnamedDuplicate(*serverError);
  case 0: // nothing to tell by: the application's handler reports it
    return {};
  default:
    return OtherError(code, message);
  }
}
