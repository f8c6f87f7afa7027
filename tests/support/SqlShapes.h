#pragma once
#include <QtCore/QString>

// Statements of the shapes that took the test server down or kept it
// compiling for minutes, and of the shapes the SQL console's check must let
// through, for the check's tests and for the console's on the server.
namespace SqlShapes {

// `first`, then `link` until there are `terms` terms, as a select's column.
QString Chain(const char* first, const char* link, int terms);
// `terms` conditions joined by OR, as a select's condition.
QString Conditions(int terms);
// The statement that took a shared server down: 90,000 conditions, 2.4 MB.
QString ConditionsThatKilledTheServer();
// A chain of `links` concatenations that a literal glued to a number before
// it, "first 1q'!'!'", hid from the check.
QString ChainBehindALiteralGluedToANumber(int links);
// An execute block with `levels` loops each the only statement of the one
// before, without BEGIN: "while (i < 0) do while (i < 0) do ...".
QString NestedWhile(int levels);
// The same with "if (i < 0) then".
QString NestedIf(int levels);
// "if (...) then ...; else if (...) then ...; else ...", `levels` deep.
QString ElseIfChain(int levels);
// `levels` parentheses around 1, as a select's column.
QString NestedParentheses(int levels);
// A chain of `links` concatenations of numbers given to EXECUTE STATEMENT as
// a literal that starts with `opening`: "'", "q'{", "(_win1250'" or "x'" (a
// binary string of the statement's bytes).
QString ChainInExecuteStatement(const char* opening, int links);
// A chain of `links` concatenations of strings given to EXECUTE STATEMENT,
// their quotes doubled in the literal.
QString StringChainInExecuteStatement(int links);
// A chain given to EXECUTE STATEMENT in a literal given to EXECUTE STATEMENT.
QString ChainTwoLiteralsDeep(int links);
// An inner join of `tables` tables on their keys: the engine weighs the
// orders of the tables before it runs anything, and no stop reaches it
// meanwhile; the console's check lets it through, being neither deep nor
// long. The weighing is work of the processor, so a loaded machine only
// makes it longer. Where it had a core to itself: embedded, 64 tables 1.1 s,
// 110 tables 2.8 to 3.4 s, 140 tables 7.1 s, 160 tables 9.3 s; on the test
// server 110 tables 3.6 s, 140 tables 9.0 s.
QString JoinOfTables(int tables);
// A select of `columns` columns, each a sum of `terms` ones in parentheses.
QString ParenthesisedSums(int columns, int terms);
// A procedure as the branch's databases hold them: a loop over the members,
// branches, a loop inside, CASE, an exception handler.
QString OrdinaryProcedure();

} // namespace SqlShapes
