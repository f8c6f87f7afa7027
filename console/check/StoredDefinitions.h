#pragma once
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <vector>

// The stored code the server compiles along with a statement that reaches
// it: views, computed columns, defaults and domain checks, procedures,
// functions, package bodies and triggers (check constraints among them), and
// what fires the triggers (foreign keys' actions among them), as
// the database's catalogue holds them (console/CatalogueQueries.h) or as a
// statement defines them for the next statement it runs. Names are spelt as
// the catalogue spells them: a plain name in capitals, a quoted one as it
// stands between its quotes. A name is always taken whole, never joined with
// another into one text: a quoted name may hold a point, a blank or any
// other character ("PK.G" is a standalone routine, G of package PK another).

// A routine of a package: the package's name and the routine's own. A
// package's body that could not be told apart into its routines is its
// package with no routine name.
struct TPackagedName {
  QString Package;
  QString Routine;
  bool operator==(const TPackagedName&) const = default;
};
size_t qHash(const TPackagedName& name, size_t seed = 0);

// One stored text: a view's select, a column's expression, default or check,
// a routine's or a trigger's body.
struct TStoredCode {
  // What it is, in the user's words: "pohľad VW30", "procedúra P_ES".
  QString Label;
  QString Source;
  // The database holds no source of it, only what the server compiles it
  // from: what it does cannot be measured.
  bool SourceMissing = false;
  // The names the catalogue says it depends on, beside those in its source:
  // relations, columns, domains, standalone routines.
  QStringList DependsOn;
  // A package's routine: the package whose own routines its calls without
  // the package's name call, as the server resolves them.
  QString Package;
  // A package's body that could not be told apart into its routines: which
  // routine each of its calls names cannot be told.
  bool CallsUnresolved = false;
  // The routines of packages the catalogue says it depends on.
  QList<TPackagedName> DependsOnPackaged;
};

enum class TTriggerEvent {
  Change,      // a change of its table or view
  Connection,  // a connection made or ended: every statement's
  Transaction, // a transaction started, committed or rolled back: every statement's
  Ddl,         // a change of the database's structure
};

// The changes of a table's rows, as bits: what a statement does to a table,
// and what fires a trigger.
enum TRowChange : int {
  NoRowChange = 0,
  RowInsert = 1,
  RowUpdate = 2,
  RowDelete = 4,
  AnyRowChange = RowInsert | RowUpdate | RowDelete,
};

struct TStoredTrigger {
  TStoredCode Code;
  TTriggerEvent Event = TTriggerEvent::Change;
  // The table or view whose changes fire it.
  QString Relation;
  // The changes of its rows that fire it (TRowChange bits).
  int Changes = AnyRowChange;
};

// A foreign key that points to a table, and what its actions do to the rows
// of the table that holds it when a row it points to changes its key or goes.
struct TKeyAction {
  QString Child;
  // The key it points to, and its own columns, in the key's order.
  QStringList KeyColumns, ChildColumns;
  // A changed key updates the child's columns (CASCADE, SET NULL, SET DEFAULT).
  bool UpdateChangesChild = false;
  // What a deleted row does to the child's rows: RowDelete (CASCADE),
  // RowUpdate (SET NULL, SET DEFAULT) or nothing.
  TRowChange OnDelete = NoRowChange;
};

struct TStoredRelation {
  // A view's select; empty for a table.
  TStoredCode View;
  bool IsView() const { return !View.Source.isEmpty() || View.SourceMissing; }
  // The computed columns, by name.
  QHash<QString, TStoredCode> Computed;
  // What the server compiles into a statement that stores rows in it: the
  // columns' defaults (and checks the catalogue gives without their domain).
  std::vector<TStoredCode> OnStore;
  // The checks a statement made, fired by an insert or an update of its rows
  // (the catalogue gives a table's checks as triggers of its own, Triggers;
  // a statement's have constraint names, which are no triggers' names).
  std::vector<TStoredCode> Checks;
  // The columns of a domain with a check (Domains), by name: its check is
  // compiled into a statement that stores the column, and wherever a
  // declaration takes the column's type (TYPE OF COLUMN).
  QHash<QString, QString> ColumnDomains;
  // The foreign keys to it whose actions change other tables' rows.
  std::vector<TKeyAction> KeyActions;
};

struct TStoredDefinitions {
  // Tables and views that hold anything the server compiles, by name.
  QHash<QString, TStoredRelation> Relations;
  // Standalone procedures and functions, by name (a procedure and a
  // function may share one).
  QHash<QString, std::vector<TStoredCode>> Routines;
  // A package's routines, by their package and name, and a package's body
  // that could not be told apart into its routines by its package alone.
  QHash<TPackagedName, std::vector<TStoredCode>> PackagedRoutines;
  // The routines each package declares, its own ones included, by package:
  // a body that defines fewer is not told apart into its routines.
  QHash<QString, QStringList> PackageRoutines;
  // Active triggers and the catalogue's check constraints, by the trigger's name.
  QHash<QString, TStoredTrigger> Triggers;
  // The domains that have a check ("check (…)"), by name: the server
  // compiles the check wherever the domain is used (a cast, a parameter, a
  // variable, TYPE OF, a stored column).
  QHash<QString, TStoredCode> Domains;
};

// How stored code is named to the user, as the catalogue's and a
// statement's definitions both name it: each name as a statement writes it
// (ServerSql::NameAsWritten), so that two objects are never named alike.
namespace StoredLabel {
QString View(const QString& name);
QString Table(const QString& name);
QString ComputedColumn(const QString& table, const QString& column);
// A column's default or its domain's check.
QString Column(const QString& table, const QString& column);
QString TableCheck(const QString& table);
QString Procedure(const QString& name);
QString Function(const QString& name);
QString PackageBody(const QString& name);
QString PackagedProcedure(const TPackagedName& name);
QString PackagedFunction(const TPackagedName& name);
QString Trigger(const QString& name);
QString Domain(const QString& name);
} // namespace StoredLabel

// Takes a package's body, as the catalogue holds it or as CREATE PACKAGE
// BODY gives it (from its AS), into `definitions` in place of the package's
// routines there: each routine the body defines under its own name in the
// package, or, when the body cannot be told apart into every routine the
// package declares (or the database holds no source of it), the whole body
// under its package alone, its calls unresolved.
void PutPackageBody(TStoredDefinitions& definitions, const QString& package, const TStoredCode& body);

// Takes what one statement (a statement typed into the console, or the SQL
// of a literal it gives to EXECUTE STATEMENT) defines into `definitions`: a
// view, a table's computed columns, defaults, checks and columns of a domain,
// a procedure, a function, a package body, a trigger or a domain's check,
// created, altered or made anew, or dropped. Answers the labels of what it
// made or changed; none for any other statement.
QStringList TakeDefinitions(QStringView sql, TStoredDefinitions& definitions);
