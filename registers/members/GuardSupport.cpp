#include "registers/members/GuardSupport.h"
#include "controls/IBComboBox.h"
#include "forms/ToolBar.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberRecordsSupport.h"

TSpeedButton* TGuardRows::Picker(TIBComboBox& combo, const QString& name, const QString& formName) {
  TSpeedButton* button = NewPickerButton(combo, widget_, formName);
  button->setObjectName(name);
  Beside(button);
  return button;
}

void SetupGuardCombo(TIBComboBox& combo) {
  SetupComboLook(combo);
  combo.SetSource(Guards());
  combo.lineEdit()->setMaxLength(75);
  combo.SetSNotFoundErrorText(1019);
  combo.SetSetFocusIfNotFound(true);
}
