#include "console/CatalogueQueries.h"
#include "console/check/StoredDefinitions.h"
#include "db/IBQuery.h"
#include "db/ServerSql.h"
#include "db/SqlCondition.h"
#include <optional>

namespace {
// The first column of every row, the catalogue's padding cut.
QStringList FirstColumn(TIBQuery& query, const QString& sql) {
  QStringList names;
  query.SetSQL(sql);
  query.Open();
  for (; !query.Eof(); query.Next())
    names << query.FieldByNumber(0).AsString().trimmed();
  query.Close();
  return names;
}

// Runs `sql` and hands each row to `row`.
template <typename TRow> void ForEachRow(TIBQuery& query, const QString& sql, TRow row) {
  query.SetSQL(sql);
  query.Open();
  for (; !query.Eof(); query.Next())
    row();
  query.Close();
}

// A name of the catalogue without the blanks that pad it.
QString NameAt(TIBQuery& query, int column) {
  QString name = query.FieldByNumber(column).AsString();
  while (name.endsWith(u' '))
    name.chop(1);
  return name;
}

// A stored source as the two columns StoredCodeAt reads: the text as a
// string when it is short, which comes with its row, else as the blob (each
// blob is opened and read on its own: a catalogue of 2,000 views and 500
// procedures took 0.68 to 0.81 s to read so on the test server, 0.26 to
// 0.35 s as strings).
QString Source(const QString& column) {
  return QStringLiteral("iif(char_length(%1) <= 1000, cast(%1 as varchar(1000)), null),\n"
                        "iif(char_length(%1) > 1000, %1, null)")
      .arg(column);
}

// A stored text as the catalogue holds it: its source (Source's two columns
// from `sourceColumn` on), or none where the server holds only what it
// compiles it from (the column after the source says whether it does).
TStoredCode StoredCodeAt(TIBQuery& query, int sourceColumn, const QString& label) {
  const TField& text = query.FieldByNumber(sourceColumn);
  const TField& blob = query.FieldByNumber(sourceColumn + 1);
  const bool none = text.IsNull() && blob.IsNull();
  return {label,
          text.IsNull() ? blob.AsString() : text.AsString(),
          none && query.FieldByNumber(sourceColumn + 2).AsInteger() != 0,
          {}};
}

void ReadViews(TIBQuery& query, TStoredDefinitions& definitions) {
  ForEachRow(query,
             QStringLiteral("select rdb$relation_name, %1, 1 from rdb$relations\n"
                            "where rdb$view_blr is not null")
                 .arg(Source(QStringLiteral("rdb$view_source"))),
             [&] {
               const QString name = NameAt(query, 0);
               definitions.Relations[name].View = StoredCodeAt(query, 1, StoredLabel::View(name));
             });
}

// The user's domains with a check; a field the server made for one column
// alone (RDB$…) is that column's, not a domain.
void ReadDomains(TIBQuery& query, TStoredDefinitions& definitions) {
  ForEachRow(query,
             QStringLiteral("select rdb$field_name, %1, 1 from rdb$fields\n"
                            "where rdb$validation_blr is not null and coalesce(rdb$system_flag, 0) = 0 and\n"
                            "rdb$field_name not starting with 'RDB$'")
                 .arg(Source(QStringLiteral("rdb$validation_source"))),
             [&] {
               const QString name = NameAt(query, 0);
               definitions.Domains.insert(name, StoredCodeAt(query, 1, StoredLabel::Domain(name)));
             });
}

// The tables' columns that compute, default or check (a view's columns are
// its select's); `domains` gets each column's domain, which the
// dependencies name.
void ReadColumns(TIBQuery& query, TStoredDefinitions& definitions,
                 QHash<QString, std::pair<QString, QString>>& domains) {
  ForEachRow(query,
             QStringLiteral("select rf.rdb$relation_name, rf.rdb$field_name, rf.rdb$field_source,\n"
                            "%1, iif(f.rdb$computed_blr is null, 0, 1),\n"
                            "%2,\n"
                            "iif(rf.rdb$default_value is null and f.rdb$default_value is null, 0, 1),\n"
                            "%3, iif(f.rdb$validation_blr is null, 0, 1)\n"
                            "from rdb$relation_fields rf\n"
                            "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source\n"
                            "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name\n"
                            "where r.rdb$view_blr is null and coalesce(r.rdb$system_flag, 0) = 0 and\n"
                            "(f.rdb$computed_blr is not null or rf.rdb$default_value is not null or\n"
                            "f.rdb$default_value is not null or f.rdb$validation_blr is not null)")
                 .arg(Source(QStringLiteral("f.rdb$computed_source")),
                      Source(QStringLiteral("coalesce(rf.rdb$default_source, f.rdb$default_source)")),
                      Source(QStringLiteral("f.rdb$validation_source"))),
             [&] {
               const QString table = NameAt(query, 0), column = NameAt(query, 1), domain = NameAt(query, 2);
               domains.insert(domain, {table, column});
               TStoredRelation& relation = definitions.Relations[table];
               if (query.FieldByNumber(5).AsInteger() != 0) {
                 relation.Computed.insert(column, StoredCodeAt(query, 3, StoredLabel::ComputedColumn(table, column)));
                 return;
               }
               // A domain's check is the domain's wherever it is compiled.
               const bool ofDomain = definitions.Domains.contains(domain);
               if (ofDomain) relation.ColumnDomains.insert(column, domain);
               for (const int source : {6, 9}) {
                 const TStoredCode code = StoredCodeAt(query, source, StoredLabel::Column(table, column));
                 if ((source == 6 || !ofDomain) && (!code.Source.isEmpty() || code.SourceMissing))
                   relation.OnStore.push_back(code);
               }
             });
}

// The changes of its table's rows a trigger fires on, from its type: 1 for
// BEFORE or 2 for AFTER, plus up to three slots of two bits (1 insert, 2
// update, 3 delete) from the type's second bit on.
int RowChangesOfTriggerType(qint64 type) {
  int changes = NoRowChange;
  for (int slot = 1; slot <= 3; ++slot) {
    const qint64 action = ((type + 1) >> (slot * 2 - 1)) & 3;
    changes |= action == 1 ? RowInsert : action == 2 ? RowUpdate : action == 3 ? RowDelete : NoRowChange;
  }
  return changes == NoRowChange ? AnyRowChange : changes;
}

void ReadTriggers(TIBQuery& query, TStoredDefinitions& definitions) {
  // Check constraints are triggers of the system's (flag 3) holding their
  // source; the other system triggers (a key's actions) hold none.
  ForEachRow(query,
             QStringLiteral("select rdb$trigger_name, rdb$relation_name, rdb$trigger_type, %1,\n"
                            "iif(rdb$trigger_blr is null, 0, 1), coalesce(rdb$system_flag, 0)\n"
                            "from rdb$triggers where coalesce(rdb$trigger_inactive, 0) = 0 and\n"
                            "coalesce(rdb$system_flag, 0) in (0, 3)")
                 .arg(Source(QStringLiteral("rdb$trigger_source"))),
             [&] {
               const QString name = NameAt(query, 0), relation = NameAt(query, 1);
               // The type's bits 13 and 14: a table's, a database's or a structure's trigger.
               const qint64 type = query.FieldByNumber(2).AsLargeInt();
               const qint64 kind = (type >> 13) & 3;
               TStoredTrigger& trigger = definitions.Triggers[name];
               trigger.Code = StoredCodeAt(query, 3,
                                           query.FieldByNumber(6).AsInteger() == 3 ? StoredLabel::TableCheck(relation)
                                                                                   : StoredLabel::Trigger(name));
               // A database's: 8192 and 8193 a connection made and ended, from 8194 a transaction's.
               trigger.Event = kind == 1
                                   ? ((type & 0x1fff) < 2 ? TTriggerEvent::Connection : TTriggerEvent::Transaction)
                               : kind == 2 ? TTriggerEvent::Ddl
                                           : TTriggerEvent::Change;
               trigger.Relation = relation;
               trigger.Changes = kind == 0 ? RowChangesOfTriggerType(type) : AnyRowChange;
             });
}

// Procedures, functions and package bodies; a package's routines are
// compiled from its body, each told apart in it (PutPackageBody) once the
// routines the package declares are known.
void ReadRoutines(TIBQuery& query, TStoredDefinitions& definitions) {
  ForEachRow(query,
             QStringLiteral("select rdb$package_name, rdb$procedure_name from rdb$procedures\n"
                            "where rdb$package_name is not null\n"
                            "union all\n"
                            "select rdb$package_name, rdb$function_name from rdb$functions\n"
                            "where rdb$package_name is not null"),
             [&] { definitions.PackageRoutines[NameAt(query, 0)] << NameAt(query, 1); });
  std::vector<std::pair<QString, TStoredCode>> bodies;
  ForEachRow(query,
             QStringLiteral("select 'P', rdb$procedure_name, %1,\n"
                            "iif(rdb$procedure_blr is null, 0, 1) from rdb$procedures\n"
                            "where rdb$package_name is null and coalesce(rdb$system_flag, 0) = 0\n"
                            "union all\n"
                            "select 'F', rdb$function_name, %2,\n"
                            "iif(rdb$function_blr is null, 0, 1) from rdb$functions\n"
                            "where rdb$package_name is null and coalesce(rdb$system_flag, 0) = 0\n"
                            "union all\n"
                            "select 'B', rdb$package_name, %3,\n"
                            "iif(rdb$valid_body_flag is null, 0, 1) from rdb$packages\n"
                            "where coalesce(rdb$system_flag, 0) = 0")
                 .arg(Source(QStringLiteral("rdb$procedure_source")), Source(QStringLiteral("rdb$function_source")),
                      Source(QStringLiteral("rdb$package_body_source"))),
             [&] {
               const QString kind = query.FieldByNumber(0).AsString(), name = NameAt(query, 1);
               const QString label = kind == u"P"   ? StoredLabel::Procedure(name)
                                     : kind == u"F" ? StoredLabel::Function(name)
                                                    : StoredLabel::PackageBody(name);
               const TStoredCode code = StoredCodeAt(query, 2, label);
               if (kind == u"B") bodies.emplace_back(name, code);
               // An external routine has nothing the server compiles.
               else if (!code.Source.isEmpty() || code.SourceMissing)
                 definitions.Routines[name].push_back(code);
             });
  for (const auto& [package, body] : bodies)
    PutPackageBody(definitions, package, body);
}

// The foreign keys with actions, each with the columns of its key and its
// own (a row a column of each, in the key's order).
void ReadKeyActions(TIBQuery& query, TStoredDefinitions& definitions) {
  QString constraint;
  TKeyAction* action = nullptr;
  ForEachRow(
      query,
      QStringLiteral("select rc.rdb$constraint_name, parent.rdb$relation_name, child.rdb$relation_name,\n"
                     "trim(rc.rdb$update_rule), trim(rc.rdb$delete_rule), ks.rdb$field_name, cs.rdb$field_name\n"
                     "from rdb$ref_constraints rc\n"
                     "join rdb$relation_constraints child on child.rdb$constraint_name = rc.rdb$constraint_name\n"
                     "join rdb$relation_constraints parent on parent.rdb$constraint_name = rc.rdb$const_name_uq\n"
                     "join rdb$index_segments cs on cs.rdb$index_name = child.rdb$index_name\n"
                     "join rdb$index_segments ks on ks.rdb$index_name = parent.rdb$index_name and\n"
                     "ks.rdb$field_position = cs.rdb$field_position\n"
                     "where trim(rc.rdb$update_rule) not in ('RESTRICT', 'NO ACTION') or\n"
                     "trim(rc.rdb$delete_rule) not in ('RESTRICT', 'NO ACTION')\n"
                     "order by 1, cs.rdb$field_position"),
      [&] {
        if (!action || NameAt(query, 0) != constraint) {
          constraint = NameAt(query, 0);
          std::vector<TKeyAction>& actions = definitions.Relations[NameAt(query, 1)].KeyActions;
          const QString onUpdate = query.FieldByNumber(3).AsString(), onDelete = query.FieldByNumber(4).AsString();
          actions.push_back({NameAt(query, 2),
                             {},
                             {},
                             onUpdate.startsWith(u"SET") || onUpdate == u"CASCADE",
                             onDelete == u"CASCADE"        ? RowDelete
                             : onDelete.startsWith(u"SET") ? RowUpdate
                                                           : NoRowChange});
          action = &actions.back();
        }
        action->KeyColumns << NameAt(query, 5);
        action->ChildColumns << NameAt(query, 6);
      });
}

// What the catalogue says each stored text depends on: tables and views
// (with the column), domains (a routine's parameters among them),
// procedures, functions and packages. The package a row names is the one
// of the routine depended on, kept apart from the routine's name; a
// package's routines depend as its body.
void ReadDependencies(TIBQuery& query, TStoredDefinitions& definitions,
                      const QHash<QString, std::pair<QString, QString>>& domains) {
  ForEachRow(query,
             QStringLiteral(
                 "select rdb$dependent_name, rdb$dependent_type, rdb$package_name, rdb$depended_on_name,\n"
                 "rdb$field_name, rdb$depended_on_type from rdb$dependencies\n"
                 "where rdb$depended_on_type in (0, 1, 5, 9, 15, 18) and rdb$dependent_type in (1, 2, 3, 5, 15, 19)"),
             [&] {
               const QString dependent = NameAt(query, 0), package = NameAt(query, 2);
               const int dependedOnType = query.FieldByNumber(5).AsInteger();
               // A package's routine, or a package itself: its body kept whole.
               std::optional<TPackagedName> packaged;
               if (!package.isEmpty() && (dependedOnType == 5 || dependedOnType == 15))
                 packaged = TPackagedName{package, NameAt(query, 3)};
               else if (dependedOnType == 18)
                 packaged = TPackagedName{NameAt(query, 3), QString()};
               QStringList names;
               if (!packaged) names << NameAt(query, 3);
               if (!query.FieldByNumber(4).IsNull()) names << NameAt(query, 4);
               const auto dependOn = [&names, &packaged](TStoredCode& code) {
                 for (const QString& name : names)
                   if (!code.DependsOn.contains(name)) code.DependsOn << name;
                 if (packaged && !code.DependsOnPackaged.contains(*packaged)) code.DependsOnPackaged << *packaged;
               };
               const auto routine = [&](auto& routines, const auto& owner, const QString& label) {
                 const auto named = routines.find(owner);
                 if (named == routines.end()) return;
                 for (TStoredCode& code : *named)
                   if (code.Label == label) dependOn(code);
               };
               switch (query.FieldByNumber(1).AsInteger()) {
               case 1:
                 if (definitions.Relations.contains(dependent)) dependOn(definitions.Relations[dependent].View);
                 break;
               case 2:
                 if (definitions.Triggers.contains(dependent)) dependOn(definitions.Triggers[dependent].Code);
                 break;
               case 3:
                 if (const auto column = domains.value(dependent);
                     definitions.Relations.contains(column.first) &&
                     definitions.Relations[column.first].Computed.contains(column.second))
                   dependOn(definitions.Relations[column.first].Computed[column.second]);
                 break;
               case 5:
                 routine(definitions.Routines, dependent, StoredLabel::Procedure(dependent));
                 break;
               case 15:
                 routine(definitions.Routines, dependent, StoredLabel::Function(dependent));
                 break;
               default:
                 routine(definitions.PackagedRoutines, TPackagedName{dependent, QString()},
                         StoredLabel::PackageBody(dependent));
                 break;
               }
             });
}

qint64 FirstNumber(TIBQuery& query, const QString& sql) {
  query.SetSQL(sql);
  query.Open();
  const qint64 number = !query.Active() || query.Eof() ? 0 : query.FieldByNumber(0).AsLargeInt();
  query.Close();
  return number;
}
} // namespace

