/*
 * Exercises report view objects: frame width codes, property reads and writes by name, list
 * methods called from scripts, name resolution, device coordinates, streaming and Assign, free
 * names, designer editors, drawing, the add-in class registry, text heights, blob loading and line
 * shaping. ViewTest builds a two-page report with three memo views. It makes that report the
 * global run's current report and Memo2 its current object, so names without an object part
 * resolve to Memo2. Several tests set process-wide hooks in rpGlobals or rpRun before exercising
 * an object. Each parameterized suite lists its cases right after its test body.
 */
#include "ReportFixture.h"
#include "core/CodePage1250.h"
#include "core/DataSet.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpValue.h"
#include <QtGui/QPainter>

namespace {

// One case: a width, the code it is stored as, and the width read back from that code.
struct FrameWidthCase {
  float width;
  qint32 code;
  float readBack;
};

class FrameWidthCode : public ::testing::TestWithParam<FrameWidthCase> {};

// The code must be exactly the listed one, and decoding it must return the width to float
// precision.
TEST_P(FrameWidthCode, StoresWidthsSoTheyRoundTrip) {
  const FrameWidthCase& c = GetParam();
  EXPECT_EQ(rpFrameWidthCode(c.width), c.code);
  EXPECT_FLOAT_EQ(rpFrameWidthFromCode(c.code), c.readBack);
}

// Whole widths up to 10 are stored as themselves and other widths as thousandths, so 1.5 becomes
// 1500. Thin widths whose thousandths fall in 1..10 are stored negated, so 0.005 becomes -5 while
// 0.011 stays 11. Widths below a thousandth and negative widths become 0.
INSTANTIATE_TEST_SUITE_P(View, FrameWidthCode,
                         ::testing::Values(FrameWidthCase{0, 0, 0}, FrameWidthCase{1, 1, 1}, FrameWidthCase{10, 10, 10},
                                           FrameWidthCase{15, 15000, 15}, FrameWidthCase{1.5f, 1500, 1.5f},
                                           FrameWidthCase{0.1f, 100, 0.1f}, FrameWidthCase{0.5f, 500, 0.5f},
                                           // thin widths would read back a thousand times larger as 1..10
                                           FrameWidthCase{0.005f, -5, 0.005f}, FrameWidthCase{0.01f, -10, 0.01f},
                                           FrameWidthCase{0.011f, 11, 0.011f}, FrameWidthCase{0.0002f, 0, 0},
                                           FrameWidthCase{-2, 0, 0}));

class ViewTest : public ReportFixture {
protected:
  ViewTest() {
    // Adds a second page, so page 1 exists for Memo2 and PageA.
    report.Pages.Add();
    memo1 = Place(0, QStringLiteral("Memo1"));
    memo2 = Place(1, QStringLiteral("Memo2"));
    // PageA is named like a page, so name resolution must still find the object of that name.
    pageA = Place(1, QStringLiteral("PageA"));
    // Makes this report and Memo2 the run's current ones, which is what names without an object
    // part resolve against.
    rpRun().CurrentReport = &report;
    rpRun().CurrentObject = memo2;
  }

  // Adds a memo view with the given name to the given page and returns the pointer that the page's
  // Add hands back; the page owns the object.
  TrpMemoView* Place(int page, const QString& name) {
    auto memo = std::make_unique<TrpMemoView>();
    memo->Name = name;
    return static_cast<TrpMemoView*>(report.Pages.GetPage(page)->Add(std::move(memo)));
  }

