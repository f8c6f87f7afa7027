#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class TAppendFile;
class TDurableFile;

// The files one export writes (a report's target, its further pages,
// pictures and companion documents; the catch summary) and the folders it
// makes for them. Each file is a TDurableFile written under a hidden
// temporary name beside the file it becomes (through a symbolic link of the
// name, to where the link leads), readable by its owner only, and takes its
// name only when the whole export has succeeded (Keep), with the
// permissions of the file it replaces, or those every new file of the
// program gets (OutputFileMode). A failed or cancelled export drops them all
// (Discard, also when the object goes) and the folders it made, so it
// leaves nothing of its own behind, and a file of the same name that was
// there before stays as it was. Raises Exception naming the file and the
// reason when a file cannot be written.
//
// Keep renames the files one by one, so it is made one step for every other
// export: it holds a lock on the target's name (the first file the export
// made) from the first rename to the last, and an earlier file goes only
// once every new file has its name; when one cannot take it, every earlier
// file is put back and the new ones go.
//
// A run that is killed cannot drop anything, so the run keeps a journal in
// each folder it writes into, locked while it lives: who runs it (machine,
// boot, process and the process's start), the folders it made there, and,
// in the target's folder, its plan of renames before the first of them. A
// run writing into a folder first clears what the journals there of dead
// runs name (ClearDeadRuns): their temporary files and folders, and a plan
// cut short in its renames is undone, or finished when its last rename was
// done.
class TExportFiles {
public:
  TExportFiles();
  ~TExportFiles();
  TExportFiles(const TExportFiles&) = delete;
  TExportFiles& operator=(const TExportFiles&) = delete;

  // Makes the folder and its parents where they are missing.
  void MakeFolder(const QString& path);
  // A new file of the export, open for writing under its temporary name;
  // Finish closes it.
  std::unique_ptr<TDurableFile> Create(const QString& fileName);
  // Closes a file Create gave and puts it on the disk, raising Exception
  // when not all that was written to it reached it.
  void Finish(TDurableFile& file);
  // Gives up a file Create gave: it takes no name (the filter writes the
  // file of that name itself).
  void Drop(TDurableFile& file);
  // A whole file of the export.
  void Write(const QString& fileName, const QByteArray& contents);
  // Once the files have their names, the files nameOf(first), nameOf(first
  // + 1) ... up to the first number without one go as well: the further
  // pages or pictures of an earlier, longer export of the same name. Raises
  // Exception (at Keep) when one cannot be removed.
  void RemoveLaterNumbered(const std::function<QString(int number)>& nameOf, int first);

  // Every file takes its name, replacing a file of that name, and the files
  // RemoveLaterNumbered names go. When that cannot be done whole, every
  // earlier file is as it was, everything of the export is dropped and
  // Exception raised.
  void Keep();
  // Removes every file and made folder of the export.
  void Discard();
  bool IsEmpty() const { return files_.empty() && folders_.isEmpty(); }

  // Removes what runs that are provably dead left in the folder: their
  // temporary files and the folders they made (when nothing else is in
  // them), and undoes or finishes their renames. A journal goes only once
  // all it names is settled, so a removal that fails is tried again by a
  // later run.
  static void ClearDeadRuns(const QString& folder);

  // Tests stop a run between its renames: called after each rename or
  // removal with the number done so far and the number of all.
  static std::function<void(int renamed, int steps)> AfterRename;
  // Tests hear that Keep waits for another run's renames of its target.
  static std::function<void()> WaitsForLock;

private:
  struct TFile {
    QString Name;      // as chosen, for messages
    QString Target;    // where it is written, its links followed
    QString Temporary; // hidden beside the target
  };
  struct TStale {
    std::function<QString(int number)> NameOf;
    int First = 0;
  };
  struct TStep;
  struct TJournal;
  [[noreturn]] static void Fail(const QString& fileName, int systemError);
  // Clears the folder of dead runs; renames cut short only of runs whose
  // target is `heldTarget`, whose lock this run holds (any, under their
  // target's lock, when it holds none).
  static void ClearDeadRunsIn(const QString& folder, const QString& heldTarget);
  // The same for the run `run`'s journal in the folder, when the run is dead.
  static void ClearDeadRun(const QString& folder, const QString& run, const QString& heldTarget);
  // Brings the names a plan of renames touched to one whole document.
  static bool Settle(const std::vector<TStep>& steps, bool kept);
  // The run writes into `folder`: the folder is cleared of dead runs'
  // leftovers once and the run's journal there started. Returns 0 or the
  // system's error number when the journal cannot be written.
  int Enter(const QString& folder);
  int StartJournal(const QString& folder);
  TAppendFile* JournalOf(const QString& folder) const;
  // Notes in the folder's journal a folder made in it; 0 or the system's error number.
  int NoteMadeFolder(const QString& folder);
  // The renames and removals Keep makes, in order.
  std::vector<TStep> Plan();
  void Commit(std::vector<TStep>& steps);
  // Ends the run: its journals go, unless some of its files could not be removed.
  void EndRun(bool removeJournals);

  std::vector<TFile> files_;
  std::vector<TStale> stale_;
  QStringList folders_;       // outermost first
  QString run_;               // the run's tag in its files' names
  QString lockTarget_;        // the target's name: the first file the run made
  int counter_ = 0;           // files created in the run
  bool keepJournals_ = false; // a failed Keep left something for a later run to settle
  QStringList entered_;       // folders the run wrote into, each with its journal
  std::vector<std::unique_ptr<TAppendFile>> journals_;
};
