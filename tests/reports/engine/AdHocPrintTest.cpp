/*
 * Tests ad-hoc table printing, in which TrpPrintTable turns a data set's visible fields into a
 * report. It sizes one column per field, can fit the columns to the page width or turn the page to
 * landscape, and prints titles, header labels, cells and aggregate rows. The fixture measures
 * every text as 10 pixels per character, so column widths follow from text lengths, and it owns
 * the data set and the printer under one QObject. Width cases are parameterised: each prepares
 * data and options, BuildAdHocReport runs, and the widths are compared with a function of the
 * built page's active width.
 */
#include "ReportFixture.h"
#include "reports/engine/rpEMFPages.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrintTable.h"
#include "tests/support/QStringPrinter.h"
#include "util/UxMemDS.h"
#include <functional>

namespace {

// Shorthand for QStringLiteral in expected texts.
#define F(...) QStringLiteral(__VA_ARGS__)

// A member list printed as a table; text is 10 pixels per character wide.
class AdHocPrint : public ReportFixture {
public:
  AdHocPrint() {
    // With this global measuring hook "Bohumil Šťastný" (15 characters) measures 150; the expected
    // widths show each column as its widest text plus 8, so that column is 158.
    rpGlobals().TextWidth = [](const QFont&, const QString& text) { return int(text.size()) * 10; };
    print.DataSet = &data;
  }
  // Field definitions are added one by one, and the data set is opened only after all of them.
  void AddField(const QString& name, TUxFieldType type, int size = 0) {
    TUxFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    data.AddFieldDef(def);
  }
  // Defines NAME, TOWN and FEE, opens the data set, then appends and posts one record per tuple.
  void Members(const QList<std::tuple<QString, QString, int>>& rows) {
    AddField(F("NAME"), TUxFieldType::String, 30);
    AddField(F("TOWN"), TUxFieldType::String, 30);
    AddField(F("FEE"), TUxFieldType::Integer);
    data.Open();
    for (const auto& [name, town, fee] : rows) {
      data.Append();
      data.FieldByName(F("NAME")).SetValue(name);
      data.FieldByName(F("TOWN")).SetValue(town);
      data.FieldByName(F("FEE")).SetValue(fee);
      data.Post();
    }
  }
  // The printable width of an A4 page in the orientation, without margins.
  int ActiveWidth(int orientation) {
    // A throwaway report, so the fixture's printer and its report are left untouched.
    TrpReport scratch;
    TrpPage& page = *scratch.Pages.GetPage(0);
    page.ApplyPaper(9, 0, 0, 65535, orientation);
    return page.PrintableRight() - page.PrintableLeft();
  }
  // Every prepared page's texts.
  QList<QStringList> Prepared() {
    // Memo lines are joined with '|' and paragraph marks removed, so each object's text compares
    // with a plain string.
    QList<QStringList> result;
    TrpEMFPages& pages = print.Report().EMFPages;
    for (int i = 0; i < pages.Count(); ++i) {
      QStringList texts;
      TrpPage& page = pages.LoadPageObjects(i);
      for (int k = 0; k < page.Count(); ++k) {
        QString text = page.GetObject(k)->Memo.join(QLatin1Char('|'));
        text.remove(QChar(kParagraphMark));
        texts.append(text);
      }
      result.append(texts);
    }
    return result;
  }

