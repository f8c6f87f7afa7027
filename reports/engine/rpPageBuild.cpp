/*
 * Turns one template page into prepared pages. StartBuild makes a TrpBand for each band kind and
 * links the page's band objects into chains, headers, footers, groups, child bands and cross
 * bands; PrepareBuild binds field objects and registers aggregates; BuildPage then walks the data
 * bands level by level and prints bands into prepared pages. Dialog pages skip band linking and
 * instead run the page script and show the form. While it runs, the build sits in the run context
 * as Run and Aggregates, and objects reach it through Register, Value, WritePrepared, RowNumber
 * and the new page and new column requests. RecordWalkAt records the walk as actions, and
 * PlayDelayedActions replays them, stopping and resuming at the same action.
 */
#include "reports/engine/rpPageBuild.h"
#include "core/BinaryStream.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpChildBands.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpEMFPages.h"
#include "reports/engine/rpFunctionSplitter.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpRegistries.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QScopeGuard>
#include <cmath>

namespace {

// The data band kinds of levels 1 to 3.
constexpr int kDataKind[] = {0, btMasterData, btDetailData, btSubDetailData};
// The totalling kinds of each level, in registration order.
const QList<int> kTotallingKinds[] = {
    {},
    {btPageFooter, btColumnFooter, btMasterFooter, btGroupFooter, btReportSummary},
    {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btGroupFooter, btReportSummary},
    {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btSubDetailFooter, btGroupFooter, btReportSummary},
};

// Only the object's Top is tested, both edges included: for a band at y 100 with height 40, Top
// 140 belongs and Top 141 does not, whatever the object's height.
bool LiesIn(const TrpView* object, const TrpBand* band) {
  return object->Top >= band->y && object->Top <= band->y + band->height;
}

// The band and its child bands in print order, each once, so a closed chain ends.
QList<TrpBand*> WithChildBands(TrpBand* band) {
  // The contains test stops at a band already listed, so a chain a, b, a yields [a, b].
  QList<TrpBand*> chain;
  for (TrpBand* b = band; b && !chain.contains(b); b = b->child)
    chain.append(b);
  return chain;
}

bool IsPageFrameBand(int kind) {
  return kind == btPageHeader || kind == btPageFooter || kind == btColumnHeader || kind == btColumnFooter;
}

// One decimal with a comma as separator: 10 pixels gives lround(27.78) = 28, shown as "2,8"; 36
// pixels gives "10".
QString Millimetres(int pixels) {
  return QString::number(std::lround(pixels * 50.0 / 18) / 10.0).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// `paper` gives the printable area and `bands` the band objects, which may be two different pages.
// Dialog pages and pages with no counted band are never refused.
QString rpPageRoomRefusal(const TrpPage& paper, const TrpPage& bands) {
  if (bands.PageType != 0) return {};
  int frame = 0;
  bool anyBand = false;
  const TrpBandView* smallest = nullptr;
  for (int i = 0; i < bands.Count(); ++i) {
    const auto* band = dynamic_cast<const TrpBandView*>(bands.GetObject(i));
    const int kind = band ? band->GetBandType() : btNone;
    // A non-band object casts to null and counts as btNone. Overlay and cross bands take no
    // vertical room here.
    if (kind >= btNone || kind == btOverlay || band->IsCrossBand()) continue;
    anyBand = true;
    if (IsPageFrameBand(kind))
      frame += std::max(0, band->Height);
    else if (!smallest || band->Height < smallest->Height)
      smallest = band;
  }
  if (!anyBand) return {};
  // The width test comes first, so a page with no room across is refused even when its height
  // would do.
  const int across = paper.PrintableRight() - paper.PrintableLeft();
  const int room = paper.PrintableBottom() - paper.PrintableTop() - frame;
  const int needed = smallest ? std::max(0, smallest->Height) : 0;
  const QString page = QStringLiteral("Strana „%1“").arg(bands.Name);
  if (across <= 0)
    return page + QStringLiteral(" nemá medzi okrajmi miesto na pásy (šírka %1 mm); papier musí byť širší alebo "
                                 "okraje užšie.")
                      .arg(Millimetres(across));
  // Example: a printable height of 2700 with 300 taken by page and column headers and footers
  // leaves room 2400; a smallest band of 2500 is refused with a shortfall of 100. With only frame
  // bands, needed is 0, so the page is refused only when room is negative.
  if (room >= needed) return {};
  const QString what = smallest ? QStringLiteral("najmenší pás „%1“ (%2 mm)").arg(smallest->Name, Millimetres(needed))
                                : QStringLiteral("hlavičky a pätičky strany");
  return page + QStringLiteral(" nepojme %1: medzi okrajmi, hlavičkami a pätičkami strany zostáva %2 mm; papier "
                               "musí byť aspoň o %3 mm vyšší alebo okraje či hlavičky nižšie.")
                    .arg(what, Millimetres(room), Millimetres(needed - room));
}

TrpPageBuild::TrpPageBuild(TrpReport& report, TrpPage& page, TrpEMFPages& prepared, TrpRunContext& context)
    : report(report), page(page), prepared(prepared), context(context) {}

// The context pointers are cleared only when they still point to this build, so a newer build that
// took them over keeps them.
TrpPageBuild::~TrpPageBuild() {
  TrpRunContext& g = context;
  if (g.Run == this) g.Run = nullptr;
  if (g.Aggregates == this) g.Aggregates = nullptr;
  // The controls of a dialog page hold the run only while the build lasts.
  if (page.PageType == 1)
    for (int i = 0; i < page.Count(); ++i)
      if (auto* control = dynamic_cast<TrpControl*>(page.GetObject(i)); control && control->BuildRun() == &context)
        control->EndRun();
}

// A column footer band that exists takes its height off the column; otherwise the column reserves
// nothing for it.
int TrpPageBuild::ColumnFooterHeight() const {
  const TrpBand* footer = Band(btColumnFooter);
  return footer && footer->Exists() ? footer->height : 0;
}

// --- start: bands and links

void TrpPageBuild::StartBuild() {
  // A dialog page gets no bands at all; Band() lookups and the band walks only apply to report
  // pages.
  if (page.PageType == 1) {
    StartDialog();
    return;
  }
  // Each kind gets a head band up front, so bands_[kind] is never null and Exists() tells whether
  // the page has a band object of that kind.
  for (int kind = 0; kind < btKindCount; ++kind) {
    owned_.push_back(std::make_unique<TrpBand>(kind, *this));
    bands_[kind] = owned_.back().get();
  }
  LinkBands();
  // Record numbering starts at 1; WalkDataBands and PlayDelayedActions raise it for each record
  // printed.
  currentRecord_ = 1;
  built_ = true;
}

// Every non-band object starts in `unattached`; cross bands claim theirs first, then each
// horizontal band takes the objects lying in it, in kind order and then page order. An object
// inside two overlapping bands therefore goes to the first one visited.
void TrpPageBuild::LinkBands() {
  TrpRunContext& g = context;
  QList<TrpView*> unattached;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* object = page.GetObject(i);
    object->RecordMode = 1; // objects are written into prepared pages from now on
    if (auto* text = dynamic_cast<TrpMemoView*>(object)) text->PrepareHighlight(*g.Parser);
    // Objects with this flag bit are added to the run's watch list once, whatever the number of
    // builds.
    if ((object->Flags & 0x8000) && !g.WatchList.contains(object)) g.WatchList.append(object);
    if (!dynamic_cast<TrpBandView*>(object)) unattached.append(object);
  }
  g.CurrentPage = &page;
  crossBandOf_.clear();
  LinkCrossBands(unattached);
  for (int kind = 0; kind < btNone; ++kind) {
    if (kind == btCrossHeader || kind == btCrossData || kind == btCrossFooter) continue;
    TrpBand* tail = nullptr;
    for (int i = 0; i < page.Count(); ++i) {
      auto* bandView = dynamic_cast<TrpBandView*>(page.GetObject(i));
      if (!bandView || bandView->GetBandType() != kind) continue;
      TrpBand* band = bands_[kind];
      // The first band object of a kind fills the preallocated head; each further one gets a new
      // TrpBand chained after the previous, to be reordered by y in OrderChain.
      if (tail) {
        owned_.push_back(std::make_unique<TrpBand>(kind, *this));
        band = owned_.back().get();
        tail->next = band;
      }
      band->TakeView(bandView, subreportPage_);
      tail = band;
      AttachObjects(band, unattached);
    }
    OrderChain(kind);
  }
  // What no band claimed prints on the band-less btNone band at y 0; cross cells that lie in no
  // horizontal band are left out of it.
  TrpBand* none = bands_[btNone];
  for (TrpView* object : unattached)
    if (!crossBandOf_.contains(object)) none->objects.append(object);
  none->y = 0;
  TrpBand* master = bands_[btMasterData];
  // A simple report with a dataset feeds it to the master data band when that band has no data
  // source of its own.
  if (master->Exists() && !master->dataSource && report.Dataset() && report.ReportType == rtSimple) {
    master->dataSource = report.Dataset();
    master->dataSource->Init();
  }
  LinkHeadersAndFooters();
  LinkCrossSources();
  LinkChildBands();
  LinkGroups();
  // A template keeps no column width: without it every page column printed over the first.
  page.ShareOutColumns();
}

// Child links are set only between bands of this build; a child that is not one of them becomes
// null.
void TrpPageBuild::LinkChildBands() {
  QHash<const TrpBandView*, TrpBand*> bandOf;
  for (const auto& band : owned_)
    if (band->view) bandOf.insert(band->view, band.get());
  const TrpChildBandLinks links(page);
  for (const auto& band : owned_)
    if (band->view) band->child = bandOf.value(links.ChildOf(band->view));
}

// Cross bands are filled before horizontal bands, so their cells are known when AttachObjects
// runs.
void TrpPageBuild::LinkCrossBands(QList<TrpView*>& unattached) {
  // One band per cross kind: every band object of the kind fills it, so the last one's settings stay.
  for (int i = 0; i < page.Count(); ++i) {
    auto* bandView = dynamic_cast<TrpBandView*>(page.GetObject(i));
    if (!bandView) continue;
    const int kind = bandView->GetBandType();
    if (kind != btCrossHeader && kind != btCrossData && kind != btCrossFooter) continue;
    TrpBand* band = bands_[kind];
    // The band's data sets are released before each TakeView, so only the last band object's setup
    // stays.
    band->ReleaseDataSets();
    band->TakeView(bandView, subreportPage_);
  }
  for (int kind : {btCrossHeader, btCrossData, btCrossFooter}) {
    TrpBand* band = bands_[kind];
    if (!band->view) continue;
    // An object belongs to the first cross band (header, then data, then footer) whose horizontal
    // extent holds it whole. It stays in `unattached` so that a horizontal band can also take it
    // as a cross cell.
    for (TrpView* object : unattached) {
      if (crossBandOf_.contains(object) || object->Left < band->x ||
          object->Left + object->Width > band->x + band->width)
        continue;
      // Left becomes relative to the cross band; Top is made relative later, by the horizontal
      // band that takes it.
      object->Left -= band->x;
      crossBandOf_.insert(object, band);
      band->objects.append(object);
    }
  }
}

void TrpPageBuild::AttachObjects(TrpBand* band, QList<TrpView*>& unattached) {
  // The band's own objects in page order, then its cross cells, then its subreports.
  const auto take = [&](const std::function<bool(const TrpView*)>& wanted) {
    // k advances only when nothing is removed, because removeAt shifts the next object into
    // position k.
    for (qsizetype k = 0; k < unattached.size();) {
      TrpView* object = unattached[k];
      if (!wanted(object) || !LiesIn(object, band)) {
        ++k;
        continue;
      }
      object->Top -= band->y;
      band->objects.append(object);
      unattached.removeAt(k);
    }
  };
  const auto isSubreport = [](const TrpView* object) {
    return dynamic_cast<const TrpSubReportView*>(object) != nullptr;
  };
  // Each pass takes its objects in page order, so a band's plain objects always precede its cross
  // cells, which precede its subreports.
  take([&](const TrpView* object) { return !crossBandOf_.contains(object) && !isSubreport(object); });
  take([&](const TrpView* object) { return crossBandOf_.contains(object); });
  take([&](const TrpView* object) { return !crossBandOf_.contains(object) && isSubreport(object); });
  for (TrpView* object : band->objects)
    if (crossBandOf_.contains(object)) band->hasCrossObjects = true;
}

// DisplayFormatText of the cross data band is read as "band=dataset" pairs split at semicolons;
// text without a semicolon, even a single pair, is ignored. Each pair applies to every band of the
// master-header to child range whose name matches, ignoring case; entries without '=' are skipped.
void TrpPageBuild::LinkCrossSources() {
  const TrpBand* crossData = bands_[btCrossData];
  if (!crossData->view) return;
  const QString text = crossData->view->DisplayFormatText;
  if (!text.contains(QLatin1Char(';'))) return;
  QStringList pairs;
  rpSplitBySemicolon(text, pairs);
  for (const QString& pair : pairs) {
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    const QString bandName = pair.left(equals).trimmed();
    const QString dataSetName = pair.mid(equals + 1).trimmed();
    for (const auto& band : owned_) {
      if (band->kind < btMasterHeader || band->kind > btChild || !band->view ||
          band->view->Name.compare(bandName, Qt::CaseInsensitive) != 0)
        continue;
      band->SetCrossDataSource(dataSetName);
    }
  }
}

// The sort is stable, so bands with equal y keep page order. Only the head keeps `last`; every
// other band's is cleared.
void TrpPageBuild::OrderChain(int kind) {
  QList<TrpBand*> chain;
  for (TrpBand* b = bands_[kind]; b; b = b->next)
    chain.append(b);
  // A kind with no band object keeps its single empty head unchanged.
  if (chain.isEmpty() || !chain.first()->Exists()) return;
  std::stable_sort(chain.begin(), chain.end(), [](const TrpBand* a, const TrpBand* b) { return a->y < b->y; });
  for (qsizetype i = 0; i < chain.size(); ++i) {
    chain[i]->previous = i > 0 ? chain[i - 1] : nullptr;
    chain[i]->next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
    chain[i]->last = nullptr;
  }
  // The topmost band becomes the head, so every walk from bands_[kind] goes top to bottom.
  bands_[kind] = chain.first();
  chain.first()->last = chain.last();
}

// Uses the band kind order in which the header kind of a level precedes its data kind and the
// footer kind follows it.
void TrpPageBuild::LinkHeadersAndFooters() {
  for (int level = 1; level <= 3; ++level) {
    const int dataKind = kDataKind[level];
    // A header pairs with the first data band whose top lies below the header's bottom; if that
    // band already has a header, this header stays unpaired.
    for (TrpBand* h = bands_[dataKind - 1]; h && h->Exists(); h = h->next)
      for (TrpBand* d = bands_[dataKind]; d && d->Exists(); d = d->next)
        if (h->y + h->height < d->y) {
          if (!d->header) {
            d->header = h;
            h->dataBand = d;
          }
          break;
        }
    // A footer pairs with the last data band whose bottom is at or above the footer's top, unless
    // that band already has a footer.
    for (TrpBand* f = bands_[dataKind + 1]; f && f->Exists(); f = f->next) {
      TrpBand* found = nullptr;
      for (TrpBand* d = bands_[dataKind]; d && d->Exists(); d = d->next)
        if (d->y + d->height <= f->y) found = d;
      if (found && !found->footer) {
        found->footer = f;
        f->dataBand = found;
      }
    }
  }
  // Group footers pair with group headers from the inside out.
  QList<TrpBand*> headers, footers;
  for (TrpBand* b = bands_[btGroupHeader]; b && b->Exists(); b = b->next)
    headers.append(b);
  for (TrpBand* b = bands_[btGroupFooter]; b && b->Exists(); b = b->next)
    footers.append(b);
  // Example: headers G1 (y 10) and G2 (y 30) with footers F1 (y 80) and F2 (y 100) give G2 with F1
  // and G1 with F2. Surplus headers or footers stay unpaired.
  for (qsizetype i = 0; i < headers.size() && i < footers.size(); ++i) {
    headers[headers.size() - 1 - i]->footer = footers[i];
    footers[i]->dataBand = headers[headers.size() - 1 - i];
  }
}

// Group headers are ignored entirely when the page has no master data band.
void TrpPageBuild::LinkGroups() {
  if (!bands_[btMasterData]->Exists()) return;
  for (TrpBand* g = bands_[btGroupHeader]; g && g->Exists(); g = g->next) {
    TrpBand* data = bands_[btMasterData];
    // A group's Master names its data band, ignoring case; when several bands match, the last in
    // owned_ wins, and a name that matches none leaves the group unlinked.
    if (!g->view->Master.isEmpty()) {
      data = nullptr;
      for (const auto& band : owned_)
        if (band->view && band->view->Name.compare(g->view->Master, Qt::CaseInsensitive) == 0) data = band.get();
    }
    if (!data) continue;
    g->dataBand = data;
    // Groups are chained per data band in y order, outermost first; the walk compares them in that
    // order.
    if (!data->firstGroup) data->firstGroup = g;
    g->previousGroup = data->lastGroup;
    if (data->lastGroup) data->lastGroup->nextGroup = g;
    data->lastGroup = g;
  }
}

// --- preparation: aggregates

void TrpPageBuild::PrepareBuild() {
  // Registration runs with the build as the context's Aggregates, so Register calls made by the
  // parser during RegisterAggregates reach this build.
  TrpRunContext& g = context;
  g.Aggregates = this;
  g.Run = this;
  BindFieldObjects();
  g.AggregatePass = true;
  // A failing registration ends the report but not the method, so AggregatePass is always reset
  // below.
  try {
    RegisterAggregates();
  } catch (const Exception& error) {
    rpReportObjectError(context, error);
    report.Terminated = true;
  }
  g.AggregatePass = false;
}

// A totalling band is scanned once for each data band that feeds it, with that data band as
// aggregateBand_, so one footer can hold totals of several levels.
void TrpPageBuild::RegisterAggregates() {
  for (int level = 1; level <= 3; ++level) {
    for (TrpBand* data = bands_[kDataKind[level]]; data && data->Exists(); data = data->next) {
      // Following bands of a level are taken only while they have a data source; the first band
      // without one ends the level.
      if (data != bands_[kDataKind[level]] && !data->dataSource) break;
      aggregateBand_ = data;
      for (int kind : kTotallingKinds[level])
        for (TrpBand* b = bands_[kind]; b && b->Exists(); b = b->next)
          for (TrpBand* c : WithChildBands(b))
            RegisterBand(c);
    }
  }
  // The row totals of cross footers come from the cross data band.
  if (bands_[btCrossData]->view && bands_[btCrossFooter]->view) {
    aggregateBand_ = bands_[btCrossData];
    RegisterBand(bands_[btCrossFooter]);
  }
  aggregateBand_ = nullptr;
}

// The splitter gathers the SUM, MIN, MAX, AVG and COUNT calls from the band's script and from each
// object's printed expressions and script.
void TrpPageBuild::RegisterBand(TrpBand* band) {
  static const QStringList names{QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"),
                                 QStringLiteral("AVG"), QStringLiteral("COUNT")};
  QStringList calls;
  TrpFunctionSplitter splitter(names, calls, &rpVariables());
  if (band->view) splitter.Split(band->view->Script.join(QLatin1Char('\n')));
  for (TrpView* object : band->objects) {
    for (const QString& expression : object->PrintedExpressions())
      splitter.Split(expression);
    splitter.Split(object->Script.join(QLatin1Char('\n')));
  }
  // The gathered calls are evaluated with scannedBand_ set, so each aggregate they reach is
  // registered through Register on aggregateBand_ and marks this band as reading it. currentBand_
  // keeps this band after the method returns.
  scannedBand_ = band;
  currentBand_ = band;
  for (const QString& call : calls)
    context.Parser->Calc(call);
  scannedBand_ = nullptr;
}

int TrpPageBuild::CallBandType() const { return currentBand_ ? currentBand_->kind : -1; }
QString TrpPageBuild::CallBandName() const { return currentBand_ ? currentBand_->name : QString(); }
int TrpPageBuild::AggregateBandType() const { return aggregateBand_ ? aggregateBand_->kind : -1; }
QString TrpPageBuild::AggregateBandName() const { return aggregateBand_ ? aggregateBand_->name : QString(); }

// Calls made outside RegisterBand, when either band is null, register nothing.
void TrpPageBuild::Register(const QString& key, const QVariant& start) {
  if (!aggregateBand_ || !scannedBand_) return;
  aggregateBand_->AddAggregate(key, start);
  scannedBand_->aggregateOwner = aggregateBand_;
}

// On success `name` is the band name the aggregate entries are kept under, and the result is the
// band holding them.
TrpBand* TrpPageBuild::AggregateSource(QString& name) const {
  if (!currentBand_ || !currentBand_->aggregateOwner) return nullptr;
  if (currentBand_->kind != btCrossData) {
    name = currentBand_->name;
    return currentBand_->aggregateOwner;
  }
  // A cross data cell reads the column's copy in the entries its horizontal band shows.
  const TrpBand* row = currentBand_->aggregateOwner;
  if (!row->aggregateOwner) return nullptr;
  // Example: column 3 of a row band named Footer1 gives "3", a character with code 1, then
  // "Footer1".
  name = QString::number(crossColumn_) + QChar(1) + row->name;
  return row->aggregateOwner;
}

bool TrpPageBuild::LinkedName(QString& name) const { return AggregateSource(name) != nullptr; }

// Without a source band the result is an empty QVariant.
QVariant TrpPageBuild::Value(const QString& key) const {
  QString name;
  const TrpBand* source = AggregateSource(name);
  return source ? source->AggregateValue(key) : QVariant();
}

// --- building

void TrpPageBuild::Rewind() {
  // Memo texts kept from an earlier print are cleared, so a new pass does not compare against
  // them.
  for (const auto& band : owned_) {
    for (TrpView* object : band->objects)
      if (auto* memo = dynamic_cast<TrpMemoView*>(object)) memo->LastPrintedText.clear();
  }
  // Only chain heads are in bands_, so only their data sources are moved back to the first record.
  for (TrpBand* band : bands_)
    if (band && band->dataSource) band->dataSource->First();
  context.Run = this;
  context.Aggregates = this;
}

void TrpPageBuild::AddPreparedPage() { prepared.Add(page, context); }

// Script errors are reported and end the whole report; a page without a script leaves the context
// unchanged.
void TrpPageBuild::RunPageScript() {
  if (page.Script.isEmpty()) return;
  TrpRunContext& g = context;
  g.CurrentObject = nullptr;
  g.Run = this;
  try {
    QStringList coded, errors;
    context.Interpreter->PrepareScript(page.Script, coded, errors);
    context.Interpreter->DoScript(coded);
  } catch (const Exception& error) {
    rpReportObjectError(context, error);
    report.Terminated = true;
  }
}

// --- dialog pages

void TrpPageBuild::StartDialog() {
  // Every control gets the run before the page script runs, so the script can reach them; the
  // destructor ends that run again.
  TrpGlobals& g = rpGlobals();
  TrpRunContext& run = context;
  run.CurrentPage = &page;
  int placed = 0;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* object = page.GetObject(i);
    object->Page = &page;
    if (auto* control = dynamic_cast<TrpControl*>(object)) control->BeginRun(run);
    if (dynamic_cast<TrpNonVisualControl*>(object)) {
      if (report.OnCustomizeObject) report.OnCustomizeObject(object);
    } else if (dynamic_cast<TrpControl*>(object)) {
      ++placed;
    }
  }
  modalResult_ = 0;
  RunPageScript();
  // The form is shown only when the page has at least one visual control, is visible and the
  // report has not ended. Without a ShowDialogPage hook the result is 1.
  if (placed > 0 && page.Visible && !report.Terminated) {
    // A script that already set the modal result decides without showing the form.
    if (modalResult_ == 0) modalResult_ = g.ShowDialogPage ? g.ShowDialogPage(page) : 1;
    // A modal result of 2 aborts the build.
    if (modalResult_ == 2) run.BuildAborted = true;
  }
  // A dialog build does not stay the context's Run after StartDialog.
  if (run.Run == this) run.Run = nullptr;
  built_ = true;
}

