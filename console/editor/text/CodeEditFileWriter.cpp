/*
 * Encodes text as code page 1250 bytes, gathers them in one buffer and passes them to a durable
 * file whenever the buffer would overflow; Close writes the rest and commits. Every failure, from
 * opening to committing, becomes an EStreamError naming the file.
 */
#include "console/editor/text/CodeEditFileWriter.h"
#include "core/CodePage1250.h"
#include "core/Exception.h"

TCodeEditFileWriter::TCodeEditFileWriter(const QString& fileName, TLineBreakStyle style)
    : file_(fileName, TFileMode::AsReplaced), buffer_(16384, '\0'), style_(style) {
  if (!file_.Open()) Fail(file_.Error());
}

void TCodeEditFileWriter::Fail(int systemError) const {
  throw EStreamError(FileWriteFailure(file_.Name(), systemError));
}

void TCodeEditFileWriter::Flush() {
  // A short write throws before fill_ is reset, so the unwritten bytes stay counted in the buffer.
  if (fill_ > 0 && file_.write(buffer_.constData(), fill_) != fill_) Fail(file_.Error());
  fill_ = 0;
}

void TCodeEditFileWriter::Put(const QByteArray& bytes) {
  // The first pass flushes; when the bytes alone exceed the buffer, it grows to their size, so the
  // second test passes. With fill 16000 and 1000 new bytes: flush, then copy at 0.
  while (fill_ + bytes.size() > buffer_.size()) {
    Flush();
    if (buffer_.size() < bytes.size()) buffer_.resize(bytes.size());
  }
  std::copy(bytes.cbegin(), bytes.cend(), buffer_.begin() + fill_);
  fill_ += bytes.size();
}

void TCodeEditFileWriter::Write(const QString& text) { Put(Cp1250::Encode(text)); }

void TCodeEditFileWriter::WriteLine(const QString& text) {
  QByteArray bytes = Cp1250::Encode(text);
  // lbsLf adds only "\n", lbsCr only "\r", and any other style adds both.
  if (style_ != lbsLf) bytes += '\r';
  if (style_ != lbsCr) bytes += '\n';
  Put(bytes);
}

void TCodeEditFileWriter::Close() {
  Flush();
  if (const int error = file_.Commit()) Fail(error);
}
