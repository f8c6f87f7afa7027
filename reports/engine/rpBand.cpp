/*
 * Prints one band of a report page during a page build: it copies its view's geometry and flags,
 * runs its compiled script, decides whether it fits, writes its objects and moves the build's Y
 * down. PrintBand drives PrintOwnPart, then EndPrint for each band of the child chain.
 * PrintOwnPart goes to OutputBody, which hands off to OutputObjects, OutputSplit, subreports or
 * cross cells, and all of these reach WriteObjectAt and the build's WritePrepared. All shared
 * state lives in the TrpPageBuild and its run context: current Y and X, current band and object,
 * page number and interpreter. TakeView must come before any print, because it compiles the script
 * and resolves the data source.
 */
#include "reports/engine/rpBand.h"
#include "core/BinaryStream.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpEMFPages.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPageBuild.h"
#include "reports/engine/rpRegistries.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QScopeGuard>
#include <QtCore/QVarLengthArray>
#include <algorithm>
#include <memory>

namespace {

// Bit 1 of an object's Flags picks the stretchable objects that OutputBody and OutputSplit resize
// to the band's measured height.
bool HasStretchedFlag(const TrpView* object) { return (object->Flags & 1) != 0; }

// The band's objects keep their rectangles for one print and get them back afterwards.
struct TKeptRect {
  // The object is kept with its design Top and Height; OutputBody puts each Height back after the
  // print.
  TrpView* object;
  int top, height;
};

// Prepares and runs an object's script without drawing it, for the suppressed first pass and for
// suppressed cross cells; an empty script does nothing.
void RunObjectScript(TrpInterpretator& interpreter, const TrpView* object) {
  if (object->Script.isEmpty()) return;
  QStringList coded, errors;
  interpreter.PrepareScript(object->Script, coded, errors);
  interpreter.DoScript(coded);
}

} // namespace

// The band keeps a reference to the build, so the build must outlive the band.
TrpBand::TrpBand(int kind, TrpPageBuild& build) : build(build), kind(kind) {}

TrpBand::~TrpBand() {
  // The view's back pointer is cleared only while it still names this band, so a view already
  // taken by another band keeps its link.
  if (view && view->RunBand == this) view->RunBand = nullptr;
  ReleaseDataSets();
  if (crossDataSource) crossDataSource->Exit();
  // Sources are always exited, but deleted only when the resolver reported them as owned.
  if (ownsCrossDataSource) delete crossDataSource;
}

void TrpBand::TakeView(TrpBandView* bandView, bool subreportPage) {
  view = bandView;
  bandView->RunBand = this;
  script.clear();
  QStringList errors;
  // The script is compiled once here, so each print runs the coded form; any compile error throws
  // with all messages joined by newlines, before the geometry is copied.
  build.context.Interpreter->PrepareScript(bandView->Script, script, errors);
  if (!errors.isEmpty()) throw ErpScriptError(errors.join(QLatin1Char('\n')));
  y = bandView->Top;
  x = bandView->Left;
  width = bandView->Width;
  height = bandView->Height;
  flags = bandView->Flags;
  visible = bandView->Visible;
  name = bandView->Name;
  columnCounter = 1;
  stretched = flags & bfStretched;
  printIfSubsetEmpty = flags & bfPrintIfSubsetEmpty;
  printChildIfInvisible = flags & bfPrintChildIfInvisible;
  // On a subreport page the template's new-page-after and split flags are ignored; the outer page
  // breaks instead.
  newPageAfter = !subreportPage && (flags & bfFormNewPage);
  breaked = !subreportPage && (flags & bfBreaked);
  ResolveDataSource(bandView->DisplayFormatText);
}

void TrpBand::ResolveDataSource(const QString& text) {
  if (kind == btGroupHeader) {
    // A group header's text is a condition, compiled to postfix and evaluated in ResetAggregates.
    groupCondition = build.context.Parser->ToPostfix(text);
    return;
  }
  // A list of "band=data set;" pairs is the cross data band's, resolved per horizontal band.
  if (text.isEmpty() || text.contains(QLatin1Char(';'))) return;
  // The resolver sets ownsDataSource, which tells ReleaseDataSets whether to delete the source.
  dataSource = rpResolveBandDataSource(build.context.CurrentReport, text, ownsDataSource);
}

void TrpBand::SetCrossDataSource(const QString& text) {
  // The previous source is exited and freed first, so this can be called once per horizontal band
  // without keeping an older source alive.
  if (crossDataSource) crossDataSource->Exit();
  if (ownsCrossDataSource) delete crossDataSource;
  crossDataSource = nullptr;
  ownsCrossDataSource = false;
  crossDataSource = rpResolveBandDataSource(build.context.CurrentReport, text, ownsCrossDataSource);
}

