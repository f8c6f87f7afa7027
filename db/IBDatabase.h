#pragma once
#include "db/IBError.h"
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Firebird {
class IAttachment;
}
class TIBTransaction;
class TConnectionHolding;
class TConnectionWatch;
class TDatabaseFileClaim;
class TServerCalls;
struct TServerStep;

// Asks for the user name and password of a connection (the database's name
// shown); false when the user cancelled. Installed by the window side.
using TIBLoginHandler = std::function<bool(const QString& databaseName, QString& userName, QString& password)>;

// Who else is attached to the database. A login that is not SYSDBA, not the
// database's owner and not in the role RDB$ADMIN sees only the attachments of
// its own user name, in the monitoring tables as in the database's list of
// users: another workstation logged in as someone else is invisible to it,
// and it can never know that it is alone.
struct TOtherAttachments {
  bool AllSeen = false; // this login sees every attachment
  int Seen = 0;         // the other user attachments it sees (of its own user name only when not AllSeen)
  // Known to be the database's only attachment.
  bool Alone() const { return AllSeen && Seen == 0; }
  // Others are attached, or may be without this login seeing them.
  bool MayBeOthers() const { return !Alone(); }
};

// A connection to one Firebird database in SQL dialect 3 with the character
// set WIN1250. A bare path opens the file through the embedded engine in this
// process; "host:path" (or "host/port:path") goes to a server.
class TIBDatabase : public QObject {
  Q_OBJECT
public:
  explicit TIBDatabase(QObject* parent = nullptr);
  ~TIBDatabase() override;

