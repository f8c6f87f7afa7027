#include "controls/DataEntryControl.h"
#include "controls/KitMessages.h"
#include "controls/PasteRoutes.h"
#include "controls/QPLBtn.h"
#include "core/CodePage1250.h"
#include "core/gui/ColorConvert.h"
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace {
int skipChecksDepth = 0;
}

TDataEntryControl::TDataEntryControl(QWidget* control) : control_(control) {}

TDataEntryControl::~TDataEntryControl() = default;

namespace {

// The grid among `layout` and the layouts within it that holds `widget`, and the row it stands in.
const QGridLayout* GridHolding(const QLayout* layout, const QWidget* widget, int& row) {
  if (!layout) return nullptr;
  if (const auto* grid = qobject_cast<const QGridLayout*>(layout))
    if (const int index = grid->indexOf(widget); index >= 0) {
      int column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
      return grid;
    }
  for (int i = 0; i < layout->count(); ++i)
    if (const QGridLayout* grid = GridHolding(layout->itemAt(i)->layout(), widget, row)) return grid;
  return nullptr;
}

// The label of the row the control (or the row widget it stands in) has in
// a form layout, or in the first column of a grid.
const QLabel* RowLabel(const QWidget* control) {
  for (const QWidget* row = control; row && !row->isWindow(); row = row->parentWidget()) {
    const QLayout* layout = row->parentWidget() ? row->parentWidget()->layout() : nullptr;
    if (const auto* form = qobject_cast<const QFormLayout*>(layout))
      if (const auto* label = qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(row)))) return label;
    int rowIndex = 0;
    if (const QGridLayout* grid = GridHolding(layout, row, rowIndex))
      if (const QLayoutItem* first = grid->itemAtPosition(rowIndex, 0))
        if (const auto* label = qobject_cast<const QLabel*>(first->widget())) return label;
  }
  return nullptr;
}

// The text of the label the user reads beside the control: the label whose
// buddy it is, else the label of its row, else the title of the group box it
// stands in when the box shows no label of its own (a note's box, the
// member's five groups).
QString LabelText(const QWidget* control) {
  for (const QLabel* label : control->window()->findChildren<QLabel*>())
    if (label->buddy() == control) return label->text();
  if (const QLabel* label = RowLabel(control)) return label->text();
  for (const QWidget* up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (const auto* box = qobject_cast<const QGroupBox*>(up))
      return box->findChildren<QLabel*>().isEmpty() ? box->title() : QString();
  return {};
}

} // namespace

QString TDataEntryControl::FieldCaption() const {
  // What follows the first line or the colon is a hint ("CTRL+Enter = nový
  // riadok", "(netlačí sa na doklade)"), not the field's name.
  QString caption = LabelText(control_).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(':'), 0, 0);
  caption.remove(QLatin1Char('&'));
  return caption.simplified();
}

QString TDataEntryControl::RefusalFieldName() const {
  const QString caption = FieldCaption();
  return caption.isEmpty() ? QStringLiteral("Zadanie") : QStringLiteral("Pole „%1“").arg(caption);
}

bool TDataEntryControl::RefusesUnstorableText(QStringView text) {
  if (Cp1250::FirstUnencodable(text) < 0) return false;
  const QString refusal = Cp1250::UnstorableRefusal(text, RefusalFieldName(), QStringLiteral("program"));
  ShowRefusal([&refusal] { ShowKitError(refusal); });
  return true;
}

namespace {
// A long text is named by its beginning.
QString ShownBeginning(const QString& text) {
  constexpr int kShown = 40;
  QString shown = text.simplified();
  if (shown.size() > kShown) shown = shown.left(kShown - 1) + QChar(0x2026);
  return shown;
}
} // namespace

void TDataEntryControl::RefusePastedText(const QString& pasted, const QString& why) {
  const QString refusal =
      QStringLiteral("%1: text „%2“ nemožno vložiť, %3.").arg(RefusalFieldName(), ShownBeginning(pasted), why);
  ShowRefusal([&refusal] { ShowKitError(refusal); });
}

void TDataEntryControl::RefuseLongText(const QString& text, int maxLength) {
  const QString refusal = QStringLiteral("%1: text „%2“ je príliš dlhý, %3.")
                              .arg(RefusalFieldName(), ShownBeginning(text), TPasteRoutes::MaxLengthText(maxLength));
  ShowRefusal([&refusal] { ShowKitError(refusal); });
}

void TDataEntryControl::SetColor(TColor color) {
  color_ = color;
  ApplyPalette();
}

void TDataEntryControl::SetFontColor(TColor color) {
  fontColor_ = color;
  ApplyPalette();
}

void TDataEntryControl::ApplyPalette() {
  QPalette palette = control_->palette();
  const QColor background = ToQColor(color_);
  const QColor font = ToQColor(fontColor_);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, background);
    palette.setColor(group, QPalette::Window, background);
    palette.setColor(group, QPalette::Text, font);
    palette.setColor(group, QPalette::WindowText, font);
    palette.setColor(group, QPalette::ButtonText, font);
  }
  control_->setPalette(palette);
  control_->update();
}

TColor TDataEntryControl::FocusColorByRequired() const { return required_ ? FocusRequiredColor : FocusColor; }

TColor TDataEntryControl::UnfocusedColor() const { return required_ ? clYellow : clWindow; }

TColor TDataEntryControl::StateColor(TColorOrder order) const {
  const bool focused = control_->hasFocus();
  if (order == TColorOrder::ReadOnlyFirst && readOnly_) return clBtnFace;
  if (focused) return FocusColorByRequired();
  if (readOnly_) return clBtnFace;
  return UnfocusedColor();
}

