/*
 * Checks the RTF reader and writer, the rich text type and the rich text report object. The tests
 * cover reading formats, paragraphs, tables and damaged input; writing text back unchanged;
 * expanding bracketed expressions while a report is built; splitting long texts over pages;
 * loading and saving templates; sharing a copied text; the editor's size box; the context menu;
 * and the XML element. rpReadRtf and rpWriteRtf move between RTF and a document, and TrpRichText
 * wraps a document with LoadRtf, SaveRtf, Text and range operations. The RichReport fixture builds
 * a one-page report over an in-memory data set of names, adds bands and rich objects, and reads
 * their parts back from the prepared pages. Tests that need the office converter, pdftotext or
 * xmllint skip when it is absent.
 */
#include "ObjectsFixture.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/ui/rpComboBox.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "reports/objects/rpRichForm.h"
#include "reports/objects/rpRichView.h"
#include "reports/objects/rpRtfReader.h"
#include "reports/objects/rpRtfWriter.h"
#include "reports/objects/rpShapeView.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/OfficeConvert.h"
#include "tests/support/QStringPrinter.h"
#include "util/UxMemDS.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

namespace {

// The character format at a position (of the character after it).
QTextCharFormat FormatAt(const QTextDocument& document, int position) {
  // The cursor is placed after the character asked for, because a cursor's format is that of the
  // character before it. The cast is needed because the cursor takes a non-const document.
  QTextCursor cursor(const_cast<QTextDocument*>(&document));
  cursor.setPosition(position + 1);
  return cursor.charFormat();
}

QString FamilyAt(const QTextDocument& document, int position) {
  // Only the first family counts; the result is an empty string when the format names none.
  const QStringList families = FormatAt(document, position).fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.first();
}

// The RTF LibreOffice Writer saves of a web page whose body is `body`: the
// page is written as `name`.html in `folder` and the RTF lands beside it as
// `name`.rtf. Empty when either could not be written.
QByteArray RtfOfWebPage(const QString& folder, const QString& name, const QString& body) {
  const QString html = QDir(folder).filePath(name + QStringLiteral(".html"));
  QFile file(html);
  const QByteArray page =
      (QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + body + QStringLiteral("</body></html>"))
          .toUtf8();
  // The result is empty when the page cannot be written in full, so callers test isEmpty to detect
  // failure.
  if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size()) return {};
  file.close();
  return ConvertInLibreOffice(html, QStringLiteral("rtf"), folder, QStringLiteral("HTML (StarWriter)"));
}

TEST(Rtf, ReadsTextFontsStylesColoursAndParagraphs) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}{\\f1\\froman Times New Roman;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
      "{\\*\\generator Writer;}{\\info{\\author X}}"
      "\\pard\\qc\\li720\\fi-360\\tx1440 \\f0\\fs20 \\'8eiv\\'e1 \\b ryba\\b0 , {\\i\\cf1 \\u269?erven\\'e1}\\tab "
      "x\\par"
      "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}{\\pntext\\'b7\\tab}\\f1\\fs28\\ul kapor\\ulnone\\line lie\\{\\}\\par"
      "\\pard{\\*\\unknown skipped}{\\pict binary}koniec}";
  QTextDocument document;
  // The reader returns how many bytes it used: here all of them, since the text ends on its
  // closing brace.
  EXPECT_EQ(rpReadRtf(rtf, document), rtf.size());
  EXPECT_EQ(document.toPlainText(), QStringLiteral("Živá ryba, červená\tx\nkapor\nlie{}\nkoniec"));
  EXPECT_EQ(FamilyAt(document, 0), QStringLiteral("Arial"));
  // \fs counts half points: \fs20 is 10 points and \fs28 below is 14.
  EXPECT_EQ(FormatAt(document, 0).fontPointSize(), 10);
  // Position 5 is the r of ryba, inside \b; position 9 is the comma after \b0.
  EXPECT_EQ(FormatAt(document, 5).fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatAt(document, 9).fontWeight(), QFont::Normal);
  EXPECT_TRUE(FormatAt(document, 11).fontItalic());
  // Position 11 starts the italic group, coloured by \cf1; the colour table's empty first entry is
  // index 0, so \cf1 is the red one.
  EXPECT_EQ(FormatAt(document, 11).foreground().color(), QColor(255, 0, 0));
  EXPECT_FALSE(FormatAt(document, 19).fontItalic()); // the group ended
  const QTextBlock first = document.begin();
  EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  // Twips at 1440 an inch become pixels at 96 an inch: \li720 gives 48 and \fi-360 gives -24.
  EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 48);
  EXPECT_DOUBLE_EQ(first.blockFormat().textIndent(), -24);
  // This is the single stop from \tx1440.
  ASSERT_EQ(first.blockFormat().tabPositions().size(), 1);
  EXPECT_EQ(first.textList(), nullptr);
  const QTextBlock second = first.next();
  // The \pn bullet group makes the second paragraph a list item; the third paragraph's \pard ends
  // the list.
  EXPECT_NE(second.textList(), nullptr);
  EXPECT_EQ(FamilyAt(document, second.position()), QStringLiteral("Times New Roman"));
  EXPECT_TRUE(FormatAt(document, second.position()).fontUnderline());
  EXPECT_EQ(FormatAt(document, second.position()).fontPointSize(), 14);
  EXPECT_EQ(second.next().textList(), nullptr);
}

