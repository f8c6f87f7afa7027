#include "db/IBServices.h"
#include "core/CodePage1250.h"
#include "db/ConnectionString.h"
#include "db/DatabaseErrorCause.h"
#include "db/FbClient.h"
#include "db/ServerCalls.h"
#include <QtCore/QIODevice>
#include <QtCore/QThread>
#include <cerrno>
#include <ibase.h>

using namespace FbClient;

namespace {

// How long a finished service may take to let go of the database.
constexpr int kServiceFinishMs = 30000, kServicePollMs = 10;

// The start block of a service action: the action code, then tagged values.
class TStartBlock {
public:
  explicit TStartBlock(unsigned char action) { bytes_.append(char(action)); }
  TStartBlock& String(unsigned char tag, const QByteArray& value) {
    if (value.size() > 0xFFFF) throw EIBError(QStringLiteral("Parameter služby je príliš dlhý."));
    bytes_.append(char(tag));
    bytes_.append(char(value.size() & 0xFF)).append(char(value.size() >> 8));
    bytes_.append(value);
    return *this;
  }
  TStartBlock& Int(unsigned char tag, quint32 value) {
    bytes_.append(char(tag));
    for (int i = 0; i < 4; ++i)
      bytes_.append(char((value >> (8 * i)) & 0xFF));
    return *this;
  }
  TStartBlock& Byte(unsigned char tag, unsigned char value) {
    bytes_.append(char(tag)).append(char(value));
    return *this;
  }
  TStartBlock& Tag(unsigned char tag) {
    bytes_.append(char(tag));
    return *this;
  }
  const QByteArray& Bytes() const { return bytes_; }

private:
  QByteArray bytes_;
};

// A file name of the server's (or of the embedded engine's), in UTF-8 as the
// attachment says (isc_spb_utf8_filename).
QByteArray FileName(const QString& path) {
  if (path.trimmed().isEmpty()) throw EIBError(QStringLiteral("Nie je zadaný názov súboru."));
  return path.toUtf8();
}

} // namespace

// A service manager's connection whose calls run as a connection's do
// (TServerCalls): off the window's thread, the wait shown. Nothing stops a
// service's call on a server that does not answer, so Storno leaves it to
// end by itself; the connection then ends there, and this one makes no
// more calls.
class TIBServices::TSession {
public:
  TSession(const QString& server, const QByteArray& manager, const QByteArray& attach)
      : calls_(server, {}), handle_(std::make_shared<THandle>()) {
    Call(
        [handle = handle_, manager, attach] {
          const TKeepSignalHandlers keepSignalHandlers;
          TRef<Firebird::IProvider> provider(Master()->getDispatcher());
          TStatus status;
          handle->Service.Reset(
              provider->attachServiceManager(&status, manager.constData(), unsigned(attach.size()),
                                             reinterpret_cast<const unsigned char*>(attach.constData())));
          status.CheckAttach();
        },
        true);
  }
  // Ends the connection the caller has not ended itself (a failure on the way).
  ~TSession() {
    if (left_ || !handle_->Service) return;
    try {
      Call([handle = handle_] { handle->Detach(); }, false);
    } catch (const Exception&) {
      // An error is already on its way.
    }
  }
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  void Start(const QByteArray& block) {
    Call(
        [handle = handle_, block] {
          TStatus status;
          handle->Service->start(&status, unsigned(block.size()),
                                 reinterpret_cast<const unsigned char*>(block.constData()));
          status.Check();
        },
        false);
  }
  // The answer to the items `request`, with `send` sent first; an error of
  // the service raised when `checked`.
  QByteArray Query(const QByteArray& send, const QByteArray& request, int answerSize, bool checked = true) {
    auto answer = std::make_shared<QByteArray>(answerSize, '\0');
    Call(
        [handle = handle_, send, request, answer, checked] {
          TStatus status;
          handle->Service->query(&status, unsigned(send.size()),
                                 reinterpret_cast<const unsigned char*>(send.constData()), unsigned(request.size()),
                                 reinterpret_cast<const unsigned char*>(request.constData()), unsigned(answer->size()),
                                 reinterpret_cast<unsigned char*>(answer->data()));
          if (checked) status.Check();
        },
        false);
    return *answer;
  }
  void Detach() {
    Call([handle = handle_] { handle->Detach(true); }, false);
  }
  bool Left() const { return left_; }

private:
  struct THandle {
    TRef<Firebird::IService> Service;
    void Detach(bool checked = false) {
      TStatus status;
      Service->detach(&status);
      if (!status.Failed()) Service.release(); // detach() released it
      Service.Reset();
      if (checked) status.Check();
    }
  };
  void Call(std::function<void()> call, bool attach) {
    try {
      calls_.RunLeavable(
          std::move(call),
          [handle = handle_] {
            if (handle->Service) handle->Detach();
          },
          attach);
    } catch (const EIBInterBaseError& error) {
      left_ = error.EndedHere();
      throw;
    }
  }

