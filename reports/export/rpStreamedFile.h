#pragma once
#include <QtCore/QSaveFile>
#include <QtCore/QString>

// A file an export writes piece by piece as it goes, so that no export holds
// its whole output in memory. It replaces a file of the same name only when
// committed complete; one dropped uncommitted (a cancelled run) leaves that
// file as it was. Raises Exception when the file cannot be written.
class TrpStreamedFile {
public:
  explicit TrpStreamedFile(const QString& fileName);
  TrpStreamedFile(const TrpStreamedFile&) = delete;
  TrpStreamedFile& operator=(const TrpStreamedFile&) = delete;

  // How much text (characters) a writer gathers before it writes it.
  static constexpr qsizetype kPieceSize = qsizetype(1) << 20;

  void Write(const QByteArray& bytes);
  // The text as UTF-8; `text` is emptied for the next piece.
  void WriteUtf8(QString& text);
  void Commit();

private:
  [[noreturn]] void Fail() const;

  QSaveFile file_;
};
