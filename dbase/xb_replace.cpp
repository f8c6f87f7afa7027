#include "dbase/xb_replace.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace XbReplace {

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString HiddenBeside(const QString& fileName, const char* ending) {
  const QFileInfo info(fileName);
  return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1String(ending);
}

int SyncFolder(const QString& path) {
  const int folder = ::open(Native(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return errno;
  const int result = ::fsync(folder) == 0 ? 0 : errno;
  ::close(folder);
  return result;
}

// Writes every byte at the descriptor's position; 0 or the system's error number.
int WriteAll(int descriptor, const char* bytes, qint64 length) {
  while (length > 0) {
    const ssize_t n = ::write(descriptor, bytes, size_t(length));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes += n;
    length -= n;
  }
  return 0;
}

// Reads the whole small file; none when it cannot be read.
std::optional<QByteArray> ReadSmallFile(const QString& path) {
  const int descriptor = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  QByteArray bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, n);
    if (bytes.size() > (1 << 20)) break; // no note is that long
  }
  ::close(descriptor);
  return bytes;
}

constexpr char kAsideEnding[] = ".vytvara-sa";
constexpr char kNoteEnding[] = ".zhustuje-sa";
constexpr char kNoteFirstLine[] = "vimek-zhustenie 1";

} // namespace

QString AsideName(const QString& fileName) { return HiddenBeside(fileName, kAsideEnding); }

// In the words of the program's durable writer for the same errors.
QString ErrorReason(int error) {
  switch (error) {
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
  case EEXIST:
    return QStringLiteral("na jeho mieste je súbor iného užívateľa");
  case EIO:
    return QStringLiteral("chyba zariadenia pri čítaní alebo zápise");
  case ENODEV:
  case ENXIO:
  case ENOTCONN:
  case ECONNABORTED:
  case ESHUTDOWN:
  case ESTALE:
    return QStringLiteral("priečinok už nie je dostupný (médium bolo odpojené?)");
  default:
    return QStringLiteral("systémová chyba %1").arg(error);
  }
}

int RemoveLeftover(const QString& aside) {
  struct stat status {};
  if (::lstat(Native(aside).constData(), &status) != 0) return errno == ENOENT ? 0 : errno;
  // Only this user's own file of that name is taken for a leftover of an earlier run.
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) return EEXIST;
  if (::unlink(Native(aside).constData()) != 0 && errno != ENOENT) return errno;
  return SyncFolder(aside);
}

int PutInPlace(const QString& aside, const QString& fileName) {
  if (::rename(Native(aside).constData(), Native(fileName).constData()) != 0) return errno;
  return SyncFolder(fileName);
}

// ---- the aside file ------------------------------------------------------------------------------

TAsideFile::TAsideFile(const QString& fileName) : fileName_(fileName), aside_(AsideName(fileName)) {}

TAsideFile::~TAsideFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  // A file made and not put in place goes; one that stays is a leftover the next run removes.
  if (!committed_ && !aside_.isEmpty() && created_) {
    if (::unlink(Native(aside_).constData()) != 0 && errno != ENOENT)
      std::fprintf(stderr, "the aside file %s stays\n", Native(aside_).constData());
  }
}

