#pragma once
#include "platform/base/PrivateTemporaryFolder.h"
#include <QtCore/QFile>

// A file in which an export keeps what it needs again at its end (a long
// report's cells, pictures), so that they do not stay in memory. It lies in
// a temporary folder of the user's alone (TPrivateTemporaryFolder, 0700), is
// readable by the user only (0600), and goes with its folder when the object
// goes, also when the export fails. Raises Exception when it cannot be made,
// written or read.
class TrpScratchFile {
public:
  TrpScratchFile();
  TrpScratchFile(const TrpScratchFile&) = delete;
  TrpScratchFile& operator=(const TrpScratchFile&) = delete;

  // Appends at the end, wherever reading has got to.
  void Append(const QByteArray& bytes);
  // `size` bytes from `at`.
  QByteArray Read(qint64 at, qint64 size);
  qint64 Size() const { return size_; }
  // The open file, for a stream reading it; its errors are the caller's to check.
  QFile& File() { return file_; }
  [[noreturn]] static void Fail();

private:
  TPrivateTemporaryFolder folder_;
  QFile file_;
  qint64 size_ = 0;
};
