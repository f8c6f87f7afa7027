/*
 * Moves a page's print settings to and from the text fields of the page options dialog.
 * rpPageOptionsFields fills the fields from a page. rpReadPageOptions parses them back, tracking
 * which field is being read so that the first unreadable field, value beyond the limit table, lack
 * of room or object refusal comes back with that field's caption and no options. Room and object
 * checks run only when a page is given; the page is restored after the object check.
 * rpApplyPageOptions writes accepted options to a page.
 */
#include "reports/designer/rpPageOptions.h"
#include "reports/designer/rpDesignerUnits.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPageBuild.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <cmath>
#include <limits>

namespace {

constexpr int kDefaultBin = 65535; // the page's value for the printer's default source

// The caption that names a field in a message, without its accelerator.
QString PageFieldCaption(TrpPageField field) {
  // The accelerator marker '&' is removed so the caption reads as plain text in a message.
  int id = 0;
  switch (field) {
  case TrpPageField::Paper:
    id = 53391;
    break;
  case TrpPageField::PaperWidth:
    id = 53396;
    break;
  case TrpPageField::PaperHeight:
    id = 53397;
    break;
  case TrpPageField::LeftMargin:
    id = 53400;
    break;
  case TrpPageField::TopMargin:
    id = 53401;
    break;
  case TrpPageField::RightMargin:
    id = 53402;
    break;
  case TrpPageField::BottomMargin:
    id = 53403;
    break;
  case TrpPageField::Columns:
    id = 53408;
    break;
  case TrpPageField::ColumnGap:
    id = 53410;
    break;
  case TrpPageField::None:
    break;
  }
  return rpLoadStr(id).remove(QLatin1Char('&'));
}

// A number scaled to a whole count (pixels, tenths); a value beyond what a
// page can hold does not read either.
int ReadScaled(const QString& text, double factor) {
  // Example: "21" with factor 10 gives 210. A non-finite result or one beyond the qint32 range
  // throws ErpConversionError instead of rounding.
  const double scaled = rpStrToFloat(text) * factor;
  if (!std::isfinite(scaled) || std::abs(scaled) > std::numeric_limits<qint32>::max())
    throw ErpConversionError(QStringLiteral("'%1' nie je platné číslo.").arg(text));
  return rpRoundEven(scaled);
}

// 18 / 5 is 3.6 per millimetre, so "10" reads as 36 pixels.
int ReadPixels(const QString& text) { return ReadScaled(text, 18.0 / 5); }

bool IsEmptied(const QString& text) { return text.trimmed().isEmpty(); }

// Only a whole number after trimming is accepted; "2.5" or an empty text throws.
int ReadWholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ErpConversionError(QStringLiteral("'%1' nie je platné celé číslo.").arg(text));
  return value;
}

QString MillimetresText(int pixels) { return rpUnitsValueText(rpPixelsToUnits(pixels, TrpDesignerUnits::Millimetres)); }

} // namespace

// Custom paper sides are stored in tenths and shown divided by 10 (2100 shows as 210); other paper
// leaves those fields as they are.
TrpPageOptionsFields rpPageOptionsFields(const TrpPage& page, const TrpPrinter& printer) {
  TrpPageOptionsFields fields;
  fields.PrintToPrevPage = page.PrintToPrevPage;
  fields.StretchToPrintable = !page.UseMargins;
  fields.Orientation = page.Orientation;
  fields.PaperIndex = printer.PaperSizeToIndex(page.PaperSize);
  if (page.PaperSize == kCustomPaper) {
    fields.PaperWidth = rpUnitsValueText(page.PaperWidth / 10.0);
    fields.PaperHeight = rpUnitsValueText(page.PaperHeight / 10.0);
  }
  // The page's default-source value is looked up as -1 in the printer's bin list.
  fields.BinIndex = printer.BinToIndex(page.Bin == kDefaultBin ? -1 : page.Bin);
  fields.LeftMargin = MillimetresText(page.LeftMargin);
  fields.TopMargin = MillimetresText(page.TopMargin);
  fields.RightMargin = MillimetresText(page.RightMargin);
  fields.BottomMargin = MillimetresText(page.BottomMargin);
  fields.Columns = QString::number(page.ColumnCount);
  fields.ColumnGap = MillimetresText(page.ColumnGap);
  return fields;
}

namespace {

// The first field whose value lies beyond what a template holds, or that
// leaves no room for the page's smallest band, with its message.
TrpPageOptionsReading Refused(TrpPageField field, const QString& why) {
  // The options are left empty, so a refused reading carries only the field and its message.
  return {std::nullopt, field, PageFieldCaption(field) + QStringLiteral(": ") + why};
}

// The checks run in field order and the first failure wins, so the dialog points at the earliest
// field that fails.
std::optional<TrpPageOptionsReading> BeyondTheTable(const TrpPageOptions& options, const TrpPage& paper) {
  const struct {
    TrpPageField Field;
    TrpLimit Limit;
    int Value;
  } checks[] = {{TrpPageField::PaperWidth, TrpLimit::PaperWidth, options.PaperWidth},
                {TrpPageField::PaperHeight, TrpLimit::PaperHeight, options.PaperHeight},
                {TrpPageField::LeftMargin, TrpLimit::Margin, options.LeftMargin},
                {TrpPageField::TopMargin, TrpLimit::Margin, options.TopMargin},
                {TrpPageField::RightMargin, TrpLimit::Margin, options.RightMargin},
                {TrpPageField::BottomMargin, TrpLimit::Margin, options.BottomMargin},
                {TrpPageField::Columns, TrpLimit::Columns, options.Columns},
                {TrpPageField::ColumnGap, TrpLimit::ColumnGap, options.ColumnGap}};
  for (const auto& check : checks)
    if (!rpWithinLimit(check.Limit, check.Value, rpMostColumns(&paper)))
      return Refused(check.Field, rpLimitRefusal(check.Limit, check.Value, rpMostColumns(&paper)));
  return std::nullopt;
}

// What an object of the page would hold beyond the table once the page has
// the options (a band's columns on a narrower paper) that it does not hold
// now; the page is as it was afterwards.
QString ObjectRefusalOnPaper(TrpPage& page, const TrpPageOptions& options) {
  // Refusals the page already has are recorded first, so only refusals that the new options cause
  // are reported. The setup saved before applying is restored before returning.
  const TrpPageSetup setup(page);
  const QStringList before = page.LimitRefusals();
  rpApplyPageOptions(page, options);
  const QString why = rpNewLimitRefusal(page, before);
  setup.RestoreTo(page);
  return why;
}

} // namespace

