#pragma once
#include "platform/base/ExportSettlement.h"
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class TAppendFile;
class TJournalSettling;
struct stat;
class TDriveLane;
class TDurableFile;
class TFolder;
enum class TSettled;
enum class TSettlingWait;

// The files one export writes (a report's target, its further pages,
// pictures and companion documents; the catch summary) and the folders it
// makes for them. Each file is a TDurableFile written under a hidden
// temporary name of the run beside the file it becomes (through a symbolic
// link of the name, to where the link leads, where the link may be
// followed), made for the run alone and readable by its owner only, and
// takes its name only when the whole export has succeeded (Keep), with the
// permissions of the file it replaces, or those every new file of the
// program gets (TakeOutputFileMode). A failed or cancelled export drops them all
// (Discard, also when the object goes) and the folders it made, so it
// leaves nothing of its own behind, and a file of the same name that was
// there before stays as it was. Raises Exception naming the file and the
// reason when a file cannot be written. Every name is taken within the
// folder the run opened (TFolder), so a link planted meanwhile leads
// nowhere.
//
// Keep renames the files one by one, so it is made one step for every other
// export: it holds a lock on the target's name (the first file the export
// made) from the first rename to the last, waiting a few seconds at most for
// another run's, and an earlier file goes only once every new file has its
// name; when one cannot take it, every earlier file is put back and the new
// ones go.
//
// A run that is killed cannot drop anything, so the run keeps a journal in
// the user's private state folder (PrivateStateFolder), locked while it
// lives: who runs it (machine, boot, process and the process's start), the
// folders it writes into (each with its device, inode and kind of file
// system), the hidden names it takes there, the folders it made, and its
// plan of renames before the first of them. Nothing the program reads in a
// folder others may write decides what it removes or renames. A run first
// clears what this user's dead runs left (ClearDeadRunsOf): their temporary
// files and the folders they made, and a plan cut short in its renames is
// undone, or finished when its last rename was done. A dead run's folder
// is known by what it is, never by a number, a mount point or a path
// alone: its volume's identity and its path within the volume, wherever
// the volume is mounted now (Volumes.h: no other drive is asked or
// entered, so one that does not answer keeps no export waiting), or the
// run's own unpredictable hidden names it holds (at its path, on its
// volume, or in a folder this run writes into: a folder renamed). A file
// there is the run's only when it is the user's own, and known by its size
// and digest, never by its number. What is done with a plan cut short is
// judged over the whole plan (ExportSettlement.h): only where every name
// and hidden name shows a state the run, or a settling of it, can have left
// does it act on a named file, finishing where every new file is at hand
// and undoing otherwise; any other state means another hand was there (the
// user removed files, a second workstation wrote the document), and then
// only the run's own hidden names go, every named file stays and nothing is
// brought back. A settling notes in the journal whether it finishes or
// undoes before its first change, so that one cut short goes on the same
// way, and puts what it changed on the disk before its journal goes.
// While a folder of a run is away, nothing of that run is touched and its
// journal stays.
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
  // Once the files have their names, the user's files nameOf(first),
  // nameOf(first + 1) ... up to the first number without a file go as well:
  // the further pages or pictures of an earlier, longer export of the same
  // name (another user's file of such a name stays). They are looked for as
  // Keep begins, and only those found then go (those ConfirmEarlier was
  // shown). Raises Exception (at Keep) when one cannot be removed. `nameOf`
  // is asked on the run's own thread, also after the caller stopped
  // waiting: it holds what it needs.
  void RemoveLaterNumbered(const std::function<QString(int number)>& nameOf, int first);

  // The user's files Keep would change: those of names the run writes that
  // are there already, and those RemoveLaterNumbered names.
  struct TEarlierFiles {
    QStringList Replaced;
    QStringList Removed;
  };
  // Asked by Keep before it changes anything, where it would replace or
  // remove any file: false (the user declined) drops the whole run and every
  // earlier file stays as it was.
  std::function<bool(const TEarlierFiles& earlier)> ConfirmEarlier;

  // Every file takes its name, replacing a file of that name, and the files
  // RemoveLaterNumbered names go. When that cannot be done whole, every
  // earlier file is as it was, everything of the export is dropped and
  // Exception raised. False when ConfirmEarlier declined: nothing was
  // changed and the run's files are dropped.
  bool Keep();
  // Removes every file and made folder of the export.
  void Discard();

  // The folder of the user's journals (PrivateStateFolder's "exporty").
  static QString JournalFolder();
  // The same where the state's folder is `stateHome` ($XDG_STATE_HOME),
  // neither made nor looked at, and the end of a journal's name.
  static QString JournalFolderIn(const QString& stateHome);
  static QString JournalSuffix();
  // Settles what the user's dead runs left, wherever their volumes are
  // mounted now (the program does it as it starts; each export does it too),
  // waiting a few seconds at most: the rest is settled on a thread of its
  // own, a journal whose drive does not answer once it answers.
  static void SettleDeadRuns();

  // Tests stop a run between its renames: called after each rename, second
  // name, removal and folder sync Keep makes, with the number done so far
  // and the number of all; `kept` once every new file has its name.
  static std::function<void(int done, int all, bool kept)> AfterRename;
  // Tests hear that Keep waits for another run's renames of its target.
  static std::function<void()> WaitsForLock;
  // Tests make hidden names collide: gives the random part of each.
  static std::function<QString()> NameTag;

