/*
 * Disables the form while the object lives; the destructor re-enables it and refocuses the widget
 * that had the focus at construction, if that widget still exists and is enabled.
 */
#include "controls/DisabledDuringStep.h"
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

TDisabledDuringStep::TDisabledDuringStep(QWidget* form) : form_(form), focus_(QApplication::focusWidget()) {
  form_->setEnabled(false);
}

TDisabledDuringStep::~TDisabledDuringStep() {
  if (!form_) return;
  form_->setEnabled(true);
  if (focus_ && focus_->isEnabled()) focus_->setFocus(Qt::OtherFocusReason);
}