TEST(Rtf, WrittenTextReadsBackWithItsFormatsAndWritesTheSame) {
  const QByteArray source = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red0\\green128\\blue0;}"
                            "\\pard\\qr\\ri300 \\f0\\fs24 \\'9elt\\'e1 {\\b\\f1\\cf1 \\'cfumbier}\\par\\pard\\qj\\ul "
                            "\\'8d\\'8e\\u8470?\\ulnone x\\par"
                            "\\pard{\\*\\pn\\pnlvlblt}{\\pntext\\'b7\\tab}kapor\\par}";
  QTextDocument document;
  rpReadRtf(source, document);
  const QByteArray written = rpWriteRtf(document);
  QTextDocument again;
  EXPECT_EQ(rpReadRtf(written, again), written.size() - 2); // all but the line end after the last brace
  EXPECT_EQ(again.toPlainText(), document.toPlainText());
  EXPECT_EQ(again.toPlainText().left(7), QStringLiteral("žltá Ďu"));
  // Position 0 falls in the first plain run, 6 in the bold run with the second font and colour,
  // and 14 and 15 in the underlined start of the second paragraph.
  for (int position : {0, 6, 14, 15}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(FormatAt(again, position).fontWeight(), FormatAt(document, position).fontWeight());
    EXPECT_EQ(FamilyAt(again, position), FamilyAt(document, position));
    EXPECT_EQ(FormatAt(again, position).foreground(), FormatAt(document, position).foreground());
    EXPECT_EQ(FormatAt(again, position).fontUnderline(), FormatAt(document, position).fontUnderline());
  }
  EXPECT_EQ(again.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_NE(again.lastBlock().textList(), nullptr); // a bullet paragraph, and no blank before its text
  EXPECT_EQ(again.lastBlock().text(), QStringLiteral("kapor"));
  // \ri300 is 20 pixels at 15 twips a pixel.
  EXPECT_DOUBLE_EQ(again.begin().blockFormat().rightMargin(), 20);
  // Writing the read-back document gives the very same bytes, so a second write changes nothing.
  EXPECT_EQ(rpWriteRtf(again), written);
  EXPECT_TRUE(written.contains("\\u8470?")); // beyond code page 1250
  EXPECT_TRUE(written.contains("\\'8d\\'8e"));
}

// A rich text from elsewhere may hold the bytes code page 1250 leaves
// unassigned: read as the C1 controls of their value, in the text and in a
// font's name, and written back as the same bytes.
TEST(Rtf, TheBytesCodePage1250LeavesUnassignedAreWrittenBackAsThemselves) {
  const QByteArray source = "{\\rtf1{\\fonttbl{\\f0 Ari\\'81al;}}\\pard\\f0 a\\'81b\\'83c\\'88d\\'90e\\'98f\\par}";
  QTextDocument document;
  rpReadRtf(source, document);
  EXPECT_EQ(document.toPlainText(), QStringLiteral("a\u0081b\u0083c\u0088d\u0090e\u0098f"));
  EXPECT_EQ(FamilyAt(document, 0), QStringLiteral("Ari\u0081al"));
  const QByteArray written = rpWriteRtf(document);
  EXPECT_TRUE(written.contains("a\\'81b\\'83c\\'88d\\'90e\\'98f")) << written.toStdString();
  EXPECT_TRUE(written.contains("Ari\\'81al;")) << written.toStdString();
}

TEST(Rtf, DamagedInputGivesWhatCouldBeRead) {
  const struct {
    QByteArray rtf;
    QString text;
  } cases[] = {{"{\\rtf1 abc \\b de", QStringLiteral("abc de")},
               {"{\\rtf1 abc}}}} zzz", QStringLiteral("abc")},
               {"{\\rtf1 a\\'", QStringLiteral("a")},
               {"{\\rtf1 a\\'zz b}", QStringLiteral("a b")},
               {"{\\rtf1 a\\u", QStringLiteral("a")},
               {"{\\rtf1 a\\u3 b\\u0 c\\'01d}", QStringLiteral("ad")}, // b and c stand in for the dropped characters
               {"{\\rtf1 \\fs99999999999 a\\uc99999 \\u-3 bcd}", QStringLiteral("a\uFFFD")},
               {"{\\rtf1 " + QByteArray(5000, '{') + "x", QString()},
               {"no rtf at all", QString()},
               {"", QString()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rtf.left(40).toStdString());
    QTextDocument document;
    // Old text is set first so that each case also shows the reader replaces what was there, even
    // when it reads nothing.
    document.setPlainText(QStringLiteral("old"));
    rpReadRtf(c.rtf, document);
    EXPECT_EQ(document.toPlainText(), c.text);
  }
}

// The tab stops of a paragraph, in pixels.
QList<double> TabStops(const QTextBlock& block) {
  QList<double> stops;
  for (const QTextOption::Tab& tab : block.blockFormat().tabPositions())
    stops.append(tab.position);
  return stops;
}

