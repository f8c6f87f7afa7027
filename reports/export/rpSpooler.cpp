/*
 * Sends raw print jobs either to a CUPS destination or into a file, behind the common spooler
 * calls, and picks which one a print uses. The CUPS spooler keeps the checked printer name and the
 * current job id: OpenPrinter must succeed before StartDocument, Write streams request data into
 * the job, and EndDocument or ClosePrinter (also run on destruction) ends it, the latter
 * cancelling a job still open. The file spooler gathers one document in memory and rewrites the
 * whole file at each EndDocument. rpMakeSpooler picks CUPS unless the report printer is virtual.
 */
#include "reports/export/rpSpooler.h"
#include "core/ui/FileDialog.h"
#include "platform/base/DurableFile.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpCupsLibrary.h"

TrpCupsSpooler::~TrpCupsSpooler() { ClosePrinter(); }

bool TrpCupsSpooler::OpenPrinter(const QString& printerName) {
  printer_ = printerName.toUtf8();
  cups_ = TrpCupsLibrary::Get();
  bool known = false;
  if (cups_) {
    cups_dest_t* destinations = nullptr;
    const int count = cups_->GetDests2(CUPS_HTTP_DEFAULT, &destinations);
    // The name counts as known only when CUPS lists a destination of that name; the list is freed
    // right away, so only the name is kept.
    known = cups_->GetDest(printer_.constData(), nullptr, count, destinations) != nullptr;
    cups_->FreeDests(count, destinations);
  }
  // An empty name makes StartDocument refuse, so a failed open can never start a job.
  if (!known) printer_.clear();
  return known;
}

bool TrpCupsSpooler::StartDocument(const QString& documentName, const QString& dataType) {
  if (printer_.isEmpty() || dataType != QLatin1String("RAW")) return false;
  const QByteArray title = documentName.toUtf8();
  jobId_ = cups_->CreateJob(CUPS_HTTP_DEFAULT, printer_.constData(), title.constData(), 0, nullptr);
  if (jobId_ <= 0) return false;
  if (cups_->StartDocument(CUPS_HTTP_DEFAULT, printer_.constData(), jobId_, title.constData(), CUPS_FORMAT_RAW, 1) ==
      HTTP_STATUS_CONTINUE)
    return true;
  // A job created but not started is cancelled, so no empty job stays queued.
  cups_->CancelJob2(CUPS_HTTP_DEFAULT, printer_.constData(), jobId_, 0);
  jobId_ = 0;
  return false;
}

bool TrpCupsSpooler::Write(const QByteArray& block) {
  return jobId_ > 0 &&
         cups_->WriteRequestData(CUPS_HTTP_DEFAULT, block.constData(), size_t(block.size())) == HTTP_STATUS_CONTINUE;
}

bool TrpCupsSpooler::EndDocument() {
  if (jobId_ <= 0) return false;
  const bool done = cups_->FinishDocument(CUPS_HTTP_DEFAULT, printer_.constData()) == IPP_STATUS_OK;
  jobId_ = 0;
  return done;
}

void TrpCupsSpooler::ClosePrinter() {
  // A document left open is not printed half.
  if (jobId_ > 0) cups_->CancelJob2(CUPS_HTTP_DEFAULT, printer_.constData(), jobId_, 0);
  jobId_ = 0;
}

bool TrpFileSpooler::StartDocument(const QString&, const QString& dataType) {
  open_ = dataType == QLatin1String("RAW");
  data_.clear();
  return open_;
}

bool TrpFileSpooler::Write(const QByteArray& block) {
  if (!open_) return false;
  data_ += block;
  return true;
}

bool TrpFileSpooler::EndDocument() {
  if (!open_) return false;
  open_ = false;
  // The file is replaced by what the documents so far make, so that it
  // holds the whole of each or, when it cannot be written, stays as it was.
  if (!StandsDone(WriteFileDurably(fileName_, written_ + data_, TFileMode::AsReplaced))) return false;
  // Only a document whose write succeeded joins the earlier ones; a failed one is dropped, since
  // the next StartDocument clears data_.
  written_ += data_;
  return true;
}

std::function<std::unique_ptr<TrpSpooler>()> rpMakeSpooler = []() -> std::unique_ptr<TrpSpooler> {
  if (!rpPrinter().IsVirtual()) return std::make_unique<TrpCupsSpooler>();
  const QString fileName =
      TFileDialog::SaveFileName(nullptr, QStringLiteral("Uložiť tlač do súboru"), QString(), rpLoadStr(55740));
  if (fileName.isEmpty()) return nullptr;
  return std::make_unique<TrpFileSpooler>(fileName);
};
