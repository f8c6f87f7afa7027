#include "reports/engine/rpEMFPages.h"
#include "core/BinaryStream.h"
#include "platform/base/StartedPrograms.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUrlLink.h"
#include <QtCore/QScopedValueRollback>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtGui/QPainter>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

// What a page can show of an object while it is drawn or exported: the part
// within the largest page's size around the largest page. An object farther
// out (a record from elsewhere, a place a script set) is left out and a
// longer one cut there, so that no export sizes its rows and cells, and no
// print its strokes, by the object's distance instead of by a page's size.
class TShownPart {
public:
  explicit TShownPart(TrpView& view)
      : view_(view), left_(view.Left), top_(view.Top), width_(view.Width), height_(view.Height) {
    shown_ = Clip(view.Left, view.Width) && Clip(view.Top, view.Height);
  }
  ~TShownPart() {
    view_.Left = left_;
    view_.Top = top_;
    view_.Width = width_;
    view_.Height = height_;
  }
  TShownPart(const TShownPart&) = delete;
  TShownPart& operator=(const TShownPart&) = delete;
  bool Shown() const { return shown_; }

private:
  // Cuts the span [start, start + length) (a length may be negative) to
  // [-side, 2 side] of the longest page side; false when nothing of it lies there.
  static bool Clip(int& start, int& length) {
    constexpr qint64 side = kLongestPageSide;
    const qint64 from = std::min<qint64>(start, qint64(start) + length);
    const qint64 to = std::max<qint64>(start, qint64(start) + length);
    if (to < -side || from > 2 * side) return false;
    if (from >= -side && to <= 2 * side) return true;
    const qint64 cutFrom = std::max(from, -side), cutTo = std::min(to, 2 * side);
    start = int(length < 0 ? cutTo : cutFrom);
    length = int(length < 0 ? cutFrom - cutTo : cutTo - cutFrom);
    return true;
  }

  TrpView& view_;
  int left_, top_, width_, height_;
  bool shown_ = true;
};

} // namespace

QByteArray& TrpEMFPage::Stream() {
  if (packed_) {
    QByteArray unpacked;
    TrpPagePacker().Unpack(stream_, unpacked);
    stream_ = std::move(unpacked);
    packed_ = false;
  }
  return stream_;
}

QByteArray TrpEMFPage::Objects() const {
  if (!packed_) return stream_;
  QByteArray unpacked;
  TrpPagePacker().Unpack(stream_, unpacked);
  return unpacked;
}

QByteArrayView TrpEMFPage::Objects(TrpPagePacker& packer, QByteArray& buffer) const {
  if (!packed_) return stream_;
  packer.Unpack(stream_, buffer);
  return buffer;
}

void TrpEMFPage::Pack(TrpPagePacker& packer) {
  if (packed_) return;
  QByteArray packed = packer.Pack(stream_);
  if (packed.isEmpty()) return; // a short page stays as it is
  stream_ = std::move(packed);
  packed_ = true;
}

// Each stream is set up when it is first needed: a preview only unpacks.
struct TrpPagePacker::TState {
  z_stream Deflater{}, Inflater{};
  int DeflaterReady = -1, InflaterReady = -1; // -1: not set up yet
};

TrpPagePacker::TrpPagePacker() : state_(std::make_unique<TState>()) {}

TrpPagePacker::~TrpPagePacker() {
  if (state_->DeflaterReady == 1) deflateEnd(&state_->Deflater);
  if (state_->InflaterReady == 1) inflateEnd(&state_->Inflater);
}

QByteArray TrpPagePacker::Pack(const QByteArray& data) {
  z_stream& z = state_->Deflater;
  if (state_->DeflaterReady < 0)
    state_->DeflaterReady = deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK ? 1 : 0;
  if (state_->DeflaterReady == 0 || data.size() <= 4 || data.size() > 0x7FFFFFFF || deflateReset(&z) != Z_OK) return {};
  // Only a result shorter than the data is kept, so the output may stop there.
  const uInt room = uInt(data.size() - 4);
  if (scratch_.size() < qsizetype(room)) scratch_.resize(qsizetype(room));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(scratch_.data());
  z.avail_out = room;
  if (deflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out >= room) return {};
  QByteArray packed(4 + qsizetype(z.total_out), Qt::Uninitialized);
  qToBigEndian(quint32(data.size()), packed.data());
  std::memcpy(packed.data() + 4, scratch_.constData(), size_t(z.total_out));
  return packed;
}

