#include "app/SingleInstance.h"
#include "platform/SysInfo.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <QtCore/QtEndian>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long one announcement or activation may take.
constexpr int SendTimeoutMs = 250;
constexpr int SendAttempts = 3;
// How long a running instance that took an activation is given to answer
// that it came to the front, and how long a start asks again before it
// tells the user that the program does not answer (its main thread busy,
// stopped, or in the fault handler): a start that only handed its request
// over would end with nothing shown.
constexpr int AnswerTimeoutMs = 1000;
constexpr int AnswerBoundMs = 5000;
// How long one holder may keep the lock, or a mark a start needs, before
// the start stops waiting for it (a stopped process): a burst of starts
// waits for as long as the lock passes from one to the next.
constexpr int LockStallMs = 10000;
constexpr int LockPollMs = 5;
// Keys of its own a start tries while a block it may not open holds the key.
constexpr int TableKeyAttempts = 3;

// The guard is passed over and the start goes on; the log says why.
void LogPassedOver(const QString& reason) {
  qWarning("%s", qUtf8Printable(QStringLiteral("Kontrola, či program už beží, sa vynecháva: %1").arg(reason)));
}

QString SystemError(int error) {
  return QStringLiteral("systémová chyba %1: %2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

// The key of the user's objects of one program: the base name, the user and
// the machine (a home shared by several machines holds each one's own).
QString InstanceKey(const QString& baseName) {
  const QString identity = QStringLiteral("%1\n%2\n%3").arg(baseName).arg(::geteuid()).arg(QSysInfo::machineHostName());
  return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Tries `attempt` (0, or an error that someone else holds what it wants:
// EAGAIN, EACCES, EWOULDBLOCK) until it succeeds, fails otherwise, or one
// holder, as `holder` names it, keeps it for LockStallMs.
int WaitWhilePassed(const std::function<int()>& attempt, const std::function<qint64()>& holder) {
  QDeadlineTimer stall(LockStallMs);
  qint64 lastHolder = 0;
  for (;;) {
    const int error = attempt();
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EACCES && error != EWOULDBLOCK) return error;
    if (const qint64 now = holder(); now != lastHolder) {
      lastHolder = now;
      stall.setRemainingTime(LockStallMs);
    }
    if (stall.hasExpired()) return error;
    QThread::msleep(LockPollMs);
  }
}

// The lock on the byte of a process id in the instances file (a lock of the
// open file, so that two controllers of one process are two holders).
struct flock MarkOf(quint32 processId, short type) {
  struct flock mark {};
  mark.l_type = type;
  mark.l_whence = SEEK_SET;
  mark.l_start = off_t(processId);
  mark.l_len = 1;
  return mark;
}

int SetMark(int marks, quint32 processId, short type) {
  struct flock mark = MarkOf(processId, type);
  return ::fcntl(marks, F_OFD_SETLK, &mark) == 0 ? 0 : errno;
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
    : QObject(parent), folder_(std::make_unique<TFolder>()), processId_(quint32(QCoreApplication::applicationPid())) {
  baseName_ = InstanceBaseName(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath);
  key_ = InstanceKey(baseName_);
  QString folder;
  int error = PrivateStateFolder(folder, QStringLiteral("instances"));
  if (error == 0) error = folder_->Open(folder);
  if (error != 0) {
    const QString named = folder.isEmpty() ? QString() : folder + QLatin1Char(' ');
    LogPassedOver(
        QStringLiteral("súkromný priečinok programu %1sa nedá použiť: %2.").arg(named, FileErrorReason(error)));
    folder_ = std::make_unique<TFolder>();
    return;
  }
  lockFile_ = OpenGuardFile(QStringLiteral(".lock"), O_RDONLY);
  if (lockFile_ >= 0) marks_ = OpenGuardFile(QStringLiteral(".instances"), O_RDWR);
  if (marks_ >= 0) OpenTable();
}

int TRtAppInstances::OpenGuardFile(const QString& suffix, int flags) {
  // It stays from start to start; a start makes it where it is missing.
  const int descriptor = folder_->OpenFile(FileName(suffix), flags | O_CREAT, 0600);
  if (descriptor < 0) {
    const int error = errno;
    LogPassedOver(FileWriteFailure(folder_->FilePath(FileName(suffix)), error));
  }
  return descriptor;
}

TRtAppInstances::~TRtAppInstances() {
  if (registered_) UnregisterInstance();
  // The listener's socket goes while the folder it is named through is open.
  delete server_;
  server_ = nullptr;
  // The last one to let go removes the block, which no one else may do meanwhile.
  if (table_) Locked([this](TRtInstanceTable&) { table_.reset(); });
  for (int descriptor : {marks_, lockFile_})
    if (descriptor >= 0) ::close(descriptor);
}

QString TRtAppInstances::FileName(const QString& suffix) const { return key_ + suffix; }

QString TRtAppInstances::TableKeyFile() const {
  return folder_->IsOpen() ? folder_->FilePath(FileName(QStringLiteral(".table"))) : QString();
}

void TRtAppInstances::OpenTable() {
  WithLock([this] {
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
    LogPassedOver(QStringLiteral("zdieľaná pamäť programu sa nedá otvoriť (%1).").arg(SystemError(error)));
  });
}

bool TRtAppInstances::WithLock(const std::function<void()>& action) {
  if (lockFile_ < 0) return false;
  struct stat lockFile {};
  if (::fstat(lockFile_, &lockFile) != 0) {
    LogPassedOver(SystemError(errno));
    return false;
  }
  const int error = WaitWhilePassed([this] { return ::flock(lockFile_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; },
                                    [&] { return LockHolderProcess(lockFile); });
  if (error != 0) {
    LogPassedOver(error == EWOULDBLOCK ? QStringLiteral("zámok programu %1 drží iný proces dlhšie ako %2 s.")
                                             .arg(folder_->FilePath(FileName(QStringLiteral(".lock"))))
                                             .arg(LockStallMs / 1000)
                                       : SystemError(error));
    return false;
  }
  action();
  ::flock(lockFile_, LOCK_UN);
  return true;
}

bool TRtAppInstances::Locked(const std::function<void(TRtInstanceTable& table)>& action) {
  if (!table_) return false;
  return WithLock([&] {
    TRtInstanceTable table(table_->Data());
    action(table);
  });
}

QString TRtAppInstances::ServerName(quint32 processId) const {
  // In the user's private folder, where no one else can listen under the name.
  if (!folder_->IsOpen()) return {};
  return QStringLiteral("/proc/self/fd/%1/%2-%3").arg(folder_->Descriptor()).arg(key_).arg(processId);
}

bool TRtAppInstances::MarkRunning() {
  // A start clearing an ended entry of this id holds the mark for a moment.
  const int error = WaitWhilePassed([this] { return SetMark(marks_, processId_, F_WRLCK); }, [] { return 0; });
  if (error != 0) {
    LogPassedOver(QStringLiteral("značka bežiaceho programu sa nedá zapísať (%1).").arg(SystemError(error)));
    return false;
  }
  Listen();
  return true;
}

void TRtAppInstances::Listen() {
  server_ = new QLocalServer(this);
  const QString name = ServerName(processId_);
  const QString socket = FileName(QStringLiteral("-%1").arg(processId_));
  // Left behind by an ended process that had this id.
  if (::unlinkat(folder_->Descriptor(), QFile::encodeName(socket).constData(), 0) != 0 && errno != ENOENT)
    qWarning("%s", qUtf8Printable(FileWriteFailure(folder_->FilePath(socket), errno)));
  if (!server_->listen(name)) {
    // Without a listener this instance cannot be brought to the front; it still runs.
    qWarning("%s", qUtf8Printable(QStringLiteral("Okno programu sa nebude dať privolať pri ďalšom spustení: %1")
                                      .arg(server_->errorString())));
    return;
  }
  // The user's alone, as the folder it lies in.
  if (::fchmodat(folder_->Descriptor(), QFile::encodeName(socket).constData(), 0600, 0) != 0)
    qWarning("%s", qUtf8Printable(FileWriteFailure(folder_->FilePath(socket), errno)));
  connect(server_, &QLocalServer::newConnection, this, &TRtAppInstances::ReadRequest);
}

bool TRtAppInstances::IsRunningInstance(quint32 processId) const {
  struct flock mark = MarkOf(processId, F_WRLCK);
  // A mark that cannot be read counts as held: the entry stays.
  return ::fcntl(marks_, F_OFD_GETLK, &mark) != 0 || mark.l_type != F_UNLCK;
}

bool TRtAppInstances::ClearEnded(quint32 processId) {
  if (SetMark(marks_, processId, F_WRLCK) != 0) return false;
  const QString socket = FileName(QStringLiteral("-%1").arg(processId));
  if (::unlinkat(folder_->Descriptor(), QFile::encodeName(socket).constData(), 0) != 0 && errno != ENOENT)
    qWarning("%s", qUtf8Printable(FileWriteFailure(folder_->FilePath(socket), errno)));
  SetMark(marks_, processId, F_UNLCK);
  return true;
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
          socket->write("activated\n");
        } else if (words.value(0) == "notify" && words.size() == 3) {
          emit Notified(words[1].toInt(), words[2].toUInt());
        }
      }
    });
  }
}

