#include "db/DatabaseErrorMessage.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/ReferenceRefusal.h"
#include "db/SqlComplexity.h"
#include "platform/base/ProgramResources.h"
#include <QtCore/QStringList>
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

TDatabaseErrorMessage ForeignKeyRefusal(const EIBInterBaseError& error) {
  const TReferenceRefusal refusal = ReferenceRefusal(error.ConstraintName());
  return Reported(Kind::RecordReferred, refusal.Number, {Warning(refusal.Text)});
}

QString ServerTextDetail(const QString& message) {
  return QStringLiteral("\r\n\r\nText chyby od servera:\r\n") + message.trimmed();
}

// What was interrupted and what comes next: a read changed nothing; a
// change cut off in a statement is undone by the server; a commit may have
// reached it before the connection went. The program attaches again at the
// next action (TIBDatabase::ReconnectWhenLost), and a dialog keeps what was
// typed into it.
TDatabaseErrorMessage ConnectionLostMessage(const EIBInterBaseError& error) {
  const QString lost = error.EndedHere() ? QStringLiteral("Databázový server neodpovedal ani na zastavenie činnosti, "
                                                          "preto program spojenie s ním ukončil")
                                         : QStringLiteral("Spojenie s databázovým serverom sa prerušilo");
  const QString again =
      QStringLiteral("Program sa k serveru pripojí znova pri ďalšej činnosti: skontrolujte, či server "
                     "beží a je dostupný zo siete, a činnosť zopakujte.");
  QString text;
  if (error.DuringRead())
    text = lost +
           QStringLiteral(" pri čítaní údajov, údaje sa nenačítali celé; nič sa pritom neukladalo ani "
                          "nemenilo. ") +
           again;
  else if (error.DuringCommit())
    text = lost +
           QStringLiteral(" práve pri ukladaní zmeny: server ju mohol ešte prijať. Údaje zadané v okne zostali. ") +
           again + QStringLiteral(" Skôr ako zmenu uložíte znova, overte si, či sa už neuložila.");
  else
    text = lost +
           QStringLiteral(", činnosť sa nedokončila a server jej rozpracované zmeny vráti späť. Údaje zadané v "
                          "okne zostali. ") +
           again;
  return Reported(Kind::ConnectionLost, error.IBErrorCode(), {Error(text + ServerTextDetail(error.Message()))});
}

// A call the user stopped while the server was slow to answer: the server
// stopped it and its unit of work was rolled back.
TDatabaseErrorMessage StoppedMessage(const EIBInterBaseError& error) {
  const QString text =
      error.DuringRead()
          ? QStringLiteral("Čítanie údajov ste zastavili skôr, ako ho databázový server dokončil; nič sa pritom "
                           "nezmenilo.")
          : QStringLiteral("Činnosť ste zastavili skôr, ako ju databázový server dokončil; nič z nej sa neuložilo. "
                           "Údaje zadané v okne zostali, činnosť môžete zopakovať.");
  return Reported(Kind::Stopped, error.IBErrorCode(), {Warning(text)});
}

// An attach that did not reach the server: nothing was begun, so nothing
// is to be checked; what to look at, the server's text below.
TDatabaseErrorMessage ServerUnreachableMessage(const EIBInterBaseError& error) {
  return Reported(Kind::ServerUnreachable, error.IBErrorCode(),
                  {Error(QStringLiteral("Databázový server nie je dostupný: nebeží, odmieta spojenie alebo neodpovedá, "
                                        "preto sa k databáze nedá pripojiť. Skontrolujte, či server beží a je "
                                        "dostupný zo siete, a činnosť zopakujte.") +
                         ServerTextDetail(error.Message()))});
}

