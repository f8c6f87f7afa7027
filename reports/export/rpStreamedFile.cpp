#include "reports/export/rpStreamedFile.h"
#include "core/Exception.h"

TrpStreamedFile::TrpStreamedFile(const QString& fileName) : file_(fileName) {
  if (!file_.open(QIODevice::WriteOnly)) Fail();
}

void TrpStreamedFile::Write(const QByteArray& bytes) {
  if (file_.write(bytes) != bytes.size()) Fail();
}

void TrpStreamedFile::WriteUtf8(QString& text) {
  Write(text.toUtf8());
  text.clear();
}

void TrpStreamedFile::Commit() {
  if (!file_.commit()) Fail();
}

void TrpStreamedFile::Fail() const {
  throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať.").arg(file_.fileName()));
}