void TrpPagePacker::Unpack(QByteArrayView packed, QByteArray& out) {
  z_stream& z = state_->Inflater;
  if (state_->InflaterReady < 0) state_->InflaterReady = inflateInit2(&z, -MAX_WBITS) == Z_OK ? 1 : 0;
  const auto fail = [] { return EStreamError(QStringLiteral("Pripravenú stranu sa nepodarilo rozbaliť.")); };
  if (state_->InflaterReady == 0 || packed.size() < 4 || inflateReset(&z) != Z_OK) throw fail();
  const quint32 size = qFromBigEndian<quint32>(packed.data());
  if (size > 0x7FFFFFFF) throw fail();
  out.resize(qsizetype(size));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + 4));
  z.avail_in = uInt(packed.size() - 4);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(size);
  if (inflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out != size) throw fail();
}

TrpEMFPage& TrpEMFPages::Insert(int index, const TrpPage& templatePage) {
  auto page = std::make_unique<TrpEMFPage>();
  page->PaperSize = templatePage.PaperSize & 0xFFFF;
  page->PaperWidth = templatePage.PaperWidth;
  page->PaperHeight = templatePage.PaperHeight;
  page->Orientation = templatePage.Orientation;
  page->Bin = templatePage.Bin;
  page->UseMargins = templatePage.UseMargins;
  page->LeftMargin = templatePage.LeftMargin;
  page->TopMargin = templatePage.TopMargin;
  page->RightMargin = templatePage.RightMargin;
  page->BottomMargin = templatePage.BottomMargin;
  page->PrnInfo = templatePage.PrnInfo;
  page->Stream().append(char(kVersion));
  const size_t at = index < 0 ? 0 : std::min(size_t(index), pages_.size());
  return **pages_.insert(pages_.begin() + qsizetype(at), std::move(page));
}

TrpEMFPage& TrpEMFPages::Add(const TrpPage& templatePage, const TrpRunContext& run) {
  // The build has gone on to a new page; the one before it is written rarely after (its page footer).
  if (Count() > 0) Pack(Count() - 1);
  TrpEMFPage& page = Insert(Count(), templatePage);
  if (OnPageAdded) OnPageAdded(run);
  return page;
}

TrpEMFPage& TrpEMFPages::Add(const TrpPage& templatePage) { return Add(templatePage, rpRun()); }

void TrpEMFPages::Delete(int index) { pages_.erase(pages_.begin() + index); }

TrpPagePacker& TrpEMFPages::Packer() {
  if (!packer_) packer_ = std::make_unique<TrpPagePacker>();
  return *packer_;
}

void TrpEMFPages::Pack(int index) { GetPage(index).Pack(Packer()); }

TrpPage& TrpEMFPages::LoadPageObjects(int index) {
  TrpEMFPage& entry = GetPage(index);
  entry.PageObject.reset();
  entry.Refusal.clear();
  auto page = std::make_unique<TrpPage>(nullptr, entry.PaperSize, entry.PaperWidth, entry.PaperHeight, entry.Bin,
                                        entry.Orientation);
  page->UseMargins = entry.UseMargins;
  page->LeftMargin = entry.LeftMargin;
  page->TopMargin = entry.TopMargin;
  page->RightMargin = entry.RightMargin;
  page->BottomMargin = entry.BottomMargin;
  TrpRunContext& g = rpRun();
  g.CurrentPage = page.get();
  try {
    ReadPageObjects(entry, *page);
  } catch (const Exception& error) {
    // The records carry no length: what follows a record that cannot be read is lost with it.
    entry.Refusal = error.Message();
  }
  entry.PageObject = std::move(page);
  return *entry.PageObject;
}

void TrpEMFPages::ReadPageObjects(const TrpEMFPage& entry, TrpPage& page) {
  TBinaryReader stream(entry.Objects(Packer(), unpacked_));
  const QScopedValueRollback version(rpRun().StreamVersion, stream.ReadByte());
  while (!stream.AtEnd()) {
    const quint8 kind = stream.ReadByte();
    const QString className = kind == 10 ? rpReadReportString(stream) : QString();
    std::unique_ptr<TrpView> view = rpNewObjectOfType(kind, className);
    if (!view) throw EStreamError(UnknownObjectText(stream, kind, className));
    view->RecordMode = 1;
    try {
      view->LoadFromStream(stream);
    } catch (const Exception& error) {
      throw EStreamError(QStringLiteral("Objekt %1pripravenej strany je poškodený (%2); strana sa zobrazuje bez neho "
                                        "a bez objektov za ním.")
                             .arg(view->Name.isEmpty() ? QString() : view->Name + QLatin1Char(' '), error.Message()));
    }
    view->RecordMode = 0;
    page.Add(std::move(view));
  }
}

