/*
 * Checks that report texts which read as amounts, percentages or dates become typed spreadsheet
 * cells with a matching number format, while codes, phone numbers and other look-alikes stay
 * strings. TrpCellValue::Of is first checked on single texts. A fixture then builds a two-page
 * member report in memory and exports it to a workbook and to an XML spreadsheet. A Python script
 * reads each workbook back with openpyxl, and LibreOffice re-saves it or shows it as CSV with an
 * added SUM row. The cell types, values and formats, and the texts Calc shows, are compared with
 * the data rows and with the printed pages.
 */
#include "ExportFixture.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpMemoView.h"
#include "reports/export/rpCellValue.h"
#include "reports/export/rpOLEExcelExport.h"
#include "reports/export/rpXMLExcelExport.h"
#include "tests/support/SourcePath.h"
#include "util/UxMemDS.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>

// Numbers and dates of a report reach the spreadsheets as numbers and dates
// a user can add up, and the texts that only look like numbers stay texts.

namespace {

// Each case gives the input text, the kind Of must return, its value and its number format; text
// cases expect value 0 and an empty format.
TEST(CellValueTest, ReportNumbersAndDatesBecomeValuesWithTheirLook) {
  // A no-break space as thousands separator must group digits just as a plain space does.
  const QString nbsp(QChar(0x00A0));
  const struct {
    QString text;
    TrpCellValue::TKind kind;
    double value;
    QString format;
  } cases[] = {
      {QStringLiteral("1") + nbsp + QStringLiteral("234,56"), TrpCellValue::Number, 1234.56,
       QStringLiteral("#,##0.00")},
      {QStringLiteral("1 234 567"), TrpCellValue::Number, 1234567, QStringLiteral("#,##0")},
      {QStringLiteral("12"), TrpCellValue::Number, 12, QStringLiteral("0")},
      {QStringLiteral("0"), TrpCellValue::Number, 0, QStringLiteral("0")},
      {QStringLiteral("0,5"), TrpCellValue::Number, 0.5, QStringLiteral("0.0")},
      {QStringLiteral("-5,00"), TrpCellValue::Number, -5, QStringLiteral("0.00")},
      {QStringLiteral("−5,00"), TrpCellValue::Number, -5, QStringLiteral("0.00")},
      {QStringLiteral("-0,00"), TrpCellValue::Number, 0, QStringLiteral("0.00")},
      {QStringLiteral("60,18 %"), TrpCellValue::Number, 0.6018, QStringLiteral("0.00 %")},
      {QStringLiteral("7%"), TrpCellValue::Number, 0.07, QStringLiteral("0%")},
      {QStringLiteral("  42  "), TrpCellValue::Number, 42, QStringLiteral("0")},
      {QStringLiteral("05.03.2024"), TrpCellValue::Date, 45356, QStringLiteral("dd\\.mm\\.yyyy")},
      {QStringLiteral("5. 3. 2024"), TrpCellValue::Date, 45356, QStringLiteral("d\\. m\\. yyyy")},
      {QStringLiteral("24.12.2025 18:30"), TrpCellValue::Date, 46015.770833333333,
       QStringLiteral("dd\\.mm\\.yyyy hh:mm")},
      {QStringLiteral("1.1.1950 6:05:30"), TrpCellValue::Date, 18264.253819444444,
       QStringLiteral("d\\.m\\.yyyy h:mm:ss")},
      // Codes and numbers that are not amounts stay texts.
      {QStringLiteral("00123"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("903 01"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("755210/1234"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("+421 905 123 456"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("0905 123 456"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("1234 567"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("1 2345"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("1 234,56 7"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("1234567890123456"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("12,"), TrpCellValue::Text, 0, {}},
      {QStringLiteral(",5"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("1.5"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("12 ks"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("12,50 €"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("Spolu 12"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("-"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("12\r\n13"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("٣"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("31.02.2024"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("1.1.1900"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("3.1.24"), TrpCellValue::Text, 0, {}},
      {QStringLiteral("05.03.2024 25:00"), TrpCellValue::Text, 0, {}},
      {QString(), TrpCellValue::Text, 0, {}},
  };
  // Dates are checked as spreadsheet day serials, so 05.03.2024 is 45356, and the time adds a
  // fraction of a day: 18:30 is 18.5/24 = 0.7708333 and 6:05:30 is 21930/86400 = 0.2538194.
  for (const auto& c : cases) {
    // Labels any failed expectation with the input text, since the loop itself gives no hint which
    // case broke.
    SCOPED_TRACE(c.text.toStdString());
    const TrpCellValue value = TrpCellValue::Of(c.text);
    EXPECT_EQ(value.Kind, c.kind);
    EXPECT_NEAR(value.Value, c.value, 1e-9);
    EXPECT_EQ(value.Format, c.format);
  }
  // The files write the number as it was read from its digits, and a date by the calendar.
  EXPECT_EQ(TrpCellValue::Of(QStringLiteral("60,18 %")).ValueText(), QStringLiteral("0.6018"));
  // The negative zero read from "-0,00" is written as plain "0", not "-0".
  EXPECT_EQ(TrpCellValue::Of(QStringLiteral("-0,00")).ValueText(), QStringLiteral("0"));
  EXPECT_EQ(TrpCellValue::Of(QStringLiteral("24.12.2025 18:30")).IsoMoment(),
            QStringLiteral("2025-12-24T18:30:00.000"));
}

// A member list built and run by the report engine: a member number with
// leading zeros, a postcode, a birth number, the date of birth, the fee
// (one of them a refund), the number of permits and a share in percent, and
// under the fees their total as the report computes it.
class SpreadsheetValuesTest : public ExportFixture {
protected:
  static constexpr int kMembers = 70; // two pages

  // Fills an in-memory table with kMembers rows and lays out one master-data band with eight
  // columns, plus a summary band that totals the fees.
  SpreadsheetValuesTest() {
    const std::tuple<const char*, TUxFieldType, int> fields[] = {
        {"CISLO", TUxFieldType::String, 10}, {"MENO", TUxFieldType::String, 30},  {"PSC", TUxFieldType::String, 6},
        {"RC", TUxFieldType::String, 11},    {"NARODENY", TUxFieldType::Date, 0}, {"POPLATOK", TUxFieldType::Float, 0},
        {"KUSY", TUxFieldType::Integer, 0},  {"PODIEL", TUxFieldType::Float, 0}};
    for (const auto& [name, type, size] : fields) {
      TUxFieldDef def;
      def.Name = QString::fromLatin1(name);
      def.DataType = type;
      def.Size = size;
      data.AddFieldDef(def);
    }
    data.Open();
    // Each row must be appended, filled and posted in turn; the values are derived from i so
    // ExpectValues can rebuild every one of them.
    for (int i = 1; i <= kMembers; ++i) {
      data.Append();
      // Zero-padded to five digits, so i = 7 gives "00007"; because i never exceeds 70, every
      // member number starts with "000", and ExpectValues uses that to find the number column.
      data.FieldByName(QStringLiteral("CISLO")).SetValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
      data.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Rybár %1").arg(i));
      // Gives postcodes such as "903 01" for i = 3, one of the shapes Of must keep as text.
      data.FieldByName(QStringLiteral("PSC")).SetValue(QStringLiteral("90%1 01").arg(i % 10));
      data.FieldByName(QStringLiteral("RC")).SetValue(QStringLiteral("7552%1/1234").arg(10 + i));
      data.FieldByName(QStringLiteral("NARODENY")).SetValue(QDate(1950, 1, 1).addDays(i * 401));
      // Member 7 pays -5.00; the others pay 997.5 + 13.37 i, so i = 1 gives 1010.87.
      data.FieldByName(QStringLiteral("POPLATOK")).SetValue(i == 7 ? -5.0 : 997.5 + i * 13.37);
      data.FieldByName(QStringLiteral("KUSY")).SetValue(i % 4 + 1);
      // A share of 1.68 for i = 1 prints as "1,68 %" and reads back as 0.0168, which is why
      // ExpectValues divides by 100.
      data.FieldByName(QStringLiteral("PODIEL")).SetValue(i * 1.5 + 0.18);
      data.Post();
    }
    // The object name is the dataset name that the band source and every column expression refer
    // to.
    members.setObjectName(QStringLiteral("Clenovia"));
    members.SetDataSet(&data);
    memberList.Info.Name = QStringLiteral("Členovia");
    memberList.ShowProgress = false;
    TrpPage* page = memberList.Pages.GetPage(0);
    // The band name "Riadky" is the one the SUM expression in the summary band names as its range.
    AddBand(page, btMasterData, 100, QStringLiteral("Clenovia"), QStringLiteral("Riadky"));
    const char* columns[] = {"[Clenovia.\"CISLO\"]",
                             "[Clenovia.\"MENO\"]",
                             "[Clenovia.\"PSC\"]",
                             "[Clenovia.\"RC\"]",
                             "[Clenovia.\"NARODENY\" #Ddd.mm.yyyy]",
                             "[Clenovia.\"POPLATOK\" #N#,##0,00]",
                             "[Clenovia.\"KUSY\"]",
                             "[Clenovia.\"PODIEL\" #N#0,00 %]"};
    // Columns start 85 units apart from left 10, so the eighth ends at 690, inside the 720-wide
    // bands.
    for (int c = 0; c < 8; ++c)
      AddText(page, 10 + 85 * c, 100, 85, QString::fromUtf8(columns[c]));
    AddBand(page, btReportSummary, 200, {}, QStringLiteral("Suhrn"));
    // "Spolu" sits in the date column and the total in the fee column, so the summary line prints
    // exactly two texts.
    AddText(page, 10 + 85 * 4, 200, 85, QStringLiteral("Spolu"));
    AddText(page, 10 + 85 * 5, 200, 85, QStringLiteral("[SUM([Clenovia.\"POPLATOK\"], Riadky) #N#,##0,00]"));
  }

  static void AddBand(TrpPage* page, int type, int top, const QString& source, const QString& name) {
    auto band = std::make_unique<TrpBandView>();
    band->SetBandType(type);
    band->SetBounds(0, top, 720, 18);
    band->DisplayFormatText = source;
    band->Name = name;
    page->Add(std::move(band));
  }
  static void AddText(TrpPage* page, int left, int top, int width, const QString& text) {
    auto memo = std::make_unique<TrpMemoView>();
    memo->SetBounds(left, top, width, 18);
    memo->Memo = QStringList{text};
    // Clears mfStretched on each memo.
    memo->Flags &= quint16(~mfStretched);
    page->Add(std::move(memo));
  }

  // Runs the report and exports it; the file's path.
  QString Exported(TrpExportFilter& filter, const QString& name) {
    filter.ShowDialog = false;
    // Prepared pages are built once and then reused, so a second export of the same report does
    // not rebuild them.
    if (memberList.EMFPages.Count() == 0) {
      EXPECT_TRUE(memberList.BuildPreparedPages());
    }
    EXPECT_EQ(memberList.EMFPages.Count(), 2);
    EXPECT_TRUE(memberList.ExportToFile(&filter, Path(name))) << messages.join(QLatin1Char('\n')).toStdString();
    return Path(name);
  }

  // The texts of each line of the printed pages, left to right: the member
  // rows, then "Spolu" and the report's total of the fees.
  QList<QStringList> PrintedRows() {
    QList<QStringList> rows;
    for (int p = 0; p < memberList.EMFPages.Count(); ++p) {
      QMap<int, QMap<int, QString>> lines;
      TrpPage& page = memberList.EMFPages.LoadPageObjects(p);
      for (int k = 0; k < page.Count(); ++k) {
        const TrpView* view = page.GetObject(k);
        // Keying by Top and then Left makes the maps return the lines top to bottom and each line
        // left to right; the QChar(1) characters are removed from each memo before comparing.
        lines[int(view->Top)][int(view->Left)] = view->Memo.join(QString()).remove(QChar(1));
      }
      for (const auto& line : lines)
        rows.append(line.values());
    }
    return rows;
  }

  struct TCell {
    QString Type, Format, Value;
  };
  // The cells as openpyxl reads them, by their place ("F2").
  QMap<QString, TCell> Cells(const QString& xlsx) {
    QString output;
    // Called with the workbook alone, the script prints one tab-separated line per cell: place,
    // type, format and value.
    const int code = RunProgram(Python(), {Script(), xlsx}, &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    QMap<QString, TCell> cells;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QStringList parts = line.split(QLatin1Char('\t'));
      // Lines that do not split into exactly four fields are skipped.
      if (parts.size() == 4) cells.insert(parts[0], {parts[1], parts[2], parts[3]});
    }
    return cells;
  }

  // The lines of the workbook as Calc shows them (its CSV of the texts as
  // shown, without empty cells), after a last line in which Calc has
  // computed =SUM over the rows of the column; that sum comes apart.
  QList<QStringList> ShownWithSum(const QString& xlsx, const QString& column, int first, int last, double& sum) {
    const QString withSum = Path(QStringLiteral("sucet.xlsx"));
    QString output;
    // With a column, a row range and an output path, the script writes a copy of the workbook that
    // LibreOffice turns into CSV below.
    EXPECT_EQ(
        RunProgram(Python(), {Script(), xlsx, column, QString::number(first), QString::number(last), withSum}, &output),
        0)
        << output.toStdString();
    const QString csv = QString::fromUtf8(
        ConvertWithOffice(withSum, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,true"),
                          Path(QStringLiteral("zobrazene"))));
    QList<QStringList> rows;
    for (const QString& line : csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      // The lines are split on semicolons, so this split and the separator in the filter string
      // must stay in step.
      QStringList cells = line.split(QLatin1Char(';'));
      // Dropping empty cells lets a shown line be compared with a printed line that has no empty
      // memos.
      cells.removeAll(QString());
      if (!cells.isEmpty()) rows.append(cells);
    }
    // -1 stays when no one-cell last line is found, and the later EXPECT_NEAR against the positive
    // total then fails.
    sum = -1;
    if (!rows.isEmpty() && rows.last().size() == 1) {
      // As shown in the Slovak locale: "101953,36".
      sum = rows.takeLast().first().remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
    return rows;
  }

  // Debian's Python, which has openpyxl.
  static QString Python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
  }
  static QString Script() { return SourcePath(QStringLiteral("tests/reports/export/spreadsheet_cells.py")); }

  // Checks a workbook as openpyxl reads it: the cell types and values of
  // every member row (and our own number formats when we wrote it); with
  // `inCalc`, that Calc shows every line as the report printed it and that
  // its sum of the fees is the report's total.
  void ExpectValues(const QString& xlsx, const QString& what, bool ourFormats, bool inCalc) {
    SCOPED_TRACE(what.toStdString());
    const QMap<QString, TCell> cells = Cells(xlsx);
    ASSERT_FALSE(cells.isEmpty());
    // The member rows, by their member numbers.
    QMap<int, int> rowOfMember;
    QString numberColumn;
    for (auto it = cells.begin(); it != cells.end(); ++it)
      if (it->Value.size() == 5 && it->Value.startsWith(QStringLiteral("000"))) {
        static const QRegularExpression place(QStringLiteral("^([A-Z]+)(\\d+)$"));
        const QRegularExpressionMatch match = place.match(it.key());
        numberColumn = match.captured(1);
        rowOfMember.insert(it->Value.toInt(), match.captured(2).toInt());
        EXPECT_EQ(it->Type, QStringLiteral("s")) << "the member number stays text";
      }
    ASSERT_EQ(rowOfMember.size(), kMembers);
    // The cell lambda below reaches the other columns by adding an offset to this one letter,
    // which works only for single-letter columns.
    ASSERT_EQ(numberColumn.size(), 1);
    const auto cell = [&cells, &numberColumn](int offset, int row) {
      return cells.value(QChar(numberColumn.at(0).unicode() + offset) + QString::number(row));
    };
    for (auto it = rowOfMember.begin(); it != rowOfMember.end(); ++it) {
      const int i = it.key(), row = it.value();
      SCOPED_TRACE(i);
      EXPECT_EQ(cell(2, row).Type, QStringLiteral("s")) << "postcode " << cell(2, row).Value.toStdString();
      EXPECT_EQ(cell(3, row).Type, QStringLiteral("s")) << "birth number " << cell(3, row).Value.toStdString();
      EXPECT_EQ(cell(3, row).Value, QStringLiteral("7552%1/1234").arg(10 + i));
      EXPECT_EQ(cell(4, row).Type, QStringLiteral("d"));
      // Dates come back as midnight datetimes; member 1 is 1950-01-01 plus 401 days,
      // 1951-02-06T00:00:00.
      EXPECT_EQ(cell(4, row).Value, QDateTime(QDate(1950, 1, 1).addDays(i * 401), QTime(0, 0)).toString(Qt::ISODate));
      EXPECT_EQ(cell(5, row).Type, QStringLiteral("n"));
      EXPECT_NEAR(cell(5, row).Value.toDouble(), i == 7 ? -5.0 : 997.5 + i * 13.37, 1e-9);
      EXPECT_EQ(cell(6, row).Type, QStringLiteral("n"));
      EXPECT_EQ(cell(6, row).Value, QString::number(i % 4 + 1));
      EXPECT_EQ(cell(7, row).Type, QStringLiteral("n"));
      EXPECT_NEAR(cell(7, row).Value.toDouble(), (i * 1.5 + 0.18) / 100, 1e-12);
      if (ourFormats) {
        EXPECT_EQ(cell(4, row).Format, QStringLiteral("dd\\.mm\\.yyyy"));
        // The refund of 5 shows no thousands, so nothing says they are grouped.
        EXPECT_EQ(cell(5, row).Format, i == 7 ? QStringLiteral("0.00") : QStringLiteral("#,##0.00"));
        EXPECT_EQ(cell(6, row).Format, QStringLiteral("0"));
        EXPECT_EQ(cell(7, row).Format, QStringLiteral("0.00 %"));
      }
    }
    if (!inCalc) return;
    const QList<QStringList> printed = PrintedRows();
    // Seventy member lines and the summary line; the layout has no other bands.
    ASSERT_EQ(printed.size(), kMembers + 1);
    ASSERT_EQ(printed.last().size(), 2);
    EXPECT_EQ(printed.last().first(), QStringLiteral("Spolu"));
    const TrpCellValue total = TrpCellValue::Of(printed.last().last());
    ASSERT_EQ(total.Kind, TrpCellValue::Number) << printed.last().last().toStdString();
    double sum = -1;
    // The fees are five columns right of the member numbers, as in the column list of the
    // constructor.
    const QString feeColumn(QChar(numberColumn.at(0).unicode() + 5));
    // rowOfMember is ordered by member number, so first() and last() are the rows of members 1 and
    // 70, and the SUM covers them only if the rows follow the member order.
    EXPECT_EQ(ShownWithSum(xlsx, feeColumn, rowOfMember.first(), rowOfMember.last(), sum), printed);
    // The fees total 69 * 997.5 + 13.37 * (2485 - 7) - 5 = 101953.36; a tolerance of half a cent
    // allows for the printed total being rounded to two places.
    EXPECT_NEAR(sum, total.Value, 0.005);
  }

  // Parent of the dataset and the report; it is declared first so it is destroyed last, after they
  // have been destroyed and removed from its children.
  QObject owner;
  // Declared before members, which holds a pointer to it, so the table outlives the dataset.
  TUxMemoryData data;
  TrpDBDataSet members{&owner};
  TrpReport memberList{&owner};
};

TEST_F(SpreadsheetValuesTest, WorkbookHasNumbersAndDatesCalcAddsUp) {
  // The export runs even without LibreOffice; only the checks that need it are skipped.
  TrpOLEExcelExport filter;
  const QString file = Exported(filter, QStringLiteral("clenovia.xlsx"));
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  ExpectValues(file, QStringLiteral("as written"), true, true);
  // LibreOffice keeps them when it saves the workbook again.
  const QString out = Path(QStringLiteral("calc"));
  // The re-saved workbook keeps the input's base name inside the "calc" directory.
  ConvertWithOffice(file, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), out);
  // Formats are not checked here because LibreOffice writes its own, and the Calc comparison is
  // skipped for this copy.
  ExpectValues(out + QStringLiteral("/clenovia.xlsx"), QStringLiteral("saved by LibreOffice"), false, false);
}

TEST_F(SpreadsheetValuesTest, XmlSpreadsheetHasNumbersWithTheOptionAndTextsWithout) {
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  TrpXMLExcelExport filter;
  const QString file = Exported(filter, QStringLiteral("clenovia.xls"));
  QString output;
  // xmllint with --noout only reports whether the file is well-formed, and it exits with a nonzero
  // code when it is not.
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &output), 0)
      << output.toStdString();
  // As LibreOffice reads it.
  const QString out = Path(QStringLiteral("calc"));
  ConvertWithOffice(file, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), out);
  ExpectValues(out + QStringLiteral("/clenovia.xlsx"), QStringLiteral("XML spreadsheet"), false, true);

  // Without the option every cell is text, as before.
  filter.Numbers = false;
  const QString texts = Exported(filter, QStringLiteral("texty.xls"));
  const QByteArray xml = ReadFile(texts);
  EXPECT_FALSE(xml.contains("ss:Type=\"Number\"") || xml.contains("ss:Type=\"DateTime\"") ||
               xml.contains("NumberFormat"));
  // Eight cells for each member plus "Spolu" and the total: 8 * 70 + 2 = 562 string cells.
  EXPECT_EQ(xml.count("ss:Type=\"String\""), 8 * kMembers + 2);
}

TEST_F(SpreadsheetValuesTest, XmlSpreadsheetNumbersWithoutStylesKeepTheirFormats) {
  TrpXMLExcelExport filter;
  filter.Styles = false;
  // The XML is checked before LibreOffice is asked for, so these checks run even where it is
  // missing.
  const QByteArray xml = ReadFile(Exported(filter, QStringLiteral("bez-stylov.xls")));
  // Only the number formats have styles, and every cell that names one finds it.
  EXPECT_FALSE(xml.contains("<Font "));
  static const QRegularExpression named(QStringLiteral("ss:StyleID=\"([^\"]+)\""));
  QStringList ids;
  for (auto it = named.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
    ids.append(it.next().captured(1));
  ids.removeDuplicates();
  // Dates, fees and shares each need a number format, so at least three style IDs must be named.
  EXPECT_GE(ids.size(), 3) << xml.toStdString(); // dates, fees, shares at least
  for (const QString& id : ids)
    EXPECT_TRUE(xml.contains(
        (QStringLiteral("<Style ss:ID=\"") + id + QStringLiteral("\"><NumberFormat ss:Format=\"")).toUtf8()))
        << id.toStdString();
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  const QString out = Path(QStringLiteral("calc"));
  ConvertWithOffice(Path(QStringLiteral("bez-stylov.xls")), QStringLiteral("xlsx:Calc MS Excel 2007 XML"), out);
  ExpectValues(out + QStringLiteral("/bez-stylov.xlsx"), QStringLiteral("without styles"), false, true);
}

} // namespace
