/*
 * Implements the picture report object and the graphic it holds. TrpGraphic keeps one loaded
 * graphic's kind and bytes in shared, unchanging state. Its image or recording is decoded on first
 * use, so copies of a graphic share one decoding. TrpPictureView loads that graphic from a file, a
 * blob field, a template stream or another picture object found by reference number. It then
 * places the graphic in its box by the stretch, aspect and centre flags and draws it. Kind 2 is
 * drawn as a QPicture recording, and kinds 1, 3 and 4 as decoded images.
 */
#include "reports/engine/rpPictureView.h"
#include "core/DataSet.h"
#include "core/Exception.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpImageFiles.h"
#include "reports/engine/rpParser.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <mutex>

namespace {

// QImage formats for kinds 1, 3 and 4; null for kind 2, which is decoded as a recording, and for
// unknown kinds.
const char* FormatOf(quint8 kind) {
  switch (kind) {
  case 1:
    return "BMP";
  case 3:
    return "ICO";
  case 4:
    return "JPG";
  default:
    return nullptr;
  }
}

// Graphic kind of a blob type: bitmap, JPEG, icon, metafile; 0 for other values.
quint8 KindOfBlobType(quint8 blobType) {
  // Blob types 0 to 3 are the btBMP to btWMF constants the constructor registers.
  static const quint8 kinds[] = {1, 4, 3, 2};
  return blobType < 4 ? kinds[blobType] : 0;
}

// An unknown extension gives kind 0, for which no decoder is chosen, so the graphic has no size
// and Fault reports it.
quint8 KindOfExtension(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("bmp")) return 1;
  if (ext == QLatin1String("wmf") || ext == QLatin1String("emf")) return 2;
  if (ext == QLatin1String("ico")) return 3;
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return 4;
  return 0;
}

// Live picture objects by their reference numbers (scripts hand pictures on by number).
QHash<qint64, TrpPictureView*>& References() {
  // Each constructed view adds itself here, and its destructor removes it.
  static QHash<qint64, TrpPictureView*> references;
  return references;
}

// A nonzero value sets the bit, and zero clears it.
bool SetFlag(quint16& flags, quint16 bit, const QVariant& value) {
  flags = rpValueToInteger(value) != 0 ? flags | bit : flags & ~bit;
  return true;
}

} // namespace

// What copies of one loaded graphic share. The decoded form is made once,
// under the flag, whichever copy or thread asks first, and never changes.
struct TrpGraphic::TShared {
  TShared(quint8 kind, const QByteArray& data) : Kind(kind), Data(data) {}
  const quint8 Kind;
  const QByteArray Data;

  const QImage& DecodedImage() const {
    Decode();
    return image_;
  }
  const QPicture& DecodedRecording() const {
    Decode();
    return recording_;
  }
  bool Cut() const {
    Decode();
    return cut_;
  }

private:
  void Decode() const {
    std::call_once(decoded_, [this] {
      // A cut file is noted and not decoded, so Fault can call it incomplete instead of invalid.
      cut_ = Kind != 2 && rpImageFileCut(Data);
      if (cut_) return;
      if (const char* format = FormatOf(Kind)) image_ = QImage::fromData(Data, format);
      // A recording that fails its own header check has empty bounds and is not drawn.
      if (Kind == 2 && !Data.isEmpty()) recording_.setData(Data.constData(), uint(Data.size()));
    });
  }
  mutable std::once_flag decoded_;
  mutable bool cut_ = false;
  mutable QImage image_;
  mutable QPicture recording_;
};

// Replaces the shared state instead of changing it, so other copies keep the graphic they had.
void TrpGraphic::Load(quint8 kind, const QByteArray& data) { shared_ = std::make_shared<const TShared>(kind, data); }

quint8 TrpGraphic::Kind() const { return shared_ ? shared_->Kind : 0; }

// With nothing loaded these accessors return static empty objects, so the references they give
// stay valid.
const QByteArray& TrpGraphic::Data() const {
  static const QByteArray none;
  return shared_ ? shared_->Data : none;
}

const QImage& TrpGraphic::Image() const {
  static const QImage none;
  return shared_ ? shared_->DecodedImage() : none;
}