// A table read from RTF keeps a line for each row, its cells parted by tabs
// at tab stops on the cells' edges, and writes and reads back the same.
TEST(Rtf, ATablesRowsStayLinesAndItsCellsStayApart) {
  // Expected stops are cell edges in twips at 15 a pixel, one between each pair of cells and none
  // after the last: \cellx1500 gives 100. In the second case the edges are 1392, 2892 and 4392
  // with \trleft-108, and the stops 100 and 200 show those 108 twips added back.
  const struct {
    const char* writer;
    QByteArray rtf;
    QString text;
    QList<double> stops; // of the first row
  } cases[] = {
      // As LibreOffice writes a table: each row's properties before its cells.
      {"LibreOffice",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\trql\\clvertalc\\cellx1500\\clvertalc\\cellx3000"
       "\\pard\\plain\\intbl\\ql{\\loch Druh}\\cell\\pard\\plain\\intbl\\ql{\\loch Kusy}\\cell\\row"
       "\\pard\\trowd\\cellx1500\\cellx3000\\pard\\plain\\intbl\\ql{\\loch \\u352\\'8a\\u357\\'3fuka}\\cell"
       "\\pard\\plain\\intbl\\qr{\\loch 3}\\cell\\row\\pard\\pard\\plain\\ql{\\loch Koniec}\\par }",
       QStringLiteral("Druh\tKusy\nŠťuka\t3\nKoniec"),
       {100}},
      // As a word processor writes one: the row's properties again at its end,
      // the row moved left by the cells' gap, a cell of two paragraphs and an empty cell.
      {"a word processor",
       "{\\rtf1\\ansi\\trowd\\trgaph108\\trleft-108\\cellx1392\\cellx2892\\cellx4392\\pard\\plain\\intbl Druh\\cell "
       "Kusy\\cell Pozn\\'e1mka\\cell\\pard\\plain\\intbl{\\trowd\\trgaph108\\trleft-108\\cellx1392\\cellx2892"
       "\\cellx4392\\row}\\trowd\\trgaph108\\trleft-108\\cellx1392\\cellx2892\\cellx4392\\pard\\plain\\intbl "
       "\\'8a\\'9duka\\par pl\\'f4dik\\cell\\qr 3\\cell\\cell\\pard\\plain\\intbl{\\trowd\\trgaph108\\trleft-108"
       "\\cellx1392\\cellx2892\\cellx4392\\row}\\pard\\plain Koniec\\par}",
       QStringLiteral("Druh\tKusy\tPoznámka\nŠťuka plôdik\t3\nKoniec"),
       {100, 200}},
      {"a table of one cell",
       "{\\rtf1\\trowd\\cellx2000\\intbl Druh\\cell\\row\\pard Koniec\\par}",
       QStringLiteral("Druh\nKoniec"),
       {}},
      // Edges out of order set no stop; the cells stay apart.
      {"edges out of order",
       "{\\rtf1\\trowd\\cellx2000\\cellx1000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row}",
       QStringLiteral("a\tb\tc"),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    QTextDocument document;
    rpReadRtf(c.rtf, document);
    // Cells end in tabs and rows in line breaks, and a paragraph break inside a cell becomes a
    // space (Šťuka plôdik).
    EXPECT_EQ(document.toPlainText(), c.text);
    EXPECT_EQ(TabStops(document.begin()), c.stops);
    // Every row stays left aligned, even where a cell asked for \qr.
    for (QTextBlock row = document.begin(); row.isValid(); row = row.next())
      EXPECT_EQ(row.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << row.text().toStdString();
    EXPECT_TRUE(TabStops(document.lastBlock()).isEmpty()) << "the text after the table has no stops of its rows";
    QTextDocument again;
    // The text and the stops must both survive writing and reading again.
    rpReadRtf(rpWriteRtf(document), again);
    EXPECT_EQ(again.toPlainText(), c.text);
    EXPECT_EQ(TabStops(again.begin()), c.stops);
  }
}

TEST(Rtf, LibreOfficeAndThisProgramReadEachOthersText) {
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed (libreoffice-writer-nogui)";
  QTemporaryDir folder;
  const QByteArray rtf = RtfOfWebPage(folder.path(), QStringLiteral("ryby"),
                                      QStringLiteral("<p>Kapor šupináč <b>ťažký</b> a <i>ľahký</i> úhor.</p>"));
  ASSERT_FALSE(rtf.isEmpty());
  TrpRichText text;
  // A count above zero means some of the converted file was read.
  EXPECT_GT(text.LoadRtf(rtf), 0);
  const QString plain = text.Text().trimmed();
  EXPECT_EQ(plain, QStringLiteral("Kapor šupináč ťažký a ľahký úhor."));
  const int bold = int(text.Text().indexOf(QStringLiteral("ťažký")));
  const int italic = int(text.Text().indexOf(QStringLiteral("ľahký")));
  EXPECT_EQ(FormatAt(text.Document(), bold).fontWeight(), QFont::Bold);
  // The italic word must not take bold from the run before it.
  EXPECT_FALSE(FormatAt(text.Document(), italic).fontWeight() == QFont::Bold);
  EXPECT_TRUE(FormatAt(text.Document(), italic).fontItalic());

  // Ours, read by LibreOffice as plain text.
  QFile ours(folder.filePath(QStringLiteral("nase.rtf")));
  ASSERT_TRUE(ours.open(QIODevice::WriteOnly));
  ours.write(text.SaveRtf());
  ours.close();
  const QByteArray txt =
      ConvertInLibreOffice(ours.fileName(), QStringLiteral("txt:Text (encoded):UTF8"), folder.path());
  QString back = QString::fromUtf8(txt).trimmed();
  back.remove(QChar(0xFEFF));
  EXPECT_EQ(back, plain);
}

TEST(RichText, ReplacingARangeKeepsItsFormatAndFitReportsTheFirstCharacterLeft) {
  TrpRichText text;
  text.LoadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Meno: {\\b [MENO]} koniec}");
  // Both ends count: 6 to 11 covers all six characters of [MENO], and the three new letters take
  // its bold.
  text.ReplaceRange(6, 11, QStringLiteral("Ján"));
  EXPECT_EQ(text.Text(), QStringLiteral("Meno: Ján koniec"));
  EXPECT_EQ(FormatAt(text.Document(), 6).fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatAt(text.Document(), 8).fontWeight(), QFont::Bold);
  EXPECT_NE(FormatAt(text.Document(), 9).fontWeight(), QFont::Bold);
  // Find gives the first match at or after its start: koniec is at 10 in the new text, and Meno
  // searched from 1 is not found.
  EXPECT_EQ(text.Find(QStringLiteral("koniec"), 0), 10);
  EXPECT_EQ(text.Find(QStringLiteral("Meno"), 1), -1);

  TrpRichText lines;
  lines.SetPlainText(QStringLiteral("jeden\ndva\ntri\nštyri"));
  // A box high enough for everything returns the whole length.
  EXPECT_EQ(lines.FitRange(0, QSize(300, 1000)), lines.Length());
  // FitRange gives where the next part starts. A box 20 high takes jeden and its break, 6
  // characters; from 6 it takes dva and its break, reaching 10. A box too low for one line gives
  // back its start.
  const int afterOne = lines.FitRange(0, QSize(300, 20));
  EXPECT_EQ(afterOne, 6); // "dva" did not fit
  EXPECT_EQ(lines.FitRange(afterOne, QSize(300, 20)), 10);
  EXPECT_EQ(lines.FitRange(0, QSize(300, 2)), 0); // not even the first line
}

// Members in an in-memory data set, walked as "Members".
class RichReport : public ObjectsFixture {
protected:
  RichReport() {
    TUxFieldDef name;
    name.Name = QStringLiteral("NAME");
    name.DataType = TUxFieldType::String;
    name.Size = 40;
    data.AddFieldDef(name);
    data.Open();
    members.setObjectName(QStringLiteral("Members"));
    members.SetDataSet(&data);
    page = report.Pages.GetPage(0);
  }
  void AddMember(const QString& value) {
    data.Append();
    data.FieldByName(QStringLiteral("NAME")).SetValue(value);
    data.Post();
  }
  // Bands are named by their place in the page's list so each name differs; the page hands back
  // the object it now owns.
  TrpBandView* AddBand(int type, int top, int height, quint16 flags, const QString& source = {}) {
    auto band = std::make_unique<TrpBandView>();
    band->SetBandType(type);
    band->SetBounds(0, top, 700, height);
    band->Flags = flags;
    band->DisplayFormatText = source;
    band->Name = QStringLiteral("Band%1").arg(page->Count());
    return static_cast<TrpBandView*>(page->Add(std::move(band)));
  }
  TrpRichView* AddRich(int top, int height, const QByteArray& rtf) {
    auto rich = std::make_unique<TrpRichView>();
    rich->SetBounds(20, top, 300, height);
    rich->Name = QStringLiteral("Rich%1").arg(page->Count());
    rich->Text().LoadRtf(rtf);
    return static_cast<TrpRichView*>(page->Add(std::move(rich)));
  }
  // The rich-text parts of every prepared page.
  QList<QList<TrpRichView*>> PreparedParts() {
    QList<QList<TrpRichView*>> pages;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
      TrpPage& prepared = report.EMFPages.LoadPageObjects(i);
      QList<TrpRichView*> parts;
      for (int k = 0; k < prepared.Count(); ++k)
        if (auto* rich = dynamic_cast<TrpRichView*>(prepared.GetObject(k))) parts.append(rich);
      pages.append(parts);
    }
    return pages;
  }

  QObject owner;
  TUxMemoryData data;
  TrpDBDataSet members{&owner};
  TrpReport report{&owner};
  TrpPage* page = nullptr;
};

