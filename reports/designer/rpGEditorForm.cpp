/*
 * Implements the picture editor: a preview area beside Load and Clear buttons and an OK/Cancel
 * row, all working on the `Working` graphic. ShowEditor copies the object's picture into
 * `Working`, runs the form modally and writes `Working` back only on OK, between the designer's
 * BeforeChange and AfterChange. Loading a file and pasting from the clipboard replace `Working`
 * only when no fault is found; otherwise they show an error box and leave it as it was. The
 * preview is painted through the event filter, and the paste keys are caught in keyPressEvent.
 */
#include "reports/designer/rpGEditorForm.h"
#include "core/ui/FileDialog.h"
#include "reports/designer/rpDesignerFiles.h"
#include "reports/designer/rpDialogButtons.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpImageFiles.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"
#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Kind codes passed to TrpGraphic::Load.
constexpr quint8 kBitmapKind = 1, kMetafileKind = 2, kIconKind = 3, kJpegKind = 4;

// Picks the kind from the lowercased suffix alone: "Photo.JPEG" gives "jpeg" and so kJpegKind. Any
// other suffix, or none, falls back to kBitmapKind.
quint8 GraphicKindOfFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf")) return kMetafileKind;
  if (suffix == QLatin1String("ico")) return kIconKind;
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return kJpegKind;
  return kBitmapKind;
}

// The clipboard's picture: the bytes of the first picture format it offers
// that Qt reads, judged whole before they are decoded (a decoder fills what
// a cut file lacks with grey), else a picture this process put there. Null,
// with `fault` saying why, when there is none.
QImage ClipboardPicture(QString& fault) {
  // Preset so that every null return without a more specific reason still carries a message.
  fault = rpInvalidPictureText();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return {};
  // Formats are matched as Latin-1 bytes against the MIME types QImageReader reports; a format Qt
  // cannot read is skipped.
  const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
  for (const QString& format : mime->formats()) {
    if (!readable.contains(format.toLatin1())) continue;
    const QByteArray bytes = mime->data(format);
    // A cut picture ends the search at once; later formats are not tried.
    if (rpImageFileCut(bytes)) {
      fault = rpIncompletePictureText();
      return {};
    }
    if (QImage image = QImage::fromData(bytes); !image.isNull()) return image;
  }
  // Only used when no readable format decoded. This is null when the clipboard holds no image,
  // leaving the invalid-picture text in `fault`.
  return qvariant_cast<QImage>(mime->imageData());
}

// The window colour fills the whole area first, so an empty picture or a smaller image leaves no
// old drawing behind. Images are drawn into the preview rectangle; otherwise the recording is
// scaled from its own bounding rectangle.
void DrawWorkingPicture(QPainter& painter, const TrpGraphic& picture, QSize area, const QPalette& palette) {
  painter.fillRect(QRect(QPoint(0, 0), area), palette.color(QPalette::Window));
  if (picture.IsEmpty()) {
    const QString none = rpLoadStr(55076);
    // Centred horizontally at a fixed baseline of 100. For example, an area 260 wide and text 60
    // wide gives x = 100.
    const int width = painter.fontMetrics().horizontalAdvance(none);
    painter.drawText((area.width() - width) / 2, 100, none);
    return;
  }
  const QRect target = rpPicturePreviewRect(picture.Size(), area);
  if (!picture.Image().isNull()) {
    painter.drawImage(target, picture.Image());
    return;
  }
  rpDrawRecording(painter, picture.Recording(), target, picture.Recording().boundingRect());
}

} // namespace

