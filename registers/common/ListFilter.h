#pragma once
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>

struct TListQuery;

// What a list's filter panel holds, as typed values a register's query module
// turns into conditions on its own aliases. A value not given filters nothing.

// A range of a filter; a bound not given is none.
template <class T> struct TFilterRange { std::optional<T> From, To; };
using TDateRange = TFilterRange<QDate>;
using TNumberRange = TFilterRange<qint64>;

// Adds `column`=:`param` with the value bound.
void WhereEquals(TListQuery& q, const QString& column, const QString& param, const std::optional<int>& value);
void WhereEquals(TListQuery& q, const QString& column, const QString& param, const std::optional<QString>& value);
void WhereEquals(TListQuery& q, const QString& column, const QString& param, const std::optional<double>& value);
// Adds `column` containing :`param` (the server ignores letter case) unless
// `text` is blank; the text is bound as typed.
void WhereContains(TListQuery& q, const QString& column, const QString& param, const QString& text);
// Adds a range condition on `column`: both bounds as a between (a reversed
// range read the right way round), else the one bound given. The bounds are
// bound as `param`_OD and `param`_DO, so that two ranges of one list apply
// together.
void WhereInRange(TListQuery& q, const QString& column, const QString& param, const TDateRange& range);
void WhereInRange(TListQuery& q, const QString& column, const QString& param, const TNumberRange& range);
