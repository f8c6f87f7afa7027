/*
 * Keeps a report's pages: each TrpPage owns its objects and holds paper, margins, columns, dialog
 * settings and a script, and TrpPages owns the pages. Paper settings go through the shared printer
 * (ApplyPaper), which also fills PrnInfo, and the printable edges and column width are derived
 * from the margins or from PrnInfo. LoadFromStream reads records of several stream versions and
 * holds the values to limits, while SaveToStream always writes the newest layout. Properties map
 * upper-cased names to fields, with a report page's width and height shown in pixels. TrpPageSetup
 * takes a snapshot of a page's paper settings and puts it back.
 */
#include "reports/engine/rpPage.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpValue.h"
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>

namespace {

// Report-page lengths: 0.1 mm to pixels and back.
int TenthsToPixels(int tenths) { return rpRoundEven(tenths * 18.0 / 50); }
// 18/50 is 0.36 pixels per tenth of a millimetre: 2100 tenths (210 mm) gives 756 pixels, and 756
// pixels gives back 2100.
int PixelsToTenths(qint64 pixels) { return rpRoundEven(double(pixels) * 50 / 18); }

// True is stored as the word 0xFFFF; LoadFromStream takes any nonzero word as true.
void WriteWordBool(TBinaryWriter& stream, bool value) { rpWriteWord(stream, value ? 0xFFFF : 0); }

} // namespace

// The paper is applied at once, so PrnInfo and the paper fields hold the printer's answer from the
// start.
TrpPage::TrpPage(TrpPages* owner, int paperSize, int width, int height, int bin, int orientation) : owner_(owner) {
  ApplyPaper(paperSize, width, height, bin, orientation);
}

TrpPage::~TrpPage() { Clear(); }

void TrpPage::Clear() {
  // An object's destructor may remove other objects of its page: the list is
  // empty before any object goes.
  const auto objects = std::move(objects_);
  // After the move objects_ is valid but unspecified; clear makes it surely empty before the local
  // list destroys the objects on return.
  objects_.clear();
}

// A paper the printer refuses (it throws) is asked for again as a custom paper of the given width
// and height with no bin; the page then takes whatever size, orientation and bin the printer
// settled on.
void TrpPage::ApplyPaper(int paperSize, int width, int height, int bin, int orientation) {
  TrpPrinter& printer = rpPrinter();
  try {
    printer.SetPrinterInfo(paperSize, width, height, orientation, bin, false);
  } catch (const Exception&) {
    printer.SetPrinterInfo(kCustomPaper, width, height, orientation, -1, false);
  }
  printer.FillPrnInfo(PrnInfo);
  PaperSize = printer.PaperSize;
  PaperWidth = printer.PaperWidth;
  PaperHeight = printer.PaperHeight;
  Orientation = quint8(printer.Orientation);
  // A driver gives a named size in its own units (A4 as 595 x 842 points is
  // 209.9 mm wide): the page keeps the size's exact dimensions.
  if (const int known = rpPaperTableIndex(PaperSize); known >= 0) {
    const TrpPaper& paper = rpPaperTable()[known];
    // In landscape (Orientation 1) the table's height becomes the page width and its width the
    // page height.
    PaperWidth = Orientation == 1 ? paper.Height : paper.Width;
    PaperHeight = Orientation == 1 ? paper.Width : paper.Height;
  }
  // A requested bin of -1 is kept as 65535; otherwise the page takes the printer's bin, which may
  // differ from the one asked for.
  Bin = bin == -1 ? 65535 : printer.Bin;
}

// The page takes ownership and sets the back pointer; the returned pointer stays valid while the
// page keeps the object.
TrpView* TrpPage::Add(std::unique_ptr<TrpView> view) {
  view->Page = this;
  objects_.push_back(std::move(view));
  return objects_.back().get();
}

void TrpPage::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // The entry goes before the object: its destructor may delete other objects of the page.
  std::unique_ptr<TrpView> object = std::move(objects_[size_t(index)]);
  objects_.erase(objects_.begin() + index);
}

void TrpPage::MoveObject(int from, int to) {
  // `to` is the index in the final list: from 0 to 2 in [A,B,C] erases to [B,C] and inserts at 2,
  // giving [B,C,A]. Out-of-range or equal indexes change nothing.
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  auto object = std::move(objects_[size_t(from)]);
  objects_.erase(objects_.begin() + from);
  objects_.insert(objects_.begin() + to, std::move(object));
}