QStringList KeyGeneratorNames(TIBQuery& query) {
  // User generators carry 0 or nothing in their system flag.
  return FirstColumn(query, QStringLiteral("select rdb$generator_name from rdb$generators\n"
                                           "where coalesce(rdb$system_flag, 0) = 0 and\n"
                                           "rdb$generator_name containing '_ID' order by 1"));
}

QStringList IndexNames(TIBQuery& query) {
  return FirstColumn(query, QStringLiteral("select rdb$index_name as indexname from rdb$indices order by 1"));
}

QStringList UserTableNames(TIBQuery& query) {
  return FirstColumn(query, QStringLiteral("select rdb$relation_name as tabulka\n"
                                           "from rdb$relations where rdb$view_source is null and\n"
                                           "(rdb$system_flag is null or rdb$system_flag=0) order by 1"));
}

qint64 HighestKey(TIBQuery& query, const QString& table) {
  return FirstNumber(query,
                     QStringLiteral("select max(cast(jedin as numeric(18))) from ") + ServerSql::QuotedName(table));
}

void RecomputeIndexStatistics(TIBQuery& query, const QString& index) {
  query.SetSQL(QStringLiteral("SET STATISTICS INDEX ") + ServerSql::QuotedName(index));
  query.ExecSQL();
}

