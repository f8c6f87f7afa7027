/*
 * Implements the cross-tab template object: its properties by name, its streaming with a
 * sub-version, its context-menu toggles, its caption dictionary and editor, and its design-time
 * drawing. On construction it binds to the current run's report, if it is a TrpReport, and joins
 * that report's handler chain. On destruction it deletes its format memos, leaves the chain and
 * frees its build state. The format memos are created from kCrossFormatMemos on the first Draw,
 * are named prefix plus the object's Name, and are put back at fixed offsets from the object on
 * every draw.
 */
#include "reports/objects/rpCrossView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/objects/RegisterReportObjects.h"
#include "reports/objects/rpCrossForm.h"
#include "reports/objects/rpDictionaryForm.h"
#include <QtGui/QPainter>

namespace {

// A format memo: its name prefix, caption string, bold, alignment, fill and its place in the miniature.
struct TCrossFormatMemo {
  const char* Prefix;
  int Caption;
  bool Bold;
  int Alignment;
  TColor Fill;
  QPoint Place;
};

constexpr TColor kTotalFill = 0xF5F5F5;      // RGB 245, 245, 245
constexpr TColor kGrandTotalFill = 0xC0C0C0; // RGB 192, 192, 192
constexpr int kCentred = 10;                 // centred both ways
constexpr int kRightTop = 1;

// The order here is the order in which memos are created, drawn and deleted. Caption is a
// string-resource id given to rpLoadStr. Place is the offset from the object's top-left, so
// CellMemo sits at Left+92, Top+28.
const TCrossFormatMemo kCrossFormatMemos[] = {
    {"ColumnHeaderMemo", 55604, true, kCentred, clNone, {92, 8}},
    {"ColumnTotalMemo", 55601, true, kCentred, kTotalFill, {176, 8}},
    {"GrandColumnTotalMemo", 55600, true, kCentred, kGrandTotalFill, {260, 8}},
    {"RowHeaderMemo", 55604, true, kCentred, clNone, {8, 28}},
    {"CellMemo", 55603, false, kRightTop, clNone, {92, 28}},
    {"RowTotalMemo", 55601, true, kCentred, kTotalFill, {8, 48}},
    {"GrandRowTotalMemo", 55600, true, kCentred, kGrandTotalFill, {8, 68}},
};

constexpr quint16 kOnePerPage = 0x2000;
constexpr quint16 kNoUndo = 0x4000;
constexpr quint16 kFixedMemo = 0x70; // format memos may not be resized, moved or deleted

} // namespace

// Text before the first '+', or the whole entry when there is none.
QString rpCrossFieldName(const QString& entry) { return entry.section(QLatin1Char('+'), 0, 0); }

// "A;B;" splits into ["A","B",""], and the last piece is dropped. A line without a trailing ';'
// loses its last entry ("A;B" gives ["A"]), and an empty line gives no entries.
QStringList rpCrossFieldEntries(const QString& line) {
  QStringList parts = line.split(QLatin1Char(';'));
  parts.removeLast();
  return parts;
}

TrpCrossView::TrpCrossView() {
  SetKind(10, QStringLiteral("Cross"), QStringLiteral("TrpCrossView"));
  Visible = false;
  FrameTyp = 15;
  Width = 348;
  Height = 94;
  Restrictions = 17;
  Flags |= kOnePerPage | kNoUndo;
  // Null when the current report is not a TrpReport; the object then joins no list.
  Report = dynamic_cast<TrpReport*>(rpRun().CurrentReport);
  if (Report) rpCrossLists().AddView(this);
}

TrpCrossView::~TrpCrossView() {
  // The format memos go with the object, each by its own entry.
  if (Page)
    for (const TCrossFormatMemo& format : kCrossFormatMemos)
      if (TrpView* memo = Page->FindObject(QLatin1String(format.Prefix) + Name))
        for (int i = 0; i < Page->Count(); ++i)
          if (Page->GetObject(i) == memo) {
            Page->Delete(i);
            break;
          }
  // The object leaves the handler chain before its build state is freed.
  rpCrossLists().RemoveView(this);
  FreeBuild();
}

