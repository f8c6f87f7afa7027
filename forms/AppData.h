#pragma once
#include "db/ConnectionHolding.h"
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class TIBQuery;

// The statements the program runs on its own tables (server function
// library, selection sets, settings, the catalogue's table formats), in the
// caller's query and transaction, so that the windows hold none of them. The
// schema version and whether a database is the program's are db/'s
// (ProgramDatabase.h), which a restore asks too.
namespace AppData {
// The kinds of object the program's rights are on.
enum class TRightObject { Table, Procedure, Function, Generator };
// One right the program needs on every object of a kind (SELECT on the tables
// and views; INSERT, UPDATE and DELETE on the tables; EXECUTE on the
// procedures and functions; USAGE on the generators), with how many objects
// there are and those this login lacks it on.
struct TRightOnObjects {
  TRightObject Object;
  QString Privilege; // "SELECT", "INSERT", "UPDATE", "DELETE", "EXECUTE", "USAGE"
  int Objects = 0;
  QStringList Missing;
};
// The program's rights on the database's own objects, as the catalogue
// grants them to this login, to PUBLIC or to the role it connected with; an
// administrator (SYSDBA, the database's owner, the role RDB$ADMIN) lacks
// none. A right on some columns of a table only counts as lacking.
QList<TRightOnObjects> RightsOfLogin(TIBQuery& query);
// The version text of the server function library ("1.4").
QString FunctionLibraryVersion(TIBQuery& query);
// The highest record format of any table (a table altered often nears the
// server's limit of 255 formats).
int HighestTableFormat(TIBQuery& query);
// Empties the selection sets of every workstation and sets their key
// generator back; run it only while this program is known to be the
// database's only attachment (TOtherAttachments::Alone).
void PurgeSelectionSets(TIBQuery& query);
// Deletes the selection sets of connections that have ended, leaving those
// of every connection still attached; run it only where this login sees
// every attachment (TOtherAttachments::AllSeen). A connection's number grows
// with each attach, so one below this connection's that is not attached
// has ended, while one above it attached after this one looked.
void DeleteEndedSelectionSets(TIBQuery& query);
// Moves the selection sets of the lost connections `lost` to this one: a
// set is kept under its connection's number, and a print form still open
// builds its report from it again.
void TakeOverSelectionSets(TIBQuery& query, const QList<qint64>& lost);
// The column "text" or "cislo" of the settings row `key`; Null when the row
// or its value is missing.
QVariant Setting(TIBQuery& query, const QString& column, const QString& key);
// Writes the settings row `key` (added when missing) with its text and number.
void WriteSetting(TIBQuery& query, const QString& key, const QString& text, const QVariant& number);
// True when the register of local organisations has a row.
bool AnyOrganization(TIBQuery& query);
} // namespace AppData

// The selection sets of this program, taken over by a connection made again
// (ConnectionHolding.h) before anything reads them.
class TSelectionSetsHolding : public TConnectionHolding {
public:
  using TConnectionHolding::TConnectionHolding;
  bool TakeBack(const QList<qint64>& lost) override;
};
