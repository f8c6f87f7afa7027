#include "reports/export/rpSpilledBody.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include "reports/export/rpScratchFile.h"
#include <QtCore/QIODevice>

TrpSpilledBody::TrpSpilledBody() = default;
TrpSpilledBody::~TrpSpilledBody() = default;

TrpSpilledBody& TrpSpilledBody::operator+=(const QByteArray& bytes) {
  // The buffer is made as large as the limit at once: grown by doubling it
  // would hold twice the limit, and both blocks while it moves.
  if (memory_.capacity() < Limit) memory_.reserve(Limit);
  if (memory_.size() + bytes.size() > Limit) {
    // The body so far goes to the scratch file; it comes back before the rest at the end.
    if (!file_) file_ = std::make_unique<TrpScratchFile>();
    spilled_ = true;
    file_->Append(memory_);
    memory_.truncate(0); // keeps the buffer
  }
  memory_ += bytes;
  return *this;
}

void TrpSpilledBody::MoveTo(QIODevice& out) {
  const auto put = [&out](const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size()) throw Exception(FileWriteFailure(DurableNameOf(out), DurableErrorOf(out)));
  };
  if (file_) {
    constexpr qint64 kPiece = qint64(1) << 16;
    for (qint64 at = 0; at < file_->Size(); at += kPiece)
      put(file_->Read(at, std::min(kPiece, file_->Size() - at)));
    file_.reset(); // the scratch file goes with it
  }
  put(memory_);
  memory_.clear();
}

void TrpSpilledBody::Clear() {
  memory_.clear();
  file_.reset();
  spilled_ = false;
}
