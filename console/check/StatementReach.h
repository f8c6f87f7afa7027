#pragma once
#include "console/check/StoredDefinitions.h"
#include "db/SqlComplexity.h"
#include <QtCore/QStringList>
#include <QtCore/QStringView>

// What a statement makes the server compile: its own text, the SQL of the
// literals it gives to EXECUTE STATEMENT, and the stored code it reaches
// (console/StoredDefinitions.h), measured as the server compiles them
// (db/SqlComplexity.h). A Firebird 3 server copies a view's select and a
// computed column's expression into every statement that reads them, and a
// default and a domain's check into every statement that stores the
// column, and it compiles a routine a statement calls where the call
// stands: all these stack, their nesting and chains on the text's own. The
// triggers of what a statement changes (check constraints among them, and
// through foreign keys' actions those of other tables), the connection's
// and transaction's triggers, the routines stored code calls and the SQL
// given to EXECUTE STATEMENT it compiles apart, when they run.
struct TStatementReach {
  // The most the server compiles in one go for the statement, the stored
  // code stacked into it; BuiltWhileRunning when its own text runs SQL made
  // while it runs (not when it only defines stored code that does).
  TSqlComplexity Compiled;
  // When Compiled goes past the limit (WithinSqlComplexityLimit): what the
  // statement defines there (a statement that runs several, the first
  // that goes past it), the stored definitions stacked into that
  // statement, the heaviest first, and the stored definition that the
  // statement's change of another one takes past the limit.
  QStringList Defining;
  QStringList Through;
  QString Dependent;
  // The stored code the statement reaches that runs SQL made while it runs,
  // and that the database holds no source of: neither can be measured.
  QStringList BuildingSql;
  QStringList WithoutSource;
  // What the statement runs that calls itself over others, each ring as
  // "procedúra A → procedúra B → procedúra A" (a routine calling itself,
  // triggers whose code or foreign keys change each other's tables): how
  // deep it goes while it runs cannot be bounded beforehand.
  QStringList CallRings;
  // The domains it uses whose check reads a table or calls a routine: the
  // server compiles the check wherever the domain is used.
  QStringList DomainChecks;
  // The package bodies it runs that could not be told apart into their
  // routines: which routine each call inside names cannot be told.
  QStringList Unresolved;
  // How deep the stored code it runs nests on the server's stack while it
  // runs, in the units the stack takes it (kRunCall): each routine called,
  // trigger fired and foreign key's action a call, plus a unit for each
  // level and link of the text around the place that calls it, along the
  // deepest chain (a chain of triggers each changing the next table is
  // about as many calls deep as it is long). RunsThrough: that chain's
  // first links, one more than kStoredChainShown when it goes on.
  qsizetype Runs = 0;
  QStringList RunsThrough;
};

// What nesting takes of a Firebird 3 server's stack, measured on the test
// server (its threads have the 8 MiB stack the environment gives; chains
// made by isql-fb, the largest length answered and the shortest that killed
// the server bisected to 1 %, the server started again after each death;
// console/README.md "How deep stored code runs"): a call nests a request,
// 1.3 to 2.3 KB a link of a chain (a selectable procedure's the least, a
// function's the most: 3,656 functions each calling the next ran, 3,687
// killed the server); each level of an expression around the call about 128
// bytes more (a function called inside 50 nested additions killed it at 968
// links, inside 200 at 303), parentheses alone and statements nested around
// it nothing. So Runs counts in units of the 128 bytes a level takes: each
// level and link of the text around the place that calls it 1, and a call
// 16 (a function's call takes 17.8, a procedure's 14.3, a trigger's and a
// key's action 11, a selectable procedure's 10; a call's place lies a level
// or two deep in its text, which counts as well).
inline constexpr qsizetype kRunCall = 16;
// How deep stored code may nest while it runs (TStatementReach::Runs): 800
// calls, a fifth of the stack where a function's call takes 2.3 KB. Counted
// so, the shortest chain of each shape that killed the test server weighs
// 5.2 times the bound (3,687 functions each calling the next: 4,149 calls)
// to 9.9 times (303 functions, each called inside 200 additions: 7,917);
// 5,937 triggers each updating the next table 7,051 calls, 8.8 times.
// Chains of the lengths a branch's database holds run: 200 such triggers
// count 238 calls, 500 count 594 (before, a trigger counted as 6 calls, and
// a chain of 200 was refused).
inline constexpr qsizetype kRunDepthLimit = 800 * kRunCall;
// A depth counted in Runs' units, as the user reads it: in calls.
inline constexpr qsizetype RunCalls(qsizetype runs) { return (runs + kRunCall - 1) / kRunCall; }
// How many links of a chain of stored code a message names before "…".
inline constexpr qsizetype kStoredChainShown = 6;

// Measures the statement with the stored code `definitions` holds, and
// what each of its statements defines for the ones that follow it. What a
// definition or a DROP reaches is compiled, not run: it asks nothing. The
// structure's triggers count when `ddl` (the server takes the statement as a
// change of the structure: it says so when it prepares it), or when SQL the
// statement runs by EXECUTE STATEMENT changes the structure by its words.
TStatementReach MeasureStatementReach(QStringView sql, TStoredDefinitions definitions, bool ddl = false);