TEST_F(RichReport, ValuesKeepTheirFormatAndAreNotExpandedAgain) {
  AddMember(QStringLiteral("Novák"));
  // The second member's name is itself an expression, which must print as written and not be
  // expanded a second time.
  AddMember(QStringLiteral("[Members.\"NAME\"]"));
  AddBand(btMasterData, 50, 40, 0, QStringLiteral("Members"));
  AddRich(55, 30, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Meno: {\\b [Members.\"NAME\"]} [1+2]}");
  // With mfTextOnly, the brackets in this object stay as text.
  TrpRichView* literal = AddRich(55, 30, "{\\rtf1 Ostane [1+2]}");
  literal->SetBounds(400, 55, 200, 30);
  literal->Flags |= mfTextOnly;
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  const QList<QList<TrpRichView*>> pages = PreparedParts();
  ASSERT_EQ(pages.size(), 1);
  // Two members with two rich objects each: the parts come band by band, in page order.
  ASSERT_EQ(pages[0].size(), 4);
  const TrpRichView* first = pages[0][0];
  EXPECT_EQ(first->Text().Text(), QStringLiteral("Meno: Novák 3"));
  // Position 6 starts the name, which keeps the bold of the bracket it replaced; position 12, the
  // 3 from [1+2], stays plain.
  EXPECT_EQ(FormatAt(first->Text().Document(), 6).fontWeight(), QFont::Bold);
  EXPECT_NE(FormatAt(first->Text().Document(), 12).fontWeight(), QFont::Bold);
  EXPECT_EQ(pages[0][1]->Text().Text(), QStringLiteral("Ostane [1+2]"));
  EXPECT_EQ(pages[0][2]->Text().Text(), QStringLiteral("Meno: [Members.\"NAME\"] 3"));
  EXPECT_EQ(pages[0][3]->Text().Text(), QStringLiteral("Ostane [1+2]"));
}

// A report's part written while another run is current (a report printed
// from another's event) takes its values from the run it was handed.
TEST_F(RichReport, ExpandsItsTextInTheRunItIsGiven) {
  TrpRichView* rich = AddRich(55, 30, "{\\rtf1 Strana [PAGE#]}");
  TrpRunContext& run = report.RunContext();
  // The report's parser is bound to this run, so expressions read their values from it.
  report.BindParser(run);
  run.CurrentReport = &report;
  run.EngineMode = true;
  // The handed run says 6 and the global run says 0. The written text shows 7, so [PAGE#] came
  // from the handed run, one above its PageNumber.
  run.PageNumber = 6;
  rpRun().PageNumber = 0;
  ASSERT_GT(rich->CalcHeight(run), 0);
  TBinaryWriter stream;
  rich->WritePrepared(run, stream);
  // The record is read back under the engine's current stream version.
  rpRun().StreamVersion = TrpReport::kStreamVersion;
  TBinaryReader reader(stream.Data());
  ASSERT_EQ(reader.ReadByte(), 10); // an add-in object's record: its class name follows
  ASSERT_EQ(rpReadString(reader), QStringLiteral("TrpRichView"));
  TrpRichView written;
  written.LoadFromStream(reader);
  EXPECT_EQ(written.Text().Text(), QStringLiteral("Strana 7"));
}

// What a PDF reader finds in the page printed at a printer's resolution.
QString PrintedText(TrpReport& report, const QString& folder) {
  const QString file = folder + QStringLiteral("/tlac.pdf");
  {
    QPdfWriter pdf(file);
    pdf.setResolution(1200);
    QPainter painter(&pdf);
    rpRun().EngineMode = true;
    TrpPage& prepared = report.EMFPages.LoadPageObjects(0);
    for (int i = 0; i < prepared.Count(); ++i) {
      TrpView* view = prepared.GetObject(i);
      view->ZoomX = view->ZoomY = 1200.0 / 96; // report pixels to printer dots
      view->PrinterOutput = 1;
      view->Draw(rpRun(), &painter);
    }
  }
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  // pdftotext prints the page's text on standard output, keeping its layout; if it does not end
  // within a minute the result is empty.
  if (!reader.waitForFinished(60000)) return {};
  return QString::fromUtf8(reader.readAllStandardOutput());
}

TEST_F(RichReport, PrintsAtAPrintersResolutionAsOnTheScreen) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
  AddBand(btReportTitle, 20, 80, 0);
  AddRich(25, 70,
          "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Prv\\'fd riadok textu o kaproch\\par Druh\\'fd "
          "riadok: {\\b [1 + 1]} ryby}");
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  QTemporaryDir folder;
  const QString printed = PrintedText(report, folder.path());
  EXPECT_TRUE(printed.contains(QStringLiteral("Prvý riadok textu o kaproch"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Druhý riadok: 2 ryby"))) << printed.toStdString();
}

TEST_F(RichReport, ATextLongerThanAPageIsSplitIntoPartsOfUnprintedCharacters) {
  AddMember(QStringLiteral("x"));
  QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  QString whole;
  for (int i = 1; i <= 150; ++i) {
    const QString line = QStringLiteral("Riadok %1 dlhého textu").arg(i);
    rtf += line.toLatin1() + (i < 150 ? "\\par " : "");
    whole += line + (i < 150 ? QStringLiteral("\n") : QString());
  }
  rtf += "}";
  // The band and the object are both stretched, so the text grows and is carried on to the
  // following pages in parts.
  AddBand(btMasterData, 50, 40, bfStretched, QStringLiteral("Members"));
  TrpRichView* rich = AddRich(52, 30, rtf);
  rich->Flags |= mfStretched;
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  const QList<QList<TrpRichView*>> pages = PreparedParts();
  ASSERT_GE(pages.size(), 3);
  // A part that ends with a paragraph ends without its mark, as rich text does.
  whole.remove(QLatin1Char('\n'));
  QString joined;
  for (const QList<TrpRichView*>& parts : pages) {
    ASSERT_EQ(parts.size(), 1);
    const QString part = parts[0]->Text().Text().remove(QLatin1Char('\n'));
    EXPECT_FALSE(part.isEmpty());
    // Each part must continue where the parts before it stopped, so no character is printed twice
    // or skipped.
    EXPECT_TRUE(whole.mid(joined.size()).startsWith(part))
        << "at " << joined.size() << ": " << part.left(40).toStdString() << " ... " << part.right(40).toStdString()
        << " / expected " << whole.mid(joined.size(), 40).toStdString();
    joined += part;
  }
  EXPECT_EQ(joined, whole);
}

// A rich object's record is the common view fields, then 1 when an RTF follows or 0 when none
// does, a four-byte end position and the RTF. endAt gets that field's offset in the record, for
// TemplateWith to fill in.
QByteArray RichRecord(const QString& name, const QByteArray& rtf, qsizetype& endAt, quint16 flags = 1) {
  TBinaryWriter s;
  TViewRecord view;
  view.Name = name;
  view.Flags = flags;
  WriteViewRecord(s, view);
  rpWriteByte(s, rtf.isEmpty() ? 0 : 1);
  endAt = s.Size();
  rpWriteInteger(s, 0); // the file position of the record's end, filled in by the template writer
  s.WriteBytes(rtf);
  return s.TakeData();
}

TEST_F(RichReport, TemplatesRoundTripAndABadTextLosesOnlyItself) {
  TrpRichText twoFonts;
  twoFonts.LoadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;"
                   "\\red0\\green0\\blue200;}\\f0\\fs20\\cf1 Prv\\'e9 {\\f1\\fs28\\cf2\\i druh\\'e9}}");
  // The RTF is SaveRtf's own output, so saving after loading can give the same bytes as the file.
  const QByteArray canonical = twoFonts.SaveRtf();
  qsizetype endA = 0, endB = 0, endC = 0;
  // The first object also carries mfTextOnly, which reads back as the TEXTONLY property.
  const QByteArray a = RichRecord(QStringLiteral("Rich1"), canonical, endA, 1 | mfTextOnly);
  const QByteArray b = RichRecord(QStringLiteral("Rich2"), {}, endB);
  const QByteArray file =
      TemplateWith({{QStringLiteral("TrpRichView"), a, endA}, {QStringLiteral("TrpRichView"), b, endB}});
  // The stopped clock makes the saved report information match what TemplateWith took from its own
  // empty report.
  StopClock(report);
  report.LoadFromStream(file, false);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(page = report.Pages.GetPage(0), report.Pages.GetPage(0));
  ASSERT_EQ(page->Count(), 2);
  auto* rich = dynamic_cast<TrpRichView*>(page->GetObject(0));
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(rich->Text().Text(), QStringLiteral("Prvé druhé"));
  EXPECT_TRUE(rich->ReadProperty(QStringLiteral("TEXTONLY")).toBool());
  // Position 6 lies in the second word, which uses the second font and the third colour-table
  // entry.
  EXPECT_EQ(FamilyAt(rich->Text().Document(), 6), QStringLiteral("Times New Roman"));
  EXPECT_EQ(FormatAt(rich->Text().Document(), 6).foreground().color(), QColor(0, 0, 200));
  EXPECT_TRUE(dynamic_cast<TrpRichView*>(page->GetObject(1))->Text().IsEmpty());
  const QByteArray saved = report.SaveToStream();
  // Nothing is lost in loading and saving: the whole file comes back byte for byte, end positions
  // included.
  EXPECT_EQ(saved, file);
  // An empty text: flag 0, and the end right after the end field.
  EXPECT_EQ(b.size(), endB + 4);

  // A damaged text and a reader that stops early: the next object still loads.
  const QByteArray bad = RichRecord(QStringLiteral("Bad"), "{\\rtf1 zlo{{{\\'", endC);
  TBinaryWriter shape;
  TViewRecord view;
  view.Name = QStringLiteral("Shape1");
  WriteViewRecord(shape, view);
  rpWriteByte(shape, 2);
  TrpReport second;
  second.LoadFromStream(
      TemplateWith({{QStringLiteral("TrpRichView"), bad, endC}, {QStringLiteral("TrpShapeView"), shape.TakeData()}}),
      false);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(second.Pages.GetPage(0)->Count(), 2);
  EXPECT_EQ(dynamic_cast<TrpRichView*>(second.Pages.GetPage(0)->GetObject(0))->Text().Text(), QStringLiteral("zlo"));
  EXPECT_EQ(second.Pages.GetPage(0)->GetObject(1)->Name, QStringLiteral("Shape1"));
}

// A copy of a rich text (an undo step, the designer's clipboard) shares the
// text instead of reading its RTF again; whichever of the two changes its text
// first gets its own, and the other keeps the text as it was.
TEST_F(RichReport, ACopySharesTheTextUntilOneOfThemChangesIt) {
  TrpRichView original;
  original.Text().LoadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0 Prv\\'e9 {\\f1 druh\\'e9}}");
  const TrpRichView& kept = original;
  // Each copy is a new object of the same kind and class name, filled by Assign.
  const auto copyOf = [&original] {
    std::unique_ptr<TrpView> made = rpNewObjectOfType(original.ObjectKind, original.ClassName());
    made->Assign(original);
    return std::unique_ptr<TrpRichView>(dynamic_cast<TrpRichView*>(made.release()));
  };
  const std::unique_ptr<TrpRichView> changed = copyOf();
  ASSERT_NE(changed, nullptr);
  // Reads go through const access (kept, std::as_const), so only the explicit changes below use
  // the non-const Text(). Here both objects give the same text object.
  EXPECT_EQ(&std::as_const(*changed).Text(), &kept.Text()) << "shared";
  changed->Text().SetPlainText(QStringLiteral("Iný text"));
  EXPECT_EQ(std::as_const(*changed).Text().Text(), QStringLiteral("Iný text"));
  EXPECT_EQ(kept.Text().Text(), QStringLiteral("Prvé druhé"));
  EXPECT_EQ(FamilyAt(kept.Text().Document(), 6), QStringLiteral("Times New Roman"));

  const std::unique_ptr<TrpRichView> unchanged = copyOf();
  // The second round changes the original instead, and the copy keeps the old text and fonts.
  original.Text().SetPlainText(QStringLiteral("Zmenený"));
  EXPECT_EQ(std::as_const(*unchanged).Text().Text(), QStringLiteral("Prvé druhé"));
  EXPECT_EQ(FamilyAt(std::as_const(*unchanged).Text().Document(), 6), QStringLiteral("Times New Roman"));
}

TEST_F(RichReport, AnEmptyTextMeasuresEightAndTheMinimumIsEight) {
  TrpRichView rich;
  rich.SetBounds(0, 0, 200, 50);
  // An empty text still measures 8, plus the gap above and below.
  EXPECT_EQ(rich.CalcHeight(rpRun()), 8 + 2 * rich.GapY);
  EXPECT_EQ(rich.MinimumHeight(), 8);
  rich.Text().SetPlainText(QStringLiteral("jeden\ndva"));
  const int two = rich.CalcHeight(rpRun());
  rich.Text().SetPlainText(QStringLiteral("jeden"));
  const int one = rich.CalcHeight(rpRun());
  EXPECT_GT(one, 8 + 2 * rich.GapY); // a single line measures its line
  EXPECT_GT(two, one);
}

// A table another program wrote (LibreOffice's RTF of a web page's table)
// opens in the editor with a line for each row and its cells apart, and the
// object keeps them so.
TEST_F(RichReport, ATableFromAnotherProgramOpensInTheEditorWithItsRowsAndCells) {
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed (libreoffice-writer-nogui)";
  QTemporaryDir folder;
  ASSERT_FALSE(RtfOfWebPage(folder.path(), QStringLiteral("tabulka"),
                            QStringLiteral("<table border=\"1\"><tr><td>Druh</td><td>Kusy</td></tr>"
                                           "<tr><td>Šťuka</td><td align=\"right\">3</td></tr></table><p>Koniec</p>"))
                   .isEmpty());
  const QString table = QStringLiteral("Druh\tKusy\nŠťuka\t3\nKoniec");
  TrpRichView rich;
  // The callback is registered before OpenEditor, which runs the window modally; the OK click
  // inside it closes the window and lets OpenEditor return.
  WhenModal<TrpRichForm>([&](TrpRichForm* form) {
    form->OpenFile(folder.filePath(QStringLiteral("tabulka.rtf")));
    EXPECT_EQ(form->RichEdit1->document()->toPlainText(), table);
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
  });
  rich.OpenEditor();
  // After OK the object keeps the table layout: rows as lines and cells parted by tabs.
  EXPECT_EQ(rich.Text().Text(), table);
}

// The editor's size box shows the size of the text at the caret (a new
// object's empty text, a plain text file opened in the editor: the size it
// is drawn with there), and what is typed there is kept at that size.
TEST_F(RichReport, TheEditorShowsTheSizeTheTextHasAndTypedTextKeepsIt) {
  QTemporaryDir folder;
  const QString plainFile = folder.filePath(QStringLiteral("poznamka.txt"));
  {
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Senec\n");
  }
  const struct {
    const char* what;
    const char* rtf; // none: a new object's text
    bool openPlainFile;
    const char* size;
  } cases[] = {
      {"a new object", nullptr, false, "12"},
      {"a text of 14 points", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Senec\\par}", false, "14"},
      {"a text without a size", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Senec\\par}", false, "12"},
      // The editor draws plain text in its own font, 13 pixels high.
      {"a plain text file", nullptr, true, "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TrpRichView rich;
    if (c.rtf) rich.Text().LoadRtf(QByteArray(c.rtf));
    // The editor is the one window every rich text opens.
    WhenModal<TrpRichForm>([&](TrpRichForm* form) {
      if (c.openPlainFile) form->OpenFile(plainFile);
      EXPECT_EQ(form->FontSize->currentText(), QLatin1String(c.size));
      // Typing must not change the box; afterwards the typed word is checked to carry the size the
      // box showed.
      QTest::keyClicks(form->RichEdit1, QStringLiteral("Dunaj"));
      EXPECT_EQ(form->FontSize->currentText(), QLatin1String(c.size)) << "while typing";
      QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    });
    rich.OpenEditor();
    const TrpRichText& typed = rich.Text();
    const int at = int(typed.Text().indexOf(QStringLiteral("Dunaj")));
    ASSERT_GE(at, 0) << typed.Text().toStdString();
    // On failure the saved RTF is printed, to show which size the typed run got.
    EXPECT_EQ(FormatAt(typed.Document(), at).fontPointSize(), QString::fromLatin1(c.size).toDouble())
        << typed.SaveRtf().toStdString();
  }
}

// The size box shows the size at the cursor; a selection of two sizes keeps
// both when the focus only passes through the box (into it and out again),
// and the window's OK keeps what the text had.
TEST_F(RichReport, PassingThroughTheSizeBoxChangesNoSize) {
  TrpRichView rich;
  rich.Text().LoadRtf(QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Senec \\fs28 Dunaj\\par}"));
  WhenModal<TrpRichForm>([&](TrpRichForm* form) {
    form->activateWindow();
    // Focus changes take effect only in the active window, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTextCursor all(form->RichEdit1->document());
    all.select(QTextCursor::Document);
    form->RichEdit1->setTextCursor(all);
    form->RichEdit1->setFocus();
    // With everything selected, the cursor is at the end, in Dunaj, so the box shows 14 although
    // the selection also holds 10.
    EXPECT_EQ(form->FontSize->currentText(), QStringLiteral("14"));
    // Focus goes into the box's edit and straight back without a change to its text; the events
    // are handled before OK.
    form->FontSize->lineEdit()->setFocus();
    form->RichEdit1->setFocus();
    QCoreApplication::processEvents();
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
  });
  rich.OpenEditor();
  const QTextDocument& text = rich.Text().Document();
  // Senec stays at 10 (\fs20) and Dunaj at 14 (\fs28).
  EXPECT_EQ(FormatAt(text, 1).fontPointSize(), 10) << rich.Text().SaveRtf().toStdString();
  EXPECT_EQ(FormatAt(text, 8).fontPointSize(), 14);
}

// A designer whose page is the test's and which counts its notifications.
struct PageDesigner : TrpReportDesigner {
  int before = 0, after = 0;
  void BeforeChange() override { ++before; }
  void AfterChange() override { ++after; }
};

TEST_F(RichReport, TextOnlyMenuEntryChangesTheSelectionButNotProtectedObjects) {
  TrpRichView* open = AddRich(10, 20, "{\\rtf1 a}");
  TrpRichView* locked = AddRich(40, 20, "{\\rtf1 b}");
  TrpRichView* unselected = AddRich(70, 20, "{\\rtf1 c}");
  // Two objects are selected, one of them barred from change by rrModify; the third is not
  // selected.
  open->IsSelected = locked->IsSelected = 1;
  locked->Restrictions = rrModify;
  QList<TrpContextMenuItem> items;
  open->AddContextMenuItems(items);
  // The entries are a separator, the checked stretch entry and the text-only entry.
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].Caption, QStringLiteral("-"));
  EXPECT_TRUE(items[1].Checked); // stretched by default
  EXPECT_EQ(items[2].Caption, QStringLiteral("Iba text"));
  EXPECT_FALSE(items[2].Checked);
  items[2].OnClick(); // without a designer nothing changes
  EXPECT_FALSE(open->Flags & mfTextOnly);
  PageDesigner designer;
  designer.Page = page;
  rpSetCurrentDesigner(&designer);
  // With a designer on this page, the entry switches the selected objects it may change, framed by
  // one BeforeChange and one AfterChange for all of them.
  items[2].OnClick();
  rpSetCurrentDesigner(nullptr);
  EXPECT_TRUE(open->Flags & mfTextOnly);
  EXPECT_FALSE(locked->Flags & mfTextOnly);
  EXPECT_FALSE(unselected->Flags & mfTextOnly);
  EXPECT_EQ(designer.before, 1);
  EXPECT_EQ(designer.after, 1);
}

} // namespace

