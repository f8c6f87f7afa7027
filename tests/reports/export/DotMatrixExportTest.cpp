/*
 * Tests the dot-matrix text export TrpTextAdvExport. It covers exact file bytes against golden
 * files, printer init strings and their templates, frame junctions, word wrapping, text placement
 * on the character grid, long lists at many row heights and scales, the options dialog with its
 * registry values and preview, and printing through a replaceable spooler. DotMatrixExportTest
 * builds prepared pages with the fixture's AddPage and exports with Export. DotMatrixListTest
 * builds real reports from an in-memory data set. DotMatrixDialogTest makes the report current for
 * the dialog, and DotMatrixPrintTest swaps rpMakeSpooler and restores it. A final death test
 * checks in a fresh process that the CUPS library is loaded only when a raw printer is first
 * opened.
 */
#include "ExportFixture.h"
#include "core/CodePage1250.h"
#include "core/Exception.h"
#include "platform/MessageDialogs.h"
#include "platform/base/Registry.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpTextScan.h"
#include "reports/export/rpPrnInit.h"
#include "reports/export/rpSpooler.h"
#include "reports/export/rpTextAdvExport.h"
#include "reports/export/rpTextAdvExportForm.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/LinkSwapper.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include "util/UxMemDS.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <sys/stat.h>

