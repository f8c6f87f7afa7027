#pragma once
#include <QtCore/QPointer>

class QWidget;

// A form disabled while a step of the program runs (an import, a backup, a
// service task), so that it takes no input meanwhile, and enabled again at
// the end of the scope with the focus back in the control that had it.
// Taking the focus from that control is not the user leaving it: a
// data-entry control runs no leaving check when its form is disabled
// (TDataEntryControl::BeginLeave).
class TDisabledDuringStep {
public:
  explicit TDisabledDuringStep(QWidget* form);
  ~TDisabledDuringStep();
  TDisabledDuringStep(const TDisabledDuringStep&) = delete;
  TDisabledDuringStep& operator=(const TDisabledDuringStep&) = delete;

private:
  QPointer<QWidget> form_;
  QPointer<QWidget> focus_;
};
