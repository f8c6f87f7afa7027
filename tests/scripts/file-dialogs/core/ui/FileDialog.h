#pragma once
#include <QtWidgets/QFileDialog>

// The program's own file dialog: it may make Qt's and send it home.
class TFileDialog : public QFileDialog {
public:
  explicit TFileDialog(QWidget* parent);
  void StartIn(const QString& place);
  QString Chosen() const { return selectedFiles().value(0); }
  static QString OpenFileName(QWidget* parent, const QString& caption, const QString& place, const QString& filter);
  static QString SaveFileName(QWidget* parent, const QString& caption, const QString& place, const QString& filter);
  static QString ExistingFolder(QWidget* parent, const QString& caption, const QString& place);
};
