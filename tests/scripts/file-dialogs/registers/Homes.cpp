// File dialogs sent to the user's home or to a folder past StartIn.
#include "core/ui/FileDialog.h"
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

void Direct(TFileDialog& dialog) {
  dialog.StartIn(QDir::homePath()); // found
}

void ThroughAVariable(TFileDialog& dialog) {
  const QString start = QDir::homePath();
  dialog.StartIn(start); // found
}

void HomeLocation(TFileDialog& dialog) {
  dialog.StartIn(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)); // found
}

QString HomeFolder() { return QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0); }

QString ThroughAFunction() {
  return TFileDialog::OpenFileName(nullptr, {}, HomeFolder(), "*.rpf"); // found
}

QString Assigned() {
  QString place;
  place = QDir::home().path();
  return TFileDialog::ExistingFolder(nullptr, {}, place); // found
}

QString FromTheEnvironment() {
  return TFileDialog::SaveFileName(nullptr, {}, qEnvironmentVariable("HOME"), "*.pdf"); // found
}

void Sent(TFileDialog& dialog, const QString& folder) {
  dialog.setDirectory(folder); // found
}
