/*
 * Builds the Slovak message shown when a server service task fails, in three parts: what failed,
 * the likely cause with advice, and the error's own text as a detail. WhatFailed gives the default
 * first sentence for each task. CauseAndAdvice classifies the exception with DatabaseErrorCause
 * and hands file causes to FileCause, whose wording depends on whether the file is on this
 * computer (an EServiceFileError) or beside the database. Detail appends the message under a
 * label. The exception_ptr overloads rethrow the stored exception to get at its std::exception.
 */
#include "forms/ServiceFailure.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"

namespace {

QString WhatFailed(TServiceTask task) {
  switch (task) {
  case TServiceTask::Backup:
    return QStringLiteral("Zálohovanie databázy zlyhalo, záloha nevznikla. Predchádzajúci záložný súbor tohto mena "
                          "zostal taký, aký bol.");
  case TServiceTask::Restore:
    return QStringLiteral("Obnovenie databázy zlyhalo. Databáza programu zostala taká, aká bola pred obnovením.");
  case TServiceTask::Validation:
    return QStringLiteral("Údržba (kontrola) databázy zlyhala, nebola vykonaná.");
  case TServiceTask::Sweep:
    return QStringLiteral("Čistenie databázy zlyhalo, nebolo vykonané.");
  case TServiceTask::Statistics:
    return QStringLiteral("Štatistiku databázy sa nepodarilo zistiť.");
  case TServiceTask::Properties:
    return QStringLiteral("Nastavenie databázy sa nepodarilo zmeniť.");
  }
  // Reached only for a value outside the enumerators, such as an integer cast to TServiceTask;
  // every named task returns inside the switch.
  return {};
}

// The words for a cause that lies in a file: on this computer (a backup
// file of the workstation) or beside the database.
QString FileCause(TDatabaseErrorCause cause, bool workstation, TServiceTask task) {
  switch (cause) {
  case TDatabaseErrorCause::DiskFull:
    // Joins three pieces: where the disk is full, then a sentence that the backup file is fine
    // (Restore only), then advice for that location. A workstation Backup, for example, gets the
    // workstation's first and last sentences and nothing between.
    return (workstation ? QStringLiteral("Na disku tohto počítača nie je dosť voľného miesta. ")
                        : QStringLiteral("Na disku, na ktorom je databáza, nie je dosť voľného miesta. ")) +
           (task == TServiceTask::Restore ? QStringLiteral("Záložný súbor je v poriadku. ") : QString()) +
           (workstation ? QStringLiteral("Uvoľnite miesto na disku alebo zvoľte iný priečinok a činnosť zopakujte.")
                        : QStringLiteral("Uvoľnite miesto na disku databázy (správca servera) a činnosť zopakujte."));
  case TDatabaseErrorCause::NoAccess:
    return workstation ? QStringLiteral("Program nemá oprávnenie k súboru alebo priečinku na tomto počítači. "
                                        "Skontrolujte prístupové práva k priečinku záloh a činnosť zopakujte.")
                       : QStringLiteral("Databázový server nemá oprávnenie zapisovať do priečinka databázy. "
                                        "Správca servera musí upraviť prístupové práva k priečinku databázy.");
  // From CauseAndAdvice this is reached only for FileMissing, since DiskFull and NoAccess have
  // their own cases.
  default:
    return workstation ? QStringLiteral("Priečinok alebo súbor na tomto počítači neexistuje. Skontrolujte "
                                        "priečinok záloh a názov súboru a činnosť zopakujte.")
                       : QStringLiteral("Súbor databázy alebo jeho priečinok neexistuje. Skontrolujte cestu "
                                        "k databáze v nastaveniach programu.");
  }
}

QString CauseAndAdvice(TServiceTask task, const std::exception& error) {
  const TDatabaseErrorCause cause = DatabaseErrorCause(error);
  // The location comes from the exception's dynamic type, not from the cause, so the same cause
  // can get workstation or server wording.
  const bool workstation = dynamic_cast<const EServiceFileError*>(&error) != nullptr;
  switch (cause) {
  case TDatabaseErrorCause::DiskFull:
  case TDatabaseErrorCause::NoAccess:
  case TDatabaseErrorCause::FileMissing:
    return FileCause(cause, workstation, task);
  case TDatabaseErrorCause::ServerGone:
    return QStringLiteral("Spojenie s databázovým serverom sa prerušilo alebo server nie je dostupný. Skontrolujte, "
                          "či server beží a je dostupný zo siete, a činnosť zopakujte.");
  case TDatabaseErrorCause::ServerUnreachable:
    return QStringLiteral("Databázový server nie je dostupný: nebeží, odmieta spojenie alebo neodpovedá. "
                          "Skontrolujte, či server beží a je dostupný zo siete, a činnosť zopakujte.");
  case TDatabaseErrorCause::LoginRefused:
    return QStringLiteral("Server odmietol prihlásenie. Skontrolujte meno a heslo v nastaveniach programu.");
  case TDatabaseErrorCause::NotPermitted:
    return QStringLiteral("Prihlasovacie meno programu nemá v databáze na túto činnosť právo. Vykonať ju musí správca "
                          "databázy alebo užívateľ, ktorému ho pridelil.");
  case TDatabaseErrorCause::InUse:
    return QStringLiteral("Databázu práve používa iný užívateľ. Požiadajte ostatných užívateľov o ukončenie "
                          "programu a činnosť zopakujte.");
  case TDatabaseErrorCause::ShutDown:
    return QStringLiteral("Databáza je uzavretá: práve sa obnovuje zo zálohy alebo prebieha jej údržba. Počkajte na "
                          "jej dokončenie a činnosť zopakujte.");
  case TDatabaseErrorCause::BackupUnreadable:
    // BackupUnreadable gets its own advice only for Restore; for any other task it breaks out to
    // the closing advice.
    if (task == TServiceTask::Restore)
      return QStringLiteral("Záložný súbor je poškodený, neúplný alebo nie je zálohou databázy. Obnovte databázu z "
                            "inej, úplnej zálohy.");
    break;
  // These causes always end at the closing advice to check the database.
  case TDatabaseErrorCause::Damaged:
  case TDatabaseErrorCause::ValidationFound:
    break;
  case TDatabaseErrorCause::None:
  case TDatabaseErrorCause::Other:
    // The order matters: a workstation file error wins over both causes, None then gets the
    // generic advice, and Other gets the server-administrator advice except for Validation and
    // Sweep, which break out to the closing advice.
    if (workstation)
      return QStringLiteral("Súbor na tomto počítači sa nepodarilo zapísať alebo prečítať. Skontrolujte miesto na "
                            "disku a prístup k priečinku a činnosť zopakujte.");
    if (cause == TDatabaseErrorCause::None)
      return QStringLiteral("Skúste činnosť zopakovať; ak chyba pretrváva, obráťte sa na správcu programu.");
    if (task != TServiceTask::Validation && task != TServiceTask::Sweep)
      return QStringLiteral("Skúste činnosť zopakovať; ak chyba pretrváva, obráťte sa na správcu databázového "
                            "servera.");
    break;
  }
  // Shared closing advice for every case that breaks out of the switch instead of returning.
  return QStringLiteral("Databázu sa nepodarilo prečítať celú. Spustite kontrolu databázy v servisnej konzole a "
                        "činnosť zopakujte; ak chyba pretrváva, obráťte sa na správcu databázového servera.");
}

} // namespace