bool TRtAppInstances::Send(quint32 processId, const QByteArray& request) {
  for (int attempt = 0; attempt < SendAttempts; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(ServerName(processId));
    if (!socket.waitForConnected(SendTimeoutMs)) {
      if (!IsRunningInstance(processId)) return false;
      continue;
    }
    socket.write(request);
    const bool written = socket.waitForBytesWritten(SendTimeoutMs);
    socket.disconnectFromServer();
    if (written) return true;
  }
  return false;
}

TRtAppInstances::TAnswer TRtAppInstances::Activate(quint32 processId) {
  for (int attempt = 0; attempt < SendAttempts; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(ServerName(processId));
    if (!socket.waitForConnected(SendTimeoutMs)) {
      if (!IsRunningInstance(processId)) return TAnswer::Unreachable;
      continue;
    }
    // The system takes the connection and the request for a process that
    // cannot answer (one in the fault handler) too: only the answer counts.
    socket.write("activate\n");
    if (!socket.waitForBytesWritten(SendTimeoutMs)) continue;
    const QDeadlineTimer answer(AnswerTimeoutMs);
    while (!socket.canReadLine() && !answer.hasExpired() &&
           socket.waitForReadyRead(int(qMax<qint64>(1, answer.remainingTime())))) {
    }
    if (socket.canReadLine() && socket.readLine().trimmed() == "activated") return TAnswer::Answered;
    return IsRunningInstance(processId) ? TAnswer::Silent : TAnswer::Unreachable;
  }
  return TAnswer::Unreachable;
}

