#include "reports/export/rpSpilledBody.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QDir>
#include <QtCore/QFileDevice>

TrpSpilledBody& TrpSpilledBody::operator+=(const QByteArray& bytes) {
  // The buffer is made as large as the limit at once: grown by doubling it
  // would hold twice the limit, and both blocks while it moves.
  if (memory_.capacity() < Limit) memory_.reserve(Limit);
  if (memory_.size() + bytes.size() > Limit) {
    // The body so far goes to the temporary file; it comes back before the rest at the end.
    if (!file_) {
      file_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("VeZOXXXXXX")));
      if (!file_->open()) throw Exception(QStringLiteral("Dočasný súbor exportu sa nedá vytvoriť."));
      spilled_ = true;
    }
    if (file_->write(memory_) != memory_.size())
      throw Exception(QStringLiteral("Dočasný súbor exportu sa nedá zapísať."));
    memory_.truncate(0); // keeps the buffer
  }
  memory_ += bytes;
  return *this;
}

void TrpSpilledBody::MoveTo(QIODevice& out) {
  const auto put = [&out](const char* data, qint64 size) {
    if (out.write(data, size) != size) throw Exception(FileWriteFailure(DurableNameOf(out), DurableErrorOf(out)));
  };
  if (file_) {
    if (!file_->seek(0)) throw Exception(QStringLiteral("Dočasný súbor exportu sa nedá prečítať."));
    constexpr qint64 kPiece = qint64(1) << 16;
    QByteArray piece(kPiece, Qt::Uninitialized);
    qint64 read = 0;
    while ((read = file_->read(piece.data(), kPiece)) > 0)
      put(piece.constData(), read);
    if (read < 0) throw Exception(QStringLiteral("Dočasný súbor exportu sa nedá prečítať."));
    file_.reset(); // the temporary file goes with it
  }
  put(memory_.constData(), memory_.size());
  memory_.clear();
}

void TrpSpilledBody::Clear() {
  memory_.clear();
  file_.reset();
  spilled_ = false;
}
