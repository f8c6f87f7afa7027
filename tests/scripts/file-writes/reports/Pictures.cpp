// Pictures, PDF and documents written to a file name, and to a device.
#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPdfWriter>
#include <QtGui/QPicture>
#include <QtGui/QPixmap>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentWriter>
#include <QtPrintSupport/QPrinter>

// Without a format argument, save picks the format from the path's suffix.
void PutPictures(const QImage& image, const QPixmap& pixmap, const QString& path) {
  image.save(path);          // found
  pixmap.save(path, "PNG");  // found
  QImageWriter writer(path); // found
  writer.write(image);
  // The buffer keeps its bytes in memory, so the device writes below put nothing in a file.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  QImageWriter toDevice(&buffer, "PNG");
  toDevice.write(image);
  // A writer made without a target gets its file later from setFileName.
  QImageWriter later;
  later.setFileName(path); // found
}

// QPicture::save is not const, so each call saves a copy of the const picture.
void PutPicture(const QPicture& picture, const QString& path, QIODevice& device) {
  QPicture(picture).save(path); // found
  QPicture(picture).save(&device);
}

void PutDocuments(const QTextDocument& document, const QString& path, QIODevice& device) {
  QTextDocumentWriter writer(path); // found
  writer.write(&document);
  QTextDocumentWriter toDevice(&device, "ODF");
  toDevice.write(&document);
  QTextDocumentWriter named;
  named.setFileName(path); // found
  QPdfWriter pdf(path);    // found
  QPdfWriter pdfToDevice(&device);
  // The printer sends its output to path once setOutputFileName names it.
  QPrinter printer;
  printer.setOutputFileName(path); // found
}