TrpDataset* TrpBand::VerticalDataSource() const {
  const TrpBand* crossData = build.Band(btCrossData);
  // When the cross data band's text is a list of pairs, the per-band source from
  // SetCrossDataSource gives the columns; otherwise the cross data band's own source does.
  const bool pairs = crossData->view && crossData->view->DisplayFormatText.contains(QLatin1Char(';'));
  return pairs ? crossDataSource : crossData->dataSource;
}

void TrpBand::ReleaseDataSets() {
  if (!dataSource) return;
  dataSource->Exit();
  if (ownsDataSource) delete dataSource;
  dataSource = nullptr;
  ownsDataSource = false;
}

const TrpBand* TrpBand::CounterBand() const {
  // A cross cell counts with the horizontal band it prints for (its counters are copied in).
  if (IsDataBand() || kind == btGroupHeader || IsCrossBand()) return this;
  // Every other kind counts with its data band.
  return dataBand;
}

bool TrpBand::PrintBand() {
  // The child bands print here one after another rather than each from its
  // parent's print: a chain a template or a script closed into a circle
  // prints each of its bands once, and a long chain needs no deeper stack.
  // A band's end (a new page after it, its totals reset, the end event)
  // still follows its child bands', the innermost first. A band whose own
  // part or end runs is not printed again by what it sets off (a page break
  // showing the page header whose chain holds it, its script showing it).
  struct TOpen {
    TrpBand* Band;
    TOwnPart Part;
  };
  // Each band whose own part ran, in chain order, is held here with its step, so EndPrint knows
  // what it printed.
  QVarLengthArray<TOpen, 4> open;
  const auto isOpen = [&open](const TrpBand* band) {
    return std::any_of(open.cbegin(), open.cend(), [band](const TOpen& o) { return o.Band == band; });
  };
  // The walk stops at a band that is already printing (re-entered from its own part) or already
  // open in this chain (a circle).
  for (TrpBand* band = this; band && !band->printing_ && !isOpen(band);) {
    const TOwnPart part = band->PrintOwnPart();
    if (part.Step == TPrintStep::PageFull || part.Step == TPrintStep::Terminated) {
      // When the first band fills the page or is terminated, nothing is open, so nothing is ended;
      // only PageFull returns true. For a later band the chain so far still ends.
      if (band == this) return part.Step == TPrintStep::PageFull;
      break;
    }
    open.append({band, part});
    // A Chain step (a data band that printed its followers) and a Nothing step both end the chain.
    const bool childFollows =
        part.Step == TPrintStep::Body || (part.Step == TPrintStep::Hidden && band->printChildIfInvisible);
    band = childFollows ? band->child : nullptr;
  }
  bool result = false;
  // Bands end in reverse order, innermost child first; the result is the first band's EndPrint
  // value.
  for (qsizetype i = open.size(); i-- > 0;) {
    const bool ended = open[i].Band->EndPrint(open[i].Part);
    if (i == 0) result = ended;
  }
  return result;
}

TrpBand::TOwnPart TrpBand::PrintOwnPart() {
  printing_ = true;
  // The guard clears printing_ on each of the early returns below.
  const auto done = qScopeGuard([this] { printing_ = false; });
  TrpRunContext& g = build.context;
  // KeptBreaked holds the template's split flag, because this print may set breaked and EndPrint
  // puts the flag back.
  TOwnPart part{TPrintStep::Nothing, breaked};
  g.CurrentObject = view;
  g.CurrentBand = view;
  build.SetCurrentBand(this);
  calculatedHeight = -1;
  pendingNewPages = pendingNewColumns = 0;
  if (build.report.OnBeginBand) build.report.OnBeginBand(this);
  TrpBand* lastPrinted = build.LastPrintedBand();
  // The last band left a row of columns half full, for example with columnCounter 3 after two of
  // three columns. This band returns to the row's start X and moves below that row.
  if (lastPrinted && lastPrinted != this && lastPrinted->Exists() && lastPrinted->columnCounter > 1) {
    build.SetPageX(lastPrinted->columnStartX);
    build.MoveDown(lastPrinted->height);
    lastPrinted->columnCounter = 1;
  }
  yChangedByScript = false;
  // scriptDone is set by RunSubreports before it starts a new page, so the script is skipped on
  // that one reprint and then armed again.
  if (!scriptDone) RunBandScript();
  scriptDone = false;
  const int oldY = build.CurY();
  if (build.report.Terminated) return {TPrintStep::Terminated, part.KeptBreaked};
  // The counters were zeroed above, so only the begin event or the script can request breaks; a
  // page break jumps to the last column so that NewColumn turns the page.
  for (int i = 0; i < pendingNewPages; ++i) {
    build.ToLastColumn();
    build.NewColumn(this);
  }
  for (int i = 0; i < pendingNewColumns; ++i)
    build.NewColumn(this);
  // After the requested breaks, Y goes back to the value it had right after the script.
  if (yChangedByScript) build.PlaceAt(oldY);
  if (!visible) {
    part.Step = TPrintStep::Hidden;
    // A Hidden step still lets PrintBand print the child when printChildIfInvisible is set, and
    // lets EndPrint accumulate a data band.
    return part;
  }
  if (kind == btColumnHeader) build.MarkColumnStart();
  if (kind == btPageFooter) y = build.BottomLimit();
  // A band that does not exist returns Nothing, which ends the chain.
  if (!Exists()) return part;
  calculatedHeight = std::max(calculatedHeight, height);
  if (kind != btPageFooter && kind != btOverlay && kind != btColumnFooter && kind != btNone) {
    const int h = TotalHeight();
    if (build.CurY() + h > build.BottomLimit() && !breaked) {
      // The band moves on when it fits an empty page or the page is not empty. Otherwise it is
      // taller than a blank page and is split. Example: top 50, limit 1000, h 1200, CurY 50 gives
      // 950 < 1200 at the top, so it splits.
      if (build.BottomLimit() - build.page.PrintableTop() >= h || build.CurY() != build.page.PrintableTop()) {
        if (build.IsSubreportPage()) {
          breaked = part.KeptBreaked;
          // A subreport page reports PageFull and leaves the break to the outer level.
          return {TPrintStep::PageFull, part.KeptBreaked};
        }
        // A height of 10000 overflows any bottom limit below it, so CheckFit starts a new column.
        CheckFit(0, 10000, false);
      } else {
        breaked = true; // taller than an empty page: split for this print
      }
    }
  }
  printed = true;
  // A data band with a source, followed by bands without one, prints itself and every band after
  // it in next in one go, as TotalHeight measured them.
  if (IsDataBand() && dataSource && next && !next->dataSource) {
    for (TrpBand* b = this; b; b = b->next)
      if (b->visible) b->OutputBody();
    part.Step = TPrintStep::Chain;
  } else {
    OutputBody();
    part.Step = TPrintStep::Body;
  }
  return part;
}