// Only dialog pages take a modal result; report pages answer false.
bool TrpPageBuild::SetModalResult(int result) {
  if (page.PageType != 1) return false;
  modalResult_ = result;
  return true;
}

// --- field objects

void TrpPageBuild::BindFieldObjects() {
  // currentBand_ is set while binding so that name resolution can tell which band an object sits
  // on, and cleared afterwards.
  for (const auto& band : owned_) {
    currentBand_ = band.get();
    for (TrpView* object : band->objects)
      BindField(object);
  }
  currentBand_ = nullptr;
}

// The bound field is reset first, so an object whose text no longer names a field is left unbound.
void TrpPageBuild::BindField(TrpView* object) {
  object->BoundFieldName.clear();
  object->BoundDataSet = nullptr;
  const QString text = object->Memo.join(QStringLiteral("\r\n"));
  const auto* memo = dynamic_cast<const TrpMemoView*>(object);
  // Only a text longer than two characters that starts with '[' can name a field; memos flagged
  // text-only never do.
  if (text.size() <= 2 || !text.startsWith(QLatin1Char('[')) || (memo && (memo->Flags & mfTextOnly))) return;
  const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
  // "[Orders.Amount]" gives "Orders.Amount"; without any ']' all text after '[' is used.
  const QString name = close > 0 ? text.mid(1, close - 1) : text.mid(1);
  TDataSet* dataSet = nullptr;
  QString field;
  try {
    // The dictionary's resolved and cached field is tried first; failing that, the name is looked
    // up with the default data set as the starting guess when the report uses one.
    if (!report.Dictionary.ResolveName(context, name) || !report.Dictionary.CachedField(name, dataSet, field)) {
      dataSet = report.UseDefaultDataSetName() ? rpGetDefaultDataSet(context.CurrentReport) : nullptr;
      rpGetDataSetAndField(context.CurrentReport, name, dataSet, field);
    }
  } catch (const Exception&) {
    return; // an expression that is no field reference shows no field
  }
  if (!dataSet || field.isEmpty()) return;
  object->BoundDataSet = dataSet;
  object->BoundFieldName = field;
}

