#pragma once
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// What a template may hold, in one table. The loader refuses a template with
// a value beyond it, the saver a template its file cannot hold, and the
// designer's page options and inspector refuse a typed value beyond it before
// anything is stored; so whatever the designer takes, the loader reads back
// and a build, the preview and every export hold within a page's size.
enum class TrpLimit {
  PaperWidth, // a custom paper's sides, 0.1 mm: the largest page a PDF holds
  PaperHeight,
  Margin,      // pixels
  Columns,     // columns at least a pixel wide: no more than the page is pixels across
  ColumnWidth, // pixels
  ColumnGap,   // pixels
  Pages,       // a template's object record names its page in one byte
  ObjectLeft,  // an object's place and size, pixels: within the largest page either way
  ObjectTop,
  ObjectWidth,
  ObjectHeight,
  TextLength, // the characters of one text object's lines, the line breaks counted
};

enum class TrpLimitUnit { Tenths, Pixels, Count, Characters };

struct TrpLimitRow {
  TrpLimit Limit;
  const char* What; // the value's name in a message (UTF-8), as "šírka papiera"
  TrpLimitUnit Unit;
  qint64 Least, Most;
};

// The longest side of a paper, 0.1 mm, and the same in pixels.
constexpr int kLongestPaperSide = 50800;
constexpr int kLongestPageSide = int(qint64(kLongestPaperSide) * 18600 / (203 * 254));
// The most pages a template holds.
constexpr int kMostTemplatePages = 256;
// The most characters of one text object: the designer and the preview wrap
// a text of this length within a blink.
constexpr int kLongestText = 65535;

const TrpLimitRow& rpLimitRow(TrpLimit limit);
// The least and most value; the most columns depend on the page's width in
// pixels (the longest page's when it is 0 or less).
qint64 rpLimitLeast(TrpLimit limit);
qint64 rpLimitMost(TrpLimit limit, int pageWidth = 0);
bool rpWithinLimit(TrpLimit limit, qint64 value, int pageWidth = 0);
// "šírka papiera je -50 (-5 mm), musí byť od 0 do 50800 (0 až 5080 mm)"
QString rpLimitRefusal(TrpLimit limit, qint64 value, int pageWidth = 0);
// Raises ErpDamagedRecord naming `object` ("strana „Page1“") with the refusal
// when `value` lies beyond the limit.
void rpHoldToLimit(TrpLimit limit, qint64 value, const QString& object, int pageWidth = 0);
// Why a template of `pages` pages cannot take another (empty when it can).
QString rpAnotherPageRefusal(int pages);
// The words an edit is refused with when it would leave a value the loader
// refuses (`refusal`): the change is not made.
QString rpEditRefusal(const QString& refusal);
// The length `rpHoldToLimit` holds a text object's lines to.
qint64 rpTextLength(const QStringList& lines);
