/*
 * Builds the SQL text and bound values of each lookup statement from a fluent description: table,
 * shown column, key columns, condition, order, distinct flag and match mode. It also builds the
 * test that no other row carries a text. Each builder starts its lines with the select list from
 * Columns and adds its own search clause. It then hands the lines to Finish, which adds the stored
 * condition with "where" or "and" and the order when asked. Finish also joins the lines with
 * newlines and records the key slots that map result columns to key indexes. Number matching
 * parses the typed text first and marks the statement not runnable when the text is no number.
 */
#include "db/LookupSource.h"

namespace {

// The text of a typed number ("12", "12,5") as a number, or nothing.
QVariant NumberOf(const QString& text) {
  QString number = text.trimmed();
  // A decimal comma becomes a point, so "12,5" parses as 12.5.
  number.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  // The whole-number parse comes first, so "12" binds as an integer rather than as 12.0.
  const qlonglong whole = number.toLongLong(&ok);
  if (ok) return whole;
  const double fraction = number.toDouble(&ok);
  // Text such as "abc" fails both parses and gives an invalid QVariant, which callers turn into
  // Runnable false.
  return ok ? QVariant(fraction) : QVariant();
}

// A comparison that ignores case the way the server's Czech collation does;
// the text parameter needs a known character set and length for it.
QString CollatedEquals(const QString& column, const QString& param, const QString& text) {
  // The cast length is at least 1, so an empty text still gives varchar(1), while "Novák" gives
  // varchar(5).
  const QString length = QString::number(qMax<qsizetype>(1, text.size()));
  return QStringLiteral("Upper(") + column + QStringLiteral(" COLLATE PXW_CSY)=Upper(cast(:") + param +
         QStringLiteral(" as varchar(") + length + QStringLiteral(") character set WIN1250) COLLATE PXW_CSY)");
}

QString WhereOrAnd(bool hasWhere) { return hasWhere ? QStringLiteral("and ") : QStringLiteral("where "); }

} // namespace

TLookupSource::TLookupSource(QString table, QString shownColumn, QString keyColumn)
    : table_(std::move(table)), shown_(std::move(shownColumn)) {
  // The constructor's key column takes slot 0, the first of the nine.
  keys_[0] = std::move(keyColumn);
}

TLookupSource& TLookupSource::From(QString table) {
  table_ = std::move(table);
  return *this;
}

TLookupSource& TLookupSource::Showing(QString column) {
  shown_ = std::move(column);
  return *this;
}

TLookupSource& TLookupSource::Key(int index, const QString& column) {
  // The index is not checked: it must be 0..8 to stay inside keys_.
  keys_[size_t(index)] = column;
  return *this;
}

TLookupSource& TLookupSource::Where(TSqlCondition condition) {
  where_ = std::move(condition);
  return *this;
}

TLookupSource& TLookupSource::OrderBy(QString order) {
  orderBy_ = std::move(order);
  return *this;
}

TLookupSource& TLookupSource::Distinct(bool on) {
  distinct_ = on;
  return *this;
}

TLookupSource& TLookupSource::Match(TLookupMatch match) {
  match_ = match;
  return *this;
}

QString TLookupSource::Columns() const {
  // The shown column comes first, then each set key column in slot order, skipping empty slots:
  // keys in slots 0 and 3 give "shown,key0,key3".
  QString list = shown_;
  for (const QString& key : keys_)
    if (!key.isEmpty()) list += QLatin1Char(',') + key;
  return list;
}

std::vector<int> TLookupSource::KeySlots() const {
  std::vector<int> set;
  // Slots come in the same order as Columns lists the keys, so position i here names result column
  // i + 1.
  for (size_t i = 0; i < keys_.size(); ++i)
    if (!keys_[i].isEmpty()) set.push_back(int(i));
  return set;
}

void TLookupSource::Finish(QStringList& lines, TLookupStatement& statement, bool hasWhere, bool ordered) const {
  if (!where_.IsEmpty()) {
    // The builder's own clauses come first, so hasWhere decides whether the condition opens the
    // where clause or extends it.
    lines.append(WhereOrAnd(hasWhere) + where_.Text);
    statement.Params.insert(where_.Params);
  }
  // Equal passes ordered false; every other builder that calls Finish gets "order by" whenever an
  // order is set.
  if (ordered && !orderBy_.isEmpty()) lines.append(QStringLiteral("order by ") + orderBy_);
  statement.Sql = lines.join(QLatin1Char('\n'));
  statement.KeySlots = KeySlots();
}