// When this page builds inside another running report, that report's OnEndPage is told as well,
// but never twice for the same report.
void TrpPageBuild::FireEndPage(int number) {
  if (report.OnEndPage) report.OnEndPage(number);
  auto* run = dynamic_cast<TrpReport*>(context.RunReport);
  if (run && run != &report && run->OnEndPage) run->OnEndPage(number);
}

// A recorded walk (delayed_) skips all page setup and only records the data band actions.
void TrpPageBuild::BuildPage() {
  TrpRunContext& g = context;
  g.Run = this;
  g.Aggregates = this;
  g.CurrentPage = &page;
  TrpRunContext::TAppendPlace& shared = context.AppendPlace;
  TrpBand* master = bands_[btMasterData];
  if (delayed_) {
    inSummary_ = false;
    pending_.clear();
    deepestLevel_ = DeepestLevel();
    WalkDataBands(1);
    return;
  }
  // With PrintIfEmpty off, an empty or failing master data source means no page is made; when
  // appending, the page number still moves on.
  if (!report.PrintIfEmpty) {
    bool empty = true;
    try {
      if (master->dataSource) {
        master->dataSource->First();
        empty = master->dataSource->Eof();
      }
    } catch (const Exception&) {
      empty = true;
    }
    if (empty) {
      if (g.AppendPage) ++g.PageNumber;
      return;
    }
  }
  inSummary_ = false;
  // The room check comes before any page is added, so a page whose bands cannot fit is refused
  // with a message naming it.
  if (const QString refusal = rpPageRoomRefusal(page, page); !refusal.isEmpty()) {
    g.CurrentObject = nullptr;
    throw Exception(refusal);
  }
  RunPageScript();
  // A saved y equal to the saved page bottom means the previous template filled its page, so this
  // template starts a fresh page instead of appending.
  if (g.AppendPage && shared.savedCurY == shared.savedPageBottom) {
    g.AppendPage = false;
    shared.footerPrinted = false;
    g.PageNumber = prepared.Count();
  }
  const TrpBand* footer = bands_[btPageFooter];
  // When appending under a page footer that was already printed, the old page bottom is kept;
  // otherwise the page footer's height is taken off the printable bottom.
  pageBottom_ = g.AppendPage && shared.footerPrinted ? shared.savedPageBottom
                                                     : page.PrintableBottom() - (footer->Exists() ? footer->height : 0);
  columnIndex_ = 0;
  pageX_ = page.PrintableLeft();
  if (g.AppendPage) {
    curY_ = shared.savedCurY;
  } else {
    g.PageNumber = prepared.Count();
    AddPreparedPage();
    curY_ = page.PrintableTop();
    // The overlay and band-less objects print only on a page this template opened.
    ShowBand(bands_[btOverlay]);
    ShowBand(bands_[btNone]);
  }
  const bool manual = bool(report.OnManualBuild);
  const int keptPage = g.PageNumber;
  if (!manual) ShowBand(bands_[btReportTitle]);
  // If the report title moved to a new page, NewPage has already printed the page and column
  // headers there, so they are not printed again.
  if (g.PageNumber == keptPage) {
    if (bands_[btPageHeader]->Exists() && (bands_[btPageHeader]->flags & bfOnFirstPage)) ShowBand(bands_[btPageHeader]);
    ShowBand(bands_[btColumnHeader]);
  }
  if (manual) {
    report.OnManualBuild(&page);
  } else {
    pending_.clear();
    deepestLevel_ = DeepestLevel();
    WalkDataBands(1);
    // inSummary_ keeps NewPage and NewColumn from adding column footers and repeated group headers
    // while the summary prints.
    inSummary_ = true;
    ShowBand(bands_[btColumnFooter]);
    TrpBand* columnFooter = bands_[btColumnFooter];
    const int keptFooterHeight = columnFooter->height;
    // The column footer's height reads 0 while the summary prints (ColumnFooterHeight included)
    // and is restored afterwards.
    columnFooter->height = 0;
    ShowBand(bands_[btReportSummary]);
    columnFooter->height = keptFooterHeight;
    inSummary_ = false;
  }
  // A build that ended past its first column saves the printable bottom instead of curY_, so a
  // following template does not continue at a height taken in another column.
  shared.savedCurY = columnIndex_ > 0 ? page.PrintableBottom() : curY_;
  shared.savedPageBottom = pageBottom_;
  columnIndex_ = 0;
  pageX_ = page.PrintableLeft();
  const int keptNumber = g.PageNumber;
  int number = keptNumber;
  shared.footerPrinted = false;
  TrpBand* pageFooter = bands_[btPageFooter];
  // The footer flags are switched to allow the first page as well, so FinishPages prints the last
  // footer even on page 0; the flags are restored afterwards.
  if (!manual && ((g.PageNumber == 0 && (pageFooter->flags & bfOnFirstPage)) || (pageFooter->flags & bfOnLastPage))) {
    const quint16 kept = pageFooter->flags;
    pageFooter->flags |= bfOnFirstPage;
    shared.footerPrinted = pageFooter->Exists();
    if (shared.footerPrinted) {
      FinishPages();
      number = g.PageNumber;
    }
    pageFooter->flags = kept;
  }
  FireEndPage(number);
  // The page after the last one this template filled; a template that prints on the previous page steps back from it.
  g.PageNumber = keptNumber + 1;
  lastPrintedBand_ = nullptr;
}

