/*
 * Rows are serialized with QDataStream and appended to a scratch file, then read back one after
 * another through a stream kept over the same file. All writing must finish before reading starts.
 */
#include "reports/export/rpCellTexts.h"
#include "reports/export/rpScratchFile.h"
#include <QtCore/QDataStream>

TRpCellTexts::TRpCellTexts()
    : file_(std::make_unique<TrpScratchFile>()), stream_(std::make_unique<QDataStream>(&file_->File())) {}

TRpCellTexts::~TRpCellTexts() = default;
TRpCellTexts::TRpCellTexts(TRpCellTexts&&) noexcept = default;
TRpCellTexts& TRpCellTexts::operator=(TRpCellTexts&&) noexcept = default;

void TRpCellTexts::AppendRow(const QStringList& texts) {
  if (reading_) TrpScratchFile::Fail();
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << texts;
  file_->Append(bytes);
  ++rows_;
}

void TRpCellTexts::Rewind() {
  if (!file_->File().seek(0)) TrpScratchFile::Fail();
  reading_ = true;
  read_ = 0;
}

QStringList TRpCellTexts::NextRow() {
  if (!reading_) Rewind();
  QStringList texts;
  // rows_ bounds the reading, so past the last row an empty list comes back without touching the
  // stream.
  if (read_ >= rows_) return texts;
  *stream_ >> texts;
  if (stream_->status() != QDataStream::Ok) TrpScratchFile::Fail();
  ++read_;
  return texts;
}
