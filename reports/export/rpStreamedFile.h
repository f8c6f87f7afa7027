#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringEncoder>
#include <memory>

class TDurableFile;
class TExportFiles;

// A file an export writes piece by piece as it goes, so that no export holds
// its whole output in memory: its text is gathered in a buffer of a fixed
// size and written as UTF-8 whenever the next text would not fit, so the
// same memory serves every piece however long the file. It is one of the
// export's files: it takes its name, replacing a file of that name, only
// when the export keeps its files complete; a cancelled or failed run
// leaves such a file as it was. Raises Exception when the file cannot be
// written.
class TrpStreamedFile {
public:
  TrpStreamedFile(TExportFiles& files, const QString& fileName);
  ~TrpStreamedFile();
  TrpStreamedFile(const TrpStreamedFile&) = delete;
  TrpStreamedFile& operator=(const TrpStreamedFile&) = delete;

  // How much text (characters) is gathered before it is written.
  static constexpr qsizetype kPieceSize = qsizetype(1) << 18;

  void Append(QStringView text);
  // Writes what is gathered, completes the file.
  void Commit();

private:
  void WriteGathered();
  void WriteUtf8(QStringView text);
  [[noreturn]] void Fail() const;

  TExportFiles& files_;
  QString name_;
  std::unique_ptr<TDurableFile> file_;
  QString text_;
  QByteArray utf8_;
  QStringEncoder encoder_{QStringEncoder::Utf8};
};