// The first object with that id, or -1.
int TrpPage::IndexOfObjectID(qint32 id) const {
  for (int i = 0; i < Count(); ++i)
    if (objects_[size_t(i)]->ObjectId == id) return i;
  return -1;
}

// The first object whose name matches ignoring case, or null.
TrpView* TrpPage::FindObject(const QString& name) const {
  for (const auto& view : objects_)
    if (view->Name.compare(name, Qt::CaseInsensitive) == 0) return view.get();
  return nullptr;
}

// Tries Page1 to Page10000 against the names of the owner's pages, compared case-sensitively,
// including this page's own name when it is already in the owner; without an owner Page1 is taken.
void TrpPage::AssignFreeName() {
  for (int i = 1; i <= 10000; ++i) {
    const QString candidate = QStringLiteral("Page") + QString::number(i);
    bool taken = false;
    for (int p = 0; owner_ && p < owner_->Count() && !taken; ++p)
      taken = owner_->GetPage(p)->Name == candidate;
    if (!taken) {
      Name = candidate;
      return;
    }
  }
  // Every candidate was taken.
  Name = QStringLiteral("Page");
}

// The editor works on a control, so the script goes through a temporary holder and is copied back
// once the editor returns; nothing happens before the engine starts or without an editor.
void TrpPage::EditScript() {
  if (!rpEngineStarted() || !rpGlobals().ScriptEditor) return;
  TrpControl holder;
  holder.Script = Script;
  rpGlobals().ScriptEditor(holder);
  Script = holder.Script;
}

// Without UseMargins the sheet's edge is used. A nonzero margin wins; a zero margin means the
// printer's offset or printable area.
int TrpPage::PrintableLeft() const {
  if (!UseMargins) return 0;
  return LeftMargin != 0 ? LeftMargin : PrnInfo.OffsetX;
}

int TrpPage::PrintableTop() const {
  if (!UseMargins) return 0;
  return TopMargin != 0 ? TopMargin : PrnInfo.OffsetY;
}

int TrpPage::PrintableRight() const {
  if (!UseMargins) return PrnInfo.Width;
  // E.g. Width 2100 with RightMargin 100 gives 2000; with RightMargin 0, OffsetX 50 and
  // PrintableWidth 1950 it also gives 2000.
  return RightMargin != 0 ? PrnInfo.Width - RightMargin : PrnInfo.OffsetX + PrnInfo.PrintableWidth;
}

int TrpPage::PrintableBottom() const {
  if (!UseMargins) return PrnInfo.Height;
  return BottomMargin != 0 ? PrnInfo.Height - BottomMargin : PrnInfo.OffsetY + PrnInfo.PrintableHeight;
}

void TrpPage::ShareOutColumns() {
  // A column count below 1 counts as one column.
  const int count = std::max(ColumnCount, 1);
  // Integer division: printable width 1900, 3 columns and gap 50 give (1900 - 100) / 3 = 600.
  ColumnWidth = (PrintableRight() - PrintableLeft() - (count - 1) * ColumnGap) / count;
}

TrpPageSetup::TrpPageSetup(const TrpPage& page)
    : paperSize_(page.PaperSize), paperWidth_(page.PaperWidth), paperHeight_(page.PaperHeight), bin_(page.Bin),
      orientation_(page.Orientation), leftMargin_(page.LeftMargin), topMargin_(page.TopMargin),
      rightMargin_(page.RightMargin), bottomMargin_(page.BottomMargin), useMargins_(page.UseMargins),
      printToPrevPage_(page.PrintToPrevPage), columnCount_(page.ColumnCount), columnGap_(page.ColumnGap),
      prnInfo_(page.PrnInfo) {}

