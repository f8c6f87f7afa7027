#pragma once
#include "reports/engine/rpStream.h"
#include "reports/engine/rpView.h"
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TrpPage;

// The kinds of an undo step.
enum class TrpUndoAction { Insert, Delete, Modify, Reorder };

// One object of a step: its ID, for delete and modify a copy of the object
// as it was, and its index on the page.
struct TrpUndoItem {
  qint32 ObjectId = 0;
  std::unique_ptr<TrpView> Copy;
  int Index = -1;
};

// One step: what was done, on which page, to which objects.
struct TrpUndoRecord {
  TrpUndoAction Action = TrpUndoAction::Modify;
  int PageIndex = 0;
  std::vector<TrpUndoItem> Items;
  // Objects the step changed beside its own (the bands that named a deleted
  // or renamed band as their child, the radio buttons a check cleared), each
  // copied as it was and found again by its ID, so taking the step back
  // restores them too.
  std::vector<TrpUndoItem> Linked;
};

// What became of a step to be taken back.
enum class TrpTakeBack { Nothing, Done, Refused };

// The designer's undo and redo buffers of up to 100 steps each. A step
// belongs to a page and is undone only while that page is current.
class TrpDesignerUndo {
public:
  static constexpr int Capacity = 100;
  // Why the page, as a step taken back leaves it, may not stay so; empty when it may.
  using Check = std::function<QString()>;

  // The objects a step for the page's selection records: the selected ones,
  // for reorder all, in page order; objects flagged 16384 never.
  static QList<TrpView*> StepObjects(const TrpPage& page, TrpUndoAction action);
  // Records a step of the objects (and of the linked objects the change
  // alters beside them) into the undo buffer and empties the redo buffer;
  // false (nothing recorded) when the list is empty. A full buffer drops its
  // oldest step. The page's other objects are watched until the change ends
  // (HoldSideChanges), so those it alters on the side join the step.
  bool Record(TrpUndoAction action, int pageIndex, const QList<TrpView*>& objects, const QList<TrpView*>& linked = {});
  // The change of the last step has ended: each watched object of the page
  // whose record it altered joins the step as it was before, and the watch
  // ends. Recording, undo, redo and Withdraw end a watch still open first.
  void HoldSideChanges(TrpPage& page);
  // Takes back the step just recorded as if it had never been: the page's
  // objects as they were before it, and the redo buffer and oldest step its
  // recording let go back in place; no redo step. False when an undo, redo,
  // clearing or KeepLastStep came between.
  bool Withdraw(TrpPage& page);
  // The last step stays whatever comes: Withdraw takes back only a step recorded after this.
  void KeepLastStep() { displaced_.reset(); }
  // Takes back the last step when it belongs to the current page, recording
  // its inverse for redo; false when nothing was done.
  bool Undo(TrpPage& page, int pageIndex) { return Undo(page, pageIndex, {}) == TrpTakeBack::Done; }
  bool Redo(TrpPage& page, int pageIndex) { return Redo(page, pageIndex, {}) == TrpTakeBack::Done; }
  // The same; when `check` refuses the page the step leaves, the page is put
  // back as it was and the step stays where it was (Refused).
  TrpTakeBack Undo(TrpPage& page, int pageIndex, const Check& check);
  TrpTakeBack Redo(TrpPage& page, int pageIndex, const Check& check);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  int UndoCount() const { return int(undo_.size()); }
  int RedoCount() const { return int(redo_.size()); }
  void Clear();
  void ClearRedo();

private:
  using Buffer = std::deque<TrpUndoRecord>;
  static void Push(Buffer& buffer, TrpUndoRecord record);
  static TrpTakeBack TakeBack(Buffer& from, Buffer& to, TrpPage& page, int pageIndex, const Check& check);
  void Watch(const TrpUndoRecord& record, const QList<TrpView*>& objects);

  Buffer undo_, redo_;
  // An object's record as the last step's change found it, its large parts shared.
  struct TWatched {
    qint32 ObjectId = 0;
    bool Selected = false;
    QByteArray Record;
    TrpRecordParts Parts;
  };
  // The objects of the page the last step does not hold, while its change is in progress.
  struct TWatch {
    const TrpPage* Page = nullptr;
    std::vector<TWatched> Objects;
  };
  std::optional<TWatch> watch_;
  // What recording the last step let go, until another change of the buffers.
  struct TDisplaced {
    Buffer Redo;
    std::optional<TrpUndoRecord> Oldest;
  };
  std::optional<TDisplaced> displaced_;
};
