// The designer window's editing: the workspace's mouse, the palette, the
// selection commands, the object clipboard, undo and redo, arranging, the
// keys and the preview.
#include "core/Exception.h"
#include "reports/designer/rpDesigner.h"
#include "reports/designer/rpDesignerArrange.h"
#include "reports/designer/rpDesignerClipboard.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerGrid.h"
#include "reports/designer/rpDesignerInsert.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpInsFieldsForm.h"
#include "reports/engine/rpCompositeReport.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpDock.h"
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

// The palette's buttons with their tools.
constexpr std::pair<const char*, int> kPaletteTools[] = {
    {"OB1", TrpDesignerTool::Select}, {"OB2", TrpDesignerTool::Text},      {"OB4", TrpDesignerTool::Picture},
    {"OB3", TrpDesignerTool::Band},   {"OB5", TrpDesignerTool::Subreport}, {"OB6", TrpDesignerTool::Line}};

// Keys typed into a text box belong to it, not to the page.
bool EditsText(const QWidget* focus) {
  // Line edits, combo boxes and spin boxes all count as text boxes. While one has focus,
  // EditingKey hands every key but Esc back to it, so arrows and Delete edit the box instead of
  // moving or deleting objects.
  return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QComboBox*>(focus) ||
         qobject_cast<const QAbstractSpinBox*>(focus);
}

} // namespace

// Each mouse edit is bracketed by BeginChange before it and KeepWithinLimits after it. A drag or
// resize that ends beyond the table of limits is therefore withdrawn through the step it recorded.
// The same function registers the menu commands and the ten alignment buttons.
void TrpDesignerForm::ConnectEditing() {
  workspace_->SetMouse(&mouseEditing_);
  mouseEditing_.Report = &report_;
  mouseEditing_.ChangeBegins = [this] { BeginChange(); };
  mouseEditing_.RecordUndo = [this](TrpUndoAction action) { RecordStep(action); };
  mouseEditing_.ChangeEnds = [this] {
    // False means the change's step was withdrawn. The selection may then still name objects that
    // are gone, so AfterWithdrawal forgets them and redraws.
    if (!KeepWithinLimits()) AfterWithdrawal();
  };
  mouseEditing_.SelectionChanged = [this] { FollowSelection(); };
  mouseEditing_.ObjectsChanged = [this] {
    UpdateStatus();
    RefreshInspector(); // the moved or resized objects' Left, Height ...
    RedrawPage();
  };
  mouseEditing_.EditObject = [this](TrpView*) { EditObject(); };
  mouseEditing_.DoubleClicked = [this](bool withCtrl) { WorkspaceDoubleClicked(selection_.LastSelected(), withCtrl); };
  mouseEditing_.ContextMenu = [this](QPoint point) { ShowContextMenu(workspace_->mapToGlobal(point)); };
  // Only tools listed in kPaletteTools have a button to press down. Add-in tools, or a control
  // missing from controls_, press none.
  mouseEditing_.ToolChanged = [this](int tool) {
    for (const auto& [name, tag] : kPaletteTools)
      if (tag == tool)
        if (auto* button = qobject_cast<TrpSpeedButton*>(controls_.value(QString::fromLatin1(name))))
          button->SetDown(true);
  };
  mouseEditing_.PagesChanged = [this] { UpdateTabs(); };
  workspace_->OnAutoScroll = [this](QPoint point) { ScrollTowardMouse(point); };
  // Only a drag whose source is the fields window's list box is accepted. With no fields window
  // every drag is refused.
  workspace_->AcceptsFieldDrag = [this](QObject* source) { return fieldsWindow_ && source == fieldsWindow_->FieldsLB; };
  workspace_->OnFieldDropped = [this](QPoint) {
    // With no field chosen nothing begins, so no undo step is recorded and no limit check runs.
    if (!fieldsWindow_ || fieldsWindow_->DBField().isEmpty()) return;
    BeginChange();
    mouseEditing_.Drop(fieldsWindow_->DBField());
    if (!KeepWithinLimits()) AfterWithdrawal();
    RedrawPage();
  };
  ConnectPalette();

  SetCommandHandler(QStringLiteral("Undo"), [this] { Undo(); });
  SetCommandHandler(QStringLiteral("Redo"), [this] { Redo(); });
  SetCommandHandler(QStringLiteral("Cut"), [this] { CutSelection(); });
  SetCommandHandler(QStringLiteral("Copy"), [this] { CopySelection(); });
  SetCommandHandler(QStringLiteral("Paste"), [this] { PasteObjects(); });
  SetCommandHandler(QStringLiteral("Delete"), [this] { DeleteSelection(); });
  SetCommandHandler(QStringLiteral("SelectAll"), [this] { SelectAll(); });
  SetCommandHandler(QStringLiteral("BringToFront"),
                    [this] { ArrangeSelection(TrpUndoAction::Reorder, [this] { rpBringToFront(*Page); }); });
  SetCommandHandler(QStringLiteral("SendToBack"),
                    [this] { ArrangeSelection(TrpUndoAction::Reorder, [this] { rpSendToBack(*Page); }); });
  SetCommandHandler(QStringLiteral("FitToGrid"), [this] {
    ArrangeSelection(TrpUndoAction::Modify, [this] { rpFitToGrid(*Page, settings_.GridSize); });
  });
  SetCommandHandler(QStringLiteral("Preview"), [this] { Preview(); });
  // Buttons Align1 to Align10 map to alignment codes 1 to 10, and a missing button is skipped. The
  // objects rpAlignmentMovesBeside names are passed as the linked list, so they go into the same
  // undo step as the selection.
  for (int i = 1; i <= 10; ++i) {
    auto* button = qobject_cast<TrpSpeedButton*>(controls_.value(QStringLiteral("Align%1").arg(i)));
    if (!button) continue;
    connect(button, &TrpSpeedButton::clicked, this, [this, i] {
      if (!Page || !rpAlignmentApplies(selection_, i)) return;
      ArrangeSelection(
          TrpUndoAction::Modify, [this, i] { rpAlignSelection(*Page, selection_, i, workspace_->size()); },
          rpAlignmentMovesBeside(*Page, i));
    });
  }
}