TLookupStatement TLookupSource::Completion(const QString& text) const {
  // The server folds the typed text exactly as its triggers fill the shadow
  // columns, so the program keeps no second copy of the folding.
  const QString searched = match_ == TLookupMatch::Shadow
                               ? QString(shown_ + QStringLiteral("_X"))
                               : QString(QStringLiteral("UpperQPL2(") + shown_ + QLatin1Char(')'));
  TLookupStatement statement;
  // "where" closes the from line and the search follows on its own line, so Finish is told a where
  // exists. First 1 together with the list order yields the first match in that order.
  QStringList lines{QStringLiteral("Select First 1 ") + Columns(),
                    QStringLiteral("from ") + table_ + QStringLiteral(" where"),
                    searched + QStringLiteral(" starting UpperQPL2(:DATA)")};
  // The text is bound raw; UpperQPL2 folds it on the server inside the SQL.
  statement.Params.insert(QStringLiteral("DATA"), text);
  Finish(lines, statement, true, true);
  return statement;
}

TLookupStatement TLookupSource::List(const QString& typed) const {
  TLookupStatement statement;
  QStringList lines{QStringLiteral("Select")};
  if (distinct_) lines.append(QStringLiteral("Distinct"));
  lines.append(Columns());
  lines.append(QStringLiteral("from ") + table_);
  bool hasWhere = false;
  // A leading "*" switches to containing: "*ryb*kap" binds DATA1 = "ryb" and DATA2 = "kap", and
  // each row must contain both.
  if (typed.startsWith(QLatin1Char('*'))) {
    QString column = QStringLiteral("UpperQPL2(") + shown_ + QLatin1Char(')');
    // Shadow searches the shadow column and Number the bare column; otherwise the shown column is
    // folded by the server.
    if (match_ == TLookupMatch::Shadow)
      column = shown_ + QStringLiteral("_x");
    else if (match_ == TLookupMatch::Number)
      column = shown_;
    int number = 0;
    for (const QString& piece : typed.split(QLatin1Char('*'), Qt::SkipEmptyParts)) {
      const QString part = piece.trimmed();
      // Blank pieces are skipped before a number is taken, so "* a * * b" still binds only DATA1
      // and DATA2. A lone "*" adds no clause and lists every row.
      if (part.isEmpty()) continue;
      const QString param = QStringLiteral("DATA") + QString::number(++number);
      lines.append(WhereOrAnd(hasWhere) + column + QStringLiteral(" containing UpperQPL2(:") + param +
                   QLatin1Char(')'));
      statement.Params.insert(param, part);
      // After the first clause, later pieces join with "and".
      hasWhere = true;
    }
  } else if (!typed.isEmpty()) {
    // Prefix search on the same column choice. Number compares the column with the unfolded text.
    if (match_ == TLookupMatch::Shadow)
      lines.append(QStringLiteral("where ") + shown_ + QStringLiteral("_x starting UpperQPL2(:DATA)"));
    else if (match_ == TLookupMatch::Number)
      lines.append(QStringLiteral("where ") + shown_ + QStringLiteral(" starting :DATA"));
    else
      lines.append(QStringLiteral("where UpperQPL2(") + shown_ + QStringLiteral(") starting UpperQPL2(:DATA)"));
    statement.Params.insert(QStringLiteral("DATA"), typed);
    hasWhere = true;
  }
  Finish(lines, statement, hasWhere, true);
  return statement;
}

TLookupStatement TLookupSource::Equal(const QString& text) const {
  TLookupStatement statement;
  QStringList lines{QStringLiteral("Select ") + Columns(), QStringLiteral("from ") + table_};
  if (match_ == TLookupMatch::Shadow) {
    lines.append(QStringLiteral("where ") + shown_ + QStringLiteral("_X=UpperQPL2(:SWHERE)"));
    statement.Params.insert(QStringLiteral("SWHERE"), text);
  } else if (match_ == TLookupMatch::Number) {
    // The shown column is cast to numeric(18,4) and compared with the parsed number. For text that
    // is no number Runnable is false, and Read returns no rows without running it.
    lines.append(QStringLiteral("where Cast(") + shown_ + QStringLiteral(" as numeric(18,4))=:SWHERE"));
    const QVariant number = NumberOf(text);
    statement.Runnable = number.isValid();
    statement.Params.insert(QStringLiteral("SWHERE"), number);
  } else {
    lines.append(QStringLiteral("where ") + CollatedEquals(shown_, QStringLiteral("SWHERE"), text));
    statement.Params.insert(QStringLiteral("SWHERE"), text);
  }
  // Ordered is false because the caller picks among the matches itself.
  Finish(lines, statement, true, false);
  return statement;
}

