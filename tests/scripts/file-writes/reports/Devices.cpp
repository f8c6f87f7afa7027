// Files opened through pointers, casts, members, derived classes and
// templates; writers of their own files.
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QLockFile>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryFile>
#include <memory>

// Deleting the QFile closes the file, so the open handle lasts only within this call.
void PutThroughPointer(const QString& path) {
  auto file = new QFile(path);
  file->open(QIODevice::WriteOnly); // found
  delete file;
}

void PutThroughCast(const QString& path) {
  // open is called through a QIODevice pointer, so the call dispatches virtually to QFile.
  static_cast<QIODevice*>(new QFile(path))->open(QIODevice::WriteOnly); // found
}

// Holds the file by value, so it closes when the object is destroyed.
class TMember {
public:
  void Start();

private:
  QFile file_;
};

void TMember::Start() {
  const QIODevice::OpenMode mode = QIODevice::Append;
  file_.open(mode); // found
}

// Reopen calls the inherited open unqualified; Truncate with WriteOnly empties the file.
class TLogFile : public QFile {
public:
  void Reopen() { open(QIODevice::Truncate | QIODevice::WriteOnly); } // found
};

void PutDerived() {
  auto log = std::make_unique<TLogFile>();
  log->open(QIODevice::ReadWrite); // found
  log->Reopen();
}

// Works for any type with an open taking an OpenMode; PutAny instantiates it with QFile.
template <typename Device> bool OpenAny(Device& device, QIODevice::OpenMode mode) {
  return device.open(mode); // found
}

// With &&, device is opened only when OpenAny succeeds; the buffer opens in memory only.
bool PutAny(QFile& file, QIODevice& device, QIODevice::OpenMode mode) {
  QBuffer buffer;
  buffer.open(mode);
  return OpenAny(file, mode) && device.open(mode); // found
}

void PutOwnFiles(const QString& path) {
  QSaveFile saved(path);                          // found
  QTemporaryFile scratch;                         // found
  QLockFile lock(path + QStringLiteral(".lock")); // found
  QSettings settings(path, QSettings::IniFormat); // found
}
