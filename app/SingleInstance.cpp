#include "app/SingleInstance.h"
#include "platform/SysInfo.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>
#include <QtCore/QtEndian>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QWidget>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long one announcement or activation may take; the lock is held meanwhile.
constexpr int SendTimeoutMs = 250;
constexpr int SendAttempts = 3;
// How long a start waits for the user's other instances to let go of the
// table: longer than the announcements to a few instances take.
constexpr int LockWaitMs = 10000;
// Keys of its own a start tries while a block it may not open holds the key.
constexpr int TableKeyAttempts = 3;

// The guard is passed over and the start goes on; the log says why.
void LogPassedOver(const QString& reason) {
  qWarning("%s", qUtf8Printable(QStringLiteral("Kontrola, či program už beží, sa vynecháva: %1").arg(reason)));
}

// The entry's process has ended, or its id now names another user's process
// (ids are reused): either way it is no instance of this user's.
bool ProcessGone(quint32 processId) {
  if (processId == 0) return false;
  if (::kill(pid_t(processId), 0) != 0 && errno == ESRCH) return true;
  struct stat process {};
  const QByteArray entry = "/proc/" + QByteArray::number(processId);
  return ::stat(entry.constData(), &process) == 0 && process.st_uid != ::geteuid();
}

// The key of the user's objects of one program: the base name, the user and
// the machine (a home shared by several machines holds each one's own).
QString InstanceKey(const QString& baseName) {
  const QString identity = QStringLiteral("%1\n%2\n%3").arg(baseName).arg(::geteuid()).arg(QSysInfo::machineHostName());
  return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

// A block of System V shared memory under the key of a file (ftok), taken
// only when it is the user's own, made by him and open to him alone, and
// zeroed when made. The caller holds the instance lock around opening and
// closing it.
class TRtSharedBlock {
public:
  TRtSharedBlock() = default;
  // Detaches; the last process to let go removes the block.
  ~TRtSharedBlock();
  TRtSharedBlock(const TRtSharedBlock&) = delete;
  TRtSharedBlock& operator=(const TRtSharedBlock&) = delete;

  // Attaches the block of `size` bytes of the key file's key, made where
  // there is none. Returns 0, or the system's error number: EACCES for a
  // block under the key that is not the user's alone (or too small).
  int Open(const QString& keyFile, int size);
  void* Data() const { return data_; }

private:
  int id_ = -1;
  void* data_ = nullptr;
};

void TRtInstanceTable::Clear() { std::memset(block_, 0, BlockSize); }

quint16 TRtInstanceTable::Read16(int offset) const { return qFromLittleEndian<quint16>(block_ + offset); }
void TRtInstanceTable::Write16(int offset, quint16 value) { qToLittleEndian(value, block_ + offset); }
quint32 TRtInstanceTable::Read32(int offset) const { return qFromLittleEndian<quint32>(block_ + offset); }
void TRtInstanceTable::Write32(int offset, quint32 value) { qToLittleEndian(value, block_ + offset); }

quint32 TRtInstanceTable::ProcessId(int index) const {
  // A damaged count never reads past the block.
  if (index < 0 || index >= qMin<int>(Count(), Capacity)) return 0;
  return Read32(4 + 4 * index);
}

bool TRtInstanceTable::Register(quint32 processId, quint16 limit) {
  if (Maximum() == 0) Write16(0, limit);
  const int count = Count();
  if (count >= Capacity) return false; // no room: treated as beyond the limit
  const bool within = count < Maximum();
  Write32(4 + 4 * count, processId);
  Write16(2, quint16(count + 1));
  return within;
}

void TRtInstanceTable::RemoveAt(int index) {
  const int count = qMin<int>(Count(), Capacity);
  std::memmove(block_ + 4 + 4 * index, block_ + 4 + 4 * (index + 1), size_t(4 * (count - index - 1)));
  Write32(4 + 4 * (count - 1), 0);
  Write16(2, quint16(count - 1));
}

bool TRtInstanceTable::Unregister(quint32 processId) {
  const int count = qMin<int>(Count(), Capacity);
  for (int i = 0; i < count; ++i) {
    if (ProcessId(i) != processId) continue;
    RemoveAt(i);
    return true;
  }
  return false;
}

int TRtInstanceTable::DropEntries(const std::function<bool(quint32)>& gone) {
  int dropped = 0;
  for (int i = qMin<int>(Count(), Capacity) - 1; i >= 0; --i) {
    if (!gone(ProcessId(i))) continue;
    RemoveAt(i);
    ++dropped;
  }
  return dropped;
}

TRtSharedBlock::~TRtSharedBlock() {
  if (!data_) return;
  ::shmdt(data_);
  shmid_ds status{};
  if (::shmctl(id_, IPC_STAT, &status) == 0 && status.shm_nattch == 0) ::shmctl(id_, IPC_RMID, nullptr);
}

int TRtSharedBlock::Open(const QString& keyFile, int size) {
  const key_t key = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
  if (key == key_t(-1)) return errno;
  const int id = ::shmget(key, size_t(size), IPC_CREAT | 0600);
  if (id < 0) return errno == EINVAL ? EACCES : errno;
  shmid_ds status{};
  if (::shmctl(id, IPC_STAT, &status) != 0) return errno;
  // Another user's block under the key, or one he may open too, is no
  // table of this user's instances.
  const uid_t user = ::geteuid();
  if (status.shm_perm.uid != user || status.shm_perm.cuid != user || (status.shm_perm.mode & 0777) != 0600 ||
      status.shm_segsz < size_t(size))
    return EACCES;
  void* data = ::shmat(id, nullptr, 0);
  if (data == reinterpret_cast<void*>(-1)) return errno;
  id_ = id;
  data_ = data;
  return 0;
}

QString InstanceBaseName(const QString& executablePath) {
  return (QStringLiteral("Rt") + executablePath).toUpper().replace(QLatin1Char('\\'), QLatin1Char('_'));
}

TRtAppInstances::TRtAppInstances(const QString& executablePath, QObject* parent)
    : QObject(parent), processId_(quint32(QCoreApplication::applicationPid())) {
  baseName_ = InstanceBaseName(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath);
  key_ = InstanceKey(baseName_);
  if (const int error = PrivateStateFolder(folder_, QStringLiteral("instances")); error != 0) {
    const QString folder = folder_.isEmpty() ? QString() : folder_ + QLatin1Char(' ');
    LogPassedOver(
        QStringLiteral("súkromný priečinok programu %1sa nedá použiť: %2.").arg(folder, FileErrorReason(error)));
    folder_.clear();
    return;
  }
  OpenTable();
  Listen();
}

TRtAppInstances::~TRtAppInstances() {
  if (registered_) UnregisterInstance();
  // The last one to let go removes the block, which no one else may do meanwhile.
  if (table_) Locked([this](TRtInstanceTable&) { table_.reset(); });
}

QString TRtAppInstances::TableKeyFile() const {
  return folder_.isEmpty() ? QString() : QDir(folder_).filePath(key_ + QStringLiteral(".table"));
}

QString TRtAppInstances::LockFile() const { return QDir(folder_).filePath(key_ + QStringLiteral(".lock")); }

void TRtAppInstances::OpenTable() {
  const TFileLock lock(LockFile(), {}, LockWaitMs);
  if (lock.Error() != 0) return LogPassedOver(lock.Failure(LockFile()));
  // The key file stays from start to start; a start makes it where it is missing.
  if (!QFile::exists(TableKeyFile()))
    if (const int error = WriteFileDurably(TableKeyFile(), QByteArray()); !StandsDone(error))
      return LogPassedOver(FileWriteFailure(TableKeyFile(), error));
  int error = 0;
  for (int attempt = 0; attempt < TableKeyAttempts; ++attempt) {
    auto table = std::make_unique<TRtSharedBlock>();
    error = table->Open(TableKeyFile(), TRtInstanceTable::BlockSize);
    if (error == 0) {
      table_ = std::move(table);
      return;
    }
    if (error != EACCES) break;
    // A block under the key that is not the user's alone is no table of his
    // instances: the key file is made anew aside and put in place, so it is
    // another file and gives another key.
    if (const int written = WriteFileDurably(TableKeyFile(), QByteArray()); !StandsDone(written))
      return LogPassedOver(FileWriteFailure(TableKeyFile(), written));
  }
  LogPassedOver(QStringLiteral("zdieľaná pamäť programu sa nedá otvoriť (systémová chyba %1: %2).")
                    .arg(error)
                    .arg(QString::fromLocal8Bit(std::strerror(error))));
}

bool TRtAppInstances::Locked(const std::function<void(TRtInstanceTable& table)>& action) {
  if (!table_) return false;
  const TFileLock lock(LockFile(), {}, LockWaitMs);
  if (lock.Error() != 0) {
    LogPassedOver(lock.Failure(LockFile()));
    return false;
  }
  TRtInstanceTable table(table_->Data());
  action(table);
  return true;
}

QString TRtAppInstances::ServerName(quint32 processId) const {
  // In the user's private folder, where no one else can listen under the name.
  return folder_.isEmpty() ? QString() : QDir(folder_).filePath(QStringLiteral("%1-%2").arg(key_).arg(processId));
}

void TRtAppInstances::Listen() {
  server_ = new QLocalServer(this);
  const QString name = ServerName(processId_);
  QLocalServer::removeServer(name);   // left behind by a killed process that had this id
  if (!server_->listen(name)) return; // without a listener this instance cannot be activated; it still runs
  connect(server_, &QLocalServer::newConnection, this, &TRtAppInstances::ReadRequest);
}

void TRtAppInstances::ReadRequest() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        const QList<QByteArray> words = socket->readLine().trimmed().split(' ');
        if (words.value(0) == "activate") {
          BringWindowToFront(MainWindowOfProcess(processId_));
          emit ActivationRequested();
        } else if (words.value(0) == "notify" && words.size() == 3) {
          emit Notified(words[1].toInt(), words[2].toUInt());
        }
      }
    });
  }
}

