#include "db/DatabaseRestore.h"
#include "db/BackupFile.h"
#include "db/ConnectionDeadline.h"
#include "db/ConnectionString.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBServices.h"
#include "db/IBTransaction.h"
#include "db/ProgramDatabase.h"
#include "db/RestoreNote.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "platform/base/ProgramVersion.h"
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <optional>

namespace {

constexpr int kPageSize = 8192, kRetryPollMs = 500;
// How long a database another workstation holds for a moment (its program
// attaching to see that it is shut) is waited for when it is brought back.
constexpr int kBusyWaitMs = 10000;

// The service's verbose output names an error it did not raise.
bool ErrorLine(const QString& line) {
  return line.contains(QLatin1String("ERROR:")) || line.contains(QLatin1String("Exiting before completion"));
}

// A step that failed because someone else holds the database: the
// shutdown refused, the database shut while the backup program attaches, a
// database in use that could not be replaced.
// The cause of a failure caught as a whole; None for one of no known kind.
TDatabaseErrorCause CauseOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return DatabaseErrorCause(failure);
  } catch (...) {
  }
  return TDatabaseErrorCause::None;
}

bool OtherUserHolds(const std::exception_ptr& error) {
  const TDatabaseErrorCause cause = CauseOf(error);
  return cause == TDatabaseErrorCause::InUse || cause == TDatabaseErrorCause::ShutDown;
}

// Why a restore stopped before it touched the database.
ERestoreFailed::TState StoppedState(const std::exception_ptr& cause) {
  if (OtherUserHolds(cause)) return ERestoreFailed::TState::OtherUser;
  try {
    std::rethrow_exception(cause);
  } catch (const EProgramDatabaseRefused&) {
    return ERestoreFailed::TState::NotProgramsDatabase;
  } catch (...) {
  }
  return ERestoreFailed::TState::Untouched;
}

// The server stopped or not reached: it may be back in a while.
bool ServerAway(const std::exception& error) {
  const TDatabaseErrorCause cause = DatabaseErrorCause(error);
  return cause == TDatabaseErrorCause::ServerGone || cause == TDatabaseErrorCause::ServerUnreachable;
}

// Gives `copy`, beside the database file `live`, the permissions of `live`.
// Returns 0 or the system's error number.
int TakeDatabaseMode(const QString& copy, const QString& live) {
  // A database that is missing leaves the copy the mode it was made with.
  if (!QFileInfo::exists(live)) return 0;
  TFolder folder;
  QString name;
  if (const int error = folder.ResolveFile(live, name)) return error;
  return TakeOutputFileMode(folder, QFileInfo(copy).fileName(), name);
}

// A database file nobody can open, which a restore is there to bring back.
bool NoneCanOpen(const std::exception_ptr& error) {
  const TDatabaseErrorCause cause = CauseOf(error);
  return cause == TDatabaseErrorCause::FileMissing || cause == TDatabaseErrorCause::Damaged;
}

} // namespace

const QString TDatabaseRestore::RestoringSuffix = QStringLiteral(".obnova");
const QString TDatabaseRestore::SafetySuffix = QStringLiteral(".pred-obnovou.fbk");
const QString TDatabaseRestore::NewSafetySuffix = QStringLiteral(".pred-obnovou.nova.fbk");
const QString TDatabaseRestore::PendingSuffix = QStringLiteral(".nedokoncene-obnovenie");
const QString TDatabaseRestore::ClosedLine =
    QStringLiteral("Databáza je uzavretá; ostatní užívatelia sa k nej pripoja až po skončení obnovenia.");
const QString TDatabaseRestore::ReplacingLine = QStringLiteral("Obnovená kópia je úplná; nahrádzam ňou databázu.");
const QString TDatabaseRestore::RestoredLine = QStringLiteral("Databáza je obnovená a znova prístupná.");

QString TDatabaseRestore::SafetyKeptLine(const QString& safetyBackup) {
  return QStringLiteral("Databáza pred obnovením je uložená v súbore %1.").arg(QDir::toNativeSeparators(safetyBackup));
}

