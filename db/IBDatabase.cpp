#include "db/IBDatabase.h"
#include "core/CodePage1250.h"
#include "db/ConnectionHolding.h"
#include "db/ConnectionString.h"
#include "db/ConnectionWatch.h"
#include "db/DatabaseErrorCause.h"
#include "db/DatabaseFileClaim.h"
#include "db/FbClient.h"
#include "db/IBDatabaseInfo.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerCalls.h"
#include "db/ServerSql.h"
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <ibase.h>

using namespace FbClient;

TIBDatabase::TIBDatabase(QObject* parent) : QObject(parent) {}

TIBDatabase::~TIBDatabase() {
  // Nothing the watch finds is told to an object that goes.
  if (watch_) watch_->Stop();
  try {
    Close();
  } catch (const Exception&) {
    // A destructor cannot report; the attachment is gone either way.
  }
}

void TIBDatabase::SetDatabaseName(const QString& name) {
  if (Connected()) throw EIBError(QStringLiteral("Názov databázy nie je možné zmeniť počas pripojenia."));
  databaseName_ = name;
  // The calls of another server wait with its name.
  if (watch_) watch_->Stop();
  watch_.reset();
  calls_.reset();
}

namespace {

TIBLoginHandler& LoginHandler() {
  static TIBLoginHandler handler;
  return handler;
}

// The parameter lines' names without the prefix "isc_dpb_", in lower case.
QString ParamName(const QString& line) {
  QString name = line.section(QLatin1Char('='), 0, 0).trimmed().toLower();
  if (name.startsWith(QLatin1String("isc_dpb_"))) name.remove(0, 8);
  return name;
}

// An attach that owns what it needs, so that the window's thread can leave it
// to the server's answer: a connection made after the user stopped waiting
// is ended at once.
class TAttachCall {
public:
  TAttachCall(QByteArray name, QByteArray parameters, bool create)
      : name_(std::move(name)), parameters_(std::move(parameters)), create_(create) {}
  void Run() {
    const TKeepSignalHandlers keepSignalHandlers;
    TRef<Firebird::IProvider> provider(Master()->getDispatcher());
    TStatus status;
    const auto length = unsigned(parameters_.size());
    const auto* buffer = reinterpret_cast<const unsigned char*>(parameters_.constData());
    made_ = create_ ? provider->createDatabase(&status, name_.constData(), length, buffer)
                    : provider->attachDatabase(&status, name_.constData(), length, buffer);
    status.CheckAttach();
  }
  Firebird::IAttachment* Take() { return std::exchange(made_, nullptr); }
  void EndLeft() {
    if (!made_) return;
    TStatus status;
    made_->detach(&status);
    if (status.Failed()) made_->release();
    made_ = nullptr;
  }

private:
  QByteArray name_, parameters_;
  bool create_;
  Firebird::IAttachment* made_ = nullptr;
};

} // namespace

TIBTransaction* TIBDatabase::DefaultTransaction() const { return defaultTransaction_; }
void TIBDatabase::SetDefaultTransaction(TIBTransaction* transaction) { defaultTransaction_ = transaction; }

void TIBDatabase::SetLoginHandler(TIBLoginHandler handler) { LoginHandler() = std::move(handler); }

TIBDatabase::TLogin TIBDatabase::LoginValues() const {
  TLogin login{userName_, password_, QString()};
  for (const QString& line : params_) {
    if (line.trimmed().isEmpty()) continue;
    const QString name = ParamName(line);
    const QString value = line.section(QLatin1Char('='), 1);
    if (name == QLatin1String("user_name"))
      login.UserName = value;
    else if (name == QLatin1String("password"))
      login.Password = value;
    else if (name == QLatin1String("sql_role_name"))
      login.Role = value;
    else if (name != QLatin1String("lc_ctype"))
      throw EIBError(QStringLiteral("Neznámy parameter pripojenia „%1“.").arg(line.trimmed()));
  }
  if (loginPrompt_ && LoginHandler() && !LoginHandler()(databaseName_, login.UserName, login.Password))
    throw EIBError(QStringLiteral("Prihlásenie do databázy %1 bolo zrušené.").arg(databaseName_));
  return login;
}

