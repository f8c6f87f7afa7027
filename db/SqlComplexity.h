#pragma once
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <vector>

// How far the server's compiler recurses into a statement and how much it
// has to compile, estimated from its text with the tokenizer
// (db/SqlTokenizer.h), so that nothing inside literals, quoted names or
// comments counts. Firebird 3 parses and compiles a chain of terms ("a = 1 or
// a = 2 or ...", "0+1+1+..."), nested parentheses and PSQL statements nested
// in others one level of recursion or more each: a server whose thread runs
// out of stack dies with every workstation's connection, and the compile,
// which no stop interrupts, grows faster than the statement and holds up the
// other connections' reads of the monitoring tables meanwhile.
struct TSqlComplexity {
  // The deepest nesting: parentheses, and PSQL statements inside others (a
  // BEGIN ... END block, the statement after WHILE ... DO, FOR ... DO,
  // WHEN ... DO, IF ... THEN and ELSE).
  qsizetype Nesting = 0;
  // The deepest chain: along the most demanding path of nested levels, each
  // level's links in one statement or one item of a list (the operators
  // + - * / || and the comparisons, AND, OR, NOT, WHEN, ELSE and UNION) plus
  // one for the level itself.
  qsizetype Depth = 0;
  // What the whole statement weighs: all its links and levels, the items of
  // its lists and its PSQL statements.
  qsizetype Weight = 0;
  // EXECUTE STATEMENT runs a text made while the statement runs (a variable,
  // an expression): what it will compile cannot be measured beforehand.
  bool BuiltWhileRunning = false;
  bool operator==(const TSqlComplexity&) const = default;
};

// Where a name (a word or a quoted name) stands in a statement's text: the
// levels it lies in, and how deep the chains it lies in go, each counted to
// its end. What the server compiles in the name's place (a view's select, a
// computed column's expression) it compiles that deep.
struct TSqlNamePlace {
  qsizetype Start = 0;
  qsizetype Length = 0;
  qsizetype Nesting = 0;
  qsizetype Depth = 0;
};

// One text the server compiles for a statement: the statement itself, or
// the SQL of a literal given to EXECUTE STATEMENT in it, which the server
// compiles when it runs it; each measured on its own.
struct TSqlToCompile {
  QString Text;
  // How many literals it lies in: 0 for the statement itself.
  int Literals = 0;
  TSqlComplexity Complexity;
  std::vector<TSqlNamePlace> Names;
};

// The statement and the SQL of the literals given to EXECUTE STATEMENT in
// it, 16 literals deep (SQL deeper counts as made while running), each
// literal right after the text it stands in, in that text's order: the
// order in which the server meets them when it runs the statement.
std::vector<TSqlToCompile> SqlToCompile(QStringView sql);

// A statement's complexity, the SQL that literals given to EXECUTE STATEMENT
// hold measured as statements of their own (the server compiles each when it
// runs it): the figures are the largest of them.
TSqlComplexity MeasureSqlComplexity(QStringView sql);

// The most a statement of the SQL console may reach, with a wide margin
// below what the server survives and where the compile still ends within a
// second (measured on Firebird 3, see console/README.md).
inline constexpr TSqlComplexity kSqlComplexityLimit{256, 1000, 5000};

// The sentence that refuses a statement too complex for the server, whether
// the engine refused it or the check below did.
QString StatementTooComplexText();

// Whether a statement measured so stays within kSqlComplexityLimit.
bool WithinSqlComplexityLimit(const TSqlComplexity& measured);

// Raises EIBStatementTooComplex for a statement measured past
// kSqlComplexityLimit, naming its figures and, when not empty, `reason`
// (what beside its text counts); nothing is sent to the server.
[[noreturn]] void RefuseTooComplexStatement(const TSqlComplexity& measured, const QString& reason = {});
