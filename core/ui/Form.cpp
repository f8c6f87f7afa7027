#include "core/ui/Form.h"
#include "core/ui/EventBoundary.h"
#include "core/ui/ScreenRoom.h"
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

TForm::TForm(QWidget* parent) : QDialog(parent) {
  // A form is a plain top-level window with its own title-bar buttons, not a
  // dialog with a help button.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

TForm::~TForm() {
  emit Destroying();
  if (keyPreview_) qApp->removeEventFilter(this);
}

void TForm::SetKeyPreview(bool on) {
  if (on == keyPreview_) return;
  keyPreview_ = on;
  // Keys go to the focused control first; the application-wide filter lets
  // the form look at the keys of its own controls before they do.
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  // Ending a modal run closes the form as the close button would: the form's
  // close query may refuse (the result is then cleared) and its close hook runs.
  if (result != mrNone && inModalRun_ && !close()) modalResult_ = mrNone;
}

int TForm::ShowModal() {
  modalResult_ = mrNone;
  inModalRun_ = true;
  const int result = exec();
  inModalRun_ = false;
  modalResult_ = result == QDialog::Rejected && modalResult_ == mrNone ? mrCancel : modalResult_;
  return modalResult_;
}

void TForm::reject() {
  // Esc or the close button: a modal run ends with mrCancel, a modeless form closes.
  if (inModalRun_)
    SetModalResult(mrCancel);
  else
    close();
}

void TForm::done(int result) {
  if (inModalRun_) {
    modalResult_ = result == QDialog::Rejected ? mrCancel : result;
    QDialog::done(modalResult_);
  } else {
    modalResult_ = result;
    close();
  }
}

void TForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  KeepOnScreen();
  if (QWindow* window = windowHandle()) {
    delete exposure_;
    exposure_ = AfterNextExposure(*window, *this, [this] { KeepFrameOnScreen(); });
  }
  RunGuarded([this] { FormShow(); });
}

void TForm::KeepOnScreen() {
  if (isMaximized() || isMinimized() || isFullScreen()) return;
  const QRect kept = KeptWithin(geometry(), ExpectedFrame(*this), AvailableArea(*this), false, QSize());
  if (kept != geometry()) setGeometry(kept);
}

void TForm::KeepFrameOnScreen() {
  if (!isVisible() || isMaximized() || isMinimized() || isFullScreen()) return;
  const QRect area = AvailableArea(*this);
  // The frame it got where Qt has learnt it, which Qt does not always do.
  const QMargins frame = ExpectedFrame(*this);
  if (area.isEmpty() || area.contains(geometry().marginsAdded(frame))) return;
  // By the client's place: a window manager puts a window where its client asks.
  setGeometry(KeptWithin(geometry(), frame, area, minimumSize() != maximumSize(), minimumSize()));
}

void TForm::setVisible(bool visible) {
  // Before the dialog places itself on the screen by its size.
  if (visible && !isVisible()) {
    FitCaption();
    FitScreen();
  }
  QDialog::setVisible(visible);
}

void TForm::FitScreen() {
  const QSize room = ClientRoom(*this);
  const QSize wanted = size();
  if (room.isEmpty() || (wanted.width() <= room.width() && wanted.height() <= room.height())) return;
  const bool sizeable = minimumSize() != maximumSize();
  // A form whose layout may shrink that far needs no scrolling; a minimum
  // set for a larger screen (a list's designed size) gives way.
  if (sizeable && minimumSizeHint().width() <= room.width() && minimumSizeHint().height() <= room.height()) {
    setMinimumSize(minimumSize().boundedTo(room));
    resize(wanted.boundedTo(room));
    return;
  }
  ScrollContent();
  // A scroll bar takes room across the side that is cut.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrolling_);
  QSize fitted = wanted;
  if (wanted.height() > room.height()) fitted.rwidth() += bar;
  if (wanted.width() > room.width()) fitted.rheight() += bar;
  fitted = fitted.boundedTo(room);
  if (sizeable)
    resize(fitted);
  else
    setFixedSize(fitted);
}