private:
  struct TFile {
    QString Name;      // as chosen, for messages
    int Folder = 0;    // in folders_
    QString Leaf;      // its name in the folder
    QString Temporary; // hidden beside it
    // Whether the user stopped waiting for its drive: its writer, which the
    // drive may still hold (and with it the file), removes it then, and
    // WaitForWriter waits for that.
    std::function<bool()> Stopped;
    std::function<void()> WaitForWriter;
  };
  struct TStale {
    std::function<QString(int number)> NameOf;
    int First = 0;
  };
  struct TMade {
    int Folder = 0; // in folders_, the one it was made in
    QString Leaf;
  };
  struct TStep;
  struct TJournal;
  struct TPlace;
  // What the run holds and does on its lane.
  struct TRun;
  [[noreturn]] static void Fail(const QString& fileName, int systemError);
  // Settles what this user's runs that are provably dead left
  // (ClearDeadRuns) on a program thread, waited for as `how` says
  // (DeadRunSettling.h): a drive that does not answer keeps neither the
  // program's start nor an export waiting, and what it holds is settled
  // when it answers. `heldLock`: the lock on `heldTarget` this run holds,
  // which stays with a settling in its name that outlasts the wait.
  static TSettled ClearDeadRunsOf(const QString& heldTarget, const std::vector<std::shared_ptr<TFolder>>& candidates,
                                  TSettlingWait how, std::shared_ptr<void> heldLock = {});
  // The settling itself, on its thread, journal by journal: removes
  // their temporary files and the folders they made (when nothing else is
  // in them), and undoes or finishes their renames cut short: only of runs
  // whose target is `heldTarget`, whose lock this run holds (any whose lock
  // is free, when it holds none). A dead run's folder not found where its
  // journal says may be one of `candidates`. A journal goes only once all
  // it names is settled, so a removal that fails is tried again by a later
  // run. Once the run stopped waiting for it, nothing is settled in the name
  // of its lock.
  static void ClearDeadRuns(TJournalSettling& settling, const QString& heldTarget,
                            const std::vector<std::shared_ptr<TFolder>>& candidates);
  // The same for one journal, when its run is dead.
  // A run of which only its target's lock may be left is looked for by it
  // where that is `Allowed`; else it is `Wanted`, and the run left for later.
  struct TLockSearch {
    bool Allowed = false;
    bool Wanted = false;
  };
  static void ClearDeadRun(const QString& journal, const QString& heldTarget,
                           const std::vector<std::shared_ptr<TFolder>>& candidates, TLockSearch& lockSearch);
  // Finds the folders of a dead run's journal (`places`, by number; none
  // for one not reached); false when one where the run has anything to
  // settle is away.
  static bool Reach(const TJournal& seen, const QString& tag, const std::vector<std::shared_ptr<TFolder>>& candidates,
                    TLockSearch& lockSearch, std::vector<TPlace>& places);
  // The folder holds the run's hidden names there, or its new document once every rename was done.
  static bool IsTheRuns(const TJournal& seen, size_t folder, const QString& tag, const TFolder& opened);
  // Searches the folder's volume, wherever it is mounted, for the folder
  // holding the run's names (or, once they are all gone, its target's lock
  // beside the new document); `searchedWhole` tells whether every folder of
  // it was looked at and nothing of the run can be left.
  static std::shared_ptr<TFolder> FindOnVolume(const TJournal& seen, size_t folder, const QString& tag,
                                               TLockSearch& lockSearch, bool& searchedWhole);
  struct TObserved;
  // The file `status` of the step's name in the folder is the new file the
  // run wrote: of its size and SHA-256.
  static bool HoldsNewFile(const TFolder& folder, const TStep& step, const struct stat& status);
  // What the user's file `named` under the step's name is to the run, by its
  // size and SHA-256; false when it cannot be read.
  static bool NameHolds(const TFolder& folder, const TStep& step, const struct stat& named, TNameSeen& holds);
  // What the user's file `backup` under the step's second name holds, by
  // its bytes (the file `named` under the name holds `name`).
  static TBackupSeen BackupHolds(const TFolder& folder, const TStep& step, const struct stat& backup,
                                 const struct stat& named, TNameSeen name);
  // What the step's name and hidden names show in the folder; false when
  // one of them cannot be looked at or read.
  static bool Observe(const TFolder& folder, const TStep& step, TStepSeen& seen, struct stat& named);
  // The same for every step of a plan in the folders reached; a folder gone
  // shows nothing.
  static bool Observe(const std::vector<TPlace>& places, const std::vector<TStep>& steps, TObserved& observed);
  // What the names show once this run gave every new file its name.
  static TObserved Renamed(const std::vector<TStep>& steps);
  // The folder of the step among the places, where it was reached; else null.
  static const TFolder* ReachedFolder(const std::vector<TPlace>& places, const TStep& step);
  // Makes one change of a settlement, where the names are still as they
  // were seen; `removed` hears of each file kept aside that goes.
  static bool Carry(const TFolder& folder, const TStep& step, TSettleAction action, const struct stat& named,
                    const std::function<void()>& removed);
  // Carries a settlement out in every folder reached; false when a change
  // could not be made (its journal then stays for a later run).
  static bool Carry(TSettlement settlement, const std::vector<TPlace>& places, const std::vector<TStep>& steps,
                    const std::vector<TPlannedStep>& planned, const TObserved& observed,
                    const std::function<void()>& removed = {});
  // Notes in a dead run's journal that its settling finishes or undoes it,
  // before the first change; false when that cannot be noted.
  static bool NoteDecision(const QString& journal, const TJournal& seen, TSettlement settlement);
  // Settles a dead run's renames as the judgement over the whole plan and
  // what its folders show says.
  static bool SettleDeadRenames(const QString& journal, const TJournal& seen, const std::vector<TPlace>& places);
  // The one way a journal goes: once what the run (or its settling) changed
  // in the reached folders is on the disk, so that a stick pulled right
  // after keeps it; where a sync fails the journal stays for a later run.
  static void RemoveJournal(const QString& journal, const std::vector<TPlace>& places);
  // Every new file of the steps in the run's folder `folder` has its name in `opened`.
  static bool HoldsNewDocument(const TFolder& opened, const std::vector<TStep>& steps, int folder);
  // The number of changes Keep makes for the steps, the syncs of their folders included.
  static int ChangesOf(const std::vector<TStep>& steps);
  // Raises Exception (`refused`, and why) when the drive of `folder` does
  // not answer (Volumes' DriveAnswers), asked once for each folder of the
  // run: the export then touches nothing there.
  void ExpectDriveAnswers(const QString& folder, const QString& refused);
  // Does `work` on the run's lane (made for `place` at the first) and waits
  // for it, raising here what it raised; raises Exception naming `fileName`
  // where the user stopped waiting for the drive.
  void OnLane(const QString& place, const QString& fileName, std::function<void(TRun& run)> work);

  std::shared_ptr<TRun> run_;
  // Everything the run does in its folders and its journal is done on a
  // lane of its own (TDriveLane), so a drive that holds a write keeps the
  // window free; only the drive's question stays with the caller.
  std::unique_ptr<TDriveLane> lane_;
  QStringList answered_; // the folders whose drive answered this run
  QString firstFile_;    // the run's first file, its target
  // Whether the user stopped waiting for a file's drive, by file: what the
  // run drops then waits on its lane for that file's writer, not here.
  std::vector<std::function<bool()>> fileStops_;
};
