#include "platform/base/DurableFile.h"
#include "platform/base/DriveLane.h"
#include "platform/base/Volumes.h"
#include <QtCore/QByteArrayList>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

const QString DurableAsideSuffix = QStringLiteral(".zapisuje-sa");
std::function<void()> LockWaitHeard;

namespace {

// Tries for a name of its own this often before it gives up.
constexpr int kNameAttempts = 100;

QByteArray Encoded(const QString& name) { return QFile::encodeName(name); }

// The process's umask, as the kernel tells it; an unknown one counts as
// the strictest, so that a new file is its owner's only.
mode_t ProcessUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) {
        bool octal = false;
        const uint mask = line.mid(6).trimmed().toUInt(&octal, 8);
        if (octal) return mode_t(mask);
      }
  return 077;
}

// The bits of the regular file `name` of the folder, which a new file
// replaces, else those of a new file of the program.
mode_t ModeOfReplaced(const TFolder& folder, const QString& name) {
  struct stat replaced {};
  if (folder.Stat(name, replaced) && S_ISREG(replaced.st_mode)) return replaced.st_mode & 0777;
  return 0666 & ~ProcessUmask();
}

// The bits a file written with `mode` in place of `name` of the folder takes.
mode_t ModeFor(TFileMode mode, const TFolder& folder, const QString& name) {
  switch (mode) {
  case TFileMode::Private:
    return 0600;
  case TFileMode::Executable:
    return ModeOfReplaced(folder, name) | S_IXUSR;
  case TFileMode::AsReplaced:
    break;
  }
  return ModeOfReplaced(folder, name);
}

// Gives the open file the bits; a file system that keeps no modes is let be.
int SetMode(int descriptor, mode_t mode) {
  if (::fchmod(descriptor, mode) == 0) return 0;
  return IsModeRefusal(errno) ? 0 : errno;
}

// Whether the open descriptor is still the file of the name: another writer
// may have renamed it into place, or removed it, before this one got its lock.
bool IsStillNamed(int descriptor, const TFolder& folder, const QString& name) {
  struct stat open {
  }, named{};
  return ::fstat(descriptor, &open) == 0 && folder.Stat(name, named) && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Takes the lock on the open file, waiting at most `milliseconds` for
// another holder; `onWait` hears once that it waits. 0, EWOULDBLOCK when the
// wait ran out, or the error of a file system without locks.
int LockWithin(int descriptor, int milliseconds, const std::function<void()>& onWait = {}) {
  const QDeadlineTimer deadline(milliseconds);
  for (bool told = false;;) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (!std::exchange(told, true)) {
      if (onWait) onWait();
      if (milliseconds > 0 && LockWaitHeard) LockWaitHeard();
    }
    if (deadline.hasExpired()) return EWOULDBLOCK;
    QThread::msleep(quint64(qBound(qint64(1), deadline.remainingTime(), qint64(20))));
  }
}

// Writes all bytes at the descriptor's position; 0 or the system's error.
// Where `stopped` is given, it writes a page at a time and stops once the
// writer was given up (kDriveSilentError): a drive that holds each write
// holds the next too, and a FUSE driver gets a call's pages one by one
// within it.
int WriteAll(int descriptor, const char* data, qint64 size, qint64 at = -1, const std::function<bool()>& stopped = {}) {
  constexpr qint64 kPage = 4096;
  for (qint64 done = 0; done < size;) {
    if (stopped && stopped()) return kDriveSilentError;
    const size_t length = size_t(stopped ? qMin(size - done, kPage) : size - done);
    const ssize_t written =
        at < 0 ? ::write(descriptor, data + done, length) : ::pwrite(descriptor, data + done, length, off_t(at + done));
    if (written > 0)
      done += written;
    else if (written == 0)
      return ENOSPC;
    else if (errno != EINTR)
      return errno;
  }
  return 0;
}