void TrpCrossView::WriteProperty(const QString& name, const QVariant& value) {
  // The base class sees every write first; the names below are then matched case-insensitively
  // through toUpper.
  TrpView::WriteProperty(name, value);
  const QString n = name.toUpper();
  const auto flag = [&] { return rpValueToInteger(value) != 0; };
  const auto number = [&] { return qint32(rpValueToInteger(value)); };
  if (n == QLatin1String("INTERNALFRAME"))
    InternalFrame = flag();
  else if (n == QLatin1String("REPEATCAPTIONS"))
    RepeatCaptions = flag();
  else if (n == QLatin1String("SHOWHEADER"))
    ShowHeader = flag();
  else if (n == QLatin1String("SHOWGRANDTOTAL"))
    ShowGrandTotal = flag();
  else if (n == QLatin1String("DATAWIDTH"))
    DataWidth = number();
  else if (n == QLatin1String("HEADERWIDTH"))
    HeaderWidth = number();
  else if (n == QLatin1String("MAXNAMELEN"))
    MaxNameLen = number();
  else if (n == QLatin1String("DATACAPTION"))
    DataCaption = rpValueToText(value);
}

QVariant TrpCrossView::ReadProperty(const QString& name) {
  QVariant result = TrpView::ReadProperty(name);
  // A non-null value from the base class wins; the cross-tab's own names are looked at only after
  // it. Unknown names yield an empty QVariant.
  if (!rpIsNull(result)) return result;
  const QString n = name.toUpper();
  if (n == QLatin1String("INTERNALFRAME")) return InternalFrame;
  if (n == QLatin1String("REPEATCAPTIONS")) return RepeatCaptions;
  if (n == QLatin1String("SHOWHEADER")) return ShowHeader;
  if (n == QLatin1String("SHOWGRANDTOTAL")) return ShowGrandTotal;
  if (n == QLatin1String("DATAWIDTH")) return rpIntegerValue(DataWidth);
  if (n == QLatin1String("HEADERWIDTH")) return rpIntegerValue(HeaderWidth);
  if (n == QLatin1String("MAXNAMELEN")) return rpIntegerValue(MaxNameLen);
  if (n == QLatin1String("DATACAPTION")) return DataCaption;
  return {};
}

void TrpCrossView::ListProperties() {
  TrpView::ListProperties();
  for (const char* name : {"InternalFrame", "RepeatCaptions", "ShowHeader", "ShowGrandTotal"})
    AddPropertyRec(QLatin1String(name), ptBoolean);
  AddPropertyRec(QStringLiteral("DataWidth"), ptInteger);
  AddPropertyRec(QStringLiteral("HeaderWidth"), ptInteger);
  // The Dictionary entry has no stored value: choosing it runs EditDictionary.
  AddPropertyRec(QStringLiteral("Dictionary"), ptEditor | ptSingleOnly, [this] { EditDictionary(); });
  AddPropertyRec(QStringLiteral("MaxNameLen"), ptInteger);
  AddPropertyRec(QStringLiteral("DataCaption"), ptText);
  // The names of the format memos and of every generated object derive from the object's.
  RemovePropertyRec(QStringLiteral("Name"));
}

TrpMemoView* TrpCrossView::FormatMemo(const QString& prefix) const {
  const QString name = prefix + Name;
  // The report is searched when the object is bound to one, otherwise its page; null for a missing
  // name or a non-memo.
  TrpView* found = Report ? Report->FindObject(name) : Page ? Page->FindObject(name) : nullptr;
  return dynamic_cast<TrpMemoView*>(found);
}

