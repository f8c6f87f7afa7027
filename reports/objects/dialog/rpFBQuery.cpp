/*
 * Implements the report's SQL query component on the shared data-set wrapper. The statement and
 * the parameter list live in the wrapped query, while each expression parameter's text is kept in
 * ParamExpressions under the parameter's name. Before every open, and before ExecSQL, BindParams
 * evaluates those expressions in the running build, or gives them design placeholders outside one.
 * Templates carry the query in two forms. One is a binary record (database, filter, data source,
 * SQL, active flag, fields, then parameters). The other is an XML element whose Propdata is
 * rebuilt to hold the parameters.
 */
#include "reports/objects/dialog/rpFBQuery.h"
#include "core/DataSource.h"
#include "core/ui/Form.h"
#include "db/IBQuery.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPropertyStream.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/ui/rpWindowControl.h"
#include "reports/objects/dialog/rpDBUtils.h"
#include "reports/objects/dialog/rpDialogEditors.h"

// The order matters because a template stores a parameter type as its index in this table, so
// reordering the entries changes what saved templates mean.
const TrpParamType rpParamTypeTable[kParamTypeCount] = {
    {"BCD", TIBFieldType::ftBCD},     {"Boolean", TIBFieldType::ftBoolean},   {"Currency", TIBFieldType::ftCurrency},
    {"Date", TIBFieldType::ftDate},   {"DateTime", TIBFieldType::ftDateTime}, {"Integer", TIBFieldType::ftInteger},
    {"Float", TIBFieldType::ftFloat}, {"Smallint", TIBFieldType::ftSmallint}, {"String", TIBFieldType::ftString},
    {"Time", TIBFieldType::ftTime},   {"Word", TIBFieldType::ftWord}};

// Linear scan over the table. Any other type yields kParamTypeCount (11), which ReadParams later
// skips rather than applying it as a type.
int rpParamTypeIndex(TIBFieldType type) {
  for (int i = 0; i < kParamTypeCount; ++i)
    if (rpParamTypeTable[i].Type == type) return i;
  return kParamTypeCount;
}

// These texts go through ParamValueOf like real results, so the date placeholder is parsed by the
// engine's date rules rather than handed to the server as text.
QString rpDesignParamText(TIBFieldType type) {
  switch (type) {
  case TIBFieldType::ftDate:
  case TIBFieldType::ftDateTime:
    return QStringLiteral("01.01.00");
  case TIBFieldType::ftTime:
    return QStringLiteral("00:00");
  default:
    return QStringLiteral("0");
  }
}

namespace {

// An expression's result as the parameter's value: a date-time as it is,
// other values as text; text of a date or time parameter read by the
// engine's date rules (so "01.01.00" is a date), other text converted by the server.
QVariant ParamValueOf(const QVariant& result, TIBFieldType type) {
  // Only the engine's Date, DateTime and Time kinds get special handling; every other type ends up
  // as text.
  const TFieldType core = CoreFieldType(type);
  const bool temporal = core == TFieldType::Date || core == TFieldType::DateTime || core == TFieldType::Time;
  // A date-time result for a temporal parameter passes through unchanged, without a round trip
  // through text.
  if (temporal && rpValueKind(result) == TrpValueKind::DateTime) return result;
  const QString text = rpValueToText(result);
  switch (core) {
  case TFieldType::Date:
    // A Date parameter keeps only the date part of the parsed value, and a Time parameter only the
    // time part.
    return DateTime::ToDateTime(rpTextToDate(text)).date();
  case TFieldType::DateTime:
    return DateTime::ToDateTime(rpTextToDate(text));
  case TFieldType::Time:
    return DateTime::ToDateTime(rpTextToTime(text)).time();
  default:
    return text;
  }
}

} // namespace

// The base takes the new TIBQuery over, and every method below reaches it through
// WrappedDataSet().
TrpFBQuery::TrpFBQuery() : TrpFBDataset(new TIBQuery) {
  SetKind(10, QStringLiteral("Query"), QStringLiteral("TrpFBQuery"));
  IconBitmap = rpDialogIcon("RP_FBQUERY");
}

// Opened by a band, a script or a control: the values belong to the build
// the query's page is part of, and take placeholders outside one.
void TrpFBQuery::BeforeOpening() { BindParams(BuildRun()); }

// The statement is stored as one string; splitting it here and joining with CRLF in SetSQL lets
// the designer and scripts treat it as a list of lines.
QStringList TrpFBQuery::SQL() const { return rpSplitLines(WrappedDataSet()->SQL()); }

