#pragma once
#include "console/editor/text/CodeEditStringList.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QByteArray>

// A buffered writer of a text file in code page 1250: lines go into a write
// buffer (16 KB at first, enlarged for a longer line) that is written out
// when full and on Close. The file is written aside (TDurableFile) and
// replaces the one of its name only on a Close that finds every byte on the
// disk; until then, and when writing fails, the earlier file stays as it was.
class TCodeEditFileWriter {
public:
  // Starts the file; raises EStreamError naming it and the reason when it cannot.
  TCodeEditFileWriter(const QString& fileName, TLineBreakStyle style);
  // Without Close the earlier file stays: nothing of this writer is kept.
  ~TCodeEditFileWriter() = default;
  TCodeEditFileWriter(const TCodeEditFileWriter&) = delete;
  TCodeEditFileWriter& operator=(const TCodeEditFileWriter&) = delete;

  void Write(const QString& text);
  // The text followed by the style's line break.
  void WriteLine(const QString& text);
  // Writes what is left and replaces the file; raises EStreamError naming
  // the file and the reason when writing failed.
  void Close();

private:
  void Put(const QByteArray& bytes);
  void Flush();
  [[noreturn]] void Fail(int systemError) const;

  TDurableFile file_;
  QByteArray buffer_;
  qsizetype fill_ = 0;
  TLineBreakStyle style_;
};