const QPicture& TrpGraphic::Recording() const {
  static const QPicture none;
  return shared_ ? shared_->DecodedRecording() : none;
}

// A cut file is checked first because it has no size either and would otherwise be reported as
// invalid.
QString TrpGraphic::Fault() const {
  if (IsEmpty()) return {};
  if (shared_->Cut()) return rpIncompletePictureText();
  return Size().isEmpty() ? rpInvalidPictureText() : QString();
}

QString rpInvalidPictureText() { return QStringLiteral("Neplatný obrázok"); }

QString rpIncompletePictureText() {
  return QStringLiteral("Neúplný obrázok: súbor sa končí skôr ako obrázok, zrejme sa neskopíroval celý.");
}

QSize TrpGraphic::Size() const {
  // A recording's size is its bounding rectangle; an image's is its pixel size.
  if (Kind() == 2) return Recording().isNull() ? QSize() : Recording().boundingRect().size();
  return Image().size();
}

TrpPictureView* TrpPictureView::FindByPictureReference(qint64 reference) {
  return References().value(reference, nullptr);
}

TrpPictureView::~TrpPictureView() { References().remove(reference_); }

void TrpPictureView::OpenEditor() { rpOpenDesignerEditor(this, QStringLiteral("Picture")); }

void TrpPictureView::AddContextMenuItems(QList<TrpContextMenuItem>& items) {
  TrpView::AddContextMenuItems(items);
  items.append(rpFlagMenuItem(55197, Flags, pfCenter));
  // The aspect is kept only while the picture is stretched.
  items.append(rpFlagMenuItem(55198, Flags, pfKeepAspect, (Flags & pfStretched) != 0));
}

// Reference numbers count up from 1 across all views, so 0 never names a view and
// AssignPictureReference uses it to clear.
TrpPictureView::TrpPictureView() {
  static qint64 lastReference = 0;
  reference_ = ++lastReference;
  References().insert(reference_, this);
  SetKind(1, QStringLiteral("Picture"), QStringLiteral("TrpPictureView"));
  // Stretched with kept aspect is the default, and WriteXmlElement leaves it unwritten.
  Flags = pfStretched | pfKeepAspect;
  TrpVariables& consts = rpConsts();
  // Set again on every construction; the values are the blob types KindOfBlobType maps.
  const char* names[] = {"btBMP", "btJPG", "btICO", "btWMF"};
  for (int i = 0; i < 4; ++i)
    consts.SetVariable(QLatin1String(names[i]), rpIntegerValue(i));
}

void TrpPictureView::ListProperties() {
  ListViewProperties(true);
  AddPropertyRec(QStringLiteral("Picture"), ptEditor);
  for (const char* n : {"Stretched", "Center", "KeepAspect"})
    AddPropertyRec(QLatin1String(n), ptBoolean);
  AddPropertyRec(QStringLiteral("DataField"), ptText | ptEditor | ptSingleOnly);
  AddEnumPropertyRec(QStringLiteral("BlobType"), QStringLiteral("btBMP;btJPG;btICO;btWMF"));
}

void TrpPictureView::WriteProperty(const QString& name, const QVariant& value) {
  TrpView::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (n == QLatin1String("CENTER"))
    SetFlag(Flags, pfCenter, value);
  else if (n == QLatin1String("KEEPASPECT"))
    SetFlag(Flags, pfKeepAspect, value);
  else if (n == QLatin1String("BLOBTYPE"))
    BlobType = quint8(rpValueToInteger(value));
  else if (n == QLatin1String("PICTURE"))
    AssignPictureReference(value);
}

// Scripts hand a picture on by number. Reading Picture gives this view's reference, and writing a
// reference copies that view's graphic, sharing its decoded form. 0 clears the picture, while a
// non-number, an unknown number or this view's own number changes nothing.
void TrpPictureView::AssignPictureReference(const QVariant& value) {
  bool number = false;
  const qint64 reference = value.toLongLong(&number);
  if (!number) return;
  if (reference == 0) {
    Picture.Clear();
  } else if (const TrpPictureView* source = FindByPictureReference(reference); source && source != this) {
    Picture = source->Picture;
  }
}

