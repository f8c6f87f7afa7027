#pragma once
#include "core/Exception.h"
#include "db/RestoreNote.h"
#include <QtCore/QString>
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
//   (RestoringSuffix) and opened, which proves it complete; whatever goes
//   wrong there touches nothing else, and the copy is dropped in any case;
// - a local file is replaced by renaming the copy over it, which is all or
//   nothing, while the engine of this process still holds the file, so no
//   other program can have opened it meanwhile;
// - on a server, which offers no renaming, a safety backup of the database is
//   streamed into the workstation's folder (SafetySuffix, its owner's only),
//   then the backup file is restored over the database, which brings it back
//   online. Should that fail, the safety backup is restored over it, waiting
//   for a server that went away to come back.
// A note in the workstation's folder (PendingSuffix, TRestoreNote) tells what
// is under way from the shutdown to the end; each step is noted, durably,
// before it starts, and a note is replaced whole or not at all. A killed
// program, a power cut or a server that does not come back in time leaves it,
// and the next start of the program finishes the work (FinishInterrupted);
// until then the database stays shut. The server keeps no file of the
// program's: the copy is dropped whatever the outcome.
class TDatabaseRestore {
public:
  static const QString RestoringSuffix, SafetySuffix, PendingSuffix;
  // Lines of the restore's own in the service's output: the database is
  // closed to others; the backup replaces it (on a server).
  static const QString ClosedLine, ReplacingLine;

  // `services` reaches the database's server; `connectionName` is the name
  // the program connects with, `file` the file the server knows it by;
  // `workFolder` is the workstation's private folder (the backup folder).
  TDatabaseRestore(TIBServices& services, QString connectionName, QString file, QString userName, QString password,
                   QString workFolder);

  // `backup` is read twice on a server: it must seek. Throws ERestoreFailed
  // when the database was not replaced.
  void Run(QIODevice& backup);

  // How long a server that went away meanwhile is waited for.
  int BringBackWaitMs = 120000;

  // The safety backup of the database in the workstation's folder.
  QString SafetyBackup() const;

  enum class TFinished {
    Nothing,            // no note of this database
    Reopened,           // the database was untouched and is open again
    BroughtBack,        // on a server: brought back from the safety backup
    Restored,           // a local file: the restore had put the copy in place
    RestoredOrUntouched // a local file, the note unreadable: whole, one or the other
  };
  // Whether a restore of the database left its note in the folder: any note
  // of its file name but one that names another database.
  static bool Interrupted(const QString& connectionName, const QString& workFolder);
  // Finishes what an interrupted restore of the database left (the next
  // start of the program). A database is brought online only when it is
  // known to be the untouched original or a finished restore: one the backup
  // may have begun to replace (the note says so, or cannot be read and a
  // safety backup of the restore is there) is brought back from the safety
  // backup; the copy and an unfinished safety backup are removed. Waits
  // BringBackWaitMs for a server that is away; throws ERestoreFailed
  // (LeftShut or Lost) with the cause when that cannot be done, the note kept.
  TFinished FinishInterrupted();
  // After FinishInterrupted: the note could not be read whole.
  bool NoteUnreadable() const { return noteUnreadable_; }

private:
  void RunOnLocalFile(QIODevice& backup);
  void RunOnServer(QIODevice& backup);
  void RestoreCopy(QIODevice& backup);
  // Restores the stream over `target`; a service that names an error in its
  // output without raising it fails here too.
  void RestoreInto(QIODevice& backup, const QString& target);
  void TakeSafetyBackup();
  // Brings the shut database online again, waiting for a server that went
  // away; false when it did not come back in time.
  bool Reopen();
  bool BringBack();
  // Runs `step` until it succeeds or, past the wait, fails for good.
  bool RetryWhileServerAway(const std::function<void()>& step, int waitMs);
  [[noreturn]] void StopUntouched(std::exception_ptr cause);
  TFinished FinishOnServer(TRestoreNote::TPhase phase);
  TFinished FinishOnLocalFile(TRestoreNote::TPhase phase) const;
  void WritePending(TRestoreNote::TPhase phase);
  void RemovePending();
  // Removes a file of the workstation's folder before the restore starts.
  void RemoveWorkFile(const QString& path);
  QString PendingFile() const;
  // A line of the restore's own into the service's output.
  void Say(const QString& line);
  // Deletes a copy that may be left, whether it opens or not; tries again
  // for `waitMs` while the server still holds it.
  void Discard(int waitMs = 0);
  void OpenAndClose(const QString& file);
  QString ConnectionTo(const QString& file) const;
  bool Remote() const;

  TIBServices& services_;
  QString connectionName_, file_, userName_, password_, workFolder_;
  // The last failure of a step tried again while the server was away.
  std::exception_ptr lastError_;
  bool noteUnreadable_ = false;
};

// Refuses a connection to a database that is shut down (restored or closed
// for maintenance, a half-restored one too): it is not for work. Throws
// EDatabaseNotOnline and closes the connection.
void RefuseUnlessOnline(TIBDatabase& database);

// A restore that did not replace the database: whether the database stayed
// as it was, stopped by another user who connected meanwhile, was brought
// back from the safety backup, waits shut for the next start of the program
// (the server gone), or is left half restored until then.
class ERestoreFailed : public Exception {
public:
  enum class TState { Untouched, OtherUser, BroughtBack, LeftShut, Lost };
  ERestoreFailed(TState state, std::exception_ptr cause, QString safetyBackup = {});

  TState State() const { return state_; }
  // The error that stopped the restore.
  const std::exception_ptr& Cause() const { return cause_; }
  // Where on this computer the safety backup lies (for Lost).
  const QString& SafetyBackup() const { return safetyBackup_; }

private:
  TState state_;
  std::exception_ptr cause_;
  QString safetyBackup_;
};
