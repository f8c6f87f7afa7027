#pragma once
#include "core/Exception.h"
#include <QtCore/QString>
#include <QtCore/QStringList>

// Private-profile INI files as the program's settings file uses them: one
// "[Section]" line, then "key=value" lines. Section and key names are
// compared without regard to case; values are stored exactly as given, with
// no escaping, and read back with the blanks around them and one pair of
// enclosing quotes removed. Lines are CR LF; the file is read as
// DecodeTextFile reads a file the user may edit (code page 1250 as the
// program writes it, UTF-8 with a byte-order mark, or UTF-8 without one as a
// Linux editor saves it) and written back in the encoding it was read in;
// the program's own file turns into UTF-8 with a mark only when a value
// holds a character that 1250 lacks, so that no value is ever damaged.

// Raised when the file cannot be written (with the system's error number,
// errno), or a value would break the file's line structure (number 0).
class EIniFileError : public Exception {
public:
  explicit EIniFileError(QString message, int systemError = 0)
      : Exception(std::move(message)), systemError_(systemError) {}
  int SystemError() const { return systemError_; }

private:
  int systemError_;
};

// Every call reads the file afresh. Every write replaces the file whole
// through WriteFileDurably (a full disk, a crash or a folder without rights
// leaves the earlier file as it was, byte for byte) and leaves it, and its
// temporary copy from the start, readable and writable by the owner only (a
// settings file holds a password). A symbolic link is written through: the
// file it names is replaced.
class TIniFile {
public:
  explicit TIniFile(QString fileName) : fileName_(std::move(fileName)) {}
  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
  // Decimal, or hexadecimal after "0x" or "$"; the default for anything else.
  int ReadInteger(const QString& section, const QString& key, int defaultValue = 0) const;
  // ReadInteger(...) != 0.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue = false) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  // Writes "1" or "0".
  void WriteBool(const QString& section, const QString& key, bool value);

  // Throws EIniFileError naming the file when it exists but is not the text
  // of an INI file (binary bytes, invalid UTF-8 after its mark, lines that
  // are neither sections, keys nor comments); a missing file is fine.
  void CheckReadable() const;

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  // The key names of the section, in file order.
  QStringList ReadSection(const QString& section) const;
  QStringList ReadSections() const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);

private:
  struct TContent;
  TContent Load() const;
  void Save(const TContent& content) const;

  QString fileName_;
};

// One-call access: each opens the file, does one thing and closes it.
bool IniFileReadBool(const QString& fileName, const QString& section, const QString& key);
QString IniFileReadString(const QString& fileName, const QString& section, const QString& key);
void IniFileWriteBool(const QString& fileName, const QString& section, const QString& key, bool value);
void IniFileWriteString(const QString& fileName, const QString& section, const QString& key, const QString& value);
