/*
 * Builds the user-facing Slovak text for a failed database service task: a sentence on what
 * failed, a cause with advice, then the error's own detail under a label. The cause depends on the
 * exception's dynamic type and, for server errors, on the codes the error carries. The checks run
 * in a fixed order and the first match wins. The exception_ptr overload rethrows to reach the
 * std::exception overload and falls back to the what-failed sentence for anything else.
 */
#include "app/ServiceFailure.h"
#include "db/IBError.h"
#include <QtCore/QList>
#include <algorithm>

namespace {

// The server's error codes of the causes the user can do something about.
const QList<int> loginRefused = {335544472};
const QList<int> databaseBusy = {335544528, 335544784, 335544351, 335544345, 335544510};
// The backup program of the server reports with codes of its own facility.
constexpr int kBackupFacilityFirst = 336330752, kBackupFacilityLast = 336331775;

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
  // Reached only for a value outside the listed tasks, which gives an empty sentence.
  return {};
}

// True when any code of the first list appears in the second.
bool HasAny(const QList<int>& codes, const QList<int>& wanted) {
  for (const int code : codes)
    if (wanted.contains(code)) return true;
  return false;
}

QString CauseAndAdvice(TServiceTask task, const std::exception& error) {
  // A non-server error gets one of two general advices: file trouble on this computer for
  // EServiceFileError, otherwise a plain retry.
  const auto* serverError = dynamic_cast<const EIBInterBaseError*>(&error);
  if (!serverError)
    return dynamic_cast<const EServiceFileError*>(&error)
               ? QStringLiteral("Súbor na tomto počítači sa nepodarilo zapísať alebo prečítať. Skontrolujte miesto "
                                "na disku a prístup k priečinku a činnosť zopakujte.")
               : QStringLiteral("Skúste činnosť zopakovať; ak chyba pretrváva, obráťte sa na správcu programu.");
  // The main error code is put in front so that it is tested together with the other codes the
  // error carries.
  QList<int> codes = serverError->ErrorCodes();
  codes.prepend(serverError->IBErrorCode());
  // Connection loss is tested before any code list, so it wins even when a login or busy code is
  // also present.
  if (IsConnectionLost(*serverError))
    return QStringLiteral("Spojenie s databázovým serverom sa prerušilo alebo server nie je dostupný. Skontrolujte, "
                          "či server beží a je dostupný zo siete, a činnosť zopakujte.");
  if (HasAny(codes, loginRefused))
    return QStringLiteral("Server odmietol prihlásenie. Skontrolujte meno a heslo v nastaveniach programu.");
  if (HasAny(codes, databaseBusy))
    return QStringLiteral("Databázu práve používa iný užívateľ alebo je uzavretá pre údržbu. Požiadajte ostatných "
                          "užívateľov o ukončenie programu a činnosť zopakujte.");
  // A code in the backup facility range picks between the next two causes. On a restore it blames
  // the backup file; on any other task it points to reading the database, as a failed validation
  // or sweep does.
  const bool backupProgram = std::any_of(
      codes.begin(), codes.end(), [](int code) { return code >= kBackupFacilityFirst && code <= kBackupFacilityLast; });
  if (backupProgram && task == TServiceTask::Restore)
    return QStringLiteral("Záložný súbor je poškodený, neúplný alebo nie je zálohou databázy. Obnovte databázu z "
                          "inej, úplnej zálohy.");
  if (backupProgram || task == TServiceTask::Validation || task == TServiceTask::Sweep)
    return QStringLiteral("Databázu sa nepodarilo prečítať celú. Spustite kontrolu databázy v servisnej konzole a "
                          "činnosť zopakujte; ak chyba pretrváva, obráťte sa na správcu databázového servera.");
  return QStringLiteral("Skúste činnosť zopakovať; ak chyba pretrváva, obráťte sa na správcu databázového servera.");
}

} // namespace

QString ServiceFailureText(TServiceTask task, const std::exception& error, const QString& whatHappened) {
  // The library Exception's message is preferred to what(), and either one is trimmed before it is
  // shown.
  const auto* known = dynamic_cast<const Exception*>(&error);
  const QString detail = (known ? known->Message() : QString::fromUtf8(error.what())).trimmed();
  const QString label = dynamic_cast<const EIBInterBaseError*>(&error) ? QStringLiteral("Text chyby od servera:")
                                                                       : QStringLiteral("Podrobnosti:");
  // A non-empty whatHappened replaces the per-task sentence. Layout: sentence, space, advice,
  // blank line, label, newline, detail.
  return (whatHappened.isEmpty() ? WhatFailed(task) : whatHappened) + QLatin1Char(' ') + CauseAndAdvice(task, error) +
         QStringLiteral("\n\n") + label + QLatin1Char('\n') + detail;
}

QString ServiceFailureText(TServiceTask task, const std::exception_ptr& error, const QString& whatHappened) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return ServiceFailureText(task, failure, whatHappened);
  } catch (...) {
    // An exception not derived from std::exception gives no cause or detail, so only the
    // what-failed sentence is returned.
    return (whatHappened.isEmpty() ? WhatFailed(task) : whatHappened);
  }
}