  TServerCalls calls_;
  std::shared_ptr<THandle> handle_;
  bool left_ = false;
};

// Waits until the service's work has ended, so that its own attachment to the
// database is gone when the caller reconnects or renames files: the end of the
// output, or the error, comes before the service has let go of the database.
// The status of these queries carries the service's own error, which the
// output query has already reported; only the answer counts here.
void TIBServices::WaitUntilFinished(TSession& session) {
  const QByteArray request(1, char(isc_info_svc_running));
  for (int waited = 0; waited < kServiceFinishMs; waited += kServicePollMs) {
    const QByteArray answer = session.Query({}, request, 16, false);
    if (static_cast<unsigned char>(answer[0]) != isc_info_svc_running ||
        InfoInteger(QByteArrayView(answer).sliced(1, 4)) == 0)
      return;
    QThread::msleep(kServicePollMs);
  }
}

void TIBServices::SetServerOf(const QString& databaseName) {
  server_ = TConnectionString::Parse(databaseName).Server();
}

namespace {

// One chunk of a stream (well below the 16-bit lengths of the service protocol).
constexpr qint64 kStreamChunk = 30000;

// The next item of a service's answer: its code, and for the items that
// carry one (lines, stream data) the value's position and length.
struct TAnswerItem {
  unsigned char Code = isc_info_end;
  qsizetype Pos = 0;
  int Length = 0;
};

class TAnswerReader {
public:
  explicit TAnswerReader(QByteArrayView answer) : answer_(answer) {}
  // False at isc_info_end or the end of the buffer.
  bool Next(TAnswerItem& item) {
    if (pos_ >= answer_.size()) return false;
    item = {static_cast<unsigned char>(answer_[pos_++]), 0, 0};
    switch (item.Code) {
    case isc_info_end:
      return false;
    case isc_info_svc_line:
    case isc_info_svc_to_eof:
    case isc_info_svc_server_version:
      if (pos_ + 2 > answer_.size()) throw EIBError(QStringLiteral("Odpoveď služby je neúplná."));
      item.Length = InfoLength(answer_, pos_);
      item.Pos = pos_ + 2;
      pos_ = item.Pos + item.Length;
      if (pos_ > answer_.size()) throw EIBError(QStringLiteral("Odpoveď služby je neúplná."));
      return true;
    case isc_info_svc_stdin:
      if (pos_ + 4 > answer_.size()) throw EIBError(QStringLiteral("Odpoveď služby je neúplná."));
      item.Length = int(InfoInteger(answer_.sliced(pos_, 4)));
      pos_ += 4;
      return true;
    case isc_info_truncated:
    case isc_info_data_not_ready:
    case isc_info_svc_timeout:
      return true;
    default:
      throw EIBError(QStringLiteral("Služba servera vrátila neočakávanú odpoveď."));
    }
  }

private:
  QByteArrayView answer_;
  qsizetype pos_ = 0;
};

} // namespace

void TIBServices::PassLine(QByteArrayView text) {
  if (onLine_) onLine_(ServerText(text));
}

void TIBServices::Run(const QByteArray& startBlock, const TExchange& exchange) {
  TBlock attach(Firebird::IXpbBuilder::SPB_ATTACH);
  attach.String(isc_spb_user_name, Cp1250::Encode(userName_));
  if (!password_.isEmpty()) attach.String(isc_spb_password, Cp1250::Encode(password_));
  // File names go in UTF-8 (FileName), as in a connection: a server on
  // Windows would read them in its own code page otherwise.
  attach.Tag(isc_spb_utf8_filename);
  // As for a connection: without a server the engine of this process serves.
  if (server_.isEmpty()) attach.String(isc_spb_config, QByteArrayLiteral("Providers=Engine12"));
  const QByteArray manager =
      server_.isEmpty() ? QByteArrayLiteral("service_mgr") : Cp1250::Encode(TConnectionString::ServiceManager(server_));
  TSession session(server_, manager,
                   QByteArray(reinterpret_cast<const char*>(attach.Buffer()), qsizetype(attach.Length())));
  abandon_ = false;
  try {
    if (!startBlock.isEmpty()) session.Start(startBlock);
    if (exchange)
      exchange(session);
    else
      ReadLines(session);
  } catch (...) {
    // A service waiting for its output to be read would never end: left.
    if (!startBlock.isEmpty() && !abandon_ && !session.Left()) {
      try {
        WaitUntilFinished(session);
      } catch (const Exception&) {
        // The error on its way is the one to report.
      }
    }
    throw;
  }
  if (!startBlock.isEmpty()) WaitUntilFinished(session);
  session.Detach();
}