ERestoreFailed::ERestoreFailed(TState state, std::exception_ptr cause, QString safetyBackup)
    : Exception(QStringLiteral("Obnovenie databázy zlyhalo.")), state_(state), cause_(std::move(cause)),
      safetyBackup_(std::move(safetyBackup)) {}

ERestoreFailed& ERestoreFailed::WithOthers(QStringList others) {
  others_ = std::move(others);
  return *this;
}

ERestoreFailed& ERestoreFailed::WithUnsettled(QString unsettled) {
  unsettled_ = std::move(unsettled);
  return *this;
}

TDatabaseRestore::TDatabaseRestore(TIBServices& services, QString connectionName, QString file, QString userName,
                                   QString password, QString workFolder)
    : SupportedVersion(SupportedSchemaVersion()), services_(services), connectionName_(std::move(connectionName)),
      file_(std::move(file)), userName_(std::move(userName)), password_(std::move(password)),
      workFolder_(std::move(workFolder)) {}

bool TDatabaseRestore::Remote() const { return TIBDatabase::IsRemoteName(connectionName_); }

namespace {

// A file of the workstation's folder named after the database as the program
// connects to it (the server may know it by another name).
QString WorkFile(const QString& workFolder, const QString& connectionName, const QString& suffix) {
  return workFolder + QLatin1Char('/') + QFileInfo(TConnectionString::Parse(connectionName).Path()).completeBaseName() +
         suffix;
}

} // namespace

QString TDatabaseRestore::SafetyBackup() const { return WorkFile(workFolder_, connectionName_, SafetySuffix); }

QString TDatabaseRestore::NewSafetyBackup() const { return WorkFile(workFolder_, connectionName_, NewSafetySuffix); }

QStringList TDatabaseRestore::SafetyBackups(const QString& connectionName, const QString& workFolder) {
  // SafetySuffix, NewSafetySuffix and the names SetNewSafetyBackupAside gives.
  const QString safety = WorkFile(workFolder, connectionName, SafetySuffix);
  const QFileInfo pattern(safety);
  const QString wildcard = pattern.completeBaseName() + QStringLiteral("*.") + pattern.suffix();
  QStringList backups;
  for (const QFileInfo& file : QDir(pattern.path()).entryInfoList({wildcard}, QDir::Files | QDir::Hidden, QDir::Time))
    backups << file.filePath();
  return backups;
}

bool TDatabaseRestore::IsWorkFileName(const QString& fileName) {
  // SafetySuffix, NewSafetySuffix, the dated names SetNewSafetyBackupAside
  // gives, and PendingSuffix.
  static const QRegularExpression safety(
      QRegularExpression::escape(SafetySuffix.chopped(QStringLiteral(".fbk").size())) +
          QStringLiteral("(\\..*)?\\.fbk$"),
      QRegularExpression::CaseInsensitiveOption);
  const QString name = QFileInfo(fileName).fileName();
  return safety.match(name).hasMatch() || name.endsWith(PendingSuffix, Qt::CaseInsensitive);
}

QString TDatabaseRestore::PendingFile() const { return WorkFile(workFolder_, connectionName_, PendingSuffix); }

void TDatabaseRestore::Run(QIODevice& backup) {
  if (Remote())
    RunOnServer(backup);
  else
    RunOnLocalFile(backup);
}

void TDatabaseRestore::RefuseWhileNoteLeft() const {
  // Its restore is settled by the next start; a new note would hide what it says.
  if (!QFileInfo::exists(PendingFile())) return;
  throw ERestoreFailed(
      ERestoreFailed::TState::Untouched,
      std::make_exception_ptr(EServiceFileError(
          QStringLiteral("V priečinku záloh zostal záznam %1 o predchádzajúcom obnovení databázy, ktorý program ešte "
                         "neuzavrel. Ukončite program a spustite ho znova: pri spustení ho uzavrie.")
              .arg(QDir::toNativeSeparators(PendingFile())))));
}

