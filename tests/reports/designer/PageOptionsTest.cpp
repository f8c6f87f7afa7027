/*
 * Checks the conversion between a report page and the text fields of the page options dialog, in
 * both directions. rpPageOptionsFields turns a page into millimetre strings with a decimal comma.
 * rpReadPageOptions parses those strings back into TrpPageOptions, or names the first refused
 * field with a message. rpApplyPageOptions writes the options into the page through the printer.
 * The expected numbers show margins and the gap at 3.6 pixels per millimetre, so 10 mm is 36.
 * Paper sizes are in tenths of a millimetre, so 210,5 mm is 2105.
 */
#include "DesignerFixture.h"
#include "reports/designer/rpPageOptions.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "tests/support/QStringPrinter.h"

namespace {

#define S(text) QStringLiteral(text)

// Each test gets a fresh page from the fixture's report. A4Fields gives a starting point that each
// case changes in one or a few fields.
class PageOptions : public DesignerFixture {
protected:
  PageOptions() { page = report->Pages.Add(); }

  // The fields of an A4 page with 10 mm margins, one column and no gap.
  TrpPageOptionsFields A4Fields() const {
    TrpPageOptionsFields fields;
    // Paper code 9 is the A4 of these tests. The index is that code's place in the printer's paper
    // list.
    fields.PaperIndex = rpPrinter().PaperSizeToIndex(9);
    fields.LeftMargin = fields.TopMargin = fields.RightMargin = fields.BottomMargin = S("10");
    fields.Columns = S("1");
    fields.ColumnGap = S("0");
    return fields;
  }
  // The custom size is the last entry of the printer's paper list, as the first test confirms
  // after applying kCustomPaper.
  int CustomIndex() const { return int(rpPrinter().PaperCodes.size()) - 1; }

