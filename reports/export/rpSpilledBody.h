#pragma once
#include <QtCore/QByteArray>
#include <memory>

class QIODevice;
class TrpScratchFile;

// The body of a document whose head is known only at its end (the RTF
// exports' font and colour tables): held in memory up to `Limit`, the body
// so far going on to a scratch file (TrpScratchFile) each time it would
// pass it, so that memory stays the same however long the document. Raises
// Exception when the scratch file cannot be made or written.
class TrpSpilledBody {
public:
  TrpSpilledBody();
  ~TrpSpilledBody();

  qint64 Limit = qint64(1) << 20;

  TrpSpilledBody& operator+=(const QByteArray& bytes);
  // Whether a part went to the scratch file.
  bool Spilled() const { return spilled_; }
  // The whole body to `out`; the body is empty afterwards and the scratch file gone.
  void MoveTo(QIODevice& out);
  void Clear();

private:
  QByteArray memory_;
  std::unique_ptr<TrpScratchFile> file_;
  bool spilled_ = false;
};
