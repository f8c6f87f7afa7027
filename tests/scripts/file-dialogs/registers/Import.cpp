// Open dialogs and a folder dialog, none sent home; the home used elsewhere.
#include "core/ui/FileDialog.h"
#include <QtCore/QDir>

QString AskImport() {
  TFileDialog dialog(nullptr);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.StartIn({}); // the folder last used
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

QString AskFolder() { return TFileDialog::ExistingFolder(nullptr, QStringLiteral("Priečinok"), QDir::currentPath()); }

QString AskIn(const QString& place) { return TFileDialog::OpenFileName(nullptr, {}, place, "*.dbf"); }

qsizetype HomeLength() {
  const QString home = QDir::homePath();
  return home.size();
}
