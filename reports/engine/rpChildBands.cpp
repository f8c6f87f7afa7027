/*
 * Resolves the child band links of one page from a snapshot of its objects, each with its name
 * and, for bands, the child name it gives. Names match case-insensitively through an index built
 * on first lookup and dropped by Rename. SetChild and Rename edit only the snapshot, so a change
 * can be tested before the page takes it. Circle finds a loop in the chains, and Reaching finds
 * the bands whose chain leads to a given band, which the designer leaves out of its child band
 * choices.
 */
#include "reports/engine/rpChildBands.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpPage.h"
#include <utility>

namespace {

// Case-folded, so "Child1" and "CHILD1" find the same object.
QString Key(const QString& name) { return name.toCaseFolded(); }

} // namespace

TrpChildBandLinks::TrpChildBandLinks(const TrpPage& page) {
  entries_.reserve(page.Count());
  for (int i = 0; i < page.Count(); ++i) {
    const TrpView* object = page.GetObject(i);
    const auto* band = dynamic_cast<const TrpBandView*>(object);
    // Every object gets an entry, bands or not, so a child name that names an object that is not a
    // band resolves to a null band.
    entryOf_.insert(object, entries_.size());
    entries_.append({object, band, object->Name, band ? band->ChildBand : QString()});
  }
}

void TrpChildBandLinks::Index() const {
  if (indexed_) return;
  named_.clear();
  // From the last to the first, so the first object bearing a name keeps it.
  for (qsizetype i = entries_.size(); i-- > 0;)
    named_.insert(Key(entries_[i].Name), i);
  indexed_ = true;
}

const TrpChildBandLinks::TEntry* TrpChildBandLinks::EntryOf(const TrpView* object) const {
  const auto found = entryOf_.constFind(object);
  return found == entryOf_.cend() ? nullptr : &entries_[*found];
}

const TrpBandView* TrpChildBandLinks::ChildOf(const TrpBandView* band) const {
  const TEntry* entry = EntryOf(band);
  // With no entry or no child name, the chain ends here.
  if (!entry || entry->Child.isEmpty()) return nullptr;
  Index();
  const auto named = named_.constFind(Key(entry->Child));
  return named == named_.cend() ? nullptr : entries_[*named].Band;
}

void TrpChildBandLinks::SetChild(const TrpBandView* band, const QString& child) {
  if (const auto found = entryOf_.constFind(band); found != entryOf_.cend()) entries_[*found].Child = child;
}

void TrpChildBandLinks::Rename(const TrpView* object, const QString& name) {
  const auto found = entryOf_.constFind(object);
  if (found == entryOf_.cend()) return;
  // Links that name the old name, in any case, follow the renamed object; an empty old name
  // redirects none.
  const QString old = std::exchange(entries_[*found].Name, name);
  if (!old.isEmpty())
    for (TEntry& entry : entries_)
      if (entry.Band && entry.Child.compare(old, Qt::CaseInsensitive) == 0) entry.Child = name;
  indexed_ = false;
}

QStringList TrpChildBandLinks::Circle() const {
  // Each band is passed once: a walk stops at a band an earlier walk passed
  // (no circle lies ahead of it) or at one of its own path (the circle).
  QSet<const TrpBandView*> passed;
  for (const TEntry& start : entries_) {
    if (!start.Band || passed.contains(start.Band)) continue;
    QList<const TrpBandView*> path;
    const TrpBandView* band = start.Band;
    while (band && !passed.contains(band)) {
      passed.insert(band);
      path.append(band);
      band = ChildOf(band);
    }
    // For example, A→B→C→B stops at B, found at index 1 of the path, giving the names B, C, B. A
    // band passed by an earlier walk gives -1, so no circle is reported.
    const qsizetype first = band ? path.indexOf(band) : -1;
    if (first < 0) continue;
    QStringList names;
    for (qsizetype i = first; i < path.size(); ++i)
      names.append(EntryOf(path[i])->Name);
    names.append(names.first());
    return names;
  }
  return {};
}

QSet<const TrpBandView*> TrpChildBandLinks::Reaching(const TrpBandView* band) const {
  QSet<const TrpBandView*> reaching{band}, ending;
  for (const TEntry& start : entries_) {
    if (!start.Band || reaching.contains(start.Band) || ending.contains(start.Band)) continue;
    QList<const TrpBandView*> path;
    QSet<const TrpBandView*> onPath;
    const TrpBandView* next = start.Band;
    while (next && !reaching.contains(next) && !ending.contains(next) && !onPath.contains(next)) {
      onPath.insert(next);
      path.append(next);
      next = ChildOf(next);
    }
    // A walk that stops at a band known to reach puts its whole path into reaching. Stopping at
    // null, at a known ending, or on its own path (a circle not through the band) puts it into
    // ending. With C→B→A, a walk from C adds C and B to reaching for A.
    QSet<const TrpBandView*>& into = next && reaching.contains(next) ? reaching : ending;
    for (const TrpBandView* passed : path)
      into.insert(passed);
  }
  return reaching;
}

QString rpChildBandCircleText(const QStringList& circle) {
  QStringList quoted;
  for (const QString& name : circle)
    quoted.append(QStringLiteral("„%1“").arg(name));
  return quoted.join(QStringLiteral(" → "));
}

QString rpChildBandCircleOfPage(const TrpPage& page) {
  const QStringList circle = TrpChildBandLinks(page).Circle();
  // Empty when no chain on the page forms a circle.
  if (circle.isEmpty()) return {};
  return QStringLiteral("strana „%1“: podriadené pásky tvoria kruh %2, tlač by nemala koniec.")
      .arg(page.Name, rpChildBandCircleText(circle));
}