  // Declared before data and print, which take it as their parent, so it is constructed first and
  // destroyed last.
  QObject owner;
  TUxMemoryData data{&owner};
  TrpPrintTable print{&owner};
};

// A null widths function skips the width check and leaves only the orientation checked.
struct TWidthCase {
  const char* name;
  std::function<void(AdHocPrint&, TrpPrintTable&)> setUp;
  // Expected widths from the page's active width A.
  std::function<QList<int>(int A)> widths;
  TrpPrintOrientation orientation = TrpPrintOrientation::Portrait;
};

class Widths : public AdHocPrint, public ::testing::WithParamInterface<TWidthCase> {
public:
  void Standard() {
    Members({{F("Adam"), F("Nitra"), 120}, {F("Bohumil Šťastný"), F("Žilina"), 99999}, {F("Cyril"), F("Zvolen"), 3}});
  }
  // Three columns of 400, 200 and 200 given by the widths event; fitting runs after it.
  void Given(TrpPrintTable& p, QList<int> widths) {
    Standard();
    // With automatic orientation off the page stays portrait, so only fitting changes the widths.
    p.AutoOrientation.Enabled = false;
    p.FitWidth.Enabled = true;
    p.OnCustomizeWidths = [widths](QList<int>& w, int columns, int) {
      ASSERT_EQ(columns, widths.size());
      w = widths;
    };
  }
  // One column whose text is `ratio` times the portrait page's width.
  void Wide(double ratio) {
    AddField(F("NOTE"), TUxFieldType::String, 2000);
    data.Open();
    data.Append();
    // (A * ratio - 8) / 10 characters measure A * ratio - 8, and adding the column's 8 makes the
    // column ratio times the portrait width A.
    data.FieldByName(F("NOTE")).SetValue(QString(int((ActiveWidth(0) * ratio - 8) / 10), QLatin1Char('x')));
    data.Post();
  }
};

TEST_P(Widths, OfTheColumns) {
  GetParam().setUp(*this, print);
  print.BuildAdHocReport();
  // Active width is read from the built page because the build may have turned it to landscape.
  ASSERT_EQ(print.Report().Pages.Count(), 1);
  TrpPage& page = *print.Report().Pages.GetPage(0);
  const int active = page.PrintableRight() - page.PrintableLeft();
  if (GetParam().widths) {
    EXPECT_EQ(print.Widths(), GetParam().widths(active));
  }
  EXPECT_EQ(print.Orientation, GetParam().orientation);
}

INSTANTIATE_TEST_SUITE_P(
    AdHocPrint, Widths,
    ::testing::Values(
        // "Bohumil Šťastný" 15 characters, "Žilina" 6 against "TOWN" 4, FEE "99999" and its sum "100122".
        TWidthCase{"measuredFromLabelsAndTexts",
                   [](AdHocPrint& f, TrpPrintTable& p) {
                     static_cast<Widths&>(f).Standard();
                     // Lower-case "fee" still matches FEE: the sum "100122" (6 characters) widens
                     // FEE to 68 instead of 58.
                     p.AggregateFields = QStringList{F("fee=sum")};
                   },
                   [](int) {
                     // NAME 15 * 10 + 8 = 158; TOWN "Žilina" 60 + 8 = 68, longer than the label;
                     // FEE from the sum, 60 + 8 = 68.
                     return QList<int>{158, 68, 68};
                   }},
        TWidthCase{"withoutAggregatesTheSumDoesNotCount",
                   [](AdHocPrint& f, TrpPrintTable&) { static_cast<Widths&>(f).Standard(); },
                   [](int) {
                     // Without the sum the longest FEE text is "99999": 50 + 8 = 58.
                     return QList<int>{158, 68, 58};
                   }},
        TWidthCase{"hiddenFieldDropsItsColumn",
                   [](AdHocPrint& f, TrpPrintTable&) {
                     static_cast<Widths&>(f).Standard();
                     f.data.FieldByName(F("TOWN")).Visible = false;
                   },
                   [](int) {
                     return QList<int>{158, 58};
                   }},
        TWidthCase{"fitProportional",
                   [](AdHocPrint& f, TrpPrintTable& p) {
                     static_cast<Widths&>(f).Given(p, {800, 400, 400});
                   },
                   [](int A) {
                     // Each column is scaled by A / 1600, rounded, minus 1: if A were 3200 the
                     // widths would be 1599, 799 and 799.
                     const double k = A / 1600.0;
                     return QList<int>{int(std::lround(800 * k)) - 1, int(std::lround(400 * k)) - 1,
                                       int(std::lround(400 * k)) - 1};
                   }},
        TWidthCase{"fitEven",
                   [](AdHocPrint& f, TrpPrintTable& p) {
                     static_cast<Widths&>(f).Given(p, {800, 400, 400});
                     p.FitWidth.Proportional = false;
                   },
                   [](int A) {
                     // The difference A - 1600 is split into three equal parts by integer
                     // division; each column gains one part, minus 1.
                     const int d = (A - 1600) / 3;
                     return QList<int>{800 + d - 1, 400 + d - 1, 400 + d - 1};
                   }},
        TWidthCase{"shrinkOnlyKeepsANarrowTable",
                   [](AdHocPrint& f, TrpPrintTable& p) {
                     static_cast<Widths&>(f).Given(p, {100, 50, 50});
                   },
                   [](int) {
                     // The given 200 pixels are narrower than the page, and shrink-only forbids
                     // growing, so the widths stay as given.
                     return QList<int>{100, 50, 50};
                   }},
        TWidthCase{"growsWithoutShrinkOnly",
                   [](AdHocPrint& f, TrpPrintTable& p) {
                     static_cast<Widths&>(f).Given(p, {100, 50, 50});
                     p.FitWidth.ShrinkOnly = false;
                   },
                   [](int A) {
                     // Allowed to grow, the columns scale by A / 200 just as in the proportional
                     // case.
                     const double k = A / 200.0;
                     return QList<int>{int(std::lround(100 * k)) - 1, int(std::lround(50 * k)) - 1,
                                       int(std::lround(50 * k)) - 1};
                   }},
        TWidthCase{"namedFieldsTakeTheDifference",
                   [](AdHocPrint& f, TrpPrintTable& p) {
                     static_cast<Widths&>(f).Given(p, {1000, 300, 300});
                     // Names are matched regardless of case and an unknown name is ignored, so
                     // NAME alone takes the whole difference.
                     p.FitWidth.Fields = F("name;nothing");
                   },
                   [](int A) {
                     // 1000 * (1 + (A - 1600) / 1000) is A - 600, so NAME becomes A - 601 while
                     // the other two stay at 300 without the minus 1.
                     return QList<int>{int(std::lround(1000 * (1 + (A - 1600) / 1000.0))) - 1, 300, 300};
                   }},
        TWidthCase{"namedFieldsTooNarrowToTakeTheDifference",
                   [](AdHocPrint& f, TrpPrintTable& p) {
                     static_cast<Widths&>(f).Given(p, {800, 400, 400});
                     p.FitWidth.Fields = F("NAME");
                   },
                   [](int) {
                     // When NAME is too narrow to absorb the difference, every column keeps its
                     // given width.
                     return QList<int>{800, 400, 400};
                   }},
        TWidthCase{"tenPercentTooWideTurnsLandscape",
                   [](AdHocPrint& f, TrpPrintTable&) { static_cast<Widths&>(f).Wide(1.1); }, nullptr,
                   TrpPrintOrientation::Landscape},
        TWidthCase{"threeTimesTooWideStaysPortrait",
                   [](AdHocPrint& f, TrpPrintTable&) { static_cast<Widths&>(f).Wide(3); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdHocPrint, PrintsTitlesCellsAndAggregatesAsTexts) {
  Members({{F("Adam"), F("Nitra"), 120}, {F("Bohumil Šťastný"), F("Žilina"), 30}});
  data.FieldByName(F("TOWN")).SetDisplayLabel(F("Obec"));
  print.AggregateFields = QStringList{F("FEE=SUM"), F("NAME=count")};
  print.PrintOptions |= frpoFooter;
  print.PageHeader.Text = F("Zoznam členov");
  print.Title.Text = F("Členovia");
  print.BuildAdHocReport();
  // The fixture's messages are shown if preparing the pages fails.
  ASSERT_TRUE(print.Report().BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  // Order: title, page header, labels (TOWN under its display label "Obec"), cells, then the
  // aggregate row. The row holds the NAME count 2, an empty TOWN cell and the FEE sum 120 + 30 =
  // 150.
  EXPECT_EQ(Prepared(), (QList<QStringList>{{F("Členovia"), F("Zoznam členov"), F("NAME"), F("Obec"), F("FEE"),
                                             F("Adam"), F("Nitra"), F("120"), F("Bohumil Šťastný"), F("Žilina"),
                                             F("30"), F("2"), QString(), F("150")}}));
}

TEST_F(AdHocPrint, TitleHiddenWhenTheRowHandlerSaysSo) {
  Members({{F("Adam"), F("Nitra"), 120}});
  print.Title.Text = F("Členovia");
  // The row handler refuses every row. value(0) gives an empty list when no page was prepared, so
  // the check also holds then.
  print.OnPrintRow = [](bool& isPrint) { isPrint = false; };
  print.BuildAdHocReport();
  ASSERT_TRUE(print.Report().BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(Prepared().value(0).contains(F("Členovia")));
}

// Widths and column records are sized to the columns: 300 fields print 300 columns.
TEST_F(AdHocPrint, EveryColumnOfAWideDataSetPrints) {
  for (int i = 1; i <= 300; ++i)
    AddField(F("F%1").arg(i), TUxFieldType::Integer);
  data.Open();
  data.Append();
  // FieldByNumber counts from 0, so field F1 holds 1 and F300 holds 300.
  for (int i = 1; i <= 300; ++i)
    data.FieldByNumber(i - 1).SetValue(i);
  data.Post();
  // With orientation fixed, all 300 columns are laid out on portrait pages; each label and value
  // must appear on some prepared page.
  print.AutoOrientation.Enabled = false;
  print.BuildAdHocReport();
  EXPECT_EQ(print.Widths().size(), 300);
  ASSERT_TRUE(print.Report().BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  QStringList texts;
  for (const QStringList& page : Prepared())
    texts += page;
  for (int i = 1; i <= 300; ++i) {
    EXPECT_TRUE(texts.contains(F("F%1").arg(i))) << i;
    EXPECT_TRUE(texts.contains(QString::number(i))) << i;
  }
}

TEST_F(AdHocPrint, PercentOutsideOneToHundredIsRefused) {
  // 0 and 101 lie outside 1 to 100. Each setter keeps its previous value, 30 and 20 here, and adds
  // one message naming the range.
  print.FitWidth.SetResizePercent(0);
  print.AutoOrientation.SetResizePercent(101);
  EXPECT_EQ(print.FitWidth.ResizePercent(), 30);
  EXPECT_EQ(print.AutoOrientation.ResizePercent(), 20);
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].contains(F("1 až 100")));
}

TEST_F(AdHocPrint, NothingWithoutADataSet) {
  // Without a data set BuildAdHocReport produces no columns, so the widths list stays empty.
  print.DataSet = nullptr;
  print.BuildAdHocReport();
  EXPECT_TRUE(print.Widths().isEmpty());
}

} // namespace