QString TrpEMFPages::UnknownObjectText(TBinaryReader& stream, quint8 kind, const QString& className) {
  // An add-in's record begins with the common record, and that with the
  // object's name; after any other code the bytes are no record at all.
  QString name;
  if (kind == 10 && rpRun().StreamVersion > 23) try {
      name = rpReadReportString(stream);
    } catch (const Exception&) {
    }
  const QString what = kind == 10 ? QStringLiteral("triedy %1").arg(className) : QStringLiteral("typu %1").arg(kind);
  return QStringLiteral("Pripravená strana obsahuje objekt %1%2, ktorý tento program nepozná; strana sa zobrazuje bez "
                        "neho a bez objektov za ním.")
      .arg(name.isEmpty() ? QString() : name + QLatin1Char(' '), what);
}

void TrpEMFPages::StorePageObjects(int index) {
  TrpEMFPage& entry = GetPage(index);
  if (!entry.PageObject) return;
  TBinaryWriter stream;
  stream.WriteByte(kVersion);
  const TrpPage& page = *entry.PageObject;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* view = page.GetObject(i);
    view->RecordMode = 1;
    rpWriteByte(stream, view->ObjectKind);
    if (view->ObjectKind == 10) rpWriteString(stream, view->ClassName());
    view->WorkLines = view->Memo;
    view->SaveToStream(stream);
    view->RecordMode = 0;
  }
  entry.Stream() = stream.TakeData();
}

void TrpEMFPages::ExportPage(int index) {
  TrpPage& page = LoadPageObjects(index);
  const QScopedValueRollback outputPage(rpRun().OutputPage, index);
  for (int i = 0; i < page.Count(); ++i) {
    const TShownPart shown(*page.GetObject(i));
    if (shown.Shown()) page.GetObject(i)->SendToExport(rpRun());
  }
  GetPage(index).PageObject.reset();
}

void TrpEMFPages::SaveToStream(TBinaryWriter& stream) const {
  rpWriteByte(stream, kVersion);
  rpWriteByte(stream, 0); // no compressor is enabled
  rpWriteString(stream, rpPrinter().CurrentPrinterName());
  rpWriteInteger(stream, Count());
  for (const auto& page : pages_) {
    const qsizetype endOffset = stream.Size();
    rpWriteInteger(stream, 0);
    rpWriteCheckedWord(stream, page->PaperSize, QStringLiteral("Kód papiera"));
    rpWriteInteger(stream, page->PaperWidth);
    rpWriteInteger(stream, page->PaperHeight);
    rpWriteByte(stream, page->Orientation);
    rpWriteInteger(stream, page->Bin);
    rpWriteByte(stream, page->UseMargins ? 1 : 0);
    for (int margin : {page->LeftMargin, page->TopMargin, page->RightMargin, page->BottomMargin})
      rpWriteInteger(stream, margin);
    stream.WriteBytes(page->Objects());
    stream.PatchUInt32(endOffset, quint32(stream.Size()));
  }
  rpWriteByte(stream, InfoMarker);
}

void TrpEMFPages::LoadFromStream(TBinaryReader& stream) {
  Clear();
  int version = stream.ReadByte();
  if (version < 24 || version > 31) {
    version = 0;
    stream.Seek(0);
  }
  const quint8 compressed = stream.ReadByte();
  if (compressed != 0 && compressed != 1 && compressed != 255) {
    stream.Seek(0);
    LoadMetafileLayout(stream);
    return;
  }
  LoadCurrentLayout(stream, version, compressed != 0);
}

// The paper of one stored page; files from version 24 on add the bin and the margins.
std::unique_ptr<TrpEMFPage> TrpEMFPages::ReadPageHeader(TBinaryReader& stream, bool binAndMargins) {
  auto page = std::make_unique<TrpEMFPage>();
  page->PaperSize = rpReadWord(stream);
  page->PaperWidth = rpReadInteger(stream);
  page->PaperHeight = rpReadInteger(stream);
  page->Orientation = rpReadByte(stream);
  page->Bin = binAndMargins ? rpReadInteger(stream) : -1;
  page->UseMargins = rpReadByte(stream) != 0;
  if (binAndMargins) {
    page->LeftMargin = rpReadInteger(stream);
    page->TopMargin = rpReadInteger(stream);
    page->RightMargin = rpReadInteger(stream);
    page->BottomMargin = rpReadInteger(stream);
  }
  return page;
}