bool TRtAppInstances::Send(quint32 processId, const QByteArray& request) {
  // A bounded number of attempts: the lock may be held meanwhile.
  for (int attempt = 0; attempt < SendAttempts; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(ServerName(processId));
    if (!socket.waitForConnected(SendTimeoutMs)) {
      if (ProcessGone(processId)) return false;
      continue;
    }
    socket.write(request);
    const bool written = socket.waitForBytesWritten(SendTimeoutMs);
    socket.disconnectFromServer();
    if (written) return true;
  }
  return false;
}

bool TRtAppInstances::EnforceInstanceLimit(quint16 limit) {
  if (registered_) return withinLimit_;
  if (RegisterInstance(limit)) return true;
  ActivateInstance(0);
  return false;
}

bool TRtAppInstances::RegisterInstance(quint16 limit) {
  if (registered_) return withinLimit_;
  // Unguarded, the start goes on.
  withinLimit_ = true;
  Locked([&](TRtInstanceTable& table) {
    // Entries of killed instances would block every later start; their
    // listeners' sockets stay in the folder until they go with them.
    table.DropEntries([this](quint32 processId) {
      if (!ProcessGone(processId)) return false;
      QLocalServer::removeServer(ServerName(processId));
      return true;
    });
    withinLimit_ = table.Register(processId_, limit);
  });
  registered_ = true;
  if (withinLimit_) NotifyInstances(InstanceStarted, processId_);
  return withinLimit_;
}

