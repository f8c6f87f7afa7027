#pragma once
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

// The record numbers of a record set's rows, in row order. Most tables show
// every record in record order: rows that are records 1, 2, 3 ... from the
// first are only counted, so that opening a large table writes no list (a
// list of a million rows is 4 MB of fresh memory, and each of its pages a
// page fault); the rows after the first that breaks the run are listed.
class TXbRows {
public:
  int size() const { return counted_ + int(listed_.size()); }
  bool empty() const { return size() == 0; }
  // Inline: every value read by row asks it.
  int operator[](int row) const { return row < counted_ ? row + 1 : listed_[std::size_t(row - counted_)]; }
  // The row of a record among the counted rows; -1 when it is not one of them.
  int CountedRow(int recNo) const { return recNo >= 1 && recNo <= counted_ ? recNo - 1 : -1; }
  // Whether every row is counted: the rows are the records 1 to size().
  bool AllCounted() const { return listed_.empty(); }
  // Calls take(row, recNo) for every row in turn.
  template <typename Take> void ForEach(Take take) const {
    for (int row = 0; row < counted_; ++row)
      take(row, row + 1);
    for (std::size_t i = 0; i < listed_.size(); ++i)
      take(counted_ + int(i), listed_[i]);
  }
  void push_back(int recNo) {
    if (listed_.empty() && recNo == counted_ + 1)
      ++counted_;
    else
      listed_.push_back(recNo);
  }
  // Room for `rows` listed rows, taken only as they are listed.
  void reserve(int rows) { listed_.reserve(std::size_t(std::max(rows, 0))); }
  void clear() {
    counted_ = 0;
    listed_.clear();
  }
  void erase(int row) {
    if (row >= counted_) {
      listed_.erase(listed_.begin() + (row - counted_));
      return;
    }
    // The counted rows after it are listed from now on.
    std::vector<int> rest(std::size_t(counted_ - row - 1));
    std::iota(rest.begin(), rest.end(), row + 2);
    listed_.insert(listed_.begin(), rest.begin(), rest.end());
    counted_ = row;
  }

private:
  int counted_ = 0;
  std::vector<int> listed_;
};
