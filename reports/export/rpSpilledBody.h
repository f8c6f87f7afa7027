#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QTemporaryFile>
#include <memory>

class QIODevice;

// The body of a document whose head is known only at its end (the RTF
// exports' font and colour tables): held in memory up to `Limit`, the body
// so far going on to a temporary "VeZO" file each time it would pass it,
// so that memory stays the same however long the document. Raises
// Exception when the temporary file cannot be made or written.
class TrpSpilledBody {
public:
  qint64 Limit = qint64(1) << 20;

  TrpSpilledBody& operator+=(const QByteArray& bytes);
  // Whether a part went to the temporary file.
  bool Spilled() const { return spilled_; }
  // The whole body to `out`; the body is empty afterwards and the temporary file gone.
  void MoveTo(QIODevice& out);
  void Clear();

private:
  QByteArray memory_;
  std::unique_ptr<QTemporaryFile> file_;
  bool spilled_ = false;
};
