#include "platform/base/ExportSettlement.h"
#include <algorithm>

namespace {

bool HoldsEarlier(TNameSeen name) { return name == TNameSeen::Earlier || name == TNameSeen::Both; }
bool HoldsNew(TNameSeen name) { return name == TNameSeen::New || name == TNameSeen::Both; }
bool NewFileThere(TNewFileSeen file) { return file != TNewFileSeen::Absent; }

// A new file over a name that had one. Forward: (a) its new file waits, the
// earlier file under the name; (b) the earlier one given a second name; (b')
// or moved aside; (c) the new file renamed in. Finishing: (d) the earlier
// file gone. Undoing: the new file gone, the earlier file's bytes under the
// name beside its second name (e), alone (f), or still aside (g). A second
// name and a copy of the earlier file are one by their bytes.
bool IsReplacementState(TRunPhase phase, bool mayMoveAside, const TStepSeen& seen) {
  const bool finishing = phase == TRunPhase::Finishing || phase == TRunPhase::Unknown;
  const bool undoing = phase == TRunPhase::Undoing || phase == TRunPhase::Unknown;
  const TNameSeen name = seen.Name;
  if (seen.Backup == TBackupSeen::Other) return false;
  const bool kept = seen.Backup == TBackupSeen::Earlier;
  if (NewFileThere(seen.NewFile))
    return HoldsEarlier(name) || (name == TNameSeen::Nothing && kept && mayMoveAside); // a, b, b'
  if (kept)
    return HoldsNew(name) ||
           (undoing && (HoldsEarlier(name) || (mayMoveAside && name == TNameSeen::Nothing))); // c, e, g
  return (finishing && HoldsNew(name)) || (undoing && HoldsEarlier(name));                    // d, f
}

// A new file under a name that had none: it waits, has its name, or
// (undoing) went again.
bool IsNewNameState(TRunPhase phase, const TStepSeen& seen) {
  if (seen.Backup != TBackupSeen::Absent) return false;
  if (NewFileThere(seen.NewFile)) return seen.Name == TNameSeen::Nothing;
  return HoldsNew(seen.Name) ||
         (seen.Name == TNameSeen::Nothing && (phase == TRunPhase::Undoing || phase == TRunPhase::Unknown));
}

// An earlier export's further file: under its name, moved aside (where a
// file system makes no rename that refuses to replace, a second name is
// made first and the name then goes), or (finishing) gone.
bool IsRemovalState(TRunPhase phase, const TStepSeen& seen) {
  if (NewFileThere(seen.NewFile) || seen.Backup == TBackupSeen::Other) return false;
  // Under its name, beside a second name of it where its move aside made one first.
  if (HoldsEarlier(seen.Name)) return true;
  if (seen.Name != TNameSeen::Nothing) return false;
  return seen.Backup == TBackupSeen::Earlier || phase == TRunPhase::Finishing || phase == TRunPhase::Unknown;
}

} // namespace

TRunPhase NotedPhase(bool versioned, bool kept, bool undoing) {
  if (undoing) return TRunPhase::Undoing;
  if (kept) return TRunPhase::Finishing;
  return versioned ? TRunPhase::Renaming : TRunPhase::Unknown;
}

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
    // A name that shows the earlier bytes already keeps them.
    if (backup && HoldsEarlier(seen.Name))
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