void TDatabaseRestore::RunOnLocalFile(QIODevice& backup) {
  RefuseWhileNoteLeft();
  // The engine of this process keeps the file while the copy is made and
  // renamed over it: no other program can open the database meanwhile.
  TIBDatabase guard;
  guard.SetDatabaseName(connectionName_);
  guard.SetUserName(userName_);
  guard.SetPassword(password_);
  try {
    guard.Open();
  } catch (...) {
    // A file missing or damaged no program can work on: restored as it is.
    if (!NoneCanOpen(std::current_exception()))
      throw ERestoreFailed(OtherUserHolds(std::current_exception()) ? ERestoreFailed::TState::OtherUser
                                                                    : ERestoreFailed::TState::Untouched,
                           std::current_exception());
  }
  WritePending(TRestoreNote::TPhase::Closed);
  Say(ClosedLine);
  try {
    RestoreCopy(backup);
    WritePending(TRestoreNote::TPhase::Replacing);
  } catch (...) {
    StopUntouched(std::current_exception());
  }
  // The restored copy gets the database's permissions, then its name in one step.
  const QString copy = file_ + RestoringSuffix;
  TRenameResult renamed;
  renamed.Error = TakeDatabaseMode(copy, file_);
  if (renamed.Error == 0) renamed = RenameFileDurably(copy, file_, TRenameMode::Replace);
  if (renamed.Error != 0)
    StopUntouched(std::make_exception_ptr(EServiceFileError(
        QStringLiteral("Databázový súbor sa nepodarilo nahradiť: %1").arg(SystemErrorText(renamed.Error)),
        renamed.Error)));
  // Replaced, but a crash could still bring the earlier file back.
  if (renamed.SyncError != 0)
    Unsettle(QStringLiteral("Nahradenie databázového súboru %1 sa nepodarilo zapísať na disk: %2")
                 .arg(QDir::toNativeSeparators(file_), SystemErrorText(renamed.SyncError)));
  if (guard.Connected()) guard.Close();
  Say(RestoredLine);
  SettleRestored();
}

void TDatabaseRestore::RunOnServer(QIODevice& backup) {
  RefuseWhileNoteLeft();
  // While a note is there, a safety backup of NewSafetyBackup's name is this
  // restore's own: the next start may bring it back whatever is left of the
  // note. One left by a restore that is over is kept under another name; the
  // last finished restore's (SafetyBackup) stays as it is until this one has
  // finished.
  RemoveWorkFile(NewSafetyBackup() + UnfinishedBackupSuffix);
  if (!SetNewSafetyBackupAside())
    throw ERestoreFailed(ERestoreFailed::TState::Untouched, std::make_exception_ptr(EServiceFileError(unsettled_)));
  WritePending(TRestoreNote::TPhase::Closed);
  try {
    services_.ShutDown(file_);
  } catch (...) {
    const std::exception_ptr cause = std::current_exception();
    RemovePending();
    throw ERestoreFailed(OtherUserHolds(cause) ? ERestoreFailed::TState::OtherUser : ERestoreFailed::TState::Untouched,
                         cause)
        .WithUnsettled(unsettled_);
  }
  Say(ClosedLine);
  try {
    RestoreCopy(backup);
    Discard();
    TakeSafetyBackup();
    // On the disk before the step it names: the backup then replaces the database.
    WritePending(TRestoreNote::TPhase::Replacing);
  } catch (...) {
    StopUntouched(std::current_exception());
  }
  std::exception_ptr cause;
  try {
    Say(ReplacingLine);
    if (!backup.seek(0)) throw EServiceFileError(QStringLiteral("Záložný súbor sa nepodarilo čítať znova."));
    RestoreInto(backup, file_);
    OpenAndClose(file_);
  } catch (...) {
    cause = std::current_exception();
  }
  if (!cause) {
    Say(RestoredLine);
    SettleRestored();
    return;
  }
  // Refused because someone attached in the moment before: nothing replaced.
  if (OtherUserHolds(cause)) StopUntouched(cause);
  if (BringBack()) {
    // The database is the safety backup again: the earlier one stays.
    if (RemoveSettling(NewSafetyBackup())) RemovePending();
    throw ERestoreFailed(ERestoreFailed::TState::BroughtBack, cause).WithUnsettled(unsettled_);
  }
  throw ERestoreFailed(ERestoreFailed::TState::Lost, cause, NewSafetyBackup());
}