// During a recorded walk a band is stored as a print action instead of being printed.
void TrpPageBuild::ShowBand(TrpBand* band) {
  if (!band) return;
  if (delayed_)
    actions_.append({band, 0});
  else
    band->PrintBand();
}

// Returns true to stop; replayPosition_ is not advanced then, so the next call replays the same
// action.
bool TrpPageBuild::PlayDelayedActions() {
  TrpRunContext& g = context;
  g.Run = this;
  g.Aggregates = this;
  g.CurrentPage = &page;
  while (replayPosition_ < actions_.size()) {
    const TAction& a = actions_[replayPosition_];
    // Action 1 rewinds the data source and resets the band's line counter, action 2 moves to the
    // next record and counts it, and any other action prints its band.
    if (a.action == 1) {
      a.band->dataSource->First();
      ResetBandCounter(a.band, 1);
    } else if (a.action == 2) {
      a.band->dataSource->Next();
      ++currentRecord_;
      ++a.band->runningCounter;
      ++a.band->lineCounter;
    } else if (pendingSubreportBand_) {
      pendingSubreportBand_->RunSubreports();
      if (pendingSubreportBand_) return true;
    } else if (a.band->PrintBand()) {
      return true;
    }
    ++replayPosition_;
  }
  return false;
}

int TrpPageBuild::DeepestLevel() const {
  int deepest = 0;
  for (int level = 1; level <= 3; ++level)
    if (bands_[kDataKind[level]]->Exists()) deepest = level;
  return deepest;
}

