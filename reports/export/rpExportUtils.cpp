/*
 * Looks up the report being exported, filters pages by a parsed range, encodes text into a code
 * page, packs little-endian fields, clips objects to their paper and turns picture objects into
 * bitmaps. The picture helpers work together: rpGraphicAsImage sizes the bitmap of a recorded
 * graphic with rpPictureScale, so no drawn picture exceeds kMostPicturePixels.
 */
#include "reports/export/rpExportUtils.h"
#include "core/CodePage1250.h"
#include "core/CodePage852.h"
#include "core/Exception.h"
#include "platform/Shell.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "reports/engine/rpEMFPages.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpPrintJob.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>

TrpReport& rpActiveReport() {
  // The cast gives null both when there is no current report and when it is not a TrpReport, and
  // either case raises.
  auto* report = dynamic_cast<TrpReport*>(rpRun().CurrentReport);
  if (!report) throw Exception(QStringLiteral("No report is being exported"));
  return *report;
}

void TrpPageRange::Parse(const QString& text, int pageCount) {
  // The list is parsed before any member changes, so when rpParsePageList raises, every_ and
  // pages_ keep what the earlier call left.
  QList<int> pages = rpParsePageList(text, pageCount);
  every_ = false;
  pages_ = std::move(pages);
}

// binary_search relies on pages_ being in ascending order.
bool TrpPageRange::Contains(int page) const { return every_ || std::binary_search(pages_.begin(), pages_.end(), page); }

int rpSpreadsheetPaperCode(const TrpEMFPage& page) {
  return rpPaperTableIndex(page.PaperSize) >= 0 ? page.PaperSize : 0;
}

QByteArray rpEncodeText(const QString& text, bool oem) {
  return oem ? Cp852::CodePage().EncodeNearest(text, '_') : Cp1250::CodePage().EncodeNearest(text, '?');
}

std::function<bool(const QString& fileName)> rpOpenDocument = [](const QString& fileName) {
  return Shell::OpenUrl(fileName);
};

void rpPutLE16(QByteArray& out, quint32 value) {
  // The low byte goes first: 0x1234 gives 0x34 and then 0x12.
  out += char(value & 0xFF);
  out += char((value >> 8) & 0xFF);
}

void rpPutLE32(QByteArray& out, quint32 value) {
  // 0x12345678 goes out as the bytes 78 56 34 12.
  rpPutLE16(out, value & 0xFFFF);
  rpPutLE16(out, value >> 16);
}

QByteArray rpNum(qint64 value) { return QByteArray::number(value); }

QString rpBareName(const QString& fileName) { return QFileInfo(fileName).completeBaseName(); }

QRectF rpPaperOf(const TrpView& view) {
  // No page, or a page whose printer size is zero or negative, gives an empty rectangle, which
  // rpShownOnPaper reads as no paper.
  if (!view.Page || view.Page->PrnInfo.Width <= 0 || view.Page->PrnInfo.Height <= 0) return {};
  return QRectF(0, 0, view.Page->PrnInfo.Width, view.Page->PrnInfo.Height);
}

QRectF rpShownOnPaper(const TrpView& view, const QRectF& area) {
  const QRectF paper = rpPaperOf(view);
  // Paper 800×1100 and area (700, 1000, 300, 300) give (700, 1000, 100, 100). An area that lies
  // wholly off the paper gives an empty rectangle.
  return paper.isEmpty() ? area : area & paper;
}

double rpPictureScale(const QSizeF& size) {
  // Negative sides count as zero, which gives scale 1. A 6000×6000 picture has 36,000,000 pixels,
  // so the factor is sqrt(9e6 / 36e6) = 0.5 and the bitmap becomes 3000×3000.
  const double pixels = std::max(0.0, size.width()) * std::max(0.0, size.height());
  return pixels <= kMostPicturePixels ? 1.0 : std::sqrt(kMostPicturePixels / pixels);
}

QImage rpGraphicAsImage(const TrpPictureView& picture) {
  const TrpGraphic& graphic = picture.Picture;
  if (graphic.IsEmpty()) return {};
  if (const QString fault = graphic.Fault(); !fault.isEmpty()) {
    rpNoteBlankObject(picture, rpRun(), fault);
    return {};
  }
  if (!graphic.Image().isNull()) return graphic.Image().convertToFormat(QImage::Format_RGB32);
  if (graphic.Recording().isNull()) return {};
  // The recording's bounds are what its file says: a bitmap of them is held to the pictures' most pixels.
  const QRect bounds = graphic.Recording().boundingRect();
  const double scale = rpPictureScale(bounds.size());
  // The size is kept at 1×1 or more, so a recording with empty bounds still yields a non-null
  // image.
  QImage image(QSize(int(bounds.width() * scale), int(bounds.height() * scale)).expandedTo(QSize(1, 1)),
               QImage::Format_RGB32);
  // RGB32 has no transparency, so the recording is drawn over white.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  // The image is scaled first and then shifted, so the recording's top-left corner lands at the
  // image origin in recording units.
  painter.translate(-bounds.topLeft());
  QPicture recording = graphic.Recording(); // playing needs a modifiable picture
  recording.play(&painter);
  return image;
}

void rpWriteWholeFile(const QString& fileName, const QByteArray& contents) {
  TExportFiles files;
  files.Write(fileName, contents);
  files.Keep();
}

void rpWriteAll(QIODevice& device, const QByteArray& bytes, const QString& fileName) {
  if (device.write(bytes) != bytes.size()) throw Exception(FileWriteFailure(fileName, DurableErrorOf(device)));
}