bool TDatabaseRestore::SettleRestored() {
  // Noted first, so that the next start knows the restore finished should a
  // file below not be settled. When the note cannot be written, the one
  // before stays, and the next start reads the database's state instead.
  WriteFileDurably(PendingFile(), TRestoreNote(connectionName_, file_, TRestoreNote::TPhase::Restored).Text());
  const QString safety = NewSafetyBackup();
  if (Remote() && QFileInfo::exists(safety)) {
    // In one step: the earlier safety backup stays until this one has its name.
    const TRenameResult renamed = RenameFileDurably(safety, SafetyBackup(), TRenameMode::Replace);
    if (renamed.Error != 0 || renamed.SyncError != 0) {
      Unsettle(QStringLiteral("Súbor %1 sa nepodarilo premenovať na %2: %3")
                   .arg(QDir::toNativeSeparators(safety), QFileInfo(SafetyBackup()).fileName(),
                        SystemErrorText(renamed.Error != 0 ? renamed.Error : renamed.SyncError)));
      return false;
    }
  }
  if (Remote() && QFileInfo::exists(SafetyBackup())) Say(SafetyKeptLine(SafetyBackup()));
  return RemovePending();
}

void TDatabaseRestore::StopUntouched(std::exception_ptr cause) {
  if (Remote()) {
    Say(QStringLiteral("Obnovenie sa zastavilo; sprístupňujem databázu v pôvodnom stave."));
    if (!Reopen()) throw ERestoreFailed(ERestoreFailed::TState::LeftShut, cause);
  }
  Discard();
  // This restore's safety backup, when it was made, is the database as it still is.
  if (RemoveSettling(NewSafetyBackup())) RemovePending();
  throw ERestoreFailed(StoppedState(cause), cause).WithUnsettled(unsettled_);
}

void TDatabaseRestore::RestoreCopy(QIODevice& backup) {
  // Over a copy a killed restore may have left.
  RestoreInto(backup, file_ + RestoringSuffix);
  JudgeCopy(file_ + RestoringSuffix);
}

void TDatabaseRestore::RestoreInto(QIODevice& backup, const QString& target) {
  const TIBServices::TLineHandler show = services_.LineHandler();
  QString error;
  services_.SetLineHandler([&](const QString& line) {
    if (error.isEmpty() && ErrorLine(line)) error = line.trimmed();
    if (show) show(line);
  });
  const auto restoreHandler = [&] { services_.SetLineHandler(show); };
  try {
    services_.RestoreFrom(backup, target, roCreate | roReplace, kPageSize, true);
  } catch (...) {
    restoreHandler();
    throw;
  }
  restoreHandler();
  if (!error.isEmpty()) throw EIBError(error);
}

void TDatabaseRestore::TakeSafetyBackup() {
  // The backup's attachment again; the program's workstations see the
  // database shut (RefuseUnlessOnline), anyone who stays keeps it unreplaced.
  services_.AllowAdministrators(file_);
  Say(QStringLiteral("Bezpečnostná záloha databázy: %1").arg(NewSafetyBackup()));
  WriteBackupFile(services_, file_, NewSafetyBackup());
}

bool TDatabaseRestore::RetryWhileServerAway(const std::function<void()>& step, int waitMs) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    try {
      step();
      return true;
    } catch (const std::exception& error) {
      lastError_ = std::current_exception();
      const bool busy = OtherUserHolds(std::current_exception());
      if (!ServerAway(error) && !busy) return false;
      if (waited.hasExpired(busy ? qMax(waitMs, kBusyWaitMs) : waitMs)) return false;
      QThread::msleep(kRetryPollMs);
    }
  }
}