  QString DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const QString& name);
  QString UserName() const { return userName_; }
  void SetUserName(const QString& name) { userName_ = name; }
  QString Password() const { return password_; }
  void SetPassword(const QString& password) { password_ = password; }

  // Parameter lines "name=value" handed over when connecting: user_name,
  // password and sql_role_name (also with the prefix "isc_dpb_", names
  // without regard to case) override the user name and password above;
  // lc_ctype is accepted and left unapplied, since the layer converts all text
  // through code page 1250 and the connection always speaks WIN1250. Another
  // name fails the connect with EIBError naming the line.
  const QStringList& Params() const { return params_; }
  void SetParams(const QStringList& lines) { params_ = lines; }
  // With LoginPrompt on, Open asks the login handler for the user name and
  // password first (when one is installed); a cancel fails with EIBError.
  // The user the connection would log in as: the parameter lines' user_name,
  // else UserName() (what the login prompt offers first).
  QString LoginUserName() const;
  bool LoginPrompt() const { return loginPrompt_; }
  void SetLoginPrompt(bool on) { loginPrompt_ = on; }
  static void SetLoginHandler(TIBLoginHandler handler);

  // The transaction of data sets on this connection that have none of their own.
  TIBTransaction* DefaultTransaction() const;
  void SetDefaultTransaction(TIBTransaction* transaction);

  // How long an attach to a server may wait for it to answer, 0 (the
  // default) for the client's own limit. A server that does not answer in
  // time (a stopped process answers no attach, and the client's own limit
  // is minutes) fails the attach as a server not reached
  // (TServerErrorClass::Unreachable); once attached, calls are not bound
  // by it. A local file ignores it.
  std::chrono::seconds ConnectTimeout() const { return connectTimeout_; }
  void SetConnectTimeout(std::chrono::seconds timeout) { connectTimeout_ = timeout; }

  // Connects; throws EIBInterBaseError with the server's code on failure
  // (e.g. 335544344 for a missing file, 335544472 for a refused login),
  // marked as an attach's (EIBInterBaseError::DuringAttach). A connection
  // lost is let go and made anew.
  void Open();
  // Rolls back the transactions still active on this connection and
  // disconnects; a connection lost is let go without asking the server.
  void Close();
  bool Connected() const { return attachment_ != nullptr; }
  // Whether a call found the connection gone (the server stopped or ended
  // it, or the user ended it while the server did not answer): every later
  // call fails at once with that error, until the connection is made again
  // (Open, or ReconnectWhenLost, which every unit of work asks first).
  bool Lost() const { return lostBy_.has_value(); }
  // Makes a lost connection again and takes back what the lost one held
  // for the user (ConnectionHolding.h): the lost attachment is ended on the
  // server, then every holding is taken back in the order it was taken. A
  // holding that could not be taken back yet is tried again at every later
  // call, before anything else runs. A server's connection that holds
  // something is watched meanwhile (ConnectionWatch.h): found lost while the
  // user does nothing, it is made again and its holdings taken back without
  // waiting for the user's next action.
  void ReconnectWhenLost();

  // While one lives, a unit of work runs on the connection (UnitOfWork.h):
  // the watch neither looks at the connection nor makes it again meanwhile.
  class TUnitRunning {
  public:
    explicit TUnitRunning(TIBDatabase* database);
    ~TUnitRunning();
    TUnitRunning(const TUnitRunning&) = delete;
    TUnitRunning& operator=(const TUnitRunning&) = delete;

  private:
    QPointer<TIBDatabase> database_;
    std::shared_ptr<TConnectionWatch> watch_;
  };

  // Creates a new database file (WIN1250 default character set, dialect 3,
  // `pageSize` bytes per page) and stays connected to it; `overwrite`
  // replaces a file of the name that nobody has attached, whatever it holds.
  void CreateDatabase(int pageSize = 8192, bool overwrite = false);
  // Deletes the connected database's file and ends the connection.
  void DropDatabase();

  // True when the name has a server part ("host:path"); false for a local file.
  static bool IsRemoteName(const QString& name);

  // The server part of the name as written ("host", "host/port",
  // "inet://host:port") and the file path on that server; the server part is
  // empty for a local file (TConnectionString).
  QString SiteName() const;
  QString FileName() const;

  // The server's connection number of this attachment (CURRENT_CONNECTION).
  qint64 ConnectionId() const;
  // The server's number of the attachment made last, kept once it is lost
  // (0 before the first); read as it was made.
  qint64 AttachmentId() const { return attachmentId_; }
  // Ends the attachment `id` of this database on the server, never this
  // one: its transactions are rolled back and whatever they held is let go.
  // With `remotePid`, only while the attachment is that process's. Firebird
  // lets SYSDBA, the database's owner and the role RDB$ADMIN end another
  // attachment, no other login, not even its own user's. True when the
  // attachment is not attached afterwards (also when it was gone before);
  // false when it stays. A lost connection's error goes to the caller.
  bool EndAttachment(qint64 id, qint64 remotePid = 0);
  // The user names of the attachments to the database this login may see,
  // one entry per attachment: every attachment for SYSDBA, the database's
  // owner and the role RDB$ADMIN, only its own user's for any other login.
  QStringList UserNames() const;
  // The other attachments of the database, as far as this login can tell
  // (TOtherAttachments); read from the monitoring tables in a transaction of
  // its own, which also see the attachments of other server processes.
  TOtherAttachments OtherAttachments();
  int PageSize() const;
  // On-disk structure version, e.g. 12.0.
  int OdsVersion() const;
  int OdsMinorVersion() const;
  // The server's version text, e.g. "LI-V3.0.11.33637 Firebird 3.0".
  QString ServerVersion() const;
  // Adds `step` to the generator (0 reads it) and returns the new value;
  // runs in a transaction of its own.
  qint64 GeneratorValue(const QString& generatorName, qint64 step = 0);

  // Stops the statement the connection is running: its call fails with an
  // error of the class TServerErrorClass::Cancelled and the statement's work
  // is undone. Meant for
  // another thread than the one running the statement (the one use of a
  // connection the client library allows from a second thread). A stop that
  // finds nothing running is refused by the server and changes nothing; so is
  // one on a closed connection.
  void CancelOperation() const;
  // Ends the connection from another thread, whatever it runs (Firebird's
  // abort): the call running on it, and every later one, fails. A server's
  // connection closes at once and the server rolls its work back; the
  // embedded engine ends the attachment at its next look, which a compile
  // does not take. Nothing happens on a closed connection.
  void AbortConnection() const;

  // For the other classes of db/: the open attachment; throws EIBError when closed.
  Firebird::IAttachment* Attachment() const;
  // For the other classes of db/: runs `call`, the client's calls on this
  // connection, as TServerCalls runs a connection's calls (a server's off
  // the window's thread, the wait shown with Storno). A lost connection is
  // noted (Lost) and raised again at once by every later call.
  void ServerCall(const std::function<void()>& call) const;
  // Runs `calls`, the statements of one step of many on this connection
  // (made through its queries and transactions), as one call: a server's
  // off the window's thread, its wait shown with the step's progress and
  // Storno (TServerCalls::RunStep); `calls` reads step.Stopped between its
  // statements (TServerStep::CheckStopped).
  void ServerStep(TServerStep& step, const std::function<void()>& calls) const;
  // Whether a call of the window's thread waits for the server now: another
  // call of that thread would be refused.
  bool CallsBusy() const;
  // While a deadline bounds the calls (TConnectionDeadline), they run where
  // they are made.
  void SetCallsBounded(bool bounded) const;

