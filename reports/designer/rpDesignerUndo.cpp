/*
 * Implements designer undo and redo as two bounded deques of records holding object IDs, page
 * indexes and, where needed, copies. ApplyRecord applies a record to a page. Taking a step back
 * first builds its inverse from the page as it is now, then applies the step and pushes the
 * inverse onto the other buffer, so undo and redo are one routine with the buffers swapped. Record
 * also snapshots the page's other objects; HoldSideChanges, run before the next record, undo, redo
 * or withdrawal, adds those that changed to the last step. Withdraw uses what Record displaced to
 * put both buffers back.
 */
#include "reports/designer/rpDesignerUndo.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpView.h"
#include <utility>

namespace {

// Objects with this flag bit are left out of steps and of the watch.
constexpr quint16 kNoUndoFlag = 16384;
// A fresh object of the same kind and class receives the properties through Assign, and the ID is
// set afterwards so the copy always matches its original by ID. The result is null when the type
// cannot be created; ApplyRecord skips items without a copy.
std::unique_ptr<TrpView> CopyOfObject(TrpView& object) {
  std::unique_ptr<TrpView> copy = rpNewObjectOfType(object.ObjectKind, object.ClassName());
  if (!copy) return nullptr;
  copy->Assign(object);
  copy->ObjectId = object.ObjectId;
  return copy;
}

// Only delete and modify need the old state; insert and reorder items carry just the ID and index,
// since taking them back only has to find the object.
TrpUndoItem ItemOf(TrpUndoAction action, TrpView& object, int index) {
  TrpUndoItem item;
  item.ObjectId = object.ObjectId;
  item.Index = index;
  if (action == TrpUndoAction::Delete || action == TrpUndoAction::Modify) item.Copy = CopyOfObject(object);
  return item;
}

// Linear search; -1 when the object has no page or is not on it.
int IndexOnItsPage(const TrpView& object) {
  const TrpPage* page = object.Page;
  for (int i = 0; page && i < page->Count(); ++i)
    if (page->GetObject(i) == &object) return i;
  return -1;
}

// The linked objects as they are now on the page, found by their IDs.
std::vector<TrpUndoItem> LinkedNow(const std::vector<TrpUndoItem>& linked, TrpPage& page) {
  // Linked objects no longer on the page are dropped, so the inverse restores only those still
  // present.
  std::vector<TrpUndoItem> now;
  for (const TrpUndoItem& item : linked)
    if (const int index = page.IndexOfObjectID(item.ObjectId); index >= 0)
      now.push_back(ItemOf(TrpUndoAction::Modify, *page.GetObject(index), index));
  return now;
}

// The object's name goes to the components it wraps (a dialog page's data
// set, by which bands and texts find it), as the loader gives it.
void NameComponents(TrpView& object) { object.WriteProperty(QStringLiteral("Name"), object.Name); }

// Gives the object the copy's stored properties; it keeps its own ID.
void TakeCopy(TrpView& object, TrpView& copy) {
  // The ID is saved before Assign and put back after it, so later steps and watches still find
  // this object by the same ID.
  const qint32 id = object.ObjectId;
  object.Assign(copy);
  object.ObjectId = id;
  NameComponents(object);
}

// Modify and Reorder are their own inverses: putting back an old state or an old position is again
// a modify or a reorder.
TrpUndoAction InverseOf(TrpUndoAction action) {
  switch (action) {
  case TrpUndoAction::Insert:
    return TrpUndoAction::Delete;
  case TrpUndoAction::Delete:
    return TrpUndoAction::Insert;
  default:
    return action;
  }
}

// The step that undoes `record` on the page as it is now.
TrpUndoRecord InverseRecord(TrpUndoRecord& record, TrpPage& page) {
  // Must run before ApplyRecord, because it reads the page's current state. Undoing an insert
  // yields a Delete item carrying a copy of the object as it is now, so redo can add it again.
  TrpUndoRecord inverse;
  inverse.Action = InverseOf(record.Action);
  inverse.PageIndex = record.PageIndex;
  for (TrpUndoItem& item : record.Items) {
    switch (record.Action) {
    case TrpUndoAction::Insert:
    case TrpUndoAction::Reorder: {
      const int index = page.IndexOfObjectID(item.ObjectId);
      if (index >= 0) inverse.Items.push_back(ItemOf(inverse.Action, *page.GetObject(index), index));
      break;
    }
    case TrpUndoAction::Delete:
      // The object is not on the page yet; the inverse Insert needs only the ID, which finds the
      // copy once ApplyRecord has added it back. Items without a copy are not restored, so they
      // get no inverse.
      if (item.Copy) {
        // The copy goes back onto the page; the inverse names it by ID.
        TrpUndoItem back;
        back.ObjectId = item.ObjectId;
        back.Index = item.Index;
        inverse.Items.push_back(std::move(back));
      }
      break;
    case TrpUndoAction::Modify:
      // Modify items are matched by index, so an index outside the page gives no inverse item.
      if (item.Index >= 0 && item.Index < page.Count())
        inverse.Items.push_back(ItemOf(inverse.Action, *page.GetObject(item.Index), item.Index));
      break;
    }
  }
  inverse.Linked = LinkedNow(record.Linked, page);
  return inverse;
}

void ApplyRecord(TrpUndoRecord& record, TrpPage& page) {
  for (TrpUndoItem& item : record.Items) {
    switch (record.Action) {
    case TrpUndoAction::Insert:
      page.Delete(page.IndexOfObjectID(item.ObjectId));
      break;
    case TrpUndoAction::Delete:
      if (item.Copy) {
        // The copy is moved out of the item, so a record can be applied only once. The object is
        // appended, then moved to its old index clamped into the page; for example index 7 on a
        // page of 5 objects moves it to index 4.
        NameComponents(*page.Add(std::move(item.Copy)));
        page.MoveObject(page.Count() - 1, qBound(0, item.Index, page.Count() - 1));
      }
      break;
    case TrpUndoAction::Modify:
      // The saved state goes to the object at the stored index, not to the one with the stored ID.
      if (item.Copy && item.Index >= 0 && item.Index < page.Count()) TakeCopy(*page.GetObject(item.Index), *item.Copy);
      break;
    case TrpUndoAction::Reorder: {
      const int index = page.IndexOfObjectID(item.ObjectId);
      if (index >= 0) page.MoveObject(index, qBound(0, item.Index, page.Count() - 1));
      break;
    }
    }
  }
  // Linked objects are found by ID after all items are applied, and only those with a copy change.
  for (TrpUndoItem& item : record.Linked)
    if (const int index = page.IndexOfObjectID(item.ObjectId); index >= 0 && item.Copy)
      TakeCopy(*page.GetObject(index), *item.Copy);
}

// A copy of the object as the record holds it, with the object's ID.
std::unique_ptr<TrpView> CopyFromRecord(const TrpView& object, const QByteArray& record, TrpRecordParts parts,
                                        bool selected) {
  std::unique_ptr<TrpView> copy = rpNewObjectOfType(object.ObjectKind, object.ClassName());
  if (!copy) return nullptr;
  // Kind, selection and ID are set after loading, so the copy carries the live object's kind and
  // ID and the selection flag the watch saw.
  copy->LoadRecordInMemory(record, parts);
  copy->ObjectKind = object.ObjectKind;
  copy->IsSelected = selected;
  copy->ObjectId = object.ObjectId;
  return copy;
}

} // namespace