void TForm::ScrollContent() {
  if (scrolling_) return;
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("scrolling"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // Tab goes from control to control as before; the area itself takes no focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  QWidget* part = scrollablePart_;
  QLayout* outer = part && part->parentWidget() ? part->parentWidget()->layout() : nullptr;
  if (part && outer && outer->indexOf(part) >= 0) {
    // The layout hands back the part's old item, which is ours to delete.
    delete outer->replaceWidget(part, scroll);
  } else {
    // The whole content: its layout moves onto a page inside the area.
    part = new QWidget;
    if (QLayout* content = layout()) {
      part->setLayout(content);
    } else {
      part->setMinimumSize(size());
      for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) child->setParent(part);
    }
    auto* only = new QVBoxLayout(this);
    only->setContentsMargins(0, 0, 0, 0);
    only->addWidget(scroll);
  }
  scroll->setWidget(part);
  scrolling_ = scroll;
  // A control that takes the focus (by Tab, a refusal's setFocus) is scrolled into view.
  connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
    QWidget* page = scroll->widget();
    if (!now || !page || !page->isAncestorOf(now)) return;
    // The whole control, not only its text cursor as ensureWidgetVisible would.
    constexpr int kRoomAround = 6;
    const QRect control(now->mapTo(page, QPoint(0, 0)), now->size());
    scroll->ensureVisible(control.center().x(), control.center().y(), control.width() / 2 + kRoomAround,
                          control.height() / 2 + kRoomAround);
  });
}

void TForm::FitCaption() {
  // The title bar cuts a caption wider than the window; it also holds the
  // window's icon and buttons.
  constexpr int kTitleBarExtras = 120;
  if (!testAttribute(Qt::WA_Resized)) {
    // The size the window is about to take; still its own to adjust.
    adjustSize();
    setAttribute(Qt::WA_Resized, false);
  }
  QFont bold = font();
  bold.setBold(true);
  const int needed = QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarExtras;
  if (width() < needed && maximumWidth() > width()) resize(std::min(needed, maximumWidth()), height());
}

void TForm::closeEvent(QCloseEvent* event) {
  // A form disabled while a step of its own runs takes no input: the title
  // bar's close (and Alt+F4) would hide it, and the window it hid, while the
  // step goes on. The step itself may close it.
  if (!isEnabled() && event->spontaneous()) {
    event->ignore();
    return;
  }
  // A close query or close hook that fails keeps the form open.
  bool canClose = true;
  if (!RunGuarded([&] { FormCloseQuery(canClose); }) || !canClose) {
    event->ignore();
    return;
  }
  TCloseAction action = testAttribute(Qt::WA_DeleteOnClose) ? TCloseAction::Free : TCloseAction::Hide;
  if (!RunGuarded([&] { FormClose(action); })) action = TCloseAction::None;
  switch (action) {
  case TCloseAction::None:
    event->ignore();
    return;
  case TCloseAction::Minimize:
    event->ignore();
    showMinimized();
    return;
  case TCloseAction::Free:
    setAttribute(Qt::WA_DeleteOnClose);
    break;
  case TCloseAction::Hide:
    break;
  }
  if (inModalRun_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    QDialog::done(modalResult_);
  }
  event->accept();
}

bool TForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) RunGuarded([this] { FormActivate(); });
  return QDialog::event(event);
}

bool TForm::SaveCancelKeyDown(QKeyEvent* event, const std::function<void()>& cancel,
                              const std::function<void()>& save) {
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return true;
  }
  if (event->key() == Qt::Key_F12 && save) {
    save();
    return true;
  }
  return false;
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    // An unaccepted key travels up the parent chain and passes this filter
    // again, one parent at a time; the form previews each key press once.
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    const PreviewedKey seen{key, key->timestamp(), key->key(), widget};
    const bool propagated = lastPreviewed_.event == seen.event && lastPreviewed_.timestamp == seen.timestamp &&
                            lastPreviewed_.key == seen.key && lastPreviewed_.nextReceiver == widget;
    lastPreviewed_ = seen;
    lastPreviewed_.nextReceiver = widget->parentWidget();
    if (propagated) return false;
    // A form disabled while a step of its own runs takes no key: Esc would
    // close it while the step goes on.
    if (!isEnabled()) return true;
    // A key whose handler failed counts as handled: the control must not act on it too.
    bool consumed = true;
    RunGuarded([&] { consumed = FormKeyDown(key); });
    if (consumed) return true;
  }
  return QDialog::eventFilter(watched, event);
}