void TIBServices::ReadLines(TSession& session) {
  const QByteArray request(1, char(isc_info_svc_line));
  for (;;) {
    // The service protocol counts the buffer in 16 bits.
    const QByteArray answer = session.Query({}, request, 32000);
    if (static_cast<unsigned char>(answer[0]) != isc_info_svc_line)
      throw EIBError(QStringLiteral("Služba servera vrátila neočakávanú odpoveď."));
    const qsizetype length = InfoLength(answer, 1);
    if (length == 0) break; // the end of the output
    if (length > answer.size() - 3) throw EIBError(QStringLiteral("Odpoveď služby je neúplná."));
    PassLine(QByteArrayView(answer).sliced(3, length));
  }
}

void TIBServices::ReceiveInto(TSession& session, QIODevice& target, const std::function<void(qint64)>& progress) {
  const QByteArray request(1, char(isc_info_svc_to_eof));
  qint64 written = 0;
  for (;;) {
    const QByteArray answer = session.Query({}, request, 32000);
    bool more = false, received = false;
    TAnswerReader reader(answer);
    for (TAnswerItem item; reader.Next(item);) {
      if (item.Code == isc_info_svc_to_eof) {
        if (item.Length == 0) continue;
        received = true;
        if (target.write(answer.constData() + item.Pos, item.Length) != item.Length) {
          abandon_ = true;
          throw EServiceFileError(
              QStringLiteral("Zálohu sa nepodarilo zapísať do súboru: %1").arg(target.errorString()));
        }
        written += item.Length;
      } else if (item.Code != isc_info_svc_stdin) {
        more = true; // truncated, not ready yet, timed out: ask again
      }
    }
    if (!received && !more) return; // the end of the stream
    if (received && progress) progress(written);
  }
}

void TIBServices::SendFrom(TSession& session, QIODevice& source) {
  const QByteArray request = QByteArray(1, char(isc_info_svc_stdin)) + char(isc_info_svc_line);
  QByteArray send;
  // A file that cannot be read further ends the stream there: the service
  // stops on the cut backup and its output ends, and the file's error is the
  // one reported.
  std::exception_ptr readError;
  try {
    for (;;) {
      const QByteArray answer = session.Query(send, request, 32000);
      send.clear();
      qint64 wanted = 0;
      bool line = false, more = false;
      TAnswerReader reader(answer);
      for (TAnswerItem item; reader.Next(item);) {
        if (item.Code == isc_info_svc_stdin) {
          wanted = item.Length;
        } else if (item.Code == isc_info_svc_line) {
          if (item.Length == 0) continue;
          line = true;
          PassLine(QByteArrayView(answer).sliced(item.Pos, item.Length));
        } else {
          more = true;
        }
      }
      if (wanted > 0) {
        // The next part of the file, as much as asked for; none at its end.
        QByteArray data;
        if (!readError) {
          data = source.read(qMin(wanted, kStreamChunk));
          if (data.isEmpty() && !source.atEnd())
            readError = std::make_exception_ptr(EServiceFileError(
                QStringLiteral("Záložný súbor sa nepodarilo prečítať: %1").arg(source.errorString()), EIO));
        }
        send.append(char(isc_info_svc_line));
        send.append(char(data.size() & 0xFF)).append(char(data.size() >> 8));
        send.append(data);
        continue;
      }
      if (!line && !more) break; // nothing asked for and the output ended
    }
  } catch (...) {
    if (readError) std::rethrow_exception(readError);
    throw;
  }
  if (readError) std::rethrow_exception(readError);
}

void TIBServices::Backup(const QString& database, const QString& backupFile, int options, bool verbose) {
  TStartBlock block(isc_action_svc_backup);
  block.String(isc_spb_dbname, FileName(database)).String(isc_spb_bkp_file, FileName(backupFile));
  block.Int(isc_spb_options, quint32(options));
  if (verbose) block.Tag(isc_spb_verbose);
  Run(block.Bytes());
}

void TIBServices::BackupTo(const QString& database, QIODevice& target, int options,
                           const std::function<void(qint64 written)>& progress) {
  TStartBlock block(isc_action_svc_backup);
  block.String(isc_spb_dbname, FileName(database)).String(isc_spb_bkp_file, QByteArrayLiteral("stdout"));
  block.Int(isc_spb_options, quint32(options));
  Run(block.Bytes(), [&](TSession& session) { ReceiveInto(session, target, progress); });
}