namespace {

class DotMatrixExportTest : public ExportFixture {
protected:
  // The printer command set of the third type with its first and fourth commands on.
  static void ChooseHpResetAndBold(TrpTextAdvExport& filter) {
    // Index 2 is the third type, and Commands[0] and Commands[3] are its first and fourth
    // commands.
    filter.PrinterType = 2;
    filter.PrinterTypes[2].Commands[0].Enabled = true;
    filter.PrinterTypes[2].Commands[3].Enabled = true;
    // InitString is only rebuilt here, so it must be called after every change of type or command.
    filter.BuildInitString();
  }
  // Two stacked framed boxes from column 12 on the first page, a wrapped text on the second.
  void AddTwoPages() {
    // At 7 pixels per grid column, x = 84 is column 12, and boxes 140 wide span 20 columns. The
    // two framed boxes touch at y = 30.
    AddPage({{84, 0, 140, 30, QStringLiteral("Ďurčo Ľudovít"), 15},
             {84, 30, 140, 30, QStringLiteral("Šaľa"), 15, 1},
             {84, 70, 70, 20, QStringLiteral("Spolu: 2")}});
    AddPage({{84, 0, 84, 40, QStringLiteral("Rybárska stráž vykonala kontrolu revíru"), 15}});
  }
};

TEST_F(DotMatrixExportTest, PrnFilesMatchTheirGoldenBytes) {
  struct Case {
    const char* golden;
    bool pseudographic, oem, emptyLines, leadSpaces, init;
  };
  const Case cases[] = {
      {"prn_simple_init.prn", false, false, true, true, true},
      {"prn_boxes_oem.prn", true, true, true, true, false},
      {"prn_no_empty_lines_no_lead.prn", false, false, false, false, false},
  };
  AddTwoPages();
  for (const Case& c : cases) {
    // A fresh filter for each case, so no option carries over from the case before.
    TrpTextAdvExport filter;
    filter.Pseudogrpahic = c.pseudographic;
    filter.OEMCodepage = c.oem;
    filter.EmptyLines = c.emptyLines;
    filter.LeadSpaces = c.leadSpaces;
    if (c.init) ChooseHpResetAndBold(filter);
    // The expected bytes live in the named golden file.
    ExpectGolden(Export(filter, QStringLiteral("zostava.prn")), QLatin1String(c.golden));
  }
}

TEST_F(DotMatrixExportTest, InitStringOfTheThirdTypeWithItsFirstAndFourthCommands) {
  TrpTextAdvExport filter;
  ChooseHpResetAndBold(filter);
  EXPECT_EQ(filter.InitString.toHex(' '), QByteArray("1b 45 1b 26 6c 30 4f 1b 28 73 30 53 1b 28 73 33 42 "
                                                     "1b 28 73 32 51 1b 28 73 31 30 48"));
  // Type 0 has no commands, so rebuilding gives an empty string.
  filter.PrinterType = 0;
  filter.BuildInitString();
  EXPECT_TRUE(filter.InitString.isEmpty()) << "the type without commands sends nothing";
}

TEST_F(DotMatrixExportTest, LeadingBlanksOffShiftsThePageToItsLeftmostText) {
  // Its text is written from the column after its left edge: column 12.
  AddPage({{77, 0, 140, 20, QStringLiteral("od stĺpca 12")}});
  TrpTextAdvExport filter;
  filter.LeadSpaces = false;
  filter.EmptyLines = false;
  // With LeadSpaces off, the blank columns left of the leftmost text are dropped. Lines end in CR
  // LF, the page ends in a form feed, and a non-ASCII letter becomes a single code page 1250 byte.
  EXPECT_EQ(Export(filter, QStringLiteral("posun.prn")), QByteArray("od st\xe5pca 12\r\n\f"));
}

QStringList Strings(const QList<const char*>& texts) {
  QStringList strings;
  for (const char* text : texts)
    strings.append(QString::fromUtf8(text));
  return strings;
}

// Grids drawn as text: every character but a blank is a frame character.
TrpCharGrid GridOf(const QStringList& picture) {
  TrpCharGrid grid(int(picture.value(0).size()), int(picture.size()));
  for (int row = 0; row < grid.Rows; ++row)
    for (int column = 0; column < grid.Columns; ++column)
      if (picture[row][column] != QLatin1Char(' ')) grid.Put(column, row, char(picture[row][column].unicode()), true);
  return grid;
}

TEST_F(DotMatrixExportTest, JunctionsFollowTheirNeighbours) {
  // The centre of each 3 x 3 grid with frame set "|-ABCDEFGHX" (so every result can be told apart).
  const QByteArray f = "|-ABCDEFGHX";
  const struct {
    int rule;
    QList<const char*> grid;
    char centre;
  } cases[] = {
      {1, {"   ", " A ", " | "}, '|'},  {2, {" | ", " A ", "   "}, '|'},  {3, {"   ", " A-", "   "}, '-'},
      {4, {"   ", "-A ", "   "}, '-'},  {5, {" | ", " A ", " | "}, '|'},  {6, {"   ", "-A-", "   "}, '-'},
      {7, {" | ", "-A-", " | "}, 'X'},  {8, {"   ", "-A-", " | "}, 'G'},  {9, {" | ", "-A-", "   "}, 'E'},
      {10, {" | ", " A-", " | "}, 'F'}, {11, {" | ", "-A ", " | "}, 'H'}, {12, {"   ", " C-", " | "}, 'A'},
      {13, {" | ", " A-", "   "}, 'C'}, {14, {" | ", "-A ", "   "}, 'D'}, {15, {"   ", "-A ", " | "}, 'B'},
      {16, {" A ", "AAA", " A "}, 'A'},
  };
  // A fresh grid for each case, and only the centre cell is checked. Rule 12 shows that the
  // centre's own character does not matter: C with right and down neighbours becomes A. In rule
  // 16, neighbours that are corners rather than lines leave the centre unchanged.
  for (const auto& c : cases) {
    TrpCharGrid grid = GridOf(Strings(c.grid));
    TrpTextAdvExport::RepairJunctions(grid, f);
    EXPECT_EQ(grid.At(1, 1), c.centre) << "rule " << c.rule;
  }
  // Text is never taken for a frame: a "+" of a telephone number under a line stays.
  TrpCharGrid text = GridOf({QStringLiteral("---"), QStringLiteral("   ")});
  // Placed as text, so although it sits below a horizontal line, RepairJunctions must not turn it
  // into a junction.
  text.Put(1, 1, '+', false);
  TrpTextAdvExport::RepairJunctions(text, QByteArrayLiteral("|-+++++++++"));
  EXPECT_EQ(text.At(1, 1), '+');
}

TEST_F(DotMatrixExportTest, StackedBoxesShareACornerThatBecomesAJunction) {
  // Both boxes are 70 pixels, that is 10 columns, wide at column 0. They share the edge at y = 30.
  AddPage({{0, 0, 70, 30, QStringLiteral("a"), 15}, {0, 30, 70, 30, QStringLiteral("b"), 15}});
  TrpTextAdvExport filter;
  filter.Pseudogrpahic = true;
  filter.EmptyLines = false;
  filter.PageBreaks = false;
  const QByteArray prn = Export(filter, QStringLiteral("boxy.prn"));
  // Splitting on \n leaves the \r at each line's end, which does not touch columns 0 and 10.
  const QList<QByteArray> rows = prn.split('\n');
  ASSERT_GE(rows.size(), 4);
  // These bytes match positions 7 and 9 of JunctionsFollowTheirNeighbours: a left edge with up,
  // down and right neighbours, and a right edge with up, down and left.
  EXPECT_EQ(rows[3].left(1), QByteArray("\xc3")) << "F[7] where the lower box's corner meets the upper box";
  EXPECT_EQ(rows[3].mid(10, 1), QByteArray("\xb4")) << "and F[9] on the right";
}

TEST_F(DotMatrixExportTest, WordWrapBreaksAtBlanksTabsAndHyphens) {
  const struct {
    const char* text;
    int width, lines;
    QList<const char*> expected;
  } cases[] = {
      {"Rybár Ján", 20, 3, {"Rybár Ján"}},
      {"jeden dva tri", 5, 3, {"jeden", "dva ", "tri"}}, // a blank that stays ends its line
      {"jeden\tdva", 7, 3, {"jeden\t", "dva"}},
      {"Liptovský-Mikuláš", 12, 3, {"Liptovský-", "Mikuláš"}},
      {"bezmedzerovýtext", 5, 4, {"bezme", "dzero", "výtex", "t"}},
      {"a b c d e f", 1, 2, {"a", "b"}}, // lines beyond the limit are dropped
      {"prvý\r\ndruhý", 20, 3, {"prvý", "druhý"}},
      {"riadok\r\n", 6, 3, {"riadok"}},
  };
  // The arguments are text, column width and line limit. A tab or hyphen stays at the end of its
  // line. A word longer than the width is cut every width characters. CR LF forces a break, and a
  // trailing one adds no empty line.
  for (const auto& c : cases)
    EXPECT_EQ(TrpTextAdvExport::WordWrap(QString::fromUtf8(c.text), c.width, c.lines), Strings(c.expected)) << c.text;
}

TEST_F(DotMatrixExportTest, LongTextInABoxKeepsToItsRows) {
  // 12 columns and 3 rows: two lines of text fit inside the frame.
  AddPage({{0, 0, 84, 30, QStringLiteral("jeden dva tri styri pat sest"), 15}});
  TrpTextAdvExport filter;
  filter.PageBreaks = false;
  filter.EmptyLines = false;
  const QByteArray prn = Export(filter, QStringLiteral("dlhy.prn"));
  EXPECT_EQ(prn, QByteArray("+-----------+\r\n|jeden dva  |\r\n|tri styri  |\r\n+-----------+\r\n\f"));
}

// Text measured as a proportional font measures it: most letters and the
// digits narrower than a column of the grid (7 pixels), "W" wider, "i" narrow.
int ProportionalWidth(const QFont&, const QString& text) {
  int width = 0;
  for (const QChar c : text)
    width += c == QLatin1Char('W') ? 12 : c == QLatin1Char('i') ? 3 : 6;
  return width;
}

TEST_F(DotMatrixExportTest, ALineWholeInThePreviewIsWholeOnOneLineOfTheFile) {
  const struct {
    int x, w, frame;
    QList<const char*> lines; // as the preview draws them
  } cases[] = {
      {138, 70, 0, {"15.01.2026"}}, // a list's date column: ten columns of the grid
      {138, 70, 15, {"20.02.2026"}}, {28, 76, 2, {"Dátum nar."}},
      {28, 36, 2, {"CIPS1"}},        {28, 40, 0, {"WWW", "iiiiiiiii"}}, // a narrow line after a wide one
  };
  const auto measure = rpGlobals().TextWidth;
  // Restores the real measuring even when an assertion ends the test early.
  const auto restore = qScopeGuard([measure] { rpGlobals().TextWidth = measure; });
  rpGlobals().TextWidth = ProportionalWidth;
  QList<TTestObject> objects;
  for (const auto& c : cases)
    objects.append({c.x, 50 * int(objects.size()), c.w, 40, Strings(c.lines).join(QStringLiteral("\r\n")), c.frame});
  AddPage(objects);

  TrpEMFPage& page = report.EMFPages.GetPage(0);
  const QSize size(page.PrnInfo.Width, page.PrnInfo.Height);
  TrpTextScan scan(size);
  page.Visible = true;
  {
    QPainter painter(&scan);
    report.EMFPages.Draw(0, &painter, QRect(QPoint(0, 0), size));
  }
  page.Visible = false;
  QStringList drawn;
  for (const TrpTextScan::TRecord& record : scan.Records())
    drawn.append(record.Text.trimmed());

  TrpTextAdvExport filter;
  const QStringList lines = Cp1250::Decode(Export(filter, QStringLiteral("datumy.prn"))).split(QStringLiteral("\r\n"));
  // Each line the preview drew must appear, uncut, inside some single line of the file.
  for (const auto& c : cases)
    for (const char* shown : c.lines) {
      const QString line = QString::fromUtf8(shown);
      EXPECT_TRUE(drawn.contains(line)) << shown << " is not a line of the preview: "
                                        << drawn.join(QLatin1Char('/')).toStdString();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(line); }))
          << shown << " not whole on one line of:\n"
          << lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(DotMatrixExportTest, InitTemplatesRoundTrip) {
  TrpTextAdvExport filter;
  ChooseHpResetAndBold(filter);
  const QString path = Path(QStringLiteral("hp.fpi"));
  filter.SaveInitTemplate(path);
  // Traced: the type, 2, then one True or False per command. True, False, False, True, False,
  // False means the type has six commands, with the first and fourth on.
  EXPECT_EQ(ReadFile(path), QByteArray("2\r\nTrue\r\nFalse\r\nFalse\r\nTrue\r\nFalse\r\nFalse\r\n"));

  TrpTextAdvExport other;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("True\r\nTrue\r\n"); // lines beyond the type's commands are ignored
  file.close();
  // Loading must restore both the type and the same init bytes.
  other.LoadInitTemplate(path);
  EXPECT_EQ(other.PrinterType, 2);
  EXPECT_EQ(other.InitString, filter.InitString);

  // A template that names no printer type is refused and changes nothing.
  QFile bad(Path(QStringLiteral("zle.fpi")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // 7 names no printer type. The load throws before anything is changed.
  bad.write("7\r\nTrue\r\n");
  bad.close();
  EXPECT_THROW(other.LoadInitTemplate(Path(QStringLiteral("zle.fpi"))), Exception);
  EXPECT_EQ(other.PrinterType, 2);
  EXPECT_EQ(other.InitString, filter.InitString);
}

TEST_F(DotMatrixExportTest, PrinterSetUpRefusesATemplateWithoutAType) {
  QFile bad(Path(QStringLiteral("zle.fpi")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("x\r\n");
  bad.close();
  TrpTextAdvExport filter;
  ChooseHpResetAndBold(filter);
  const QByteArray before = filter.InitString;
  // Unlike the filter's loader, the dialog reports a bad template in an error box instead of
  // throwing, and keeps its type at index 2.
  TrpPrnInit dialog(filter);
  // Records message boxes instead of showing them, so the single error can be checked.
  TScriptedMessageDialogs messageBoxes;
  dialog.LoadTemplate(Path(QStringLiteral("zle.fpi")));
  ASSERT_EQ(messageBoxes.Requests().size(), 1);
  EXPECT_EQ(messageBoxes.Requests()[0].Type, TMsgDlgType::Error);
  EXPECT_EQ(dialog.TypeCB->currentIndex(), 2);
  EXPECT_EQ(filter.InitString, before);
}

// --- lists on the character grid

// A member list of 120 framed rows, built by the engine at a row height of
// its own: a list's rows are rarely a whole number of grid lines high.
class DotMatrixListTest : public ExportFixture {
protected:
  // 120 rows are enough to span several pages at every row height tested.
  static constexpr int kMembers = 120;

  DotMatrixListTest() {
    for (const char* name : {"CISLO", "MENO", "MESTO"}) {
      TUxFieldDef def;
      def.Name = QString::fromLatin1(name);
      def.DataType = TUxFieldType::String;
      def.Size = 30;
      data.AddFieldDef(def);
    }
    // The data set is opened after its fields are defined and before rows are appended. Each row
    // is appended, filled and posted.
    data.Open();
    for (int i = 1; i <= kMembers; ++i) {
      data.Append();
      data.FieldByName(QStringLiteral("CISLO")).SetValue(QString::number(i));
      data.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Rybár Ďurčo %1").arg(i));
      // i % 37 repeats town names, so equal texts must still each be counted.
      data.FieldByName(QStringLiteral("MESTO")).SetValue(QStringLiteral("Košice %1").arg(i % 37));
      data.Post();
    }
    // The report's field expressions refer to the data set by this name.
    members.setObjectName(QStringLiteral("Clenovia"));
    members.SetDataSet(&data);
  }

  // The list with rows `rowHeight` pixels high, its pages built.
  std::unique_ptr<TrpReport> BuildList(int rowHeight) {
    const char* fields[] = {"[Clenovia.\"CISLO\"]", "[Clenovia.\"MENO\"]", "[Clenovia.\"MESTO\"]"};
    // Three framed columns at x 10, 80 and 250, with widths 70, 170 and 130.
    const int lefts[] = {10, 80, 250}, widths[] = {70, 170, 130};
    QList<TTestObject> row;
    for (int c = 0; c < 3; ++c)
      row.append({lefts[c], 0, widths[c], rowHeight, QString::fromUtf8(fields[c]), 15});
    return BuildList(rowHeight, row);
  }
  // The list with rows `rowHeight` pixels high holding `row` (tops within the row), its pages built.
  std::unique_ptr<TrpReport> BuildList(int rowHeight, const QList<TTestObject>& row) {
    // Parented to owner, like the data set, which is created before it.
    auto list = std::make_unique<TrpReport>(&owner);
    list->ShowProgress = false;
    TrpPage* page = list->Pages.GetPage(0);
    // A title band at 20 with its text at the same top, then the master data band at 100 bound to
    // the data set through DisplayFormatText.
    AddBand(page, btReportTitle, 20, 30, {});
    AddText(page, {10, 20, 300, 30, QStringLiteral("Zoznam členov")});
    AddBand(page, btMasterData, 100, rowHeight, QStringLiteral("Clenovia"));
    for (TTestObject text : row) {
      // The row's tops are given within the row, so they are moved into the band that starts at
      // 100.
      text.Y += 100;
      AddText(page, text);
    }
    EXPECT_TRUE(list->BuildPreparedPages());
    return list;
  }

  static void AddBand(TrpPage* page, int type, int top, int height, const QString& source) {
    auto band = std::make_unique<TrpBandView>();
    band->SetBandType(type);
    band->SetBounds(0, top, 720, height);
    band->DisplayFormatText = source;
    page->Add(std::move(band));
  }
  static void AddText(TrpPage* page, const TTestObject& o) {
    std::unique_ptr<TrpView> memo = TextView(o);
    memo->Flags &= quint16(~mfStretched);
    page->Add(std::move(memo));
  }

  // Every text of the prepared pages, sorted.
  static QStringList PreviewTexts(TrpReport& list) {
    QStringList texts;
    for (int p = 0; p < list.EMFPages.Count(); ++p) {
      // Each prepared page's objects are loaded, and each memo's lines are joined into one text.
      TrpPage& page = list.EMFPages.LoadPageObjects(p);
      for (int k = 0; k < page.Count(); ++k)
        if (const auto* memo = dynamic_cast<const TrpMemoView*>(page.GetObject(k))) {
          // Character 1 is removed and blanks trimmed before comparison with what the file holds.
          const QString text = memo->Memo.join(QString()).remove(QChar(1)).trimmed();
          if (!text.isEmpty()) texts.append(text);
        }
    }
    // Sorted, so neither page order nor placement within a row affects the comparison.
    texts.sort();
    return texts;
  }

  // A line of nothing but "+" and "-": a horizontal frame.
  static bool IsFrameLine(const QString& line) {
    return !line.isEmpty() && std::all_of(line.begin(), line.end(),
                                          [](QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); });
  }

  // The texts of an exported list file (between its frames), sorted, and
  // whether two frame lines stand on top of each other.
  struct TFileTexts {
    QStringList Texts;
    bool StackedFrames = false;
  };
  static TFileTexts TextsOfTheFile(const QString& path) {
    TFileTexts file;
    QString previous;
    for (const QByteArray& bytes : ReadFile(path).split('\n')) {
      QString line = Cp1250::Decode(bytes);
      // Form feeds and carriage returns are removed so each line holds only its cells.
      line.remove(QLatin1Char('\f'));
      line.remove(QLatin1Char('\r'));
      line = line.trimmed();
      // Compares each line with the previous one, so two adjacent frame-only lines mark a doubled
      // frame.
      file.StackedFrames = file.StackedFrames || (IsFrameLine(line) && IsFrameLine(previous));
      previous = line;
      // Splits on borders, then on double blanks, so texts sharing a frameless cell separate while
      // single blanks inside a text stay. For example, "12  Košice 5" gives "12" and "Košice 5".
      for (const QString& piece : line.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        for (const QString& text : piece.split(QStringLiteral("  "), Qt::SkipEmptyParts))
          if (!text.trimmed().isEmpty() && !IsFrameLine(text.trimmed())) file.Texts.append(text.trimmed());
    }
    file.Texts.sort();
    return file;
  }

  // Exports the list at the scales; the file's texts.
  TFileTexts ExportList(TrpReport& list, double width, double height) {
    TrpTextAdvExport filter;
    // Without the dialog, the scales set here are used as they are.
    filter.ShowDialog = false;
    filter.ScaleWidth = width;
    filter.ScaleHeight = height;
    const QString path = Path(QStringLiteral("zoznam.prn"));
    EXPECT_TRUE(list.ExportToFile(&filter, path)) << messages.join(QLatin1Char('\n')).toStdString();
    return TextsOfTheFile(path);
  }

  QObject owner;
  TUxMemoryData data;
  TrpDBDataSet members{&owner};
};

TEST_F(DotMatrixListTest, EveryTextOfTheListReachesTheFile) {
  const struct { double width, height; } scales[] = {{1, 1}, {0.8, 0.6}};
  for (const int rowHeight : {12, 14, 17, 18, 22, 27, 33, 40}) {
    const std::unique_ptr<TrpReport> list = BuildList(rowHeight);
    const QStringList expected = PreviewTexts(*list);
    // One title plus three texts per member makes 361.
    ASSERT_EQ(expected.size(), 1 + 3 * kMembers);
    for (const auto& scale : scales) {
      SCOPED_TRACE(
          QStringLiteral("rows of %1 px at %2 x %3").arg(rowHeight).arg(scale.width).arg(scale.height).toStdString());
      const TFileTexts file = ExportList(*list, scale.width, scale.height);
      EXPECT_FALSE(file.StackedFrames) << "two frame lines on top of each other";
      EXPECT_EQ(file.Texts, expected);
    }
  }
}

// Two texts of a row of 24 pixels in one column, the second beginning
// inside the first's box: at every vertical scale the options dialog offers
// (0.5 to 2 in its steps) each keeps a line of its own in every row, framed
// or not.
TEST_F(DotMatrixListTest, TextsOfOverlappingBoxesEachKeepALineAtEveryScale) {
  for (const int frame : {0, 15}) {
    // The two texts are 14 high at tops 0 and 10 of a 24-pixel row, so the boxes overlap by 4
    // pixels.
    const std::unique_ptr<TrpReport> list =
        BuildList(24, {{80, 0, 170, 14, QStringLiteral("[Clenovia.\"MENO\"]"), frame},
                       {80, 10, 170, 14, QStringLiteral("[Clenovia.\"MESTO\"]"), frame}});
    const QStringList expected = PreviewTexts(*list);
    // One title plus two texts per member makes 241.
    ASSERT_EQ(expected.size(), 1 + 2 * kMembers);
    // Sixteen scales, from 0.5 to 2 in steps of 0.1.
    for (int percent = 50; percent <= 200; percent += 10) {
      SCOPED_TRACE(QStringLiteral("frame %1, vertical scale %2 %").arg(frame).arg(percent).toStdString());
      EXPECT_EQ(ExportList(*list, 1, percent / 100.0).Texts, expected);
    }
  }
}

// --- the options dialog and its registry values

class DotMatrixDialogTest : public DotMatrixExportTest {
protected:
  DotMatrixDialogTest() {
    AddTwoPages();
    // The dialog's preview and range check work on the current report. The destructor clears it
    // again.
    rpRun().CurrentReport = &report;
  }
  ~DotMatrixDialogTest() override { rpRun().CurrentReport = nullptr; }
  TConfigFolder config_;
};

TEST_F(DotMatrixDialogTest, SavedSettingsCountOnlyWhenBordersIsThere) {
  TRegistry& registry = TRegistry::Root();
  const QString& key = TrpTextAdvExport::kRegistryKey;
  // Written without a Borders value, so the form must ignore them: page breaks stay on and the
  // scale stays 1.
  registry.WriteValue(key, QStringLiteral("PageBreaks"), TRegValue::FromDword(0), true);
  registry.WriteValue(key, QStringLiteral("ScaleX"), TRegValue::String(QStringLiteral("2")), true);
  TrpTextAdvExport filter;
  {
    TrpTEXTExprSet form(filter);
    EXPECT_TRUE(filter.PageBreaks);
    EXPECT_EQ(filter.ScaleWidth, 1);
    EXPECT_EQ(form.ScaleWidthE->value(), 100);
  }
  registry.WriteValue(key, QStringLiteral("Borders"), TRegValue::FromDword(0), true);
  TrpTEXTExprSet form(filter);
  EXPECT_FALSE(filter.Borders);
  EXPECT_FALSE(filter.PageBreaks);
  // The string "2" is read as a scale of 2, which the form shows as 200 percent.
  EXPECT_EQ(filter.ScaleWidth, 2);
  EXPECT_TRUE(form.NoneRB->isChecked());
  EXPECT_EQ(form.ScaleWidthE->value(), 200);
}

// The dot-matrix export reads its range as every export does: a range of
// pages the report lacks is said in the dialog, which stays, and "2-" runs to
// the last page; without the dialog a refused range writes nothing.
TEST_F(DotMatrixDialogTest, ARangeOfPagesTheReportLacksIsRefusedAndAnOpenEndTaken) {
  const QString path = Path(QStringLiteral("zostava.prn"));
  TrpTextAdvExport shown;
  WhenModal<TrpTEXTExprSet>([this](TrpTEXTExprSet* form) {
    // "3-9" and "3-" name no page of this two-page report, and "2-a" is not a list. Each refusal
    // leaves the form open with a message naming the list.
    for (const char* refused : {"3-9", "3-", "2-a"}) {
      form->PageRangeE->setText(QLatin1String(refused));
      form->OKB->click();
      ASSERT_TRUE(form->isVisible()) << refused;
      ASSERT_FALSE(messages.isEmpty());
      EXPECT_TRUE(messages.last().contains(QStringLiteral("Zoznam strán „%1“").arg(QLatin1String(refused))))
          << messages.last().toStdString();
    }
    // "2-" runs to the last page, page 2.
    form->PageRangeE->setText(QStringLiteral("2-"));
    form->OKB->click();
  });
  ASSERT_TRUE(report.ExportToFile(&shown, path));
  EXPECT_EQ(messages.size(), 3);
  const QString written = Cp1250::Decode(ReadFile(path));
  // Only page 2 was written: its text is there and page 1's text is not.
  EXPECT_TRUE(written.contains(QStringLiteral("Rybárska")) && !written.contains(QStringLiteral("Šaľa")))
      << written.toStdString();

  messages.clear();
  QFile::remove(path);
  TrpTextAdvExport silent;
  silent.ShowDialog = false;
  silent.PageRangeText = QStringLiteral("5-9");
  // Without the dialog, the refused range fails the export, writes no file and gives one message.
  EXPECT_FALSE(report.ExportToFile(&silent, path));
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(
      QStringLiteral("Zoznam strán „5-9“ nemenuje žiadnu stranu zostavy. Počet strán zostavy: 2.")))
      << messages[0].toStdString();
}

TEST_F(DotMatrixDialogTest, CancelReadsNothingBackAndOkSavesTheSettings) {
  TrpTextAdvExport filter;
  TrpTEXTExprSet cancelled(filter);
  WhenModal<TrpTEXTExprSet>([](TrpTEXTExprSet* form) {
    form->PageBreaksCB->setChecked(false);
    form->ScaleWidthE->setValue(300);
    form->PageRangeE->setText(QStringLiteral("2"));
    form->CancelB->click();
  });
  // Cancel returns 2 and leaves the filter and the registry as they were.
  EXPECT_EQ(cancelled.Execute(), 2);
  EXPECT_TRUE(filter.PageBreaks);
  EXPECT_EQ(filter.ScaleWidth, 1);
  EXPECT_TRUE(filter.PageRangeText.isEmpty());
  EXPECT_FALSE(TRegistry::Root().ReadValue(TrpTextAdvExport::kRegistryKey, QStringLiteral("Borders")));

  TrpTEXTExprSet confirmed(filter);
  WhenModal<TrpTEXTExprSet>([](TrpTEXTExprSet* form) {
    // Turning the OEM code page on makes the graphic frames available.
    form->OEMCB->click();
    form->GraphicRB->setChecked(true);
    form->ScaleHeightE->setValue(150);
    form->OKB->click();
  });
  // OK returns 1, copies the choices into the filter and saves them.
  EXPECT_EQ(confirmed.Execute(), 1);
  EXPECT_TRUE(filter.OEMCodepage && filter.Pseudogrpahic && filter.Borders);
  EXPECT_EQ(filter.ScaleHeight, 1.5);
  const auto saved = TRegistry::Root().ReadValue(TrpTextAdvExport::kRegistryKey, QStringLiteral("BordersGraph"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Dword, 1u);
}

TEST_F(DotMatrixDialogTest, GraphicFramesNeedTheOemCodePage) {
  TrpTextAdvExport filter;
  filter.OEMCodepage = true;
  filter.Pseudogrpahic = true;
  TrpTEXTExprSet form(filter);
  EXPECT_TRUE(form.GraphicRB->isChecked());
  // Turning the OEM code page off again disables Graphic.
  form.OEMCB->click();
  EXPECT_FALSE(form.GraphicRB->isEnabled());
  EXPECT_TRUE(form.SimpleRB->isChecked()) << "a chosen Graphic turns into Simple";
}

TEST_F(DotMatrixDialogTest, PreviewShowsOnePageWithoutTouchingTheExport) {
  TrpTextAdvExport filter;
  TrpTEXTExprSet form(filter);
  form.OEMCB->click();
  form.GraphicRB->setChecked(true);
  form.SetPreviewShown(true);
  // Box-drawing characters appear only with the OEM code page and graphic frames.
  EXPECT_TRUE(form.PreviewMemo->toPlainText().contains(QStringLiteral("┌───")))
      << form.PreviewMemo->toPlainText().toStdString();
  EXPECT_TRUE(form.PreviewMemo->toPlainText().contains(QStringLiteral("Ďurčo Ľudovít")));
  EXPECT_FALSE(form.PreviewMemo->toPlainText().contains(QStringLiteral("Rybárska")));
  // Changing the page spin box redraws the preview with that page.
  form.PageSE->setValue(2);
  EXPECT_TRUE(form.PreviewMemo->toPlainText().contains(QStringLiteral("Rybárska")));
  // The OEM choice lives only in the form until OK, so the filter still has it off.
  EXPECT_FALSE(filter.OEMCodepage) << "the preview has no lasting effect";
  EXPECT_FALSE(report.Terminated);
  form.SetPreviewFontSize(40);
  // Font sizes above 30 are capped at 30.
  EXPECT_EQ(form.PreviewFontSize(), 30);
}

// The system's temporary folder is everyone's: what another user put there
// under any name does not stop the preview, and the preview leaves nothing.
TEST_F(DotMatrixDialogTest, PreviewIsNotStoppedByWhatOthersPutInTheTemporaryFolder) {
  QTemporaryDir shared;
  ASSERT_TRUE(shared.isValid());
  // Sticky and writable by all, like a system temporary folder.
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  // A folder under the name the preview once wrote to: no file can take it.
  ASSERT_TRUE(QDir(shared.path()).mkdir(QStringLiteral("vimek-nahlad.prn")));
  const QStringList before = QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  // The preview's temporary files go to this folder while the variable is set.
  const TScopedEnvironment temporary("TMPDIR", shared.path());
  TrpTextAdvExport filter;
  TrpTEXTExprSet form(filter);
  form.SetPreviewShown(true);
  EXPECT_TRUE(form.PreviewMemo->toPlainText().contains(QStringLiteral("Ďurčo Ľudovít")))
      << form.PreviewMemo->toPlainText().toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  // The preview added and removed nothing among the folder's entries.
  EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// Another account may write in the system's temporary folder without the
// sticky bit (TMPDIR 0777) and swaps each entry made there for a link to the
// user's own files: the preview's runs, page after page, leave the user's
// files as they were and make nothing there.
TEST_F(DotMatrixDialogTest, PreviewsLeaveTheUsersFilesWhereAnotherAccountSwapsTemporaryEntriesForLinks) {
  // Skips with the reason when the link-swapping helper cannot run here.
  if (const QString why = TLinkSwapper::Unusable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  QTemporaryDir parent;
  ASSERT_TRUE(parent.isValid());
  TLinkSwapper other;
  ASSERT_TRUE(other.Start(parent.path()));
  TrpTextAdvExport filter;
  TrpTEXTExprSet form(filter);
  form.SetPreviewShown(true);
  // Three previews, leaving page 2 and coming back to it, each checked through Sync.
  for (int page : {2, 1, 2}) {
    form.PageSE->setValue(page);
    EXPECT_EQ(other.Sync(), 0);
  }
  EXPECT_TRUE(form.PreviewMemo->toPlainText().contains(QStringLiteral("Rybárska")))
      << form.PreviewMemo->toPlainText().toStdString();
  EXPECT_EQ(other.Stop(), 0);
  EXPECT_EQ(other.UsersFilesTouched(), QStringList());
  EXPECT_EQ(other.TemporaryEntries(), QStringList());
}

// --- printing after the export

// Records the spooler calls of each document.
class RecordingSpooler : public TrpSpooler {
public:
  // The log and document list belong to the test. opens decides what OpenPrinter returns, to
  // simulate a printer that cannot be opened.
  explicit RecordingSpooler(QStringList& log, QList<QByteArray>& documents, bool opens = true)
      : log_(log), documents_(documents), opens_(opens) {}
  bool OpenPrinter(const QString& name) override {
    log_ << QStringLiteral("Open ") + name;
    return opens_;
  }
  bool StartDocument(const QString& name, const QString& type) override {
    // Logs only the file name part of the document name, together with its data type.
    log_ << QStringLiteral("Start %1 %2").arg(QFileInfo(name).fileName(), type);
    // Each document starts an empty byte array, and Write appends to the most recent one.
    documents_.append(QByteArray());
    return true;
  }
  bool StartPage() override { return true; }
  bool Write(const QByteArray& block) override {
    log_ << QStringLiteral("Write %1").arg(block.size());
    documents_.last() += block;
    return true;
  }
  bool EndPage() override { return true; }
  bool EndDocument() override {
    log_ << QStringLiteral("End");
    return true;
  }
  void ClosePrinter() override {}

private:
  QStringList& log_;
  QList<QByteArray>& documents_;
  bool opens_;
};

class DotMatrixPrintTest : public DotMatrixExportTest {
protected:
  // Keeps the spooler factory so the destructor can put it back for later tests.
  DotMatrixPrintTest() : keptSpooler_(rpMakeSpooler) {}
  ~DotMatrixPrintTest() override { rpMakeSpooler = keptSpooler_; }
  std::function<std::unique_ptr<TrpSpooler>()> keptSpooler_;
};

TEST_F(DotMatrixPrintTest, TwoCopiesAreTwoRawDocumentsInBlocks) {
  // Enough text for more than one block.
  QList<TTestObject> rows;
  // Sixty text lines make a file larger than one 1024-byte block.
  for (int i = 0; i < 60; ++i)
    rows.append({0, i * 20, 420, 20, QStringLiteral("Riadok %1 zoznamu členov so svojou adresou").arg(i)});
  AddPage(rows);
  QStringList log;
  QList<QByteArray> documents;
  rpMakeSpooler = [&] { return std::make_unique<RecordingSpooler>(log, documents); };
  TrpTextAdvExport filter;
  filter.PrintAfter = true;
  filter.PrinterDialog = false;
  filter.Copies = 2;
  ChooseHpResetAndBold(filter);
  const QByteArray file = Export(filter, QStringLiteral("tlac.prn"));
  ASSERT_EQ(documents.size(), 2);
  for (const QByteArray& document : documents) {
    // Each copy is the exported file exactly, init string first.
    EXPECT_EQ(document, file);
    EXPECT_TRUE(document.startsWith(filter.InitString));
  }
  ASSERT_GT(file.size(), 1024);
  const QString printer = rpPrinter().CurrentPrinterName();
  QStringList blocks;
  // Expected writes of 1024 bytes each with a shorter last one. For example, 2500 bytes give 1024,
  // 1024 and 452.
  for (qsizetype left = file.size(); left > 0; left -= 1024)
    blocks << QStringLiteral("Write %1").arg(std::min<qsizetype>(left, 1024));
  // Each copy opens the printer again and runs a RAW document of its own.
  const QStringList oneCopy = QStringList{QStringLiteral("Open ") + printer, QStringLiteral("Start tlac.prn RAW")} +
                              blocks + QStringList{QStringLiteral("End")};
  EXPECT_EQ(log, oneCopy + oneCopy);
}

TEST_F(DotMatrixPrintTest, PrintingIntoAFileGivesTheGoldenBytes) {
  AddTwoPages();
  const QString printed = Path(QStringLiteral("vytlacene.prn"));
  // The file spooler writes the printed bytes to the given path, so they can be compared with a
  // golden file.
  rpMakeSpooler = [printed] { return std::make_unique<TrpFileSpooler>(printed); };
  TrpTextAdvExport filter;
  filter.PrintAfter = true;
  filter.PrinterDialog = false;
  ChooseHpResetAndBold(filter);
  Export(filter, QStringLiteral("tlac.prn"));
  ExpectGolden(ReadFile(printed), QStringLiteral("prn_printed.prn"));
}

TEST_F(DotMatrixPrintTest, APrinterThatCannotBeOpenedIsAFailure) {
  AddPage({{0, 0, 70, 20, QStringLiteral("a")}});
  QStringList log;
  QList<QByteArray> documents;
  rpMakeSpooler = [&] { return std::make_unique<RecordingSpooler>(log, documents, false); };
  TrpTextAdvExport filter;
  filter.PrintAfter = true;
  filter.PrinterDialog = false;
  Export(filter, QStringLiteral("tlac.prn"), false);
  // No document is started when the printer cannot be opened.
  EXPECT_TRUE(documents.isEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("nevytlačil"))) << messages[0].toStdString();
}

} // namespace

namespace {

bool CupsLibraryMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  // Reads this process's memory map, a Linux file, for a mapped libcups.
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcups.so");
}

} // namespace

// CUPS is loaded when a raw printer is first opened, not with the program:
// linked, its libraries cost every start some milliseconds. Run in a fresh
// process, so that no earlier test has loaded it.
TEST(CupsLibraryDeathTest, IsLoadedWhenARawPrinterIsFirstOpened) {
  // The threadsafe style runs the statement in a newly started copy of the test program, so no
  // earlier test can have loaded CUPS.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 1 means CUPS was loaded at start, 2 means a printer that does not exist was opened,
  // 3 means opening did not load the library, and 0 means all went as expected.
  EXPECT_EXIT(
      {
        const bool atStart = CupsLibraryMapped();
        TrpCupsSpooler spooler;
        const bool opened = spooler.OpenPrinter(QStringLiteral("Tlačiareň, ktorá nie je"));
        std::exit(atStart ? 1 : opened ? 2 : !CupsLibraryMapped() ? 3 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}
