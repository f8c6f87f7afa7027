/*
 * Keeps, for each report, an ordered chain of cross-tab objects hooked into the report's four
 * build events. Hook stores the report's current handlers in the object's Saved and then installs
 * handlers that forward to that object. Unhook restores the removed object's Saved and re-links
 * every later object, so the last one joined again owns the report's events. One process-wide
 * TrpCrossLists groups the chains by report. AddView creates a chain for a report on its first
 * object, and RemoveView drops a chain once it is empty.
 */
#include "reports/objects/rpCrossLists.h"
#include "reports/engine/rpReport.h"
#include "reports/objects/rpCrossView.h"

TrpCrossList::TrpCrossList(TrpReport* report) : Report(report) {}

namespace {

// The object's own handlers of the four events.
TrpCrossHandlers HandlersOf(TrpCrossView* view) {
  // Each lambda reaches the object through the captured pointer, so these handlers call that
  // object for as long as they stay installed on the report.
  return {[view](TrpRunContext& run) { view->BeforeBuild(run); },
          [view](TrpRunContext& run, QStringList& lines, TrpView* object) { view->BeforePrint(run, lines, object); },
          [view](TrpRunContext& run, int column, int& width) { view->PrintColumn(run, column, width); },
          [view] { view->EndDoc(); }};
}

// Copies the four handlers the report holds right now.
TrpCrossHandlers ReportHandlers(const TrpReport& report) {
  return {report.OnBeforeBuild, report.OnBeforePrint, report.OnPrintColumn, report.OnEndDoc};
}

void SetReportHandlers(TrpReport& report, const TrpCrossHandlers& handlers) {
  report.OnBeforeBuild = handlers.BeforeBuild;
  report.OnBeforePrint = handlers.BeforePrint;
  report.OnPrintColumn = handlers.PrintColumn;
  report.OnEndDoc = handlers.EndDoc;
}

} // namespace

void TrpCrossList::Hook(TrpCrossView* view) {
  Views.append(view);
  // With no report, the object is listed but nothing is installed or saved.
  if (!Report) return;
  // Saving has to come before installing; otherwise Saved would hold the object's own handlers and
  // would call itself.
  view->Saved = ReportHandlers(*Report);
  SetReportHandlers(*Report, HandlersOf(view));
}

void TrpCrossList::Unhook(TrpCrossView* view) {
  const qsizetype index = Views.indexOf(view);
  // An object not in this list leaves the report's handlers untouched.
  if (index < 0) return;
  Views.removeAt(index);
  if (!Report) return;
  // Back to the state before the object joined, then the later ones join again in order.
  SetReportHandlers(*Report, view->Saved);
  if (Views.isEmpty()) return;
  // Example: Views [A,B,C] with B removed gives [A,C], the report gets B.Saved (A's handlers),
  // C.Saved becomes A's handlers, and C is installed.
  for (qsizetype i = index; i < Views.size(); ++i)
    Views[i]->Saved = i == 0 ? ReportHandlers(*Report) : HandlersOf(Views[i - 1]);
  SetReportHandlers(*Report, HandlersOf(Views.last()));
}

TrpCrossList* TrpCrossLists::ListOf(const TrpReport* report) const {
  // Linear search; the first list with that report wins.
  for (const auto& list : lists_)
    if (list->Report == report) return list.get();
  return nullptr;
}

void TrpCrossLists::AddView(TrpCrossView* view) {
  TrpCrossList* list = ListOf(view->Report);
  if (!list) {
    lists_.append(std::make_shared<TrpCrossList>(view->Report));
    list = lists_.last().get();
  }
  list->Hook(view);
}

void TrpCrossLists::RemoveView(TrpCrossView* view) {
  for (qsizetype i = 0; i < lists_.size(); ++i) {
    if (!lists_[i]->Views.contains(view)) continue;
    lists_[i]->Unhook(view);
    // The index is not used after removeAt because the function returns at once.
    if (lists_[i]->Views.isEmpty()) lists_.removeAt(i);
    return;
  }
}

TrpCrossLists& rpCrossLists() {
  // Built on the first call and shared by every caller.
  static TrpCrossLists lists;
  return lists;
}
