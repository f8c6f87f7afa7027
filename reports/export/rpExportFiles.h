#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class QFile;

// The files an export makes besides the engine's target (page files,
// pictures, companion documents) and the folders it makes for them. Each
// file is written under a hidden temporary name beside its own and takes
// its name only when the whole export has succeeded (Keep). A failed or
// cancelled export drops them all (Discard, also when the object goes) and
// the folders it made, so it leaves nothing of its own behind, and a file of
// the same name that was there before stays as it was. Raises Exception
// when a file cannot be written.
//
// A run that is killed cannot drop anything, so each run keeps a journal,
// locked while the run lives, in the first folder it writes into: the
// folders its temporary files lie in and the folders it made. The next run
// writing into a folder first clears what the journals there of runs no
// longer alive name.
class TrpExportFiles {
public:
  TrpExportFiles() = default;
  ~TrpExportFiles();
  TrpExportFiles(const TrpExportFiles&) = delete;
  TrpExportFiles& operator=(const TrpExportFiles&) = delete;

  // Makes the folder and its parents where they are missing.
  void MakeFolder(const QString& path);
  // A new file of the export, open for writing under its temporary name;
  // Finish closes it.
  std::unique_ptr<QFile> Create(const QString& fileName);
  // Closes a file Create gave, raising Exception when not all that was
  // written reached it.
  void Finish(QFile& file);
  // A whole file of the export.
  void Write(const QString& fileName, const QByteArray& contents);

  // Every file takes its name, replacing a file of that name. When one
  // cannot, everything of the export is dropped and Exception raised.
  void Keep();
  // Removes every file and made folder of the export.
  void Discard();
  bool IsEmpty() const { return files_.empty() && folders_.isEmpty(); }

private:
  struct TFile {
    QString Name, Temporary;
  };
  [[noreturn]] static void Fail(const QString& fileName);
  // The name the file will take.
  QString NameOf(const QFile& file) const;
  // The run writes into `folder`: the folder is cleared of dead runs'
  // leftovers once, the run's journal started and the folder named in it
  // (T; F names a folder the run makes). False when the journal cannot be
  // written.
  bool Enter(const QString& folder);
  bool StartJournal(const QString& folder);
  bool Note(char kind, const QString& folder);
  // Ends the run: its journal goes.
  void EndRun();

  std::vector<TFile> files_;
  QStringList folders_; // outermost first
  QString run_;         // the run's tag in its files' names
  int counter_ = 0;     // files created in the run
  std::unique_ptr<QFile> journal_;
  QStringList entered_; // folders the run wrote into
};
