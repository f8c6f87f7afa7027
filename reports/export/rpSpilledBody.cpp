#include "reports/export/rpSpilledBody.h"
#include "core/Exception.h"
#include <QtCore/QDir>

TrpSpilledBody& TrpSpilledBody::operator+=(const QByteArray& bytes) {
  if (memory_.size() + bytes.size() > Limit) {
    // The body so far goes to the temporary file; it comes back before the rest at the end.
    if (!file_) {
      file_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("VeZOXXXXXX")));
      if (!file_->open()) throw Exception(QStringLiteral("Dočasný súbor exportu sa nedá vytvoriť."));
      spilled_ = true;
    }
    if (file_->write(memory_) != memory_.size())
      throw Exception(QStringLiteral("Dočasný súbor exportu sa nedá zapísať."));
    memory_.clear();
  }
  memory_ += bytes;
  return *this;
}

void TrpSpilledBody::MoveTo(QIODevice& out) {
  if (file_) {
    file_->seek(0);
    while (!file_->atEnd())
      out.write(file_->read(1 << 20));
    file_.reset(); // the temporary file goes with it
  }
  out.write(memory_);
  memory_.clear();
}

void TrpSpilledBody::Clear() {
  memory_.clear();
  file_.reset();
  spilled_ = false;
}
