#pragma once
#include <optional>
#include <vector>

// A long table of cases run as several CTest entries side by side, each
// over a share of its rows: the entry's VIMEK_TABLE_SHARE ("2/3", the second
// share of three) names the share; without it the test runs the whole table.
struct TTableShare {
  int Index = 1; // from 1
  int Of = 1;

  bool Whole() const { return Of == 1; }
  // Which of the groups of rows this share runs, each group (rows that
  // depend on each other) whole: the groups are dealt out in turn, each to
  // the share with the fewest rows so far, so that the shares take about
  // as long.
  std::vector<bool> Takes(const std::vector<int>& rowsOfGroups) const;
};

// The share the entry names; the whole table where it names none, nothing
// where VIMEK_TABLE_SHARE is not "k/n" with 1 <= k <= n.
std::optional<TTableShare> EntrysTableShare();