// A unique key or index the program has no numbered message for: the key
// named, with what to do. A primary key (PK_ in this schema) clashes when a
// new row took a key its table already has: the table's generator lags
// behind its rows, which the service form's generator check puts right.
TDatabaseErrorMessage UnnamedDuplicate(const EIBInterBaseError& error, bool index) {
  const QString name = error.ConstraintName();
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

// A name to put after a word of the message: with a space before it, or
// nothing when the server named nothing.
QString AfterWord(const QString& name) { return name.isEmpty() ? name : QLatin1Char(' ') + name; }

// A column as the server names it ("TABLE"."COLUMN") or as a statement's
// parameter does (COLUMN), for the user: "COLUMN tabuľky TABLE".
QString ColumnName(const QString& name) {
  const QStringList parts = QString(name).remove(QLatin1Char('"')).split(QLatin1Char('.'));
  return parts.size() == 2 ? QStringLiteral("%1 tabuľky %2").arg(parts[1], parts[0]) : parts.join(QLatin1Char('.'));
}

// A row the database's own rules refused: what to put right, the server's
// text below.
TDatabaseErrorMessage Refusal(Kind kind, const EIBInterBaseError& error, const QString& text) {
  return Reported(kind, error.IBErrorCode(),
                  {Error(QStringLiteral("Databáza odmietla zápis: ") + text + ServerTextDetail(error.Message()))});
}

TDatabaseErrorMessage TextTooLongRefusal(const EIBInterBaseError& error) {
  const QString name = error.ConstraintName();
  return Refusal(Kind::TextTooLong, error,
                 (name.isEmpty()
                      ? QStringLiteral("zadaný text je dlhší, ako jeho stĺpec pripúšťa.")
                      : QStringLiteral("text pre stĺpec %1 je dlhší, ako stĺpec pripúšťa.").arg(ColumnName(name))) +
                     QStringLiteral(" Skráťte ho a zápis zopakujte."));
}

// An exception that a trigger or procedure of the database raised: its name
// and, in the server's text, its message.
TDatabaseErrorMessage DatabaseRefusal(const EIBInterBaseError& error) {
  return Reported(
      TDatabaseErrorKind::Other, error.IBErrorCode(),
      {Error(QStringLiteral("Databáza činnosť odmietla výnimkou %1, zmena sa neuložila.").arg(error.ConstraintName()) +
             ServerTextDetail(error.Message()))});
}

// A state of the database that stops any work on it: what it is, the
// server's text below.
TDatabaseErrorMessage DatabaseState(Kind kind, const EIBInterBaseError& error, const QString& text) {
  return Reported(kind, error.IBErrorCode(), {Error(text + ServerTextDetail(error.Message()))});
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
  // Refused before it was sent: nothing to undo, nothing of the server's.
  if (const auto* busy = dynamic_cast<const EIBServerBusy*>(&error))
    return Reported(Kind::ServerBusy, kServerBusyReported, {Warning(busy->Message())});
  const auto* serverError = dynamic_cast<const EIBInterBaseError*>(&error);
  if (!serverError) return {};
  const QString& message = serverError->Message();
  // The numbered messages of the server's errors are named by their codes.
  namespace C = IBErrorCodes;
  using Class = TServerErrorClass;
  switch (ServerErrorClass(*serverError)) {
  case Class::None: // nothing to tell by: the application's handler reports it
    return {};
  case Class::ConnectionLost:
    return ConnectionLostMessage(*serverError);
  case Class::Unreachable:
    return ServerUnreachableMessage(*serverError);
  case Class::DiskFull:
    return DatabaseState(Kind::DiskFull, *serverError,
                         QStringLiteral("Na disku databázy nie je voľné miesto, zmena sa neuložila. Požiadajte správcu "
                                        "servera o uvoľnenie miesta a činnosť zopakujte."));
  case Class::NoAccess:
  case Class::FileMissing:
  case Class::FileError:
    return Reported(Kind::WrongPath, C::IoError,
                    {Error(ProgramResources::DatabaseErrorDialogText(C::IoError)), Error(message)});
  case Class::LoginRefused:
    return Reported(Kind::LoginRefused, -1, {Warning(ProgramResources::DatabaseErrorDialogText(C::Login))});
  case Class::NotPermitted:
    return DatabaseState(Kind::NotPermitted, *serverError,
                         QStringLiteral("Prihlasovacie meno programu nemá v databáze právo na túto činnosť, nič sa "
                                        "nezmenilo. Požiadajte správcu databázy, aby mu práva pridelil, alebo v "
                                        "nastaveniach programu zadajte meno, ktoré ich má."));
  case Class::ObjectInUse:
    return Reported(Kind::ObjectInUse, C::ObjectInUse,
                    {Error(ProgramResources::DatabaseErrorDialogText(C::ObjectInUse)), Error(message)});
  case Class::DatabaseInUse:
    return DatabaseState(Kind::DatabaseInUse, *serverError,
                         QStringLiteral("Databázu drží iný program alebo na nej práve pracujú iní užívatelia, "
                                        "činnosť sa nedokončila. Počkajte, kým skončia, a činnosť zopakujte."));
  case Class::RowConflict:
    return Reported(Kind::LockConflict, C::LockConflict,
                    {Error(ProgramResources::DatabaseErrorDialogText(C::LockConflict))});
  case Class::ShutDown:
    return DatabaseState(Kind::DatabaseShutDown, *serverError,
                         QStringLiteral("Databáza je uzavretá: práve sa obnovuje zo zálohy alebo prebieha jej údržba, "
                                        "činnosť sa nedokončila. Zopakujte ju, keď správca databázu sprístupní."));
  case Class::Damaged:
    return DatabaseState(Kind::DatabaseDamaged, *serverError,
                         QStringLiteral("Databáza je poškodená, činnosť sa nedokončila. Nepracujte s ňou ďalej a "
                                        "obráťte sa na správcu programu."));
  case Class::RequestTooLarge:
    return Reported(Kind::StatementTooComplex, serverError->IBErrorCode(),
                    {Error(StatementTooComplexText() + ServerTextDetail(message))});
  case Class::ReferenceMissing:
    return Reported(Kind::ReferenceMissing, 1019, {Warning(ProgramResources::NumberedMessageDialogText(1019))});
  case Class::ForeignKey:
    return ForeignKeyRefusal(*serverError);
  case Class::UniqueKey:
    if (TDatabaseErrorMessage named = ByName(Kind::DuplicateKey, message,
                                             {{"UK_E_POVOLENKY_ROK_CISLO_TYP", 2001},
                                              {"UK_C_CLENOV_PRERUSENE_ROKY_ROK", 2005},
                                              {"UK_C_DRUHY_DOKLADOV_ROK_SKRATKA", 2007}});
        named.Kind != Kind::NotReported)
      return named;
    return UnnamedDuplicate(*serverError, false);
  case Class::UniqueIndex:
    return UnnamedDuplicate(*serverError, true);
  case Class::CheckConstraint:
    return Refusal(Kind::CheckRefused, *serverError,
                   QStringLiteral("údaje nespĺňajú podmienku%1, ktorú databáza kladie na záznam. Opravte zadané "
                                  "údaje a zápis zopakujte.")
                       .arg(AfterWord(serverError->ConstraintName())));
  case Class::MissingValue:
    return Refusal(Kind::ValueMissing, *serverError,
                   QStringLiteral("stĺpec%1 musí mať vyplnenú hodnotu. Vyplňte ju a zápis zopakujte.")
                       .arg(AfterWord(ColumnName(serverError->ConstraintName()))));
  case Class::InvalidValue:
    return Refusal(Kind::ValueRefused, *serverError,
                   QStringLiteral("hodnotu stĺpca%1 jeho podmienka nepripúšťa. Opravte ju a zápis zopakujte.")
                       .arg(AfterWord(ColumnName(serverError->ConstraintName()))));
  case Class::TextTooLong:
    return TextTooLongRefusal(*serverError);
  case Class::DatabaseException:
    if (TDatabaseErrorMessage permits =
            ByName(Kind::RecordFromPermits, message, {{"ERR_003", 2004}, {"ERR_002", 2004}});
        permits.Kind != Kind::NotReported)
      return permits;
    return DatabaseRefusal(*serverError);
  case Class::InvalidStatement:
    return Reported(Kind::InvalidStatement, C::DynamicSql,
                    {Error(ProgramResources::DatabaseErrorDialogText(C::DynamicSql) + message)});
  case Class::Cancelled:
    return StoppedMessage(*serverError);
  case Class::ValidationFound:
  case Class::BackupUnreadable:
  case Class::ModeAlreadySet:
  case Class::Other:
    break;
  }
  return OtherError(serverError->IBErrorCode(), message);
}
