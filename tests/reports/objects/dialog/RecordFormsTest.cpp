// Every object class a template holds writes its record in one of a few
// forms (a chart its data or its picture, a picture with or without its
// graphic, a query with its parameters and fields ...). Read into an object
// of the class that holds the values of another form, a record gives the
// object what it holds and nothing it held before: saved again it is the
// record read, whether it came from a file's bytes or in memory as undo and
// the object clipboard take it (TrpView::Assign). Every registered class has
// its forms here, so a class registered later is checked as well.
#include "DialogFixture.h"
#include "core/Color.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpView.h"
#include "reports/objects/dialog/rpDialogControls.h"
#include "reports/objects/dialog/rpFBQuery.h"
#include "reports/objects/dialog/rpFBTable.h"
#include "reports/objects/rpBarCodeView.h"
#include "reports/objects/rpChart.h"
#include "reports/objects/rpChartView.h"
#include "reports/objects/rpCheckBoxView.h"
#include "reports/objects/rpCrossView.h"
#include "reports/objects/rpRichView.h"
#include "reports/objects/rpRoundRectView.h"
#include "reports/objects/rpShapeView.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QBuffer>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtWidgets/QWidget> // the dialog controls' widgets
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Shortens the many QStringLiteral calls in the form tables below.
#define S(text) QStringLiteral(text)

// One form of a class's record: what makes a new object of the class hold it.
struct TRecordForm {
  // Text for failure messages, joined to the class label in traces such as "TrpRoundRectView: a
  // gradient read into a shadow and corners".
  const char* Name;
  // Receives a newly made object of the class and changes it in place. The test runs it both to
  // make a record and to fill an object that then reads another form's record.
  std::function<void(TrpView&)> Make;
};

// A class as the factory makes it (kind 0 to 4, or 10 with its name) and its forms besides the new object's.
struct TClassForms {
  // Passed with ClassName to rpNewObjectOfType. ClassLabel indexes its built-in names with it, so
  // an entry's kind must be 0 to 4 unless it is 10.
  int Kind;
  QString ClassName;
  // The main test puts an untouched new object ahead of these, so a class with a single entry here
  // still has two forms to read into each other.
  QList<TRecordForm> Forms;
};

// The fields of the common record, every one away from a new object's.
void VaryCommon(TrpView& view, const QStringList& memo = {S("Čierna Voda"), S("[Datum]")}) {
  // The view forms start here, unlike those set only through properties or SetItems, so a common
  // field their reader skipped or left stale would show once the object is saved again.
  view.Name = S("Iny");
  view.SetBounds(30, 50, 170, 60);
  view.FrameWidth = 2;
  view.FrameColor = clRed;
  view.FrameStyle = 2;
  view.FillColor = clYellow;
  view.DisplayFormatCode = 0x01020000;
  view.DisplayFormatText = S("#,##0.00");
  // Callers replace the memo where their class gives it another use, such as a blob field for the
  // JPEG picture, the chart's collected values or the cross view's four lines; {} leaves it empty.
  view.Memo = memo;
  view.Script = {S("begin"), S("  Iny.Visible := 1;"), S("end")};
  view.Visible = false;
  view.Restrictions = 4 | 16;
  view.Tag = S("[Rok]");
  view.GapX = 5;
  view.GapY = 4;
  view.BandAlign = 3;
}

