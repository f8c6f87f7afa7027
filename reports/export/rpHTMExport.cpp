/*
 * Writes a line-based HTML export. The text export collects each page's texts into lines, and
 * EndPage writes each line as a table row with one cell per text. When ExportPictures is set,
 * picture objects are held during the page and written at its end as numbered files beside the
 * document. Each one is then inserted into the lines as an image record, so it appears as an img
 * cell. All text is written in code page 1250, which the head declares.
 */
#include "reports/export/rpHTMExport.h"
#include "platform/base/ExportFiles.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpUtils.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpTextExportForms.h"
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kNoColor = 0x1FFFFFFF;

QString HtmlSize(int points) {
  // Point sizes map to HTML font sizes. 8 gives 2 and 20 gives 5, while 10 to 13 give none, so the
  // Size attribute is left out.
  if (points >= 6 && points <= 7) return QStringLiteral("1");
  if (points >= 8 && points <= 9) return QStringLiteral("2");
  if (points >= 10 && points <= 13) return {};
  if (points >= 14 && points <= 17) return QStringLiteral("4");
  if (points >= 18 && points <= 23) return QStringLiteral("5");
  if (points >= 24 && points <= 35) return QStringLiteral("6");
  return QStringLiteral("7");
}

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

TrpHTMExport::TrpHTMExport(QObject* owner) : TrpTextExport(owner, false) {
  ScaleY = 1;
  KillEmptyLines = true;
  Register(rpLoadStr(55220) + QStringLiteral(" (*.htm)"), QStringLiteral("*.htm"));
}

int TrpHTMExport::OptionsDialog() {
  if (!ShowDialog) return 1;
  TrpHTMExportForm form(*this);
  return form.Execute();
}

void TrpHTMExport::BeginDocument() {
  pictureCounter_ = 0;
  // The counters restart with each document, so picture names start again at htm0 on every run.
  pictures_.clear();
  // The document says its code page, so browsers read the 1250 bytes right.
  Stream->write("<HTML>\r\n<Head>\r\n"
                "<Meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">\r\n"
                "<Title>");
  Stream->write(rpEncodeText(Escaped(rpBareName(FileName)), false));
  Stream->write("</Title>\r\n</Head>\r\n<Body bgColor=\"#FFFFFF\">\r\n<Table>\r\n");
}

void TrpHTMExport::EndDocument() {
  Stream->write("</Table>\r\n</Body>\r\n</HTML>\r\n");
  pictures_.clear();
}

void TrpHTMExport::ObjectData(int x, int y, TrpView* object) {
  auto* picture = dynamic_cast<TrpPictureView*>(object);
  if (!ExportPictures || !picture || picture->Picture.IsEmpty()) return;
  // The graphic as large as the page draws it: stretched into the box or at its own size.
  const QRect area = picture->GraphicArea().translated(x - picture->Left, y - picture->Top);
  // A kind-4 graphic keeps its stored bytes unconverted and is saved as .jpg. Any other kind is
  // drawn into a bitmap.
  TStoredPicture stored{area.left(), area.top(), area.width(), area.height(), picture->Picture.Kind() == 4, {}, {}};
  if (stored.Jpeg)
    stored.Data = picture->Picture.Data();
  else
    stored.Image = rpGraphicAsImage(*picture);
  pictures_.append(stored);
}

void TrpHTMExport::SavePictures() {
  const QDir folder = QFileInfo(FileName).absoluteDir();
  for (const TStoredPicture& picture : pictures_) {
    // pictureCounter_ runs on across pages, so the first picture of page two is numbered after the
    // last picture of page one.
    const QString name = QStringLiteral("htm") + QString::number(pictureCounter_) +
                         (picture.Jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    if (picture.Jpeg) {
      RunFiles().Write(folder.filePath(name), picture.Data);
    } else {
      QByteArray bitmap;
      QBuffer buffer(&bitmap);
      // The bitmap is encoded to BMP in memory first, so it can be written through the run's files
      // in one piece.
      if (!buffer.open(QIODevice::WriteOnly) || !picture.Image.save(&buffer, "BMP"))
        throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať.").arg(folder.filePath(name)));
      RunFiles().Write(folder.filePath(name), bitmap);
    }
    TrpExportTextLine record;
    record.X = picture.X;
    record.Text = name;
    record.DrawRect = QRect(picture.X, picture.Y, picture.Width, picture.Height);
    // FrameType -1 marks the record as a picture for Cell, which writes it as an img tag with the
    // stored width and height.
    record.FrameType = -1;
    // The record goes into the line that holds the picture's top edge.
    InsertRecord(LineIndexOf(picture.Y), record);
    ++pictureCounter_;
  }
  pictures_.clear();
}

QByteArray TrpHTMExport::Cell(const TrpExportTextLine& record) const {
  if (record.FrameType == -1)
    return "<td><img src=\"" + rpEncodeText(Escaped(record.Text), false) + "\" width=\"" +
           QByteArray::number(record.DrawRect.width()) + "\" height=\"" + QByteArray::number(record.DrawRect.height()) +
           "\"></td>";
  quint32 color = record.FontColor;
  // White and kNoColor both count as no colour, so the text gets no Color attribute.
  if (color == kWhite || color == kNoColor) color = 0;
  QByteArray attributes;
  if (color != 0) {
    // The low and high bytes swap places: 0x123456 becomes 0x563412 and is written "#563412".
    // Small values are padded, so 0x0A0000 is written "#0A0000".
    const quint32 rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    attributes += "Color=\"#" + QByteArray::number(rgb, 16).toUpper().rightJustified(6, '0') + "\"";
  }
  const QString size = HtmlSize(record.FontSize);
  if (!size.isEmpty()) attributes += " Size=" + size.toLatin1();
  QByteArray open, close;
  if (!attributes.isEmpty()) {
    open += "<Font " + attributes + ">";
    close = "</Font>";
  }
  // Every tag opened in a cell is closed in it, so no style runs into the next cell.
  if (record.FontStyle & 1) open += "<i>", close.prepend("</i>");
  if (record.FontStyle & 2) open += "<b>", close.prepend("</b>");
  if (record.FontStyle & 4) open += "<u>", close.prepend("</u>");
  return "<td>" + open + rpEncodeText(Escaped(record.Text), false) + close + "</td>";
}

void TrpHTMExport::EndPage() {
  // Pictures are saved first, so their records are already in the lines that the rows are built
  // from.
  if (ExportPictures) SavePictures();
  const int last = LastUsedLine();
  for (int i = 0; i <= last; ++i) {
    const QList<TrpExportTextLine>& chain = CollectedLines[i];
    // With KillEmptyLines, a line without records writes no row.
    if (chain.isEmpty() && KillEmptyLines) continue;
    QByteArray row = "<tr>";
    for (const TrpExportTextLine& record : chain)
      row += Cell(record);
    Stream->write(row + "</tr>\r\n");
  }
}