// The queue is capped at kMaxPendingBands; a longer queue raises an exception instead of growing.
void TrpPageBuild::Queue(TrpBand* band) {
  if (!band) return;
  if (pending_.size() >= kMaxPendingBands)
    throw Exception(QStringLiteral("Zostava čaká na tlač viac ako %1 pásov; skontrolujte skupiny a úrovne údajov.")
                        .arg(kMaxPendingBands));
  pending_.append(band);
}

// The group and each group inside it are counted and queued, outermost first, so their headers
// print in nesting order.
void TrpPageBuild::QueueGroups(TrpBand* group) {
  for (TrpBand* g = group; g; g = g->nextGroup) {
    ++g->lineCounter;
    ++g->runningCounter;
    Queue(g);
  }
}

// The queue is emptied before printing, so bands queued while these print start a new queue.
void TrpPageBuild::Flush() {
  const QList<TrpBand*> bands = std::exchange(pending_, {});
  for (TrpBand* band : bands)
    if (band->Exists()) ShowBand(band);
}

// Headers, groups and data bands are queued, not printed, until the deepest level prints a record;
// then the whole queue is flushed. A record whose lower levels printed nothing is dropped from the
// queue unless its band prints even with an empty subset.
void TrpPageBuild::WalkDataBands(int level) {
  for (TrpBand* b = bands_[kDataKind[level]]; b && b->Exists(); b = b->next) {
    TrpDataset* data = b->dataSource;
    if (!data) continue;
    data->First();
    if (delayed_) {
      actions_.append({b, 1});
    } else {
      ResetBandCounter(b, 1);
      b->runningCounter = 1;
    }
    for (TrpBand* g = b->firstGroup; g; g = g->nextGroup) {
      ResetBandCounter(g, 0);
      g->runningCounter = 0;
      g->hasGroupValue = false;
    }
    // An empty data source prints neither its header nor its footer.
    if (data->Eof()) continue;
    Queue(b->header);
    QueueGroups(b->firstGroup);
    if (b->footer) b->footer->ResetAggregates();
    while (!data->Eof() && !report.Terminated) {
      Queue(b);
      if (b->printIfSubsetEmpty) Flush();
      bool counted = true;
      // Below the deepest level the nested walk runs first; entries still queued afterwards mean
      // it printed nothing for this record.
      if (level < deepestLevel_) {
        WalkDataBands(level + 1);
        if (!pending_.isEmpty()) {
          if (b->printIfSubsetEmpty) {
            Flush();
          } else {
            pending_.removeLast();
            counted = false;
          }
        }
      } else {
        Flush();
      }
      data->Next();
      const bool atEnd = data->Eof();
      TrpBand* changed = nullptr;
      // The outermost group that changed is found: the end of the data, a group not yet holding a
      // value, or a new value compared with the last one.
      for (TrpBand* g = b->firstGroup; g; g = g->nextGroup)
        if (atEnd || !g->hasGroupValue ||
            rpCompare(context.Parser->CalcPostfix(g->groupCondition), g->lastGroupValue) != 0) {
          changed = g;
          break;
        }
      if (changed) {
        // The data source steps back to the group's last record so its footers print with those
        // values, then forward again; if stepping back fails, it stays where it is.
        bool wentBack = true;
        if (!atEnd) {
          try {
            data->Prior();
          } catch (const Exception&) {
            wentBack = false;
          }
        }
        // Footers of the inner groups are queued from the innermost out, ending with the changed
        // group's own footer.
        for (TrpBand* g = b->lastGroup; g && g != changed; g = g->previousGroup) {
          Queue(g->footer);
          ResetBandCounter(g, 0);
          if (g->footer) ResetBandCounter(g->footer, 0);
        }
        Queue(changed->footer);
        Flush();
        if (!atEnd) {
          if (wentBack) data->Next();
          if (changed->visible && (changed->flags & bfFormNewPage)) NewPage();
          // The changed group and every group inside it start again with new headers.
          QueueGroups(changed);
          ResetBandCounter(b, 0);
        }
      }
      // A recorded walk stores the advance as an action; counters and page breaks are left to the
      // replay.
      if (delayed_) {
        actions_.append({b, 2});
      } else if (counted) {
        ++currentRecord_;
        ++b->runningCounter;
        ++b->lineCounter;
        if (b->visible && b->newPageAfter && !data->Eof()) NewPage();
      }
    }
    // Entries still queued mean the walk ended without flushing them: the last is dropped and the
    // footer is not shown.
    if (pending_.isEmpty())
      ShowBand(b->footer);
    else
      pending_.removeLast();
  }
}

