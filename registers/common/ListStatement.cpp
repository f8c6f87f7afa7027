/*
 * Builds the SQL text and bound values of one list refresh. A TListStatement keeps what a query
 * module fixed once (the select, key, year column, sort expressions and grouping). Render combines
 * it with one TListRequest into a TListQuery, adding lines in a fixed order: conditions, then
 * grouping, then order by. Conditions go through TListQuery::Where, which picks "where" or "and".
 */
#include "registers/common/ListStatement.h"
#include "registers/common/ListDelete.h"

namespace {

QString DirectionWord(TSortDirection direction) {
  switch (direction) {
  case TSortDirection::Ascending:
    return QStringLiteral(" ASC");
  case TSortDirection::Descending:
    return QStringLiteral(" DESC");
  case TSortDirection::Unchosen:
    break;
  }
  return {};
}

// The keys are integers, written as numbers: no text of the user's reaches the statement.
QString KeyList(const QList<int>& keys) {
  QStringList numbers;
  numbers.reserve(keys.size());
  for (const int key : keys)
    numbers.append(QString::number(key));
  return numbers.join(QLatin1Char(','));
}

} // namespace

// Example with Descending: "a.sektor,coalesce(a.cips,0)" becomes "a.sektor DESC,coalesce(a.cips,0)
// DESC". Depth rises at each "(", so the comma inside coalesce gets no word; Unchosen returns the
// expression unchanged.
QString DirectedSort(const QString& expression, TSortDirection direction) {
  const QString word = DirectionWord(direction);
  if (word.isEmpty()) return expression;
  // Commas inside parentheses belong to their term ("coalesce(a.cips,0)").
  QString result;
  int depth = 0;
  for (const QChar c : expression) {
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')')) --depth;
    if (c == QLatin1Char(',') && depth == 0) result += word;
    result += c;
  }
  return result + word;
}

QString JoinedTextsSql(const QStringList& columns, const QString& separator) {
  // Each present part brings its separator before it; the first is cut off.
  const QString quoted = QString(separator).replace(QLatin1Char('\''), QStringLiteral("''"));
  QStringList parts;
  for (const QString& column : columns)
    parts << QStringLiteral("case when coalesce(trim(%1),'')='' then '' else '%2'||trim(%1) end").arg(column, quoted);
  // Every present part starts with the separator, so substring from its length plus one drops the
  // first one. With " " that is "from 2", turning " Novák Ján" into "Novák Ján". The separator is
  // written inside an SQL quoted literal, which is why its single quotes are doubled above.
  return QStringLiteral("substring(%1 from %2)").arg(parts.join(QStringLiteral("||"))).arg(separator.size() + 1);
}

void TListQuery::Where(const QString& condition) {
  // Only HasWhere decides the keyword; lines appended straight to Lines never set it.
  Lines.append((HasWhere ? QStringLiteral("and ") : QStringLiteral("where ")) + condition);
  HasWhere = true;
}

TListStatement::TListStatement(std::function<void(TListQuery&)> select, QString keyColumn)
    : select_(std::move(select)), keyColumn_(std::move(keyColumn)) {}

TListStatement::TListStatement(QStringList select, QString keyColumn)
    : TListStatement([lines = std::move(select)](TListQuery& q) { q.Lines.append(lines); }, std::move(keyColumn)) {}

TListStatement& TListStatement::PerYear(QString column) {
  yearColumn_ = std::move(column);
  return *this;
}

TListStatement& TListStatement::SortBy(std::initializer_list<TSortColumn> columns) {
  // Each call appends, so repeated calls extend the list; SortExpression returns the first pair
  // whose id matches.
  for (const TSortColumn& c : columns)
    sorts_.append({QString::fromLatin1(c.Column), QString::fromLatin1(c.Expression)});
  return *this;
}

TListStatement& TListStatement::GroupedBy(QString grouping, QString defaultOrder) {
  grouping_ = std::move(grouping);
  defaultOrder_ = std::move(defaultOrder);
  return *this;
}

QString TListStatement::SortExpression(const QString& column) const {
  for (const auto& [id, expression] : sorts_)
    if (id.compare(column, Qt::CaseInsensitive) == 0) return expression;
  return {};
}

QStringList TListStatement::SortColumns() const {
  QStringList ids;
  for (const auto& sort : sorts_)
    ids.append(sort.first);
  return ids;
}

QString TListStatement::OrderBy(const TListRequest& request) const {
  QStringList order;
  for (const QString& column : request.SortColumns)
    if (const QString expression = SortExpression(column); !expression.isEmpty())
      order.append(DirectedSort(expression, request.Direction));
  // When no requested column sorts here, the default order takes the direction, or the key column
  // does when no default was given.
  if (order.isEmpty()) return DirectedSort(defaultOrder_.isEmpty() ? keyColumn_ : defaultOrder_, request.Direction);
  return order.join(QLatin1Char(','));
}

TListQuery TListStatement::Render(const TListRequest& request) const {
  TListQuery query;
  if (select_) select_(query);
  // A delete tells a row another workstation changed since this load.
  if (grouping_.isEmpty() && !request.VersionsOf.isEmpty()) AddRowVersion(query.Lines, request.VersionsOf, keyColumn_);
  if (!yearColumn_.isEmpty()) {
    query.Where(yearColumn_ + QStringLiteral("=:ROK"));
    query.Params.insert(QStringLiteral("ROK"), request.Year);
  }
  // Marked keys {12,7} with key column a.jedin give "a.jedin in (12,7)".
  if (!request.MarkedKeys.isEmpty())
    query.Where(keyColumn_ + QStringLiteral(" in (") + KeyList(request.MarkedKeys) + QLatin1Char(')'));
  // The filter runs after the statement's own conditions, so its Where calls continue with "and".
  if (request.Filter) request.Filter(query);
  // The grouping comes after every condition and before the order by, as SQL requires.
  if (!grouping_.isEmpty()) query.Add(grouping_);
  query.Add(QStringLiteral("order by"));
  query.Add(OrderBy(request));
  return query;
}