bool TrpBand::EndPrint(const TOwnPart& part) {
  printing_ = true;
  const auto done = qScopeGuard([this] { printing_ = false; });
  bool result = false;
  // Only a flowing band whose body printed, and not a data band or group header, forces the page
  // after itself.
  if (part.Step == TPrintStep::Body && !IsDataBand() && kind != btGroupHeader && visible && newPageAfter)
    build.NewPage();
  // printed is false here only when RunSubreports left its subreports unfinished, so true tells
  // the caller that this band is still pending.
  if (part.Step == TPrintStep::Body || part.Step == TPrintStep::Chain) result = !printed;
  // A hidden data band still accumulates; since visible is false, only Always entries take the
  // row.
  if (part.Step == TPrintStep::Hidden && IsDataBand()) Accumulate();
  // A page footer resets its totals only on or after the last page prepared so far, so totals
  // carry across earlier pages.
  if (!noValueReset && (kind != btPageFooter || build.context.PageNumber >= build.prepared.Count() - 1))
    ResetAggregates();
  if (build.report.OnEndBand) build.report.OnEndBand(this);
  breaked = part.KeptBreaked;
  return result;
}

void TrpBand::RunBandScript() {
  if (script.isEmpty()) return;
  try {
    build.context.Interpreter->DoScript(script);
  } catch (const Exception& error) {
    // A script error is reported, and the band still prints.
    rpReportObjectError(build.context, error);
  }
}

int TrpBand::TotalHeight() {
  int result = 0;
  // Example: a data band measured at 20, followed by bands measured at 30 and 15, gives a total of
  // 65; a band that is not stretched uses its design height.
  if (IsDataBand() && next && !next->dataSource) {
    for (TrpBand* b = this; b; b = b->next)
      result += b->MeasureHeight();
  } else {
    result = stretched ? MeasureHeight() : height;
  }
  calculatedHeight = std::max(calculatedHeight, result);
  return result;
}

int TrpBand::MeasureHeight() {
  int result = height;
  if (hasCrossObjects && kind != btPageFooter) {
    result = MeasureCrossHeight();
  } else {
    for (TrpView* object : objects) {
      auto* stretchable = dynamic_cast<TrpStretcheable*>(object);
      if (!stretchable) continue;
      const int keptHeight = object->Height;
      // The need is the object's computed height below its Top. Example: a band of 40 with a memo
      // at Top 10 that needs 55 gives 65. CalcHeight may change Height, so it is put back.
      result = std::max(result, stretchable->CalcHeight(build.context) + object->Top);
      object->Height = keptHeight;
    }
  }
  calculatedHeight = std::max(calculatedHeight, result);
  return result;
}