void TrpDesignerForm::ConnectPalette() {
  for (const auto& [name, tool] : kPaletteTools)
    if (auto* button = qobject_cast<TrpSpeedButton*>(controls_.value(QString::fromLatin1(name)))) {
      const int tag = tool;
      connect(button, &TrpSpeedButton::clicked, this, [this, tag] { SelectTool(tag); });
    }
  // Add-in i uses button AddIn(10+i) and tool FirstAddIn+i. For example, the third add-in (i = 2)
  // is button AddIn12 with tool FirstAddIn+2.
  for (int i = 0; i < rpAddInObjects().size(); ++i)
    if (auto* button = qobject_cast<TrpSpeedButton*>(controls_.value(QStringLiteral("AddIn%1").arg(10 + i)))) {
      const int tag = TrpDesignerTool::FirstAddIn + i;
      connect(button, &TrpSpeedButton::clicked, this, [this, tag] { SelectTool(tag); });
    }
}

// This is false when the workspace is shown outside the scroll box's viewport. Callers then skip
// all scrolling arithmetic.
bool TrpDesignerForm::WorkspaceInScrollBox() const { return scrollBox_->viewport()->isAncestorOf(workspace_); }

QPoint TrpDesignerForm::WorkspaceScrolled() const {
  // Mapping walks up the workspace's parents, which must reach the viewport.
  if (!WorkspaceInScrollBox()) return {};
  // The workspace's top-left is mapped into viewport coordinates. Scrolled right by 300 it sits at
  // x = -300, giving 300. A workspace lying at a positive offset in the viewport is clamped to 0
  // by qMax.
  const QPoint origin = workspace_->mapTo(scrollBox_->viewport(), QPoint(0, 0));
  return {qMax(0, -origin.x()), qMax(0, -origin.y())};
}

