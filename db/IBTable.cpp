/*
 * Builds the SELECT statement of a table data set from its settings and fills the parameters that
 * link it to a master. Each setter stores a changed setting and restarts the statement.
 * UpdateStatement resolves the stored table name, its columns and the order fields, then adds the
 * filter and one equality per linked index field against the parameters MASTER1, MASTER2 and so
 * on. It ends with an ORDER BY over the order fields. FillMasterParams later copies the master's
 * current row into those parameters by position.
 */
#include "db/IBTable.h"
#include "db/IBError.h"

namespace {

// Splits on ";" and trims each part, dropping empty and blank ones: " A ; ;B" gives ["A", "B"].
QStringList SplitNames(const QString& names) {
  QStringList list;
  for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) list.append(name.trimmed());
  return list;
}

// Doubles each embedded quote and wraps the name in quotes, so a"b becomes "a""b" and any stored
// name, mixed case included, is a valid delimited identifier.
QString Quoted(const QString& name) {
  QString text = name;
  return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Index 0 gives MASTER1; UpdateStatement and FillMasterParams must both use this so a condition
// and its value meet by position.
QString MasterParamName(int index) { return QStringLiteral("MASTER") + QString::number(index + 1); }

} // namespace

void TIBTable::SetTableName(const QString& name) {
  // An unchanged value returns early, so setting the same name does not restart the statement.
  if (name == tableName_) return;
  tableName_ = name;
  RestartStatement();
}

void TIBTable::SetIndexName(const QString& name) {
  if (name == indexName_) return;
  indexName_ = name;
  RestartStatement();
}

void TIBTable::SetIndexFieldNames(const QString& names) {
  if (names == indexFieldNames_) return;
  indexFieldNames_ = names;
  RestartStatement();
}

void TIBTable::SetMasterFields(const QString& names) {
  if (names == masterFields_) return;
  masterFields_ = names;
  RestartStatement();
}

QString TIBTable::StoredTableName() {
  // Checks run in order: no database, then a blank name, then a name the database does not know.
  if (!Database()) throw EIBError(QStringLiteral("Tabuľka nemá databázu."));
  if (tableName_.trimmed().isEmpty()) throw EIBError(QStringLiteral("Tabuľka nemá zadané meno."));
  const QString stored = IBRelationName(*Database(), tableName_);
  if (stored.isEmpty()) throw EIBError(QStringLiteral("Tabuľka %1 v databáze nie je.").arg(tableName_));
  return stored;
}

QList<TIBIndexDef> TIBTable::IndexDefs() {
  // The name first: it refuses a table without a database before the database is read.
  const QString table = StoredTableName();
  return IBIndexDefs(*Database(), table);
}

QList<TIBTable::TOrderField> TIBTable::OrderFields() {
  QList<TOrderField> fields;
  // Index field names win over the index name; with neither, the order is empty, so there is no
  // ORDER BY and master fields cannot be linked.
  if (!indexFieldNames_.trimmed().isEmpty()) {
    for (const QString& name : SplitNames(indexFieldNames_))
      fields.append({name, false});
  } else if (!indexName_.trimmed().isEmpty()) {
    const QList<TIBIndexDef> indexes = IndexDefs();
    const auto index = std::find_if(indexes.begin(), indexes.end(), [this](const TIBIndexDef& def) {
      return def.Name.compare(indexName_.trimmed(), Qt::CaseInsensitive) == 0;
    });
    // The index name is matched trimmed and without regard to case; all its fields take the
    // index's one Descending flag.
    if (index == indexes.end()) throw EIBError(QStringLiteral("Tabuľka %1 nemá index %2.").arg(tableName_, indexName_));
    for (const QString& name : index->Fields)
      fields.append({name, index->Descending});
  }
  return fields;
}

QStringList TIBTable::IndexFields() {
  QStringList names;
  for (const TOrderField& field : OrderFields())
    names.append(field.Name);
  return names;
}

QStringList TIBTable::MasterFieldList() const { return SplitNames(masterFields_); }

// An exact match is tried before the first match that ignores case, so of columns "a" and "A" the
// one written exactly is chosen.
QString TIBTable::StoredColumn(const QStringList& columns, const QString& name) const {
  if (columns.contains(name)) return name;
  for (const QString& column : columns)
    if (column.compare(name, Qt::CaseInsensitive) == 0) return column;
  throw EIBError(QStringLiteral("Tabuľka %1 nemá položku %2.").arg(tableName_, name));
}

void TIBTable::UpdateStatement() {
  const QString table = StoredTableName();
  const QStringList columns = IBColumnNames(*Database(), table);
  const QList<TOrderField> order = OrderFields();
  QStringList conditions;
  // The filter sits in parentheses on lines of its own, so an OR in it stays inside it and a
  // trailing "--" comment cannot swallow the AND that follows.
  if (Filtered() && !Filter().trimmed().isEmpty()) {
    RequireFilterWithoutParams(Filter());
    conditions.append(QStringLiteral("(\n") + Filter() + QStringLiteral("\n)"));
  }
  if (DataSource() && !MasterFieldList().isEmpty()) {
    if (order.isEmpty())
      throw EIBError(QStringLiteral("Tabuľka %1 nemá index pre položky hlavnej tabuľky.").arg(tableName_));
    // With index fields A, B and master fields X;Y;Z, links is 2: only A = :MASTER1 AND B =
    // :MASTER2 are added.
    const int links = int(qMin(order.size(), MasterFieldList().size()));
    for (int i = 0; i < links; ++i)
      conditions.append(Quoted(StoredColumn(columns, order[i].Name)) + QStringLiteral(" = :") + MasterParamName(i));
  }
  QString sql = QStringLiteral("SELECT * FROM ") + Quoted(table);
  if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  QStringList orderBy;
  for (const TOrderField& field : order)
    orderBy.append(Quoted(StoredColumn(columns, field.Name)) +
                   (field.Descending ? QStringLiteral(" DESC") : QString()));
  if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
  ReplaceStatement(sql);
}

void TIBTable::FillMasterParams(const TDataSet& master) {
  const QStringList masterFields = MasterFieldList();
  // Master fields beyond the links have no parameter, so FindParam finds none and they are
  // skipped. An empty master gives NULL, and "= NULL" matches no rows.
  for (int i = 0; i < masterFields.size(); ++i)
    if (TIBParam* param = FindParam(MasterParamName(i)))
      param->SetValue(master.IsEmpty() ? QVariant() : master.FieldByName(masterFields[i]).AsVariant());
}