  TrpReport report;
  TrpMemoView* memo1;
  TrpMemoView* memo2;
  TrpMemoView* pageA;
};

struct PropertyCase {
  const char* write;
  QVariant value;
  const char* read;
  QVariant expected;
};

// Combines the fixture with parameters, so each property case runs on a freshly built report.
class TextProperties : public ViewTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(TextProperties, WriteThenRead) {
  const PropertyCase& c = GetParam();
  memo1->WriteProperty(QLatin1String(c.write), c.value);
  const QVariant read = memo1->ReadProperty(QLatin1String(c.read));
  // An unknown property reads as null; other values are compared through rpCompare, so a number
  // that comes back as another variant type still matches.
  if (rpIsNull(c.expected)) {
    EXPECT_TRUE(rpIsNull(read)) << read.toString().toStdString();
  } else
    EXPECT_EQ(rpCompare(read, c.expected), 0) << read.toString().toStdString();
}

// Property names ignore case in both directions, and writing 0 gives false. Memo text splits at
// CRLF, so Count is 2 under both Memo and LINES. Boolean writes show up in the combined FLAGS
// value that the cases list.
INSTANTIATE_TEST_SUITE_P(
    View, TextProperties,
    ::testing::Values(PropertyCase{"visible", false, "VISIBLE", false}, PropertyCase{"ViSiBlE", 0, "Visible", false},
                      PropertyCase{"Memo", QStringLiteral("a\r\nb"), "Memo.Count", 2},
                      PropertyCase{"Memo", QStringLiteral("a\r\nb"), "LINES.COUNT", 2},
                      PropertyCase{"DataField", QStringLiteral("ib1.MENO"), "DATAFIELD", QStringLiteral("ib1.MENO")},
                      PropertyCase{"Stretched", false, "FLAGS", 2}, PropertyCase{"WordBreak", true, "FLAGS", 7},
                      PropertyCase{"HideZeros", true, "HIDEZEROS", true},
                      PropertyCase{"Font.Size", 14, "FONT.SIZE", 14}, PropertyCase{"Font.Style", 3, "Font.Style", 3},
                      PropertyCase{"FrameWidth", 0.5, "FRAMEWIDTH", 0.5}, PropertyCase{"BandAlign", 3, "BANDALIGN", 3},
                      PropertyCase{"Tag", QStringLiteral("[Rok]"), "TAG", QStringLiteral("[Rok]")},
                      PropertyCase{"LineSpacing", 5, "LINESPACING", 5}, PropertyCase{"GapX", 9, "GAPX", 9},
                      PropertyCase{"Nonsense", 1, "NONSENSE", QVariant()}));

// Serializing before and after the write shows that an unknown property name leaves every stored
// field untouched.
TEST_F(ViewTest, UnknownWriteChangesNothing) {
  TBinaryWriter before, after;
  memo1->SaveToStream(before);
  memo1->WriteProperty(QStringLiteral("Nonsense"), 5);
  memo1->SaveToStream(after);
  EXPECT_EQ(after.Data(), before.Data());
}

TEST_F(ViewTest, ListMethods) {
  memo1->Memo = {QStringLiteral("a"), QStringLiteral("b")};
  const QVariant none;
  EXPECT_EQ(memo1->CallMethod(rpRun(), QStringLiteral("LINES.INDEXOF"), QStringLiteral("'c'"), none, none).toInt(), -1);
  EXPECT_EQ(memo1->CallMethod(rpRun(), QStringLiteral("MEMO.INDEXOF"), QStringLiteral("'b'"), none, none).toInt(), 1);
  memo1->CallMethod(rpRun(), QStringLiteral("MEMO.ADD"), QStringLiteral("'x' + 'y'"), none, none);
  memo1->CallMethod(rpRun(), QStringLiteral("LINES.DELETE"), QStringLiteral("0"), none, none);
  // SETINDEXPROPERTY takes the list name, the index and the new value, in that order.
  memo1->CallMethod(rpRun(), QStringLiteral("SETINDEXPROPERTY"), QStringLiteral("LINES"), 0, QStringLiteral("B"));
  EXPECT_EQ(memo1->Memo, (QStringList{QStringLiteral("B"), QStringLiteral("xy")}));
  EXPECT_EQ(memo1->CallMethod(rpRun(), QStringLiteral("GETINDEXPROPERTY"), QStringLiteral("MEMO"), 1, none).toString(),
            QStringLiteral("xy"));
  memo1->CallMethod(rpRun(), QStringLiteral("HIDE"), none, none, none);
  EXPECT_FALSE(memo1->Visible);
  memo1->CallMethod(rpRun(), QStringLiteral("MEMO.CLEAR"), none, none, none);
  EXPECT_TRUE(memo1->Memo.isEmpty());

  TrpLineView line;
  line.Height = 77;
  // For a line view, CALCHEIGHT returns its stored height.
  EXPECT_EQ(line.CallMethod(rpRun(), QStringLiteral("CALCHEIGHT"), none, none, none).toInt(), 77);
}

struct ObjectPropertyCase {
  const char* name;
  const char* object; // "Memo1", "Memo2", "PageA", "page2" or "" for none
  const char* property;
};

class ResolveName : public ViewTest, public ::testing::WithParamInterface<ObjectPropertyCase> {};

// A resolved object and the property part are compared with what each case expects.
TEST_P(ResolveName, SplitsObjectAndProperty) {
  TrpObject* object = nullptr;
  QString property;
  rpGetObjectAndProperty(rpRun(), QLatin1String(GetParam().name), object, property);
  const QString expected = QLatin1String(GetParam().object);
  // Page 2 is the second page, at index 1, cast to TrpObject so it can be compared with the
  // resolved pointer.
  TrpObject* expectedObject = expected == QLatin1String("page2") ? static_cast<TrpObject*>(report.Pages.GetPage(1))
                              : expected.isEmpty()               ? nullptr
                                                                 : report.FindObject(expected);
  EXPECT_EQ(object, expectedObject);
  EXPECT_EQ(property, QLatin1String(GetParam().property));
  // Resolving an object must also build that object's property list.
  if (object) {
    EXPECT_FALSE(object->PropertyList().isEmpty()) << "the property list is built";
  }
}

// The cases show three things: names without an object part go to the current object Memo2, page
// names match regardless of case, and unknown objects give null with the property still split off.
INSTANTIATE_TEST_SUITE_P(View, ResolveName,
                         ::testing::Values(ObjectPropertyCase{"Memo1.Font.Size", "Memo1", "Font.Size"},
                                           ObjectPropertyCase{"Font.Size", "Memo2", "Font.Size"},
                                           ObjectPropertyCase{"Visible", "Memo2", "Visible"},
                                           ObjectPropertyCase{"PAGE2.Visible", "page2", "Visible"},
                                           ObjectPropertyCase{"PageA.Left", "PageA", "Left"},
                                           ObjectPropertyCase{"page9.Left", "", "Left"},
                                           ObjectPropertyCase{"Nothing.Left", "", "Left"}));

TEST_F(ViewTest, DeviceCoordinatesAndBack) {
  // With zoom 2 and offset 5, the bounds 10,20,100,50 map to 25,45,200,100: each position is
  // doubled plus the offset, and each size is doubled.
  memo1->SetBounds(10, 20, 100, 50);
  memo1->FrameTyp = 15;
  memo1->FrameWidth = 2;
  memo1->ZoomX = memo1->ZoomY = 2;
  memo1->OffsetX = memo1->OffsetY = 5;
  memo1->ToDeviceCoords(false);
  EXPECT_EQ(QRect(memo1->Left, memo1->Top, memo1->Width, memo1->Height), QRect(25, 45, 200, 100));
  EXPECT_EQ((QList<int>{memo1->GapX, memo1->GapY}), (QList<int>{6, 3}));
  EXPECT_FLOAT_EQ(memo1->FrameWidth, 4);
  // The frame width of 2 doubles to 4, and the draw rect sits half of that inside the bounds:
  // 25+2=27, 45+2=47, 25+200-2=223, 45+100-2=143.
  EXPECT_EQ(memo1->DrawRect, QRect(QPoint(27, 47), QPoint(223, 143)));
  // Restoring returns the bounds, gaps and frame width to their design values; each ToDeviceCoords
  // here is paired with one restore.
  memo1->RestoreDesignCoords();
  EXPECT_EQ(QRect(memo1->Left, memo1->Top, memo1->Width, memo1->Height), QRect(10, 20, 100, 50));
  EXPECT_EQ((QList<int>{memo1->GapX, memo1->GapY}), (QList<int>{2, 1}));
  EXPECT_FLOAT_EQ(memo1->FrameWidth, 2);

  memo1->ToDeviceCoords(true); // designing: no zoom, no offset
  // Without zoom or offset, the draw rect spans the design bounds; 109 and 69 are the last pixels
  // inside 100 by 50.
  EXPECT_EQ(memo1->DrawRect, QRect(QPoint(10, 20), QPoint(109, 69)));
  memo1->RestoreDesignCoords();
}

// In record mode 1, the printed WorkLines are saved in place of Memo, so the object read back
// holds the printed text as its Memo.
TEST_F(ViewTest, PreparedRecordCarriesThePrintedText) {
  memo1->Memo = {QStringLiteral("[Rok]")};
  memo1->WorkLines = {QStringLiteral("2026")};
  memo1->Visible = false;
  memo1->RecordMode = 1;
  TBinaryWriter writer;
  memo1->SaveToStream(writer);
  TrpMemoView read;
  read.RecordMode = 1;
  rpRun().StreamVersion = 25;
  TBinaryReader reader(writer.Data());
  read.LoadFromStream(reader);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(read.Memo, QStringList{QStringLiteral("2026")});
  EXPECT_TRUE(read.Visible) << "prepared records carry no visibility";
  EXPECT_EQ(read.Name, QStringLiteral("Memo1"));
}

// Equal serialized bytes show that Assign copies every streamed field; IsSelected and Script are
// checked separately.
TEST_F(ViewTest, AssignCopiesEveryStoredField) {
  memo1->SetBounds(1, 2, 3, 4);
  memo1->Font.Name = QStringLiteral("Courier New");
  memo1->Script = {QStringLiteral("x := 1")};
  memo1->IsSelected = 1;
  memo1->RecordMode = 1;
  TrpMemoView copy;
  copy.Assign(*memo1);
  TBinaryWriter a, b;
  memo1->SaveToStream(a);
  copy.SaveToStream(b);
  EXPECT_EQ(b.Data(), a.Data());
  EXPECT_EQ(copy.IsSelected, 1);
  EXPECT_EQ(copy.Script, memo1->Script);
}

TEST_F(ViewTest, FreeNamesAndObjectIds) {
  // Renaming Memo2 frees its name, so a new memo takes Memo2 as the lowest free number even though
  // Memo3 exists.
  memo2->Name = QStringLiteral("Memo3");
  TrpMemoView fresh;
  fresh.AssignFreeName();
  EXPECT_EQ(fresh.Name, QStringLiteral("Memo2"));

  // Objects get consecutive ids in the order they are made; type 7 makes nothing, and a class name
  // that differs only in case is not found.
  auto first = rpNewObjectOfType(4, {});
  auto second = rpNewObjectOfType(0, {});
  EXPECT_EQ(second->ObjectId, first->ObjectId + 1);
  EXPECT_EQ(rpNewObjectOfType(7, {}), nullptr);
  EXPECT_EQ(rpNewObjectOfType(10, QStringLiteral("trpshapeview")), nullptr) << "class names match exactly";
}

// A dialog control becomes a component of the engine's host form, so its
// generated name must be free there too; other objects ignore the form.
TEST_F(ViewTest, FreeNamesOfDialogControlsAvoidTheHostForm) {
  QStringList hostNames{QStringLiteral("View1"), QStringLiteral("View2"), QStringLiteral("Memo2")};
  rpGlobals().HostFormHasComponent = [&](const QString& name) { return hostNames.contains(name); };
  TestEditControl control;
  // The search skips View1 and View2 because the host form has them, and lands on View3.
  control.AssignFreeName();
  EXPECT_EQ(control.Name, QStringLiteral("View3"));
  memo2->Name = QStringLiteral("Memo3");
  TrpMemoView memo;
  memo.AssignFreeName();
  EXPECT_EQ(memo.Name, QStringLiteral("Memo2")) << "a report object is named by the report alone";
  // With the host holding every name up to View10000, the search finds no free name.
  for (int i = 3; i <= 10000; ++i)
    hostNames.append(QStringLiteral("View%1").arg(i));
  control.AssignFreeName();
  EXPECT_TRUE(control.Name.isEmpty()) << "all names taken leaves the name empty";
}

// Properties with an editor open the designer's editor for their object, and
// only while a designer is linked.
TEST_F(ViewTest, EditorPropertiesOpenTheDesignersEditor) {
  // No designer editor hook is set yet, so no listed property carries an editor.
  memo1->ListProperties();
  for (const TrpPropRec& rec : memo1->PropertyList())
    EXPECT_FALSE(rec.Editor) << rec.Name.toStdString();
  QStringList opened;
  rpGlobals().DesignerEditor = [&](TrpObject* object, const QString& property) {
    opened.append((object == memo1 ? QStringLiteral("Memo1.") : QStringLiteral("?.")) + property);
  };
  // Lists the properties again after setting the hook, since editors are attached when the list is
  // built.
  memo1->ListProperties();
  QStringList withEditor;
  for (const TrpPropRec& rec : memo1->PropertyList())
    if (rec.Editor) {
      withEditor.append(rec.Name);
      // Each editor calls the hook with this object and its own property name.
      rec.Editor();
    }
  const QStringList expected{QStringLiteral("Tag"),  QStringLiteral("Memo"),          QStringLiteral("Restrictions"),
                             QStringLiteral("Font"), QStringLiteral("DisplayFormat"), QStringLiteral("Highlight")};
  // Exactly these six properties get editors, in this order.
  EXPECT_EQ(withEditor, expected);
  QStringList expectedOpened;
  for (const QString& name : expected)
    expectedOpened.append(QStringLiteral("Memo1.") + name);
  EXPECT_EQ(opened, expectedOpened);
}

// A non-visual component is 28 by 28 pixels in the designer whatever size was stored.
TEST_F(ViewTest, NonVisualControlDrawsAsASquareOfButtonFace) {
  TrpNonVisualControl component;
  component.SetBounds(10, 10, 50, 40);
  // With engine mode off, the object draws as it does in the designer.
  rpRun().EngineMode = false;
  QImage canvas(80, 80, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  // Drawing resizes the component to 28 by 28, keeping its stored left and top of 10.
  component.Draw(rpRun(), &painter);
  painter.end();
  EXPECT_EQ(QSize(component.Width, component.Height), QSize(28, 28));
  // Point 24,30 lies inside the square, which runs from 10 to 37; point 45,45 lies outside it.
  EXPECT_EQ(canvas.pixelColor(24, 30), rpPaintColor(clBtnFace)) << "inside the square";
  EXPECT_EQ(canvas.pixelColor(45, 45), QColor(Qt::white)) << "outside 28 x 28";
  // Columns 10 and 37 are the square's left and right edges.
  EXPECT_NE(canvas.pixelColor(10, 20), canvas.pixelColor(37, 20)) << "light and shadow edges differ";
}

TEST_F(ViewTest, AddInRegistry) {
  const auto names = [] {
    QStringList list;
    for (const TrpAddInObjectInfo& e : rpAddInObjects())
      list.append(e.ClassName + (e.IsControl ? QStringLiteral("!") : QString()));
    return list;
  };
  const QStringList before = names();
  // The registry starts with two built-in classes, and TrpEditControl is marked as a control.
  EXPECT_EQ(before, (QStringList{QStringLiteral("TrpShapeView"), QStringLiteral("TrpEditControl!")}));
  // A class name that is already registered is refused.
  EXPECT_FALSE(rpAddObjectClass(QStringLiteral("TrpShapeView"), [] { return new TestShapeView; }, {}, {}));
  rpRemoveObjectClass(QStringLiteral("TrpNoSuchView"));
  EXPECT_EQ(names(), before);

  // 62 more classes make 64 entries, so the next add fails; removing them afterwards restores the
  // first list.
  for (int i = 0; i < 62; ++i) {
    ASSERT_TRUE(rpAddObjectClass(QStringLiteral("TrpView%1").arg(i), [] { return new TestShapeView; }, {}, {}));
  }
  EXPECT_FALSE(rpAddObjectClass(QStringLiteral("TrpView65"), [] { return new TestShapeView; }, {}, {}))
      << "the registry holds 64 entries";
  for (int i = 0; i < 62; ++i)
    rpRemoveObjectClass(QStringLiteral("TrpView%1").arg(i));
  EXPECT_EQ(names(), before);
}

TEST_F(ViewTest, TextObjectHeights) {
  memo1->Height = 100;
  memo1->GapY = 2;
  memo1->FrameWidth = 1;
  memo1->Font.Size = 9; // 12 pixels at 96 dots per inch, 14 with the spacing of 2
  // The minimum height is twice GapY, plus one 14-pixel line, plus twice FrameWidth: 4+14+2=20.
  EXPECT_EQ(memo1->MinimumHeight(), 2 * 2 + 14 + 2);
  // The remaining height takes the same 6 pixels of gaps and frame off the height, keeps what is
  // left over after whole lines, and adds the 6 back: 94 % 14 = 10, plus 6 gives 16.
  EXPECT_EQ(memo1->RemainingHeight(), (100 - 6) % 14 + 6);
}

// One memo column holding two lines in code page 1250.
class NoteRows : public TDataSet {
protected:
  void DoOpen(QList<TFieldDef>& out) override { out = {TFieldDef{QStringLiteral("POZN"), TFieldType::Memo}}; }
  void DoClose() override {}
  int DoRecordCount() const override { return 1; }
  // Every row and column read returns the same two lines as code page 1250 bytes.
  QVariant DoValue(int, int) const override { return Cp1250::Encode(QStringLiteral("Rybár\r\nKaprár")); }
};

TEST_F(ViewTest, TextFromBlobFieldGoesToThePrintedLines) {
  NoteRows rows;
  rows.Open();
  TrpView* view = memo1;
  // Called through the TrpView base; the bytes are decoded and split at CRLF into WorkLines, and
  // Memo stays empty.
  view->LoadFromBlobField(&rows.FieldByName(QStringLiteral("POZN")));
  EXPECT_EQ(memo1->WorkLines, (QStringList{QStringLiteral("Rybár"), QStringLiteral("Kaprár")}));
  EXPECT_TRUE(memo1->Memo.isEmpty());
}

struct LineCase {
  int width, height;
  int expectedWidth, expectedHeight, frameTyp;
};

// Combines ReportFixture with parameters, so each shape runs on a fresh fixture.
class LineShape : public ReportFixture, public ::testing::WithParamInterface<LineCase> {};

// MakeLine keeps the longer side, sets the other side to 0 and picks the frame type that the case
// lists; equal sides give the vertical form.
TEST_P(LineShape, FollowsTheLongerSide) {
  TrpLineView line;
  line.SetBounds(5, 5, GetParam().width, GetParam().height);
  line.MakeLine();
  EXPECT_EQ((QList<int>{line.Width, line.Height, line.FrameTyp}),
            (QList<int>{GetParam().expectedWidth, GetParam().expectedHeight, GetParam().frameTyp}));
}

INSTANTIATE_TEST_SUITE_P(View, LineShape,
                         ::testing::Values(LineCase{100, 3, 100, 0, 8}, LineCase{3, 100, 0, 100, 4},
                                           LineCase{10, 10, 0, 10, 4}));

} // namespace
