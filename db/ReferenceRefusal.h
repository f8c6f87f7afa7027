#pragma once
#include <QtCore/QString>

// What the user is told when the database refuses to delete a record (or to
// change its key) because rows of another register still refer to it.
struct TReferenceRefusal {
  int Number = 0; // the numbered message shown
  QString Text;   // its full text, as shown
};

// The refusal for the violated foreign key, by the constraint's name: the
// three references to members keep their own messages (2002, 2003, 2006);
// every other names the record and the register that refers to it (2008);
// a name not listed says only that another register refers to the record.
TReferenceRefusal ReferenceRefusal(const QString& constraint);
// Whether the constraint has a refusal of its own (a listed name).
bool IsListedReference(const QString& constraint);
