/*
 * Streams an export's text into a durable file as UTF-8. Append gathers text in a reserved buffer
 * and writes it out when the next text would overflow it, while a text longer than a whole piece
 * goes straight to the encoder. Commit must come last: it writes the rest and hands the file to
 * its TExportFiles to finish. A short write raises an Exception naming the file.
 */
#include "reports/export/rpStreamedFile.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"

TrpStreamedFile::TrpStreamedFile(TExportFiles& files, const QString& fileName)
    : files_(files), name_(fileName), file_(files.Create(fileName)) {
  text_.reserve(kPieceSize);
}

TrpStreamedFile::~TrpStreamedFile() = default;

void TrpStreamedFile::Append(QStringView text) {
  if (text_.size() + text.size() > kPieceSize) WriteGathered();
  if (text.size() > kPieceSize)
    WriteUtf8(text);
  else
    text_.append(text);
}

void TrpStreamedFile::WriteGathered() {
  WriteUtf8(text_);
  text_.truncate(0); // keeps its room for the next piece
}

void TrpStreamedFile::WriteUtf8(QStringView text) {
  // Gathered texts are whole, so no character is cut between two pieces.
  const qsizetype room = encoder_.requiredSpace(text.size());
  // The byte buffer only grows, so one allocation serves later pieces of the same or smaller size.
  if (utf8_.size() < room) utf8_.resize(room);
  const qsizetype size = encoder_.appendToBuffer(utf8_.data(), text) - utf8_.data();
  if (file_->write(utf8_.constData(), size) != size) Fail();
}

void TrpStreamedFile::Commit() {
  WriteGathered();
  files_.Finish(*file_);
}

void TrpStreamedFile::Fail() const { throw Exception(FileWriteFailure(name_, file_->Error())); }
