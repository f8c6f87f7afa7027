#pragma once
#include "controls/DbGridBase.h"
#include <QtCore/QList>
#include <QtCore/QMargins>
#include <functional>
#include <optional>

class QMenu;
class QAction;
class QActionGroup;

// A list-grid column: what the find dialog searches. Which columns sort,
// and by what, the list's statement knows by the column's FieldName.
class TQPLColumn : public TGridColumn {
public:
  bool FindExternal = false;
  QString FindBy;
  QString FindByField;
};

// The most marks a list of only the marked rows takes.
constexpr int kMaxCheckedFilterKeys = 1400;

class TDbGridQPL;

// How the report engine's ad-hoc table printing is to print a grid's visible
// columns, or the fields of its data set when `WholeDataSet`.
struct TGridPrintJob {
  TDbGridQPL* Grid = nullptr;
  bool WholeDataSet = false;
  bool Landscape = false;
  bool AutoOrientation = true;
  // Page margins in millimetres.
  QMarginsF MarginsMm{20, 10, 10, 16};
  // Background of the column-header row.
  TColor HeaderColor = clGrayText;
  // Column widths fitted to the page (grid prints only).
  bool AutoWidth = false;
  // The page header's text: the grid's Title, empty (no page header) when
  // the title is blank. The header is framed on all four sides, in bold
  // white on the header colour.
  QString Title;
  TColor TitleColor = clGrayText;
  TColor TitleFontColor = clWhite;
};
// Installed by the report engine; while none is installed the grid's print
// items are disabled.
using TGridPrinter = std::function<void(const TGridPrintJob&)>;

// The list grid of every register form. It never opens its query and holds
// no SQL: DisplayGrid fires OnDisplayGrid, and the form has its statement
// rebuilt from the grid's MarkedKeysToShow and SortColumns (keys and column
// ids) and reopens the data set. On top of the
// base grid it adds the keys of list forms, the find dialog, clipboard copies,
// the column order kept in the registry, prints and alternating row colours.
class TDbGridQPL : public TDbGridBase {
  Q_OBJECT
public:
  explicit TDbGridQPL(QWidget* parent = nullptr);
  ~TDbGridQPL() override;

  // Finishes loading once the form has set the grid's name and columns:
  // restores the saved column order, copies Title into a blank tool tip and
  // builds the popup menu.
  void Loaded();

  TQPLColumn* AddColumn(const QString& fieldName, const QString& title, int width = 64);
  TQPLColumn* QPLColumn(int position) const { return static_cast<TQPLColumn*>(Column(position)); }

  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  bool ColoringRows() const { return coloringRows_; }
  void SetColoringRows(bool on);
  bool OznacNaCerveno() const { return oznacNaCerveno_; }
  void SetOznacNaCerveno(bool on);
  bool ColorSelectedRow() const { return colorSelectedRow_; }
  void SetColorSelectedRow(bool on);

  // Refresh: fires OnDisplayGrid under the busy cursor (restored also when
  // the handler throws).
  void DisplayGrid();
  // The marked keys in marking order, for a list of only the marked rows;
  // empty when marking is off or nothing is marked. With more than
  // kMaxCheckedFilterKeys marks it shows why and answers nullopt: the form
  // must then release its only-marked button rather than show the whole
  // list as if it were the marked rows.
  std::optional<QList<int>> MarkedKeysToShow();
  // The column ids (FieldName) in sort priority: the active column first,
  // then the others in the order shown; empty while no column is active.
  QStringList SortColumns() const;
  // Marks every row not yet marked; OnCheckRow fires once per new mark.
  void CheckAll();
  // Finds in the active column (the find dialog, or OnFindExternal).
  void Find();
  int GetRecordCount() const;
  void SaveColumns();
  void RestoreColumns();
  void EraseColumns();
  void PrintGrid();
  void PrintDataSet();
  void FitColumns();
  // The current row, or every row, as Tab-separated lines ending in CR LF,
  // put on the clipboard (nothing on an empty list).
  void CopyRow();
  void CopyGrid();
  // The text of the row (0-based) as CopyRow puts it: its cells as
  // SpreadsheetRow writes them.
  QString RowText(int row) const;

  bool Landscape() const;
  QMenu* PopupMenu() const { return popup_; }
  static void SetGridPrinter(TGridPrinter printer);

  void ChangeActiveTitle(int columnIndex) override;

signals:
  // The form's key handler: after the grid's own keys (a key the grid used
  // arrives as 0), before Enter, Esc, Insert and Delete.
  void OnKeyDown(int& key, Qt::KeyboardModifiers modifiers);
  void OnDisplayGrid();
  void OnFoundRecord();
  void OnFindExternal();
  // Forms may change the colours of a data cell before its text is drawn.
  void OnDrawColumnCell(int row, TQPLColumn* column, TGridCellCanvas& canvas) const;

protected:
  TGridColumn* CreateColumn() const override { return new TQPLColumn; }
  void PrepareCell(int row, int position, TGridCellCanvas& canvas) const override;
  void ColumnMoved(int from, int to) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  bool HandleListKey(int key, Qt::KeyboardModifiers modifiers);
  void FindExternal();
  void Print(bool wholeDataSet);
  void BuildPopup();

  QString title_;
  bool coloringRows_ = true;
  bool oznacNaCerveno_ = false;
  bool colorSelectedRow_ = false;
  QMenu* popup_ = nullptr;
  QAction* printGrid_ = nullptr;
  QAction* printDataSet_ = nullptr;
  QAction* portrait_ = nullptr;
  QAction* landscape_ = nullptr;
};

// A row of cells as spreadsheets read tab-separated text: the cells joined by
// tabs and the row ended by CR LF, a cell that holds a tab, a line break or
// a quote in quotes with its own quotes doubled, so that a note of two lines
// stays one cell of one row.
QString SpreadsheetRow(const QStringList& cells);
