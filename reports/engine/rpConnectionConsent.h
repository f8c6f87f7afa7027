#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A template may hold a database connection of its own; it may read and
// change that database as whoever it connects as. It connects only once the
// user has agreed: one question in the engine's message box (default "Nie")
// naming the template, the database and the user. The answer holds for the
// template it was given for, as it was loaded (its file and its bytes), and
// for that database with those login parameters (user, password, role):
// loading, designing and each build (on a copy of the template) ask no more
// than once, and another template, database or login is asked
// anew. Loading another template ends every answer.
class TrpConnectionConsents {
public:
  // The template the answers are for from now on: the file it was read from
  // and its bytes. Another one than before ends every answer given.
  void BeginTemplate(const QString& fileName, const QByteArray& content);
  // Ends every answer (the template was replaced by a new, empty one).
  void Clear();
  // True when the user lets `templateName` connect to `database` with the
  // login parameters `params` (whose user is `user`): the answer given
  // before for that database and login, else the one given now. Without a
  // message box nothing is agreed.
  bool Agreed(const QString& templateName, const QString& database, const QString& user, const QStringList& params);

private:
  QByteArray template_;
  // Digests of the database and its login, so no password is kept.
  QHash<QByteArray, bool> answers_;
};

// The question asked, in the user's words.
QString rpConnectionQuestion(const QString& templateName, const QString& database, const QString& user);