void TrpDesignerForm::ScrollTowardMouse(QPoint point) {
  if (!WorkspaceInScrollBox()) return;
  // This is the viewport's area in workspace coordinates: its top-left mapped into the workspace,
  // with the viewport's size. rpAutoScrollDistance measures the mouse point against it.
  const QRect visible(workspace_->mapFrom(scrollBox_->viewport(), QPoint(0, 0)), scrollBox_->viewport()->size());
  const QPoint distance = rpAutoScrollDistance(point, visible);
  QScrollBar* across = scrollBox_->horizontalScrollBar();
  QScrollBar* down = scrollBox_->verticalScrollBar();
  const int x = across->value(), y = down->value();
  // Scroll bars clamp their value to their range. At an edge neither value changes, so the
  // repeated auto-scroll calls do not redraw.
  across->setValue(x + distance.x());
  down->setValue(y + distance.y());
  if (across->value() != x || down->value() != y) RedrawPage();
}

void TrpDesignerForm::SelectTool(int tool) {
  // Whether Shift is held at the click goes to SetTool as its second argument.
  mouseEditing_.SetTool(tool, QApplication::keyboardModifiers() & Qt::ShiftModifier);
  workspace_->unsetCursor();
}

// --- undo

void TrpDesignerForm::BeforeChange() {
  // BeforeChange opens a change and records a Modify step of the objects StepObjects picks.
  // KeepWithinLimits can then take that step back.
  BeginChange();
  RecordStep(TrpUndoAction::Modify);
}

void TrpDesignerForm::RecordStep(TrpUndoAction action) {
  // Without a page nothing is recorded, and the modified flag stays as it was.
  if (!Page) return;
  RecordStep(action, TrpDesignerUndo::StepObjects(*Page, action));
}

void TrpDesignerForm::RecordStep(TrpUndoAction action, const QList<TrpView*>& objects, const QList<TrpView*>& linked) {
  // With undo off only the step of the change in progress is kept, so that
  // a change the table of limits refuses can still be taken back.
  if (settings_.DisableUndo) undo_.Clear();
  // The step carries the current page's index along with the objects and their linked bands.
  undo_.Record(action, currentPageIndex_, objects, linked);
  // A data set or database on a dialog page changes what the window of fields offers.
  if (!settings_.DisableUndo)
    for (const TrpView* object : objects)
      if (dynamic_cast<const TrpNonVisualControl*>(object) && fieldsWindow_) {
        fieldsWindow_->RefreshData();
        break;
      }
  // Every recorded step marks the report modified, including when undo is off.
  SetModified(true);
}

// BeginChange snapshots the limit and text refusals the page already has. KeepWithinLimits then
// reacts only to refusals this change adds, so a report that already breaks a limit can still be
// edited. Without a page no snapshot is taken, and the later check passes.
void TrpDesignerForm::BeginChange() {
  if (!Page) return;
  HoldSideChanges(); // a change before this one has ended
  refusedBeforeChange_ = Page->LimitRefusals() + Page->TextRefusals();
  undo_.KeepLastStep(); // only the change's own step is taken back
}

bool TrpDesignerForm::KeepWithinLimits() {
  if (!Page) return true;
  HoldSideChanges();
  // An empty optional means no change was begun since the last check. std::exchange empties it, so
  // a second call without a new BeginChange passes at once.
  if (!refusedBeforeChange_) return true;
  const QStringList before = *std::exchange(refusedBeforeChange_, std::nullopt);
  // A text no entry refused (an object's own editor) is not kept with "?" for a character.
  const QString refusal = rpNewLimitRefusal(*Page, before);
  // A limit refusal takes precedence. Text refusals are checked only when no limit is newly
  // broken.
  const QString text = refusal.isEmpty() ? rpNewTextRefusal(*Page, before) : QString();
  if (refusal.isEmpty() && text.isEmpty()) return true;
  // Withdraw succeeds when the change recorded a step. The message then says the change was not
  // made, and false tells the caller to run AfterWithdrawal. Otherwise the change stays, the user
  // is warned that Save will refuse, and true is returned.
  if (undo_.Withdraw(*Page)) {
    rpGlobals().ErrorBox(text.isEmpty() ? rpEditRefusal(refusal) : QStringLiteral("Zmena sa neurobila. ") + text,
                         rpLoadStr(55206));
    return false;
  }
  // A change that recorded no step cannot be taken back: the user learns now what Save will refuse.
  rpGlobals().ErrorBox(text.isEmpty()
                           ? QStringLiteral("Zostavu nebude možné uložiť, pri otvorení by bola odmietnutá: ") + refusal
                           : QStringLiteral("Zostavu nebude možné uložiť. ") + text,
                       rpLoadStr(55206));
  return true;
}