// BuildPage runs in delayed mode, which only records actions; the given position and page bottom
// are then set for the replay, which starts at the first action.
void TrpPageBuild::RecordWalkAt(int y, int x, int bottom) {
  delayed_ = true;
  actions_.clear();
  BuildPage();
  curY_ = y;
  pageBottom_ = bottom;
  pageX_ = x;
  replayPosition_ = 0;
  unfinished_ = true;
}

void TrpPageBuild::ResetBandCounter(TrpBand* band, int n) {
  band->lineCounter = n;
  for (TrpView* object : band->objects)
    if (auto* memo = dynamic_cast<TrpMemoView*>(object)) memo->LastPrintedText.clear();
}

// openingPage_ is set while the new page's headers print; a second NewPage in that time throws
// instead of recursing.
void TrpPageBuild::NewPage() {
  TrpRunContext& g = context;
  // A header that asks for a new page of its own would open pages without end.
  if (openingPage_) {
    g.CurrentObject = nullptr;
    throw Exception(QStringLiteral("Hlavička strany „%1“ sa nezmestí na novú stranu; zostava by pridávala strany "
                                   "bez konca.")
                        .arg(page.Name));
  }
  // Footers go onto every page still open, from the current page number on, before the new page is
  // added.
  report.ReportProgress(g, g.PageNumber + 1);
  if (!inSummary_) ShowBand(bands_[btColumnFooter]);
  FinishPages();
  const TrpBand* footer = bands_[btPageFooter];
  pageBottom_ = page.PrintableBottom() - (footer->Exists() ? footer->height : 0);
  g.PageNumber = prepared.Count();
  AddPreparedPage();
  g.AppendPage = false;
  ShowBand(bands_[btOverlay]);
  curY_ = page.PrintableTop();
  openingPage_ = true;
  const auto opened = qScopeGuard([this] { openingPage_ = false; });
  ShowBand(bands_[btPageHeader]);
  ShowBand(bands_[btColumnHeader]);
}

