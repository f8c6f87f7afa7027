/*
 * These tests cover loading and saving report templates through TrpReport. Hand-written byte
 * layouts of versions 21 to 25 must load into the expected page, object, dictionary and report
 * information. A report holding every object kind must round-trip byte for byte through streams
 * and template files. Truncated, malformed, oversized, circular, overfull or password-guarded
 * input must be refused with the expected message, or none, and leave one empty page; over-long
 * texts open cut short. The layout helpers write sections in the order the loader reads them:
 * header, page records tagged 255, object records, the dictionary tagged 254 and the information
 * tagged 252.
 */
#include "ReportFixture.h"
#include "core/CodePage1250.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpSubReportView.h"
#include "tests/reports/engine/EarlierTemplates.h"
#include "tests/support/ThreadCpuTime.h"
#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <climits>

namespace {

// Writes the byte layouts of a given template version by hand.
class LayoutWriter {
public:
  // Every helper appends little-endian values to w; v picks which text encoding the version uses.
  explicit LayoutWriter(int version) : v(version) {}
  void Byte(int b) { w.WriteByte(quint8(b)); }
  void Word(int x) { w.WriteUInt16(quint16(x)); }
  void Int(qint32 x) { w.WriteInt32(x); }
  void Str(const QString& s) {
    // From version 23 on, texts go through the engine's own string writer. Older versions store
    // CP1250 bytes ended by a zero byte.
    if (v >= 23) return rpWriteString(w, s);
    w.WriteBytes(Cp1250::Encode(s));
    Byte(0);
  }
  void Lines(const QStringList& lines) {
    // Older versions end each line with byte 13 and the whole list with a zero byte.
    if (v >= 23) return rpWriteMemo(w, lines);
    for (const QString& l : lines) {
      w.WriteBytes(Cp1250::Encode(l));
      Byte(13);
    }
    Byte(0);
  }
  void Counted(const QString& s) {
    // The length word counts characters, which matches the byte count only because CP1250 encodes
    // each character in one byte.
    Word(int(s.size()));
    w.WriteBytes(Cp1250::Encode(s));
  }
  // This reserves four zero bytes for an end position and returns their offset, so PatchEnd can
  // fill it in once the record is written.
  qsizetype EndField() {
    const qsizetype at = w.Size();
    Int(0);
    return at;
  }
  // The stored end is the stream size at the time of the call, so it must run right after the
  // record it closes.
  void PatchEnd(qsizetype at) { w.PatchUInt32(at, quint32(w.Size())); }