void TrpPageSetup::RestoreTo(TrpPage& page) const {
  // ApplyPaper must come first: it overwrites size, dimensions, bin, orientation and PrnInfo from
  // the printer, and the assignments after it put the saved values back exactly.
  page.ApplyPaper(paperSize_, paperWidth_, paperHeight_, bin_, orientation_); // the printer's paper too
  page.PaperSize = paperSize_;
  page.PaperWidth = paperWidth_;
  page.PaperHeight = paperHeight_;
  page.Bin = bin_;
  page.Orientation = orientation_;
  page.PrnInfo = prnInfo_;
  page.LeftMargin = leftMargin_;
  page.TopMargin = topMargin_;
  page.RightMargin = rightMargin_;
  page.BottomMargin = bottomMargin_;
  page.UseMargins = useMargins_;
  page.PrintToPrevPage = printToPrevPage_;
  page.ColumnCount = columnCount_;
  page.ColumnGap = columnGap_;
}

namespace {

// The first refusal not already in `before`, or an empty string when all were there.
QString FirstNew(const QStringList& refusals, const QStringList& before) {
  for (const QString& refusal : refusals)
    if (!before.contains(refusal)) return refusal;
  return {};
}

} // namespace

// The limit refusal the page gives now that was not in `before`.
QString rpNewLimitRefusal(const TrpPage& page, const QStringList& before) {
  return FirstNew(page.LimitRefusals(), before);
}

QString rpNewTextRefusal(const TrpPage& page, const QStringList& before) {
  return FirstNew(page.TextRefusals(), before);
}

// The printer's page width when it is positive, else kLongestPageSide.
int rpMostColumns(const TrpPage* page) {
  return page && page->PrnInfo.Width > 0 ? page->PrnInfo.Width : kLongestPageSide;
}

void TrpPage::LoadFromStream(TBinaryReader& stream) {
  const int v = rpRun().StreamVersion;
  Script.clear();
  const qint32 first = rpReadInteger(stream);
  // A first integer of -1 marks a record whose paper size comes next and whose script ends it;
  // otherwise the first integer is the paper size itself.
  const bool marked = first == -1;
  const int paperSize = marked ? rpReadInteger(stream) : first;
  const int width = rpReadInteger(stream);
  const int height = rpReadInteger(stream);
  LeftMargin = rpReadInteger(stream);
  TopMargin = rpReadInteger(stream);
  RightMargin = rpReadInteger(stream);
  BottomMargin = rpReadInteger(stream);
  const quint8 orientation = rpReadByte(stream);
  // Before version 23, six bytes follow the orientation; version 23 has neither these bytes nor a
  // bin, so it and older records ask for no bin (-1).
  if (v < 23) stream.ReadBytes(6);
  const int bin = v > 23 ? rpReadInteger(stream) : -1;
  PrintToPrevPage = rpReadWord(stream) != 0;
  UseMargins = rpReadWord(stream) != 0;
  ColumnCount = rpReadInteger(stream);
  ColumnGap = rpReadInteger(stream);
  // Before version 24 the record holds no name or dialog settings, so the page gets a free name.
  if (v < 24) {
    AssignFreeName();
  } else {
    PageType = rpReadByte(stream);
    Name = rpReadReportString(stream);
    const quint8 border = rpReadByte(stream);
    // Stored 0 becomes 3 and 1 becomes 2, the bsDialog and bsSizeable values of ListProperties; 2
    // and 3, as SaveToStream writes them, stay as they are.
    BorderStyle = border == 0 ? 3 : border == 1 ? 2 : border;
    Caption = rpReadReportString(stream);
    Color = rpReadInteger(stream);
    DialogLeft = rpReadInteger(stream);
    DialogTop = rpReadInteger(stream);
    DialogWidth = rpReadInteger(stream);
    DialogHeight = rpReadInteger(stream);
    // Any nonzero byte becomes 4 (poScreenCenter), zero stays 0 (poDesigned).
    Position = rpReadByte(stream) != 0 ? 4 : 0;
    if (marked) rpReadReportMemo(stream, Script);
  }
  // The printer is asked for no paper beyond the table.
  const QString page = QStringLiteral("strana „%1“").arg(Name);
  // The text labels the page in limit messages; the requested width and height are held before the
  // printer sees them.
  rpHoldToLimit(TrpLimit::PaperWidth, width, page);
  rpHoldToLimit(TrpLimit::PaperHeight, height, page);
  ApplyPaper(paperSize, width, height, bin, orientation);
  // Checks again what the printer settled on, together with margins and columns.
  HoldToLimits();
}