void TrpDesignerForm::HoldSideChanges() {
  if (Page) undo_.HoldSideChanges(*Page);
}

// Withdrawing an insertion removes objects the selection may still hold. ForgetMissing drops them
// before the multiple selection is recomputed from what remains.
void TrpDesignerForm::AfterWithdrawal() {
  selection_.ForgetMissing();
  selection_.ComputeMultipleSelection();
  UpdateTabs();
  FollowSelection();
  RedrawPage();
}

void TrpDesignerForm::Undo() { TakeBackStep(&TrpDesignerUndo::Undo); }

void TrpDesignerForm::Redo() { TakeBackStep(&TrpDesignerUndo::Redo); }

// Undo and Redo share this one body through the member pointer. The check stores the newly broken
// limit in refusal and also returns it, so a Refused result can name it in the message.
void TrpDesignerForm::TakeBackStep(TrpTakeBack (TrpDesignerUndo::*takeBack)(TrpPage&, int,
                                                                            const TrpDesignerUndo::Check&)) {
  if (!Page) return;
  // A step taken back onto a page that has changed since (a narrower paper)
  // may not bring back what the page cannot hold now.
  const QStringList before = Page->LimitRefusals();
  QString refusal;
  const TrpTakeBack done =
      (undo_.*takeBack)(*Page, currentPageIndex_, [&] { return refusal = rpNewLimitRefusal(*Page, before); });
  // Nothing means there was no step to take back, so nothing is refreshed. Refused still runs
  // AfterUndo after its message.
  if (done == TrpTakeBack::Nothing) return;
  if (done == TrpTakeBack::Refused) rpGlobals().ErrorBox(rpEditRefusal(refusal), rpLoadStr(55206));
  AfterUndo();
}

void TrpDesignerForm::AfterUndo() {
  // The restored objects may not be the ones selected before, so the selection starts empty.
  selection_.Clear();
  SetModified(true);
  UpdateTabs();
  FollowSelection();
  RedrawPage();
}

// --- selection commands and the clipboard

void TrpDesignerForm::SelectAll() {
  if (!Page) return;
  for (int i = 0; i < Page->Count(); ++i)
    Page->GetObject(i)->IsSelected = 1;
  // A single selected object is set only when the page holds exactly one object; otherwise it is
  // null.
  selection_.SetSingleSelected(Page->Count() == 1 ? Page->GetObject(0) : nullptr);
  selection_.ComputeMultipleSelection();
  FollowSelection();
  RedrawPage();
}

void TrpDesignerForm::RecordDeletion() {
  // Objects protected from deletion stay, so the step holds only the others,
  // and the bands whose child band the deletion unlinks, to link them again.
  const QList<TrpView*> deleted = rpDeletableSelection(*Page);
  // This runs before rpDeleteSelection, while the deleted objects and the bands linking them are
  // still on the page.
  RecordStep(TrpUndoAction::Delete, deleted, rpBandsNaming(*Page, deleted));
}

// Deletion is recorded and applied without BeginChange or KeepWithinLimits, so no limit check runs
// on it.
void TrpDesignerForm::DeleteSelection() {
  if (!Page) return;
  RecordDeletion();
  rpDeleteSelection(*Page);
  HoldSideChanges();
  selection_.Clear();
  UpdateTabs();
  FollowSelection();
  RedrawPage();
}

