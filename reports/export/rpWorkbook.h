#pragma once
#include "core/Color.h"
#include "reports/export/rpCellTexts.h"
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <map>
#include <memory>

class QImage;
class TrpScratchFile;
class TrpZipWriter;

// A named cell style of the workbook (the spreadsheet program's constants
// for the alignments: -4131 left, -4152 right, -4108 centre, -4130 justify;
// vertically -4160 top, -4108 centre, -4107 bottom).
struct TRpCellStyle {
  QString FontName = QStringLiteral("Arial");
  double FontSize = 10;
  bool Bold = false, Italic = false, Underline = false;
  TColor FontColor = clBlack;
  TColor InteriorColor = clNone;
  int HorizontalAlignment = -4131;
  int VerticalAlignment = -4160;
};

// The spreadsheet model behind the automation wrapper: one worksheet of
// texts, merged ranges, named styles, cell borders, column widths (in
// characters), row heights and picture sizes (in points) and page setup.
// Save writes it as an Office Open XML workbook (a zip of XML parts).
//
// Its memory does not grow with the sheet: ranges are formatted downwards,
// as the export walks its rows, so a range beginning at row r makes the
// rows above r final, and their cells' looks go to a scratch file; so do
// merged ranges, pictures and the texts. Save streams the sheet from them
// into the zip. A range reaching above a final row raises Exception.
class TRpWorkbook {
public:
  TRpWorkbook();
  ~TRpWorkbook();

  void Merge(const QRect& range);
  void AddStyle(const QString& name, const TRpCellStyle& style) { styles_.insert(name, style); }
  void SetRangeStyle(const QRect& range, const QString& name);
  // Frame flags 8 top, 4 left, 2 bottom, 1 right on the range's edges (added to what the cells have).
  void AddBorders(const QRect& range, int frameTyp);
  void SetColumnWidth(int column, double width) { columnWidths_[column] = width; }
  void SetRowHeight(int row, double height);
  // Points; 0 for a row whose height was never set.
  double RowHeight(int row) const { return std::max(0.0, rowHeights_.value(row - 1, -1)); }
  // A picture whose top-left corner is in the cell, at width × height points.
  void AddPicture(int column, int row, const QImage& image, double width, double height);
  // The cells' texts from A1 on, row by row.
  void SetValues(TRpCellTexts texts) { texts_ = std::move(texts); }

  bool WrapText = false;
  bool Landscape = false;
  int PaperSize = 0; // the paper's code (9 A4); 0 leaves the spreadsheet program's own
  double LeftMargin = 54, RightMargin = 54, TopMargin = 72, BottomMargin = 72; // points

  // Writes the workbook, replacing a file there only by a complete one;
  // raises Exception when it cannot be written.
  void Save(const QString& fileName);

private:
  struct TCellLook {
    int Style = -1; // in lookStyles_
    int Borders = 0;
  };
  using TRowLooks = std::map<int, TCellLook>; // by column
  struct TPicture {
    int Column, Row;      // top-left cell, 1-based
    double Width, Height; // points
    qint64 At, Size;      // the PNG in media_
  };

  // Rows above `row` become final: their looks go to the scratch file.
  void Reach(int row);
  TCellLook& Look(int column, int row) { return open_[row][column]; }
  void WriteSheet(TrpZipWriter& zip, QList<QByteArray>& cellFormats);
  void WriteRows(TrpZipWriter& zip, QByteArray& out, QList<QByteArray>& cellFormats);
  QByteArray StylesXml(const QList<QByteArray>& cellFormats) const;
  void WritePictures(TrpZipWriter& zip);

  std::map<int, TRowLooks> open_; // rows not yet final
  int firstOpenRow_ = 1;
  int lastFinalRow_ = 0; // the last row written to looks_
  std::unique_ptr<TrpScratchFile> looks_;
  QStringList lookStyles_;
  std::unique_ptr<TrpScratchFile> merges_; // <mergeCell> elements
  int mergeCount_ = 0;
  std::unique_ptr<TrpScratchFile> media_; // the pictures' PNG files one after another
  QList<TPicture> pictures_;
  TRpCellTexts texts_;
  QMap<QString, TRpCellStyle> styles_;
  QMap<int, double> columnWidths_;
  QList<double> rowHeights_; // by row from 1; -1 never set
};
