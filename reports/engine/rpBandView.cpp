/*
 * Gives the band object its designer and script behaviour. A table of band flags decides, by band
 * type, which properties and context menu toggles each band gets, and how flag names are read and
 * written. While a page builds, RunBand lets property writes, property reads and data-set calls
 * reach the run-time band as well as the design fields. The band's own fields are streamed after
 * the base record and written as one XML element per type. The designer draws the band's area
 * first and its name in a separate step, on a tab outside the band when band titles show, and
 * ObjectRegion counts that tab in.
 */
#include "reports/engine/rpBandView.h"
#include "core/gui/ColorConvert.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpChildBands.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPageBuild.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtGui/QPainter>
#include <algorithm>
#include <initializer_list>

namespace {

// How a flag is offered in the designer's context menu: by the engine
// string of its caption, toggled in every selected object or in the band alone.
enum class TMenuToggle { Inherited, Selection, Band };

// One entry per flag. Name is matched case-insensitively against property names. Types lists band
// kind numbers of the band kind enum, for example 5, 8 and 11 for the data bands, 16 for the group
// header and 21 for the child band.
struct TBandFlag {
  const char* Name;
  quint16 Bit;
  std::initializer_list<int> Types; // band types that list the flag
  int Caption;                      // the menu item's engine string
  TMenuToggle Toggle;
};

// Entry 0 must stay Stretched, because AddContextMenuItems reads kBandFlags[0].Types to decide on
// the stretch item. The last entry's empty Types keeps it out of the per-type loops, and
// ListProperties and the menu offer it instead to every type but the page footer.
const TBandFlag kBandFlags[] = {
    {"Stretched", bfStretched, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 21}, 55190, TMenuToggle::Inherited},
    {"FormNewPage", bfFormNewPage, {0, 1, 5, 6, 8, 9, 11, 12, 16}, 55194, TMenuToggle::Selection},
    {"PrintIfSubsetEmpty", bfPrintIfSubsetEmpty, {5, 8}, 55195, TMenuToggle::Selection},
    {"Breaked", bfBreaked, {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21}, 55196, TMenuToggle::Selection},
    {"OnFirstPage", bfOnFirstPage, {2, 3}, 55231, TMenuToggle::Band},
    {"OnLastPage", bfOnLastPage, {3}, 55232, TMenuToggle::Band},
    {"RepeatHeader", bfRepeatHeader, {4, 7, 10, 16, 18}, 55233, TMenuToggle::Band},
    // Every type but 3: listed apart in the inspector, after the child band.
    {"PrintChildIfInvisible", bfPrintChildIfInvisible, {}, 55440, TMenuToggle::Band},
};

// The page footer's band type, which gets no child band settings and only a bare separator in the
// menu.
constexpr int kPageFooter = 3;

// Expects an upper-case name, because each table name is upper-cased before the compare: "BREAKED"
// matches and "Breaked" does not. Returns null when no flag bears the name.
const TBandFlag* BandFlagOf(const QString& upperName) {
  for (const TBandFlag& f : kBandFlags)
    if (upperName == QString::fromLatin1(f.Name).toUpper()) return &f;
  return nullptr;
}

bool Has(std::initializer_list<int> types, int type) {
  for (int t : types)
    if (t == type) return true;
  return false;
}

// The master, detail and subdetail data bands, the only types that take columns.
bool IsDataBand(int type) { return type == 5 || type == 8 || type == 11; }

// The names of the bands of the page that satisfy the test, other than `self`
// and those left out, ";"-joined.
QString BandNames(const TrpView* self, const std::function<bool(int)>& test,
                  const QSet<const TrpBandView*>& leftOut = {}) {
  QStringList names;
  // Stays empty without a page or while rpRun() is in engine mode, so these choices are only
  // filled in the designer.
  if (self->Page && !rpRun().EngineMode)
    for (int i = 0; i < self->Page->Count(); ++i) {
      const auto* band = dynamic_cast<const TrpBandView*>(self->Page->GetObject(i));
      if (band && band != self && test(band->GetBandType()) && !leftOut.contains(band)) names.append(band->Name);
    }
  return names.join(QLatin1Char(';'));
}