int TrpBand::MeasureCrossHeight() {
  const auto measure = [this](bool cells) {
    int result = height;
    for (TrpView* object : objects) {
      auto* stretchable = dynamic_cast<TrpStretcheable*>(object);
      // The first pass skips cell objects; the cell pass measures them once per column record,
      // since their contents change with each record.
      if (!stretchable || (!cells && build.CrossBandOf(object))) continue;
      const int keptHeight = object->Height;
      result = std::max(result, stretchable->CalcHeight(build.context) + object->Top);
      object->Height = keptHeight;
      stretchable->SplitMode = 0;
    }
    return result;
  };
  // The band's own objects, then every object once per column's record.
  int result = measure(false);
  // Columns restart, and every record of the vertical source is walked, so the tallest column sets
  // the height; the width that OnPrintColumn returns is discarded.
  build.RestartCrossColumns();
  if (build.report.OnBeginColumn) build.report.OnBeginColumn(this);
  TrpDataset* source = build.Band(btCrossData)->view ? VerticalDataSource() : nullptr;
  if (!source) return result;
  for (source->First(); !source->Eof() && !build.report.Terminated; source->Next()) {
    if (build.report.OnPrintColumn) {
      int discarded = 0;
      build.report.OnPrintColumn(build.context, build.CrossColumn(), discarded);
    }
    result = std::max(result, measure(true));
    build.NextCrossColumn();
  }
  return result;
}

bool TrpBand::CheckFit(int atY, int bandHeight, bool noBreak) {
  // A column footer never breaks. Otherwise the band must fit above the column footer. Example:
  // atY 900, footer 40, height 80, limit 1000 gives 1020 > 1000, so a new column starts unless
  // noBreak makes this a test only.
  if (kind == btColumnFooter) return false;
  if (atY + build.ColumnFooterHeight() + bandHeight <= build.BottomLimit()) return false;
  if (!noBreak) build.NewColumn(this);
  return true;
}

void TrpBand::OutputBody() {
  if (!Exists()) return;
  // y is a per-print position: fixed kinds keep their design y, the others take the build's Y, and
  // keptY is restored at the end.
  const int keptY = y;
  if (!IsFixedKind()) y = build.CurY();
  if (stretched) {
    const int h = calculatedHeight;
    QList<TKeptRect> kept;
    for (TrpView* object : objects) {
      kept.append({object, object->Top, object->Height});
      if (dynamic_cast<TrpStretcheable*>(object) && HasStretchedFlag(object) && object->Height > 0)
        object->Height = h - object->Top;
    }
    maximumHeight = h;
    int grow = h;
    if (!breaked) {
      // The result is ignored; y is read again in case a new column or page began.
      CheckFit(y, h, false);
      y = build.CurY();
    }
    if (breaked) {
      OutputSplit();
      grow = 0;
    } else {
      // When subreports ran, they already moved Y, so the band adds no growth of its own.
      if (OutputObjects()) grow = 0;
      if (hasCrossObjects) OutputCrossCells();
    }
    for (const TKeptRect& k : kept)
      k.object->Height = k.height;
    build.MoveDown(grow);
  } else {
    if (!IsFixedKind()) {
      if (!breaked) CheckFit(y, height, false);
      y = build.CurY();
    }
    if (breaked) {
      maximumHeight = calculatedHeight;
      OutputSplit();
    } else {
      const bool subreportsRan = OutputObjects();
      if (hasCrossObjects) OutputCrossCells();
      // OutputSplit and RunSubreports move Y themselves; fixed kinds never move it.
      if (!subreportsRan && !IsFixedKind()) build.MoveDown(height);
    }
  }
  // A different band printed last, so this band's row of columns starts over.
  if (build.LastPrintedBand() != this) columnCounter = 1;
  build.SetLastPrintedBand(this);
  AdvanceColumns();
  y = keptY;
  // A data band totals once for each print of its body.
  if (IsDataBand()) Accumulate();
}

void TrpBand::AdvanceColumns() {
  // Side-by-side columns apply only when the view has more than one column and NewColumnAfter is
  // 1.
  if (!view || view->Columns <= 1 || view->NewColumnAfter != 1) return;
  if (columnCounter == 1) columnStartX = build.PageX();
  const int n = columnCounter;
  columnCounter = n + 1;
  // Example: 3 columns, width 100, gap 10, start X 20. The first print moves X to 130 and moves up
  // by the band's height so the next print sits beside it. The third print makes the counter 4, so
  // X goes back to 20 and Y stays below the row.
  if (columnCounter > view->Columns) {
    build.SetPageX(columnStartX);
    columnCounter = 1;
  } else {
    build.SetPageX(columnStartX + (view->ColumnWidth + view->ColumnGap) * n);
    build.MoveDown(-std::max(calculatedHeight, height));
  }
}