void TrpFBQuery::SetSQL(const QStringList& lines) { WrappedDataSet()->SetSQL(lines.join(QStringLiteral("\r\n"))); }

int TrpFBQuery::ParamCount() const { return int(WrappedDataSet()->Params().size()); }

TIBParam& TrpFBQuery::Param(int i) const {
  // Every per-position method below goes through here, so a bad index throws instead of reading
  // past the parameter vector.
  if (i < 0 || i >= ParamCount()) throw Exception(QStringLiteral("Index parametra %1 je mimo zoznamu.").arg(i));
  return *WrappedDataSet()->Params()[size_t(i)];
}

// The parameter's Bound flag is the only record of its kind: set means an expression parameter,
// clear means a master parameter.
bool TrpFBQuery::IsExpressionParam(int i) const { return Param(i).Bound(); }

// Turning the flag on clears the value and creates an empty expression entry; turning it off drops
// the entry, so ParamExpressions holds only expression parameters. For example, switching it on
// twice resets the expression to empty again.
void TrpFBQuery::SetExpressionParam(int i, bool on) {
  TIBParam& param = Param(i);
  param.SetBound(on);
  const int entry = ParamExpressions.IndexOf(param.Name());
  if (on) {
    param.Clear();
    ParamExpressions.SetVariable(param.Name(), QString());
  } else if (entry >= 0) {
    ParamExpressions.Delete(entry);
  }
}

QString TrpFBQuery::GetParamExpression(int i) const {
  return IsExpressionParam(i) ? ParamExpressions.GetVariable(Param(i).Name()).toString() : QString();
}

// This is ignored for a master parameter, so the flag must be set with SetExpressionParam first;
// ReadParams follows that order.
void TrpFBQuery::SetParamExpression(int i, const QString& expression) {
  if (IsExpressionParam(i)) ParamExpressions.SetVariable(Param(i).Name(), expression);
}

void TrpFBQuery::BindParams(TrpRunContext* run) {
  // Outside an engine build (a null run or designer mode), each expression parameter gets its
  // type's placeholder. For example, an Integer parameter gets the text "0", so the query can
  // still be opened.
  if (!run || !run->EngineMode) {
    for (int i = 0; i < ParamCount(); ++i) {
      if (!IsExpressionParam(i)) continue;
      TIBParam& param = Param(i);
      param.SetValue(ParamValueOf(rpDesignParamText(param.DataType()), param.DataType()));
    }
    return;
  }
  // Expressions are evaluated at page level of the query's own page, with no current object or
  // band. The caller's context is put back after the loop.
  TrpRunContext& g = *run;
  TrpView* savedView = g.CurrentObject;
  TrpPage* savedPage = g.CurrentPage;
  TrpBandView* savedBand = g.CurrentBand;
  g.CurrentObject = nullptr;
  g.CurrentBand = nullptr;
  g.CurrentPage = Page;
  for (int i = 0; i < ParamCount(); ++i) {
    if (!IsExpressionParam(i)) continue;
    TIBParam& param = Param(i);
    const QString expression = GetParamExpression(i);
    // Each parameter is set as soon as its expression is evaluated, so a failure part way through
    // leaves the earlier parameters already bound.
    try {
      param.SetValue(ParamValueOf(g.Parser->Calc(expression), param.DataType()));
    } catch (const Exception&) {
      // The engine's error report names the query and shows the expression.
      Memo = QStringList{expression};
      g.CurrentObject = this;
      throw;
    }
  }
  g.CurrentObject = savedView;
  g.CurrentPage = savedPage;
  g.CurrentBand = savedBand;
}

// The base handles the common names first. DataSource then resolves a data set name to its data
// source on the dialog form, and SQL text is split into lines.
void TrpFBQuery::WriteProperty(const QString& name, const QVariant& value) {
  TrpFBDataset::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (n == QLatin1String("DATASOURCE"))
    WrappedDataSet()->SetDataSource(rpFindDataSource(rpDialogForm(), DataSetNamed(rpValueToText(value))));
  else if (n == QLatin1String("SQL"))
    SetSQL(rpSplitLines(rpValueToText(value)));
}

// A non-null answer from the base wins; only names the base leaves null fall through to the
// query's own.
QVariant TrpFBQuery::ReadProperty(const QString& name) {
  const QVariant inherited = TrpFBDataset::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (n == QLatin1String("DATASOURCE")) return rpDataSetNameOf(rpDialogForm(), WrappedDataSet()->DataSource());
  if (n == QLatin1String("SQL")) return SQL().join(QStringLiteral("\r\n"));
  if (n == QLatin1String("SQL.COUNT")) return rpIntegerValue(SQL().size());
  return inherited;
}

