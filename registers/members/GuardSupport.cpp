/*
 * Supports the fishing-guard dialogs: Picker puts a list picker beside a row's combo, Line
 * regroups a row's widgets into one line, and SetupGuardCombo sets up the guards lookup. Picker
 * and Line act on the last row, so they must follow Add.
 */
#include "registers/members/GuardSupport.h"
#include "controls/IBComboBox.h"
#include "forms/ToolBar.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberRecordsSupport.h"

TSpeedButton* TGuardRows::Picker(TIBComboBox& combo, const QString& name, TFormName formName) {
  TSpeedButton* button = NewPickerButton(combo, widget_, formName);
  button->setObjectName(name);
  Beside(button);
  return button;
}

QHBoxLayout* TGuardRows::Line(int last) {
  auto* line = new QHBoxLayout;
  line->setContentsMargins(0, 0, 0, 0);
  for (int column = 1; column <= last; ++column) {
    QWidget* w = grid_->itemAtPosition(row_ - 1, column)->widget();
    grid_->removeWidget(w);
    // The control stretches only when something follows it in the line.
    line->addWidget(w, column == 1 && last > 1 ? 1 : 0);
  }
  grid_->addLayout(line, row_ - 1, 1, 1, last);
  return line;
}

void SetupGuardCombo(TIBComboBox& combo) {
  SetupComboLook(combo);
  combo.SetSource(Guards());
  combo.SetMaxLength(75);
  combo.SetSNotFoundErrorText(1019);
  combo.SetSetFocusIfNotFound(true);
}