bool TDatabaseRestore::Reopen() {
  return RetryWhileServerAway([this] { services_.BringOnline(file_); }, BringBackWaitMs);
}

bool TDatabaseRestore::BringBack() {
  Say(QStringLiteral("Nahradenie zlyhalo; vraciam databázu z bezpečnostnej zálohy."));
  return RetryWhileServerAway(
      [this] {
        QFile safety(NewSafetyBackup());
        if (!safety.open(QIODevice::ReadOnly))
          throw EServiceFileError(QStringLiteral("Bezpečnostnú zálohu %1 sa nepodarilo otvoriť: %2")
                                      .arg(safety.fileName(), safety.errorString()));
        // Quietly: its lines are not the user's backup's.
        const TIBServices::TLineHandler show = services_.LineHandler();
        services_.SetLineHandler({});
        try {
          services_.RestoreFrom(safety, file_, roCreate | roReplace, kPageSize, false);
        } catch (...) {
          services_.SetLineHandler(show);
          throw;
        }
        services_.SetLineHandler(show);
        OpenAndClose(file_);
      },
      BringBackWaitMs);
}

void TDatabaseRestore::WritePending(TRestoreNote::TPhase phase) {
  const QString note = PendingFile();
  if (const int error = WriteFileDurably(note, TRestoreNote(connectionName_, file_, phase).Text()))
    throw ERestoreFailed(
        ERestoreFailed::TState::Untouched,
        std::make_exception_ptr(EServiceFileError(
            QStringLiteral("Súbor %1 sa nepodarilo zapísať: %2").arg(note, SystemErrorText(error)), error)));
}

bool TDatabaseRestore::RemovePending() {
  // The folder gone counts too: the note is then wherever the folder is.
  if (const int error = RemoveFileDurably(PendingFile()); !StandsDone(error)) {
    Unsettle(QStringLiteral("Záznam o obnovení %1 sa nepodarilo odstrániť: %2")
                 .arg(QDir::toNativeSeparators(PendingFile()), SystemErrorText(error)));
    return false;
  }
  return true;
}

bool TDatabaseRestore::RemoveSettling(const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  if (const int error = RemoveFileDurably(path); !StandsDone(error)) {
    Unsettle(QStringLiteral("Súbor %1 sa nepodarilo odstrániť: %2")
                 .arg(QDir::toNativeSeparators(path), SystemErrorText(error)));
    return false;
  }
  return true;
}

bool TDatabaseRestore::SetNewSafetyBackupAside() {
  const QString safety = NewSafetyBackup();
  const QFileInfo info(safety);
  if (!info.exists()) return true;
  // Named after the time it was made, beside SafetyBackup.
  const QString stem = SafetyBackup().chopped(QFileInfo(SafetyBackup()).suffix().size() + 1) + QLatin1Char('.') +
                       info.lastModified().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  QString aside = stem + QStringLiteral(".fbk");
  for (int n = 2; QFileInfo::exists(aside); ++n)
    aside = stem + QStringLiteral("-%1.fbk").arg(n);
  const TRenameResult renamed = RenameFileDurably(safety, aside, TRenameMode::KeepExisting);
  if (renamed.Error != 0 || renamed.SyncError != 0) {
    Unsettle(QStringLiteral("Súbor %1 sa nepodarilo premenovať: %2")
                 .arg(QDir::toNativeSeparators(safety),
                      SystemErrorText(renamed.Error != 0 ? renamed.Error : renamed.SyncError)));
    return false;
  }
  Say(QStringLiteral("Bezpečnostná záloha z predchádzajúceho obnovenia je teraz v súbore %1.")
          .arg(QDir::toNativeSeparators(aside)));
  return true;
}

void TDatabaseRestore::Unsettle(const QString& text) {
  if (unsettled_.isEmpty()) unsettled_ = text;
}

