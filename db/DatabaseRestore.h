#pragma once
#include "core/Exception.h"
#include "db/RestoreNote.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <exception>
#include <functional>

class QIODevice;
class TIBDatabase;
class TIBServices;

// Puts a database back from a backup file of this computer. Nobody is thrown
// off, nobody attaches while it runs, and the database is never left half
// restored for anyone to work on:
// - the database is shut down first, which is refused while anyone is
//   attached (the caller asks only while nobody else is; this closes the
//   moment between), so a workstation that connected meanwhile stops the
//   restore with its work kept; from then on everyone who tries to attach is
//   refused with the shutdown error (TDatabaseErrorCause::ShutDown);
// - the backup is restored under a new name beside the database
//   (RestoringSuffix) and opened, which proves it complete, and judged to be
//   this program's database at a version it can open or upgrade
//   (JudgeProgramDatabase); whatever goes wrong there, another program's
//   backup or a newer version's among it, touches nothing else, and the copy
//   is dropped in any case;
// - a local file is replaced by renaming the copy over it, which is all or
//   nothing, while the engine of this process still holds the file, so no
//   other program can have opened it meanwhile;
// - on a server, which offers no renaming, a safety backup of the database is
//   streamed into the workstation's folder (NewSafetySuffix, its owner's
//   only), then the backup file is restored over the database, which brings
//   it online only once it is complete. Should that fail, the safety backup
//   is restored over it, waiting for a server that went away to come back.
//   The safety backup of an earlier restore (SafetySuffix) stays as it is
//   until this restore has finished; then this one's takes its name.
// A note in the workstation's folder (PendingSuffix, TRestoreNote) tells what
// is under way from the shutdown to the end; each step is noted, durably,
// before it starts, and a note is replaced whole or not at all. A killed
// program, a power cut or a server that does not come back in time leaves it,
// and the next start of the program finishes the work (FinishInterrupted);
// until then the database stays shut. A finished restore is never undone:
// the next start believes the note's last step only together with the
// database's own state. The server keeps no file of the program's: the copy
// is dropped whatever the outcome.
class TDatabaseRestore {
public:
  static const QString RestoringSuffix, SafetySuffix, NewSafetySuffix, PendingSuffix;
  // Lines of the restore's own in the service's output: the database is
  // closed to others; the backup replaces it (on a server); the database is
  // restored and online.
  static const QString ClosedLine, ReplacingLine, RestoredLine;
  // The line that names the safety backup of a finished restore on a server.
  static QString SafetyKeptLine(const QString& safetyBackup);

  // `services` reaches the database's server; `connectionName` is the name
  // the program connects with, `file` the file the server knows it by;
  // `workFolder` is the workstation's private folder (the backup folder).
  TDatabaseRestore(TIBServices& services, QString connectionName, QString file, QString userName, QString password,
                   QString workFolder);

  // `backup` is read twice on a server: it must seek. Throws ERestoreFailed
  // when the database was not replaced. Returns once it was, also when a
  // file of the folder could not be settled (Unsettled()).
  void Run(QIODevice& backup);

  // How long a server that went away meanwhile is waited for.
  int BringBackWaitMs = 120000;
  // How long the start waits for the server to tell the database's state.
  int MonitoringWaitMs = 5000;
  // The schema version the program supports: a backup of a newer one is
  // refused.
  int SupportedVersion;

  // The safety backup of the database in the workstation's folder: the
  // database as it was before the last restore that finished.
  QString SafetyBackup() const;
  // The safety backup of a restore under way: the database before it.
  QString NewSafetyBackup() const;
  // The safety backups of the database in the folder (a restore's under
  // way, the last finished one's, and those put aside), newest first.
  static QStringList SafetyBackups(const QString& connectionName, const QString& workFolder);
  // Whether `fileName` is a name the restore gives files of its own in the
  // workstation's folder (a safety backup, under way, finished or set
  // aside; a note), of any database, in any letter case (a FAT stick's):
  // it replaces and removes them itself, so no backup of the user's may
  // take one.
  static bool IsWorkFileName(const QString& fileName);
  // After Run, FinishInterrupted or a failure: why a file of the folder (the
  // note, a safety backup) could not be removed or renamed, in Slovak; empty
  // when all is settled. The next start of the program settles it.
  const QString& Unsettled() const { return unsettled_; }

  enum class TFinished {
    Nothing,            // no note of this database
    NothingDone,        // the restore had stopped with the database untouched and online
    Reopened,           // the database was untouched and is open again
    BroughtBack,        // on a server: brought back from the safety backup
    Restored,           // the restore had finished
    RestoredOrUntouched // whole and online, but the note does not tell whether restored
  };
  // Whether a restore of the database left its note in the folder: any note
  // of its file name but one that names another database.
  static bool Interrupted(const QString& connectionName, const QString& workFolder);
  // Finishes what an interrupted restore of the database left (the next
  // start of the program). A database is brought online only when it is
  // known to be the untouched original or a finished restore; one that is
  // online (the server's restore brings it online only once complete) is
  // left as it is. One the backup may have begun to replace (the note says
  // so, or cannot be read and the restore's safety backup is there) and that
  // is not online is brought back from the safety backup, but never while
  // anyone is attached to it: those attached are named when the server lets
  // them be read (a shut database may admit a single administrator's
  // attachment, which nobody else can then see). The copy and an unfinished
  // safety backup are removed. Waits BringBackWaitMs for a server that is
  // away, its attach included; throws ERestoreFailed (LeftShut, Lost or
  // HeldByOthers) with the cause when that cannot be done, the note kept.
  TFinished FinishInterrupted();
  // After FinishInterrupted: the note could not be read whole.
  bool NoteUnreadable() const { return noteUnreadable_; }

private:
  // What the start finds of the database on the server.
  enum class TState { Online, Shut, NotWhole, Unreachable };
  struct TProbe {
    TState State = TState::Unreachable;
    QStringList Others; // other attachments to a shut database
  };