qint64 RowCount(TIBQuery& query, const QString& table) {
  return FirstNumber(query, QStringLiteral("SELECT COUNT(*) FROM ") + ServerSql::QuotedName(table));
}

QString TableListSql(bool systemTables, bool views) {
  QString sql = QStringLiteral("select rdb$relation_id,rdb$relation_name as tabulka\nfrom rdb$relations");
  if (!systemTables) sql += SqlWhereOrAnd(sql) + QStringLiteral("rdb$system_flag=0");
  if (!views) sql += SqlWhereOrAnd(sql) + QStringLiteral("rdb$view_source is null");
  return sql + QStringLiteral("\norder by 2");
}

QString BrowseTableSql(const QString& tableReference) { return QStringLiteral("select * from ") + tableReference; }

TStoredDefinitions ReadStoredDefinitions(TIBQuery& query) {
  TStoredDefinitions definitions;
  QHash<QString, std::pair<QString, QString>> domains;
  ReadViews(query, definitions);
  ReadDomains(query, definitions);
  ReadColumns(query, definitions, domains);
  ReadTriggers(query, definitions);
  ReadRoutines(query, definitions);
  ReadKeyActions(query, definitions);
  ReadDependencies(query, definitions, domains);
  return definitions;
}

QList<qint64> CatalogueStamp(TIBQuery& query) {
  // A committed change of a row leaves its transaction's number in the row's
  // RDB$RECORD_VERSION (a new row too), which changes their sum; a removed
  // row lowers the count. Not their newest: a transaction that began before
  // the newest committed may commit after it, its number the lower.
  static const char* const tables[] = {
      "rdb$relations",      "rdb$relation_fields",
      "rdb$fields",         "rdb$triggers",
      "rdb$procedures",     "rdb$functions",
      "rdb$packages",       "rdb$ref_constraints",
      "rdb$index_segments", "rdb$relation_constraints",
      "rdb$dependencies",
  };
  QStringList columns;
  for (const char* table : tables)
    columns << QStringLiteral("(select count(*) from %1), (select sum(rdb$record_version) from %1)")
                   .arg(QLatin1String(table));
  query.SetSQL(QStringLiteral("select ") + columns.join(QStringLiteral(",\n")) + QStringLiteral("\nfrom rdb$database"));
  query.Open();
  QList<qint64> stamp;
  for (int column = 0; column < query.FieldCount(); ++column)
    stamp << (query.FieldByNumber(column).IsNull() ? -1 : query.FieldByNumber(column).AsLargeInt());
  query.Close();
  return stamp;
}