TrpPageOptionsReading rpReadPageOptions(const TrpPageOptionsFields& fields, const TrpPrinter& printer, TrpPage* page) {
  TrpPageOptions options;
  options.PrintToPrevPage = fields.PrintToPrevPage;
  options.StretchToPrintable = fields.StretchToPrintable;
  // Any orientation other than 1 reads as 0.
  options.Orientation = fields.Orientation == 1 ? 1 : 0;
  // An index outside the printer's paper list reads as custom paper.
  options.PaperSize = printer.PaperCodes.value(fields.PaperIndex, kCustomPaper);
  options.Bin = printer.BinCodes.value(fields.BinIndex, -1);
  // Each read sets field before it can throw, so the catch below names the field that failed.
  TrpPageField field = TrpPageField::None;
  try {
    if (options.PaperSize == kCustomPaper) {
      field = TrpPageField::PaperWidth;
      options.PaperWidth = ReadScaled(fields.PaperWidth, 10);
      field = TrpPageField::PaperHeight;
      options.PaperHeight = ReadScaled(fields.PaperHeight, 10);
    }
    const struct {
      TrpPageField Field;
      const QString& Text;
      int& Pixels;
    } margins[] = {{TrpPageField::LeftMargin, fields.LeftMargin, options.LeftMargin},
                   {TrpPageField::TopMargin, fields.TopMargin, options.TopMargin},
                   {TrpPageField::RightMargin, fields.RightMargin, options.RightMargin},
                   {TrpPageField::BottomMargin, fields.BottomMargin, options.BottomMargin}};
    bool emptied = false;
    for (const auto& margin : margins) {
      field = margin.Field;
      emptied = emptied || IsEmptied(margin.Text);
      // An empty margin is not parsed and keeps its default, but it sets emptied.
      if (!IsEmptied(margin.Text)) margin.Pixels = ReadPixels(margin.Text);
    }
    field = TrpPageField::Columns;
    options.Columns = ReadWholeNumber(fields.Columns);
    field = TrpPageField::ColumnGap;
    emptied = emptied || IsEmptied(fields.ColumnGap);
    if (!IsEmptied(fields.ColumnGap)) options.ColumnGap = ReadPixels(fields.ColumnGap);
    // One of them emptied gives up all four margins and the gap: 0, the printer's own margins.
    if (emptied)
      options.LeftMargin = options.TopMargin = options.RightMargin = options.BottomMargin = options.ColumnGap = 0;
  } catch (const ErpConversionError& error) {
    return Refused(field, error.Message());
  }
  // The paper as the page would take it, to hold the columns to its width and find its room.
  TrpPage paper(nullptr, options.PaperSize, options.PaperWidth, options.PaperHeight, options.Bin, options.Orientation);
  // The paper built from the options supplies the column width for the limit checks.
  if (std::optional<TrpPageOptionsReading> refused = BeyondTheTable(options, paper)) return *refused;
  // Without a page, only the field reading and the table limits are checked.
  if (page) {
    paper.Name = page->Name;
    paper.UseMargins = !options.StretchToPrintable;
    paper.LeftMargin = options.LeftMargin;
    paper.TopMargin = options.TopMargin;
    paper.RightMargin = options.RightMargin;
    paper.BottomMargin = options.BottomMargin;
    if (const QString why = rpPageRoomRefusal(paper, *page); !why.isEmpty()) {
      const bool custom = options.PaperSize == kCustomPaper;
      // When the printable area has no width, the fault lies across the page. On custom paper the
      // paper width or height is blamed, otherwise the left or top margin.
      const bool across = paper.PrintableRight() <= paper.PrintableLeft();
      return Refused(custom ? (across ? TrpPageField::PaperWidth : TrpPageField::PaperHeight)
                            : (across ? TrpPageField::LeftMargin : TrpPageField::TopMargin),
                     why);
    }
    // Checked last, because it applies the options to the real page and then restores it.
    if (const QString why = ObjectRefusalOnPaper(*page, options); !why.isEmpty())
      return Refused(TrpPageField::Paper, why);
  }
  return {options, TrpPageField::None, QString()};
}

// Margins and gap are set first, the paper goes through ApplyPaper, and the column count is
// written last.
void rpApplyPageOptions(TrpPage& page, const TrpPageOptions& options) {
  page.PrintToPrevPage = options.PrintToPrevPage;
  page.UseMargins = !options.StretchToPrintable;
  page.LeftMargin = options.LeftMargin;
  page.TopMargin = options.TopMargin;
  page.RightMargin = options.RightMargin;
  page.BottomMargin = options.BottomMargin;
  page.ColumnGap = options.ColumnGap;
  page.ApplyPaper(options.PaperSize, options.PaperWidth, options.PaperHeight, options.Bin, options.Orientation);
  page.ColumnCount = options.Columns;
}