bool TRtAppInstances::EnforceInstanceLimit(quint16 limit) {
  if (registered_) return withinLimit_;
  if (RegisterInstance(limit)) return true;
  const QDeadlineTimer bound(AnswerBoundMs);
  do {
    silentInstance_ = 0;
    if (ActivateRunning()) return false;
  } while (silentInstance_ != 0 && !bound.hasExpired());
  // It took the request and did not answer: the caller tells the user.
  if (silentInstance_ != 0) return false;
  // The instances in the table ended meanwhile, or none can be reached: a
  // start that ended here would show nothing at all.
  withinLimit_ = true;
  if (OtherInstanceRunning())
    qWarning("%s", qUtf8Printable(QStringLiteral("Program už beží, ale jeho okno sa nepodarilo privolať; spúšťa sa "
                                                 "ďalší.")));
  return true;
}

bool TRtAppInstances::OtherInstanceRunning() {
  const QList<quint32> entries = Entries();
  return std::any_of(entries.begin(), entries.end(),
                     [this](quint32 processId) { return processId != processId_ && IsRunningInstance(processId); });
}

bool TRtAppInstances::RegisterInstance(quint16 limit) {
  if (registered_) return withinLimit_;
  registered_ = true;
  // Unguarded, the start goes on.
  withinLimit_ = true;
  if (!table_ || !MarkRunning()) return true;
  Locked([&](TRtInstanceTable& table) {
    // Entries of ended instances would block every later start: an entry
    // counts only while its process holds its mark. One of this process's
    // own id was left by an ended one.
    table.DropEntries([this](quint32 processId) { return processId == processId_ || ClearEnded(processId); });
    withinLimit_ = table.Register(processId_, limit);
  });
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

QList<quint32> TRtAppInstances::Entries() {
  QList<quint32> entries;
  Locked([&](TRtInstanceTable& table) {
    for (int i = 0; i < table.Count(); ++i)
      entries.append(table.ProcessId(i));
  });
  return entries;
}

bool TRtAppInstances::ActivateInstance(int index) {
  const quint32 processId = InstanceProcessId(index);
  if (processId == 0) return false;
  if (processId == processId_) {
    BringWindowToFront(MainWindowOfProcess(processId_));
    return true;
  }
  return Activate(processId) == TAnswer::Answered;
}

bool TRtAppInstances::ActivateRunning() {
  for (const quint32 processId : Entries()) {
    if (processId == processId_) continue;
    const TAnswer answer = Activate(processId);
    if (answer == TAnswer::Answered) return true;
    if (answer == TAnswer::Silent) silentInstance_ = processId;
  }
  return false;
}

void TRtAppInstances::NotifyInstances(int kind, quint32 value) {
  const QByteArray request =
      QByteArrayLiteral("notify ") + QByteArray::number(kind) + ' ' + QByteArray::number(value) + '\n';
  // Sent without the lock, which no start should wait for while others answer.
  for (const quint32 processId : Entries()) {
    if (processId == processId_) {
      QMetaObject::invokeMethod(
          this, [this, kind, value] { emit Notified(kind, value); }, Qt::QueuedConnection);
      continue;
    }
    Send(processId, request);
  }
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

void EndAppInstances() { ReleaseAppInstances(); }

TRtAppInstances& AppInstances() {
  if (!appInstances) {
    appInstances = new TRtAppInstances;
    qAddPostRoutine(&ReleaseAppInstances);
  }
  return *appInstances;
}