void TDatabaseRestore::RemoveWorkFile(const QString& path) {
  if (const int error = RemoveFileDurably(path); !StandsDone(error))
    throw ERestoreFailed(
        ERestoreFailed::TState::Untouched,
        std::make_exception_ptr(EServiceFileError(
            QStringLiteral("Súbor %1 sa nepodarilo odstrániť: %2").arg(path, SystemErrorText(error)), error)));
}

namespace {

// What is left of the note of a restore of the database, when there is one.
std::optional<TRestoreNote> ReadNote(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return TRestoreNote::Parse(file.readAll());
}

// A note that names another database of the same file name: not this one's.
bool OtherDatabases(const TRestoreNote& note, const QString& connectionName) {
  return !note.Database().isEmpty() && note.Database() != connectionName;
}

} // namespace

bool TDatabaseRestore::Interrupted(const QString& connectionName, const QString& workFolder) {
  const std::optional<TRestoreNote> note = ReadNote(WorkFile(workFolder, connectionName, PendingSuffix));
  return note && !OtherDatabases(*note, connectionName);
}

TDatabaseRestore::TFinished TDatabaseRestore::FinishInterrupted() {
  const std::optional<TRestoreNote> note = ReadNote(PendingFile());
  if (!note || OtherDatabases(*note, connectionName_)) return TFinished::Nothing;
  noteUnreadable_ = note->Phase() == TRestoreNote::TPhase::Unknown;
  if (!note->File().isEmpty()) file_ = note->File();
  const TFinished finished = Remote() ? FinishOnServer(note->Phase()) : FinishOnLocalFile(note->Phase());
  // The service of the killed program may still be writing its copy.
  Discard(kBusyWaitMs);
  QFile::remove(NewSafetyBackup() + UnfinishedBackupSuffix);
  // A safety backup that could not be settled keeps the note for the next start.
  if (unsettled_.isEmpty()) RemovePending();
  return finished;
}

TDatabaseRestore::TFinished TDatabaseRestore::FinishOnServer(TRestoreNote::TPhase phase) {
  if (phase == TRestoreNote::TPhase::Restored) {
    SettleRestored();
    return TFinished::Restored;
  }
  const TProbe probe = Probe();
  if (probe.State == TState::Unreachable) throw ERestoreFailed(ERestoreFailed::TState::LeftShut, lastError_);
  const bool newSafety = QFileInfo::exists(NewSafetyBackup());
  if (probe.State == TState::Online) {
    // Never shut, or opened again when the restore stopped: the safety
    // backup, if made, is the database as it was then.
    if (phase == TRestoreNote::TPhase::Closed) {
      RemoveSettling(NewSafetyBackup());
      return TFinished::NothingDone;
    }
    // The server's restore brings the database online only once complete:
    // restored, or brought back after a failed replacement. Either way it is
    // whole and may be worked on; its safety backup is kept under another
    // name, the earlier one too.
    SetNewSafetyBackupAside();
    return TFinished::RestoredOrUntouched;
  }
  // The backup may have begun to replace the database only once the safety
  // backup was complete under its name (one of an earlier restore is set
  // aside first): without one the database is untouched; with one and a
  // note that cannot be read, the safety backup is what is known to be whole.
  const bool mayBeTouched =
      phase == TRestoreNote::TPhase::Replacing || (phase == TRestoreNote::TPhase::Unknown && newSafety);
  if (!mayBeTouched) {
    if (!Reopen()) throw ERestoreFailed(ERestoreFailed::TState::LeftShut, lastError_);
    RemoveSettling(NewSafetyBackup());
    return TFinished::Reopened;
  }
  // Their work would be lost: they are named, and the database waits.
  if (!probe.Others.isEmpty())
    throw ERestoreFailed(ERestoreFailed::TState::HeldByOthers, lastError_, NewSafetyBackup()).WithOthers(probe.Others);
  if (!BringBack()) {
    // Refused for another attachment (one the probe could not see: a shut
    // database admits a single administrator's), not for a server away.
    if (OtherUserHolds(lastError_)) {
      const std::exception_ptr refusal = lastError_;
      const QStringList others = Probe().Others;
      throw ERestoreFailed(ERestoreFailed::TState::HeldByOthers, refusal, NewSafetyBackup()).WithOthers(others);
    }
    throw ERestoreFailed(ERestoreFailed::TState::Lost, lastError_, NewSafetyBackup());
  }
  RemoveSettling(NewSafetyBackup());
  return TFinished::BroughtBack;
}

