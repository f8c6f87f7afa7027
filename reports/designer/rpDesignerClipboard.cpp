#include "reports/designer/rpDesignerClipboard.h"
#include "core/BinaryStream.h"
#include "reports/designer/rpBandChoices.h"
#include "reports/designer/rpDesignerPages.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpChildBands.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpStream.h"
#include <QtCore/QScopedValueRollback>

namespace {

constexpr quint16 kOnePerPageFlag = 8192;
constexpr quint8 kClipboardRecordVersion = 25;

bool PageHasBandType(const TrpPage& page, int type) {
  for (int i = 0; i < page.Count(); ++i)
    if (const auto* band = dynamic_cast<const TrpBandView*>(page.GetObject(i)); band && band->GetBandType() == type)
      return true;
  return false;
}

// Why the page takes no such object, or empty when it does.
QString OnePerPageReason(const TrpPage& page, const TrpView& object) {
  if (!rpOnePerPageTaken(page, object.ObjectKind, object.ClassName())) return {};
  return QStringLiteral("Objekt „%1“ sa nevložil: strana môže mať len jeden objekt druhu %2 a už ho má.")
      .arg(object.Name, object.ClassName());
}

// Why the page takes no object of the object's kind, or empty when it does:
// dialog controls belong on dialog pages, everything else on report pages,
// as the palette offers them.
QString PageKindReason(const TrpPage& page, const TrpView& object) {
  const bool control = dynamic_cast<const TrpControl*>(&object) != nullptr;
  if (page.PageType == 1 && !control)
    return QStringLiteral("Objekt „%1“ sa nevložil: dialógová strana môže mať len ovládacie prvky dialógu.")
        .arg(object.Name);
  if (page.PageType != 1 && control)
    return QStringLiteral("Ovládací prvok „%1“ sa nevložil: patrí len na dialógovú stranu.").arg(object.Name);
  return {};
}

// Why the page takes no second band of the object's type (`pasted`: the bands
// this paste adds before it), or empty when it does.
QString UniqueBandReason(const TrpPage& page, const QList<int>& pasted, const TrpView& object) {
  const auto* band = dynamic_cast<const TrpBandView*>(&object);
  if (!band || rpBandTypeRepeats(band->GetBandType())) return {};
  if (!PageHasBandType(page, band->GetBandType()) && !pasted.contains(band->GetBandType())) return {};
  return QStringLiteral("Páska „%1“ sa nevložila: strana už má pásku typu „%2“ a môže mať len jednu.")
      .arg(object.Name, rpGlobals().BandNames.value(band->GetBandType()));
}

// The loader's refusal of the object once it lies on the page (a band's
// columns count against the page's width); empty when it would be read back.
QString RefusalOnPage(TrpView& object, TrpPage& page) {
  object.Page = &page;
  QString refusal = object.LimitRefusal();
  object.Page = nullptr; // not the page's yet
  return refusal;
}

TrpView* FirstSelectedBand(const TrpPage& page) {
  for (int i = 0; i < page.Count(); ++i)
    if (TrpView* object = page.GetObject(i); object->IsSelected && dynamic_cast<TrpBandView*>(object)) return object;
  return nullptr;
}

// The object of one entry, read as the record version the clipboard writes;
// null when its class is not registered (any more).
std::unique_ptr<TrpView> ReadEntry(const QByteArray& entry, TrpRecordParts parts) {
  const TrpRecordParts::TScope shared(parts);
  TBinaryReader reader(entry);
  const int kind = rpReadByte(reader);
  const QString className = rpReadString(reader);
  std::unique_ptr<TrpView> object = rpNewObjectOfType(kind, className);
  if (!object) return nullptr;
  const QScopedValueRollback version(rpRun().StreamVersion, kClipboardRecordVersion);
  object->RecordMode = 0;
  object->LoadFromStream(reader);
  return object;
}

// A pasted band whose child band leads back to it (a band of the page named
// it, and the copy kept its name) is pasted without its child band: a build
// would print the circle without end.
void UnlinkChildBandsInACircle(const TrpPage& page, const QList<TrpView*>& pasted) {
  for (TrpView* object : pasted) {
    auto* band = dynamic_cast<TrpBandView*>(object);
    if (!band || band->ChildBand.isEmpty()) continue;
    const TrpChildBandLinks links(page);
    if (links.Reaching(band).contains(links.ChildOf(band))) band->ChildBand.clear();
  }
}

} // namespace