TLookupStatement TLookupSource::ByKeys(const std::vector<int>& keyIndexes, const QVariantList& values,
                                       bool firstOnly) const {
  TLookupStatement statement;
  QStringList lines{(firstOnly ? QStringLiteral("Select First 1 ") : QStringLiteral("Select ")) + Columns(),
                    QStringLiteral("from ") + table_};
  for (size_t i = 0; i < keyIndexes.size(); ++i) {
    // The first value is SKEYVALUE, later ones SKEYVALUE2, SKEYVALUE3 and so on. Keys {0, 2} with
    // values {5, 7} give "Where key0=:SKEYVALUE and key2=:SKEYVALUE2".
    const QString param = QStringLiteral("SKEYVALUE") + (i == 0 ? QString() : QString::number(i + 1));
    lines.append((i == 0 ? QStringLiteral("Where ") : QStringLiteral("and ")) + keys_[size_t(keyIndexes[i])] +
                 QStringLiteral("=:") + param);
    // QList::value gives a default-constructed QVariant when values is shorter than keyIndexes.
    statement.Params.insert(param, values.value(int(i)));
  }
  // With no key indexes there is no where yet, so the condition opens it.
  Finish(lines, statement, !keyIndexes.empty(), true);
  return statement;
}

TLookupStatement TLookupSource::First() const {
  TLookupStatement statement;
  QStringList lines{QStringLiteral("Select First 1 ") + Columns(), QStringLiteral("from ") + table_};
  Finish(lines, statement, false, true);
  return statement;
}

TLookupStatement TLookupSource::AnyRow() const {
  // The table itself, not the condition: a condition that leaves nothing
  // has its own reason, which the dialog names.
  TLookupStatement statement;
  // Built without Finish, so neither the condition nor the order applies and Params stays empty.
  statement.Sql = QStringLiteral("Select first 1 ") + Columns() + QStringLiteral(" from ") + table_;
  statement.KeySlots = KeySlots();
  return statement;
}

TLookupStatement TUniqueTextTest::Statement(const QString& text, const QVariant& ownKey,
                                            const QVariant& chosenKey) const {
  TLookupStatement statement;
  QStringList lines{QStringLiteral("Select first 1 ") + OwnKeyColumn + QStringLiteral(" from ") + Table +
                    QStringLiteral(" where ") + OwnKeyColumn + QStringLiteral("<>:KEY")};
  // An invalid own key binds 0, so only a row whose key is 0 is skipped.
  statement.Params.insert(QStringLiteral("KEY"), ownKey.isValid() ? ownKey.toLongLong() : 0);
  // A chosen key column takes precedence over the match mode, and the chosen key is bound as text.
  if (!ChosenKeyColumn.isEmpty()) {
    lines.append(QStringLiteral("and ") + ChosenKeyColumn + QStringLiteral("=:VALUE"));
    statement.Params.insert(QStringLiteral("VALUE"), chosenKey.toString());
  } else if (Match == TLookupMatch::Shadow) {
    lines.append(QStringLiteral("and ") + TextColumn + QStringLiteral("_X=UpperQPL2(:VALUE)"));
    statement.Params.insert(QStringLiteral("VALUE"), text);
  } else if (Match == TLookupMatch::Number) {
    lines.append(QStringLiteral("and ") + TextColumn + QStringLiteral("=:VALUE"));
    const QVariant number = NumberOf(text);
    statement.Runnable = number.isValid();
    statement.Params.insert(QStringLiteral("VALUE"), number);
  } else {
    lines.append(QStringLiteral("and ") + CollatedEquals(TextColumn, QStringLiteral("VALUE"), text));
    statement.Params.insert(QStringLiteral("VALUE"), text);
  }
  if (!Additional.IsEmpty()) {
    // The extra text is appended as it stands, with no "and" added, so it must bring its own
    // connective.
    lines.append(Additional.Text);
    statement.Params.insert(Additional.Params);
  }
  // There is no order and no KeySlots; the single result column is the other row's key.
  statement.Sql = lines.join(QLatin1Char('\n'));
  return statement;
}