// The child bands of the page the band may name as its child: every other
// one but those whose chain of child bands leads back to it.
QString ChildBandChoices(const TrpBandView* self) {
  if (!self->Page) return {};
  // Reaching holds the band itself and every band whose chain of child bands leads to it. Leaving
  // them out means no choice can close a circle: with C→B→A, A is offered neither B nor C.
  const QSet<const TrpBandView*> closing = TrpChildBandLinks(*self->Page).Reaching(self);
  return BandNames(
      self, [](int type) { return type == 21; }, closing);
}

} // namespace

TrpBandView::TrpBandView() {
  SetKind(2, QStringLiteral("Band"), QStringLiteral("TrpBandView"));
  // A new band prints on the first and the last page; every other flag starts cleared.
  Flags = bfOnFirstPage | bfOnLastPage;
  DisplayFormatCode = 0;
}

void TrpBandView::ListProperties() {
  ListViewProperties(false);
  const int t = GetBandType();
  // Page footers get no child band settings.
  if (t != 3) {
    AddEnumPropertyRec(QStringLiteral("ChildBand"), ChildBandChoices(this));
    AddPropertyRec(QStringLiteral("PrintChildIfInvisible"), ptBoolean);
  }
  // PrintChildIfInvisible has empty Types, so this loop never lists it a second time.
  for (const TBandFlag& f : kBandFlags)
    if (Has(f.Types, t)) AddPropertyRec(QLatin1String(f.Name), ptBoolean);
  // Cross data bands take a data source but no columns.
  if (t == 19) AddPropertyRec(QStringLiteral("DataSource"), ptEditor);
  if (IsDataBand(t)) {
    AddPropertyRec(QStringLiteral("Columns"), ptInteger);
    AddPropertyRec(QStringLiteral("ColumnWidth"), ptUnitLength);
    AddPropertyRec(QStringLiteral("ColumnGap"), ptUnitLength);
    AddPropertyRec(QStringLiteral("DataSource"), ptEditor);
  }
  if (t == 16) {
    AddPropertyRec(QStringLiteral("Condition"), ptText);
    // A group header's Master offers the page's data bands.
    AddEnumPropertyRec(QStringLiteral("Master"), BandNames(this, IsDataBand));
  }
  AddPropertyRec(QStringLiteral("EOF"), 0);
  // The script property is shown under the event name OnBeforePrint.
  if (TrpPropRec* memo = FindPropertyRec(QStringLiteral("Memo"))) memo->Name = QStringLiteral("OnBeforePrint");
}

void TrpBandView::AddContextMenuItems(QList<TrpContextMenuItem>& items) {
  const int t = GetBandType();
  // Stretched is entry 0, so a type that may stretch gets the base separator and stretch item. Of
  // the other types only the page footer gets a separator, here on its own.
  if (Has(kBandFlags[0].Types, t))
    TrpView::AddContextMenuItems(items); // the separator and the stretch item
  else if (t == kPageFooter)
    items.append({QStringLiteral("-")});
  for (const TBandFlag& f : kBandFlags) {
    // PrintChildIfInvisible is offered by the page-footer test, because its Types list is empty.
    const bool offered = f.Bit == bfPrintChildIfInvisible ? t != kPageFooter : Has(f.Types, t);
    // Stretched was already covered by the base items, and flags the type does not offer add
    // nothing.
    if (f.Toggle == TMenuToggle::Inherited || !offered) continue;
    TrpContextMenuItem item = rpFlagMenuItem(f.Caption, Flags, f.Bit);
    if (f.Toggle == TMenuToggle::Band)
      item.OnClick = [this, bit = f.Bit, set = !item.Checked] { rpSetFlagOfObject(*this, bit, set); };
    items.append(std::move(item));
  }
}

