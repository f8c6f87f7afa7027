/*
 * Tests the RP3 XML writer by saving a report into memory or a file and reading the result back,
 * either line by line or attribute by attribute through an XML reader. The fixture sets a Slovak
 * default locale for each test and restores the earlier one afterwards. Single elements are
 * checked through a table of parameterised cases. Other tests cover the hex-encoded property
 * stream behind the Propdata attribute, script procedures, band element names, markup characters
 * and a failing save.
 */
#include "ReportFixture.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpXmlWriter.h"
#include "tests/support/QStringPrinter.h"
#include "util/UxMemDS.h"
#include <QtCore/QBuffer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

namespace {

#define F(...) QStringLiteral(__VA_ARGS__)

class XmlWriter : public ReportFixture {
protected:
  XmlWriter() { QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia)); }
  ~XmlWriter() override { QLocale::setDefault(keptLocale); }

  // Saves the whole report into a memory buffer and splits it on CRLF, so a document that ends
  // with CRLF yields an empty last entry.
  QStringList Lines() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    rpSaveToRP3Stream(report, buffer);
    return QString::fromUtf8(buffer.data()).split(F("\r\n"));
  }
  // The element written for one object, without "/>".
  static QString Element(TrpView& object) {
    QString element;
    // WriteXmlElement appends the opening tag and attributes but leaves the element unclosed,
    // which Attribute below relies on.
    object.WriteXmlElement(element);
    return element;
  }
  template <class T> T* Add(std::unique_ptr<T> object) {
    // Page 0 is assumed to exist; the page returns its base pointer, which is cast back to the
    // type that was added.
    return static_cast<T*>(report.Pages.GetPage(0)->Add(std::move(object)));
  }
  // The value of the attribute in the element, unescaped by an XML reader.
  static QString Attribute(const QString& element, const QString& name) {
    // Appending "/>" closes the fragment so the reader can parse it, and entity escapes such as
    // &#13; or &quot; come back as plain characters.
    QXmlStreamReader reader(element + F("/>"));
    reader.readNextStartElement();
    return reader.attributes().value(name).toString();
  }

  // Members are initialised before the constructor body runs, so this holds the default locale
  // from before the Slovak one is set.
  const QLocale keptLocale;
  QObject owner;
  // Declared after owner, so the report, a child of owner, is destroyed first.
  TrpReport report{&owner};
};

TEST_F(XmlWriter, EmptyReportIsTheFrameAndOnePageElement) {
  const QStringList lines = Lines();
  // The empty report gives exactly five entries: the declaration, the report start tag, one page,
  // the closing tag and the empty entry after the final CRLF.
  ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(lines[0], F("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  EXPECT_TRUE(lines[1].startsWith(F("<TrpxReport ScriptLanguage=\"PascalScript\" "
                                    "ScriptText.text=\"begin&#13;&#10;&#13;&#10;end.&#13;&#10;\" Propdata=\"")))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(F(" ReportOptions.Password=\"\">")));
  // The margins are read back from the line itself, so only the other attributes, their order and
  // the presence of the margins are checked.
  EXPECT_EQ(lines[2],
            F("<TrpxReportPage Name=\"Page1\" Orientation=\"poPortrait\" PaperWidth=\"210\" PaperHeight=\"297\" "
              "PaperSize=\"9\" LeftMargin=\"%1\" RightMargin=\"%2\" TopMargin=\"%3\" BottomMargin=\"%4\" "
              "Columns=\"0\" ColumnWidth=\"0\"/>")
                .arg(Attribute(lines[2], F("LeftMargin")), Attribute(lines[2], F("RightMargin")),
                     Attribute(lines[2], F("TopMargin")), Attribute(lines[2], F("BottomMargin"))));
  EXPECT_EQ(lines[3], F("</TrpxReport>"));
  // The empty entry proves that the closing tag is followed by CRLF.
  EXPECT_EQ(lines[4], QString());
  // No data set and no variable: two empty collections.
  const QString datasets = QString::fromLatin1(QByteArray("\x08"
                                                          "Datasets\x0e\x00",
                                                          11)
                                                   .toHex()
                                                   .toUpper());
  const QString variables = QString::fromLatin1(QByteArray("\x09"
                                                           "Variables\x0e\x00",
                                                           12)
                                                    .toHex()
                                                    .toUpper());
  // Propdata is the upper-case hex of the property stream, with the data set collection written
  // before the variable collection.
  EXPECT_EQ(Attribute(lines[1], F("Propdata")), datasets + variables);
}

