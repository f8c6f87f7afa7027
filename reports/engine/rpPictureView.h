#pragma once
#include "reports/engine/rpView.h"
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QPicture>
#include <memory>

class TField;

// One graphic as templates store it: its kind (0 none, 1 bitmap, 2 metafile,
// 3 icon, 4 JPEG image) and its bytes in the graphic's own file format. The
// bytes are kept as read, so a template writes back exactly what it held.
// A loaded graphic never changes: copies share its bytes and its decoded
// form, which is made when first asked for, once for all of them, so a copy
// of an object holding a camera's photo costs no pixels (an undo step, the
// object clipboard). Bitmaps, icons and JPEG images are decoded by Qt's image
// readers into Image, metafiles (QPicture recordings in this system) into
// Recording. A file that ends before its picture does (rpImageFileCut) is
// not decoded: nothing draws the part it lacks.
class TrpGraphic {
public:
  // Takes the bytes of a graphic of the kind, in place of what it held.
  void Load(quint8 kind, const QByteArray& data);
  void Clear() { shared_.reset(); }
  quint8 Kind() const;
  const QByteArray& Data() const;
  bool IsEmpty() const { return Kind() == 0 || Data().isEmpty(); }
  // Null for metafiles, for data Qt cannot decode and for a file cut short.
  const QImage& Image() const;
  // A metafile's drawing; null for the other kinds.
  const QPicture& Recording() const;
  // The decoded size in pixels; empty when nothing could be decoded.
  QSize Size() const;
  // Why the graphic cannot be shown as it is, in the user's words: its file
  // ends before the picture (rpIncompletePictureText) or its bytes are no
  // picture of its kind (rpInvalidPictureText). Empty when it can, and for none.
  QString Fault() const;
  // Whether both are copies of one load, sharing its bytes and decoded form.
  bool SharesWith(const TrpGraphic& other) const { return shared_ == other.shared_; }

private:
  struct TShared;
  std::shared_ptr<const TShared> shared_;
};

// The picture object: a graphic stored in the template or taken from a blob
// field while the report is built; stretched, proportional and centred on request.
class TrpPictureView : public TrpView {
public:
  TrpPictureView();
  ~TrpPictureView() override;
  TrpPictureView(const TrpPictureView&) = delete; // the picture reference is the object's own
  TrpPictureView& operator=(const TrpPictureView&) = delete;
  // The designer's picture editor.
  void OpenEditor() override;
  // The separator and stretch item, then the toggles of centre and keep
  // aspect (only while stretched) for every selected object.
  void AddContextMenuItems(QList<TrpContextMenuItem>& items) override;

  void WriteProperty(const QString& name, const QVariant& value) override;
  QVariant ReadProperty(const QString& name) override;
  QVariant CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                      const QVariant& a3) override;
  void ListProperties() override;
  void LoadFromStream(TBinaryReader& stream) override;
  void SaveToStream(TBinaryWriter& stream) override;
  void WriteXmlElement(QString& element) override;

  // The field's bytes as a graphic of the kind BlobType names; a null field clears the picture.
  void LoadFromBlobField(TField* field) override;
  // The graphic of the file (kind by extension); a missing file or empty name clears the picture.
  void LoadFromFile(const QString& fileName);
  // The rectangle the picture is drawn into inside DrawRect (device units).
  QRect TargetRect() const { return GraphicPlace(DrawRect, QSize(Width, Height), ZoomX, ZoomY); }
  // Where the graphic lands on the page, report pixels: the same placement in
  // the rectangle within the frame lines at zoom 1. Without a graphic, that rectangle.
  QRect GraphicArea() const { return GraphicPlace(InnerRect(), QSize(Width, Height), 1, 1); }
  // The box and, beyond it, the graphic where it lands (a picture shown at its own size is drawn whole).
  QRect DrawnArea() const override;
  // Background, the graphic in TargetRect (no icon on a printer), frame.
  // Outside the designer a graphic with a Fault raises it, so the object is
  // left blank and told (rpDrawOrLeaveBlank).
  void Draw(TrpRunContext& run, QPainter* canvas) override;

  // The number by which scripts refer to this object's picture (PICTURE):
  // unique in the process and never reused, so a stale number finds nothing.
  qint64 PictureReference() const { return reference_; }
  // The live picture object with that reference number, or null.
  static TrpPictureView* FindByPictureReference(qint64 reference);

  TrpGraphic Picture;
  quint8 BlobType = 0; // 0 bitmap, 1 JPEG, 2 icon, 3 metafile

private:
  // Where the graphic lands in the rectangle `d` (within the frame lines) of
  // an object `size` large at the zoom: stretched into it (keeping its
  // proportions, centred, as the flags say), or at its own size from its
  // corner or centred on it.
  QRect GraphicPlace(const QRect& d, const QSize& size, double zoomX, double zoomY) const;
  // A number from PICTURE: 0 clears the picture, a live object's number copies its picture, others are ignored.
  void AssignPictureReference(const QVariant& value);

  qint64 reference_ = 0;
};

enum : quint16 { pfStretched = 1, pfCenter = 2, pfKeepAspect = 4 };

// The words for a picture that is refused: bytes that are no picture, and a
// file that ends before its picture does (a copy broken off).
QString rpInvalidPictureText();
QString rpIncompletePictureText();