void TRtAppInstances::UnregisterInstance() {
  if (!registered_) return;
  Locked([this](TRtInstanceTable& table) { table.Unregister(processId_); });
  registered_ = false;
  NotifyInstances(InstanceEnded, processId_);
}

quint32 TRtAppInstances::InstanceProcessId(int index) {
  quint32 processId = 0;
  Locked([&](TRtInstanceTable& table) { processId = table.ProcessId(index); });
  return processId;
}

int TRtAppInstances::InstanceCount() {
  int count = 0;
  Locked([&](TRtInstanceTable& table) { count = table.Count(); });
  return count;
}

bool TRtAppInstances::ActivateInstance(int index) {
  const quint32 processId = InstanceProcessId(index);
  if (processId == 0) return false;
  if (processId == processId_) {
    BringWindowToFront(MainWindowOfProcess(processId_));
    return true;
  }
  return Send(processId, QByteArrayLiteral("activate\n"));
}

void TRtAppInstances::NotifyInstances(int kind, quint32 value) {
  const QByteArray request =
      QByteArrayLiteral("notify ") + QByteArray::number(kind) + ' ' + QByteArray::number(value) + '\n';
  Locked([&](TRtInstanceTable& table) {
    for (int i = 0; i < table.Count(); ++i) {
      const quint32 processId = table.ProcessId(i);
      if (processId == processId_) {
        // Our own listener would answer only once the lock is free again.
        QMetaObject::invokeMethod(
            this, [this, kind, value] { emit Notified(kind, value); }, Qt::QueuedConnection);
        continue;
      }
      Send(processId, request);
    }
  });
}

void BringWindowToFront(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

namespace {
TRtAppInstances* appInstances = nullptr;
void ReleaseAppInstances() {
  delete appInstances;
  appInstances = nullptr;
}
} // namespace

TRtAppInstances& AppInstances() {
  if (!appInstances) {
    appInstances = new TRtAppInstances;
    qAddPostRoutine(&ReleaseAppInstances);
  }
  return *appInstances;
}