QString TIBDatabase::LoginUserName() const {
  QString user = userName_;
  for (const QString& line : params_)
    if (ParamName(line) == QLatin1String("user_name")) user = line.section(QLatin1Char('='), 1);
  return user;
}

bool TIBDatabase::IsRemoteName(const QString& name) { return TConnectionString::Parse(name).Remote(); }

QString TIBDatabase::SiteName() const { return TConnectionString::Parse(databaseName_).Server(); }

QString TIBDatabase::FileName() const { return TConnectionString::Parse(databaseName_).Path(); }

void TIBDatabase::Open() {
  if (Connected() && !Lost()) return;
  LetGoOfLost();
  // A local file is claimed before the engine attaches it, and kept while it is attached.
  std::unique_ptr<TDatabaseFileClaim> claim = ClaimLocalFile();
  attachment_ = Connect(false, 0);
  claim_ = std::move(claim);
  Attached();
}

void TIBDatabase::Attached() {
  lostBy_.reset();
  attachmentId_ = ConnectionId();
  UpdateWatch();
}

void TIBDatabase::ReconnectWhenLost() {
  if (takingBack_) return; // the take-back's own units of work
  if (Lost()) MakeAgain(watch_ ? watch_->TakeMade() : nullptr);
  if (!lostAttachments_.isEmpty()) TakeBackHoldings();
}

void TIBDatabase::MakeAgain(Firebird::IAttachment* made) {
  if (attachmentId_ != 0 && !lostAttachments_.contains(attachmentId_)) lostAttachments_.append(attachmentId_);
  if (made) {
    LetGoOfLost();
    attachment_ = made;
    Attached();
  } else {
    Open();
  }
  toTakeBack_ = holdings_;
  EndLostAttachments();
}

void TIBDatabase::UpdateWatch() {
  if (!IsRemoteName(databaseName_) || holdings_.isEmpty() || (!Connected() && !Lost())) {
    if (watch_) watch_->Stop();
    return;
  }
  if (Lost()) return; // the watch is making it again
  if (!watch_) {
    auto watch = std::make_shared<TConnectionWatch>([this] {
      QMetaObject::invokeMethod(
          this, [this] { TakeWatchNews(); }, Qt::QueuedConnection);
    });
    // Without a thread of its own the connection is made again at the next action only.
    if (!Calls().SetIdleLook([watch] { watch->Look(); })) return;
    watch_ = std::move(watch);
  }
  TConnectionWatch::TMakeAgain makeAgain;
  if (login_) {
    const std::chrono::seconds bound =
        connectTimeout_.count() > 0 ? qMin(connectTimeout_, kWatchAttachBound) : kWatchAttachBound;
    makeAgain = [parameters = AttachParameters(*login_, false, 0, false, bound)] {
      TAttachCall attach(parameters.Name, parameters.Block, false);
      attach.Run();
      return attach.Take();
    };
  }
  watch_->Watch(attachment_, std::move(makeAgain));
}

void TIBDatabase::TakeWatchNews() {
  // Told again at the next look while a unit of work or a call runs here.
  if (!watch_ || takingBack_ || unitsRunning_ > 0 || CallsBusy()) return;
  if (!Lost()) {
    const std::optional<EIBInterBaseError> found = watch_->FoundLost();
    if (!found && Connected() && !lostAttachments_.isEmpty()) {
      // A holding the server kept for a lost attachment: tried again now.
      TryTakingBack();
      return;
    }
    if (!found || !Connected()) return;
    lostBy_ = *found;
    watch_->NoteLost();
  }
  Firebird::IAttachment* made = watch_->TakeMade();
  if (!made) return;
  TryTakingBack(made);
}

