#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

// A statement with its named parameters replaced by positional markers.
struct TIBParsedSql {
  // The text with every parameter ":NAME" replaced by "?".
  QString Sql;
  // The name of each marker in order, upper-cased; a name used twice appears twice.
  QStringList Names;
};

// Finds the named parameters (":NAME", letters, digits, "_" and "$") of a
// statement. Text inside '...' and q'{...}' literals, "..." identifiers,
// -- and /* */ comments is left as it is (db/SqlTokenizer.h), and so is a
// ":NAME" of a PSQL body, which is a variable: a procedure, trigger, function
// or package body (CREATE, ALTER, RECREATE, CREATE OR ALTER) has no
// parameters, an EXECUTE BLOCK only those of its input list.
TIBParsedSql ParseParams(const QString& sql);