TrpGEditorForm::TrpGEditorForm(QWidget* parent) : TrpObjEditorForm(parent) {
  SetCaption(rpLoadStr(53460));
  resize(400, 300);
  auto* layout = new QHBoxLayout(this);
  PreviewArea = new QWidget(this);
  PreviewArea->setObjectName(QStringLiteral("PaintBox1"));
  PreviewArea->setMinimumSize(260, 240);
  // Paint events of the preview reach eventFilter, which draws `Working` there.
  PreviewArea->installEventFilter(this);
  layout->addWidget(PreviewArea, 1);
  auto* buttons = new QVBoxLayout;
  LoadButton = new QPushButton(rpLoadStr(53462), this);
  ClearButton = new QPushButton(rpLoadStr(53463), this);
  buttons->addWidget(LoadButton);
  buttons->addWidget(ClearButton);
  buttons->addStretch(1);
  QHBoxLayout* okRow = rpOkCancelRow(this);
  buttons->addLayout(okRow);
  layout->addLayout(buttons);
  connect(LoadButton, &QPushButton::clicked, this, [this] {
    TFileDialog dialog(this);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({rpLoadStr(55216) + QStringLiteral(" (*.bmp *.jpg *.ico *.wmf *.emf)"),
                           rpLoadStr(55221) + QStringLiteral(" (*)")});
    dialog.StartIn({});
    // The result is ignored; a refusal has already been shown to the user.
    if (dialog.exec() == QDialog::Accepted) LoadPicture(dialog.Chosen());
  });
  connect(ClearButton, &QPushButton::clicked, this, [this] {
    ClearPicture();
    // ClearPicture only empties `Working`, so the repaint is requested here.
    PreviewArea->update();
  });
}

int TrpGEditorForm::ShowEditor(TrpView* object) {
  auto* picture = dynamic_cast<TrpPictureView*>(object);
  // Any other kind of view returns Cancel without showing the form.
  if (!picture) return mrCancel;
  // The object's picture is assigned only after OK, so Cancel leaves it unchanged.
  Working = picture->Picture;
  PreviewArea->update();
  const int result = ShowModal();
  if (result != mrOk) return result;
  // The assignment is bracketed by BeforeChange and AfterChange; each call is skipped when there
  // is no current designer.
  if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->BeforeChange();
  picture->Picture = Working;
  if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->AfterChange();
  return result;
}

bool TrpGEditorForm::LoadPicture(const QString& fileName) {
  QString fault;
  const QByteArray bytes = rpReadPictureFile(fileName, fault);
  TrpGraphic loaded;
  // Loaded into a local so that `Working` changes only on success.
  loaded.Load(GraphicKindOfFile(fileName), bytes);
  // Metafiles of other programs, broken files and files cut short: the picture stays.
  if (fault.isEmpty()) fault = loaded.IsEmpty() ? rpInvalidPictureText() : loaded.Fault();
  if (!fault.isEmpty()) {
    rpGlobals().ErrorBox(fault, rpLoadStr(55206));
    return false;
  }
  Working = loaded;
  PreviewArea->update();
  return true;
}

bool TrpGEditorForm::PastePicture() {
  QString fault;
  const QImage image = ClipboardPicture(fault);
  if (image.isNull()) {
    rpGlobals().ErrorBox(fault, rpLoadStr(55206));
    return false;
  }
  // Whatever format the clipboard held, the image is re-encoded as BMP and loaded as the bitmap
  // kind.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  Working.Load(kBitmapKind, bytes);
  PreviewArea->update();
  return true;
}

bool TrpGEditorForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PreviewArea && event->type() == QEvent::Paint) {
    QPainter painter(PreviewArea);
    DrawWorkingPicture(painter, Working, PreviewArea->size(), palette());
    // Returning true ends paint handling for the preview after drawing.
    return true;
  }
  return TrpObjEditorForm::eventFilter(watched, event);
}

void TrpGEditorForm::keyPressEvent(QKeyEvent* event) {
  // Only these exact modifier sets count, so Ctrl+Shift+V is passed on to the base class.
  const bool paste = (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) ||
                     (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
  if (paste) {
    PastePicture();
    return;
  }
  TrpObjEditorForm::keyPressEvent(event);
}
