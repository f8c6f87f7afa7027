#include "forms/FormActions.h"
#include "controls/DataEntryControl.h"

// Stops at the first refusal, so the controls after it are neither checked nor marked.
bool RequiredInputFailed(std::initializer_list<TDataEntryControl*> controls) {
  for (TDataEntryControl* control : controls)
    if (control->ValidationFailed()) return true;
  return false;
}
