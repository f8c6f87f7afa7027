#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>

// The note a restore keeps in the workstation's folder while it runs: which
// database, the file the server knows it by, and the step under way. Each
// step is noted before it starts, so a note tells the furthest the restore
// may have got. Only a note read whole (every line, the closing one too) is
// believed; whatever else is left in the file reads as Unknown, and so does a
// step this program does not know.
class TRestoreNote {
public:
  enum class TPhase {
    Unknown,   // the note cannot be read whole
    Closed,    // the database is being shut and copied: the live one untouched
    Replacing, // the restored copy is put in place of the database
    Restored,  // the database is restored and online: only the files of the folder are left to settle
  };

  TRestoreNote() = default;
  TRestoreNote(QString database, QString file, TPhase phase);

  // The note as it is written into its file.
  QByteArray Text() const;
  // Reads what a note's file holds.
  static TRestoreNote Parse(const QByteArray& text);

  // The database as the program connects to it, empty when not read.
  const QString& Database() const { return database_; }
  // The file the server knows the database by, empty when not read.
  const QString& File() const { return file_; }
  TPhase Phase() const { return phase_; }

private:
  QString database_, file_;
  TPhase phase_ = TPhase::Unknown;
};
