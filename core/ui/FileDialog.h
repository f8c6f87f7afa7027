#pragma once
#include <QtWidgets/QFileDialog>
#include <functional>

// The program's one file dialog: Qt's own (never the desktop's, whose steps
// the program does not see), kept from every drive that does not answer (a
// stick asleep, or its driver waiting on a failing disk). Qt's dialog looks
// at paths on the thread of the program's windows: at the folders it
// remembered, as it is made; at each name typed, as it is typed; at the file
// chosen, as it is accepted; and as it is destroyed it waits for the thread
// that lists its folders, which may wait on such a drive. Each of them held
// the window without a word for as long as the drive did not answer. Here
// each drive is asked first, off the window's thread (Volumes'
// DriveAnswers): a name typed on a drive that does not answer at once is
// held back while the wait is shown, with Storno, and put in once the drive
// answers; the folders Qt remembered on such a drive are forgotten before it
// looks at them; the file chosen is accepted only once its drive answers;
// and the list's thread is left to its drive, never waited for.

// How the file dialogs ask whether a file may be replaced (true: yes) and
// tell why a name was refused: through the program's message dialogs, which
// its windows install. Without them no file is replaced and nothing is told.
struct TFileDialogVoice {
  std::function<bool(const QString& question)> Ask;
  std::function<void(const QString& text)> Tell;
};
// Installs the voice; returns the one installed before.
TFileDialogVoice SetFileDialogVoice(TFileDialogVoice voice);
// Whether `file` may be written: it is not there, or the user agreed to
// replace it ("… už existuje. Chcete ho nahradiť?"), as a save dialog asks
// for a file it writes; for a step that writes elsewhere than the file its
// dialog gave.
bool MayReplace(const QString& file);

// The extensions a name filter names, without their dots, the one a new
// file takes first ("Dokument PDF (*.pdf)": "pdf"; "databázy (Cle*.dbf)":
// "dbf"); none for "*" or a filter without patterns.
QStringList ExtensionsOfFilter(const QString& filter);
// The file a save dialog writes for the name typed when the type chosen has
// `extensions` (ExtensionsOfFilter): the name as typed, every dotted part
// kept, with the type's extension added unless the name already ends in it
// (in any case, or in its other spelling: ".html" for ".htm").
QString FileNameOfType(const QString& typed, const QStringList& extensions);

class TFileDialog : public QFileDialog {
public:
  explicit TFileDialog(QWidget* parent, const QString& caption = {});
  ~TFileDialog() override;
  TFileDialog(const TFileDialog&) = delete;
  TFileDialog& operator=(const TFileDialog&) = delete;

  // Starts in `place` (a folder, or a file to propose in its folder) where
  // its drive answers (the wait shown); without one, in the folder of the
  // file the user last chose in a dialog, in this run or an earlier one
  // (kept in his registry), else in the user's home; where the drive does
  // not answer, in the user's home, saying so.
  void StartIn(const QString& place);
  // The file (or folder) accepted, its drive asked as it was; empty when the
  // dialog was cancelled. A save dialog's is the file it writes: the name
  // typed with the extension of the filter chosen (FileNameOfType), asked
  // for (the voice) before the dialog closed where it was there; "Nie"
  // keeps the dialog open for another name. An open dialog's is the file
  // listed: a name typed that names none is the one file listed that it
  // names in another case, or with the filter's extension.
  QString Chosen() const { return chosen_; }
  // The extension comes from the filter chosen, never from a default.
  void setDefaultSuffix(const QString&) = delete;

  // Qt's static dialogs of these names, as this one. `filter` lists the
  // filters separated by ";;"; `selectedFilter` is the one shown first, and
  // takes the one chosen.
  static QString OpenFileName(QWidget* parent, const QString& caption, const QString& place, const QString& filter,
                              QString* selectedFilter = nullptr);
  static QString SaveFileName(QWidget* parent, const QString& caption, const QString& place, const QString& filter,
                              QString* selectedFilter = nullptr);
  static QString ExistingFolder(QWidget* parent, const QString& caption, const QString& place);

  // The path a name typed in the dialog stands for: within the folder shown
  // unless it is absolute, "~" the user's home. Asks nothing of the drive.
  QString PlaceOf(const QString& typed) const;

protected:
  void accept() override;

private:
  class TAnsweringPlace;
  // A name typed whose drive did not answer at once, put in once it does.
  void HoldBack(const QString& typed);
  void WaitForHeld();
  // After a file refused for its drive: its name cleared, the folder shown
  // left for the user's home where it lies on a drive that does not answer.
  void LeaveSilentDrive();
  // The file a save dialog writes for the name typed, empty where it may
  // not: the user declined to replace it, or it is a folder (told).
  QString FileToWrite(const QString& typed) const;
  // The file listed that an open dialog's name stands for: the name where
  // it is there, else the one file of its folder it names in another case
  // or with the filter's extension; empty where several are (told).
  QString ListedFile(const QString& typed) const;
  static QString Run(TFileDialog& dialog, const QString& place, const QString& filter, QString* selectedFilter);

  QString held_;
  QString chosen_;
};
