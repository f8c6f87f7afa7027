// Save dialogs of a source without a row.
#include "core/ui/FileDialog.h"

QString AskReport() {
  TFileDialog dialog(nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptSave); // found
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

void SetMode(TFileDialog& dialog, QFileDialog::AcceptMode mode) {
  dialog.setAcceptMode(mode); // found
}
