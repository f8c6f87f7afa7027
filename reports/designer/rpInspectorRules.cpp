/*
 * Checks and conversions the designer applies before writing a value typed in the inspector to
 * report objects. The refusal functions return a message instead of throwing: an empty string
 * means the value may be written. Name checks walk every object of every page through
 * ForEachObject. Child-band checks work on a TrpChildBandLinks built from a page, so nothing
 * changes while a value is judged. rpRenameObject is the one function here that changes objects:
 * it renames one and repoints the bands whose child band named it.
 */
#include "reports/designer/rpInspectorRules.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpChildBands.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/rpView.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Names compare without regard to case, so "Band1" and "BAND1" count as the same name.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Visits the objects page by page, in page order; a page returned by GetPage is dereferenced
// without a null check.
template <class Visit> void ForEachObject(const TrpReport& report, Visit visit) {
  for (int p = 0; p < report.Pages.Count(); ++p) {
    const TrpPage* page = report.Pages.GetPage(p);
    for (int i = 0; i < page->Count(); ++i)
      visit(page->GetObject(i));
  }
}

// Whether the record's names stand for the positions of a stored number.
bool NamesArePositions(const TrpPropRec& rec, const QVariant& stored) {
  // True only for an enumeration flag with an empty value array, at least one name and an integer
  // stored value; a child band's enumeration stores text, so it fails the last test.
  return (rec.Type & ptEnum) && rec.EnumValues.toList().isEmpty() && !rec.EnumNames.isEmpty() &&
         rpValueKind(stored) == TrpValueKind::Integer;
}

// Builds the refusal message from the attempted edit and the band names that form the circle.
QString CircleRefusal(const QString& edit, const QStringList& circle) {
  return QStringLiteral("%1: podriadené pásky by tvorili kruh %2 a zostava by nemala koniec.")
      .arg(edit, rpChildBandCircleText(circle));
}

// An empty child clears the link and is never refused. For each selected band with a page, the
// page's links get the new child on every selected band of that page, since all of them receive
// the value together. The first failing band gives the message: no band of that name on its page,
// or a circle. Objects that are not bands are skipped.
QString ChildBandRefusal(const QList<TrpView*>& objects, const QString& child) {
  if (child.isEmpty()) return {};
  for (const TrpView* object : objects) {
    const auto* band = dynamic_cast<const TrpBandView*>(object);
    if (!band || !band->Page) continue;
    TrpChildBandLinks links(*band->Page);
    for (const TrpView* other : objects)
      if (const auto* otherBand = dynamic_cast<const TrpBandView*>(other); otherBand && other->Page == band->Page)
        links.SetChild(otherBand, child);
    const QString edit = QStringLiteral("Pás „%1“ nemôže mať podriadenú pásku „%2“").arg(band->Name, child);
    if (!links.ChildOf(band)) return edit + QStringLiteral(": na jeho strane taký pás nie je.");
    if (const QStringList circle = links.Circle(); !circle.isEmpty()) return CircleRefusal(edit, circle);
  }
  return {};
}

// Objects without a page are skipped. So are objects whose page already holds the name on another
// object, because that rename is refused elsewhere. Otherwise the rename is tried on a copy of the
// page's links, and a circle it would close gives the message.
QString RenameRefusal(const QList<TrpView*>& objects, const QString& name) {
  for (const TrpView* object : objects) {
    const TrpView* bearer = object->Page ? object->Page->FindObject(name) : nullptr;
    if (!object->Page || (bearer && bearer != object)) continue; // a taken name is not applied anyway
    TrpChildBandLinks links(*object->Page);
    links.Rename(object, name);
    if (const QStringList circle = links.Circle(); !circle.isEmpty())
      return CircleRefusal(QStringLiteral("Objekt „%1“ sa nedá premenovať na „%2“").arg(object->Name, name), circle);
  }
  return {};
}