void TIBServices::RestoreFrom(QIODevice& source, const QString& database, int options, int pageSize, bool verbose) {
  TStartBlock block(isc_action_svc_restore);
  block.String(isc_spb_bkp_file, QByteArrayLiteral("stdin")).String(isc_spb_dbname, FileName(database));
  block.Int(isc_spb_options, quint32(options));
  if (pageSize > 0) block.Int(isc_spb_res_page_size, quint32(pageSize));
  if (verbose) block.Tag(isc_spb_verbose);
  Run(block.Bytes(), [&](TSession& session) { SendFrom(session, source); });
}

QString TIBServices::ServerVersion() {
  QString version;
  Run({}, [&](TSession& session) {
    const QByteArray answer = session.Query({}, QByteArray(1, char(isc_info_svc_server_version)), 1024);
    TAnswerReader reader(answer);
    for (TAnswerItem item; reader.Next(item);)
      if (item.Code == isc_info_svc_server_version)
        version = ServerText(QByteArrayView(answer).sliced(item.Pos, item.Length));
  });
  return version;
}

bool TIBServices::CanStream() { return VersionCanStream(ServerVersion()); }

bool TIBServices::VersionCanStream(const QString& version) {
  // "LI-V3.0.11.33703 Firebird 3.0": the major version follows the "V".
  const qsizetype v = version.indexOf(QLatin1Char('V'));
  return v >= 0 && version.mid(v + 1).section(QLatin1Char('.'), 0, 0).toInt() >= 3;
}

void TIBServices::Restore(const QString& backupFile, const QString& database, int options, int pageSize, bool verbose) {
  TStartBlock block(isc_action_svc_restore);
  block.String(isc_spb_bkp_file, FileName(backupFile)).String(isc_spb_dbname, FileName(database));
  block.Int(isc_spb_options, quint32(options));
  if (pageSize > 0) block.Int(isc_spb_res_page_size, quint32(pageSize));
  if (verbose) block.Tag(isc_spb_verbose);
  Run(block.Bytes());
}

void TIBServices::Statistics(const QString& database, int options) {
  TStartBlock block(isc_action_svc_db_stats);
  block.String(isc_spb_dbname, FileName(database)).Int(isc_spb_options, quint32(options));
  Run(block.Bytes());
}

void TIBServices::Validate(const QString& database, int options) {
  TStartBlock block(isc_action_svc_repair);
  block.String(isc_spb_dbname, FileName(database)).Int(isc_spb_options, quint32(options));
  Run(block.Bytes());
}

void TIBServices::SetWriteMode(const QString& database, bool synchronous) {
  TStartBlock block(isc_action_svc_properties);
  block.String(isc_spb_dbname, FileName(database));
  block.Byte(isc_spb_prp_write_mode, synchronous ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
  Run(block.Bytes());
}

void TIBServices::SetSweepInterval(const QString& database, int transactions) {
  if (transactions < 0) throw EIBError(QStringLiteral("Interval čistenia nemôže byť záporný."));
  TStartBlock block(isc_action_svc_properties);
  block.String(isc_spb_dbname, FileName(database)).Int(isc_spb_prp_sweep_interval, quint32(transactions));
  Run(block.Bytes());
}

void TIBServices::SetPageBuffers(const QString& database, int pages) {
  if (pages < 0) throw EIBError(QStringLiteral("Počet stránok nemôže byť záporný."));
  TStartBlock block(isc_action_svc_properties);
  block.String(isc_spb_dbname, FileName(database)).Int(isc_spb_prp_page_buffers, quint32(pages));
  Run(block.Bytes());
}

void TIBServices::ShutDown(const QString& database) {
  // Denies new attachments and fails when any remain after no wait; a
  // forced shutdown would throw everyone off with their work.
  TStartBlock block(isc_action_svc_properties);
  block.String(isc_spb_dbname, FileName(database));
  block.Byte(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full).Int(isc_spb_prp_attachments_shutdown, 0);
  Run(block.Bytes());
}

void TIBServices::AllowAdministrators(const QString& database) {
  // Not the single-user mode: one attachment of another administrator in it
  // would keep even the service that brings the database online out.
  TStartBlock block(isc_action_svc_properties);
  block.String(isc_spb_dbname, FileName(database)).Byte(isc_spb_prp_online_mode, isc_spb_prp_sm_multi);
  Run(block.Bytes());
}

void TIBServices::BringOnline(const QString& database) {
  TStartBlock block(isc_action_svc_properties);
  block.String(isc_spb_dbname, FileName(database)).Byte(isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
  try {
    Run(block.Bytes());
  } catch (const EIBInterBaseError& error) {
    // It is online already.
    if (ServerErrorClass(error) != TServerErrorClass::ModeAlreadySet) throw;
  }
}