void TrpPage::HoldToLimits() const {
  const QString page = QStringLiteral("strana „%1“").arg(Name);
  rpHoldToLimit(TrpLimit::PaperWidth, PaperWidth, page);
  rpHoldToLimit(TrpLimit::PaperHeight, PaperHeight, page);
  for (int margin : {LeftMargin, TopMargin, RightMargin, BottomMargin})
    rpHoldToLimit(TrpLimit::Margin, margin, page);
  // The column count is held to the page's printer width (rpMostColumns).
  rpHoldToLimit(TrpLimit::Columns, ColumnCount, page, rpMostColumns(this));
  rpHoldToLimit(TrpLimit::ColumnGap, ColumnGap, page);
}

QStringList TrpPage::LimitRefusals() const {
  QStringList refusals;
  // HoldToLimits stops at its first failing value, so the page adds at most one message; only
  // ErpDamagedRecord is caught.
  try {
    HoldToLimits();
  } catch (const ErpDamagedRecord& refused) {
    refusals << refused.Message();
  }
  for (const auto& object : objects_)
    if (QString refusal = object->LimitRefusal(); !refusal.isEmpty()) refusals << refusal;
  return refusals;
}

QStringList TrpPage::TextRefusals() const {
  QStringList refusals;
  for (const auto& object : objects_)
    if (QString refusal = object->TextRefusal(); !refusal.isEmpty()) refusals << refusal;
  return refusals;
}

void TrpPage::SaveToStream(TBinaryWriter& stream) const {
  // The -1 mark is always written, so the record is read back as marked with its script; the
  // layout matches LoadFromStream's version-24 branch, with the bin and without the six old bytes.
  for (qint32 v : {-1, PaperSize, PaperWidth, PaperHeight, LeftMargin, TopMargin, RightMargin, BottomMargin})
    rpWriteInteger(stream, v);
  rpWriteByte(stream, Orientation);
  rpWriteInteger(stream, Bin);
  WriteWordBool(stream, PrintToPrevPage);
  WriteWordBool(stream, UseMargins);
  rpWriteInteger(stream, ColumnCount);
  rpWriteInteger(stream, ColumnGap);
  rpWriteByte(stream, PageType);
  rpWriteString(stream, Name);
  rpWriteByte(stream, BorderStyle);
  rpWriteString(stream, Caption);
  rpWriteInteger(stream, Color);
  for (qint32 v : {DialogLeft, DialogTop, DialogWidth, DialogHeight})
    rpWriteInteger(stream, v);
  rpWriteByte(stream, Position);
  rpWriteMemo(stream, Script);
}