signals:
  // Sent before disconnecting so that transactions and queries can end.
  void BeforeDisconnect();

private:
  friend class TConnectionHolding;
  void AddHolding(TConnectionHolding* holding);
  void RemoveHolding(TConnectionHolding* holding);
  // Ends the lost attachments where the server still keeps them.
  void EndLostAttachments();
  // Takes back the holdings still to be taken back.
  void TakeBackHoldings();
  struct TLogin {
    QString UserName, Password, Role;
  };
  // The name and parameter block an attach sends.
  struct TAttachParameters {
    QByteArray Name, Block;
  };
  TAttachParameters AttachParameters(const TLogin& login, bool create, int pageSize, bool overwrite,
                                     std::chrono::seconds timeout) const;
  Firebird::IAttachment* Connect(bool create, int pageSize, bool overwrite = false);
  // Made or made again: the connection's number read, its watch told.
  void Attached();
  // Makes the lost connection again (with `made`, when the watch made it
  // already) and ends the lost attachments on the server.
  void MakeAgain(Firebird::IAttachment* made);
  // Watches a server's connection while it holds something (ConnectionWatch.h).
  void UpdateWatch();
  // What the watch found, taken on the window's thread when no unit of
  // work and no call runs there: a connection lost is noted, one made again
  // in the background is taken and the holdings taken back on it.
  void TakeWatchNews();
  // Makes the connection again with `made` (none: it stands) and takes back
  // what waits to be; a failure is left to the next unit of work to tell.
  void TryTakingBack(Firebird::IAttachment* made = nullptr);
  static constexpr std::chrono::seconds kWatchAttachBound{10};
  // The claim of a local file for this process's engine (DatabaseFileClaim.h);
  // none for a server's database.
  std::unique_ptr<TDatabaseFileClaim> ClaimLocalFile() const;
  // One attach with the parameter block; a server's is left to end by itself
  // when the user stops waiting for it.
  Firebird::IAttachment* AttachOnce(const QByteArray& name, const QByteArray& dpb, bool create) const;
  TServerCalls& Calls() const;
  // Runs a call or step of calls; a lost connection is noted (Lost) and
  // raised at once while it stays lost.
  void RunNotingLoss(const std::function<void()>& run) const;
  void NoteLost(const EIBInterBaseError& error) const;
  // The connection's loss, where a ping now finds it lost.
  std::optional<EIBInterBaseError> LossUnder() const;
  // Ends a connection that was lost without asking the server anything.
  void LetGoOfLost();
  // Ends the connection from this side while a call of the window's thread
  // waits on it (TServerCalls' abort); it counts as lost.
  void EndHere() const;
  [[noreturn]] void RaiseLost() const;
  // Whether an attach refused as "in use" is to be tried again (see Connect).
  bool MayBeMomentarilyInUse(const EIBInterBaseError& error, bool create) const;
  static constexpr int kInUseAttempts = 10;
  static constexpr int kInUseWaitMs = 20;
  // The user name, password and role the parameter lines and the login prompt give.
  TLogin LoginValues() const;

  QString databaseName_;
  QString userName_ = QStringLiteral("SYSDBA");
  QString password_;
  QStringList params_;
  bool loginPrompt_ = false;
  std::chrono::seconds connectTimeout_{0};
  QPointer<TIBTransaction> defaultTransaction_;
  Firebird::IAttachment* attachment_ = nullptr;
  std::unique_ptr<TDatabaseFileClaim> claim_;
  mutable std::unique_ptr<TServerCalls> calls_;
  // The error with which the connection was found lost.
  mutable std::optional<EIBInterBaseError> lostBy_;
  qint64 attachmentId_ = 0;
  // What the connection holds for the user, in the order it was taken; the
  // holdings not yet taken back on the connection made again; the lost
  // attachments whose holdings are still to be taken back.
  QList<TConnectionHolding*> holdings_, toTakeBack_;
  QList<qint64> lostAttachments_;
  bool takingBack_ = false;
  std::shared_ptr<TConnectionWatch> watch_;
  // The login of the connection in use, which the watch makes it again with;
  // none where the user was asked for it.
  std::optional<TLogin> login_;
  int unitsRunning_ = 0;
};