void TIBDatabase::TryTakingBack(Firebird::IAttachment* made) {
  try {
    if (made) MakeAgain(made);
    if (!lostAttachments_.isEmpty()) TakeBackHoldings();
  } catch (const std::exception&) {
    // Lost again, or refused: the next unit of work goes on from where this
    // stopped, and tells what fails.
  }
}

TIBDatabase::TUnitRunning::TUnitRunning(TIBDatabase* database) : database_(database) {
  if (!database) return;
  ++database->unitsRunning_;
  watch_ = database->watch_;
  if (watch_) watch_->Pause();
}

TIBDatabase::TUnitRunning::~TUnitRunning() {
  if (watch_) watch_->Resume();
  if (database_) --database_->unitsRunning_;
}

void TIBDatabase::EndLostAttachments() {
  takingBack_ = true;
  const auto done = qScopeGuard([this] { takingBack_ = false; });
  // A lost attachment the server still keeps (its link went silent, or the
  // user stopped waiting for a server that did not answer) holds what is to
  // be taken back: its dialogs' marks, the rows its last unit locked.
  for (const qint64 id : std::as_const(lostAttachments_))
    EndAttachment(id);
}

void TIBDatabase::TakeBackHoldings() {
  takingBack_ = true;
  const auto done = qScopeGuard([this] { takingBack_ = false; });
  for (TConnectionHolding* holding : QList<TConnectionHolding*>(toTakeBack_))
    if (toTakeBack_.contains(holding) && holding->TakeBack(lostAttachments_)) toTakeBack_.removeOne(holding);
  if (toTakeBack_.isEmpty()) lostAttachments_.clear();
  if (watch_) watch_->SetTakeBackPending(!toTakeBack_.isEmpty());
}

void TIBDatabase::AddHolding(TConnectionHolding* holding) {
  holdings_.append(holding);
  if (holdings_.size() == 1) UpdateWatch();
}

void TIBDatabase::RemoveHolding(TConnectionHolding* holding) {
  holdings_.removeOne(holding);
  toTakeBack_.removeOne(holding);
  if (holdings_.isEmpty()) UpdateWatch();
}

bool TIBDatabase::EndAttachment(qint64 id, qint64 remotePid) {
  TIBTransaction transaction(this, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(this);
  query.SetTransaction(&transaction);
  try {
    transaction.StartTransaction();
    query.SetSQL(QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID\n"
                                "and mon$attachment_id <> current_connection\n"
                                "and (cast(:PID as bigint) = 0 or mon$remote_pid = :PID)"));
    query.ParamByName(QStringLiteral("ID")).SetValue(id);
    query.ParamByName(QStringLiteral("PID")).SetValue(remotePid);
    query.ExecSQL();
    transaction.Commit();
  } catch (const EIBInterBaseError& error) {
    if (ServerErrorClass(error) == TServerErrorClass::ConnectionLost) throw;
    // Not this login's to end: it stays until the server drops it.
    if (transaction.InTransaction()) transaction.Rollback();
  }
  // The server ends an attachment as the delete runs: its snapshot of the
  // attachments, taken after it, no longer shows it.
  transaction.StartTransaction();
  query.SetSQL(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id = :ID\n"
                              "and mon$attachment_id <> current_connection"));
  query.ParamByName(QStringLiteral("ID")).SetValue(id);
  query.Open();
  const bool attached = query.FieldByNumber(0).AsInteger() > 0;
  query.Close();
  transaction.Commit();
  return !attached;
}

void TIBDatabase::CreateDatabase(int pageSize, bool overwrite) {
  if (Connected()) throw EIBError(QStringLiteral("Databáza je už pripojená."));
  attachment_ = Connect(true, pageSize, overwrite);
  Attached();
  // A new file is claimed once it stands.
  try {
    claim_ = ClaimLocalFile();
  } catch (const EDatabaseFileHeld&) {
    Close();
    throw;
  }
}