void TrpPage::ListProperties() {
  ClearPropertyList();
  AddEnumPropertyRec(QStringLiteral("Type"), QStringLiteral("ptReport;ptDialog"));
  AddPropertyRec(QStringLiteral("Visible"), 0);
  // A dialog page (PageType 1) lists only dialog properties; any other type lists the paper ones.
  if (PageType == 1) {
    // The enum values are the stored border numbers 3 and 2, not the list indexes.
    AddEnumPropertyRec(QStringLiteral("BorderStyle"), QStringLiteral("bsDialog;bsSizeable"), QVariantList{3, 2});
    AddPropertyRec(QStringLiteral("Caption"), ptText);
    AddPropertyRec(QStringLiteral("Color"), ptColor);
    for (const char* n : {"Left", "Top"})
      AddPropertyRec(QLatin1String(n), ptUnitLength);
    for (const char* n : {"Width", "Height"})
      AddPropertyRec(QLatin1String(n), ptInteger);
    AddEnumPropertyRec(QStringLiteral("Position"), QStringLiteral("poDesigned;poScreenCenter"), QVariantList{0, 4});
    AddPropertyRec(QStringLiteral("OnActivate"), ptEditor | ptSingleOnly);
    return;
  }
  const TrpPrinter& printer = rpPrinter();
  QVariantList codes;
  for (quint16 code : printer.PaperCodes)
    codes.append(int(code));
  // The printer's paper names, with its paper codes as the values; "No data" when it gives no
  // names.
  AddEnumPropertyRec(
      QStringLiteral("Size"),
      printer.PaperNames.isEmpty() ? QStringLiteral("No data") : printer.PaperNames.join(QLatin1Char(';')), codes);
  for (const char* n : {"Width", "Height", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
    AddPropertyRec(QLatin1String(n), ptUnitLength);
  AddEnumPropertyRec(QStringLiteral("Orientation"), QStringLiteral("poPortrait;poLandscape"));
  AddPropertyRec(QStringLiteral("PrintToPrevPage"), ptBoolean);
  AddPropertyRec(QStringLiteral("StretchToPrintable"), ptBoolean);
  AddPropertyRec(QStringLiteral("Columns"), ptInteger);
  AddPropertyRec(QStringLiteral("ColumnWidth"), 0);
  AddPropertyRec(QStringLiteral("ColumnGap"), ptUnitLength);
  AddPropertyRec(QStringLiteral("OnBeforePrint"), ptEditor | ptSingleOnly);
}

// Names match ignoring case, and unknown names are ignored. Width and height are pixels for a
// report page, kept as tenths of a millimetre (e.g. 756 becomes 2100), and plain values for a
// dialog; StretchToPrintable is stored inverted as UseMargins. Both event names set the one
// Script.
void TrpPage::WriteProperty(const QString& name, const QVariant& value) {
  const QString n = name.toUpper();
  const auto asInt = [&] { return int(rpValueToInteger(value)); };
  // PageType 0 is a report page; any other type takes the dialog's width and height.
  const bool report = PageType == 0;
  if (n == QLatin1String("TYPE"))
    PageType = quint8(asInt());
  else if (n == QLatin1String("VISIBLE"))
    Visible = asInt() != 0;
  else if (n == QLatin1String("NAME"))
    Name = rpValueToText(value);
  else if (n == QLatin1String("BORDERSTYLE"))
    BorderStyle = quint8(asInt());
  else if (n == QLatin1String("CAPTION"))
    Caption = rpValueToText(value);
  else if (n == QLatin1String("COLOR"))
    Color = asInt();
  else if (n == QLatin1String("LEFT"))
    DialogLeft = asInt();
  else if (n == QLatin1String("TOP"))
    DialogTop = asInt();
  else if (n == QLatin1String("WIDTH"))
    report ? void(PaperWidth = PixelsToTenths(asInt())) : void(DialogWidth = asInt());
  else if (n == QLatin1String("HEIGHT"))
    report ? void(PaperHeight = PixelsToTenths(asInt())) : void(DialogHeight = asInt());
  else if (n == QLatin1String("POSITION"))
    Position = quint8(asInt());
  else if (n == QLatin1String("SIZE"))
    PaperSize = asInt();
  else if (n == QLatin1String("LEFTMARGIN"))
    LeftMargin = asInt();
  else if (n == QLatin1String("TOPMARGIN"))
    TopMargin = asInt();
  else if (n == QLatin1String("RIGHTMARGIN"))
    RightMargin = asInt();
  else if (n == QLatin1String("BOTTOMMARGIN"))
    BottomMargin = asInt();
  else if (n == QLatin1String("ORIENTATION"))
    Orientation = quint8(asInt());
  else if (n == QLatin1String("PRINTTOPREVPAGE"))
    PrintToPrevPage = asInt() != 0;
  else if (n == QLatin1String("STRETCHTOPRINTABLE"))
    UseMargins = asInt() == 0;
  // Held to what the page holds, as a template's values are (LoadFromStream).
  else if (n == QLatin1String("COLUMNS"))
    ColumnCount = std::clamp(asInt(), 0, rpMostColumns(this));
  else if (n == QLatin1String("COLUMNWIDTH"))
    ColumnWidth = std::clamp(asInt(), -kLongestPageSide, kLongestPageSide);
  else if (n == QLatin1String("COLUMNGAP"))
    ColumnGap = std::clamp(asInt(), -kLongestPageSide, kLongestPageSide);
  else if (n == QLatin1String("ONBEFOREPRINT") || n == QLatin1String("ONACTIVATE"))
    Script = rpSplitLines(rpValueToText(value));
}

QVariant TrpPage::ReadProperty(const QString& name) {
  const QString n = name.toUpper();
  const bool report = PageType == 0;
  if (n == QLatin1String("TYPE")) return rpIntegerValue(PageType);
  if (n == QLatin1String("VISIBLE")) return Visible;
  if (n == QLatin1String("NAME")) return Name;
  if (n == QLatin1String("BORDERSTYLE")) return rpIntegerValue(BorderStyle);
  if (n == QLatin1String("CAPTION")) return Caption;
  if (n == QLatin1String("COLOR")) return rpIntegerValue(Color);
  if (n == QLatin1String("LEFT")) return rpIntegerValue(DialogLeft);
  if (n == QLatin1String("TOP")) return rpIntegerValue(DialogTop);
  // Tenths of a millimetre go back to pixels, as WriteProperty takes them.
  if (n == QLatin1String("WIDTH")) return rpIntegerValue(report ? TenthsToPixels(PaperWidth) : DialogWidth);
  if (n == QLatin1String("HEIGHT")) return rpIntegerValue(report ? TenthsToPixels(PaperHeight) : DialogHeight);
  if (n == QLatin1String("POSITION")) return rpIntegerValue(Position);
  if (n == QLatin1String("SIZE")) return rpIntegerValue(PaperSize);
  if (n == QLatin1String("LEFTMARGIN")) return rpIntegerValue(LeftMargin);
  if (n == QLatin1String("TOPMARGIN")) return rpIntegerValue(TopMargin);
  if (n == QLatin1String("RIGHTMARGIN")) return rpIntegerValue(RightMargin);
  if (n == QLatin1String("BOTTOMMARGIN")) return rpIntegerValue(BottomMargin);
  if (n == QLatin1String("ORIENTATION")) return rpIntegerValue(Orientation);
  if (n == QLatin1String("PRINTTOPREVPAGE")) return PrintToPrevPage;
  // StretchToPrintable is the inverse of UseMargins.
  if (n == QLatin1String("STRETCHTOPRINTABLE")) return !UseMargins;
  if (n == QLatin1String("COLUMNS")) return rpIntegerValue(ColumnCount);
  if (n == QLatin1String("COLUMNWIDTH")) return rpIntegerValue(ColumnWidth);
  if (n == QLatin1String("COLUMNGAP")) return rpIntegerValue(ColumnGap);
  // The script's lines are joined with CR LF.
  if (n == QLatin1String("ONBEFOREPRINT") || n == QLatin1String("ONACTIVATE"))
    return Script.join(QStringLiteral("\r\n"));
  // An unknown name gives a null value.
  return {};
}

// Matches by pointer identity; -1 when the page is not owned here.
int TrpPages::IndexOf(const TrpPage* page) const {
  for (int i = 0; i < Count(); ++i)
    if (pages_[size_t(i)].get() == page) return i;
  return -1;
}

TrpPage* TrpPages::Add() {
  // A new page asks for the default paper size with no width, height or bin and orientation 0.
  pages_.push_back(std::make_unique<TrpPage>(this, rpDefaultPaperSize(), 0, 0, -1, 0));
  return pages_.back().get();
}

void TrpPages::Delete(int index) {
  // Destroys the page; an out-of-range index does nothing.
  if (index >= 0 && index < Count()) pages_.erase(pages_.begin() + index);
}

// Draws every object with a nonzero BandAlign on each page onto a throwaway 8 x 8 image, with that
// page current and no current band, so only what Draw changes in the objects or the context
// remains; the current page and band are restored afterwards.
void TrpPages::PrepareAlignedObjects(TrpRunContext& g) {
  QImage scratch(8, 8, QImage::Format_RGB32);
  QPainter canvas(&scratch);
  TrpPage* const keptPage = g.CurrentPage;
  TrpBandView* const keptBand = g.CurrentBand;
  g.CurrentBand = nullptr;
  for (const auto& page : pages_) {
    g.CurrentPage = page.get();
    for (int i = 0; i < page->Count(); ++i)
      if (TrpView* object = page->GetObject(i); object->BandAlign != 0) object->Draw(g, &canvas);
  }
  g.CurrentPage = keptPage;
  g.CurrentBand = keptBand;
}

void TrpPages::Move(int from, int to) {
  // Same reordering as TrpPage::MoveObject: `to` is the index in the final list.
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  auto page = std::move(pages_[size_t(from)]);
  pages_.erase(pages_.begin() + from);
  pages_.insert(pages_.begin() + to, std::move(page));
}