QVariant TrpPictureView::ReadProperty(const QString& name) {
  QVariant result = TrpView::ReadProperty(name);
  // The base answers first; only a null result falls through to these names.
  if (!rpIsNull(result)) return result;
  const QString n = name.toUpper();
  if (n == QLatin1String("CENTER")) return (Flags & pfCenter) != 0;
  if (n == QLatin1String("KEEPASPECT")) return (Flags & pfKeepAspect) != 0;
  if (n == QLatin1String("BLOBTYPE")) return rpIntegerValue(BlobType);
  if (n == QLatin1String("PICTURE")) return rpIntegerValue(reference_);
  return {};
}

QVariant TrpPictureView::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                    const QVariant& a3) {
  QVariant result = TrpView::CallMethod(run, name, a1, a2, a3);
  // The argument is evaluated as an expression, so a literal file name must be quoted.
  if (name == QLatin1String("LOADFROMFILE")) LoadFromFile(rpValueToText(run.Parser->Calc(a1.toString())));
  return result;
}

void TrpPictureView::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  // An empty name or a file that does not open leaves no picture.
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    Picture.Clear();
    return;
  }
  Picture.Load(KindOfExtension(fileName), file.readAll());
}

void TrpPictureView::LoadFromBlobField(TField* field) {
  // A missing or null field clears the picture; a BlobType above 3 loads kind 0.
  if (!field || field->IsNull()) {
    Picture.Clear();
    return;
  }
  Picture.Load(KindOfBlobType(BlobType), field->AsVariant().toByteArray());
}

// Writes the kind (0 when empty), the blob type and a placeholder for the absolute end position.
// The bytes follow, handed to the record parts in use or written inline. The placeholder is then
// patched with the stream's size, and LoadFromStream reads in the same order.
void TrpPictureView::SaveToStream(TBinaryWriter& stream) {
  TrpView::SaveToStream(stream);
  rpWriteByte(stream, Picture.IsEmpty() ? 0 : Picture.Kind());
  rpWriteByte(stream, BlobType);
  const qsizetype endField = stream.Size();
  rpWriteInteger(stream, 0);
  if (TrpRecordParts* parts = TrpRecordParts::Current())
    parts->Put(Picture);
  else if (!Picture.IsEmpty())
    stream.WriteBytes(Picture.Data());
  stream.PatchUInt32(endField, quint32(stream.Size()));
}

void TrpPictureView::LoadFromStream(TBinaryReader& stream) {
  TrpView::LoadFromStream(stream);
  const quint8 kind = rpReadByte(stream);
  // Records at version 10 or below have no blob type byte.
  if (RecordVersionPair() > 10) BlobType = rpReadByte(stream);
  const qint64 end = quint32(rpReadInteger(stream));
  // An end before the data or past the stream would read someone else's bytes.
  if (end < stream.Position() || end > stream.Size())
    throw EStreamError(QStringLiteral("Chybná dĺžka obrázka v šablóne."));
  // Parts in use hold the graphic, and any inline span is skipped to the recorded end.
  if (TrpRecordParts* parts = TrpRecordParts::Current()) {
    Picture = parts->Take<TrpGraphic>();
    stream.Seek(end);
    return;
  }
  const QByteArray data = stream.ReadBytes(end - stream.Position());
  // Kinds outside 1 to 4 leave the picture empty, though their bytes are still consumed.
  if (kind == 0 || kind > 4)
    Picture.Clear();
  else
    Picture.Load(kind, data);
}

// d is the box the picture goes in, and size the extent its scale comes from. Unstretched, the
// picture keeps its own size times the zoom; stretched without aspect it fills d; with aspect it
// takes the smaller ratio. For size 200x100 and a 100x100 picture, kx is 2 and ky 1, so it is 100
// wide and d's full height, moved 50 right when centred.
QRect TrpPictureView::GraphicPlace(const QRect& d, const QSize& size, double zoomX, double zoomY) const {
  const QSize picture = Picture.Size();
  if (picture.isEmpty()) return d;
  if (Flags & pfStretched) {
    if (!(Flags & pfKeepAspect)) return d;
    const double kx = double(size.width()) / picture.width(), ky = double(size.height()) / picture.height();
    QRect r = kx < ky ? QRect(d.left(), d.top(), d.width(), rpRoundEven(picture.height() * kx))
                      : QRect(d.left(), d.top(), rpRoundEven(picture.width() * ky), d.height());
    if (Flags & pfCenter) r.translate((d.width() - r.width()) / 2, (d.height() - r.height()) / 2);
    return r;
  }
  const int w = rpRoundEven(picture.width() * zoomX), h = rpRoundEven(picture.height() * zoomY);
  QRect r(d.left(), d.top(), w, h);
  if (Flags & pfCenter) r.translate((d.width() - w) / 2, (d.height() - h) / 2);
  return r;
}

