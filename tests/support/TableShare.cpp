/*
 * Deals groups of a table's rows out to shares and reads the entry's share from VIMEK_TABLE_SHARE;
 * Takes relies on Index lying within 1..Of, which EntrysTableShare checks.
 */
#include "TableShare.h"
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <algorithm>

std::vector<bool> TTableShare::Takes(const std::vector<int>& rowsOfGroups) const {
  std::vector<long> rowsOfShares(size_t(Of), 0);
  std::vector<bool> taken(rowsOfGroups.size(), false);
  for (size_t group = 0; group < rowsOfGroups.size(); ++group) {
    // Ties go to the lowest share, since min_element returns the first least: groups {5, 3, 3}
    // over two shares end as [5, 6], so share 2 of 2 takes {false, true, true}.
    const auto least = std::min_element(rowsOfShares.begin(), rowsOfShares.end());
    *least += rowsOfGroups[group];
    taken[group] = least - rowsOfShares.begin() == Index - 1;
  }
  return taken;
}

std::optional<TTableShare> EntrysTableShare() {
  const QString named = qEnvironmentVariable("VIMEK_TABLE_SHARE");
  if (named.isEmpty()) return TTableShare{};
  const QRegularExpressionMatch share =
      QRegularExpression(QStringLiteral("^([1-9][0-9]*)/([1-9][0-9]*)$")).match(named);
  if (!share.hasMatch()) return std::nullopt;
  const TTableShare result{share.captured(1).toInt(), share.captured(2).toInt()};
  // The pattern already refuses zero and signs, so only k > n is left to refuse.
  if (result.Index > result.Of) return std::nullopt;
  return result;
}