// Removes the aside files of this user's writers in the folder that were
// cut short (a killed save): theirs, regular, and locked by no writer.
void RemoveLeftoverAsides(const TFolder& folder) {
  for (const QString& name : folder.EntryNames()) {
    if (!name.endsWith(DurableAsideSuffix)) continue;
    const int descriptor = folder.OpenFile(name, O_RDONLY);
    if (descriptor < 0) continue;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && IsUsersOwn(status) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        IsStillNamed(descriptor, folder, name))
      ::unlinkat(folder.Descriptor(), Encoded(name).constData(), 0); // one that stays goes with a later write
    ::close(descriptor);
  }
}

} // namespace

int RenameWithoutReplacing(int fromAt, const char* from, int toAt, const char* to) {
  if (::renameat2(fromAt, from, toAt, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot refuse to replace in one step: a second name,
  // which is refused when taken, then the first goes.
  if (::linkat(fromAt, from, toAt, to, 0) == 0) {
    if (::unlinkat(fromAt, from, 0) == 0) return 0;
    const int error = errno;
    ::unlinkat(toAt, to, 0); // the second name made a moment ago
    return error;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  // Nor a second name (FAT through FUSE): renamed where the name is free.
  struct stat taken {};
  if (::fstatat(toAt, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::renameat(fromAt, from, toAt, to) == 0 ? 0 : errno;
}

int MayReplace(const TFolder& folder, const QString& name) {
  struct stat replaced {};
  if (!folder.Stat(name, replaced)) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(replaced.st_mode)) return EISDIR;
  return ::faccessat(folder.Descriptor(), Encoded(name).constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

namespace {

// The folder of `path` opened, and the name in it; 0 or the error.
int OpenFolderOf(const QString& path, TFolder& folder, QString& name) {
  const QFileInfo file(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
  name = file.fileName();
  return name.isEmpty() ? EISDIR : folder.Open(file.path());
}

} // namespace

QString DurableTargetOf(const QString& path) {
  TFolder folder;
  QString name;
  return folder.ResolveFile(path, name) == 0 ? folder.FilePath(name) : path;
}

QString FileErrorReason(int systemError) {
  switch (systemError) {
  case ENOSPC:
    return QStringLiteral("na disku nie je voľné miesto");
  case EDQUOT:
    return QStringLiteral("na disku je vyčerpaná kvóta užívateľa");
  case EFBIG:
    return QStringLiteral("súbor prekročil najväčšiu dovolenú veľkosť");
  case EACCES:
  case EPERM:
    return QStringLiteral("chýba oprávnenie k súboru alebo priečinku");
  case EROFS:
    return QStringLiteral("disk je určený len na čítanie");
  case ENOENT:
  case ENOTDIR:
    return QStringLiteral("priečinok alebo súbor neexistuje");
  case EISDIR:
    return QStringLiteral("na mieste súboru je priečinok");
  case ELOOP:
    return QStringLiteral("odkazy na súbor vedú dokola");
  case ENAMETOOLONG:
    return QStringLiteral("meno súboru je príliš dlhé");
  case EIO:
    return QStringLiteral("chyba zariadenia pri čítaní alebo zápise");
  case kForeignLinkError:
    return QStringLiteral("je to odkaz iného užívateľa v priečinku, do ktorého môžu zapisovať aj iní; program ho "
                          "nenasleduje");
  case kNotRegularFileError:
    return QStringLiteral("na jeho mieste nie je obyčajný súbor");
  case kForeignFileError:
    return QStringLiteral("na jeho mieste je súbor iného užívateľa");
  case kNameHeldError:
  case EWOULDBLOCK:
    return QStringLiteral("práve ho zapisuje iný program alebo užívateľ");
  case kLockFileError:
    return QStringLiteral("jeho zámok sa nedá použiť");
  case kDriveSilentError:
    return DriveSilenceReason();
  case kNoHomeError:
    return QStringLiteral("nie je známy domovský priečinok užívateľa (nie je nastavená premenná HOME ani "
                          "XDG_STATE_HOME)");
  default:
    if (IsFolderGone(systemError)) return QStringLiteral("priečinok už nie je dostupný (médium bolo odpojené?)");
    if (IsUnconfirmedWrite(systemError))
      return QStringLiteral("systém nepotvrdil zápis na disk (%1)").arg(FileErrorReason(SyncErrorOf(systemError)));
    return QStringLiteral("systémová chyba %1").arg(systemError);
  }
}

QString FileWriteFailure(const QString& fileName, int error) {
  const int systemError = IsUnconfirmedWrite(error) ? error : ErrorAt(fileName, error);
  if (IsUnconfirmedWrite(systemError))
    return QStringLiteral("Súbor %1 je uložený, ale systém nepotvrdil jeho zápis na disk (%2).")
        .arg(fileName, FileErrorReason(SyncErrorOf(systemError)));
  if (IsFolderGone(systemError))
    return QStringLiteral("Súbor %1 sa nedá zapísať. %2").arg(fileName, FolderGoneMessage(QFileInfo(fileName).path()));
  return QStringLiteral("Súbor %1 sa nedá zapísať: %2.").arg(fileName, FileErrorReason(systemError));
}

QString FolderGoneMessage(const QString& folder) {
  return QStringLiteral("Priečinok %1 už nie je dostupný (médium bolo odpojené?).").arg(folder);
}

// ---------------------------------------------------------------- TDurableFile

namespace {

// Written bytes are handed to the file's lane in pieces of this size, and
// the caller goes on while at most so many pieces wait for the drive.
constexpr qsizetype kPieceBytes = qsizetype(1) << 17;
constexpr std::size_t kPiecesAhead = 4;

} // namespace

// What the lane of a writer works on: set by the writer before the lane
// starts, then the lane's alone, but for the first error met and the
// rename's start, which the writer reads.
struct TDurableFile::TOnDrive {
  QString Name; // as chosen
  TFileMode Mode = TFileMode::AsReplaced;
  TAside Aside = TAside::Unique;
  QString AsideLeaf, Leaf;
  // An export's folder: opened again by its path, and only while it is the
  // very folder the export opened.
  TFolderIdentity ExportFolder;
  std::function<bool()> Stopped; // the user stopped waiting for the lane

  std::unique_ptr<TFolder> Folder;
  QString Target;
  int Descriptor = -1;
  bool Created = false; // the aside file is this writer's
  bool Committed = false;
  int SyncError = 0; // of the folder, once the file has its name
  std::atomic<int> Error{0};
  // The writer gave the commit up, or the rename began: whichever came first.
  std::mutex Lock;
  bool GivenUp = false, Renaming = false;

  bool Fail(int systemError) {
    int none = 0;
    Error.compare_exchange_strong(none, systemError);
    return false;
  }
  bool Open();
  int OpenAside();
  void Write(qint64 at, const QByteArray& bytes);
  void Finish();
  void Commit();
  void Discard(bool removeAside);
  void CloseDescriptor();
  // Closes what it holds open, in the lane's table.
  void Release() {
    CloseDescriptor();
    Folder.reset();
  }
};

bool TDurableFile::TOnDrive::Open() {
  Folder = std::make_unique<TFolder>();
  if (Aside == TAside::Exclusive) {
    if (const int error = Folder->OpenAgain(ExportFolder)) return Fail(error);
  } else if (const int error = Folder->ResolveFile(Name, Leaf)) {
    return Fail(error);
  }
  Target = Folder->FilePath(Leaf);
  if (const int error = MayReplace(*Folder, Leaf)) return Fail(error);
  if (Aside == TAside::Unique) RemoveLeftoverAsides(*Folder);
  Descriptor = OpenAside();
  if (Descriptor < 0) return false;
  Created = true;
  // Private until it takes its name, whatever the file it replaces allows.
  if (const int error = SetMode(Descriptor, 0600); error != 0 || ::ftruncate(Descriptor, 0) != 0) {
    Fail(error != 0 ? error : errno);
    Discard(true);
    return false;
  }
  return true;
}

// Makes or takes the aside file, locked: a name of its own made for this
// writer, or the one it was given, which another writer of it may be at
// work on (the lock waits for it, and a file it has meanwhile renamed is not
// reused). The descriptor, or -1 with Error set.
int TDurableFile::TOnDrive::OpenAside() {
  const bool exclusive = Aside != TAside::Named;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (Aside == TAside::Unique)
      AsideLeaf = HiddenNameFor(Leaf, QLatin1Char('.') + RandomNameTag(8) + DurableAsideSuffix, Folder->NameMax());
    int descriptor = Folder->OpenFile(AsideLeaf, O_WRONLY | O_CREAT | O_EXCL);
    const bool made = descriptor >= 0;
    if (!made && errno == EEXIST && !exclusive) descriptor = Folder->OpenFile(AsideLeaf, O_WRONLY);
    if (descriptor < 0) {
      if (errno == EEXIST && Aside == TAside::Unique) continue; // another writer's name
      Fail(errno);
      return -1;
    }
    // A given name already there may be another user's file.
    struct stat status {};
    int error = made ? 0 : ::fstat(descriptor, &status) != 0 ? errno : !IsUsersOwn(status) ? int(kForeignFileError) : 0;
    // A new name is this writer's alone, unless a clearer of leftovers looks
    // at it this very moment (then another name); a given one may be
    // another writer's at work. A file system without locks still gets the
    // file written.
    bool again = false;
    if (error == 0 && LockWithin(descriptor, exclusive ? 0 : kLockWaitMilliseconds) == EWOULDBLOCK) {
      if (exclusive)
        again = true;
      else
        error = kNameHeldError;
    }
    if (error == 0 && !again && IsStillNamed(descriptor, *Folder, AsideLeaf)) return descriptor;
    ::close(descriptor);
    if (error != 0) {
      Fail(error);
      return -1;
    }
    if (Aside == TAside::Exclusive) break; // its one name is gone
  }
  Fail(EBUSY);
  return -1;
}

void TDurableFile::TOnDrive::Write(qint64 at, const QByteArray& bytes) {
  // A file that failed once stays failed; one given up is only dropped.
  if (Error != 0 || Descriptor < 0 || Stopped()) return;
  if (const int error = WriteAll(Descriptor, bytes.constData(), bytes.size(), at, Stopped)) Fail(error);
}

void TDurableFile::TOnDrive::Finish() {
  if (Descriptor >= 0 && Error == 0 && !Stopped() && ::fsync(Descriptor) != 0) Fail(errno);
  CloseDescriptor();
}

void TDurableFile::TOnDrive::Commit() {
  if (!Created && Error == 0) Fail(EBADF);
  // A file still open is put on the disk here; one finished already was,
  // and is opened again only for its mode.
  if (Error == 0 && Descriptor >= 0 && ::fsync(Descriptor) != 0) Fail(errno);
  if (Error == 0 && Descriptor < 0 && (Descriptor = Folder->OpenFile(AsideLeaf, O_RDONLY)) < 0) Fail(errno);
  if (Error == 0) {
    if (const int error = SetMode(Descriptor, ModeFor(Mode, *Folder, Leaf))) Fail(error);
  }
  // Another user's file may have taken the name since Open (two users
  // saving one name in a shared folder at once): it is refused as it would
  // have been a moment later, never silently replaced.
  if (Error == 0) {
    if (const int error = MayReplace(*Folder, Leaf)) Fail(error);
  }
  // A writer that gave up (its user stopped waiting) keeps the earlier file.
  if (Error == 0) {
    const std::lock_guard lock(Lock);
    if (GivenUp || Stopped())
      Fail(kDriveSilentError);
    else
      Renaming = true;
  }
  const int folder = Folder ? Folder->Descriptor() : -1;
  if (Error == 0 && ::renameat(folder, Encoded(AsideLeaf).constData(), folder, Encoded(Leaf).constData()) != 0)
    Fail(errno);
  // The lock goes only with the rename done: a second writer waiting for it
  // then finds the aside name free, never this finished file to empty.
  CloseDescriptor();
  if (Error != 0) {
    Discard(true);
    return;
  }
  Committed = true;
  SyncError = Folder->Sync();
}

void TDurableFile::TOnDrive::Discard(bool removeAside) {
  CloseDescriptor();
  // Only an aside file this writer made: a refused one may be another's.
  if (std::exchange(Created, false) && removeAside && !Committed)
    ::unlinkat(Folder->Descriptor(), Encoded(AsideLeaf).constData(), 0); // a leftover goes with a later write
}

void TDurableFile::TOnDrive::CloseDescriptor() {
  if (Descriptor >= 0 && ::close(Descriptor) != 0) Fail(errno);
  Descriptor = -1;
}

TDurableFile::TDurableFile(const QString& name, TFileMode mode, const QString& aside)
    : name_(name), target_(name),
      folderPath_(QFileInfo(QDir::isAbsolutePath(name) ? name : QDir::current().absoluteFilePath(name)).path()),
      aside_(aside.isEmpty() ? TAside::Unique : TAside::Named), drive_(std::make_shared<TOnDrive>()) {
  drive_->Name = name;
  drive_->Mode = mode;
  drive_->Aside = aside_;
  drive_->AsideLeaf = QFileInfo(aside).fileName();
}

TDurableFile::TDurableFile(const QString& name, const TFolderIdentity& folder, const QString& leaf,
                           const QString& asideLeaf)
    : name_(name), target_(folder.FilePath(leaf)), folderPath_(folder.Path), asidePath_(folder.FilePath(asideLeaf)),
      aside_(TAside::Exclusive), drive_(std::make_shared<TOnDrive>()) {
  drive_->Name = name;
  drive_->Mode = TFileMode::Private;
  drive_->Aside = aside_;
  drive_->AsideLeaf = asideLeaf;
  drive_->Leaf = leaf;
  drive_->ExportFolder = folder;
}

TDurableFile::~TDurableFile() {
  if (!committed_) Discard();
  // Its folder and file are open in the lane's table of descriptors: they
  // are closed there, after its other work.
  if (lane_) lane_->Post([drive = drive_] { drive->Release(); });
}

bool TDurableFile::Failed(int systemError) {
  const int error = ErrorAt(target_, systemError);
  if (error_ == 0) error_ = error;
  setErrorString(FileErrorReason(error));
  return false;
}

bool TDurableFile::LaneFailed() {
  if (const int error = drive_->Error; error != 0 && error_ == 0) Failed(error);
  return error_ != 0;
}

bool TDurableFile::OnDrive(std::function<void(TOnDrive&)> work) {
  if (!lane_->Run([drive = drive_, work = std::move(work)] { work(*drive); })) return Failed(kDriveSilentError);
  return !LaneFailed();
}

QString TDurableFile::AsidePath() const { return asidePath_; }

bool TDurableFile::Open() {
  // The drive is asked first, as every place the user chose: one that does
  // not answer at all is refused within its wait. An export asked already.
  if (aside_ != TAside::Exclusive && !DriveAnswers(name_)) return Failed(kDriveSilentError);
  try {
    lane_ = std::make_unique<TDriveLane>(folderPath_);
  } catch (const std::system_error&) {
    return Failed(EAGAIN);
  }
  drive_->Stopped = lane_->StopSignal();
  opened_ = true;
  if (!OnDrive([](TOnDrive& drive) { drive.Open(); })) {
    Discard();
    return false;
  }
  target_ = drive_->Target;
  asidePath_ = drive_->Folder->FilePath(drive_->AsideLeaf);
  return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TDurableFile::readData(char*, qint64) { return -1; }

qint64 TDurableFile::writeData(const char* data, qint64 size) {
  // A file that failed once stays failed: a later write or seek must not
  // make it forget, as a buffered file may.
  if (error_ != 0 || !lane_ || LaneFailed()) return -1;
  const qint64 at = pos();
  if (!piece_.isEmpty() && at != pieceAt_ + piece_.size()) HandOver();
  if (piece_.isEmpty()) {
    pieceAt_ = at;
    piece_.reserve(qMax(kPieceBytes, qsizetype(size)));
  }
  piece_.append(data, size);
  size_ = qMax(size_, at + size);
  if (piece_.size() < kPieceBytes) return size;
  HandOver();
  // The caller goes on while the drive takes the pieces before.
  if (!lane_->Await(kPiecesAhead)) {
    Failed(kDriveSilentError);
    return -1;
  }
  return LaneFailed() ? -1 : size;
}

void TDurableFile::HandOver() {
  if (piece_.isEmpty()) return;
  lane_->Post(
      [drive = drive_, at = pieceAt_, bytes = std::exchange(piece_, QByteArray())] { drive->Write(at, bytes); });
}

int TDurableFile::Finish() {
  if (lane_ && error_ == 0) {
    HandOver();
    OnDrive([](TOnDrive& drive) { drive.Finish(); });
  }
  if (isOpen()) QIODevice::close();
  return error_;
}

int TDurableFile::Commit() {
  if (!lane_ && error_ == 0) Failed(EBADF);
  if (error_ == 0) {
    HandOver();
    if (!OnDrive([](TOnDrive& drive) { drive.Commit(); }) && error_ == kDriveSilentError) {
      // Stopped while the rename had begun: the file stands under its name.
      const std::lock_guard lock(drive_->Lock);
      drive_->GivenUp = true;
      if (drive_->Renaming) {
        committed_ = true;
        if (isOpen()) QIODevice::close();
        return UnconfirmedWrite(kDriveSilentError);
      }
    }
  }
  if (isOpen()) QIODevice::close();
  if (error_ != 0) {
    Discard();
    return error_;
  }
  committed_ = true;
  return drive_->SyncError == 0 ? 0 : UnconfirmedWrite(drive_->SyncError);
}

void TDurableFile::Discard() {
  piece_.clear();
  if (isOpen()) QIODevice::close();
  if (!lane_ || committed_ || !std::exchange(opened_, false)) return;
  // An aside file kept for its caller is the writer's to remove all the
  // same where the user stopped waiting: its write may still be held, and
  // the file with it, until the drive answers.
  lane_->Post([drive = drive_, remove = !asideKept_ || lane_->Stopped()] { drive->Discard(remove); });
  // Gone before the caller goes on, unless the user stopped waiting for the
  // drive: then once it answers.
  if (!lane_->Stopped()) lane_->Await();
}

void TDurableFile::KeepAsideFile() { asideKept_ = true; }

std::function<bool()> TDurableFile::StopSignal() const {
  return lane_ ? lane_->StopSignal() : std::function<bool()>([] { return false; });
}

std::function<void()> TDurableFile::EndWaiter() const {
  return lane_ ? lane_->EndWaiter() : std::function<void()>([] {});
}

QString DurableNameOf(const QIODevice& device) {
  if (const auto* durable = dynamic_cast<const TDurableFile*>(&device)) return durable->Name();
  const auto* file = dynamic_cast<const QFileDevice*>(&device);
  return file ? file->fileName() : QString();
}

int DurableErrorOf(const QIODevice& device) {
  const auto* durable = dynamic_cast<const TDurableFile*>(&device);
  return durable && durable->Error() != 0 ? durable->Error() : EIO;
}

int WriteFileDurably(const QString& path, const QByteArray& content, TFileMode mode) {
  TDurableFile file(path, mode);
  if (!file.Open()) return file.Error();
  file.write(content);
  return file.Commit();
}

int MoveFileDurably(const QString& from, const QString& to) {
  TFolder folder;
  QString name;
  if (const int error = OpenFolderOf(from, folder, name)) return error;
  const QByteArray source = Encoded(name), target = Encoded(QFileInfo(to).fileName());
  const int at = folder.Descriptor();
  if (const int error = RenameWithoutReplacing(at, source.constData(), at, target.constData())) return error;
  const int synced = folder.Sync();
  return synced == 0 ? 0 : UnconfirmedWrite(synced);
}

// ---------------------------------------------------------------- TAppendFile

int TAppendFile::Open(TFileMode mode, bool createNew) {
  Close();
  TFolder folder;
  QString name;
  if (const int error = createNew ? OpenFolderOf(path_, folder, name) : folder.ResolveFile(path_, name)) return error;
  int descriptor = folder.OpenFile(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, ModeFor(mode, folder, name));
  const bool made = descriptor >= 0;
  if (!made && errno == EEXIST && !createNew) descriptor = folder.OpenFile(name, O_WRONLY | O_APPEND);
  if (descriptor < 0) return errno;
  // A private log stays the user's alone: another user's file would show
  // him each addition, and one the user's program made readable to others
  // is made private again.
  struct stat status {};
  int error = 0;
  if (!made && mode == TFileMode::Private)
    error = ::fstat(descriptor, &status) != 0 ? errno
            : !IsUsersOwn(status)             ? int(kForeignFileError)
            : (status.st_mode & 077) != 0     ? SetMode(descriptor, 0600)
                                              : 0;
  if (error != 0) {
    ::close(descriptor);
    return error;
  }
  descriptor_ = descriptor;
  return 0;
}

qint64 TAppendFile::Size() const {
  struct stat status {};
  return descriptor_ >= 0 && ::fstat(descriptor_, &status) == 0 ? qint64(status.st_size) : -1;
}

int TAppendFile::Append(const QByteArray& bytes) {
  if (descriptor_ < 0) return EBADF;
  const qint64 before = Size();
  if (before < 0) return errno;
  int error = WriteAll(descriptor_, bytes.constData(), bytes.size());
  if (error == 0 && ::fdatasync(descriptor_) != 0) error = errno;
  if (error != 0 && ::ftruncate(descriptor_, off_t(before)) == 0) ::fdatasync(descriptor_);
  return error;
}

void TAppendFile::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

// ---------------------------------------------------------------- TFileLock

TFileLock::TFileLock(const QString& path, const std::function<void()>& onWait, int waitMilliseconds)
    : path_(path), folder_(std::make_shared<TFolder>()) {
  error_ = OpenFolderOf(path, *folder_, leaf_);
  if (error_ == 0 && !Take(onWait, waitMilliseconds) && error_ == 0) error_ = EBUSY;
}

// A holder removes the file as it lets go: a lock taken on a file no longer
// of the name is taken again on the new one.
bool TFileLock::Take(const std::function<void()>& onWait, int waitMilliseconds) {
  const QDeadlineTimer deadline(waitMilliseconds);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    int descriptor = folder_->OpenFile(leaf_, O_RDONLY | O_CREAT | O_EXCL, 0644);
    // Readable by all, whatever the umask: another user's run may need it.
    if (descriptor >= 0) ::fchmod(descriptor, 0644); // a file system without modes lets all read it anyway
    if (descriptor < 0 && errno == EEXIST) descriptor = folder_->OpenFile(leaf_, O_RDONLY);
    if (descriptor < 0) {
      const int error = errno;
      struct stat entry {};
      if (error == ENOENT || (error != EEXIST && folder_->Stat(leaf_, entry) && RemoveUnusable(entry))) continue;
      if (folder_->Stat(leaf_, entry) && (error == EACCES || error == ELOOP || error == kNotRegularFileError)) {
        holder_ = UserNameOf(entry.st_uid);
        error_ = kLockFileError;
      } else {
        error_ = error;
      }
      return false;
    }
    const int locked = LockWithin(descriptor, int(qMax<qint64>(0, deadline.remainingTime())), onWait);
    if (locked == EWOULDBLOCK) {
      holder_ = LockHolderOf(descriptor);
      ::close(descriptor);
      error_ = kNameHeldError;
      return false;
    }
    // A file system without locks has only the lock file to go by.
    if (locked != 0 || IsStillNamed(descriptor, *folder_, leaf_)) {
      descriptor_ = descriptor;
      return true;
    }
    ::close(descriptor);
  }
  return false;
}

bool TFileLock::RemoveUnusable(const struct stat& entry) {
  // Not where the user may not remove another user's file, and not while
  // someone holds a lock on it.
  if (!IsUsersOwn(entry) && folder_->RefusesForeignRenames()) return false;
  if (IsLockHeld(entry)) return false;
  return ::unlinkat(folder_->Descriptor(), Encoded(leaf_).constData(), 0) == 0;
}

TFileLock::~TFileLock() {
  if (descriptor_ < 0) return;
  // One that cannot go (another user's in a shared folder) serves the next holder.
  ::unlinkat(folder_->Descriptor(), Encoded(leaf_).constData(), 0);
  ::close(descriptor_);
}

QString TFileLock::Failure(const QString& fileName) const {
  if (error_ == kNameHeldError)
    return holder_.isEmpty() ? FileWriteFailure(fileName, kNameHeldError) + QStringLiteral(" Skúste to o chvíľu znova.")
                             : QStringLiteral("Súbor %1 sa teraz nedá zapísať: práve ho zapisuje program užívateľa %2. "
                                              "Skúste to o chvíľu znova.")
                                   .arg(fileName, holder_);
  if (error_ == kLockFileError)
    return QStringLiteral("Súbor %1 sa nedá zapísať: jeho zámok %2 patrí užívateľovi %3 a program ho nemôže použiť.")
        .arg(fileName, path_, holder_);
  return FileWriteFailure(fileName, error_);
}

// ---------------------------------------------------------------- scratch files

namespace {

// The descriptor of the scratch file `path`, open for reading and writing, or -1.
int OpenScratchDescriptor(const char* path) {
  // Nothing of another user's is emptied or written, and a FIFO never waits.
  // Told by the owner alone: scratch files lie in the private state folder.
  const int descriptor = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (descriptor < 0) return -1;
  struct stat status {};
  int error = ::fstat(descriptor, &status) != 0                          ? errno
              : !S_ISREG(status.st_mode)                                 ? int(kNotRegularFileError)
              : status.st_uid != ::geteuid()                             ? int(kForeignFileError)
              : ::ftruncate(descriptor, 0) != 0                          ? errno
              : ::fchmod(descriptor, 0600) != 0 && !IsModeRefusal(errno) ? errno
              : ::fcntl(descriptor, F_SETFL, 0) != 0                     ? errno
                                                                         : 0;
  if (error != 0) {
    ::close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

} // namespace

int OpenScratchFile(QFile& file) {
  // Made here, opened by its name: a file opened from a descriptor forgets its name.
  const int descriptor = OpenScratchDescriptor(QFile::encodeName(file.fileName()).constData());
  if (descriptor < 0) return errno;
  ::close(descriptor);
  return file.open(QIODevice::ReadWrite) ? 0 : EACCES;
}

// ---------------------------------------------------------------- names and modes

int SyncFolderOf(const QString& path) {
  TFolder folder;
  QString name;
  if (const int error = OpenFolderOf(path, folder, name)) return error;
  return folder.Sync();
}

TRenameResult RenameFileDurably(const QString& from, const QString& to, TRenameMode mode) {
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  TRenameResult result;
  if (mode == TRenameMode::Replace)
    result.Error = std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
  else
    result.Error = RenameWithoutReplacing(AT_FDCWD, source.constData(), AT_FDCWD, target.constData());
  if (result.Error != 0) return result;
  result.SyncError = SyncFolderOf(to);
  if (result.SyncError == 0 && QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
    result.SyncError = SyncFolderOf(from);
  return result;
}

TRenameResult RenameInFolderDurably(const TFolder& folder, const QString& from, const QString& to) {
  TRenameResult result;
  if (::renameat(folder.Descriptor(), Encoded(from).constData(), folder.Descriptor(), Encoded(to).constData()) != 0)
    result.Error = errno;
  else
    result.SyncError = folder.Sync();
  return result;
}

int RemoveFileDurably(const QString& path) {
  // On a lane of its own, as a file is written: the removal of a backup's
  // leftover on a stick that holds its changes keeps the window free.
  const auto result = std::make_shared<int>(0);
  try {
    TDriveLane lane(QFileInfo(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path)).path());
    if (!lane.Run([path, result] {
          TFolder folder;
          QString name;
          // A folder that went away (a network folder) is no removal done.
          if (const int error = OpenFolderOf(path, folder, name)) {
            *result = error;
          } else if (::unlinkat(folder.Descriptor(), Encoded(name).constData(), 0) != 0 && errno != ENOENT) {
            *result = errno;
          } else {
            RemoveLeftoverAsides(folder);
            const int synced = folder.Sync();
            *result = synced == 0 ? 0 : UnconfirmedWrite(synced);
          }
        }))
      return kDriveSilentError;
  } catch (const std::system_error&) {
    return EAGAIN;
  }
  return *result;
}

int TakeOutputFileMode(const TFolder& folder, const QString& file, const QString& replaced) {
  const int descriptor = folder.OpenFile(file, O_RDONLY);
  if (descriptor < 0) return errno;
  const int error = SetMode(descriptor, ModeOfReplaced(folder, replaced));
  ::close(descriptor);
  return error;
}
