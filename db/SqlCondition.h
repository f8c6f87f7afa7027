#pragma once
#include <QtCore/QString>
#include <QtCore/QVariantMap>

// A condition of a statement with the values it binds: the text names each
// value as a ":NAME" parameter and never holds a value itself. A fixed
// condition without values converts from its text.
struct TSqlCondition {
  QString Text;
  QVariantMap Params;

  TSqlCondition() = default;
  TSqlCondition(QString text, QVariantMap params = {}) : Text(std::move(text)), Params(std::move(params)) {}
  bool IsEmpty() const { return Text.trimmed().isEmpty(); }
};

// The word that joins a further condition to a statement's text, in blanks:
// the alternative (" and ") once the upper-cased text holds the keyword as
// often as `occurrence` says (plain substring search), else the keyword
// (" where ").
QString SqlWhereOrAnd(const QString& sql, const QString& keyword = QStringLiteral("where"),
                      const QString& alternative = QStringLiteral("and"), int occurrence = 1);