// Pairs a property name, in upper case, with the limit it is checked against.
struct TPropertyLimit {
  const char* Property;
  TrpLimit Limit;
};

// What each property is held to, by the kind of object.
constexpr TPropertyLimit kPageLimits[] = {
    {"WIDTH", TrpLimit::PaperWidth}, {"HEIGHT", TrpLimit::PaperHeight},      {"LEFTMARGIN", TrpLimit::Margin},
    {"TOPMARGIN", TrpLimit::Margin}, {"RIGHTMARGIN", TrpLimit::Margin},      {"BOTTOMMARGIN", TrpLimit::Margin},
    {"COLUMNS", TrpLimit::Columns},  {"COLUMNWIDTH", TrpLimit::ColumnWidth}, {"COLUMNGAP", TrpLimit::ColumnGap},
};
// A band looks up its column properties here first and then falls back to kObjectLimits for its
// place and size.
constexpr TPropertyLimit kBandLimits[] = {
    {"COLUMNS", TrpLimit::Columns}, {"COLUMNWIDTH", TrpLimit::ColumnWidth}, {"COLUMNGAP", TrpLimit::ColumnGap}};
constexpr TPropertyLimit kObjectLimits[] = {{"LEFT", TrpLimit::ObjectLeft},
                                            {"TOP", TrpLimit::ObjectTop},
                                            {"WIDTH", TrpLimit::ObjectWidth},
                                            {"HEIGHT", TrpLimit::ObjectHeight}};

// Linear search with an exact comparison, so callers upper-case the property name first.
template <size_t N> const TPropertyLimit* FindLimit(const TPropertyLimit (&limits)[N], const QString& property) {
  for (const TPropertyLimit& limit : limits)
    if (property == QLatin1String(limit.Property)) return &limit;
  return nullptr;
}

} // namespace

// Only CHILDBAND and NAME have rules here; the property name is upper-cased, so any case matches,
// and every other property returns empty.
QString rpInspectorRefusal(const QList<TrpView*>& objects, const QString& property, const QVariant& value) {
  const QString key = property.toUpper();
  if (key == QLatin1String("CHILDBAND")) return ChildBandRefusal(objects, rpValueToText(value));
  if (key == QLatin1String("NAME")) return RenameRefusal(objects, rpValueToText(value));
  return {};
}

// Finds the limit by the kind of object: page limits for report pages, band then object limits for
// views, none for anything else. The value is read as a whole number and, for a paper side,
// converted to tenths of a millimetre. The width of the widest column setting is passed along with
// the limit.
QString rpInspectorLimitRefusal(const TrpObject& object, const QString& property, const QVariant& value) {
  const QString name = property.toUpper();
  const TPropertyLimit* limit = nullptr;
  const TrpPage* page = dynamic_cast<const TrpPage*>(&object);
  const auto* view = dynamic_cast<const TrpView*>(&object);
  if (page) {
    // A non-zero PageType marks a dialog page, whose sizes are not held to paper limits.
    if (page->PageType != 0) return {}; // a dialog page's form has no paper
    limit = FindLimit(kPageLimits, name);
  } else if (view) {
    if (dynamic_cast<const TrpBandView*>(view)) limit = FindLimit(kBandLimits, name);
    if (!limit) limit = FindLimit(kObjectLimits, name);
    // For a view, the column check uses the page the view sits on.
    page = view->Page;
  }
  if (!limit) return {};
  double typed = double(rpValueToInteger(value));
  // The page's paper sides are typed as pixels and kept in tenths of a millimetre.
  if (limit->Limit == TrpLimit::PaperWidth || limit->Limit == TrpLimit::PaperHeight)
    typed = std::nearbyint(typed * 50 / 18);
  // Clamping keeps the conversion to qint64 from overflowing on a huge typed number.
  const qint64 stored = qint64(std::clamp(typed, -9e18, 9e18));
  const int width = rpMostColumns(page);
  if (rpWithinLimit(limit->Limit, stored, width)) return {};
  // The message names the page when the checked object is the page itself, otherwise the object.
  const QString what = page && &object == page ? QStringLiteral("strana „%1“").arg(page->Name)
                                               : QStringLiteral("objekt „%1“").arg(view->Name);
  return what + QStringLiteral(": ") + rpLimitRefusal(limit->Limit, stored, width);
}