namespace {

// The database's shutdown mode as the server tells it: 0 when online.
int ShutdownMode(TIBQuery& query) {
  query.SetSQL(QStringLiteral("select mon$shutdown_mode from mon$database"));
  query.Open();
  const int mode = query.FieldByNumber(0).AsInteger();
  query.Close();
  return mode;
}

// Whether the database is online; `others` gets who else is attached to it.
bool ReadOnline(TIBDatabase& database, QStringList& others) {
  TIBTransaction transaction(&database, TIBTransactionKind::ReadOnlyReadCommitted);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(&database);
  query.SetTransaction(&transaction);
  const bool online = ShutdownMode(query) == 0;
  query.SetSQL(QStringLiteral("select trim(mon$user), trim(coalesce(mon$remote_address, '')), "
                              "trim(coalesce(mon$remote_process, '')) from mon$attachments "
                              "where mon$attachment_id <> current_connection and mon$system_flag = 0"));
  query.Open();
  for (; !query.Eof(); query.Next()) {
    QString who = query.FieldByNumber(0).AsString();
    if (!query.FieldByNumber(1).AsString().isEmpty()) who += QStringLiteral(" z ") + query.FieldByNumber(1).AsString();
    if (!query.FieldByNumber(2).AsString().isEmpty())
      who += QStringLiteral(" (%1)").arg(QFileInfo(query.FieldByNumber(2).AsString()).fileName());
    others << who;
  }
  transaction.Commit();
  return online;
}

} // namespace

TDatabaseRestore::TProbe TDatabaseRestore::Probe() {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    TProbe probe;
    try {
      TIBDatabase database;
      database.SetDatabaseName(ConnectionTo(file_));
      database.SetUserName(userName_);
      database.SetPassword(password_);
      // A stopped server answers no attach: the wait for a server that is
      // away bounds the attach too.
      database.SetConnectTimeout(std::chrono::ceil<std::chrono::seconds>(
          std::chrono::milliseconds(qMax<qint64>(BringBackWaitMs - waited.elapsed(), 1000))));
      database.Open();
      // The monitoring tables wait for every attachment, also one whose
      // statement the server compiles for minutes: a state not read in time
      // is not known, and nothing is done on a guess.
      TConnectionDeadline deadline(database, std::chrono::milliseconds(MonitoringWaitMs));
      try {
        probe.State = ReadOnline(database, probe.Others) ? TState::Online : TState::Shut;
      } catch (const EIBInterBaseError&) {
        if (!deadline.Disarm()) throw;
      }
      if (deadline.Disarm()) {
        lastError_ = std::make_exception_ptr(EServiceFileError(
            QStringLiteral("Databázový server do %1 s neodpovedal, v akom stave je databáza: jeho prehľad pripojení "
                           "čaká na iné pripojenie, ktoré server zamestnáva.")
                .arg(MonitoringWaitMs / 1000)));
        return {TState::Unreachable, {}};
      }
      database.Close();
      // Another workstation's program holds a shut database only for the
      // moment it takes to see that it is shut.
      if (probe.State == TState::Online || probe.Others.isEmpty() || waited.hasExpired(kBusyWaitMs)) return probe;
    } catch (const std::exception& error) {
      lastError_ = std::current_exception();
      switch (DatabaseErrorCause(error)) {
      case TDatabaseErrorCause::ShutDown:
        return {TState::Shut, {}};
      case TDatabaseErrorCause::ServerGone:
      case TDatabaseErrorCause::ServerUnreachable:
        if (waited.hasExpired(BringBackWaitMs)) return {TState::Unreachable, {}};
        break;
      case TDatabaseErrorCause::InUse:
        if (waited.hasExpired(kBusyWaitMs)) return {TState::NotWhole, {}};
        break;
      default:
        // Missing (dropped by the restore) or damaged.
        return {TState::NotWhole, {}};
      }
    }
    QThread::msleep(kRetryPollMs);
  }
}