void TrpBandView::WriteProperty(const QString& name, const QVariant& value) {
  // The base write runs first, so common properties still reach TrpView; the band fields below are
  // set on top of it.
  TrpView::WriteProperty(name, value);
  const QString n = name.toUpper();
  // With a run-time band the same write also changes the band being built; for example, TOP in a
  // script moves where that band prints.
  if (RunBand) WriteRunBand(n, value);
  // CONDITION and a data source share DisplayFormatText. The column values are clamped in 64 bits
  // before narrowing, so an oversized value cannot wrap first. NEWCOLUMNAFTER is taken unclamped.
  // Any other flag name except STRETCHED sets its bit on a nonzero value and clears it on zero.
  if (n == QLatin1String("CHILDBAND"))
    ChildBand = rpValueToText(value);
  else if (n == QLatin1String("MASTER"))
    Master = rpValueToText(value);
  else if (n == QLatin1String("CONDITION"))
    DisplayFormatText = rpValueToText(value);
  // Held to what the page holds, as a template's values are (LoadFromStream).
  else if (n == QLatin1String("COLUMNS"))
    Columns = qint32(std::clamp<qint64>(rpValueToInteger(value), 0, rpMostColumns(Page)));
  else if (n == QLatin1String("COLUMNGAP"))
    ColumnGap = qint32(std::clamp<qint64>(rpValueToInteger(value), -kLongestPageSide, kLongestPageSide));
  else if (n == QLatin1String("COLUMNWIDTH"))
    ColumnWidth = qint32(std::clamp<qint64>(rpValueToInteger(value), -kLongestPageSide, kLongestPageSide));
  else if (n == QLatin1String("NEWCOLUMNAFTER"))
    NewColumnAfter = qint32(rpValueToInteger(value));
  else if (n != QLatin1String("STRETCHED"))
    if (const TBandFlag* f = BandFlagOf(n)) Flags = rpValueToInteger(value) != 0 ? Flags | f->Bit : Flags & ~f->Bit;
}

void TrpBandView::WriteRunBand(const QString& n, const QVariant& value) {
  // Reached only while RunBand is set, with the name already upper-cased.
  TrpBand& band = *RunBand;
  const auto number = [&value] { return int(rpValueToInteger(value)); };
  if (n == QLatin1String("LEFT"))
    band.x = number();
  else if (n == QLatin1String("TOP"))
    band.y = number();
  else if (n == QLatin1String("WIDTH"))
    band.width = number();
  else if (n == QLatin1String("HEIGHT"))
    band.height = number();
  else if (n == QLatin1String("VISIBLE"))
    band.visible = rpValueToInteger(value) != 0;
  else if (n == QLatin1String("BREAKED"))
    band.breaked = rpValueToInteger(value) != 0;
  else if (n == QLatin1String("CONDITION"))
    band.groupCondition = band.build.context.Parser->ToPostfix(rpValueToText(value));
  else if (n == QLatin1String("DATASOURCE")) {
    // The band's current data sets are dropped before the new text is resolved, so a script can
    // switch the data source during a build.
    band.ReleaseDataSets();
    band.ResolveDataSource(rpValueToText(value));
  } else if (n == QLatin1String("CHILDBAND")) {
    // A name that finds no object, or finds an object that is not a band, leaves the band without
    // a child, so its chain ends there.
    const auto* childView = Page ? dynamic_cast<TrpBandView*>(Page->FindObject(rpValueToText(value))) : nullptr;
    band.child = childView ? childView->RunBand : nullptr;
  }
}

QVariant TrpBandView::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                 const QVariant& a3) {
  // The base call runs first and its result is returned unchanged; moving the data set is only a
  // side effect.
  QVariant result = TrpView::CallMethod(run, name, a1, a2, a3);
  TrpDataset* data = RunBand ? RunBand->dataSource : nullptr;
  // Without a run-time band or a data source, the navigation names do nothing.
  if (!data) return result;
  if (name == QLatin1String("NEXT"))
    data->Next();
  else if (name == QLatin1String("PRIOR"))
    data->Prior();
  else if (name == QLatin1String("FIRST"))
    data->First();
  return result;
}

