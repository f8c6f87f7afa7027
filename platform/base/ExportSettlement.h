#pragma once
#include <vector>

// How a dead export's renames are settled: a judgement over the whole plan,
// made from what its journal says and what its folders show, with no disk
// of its own, so that every state can be tried in memory.
//
// An export gives each new file its name in turn: where a file of the name
// was there, it first keeps it under a hidden second name (a hard link, or
// the file moved aside where the file system makes no links), then renames
// its new file from its hidden name over the name; the further files of an
// earlier, longer export are moved aside. Once every new file has its
// name, the files kept aside go. Each of those changes leaves the names of
// a step in a state of its own, and a drive that lost its last changes
// shows an earlier state of some steps. Only where every step shows a state
// its run (or the settling of it) can have left is the run's judgement its
// own to act on: it finishes where every new file is at hand, and else
// undoes. Any other state means another hand was there (the user removed
// files, another workstation wrote the document): then only the run's own
// hidden names go, every named file stays and nothing is brought back.

// What the name of a step holds, as its bytes tell.
enum class TNameSeen {
  Nothing,
  Earlier, // the file that had the name before the run (its size and digest)
  New,     // the run's new file
  Both,    // the bytes of both, which are the same
  Other,   // anything else: other bytes, another user's file, a link, a folder
};

// What the run's hidden name of its new file holds.
enum class TNewFileSeen {
  Absent,  // nothing of the run's
  Whole,   // the new file, byte for byte
  Damaged, // the run's file, but not of its bytes (a drive that lost them)
};

// What the step's hidden second name holds, as its bytes tell: the earlier
// file kept there (a second name of the file under the name, the file moved
// aside, or a copy of either, which a file manager makes of a folder) holds
// the earlier bytes, whatever file it is.
enum class TBackupSeen {
  Absent,
  Earlier, // the earlier file's bytes (or a file whose earlier bytes the journal does not know)
  Other,   // other bytes
};

// A step of the plan, as its journal notes it.
struct TPlannedStep {
  bool Removal = false;      // an earlier export's further file goes; else a new file takes the name
  bool HadEarlier = false;   // a file held the name before the run
  bool MayMoveAside = false; // the earlier file may have been moved aside rather than given a second name
};

struct TStepSeen {
  TNameSeen Name = TNameSeen::Nothing;
  TNewFileSeen NewFile = TNewFileSeen::Absent;
  TBackupSeen Backup = TBackupSeen::Absent;
};

// How far the run got, as its journal notes it.
enum class TRunPhase {
  Renaming,  // its renames began
  Finishing, // its new document is to be finished: every rename was done, or a settling decided so
  Undoing,   // its renames are to be undone: one failed, or a settling decided so
  Unknown,   // a journal of an earlier version that noted no decision: either may have begun
};

// The phase a journal notes: its last decision ("K": every rename was done,
// or a settling decided to finish; "U": to undo), else its renames began.
// An earlier version noted how it kept earlier files and its settlings'
// decisions not at all (`versioned` false), but its "K" after its last
// rename all the same: only without one is the phase unknown.
TRunPhase NotedPhase(bool versioned, bool kept, bool undoing);

enum class TSettlement {
  Finish,       // every new file takes its name, every earlier file goes
  Undo,         // every new file goes, every earlier file is back under its name
  LeaveToOther, // only the run's hidden names go; every named file stays
};

// One change a settling makes for a step, in the order given.
enum class TSettleAction {
  RenameNewIn,    // the new file from its hidden name over the name
  RemoveNewFile,  // the new file's hidden name
  RemoveBackup,   // the second name, or the earlier file kept aside
  RemoveName,     // the file under the name
  MoveBackupBack, // the earlier file kept aside back to the empty name
  PutBackupOver,  // the earlier file kept aside back over the new file under the name
};

// The step shows a state its run, in the phase, can have left.
bool IsRunsState(TRunPhase phase, const TPlannedStep& step, const TStepSeen& seen);
// The step's new file is at hand: under its name, or whole under its hidden one.
bool NewFileAtHand(const TPlannedStep& step, const TStepSeen& seen);
// The judgement over every step of the plan (`seen` by step).
TSettlement Judge(TRunPhase phase, const std::vector<TPlannedStep>& steps, const std::vector<TStepSeen>& seen);
// The changes that carry the judgement out for one step.
std::vector<TSettleAction> ActionsOf(TSettlement settlement, const TPlannedStep& step, const TStepSeen& seen);
