#pragma once
#include "core/Color.h"
#include "reports/engine/rpStream.h"
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <functional>
#include <memory>
#include <vector>

class TrpView;

// The look of a grid cell: font, alignment (bits 0-1 left, right, centre,
// justify; 8 middle, 16 bottom) and frame (8 top, 4 left, 2 bottom, 1 right)
// in the report engine's codes.
struct TrpIEMStyle {
  TrpFont Font;
  int Alignment = 0;
  int FrameTyp = 0;
  float FrameWidth = 1.0f;
  TColor FrameColor = clBlack;
  int FrameStyle = 0;
  TColor FillColor = clNone;
  // Equal looks; the font's character set does not count.
  bool SameAs(const TrpIEMStyle& other) const;
};

// An object of the grid: a text or a picture with its rectangle in report pixels.
struct TrpIEMObject {
  QStringList Memo;
  int StyleIndex = 0;
  bool IsText = false;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  QImage Image;                         // pictures only
  QSize ImageSize;                      // the pixels the picture is shown at (Image may hold fewer)
  const TrpIEMObject* Parent = nullptr; // the object this piece was cut from
  int Exported = 0;                     // set by a writer once the object is written
};

// An object's place in the grid: its top-left cell and spans.
struct TrpIEMObjectList {
  std::unique_ptr<TrpIEMObject> Object;
  int X = 0, Y = 0, DX = 1, DY = 1;
  bool Exist = false; // the block has been checked by the cutting step
};

// Turns the freely placed, possibly overlapping objects of exported pages
// into a grid of rows and columns in which every object covers a block of
// cells; the HTML table and spreadsheet exports write that grid.
//
// Only one page's objects, rows and cells are held at a time, so that memory
// does not grow with the pages: a page's objects and edges go to a page store
// when the next page begins, its row boundaries when the rows are ordered,
// and the cells of a row are laid out when a writer first asks for one of
// its page (writers walk the rows downwards). The columns, the styles and
// where each page begins are the whole document's.
class TrpIEMatrix {
public:
  TrpIEMatrix();
  ~TrpIEMatrix();

  // Adds an object of the current page (pages follow each other downwards).
  void AddObject(TrpView* object);
  // The current page ends: the next one starts below everything added.
  void AddPageBreak();
  // Orders the boundaries, merges close ones and splits tall rows; lays out
  // every page once (finding each object's block, filling the cells and
  // cutting objects that later ones cover), so that all styles are known.
  void Prepare();
  // Frees objects, styles, positions and breaks; MaxWidth and MaxHeight stay.
  void Clear();

  // The cell's object in the page of its row, which becomes the page laid
  // out; -1 for an empty cell or one outside the grid.
  int CellIndex(int column, int row);
  TrpIEMObject* CellObject(int column, int row);
  // Every object of every page, cut pieces included, each page laid out in turn.
  void ForEachObject(const std::function<void(const TrpIEMObject&)>& visit);
  // Objects of the page laid out, by the indices CellIndex gave.
  TrpIEMObject* ObjectByIndex(int index) const;
  void ObjectBounds(int index, int& x, int& y, int& dx, int& dy) const;
  int ObjectCount() const { return int(objects_.size()); }
  double XPos(int index) const { return xs_.at(index); }
  // A row boundary; the page's rows are read back from the page store when
  // the row lies beyond the ones at hand.
  double YPos(int index) const;
  const TrpIEMStyle& Style(int index) const { return styles_.at(size_t(index)); }
  int StyleCount() const { return int(styles_.size()); }
  double PageBreak(int index) const { return index < breaks_.size() ? breaks_.at(index) : 0; }
  int PageBreakCount() const { return int(breaks_.size()); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  double MaxWidth() const { return maxWidth_; }
  double MaxHeight() const { return maxHeight_; }

  // The index of an equal stored style, or of this one added.
  int AddStyle(const TrpIEMStyle& style);

  bool ShowProgress = true;
  double MaxCellHeight = 0; // rows taller than this are split; 0: no limit
  double Inaccuracy = 0;    // boundaries this close are merged
  bool DeleteDuplicateBorders = false;
  // Pictures are drawn for a writer that shows them; without, their objects only take their blocks.
  bool DrawsPictures = true;
  // The packed objects of finished pages kept in memory; beyond it they go to a temporary file.
  qint64 StoreMemoryLimit = qint64(1) << 20;

private:
  class TPageStore;
  struct TStoredPage {
    double Top = 0;   // where the page begins in the grid
    int FirstRow = 0; // its rows, once the rows are ordered
    // Its records in the page store: the objects, the edges as added, and
    // the row boundaries from its first row to the next page's first.
    int Objects = -1, Edges = -1, Rows = -1;
  };

  static void AddPos(QList<double>& list, double value);
  // Draws the part of a picture object that its page shows and makes that
  // part the object's rectangle; false when the page shows nothing of it.
  bool DrawPicture(TrpIEMObject& object, TrpView& view) const;
  void OrderColumns();
  // Orders, merges and splits the row boundaries page by page, each page's into the store.
  void OrderRows();
  int PageOfRow(int row) const;
  // Makes the page's row boundaries the ones at hand.
  void LoadRows(int page) const;
  // The objects added since the last page break go to the store.
  void StorePendingPage();
  // Makes `page` the page laid out (objects, spans, cells, cuts).
  void LayOutPage(int page);
  void FindSpans();
  void FillCells();
  void CutCoveredObjects();
  void CutBlock(int index, int column, int row, int width, int height);
  void DropDuplicateBorders();
  void SetFrame(int objectIndex, int frameTyp);
  // The cell of the page laid out; -1 outside it.
  int LaidOutCell(int column, int row) const;
  int& Cell(int column, int row) { return cells_[column + qsizetype(row - firstRow_) * width_]; }

  std::vector<TrpIEMObjectList> objects_; // the page laid out, or the objects of the current page
  std::vector<TrpIEMStyle> styles_;
  QList<double> xs_, breaks_;
  QList<double> pageEdges_; // the top and bottom edges of the page being added
  // The row boundaries at hand: a page's, from row rowsFirst_ on.
  mutable QList<double> rows_;
  mutable int rowsFirst_ = 0;
  QList<int> cells_; // the rows of the page laid out
  int width_ = 0, height_ = 0;
  double maxWidth_ = 0, maxHeight_ = 0;
  double deltaY_ = 0;
  std::unique_ptr<TPageStore> store_;
  std::vector<TStoredPage> pages_;
  int laidOut_ = -1;              // the page laid out, -1 none
  int firstRow_ = 0, endRow_ = 0; // its rows
};
