#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <functional>

class QIODevice;
class TrpReport;
class TrpView;
struct TrpEMFPage;

// What the export filters share: the report being exported, the page range
// of the grid and dot-matrix exports, code-page output and opening a written
// file with the desktop's default application.

// The report of the running export (the engine's current report); raises
// Exception outside an export.
TrpReport& rpActiveReport();

// The pages an export takes: a page list as typed ("1,3,5-12", "2-"), read
// as the print dialog reads it (rpParsePageList) over the report's pages; an
// empty list takes every page.
class TrpPageRange {
public:
  // Raises Exception, in the user's words, for a list that is none or names
  // no page of the report's `pageCount`, and then keeps what it took before.
  void Parse(const QString& text, int pageCount);
  // True for every page until a list is parsed.
  bool Contains(int page) const;

private:
  bool every_ = true;
  QList<int> pages_; // ascending
};

// The page's paper as the spreadsheets' paper code (their codes are the
// printers': 9 A4, 1 Letter, 8 A3 ...); 0 for a size of its own.
int rpSpreadsheetPaperCode(const TrpEMFPage& page);

// The text as bytes of the ANSI code page (1250), or with `oem` of the DOS
// code page (852); a character the code page lacks becomes its nearest plain
// one (a dash "-", a quote "'" or '"'), "?" (1250) or "_" (852) where none is near.
QByteArray rpEncodeText(const QString& text, bool oem);

// Opens a written document with the desktop's default application; tests
// replace it. Answers false when nothing could be opened.
extern std::function<bool(const QString& fileName)> rpOpenDocument;

// Writes the whole file, replacing an existing one only by the complete
// new content; raises Exception when it cannot be written.
void rpWriteWholeFile(const QString& fileName, const QByteArray& contents);
// Writes the bytes to the export's device; raises Exception naming the file
// when not all of them went.
void rpWriteAll(QIODevice& device, const QByteArray& bytes, const QString& fileName);

// Little-endian binary fields of the files the exports write (ZIP
// archives, bitmaps, metafiles); wider values keep their low bytes.
void rpPutLE16(QByteArray& out, quint32 value);
void rpPutLE32(QByteArray& out, quint32 value);

// A whole number as the decimal digits that PDF and RTF write.
QByteArray rpNum(qint64 value);

// The bare name of a file: without folder and extension.
QString rpBareName(const QString& fileName);

class TrpPictureView;
// The picture object's graphic as a bitmap (metafiles drawn at the object's
// size); a null image when the object holds nothing that can be shown, the
// refusal of one that cannot be shown whole noted (rpNoteBlankObject).
class QImage rpGraphicAsImage(const TrpPictureView& picture);

// The paper of the page of `view`, report pixels from its corner; empty for
// an object on no page.
QRectF rpPaperOf(const TrpView& view);
// The part of `area` (report pixels, on the page of `view`) that the page
// shows: what lies on its paper; the whole area for an object on no page.
// An export draws pictures of this part only, so an object the template
// allows far off the paper or many papers long costs what its page shows.
QRectF rpShownOnPaper(const TrpView& view, const QRectF& area);

// The most pixels of one picture an export draws: a whole A4 page at 300
// dots an inch (36 MB at four bytes a pixel). A larger picture (on a paper
// beyond A1 at a pixel a report pixel, or at a resolution asked for) is
// drawn at a lower resolution and shown at its own size.
constexpr qint64 kMostPicturePixels = 9'000'000;
// The factor, at most 1, that brings a picture of `size` pixels within kMostPicturePixels.
double rpPictureScale(const QSizeF& size);
