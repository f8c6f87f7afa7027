// Save dialogs, each with its row; Qt's QFileDialog::getSaveFileName(nullptr,
// {}, QDir::homePath()) and setDirectory named in a comment or a text are no code.
#include "core/ui/FileDialog.h"
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

QString AskExportName() { return TFileDialog::SaveFileName(nullptr, QStringLiteral("Export"), {}, "*.xls"); }

QString AskDocument() {
  TFileDialog dialog(nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.StartIn(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("a.dbf"));
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

QString AskTwice(bool csv) {
  if (csv) return TFileDialog::SaveFileName(nullptr, {}, {}, "*.csv");
#ifdef DIALOGS_PLANTED
  return TFileDialog::SaveFileName(nullptr, {}, {}, "*.xls"); // found
#else
  return {};
#endif
}

QString Hint() {
  return QStringLiteral("QFileDialog::getSaveFileName(nullptr, {}, QDir::homePath()); dialog.setDirectory(home)");
}

#ifdef DIALOGS_PLANTED
QString AskExportNameAgain() { return TFileDialog::SaveFileName(nullptr, {}, {}, "*.csv"); } // found
#endif