std::unique_ptr<TDatabaseFileClaim> TIBDatabase::ClaimLocalFile() const {
  if (IsRemoteName(databaseName_)) return nullptr;
  return std::make_unique<TDatabaseFileClaim>(FileName());
}

Firebird::IAttachment* TIBDatabase::Connect(bool create, int pageSize, bool overwrite) {
  if (databaseName_.trimmed().isEmpty()) throw EIBError(QStringLiteral("Nie je zadaný názov databázy."));
  const TLogin login = LoginValues();
  const TAttachParameters parameters = AttachParameters(login, create, pageSize, overwrite, connectTimeout_);
  for (int attempt = 1;; ++attempt) {
    try {
      Firebird::IAttachment* made = AttachOnce(parameters.Name, parameters.Block, create);
      // A login the user typed is asked for again, not kept.
      if (loginPrompt_ && LoginHandler())
        login_.reset();
      else
        login_ = login;
      return made;
    } catch (const EIBInterBaseError& error) {
      if (!MayBeMomentarilyInUse(error, create) || attempt == kInUseAttempts) throw;
    }
    QThread::msleep(kInUseWaitMs);
  }
}

TIBDatabase::TAttachParameters TIBDatabase::AttachParameters(const TLogin& login, bool create, int pageSize,
                                                             bool overwrite, std::chrono::seconds timeout) const {
  QByteArray user, password, role;
  try {
    user = Cp1250::Encode(login.UserName);
    password = Cp1250::Encode(login.Password);
    role = Cp1250::Encode(login.Role);
  } catch (const ECodePageError& e) {
    throw EIBError(QStringLiteral("Meno alebo heslo nie je možné poslať serveru: %1").arg(e.Message()));
  }
  TBlock dpb(Firebird::IXpbBuilder::DPB);
  dpb.Tag(isc_dpb_utf8_filename);
  dpb.String(isc_dpb_user_name, user);
  if (!password.isEmpty()) dpb.String(isc_dpb_password, password);
  if (!role.isEmpty()) dpb.String(isc_dpb_sql_role_name, role);
  dpb.String(isc_dpb_lc_ctype, QByteArrayLiteral("WIN1250"));
  dpb.Int(isc_dpb_sql_dialect, SQL_DIALECT_V6);
  // A local file always goes to the engine in this process, whatever the
  // configured providers say, so no server needs to run.
  if (!IsRemoteName(databaseName_)) dpb.String(isc_dpb_config, QByteArrayLiteral("Providers=Engine12"));
  if (timeout.count() > 0 && IsRemoteName(databaseName_)) dpb.Int(isc_dpb_connect_timeout, int(timeout.count()));
  if (create) {
    dpb.String(isc_dpb_set_db_charset, QByteArrayLiteral("WIN1250"));
    dpb.Int(isc_dpb_page_size, pageSize);
    if (overwrite) dpb.Int(isc_dpb_overwrite, 1);
  }
  return {databaseName_.toUtf8(), QByteArray(reinterpret_cast<const char*>(dpb.Buffer()), qsizetype(dpb.Length()))};
}

Firebird::IAttachment* TIBDatabase::AttachOnce(const QByteArray& name, const QByteArray& dpb, bool create) const {
  auto attach = std::make_shared<TAttachCall>(name, dpb, create);
  Calls().RunLeavable([attach] { attach->Run(); }, [attach] { attach->EndLeft(); }, true);
  return attach->Take();
}

// The engine locks a local file, closes it and opens it again while it
// attaches. A child process forked meanwhile by another thread (a program
// the program starts, platform/base's StartChild) holds a copy of the
// locked descriptor until it closes it before its exec, and the second
// open then finds the file in use. Tried again for a moment; a file that another
// program really holds stays refused.
bool TIBDatabase::MayBeMomentarilyInUse(const EIBInterBaseError& error, bool create) const {
  return !create && !IsRemoteName(databaseName_) && ServerErrorClass(error) == TServerErrorClass::DatabaseInUse;
}

