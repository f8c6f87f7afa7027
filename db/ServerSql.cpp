/*
 * Builds statement texts for the database server from schema names: keys taken from generators,
 * generators set, names from the catalogue written out, row versions and update-or-insert
 * statements. Names pasted in bare pass CheckedName, which throws EIBError unless the name is one
 * letter followed by at most 62 letters, digits, underscores or dollar signs. Names read from the
 * catalogue are quoted instead, or left bare only when plain, upper-case and not reserved.
 * TakeNextKey runs SelectNextKey on the given query and reads its single column.
 */
#include "db/ServerSql.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace {
// The words the server refuses as bare names.
bool IsReservedWord(const QString& name) {
  // Built once, on the first call, from one space-separated list; contains is case-sensitive, so
  // only upper-case spellings match, as NameAsWritten's pattern admits nothing else.
  static const QSet<QString> words = [] {
    const QString list = QStringLiteral(
        "ADD ADMIN ALL ALTER AND ANY AS AT AVG BEGIN BETWEEN BIGINT BIT_LENGTH BLOB BOOLEAN BOTH BY CASE CAST CHAR "
        "CHAR_LENGTH CHARACTER CHARACTER_LENGTH CHECK CLOSE COLLATE COLUMN COMMIT CONNECT CONSTRAINT CORR COUNT "
        "COVAR_POP COVAR_SAMP CREATE CROSS CURRENT CURRENT_CONNECTION CURRENT_DATE CURRENT_ROLE CURRENT_TIME "
        "CURRENT_TIMESTAMP CURRENT_TRANSACTION CURRENT_USER CURSOR DATE DAY DEC DECIMAL DECLARE DEFAULT DELETE "
        "DELETING DETERMINISTIC DISCONNECT DISTINCT DOUBLE DROP ELSE END ESCAPE EXECUTE EXISTS EXTERNAL EXTRACT FALSE "
        "FETCH FILTER FLOAT FOR FOREIGN FROM FULL FUNCTION GDSCODE GLOBAL GRANT GROUP HAVING HOUR IN INDEX INNER "
        "INSENSITIVE INSERT INSERTING INT INTEGER INTO IS JOIN LEADING LEFT LIKE LONG LOWER MAX MERGE MIN MINUTE "
        "MONTH NATIONAL NATURAL NCHAR NO NOT NULL NUMERIC OCTET_LENGTH OF OFFSET ON ONLY OPEN OR ORDER OUTER OVER "
        "PARAMETER PLAN POSITION POST_EVENT PRECISION PRIMARY PROCEDURE RDB$DB_KEY RDB$RECORD_VERSION REAL "
        "RECORD_VERSION RECREATE RECURSIVE REFERENCES REGR_AVGX REGR_AVGY REGR_COUNT REGR_INTERCEPT REGR_R2 "
        "REGR_SLOPE REGR_SXX REGR_SXY REGR_SYY RELEASE RETURN RETURNING_VALUES RETURNS REVOKE RIGHT ROLLBACK ROW "
        "ROW_COUNT ROWS SAVEPOINT SCROLL SECOND SELECT SENSITIVE SET SIMILAR SMALLINT SOME SQLCODE SQLSTATE START "
        "STDDEV_POP STDDEV_SAMP SUM TABLE THEN TIME TIMESTAMP TO TRAILING TRIGGER TRIM TRUE UNION UNIQUE UNKNOWN "
        "UPDATE UPDATING UPPER USER USING VALUE VALUES VAR_POP VAR_SAMP VARCHAR VARIABLE VARYING VIEW WHEN WHERE "
        "WHILE WITH YEAR");
    const QStringList split = list.split(u' ');
    return QSet<QString>(split.begin(), split.end());
  }();
  return words.contains(name);
}
} // namespace

namespace ServerSql {

const QString& CheckedName(const QString& name) {
  // Allows 1 to 63 characters; the same reference comes back, so the check can sit inline inside
  // an arg call.
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
  if (!identifier.match(name).hasMatch())
    throw EIBError(QStringLiteral("Neplatný názov v príkaze SQL: \"%1\".").arg(name));
  return name;
}

QString NextKey(const QString& generator) { return QStringLiteral("gen_id(%1,1)").arg(CheckedName(generator)); }

QString SelectNextKey(const QString& generator) {
  return QStringLiteral("select ") + NextKey(generator) + QStringLiteral(" from rdb$database");
}

QString ResetGenerator(const QString& generator) {
  // gen_id(g, 0) reads the value unchanged, and adding its negation brings it to 0 in one call: at
  // 41 the step is -41, so the next gen_id(g,1) yields 1.
  return QStringLiteral("select gen_id(%1, -gen_id(%1, 0)) from rdb$database").arg(CheckedName(generator));
}

QString QuotedName(const QString& catalogueName) {
  // Each embedded quote is doubled: a"b becomes "a""b".
  return QLatin1Char('"') + QString(catalogueName).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString NameAsWritten(const QString& catalogueName) {
  static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
  // ORDERS stays bare, while Orders and ORDER (reserved) become "Orders" and "ORDER".
  return plain.match(catalogueName).hasMatch() && !IsReservedWord(catalogueName) ? catalogueName
                                                                                 : QuotedName(catalogueName);
}

QString SetGenerator(const QString& catalogueName, qint64 value) {
  // The step is value minus the current value: for value 100 at 41 it adds 59. The name is quoted,
  // not checked.
  return QStringLiteral("select gen_id(%1, %2 - gen_id(%1, 0)) from rdb$database")
      .arg(QuotedName(catalogueName))
      .arg(value);
}

QString RowVersion(const QString& alias) {
  const QString column = QStringLiteral("rdb$record_version");
  // An empty alias gives the bare column; otherwise the alias is checked first.
  return alias.isEmpty() ? column : CheckedName(alias) + QLatin1Char('.') + column;
}

QString UpdateOrInsert(const QString& table, const QStringList& columns, const QString& keyColumn) {
  QStringList values;
  for (const QString& column : columns)
    values.append(QLatin1Char(':') + CheckedName(column));
  // Table T, columns ID,NAME and key ID give "update or insert into T (ID,NAME) values (:ID,:NAME)
  // matching (ID)"; a bad column throws while the values are built.
  return QStringLiteral("update or insert into %1 (%2)\nvalues (%3)\nmatching (%4)")
      .arg(CheckedName(table), columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), CheckedName(keyColumn));
}

} // namespace ServerSql

int TakeNextKey(TIBQuery& query, const QString& generator) {
  query.SetSQL(ServerSql::SelectNextKey(generator));
  query.Open();
  // The select yields one row of one column, read before Close.
  const int key = query.FieldByNumber(0).AsInteger();
  query.Close();
  return key;
}