int TAsideFile::Create() {
  if (const int error = RemoveLeftover(aside_)) return error_ = error;
  // A new file gets what the system gives every new file of the program
  // (0666 less the umask); one that replaces a file gets that file's permissions.
  descriptor_ = ::open(Native(aside_).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor_ < 0) return error_ = errno;
  created_ = true;
  struct stat replaced {};
  if (::stat(Native(fileName_).constData(), &replaced) != 0) return 0;
  // Where the file system keeps no permissions, they are let be.
  if (::fchmod(descriptor_, replaced.st_mode & 07777) != 0 && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
    return error_ = errno;
  return 0;
}

void TAsideFile::Write(const char* bytes, qint64 length) {
  if (error_ != 0 || length <= 0) return;
  if (descriptor_ < 0) {
    error_ = EBADF;
    return;
  }
  error_ = WriteAll(descriptor_, bytes, length);
  if (error_ != 0) return;
  hash_.addData(QByteArrayView(bytes, length));
  size_ += length;
}

void TAsideFile::Overwrite(qint64 offset, const char* bytes, qint64 length) {
  if (error_ != 0 || length <= 0) return;
  overwritten_ = true;
  for (qint64 done = 0; done < length;) {
    const ssize_t n = ::pwrite(descriptor_, bytes + done, size_t(length - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      return;
    }
    done += n;
  }
}

QByteArray TAsideFile::Digest() const {
  if (error_ != 0) return {};
  if (!overwritten_) return hash_.result();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (qint64 at = 0;;) {
    const ssize_t n = ::pread(descriptor_, chunk.data(), size_t(chunk.size()), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) break;
    hash.addData(QByteArrayView(chunk.constData(), n));
    at += n;
  }
  return hash.result();
}

int TAsideFile::Finish() {
  if (error_ == 0 && descriptor_ >= 0 && ::fsync(descriptor_) != 0) error_ = errno;
  return error_;
}

int TAsideFile::Commit() {
  if (error_ != 0) return error_;
  if (const int error = PutInPlace(aside_, fileName_)) {
    // The rename stands even when only putting the folder on the disk failed.
    committed_ = !QFileInfo::exists(aside_);
    return error_ = error;
  }
  committed_ = true;
  return 0;
}

int TAsideFile::ReleaseDescriptor() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

// ---- the pack's note ------------------------------------------------------------------------------

QString PackNoteName(const QString& tableFile) { return HiddenBeside(tableFile, kNoteEnding); }

namespace {
QByteArray NoteBody(const TPackNote& note) {
  QByteArray body = QByteArray(kNoteFirstLine) + '\n';
  body += "tabulka " + QByteArray::number(note.TableSize) + ' ' + note.TableDigest.toHex() + '\n';
  for (const QString& index : note.IndexFiles)
    body += "index " + index.toUtf8().toPercentEncoding() + '\n';
  return body;
}

QByteArray NoteSeal(const QByteArray& body) {
  return "koniec " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}
} // namespace

int WritePackNote(const QString& tableFile, const TPackNote& note) {
  const QString path = PackNoteName(tableFile);
  if (const int error = RemoveLeftover(path)) return error;
  const int descriptor = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return errno;
  const QByteArray body = NoteBody(note);
  const QByteArray whole = body + NoteSeal(body);
  int error = WriteAll(descriptor, whole.constData(), whole.size());
  if (error == 0 && ::fsync(descriptor) != 0) error = errno;
  ::close(descriptor);
  if (error == 0) error = SyncFolder(path);
  if (error != 0 && ::unlink(Native(path).constData()) != 0 && errno != ENOENT)
    std::fprintf(stderr, "the pack note %s stays\n", Native(path).constData());
  return error;
}

std::optional<TPackNote> ReadPackNote(const QString& tableFile, bool* torn) {
  *torn = false;
  const QString path = PackNoteName(tableFile);
  struct stat status {};
  if (::lstat(Native(path).constData(), &status) != 0) return std::nullopt;
  const std::optional<QByteArray> bytes = ReadSmallFile(path);
  const qsizetype sealAt = bytes ? bytes->lastIndexOf("koniec ") : -1;
  if (sealAt <= 0 || bytes->mid(sealAt) != NoteSeal(bytes->left(sealAt))) {
    *torn = true;
    return std::nullopt;
  }
  TPackNote note;
  const QList<QByteArray> lines = bytes->left(sealAt).split('\n');
  bool table = false;
  for (const QByteArray& line : lines) {
    if (line.startsWith("tabulka ")) {
      const QList<QByteArray> parts = line.split(' ');
      if (parts.size() != 3) break;
      note.TableSize = parts[1].toLongLong(&table);
      note.TableDigest = QByteArray::fromHex(parts[2]);
    } else if (line.startsWith("index ")) {
      note.IndexFiles << QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(6)));
    }
  }
  if (lines.value(0) != kNoteFirstLine || !table) {
    *torn = true;
    return std::nullopt;
  }
  return note;
}

int RemovePackNote(const QString& tableFile) {
  const QString path = PackNoteName(tableFile);
  if (::unlink(Native(path).constData()) != 0) return errno == ENOENT ? 0 : errno;
  return SyncFolder(path);
}

bool FileIs(const QString& path, qint64 size, const QByteArray& digest) {
  QFile file(path);
  if (file.size() != size || !file.open(QIODevice::ReadOnly)) return false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  return hash.addData(&file) && hash.result() == digest;
}

} // namespace XbReplace