namespace {

// Uses Message() for the program's own Exception type and what() read as UTF-8 for any other
// std::exception, trimmed either way. The label names the server as the source only for an
// EIBInterBaseError. The text starts with two newlines so that it sits below an empty line when
// appended.
QString Detail(const std::exception& error) {
  const auto* known = dynamic_cast<const Exception*>(&error);
  const QString detail = (known ? known->Message() : QString::fromUtf8(error.what())).trimmed();
  const QString label = dynamic_cast<const EIBInterBaseError*>(&error) ? QStringLiteral("Text chyby od servera:")
                                                                       : QStringLiteral("Podrobnosti:");
  return QStringLiteral("\n\n%1\n%2").arg(label, detail);
}

} // namespace

QString ServiceFailureText(TServiceTask task, const std::exception& error, const QString& whatHappened) {
  // An empty whatHappened is replaced by the task's own sentence; the parts are joined by one
  // space, and Detail brings its own line breaks.
  return (whatHappened.isEmpty() ? WhatFailed(task) : whatHappened) + QLatin1Char(' ') + CauseAndAdvice(task, error) +
         Detail(error);
}

QString ServiceFailureText(TServiceTask task, const std::exception_ptr& error, const QString& whatHappened) {
  try {
    // Rethrowing is how the stored exception's type is recovered; an object that is not a
    // std::exception yields the first sentence alone, with no cause or detail.
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return ServiceFailureText(task, failure, whatHappened);
  } catch (...) {
    return (whatHappened.isEmpty() ? WhatFailed(task) : whatHappened);
  }
}

QString ServiceFailureDetail(const std::exception_ptr& error) {
  try {
    // A null pointer is not rethrown, so it and any non-std exception give an empty detail.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return Detail(failure);
  } catch (...) {
  }
  return {};
}