void TIBDatabase::Close() {
  // Closed on purpose: nothing is taken back on a later connection.
  if (watch_) watch_->Stop();
  lostAttachments_.clear();
  toTakeBack_.clear();
  if (Lost()) {
    LetGoOfLost();
    lostBy_.reset();
    return;
  }
  if (!Connected()) return;
  emit BeforeDisconnect();
  Firebird::IAttachment* attachment = attachment_;
  try {
    ServerCall([attachment] {
      TStatus status;
      attachment->detach(&status);
      status.Check();
    });
  } catch (const EIBServerBusy&) {
    throw; // the connection stays: a call of the window's thread still waits on it
  } catch (const Exception&) {
    // The server may refuse while something is still open; drop the handle anyway.
    attachment->release();
    attachment_ = nullptr;
    claim_.reset();
    lostBy_.reset();
    throw;
  }
  attachment_ = nullptr;
  claim_.reset();
  // Closed on purpose: nothing to attach again at the next unit of work,
  // even where the user ended the connection while the detach waited.
  lostBy_.reset();
}

void TIBDatabase::LetGoOfLost() {
  if (!attachment_) return;
  // Every call on the connection now fails at once (RaiseLost): the
  // transactions and statements let go without waiting for the server.
  emit BeforeDisconnect();
  std::exchange(attachment_, nullptr)->release();
  claim_.reset();
}

void TIBDatabase::DropDatabase() {
  Firebird::IAttachment* attachment = Attachment();
  emit BeforeDisconnect();
  ServerCall([attachment] {
    TStatus status;
    attachment->dropDatabase(&status);
    status.Check(); // the connection stays when the server refuses
  });
  attachment_ = nullptr; // dropDatabase() released it
  claim_.reset();
}

Firebird::IAttachment* TIBDatabase::Attachment() const {
  if (!attachment_) throw EIBError(QStringLiteral("Databáza nie je pripojená."));
  return attachment_;
}

TServerCalls& TIBDatabase::Calls() const {
  if (!calls_)
    calls_ = std::make_unique<TServerCalls>(IsRemoteName(databaseName_) ? SiteName() : QString(),
                                            TServerCalls::TStops{[this] { CancelOperation(); }, [this] { EndHere(); }});
  return *calls_;
}

void TIBDatabase::EndHere() const {
  AbortConnection();
  // The call may still end well (a roll-back or a detach on a connection
  // ended is done), the connection is gone all the same.
  EIBInterBaseError ended(QStringLiteral("Spojenie s databázovým serverom %1 ukončil program, lebo server "
                                         "neodpovedal.")
                              .arg(SiteName()),
                          isc_network_error, -902, QString(), {isc_network_error});
  ended.SetEndedHere(true);
  lostBy_ = ended;
  if (watch_) watch_->NoteLost();
}

void TIBDatabase::ServerCall(const std::function<void()>& call) const {
  RunNotingLoss([&] { Calls().Run(call); });
}

void TIBDatabase::ServerStep(TServerStep& step, const std::function<void()>& calls) const {
  RunNotingLoss([&] { Calls().RunStep(step, calls); });
}

void TIBDatabase::RunNotingLoss(const std::function<void()>& run) const {
  if (Lost()) RaiseLost();
  try {
    run();
  } catch (const EIBInterBaseError& error) {
    const TServerErrorClass errorClass = ServerErrorClass(error);
    if (errorClass == TServerErrorClass::ConnectionLost) {
      NoteLost(error);
      throw;
    }
    // An error no rule of the server explains (a request out of step with
    // the server, "request synchronization error") may be a link cut under
    // the call: the connection asked tells which, so that the user is told
    // the connection went and it is made again.
    if (errorClass == TServerErrorClass::Other && IsRemoteName(databaseName_))
      if (std::optional<EIBInterBaseError> lost = LossUnder()) {
        NoteLost(*lost);
        throw *lost;
      }
    throw;
  }
}