TDatabaseRestore::TFinished TDatabaseRestore::FinishOnLocalFile(TRestoreNote::TPhase phase) const {
  // The copy takes the database's name in one step, so the file of the name
  // is whole either way; the copy still there means it has not yet.
  if (phase == TRestoreNote::TPhase::Restored) return TFinished::Restored;
  if (QFileInfo::exists(file_ + RestoringSuffix)) return TFinished::Reopened;
  // Stopped before the copy was made, or the copy dropped when it stopped.
  if (phase == TRestoreNote::TPhase::Closed) return TFinished::NothingDone;
  return phase == TRestoreNote::TPhase::Replacing ? TFinished::Restored : TFinished::RestoredOrUntouched;
}

void TDatabaseRestore::Say(const QString& line) {
  if (services_.LineHandler()) services_.LineHandler()(line);
}

void TDatabaseRestore::Discard(int waitMs) {
  const QString copy = file_ + RestoringSuffix;
  if (!Remote()) {
    QFile::remove(copy);
    return;
  }
  // The server deletes only a database it opens: a copy cut short is first
  // made an empty database of the name, then dropped.
  QElapsedTimer waited;
  waited.start();
  do {
    for (const bool overwrite : {false, true}) {
      try {
        TIBDatabase database;
        database.SetDatabaseName(ConnectionTo(copy));
        database.SetUserName(userName_);
        database.SetPassword(password_);
        if (overwrite)
          database.CreateDatabase(kPageSize, true);
        else
          database.Open();
        database.DropDatabase();
        return;
      } catch (const std::exception& error) {
        // None there, or one the server could not open: overwritten next.
        if (ServerAway(error)) return;
      }
    }
    if (waitMs <= 0) return;
    QThread::msleep(kRetryPollMs);
  } while (!waited.hasExpired(waitMs));
}

void TDatabaseRestore::OpenOnline(TIBDatabase& database, const QString& file) {
  database.SetDatabaseName(ConnectionTo(file));
  database.SetUserName(userName_);
  database.SetPassword(password_);
  database.Open();
  RefuseUnlessOnline(database);
}

void TDatabaseRestore::OpenAndClose(const QString& file) {
  TIBDatabase database;
  OpenOnline(database, file);
  database.Close();
}

void TDatabaseRestore::JudgeCopy(const QString& copy) {
  TIBDatabase database;
  OpenOnline(database, copy);
  TProgramDatabase judged;
  {
    TIBTransaction transaction(&database, TIBTransactionKind::ReadOnlyReadCommitted);
    transaction.StartTransaction();
    TIBQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    // A database the program cannot open would end every start after it.
    judged = JudgeProgramDatabase(query, SupportedVersion);
    transaction.Commit();
  }
  database.Close();
  if (!judged.Opens()) throw EProgramDatabaseRefused(judged);
}

QString TDatabaseRestore::ConnectionTo(const QString& file) const {
  return TConnectionString::Parse(connectionName_).WithPath(file);
}

void RefuseUnlessOnline(TIBDatabase& database) {
  TIBTransaction transaction(&database, TIBTransactionKind::ReadOnlyReadCommitted);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(&database);
  query.SetTransaction(&transaction);
  const int mode = ShutdownMode(query);
  transaction.Commit();
  if (mode == 0) return;
  database.Close();
  throw EDatabaseNotOnline(QStringLiteral("Databáza je uzavretá pre údržbu alebo jej obnovenie zo zálohy ešte "
                                          "neskončilo; pracovať s ňou nie je možné."));
}
