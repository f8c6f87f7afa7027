#pragma once
#include <QtCore/QString>
#include <QtCore/QStringView>

// How far the server's compiler recurses into a statement, estimated from its
// text with the tokenizer (db/SqlTokenizer.h), so that nothing inside
// literals, quoted names or comments counts. Firebird 3 parses and compiles a
// chain of terms ("a = 1 or a = 2 or ...", "0+1+1+...") and nested
// parentheses one level of recursion or more per term: a server whose thread
// runs out of stack dies with every workstation's connection, and the
// compile, which no stop interrupts, grows faster than the statement.
struct TSqlComplexity {
  // The deepest nesting of parentheses.
  qsizetype Nesting = 0;
  // The deepest chain: along the most demanding path of nested parentheses,
  // each level's links (the operators + - * / || and the comparisons, AND,
  // OR, NOT, WHEN, ELSE and UNION) plus one for the level itself.
  qsizetype Depth = 0;
  bool operator==(const TSqlComplexity&) const = default;
};

TSqlComplexity MeasureSqlComplexity(QStringView sql);

// The most a statement of the SQL console may reach, with a wide margin
// below what the server survives and where the compile still ends within a
// second (measured on Firebird 3, see console/README.md).
inline constexpr TSqlComplexity kSqlComplexityLimit{256, 1000};

// The sentence that refuses a statement too complex for the server, whether
// the engine refused it or the check below did.
QString StatementTooComplexText();

// Raises EIBStatementTooComplex when the statement goes past
// kSqlComplexityLimit; nothing is sent to the server.
void RefuseTooComplexStatement(QStringView sql);
