// Reads files, writes buffers in memory and names writers only in text.
#include "platform/base/FolderAccess.h"
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <cstdio>
#include <fcntl.h>
#include <string>

// QSaveFile was used here once.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // A failed open gives an empty array, just as an empty file does; Text mode turns CRLF endings
  // into \n.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return file.readAll();
}

QByteArray Encoded(const QImage& image) {
  QBuffer buffer;
  // The buffer writes into its own QByteArray, so save puts PNG bytes in memory and touches no
  // file; if saving fails, data stays empty.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return buffer.data();
}

int ReadDescriptor(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC); }

int ReadInFolder(const TFolder& folder, const QString& name) { return folder.OpenFile(name, O_RDONLY); }

bool FirstLine(const char* path, std::string& line) {
  // The "e" flag is a glibc extension that sets close-on-exec, like O_CLOEXEC in ReadDescriptor.
  FILE* file = fopen(path, "rbe");
  if (file == nullptr) return false;
  // Zero-filling makes line empty when fgets fails; at most 79 characters are read, and a read
  // newline is kept.
  char text[80] = {};
  const bool read = fgets(text, sizeof text, file) != nullptr;
  fclose(file);
  line = text;
  return read;
}

std::string Word(const char* path) {
  QFile file(QFile::decodeName(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Only the first line comes back, with leading and trailing whitespace removed.
  return file.readLine().trimmed().toStdString();
}

QStringList Words(const QString& line) {
  const char* name = "QSaveFile";
  // The name is glued onto line's last word unless line ends in whitespace; splitCommand then
  // splits on whitespace and respects quotes.
  return QProcess::splitCommand(line + QLatin1String(name));
}

bool OpenForReading(QIODevice& device) {
  const QIODevice::OpenMode mode = QIODevice::ReadOnly;
  return device.open(mode);
}

// A removal looked at passes.
bool Forget(const QString& path) { return QFile::remove(path) || !QFile::exists(path); }