QVariant TrpBandView::ReadProperty(const QString& name) {
  const QString n = name.toUpper();
  // During a build, geometry and visibility come from the run-time band ahead of the base, so
  // scripts read back what WriteRunBand set.
  if (RunBand) {
    if (n == QLatin1String("LEFT")) return rpIntegerValue(RunBand->x);
    if (n == QLatin1String("TOP")) return rpIntegerValue(RunBand->y);
    if (n == QLatin1String("WIDTH")) return rpIntegerValue(RunBand->width);
    if (n == QLatin1String("HEIGHT")) return rpIntegerValue(RunBand->height);
    if (n == QLatin1String("VISIBLE")) return RunBand->visible;
  }
  QVariant result = TrpView::ReadProperty(name);
  // A non-null base value wins; the band fields answer only the names the base leaves null.
  if (!rpIsNull(result)) return result;
  // True when there is nothing to walk: no run-time band, no data source, or the end of the data
  // set reached.
  if (n == QLatin1String("EOF")) return !RunBand || !RunBand->dataSource || RunBand->dataSource->Eof();
  if (n == QLatin1String("CHILDBAND")) return ChildBand;
  if (n == QLatin1String("MASTER")) return Master;
  if (n == QLatin1String("CONDITION")) return DisplayFormatText;
  if (n == QLatin1String("COLUMNS")) return rpIntegerValue(Columns);
  if (n == QLatin1String("COLUMNGAP")) return rpIntegerValue(ColumnGap);
  if (n == QLatin1String("COLUMNWIDTH")) return rpIntegerValue(ColumnWidth);
  if (n == QLatin1String("NEWCOLUMNAFTER")) return rpIntegerValue(NewColumnAfter);
  // A flag name reads as a boolean of its bit.
  if (const TBandFlag* f = BandFlagOf(n)) return (Flags & f->Bit) != 0;
  return {};
}

void TrpBandView::SaveToStream(TBinaryWriter& stream) {
  // Set before the base writes its record. The band fields follow in exactly the order
  // LoadFromStream reads them.
  RecordSubVersion = 1;
  TrpView::SaveToStream(stream);
  rpWriteString(stream, ChildBand);
  for (qint32 v : {Columns, ColumnWidth, ColumnGap, NewColumnAfter})
    rpWriteInteger(stream, v);
  rpWriteString(stream, Master);
}

void TrpBandView::LoadFromStream(TBinaryReader& stream) {
  TrpView::LoadFromStream(stream);
  // A stream of version 23 or lower ends the record after the base part, and the fields keep their
  // defaults.
  if (rpRun().StreamVersion <= 23) return;
  ChildBand = rpReadReportString(stream);
  Columns = rpReadInteger(stream);
  ColumnWidth = rpReadInteger(stream);
  ColumnGap = rpReadInteger(stream);
  NewColumnAfter = rpReadInteger(stream);
  // Master is read only when the record's version pair exceeds 20, so it must stay the last field
  // SaveToStream writes.
  if (RecordVersionPair() > 20) Master = rpReadReportString(stream);
  // A prepared page's band is held here; a template's with the rest of the
  // template once read (the loader), so a copy taken in the designer is not.
  if (RecordMode == 1) HoldColumnsToLimits();
}

void TrpBandView::HoldToLimits() const {
  // Base limits first, then the column fields.
  TrpView::HoldToLimits();
  HoldColumnsToLimits();
}

void TrpBandView::HoldColumnsToLimits() const {
  const QString band = QStringLiteral("pás „%1“").arg(Name);
  // Columns is capped by what the page allows; width and gap take the limit's own bounds.
  rpHoldToLimit(TrpLimit::Columns, Columns, band, rpMostColumns(Page));
  rpHoldToLimit(TrpLimit::ColumnWidth, ColumnWidth, band);
  rpHoldToLimit(TrpLimit::ColumnGap, ColumnGap, band);
}