QRect TrpPictureView::DrawnArea() const {
  const QRect box = TrpView::DrawnArea();
  // With a sized graphic the area is the object's box joined with GraphicArea.
  if (Picture.IsEmpty() || Picture.Size().isEmpty()) return box;
  return box | GraphicArea();
}

void TrpPictureView::Draw(TrpRunContext& run, QPainter* canvas) {
  // A picture that cannot be shown whole is refused, not drawn with a grey part.
  if (const QString fault = Picture.Fault(); !fault.isEmpty() && run.EngineMode) throw Exception(fault);
  PrepareDrawing(run, canvas);
  ToDeviceCoords(!run.EngineMode);
  PaintBackground(run);
  const QSize size = Picture.Size();
  // In the designer an empty or unreadable picture shows a small caption instead; at run time it
  // draws nothing.
  if (Picture.IsEmpty() || size.isEmpty()) {
    if (!run.EngineMode && canvas) {
      canvas->save();
      canvas->setClipRect(DrawRect);
      canvas->setFont(QFont(QStringLiteral("Arial"), 8));
      canvas->setPen(Qt::black);
      canvas->drawText(QPoint(Left + 20, Top + 3 + canvas->fontMetrics().ascent()), rpLoadStr(55228));
      canvas->restore();
    }
  } else if (canvas && !run.SuppressDrawing && !(Picture.Kind() == 3 && PrinterOutput)) {
    const QRect r = TargetRect();
    if (Picture.Kind() == 2) {
      // The recording is mapped from its own bounding rectangle onto the target.
      rpDrawRecording(*canvas, Picture.Recording(), r, Picture.Recording().boundingRect());
    } else {
      canvas->drawImage(r, Picture.Image());
    }
  }
  // The frame is painted after the content, so it lies over the picture's edges.
  PaintFrame(run);
  RestoreDesignCoords();
}

void TrpPictureView::WriteXmlElement(QString& element) {
  TrpView::WriteXmlElement(element);
  // The graphic's bytes go into the element as hex text.
  if (!Picture.Data().isEmpty()) {
    QByteArray data = Picture.Data();
    QBuffer bytes(&data);
    bytes.open(QIODevice::ReadOnly);
    rpXmlAttribute(element, QStringLiteral("Picture.Propdata"), rpStreamToHex(bytes));
  }
  // The first Memo line, with surrounding brackets removed, names the data field the picture binds
  // to.
  if (!Memo.isEmpty()) {
    QString reference = Memo.first().trimmed();
    if (reference.startsWith(QLatin1Char('[')) && reference.endsWith(QLatin1Char(']')))
      reference = reference.mid(1, reference.size() - 2);
    TDataSet* dataSet = nullptr;
    QString field;
    try {
      rpGetDataSetAndField(rpRun().CurrentReport, reference, dataSet, field);
    } catch (const Exception&) {
      dataSet = nullptr; // a text that names no field writes no binding
    }
    if (dataSet && !field.isEmpty()) {
      // A data set without an owner is written as a period followed by its name.
      const QString owner = dataSet->parent() ? dataSet->parent()->objectName() : QString();
      rpXmlAttribute(element, QStringLiteral("DataSet"), owner + QLatin1Char('.') + dataSet->objectName());
      rpXmlAttribute(element, QStringLiteral("DataField"), field);
    }
  }
  // Only flags that differ from the constructor's defaults are written.
  if (!(Flags & pfStretched)) rpXmlAttribute(element, QStringLiteral("Stretched"), QStringLiteral("False"));
  if (Flags & pfCenter) rpXmlAttribute(element, QStringLiteral("Center"), QStringLiteral("True"));
  if (!(Flags & pfKeepAspect)) rpXmlAttribute(element, QStringLiteral("KeepAspectRatio"), QStringLiteral("False"));
}