// The search stops counting once a match is found and skips the object itself, so keeping or
// re-casing its own name is free.
bool rpNameIsFree(const TrpReport& report, const TrpView& object, const QString& name) {
  bool taken = false;
  ForEachObject(report,
                [&](const TrpView* other) { taken = taken || (other != &object && SameName(other->Name, name)); });
  if (taken) return false;
  // A control's own component bears its old name; that one does not count.
  if (dynamic_cast<const TrpControl*>(&object) && !SameName(object.Name, name) && rpEngineStarted() &&
      rpGlobals().HostFormHasComponent)
    return !rpGlobals().HostFormHasComponent(name);
  return true;
}

// Refused without any change when the object carries rrModify or the name is taken.
bool rpRenameObject(TrpReport& report, TrpView& object, const QString& name) {
  if ((object.Restrictions & rrModify) || !rpNameIsFree(report, object, name)) return false;
  // The old name is kept before writing, because the bands that named it must be found by it
  // afterwards.
  const QString old = object.Name;
  object.WriteProperty(QStringLiteral("NAME"), name);
  ForEachObject(report, [&](TrpView* other) {
    // An empty old name is skipped, so bands without a child band are not given the new name.
    if (auto* band = dynamic_cast<TrpBandView*>(other); band && !old.isEmpty() && SameName(band->ChildBand, old))
      band->ChildBand = name;
  });
  return true;
}

// Position properties depend on rrMove and size properties on rrSize; the name is upper-cased
// first, and every other property may be written.
bool rpInspectorMayWrite(const TrpView& object, const QString& property) {
  const QString name = property.toUpper();
  if (name == QLatin1String("LEFT") || name == QLatin1String("TOP")) return !(object.Restrictions & rrMove);
  if (name == QLatin1String("WIDTH") || name == QLatin1String("HEIGHT")) return !(object.Restrictions & rrSize);
  return true;
}

bool rpInspectorShowsUnits(const TrpPage& page, TrpDesignerUnits units) {
  return units != TrpDesignerUnits::Pixels && page.PageType == 0;
}

// Passes the value through unchanged unless it is a unit length typed in units and not null.
QVariant rpInspectorValueToPixels(const QVariant& value, quint16 type, bool inUnits, TrpDesignerUnits units) {
  if (!(type & ptUnitLength) || !inUnits || value.isNull()) return value;
  const double exact = rpUnitsToExactPixels(value.toDouble(), units);
  if (type & ptFloat) return exact;
  // A length beyond whole pixels stays as typed, for the limits to refuse.
  if (!(std::fabs(exact) < std::numeric_limits<int>::max())) return exact;
  return rpUnitsToPixels(value.toDouble(), units);
}

// Example: with names {"Top", "Bottom"}, a stored 1 shows "Bottom", while a stored 5 is out of
// range and shows as 5.
QVariant rpEnumShownValue(const TrpPropRec& rec, const QVariant& stored) {
  if (!NamesArePositions(rec, stored)) return stored;
  const qint64 position = stored.toLongLong();
  return position >= 0 && position < rec.EnumNames.size() ? QVariant(rec.EnumNames.at(position)) : stored;
}

// The name lookup is exact and case-sensitive; a name that is not in the list is written as typed.
QVariant rpEnumWrittenValue(const TrpPropRec& rec, const QVariant& stored, const QVariant& typed) {
  if (!NamesArePositions(rec, stored)) return typed;
  const int position = int(rec.EnumNames.indexOf(typed.toString()));
  return position >= 0 ? rpIntegerValue(position) : typed;
}