  void RunOnLocalFile(QIODevice& backup);
  void RunOnServer(QIODevice& backup);
  // A note left in the folder stops a restore before it starts.
  void RefuseWhileNoteLeft() const;
  // Restores the copy and proves it whole and the program's database.
  void RestoreCopy(QIODevice& backup);
  // Restores the stream over `target`; a service that names an error in its
  // output without raising it fails here too.
  void RestoreInto(QIODevice& backup, const QString& target);
  void TakeSafetyBackup();
  // After the database was replaced: the safety backup takes its name, the
  // note goes; false (Unsettled) when a file could not be settled.
  bool SettleRestored();
  // Brings the shut database online again, waiting for a server that went
  // away; false when it did not come back in time.
  bool Reopen();
  bool BringBack();
  TProbe Probe();
  // Runs `step` until it succeeds or, past the wait, fails for good.
  bool RetryWhileServerAway(const std::function<void()>& step, int waitMs);
  [[noreturn]] void StopUntouched(std::exception_ptr cause);
  TFinished FinishOnServer(TRestoreNote::TPhase phase);
  TFinished FinishOnLocalFile(TRestoreNote::TPhase phase) const;
  void WritePending(TRestoreNote::TPhase phase);
  // Removes the note; false (Unsettled) when it could not.
  bool RemovePending();
  // Removes a file of the folder when it is there; false (Unsettled) when it
  // could not.
  bool RemoveSettling(const QString& path);
  // Keeps a safety backup of a restore that is over under a name of its own,
  // so that the one of NewSafetyBackup's name is always the restore's under
  // way; false (Unsettled) when it could not.
  bool SetNewSafetyBackupAside();
  void Unsettle(const QString& text);
  // Removes a file of the workstation's folder before the restore starts.
  void RemoveWorkFile(const QString& path);
  QString PendingFile() const;
  // A line of the restore's own into the service's output.
  void Say(const QString& line);
  // Deletes a copy that may be left, whether it opens or not; tries again
  // for `waitMs` while the server still holds it.
  void Discard(int waitMs = 0);
  // Opens the file as the restore's login, refusing a database that is shut.
  void OpenOnline(TIBDatabase& database, const QString& file);
  void OpenAndClose(const QString& file);
  // Opens the restored copy, and refuses it (EProgramDatabaseRefused) where
  // it is not the program's database at a version it can open or upgrade.
  void JudgeCopy(const QString& copy);
  QString ConnectionTo(const QString& file) const;
  bool Remote() const;

  TIBServices& services_;
  QString connectionName_, file_, userName_, password_, workFolder_;
  // The last failure of a step tried again while the server was away.
  std::exception_ptr lastError_;
  bool noteUnreadable_ = false;
  QString unsettled_;
};

// Refuses a connection to a database that is shut down (restored or closed
// for maintenance, a half-restored one too): it is not for work. Throws
// EDatabaseNotOnline and closes the connection.
void RefuseUnlessOnline(TIBDatabase& database);

// A restore that did not replace the database: whether the database stayed
// as it was, stopped by another user who connected meanwhile, refused as the
// backup holds no database the program can take (Cause() is an
// EProgramDatabaseRefused), was brought
// back from the safety backup, waits shut for the next start of the program
// (the server gone), is left half restored until then, or, at the next
// start, is left half restored while others are attached to it.
class ERestoreFailed : public Exception {
public:
  enum class TState { Untouched, OtherUser, NotProgramsDatabase, BroughtBack, LeftShut, Lost, HeldByOthers };
  ERestoreFailed(TState state, std::exception_ptr cause, QString safetyBackup = {});

  TState State() const { return state_; }
  // The error that stopped the restore.
  const std::exception_ptr& Cause() const { return cause_; }
  // Where on this computer the safety backup lies (for Lost, HeldByOthers).
  const QString& SafetyBackup() const { return safetyBackup_; }
  // Who else is attached to the database (for HeldByOthers); empty when the
  // server would not let it be read.
  const QStringList& Others() const { return others_; }
  ERestoreFailed& WithOthers(QStringList others);
  // Why a file of the folder could not be settled (TDatabaseRestore::Unsettled).
  const QString& Unsettled() const { return unsettled_; }
  ERestoreFailed& WithUnsettled(QString unsettled);

private:
  TState state_;
  std::exception_ptr cause_;
  QString safetyBackup_, unsettled_;
  QStringList others_;
};
