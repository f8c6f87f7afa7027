#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

class QFile;
class TrpExportFiles;

// A file an export writes piece by piece as it goes, so that no export holds
// its whole output in memory. It is one of the export's files: it takes its
// name, replacing a file of that name, only when the export keeps its files
// complete; a cancelled or failed run leaves such a file as it was. Raises
// Exception when the file cannot be written.
class TrpStreamedFile {
public:
  TrpStreamedFile(TrpExportFiles& files, const QString& fileName);
  ~TrpStreamedFile();
  TrpStreamedFile(const TrpStreamedFile&) = delete;
  TrpStreamedFile& operator=(const TrpStreamedFile&) = delete;

  // How much text (characters) a writer gathers before it writes it.
  static constexpr qsizetype kPieceSize = qsizetype(1) << 20;

  void Write(const QByteArray& bytes);
  // The text as UTF-8; `text` is emptied for the next piece.
  void WriteUtf8(QString& text);
  // The file is complete.
  void Commit();

private:
  [[noreturn]] void Fail() const;

  TrpExportFiles& files_;
  QString name_;
  std::unique_ptr<QFile> file_;
};