  const int v;
  TBinaryWriter w;
};

// One report page with every field set away from its default.
void PageRecord(LayoutWriter& o) {
  // From version 23 on, each page record opens with -1, followed by paper 9 at 2100 by 2970 and
  // margins 10, 20, 30 and 40.
  if (o.v >= 23) o.Int(-1);
  o.Int(9);
  o.Int(2100);
  o.Int(2970);
  for (int m : {10, 20, 30, 40})
    o.Int(m);
  o.Byte(1); // landscape
  // Versions before 23 carry six filler bytes here, which the loader must skip.
  if (o.v < 23)
    for (int i = 0; i < 6; ++i)
      o.Byte(0xAA);
  // Only versions after 23 store a bin. For 21 to 23 the test expects the bin to read back as
  // 65535.
  if (o.v > 23) o.Int(7); // bin
  o.Word(0xFFFF);         // print to previous page
  o.Word(0);              // margins off
  o.Int(2);
  o.Int(5);
  // Version 24 added the page name, caption, border and script. For older versions the test
  // expects Page1, Form, no script and border style 3.
  if (o.v < 24) return;
  o.Byte(0);
  o.Str(QStringLiteral("Hlavná"));
  o.Byte(1); // sizeable as stored by old designers
  o.Str(QStringLiteral("Formulár"));
  o.Int(0xFF);
  for (int b : {1, 2, 3, 4})
    o.Int(b);
  o.Byte(1);
  o.Lines({QStringLiteral("Page script")});
}

// A text object with every field set away from its default.
void MemoRecord(LayoutWriter& o) {
  // From version 23 on, the object's name comes first. Older records have none, and the loader
  // must generate Memo1.
  if (o.v >= 23) o.Str(QStringLiteral("Suma"));
  if (o.v > 23) {
    o.Byte(2);
    o.Byte(0);
  }
  for (int x : {10, 20, 300, 40})
    o.Int(x);
  // The frame width is stored in thousandths, so 1500 reads back as 1.5.
  o.Word(0x10); // TextOnly, no WordWrap
  o.Word(15);
  o.Int(1500); // frame width 1.5
  o.Int(0xFF);
  o.Word(1);
  o.Int(0xFFFFFF);
  o.Int(0x0102022C);
  o.Str(QStringLiteral("#,##0.00"));
  o.Lines({QStringLiteral("[Rok]"), QStringLiteral("Spolu")});
  // Script and visibility arrive with version 23, so older versions load visible with no script.
  if (o.v > 22) {
    o.Lines({QStringLiteral("Suma.Visible = 1")});
    o.Word(0); // hidden
  }
  // For versions after 23 the test expects restrictions 3, gap 7 and band alignment 5 from these
  // fields. Older versions keep gap 2, restrictions 0 and alignment 0.
  if (o.v > 23) {
    o.Word(3);
    o.Str(QStringLiteral("[Rok]"));
    o.Int(7);
    o.Int(8);
    o.Byte(5);
  }
  o.Str(QStringLiteral("Tahoma"));
  o.Int(12);
  o.Word(2);
  o.Int(0x800000);
  o.Int(2);
  // All versions write charset 238, but the test expects 238 back only from version 23 on; 21 and
  // 22 load 1.
  o.Word(238);
  o.Word(1);
  o.Int(0xFF);
  o.Int(0xFFFF);
  o.Str(QStringLiteral("[Rok] > 2000"));
  // These later fields give the line spacing of 4 the test expects from version 24 on. Older
  // versions keep 2.
  if (o.v > 23) {
    o.Int(4);
    o.Int(1);
  }
}

void CurrentDictionary(LayoutWriter& o) {
  // A count of two name and value pairs follows the 0xFFFE mark. A name with a leading space and
  // an empty value opens a category, so Rok is expected under Nastavenia.
  o.Word(0xFFFE);
  o.Int(2);
  rpWriteString(o.w, QStringLiteral(" Nastavenia"));
  rpWriteString(o.w, QString());
  rpWriteString(o.w, QStringLiteral("Rok"));
  rpWriteString(o.w, QStringLiteral("'2026'"));
  o.Int(0);
  o.Int(0);
}

// The dictionary block of the earliest designers: typed entries, then the names.
void OldestDictionary(LayoutWriter& o) {
  // The single typed entry and the three length-prefixed names precede a memo of names. In that
  // memo the indented " Rok" is expected to be listed under Nastavenia.
  o.Int(1);
  o.Byte(0);
  o.Int(0);
  for (const char* text : {"", "", "Rok"}) {
    o.Byte(int(strlen(text)));
    o.w.WriteBytes(QByteArray(text));
  }
  rpWriteMemo(o.w, {QStringLiteral("Nastavenia"), QStringLiteral(" Rok")});
}

QByteArray TemplateOfVersion(int version) {
  LayoutWriter o(version);
  // Both words after the version byte are zero, and the one-character text QChar(1) stands for the
  // virtual printer. Byte 255 then opens the single page record.
  if (version > 21) o.Byte(version); // version 21 files start with the pages section
  o.Word(0);
  o.Word(0xFFFF);
  o.Str(QString(QChar(1)));
  o.Byte(255);
  PageRecord(o);
  o.Byte(0);
  o.Byte(0);
  // Only version 24 and later close the object record with an end position, patched once the memo
  // is written.
  const qsizetype end = version >= 24 ? o.EndField() : -1;
  MemoRecord(o);
  if (end >= 0) o.PatchEnd(end);
  o.Byte(254);
  version == 21 ? OldestDictionary(o) : CurrentDictionary(o);
  if (version == 21) return o.w.TakeData();
  // Tag 252 opens the information section: seven counted texts, the password as hexadecimal text
  // ("414243" is expected to load as ABC), two bytes and two doubles. Version 21 ends before this
  // section, so its name and password stay empty.
  o.Byte(252);
  for (const char* text : {"Poznámka", "Zoznam", "Autor", "1", "2", "3", "4"})
    o.Counted(QString::fromUtf8(text));
  o.Counted(QStringLiteral("414243"));
  o.Byte(88);
  o.Byte(0);
  o.w.WriteDouble(46000.5);
  o.w.WriteDouble(46001.25);
  return o.w.TakeData();
}

// What one template version must load into. bin and the page fields cover what older versions
// cannot store.
struct VersionCase {
  int version;
  QString objectName;
  QStringList script;
  bool visible;
  int gapX, restrictions, bandAlign, lineSpacing, charset;
  quint16 flags;
  // page
  int bin;
  QString pageName, caption;
  QStringList pageScript;
};

class TemplateVersions : public ReportFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(TemplateVersions, LoadIntoTheExpectedObjects) {
  const VersionCase& c = GetParam();
  TrpReport report;
  report.LoadFromStream(TemplateOfVersion(c.version), true);
  ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(report.Pages.Count(), 1);
  const TrpPage* page = report.Pages.GetPage(0);
  EXPECT_EQ(page->PaperSize, 9);
  EXPECT_EQ(page->PaperWidth, 2970) << "A4 turned by the landscape orientation";
  EXPECT_EQ(page->Orientation, 1);
  EXPECT_EQ((QList<int>{page->LeftMargin, page->TopMargin, page->RightMargin, page->BottomMargin}),
            (QList<int>{10, 20, 30, 40}));
  EXPECT_TRUE(page->PrintToPrevPage);
  EXPECT_FALSE(page->UseMargins);
  EXPECT_EQ(page->ColumnCount, 2);
  EXPECT_EQ(page->ColumnGap, 5);
  EXPECT_EQ(page->Bin, c.bin);
  EXPECT_EQ(page->Name, c.pageName);
  EXPECT_EQ(page->Caption, c.caption);
  EXPECT_EQ(page->Script, c.pageScript);
  // The border byte written from version 24 on gives style 2; older versions keep 3.
  EXPECT_EQ(page->BorderStyle, c.version >= 24 ? 2 : 3);

  ASSERT_EQ(page->Count(), 1);
  const auto* memo = dynamic_cast<const TrpMemoView*>(page->GetObject(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Name, c.objectName);
  EXPECT_EQ(QRect(memo->Left, memo->Top, memo->Width, memo->Height), QRect(10, 20, 300, 40));
  EXPECT_EQ(memo->FrameTyp, 15);
  EXPECT_FLOAT_EQ(memo->FrameWidth, 1.5f);
  EXPECT_EQ(memo->DisplayFormatText, QStringLiteral("#,##0.00"));
  EXPECT_EQ(memo->Memo, (QStringList{QStringLiteral("[Rok]"), QStringLiteral("Spolu")}));
  EXPECT_EQ(memo->Script, c.script);
  EXPECT_EQ(memo->Visible, c.visible);
  EXPECT_EQ(memo->GapX, c.gapX);
  EXPECT_EQ(memo->Restrictions, c.restrictions);
  EXPECT_EQ(memo->BandAlign, c.bandAlign);
  EXPECT_EQ(memo->Font.Name, QStringLiteral("Tahoma"));
  EXPECT_EQ(memo->Font.Charset, c.charset);
  EXPECT_EQ(memo->HighlightCondition, QStringLiteral("[Rok] > 2000"));
  EXPECT_EQ(memo->LineSpacing, c.lineSpacing);
  EXPECT_EQ(memo->Flags, c.flags);

  EXPECT_EQ(report.Dictionary.ListVariablesOfCategory(QStringLiteral("Nastavenia")),
            QStringList{QStringLiteral("Rok")});
  EXPECT_EQ(report.Info.Name, c.version == 21 ? QString() : QStringLiteral("Zoznam"));
  EXPECT_EQ(report.Info.Password, c.version == 21 ? QString() : QStringLiteral("ABC"));
  // A template naming the virtual printer leaves the virtual printer selected.
  EXPECT_TRUE(rpPrinter().IsVirtual());
}

const QStringList kScript{QStringLiteral("Suma.Visible = 1")};
const QStringList kPageScript{QStringLiteral("Page script")};
const QString kPage1 = QStringLiteral("Page1"), kForm = QStringLiteral("Form");

// Each case is named after its version, such as v21, so a failure points at the layout.
INSTANTIATE_TEST_SUITE_P(
    Report, TemplateVersions,
    ::testing::Values(
        // name generated, no script, visibility, tag, gaps, alignment or spacing; WordWrap switched on
        VersionCase{21, QStringLiteral("Memo1"), {}, true, 2, 0, 0, 2, 1, 0x12, 65535, kPage1, kForm, {}},
        VersionCase{22, QStringLiteral("Memo1"), {}, true, 2, 0, 0, 2, 1, 0x10, 65535, kPage1, kForm, {}},
        VersionCase{23, QStringLiteral("Suma"), kScript, false, 2, 0, 0, 2, 238, 0x10, 65535, kPage1, kForm, {}},
        VersionCase{24, QStringLiteral("Suma"), kScript, false, 7, 3, 5, 4, 238, 0x10, 7, QStringLiteral("Hlavná"),
                    QStringLiteral("Formulár"), kPageScript},
        VersionCase{25, QStringLiteral("Suma"), kScript, false, 7, 3, 5, 4, 238, 0x10, 7, QStringLiteral("Hlavná"),
                    QStringLiteral("Formulár"), kPageScript}),
    [](const auto& info) { return "v" + std::to_string(info.param.version); });

// A report with every built-in object kind, an add-in object, and a dialog page with a control.
class ReportFiles : public ReportFixture {
protected:
  ReportFiles() {
    // A fixed clock, copied into each report a test compares, keeps two saves of the same report
    // equal byte for byte.
    report.Now = [] { return 46100.75; };
    Fill(report);
  }