// Columns move right by ColumnWidth plus ColumnGap and restart at columnStartY_; after the last
// column a new page is opened instead.
void TrpPageBuild::NewColumn(TrpBand* band) {
  if (columnIndex_ < ColumnCount() - 1) {
    ShowBand(bands_[btColumnFooter]);
    ++columnIndex_;
    pageX_ += page.ColumnWidth + page.ColumnGap;
    curY_ = columnStartY_;
    ShowBand(bands_[btColumnHeader]);
  } else {
    NewPage();
  }
  // Group headers flagged to repeat print again above `band`, with noValueReset set so their group
  // values are kept.
  if (!inSummary_)
    for (TrpBand* g = bands_[btGroupHeader]; g && g->Exists() && g != band; g = g->next)
      if (g->flags & bfRepeatHeader) {
        g->noValueReset = true;
        ShowBand(g);
        g->noValueReset = false;
      }
  if (band && band->IsDataBand() && band->header && (band->header->flags & bfRepeatHeader)) {
    band->header->noValueReset = true;
    ShowBand(band->header);
    band->header->noValueReset = false;
  }
}

// Page 0 gets a footer only when the footer is flagged for the first page; pages appended under a
// footer already printed are skipped.
void TrpPageBuild::FinishPages() {
  TrpRunContext& g = context;
  columnIndex_ = 0;
  pageX_ = page.PrintableLeft();
  TrpBand* footer = bands_[btPageFooter];
  if (g.PageNumber != 0 || (footer->flags & bfOnFirstPage)) {
    for (int number = g.PageNumber; number < prepared.Count(); ++number) {
      g.PageNumber = number;
      if (g.AppendPage && context.AppendPlace.footerPrinted) continue;
      FireEndPage(number);
      ShowBand(footer);
    }
  }
  // The page number ends at the count of prepared pages, one past the last page.
  g.PageNumber = prepared.Count();
}

