#include "dbase/xb_replace.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace XbReplace {

namespace {

const QString kAsideSuffix = QStringLiteral(".vytvara-sa");
const QString kNoteSuffix = QStringLiteral(".zhustuje-sa");
constexpr char kNoteFirstLine[] = "vimek-zhustenie 1";
// More than any note holds.
constexpr qint64 kNoteMaxSize = 1 << 20;

// Opens the folder `fileName`'s links lead to, as the durable writer
// follows them, and names the hidden file `suffix` of it there. Returns 0
// or the error.
int OpenHidden(const QString& fileName, const QString& suffix, TFolder& folder, QString* leaf, QString& hidden) {
  QString name;
  if (const int error = folder.ResolveFile(fileName, name)) return error;
  if (leaf) *leaf = name;
  hidden = HiddenNameFor(name, suffix, folder.NameMax());
  return 0;
}

// Removes the hidden file `name` of the folder when it is this user's own
// regular file; 0 also when there is none.
int RemoveLeftoverIn(const TFolder& folder, const QString& name) {
  struct stat status {};
  if (!folder.Stat(name, status)) return errno == ENOENT ? 0 : errno;
  // Only this user's own file of that name is taken for a leftover of an earlier run.
  if (!S_ISREG(status.st_mode)) return kNotRegularFileError;
  if (!IsUsersOwn(status)) return kForeignFileError;
  const int error = RemoveFileDurably(folder.FilePath(name));
  return StandsDone(error) ? 0 : error;
}

// Opens the regular file `name` of the folder for reading in `file`.
bool OpenForReading(const TFolder& folder, const QString& name, QFile& file) {
  const int descriptor = folder.OpenFile(name, O_RDONLY);
  if (descriptor < 0) return false;
  if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
  ::close(descriptor);
  return false;
}

} // namespace

int RemoveLeftover(const QString& fileName) {
  TFolder folder;
  QString aside;
  if (const int error = OpenHidden(fileName, kAsideSuffix, folder, nullptr, aside)) return error;
  return RemoveLeftoverIn(folder, aside);
}

bool AsideFileIs(const QString& fileName, qint64 size, const QByteArray& digest) {
  TFolder folder;
  QString aside;
  if (OpenHidden(fileName, kAsideSuffix, folder, nullptr, aside) != 0) return false;
  QFile file;
  if (!OpenForReading(folder, aside, file)) return false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  return file.size() == size && hash.addData(&file) && hash.result() == digest;
}

// ---- the aside file ------------------------------------------------------------------------------

TAsideFile::TAsideFile(const QString& fileName) : fileName_(fileName) {}

TAsideFile::~TAsideFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  // A file made and not put in place goes; one that stays is a leftover the next open removes.
  if (created_ && !committed_) {
    if (const int error = RemoveFileDurably(aside_); !StandsDone(error))
      std::fprintf(stderr, "the aside file %s stays\n", QFile::encodeName(aside_).constData());
  }
}

int TAsideFile::Create() {
  if (const int error = OpenHidden(fileName_, kAsideSuffix, folder_, &leaf_, asideLeaf_)) return error_ = error;
  aside_ = folder_.FilePath(asideLeaf_);
  if (const int error = RemoveLeftoverIn(folder_, asideLeaf_)) return error_ = error;
  // Its owner's only until it takes its name, whatever the file it replaces allows.
  descriptor_ = folder_.OpenFile(asideLeaf_, O_RDWR | O_CREAT | O_EXCL, 0600);
  if (descriptor_ < 0) return error_ = errno;
  created_ = true;
  return 0;
}

namespace {
// Writes every byte at `offset` (at the descriptor's position when negative); 0 or the system's error number.
int WriteAll(int descriptor, const char* bytes, qint64 length, qint64 offset = -1) {
  for (qint64 done = 0; done < length;) {
    const ssize_t n = offset < 0 ? ::write(descriptor, bytes + done, size_t(length - done))
                                 : ::pwrite(descriptor, bytes + done, size_t(length - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += n;
  }
  return 0;
}
} // namespace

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
  error_ = descriptor_ < 0 ? EBADF : WriteAll(descriptor_, bytes, length, offset);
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
  if (!created_) return error_ = EBADF;
  if (const int error = TakeOutputFileMode(folder_, asideLeaf_, leaf_)) return error_ = error;
  const TRenameResult renamed = RenameInFolderDurably(folder_, asideLeaf_, leaf_);
  if (renamed.Error != 0) return error_ = renamed.Error;
  committed_ = true;
  return renamed.SyncError == 0 ? 0 : UnconfirmedWrite(renamed.SyncError);
}

int TAsideFile::ReleaseDescriptor() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

// ---- the pack's note ------------------------------------------------------------------------------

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
  TFolder folder;
  QString name;
  if (const int error = OpenHidden(tableFile, kNoteSuffix, folder, nullptr, name)) return error;
  const QByteArray body = NoteBody(note);
  const int error = WriteFileDurably(folder.FilePath(name), body + NoteSeal(body), TFileMode::Private);
  // One that stays makes the next open only make the indexes again.
  if (IsUnconfirmedWrite(error) && !StandsDone(RemoveFileDurably(folder.FilePath(name))))
    std::fprintf(stderr, "the pack note beside %s stays\n", QFile::encodeName(tableFile).constData());
  return error;
}

std::optional<TPackNote> ReadPackNote(const QString& tableFile, bool* torn) {
  *torn = false;
  TFolder folder;
  QString name;
  struct stat status {};
  // Read where the durable writer wrote it, through a link of its name;
  // anything but a regular file there (a FIFO) is no note of a pack.
  if (OpenHidden(tableFile, kNoteSuffix, folder, nullptr, name) != 0 ||
      folder.ResolveFile(folder.FilePath(name), name) != 0 || !folder.Stat(name, status) || !S_ISREG(status.st_mode))
    return std::nullopt;
  QFile file;
  const QByteArray bytes = OpenForReading(folder, name, file) ? file.read(kNoteMaxSize) : QByteArray();
  const qsizetype sealAt = bytes.lastIndexOf("koniec ");
  if (sealAt <= 0 || bytes.mid(sealAt) != NoteSeal(bytes.left(sealAt))) {
    *torn = true;
    return std::nullopt;
  }
  TPackNote note;
  const QList<QByteArray> lines = bytes.left(sealAt).split('\n');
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
  TFolder folder;
  QString name;
  if (const int error = OpenHidden(tableFile, kNoteSuffix, folder, nullptr, name)) return error;
  return RemoveFileDurably(folder.FilePath(name));
}

} // namespace XbReplace
