// Feeds arbitrary text to the SQL console's measure of what a statement
// makes the server compile: the parts before the last form feed are
// statements that define stored code (as the catalogue would hold it after
// them), the last is the statement measured, as the server would take it
// and as a change of the structure. The stored code a statement reaches
// only adds to what its own text measures, the structure's triggers only
// add to that, and what cannot be measured (rings of calls among it) is
// named.
#include "console/check/StatementReach.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  QStringList parts = text.split(QLatin1Char('\f'));
  const QString statement = parts.takeLast();
  TStoredDefinitions definitions;
  for (const QString& part : parts)
    for (const QString& label : TakeDefinitions(part, definitions))
      if (label.isEmpty()) std::abort();
  const TSqlComplexity own = MeasureSqlComplexity(statement);
  const TStatementReach reach = MeasureStatementReach(statement, definitions);
  const TSqlComplexity& compiled = reach.Compiled;
  if (compiled.Nesting < own.Nesting || compiled.Depth < own.Depth || compiled.Weight < own.Weight ||
      (compiled.BuiltWhileRunning && !own.BuiltWhileRunning))
    std::abort();
  const TStatementReach ddl = MeasureStatementReach(statement, definitions, true);
  if (ddl.Compiled.Nesting < compiled.Nesting || ddl.Compiled.Depth < compiled.Depth ||
      ddl.Compiled.Weight < compiled.Weight)
    std::abort();
  for (const QStringList* labels :
       {&reach.BuildingSql, &reach.WithoutSource, &reach.Through, &reach.Defining, &reach.CallRings,
        &reach.DomainChecks, &reach.Unresolved, &reach.RunsThrough, &ddl.CallRings, &ddl.BuildingSql})
    for (const QString& label : *labels)
      if (label.isEmpty()) std::abort();
  // Stored code that runs nested names its chain, and only then.
  if ((reach.Runs > 0) != !reach.RunsThrough.isEmpty() || ddl.Runs < reach.Runs) std::abort();
  // A ring is named from its first link back to it.
  for (const QString& ring : reach.CallRings + ddl.CallRings) {
    const QStringList links = ring.split(QStringLiteral(" → "));
    if (links.size() < 2 || links.first() != links.last()) std::abort();
  }
  return 0;
}
