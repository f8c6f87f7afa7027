#pragma once
#include "reports/engine/rpBand.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpRunContext.h"
#include "reports/engine/rpStdFunctionLibrary.h"
#include <QtCore/QHash>
#include <memory>
#include <vector>

class TrpEMFPages;

// Why `paper` cannot hold the smallest band of `bands` below its page and
// column headers and above their footers (the bands `bands` holds on the
// paper and margins of `paper`); empty when it can or has no bands. A build
// of such a page would add pages without end, each as full as the one before.
QString rpPageRoomRefusal(const TrpPage& paper, const TrpPage& bands);

// Building one report page template into prepared pages: links its objects
// to bands, registers the aggregates, walks the data of up to three nested
// levels with their headers, footers and groups, and opens pages and columns
// as bands run out of room. While a page builds it answers the run values of
// scripts (TrpRunState) and the aggregate calls (TrpAggregateBands).
class TrpPageBuild : public TrpRunState, public TrpAggregateBands {
public:
  // Bands waiting for a record below them; the three data levels with their
  // headers and group headers stay well below this.
  static constexpr int kMaxPendingBands = 100;

  // `context` is the run the build belongs to (its report's, or a composite's for a member).
  TrpPageBuild(TrpReport& report, TrpPage& page, TrpEMFPages& prepared, TrpRunContext& context);
  ~TrpPageBuild() override;

  // A dialog page shows its controls (through TrpGlobals::ShowDialogPage)
  // after its script ran; a modal result of 2 sets BuildAborted. A report page links its bands.
  void StartBuild();
  // Binds field objects to their fields and registers the aggregates.
  void PrepareBuild();
  void BuildPage();
  // The page script, its errors to the report's error text.
  void RunPageScript();
  // Rewinds the data sources for the final pass of a two-pass run (bands and aggregates stay).
  void Rewind();

  void ShowBand(TrpBand* band);
  void NewPage();
  void NewColumn(TrpBand* band);
  void FinishPages();
  void ResetBandCounter(TrpBand* band, int n);
  // Replays the recorded walk of a subreport page; true when it ran full
  // (the action that did not fit is retried on the next page).
  bool PlayDelayedActions();
  // Appends the prepared object to the page being filled.
  void WritePrepared(TrpView* object);

  TrpBand* Band(int kind) const { return bands_[size_t(kind)]; }
  TrpReport& report;
  TrpPage& page;
  TrpEMFPages& prepared;
  TrpRunContext& context;

  // --- where the build stands, moved by the band engine
  void MoveDown(int dy) { curY_ += dy; }
  // Places the next band at `y` (SetCurY is a script's request, which also marks the band moved).
  void PlaceAt(int y) { curY_ = y; }
  int PageX() const { return pageX_; }
  void SetPageX(int x) { pageX_ = x; }
  // The next new column opens a new page.
  void ToLastColumn() { columnIndex_ = ColumnCount() - 1; }
  // A column header starts the columns the page's later columns begin at.
  void MarkColumnStart() { columnStartY_ = curY_; }
  TrpBand* LastPrintedBand() const { return lastPrintedBand_; }
  void SetLastPrintedBand(TrpBand* band) { lastPrintedBand_ = band; }
  TrpBand* CurrentBand() const { return currentBand_; }
  void SetCurrentBand(TrpBand* band) { currentBand_ = band; }

  // --- a page shown by subreport objects: its walk is recorded, then replayed
  // into the room the outer band gives it.
  bool IsSubreportPage() const { return subreportPage_; }
  void MarkSubreportPage() { subreportPage_ = true; }
  // Records the page's walk and places it at `y` below `x` on the outer page.
  void RecordWalkAt(int y, int x, int bottom);
  // The replay goes on at the outer build's place after a new page.
  void ContinueAt(int y, int bottom) {
    curY_ = y;
    pageBottom_ = bottom;
  }
  bool Unfinished() const { return unfinished_; }
  void MarkFinished() { unfinished_ = false; }
  void EndRecordedWalk() {
    actions_.clear();
    delayed_ = false;
  }
  // The band whose subreports wait for the outer level's new page.
  TrpBand* PendingSubreportBand() const { return pendingSubreportBand_; }
  void SetPendingSubreportBand(TrpBand* band) { pendingSubreportBand_ = band; }