bool TrpBand::OutputObjects() {
  // A band's objects are settled once its page is linked, and few bands hold a subreport:
  // they are looked for once instead of at every print of every object.
  if (holdsSubreports_ < 0)
    holdsSubreports_ = std::any_of(objects.cbegin(), objects.cend(), [](const TrpView* object) {
      return dynamic_cast<const TrpSubReportView*>(object) != nullptr;
    });
  for (int i = 0; i < objects.size(); ++i) {
    if (build.report.Terminated) return false;
    // The first visible subreport takes over: subreports start from its index, and the method
    // returns without printing the later objects through OutputObject.
    if (auto* sub = holdsSubreports_ ? dynamic_cast<TrpSubReportView*>(objects[i]) : nullptr; sub && sub->Visible) {
      TrpRunContext& g = build.context;
      // limit is the band's bottom, below 1 treated as 0; subreports that end on the same page
      // above it still leave Y at the band's bottom.
      int limit = build.CurY() + height;
      if (limit < 1) limit = 0;
      const int keptPage = g.PageNumber;
      StartSubreports(i);
      RunSubreports();
      if (g.PageNumber == keptPage && build.CurY() < limit) build.PlaceAt(limit);
      return true;
    }
    OutputObject(objects[i]);
  }
  return false;
}

void TrpBand::StartSubreports(int index) {
  subreportIndex = index;
  for (int i = index; i < objects.size(); ++i) {
    auto* sub = dynamic_cast<TrpSubReportView*>(objects[i]);
    TrpPageBuild* shown = sub && sub->Visible ? build.report.SubreportBuild(sub->SubPage) : nullptr;
    if (!shown) continue;
    // Each visible subreport with a build starts its walk at its absolute place on this page,
    // bounded by the page's bottom limit.
    shown->RecordWalkAt(sub->Top + y, build.PageX() + sub->Left, build.BottomLimit());
  }
  build.SetPendingSubreportBand(nullptr);
}

void TrpBand::RunSubreports() {
  TrpRunContext& g = build.context;
  QList<TrpPageBuild*> shown;
  for (int i = subreportIndex; i >= 0 && i < objects.size(); ++i)
    if (auto* sub = dynamic_cast<TrpSubReportView*>(objects[i]); sub && sub->Visible)
      if (TrpPageBuild* page = build.report.SubreportBuild(sub->SubPage)) shown.append(page);
  int lowest = build.CurY();
  while (!build.report.Terminated) {
    // printed is true on the first round, set in PrintOwnPart, so subreports continue at the new Y
    // only after a page break.
    if (!printed)
      for (TrpPageBuild* page : shown)
        page->ContinueAt(build.CurY(), build.BottomLimit());
    printed = true;
    lowest = build.CurY();
    for (TrpPageBuild* page : shown) {
      if (!page->Unfinished()) continue;
      // A subreport with delayed actions left needs another page; finished ones are marked, and
      // the lowest Y reached is kept.
      if (page->PlayDelayedActions()) {
        printed = false;
      } else {
        page->MarkFinished();
        lowest = std::max(lowest, page->CurY());
      }
    }
    if (printed) break;
    if (build.IsSubreportPage()) {
      // The outer level starts the new page; printed stays false, so EndPrint reports the band as
      // pending.
      build.SetPendingSubreportBand(this); // the outer level starts the new page
      return;
    }
    scriptDone = true;
    build.NewPage();
  }
  for (TrpPageBuild* page : shown)
    page->EndRecordedWalk();
  // The subreports replaced the run and aggregate pointers, so they point back to this build.
  g.Run = &build;
  g.Aggregates = &build;
  build.SetCurrentBand(this);
  // Example: CurY 300, lowest 420 and calculatedHeight 60 move down 120.
  build.MoveDown(std::max(lowest - build.CurY(), calculatedHeight));
  build.SetPendingSubreportBand(nullptr);
}

void TrpBand::OutputObject(TrpView* object) {
  TrpRunContext& g = build.context;
  g.CurrentPage = &build.page;
  g.CurrentBand = view;
  g.CurrentObject = object;
  build.SetCurrentBand(this);
  // A cross cell object prints only from OutputCrossCell.
  if (build.CrossBandOf(object)) return; // a cell prints with its row of cross cells
  try {
    auto* memo = dynamic_cast<TrpMemoView*>(object);
    if (g.SuppressDrawing && !breaked) {
      // The first pass only runs the object's script (its side effects count pages).
      if (!(memo && memo->SplitMode != 0)) RunObjectScript(*build.context.Interpreter, object);
      return;
    }
    // The object is shifted by the page's X offset from the printable left.
    WriteObjectAt(object, build.PageX() - build.page.PrintableLeft(), y);
  } catch (const Exception& error) {
    rpReportObjectError(build.context, error);
  }
}

