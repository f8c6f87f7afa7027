/*
 * Opens its data file in a private temporary folder on construction, and throws through Fail when
 * the folder or the file cannot be had; Append writes at the recorded end.
 */
#include "reports/export/rpScratchFile.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"

TrpScratchFile::TrpScratchFile() : folder_(QStringLiteral("vimek-export")) {
  if (!folder_.IsValid()) Fail();
  file_.setFileName(folder_.FilePath(QStringLiteral("data")));
  if (OpenScratchFile(file_) != 0) Fail();
}

void TrpScratchFile::Fail() { throw Exception(QStringLiteral("Dočasný súbor exportu sa nedá zapísať ani prečítať.")); }

void TrpScratchFile::Append(const QByteArray& bytes) {
  // Seeking flushes the file's buffer; appends in a row need none.
  if (file_.pos() != size_ && !file_.seek(size_)) Fail();
  if (file_.write(bytes) != bytes.size()) Fail();
  size_ += bytes.size();
}

QByteArray TrpScratchFile::Read(qint64 at, qint64 size) {
  if (!file_.seek(at)) Fail();
  QByteArray bytes = file_.read(size);
  // A short read, such as one past the end, fails rather than returning fewer bytes.
  if (bytes.size() != size) Fail();
  return bytes;
}