// Reorder takes every object without the flag, since the whole order may change; the other actions
// take the selected ones only.
QList<TrpView*> TrpDesignerUndo::StepObjects(const TrpPage& page, TrpUndoAction action) {
  QList<TrpView*> objects;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* object = page.GetObject(i);
    if (object->Flags & kNoUndoFlag) continue;
    if (action == TrpUndoAction::Reorder || object->IsSelected) objects << object;
  }
  return objects;
}

bool TrpDesignerUndo::Record(TrpUndoAction action, int pageIndex, const QList<TrpView*>& objects,
                             const QList<TrpView*>& linked) {
  if (objects.isEmpty()) return false;
  // The change before this one has ended.
  if (TrpPage* page = objects.first()->Page) HoldSideChanges(*page);
  // The previous watch was ended above; this clears it on the path where the first object has no
  // page.
  watch_.reset();
  TrpUndoRecord record;
  record.Action = action;
  record.PageIndex = pageIndex;
  for (TrpView* object : objects)
    record.Items.push_back(ItemOf(action, *object, IndexOnItsPage(*object)));
  for (TrpView* object : linked)
    if (!objects.contains(object))
      record.Linked.push_back(ItemOf(TrpUndoAction::Modify, *object, IndexOnItsPage(*object)));
  // The emptied redo buffer and any dropped oldest step are kept, not discarded, so Withdraw can
  // restore them.
  TDisplaced displaced;
  displaced.Redo = std::move(redo_);
  redo_.clear();
  if (int(undo_.size()) >= Capacity) {
    displaced.Oldest = std::move(undo_.front());
    undo_.pop_front();
  }
  // Runs before the record is moved into the buffer, since the watch reads its items to skip them.
  Watch(record, objects);
  undo_.push_back(std::move(record));
  displaced_ = std::move(displaced);
  return true;
}

