#pragma once
#include "core/ui/Form.h"
#include "forms/ServiceFailure.h"
#include <QtCore/QStringList>
#include <exception>
#include <functional>

class ERestoreFailed;
class QPlainTextEdit;
class TIBDatabase;
class TIBEdit;
class TIBServices;
class TQPLBtn;
class TUxFormPlacement;

// Makes the folder and its missing parents, each readable by its owner only.
bool MakePrivateFolder(const QString& path);
// At the start of the program, before it connects: finishes a restore of
// `database` that this workstation left unfinished (its note in the backup
// folder `workFolder`), telling the user what was done. False, the user told,
// when it cannot be finished yet (the server away): the program must not
// connect then.
bool FinishInterruptedRestore(const QString& database, const QString& userName, const QString& password,
                              const QString& workFolder);

// The safety backups of a restore on this computer (paths of
// TDatabaseRestore::SafetyBackups) with what each holds and when it was made,
// for the user; empty when there is none. `restoreFinished`: the last restore
// finished but its files could not all be settled, so a safety backup still
// under the name of one under way (TDatabaseRestore::NewSafetySuffix) holds
// the database before that finished restore, and the one of SafetySuffix the
// database before the restore before it.
QString SafetyBackupsText(const QStringList& backups, bool restoreFinished = false);
// What the user does about a file of the backup folder a restore could not
// settle (TDatabaseRestore::Unsettled).
QString UnsettledRestoreText(const QString& unsettled);

// Backs the program's database up into a file of the backup folder on this
// computer, or restores it from such a file, through the server's services,
// showing the service's output line by line. The server sends the backup over
// the connection and takes the restore from it, so the folder is this
// workstation's wherever the server runs. The connection is closed while a
// service runs and opened again afterwards, except after a restore left the
// database shut for the next start. A backup that would replace a file asks
// first, naming it and when it was written, and refuses the names the
// program keeps for files of its own; it is written under its name with
// UnfinishedBackupSuffix, readable by its owner only, and renamed only once
// complete (WriteBackupFile); the leftover of an interrupted one is removed,
// the user told, when the form opens or the next backup starts. A restore
// refuses such a file, asks first, refuses while other users are connected,
// and replaces the database only with a completely restored copy that is
// this program's database at a version it can open or upgrade, nobody
// attaching meanwhile (TDatabaseRestore). Every failure is told in Slovak
// with its cause, what to do, and the server's text.
class TfrmZalohovanie : public TForm {
  Q_OBJECT
public:
  // The default file name offered when none is stored.
  static const QString DefaultFileName;

  // Works on the given connection (the main window's when null).
  explicit TfrmZalohovanie(QWidget* owner = nullptr, TIBDatabase* database = nullptr);
  ~TfrmZalohovanie() override;

  // The folder text, one separator and the file name text.
  QString FullBackupFileName() const;

  void FormCreate();
  void btnZalohujClick();
  void btnObnovClick();

  // Opens the connection again after a service; the default is ReopenConnection.
  std::function<void()> Reconnect;
  // How long a restore waits for a server that went away (TDatabaseRestore).
  int BringBackWaitMs = 120000;

  TIBEdit *eAdresar, *eSubor;
  QPlainTextEdit* mPriebeh;
  TQPLBtn *btnZalohuj, *btnObnov;
  TUxFormPlacement* fp;

protected:
  void FormClose(TCloseAction& action) override;
  bool FormKeyDown(QKeyEvent* event) override;

private:
  // Runs one service with the connection closed and the form disabled, and
  // reports its outcome; true when it succeeded.
  // A failure is told in Slovak with the server's text as a detail.
  bool RunService(TServiceTask task, const std::function<void(TIBServices&, const QString& database)>& service);
  QString RestoreFailureText(const ERestoreFailed& failure) const;
  // Why the backup file was refused: it holds no database this program can
  // take (EProgramDatabaseRefused), and what to do.
  QString NotProgramsDatabaseText(const std::exception_ptr& cause) const;
  // A file name the program gives files of its own in the backup folder,
  // which it replaces and removes itself, is refused for a backup, told.
  bool RefuseProgramsOwnName();
  // Whether the backup may be written to `backupFile`: no file is there, or
  // the user agreed to replace the one there, named with when it was
  // written; its drive asked off the window's thread.
  bool MayReplaceBackup(const QString& backupFile);
  // The safety backups of `database` in the backup folder, as a paragraph to
  // add to a message; empty for a local file (SafetyBackupsText).
  QString SafetyBackupsOf(const QString& database, bool restoreFinished = false) const;
  bool EnsureBackupFolder();
  // The restore replaces the database for everyone: false, told, while
  // others are attached, or where this login cannot see whether they are.
  bool NobodyElseAttached();
  // The backup would be written over the program's own database file.
  bool IsTheProgramsDatabase(const QString& backupFile) const;
  QString UnfinishedFileName() const;
  // Removes the leftover of an interrupted backup to the chosen file and says so.
  void RemoveUnfinishedBackup();
  void AppendLine(const QString& line);

  TIBDatabase* database_;
  QStringList output_;
};
