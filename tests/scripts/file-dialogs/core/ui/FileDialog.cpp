/*
 * Wraps QFileDialog so a caller gets one chosen path, or an empty string on cancel. Open-file and
 * folder requests go straight to Qt's static dialogs. Save requests build a TFileDialog, set its
 * title, filter and save mode, pass the folder through StartIn, and then run it modally.
 */
#include "core/ui/FileDialog.h"
#include <QtCore/QDir>

TFileDialog::TFileDialog(QWidget* parent) : QFileDialog(parent) {}

// An empty place falls back to the user's home folder; any other string reaches setDirectory
// unchanged.
void TFileDialog::StartIn(const QString& place) { setDirectory(place.isEmpty() ? QDir::homePath() : place); }

QString TFileDialog::OpenFileName(QWidget* parent, const QString& caption, const QString& place,
                                  const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, place, filter);
}

QString TFileDialog::SaveFileName(QWidget* parent, const QString& caption, const QString& place,
                                  const QString& filter) {
  TFileDialog dialog(parent);
  dialog.setWindowTitle(caption);
  dialog.setNameFilter(filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.StartIn(place);
  // Cancelling gives an empty string, and so does an accepted dialog with no selection, because
  // Chosen takes the first entry of selectedFiles.
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

QString TFileDialog::ExistingFolder(QWidget* parent, const QString& caption, const QString& place) {
  return QFileDialog::getExistingDirectory(parent, caption, place);
}