  // --- the row of cross cells of a horizontal band
  int CrossColumn() const { return crossColumn_; }
  int CrossX() const { return crossX_; }
  int CrossRowPage() const { return crossRowPage_; }
  void StartCrossRow(int preparedPage) {
    crossRowPage_ = preparedPage;
    crossColumn_ = 1;
    crossX_ = 0;
  }
  void RestartCrossColumns() { crossColumn_ = 1; }
  void NextCrossColumn() { ++crossColumn_; }
  void SetCrossX(int x) { crossX_ = x; }
  // After a cell `width` wide.
  void NextCrossCell(int width) {
    crossX_ += width;
    ++crossColumn_;
  }
  // Where a row of cross cells stands, kept while page bands print between its cells.
  struct TCrossPlace {
    int y, column, x;
    TrpBand* band;
  };
  TCrossPlace CrossPlace() const { return {curY_, crossColumn_, crossX_, currentBand_}; }
  void RestoreCrossPlace(const TCrossPlace& place) {
    curY_ = place.y;
    crossColumn_ = place.column;
    crossX_ = place.x;
    currentBand_ = place.band;
  }

  // The cross band a cell object belongs to; null for any other object.
  TrpBand* CrossBandOf(const TrpView* object) const { return crossBandOf_.value(object); }
  int ColumnCount() const { return page.ColumnCount > 1 ? page.ColumnCount : 1; }
  int ColumnFooterHeight() const;

  // --- TrpRunState
  qint64 RowNumber(bool throughReport) const override;
  qint64 ColumnNumber() const override { return crossColumn_; }
  qint64 CurrentRow() const override { return currentRecord_; }
  int CurY() const override { return curY_; }
  void SetCurY(int y) override;
  int BottomLimit() const override { return pageBottom_; }
  int BandPrintedHeight() const override;
  bool OnNoBand(const TrpView* object) const override;
  bool FinalPass() const override;
  void Terminate() override;
  void RequestNewPage() override;
  void RequestNewColumn() override;
  void ShowBand(const QString& name) override;
  bool SetModalResult(int result) override;
  void Progress(const QString&) override {}

  // --- TrpAggregateBands
  int CallBandType() const override;
  QString CallBandName() const override;
  bool CallBandHasCrossObjects() const override { return currentBand_ && currentBand_->HasCrossObjects(); }
  int AggregateBandType() const override;
  QString AggregateBandName() const override;
  void Register(const QString& key, const QVariant& start) override;
  bool LinkedName(QString& name) const override;
  QVariant Value(const QString& key) const override;

private:
  void LinkBands();
  void LinkCrossBands(QList<TrpView*>& unattached);
  void AttachObjects(TrpBand* band, QList<TrpView*>& unattached);
  void LinkCrossSources();
  // Each band's child: the band its view's ChildBand names on the page.
  void LinkChildBands();
  // The band whose entries an aggregate call of the current band reads, and the key's band name.
  TrpBand* AggregateSource(QString& name) const;
  void OrderChain(int kind);
  void LinkHeadersAndFooters();
  void LinkGroups();
  void RegisterAggregates();
  void RegisterBand(TrpBand* band);
  int DeepestLevel() const;
  void WalkDataBands(int level);
  void Queue(TrpBand* band);
  void QueueGroups(TrpBand* group);
  void Flush();
  void AddPreparedPage();
  void StartDialog();
  void BindFieldObjects();
  void BindField(TrpView* object);
  void FireEndPage(int number);

  // --- build state
  int curY_ = 0, pageBottom_ = 0, pageX_ = 0, columnIndex_ = 0, columnStartY_ = 0;
  TrpBand* lastPrintedBand_ = nullptr;
  TrpBand* currentBand_ = nullptr;
  bool inSummary_ = false;
  bool subreportPage_ = false;
  // A subreport page records its walk instead of printing it: 0 print the band, 1 First, 2 Next.
  bool delayed_ = false;
  struct TAction {
    TrpBand* band;
    int action;
  };
  QList<TAction> actions_;
  int replayPosition_ = 0;
  bool unfinished_ = false;
  TrpBand* pendingSubreportBand_ = nullptr;
  int currentRecord_ = 1;
  int crossColumn_ = 1;  // COLUMN#: the cross column being printed
  int crossX_ = 0;       // where the next cross cell prints
  int crossRowPage_ = 0; // the prepared page the row of cross cells started on

  std::vector<std::unique_ptr<TrpBand>> owned_;
  TrpBand* bands_[btKindCount] = {};
  QHash<const TrpView*, TrpBand*> crossBandOf_;
  QList<TrpBand*> pending_;
  int deepestLevel_ = 0;
  bool openingPage_ = false;         // a page's header and column header are being shown
  TrpBand* aggregateBand_ = nullptr; // the data band registering during the aggregate pass
  TrpBand* scannedBand_ = nullptr;   // the totalling band being scanned
  bool built_ = false;
  int modalResult_ = 0; // set by a dialog page's script (MODALRESULT)
};