void TrpDesignerUndo::Watch(const TrpUndoRecord& record, const QList<TrpView*>& objects) {
  // Record has already refused an empty list, so the first object exists; the watch covers that
  // object's page.
  TrpPage* page = objects.first()->Page;
  if (!page) return;
  const auto held = [&record](qint32 id) {
    for (const std::vector<TrpUndoItem>* items : {&record.Items, &record.Linked})
      for (const TrpUndoItem& item : *items)
        if (item.ObjectId == id) return true;
    return false;
  };
  TWatch watch;
  watch.Page = page;
  for (int i = 0; i < page->Count(); ++i) {
    TrpView* object = page->GetObject(i);
    if ((object->Flags & kNoUndoFlag) || held(object->ObjectId)) continue;
    TWatched watched;
    watched.ObjectId = object->ObjectId;
    watched.Selected = object->IsSelected;
    // RecordInMemory fills Parts alongside the byte record; both are kept to rebuild the object
    // later.
    watched.Record = object->RecordInMemory(watched.Parts);
    watch.Objects.push_back(std::move(watched));
  }
  watch_ = std::move(watch);
}

void TrpDesignerUndo::HoldSideChanges(TrpPage& page) {
  // The watch is taken out first, so a second call finds none and adds nothing.
  const std::optional<TWatch> watch = std::exchange(watch_, std::nullopt);
  // A watch of another page, or one left with no step to join, is dropped unused.
  if (!watch || watch->Page != &page || undo_.empty()) return;
  for (const TWatched& watched : watch->Objects) {
    const int index = page.IndexOfObjectID(watched.ObjectId);
    if (index < 0) continue;
    TrpView& object = *page.GetObject(index);
    TrpRecordParts parts;
    // An unchanged byte record means the object was not touched; objects deleted meanwhile were
    // skipped above.
    if (object.RecordInMemory(parts) == watched.Record) continue;
    TrpUndoItem item;
    item.ObjectId = watched.ObjectId;
    item.Index = index;
    item.Copy = CopyFromRecord(object, watched.Record, watched.Parts, watched.Selected);
    // The changed object joins the last step's linked list as it was before, so taking the step
    // back restores it by ID.
    undo_.back().Linked.push_back(std::move(item));
  }
}

// Side changes join the step before it is reversed, so Withdraw undoes them too.
bool TrpDesignerUndo::Withdraw(TrpPage& page) {
  HoldSideChanges(page);
  // displaced_ exists only between a Record and the next undo, redo, clear or KeepLastStep.
  if (!displaced_ || undo_.empty()) return false;
  TrpUndoRecord record = std::move(undo_.back());
  undo_.pop_back();
  ApplyRecord(record, page);
  redo_ = std::move(displaced_->Redo);
  // Restoring the dropped step refills the buffer: at 100 steps Record dropped one and pushed its
  // own, the pop here leaves 99, and this returns it to 100.
  if (displaced_->Oldest) undo_.push_front(std::move(*displaced_->Oldest));
  displaced_.reset();
  return true;
}

void TrpDesignerUndo::Push(Buffer& buffer, TrpUndoRecord record) {
  // A full buffer drops its front; with 100 steps, pushing one more removes the oldest.
  if (int(buffer.size()) >= Capacity) buffer.pop_front();
  buffer.push_back(std::move(record));
}

TrpTakeBack TrpDesignerUndo::TakeBack(Buffer& from, Buffer& to, TrpPage& page, int pageIndex, const Check& check) {
  // Only the top step is considered; when it belongs to another page nothing changes, even if
  // older steps belong to this one.
  if (from.empty() || from.back().PageIndex != pageIndex) return TrpTakeBack::Nothing;
  TrpUndoRecord record = std::move(from.back());
  from.pop_back();
  TrpUndoRecord inverse = InverseRecord(record, page);
  ApplyRecord(record, page);
  // check runs after the step is applied. A non-empty answer refuses it: the inverse restores the
  // page, and again is built before that, from the page the step left, so redoing it later
  // reproduces the step.
  if (check && !check().isEmpty()) {
    // The inverse puts the page back; its own inverse is the step as it was.
    TrpUndoRecord again = InverseRecord(inverse, page);
    ApplyRecord(inverse, page);
    from.push_back(std::move(again));
    return TrpTakeBack::Refused;
  }
  // An inverse with no items is not pushed; the step is then consumed with nothing to take it back
  // again.
  if (!inverse.Items.empty()) Push(to, std::move(inverse));
  return TrpTakeBack::Done;
}

TrpTakeBack TrpDesignerUndo::Undo(TrpPage& page, int pageIndex, const Check& check) {
  HoldSideChanges(page);
  // Any undo or redo ends Withdraw's chance to take back the last recording.
  displaced_.reset();
  return TakeBack(undo_, redo_, page, pageIndex, check);
}

TrpTakeBack TrpDesignerUndo::Redo(TrpPage& page, int pageIndex, const Check& check) {
  HoldSideChanges(page);
  displaced_.reset();
  return TakeBack(redo_, undo_, page, pageIndex, check);
}

void TrpDesignerUndo::Clear() {
  undo_.clear();
  redo_.clear();
  displaced_.reset();
  watch_.reset();
}

// The undo buffer and any open watch stay; Withdraw afterwards returns false.
void TrpDesignerUndo::ClearRedo() {
  redo_.clear();
  displaced_.reset();
}