QVariant TrpFBQuery::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                const QVariant& a3) {
  // Base methods come first. The SQL list methods then work on a copy of the lines, which is
  // written back only when it changed, because SetSQL remakes the parameters.
  QVariant result = TrpFBDataset::CallMethod(run, name, a1, a2, a3);
  if (!rpIsNull(result)) return result;
  const QString n = name.toUpper();
  QStringList lines = SQL();
  if (StringsMethod(run, lines, n, result, a1, a2, a3, QStringLiteral("SQL"))) {
    if (lines != SQL()) SetSQL(lines);
    return result;
  }
  if (n == QLatin1String("EXECSQL")) {
    // An open query throws here rather than running a statement.
    if (WrappedDataSet()->Active()) throw Exception(QStringLiteral("Príkaz nie je možné spustiť na otvorenom dotaze."));
    // A connection the user did not allow runs nothing.
    if (!DatabaseAgreed()) return result;
    // Parameters are bound in the caller's run, as an open does through BeforeOpening.
    BindParams(&run);
    WrappedDataSet()->ExecSQL();
  }
  return result;
}

void TrpFBQuery::ListProperties() {
  TrpFBDataset::ListProperties();
  const QStringList sets = rpComponentNames(rpDialogForm(), TDataSet::staticMetaObject, Report(), WrappedDataSet());
  // Each data set name serves as both the shown text and the stored value of a DataSource choice.
  AddEnumPropertyRec(QStringLiteral("DataSource"), sets.join(QLatin1Char(';')),
                     QVariant(QVariantList(sets.begin(), sets.end())));
  AddPropertyRec(QStringLiteral("Params"), ptEditor, [this] { EditParams(); });
  AddPropertyRec(QStringLiteral("SQL"), ptEditor, [this] { EditSQL(); });
  AddPropertyRec(QStringLiteral("SQL.Count"), 0);
}

// The master is applied only once the whole report is loaded, because the named data set may come
// later in the template.
void TrpFBQuery::AfterLoad() { AfterLoadWithMaster(QStringLiteral("DataSource")); }

// The field order must match SaveToStream exactly. Clearing StoredValues and ParamExpressions
// first keeps nothing from an earlier load, and the SQL is set before ReadParams because
// parameters exist only once the statement has made them.
void TrpFBQuery::LoadFromStream(TBinaryReader& stream) {
  TrpFBDataset::LoadFromStream(stream);
  StoredValues.Clear();
  ParamExpressions.Clear();
  StoreAndWrite(QStringLiteral("DataBase"), rpReadReportString(stream));
  WriteProperty(QStringLiteral("Filter"), rpReadReportString(stream));
  StoreAndWrite(QStringLiteral("DataSource"), rpReadReportString(stream));
  QStringList sql;
  rpReadReportMemo(stream, sql);
  SetSQL(sql);
  StoredActive = rpReadBoolean(stream); // opened by a build, not by loading
  ReadFields(stream);
  ReadParams(stream);
}

void TrpFBQuery::SaveToStream(TBinaryWriter& stream) {
  TrpFBDataset::SaveToStream(stream);
  // The database and data source are written by name through ReadProperty, so loading resolves
  // them again.
  rpWriteString(stream, rpValueToText(ReadProperty(QStringLiteral("DATABASE"))));
  rpWriteString(stream, WrappedDataSet()->Filter());
  rpWriteString(stream, rpValueToText(ReadProperty(QStringLiteral("DATASOURCE"))));
  rpWriteMemo(stream, SQL());
  rpWriteBoolean(stream, StoredActive);
  WriteFields(stream);
  WriteParams(stream);
}

void TrpFBQuery::WriteParams(TBinaryWriter& stream) {
  rpWriteCheckedWord(stream, ParamCount(), QStringLiteral("Počet parametrov dotazu „%1“").arg(Name));
  for (int i = 0; i < ParamCount(); ++i) {
    // A type outside the table is written as index 11, and on load the parameter keeps whatever
    // type the statement gave it.
    rpWriteCheckedWord(stream, rpParamTypeIndex(Param(i).DataType()), QStringLiteral("Typ parametra"));
    rpWriteWord(stream, IsExpressionParam(i) ? 1 : 0);
    rpWriteString(stream, GetParamExpression(i));
  }
}