void TrpBand::WriteObjectAt(TrpView* object, int dx, int atY) {
  TrpRunContext& g = build.context;
  const int keptLeft = object->Left, keptTop = object->Top;
  const int keptViewTop = view ? view->Top : 0;
  object->Left += dx;
  object->Top += atY;
  // The object and band are moved to their printed position only while it is written, and are put
  // back on both the normal and the throwing path.
  if (view) view->Top = atY; // band-aligned objects read the band's printed position
  try {
    build.WritePrepared(object);
  } catch (...) {
    object->Left = keptLeft;
    object->Top = keptTop;
    if (view) view->Top = keptViewTop;
    throw;
  }
  object->Left = keptLeft;
  object->Top = keptTop;
  if (view) view->Top = keptViewTop;
  // Objects that collect printed values (a chart) hear of every text printed, not of continuation parts.
  auto* memo = dynamic_cast<TrpMemoView*>(object);
  // SplitMode below 2 leaves out continuation parts, so a watcher counts each text once.
  if (memo && memo->SplitMode < 2)
    for (TrpView* watcher : std::as_const(g.WatchList))
      watcher->NotifyObjectPrinted(object);
}

// --- cross cells

void TrpBand::OutputCrossCells() {
  // A page footer prints no cross cells.
  if (kind == btPageFooter) return;
  TrpRunContext& g = build.context;
  // CheckCrossWidth moves a long row onto later pages, so the page number is restored for the next
  // band.
  const int keptPage = g.PageNumber;
  build.StartCrossRow(keptPage);
  if (build.report.OnBeginColumn) build.report.OnBeginColumn(this);
  if (TrpBand* header = build.Band(btCrossHeader); header->view) {
    header->RunBandScript();
    OutputCrossCell(header, header->x);
    build.SetCrossX(header->x + header->width);
  }
  if (TrpBand* data = build.Band(btCrossData); data->view) {
    // A CrossX of 0 means no header was placed, so cells start at the data band's X.
    if (build.CrossX() == 0) build.SetCrossX(data->x);
    TrpDataset* source = VerticalDataSource();
    if (source) source->First();
    // A master footer below an exhausted source still prints as many cells as the widest row had.
    std::unique_ptr<TrpUserDataset> columns;
    if (kind == btMasterFooter && (!source || source->Eof())) {
      columns = std::make_unique<TrpUserDataset>();
      columns->RangeEnd = TRangeEnd::reCount;
      columns->RangeEndCount = data->maxCrossColumns;
      source = columns.get();
      source->First();
    }
    while (source && !source->Eof() && !build.report.Terminated) {
      g.CurrentObject = data->view;
      // OnPrintColumn may set this cell's width, which CheckCrossWidth and NextCrossCell then use.
      if (build.report.OnPrintColumn) build.report.OnPrintColumn(g, build.CrossColumn(), data->width);
      data->RunBandScript();
      CheckCrossWidth(data->width);
      OutputCrossCell(data, build.CrossX());
      data->Accumulate();
      // The data cell totals its own entries, and this band its column entries for the current
      // column.
      if (IsDataBand()) Accumulate(true);
      build.NextCrossCell(data->width);
      source->Next();
    }
    // RecNo after the walk records the widest row for later master footers.
    if (source) data->maxCrossColumns = std::max(data->maxCrossColumns, source->RecNo());
  }
  if (TrpBand* footer = build.Band(btCrossFooter); footer->view) {
    if (build.CrossX() == 0) build.SetCrossX(footer->x);
    footer->RunBandScript();
    CheckCrossWidth(footer->width);
    OutputCrossCell(footer, build.CrossX());
    footer->ResetAggregates();
  }
  g.PageNumber = keptPage;
  g.CurrentBand = view;
  build.SetCurrentBand(this);
}

void TrpBand::OutputCrossCell(TrpBand* cross, int atX) {
  TrpRunContext& g = build.context;
  build.SetCurrentBand(cross);
  g.CurrentBand = cross->view;
  // The cell's counters are copied from this row, so cell objects show the row's line numbers.
  cross->lineCounter = lineCounter;
  cross->runningCounter = runningCounter;
  build.Band(btCrossData)->aggregateOwner = this;
  for (TrpView* object : cross->objects) {
    // The cells printed are the cross band's objects that are also in this band's list.
    if (!objects.contains(object)) continue;
    g.CurrentObject = object;
    try {
      if (g.SuppressDrawing)
        RunObjectScript(*build.context.Interpreter, object);
      else
        cross->WriteObjectAt(object, atX, y);
    } catch (const Exception& error) {
      rpReportObjectError(build.context, error);
    }
  }
}