void TIBDatabase::NoteLost(const EIBInterBaseError& error) const {
  lostBy_ = error;
  if (watch_) watch_->NoteLost();
}

std::optional<EIBInterBaseError> TIBDatabase::LossUnder() const {
  if (!attachment_) return std::nullopt;
  try {
    Calls().Run([this] {
      TStatus status;
      attachment_->ping(&status);
      status.Check();
    });
  } catch (const EIBInterBaseError& error) {
    if (ServerErrorClass(error) == TServerErrorClass::ConnectionLost) return error;
  }
  return std::nullopt;
}

void TIBDatabase::RaiseLost() const {
  // What the first call met, not what that call was doing.
  EIBInterBaseError error = *lostBy_;
  error.SetDuringRead(false);
  error.SetDuringCommit(false);
  throw error;
}

bool TIBDatabase::CallsBusy() const { return calls_ && calls_->Busy(); }

void TIBDatabase::SetCallsBounded(bool bounded) const { Calls().SetBounded(bounded); }

void TIBDatabase::CancelOperation() const {
  if (!attachment_) return;
  TStatus status;
  attachment_->cancelOperation(&status, fb_cancel_raise);
  // Refused ("nothing to cancel") only when no call is running; the caller
  // waits for the statement's end either way.
}

void TIBDatabase::AbortConnection() const {
  if (!attachment_) return;
  TStatus status;
  attachment_->cancelOperation(&status, fb_cancel_abort);
  // A connection already gone has nothing left to end.
}

qint64 TIBDatabase::ConnectionId() const { return TIBDatabaseInfo(*this).AttachmentId(); }
QStringList TIBDatabase::UserNames() const { return TIBDatabaseInfo(*this).UserNames(); }
int TIBDatabase::PageSize() const { return TIBDatabaseInfo(*this).PageSize(); }
int TIBDatabase::OdsVersion() const { return TIBDatabaseInfo(*this).OdsVersion(); }
int TIBDatabase::OdsMinorVersion() const { return TIBDatabaseInfo(*this).OdsMinorVersion(); }
QString TIBDatabase::ServerVersion() const { return TIBDatabaseInfo(*this).Version(); }

TOtherAttachments TIBDatabase::OtherAttachments() {
  TIBTransaction transaction(this, TIBTransactionKind::ReadOnlyReadCommitted);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(this);
  query.SetTransaction(&transaction);
  // Firebird shows a login every attachment in the monitoring tables when it
  // is SYSDBA, the database's owner or in the role RDB$ADMIN; the server's own
  // attachments (cache writer, garbage collector) are no users.
  query.SetSQL(QStringLiteral("select iif(current_user = 'SYSDBA' or current_role = 'RDB$ADMIN'\n"
                              "  or current_user = (select mon$owner from mon$database), 1, 0),\n"
                              "  (select count(*) from mon$attachments\n"
                              "   where mon$attachment_id <> current_connection and mon$system_flag = 0)\n"
                              "from rdb$database"));
  query.Open();
  TOtherAttachments others;
  others.AllSeen = query.FieldByNumber(0).AsInteger() == 1;
  others.Seen = query.FieldByNumber(1).AsInteger();
  query.Close();
  transaction.Commit();
  return others;
}

qint64 TIBDatabase::GeneratorValue(const QString& generatorName, qint64 step) {
  TIBTransaction transaction(this);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(this);
  query.SetTransaction(&transaction);
  // A generator name is an identifier, which cannot be a bound parameter.
  query.SetSQL(QStringLiteral("SELECT GEN_ID(%1, CAST(:STEP AS BIGINT)) FROM RDB$DATABASE")
                   .arg(ServerSql::CheckedName(generatorName)));
  query.ParamByName(QStringLiteral("STEP")).SetValue(step);
  query.Open();
  const qint64 value = query.FieldByNumber(0).AsLargeInt();
  query.Close();
  transaction.Commit();
  return value;
}
