#pragma once
#include <QtCore/QHash>
#include <QtCore/QString>

// A template may hold a database connection of its own; it may read and
// change that database as whoever it connects as. It connects only once the
// user has agreed: one question in the engine's message box (default "Nie")
// naming the template, the database and the user. The answer holds for the
// report it was given for, so loading, designing, each build and the
// template's restore after a build ask no more than once.
class TrpConnectionConsents {
public:
  // True when the user lets `templateName` connect to `database` as `user`:
  // the answer given before for that database and user, else the one given
  // now. Without a message box nothing is agreed.
  bool Agreed(const QString& templateName, const QString& database, const QString& user);

private:
  QHash<QString, bool> answers_;
};

// The question asked, in the user's words.
QString rpConnectionQuestion(const QString& templateName, const QString& database, const QString& user);
