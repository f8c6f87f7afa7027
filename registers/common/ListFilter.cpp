/*
 * Turns a filter panel's typed values into where conditions and bound parameters of a TListQuery.
 * Each public overload forwards to one of two templates, and those add nothing for an absent
 * value, so a register can call them for every control without checking first.
 */
#include "registers/common/ListFilter.h"
#include "registers/common/ListPattern.h"
#include <QtCore/QVariant>
#include <utility>

namespace {
template <class T>
void AddEquals(TListQuery& q, const QString& column, const QString& param, const std::optional<T>& value) {
  if (!value) return;
  q.Where(column + QStringLiteral("=:") + param);
  q.Params.insert(param, QVariant::fromValue(*value));
}

template <class T> void AddRange(TListQuery& q, const QString& column, const QString& param, TFilterRange<T> range) {
  const QString fromName = param + QStringLiteral("_OD"), toName = param + QStringLiteral("_DO");
  if (range.From && range.To) {
    // Swapping the optionals keeps each bound with its own name: From 10, To 3 gives `between
    // :X_OD and :X_DO` with X_OD bound to 3 and X_DO bound to 10.
    if (*range.To < *range.From) std::swap(range.From, range.To);
    q.Where(column + QStringLiteral(" between :") + fromName + QStringLiteral(" and :") + toName);
  } else if (range.From) {
    q.Where(column + QStringLiteral(">=:") + fromName);
  } else if (range.To) {
    q.Where(column + QStringLiteral("<=:") + toName);
  }
  // Parameters are bound after the condition is chosen, from the bounds as swapped, so each name
  // in the added text has its value.
  if (range.From) q.Params.insert(fromName, QVariant::fromValue(*range.From));
  if (range.To) q.Params.insert(toName, QVariant::fromValue(*range.To));
}
} // namespace

void WhereEquals(TListQuery& q, const QString& column, const QString& param, const std::optional<int>& value) {
  AddEquals(q, column, param, value);
}

void WhereEquals(TListQuery& q, const QString& column, const QString& param, const std::optional<QString>& value) {
  AddEquals(q, column, param, value);
}

void WhereEquals(TListQuery& q, const QString& column, const QString& param, const std::optional<double>& value) {
  AddEquals(q, column, param, value);
}

void WhereContains(TListQuery& q, const QString& column, const QString& param, const QString& text) {
  // Only whitespace counts as blank: "  " adds nothing, while " ab" is bound with its leading
  // space.
  if (text.trimmed().isEmpty()) return;
  q.Where(column + QStringLiteral(" containing :") + param);
  q.Params.insert(param, text);
}

void WhereInRange(TListQuery& q, const QString& column, const QString& param, const TDateRange& range) {
  AddRange(q, column, param, range);
}

void WhereInRange(TListQuery& q, const QString& column, const QString& param, const TNumberRange& range) {
  AddRange(q, column, param, range);
}
