/*
 * Keeps the one open designer in a static pointer that rpSetCurrentDesigner sets, and routes each
 * change of the selection or of one object through it so that BeforeChange and AfterChange
 * surround the change. Without a designer, selection changes do nothing, while a single object is
 * still changed directly.
 */
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"

namespace {
TrpReportDesigner*& CurrentDesigner() {
  static TrpReportDesigner* designer = nullptr;
  return designer;
}

// Sets or clears only `bit`; for example, Flags 5 with bit 4 cleared gives 1.
void SetFlag(TrpView& view, quint16 bit, bool set) { view.Flags = set ? view.Flags | bit : view.Flags & ~bit; }
} // namespace

QList<TrpView*> TrpReportDesigner::SelectedObjects() const {
  QList<TrpView*> selected;
  // With no Page the list is empty.
  for (int i = 0; Page && i < Page->Count(); ++i)
    if (Page->GetObject(i)->IsSelected) selected.append(Page->GetObject(i));
  return selected;
}

void TrpReportDesigner::ChangeSelection(quint16 restrictions, const std::function<void(TrpView&)>& change) {
  // BeforeChange and AfterChange run even when every selected object is skipped.
  BeforeChange();
  for (TrpView* view : SelectedObjects())
    if (!(view->Restrictions & restrictions)) change(*view);
  AfterChange();
}

TrpReportDesigner* rpCurrentDesigner() { return CurrentDesigner(); }

void rpSetCurrentDesigner(TrpReportDesigner* designer) { CurrentDesigner() = designer; }

void rpChangeSelection(quint16 restrictions, const std::function<void(TrpView&)>& change) {
  if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->ChangeSelection(restrictions, change);
}

void rpSetFlagOfSelection(quint16 bit, bool set) {
  rpChangeSelection(rrModify, [bit, set](TrpView& view) { SetFlag(view, bit, set); });
}

void rpChangeObject(TrpView& object, const std::function<void(TrpView&)>& change) {
  // A modify-restricted object stays untouched even when no designer is open.
  if (object.Restrictions & rrModify) return;
  TrpReportDesigner* designer = rpCurrentDesigner();
  if (designer) designer->BeforeChange();
  change(object);
  if (designer) designer->AfterChange();
}

void rpSetFlagOfObject(TrpView& object, quint16 bit, bool set) {
  rpChangeObject(object, [bit, set](TrpView& view) { SetFlag(view, bit, set); });
}

TrpContextMenuItem rpFlagMenuItem(int caption, quint16 flags, quint16 bit, bool enabled) {
  const bool set = (flags & bit) != 0;
  // `set` is captured when the item is built, so every selected object gets the opposite of
  // `flags`, not of its own bit.
  return {rpLoadStr(caption), true, set, enabled, [bit, set] { rpSetFlagOfSelection(bit, !set); }};
}