TEST_F(XmlWriter, ScriptsBecomeProceduresOfTheScriptText) {
  auto memo = std::make_unique<TrpMemoView>();
  memo->Name = F("Memo1");
  memo->Script = QStringList{F("begin"), F("  Visible := False;"), F("end")};
  Add(std::move(memo));
  auto line = std::make_unique<TrpMemoView>();
  line->Name = F("Memo2");
  line->Script = QStringList{F("Visible := False")};
  Add(std::move(line));
  const QStringList lines = Lines();
  const QString text = Attribute(lines[1], F("ScriptText.text"));
  // Each script becomes a procedure named after its object plus OnBeforePrint, and the report's
  // own empty main block comes last. The one-line script of Memo2 is placed unindented between an
  // added begin/end pair.
  EXPECT_EQ(text.split(F("\r\n")), (QStringList{F("procedure Memo1OnBeforePrint(Sender: TrpxComponent);"),
                                                F("begin"),
                                                F("  with Memo1, Engine do"),
                                                F("  begin"),
                                                F("  Visible := False;"),
                                                F("  end"),
                                                F("end;"),
                                                QString(),
                                                F("procedure Memo2OnBeforePrint(Sender: TrpxComponent);"),
                                                F("begin"),
                                                F("  with Memo2, Engine do"),
                                                F("  begin"),
                                                F("Visible := False"),
                                                F("  end"),
                                                F("end;"),
                                                QString(),
                                                F("begin"),
                                                QString(),
                                                F("end."),
                                                QString()}));
  // lines[3] is Memo1's element, just after the page's start tag, and both events point to the
  // same procedure.
  EXPECT_TRUE(lines[3].contains(F(" OnBeforePrint=\"Memo1OnBeforePrint\" OnClick=\"Memo1OnBeforePrint\"")));
}

TEST_F(XmlWriter, VariableBoundToADatabaseFieldNamesTheReportDataSet) {
  owner.setObjectName(F("frmTlac"));
  // Registering owner as a global component lets the writer find qSales and the walker that serves
  // it.
  rpAddGlobalComponent(&owner);
  TUxMemoryData sales(&owner);
  sales.setObjectName(F("qSales"));
  TUxFieldDef amount;
  amount.Name = F("Amount");
  amount.DataType = TUxFieldType::Integer;
  sales.AddFieldDef(amount);
  sales.Open();
  TrpDBDataSet walker(&owner);
  walker.setObjectName(F("_Sales"));
  walker.SetDataSet(&sales);
  // A field reference that names a data set's component and field is rewritten when saved. A
  // quoted constant such as '2026' is expected to pass through unchanged.
  report.Dictionary.Variables.SetVariable(F("Suma"), F("qSales.Amount"));
  report.Dictionary.Variables.SetVariable(F("Rok"), F("'2026'"));
  // The expected bytes are built with the same stream calls the writer would make, so the test
  // compares the structure rather than hand-written hex.
  TrpPropertyStream expected;
  expected.Name(F("Datasets"));
  expected.CollectionBegin();
  expected.ListBegin();
  expected.Name(F("DataSet"));
  expected.Empty();
  expected.Name(F("DataSetName"));
  expected.Text(F("_Sales"));
  expected.ListEnd();
  expected.ListEnd();
  expected.Name(F("Variables"));
  expected.CollectionBegin();
  // qSales.Amount is expected as Sales in angle brackets with the field name in quotes. The data
  // set list names the walker as _Sales, and the variables keep the order they were set in.
  for (const auto& [name, value] : {std::pair{F("Suma"), F("<Sales.\"Amount\">")}, std::pair{F("Rok"), F("'2026'")}}) {
    expected.ListBegin();
    expected.Name(F("Name"));
    expected.Text(name);
    expected.Name(F("Value"));
    expected.Text(value);
    expected.ListEnd();
  }
  expected.ListEnd();
  EXPECT_EQ(Attribute(Lines()[1], F("Propdata")), expected.Hex());
  // Only EXPECT checks precede this line, so failed expectations do not skip the unregistering.
  rpRemoveGlobalComponent(&owner);
}

