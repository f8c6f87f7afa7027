#pragma once
#include <QtCore/QStringList>
#include <memory>

class QDataStream;
class TrpScratchFile;

// The texts the workbook export gives its sheet's cells (the array the
// spreadsheet takes as one range's value), a row at a time from the first.
// The rows go to a scratch file as they come, so that a long report's texts
// do not stay in memory; they are read back once, in the same order.
class TRpCellTexts {
public:
  TRpCellTexts();
  ~TRpCellTexts();
  TRpCellTexts(TRpCellTexts&&) noexcept;
  TRpCellTexts& operator=(TRpCellTexts&&) noexcept;

  void AppendRow(const QStringList& texts);
  int RowCount() const { return rows_; }
  // Reading starts (again) at the first row; no row can be appended after.
  void Rewind();
  // The next row read; an empty list after the last.
  QStringList NextRow();

private:
  std::unique_ptr<TrpScratchFile> file_;
  std::unique_ptr<QDataStream> stream_;
  int rows_ = 0, read_ = 0;
  bool reading_ = false;
};