void TrpFBQuery::ReadParams(TBinaryReader& stream) {
  const int count = rpReadWord(stream);
  // The whole block is read first, so a block that does not fit the
  // statement still leaves the stream at the record's next field.
  struct TEntry {
    int TypeIndex;
    bool Expression;
    QString Text;
  };
  QList<TEntry> entries;
  for (int i = 0; i < count; ++i) {
    TEntry entry;
    entry.TypeIndex = rpReadWord(stream);
    entry.Expression = rpReadWord(stream) == 1;
    entry.Text = rpReadReportString(stream);
    entries.append(entry);
  }
  // Entries are applied by position up to the shorter of the two lists, and an index of 11 or more
  // leaves the type unchanged. The flag is set before the text because SetParamExpression ignores
  // master parameters.
  for (int i = 0; i < entries.size() && i < ParamCount(); ++i) {
    const TEntry& entry = entries[i];
    if (entry.TypeIndex < kParamTypeCount) Param(i).SetDataType(rpParamTypeTable[entry.TypeIndex].Type);
    SetExpressionParam(i, entry.Expression);
    if (entry.Expression) SetParamExpression(i, entry.Text);
  }
  // More stored entries than parameters is an error, raised only after the matching ones are
  // applied and the stream is past the block. For example, three entries against two parameters
  // apply the first two and then throw. Fewer entries are accepted, and the remaining parameters
  // keep their current state.
  if (entries.size() > ParamCount())
    throw Exception(QStringLiteral("Dotaz %1 má uložených %2 parametrov, ale jeho príkaz len %3.")
                        .arg(Name)
                        .arg(entries.size())
                        .arg(ParamCount()));
}

// pLeft and pTop are always written; the Params collection is written only when there are
// parameters. The last ListEnd closes the whole property block.
QByteArray TrpFBQuery::PropertyData() const {
  TrpPropertyStream properties;
  properties.Name(QStringLiteral("pLeft"));
  properties.Integer(Left);
  properties.Name(QStringLiteral("pTop"));
  properties.Integer(Top);
  if (ParamCount() > 0) {
    properties.Name(QStringLiteral("Params"));
    properties.CollectionBegin();
    for (int i = 0; i < ParamCount(); ++i) {
      properties.ListBegin();
      properties.Name(QStringLiteral("Name"));
      properties.Text(Param(i).Name());
      properties.Name(QStringLiteral("DataType"));
      properties.Identifier(IBFieldTypeName(Param(i).DataType()));
      properties.Name(QStringLiteral("Expression"));
      properties.Text(GetParamExpression(i));
      properties.ListEnd();
    }
    properties.ListEnd();
  }
  properties.ListEnd();
  return properties.Bytes();
}

void TrpFBQuery::WriteXmlElement(QString& element) {
  TrpFBDataset::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("SQL.text"), SQL().join(QStringLiteral("\r\n")));
  // XML allows one attribute of a name: the common Propdata is replaced by one that also holds the parameters.
  if (ParamCount() == 0) return;
  // The offset of 11 is the length of the space, "Propdata=" and the opening quote. The cut
  // removes the whole attribute, leading space included, before the rebuilt one is appended as
  // uppercase hex.
  const qsizetype start = element.indexOf(QStringLiteral(" Propdata=\""));
  if (start < 0) return;
  const qsizetype end = element.indexOf(QLatin1Char('"'), start + 11);
  element.replace(start, end + 1 - start, QString());
  rpXmlAttribute(element, QStringLiteral("Propdata"), QString::fromLatin1(PropertyData().toHex().toUpper()));
}

void TrpFBQuery::EditSQL() {
  QStringList lines = SQL();
  // The statement changes only when the editor reports acceptance and the component has no modify
  // restriction; the designer is marked modified only in that case.
  if (!rpEditSQL(lines) || (Restrictions & rrModify)) return;
  SetSQL(lines);
  if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->SetModified(true);
}

void TrpFBQuery::EditParams() {
  if (ParamCount() == 0) return;
  struct TBackup {
    TIBFieldType Type;
    QVariant Value;
    bool Expression;
  };
  // Each parameter's type, value and flag, plus the expression table, are saved before the editor
  // runs. On cancel they are restored over the positions that still exist.
  QList<TBackup> backup;
  for (int i = 0; i < ParamCount(); ++i)
    backup.append({Param(i).DataType(), Param(i).Value(), Param(i).Bound()});
  const TrpVariables expressions = ParamExpressions;
  if (rpEditQueryParams(*this)) {
    if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->SetModified(true);
    return;
  }
  for (int i = 0; i < ParamCount() && i < backup.size(); ++i) {
    Param(i).SetDataType(backup[i].Type);
    Param(i).SetValue(backup[i].Value);
    Param(i).SetBound(backup[i].Expression);
  }
  ParamExpressions = expressions;
}