TEST_F(XmlWriter, PropertyStreamEncoding) {
  const struct {
    std::function<void(TrpPropertyStream&)> write;
    const char* hex;
  } cases[] = {
      {[](TrpPropertyStream& s) { s.Name(F("pLeft")); }, "05704C656674"},
      {[](TrpPropertyStream& s) { s.Integer(100); }, "0264"},
      {[](TrpPropertyStream& s) { s.Integer(-2); }, "02FE"},
      {[](TrpPropertyStream& s) { s.Integer(300); }, "032C01"},
      {[](TrpPropertyStream& s) { s.Integer(70000); }, "0470110100"},
      {[](TrpPropertyStream& s) { s.Text(F("Žilina")); }, "06068E696C696E61"},
      {[](TrpPropertyStream& s) { s.Text(QString(300, QLatin1Char('a'))); },
       nullptr}, // checked below: byte 12 and a 32-bit length
  };
  for (const auto& c : cases) {
    // A fresh stream for each case keeps earlier writes out of the compared hex.
    TrpPropertyStream stream;
    c.write(stream);
    if (c.hex)
      EXPECT_EQ(stream.Hex(), QString::fromLatin1(c.hex));
    else
      EXPECT_TRUE(stream.Hex().startsWith(F("0C2C010000616161"))) << stream.Hex().left(20).toStdString();
  }
}

struct TElementCase {
  const char* name;
  std::function<std::unique_ptr<TrpView>()> make;
  // One case: a label for the test name, a factory for the object, and the attribute values
  // expected in its element.
  std::vector<std::pair<const char*, const char*>> attributes; // name, value; a null value: absent
};

// Inherits the XmlWriter fixture, so the parameterised cases also run under the Slovak locale.
class Elements : public XmlWriter, public ::testing::WithParamInterface<TElementCase> {};

TEST_P(Elements, CarryTheirAttributes) {
  std::unique_ptr<TrpView> object = GetParam().make();
  const QString element = Element(*object);
  for (const auto& [name, value] : GetParam().attributes) {
    if (value)
      EXPECT_EQ(Attribute(element, QLatin1String(name)), QString::fromUtf8(value))
          << name << " in " << element.toStdString();
    else
      EXPECT_FALSE(element.contains(QLatin1Char(' ') + QLatin1String(name) + QLatin1Char('='))) << name;
  }
}

// Every memo case shares a name and bounds; `more` may be empty, and then only the frame differs.
std::unique_ptr<TrpView> Memo(quint16 frame, std::function<void(TrpMemoView&)> more = {}) {
  auto memo = std::make_unique<TrpMemoView>();
  memo->Name = F("Memo1");
  memo->SetBounds(10, 20, 100, 18);
  // The frame bits are renumbered on writing. The cases expect 4 to be written as 1, 2 as 8, and
  // 15 (all four lines) to stay 15.
  memo->FrameTyp = frame;
  if (more) more(*memo);
  return memo;
}

// Every band gets the same name and bounds, with Top 40. The cases expect type 4 with flags
// 64|16|32 to write ReprintOnNewPage and no PrintOnFirstPage, and type 5 with 1|8 to write
// Stretched, AllowSplit and False for both PrintOn flags.
std::unique_ptr<TrpView> Band(int type, quint16 flags) {
  auto band = std::make_unique<TrpBandView>();
  band->SetBandType(type);
  band->Name = F("Band1");
  band->Flags = flags;
  band->SetBounds(0, 40, 700, 20);
  return band;
}

