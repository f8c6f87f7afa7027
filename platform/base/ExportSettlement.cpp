#include "platform/base/ExportSettlement.h"
#include <algorithm>

namespace {

bool HoldsEarlier(TNameSeen name) { return name == TNameSeen::Earlier || name == TNameSeen::Both; }
bool HoldsNew(TNameSeen name) { return name == TNameSeen::New || name == TNameSeen::Both; }
bool NewFileThere(TNewFileSeen file) { return file != TNewFileSeen::Absent; }

// A new file over a name that had one. Forward: (a) its new file waits, the
// earlier file under the name; (b) the earlier one given a second name; (b')
// or moved aside; (c) the new file renamed in. Finishing: (d) the earlier
// file gone. Undoing: the new file gone, the second name still there (e) or
// gone (f), or the earlier file still aside (g).
bool IsReplacementState(TRunPhase phase, bool mayMoveAside, const TStepSeen& seen) {
  const bool finishing = phase == TRunPhase::Finishing || phase == TRunPhase::Unknown;
  const bool undoing = phase == TRunPhase::Undoing || phase == TRunPhase::Unknown;
  const TNameSeen name = seen.Name;
  if (NewFileThere(seen.NewFile)) {
    if (HoldsEarlier(name)) return seen.Backup != TBackupSeen::Aside;                       // a, b
    return name == TNameSeen::Nothing && seen.Backup == TBackupSeen::Aside && mayMoveAside; // b'
  }
  switch (seen.Backup) {
  case TBackupSeen::Aside:
    return HoldsNew(name) || (undoing && mayMoveAside && name == TNameSeen::Nothing); // c, g
  case TBackupSeen::SecondName:
    return undoing && HoldsEarlier(name); // e
  case TBackupSeen::Absent:
    return (finishing && HoldsNew(name)) || (undoing && HoldsEarlier(name)); // d, f
  }
  return false;
}

// A new file under a name that had none: it waits, has its name, or
// (undoing) went again.
bool IsNewNameState(TRunPhase phase, const TStepSeen& seen) {
  if (seen.Backup != TBackupSeen::Absent) return false;
  if (NewFileThere(seen.NewFile)) return seen.Name == TNameSeen::Nothing;
  return HoldsNew(seen.Name) ||
         (seen.Name == TNameSeen::Nothing && (phase == TRunPhase::Undoing || phase == TRunPhase::Unknown));
}

// An earlier export's further file: under its name, moved aside, or
// (finishing) gone.
bool IsRemovalState(TRunPhase phase, const TStepSeen& seen) {
  if (NewFileThere(seen.NewFile)) return false;
  if (HoldsEarlier(seen.Name)) return seen.Backup == TBackupSeen::Absent;
  if (seen.Name != TNameSeen::Nothing) return false;
  return seen.Backup == TBackupSeen::Aside ||
         (seen.Backup == TBackupSeen::Absent && (phase == TRunPhase::Finishing || phase == TRunPhase::Unknown));
}

} // namespace

bool IsRunsState(TRunPhase phase, const TPlannedStep& step, const TStepSeen& seen) {
  if (step.Removal) return IsRemovalState(phase, seen);
  if (!step.HadEarlier) return IsNewNameState(phase, seen);
  // An earlier version noted not how it kept the earlier file.
  return IsReplacementState(phase, step.MayMoveAside || phase == TRunPhase::Unknown, seen);
}

bool NewFileAtHand(const TPlannedStep& step, const TStepSeen& seen) {
  if (step.Removal) return true;
  return seen.NewFile == TNewFileSeen::Whole || (seen.NewFile == TNewFileSeen::Absent && HoldsNew(seen.Name));
}

TSettlement Judge(TRunPhase phase, const std::vector<TPlannedStep>& steps, const std::vector<TStepSeen>& seen) {
  const auto all = [&](const auto& holds) {
    for (size_t i = 0; i < steps.size(); ++i)
      if (!holds(steps[i], seen[i])) return false;
    return true;
  };
  if (seen.size() != steps.size() ||
      !all([phase](const TPlannedStep& step, const TStepSeen& state) { return IsRunsState(phase, step, state); }))
    return TSettlement::LeaveToOther;
  if (phase == TRunPhase::Undoing) return TSettlement::Undo;
  if (all(NewFileAtHand)) return TSettlement::Finish;
  // A new file lost: the earlier document, where every earlier file is still at hand.
  const bool undoable = all([phase](const TPlannedStep& step, const TStepSeen& state) {
    TPlannedStep planned = step;
    planned.MayMoveAside = step.MayMoveAside || phase == TRunPhase::Unknown;
    return IsRunsState(TRunPhase::Undoing, planned, state);
  });
  return undoable ? TSettlement::Undo : TSettlement::LeaveToOther;
}

std::vector<TSettleAction> ActionsOf(TSettlement settlement, const TPlannedStep& step, const TStepSeen& seen) {
  std::vector<TSettleAction> actions;
  const bool backup = seen.Backup != TBackupSeen::Absent;
  const bool newFile = !step.Removal && NewFileThere(seen.NewFile);
  switch (settlement) {
  case TSettlement::Finish:
    if (newFile) actions.push_back(TSettleAction::RenameNewIn);
    if (step.Removal && HoldsEarlier(seen.Name)) actions.push_back(TSettleAction::RemoveName);
    // Only once the new file has the name.
    if (backup) actions.push_back(TSettleAction::RemoveBackup);
    break;
  case TSettlement::Undo:
    if (newFile) actions.push_back(TSettleAction::RemoveNewFile);
    if (seen.Backup == TBackupSeen::SecondName)
      actions.push_back(TSettleAction::RemoveBackup);
    else if (backup)
      actions.push_back(seen.Name == TNameSeen::Nothing ? TSettleAction::MoveBackupBack : TSettleAction::PutBackupOver);
    else if (!step.Removal && !step.HadEarlier && HoldsNew(seen.Name))
      actions.push_back(TSettleAction::RemoveName);
    break;
  case TSettlement::LeaveToOther:
    if (newFile) actions.push_back(TSettleAction::RemoveNewFile);
    if (backup) actions.push_back(TSettleAction::RemoveBackup);
    break;
  }
  return actions;
}