void TrpCrossView::CreateFormatMemos() {
  TrpPage* page = HoldingPage();
  // Nothing is created unless the object is really in its Page's object list.
  if (!page) return;
  for (const TCrossFormatMemo& format : kCrossFormatMemos) {
    std::unique_ptr<TrpView> object = rpNewObjectOfType(0, {});
    // The static cast relies on type 0 creating a TrpMemoView.
    auto& memo = static_cast<TrpMemoView&>(*object);
    memo.Name = QLatin1String(format.Prefix) + Name;
    // Example: ColumnTotalMemo lands at Left+176, Top+8, 80 wide and kLineHeight high.
    memo.SetBounds(Left + format.Place.x(), Top + format.Place.y(), 80, kLineHeight);
    memo.Visible = false;
    memo.FrameTyp = 15;
    memo.Restrictions = kFixedMemo;
    memo.Memo = {rpLoadStr(format.Caption)};
    memo.Font.Style.Bold = format.Bold;
    memo.Alignment = format.Alignment;
    memo.FillColor = format.Fill;
    page->Add(std::move(object));
  }
}

bool TrpCrossView::OnPagesOfItsReport() const { return Report && Page && Report->Pages.IndexOf(Page) >= 0; }

TrpPage* TrpCrossView::HoldingPage() const {
  // A Page pointer alone is not enough: the object must appear among that page's objects.
  if (Page)
    for (int i = 0; i < Page->Count(); ++i)
      if (Page->GetObject(i) == this) return Page;
  return nullptr;
}

void TrpCrossView::Draw(TrpRunContext& run, QPainter* canvas) {
  // Only a missing column header memo triggers creation of all seven.
  if (!FormatMemo(QStringLiteral("ColumnHeaderMemo"))) CreateFormatMemos();
  for (const TCrossFormatMemo& format : kCrossFormatMemos)
    if (TrpMemoView* memo = FormatMemo(QLatin1String(format.Prefix))) {
      // This keeps the miniature in step when the cross-tab itself is moved.
      memo->Left = Left + format.Place.x();
      memo->Top = Top + format.Place.y();
    }
  PrepareDrawing(run, canvas);
  ToDeviceCoords(!run.EngineMode);
  PaintBackground(run);
  PaintFrame(run);
  // Captured before RestoreDesignCoords so the icon below is placed with the converted bounds.
  const QRect device(Left, Top, Width, Height);
  RestoreDesignCoords();
  for (const TCrossFormatMemo& format : kCrossFormatMemos)
    if (TrpMemoView* memo = FormatMemo(QLatin1String(format.Prefix))) {
      // The memos take the object's zoom and offsets so they draw at the same scale and place.
      memo->ZoomX = ZoomX;
      memo->ZoomY = ZoomY;
      memo->OffsetX = OffsetX;
      memo->OffsetY = OffsetY;
      memo->Draw(run, canvas);
    }
  static const QImage bitmap = rpObjectBitmap("RP_CROSSVIEW");
  // The icon's top-left is 19 pixels in from the bottom-right corner.
  if (canvas && !run.SuppressDrawing) canvas->drawImage(device.right() - 19, device.bottom() - 19, bitmap);
  run.CurrentObject = this;
}

void TrpCrossView::LoadFromStream(TBinaryReader& stream) {
  TrpView::LoadFromStream(stream);
  // RecordSubVersion is set by the base load. Fields missing in older versions get defaults:
  // before 1 true, -1 and -1; before 2 an empty dictionary and 100; before 3 "Data". The read
  // order must match SaveToStream.
  const int version = RecordSubVersion;
  InternalFrame = rpReadByte(stream) != 0;
  RepeatCaptions = rpReadByte(stream) != 0;
  ShowHeader = rpReadByte(stream) != 0;
  ShowGrandTotal = version >= 1 ? rpReadByte(stream) != 0 : true;
  DataWidth = version >= 1 ? rpReadInteger(stream) : -1;
  HeaderWidth = version >= 1 ? rpReadInteger(stream) : -1;
  Dictionary.clear();
  if (version >= 2) {
    // Every line is stored with its line break.
    const QString lines = rpReadString(stream);
    Dictionary = rpSplitLines(lines);
    // When the text ends with a break and the last split line is empty, that line is dropped, so a
    // save and load round trip adds no empty line.
    if (lines.endsWith(QLatin1Char('\n')) && !Dictionary.isEmpty() && Dictionary.last().isEmpty())
      Dictionary.removeLast();
  }
  MaxNameLen = version >= 2 ? rpReadInteger(stream) : 100;
  DataCaption = version >= 3 ? rpReadString(stream) : QStringLiteral("Data");
}

