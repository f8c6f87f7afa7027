#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFile;

// The files an export writes: the engine's target and the files a filter
// makes beside it (page files, pictures, companion documents), and the
// folders it makes for them. Each file is written under a hidden temporary
// name beside its own, readable by its owner only, and takes its name only
// when the whole export has succeeded (Keep), with the permissions of the
// file it replaces, or those every new file of the program gets
// (OutputFileMode). A failed or cancelled export drops them all (Discard,
// also when the object goes) and the folders it made, so it leaves nothing
// of its own behind, and a file of the same name that was there before stays
// as it was. Raises Exception when a file cannot be written.
//
// A run that is killed cannot drop anything, so the run keeps a journal in
// each folder it writes into, locked while it lives: who runs it (machine,
// boot, process and the process's start) and the folders it made there. A
// run writing into a folder first clears what the journals there of dead
// runs name (ClearDeadRuns).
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
  // Closes a file Create gave and puts it on the disk, raising Exception
  // when not all that was written to it reached it.
  void Finish(QFile& file);
  // A whole file of the export.
  void Write(const QString& fileName, const QByteArray& contents);

  // Every file takes its name, replacing a file of that name. When one
  // cannot, everything of the export is dropped and Exception raised.
  void Keep();
  // Removes every file and made folder of the export.
  void Discard();
  bool IsEmpty() const { return files_.empty() && folders_.isEmpty(); }

  // Removes the files nameOf(first), nameOf(first + 1) ... up to the first
  // number without one: the further pages or pictures of an earlier, longer
  // export of the same name. Raises Exception when one cannot be removed.
  static void RemoveLaterNumbered(const std::function<QString(int number)>& nameOf, int first);
  // Removes what runs that are provably dead left in the folder: their
  // temporary files and the folders they made (when nothing else is in
  // them). A journal goes only once all it names is gone, so a removal that
  // fails is tried again by a later run.
  static void ClearDeadRuns(const QString& folder);

private:
  struct TFile {
    QString Name, Temporary;
  };
  [[noreturn]] static void Fail(const QString& fileName);
  // The name the file will take.
  QString NameOf(const QFile& file) const;
  // The run writes into `folder`: the folder is cleared of dead runs'
  // leftovers once and the run's journal there started. False when the
  // journal cannot be written.
  bool Enter(const QString& folder);
  QFile* StartJournal(const QString& folder);
  // Notes in the folder's journal a folder made in it.
  bool NoteMadeFolder(const QString& folder);
  // Ends the run: its journals go, unless some of its files could not be removed.
  void EndRun(bool removeJournals);

  std::vector<TFile> files_;
  QStringList folders_; // outermost first
  QString run_;         // the run's tag in its files' names
  int counter_ = 0;     // files created in the run
  QStringList entered_; // folders the run wrote into, each with its journal
  std::vector<std::unique_ptr<QFile>> journals_;
};