void TrpDesignerForm::CopySelection() {
  if (!Page) return;
  rpObjectClipboard().Copy(*Page);
  UpdateEnabling();
}

void TrpDesignerForm::CutSelection() {
  if (!Page) return;
  RecordDeletion();
  // The clipboard takes every selected object, including objects protected from deletion. Only the
  // deletable ones leave the page and enter the undo step.
  rpObjectClipboard().Copy(*Page);
  rpDeleteSelection(*Page);
  HoldSideChanges();
  selection_.Clear();
  UpdateTabs();
  FollowSelection();
  RedrawPage();
}

void TrpDesignerForm::PasteObjects() {
  // No BeginChange brackets a paste. Paste checks the limits itself and adds nothing when a copy
  // would break one.
  if (!Page || rpObjectClipboard().IsEmpty()) return;
  // Pasted objects go to the visible part of a workspace scrolled away from its origin.
  const TrpPasteResult pasted = rpObjectClipboard().Paste(report_, *Page, WorkspaceScrolled(), settings_.GridSize);
  if (!pasted.Refusal.isEmpty()) {
    rpGlobals().ErrorBox(QStringLiteral("Objekty sa nevložili, šablóna by sa potom nedala otvoriť: ") + pasted.Refusal,
                         rpLoadStr(55206));
    return;
  }
  // Paste made the pasted objects the page's selection. One pasted object becomes the single
  // selection; several leave it null.
  selection_.SetSingleSelected(selection_.Count() == 1 ? selection_.LastSelected() : nullptr);
  selection_.ComputeMultipleSelection();
  UpdateTabs();
  FollowSelection();
  RedrawPage();
  // The Insert step is recorded only when something was added. Objects that were left out are
  // reported afterwards, even when others were pasted.
  if (!pasted.Pasted.isEmpty()) {
    RecordStep(TrpUndoAction::Insert, pasted.Pasted);
    HoldSideChanges();
  }
  if (!pasted.LeftOut.isEmpty()) rpGlobals().ErrorBox(pasted.LeftOut.join(QLatin1Char('\n')), rpLoadStr(55206));
}

void TrpDesignerForm::ArrangeSelection(TrpUndoAction action, const std::function<void()>& change,
                                       const QList<TrpView*>& linked) {
  if (!Page) return;
  BeginChange();
  // The step is recorded before change() runs, so it holds the objects as they were and Undo can
  // restore them.
  RecordStep(action, TrpDesignerUndo::StepObjects(*Page, action), linked);
  change();
  if (!KeepWithinLimits()) {
    AfterWithdrawal();
    return;
  }
  selection_.ComputeMultipleSelection();
  RefreshInspector();
  UpdateStatus();
  RedrawPage();
}

// --- keys

bool TrpDesignerForm::EditingKey(QKeyEvent* event) {
  const int key = event->key();
  // Dropping the keypad flag lets the keypad's arrows, Insert and Delete match the same
  // combinations as the main keys.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool typing = EditsText(QApplication::focusWidget());
  const int count = selection_.Count();
  if (key == Qt::Key_Escape) {
    if (!mouseEditing_.ButtonDown()) {
      mouseEditing_.Escape();
      FollowSelection();
      RedrawPage();
    }
    return true; // the designer is no dialog that Esc closes
  }
  // This test comes after Esc, so Esc still cancels a tool or drag while a text box has focus.
  if (typing) return false;
  if (key == Qt::Key_F11 && inspector_) {
    inspector_->show();
    inspector_->raise();
    return true;
  }
  if (key == Qt::Key_Insert && modifiers == Qt::NoModifier && Page && Page->PageType == 0) {
    ShowFieldsWindow(true);
    return true;
  }
  // Shift is excluded here so that Shift+Delete reaches the Cut branch below.
  if (key == Qt::Key_Delete && !(modifiers & Qt::ShiftModifier) && count > 0) {
    DeleteSelection();
    return true;
  }
  if (key == Qt::Key_G && modifiers == Qt::ControlModifier) {
    RunCommand(QStringLiteral("ShowGrid"));
    UpdateEnabling();
    return true;
  }
  if (key == Qt::Key_Delete && modifiers == Qt::ShiftModifier && count > 0) {
    CutSelection();
    return true;
  }
  if (key == Qt::Key_Insert && modifiers == Qt::ControlModifier && count > 0) {
    CopySelection();
    return true;
  }
  if (key == Qt::Key_Insert && modifiers == Qt::ShiftModifier && !rpObjectClipboard().IsEmpty()) {
    PasteObjects();
    return true;
  }
  if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
    QScrollBar* bar = scrollBox_->verticalScrollBar();
    // Page keys scroll by 200 pixels. setValue clamps the value at either end of the bar.
    bar->setValue(bar->value() + (key == Qt::Key_PageUp ? -200 : 200));
    return true;
  }
  const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
  const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
  if ((dx || dy) && count > 0) {
    ArrowKey(dx, dy, modifiers);
    return true;
  }
  return false;
}