  TrpPage* page = nullptr;
};

TEST_F(PageOptions, TheFieldsShowThePageInMillimetres) {
  page->LeftMargin = 36;
  page->TopMargin = 45;
  page->RightMargin = 50;
  page->BottomMargin = 0;
  page->ColumnCount = 2;
  page->ColumnGap = 18;
  page->UseMargins = false;
  page->PrintToPrevPage = true;
  // The pixel values divided by 3.6 give the shown strings: 36 is 10, 45 is 12,5, 50 is 13,89
  // (rounded to two decimals) and 18 is 5. UseMargins false shows as StretchToPrintable true.
  TrpPageOptionsFields fields = rpPageOptionsFields(*page, rpPrinter());
  EXPECT_EQ(fields.PaperIndex, rpPrinter().PaperSizeToIndex(9));
  EXPECT_EQ(rpPrinter().PaperCodes.value(fields.PaperIndex), 9);
  EXPECT_EQ((QStringList{fields.LeftMargin, fields.TopMargin, fields.RightMargin, fields.BottomMargin}),
            (QStringList{S("10"), S("12,5"), S("13,89"), S("0")}));
  EXPECT_EQ(fields.Columns, S("2"));
  EXPECT_EQ(fields.ColumnGap, S("5"));
  EXPECT_TRUE(fields.PaperWidth.isEmpty()) << "only the custom size shows its width";
  EXPECT_TRUE(fields.StretchToPrintable);
  EXPECT_TRUE(fields.PrintToPrevPage);
  EXPECT_EQ(fields.BinIndex, 0) << "the default source";

  // The custom paper is 2105 x 1480 tenths of a millimetre, with orientation 1. Only this size
  // fills the width and height fields.
  page->ApplyPaper(kCustomPaper, 2105, 1480, -1, 1);
  fields = rpPageOptionsFields(*page, rpPrinter());
  EXPECT_EQ(fields.PaperIndex, CustomIndex());
  EXPECT_EQ(fields.PaperWidth, S("210,5"));
  EXPECT_EQ(fields.PaperHeight, S("148"));
  EXPECT_EQ(fields.Orientation, 1);
}

// Each row changes one field of an A4 page with 10 mm margins and tells
// what is read, or which field is refused with what message.
TEST_F(PageOptions, ReadingRules) {
  enum Paper { A4, Custom };
  // A read of -2 means the reading must succeed but no value is compared. This is the case of a
  // width typed while a listed paper is chosen, where the width is never read.
  const struct {
    Paper paper;
    TrpPageField field; // the field typed into
    const char* typed;
    int read; // the value read (pixels, tenths or columns), or -1 when refused
    const char* error;
  } cases[] = {
      {A4, TrpPageField::LeftMargin, "10", 36, ""},
      {A4, TrpPageField::TopMargin, "15", 54, ""},
      {A4, TrpPageField::RightMargin, "12,5", 45, ""},
      {A4, TrpPageField::RightMargin, "12.5", 45, ""},
      {A4, TrpPageField::BottomMargin, " 7 ", 25, ""},
      {A4, TrpPageField::ColumnGap, "2,5", 9, ""},
      {A4, TrpPageField::Columns, "3", 3, ""},
      {A4, TrpPageField::Columns, " 2 ", 2, ""},
      {A4, TrpPageField::PaperWidth, "abc", -2, ""}, // not read for a listed paper
      {Custom, TrpPageField::PaperWidth, "210,5", 2105, ""},
      {Custom, TrpPageField::PaperHeight, "99.96", 1000, ""},
      {A4, TrpPageField::BottomMargin, "1O", -1, "Dolný,v mm: '1O' nie je platné číslo."},
      {A4, TrpPageField::TopMargin, "inf", -1, "Horný,v mm: 'inf' nie je platné číslo."},
      {A4, TrpPageField::RightMargin, "1e12", -1, "Pravý,v mm: '1e12' nie je platné číslo."},
      {A4, TrpPageField::ColumnGap, "x", -1, "Medzera,v mm: 'x' nie je platné číslo."},
      {A4, TrpPageField::Columns, "2,5", -1, "Stĺpce: '2,5' nie je platné celé číslo."},
      {A4, TrpPageField::Columns, "", -1, "Stĺpce: '' nie je platné celé číslo."},
      {Custom, TrpPageField::PaperWidth, "široký", -1, "Šírka, mm: 'široký' nie je platné číslo."},
      {Custom, TrpPageField::PaperHeight, "", -1, "Výška, mm: '' nie je platné číslo."},
      // At and beyond what a template holds, as the loader reads it.
      {A4, TrpPageField::LeftMargin, "5090,3", 18325, ""},
      {A4, TrpPageField::LeftMargin, "5090,6", -1,
       "Ľavý,v mm: okraj je 18326 (5090,6 mm), musí byť od -18325 do 18325 (-5090,3 až 5090,3 mm)."},
      {A4, TrpPageField::ColumnGap, "-5090,3", -18325, ""},
      {A4, TrpPageField::Columns, "758", 758, ""},
      {A4, TrpPageField::Columns, "759", -1, "Stĺpce: počet stĺpcov je 759, musí byť od 0 do 758."},
      {A4, TrpPageField::Columns, "-1", -1, "Stĺpce: počet stĺpcov je -1, musí byť od 0 do 758."},
      {Custom, TrpPageField::PaperWidth, "5080", 50800, ""},
      {Custom, TrpPageField::PaperHeight, "5080,1", -1,
       "Výška, mm: výška papiera je 50801 (5080,1 mm), musí byť od 0 do 50800 (0 až 5080 mm)."},
  };
  // Worked values: "12,5" and "12.5" both give 45; " 7 " is trimmed and 25,2 rounds to 25; "99.96"
  // gives 999,6 tenths, rounded to 1000. The margin limit of 18325 pixels is 5090,3 mm. 5090,6 mm
  // gives 18326 and is refused. Columns run from 0 to 758, and paper sizes up to 50800 tenths.
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    TrpPageOptionsFields fields = A4Fields();
    // For a custom paper, width and height start at a readable 100 mm, so only the field under
    // test can fail.
    if (c.paper == Custom) {
      fields.PaperIndex = CustomIndex();
      fields.PaperWidth = S("100");
      fields.PaperHeight = S("100");
    }
    // The slots follow the numbering of TrpPageField, with slot 0 empty. The field under test is
    // therefore picked by its enum value, and the values array below uses the same order.
    QString* const texts[] = {nullptr,           &fields.PaperWidth,  &fields.PaperHeight,  &fields.LeftMargin,
                              &fields.TopMargin, &fields.RightMargin, &fields.BottomMargin, &fields.Columns,
                              &fields.ColumnGap};
    *texts[int(c.field)] = typed;
    const TrpPageOptionsReading reading = rpReadPageOptions(fields, rpPrinter());
    // A refused case must give no options, name the field typed into, and give the exact message.
    if (c.read == -1) {
      EXPECT_FALSE(reading.Options) << c.typed;
      EXPECT_EQ(reading.Failed, c.field) << c.typed;
      EXPECT_EQ(reading.Error, QString::fromUtf8(c.error));
      continue;
    }
    ASSERT_TRUE(reading.Options) << c.typed << ": " << reading.Error.toStdString();
    const TrpPageOptions& read = *reading.Options;
    const int values[] = {0,
                          read.PaperWidth,
                          read.PaperHeight,
                          read.LeftMargin,
                          read.TopMargin,
                          read.RightMargin,
                          read.BottomMargin,
                          read.Columns,
                          read.ColumnGap};
    if (c.read >= 0) {
      EXPECT_EQ(values[int(c.field)], c.read) << c.typed;
    }
    // The paper code stays 9 for every A4 case. It becomes kCustomPaper when the last list entry
    // is chosen.
    EXPECT_EQ(read.PaperSize, c.paper == Custom ? kCustomPaper : 9) << c.typed;
  }
}