void TrpBand::CheckCrossWidth(int cellWidth) {
  // A cell that would pass the printable right edge moves to the left edge of the next page in the
  // row.
  if (build.CrossX() + cellWidth <= build.page.PrintableRight()) return;
  TrpRunContext& g = build.context;
  build.SetCrossX(build.page.PrintableLeft());
  ++g.PageNumber;
  // Only a page not yet prepared is added; it gets the overlay, plus a page header when the row
  // began on a later page or the header prints on the first page, while the cross place is kept.
  if (g.PageNumber >= build.prepared.Count()) {
    build.prepared.Add(build.page, build.context);
    // The new page gets its overlay and page header; the row and its column keep going.
    const TrpPageBuild::TCrossPlace kept = build.CrossPlace();
    build.ShowBand(build.Band(btOverlay));
    TrpBand* pageHeader = build.Band(btPageHeader);
    if (pageHeader->Exists() && (build.CrossRowPage() > 0 || (pageHeader->flags & bfOnFirstPage))) {
      build.PlaceAt(build.page.PrintableTop());
      build.ShowBand(pageHeader);
    }
    build.RestoreCrossPlace(kept);
    build.report.ReportProgress(g, g.PageNumber);
  }
  // A header flagged to repeat is drawn again at the left edge of each continued page.
  if (TrpBand* header = build.Band(btCrossHeader); header->view && (header->flags & bfRepeatHeader)) {
    OutputCrossCell(header, build.page.PrintableLeft());
    build.SetCrossX(build.page.PrintableLeft() + header->width);
  }
}

void TrpBand::ShiftObjectsBelow(const TrpView* object, int amount) {
  // Objects wholly below the given object, with a Left within its horizontal span, move down.
  // Example: an object at Top 10, Height 20, Left 0, Width 50 shifts one at Top 40, Left 30, but
  // not one at Left 60.
  for (TrpView* other : objects)
    if (other != object && other->Top >= object->Top + object->Height && other->Left >= object->Left &&
        other->Left <= object->Left + object->Width)
      other->Top += amount;
}

void TrpBand::OutputSplit() {
  struct TPart {
    TrpView* object;
    int top, height;
    bool pending = true, deferred = false;
  };
  QList<TPart> parts;
  for (TrpView* object : objects) {
    parts.append({object, object->Top, object->Height});
    // Objects aligned by BandAlign 5 sit at the bottom of the measured height.
    if (object->BandAlign == 5) object->Top = calculatedHeight - object->Height;
  }
  // When the band fits, it prints in one piece.
  if (!CheckFit(y, maximumHeight, true)) {
    OutputObjects();
  } else {
    int used = 0;
    do {
      // Each round fills the room left on this page above the column footer, with 2 units to
      // spare.
      const int room = build.BottomLimit() - build.ColumnFooterHeight() - y - 2;
      used = 0;
      for (TPart& part : parts) {
        if (!part.pending) continue;
        TrpView* o = part.object;
        auto* stretchable = dynamic_cast<TrpStretcheable*>(o);
        // An object cut on an earlier page has a negative Top and a visible bottom: its rest
        // prints at the top of this page, or a further part when it still does not fit.
        if (o->Top < 0 && stretchable && o->Top + o->Height >= 0) {
          if (o->Top + o->Height < room) { // the rest of a cut object fits
            o->Height = o->Top + o->Height;
            o->Top = 0;
            used = std::max(used, o->Height);
            stretchable->SplitMode = 2;
            part.pending = false;
            if (HasStretchedFlag(o))
              part.deferred = true;
            else
              OutputObject(o);
          } else {
            const int keptTop = o->Top, keptHeight = o->Height;
            o->Top = 0;
            o->Height = room;
            const int rest = stretchable->RemainingHeight();
            stretchable->SplitMode = 2;
            OutputObject(o);
            o->Top = keptTop;
            o->Height = keptHeight;
            ShiftObjectsBelow(o, rest);
            o->Height += rest;
          }
        }
      }
      for (TPart& part : parts) {
        if (!part.pending) continue;
        TrpView* o = part.object;
        if (o->Top < 0 || o->Top >= room) continue;
        // An object that fits prints. A stretchable one prints what fits, when that is more than
        // its minimum, and pushes the objects below it down by its remainder. Any other object
        // moves to the next page.
        if (o->Top + o->Height < room) {
          OutputObject(o);
          used = std::max(used, o->Top + o->Height);
          part.pending = false;
        } else if (auto* stretchable = dynamic_cast<TrpStretcheable*>(o)) {
          const int keptHeight = o->Height;
          o->Height = room - o->Top + 1;
          const int rest = stretchable->RemainingHeight();
          if (stretchable->MinimumHeight() < o->Height) {
            stretchable->SplitMode = 2;
            OutputObject(o);
          }
          o->Height = keptHeight;
          ShiftObjectsBelow(o, rest);
          o->Height += rest;
        } else {
          // Example: with room 300 an object at Top 280 and Height 50 gets Top 300, which becomes
          // 0 on the next page.
          o->Top = room;
        }
      }
      bool anyPending = false;
      for (TPart& part : parts)
        if (part.pending) {
          // Pending objects move up by the page's room, so the next round sees them relative to
          // the new page.
          part.object->Top -= room;
          anyPending = true;
        }
      if (!anyPending) break;
      CheckFit(y, 10000, false);
      y = build.CurY();
    } while (!build.report.Terminated);
    // maximumHeight becomes the height used on the last page, which the final MoveDown applies.
    maximumHeight = used;
  }
  for (TPart& part : parts)
    if (part.deferred) {
      part.object->Height = maximumHeight;
      OutputObject(part.object);
    }
  for (TPart& part : parts) {
    part.object->Top = part.top;
    part.object->Height = part.height;
    if (auto* stretchable = dynamic_cast<TrpStretcheable*>(part.object)) stretchable->SplitMode = 0;
  }
  build.MoveDown(maximumHeight);
}