  static void Fill(TrpReport& r) {
    r.DoublePassReport = true;
    r.Info.Name = QStringLiteral("Zoznam členov");
    r.Info.Author = QStringLiteral("Ľubo");
    r.Info.Created = 46000.5;
    TrpPage* page = r.Pages.GetPage(0);
    page->Name = QStringLiteral("Page1");
    page->Script = {QStringLiteral("Page1.Visible = 1")};
    auto band = std::make_unique<TrpBandView>();
    band->Name = QStringLiteral("MasterData1");
    band->SetBandType(5);
    band->DisplayFormatText = QStringLiteral("MASTER");
    band->Columns = 2;
    band->Master = QStringLiteral("x");
    page->Add(std::move(band));
    // The widths range from 0.005 to 15, to check that each survives being stored and read back.
    const float widths[] = {0.1f, 0.5f, 1.5f, 10.0f, 15.0f, 0.005f};
    for (int i = 0; i < 6; ++i) {
      auto memo = std::make_unique<TrpMemoView>();
      memo->Name = QStringLiteral("Memo%1").arg(i + 1);
      memo->SetBounds(10 * i, 20, 100, 18);
      memo->FrameWidth = widths[i];
      memo->Memo = {QStringLiteral("[MASTER.\"MENO\"]"), QStringLiteral("Čriepok")};
      memo->Script = {QStringLiteral("Memo1.Hide")};
      memo->Tag = QStringLiteral("[Rok]");
      memo->HighlightCondition = QStringLiteral("1 = 1");
      page->Add(std::move(memo));
    }
    auto picture = std::make_unique<TrpPictureView>();
    picture->Name = QStringLiteral("Logo");
    // A 3 by 2 red image saved as BMP gives the picture real data, whose "BM" start another test
    // looks for.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    picture->Picture.Load(1, bmp);
    picture->BlobType = 1;
    page->Add(std::move(picture));
    auto line = std::make_unique<TrpLineView>();
    line->Name = QStringLiteral("Line1");
    line->FrameStyle = 5;
    page->Add(std::move(line));
    auto sub = std::make_unique<TrpSubReportView>();
    sub->Name = QStringLiteral("SubReport1");
    sub->SubPage = 1;
    page->Add(std::move(sub));
    // The shape and the edit control come from the classes the fixture registers, so their records
    // carry an add-in class name.
    auto shape = rpNewObjectOfType(10, QStringLiteral("TrpShapeView"));
    shape->Name = QStringLiteral("Shape1");
    static_cast<TestShapeView*>(shape.get())->Shape = 3;
    page->Add(std::move(shape));

    TrpPage* dialog = r.Pages.Add();
    dialog->PageType = 1;
    dialog->Name = QStringLiteral("Page2");
    dialog->Caption = QStringLiteral("Výber");
    dialog->Position = 0;
    auto edit = rpNewObjectOfType(10, QStringLiteral("TrpEditControl"));
    edit->Name = QStringLiteral("Edit1");
    static_cast<TestEditControl*>(edit.get())->Text = QStringLiteral("2026");
    dialog->Add(std::move(edit));

    // The leading space makes " Nastavenia" a category, as in CurrentDictionary.
    r.Dictionary.Variables.SetVariable(QStringLiteral(" Nastavenia"), QString());
    r.Dictionary.Variables.SetVariable(QStringLiteral("Rok"), QStringLiteral("'2026'"));
    r.Dictionary.FieldAliases.SetVariable(QStringLiteral("ib1"), QStringLiteral("MASTER"));
    r.Dictionary.BandSourceAliases.SetVariable(QStringLiteral("rpDataset1"), QStringLiteral("Členovia"));
  }

  // The object of the name on any page, as its class.
  template <class T> static T* Object(const TrpReport& r, const char* name) {
    // Returns null when no object has the name or it is not a T.
    return dynamic_cast<T*>(r.FindObject(QLatin1String(name)));
  }

