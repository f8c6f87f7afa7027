// Qt's own file dialogs, past the program's.
#include "core/ui/FileDialog.h"
#include <QtCore/QUrl>

QString SaveName() { return QFileDialog::getSaveFileName(nullptr); }       // found
QString OpenName() { return QFileDialog::getOpenFileName(nullptr); }       // found
QStringList OpenNames() { return QFileDialog::getOpenFileNames(nullptr); } // found
QString Folder() { return QFileDialog::getExistingDirectory(nullptr); }    // found
// getSaveFileName is Qt's static, inherited through TFileDialog, so this opens Qt's dialog and
// bypasses SaveFileName and StartIn.
QString ThroughOurs() { return TFileDialog::getSaveFileName(nullptr); }    // found
// Spelling out the full signature picks getOpenFileUrl's overload, so Qt's dialog can be opened
// later through this pointer.
QUrl (*const openUrl)(QWidget*, const QString&, const QUrl&, const QString&, QString*, QFileDialog::Options,
                      const QStringList&) = &QFileDialog::getOpenFileUrl; // found

void Made() {
  QFileDialog dialog(nullptr); // found
  dialog.exec();
}

void MadeAnew() {
  // With no parent, deleteLater is what frees the dialog, once control returns to the event loop;
  // it is never shown.
  auto* dialog = new QFileDialog(nullptr, QStringLiteral("Súbor")); // found
  dialog->deleteLater();
}

class TOwnDialog : public QFileDialog {
public:
  TOwnDialog() : QFileDialog(nullptr) {} // found
};

void MadeOwn() {
  TOwnDialog dialog; // found
  dialog.exec();
}
