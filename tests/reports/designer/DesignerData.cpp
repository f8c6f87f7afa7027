/*
 * Builds the two-town database that the designer tests' dialog query reads, and gives the member
 * rows dataset its one column.
 */
#include "DesignerData.h"
#include "db/IBDatabase.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SqlTestRoutines.h"

void MakeTownsDatabase(const QString& path) {
  FreshDatabase::MakeEmptyDatabase(path);
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.Open();
  // The table is created first, so the two inserts that follow have somewhere to go.
  for (const char* sql : {"CREATE TABLE MESTA (ID INTEGER NOT NULL PRIMARY KEY, NAZOV VARCHAR(40))",
                          "INSERT INTO MESTA VALUES (1, 'Senec')", "INSERT INTO MESTA VALUES (2, 'Pezinok')"})
    ExecCommitted(database, QString::fromUtf8(sql));
  database.Close();
}

void MemberRows::DoOpen(QList<TFieldDef>& out) { out = {{QStringLiteral("PRIEZVISKO"), TFieldType::String}}; }