// An object with no valid page to write into still runs through WritePrepared, into a writer that
// is thrown away.
void TrpPageBuild::WritePrepared(TrpView* object) {
  TrpRunContext& g = context;
  if (g.PageNumber < 0 || g.PageNumber >= prepared.Count()) {
    TBinaryWriter dropped; // no page to write into; the object still runs its script
    object->WritePrepared(g, dropped);
    return;
  }
  // Records hold absolute positions (a picture's end), so the object is written at the end of its page's stream.
  QByteArray& page = prepared.GetPage(g.PageNumber).Stream();
  // If writing fails, the page's bytes are taken back and cut to their former size, so no partial
  // record stays, and the error is passed on.
  const qsizetype kept = page.size();
  TBinaryWriter stream(std::move(page));
  try {
    object->WritePrepared(g, stream);
  } catch (...) {
    page = stream.TakeData();
    page.truncate(kept);
    throw;
  }
  page = stream.TakeData();
}

// --- run state

qint64 TrpPageBuild::RowNumber(bool throughReport) const {
  // Numbers come from the current band's counter band: runningCounter counts through the report,
  // lineCounter since its last reset.
  const TrpBand* band = currentBand_ ? currentBand_->CounterBand() : nullptr;
  if (!band) return 0;
  return throughReport ? band->runningCounter : band->lineCounter;
}

// A y set by a script while a new page or column is pending is marked, so the band can tell the
// script moved it.
void TrpPageBuild::SetCurY(int y) {
  curY_ = y;
  if (currentBand_ && (currentBand_->pendingNewPages > 0 || currentBand_->pendingNewColumns > 0))
    currentBand_->yChangedByScript = true;
}

bool TrpPageBuild::OnNoBand(const TrpView* object) const {
  const TrpBand* none = Band(btNone);
  return none && none->objects.contains(object);
}

int TrpPageBuild::BandPrintedHeight() const {
  if (!currentBand_) return 0;
  return std::max(currentBand_->calculatedHeight, currentBand_->height);
}

// Within a run of several reports, the running report's pass counts, not this report's own.
bool TrpPageBuild::FinalPass() const {
  // The pass belongs to the run: a composite's members build inside its passes.
  const auto* run = dynamic_cast<const TrpReport*>(context.RunReport);
  return run ? run->FinalPass : report.FinalPass;
}

void TrpPageBuild::Terminate() { report.Terminated = true; }

// Requests are counted on the current band; with no current band they are dropped.
void TrpPageBuild::RequestNewPage() {
  if (currentBand_) ++currentBand_->pendingNewPages;
}

void TrpPageBuild::RequestNewColumn() {
  if (currentBand_) ++currentBand_->pendingNewColumns;
}

// The first band whose name matches, ignoring case, prints at once through PrintBand, not through
// ShowBand(TrpBand*); an unknown name prints nothing.
void TrpPageBuild::ShowBand(const QString& name) {
  for (const auto& band : owned_)
    if (band->view && band->view->Name.compare(name, Qt::CaseInsensitive) == 0) {
      band->PrintBand();
      return;
    }
}