void TrpCrossView::SaveToStream(TBinaryWriter& stream) {
  // Saving always writes the current sub-version, so every field below follows the base record.
  RecordSubVersion = kClassVersion;
  TrpView::SaveToStream(stream);
  rpWriteByte(stream, InternalFrame ? 1 : 0);
  rpWriteByte(stream, RepeatCaptions ? 1 : 0);
  rpWriteByte(stream, ShowHeader ? 1 : 0);
  rpWriteByte(stream, ShowGrandTotal ? 1 : 0);
  rpWriteInteger(stream, DataWidth);
  rpWriteInteger(stream, HeaderWidth);
  QString dictionary;
  for (const QString& line : Dictionary)
    dictionary += line + QStringLiteral("\r\n");
  rpWriteString(stream, dictionary);
  rpWriteInteger(stream, MaxNameLen);
  rpWriteString(stream, DataCaption);
}

void TrpCrossView::AddContextMenuItems(QList<TrpContextMenuItem>& items) {
  // option points to one of the bool members, so one lambda builds every toggle item.
  const auto add = [&](int caption, bool TrpCrossView::*option) {
    TrpContextMenuItem item;
    item.Caption = rpLoadStr(caption);
    item.Checkable = true;
    item.Checked = this->*option;
    item.OnClick = [this, option] {
      // The toggle goes through rpChangeObject rather than a direct write.
      rpChangeObject(*this, [this, option](TrpView&) { this->*option = !(this->*option); });
    };
    items.append(item);
  };
  add(55605, &TrpCrossView::RepeatCaptions);
  add(55606, &TrpCrossView::InternalFrame);
  add(55607, &TrpCrossView::ShowHeader);
}

void TrpCrossView::OpenEditor() { rpCrossForm().ShowEditor(this); }

QString TrpCrossView::FieldCaption(const QString& name) const {
  for (const QString& line : Dictionary) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Matching is exact and case-sensitive on the text before the first '='. Lines without '=' are
    // skipped. "Qty=Quantity" gives "Quantity", and "Qty=" gives "Qty".
    if (equals >= 0 && line.left(equals) == name) {
      const QString caption = line.mid(equals + 1);
      return caption.isEmpty() ? name : caption;
    }
  }
  return name;
}

QStringList TrpCrossView::DictionaryTemplate() const {
  QStringList lines;
  for (int line = 1; line <= 3; ++line)
    for (const QString& field : rpCrossFieldEntries(Memo.value(line)))
      lines.append((line == 3 ? field : rpCrossFieldName(field)) + QLatin1Char('='));
  return lines;
}

void TrpCrossView::EditDictionary() {
  // The template stays in Dictionary even if the form is then cancelled.
  if (Dictionary.isEmpty()) Dictionary = DictionaryTemplate();
  TDictionaryForm form;
  // Nothing changes when the edit is cancelled, the rrModify restriction is set, or the lines are
  // unchanged.
  if (!form.Edit(Dictionary) || (Restrictions & rrModify) || form.Lines() == Dictionary) return;
  // Through the designer, or the report would close without offering to save it.
  TrpReportDesigner* designer = rpCurrentDesigner();
  if (designer) designer->BeforeChange();
  // Between BeforeChange and AfterChange, so the designer records the change.
  Dictionary = form.Lines();
  if (designer) designer->AfterChange();
}