// The last argument names each generated test after its case label.
INSTANTIATE_TEST_SUITE_P(
    XmlWriter, Elements,
    ::testing::Values(
        TElementCase{
            "allFrameLines", [] { return Memo(15); }, {{"Frame.Typ", "15"}, {"Left", "10"}, {"Name", "Memo1"}}},
        TElementCase{"leftLineOnly", [] { return Memo(4); }, {{"Frame.Typ", "1"}}},
        TElementCase{"bottomLineOnly", [] { return Memo(2); }, {{"Frame.Typ", "8"}}},
        TElementCase{"tagWithQuotesAndBreaks",
                     [] { return Memo(0, [](TrpMemoView& m) { m.Tag = F("a \"b\"\r\nc"); }); },
                     {{"TagStr", "a \"b\"\r\nc"}}},
        TElementCase{"textObject",
                     [] {
                       return Memo(0, [](TrpMemoView& m) {
                         // Expected as StretchMode smMaxHeight and HideZeros True, with WordWrap
                         // False and no AutoWidth attribute.
                         m.Flags = mfStretched | mfHideZeros;
                         // Size 10 is expected as Font.Height -13, and bold plus underline as
                         // Font.Style 5.
                         m.Font.Size = 10;
                         m.Font.Style.Bold = true;
                         m.Font.Style.Underline = true;
                         // The combined value 15 is expected to come out as HAlign 3, VAlign 2 and
                         // Rotation 90.
                         m.Alignment = 3 | 8 | 4;
                         m.BandAlign = 7;
                         // The lines are joined with CRLF, and a CRLF also follows the last one.
                         m.Memo = QStringList{F("[Members.\"NAME\"]"), F("riadok")};
                         // The top byte picks the kind (1 is fkNumeric here, 2 fkDateTime and 4
                         // fkBoolean in the cases below) and the low byte is the decimal
                         // separator. This code is expected to give FormatStr %2.2f.
                         m.DisplayFormatCode = (1 << 24) | (1 << 16) | (2 << 8) | ',';
                       });
                     },
                     {{"StretchMode", "smMaxHeight"},
                      {"WordWrap", "False"},
                      {"HideZeros", "True"},
                      {"AutoWidth", nullptr},
                      {"Font.Name", "Arial"},
                      {"Font.Height", "-13"},
                      {"Font.Style", "5"},
                      {"HAlign", "3"},
                      {"VAlign", "2"},
                      {"Rotation", "90"},
                      {"Align", "4"},
                      {"Memo.text", "[Members.\"NAME\"]\r\nriadok\r\n"},
                      {"DisplayFormat.Kind", "fkNumeric"},
                      {"DisplayFormat.DecimalSeparator", ","},
                      {"DisplayFormat.FormatStr", "%2.2f"},
                      {"Highlight.Condition", nullptr}}},
        TElementCase{"dateFormatOwnText",
                     [] {
                       return Memo(0, [](TrpMemoView& m) {
                         // With kind 2 and DisplayFormatText set, that text becomes FormatStr as
                         // written.
                         m.DisplayFormatCode = (2 << 24) | (4 << 16);
                         m.DisplayFormatText = F("d.m.yyyy");
                       });
                     },
                     {{"DisplayFormat.Kind", "fkDateTime"}, {"DisplayFormat.FormatStr", "d.m.yyyy"}}},
        TElementCase{"yesNoFormat",
                     [] { return Memo(0, [](TrpMemoView& m) { m.DisplayFormatCode = (4 << 24) | (1 << 16); }); },
                     {{"DisplayFormat.Kind", "fkBoolean"}, {"DisplayFormat.FormatStr", "Nie;Ano"}}},
        TElementCase{"repeatedHeaderOnce",
                     [] { return Band(4, 64 | 16 | 32); },
                     {{"ReprintOnNewPage", "True"}, {"PrintOnFirstPage", nullptr}, {"Top", "40"}, {"Columns", "1"}}},
        TElementCase{"bandFlags",
                     [] { return Band(5, 1 | 8); },
                     {{"Stretched", "True"},
                      {"AllowSplit", "True"},
                      {"PrintOnFirstPage", "False"},
                      {"PrintOnLastPage", "False"},
                      {"Left", nullptr},
                      {"Color", nullptr}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XmlWriter, BandElementNamesAndCrossBandsWriteNothing) {
  const QStringList expected{F("TrpxReportTitle"),
                             F("TrpxReportSummary"),
                             F("TrpxPageHeader"),
                             F("TrpxPageFooter"),
                             F("TrpxHeader"),
                             F("TrpxMasterData"),
                             F("TrpxFooter"),
                             F("TrpxHeader"),
                             F("TrpxDetailData"),
                             F("TrpxFooter"),
                             F("TrpxHeader"),
                             F("TrpxSubDetailData"),
                             F("TrpxFooter"),
                             F("TrpxOverlay"),
                             F("TrpxColumnHeader"),
                             F("TrpxColumnFooter"),
                             F("TrpxGroupHeader"),
                             F("TrpxGroupFooter"),
                             QString(),
                             QString(),
                             QString(),
                             F("TrpxChild"),
                             QString()};
  // Covers every type from 0 to 22; types 18, 19, 20 and 22 are expected to write no element at
  // all, so their entries are empty.
  for (int type = 0; type <= 22; ++type) {
    const QString element = Element(*Band(type, 0));
    // The first space-separated token minus the leading "<" is the element name; an empty element
    // gives an empty string.
    EXPECT_EQ(element.section(QLatin1Char(' '), 0, 0).mid(1), expected[type]) << type;
  }
  report.Pages.GetPage(0)->Add(Band(19, 0));
  const QStringList lines = Lines();
  // With a child the page is no longer self-closing, yet its closing tag follows at once because
  // type 19 wrote nothing.
  EXPECT_EQ(lines[3], F("</TrpxReportPage>")) << "a page with only a cross band lists no element";
}

// A template whose names, font, text and tag hold Slovak letters, a quote,
// "&" and "<" is a well-formed UTF-8 document that gives the texts back.
TEST_F(XmlWriter, SlovakLettersAndMarkupCharactersStayWellFormed) {
  const QString odd = F("Žltý kôň \"&<>\" ľ");
  report.Info.Name = odd;
  report.Info.Author = F("Ján Šťastný");
  Add(Memo(15, [&](TrpMemoView& m) {
    m.Name = F("Čísla");
    m.Font.Name = F("Písmo \"&<");
    m.Memo = QStringList{odd};
    m.Tag = odd;
  }));
  // The temporary folder and the saved file are removed when dir goes out of scope.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(F("zostava.rp3"));
  report.SaveAsXmlFile(file);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  QXmlStreamReader reader(&written);
  QStringList values;
  // Every attribute value of every element is collected; the reader unescapes quotes, "&" and "<"
  // on the way.
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement())
      for (const QXmlStreamAttribute& a : reader.attributes())
        values.append(a.value().toString());
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  // The memo text comes back with the CRLF that ends each of its lines.
  for (const QString& text : QStringList{odd, F("Ján Šťastný"), F("Čísla"), F("Písmo \"&<"), odd + F("\r\n")})
    EXPECT_TRUE(values.contains(text)) << text.toStdString();
  // The skip comes after the reader checks, so those results stand when xmllint is absent.
  if (QStandardPaths::findExecutable(F("xmllint")).isEmpty()) GTEST_SKIP() << "xmllint is not installed";
  QProcess lint;
  lint.start(F("xmllint"), {F("--noout"), written.fileName()});
  ASSERT_TRUE(lint.waitForFinished());
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(XmlWriter, UnwritableFileRaisesAndWritesNothing) {
  // The folder does not exist, so the file cannot be created and the save is expected to throw.
  EXPECT_THROW(report.SaveAsXmlFile(F("/nonexistent-folder/zostava.rpf")), Exception);
}

} // namespace
