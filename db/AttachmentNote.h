#pragma once
#include "db/ConnectionHolding.h"
#include "db/HeldRow.h"
#include <QtCore/QList>
#include <QtCore/QString>

// A workstation's note of its own attachment to a server's database, so
// that its next start can end the attachment when the program was cut off
// (a power cut, a kill) with the link dead: the server keeps such an
// attachment, and with it the marks of the dialogs it had open, until its
// keepalive drops it, hours later. The note lies in the user's private
// state folder ("pripojenia"), one file per running program: the program's
// whole identity (ProcessIdentity), the database's name and the
// attachment's number, and the rows its open dialogs hold (NoteHeldRow).
// It is written as the connection is made, again when a lost one is made
// again and whenever a dialog takes or lets go of a row, and removed when
// the object goes. A local file's attachment ends with its process and is
// not noted.
class TAttachmentNote : public TConnectionHolding {
public:
  explicit TAttachmentNote(TIBDatabase& database);
  ~TAttachmentNote() override;
  bool TakeBack(const QList<qint64>& lost) override;
  // The note's file; empty when there is none.
  const QString& Path() const { return path_; }

  // A dialog on `database` holds `row`, until NoteRowLetGo: every note of
  // that connection says so.
  static void NoteHeldRow(const TIBDatabase& database, const THeldRow& row);
  static void NoteRowLetGo(const TIBDatabase& database, const THeldRow& row);

private:
  void Write();
  QString path_;
};

// Ends the attachments to `database`'s database that this user's programs
// of this computer noted and that are known to have ended (their processes
// gone), each only while the server still shows it as that process's, and
// removes the notes of those no longer attached. Firebird lets only SYSDBA,
// the database's owner and the role RDB$ADMIN end an attachment: another
// login's notes stay until the server has dropped their attachments, and
// the rows such an attachment's dialogs held are added to `heldByUnended`:
// no dialog holds them any more, though their marks still stand. Returns
// the number of such attachments no longer attached afterwards.
int EndOwnDeadAttachments(TIBDatabase& database, QList<THeldRow>* heldByUnended = nullptr);
