/*
 * Writes each prepared page of the active report as a metafile picture that the engine draws
 * whole. BeginDocument resets the page count and the file list. BeginPage picks the page's file
 * and makes the page visible so that the engine draws it. EndPage draws and writes the page, then
 * restores its visibility. PageIndex advances only in EndPage, so BeginPage and EndPage must pair
 * for each page.
 */
#include "reports/export/vzGraphicExport.h"
#include "platform/base/ExportFiles.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpView.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/vzExportDialogs.h"
#include "reports/export/vzExportFilter.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtGui/QPainter>

TVezoGraphicExport::TVezoGraphicExport(QObject* owner, TVezoMetafile::TKind kind, const QString& extension)
    : TrpExportFilter(owner), kind_(kind), extension_(extension) {
  ShowDialog = true;
}

TVezoEMFExport::TVezoEMFExport(QObject* owner)
    : TVezoGraphicExport(owner, TVezoMetafile::Enhanced, QStringLiteral("emf")) {
  Register(VezoTexts::kEmfDescription, QStringLiteral("*.emf"));
}

TVezoWMFExport::TVezoWMFExport(QObject* owner)
    : TVezoGraphicExport(owner, TVezoMetafile::Placeable, QStringLiteral("wmf")) {
  Register(VezoTexts::kWmfDescription, QStringLiteral("*.wmf"));
}

int TVezoGraphicExport::OptionsDialog() {
  if (!ShowDialog) return 1;
  TVezoMetafileExportDialog dialog(*this);
  return dialog.ShowModal();
}

void TVezoGraphicExport::BeginDocument() {
  PageIndex = 0;
  PageFiles.clear();
}

void TVezoGraphicExport::EndDocument() {
  const QDir folder = QFileInfo(FileName).dir();
  const QString fileName = FileName, extension = extension_;
  // Removal starts after the last page written. With 3 pages the run wrote the file itself and the
  // files numbered 2 and 3, so removal starts at 4. With 0 or 1 page it starts at 2, since the
  // first page never has a numbered file.
  RunFiles().RemoveLaterNumbered(
      [folder, fileName, extension](int page) { return folder.filePath(PageFileName(fileName, page, extension)); },
      std::max(2, int(PageFiles.size()) + 1));
}

void TVezoGraphicExport::BeginPage() {
  // The first page goes to the chosen file, and page index 1 gets number 2, so "pages.emf" is
  // followed by "pages0002.emf".
  const QString file =
      PageIndex == 0 ? FileName : QFileInfo(FileName).dir().filePath(PageFileName(FileName, PageIndex + 1, extension_));
  PageFiles.append(file);
  TrpEMFPage& page = rpActiveReport().EMFPages.GetPage(PageIndex);
  savedVisible_ = page.Visible;
  page.Visible = true; // so that the engine draws it
}

void TVezoGraphicExport::EndPage() {
  TrpReport& report = rpActiveReport();
  TrpEMFPage& page = report.EMFPages.GetPage(PageIndex);
  // Each page in its own size: pages of a report may differ.
  const QSizeF paper = vzPaperInches(page) * TVezoMetafile::kPixelsPerInch;
  // Each side is the paper's inches times pixels per inch times its scale, rounded. A scale of 2
  // doubles the picture's pixel size, and the drawing fills it.
  const QSize size(rpRoundEven(paper.width() * ScaleX), rpRoundEven(paper.height() * ScaleY));
  TVezoMetafile picture(kind_, size);
  {
    // The painter's block ends before Data is read, so the drawing is complete when the picture is
    // written.
    QPainter painter(&picture);
    // Only the enhanced kind gets a white background. The rectangle is one pixel larger than the
    // picture so that it covers the right and bottom edges too.
    if (kind_ == TVezoMetafile::Enhanced) painter.fillRect(QRect(0, 0, size.width() + 1, size.height() + 1), Qt::white);
    report.EMFPages.Draw(PageIndex, &painter, QRect(QPoint(0, 0), size));
  }
  // The first page goes to the stream opened on the chosen file. Later pages are written as run
  // files under their numbered names.
  if (PageIndex == 0)
    rpWriteAll(*Stream, picture.Data(), FileName);
  else
    RunFiles().Write(PageFiles.last(), picture.Data());
  page.Visible = savedVisible_;
  // Only the pages on view keep their objects: a long report's pages would
  // otherwise all stay loaded until the export ends.
  if (!page.Visible) page.PageObject.reset();
  ++PageIndex;
}