  TrpReport report;
};

TEST_F(ReportFiles, TemplateStreamRoundTripsByteForByte) {
  // Loading with the second argument false and saving again must give exactly the bytes first
  // written.
  const QByteArray written = report.SaveToStream();
  TrpReport copy;
  copy.Now = report.Now;
  copy.LoadFromStream(written, false);
  ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(copy.SaveToStream().toHex(), written.toHex());

  ASSERT_EQ(copy.Pages.Count(), 2);
  EXPECT_EQ(copy.Pages.GetPage(1)->PageType, 1);
  EXPECT_EQ(copy.Pages.GetPage(1)->Caption, QStringLiteral("Výber"));
  EXPECT_TRUE(copy.DoublePassReport);
  EXPECT_EQ(copy.Info, report.Info);
  const float widths[] = {0.1f, 0.5f, 1.5f, 10.0f, 15.0f, 0.005f};
  for (int i = 0; i < 6; ++i)
    EXPECT_FLOAT_EQ(Object<TrpMemoView>(copy, QStringLiteral("Memo%1").arg(i + 1).toLatin1().constData())->FrameWidth,
                    widths[i]);
  EXPECT_EQ(Object<TrpBandView>(copy, "MasterData1")->Master, QStringLiteral("x"));
  EXPECT_EQ(Object<TrpSubReportView>(copy, "SubReport1")->SubPage, 1);
  EXPECT_EQ(Object<TrpPictureView>(copy, "Logo")->Picture.Image().size(), QSize(3, 2));
  EXPECT_EQ(Object<TestShapeView>(copy, "Shape1")->Shape, 3);
  EXPECT_EQ(Object<TestEditControl>(copy, "Edit1")->Text, QStringLiteral("2026"));
  EXPECT_EQ(copy.Dictionary.BandSourceAliases.GetVariable(QStringLiteral("rpDataset1")).toString(),
            QStringLiteral("Členovia"));
}

TEST_F(ReportFiles, VirtualPrinterAndEmptyPasswordAreStoredShort) {
  const QByteArray bytes = report.SaveToStream();
  // Bytes 1 to 4 hold the two flag words, and the printer text begins at byte 5.
  EXPECT_EQ(bytes.mid(5, 4), QByteArray("\x01\x00\x01\x00", 4)) << "the one-byte text 1 after the two flags";
  // The last 20 bytes are the password length word, then 0x58 and 0, then two eight-byte doubles.
  // An empty password shows as length 0 with no text.
  EXPECT_EQ(bytes.mid(bytes.size() - 20, 4), QByteArray("\x00\x00\x58\x00", 4)) << "no hexadecimal text";
  report.Info.Password = QStringLiteral("Ab");
  // The password "Ab" is stored as its length word 4 and then the hexadecimal text 4162, which
  // moves it to 24 bytes from the end.
  EXPECT_EQ(report.SaveToStream().right(24).left(6), QByteArray("\x04\x00"
                                                                "4162",
                                                                6));
}

TEST_F(ReportFiles, TemplateFileWithDescriptionRoundTrips) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("a.rpt")), second = dir.filePath(QStringLiteral("b.rpt"));
  const QStringList description{QStringLiteral("Zoznam členov"), QStringLiteral("na šírku")};
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(qRgb(0, 128, 255));
  report.WriteTemplateFile(first, description, picture);

  TrpReport other;
  other.Now = report.Now;
  // The untouched report's bytes, used to prove that reading only the description and picture
  // leaves the pages alone.
  const QByteArray before = other.SaveToStream();
  QStringList readDescription;
  QImage readPicture(1, 1, QImage::Format_RGB32);
  ASSERT_TRUE(other.ReadTemplateFile(first, &readDescription, false, &readPicture));
  EXPECT_EQ(readDescription, description);
  EXPECT_EQ(readPicture.convertToFormat(QImage::Format_RGB32), picture);
  EXPECT_EQ(other.SaveToStream(), before) << "without the load flag the pages stay";

  // With the load flag the pages are read too. Writing them again must reproduce the first file
  // exactly.
  ASSERT_TRUE(other.ReadTemplateFile(first, nullptr, true, nullptr));
  ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  other.WriteTemplateFile(second, description, picture);
  QFile a(first), b(second);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll().toHex(), a.readAll().toHex());

  // A file written with a null image must read back as a null picture, even into an image that
  // held one.
  other.WriteTemplateFile(second, description, QImage());
  ASSERT_TRUE(other.ReadTemplateFile(second, &readDescription, false, &readPicture));
  EXPECT_TRUE(readPicture.isNull()) << "a file without a picture empties the given one";

  QFile cut(second);
  // Cutting the last 40 bytes must fail the read with one message naming the file, and leave one
  // empty page.
  ASSERT_TRUE(cut.resize(cut.size() - 40)); // inside the pages section
  EXPECT_FALSE(other.ReadTemplateFile(second, nullptr, true, nullptr));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(
      QStringLiteral("Chyba: Súbor šablóny „%1“ nie je celý: ").arg(QFileInfo(second).fileName())))
      << messages[0].toStdString();
  ASSERT_EQ(other.Pages.Count(), 1);
  EXPECT_EQ(other.Pages.GetPage(0)->Count(), 0);
}

// kept tells whether the guarded template is expected to load, and asked how many times the
// password prompt should appear.
struct PasswordCase {
  const char* name;
  bool fromFile;
  QString typed;
  bool confirm;
  int asked;
  bool kept;
};

class TemplatePassword : public ReportFiles, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(TemplatePassword, GuardsTheTemplate) {
  const PasswordCase& c = GetParam();
  report.Info.Password = QStringLiteral("Tajné1");
  report.Info.AskPassword = true;
  const QByteArray bytes = report.SaveToStream();
  typedPassword = c.typed;
  confirmPassword = c.confirm;
  TrpReport loaded;
  loaded.FileName = QStringLiteral("zoznam.rpf");
  loaded.LoadFromStream(bytes, c.fromFile);
  EXPECT_EQ(passwordAsked, c.asked);
  if (c.kept) {
    EXPECT_EQ(loaded.Pages.Count(), 2);
    EXPECT_EQ(loaded.Info.Password, QStringLiteral("Tajné1"));
    EXPECT_EQ(loaded.FileName, QStringLiteral("zoznam.rpf"));
  } else {
    ASSERT_EQ(loaded.Pages.Count(), 1);
    EXPECT_EQ(loaded.Pages.GetPage(0)->Count(), 0);
    // A refused template resets the file name to Bezmena and the report information to its
    // defaults.
    EXPECT_EQ(loaded.FileName, QStringLiteral("Bezmena"));
    EXPECT_EQ(loaded.Info, TrpReportInfo{});
  }
}