// Encodes a solid 6 by 4 image in the named Qt format, giving the picture forms real file bytes
// whose content differs between BMP and JPG.
QByteArray ImageBytes(const char* format) {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The bytes of a QPicture recording, as a chart made elsewhere stores its picture.
QByteArray RecordingBytes() {
  QPicture picture;
  QPainter painter(&picture);
  painter.fillRect(QRect(0, 0, 120, 80), Qt::darkGreen);
  painter.drawLine(0, 0, 120, 80);
  // The painter must end before the picture's data is read, so the recording is complete.
  painter.end();
  return QByteArray(picture.data(), picture.size());
}

// Lets a form's maker take its concrete class. The reference dynamic_cast throws std::bad_cast
// when the factory made another class, so a wrong table entry fails rather than writing through
// the wrong type.
template <class T> std::function<void(TrpView&)> As(std::function<void(T&)> make) {
  return [make = std::move(make)](TrpView& view) { make(dynamic_cast<T&>(view)); };
}

// Writes the properties, each as the inspector or a script writes it.
std::function<void(TrpView&)> Properties(QList<QPair<QString, QVariant>> properties,
                                         std::function<void(TrpView&)> more = {}) {
  // Both arguments move into the closure, which outlives this call. more runs after every property
  // is written, so the query form's typed step finds the SQL already set.
  return [properties = std::move(properties), more = std::move(more)](TrpView& view) {
    for (const auto& [name, value] : properties)
      view.WriteProperty(name, value);
    if (more) more(view);
  };
}

// Size defaults to 0 for types that need none, as for the integer ID; the string field passes 40
// to match NAZOV's VARCHAR(40) column.
TIBPersistentField Field(const char* name, TIBFieldType type, int size = 0) {
  TIBPersistentField field;
  field.FieldName = QLatin1String(name);
  field.DataType = type;
  field.Size = size;
  return field;
}

// Builds the table afresh on each call, with new closures each time. The built-in kinds 0 to 4
// come first, then the add-in classes by name, which the first test holds against rpAddInObjects.
QList<TClassForms> ClassForms() {
  return {
      {0,
       {},
       {{"font, alignment, spacing and flags", As<TrpMemoView>([](TrpMemoView& t) {
           VaryCommon(t);
           t.FrameTyp = 15;
           t.Font.Name = S("Liberation Serif");
           t.Font.Size = 14;
           t.Font.Style.Bold = t.Font.Style.Italic = true;
           t.Font.Color = clBlue;
           t.Font.Charset = 0;
           t.Alignment = 2 | 8;
           t.LineSpacing = 5;
           t.CharSpacing = 1;
           t.Flags = mfWordBreak | mfSuppress | mfHideZeros | mfUnderlines;
         })},
        {"a highlight", As<TrpMemoView>([](TrpMemoView& t) {
           VaryCommon(t);
           t.HighlightCondition = S("[MASTER.\"ROK\"] > 2000");
           t.HighlightStyle = 1 | 4;
           t.HighlightFontColor = clRed;
           t.HighlightFillColor = clLime;
         })}}},
      {1,
       {},
       {{"a bitmap", As<TrpPictureView>([](TrpPictureView& p) {
           VaryCommon(p, {});
           // The two picture forms differ in image bytes, load kind, memo, Flags and BlobType, so
           // reading either into the other must replace all of these.
           p.Picture.Load(1, ImageBytes("BMP"));
           p.Flags = 1 | 2;
         })},
        {"a JPEG image of a blob field", As<TrpPictureView>([](TrpPictureView& p) {
           VaryCommon(p, {S("MASTER.\"FOTO\"")});
           p.Picture.Load(4, ImageBytes("JPG"));
           p.BlobType = 1;
         })}}},
      {2,
       {},
       {{"a master data band in columns", As<TrpBandView>([](TrpBandView& b) {
           VaryCommon(b, {});
           b.SetBandType(btMasterData);
           // Set after VaryCommon, so the band's own text replaces the common format text; the
           // group header form puts an expression there instead.
           b.DisplayFormatText = S("rpDB1");
           b.Flags = bfStretched | bfPrintIfSubsetEmpty;
           b.Columns = 3;
           b.ColumnWidth = 150;
           b.ColumnGap = 5;
           b.NewColumnAfter = 2;
         })},
        {"a group header with a child band and a master", As<TrpBandView>([](TrpBandView& b) {
           VaryCommon(b, {});
           b.SetBandType(btGroupHeader);
           b.DisplayFormatText = S("[MASTER.\"MESTO\"]");
           b.ChildBand = S("Child1");
           b.Master = S("MasterData1");
         })}}},
      {3, {}, {{"a subreport of a later page", As<TrpSubReportView>([](TrpSubReportView& s) {
                  VaryCommon(s, {});
                  s.SubPage = 2;
                })}}},
      {4,
       {},
       {{"a dotted line",
         [](TrpView& line) {
           VaryCommon(line, {});
           line.FrameTyp = 1;
         }}}},
      {10, S("TrpShapeView"), {{"an ellipse", As<TrpShapeView>([](TrpShapeView& s) {
                                  VaryCommon(s, {});
                                  s.Shape = 3;
                                })}}},
      {10, S("TrpCheckBoxView"), {{"a check of a field", As<TrpCheckBoxView>([](TrpCheckBoxView& c) {
                                     VaryCommon(c, {S("[MASTER.\"VYBAVENY\"]")});
                                     c.CheckStyle = 2;
                                     c.CheckColor = clRed;
                                   })}}},
      {10,
       S("TrpRoundRectView"),
       {{"a shadow and corners", As<TrpRoundRectView>([](TrpRoundRectView& r) {
           VaryCommon(r);
           r.ShadowColor = clNavy;
           r.ShadowWidth = 3;
           r.Framed = 0;
           r.RoundRect = false;
           r.RoundSize = 4;
         })},
        {"a gradient", As<TrpRoundRectView>([](TrpRoundRectView& r) {
           VaryCommon(r);
           r.ShadowWidth = TrpRoundRectView::kGradientMode;
           r.ShadowColor = clGreen;
           r.RoundSize = 2;
         })}}},
      {10, S("TrpBarCodeView"), {{"an EAN of a field, turned", As<TrpBarCodeView>([](TrpBarCodeView& b) {
                                    VaryCommon(b, {S("[MASTER.\"KOD\"]")});
                                    b.BarType = 1;
                                    b.CheckSum = false;
                                    b.ShowText = false;
                                    b.Module = 3;
                                    b.Zoom = 1.5;
                                    b.Rotation = 90;
                                  })}}},
      {10,
       S("TrpChartView"),
       {{"the data form: named objects and settings", As<TrpChartView>([](TrpChartView& c) {
           VaryCommon(c, {});
           c.CaptionObject = S("Popis");
           c.ValueObject = S("Hodnota");
           c.RestCaption = S("Ostatné");
           c.ChartType = ckPie;
           c.Chart3D = c.Single = c.ShowLegend = c.ShowMarks = c.MultiColor = false;
           c.ShowAxes = true;
           c.MarksStyle = msLabelValue;
           c.TopCount = 5;
         })},
        {"collected data of several series, drawn", As<TrpChartView>([](TrpChartView& c) {
           VaryCommon(c, {S("A;B;"), S("1;2;"), S("3;4;")});
           c.Single = false;
           c.ChartType = ckBar;
           QImage shown(200, 100, QImage::Format_RGB32);
           QPainter painter(&shown);
           // The image only gives Draw a painter; what the form needs is the state Draw leaves in
           // the chart, built from the three memo lines VaryCommon was given.
           c.Draw(rpRun(), &painter); // its chart now holds the two series
         })},
        {"a stored picture", As<TrpChartView>([](TrpChartView& c) {
           VaryCommon(c, {});
           // Holds a recording made outside the chart, so this record carries picture bytes that
           // the other two chart forms do not set.
           c.Picture = RecordingBytes();
         })}}},
      {10, S("TrpRichView"), {{"formatted text", As<TrpRichView>([](TrpRichView& r) {
                                 VaryCommon(r, {S("MASTER.\"POZNAMKA\"")});
                                 r.Text().SetPlainText(S("Vážený pán [Meno],\nďakujeme."));
                                 r.Flags = mfTextOnly;
                               })}}},
      {10, S("TrpCrossView"), {{"options, widths and captions", As<TrpCrossView>([](TrpCrossView& x) {
                                  VaryCommon(x, {S("Ulovky"), S("REVIR"), S("DRUH"), S("VAHA+sum")});
                                  x.InternalFrame = x.RepeatCaptions = true;
                                  x.ShowHeader = x.ShowGrandTotal = false;
                                  x.DataWidth = 60;
                                  x.HeaderWidth = 90;
                                  x.Dictionary = {S("REVIR=Revír"), S("VAHA=Váha")};
                                  x.MaxNameLen = 12;
                                  x.DataCaption = S("Údaje");
                                })}}},
      {10,
       S("TrpLabelControl"),
       {{"a wrapped caption", Properties({{S("CAPTION"), S("Dátum od:")},
                                          {S("ALIGNMENT"), 2},
                                          {S("WORDWRAP"), true},
                                          {S("AUTOSIZE"), false},
                                          {S("COLOR"), 0xFF},
                                          {S("FONT.NAME"), S("Liberation Serif")}})}}},
      {10,
       S("TrpEditControl"),
       {{"a read-only text",
         Properties({{S("TEXT"), S("Čierna Voda")}, {S("READONLY"), true}, {S("ENABLED"), false}})}}},
      {10, S("TrpMemoControl"), {{"lines", Properties({{S("TEXT"), S("prvý\r\ndruhý")}, {S("READONLY"), true}})}}},
      {10,
       S("TrpButtonControl"),
       {{"an OK button", Properties({{S("CAPTION"), S("Tlačiť")}, {S("MODALRESULT"), 1}, {S("FONT.SIZE"), 12}})}}},
      {10,
       S("TrpCheckBoxControl"),
       {{"checked", Properties({{S("CAPTION"), S("Aj zrušené")}, {S("CHECKED"), true}, {S("ALIGNMENT"), 0}})}}},
      {10,
       S("TrpRadioButtonControl"),
       {{"checked", Properties({{S("CAPTION"), S("Podľa mena")}, {S("CHECKED"), true}, {S("FONT.STYLE"), 3}})}}},
      {10, S("TrpListBoxControl"), {{"items", As<TrpListBoxControl>([](TrpListBoxControl& l) {
                                       l.SetItems({S("Senec"), S("Pezinok")});
                                     })}}},
      {10, S("TrpComboBoxControl"), {{"a list of values", As<TrpComboBoxControl>([](TrpComboBoxControl& c) {
                                        c.WriteProperty(S("STYLE"), 3);
                                        c.SetItems({S("Senec;1"), S("Pezinok;2")});
                                      })}}},
      {10, S("TrpDateEditControl"), {{"a long date", Properties({{S("DATEFORMAT"), 1}, {S("FONT.COLOR"), 0x8000}})}}},
      {10,
       S("TrpDBLookupControl"),
       {{"key and list fields", Properties({{S("KEYFIELD"), S("ID")}, {S("LISTFIELD"), S("NAZOV")}})}}},
      {10,
       S("TrpFBDatabase"),
       {{"a database of its own", Properties({{S("DATABASENAME"), S("/data/Mesta.fdb")},
                                              {S("LOGINPROMPT"), false},
                                              {S("SQLDIALECT"), 1},
                                              {S("PARAMS"), S("user_name=SYSDBA")}})}}},
      {10,
       S("TrpFBQuery"),
       {{"a statement with parameters and fields",
         Properties({{S("SQL"), S("SELECT ID, NAZOV FROM MESTA WHERE ID > :OD AND NAZOV <> :MENO")},
                     {S("FILTER"), S("ID = 2")}},
                    As<TrpFBQuery>([](TrpFBQuery& q) {
                      // Index 0 is the first parameter the SQL just written declares. Only it gets
                      // a type and an expression, so the record holds one parameter set up and one
                      // left as the statement made it.
                      q.WrappedDataSet()->Params()[0]->SetDataType(TIBFieldType::ftInteger);
                      q.SetExpressionParam(0, true);
                      q.SetParamExpression(0, S("Edit1.Text"));
                      // The persistent fields give this form field definitions the second query
                      // form lacks, so reading either into the other must add or drop them.
                      q.WrappedDataSet()->AddPersistentField(Field("ID", TIBFieldType::ftInteger));
                      q.WrappedDataSet()->AddPersistentField(Field("NAZOV", TIBFieldType::ftString, 40));
                    }))},
        {"one parameter, no fields", Properties({{S("SQL"), S("SELECT NAZOV FROM VODY WHERE ZALOZENA > :OD")}})}}},
      {10,
       S("TrpFBTable"),
       {{"an indexed detail table with fields", Properties({{S("TABLENAME"), S("VODY")},
                                                            {S("INDEXFIELDNAMES"), S("MESTO_ID")},
                                                            {S("MASTERFIELDS"), S("MESTO_ID")},
                                                            {S("FILTER"), S("ID > 10")}},
                                                           As<TrpFBTable>([](TrpFBTable& t) {
                                                             t.WrappedDataSet()->AddPersistentField(
                                                                 Field("NAZOV", TIBFieldType::ftString, 40));
                                                           }))}}},
  };
}

// Names the class in failure messages: the registered name for kind 10, otherwise a word for kinds
// 0 to 4 taken by index, so Kind 2 gives "band".
std::string ClassLabel(const TClassForms& c) {
  static const char* const builtIn[] = {"text", "picture", "band", "subreport", "line"};
  return c.Kind == 10 ? c.ClassName.toStdString() : builtIn[c.Kind];
}

std::unique_ptr<TrpView> NewObject(const TClassForms& c) { return rpNewObjectOfType(c.Kind, c.ClassName); }

// The record as a template file holds it, in hexadecimal digits.
QString FileRecord(TrpView& view) {
  TBinaryWriter record;
  view.SaveToStream(record);
  // Hex text makes a record a QString, which assertions compare and print as readable text; the
  // main test turns it back into bytes with fromHex.
  return QString::fromLatin1(record.TakeData().toHex());
}

using RecordFormsTest = DialogFixture;

// Compares the names both ways, so a registered class without an entry and an entry for a name the
// engine does not register both fail.
TEST_F(RecordFormsTest, EveryRegisteredClassHasItsFormsListed) {
  const QList<TClassForms> classes = ClassForms();
  QSet<QString> listed;
  for (const TClassForms& c : classes)
    if (c.Kind == 10) listed.insert(c.ClassName);
  QSet<QString> registered;
  for (const TrpAddInObjectInfo& info : rpAddInObjects())
    registered.insert(info.ClassName);
  EXPECT_EQ(listed, registered);
  // The built-in kinds carry no class name, so each is checked by its kind.
  for (int kind = 0; kind <= 4; ++kind)
    EXPECT_TRUE(std::any_of(classes.cbegin(), classes.cend(), [kind](const TClassForms& c) { return c.Kind == kind; }))
        << "the engine's type " << kind;
}

TEST_F(RecordFormsTest, ARecordReadIntoAnObjectHoldingAnotherFormGivesItExactlyTheRecord) {
  // Each form of a class is written once as the reference record, then read into objects of every
  // other form of the same class.
  for (const TClassForms& c : ClassForms()) {
    // The new object as the designer inserts it, then each form.
    QList<TRecordForm> forms{{"a new object", [](TrpView&) {}}};
    forms += c.Forms;
    for (const TRecordForm& to : forms) {
      std::unique_ptr<TrpView> source = NewObject(c);
      ASSERT_NE(source, nullptr) << ClassLabel(c);
      to.Make(*source);
      const QString record = FileRecord(*source);
      // The record goes out to hexadecimal text and back, so the bytes read are those a template
      // file stores.
      const QByteArray bytes = QByteArray::fromHex(record.toLatin1());
      // A new object reads it back as it was written.
      std::unique_ptr<TrpView> fresh = NewObject(c);
      {
        TBinaryReader reader(bytes);
        // A plain round trip comes first. AtEnd shows the reader took every byte of the record
        // rather than stopping short.
        fresh->LoadFromStream(reader);
        EXPECT_TRUE(reader.AtEnd()) << ClassLabel(c) << ", " << to.Name;
      }
      // A failing ASSERT ends the whole test, since pairing forms is pointless once an object
      // cannot reproduce its own record.
      ASSERT_EQ(FileRecord(*fresh), record) << ClassLabel(c) << ", " << to.Name;
      for (const TRecordForm& from : forms) {
        // Reading a form into an object of the same form would pass even if old values survived,
        // so only different forms are paired.
        if (&from == &to) continue;
        SCOPED_TRACE(ClassLabel(c) + ": " + to.Name + " read into " + from.Name);
        std::unique_ptr<TrpView> read = NewObject(c);
        from.Make(*read);
        TBinaryReader reader(bytes);
        // read already holds the other form, so any value the record leaves unwritten stays and
        // shows on saving. For example, a gradient read into the shadow form must bring
        // ShadowWidth from 3 to kGradientMode.
        read->LoadFromStream(reader);
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(FileRecord(*read), record) << "from a file's bytes";
        std::unique_ptr<TrpView> taken = NewObject(c);
        from.Make(*taken);
        // Assign copies from the live object rather than the bytes, so a field Assign misses keeps
        // the from form's value even where LoadFromStream reads it.
        taken->Assign(*source);
        EXPECT_EQ(FileRecord(*taken), record) << "in memory, as undo takes it";
      }
    }
  }
  // The fixture records engine error boxes instead of showing them, so any raised across all
  // classes fail here together, one per line.
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