TEST_F(PageOptions, TheFirstUnreadableFieldInDialogOrderIsNamed) {
  TrpPageOptionsFields fields = A4Fields();
  fields.ColumnGap = S("?");
  fields.Columns = S("1,5");
  fields.RightMargin = S("x");
  // Three fields are unreadable. The right margin precedes Columns and ColumnGap in the dialog, so
  // it is the one named.
  const TrpPageOptionsReading reading = rpReadPageOptions(fields, rpPrinter());
  EXPECT_EQ(reading.Failed, TrpPageField::RightMargin);
}

// Any margin or the gap left empty makes the four margins and the gap 0 (the
// printer's own margins); a field that holds no number stays refused.
TEST_F(PageOptions, AnEmptiedMarginOrGapMakesTheMarginsAndTheGapZero) {
  for (QString TrpPageOptionsFields::*emptied :
       {&TrpPageOptionsFields::LeftMargin, &TrpPageOptionsFields::TopMargin, &TrpPageOptionsFields::RightMargin,
        &TrpPageOptionsFields::BottomMargin, &TrpPageOptionsFields::ColumnGap}) {
    TrpPageOptionsFields fields = A4Fields();
    fields.TopMargin = S("15");
    fields.ColumnGap = S("5");
    fields.Columns = S("2");
    // A single space counts as empty. Emptying any one of the five fields zeroes all five, while
    // Columns keeps its 2.
    fields.*emptied = S(" ");
    const TrpPageOptionsReading reading = rpReadPageOptions(fields, rpPrinter());
    ASSERT_TRUE(reading.Options) << reading.Error.toStdString();
    const TrpPageOptions& read = *reading.Options;
    EXPECT_EQ((QList<int>{read.LeftMargin, read.TopMargin, read.RightMargin, read.BottomMargin, read.ColumnGap}),
              (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(read.Columns, 2);
  }
  // An empty margin does not excuse an unreadable one: the reading still fails on the bottom
  // margin.
  TrpPageOptionsFields fields = A4Fields();
  fields.LeftMargin = S("");
  fields.BottomMargin = S("1O");
  const TrpPageOptionsReading reading = rpReadPageOptions(fields, rpPrinter());
  EXPECT_FALSE(reading.Options);
  EXPECT_EQ(reading.Error, S("Dolný,v mm: '1O' nie je platné číslo."));
}

TEST_F(PageOptions, ReadOptionsGoIntoThePageWithThePaperThroughThePrinter) {
  TrpPageOptionsFields fields = A4Fields();
  fields.TopMargin = S("15");
  fields.Columns = S("2");
  fields.ColumnGap = S("5");
  fields.Orientation = 1;
  fields.StretchToPrintable = true;
  fields.PrintToPrevPage = true;
  fields.PaperIndex = CustomIndex();
  fields.PaperWidth = S("200");
  fields.PaperHeight = S("100");
  const TrpPageOptionsReading reading = rpReadPageOptions(fields, rpPrinter());
  ASSERT_TRUE(reading.Options) << reading.Error.toStdString();
  // The 10 mm margins become 36 pixels, the 15 mm top becomes 54 and the 5 mm gap becomes 18. The
  // 200 x 100 mm paper becomes 2000 x 1000 tenths. StretchToPrintable true turns into UseMargins
  // false.
  rpApplyPageOptions(*page, *reading.Options);
  EXPECT_EQ((QList<int>{page->LeftMargin, page->TopMargin, page->RightMargin, page->BottomMargin}),
            (QList<int>{36, 54, 36, 36}));
  EXPECT_EQ(page->ColumnCount, 2);
  EXPECT_EQ(page->ColumnGap, 18);
  EXPECT_FALSE(page->UseMargins);
  EXPECT_TRUE(page->PrintToPrevPage);
  EXPECT_EQ(page->PaperSize, kCustomPaper);
  EXPECT_EQ(page->PaperWidth, 2000);
  EXPECT_EQ(page->PaperHeight, 1000);
  EXPECT_EQ(page->Orientation, 1);
  EXPECT_EQ(page->Bin, 65535) << "the default source";
  EXPECT_GT(page->PrnInfo.Width, 0) << "the printer's geometry of the new paper";
}

} // namespace
