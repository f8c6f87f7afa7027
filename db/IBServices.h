#pragma once
#include <QtCore/QString>
#include <functional>

class QIODevice;

// Options of the backup service.
enum TIBBackupOption { boIgnoreChecksums = 0x01, boIgnoreLimbo = 0x02 };
// Options of the restore service.
enum TIBRestoreOption { roReplace = 0x1000, roCreate = 0x2000 };
// Options of the validation (repair) service.
enum TIBValidateOption {
  voValidateDB = 0x01,
  voSweepDB = 0x02,
  voMendDB = 0x04,
  voCheckDB = 0x10,
  voIgnoreChecksum = 0x20,
  voKillShadows = 0x40,
  voValidateFull = 0x80,
};
// Options of the statistics service; none gives the default report.
enum TIBStatisticsOption { soDataPages = 0x01, soHeaderPages = 0x04, soIndexPages = 0x08, soSystemRelations = 0x10 };

// The server's service manager: backup, restore, statistics, validation and
// database properties. The server name is the server part of a connection
// string ("host", "host/port", "[::1]/port", "inet://host:port"; see
// TConnectionString), so the service manager is reached where the database
// is; an empty server name uses the embedded engine of this process. Each
// call attaches, runs the service to its end, passing each line of its output
// to the line handler, and detaches; a failure of the service throws
// EIBInterBaseError. Either way the call returns only once the service has
// finished and let go of the database, so the caller may reconnect to it or
// move its file at once; only a backup that could not be written here
// returns at once, its service left to end on the server.
class TIBServices {
public:
  using TLineHandler = std::function<void(const QString& line)>;

  TIBServices() = default;
  void SetServerName(const QString& server) { server_ = server; }
  // The server of a database name (empty for a local file).
  void SetServerOf(const QString& databaseName);
  const QString& ServerName() const { return server_; }
  void SetUserName(const QString& name) { userName_ = name; }
  void SetPassword(const QString& password) { password_ = password; }
  void SetLineHandler(TLineHandler handler) { onLine_ = std::move(handler); }
  const TLineHandler& LineHandler() const { return onLine_; }

  void Backup(const QString& database, const QString& backupFile, int options = boIgnoreChecksums | boIgnoreLimbo,
              bool verbose = true);
  // Backs `database` up into `target` on this computer: the server sends the
  // backup over the connection, so the file is written by this program
  // wherever the server runs and whatever folders the server may write. The
  // service gives no lines then; `progress` hears the bytes written so far
  // after each part.
  void BackupTo(const QString& database, QIODevice& target, int options = boIgnoreLimbo,
                const std::function<void(qint64 written)>& progress = {});
  // Restores `database` from `source` on this computer, read by this program
  // and sent over the connection as the server asks for it.
  void RestoreFrom(QIODevice& source, const QString& database, int options = roCreate, int pageSize = 8192,
                   bool verbose = true);
  // The server's version text ("LI-V3.0.11.33703 Firebird 3.0").
  QString ServerVersion();
  // True when the server can send a backup over the connection and take a
  // restore from it (Firebird 3 and later).
  bool CanStream();
  // The same decision on a version text as ServerVersion() gives it.
  static bool VersionCanStream(const QString& version);
  void Restore(const QString& backupFile, const QString& database, int options = roReplace | roCreate,
               int pageSize = 8192, bool verbose = true);
  void Statistics(const QString& database, int options = 0);
  void Validate(const QString& database, int options);
  void SetWriteMode(const QString& database, bool synchronous);
  void SetSweepInterval(const QString& database, int transactions);
  void SetPageBuffers(const QString& database, int pages);
  // Shuts the database down completely: nobody may attach from now on, the
  // services included. Refused (InUse, DatabaseErrorCause.h), the database
  // left as it was, while anyone is attached: nobody is ever thrown off.
  // Those who try to attach meanwhile are refused with the shutdown error
  // (TDatabaseErrorCause::ShutDown).
  void ShutDown(const QString& database);
  // Lets the administrator's attachments in again to a database shut down
  // completely (a service that reads it); other users stay refused.
  void AllowAdministrators(const QString& database);
  // Brings a shut-down database back online for everyone; nothing for one
  // that is online.
  void BringOnline(const QString& database);

private:
  class TSession;
  using TExchange = std::function<void(TSession& session)>;
  // Runs the start block of one action to its end; `exchange` talks to the
  // started service until its output has ended (by default: reads its lines).
  void Run(const QByteArray& startBlock, const TExchange& exchange = {});
  void ReadLines(TSession& session);
  void ReceiveInto(TSession& session, QIODevice& target, const std::function<void(qint64)>& progress);
  void SendFrom(TSession& session, QIODevice& source);
  static void WaitUntilFinished(TSession& session);
  void PassLine(QByteArrayView text);

  // Set when this program's side of a stream failed while the service still
  // runs: the service is left at once instead of waited for.
  bool abandon_ = false;
  QString server_;
  QString userName_ = QStringLiteral("SYSDBA");
  QString password_;
  TLineHandler onLine_;
};