// The password compare is case sensitive, and cancelling refuses even the right password. A load
// with fromFile false asks nothing and keeps the template.
INSTANTIATE_TEST_SUITE_P(Report, TemplatePassword,
                         ::testing::Values(PasswordCase{"right", true, QStringLiteral("Tajné1"), true, 1, true},
                                           PasswordCase{"otherCase", true, QStringLiteral("tajné1"), true, 1, false},
                                           PasswordCase{"cancelled", true, QStringLiteral("Tajné1"), false, 1, false},
                                           PasswordCase{"restoredFromMemory", false, QString(), false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bad input: the message, one empty page, nothing else.
struct BadCase {
  const char* name;
  std::function<QByteArray(const QByteArray& good)> make;
};

class BadTemplates : public ReportFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadTemplates, GiveTheMessageAndOneEmptyPage) {
  const QByteArray bad = GetParam().make(report.SaveToStream());
  TrpReport loaded;
  loaded.LoadFromStream(bad, true);
  // Every kind of bad input gives the same single message, and the fresh report keeps one empty
  // page.
  EXPECT_EQ(messages, QStringList{QStringLiteral("Chyba: Nepodporovaný RPF formát")});
  ASSERT_EQ(loaded.Pages.Count(), 1);
  EXPECT_EQ(loaded.Pages.GetPage(0)->Count(), 0);
}

// Position of the first object record's end field in a saved template.
qsizetype FirstEndField(const QByteArray& good) {
  // In a saved template the object name is preceded by its two-byte length. The four bytes before
  // that are the object's end position.
  const qsizetype name = good.indexOf("MasterData1");
  return name - 2 - 4; // the length word of the name, then back over the end field
}

// A fixed seed makes each random case the same on every run. Only the first byte is set, to
// version 25, so the parser gets past the version check.
QByteArray RandomBytes(quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(4096, 0);
  for (char& b : bytes)
    b = char(random.bounded(256));
  bytes[0] = char(25); // a version this reader accepts, so the body is parsed
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Report, BadTemplates,
    ::testing::Values(BadCase{"truncatedInObjects", [](const QByteArray& g) { return g.left(g.indexOf("Memo3")); }},
                      BadCase{"truncatedInInformation", [](const QByteArray& g) { return g.chopped(3); }},
                      BadCase{"endPositionPastTheStream",
                              [](const QByteArray& g) {
                                QByteArray b = g;
                                // The end position points 100 bytes past the stream, and the test
                                // expects that to be refused.
                                qToLittleEndian<quint32>(quint32(g.size() + 100), b.data() + FirstEndField(g));
                                return b;
                              }},
                      BadCase{"endPositionBackwards",
                              [](const QByteArray& g) {
                                QByteArray b = g;
                                // Position 5 lies inside the header, before the record itself, and
                                // the test expects that to be refused too.
                                qToLittleEndian<quint32>(5, b.data() + FirstEndField(g));
                                return b;
                              }},
                      BadCase{"stringLongerThanTheFile",
                              [](const QByteArray& g) {
                                QByteArray b = g;
                                // The printer text's length word becomes 65535, far beyond what
                                // the 4-byte text holds.
                                b[5] = char(0xFF); // the printer name's length word
                                b[6] = char(0xFF);
                                return b;
                              }},
                      BadCase{"unknownSectionTag",
                              [](const QByteArray& g) { return QByteArray(g.left(9) + char(100) + g.mid(9)); }},
                      BadCase{"random1", [](const QByteArray&) { return RandomBytes(1); }},
                      BadCase{"random2", [](const QByteArray&) { return RandomBytes(2); }},
                      BadCase{"random3", [](const QByteArray&) { return RandomBytes(3); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A count or length beyond what a page holds would size a loop of billions
// (a frame per column in the designer, a column per record in a build): the
// template is refused with one message naming the object, at once, and the
// designer refuses to save it in the same words.
struct BeyondThePageCase {
  const char* name;
  std::function<void(TrpReport&)> damage;
  QString says; // the object, what it is and the value
};

class TemplateCountsBeyondThePage : public ReportFiles, public ::testing::WithParamInterface<BeyondThePageCase> {};

TEST_P(TemplateCountsBeyondThePage, AreRefusedNamingTheObject) {
  const BeyondThePageCase& c = GetParam();
  // LimitRefusal must name the fault in exactly the words the loader's message ends with.
  c.damage(report);
  // What the designer holds every edit and Save to names it the same way.
  EXPECT_EQ(report.LimitRefusal(), c.says);
  report.FileName = QStringLiteral("/zostavy/Zoznam.rpf");
  const QByteArray damaged = report.SaveToStream();
  TrpReport loaded;
  loaded.FileName = report.FileName;
  const auto before = ThreadCpuTime();
  loaded.LoadFromStream(damaged, true);
  // Loading must stay under two seconds of this thread's CPU time, so the value is refused before
  // any loop it would size.
  EXPECT_LT(ThreadCpuTime() - before, std::chrono::seconds(2));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Chyba: Šablóna „Zoznam.rpf“ je poškodená a nedá sa otvoriť.\n\n")))
      << messages[0].toStdString();
  // The message names the file without its folder and ends with the object, its field and its
  // value.
  EXPECT_TRUE(messages[0].endsWith(c.says)) << messages[0].toStdString();
  ASSERT_EQ(loaded.Pages.Count(), 1);
  EXPECT_EQ(loaded.Pages.GetPage(0)->Count(), 0);
}

TrpBandView& Band(TrpReport& r) { return dynamic_cast<TrpBandView&>(*r.FindObject(QStringLiteral("MasterData1"))); }

// Report units are 3.6 per millimetre, so 1,000,000 is 277777.8 mm. Paper sizes are in tenths of a
// millimetre, so 50800 is 5080 mm. Column counts are bounded by the page's paper, 758 on A4 and
// 18325 on the wide custom paper. Positions, sizes, gaps and margins are held to ±18325.
INSTANTIATE_TEST_SUITE_P(
    Report, TemplateCountsBeyondThePage,
    ::testing::Values(
        BeyondThePageCase{"bandColumns", [](TrpReport& r) { Band(r).Columns = 0x7FFFFFFF; },
                          QStringLiteral("pás „MasterData1“: počet stĺpcov je 2147483647, musí byť od 0 do 758.")},
        BeyondThePageCase{"bandColumnsOfAWidePaper",
                          [](TrpReport& r) {
                            r.Pages.GetPage(0)->ApplyPaper(256, 50800, 2970, -1, 0);
                            Band(r).Columns = 20'000'000;
                          },
                          QStringLiteral("pás „MasterData1“: počet stĺpcov je 20000000, musí byť od 0 do 18325.")},
        BeyondThePageCase{"negativeBandColumns", [](TrpReport& r) { Band(r).Columns = -3; },
                          QStringLiteral("pás „MasterData1“: počet stĺpcov je -3, musí byť od 0 do 758.")},
        BeyondThePageCase{"bandColumnWidth", [](TrpReport& r) { Band(r).ColumnWidth = -2'000'000'000; },
                          QStringLiteral("pás „MasterData1“: šírka stĺpca je -2000000000 (-555555555,6 mm), musí byť "
                                         "od -18325 do 18325 (-5090,3 až 5090,3 mm).")},
        BeyondThePageCase{
            "bandColumnGap", [](TrpReport& r) { Band(r).ColumnGap = 1'000'000; },
            QStringLiteral("pás „MasterData1“: medzera medzi stĺpcami je 1000000 (277777,8 mm), musí byť od "
                           "-18325 do 18325 (-5090,3 až 5090,3 mm).")},
        BeyondThePageCase{"pageColumns", [](TrpReport& r) { r.Pages.GetPage(0)->ColumnCount = 0x7FFFFFFF; },
                          QStringLiteral("strana „Page1“: počet stĺpcov je 2147483647, musí byť od 0 do 758.")},
        BeyondThePageCase{
            "pageColumnGap", [](TrpReport& r) { r.Pages.GetPage(0)->ColumnGap = -0x7FFFFFFF; },
            QStringLiteral("strana „Page1“: medzera medzi stĺpcami je -2147483647 (-596523235,3 mm), musí "
                           "byť od -18325 do 18325 (-5090,3 až 5090,3 mm).")},
        BeyondThePageCase{"pageMargin", [](TrpReport& r) { r.Pages.GetPage(0)->LeftMargin = 40'000; },
                          QStringLiteral("strana „Page1“: okraj je 40000 (11111,1 mm), musí byť od -18325 do 18325 "
                                         "(-5090,3 až 5090,3 mm).")},
        BeyondThePageCase{
            "paperWidth",
            [](TrpReport& r) {
              TrpPage& page = *r.Pages.GetPage(0);
              page.PaperSize = 256;
              page.PaperWidth = 0x7FFFFFFF;
            },
            QStringLiteral("strana „Page1“: šírka papiera je 2147483647 (214748364,7 mm), musí byť od 0 do 50800 "
                           "(0 až 5080 mm).")},
        BeyondThePageCase{"negativePaperHeight",
                          [](TrpReport& r) {
                            TrpPage& page = *r.Pages.GetPage(0);
                            page.PaperSize = 256;
                            page.PaperHeight = -50;
                          },
                          QStringLiteral("strana „Page1“: výška papiera je -50 (-5 mm), musí byť od 0 do 50800 (0 až "
                                         "5080 mm).")},
        BeyondThePageCase{"textFarDown",
                          [](TrpReport& r) { r.FindObject(QStringLiteral("Memo2"))->Top = 1'000'000'000; },
                          QStringLiteral("objekt „Memo2“: horný okraj objektu je 1000000000 (277777777,8 mm), musí byť "
                                         "od -18325 do 18325 (-5090,3 až 5090,3 mm).")},
        BeyondThePageCase{"textFarLeft", [](TrpReport& r) { r.FindObject(QStringLiteral("Memo2"))->Left = INT_MIN; },
                          QStringLiteral("objekt „Memo2“: ľavý okraj objektu je -2147483648 (-596523235,6 mm), musí "
                                         "byť od -18325 do 18325 (-5090,3 až 5090,3 mm).")},
        BeyondThePageCase{"lineOfAPageAndAPixel",
                          [](TrpReport& r) { r.FindObject(QStringLiteral("Line1"))->Height = 18326; },
                          QStringLiteral("objekt „Line1“: výška objektu je 18326 (5090,6 mm), musí byť od -18325 do "
                                         "18325 (-5090,3 až 5090,3 mm).")},
        BeyondThePageCase{"pictureOfMostWidth",
                          [](TrpReport& r) { r.FindObject(QStringLiteral("Logo"))->Width = INT_MAX; },
                          QStringLiteral("objekt „Logo“: šírka objektu je 2147483647 (596523235,3 mm), musí byť od "
                                         "-18325 do 18325 (-5090,3 až 5090,3 mm).")}),
    [](const auto& info) { return std::string(info.param.name); });

// A text longer than the table holds, as an earlier version saved it (the
// build before the table saved and printed one of 1,110,239 characters), is
// held to its first 65,535 characters and told once, naming the object: the
// template opens and builds, and saved it opens again without a word. A
// text of 100 MB is held the same way, so neither the designer nor the
// preview ever wraps more than the table's length.
struct LongTextCase {
  const char* name;
  qint64 length;
  int lineWidth; // a record holds 65,535 lines at most
};

class LongTexts : public ReportFixture, public ::testing::WithParamInterface<LongTextCase> {};

TEST_P(LongTexts, AreHeldToTheTableAndTheTemplateOpens) {
  const auto [name, length, lineWidth] = GetParam();
  // kLongestText is the 65,535 characters the message names; a shorter text is expected back
  // whole.
  const qint64 held = qMin<qint64>(length, kLongestText);
  TrpReport loaded;
  loaded.FileName = QStringLiteral("/zostavy/Dlhy.rpf");
  const QByteArray saved = LongTextTemplate(length, lineWidth);
  const auto before = ThreadCpuTime();
  loaded.LoadFromStream(saved, true);
  // The build must succeed, and together with the load stay under 30 seconds of CPU time even for
  // the 100 MB text.
  ASSERT_TRUE(loaded.BuildPreparedPages());
  EXPECT_LT(ThreadCpuTime() - before, std::chrono::seconds(30)) << "a text held, never wrapped whole";
  const QStringList told{
      QStringLiteral("Chyba: Šablóna „Dlhy.rpf“ má text dlhší, než program drží, a otvára sa s ním skráteným na prvých "
                     "65535 znakov. Súbor šablóny zostáva, ako bol; až keď šablónu uložíte, uloží sa text skrátený.\n\n"
                     "objekt „Memo1“: dĺžka textu (znaky) je %1, musí byť od 0 do 65535.")
          .arg(length)};
  // The long-text message is expected only when the text was cut. At exactly the limit nothing is
  // said.
  EXPECT_EQ(messages, length > kLongestText ? told : QStringList());
  const TrpView* memo = loaded.FindObject(QStringLiteral("Memo1"));
  ASSERT_TRUE(memo);
  EXPECT_TRUE(loaded.FindObject(QStringLiteral("ReportTitle1")));
  EXPECT_EQ(memo->Memo, NumberedLines(held, lineWidth)) << "the text's first characters";
  ASSERT_EQ(loaded.EMFPages.Count(), 1);
  const TrpPage& page = loaded.EMFPages.LoadPageObjects(0);
  ASSERT_EQ(page.Count(), 1);
  // The prepared page holds the text's object, starting with the template's first numbered line.
  EXPECT_TRUE(page.GetObject(0)->Memo.value(0).startsWith(QStringLiteral("000001 Slovenský rybársky zväz")));

  messages.clear();
  TrpReport reopened;
  // The saved copy already holds the cut text, so reopening it must give no message and the same
  // lines.
  reopened.LoadFromStream(loaded.SaveToStream(), true);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(reopened.FindObject(QStringLiteral("Memo1")));
  EXPECT_EQ(reopened.FindObject(QStringLiteral("Memo1"))->Memo, memo->Memo);
}

INSTANTIATE_TEST_SUITE_P(Report, LongTexts,
                         ::testing::Values(LongTextCase{"atTheLimit", kLongestText, 99},
                                           LongTextCase{"onePastIt", kLongestText + 1, 99},
                                           LongTextCase{"asTheBuildBeforeTheTableSavedAndPrintedIt", 1'110'239, 99},
                                           LongTextCase{"ofAHundredMegabytes", 100'000'000, 65'000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Child bands that name one another, or a band naming itself, would print
// one another without end: a template file holding such a circle is refused
// naming it, as a build follows the names (the first object bearing one,
// without regard to case); chains that end are read as they are.
TEST_F(ReportFiles, ChildBandsInACircleAreRefusedNamingThem) {
  // Each case lists ChildBand links to plant, and the circle message expected from loading, if
  // any.
  const struct {
    const char* name;
    QList<std::pair<const char*, const char*>> links; // a band and the child band it names
    QString circle;                                   // empty: the template opens
  } cases[] = {
      {"a band naming itself", {{"Child1", "Child1"}}, QStringLiteral("„Child1“ → „Child1“")},
      {"two naming each other",
       {{"Child1", "Child2"}, {"Child2", "Child1"}},
       QStringLiteral("„Child1“ → „Child2“ → „Child1“")},
      {"a chain running into a circle, in another case",
       {{"MasterData1", "child1"}, {"Child1", "CHILD2"}, {"Child2", "Child3"}, {"Child3", "child2"}},
       QStringLiteral("„Child2“ → „Child3“ → „Child2“")},
      {"a chain that ends", {{"MasterData1", "Child1"}, {"Child1", "Child2"}, {"Child2", "Child3"}}, {}},
      {"a name no band bears ends the chain", {{"Child1", "Memo1"}, {"Child2", "Child1"}, {"Child3", "Nikto"}}, {}},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrpReport planted;
    Fill(planted);
    TrpPage* page = planted.Pages.GetPage(0);
    // Three child bands of type 21 are placed below the existing objects, for the links to name.
    for (int i = 1; i <= 3; ++i) {
      auto child = std::make_unique<TrpBandView>();
      child->Name = QStringLiteral("Child%1").arg(i);
      child->SetBandType(21);
      child->SetBounds(0, 200 + 30 * i, 700, 20);
      page->Add(std::move(child));
    }
    for (const auto& [band, child] : c.links)
      dynamic_cast<TrpBandView&>(*page->FindObject(QString::fromUtf8(band))).ChildBand = QString::fromUtf8(child);
    const QString file = dir.filePath(QStringLiteral("Zoznam.rpf"));
    planted.SaveToFile(file);
    messages.clear();
    TrpReport loaded;
    // LoadFromFile must return false exactly when a circle is present.
    EXPECT_EQ(loaded.LoadFromFile(file), c.circle.isEmpty()) << "a refused template is read as refused";
    if (c.circle.isEmpty()) {
      EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
      for (const auto& [band, child] : c.links)
        EXPECT_EQ(dynamic_cast<TrpBandView&>(*loaded.FindObject(QString::fromUtf8(band))).ChildBand,
                  QString::fromUtf8(child));
      continue;
    }
    // The refusal names the file and the page and traces the circle from the first band that
    // repeats.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Chyba: Šablóna „Zoznam.rpf“ je poškodená a nedá sa otvoriť.\n\n"
                                                   "strana „Page1“: podriadené pásky tvoria kruh ") +
                                    c.circle + QStringLiteral(", tlač by nemala koniec.")});
    ASSERT_EQ(loaded.Pages.Count(), 1);
    EXPECT_EQ(loaded.Pages.GetPage(0)->Count(), 0);
  }
}

// An object record names its page in one byte: a template of 256 pages comes
// back page for page, one of 257 is refused by the saver before a byte is
// written and by the loader, instead of its last objects landing on page 1.
TEST_F(ReportFiles, TheFileHoldsAsManyPagesAsAnObjectRecordCanName) {
  TrpReport many;
  // A new report already holds one page, so this loop stops at exactly 256.
  while (many.Pages.Count() < 256)
    many.Pages.Add();
  for (int p = 0; p < many.Pages.Count(); ++p) {
    auto memo = std::make_unique<TrpMemoView>();
    memo->Name = QStringLiteral("OnPage%1").arg(p + 1);
    many.Pages.GetPage(p)->Add(std::move(memo));
  }
  TrpReport loaded;
  loaded.LoadFromStream(many.SaveToStream(), true);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(loaded.Pages.Count(), 256);
  for (int p = 0; p < 256; ++p) {
    ASSERT_EQ(loaded.Pages.GetPage(p)->Count(), 1) << p;
    EXPECT_EQ(loaded.Pages.GetPage(p)->GetObject(0)->Name, QStringLiteral("OnPage%1").arg(p + 1));
  }

  // The 257th page must make SaveToStream throw, and BuildPreparedPages fail with one message
  // giving the count.
  many.Pages.Add();
  EXPECT_THROW(many.SaveToStream(), EStreamError);
  EXPECT_FALSE(many.BuildPreparedPages());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], QStringLiteral("Chyba: počet strán je 257, musí byť od 1 do 256."));

  // A file of 257 page records, as another program might write it: each page record is alike here.
  messages.clear();
  TrpReport pages;
  while (pages.Pages.Count() < 256)
    pages.Pages.Add();
  const QByteArray all = pages.SaveToStream();
  pages.Pages.Delete(0);
  // Every page here is empty and alike, so one page record is the byte difference between saves of
  // 256 and 255 pages.
  const qsizetype record = all.size() - pages.SaveToStream().size();
  // Offset 9 is one version byte, two flag words and the four bytes of the virtual printer's name.
  constexpr qsizetype kFirstPage = 9; // version, two flags and the virtual printer's name
  ASSERT_EQ(quint8(all[kFirstPage]), 255);
  // A copy of the first page record is inserted at offset 9, giving 257 page records ahead of the
  // rest of the file.
  const QByteArray planted = all.left(kFirstPage) + all.mid(kFirstPage, record) + all.mid(kFirstPage);
  TrpReport refused;
  refused.FileName = QStringLiteral("/zostavy/Strany.rpf");
  refused.LoadFromStream(planted, true);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith(QStringLiteral("zostava: počet strán je 257, musí byť od 1 do 256.")))
      << messages[0].toStdString();
  EXPECT_EQ(refused.Pages.Count(), 1);
}

TEST_F(ReportFiles, NewerVersionIsRefusedAndThePagesStay) {
  QByteArray bytes = report.SaveToStream();
  // Version 26 is newer than the reader takes. The message must appear and the report already
  // loaded keep its objects.
  bytes[0] = char(26);
  report.LoadFromStream(bytes, true);
  EXPECT_EQ(messages, QStringList{QStringLiteral("Chyba: Nepodporovaný RPF formát")});
  EXPECT_NE(report.FindObject(QStringLiteral("Memo1")), nullptr);
}

TEST_F(ReportFiles, UnknownAddInClassIsReportedAndTheRestLoads) {
  const QByteArray bytes = report.SaveToStream();
  // The class is removed after saving, so the record names a class the loader no longer knows. The
  // fixture's destructor removes it again.
  rpRemoveObjectClass(QStringLiteral("TrpShapeView"));
  TrpReport loaded;
  loaded.LoadFromStream(bytes, true);
  EXPECT_EQ(messages,
            QStringList{QStringLiteral("Chyba: Report contains the following non-plugged components:\r"
                                       "TrpShapeView\rYou must include these components into your project.")});
  EXPECT_EQ(loaded.FindObject(QStringLiteral("Shape1")), nullptr);
  // The unknown object is left out with one message, and the dialog page's control still loads.
  // The report information is expected to stay at its defaults.
  EXPECT_NE(loaded.FindObject(QStringLiteral("Edit1")), nullptr) << "the objects after it are read";
  EXPECT_EQ(loaded.Info, TrpReportInfo{}) << "the report information is not read";
}

TEST_F(ReportFiles, BrokenObjectIsSkippedWhileTheRestLoads) {
  QByteArray bytes = report.SaveToStream();
  // The picture's own end position points before its data, which its reader refuses.
  const qsizetype pictureEnd = bytes.indexOf("BM") - 4;
  // Zeroing the picture's end position makes its reader refuse the record. Only Logo is dropped,
  // silently, and the information still loads.
  qToLittleEndian<quint32>(0, bytes.data() + pictureEnd);
  TrpReport loaded;
  loaded.LoadFromStream(bytes, true);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(loaded.FindObject(QStringLiteral("Logo")), nullptr);
  EXPECT_NE(loaded.FindObject(QStringLiteral("Line1")), nullptr);
  EXPECT_EQ(loaded.Info.Name, QStringLiteral("Zoznam členov"));
}

TEST_F(ReportFiles, StoredVirtualPrinterIsSelectedAgain) {
  const QByteArray bytes = report.SaveToStream();
  auto system = std::make_shared<FakeSystemPrinter>();
  system->settings = {9,   {9}, {QStringLiteral("A4")}, -1,       {},          {}, false,
                      600, 600, {4960, 7016},           {50, 50}, {4860, 6916}};
  // A real printer is selected first, so the test can see the load switch back to the virtual
  // printer stored in the template.
  rpPrinter().SetPrinter(system);
  ASSERT_FALSE(rpPrinter().IsVirtual());
  report.LoadFromStream(bytes, false);
  EXPECT_TRUE(rpPrinter().IsVirtual());
}

TEST_F(ReportFiles, LoadLeavesOnePageAndNoStaleCurrentObject) {
  rpRun().CurrentObject = report.FindObject(QStringLiteral("Memo1"));
  rpRun().CurrentPage = report.Pages.GetPage(0);
  // A template whose pages section holds no page record.
  report.LoadFromStream(QByteArray("\x19\0\0\0\0\x01\0\x01\0\xFC", 10), true);
  // The ten bytes hold version 25, two zero words, the virtual printer's text and only the 252
  // tag. Loading them must raise no message, leave one page and clear the current object and page
  // that pointed into the old report.
  EXPECT_TRUE(messages.isEmpty());
  ASSERT_EQ(report.Pages.Count(), 1);
  EXPECT_EQ(rpRun().CurrentObject, nullptr);
  EXPECT_EQ(rpRun().CurrentPage, nullptr);
}

TEST_F(ReportFiles, MissingFileAndEmptyStreamChangeNothing) {
  // A missing file returns false and an empty stream is ignored; neither changes the report or
  // shows a message.
  EXPECT_FALSE(report.LoadFromFile(QStringLiteral("/nonexistent/zoznam.rpf")));
  report.LoadFromStream(QByteArray(), true);
  EXPECT_NE(report.FindObject(QStringLiteral("Memo1")), nullptr);
  EXPECT_TRUE(messages.isEmpty());
}

} // namespace