void TrpBandView::WriteXmlElement(QString& element) {
  // Indexed by band type 0 to 21. The three cross types have null entries, so the range and null
  // checks below write nothing for them.
  static const char* const names[] = {"TrpxReportTitle",
                                      "TrpxReportSummary",
                                      "TrpxPageHeader",
                                      "TrpxPageFooter",
                                      "TrpxHeader",
                                      "TrpxMasterData",
                                      "TrpxFooter",
                                      "TrpxHeader",
                                      "TrpxDetailData",
                                      "TrpxFooter",
                                      "TrpxHeader",
                                      "TrpxSubDetailData",
                                      "TrpxFooter",
                                      "TrpxOverlay",
                                      "TrpxColumnHeader",
                                      "TrpxColumnFooter",
                                      "TrpxGroupHeader",
                                      "TrpxGroupFooter",
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      "TrpxChild"};
  const int type = GetBandType();
  if (type < 0 || type > 21 || !names[type]) return;
  element += QLatin1Char('<') + QLatin1String(names[type]);
  rpXmlAttribute(element, QStringLiteral("Name"), Name);
  rpXmlAttribute(element, QStringLiteral("Top"), Top);
  rpXmlAttribute(element, QStringLiteral("Height"), Height);
  rpXmlAttribute(element, QStringLiteral("Columns"), Columns);
  rpXmlAttribute(element, QStringLiteral("ColumnWidth"), ColumnWidth);
  rpXmlAttribute(element, QStringLiteral("ColumnGap"), ColumnGap);
  if (!Visible) rpXmlAttribute(element, QStringLiteral("Visible"), QStringLiteral("False"));
  if (!ChildBand.isEmpty()) rpXmlAttribute(element, QStringLiteral("Child"), ChildBand);
  // Writes the attribute only when the bit's state equals whenSet. The two page flags therefore
  // appear only as False when cleared, and the rest only as True when set.
  const auto flag = [&](quint16 bit, const char* name, bool whenSet, const char* value) {
    if (bool(Flags & bit) == whenSet) rpXmlAttribute(element, QLatin1String(name), QLatin1String(value));
  };
  flag(bfStretched, "Stretched", true, "True");
  flag(bfFormNewPage, "StartNewPage", true, "True");
  flag(bfPrintIfSubsetEmpty, "PrintIfDetailEmpty", true, "True");
  flag(bfBreaked, "AllowSplit", true, "True");
  flag(bfOnFirstPage, "PrintOnFirstPage", false, "False");
  flag(bfOnLastPage, "PrintOnLastPage", false, "False");
  flag(bfRepeatHeader, "ReprintOnNewPage", true, "True");
  flag(bfPrintChildIfInvisible, "PrintChildIfInvisible", true, "True");
  // The script is referred to by a handler name built from the band name.
  if (!Script.isEmpty())
    rpXmlAttribute(element, QStringLiteral("OnBeforePrint"), Name + QStringLiteral("OnBeforePrint"));
  if (type == 5 || type == 8 || type == 11) {
    QObject* source = nullptr;
    // A data band names its data set only when DisplayFormatText finds an object that is a
    // TrpDataset.
    try {
      if (!DisplayFormatText.isEmpty()) source = rpFindDataSet(rpRun().CurrentReport, DisplayFormatText);
    } catch (const Exception&) {
      source = nullptr; // a report without an owner reaches no data set
    }
    if (qobject_cast<TrpDataset*>(source)) rpXmlAttribute(element, QStringLiteral("DataSetName"), source->objectName());
  }
  if (type == 16) rpXmlAttribute(element, QStringLiteral("Condition"), DisplayFormatText);
}

// --- drawing in the designer

namespace {

QFont BandTitleFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11); // 8 points at 96 dpi
  return font;
}

} // namespace

// For example, a name 60 pixels wide gives 100 and one 120 wide gives 128.
int TrpBandView::LabelWidth() const { return qMax(100, rpGlobals().TextWidth(BandTitleFont(), Name) + 8); }

void TrpBandView::Draw(TrpRunContext& run, QPainter* canvas) {
  // Needs the page, since the band's extent comes from its printable size.
  if (!canvas || !Page) return;
  TrpGlobals& g = rpGlobals();
  FrameWidth = 1;
  // A cross band is drawn over the page's full height from top 0, and any other band over the full
  // width from left 0, whatever size is stored.
  if (IsCrossBand()) {
    Top = 0;
    Height = Page->PrnInfo.Height;
  } else {
    Left = 0;
    Width = Page->PrnInfo.Width;
  }
  PrepareDrawing(run, canvas);
  ToDeviceCoords(true);
  canvas->save();
  canvas->fillRect(DrawRect, QBrush(g.CheckerBitmap));
  canvas->setPen(QPen(ToQColor(clBtnFace), 1));
  canvas->setBrush(Qt::NoBrush);
  canvas->drawRect(QRect(Left, Top, Width + 1, Height + 1));
  // Dotted frames for each column: 3 columns of width 200 with gap 20 start at the printable left
  // plus 0, 220 and 440.
  if (Columns > 1) {
    canvas->setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int i = 1; i <= Columns; ++i) {
      const int x = Page->PrintableLeft() + (i - 1) * (ColumnWidth + ColumnGap);
      canvas->drawRect(QRect(QPoint(x, Top), QPoint(x + ColumnWidth, Top + Height)));
    }
  }
  canvas->restore();
  // Undoes the device coordinates set by ToDeviceCoords.
  RestoreDesignCoords();
}