// --- aggregates

TrpBand::TAggregate::TAggregate(const QString& key, const QVariant& initial)
    : Key(key), Value(initial), Initial(initial) {
  // A column entry's key carries the column first, so its fields are one later.
  const QStringList fields = key.split(QChar(1));
  // A key that starts with a digit is a column entry, and its fields start one later.
  const qsizetype first = !key.isEmpty() && key[0].isDigit() ? 1 : 0;
  // Only fields before the last separator count. Example: "B<sep>F<sep>x<sep>1<sep>" gives band B,
  // function 'F', expression x and Always true.
  const auto field = [&](qsizetype n) { return first + n < fields.size() - 1 ? fields.at(first + n) : QString(); };
  if (first == 1) Column = fields.at(0);
  BandName = field(0);
  const QString function = field(1);
  Function = function.isEmpty() ? 0 : function[0].unicode();
  Expression = field(2);
  Always = field(3).trimmed() == QLatin1String("1");
}

void TrpBand::AddAggregate(const QString& key, const QVariant& initial) {
  // A key registered twice is not added again; the entry restarts at the new initial value.
  for (TAggregate& entry : aggregates)
    if (entry.Key == key) {
      entry.Value = entry.Initial = initial;
      return;
    }
  aggregates.append(TAggregate(key, initial));
}

void TrpBand::ResetAggregates() {
  if (kind == btGroupHeader) {
    // A group header stores its condition's current value for itself and each band after it.
    for (TrpBand* b = this; b; b = b->next) {
      b->lastGroupValue = build.context.Parser->CalcPostfix(b->groupCondition);
      b->hasGroupValue = true;
    }
    return;
  }
  if (!aggregateOwner) return;
  for (TAggregate& entry : aggregateOwner->aggregates)
    if (entry.BandName.compare(name, Qt::CaseInsensitive) == 0) entry.Value = entry.Initial;
  aggregateOwner->aggregateRows = 0;
}

void TrpBand::Accumulate(bool inCrossCell) {
  // Every row prints through here: the entries' fields were taken apart when they were registered.
  QString column;
  if (inCrossCell) {
    column = QString::number(build.CrossColumn());
    // Each column totals in its own copy of an entry registered for column "0".
    for (qsizetype i = 0, count = aggregates.size(); i < count; ++i) {
      if (aggregates[i].Column != QLatin1String("0")) continue;
      const QString copy = column + aggregates[i].Key.mid(1);
      // A column's copy is made once, the first time that column accumulates.
      if (std::none_of(aggregates.cbegin(), aggregates.cend(), [&](const TAggregate& e) { return e.Key == copy; }))
        aggregates.append(TAggregate(copy, aggregates[i].Initial));
    }
  }
  QString lastExpression;
  QVariant lastValue;
  bool evaluated = false;
  for (TAggregate& entry : aggregates) {
    // Column entries total inside cross cells only, the others once per print of the band.
    if (entry.IsColumnEntry() != inCrossCell || (inCrossCell && entry.Column != column)) continue;
    QVariant computed;
    if (entry.Function != akCount) {
      // The value is cached for consecutive entries with the same expression, so it is evaluated
      // once per run of them.
      if (!evaluated || entry.Expression != lastExpression) {
        if (!entry.Parsed) {
          entry.Postfix = build.context.Parser->ToPostfix(entry.Expression);
          entry.Parsed = true;
        }
        lastValue = build.context.Parser->CalcPostfix(entry.Postfix);
        lastExpression = entry.Expression;
        evaluated = true;
      }
      // An invalid value counts as integer 0; count entries pass an empty value.
      computed = lastValue.isValid() ? lastValue : rpIntegerValue(0);
    }
    if (visible || entry.Always) rpAccumulateAggregate(entry.Function, entry.Value, computed);
  }
  // Rows count on every call, even when no entry matched.
  ++aggregateRows;
}

QVariant TrpBand::AggregateValue(const QString& key) const {
  for (const TAggregate& entry : aggregates) {
    if (entry.Key != key) continue;
    if (entry.Function != akAvg) return entry.Value;
    // An average divides the running value by the rows. Example: 30 over 4 rows gives 7.5, and no
    // rows gives 0.
    if (aggregateRows < 1) return rpIntegerValue(0);
    return rpValueToFloat(entry.Value) / aggregateRows;
  }
  // An unknown key yields an invalid QVariant.
  return {};
}
