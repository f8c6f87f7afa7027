#include "reports/export/rpStreamedFile.h"
#include "core/Exception.h"
#include "reports/export/rpExportFiles.h"
#include <QtCore/QFile>

TrpStreamedFile::TrpStreamedFile(TrpExportFiles& files, const QString& fileName)
    : files_(files), name_(fileName), file_(files.Create(fileName)) {}

TrpStreamedFile::~TrpStreamedFile() = default;

void TrpStreamedFile::Write(const QByteArray& bytes) {
  if (file_->write(bytes) != bytes.size()) Fail();
}

void TrpStreamedFile::WriteUtf8(QString& text) {
  Write(text.toUtf8());
  text.clear();
}

void TrpStreamedFile::Commit() { files_.Finish(*file_); }

void TrpStreamedFile::Fail() const { throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať.").arg(name_)); }