void TrpBandView::DrawName(TrpRunContext& run, QPainter* canvas) {
  if (!canvas || !Page) return;
  TrpGlobals& g = rpGlobals();
  PrepareDrawing(run, canvas);
  ToDeviceCoords(true);
  canvas->save();
  canvas->setFont(BandTitleFont());
  const int ascent = canvas->fontMetrics().ascent();
  const int label = LabelWidth();
  // Four layouts. With titles: a tab 18 pixels above the band, or for a cross band 18 pixels to
  // its left with the name turned. Without titles the name sits inside the band, turned for cross
  // bands.
  if (g.ShowBandTitles && !IsCrossBand()) {
    const QRect tab(QPoint(Left, Top - 18), QPoint(Left + label, Top));
    canvas->fillRect(tab, ToQColor(clBtnFace));
    canvas->setPen(ToQColor(clBtnShadow));
    canvas->drawLine(tab.right() - 1, tab.top(), tab.right() - 1, tab.bottom());
    canvas->setPen(Qt::black);
    canvas->drawLine(tab.right(), tab.top(), tab.right(), tab.bottom());
    canvas->drawText(QPoint(Left + 4, Top - 17 + ascent), Name);
  } else if (g.ShowBandTitles) {
    const QRect tab(QPoint(Left - 18, Top), QPoint(Left, Top + label));
    canvas->fillRect(tab, ToQColor(clBtnFace));
    canvas->setPen(ToQColor(clBtnHighlight));
    canvas->drawLine(tab.topLeft(), tab.bottomLeft());
    canvas->setPen(ToQColor(clBtnShadow));
    canvas->drawLine(tab.left(), tab.bottom() - 1, tab.right(), tab.bottom() - 1);
    canvas->setPen(Qt::black);
    canvas->drawLine(tab.bottomLeft(), tab.bottomRight());
    // Turned a quarter turn so the name reads upwards; it starts its own width plus 4 below the
    // top, which places its end near the band's top.
    canvas->translate(Left - 15 + ascent, Top + canvas->fontMetrics().horizontalAdvance(Name) + 4);
    canvas->rotate(-90);
    canvas->drawText(QPoint(0, 0), Name);
  } else if (IsCrossBand()) {
    canvas->setPen(Qt::black);
    canvas->translate(Left + 2 + ascent, Top + 94);
    canvas->rotate(-90);
    canvas->drawText(QPoint(0, 0), Name);
  } else {
    // Inside the band the name keeps a plain ground of its own over the objects.
    const QRect ground(Left + 2, Top + 1, canvas->fontMetrics().horizontalAdvance(Name) + 4,
                       canvas->fontMetrics().height() + 2);
    canvas->fillRect(ground, ToQColor(clBtnFace));
    canvas->setPen(Qt::black);
    canvas->drawText(QPoint(Left + 4, Top + 2 + ascent), Name);
  }
  canvas->restore();
  RestoreDesignCoords();
}

QRect TrpBandView::ObjectRegion(bool extended) const {
  const QRect own = TrpView::ObjectRegion(extended);
  // The tab counts only once the engine has started and band titles show, and it is the same
  // rectangle DrawName fills.
  if (!rpEngineStarted() || !rpGlobals().ShowBandTitles) return own;
  const int label = LabelWidth();
  const QRect tab = IsCrossBand() ? QRect(QPoint(Left - 18, Top), QPoint(Left, Top + label))
                                  : QRect(QPoint(Left, Top - 18), QPoint(Left + label, Top));
  return own.united(tab);
}