// With Ctrl or Shift, the whole selection is nudged by the arrow direction. The fourth argument is
// true when Ctrl is not held. Without those keys, exactly one object must be selected: Alt places
// it against its neighbour in that direction, and a plain arrow moves the selection to that
// neighbour. Several selected objects with a plain arrow do nothing.
void TrpDesignerForm::ArrowKey(int dx, int dy, Qt::KeyboardModifiers modifiers) {
  if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
    ArrangeSelection(TrpUndoAction::Modify,
                     [&] { rpNudgeSelection(*Page, dx, dy, !(modifiers & Qt::ControlModifier)); });
    return;
  }
  if (selection_.Count() != 1) return;
  TrpView* from = selection_.LastSelected();
  TrpView* neighbour = rpArrowNeighbour(*Page, *from, dx, dy);
  if (!neighbour) return;
  if (modifiers & Qt::AltModifier) {
    // Placing is a change like any other: it can be undone and closing asks to save it.
    ArrangeSelection(TrpUndoAction::Modify, [&] { rpPlaceAgainst(*from, *neighbour, dx, dy); });
    FollowSelection();
    return;
  }
  selection_.SelectOnly(neighbour);
  FollowSelection();
  RedrawPage();
}

// --- preview

void TrpDesignerForm::Preview() {
  // Preview runs only while a template is being edited and never for a composite report.
  if (!EditingTemplate || dynamic_cast<TrpCompositeReport*>(&report_)) return;
  const bool modalPreview = report_.ModalPreview;
  // ModalPreview is set to true for the build and show, and the caller's value is put back
  // afterwards.
  report_.ModalPreview = true;
  QCoreApplication::processEvents();
  selection_.Clear();
  RedrawPage();
  const int shownPage = currentPageIndex_;
  // With Page null and drawing disabled, no designer code draws or edits a page while the report
  // builds its prepared pages. SetCurrentPage below sets Page again.
  Page = nullptr;
  workspace_->DrawingDisabled = true;
  if (inspector_) inspector_->ClearProperties();
  try {
    if (report_.BuildPreparedPages()) report_.ShowPreview();
  } catch (const Exception& error) {
    rpGlobals().ErrorBox(error.Message(), rpLoadStr(55206));
  }
  // Whatever the build did, the designer comes back as it was.
  report_.ModalPreview = modalPreview;
  workspace_->DrawingDisabled = false;
  rpRun().CurrentReport = &report_;
  rpSetCurrentDesigner(this);
  // qBound keeps the page index in range if the page count changed. For example, index 3 with two
  // pages shows page 1.
  SetCurrentPage(qBound(0, shownPage, report_.Pages.Count() - 1));
  FollowSelection();
  if (TrpDesigner* designer = TrpDesigner::Instance(); designer && designer->OnShow) designer->OnShow(this);
  activateWindow();
  workspace_->unsetCursor();
}