namespace {

TEST_F(RichReport, XmlElementCarriesTheTextAsComponentDataAndTheTemplateIsWellFormed) {
  // The text holds characters that XML must escape, as well as code-page escapes.
  TrpRichView* rich = AddRich(10, 20, "{\\rtf1 \\'9eiv\\'e1 <ryba> & \"kapor\"}");
  rich->Flags = mfStretched | mfTextOnly;
  QString element, common;
  rich->WriteXmlElement(element);
  rich->TrpView::WriteXmlElement(common);
  // This is what WriteXmlElement adds beyond the common view attributes.
  const QString own = element.mid(common.size());
  ASSERT_TRUE(own.startsWith(QStringLiteral(" Propdata=\""))) << own.toStdString();
  // Propdata is the hex of a binary block: a fixed start that the test checks, the RTF's length as
  // four little-endian bytes at offset 10, and the RTF from offset 14.
  const QByteArray data = QByteArray::fromHex(own.section(QLatin1Char('"'), 1, 1).toLatin1());
  EXPECT_TRUE(data.startsWith("\x08RichEdit\x0a"));
  const QByteArray rtf = data.mid(14);
  EXPECT_EQ(qFromLittleEndian<quint32>(data.constData() + 10), quint32(rtf.size()));
  EXPECT_EQ(rtf, rich->Text().SaveRtf());
  // Stretching is written as smMaxHeight, and text only as AllowExpressions False.
  EXPECT_TRUE(own.endsWith(QStringLiteral("\" StretchMode=\"smMaxHeight\" AllowExpressions=\"False\"")))
      << own.toStdString();

  if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
    GTEST_SKIP() << "xmllint is not installed (libxml2-utils)";
  // Three more kinds of object get a memo with quotes, an ampersand and angle brackets, so the
  // whole template also tests their escaping.
  for (auto kind :
       {TrpShapeView().ClassName(), QStringLiteral("TrpCheckBoxView"), QStringLiteral("TrpRoundRectView")}) {
    // 10 is the same number that marks an add-in object's record in a stream.
    std::unique_ptr<TrpView> view = rpNewObjectOfType(10, kind);
    ASSERT_NE(view, nullptr) << kind.toStdString();
    view->Memo = {QStringLiteral("Ťažký \"úlovok\" & <kapor>")};
    view->Name = kind + QStringLiteral("1");
    page->Add(std::move(view));
  }
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("objekty.rp3"));
  report.SaveAsXmlFile(file);
  QProcess lint;
  lint.setProcessChannelMode(QProcess::MergedChannels);
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
  ASSERT_TRUE(lint.waitForFinished(60000));
  // With --noout, xmllint prints only errors; a zero exit means the file is well formed.
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();
}

} // namespace
