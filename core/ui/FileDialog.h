#pragma once
#include <QtWidgets/QFileDialog>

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
// The end of the program while a list kept from a dialog (its thread
// waiting on a drive that does not answer) lives: the process ends here
// with `exitCode`, its windows and files done, rather than destroy the
// statics that thread goes on with once the drive answers, or wait for
// it. Nothing where no list was kept.
void EndFileDialogListsAtProgramEnd(int exitCode);

class TFileDialog : public QFileDialog {
public:
  explicit TFileDialog(QWidget* parent, const QString& caption = {});
  ~TFileDialog() override;
  TFileDialog(const TFileDialog&) = delete;
  TFileDialog& operator=(const TFileDialog&) = delete;

  // Starts in `place` (a folder, or a file to propose in its folder) where
  // its drive answers (the wait shown); without one, in the folder of the
  // file last chosen in this run, else in the user's home; where the drive
  // does not answer, in the user's home, saying so.
  void StartIn(const QString& place);
  // The file (or folder) accepted, its drive asked as it was; empty when the
  // dialog was cancelled.
  QString Chosen() const { return chosen_; }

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
  static QString Run(TFileDialog& dialog, const QString& place, const QString& filter, QString* selectedFilter);

  QString held_;
  QString chosen_;
};