TrpObjectClipboard& rpObjectClipboard() {
  static TrpObjectClipboard clipboard;
  return clipboard;
}

bool rpOnePerPageTaken(const TrpPage& page, int kind, const QString& className) {
  for (int i = 0; i < page.Count(); ++i) {
    const TrpView* object = page.GetObject(i);
    if (object->ObjectKind == kind && object->ClassName() == className && (object->Flags & kOnePerPageFlag))
      return true;
  }
  return false;
}

void TrpObjectClipboard::Copy(const TrpPage& page) {
  entries_.clear();
  const QScopedValueRollback version(rpRun().StreamVersion, kClipboardRecordVersion);
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* object = page.GetObject(i);
    if (!object->IsSelected) continue;
    TEntry entry;
    const TrpRecordParts::TScope shared(entry.Parts);
    TBinaryWriter writer;
    rpWriteByte(writer, object->ObjectKind);
    rpWriteString(writer, object->ClassName());
    object->RecordMode = 0;
    object->SaveToStream(writer);
    entry.Record = writer.TakeData();
    entries_ << std::move(entry);
  }
}

TrpPasteResult TrpObjectClipboard::Paste(TrpReport& report, TrpPage& page, QPoint scrolled, int gridSize) const {
  TrpPasteResult result;
  std::vector<std::unique_ptr<TrpView>> read;
  int minLeft = 32767, minTop = 32767;
  for (const TEntry& entry : entries_) {
    std::unique_ptr<TrpView> object = ReadEntry(entry.Record, entry.Parts);
    if (!object) continue;
    QString why = PageKindReason(page, *object);
    if (why.isEmpty()) why = OnePerPageReason(page, *object);
    if (!why.isEmpty()) {
      result.LeftOut << why;
      continue;
    }
    minLeft = qMin(minLeft, object->Left);
    minTop = qMin(minTop, object->Top);
    read.push_back(std::move(object));
  }
  // The group keeps its shape: every object moves by the group's left-top.
  const TrpView* targetBand = FirstSelectedBand(page);
  const int step = qMax(1, gridSize);
  std::vector<std::unique_ptr<TrpView>> accepted;
  QList<int> bandTypes;
  for (std::unique_ptr<TrpView>& object : read) {
    if (const QString why = UniqueBandReason(page, bandTypes, *object); !why.isEmpty()) {
      result.LeftOut << why;
      continue;
    }
    if (const auto* band = dynamic_cast<const TrpBandView*>(object.get())) bandTypes << band->GetBandType();
    object->Left = (scrolled.x() > 0 ? scrolled.x() / step * step : 0) + object->Left - minLeft;
    object->Top = (scrolled.y() > 0 ? scrolled.y() / step * step : 0) + object->Top - minTop;
    if (targetBand) object->Top = targetBand->Top;
    if (result.Refusal.isEmpty()) result.Refusal = RefusalOnPage(*object, page);
    accepted.push_back(std::move(object));
  }
  if (!result.Refusal.isEmpty() || accepted.empty()) return result;
  for (int i = 0; i < page.Count(); ++i)
    page.GetObject(i)->IsSelected = 0;
  for (std::unique_ptr<TrpView>& object : accepted) {
    if (report.FindObject(object->Name)) object->AssignFreeName();
    object->WriteProperty(QStringLiteral("Name"), object->Name);
    object->IsSelected = 1;
    result.Pasted << page.Add(std::move(object));
    result.Pasted.last()->PastedOnPage();
  }
  UnlinkChildBandsInACircle(page, result.Pasted);
  rpNormaliseObjectOrder(page);
  return result;
}