bool TDataEntryControl::CanFocus() const {
  const QWidget* window = control_->window();
  return control_->isVisible() && control_->isEnabled() && window->isVisible() && window->isEnabled() &&
         control_->focusPolicy() != Qt::NoFocus;
}

void TDataEntryControl::WithErrorColors(const std::function<void()>& show) {
  const TColor color = color_;
  const TColor font = fontColor_;
  color_ = ErrorColor;
  fontColor_ = ErrorFontColor;
  ApplyPalette();
  show();
  color_ = color;
  fontColor_ = font;
  ApplyPalette();
}

void TDataEntryControl::ShowRefusal(const std::function<void()>& show) {
  // The focus comes back before the message, so that closing the message
  // box returns it to this control and not to where the user was going.
  TakeFocusBack();
  WithErrorColors(show);
}

void TDataEntryControl::TakeFocusBack() {
  if (control_->hasFocus() || !CanFocus()) return;
  refocusing_ = true;
  control_->setFocus(Qt::OtherFocusReason);
  refocusing_ = false;
  entered_ = true;
  // Entered without its enter handling: it still must look focused.
  if (control_->hasFocus()) SetColor(FocusColorByRequired());
}

bool TDataEntryControl::BeginEnter() {
  if (entered_ || refocusing_) return false;
  entered_ = true;
  EndUnseenFocus(control_);
  return true;
}

void TDataEntryControl::EndUnseenFocus(const QWidget* focused) {
  const QWidget* window = focused->window();
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget == focused || widget->window() != window || widget->hasFocus()) continue;
    if (auto* button = qobject_cast<TQPLBtn*>(widget)) {
      button->DropFocusColor();
    } else if (auto* control = dynamic_cast<TDataEntryControl*>(widget); control && control->entered_) {
      control->entered_ = false;
      control->LeftUnseen();
    }
  }
}

void TDataEntryControl::LeftUnseen() { SetColor(StateColor(TColorOrder::ReadOnlyFirst)); }

bool TDataEntryControl::MovedWithTheWindow(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

bool TDataEntryControl::BeginLeave(const QFocusEvent* event) {
  if (MovedWithTheWindow(event->reason()) && control_->window()->isVisible()) return false;
  // Opening a combo's list hands the focus to the list, a pop-up the control
  // owns: the user is still in the control.
  if (FocusInOwnPopup()) return false;
  // A form disabled while a step of the program runs takes the focus from its
  // control: the user did not leave it (TDisabledDuringStep gives it back).
  // A control disabled itself is left, and says so when it cannot take the
  // focus back (LeaveCheck).
  if (!control_->isEnabled() && !control_->testAttribute(Qt::WA_ForceDisabled)) return false;
  // A control that a refusal elsewhere kept from getting the focus gets a
  // focus-out without a focus-in: it was never entered, so it is not left.
  if (!entered_) return false;
  entered_ = false;
  return true;
}

bool TDataEntryControl::FocusInOwnPopup() const {
  const QWidget* focused = QApplication::focusWidget();
  if (!focused || focused->window() == control_->window()) return false;
  for (const QWidget* widget = focused; widget; widget = widget->parentWidget())
    if (widget == control_) return true;
  return false;
}

void TDataEntryControl::NoteEntryClick(const QFocusEvent* event) {
  entryClick_ = event->reason() == Qt::MouseFocusReason;
}

bool TDataEntryControl::TakeEntryClick(QMouseEvent* event) {
  if (!entryClick_) return false;
  entryClick_ = false;
  event->accept();
  return true;
}

bool TDataEntryControl::BypassesCheck(const QWidget* newFocus) {
  const auto* button = qobject_cast<const TQPLBtn*>(newFocus);
  return button && button->Cancel();
}

TDataEntryControl::TSkipChecks::TSkipChecks() { ++skipChecksDepth; }
TDataEntryControl::TSkipChecks::~TSkipChecks() { --skipChecksDepth; }
bool TDataEntryControl::ChecksSkipped() { return skipChecksDepth > 0; }

TDataEntryControl::TLeaveResult TDataEntryControl::LeaveCheck() {
  // While the focus moves, the application's focus widget is already the
  // control that receives it.
  QWidget* newFocus = QApplication::focusWidget();
  if (ChecksSkipped() || BypassesCheck(newFocus) || !control_->window()->isVisible()) return TLeaveResult::Skipped;
  if (ValidationFailed()) {
    entered_ = control_->hasFocus();
    SetColor(entered_ ? FocusColorByRequired() : StateColor(TColorOrder::ReadOnlyFirst));
    return TLeaveResult::Refused;
  }
  RecoverLostFocus();
  return TLeaveResult::Passed;
}

void TDataEntryControl::RecoverLostFocus() {
  QWidget* focused = QApplication::focusWidget();
  if (focused && focused != control_->window() && focused->window() == control_->window()) return;
  if (focused && focused->window() != control_->window()) return; // another window took it
  if (CanFocus())
    TakeFocusBack();
  else
    ShowKitInformation(QStringLiteral("nie je mozne nastavit fokus"));
}

bool TDataEntryControl::IsPlainEnter(const QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool TDataEntryControl::IsCtrlEnter(const QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

void TDataEntryControl::MoveToNextControl() {
  // Enter becomes Tab: the widget's own Tab handling moves the focus.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(control_, &tab);
}
