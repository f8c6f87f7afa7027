#pragma once
#include "db/HeldRow.h"
#include <QtCore/QList>
#include <QtCore/QString>
#include <memory>

class TIBDatabase;
class TUncommittedHold;

// An add dialog writes its row before the user has filled it in (so that
// child rows can refer to it) and deletes it on every close that did not
// save. A program that ends abruptly leaves such a row behind, empty, with
// the child rows entered under it. Each register names its leftover rows
// once, at registration: the table and the condition that only a row never
// saved meets (both program text, never user input). A child row goes with
// its row by the database's cascade; where the database refuses the delete
// (a record saved in another register refers to the row) the row stays.
struct TAbandonedRows {
  QString Table;
  QString Condition;
};
void RegisterAbandonedRows(const QString& table, const QString& condition);
const QList<TAbandonedRows>& RegisteredAbandonedRows();

// Marks the row `key` of `table` as one whose dialog is open on this
// attachment, for as long as the returned hold lives: taken before the row
// is written, ended once the dialog has saved or deleted it. Any other
// attachment, whoever it logs in as, sees the mark and leaves the row alone;
// it ends with the program, however the program ends. The connection's note
// (TAttachmentNote) names the row meanwhile. Throws the database's error
// when the mark cannot be made.
std::unique_ptr<TUncommittedHold> HoldOpenRow(TIBDatabase& database, const QString& table, int key);

// Deletes the leftover rows of every register that no dialog holds open, on
// any attachment: whatever this login sees of the other workstations, an open
// dialog's row stays. A row whose delete the database refuses stays as it
// was; the others go on. Returns the number of rows deleted.
int DeleteAbandonedRows(TIBDatabase& database);

// Deletes the leftover rows among `rows` that the dialogs of this user's
// ended programs held (EndOwnDeadAttachments): their marks still stand, as
// the server keeps the attachments of links gone silent, but no dialog can
// hold them any more. A row a dialog saved meanwhile, or whose delete the
// database refuses, stays. Returns the number of rows deleted.
int DeleteRowsOfEndedDialogs(TIBDatabase& database, const QList<THeldRow>& rows);