namespace {

// The fewest bytes a stored page takes: its end offset and its paper fields.
constexpr qsizetype kSmallestPage = 4 + 2 + 4 + 4 + 1 + 1;

EStreamError PageCountRefusal(qint32 count) {
  return EStreamError(QStringLiteral("Súbor pripravenej zostavy je poškodený: počet strán, ktorý uvádza (%1), "
                                     "nezodpovedá tomu, čo súbor obsahuje.")
                          .arg(count));
}

// A count that the rest of the file cannot hold is refused before any page is read.
qint32 ReadPageCount(TBinaryReader& stream) {
  const qint32 count = rpReadInteger(stream);
  if (count < 0 || count > stream.Remaining() / kSmallestPage) throw PageCountRefusal(count);
  return count;
}

} // namespace

void TrpEMFPages::LoadMetafileLayout(TBinaryReader& stream) {
  const QScopedValueRollback version(rpRun().StreamVersion, kVersion);
  QStringList header;
  rpReadMemoOld(stream, header);
  rpPrinter().SelectByName(header.value(0));
  const qint32 count = ReadPageCount(stream);
  for (qint32 i = 0; i < count; ++i) {
    const qint32 endOffset = rpReadInteger(stream);
    auto page = ReadPageHeader(stream, false);
    TakePrinterPaper(*page);
    if (endOffset < stream.Position() || endOffset > stream.Size())
      throw EStreamError(QStringLiteral("Chybný koniec strany v pripravenej zostave"));
    // The page's recorded drawing becomes one picture the size of the page.
    TrpPictureView picture;
    picture.SetBounds(0, 0, page->PrnInfo.Width, page->PrnInfo.Height);
    picture.Picture.Load(2, stream.ReadBytes(endOffset - stream.Position()));
    picture.RecordMode = 1;
    TBinaryWriter objects;
    objects.WriteByte(kVersion);
    rpWriteByte(objects, picture.ObjectKind);
    picture.SaveToStream(objects);
    page->Stream() = objects.TakeData();
    pages_.push_back(std::move(page));
  }
}

void TrpEMFPages::LoadCurrentLayout(TBinaryReader& stream, int version, bool compressed) {
  const QScopedValueRollback streamVersion(rpRun().StreamVersion, quint8(version));
  rpPrinter().SelectByName(rpReadReportString(stream));
  const qint32 count = ReadPageCount(stream);
  for (qint32 i = 0; i < count; ++i) {
    // The file ends before the pages announced do.
    if (stream.Remaining() < kSmallestPage) throw PageCountRefusal(count);
    const qint32 endOffset = rpReadInteger(stream);
    auto page = ReadPageHeader(stream, version > 23);
    if (endOffset < stream.Position() || endOffset > stream.Size())
      throw EStreamError(QStringLiteral("Chybný koniec strany v pripravenej zostave"));
    page->Stream() = stream.ReadBytes(endOffset - stream.Position());
    // The compressor hook does nothing, so a compressed flag keeps the bytes as they are.
    Q_UNUSED(compressed);
    TakePrinterPaper(*page);
    pages_.push_back(std::move(page));
  }
  // The marker ends the file: more after it means pages the count leaves out
  // (a count of 0 would show an empty report, and saving it would lose them).
  if (stream.Remaining() != 1) throw PageCountRefusal(count);
  InfoMarker = rpReadByte(stream);
}

void TrpEMFPages::TakePrinterPaper(TrpEMFPage& page) {
  TrpPrinter& printer = rpPrinter();
  try {
    printer.SetPrinterInfo(page.PaperSize, page.PaperWidth, page.PaperHeight, page.Orientation, page.Bin, false);
  } catch (const Exception&) {
    printer.SetPrinterInfo(kCustomPaper, page.PaperWidth, page.PaperHeight, page.Orientation, -1, false);
  }
  printer.FillPrnInfo(page.PrnInfo);
}

void TrpEMFPages::Draw(int index, QPainter* canvas, const QRect& rectangle, bool printing) {
  TrpEMFPage& entry = GetPage(index);
  if (!entry.Visible) {
    entry.PageObject.reset(); // only the pages on view keep their objects
    return;
  }
  TrpRunContext& g = rpRun();
  g.EngineMode = true;
  TrpPage& page = entry.PageObject ? *entry.PageObject : LoadPageObjects(index);
  g.CurrentPage = &page;
  if (entry.PrnInfo.Width <= 0 || entry.PrnInfo.Height <= 0) return;
  const QScopedValueRollback outputPage(g.OutputPage, index);
  const double scaleX = double(rectangle.width()) / entry.PrnInfo.Width;
  const double scaleY = double(rectangle.height()) / entry.PrnInfo.Height;
  const QRect visible = canvas->hasClipping() ? canvas->clipBoundingRect().toAlignedRect()
                                              : QRect(0, 0, canvas->device()->width(), canvas->device()->height());
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* view = page.GetObject(i);
    const TShownPart shown(*view);
    if (!shown.Shown()) continue;
    if (!printing) {
      // A picture shown at its own size may reach the visible part from a box beside it.
      const QRect area = view->DrawnArea();
      const QRect scaled(rectangle.left() + int(area.left() * scaleX), rectangle.top() + int(area.top() * scaleY),
                         int(area.width() * scaleX) + 1, int(area.height() * scaleY) + 1);
      if (!scaled.adjusted(-10, -10, 10, 10).intersects(visible)) continue;
    }
    view->ZoomX = scaleX;
    view->ZoomY = scaleY;
    view->OffsetX = rectangle.left();
    view->OffsetY = rectangle.top();
    view->PrinterOutput = printing ? 1 : 0;
    const QString refusal = rpDrawOrLeaveBlank(*view, g, canvas);
    // Each object the page leaves blank is told, not only the first.
    if (!refusal.isEmpty() && !entry.Refusal.contains(refusal))
      entry.Refusal += (entry.Refusal.isEmpty() ? QString() : QStringLiteral("\n")) + refusal;
  }
}

bool TrpEMFPages::HitTest(int index, const QPoint& point, QString& linkText, int& cursor, bool click) {
  TrpEMFPage& entry = GetPage(index);
  TrpPage& page = entry.PageObject ? *entry.PageObject : LoadPageObjects(index);
  double scaleX = 1, scaleY = 1;
  int offsetX = 0, offsetY = 0;
  if (!entry.UseMargins && entry.PrnInfo.Width > 0 && entry.PrnInfo.Height > 0) {
    // A page without margins is stretched into the printable area.
    scaleX = double(entry.PrnInfo.PrintableWidth - entry.LeftMargin - entry.RightMargin) / entry.PrnInfo.Width;
    scaleY = double(entry.PrnInfo.PrintableHeight - entry.TopMargin - entry.BottomMargin) / entry.PrnInfo.Height;
    offsetX = entry.PrnInfo.OffsetX + entry.LeftMargin;
    offsetY = entry.PrnInfo.OffsetY + entry.TopMargin;
  }
  for (int i = page.Count() - 1; i >= 0; --i) {
    TrpView* view = page.GetObject(i);
    const QRect mapped(offsetX + int(view->Left * scaleX), offsetY + int(view->Top * scaleY), int(view->Width * scaleX),
                       int(view->Height * scaleY));
    if (!mapped.contains(point)) continue;
    const bool link = view->Name.startsWith(QLatin1String("URL"), Qt::CaseInsensitive);
    bool result = link;
    if (click) {
      result = result || bool(OnObjectClick);
      if (OnObjectClick) try {
          OnObjectClick(view);
        } catch (const Exception&) {
        }
      if (link) {
        if (!rpIsPageLink(view->Tag)) {
          // Only web and mail addresses are opened; anything else is refused.
          const QString url = rpOpenableUrl(view->Tag);
          if (!url.isEmpty()) {
            if (OpenUrl)
              OpenUrl(url);
            else
              OpenInDesktopProgram(QUrl(url));
          }
        } else {
          linkText = view->Tag;
        }
      }
    } else {
      result = result || bool(OnMouseOverObject);
      if (OnMouseOverObject) try {
          OnMouseOverObject(view, cursor);
        } catch (const Exception&) {
        }
      if (link) {
        cursor = -21;
        linkText = view->Tag;
      }
    }
    return result;
  }
  return false;
}
