/*
 * Drives the report designer form through its property inspector and checks that typed values
 * reach the report objects, in units such as millimetres that are converted to pixels. It also
 * checks that names and child-band links stay consistent, that restrictions on objects are obeyed,
 * and that a page's type changes only after a question. The fixture builds one page with a title
 * band and its text, a master band with two texts, and a child band linked from the master. Each
 * test opens a fresh form over that page. Helpers type into a row by name and read back a row's
 * shown text or offered list, while the fixture's errors, questions and answers lists record the
 * messages or script the replies. Two plain tests call the conversion and tool-window layout
 * functions directly, without a form.
 */
#include "DesignerFixture.h"
#include "core/BinaryStream.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpDesignerUnits.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpInspectorRules.h"
#include "reports/designer/rpToolWindowLayout.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/ui/rpDock.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestOutput.h"
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabBar>
#include <algorithm>
#include <functional>

namespace {

#define INB(text) QStringLiteral(text)

// A title band with its text and a master band with two texts and a child band.
class DesignerInspectorBinding : public DesignerFixture {
protected:
  DesignerInspectorBinding() {
    // Deletes the designer's settings under the registry root, so that settings stored by an
    // earlier test or run do not reach this one; the destructor does the same once the test is
    // done.
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    page = report->Pages.GetPage(0);
    AddBand(page, btReportTitle, INB("ReportTitle1"), 20, 40);
    // The title band spans tops 20 to 60, so this text at top 30 lies inside it.
    title = AddText(page, INB("Nadpis"), {60, 30, 300, 20}, INB("Zoznam členov"));
    master = AddBand(page, btMasterData, INB("MasterData1"), 100, 20);
    // Both data texts start at top 100, the master band's own top, and are 18 high; several tests
    // below rely on these exact numbers.
    first = AddText(page, INB("Priezvisko"), {40, 100, 100, 18}, INB("[MASTER.\"PRIEZVISKO\"]"));
    second = AddText(page, INB("Meno"), {150, 100, 100, 18}, INB("[MASTER.\"MENO\"]"));
    child = AddBand(page, btChild, INB("Child1"), 140, 20);
    // Links the master band to Child1 by name only, which the rename test later expects to be
    // followed.
    static_cast<TrpBandView*>(master)->ChildBand = INB("Child1");
  }
  ~DesignerInspectorBinding() override { TRegistry::Root().DeleteKey(rpRegistryRoot()); }

  std::unique_ptr<TrpDesignerForm> Open() {
    // Each call builds a new form over the fixture's report. It is shown so that widget geometry
    // and mouse events behave as on screen.
    auto form = std::make_unique<TrpDesignerForm>(*report, true);
    form->show();
    return form;
  }

  // Types a text into the inspector's row of that name, as Enter commits it.
  static void Type(TrpDesignerForm& form, const QString& row, const QString& text) {
    TrpInspForm* inspector = form.Inspector();
    const int index = inspector->Props().IndexOf(row);
    ASSERT_GE(index, 0) << row.toStdString();
    // The row must be made current first, because ApplyEditText commits the text to the current
    // item.
    inspector->SetItemIndex(index);
    inspector->ApplyEditText(text);
  }
  // The values the row's list offers.
  static QStringList Offered(TrpDesignerForm& form, const QString& row) {
    const int index = form.Inspector()->Props().IndexOf(row);
    // An absent row yields a visible marker instead of an empty list, so a failed comparison names
    // the cause.
    return index < 0 ? QStringList{INB("(missing)")} : form.Inspector()->Props().Row(index).ValueList();
  }
  static QString Shown(TrpDesignerForm& form, const QString& row) {
    const int index = form.Inspector()->Props().IndexOf(row);
    return index < 0 ? INB("(missing)") : form.Inspector()->Props().Row(index).Text;
  }

  TrpPage* page = nullptr;
  TrpView* title = nullptr;
  TrpView* master = nullptr;
  TrpView* first = nullptr;
  TrpView* second = nullptr;
  TrpView* child = nullptr;
};

TEST(DesignerUnitsConversion, MillimetresAndInchesGiveWholeReportPixels) {
  struct Case {
    double Value;
    TrpDesignerUnits Units;
    int Pixels;
  };
  // These cases imply 3.6 pixels per millimetre, rounded to whole pixels: 12.5 mm is 45, and 1
  // inch is 25.4 × 3.6 = 91.44, which becomes 91. A pixel value of 7.6 rounds to 8, and 0.1 mm
  // (0.36) rounds down to 0.
  const Case cases[] = {{10, TrpDesignerUnits::Millimetres, 36}, {12.5, TrpDesignerUnits::Millimetres, 45},
                        {15, TrpDesignerUnits::Millimetres, 54}, {1, TrpDesignerUnits::Inches, 91},
                        {7.6, TrpDesignerUnits::Pixels, 8},      {0.1, TrpDesignerUnits::Millimetres, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(rpUnitsToPixels(c.Value, c.Units), c.Pixels) << c.Value;
  EXPECT_DOUBLE_EQ(rpPixelsToUnits(36, TrpDesignerUnits::Millimetres), 10.0);
  // The exact variant keeps the fraction: 0.5 × 3.6 = 1.8.
  EXPECT_DOUBLE_EQ(rpUnitsToExactPixels(0.5, TrpDesignerUnits::Millimetres), 1.8);

  // A row type that also carries ptFloat keeps a fractional pixel value, while a plain length is
  // rounded to an int.
  const quint16 size = ptUnitLength, frameWidth = ptUnitLength | ptFloat;
  EXPECT_EQ(rpInspectorValueToPixels(12.5, size, true, TrpDesignerUnits::Millimetres), QVariant(45));
  EXPECT_EQ(rpInspectorValueToPixels(0.5, frameWidth, true, TrpDesignerUnits::Millimetres), QVariant(1.8));
  EXPECT_EQ(rpInspectorValueToPixels(12.5, size, false, TrpDesignerUnits::Millimetres), QVariant(12.5))
      << "a dialog page shows pixels";
  // A text row passes through untouched, whatever the units.
  EXPECT_EQ(rpInspectorValueToPixels(INB("Meno"), ptText, true, TrpDesignerUnits::Millimetres), QVariant(INB("Meno")));
}

TEST_F(DesignerInspectorBinding, TypedMillimetresBecomePixelsAndAValueThatDoesNotConvertShowsTheOldOneAgain) {
  auto form = Open();
  // One step from the default leaves millimetres; the 10 → 36 result below depends on it.
  form->NextUnits();
  form->SelectObject(first);
  Type(*form, INB("Width"), INB("10"));
  EXPECT_EQ(first->Width, 36);
  Type(*form, INB("Left"), INB("12,5"));
  EXPECT_EQ(first->Left, 45);
  // 45 pixels shown back as millimetres with two decimals and the comma separator the typed values
  // use.
  EXPECT_EQ(Shown(*form, INB("Left")), INB("12,50"));
  Type(*form, INB("FrameWidth"), INB("0,5"));
  EXPECT_FLOAT_EQ(first->FrameWidth, 1.8f) << "a frame width keeps its fraction";

  // The undo count is taken here so the test can show that a refused value adds no undo step.
  const int steps = form->UndoBuffers().UndoCount();
  Type(*form, INB("Top"), INB("dvanásť"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().contains(INB("dvanásť")));
  EXPECT_EQ(first->Top, 100);
  // Top 100 pixels is shown as 100 / 3.6 = 27.78 mm.
  EXPECT_EQ(Shown(*form, INB("Top")), INB("27,78")) << "the old value again";
  EXPECT_EQ(form->UndoBuffers().UndoCount(), steps);
  EXPECT_EQ(Shown(*form, INB("Font")), INB("(Font)")) << "edited only through its editor";
}

TEST_F(DesignerInspectorBinding, EveryRowShownIsWrittenBackAndRowsWithoutATypeTakeTheirText) {
  auto form = Open();
  form->SelectObject(first);
  auto* text = static_cast<TrpMemoView*>(first);
  const struct {
    const char* row;
    const char* typed;
    std::function<QVariant()> stored;
    QVariant expected;
  } cases[] = {
      {"Font.Size", "14", [&] { return text->Font.Size; }, 14},
      {"Font.Color", "255", [&] { return qint64(text->Font.Color); }, qint64(clRed)},
      {"Font.Name", "Liberation Serif", [&] { return text->Font.Name; }, INB("Liberation Serif")},
      {"Font.Style", "2", [&] { return bool(text->Font.Style.Bold); }, true},
      {"Alignment", "2", [&] { return text->Alignment; }, 2},
  };
  for (const auto& c : cases) {
    Type(*form, QString::fromLatin1(c.row), QString::fromUtf8(c.typed));
    EXPECT_EQ(c.stored(), c.expected) << c.row;
    EXPECT_EQ(Shown(*form, QString::fromLatin1(c.row)), QString::fromUtf8(c.typed)) << c.row;
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  // The toolbar's font boxes, found by object name, follow the inspector's edits.
  EXPECT_EQ(form->findChild<QComboBox*>(INB("C3"))->currentText(), INB("14")) << "the size box follows";
  EXPECT_EQ(form->findChild<QComboBox*>(INB("C2"))->currentText(), INB("Liberation Serif")) << "the name box follows";

  // Whatever a row shows, typed again, is taken without complaint and changes nothing.
  for (TrpView* object : {first, master, title}) {
    form->SelectObject(object);
    // The object's own record (the report's stream also holds the time of the last change).
    const auto record = [](TrpView* view) {
      TBinaryWriter stream;
      view->SaveToStream(stream);
      return stream.TakeData();
    };
    const QByteArray before = record(object);
    const TrpInspProps& props = form->Inspector()->Props();
    QStringList rows;
    for (int i = 0; i < props.Count(); ++i)
      if (!(props.Row(i).Type & ptEditor) || (props.Row(i).Type & ptText)) rows << props.Row(i).Name;
    for (const QString& row : rows) {
      Type(*form, row, Shown(*form, row));
      EXPECT_EQ(record(object), before) << object->Name.toStdString() << " " << row.toStdString();
    }
    EXPECT_TRUE(errors.isEmpty()) << object->Name.toStdString() << ": " << errors.join(QLatin1Char('\n')).toStdString();
    // The errors are cleared per object, so a complaint is attributed to the right one.
    errors.clear();
  }
}

TEST_F(DesignerInspectorBinding, TheInspectorFollowsAMoveAndAResizeWithTheMouse) {
  auto form = Open();
  QWidget* workspace = form->Workspace();
  const auto send = [workspace](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // A move carries no triggering button, while a press or release names the left button; the
    // buttons held are passed separately.
    QMouseEvent event(type, at, workspace->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(workspace, &event);
  };
  const auto drag = [&](QPoint from, QPoint to) {
    send(QEvent::MouseMove, from, Qt::NoButton); // the cursor over a grip takes its shape first
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Four intermediate moves of a quarter each, so the drag is seen as a motion and not as a
    // jump.
    for (int step = 1; step <= 4; ++step)
      send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  };
  // The text spans left 40 to 140 and top 100 to 118, so the point (45, 105) hits it.
  QTest::mouseClick(workspace, Qt::LeftButton, {}, QPoint(first->Left + 5, first->Top + 5));
  ASSERT_EQ(form->Selection().LastSelected(), first);
  ASSERT_EQ(Shown(*form, INB("Left")), INB("40"));
  // A 40-pixel drag to the right from inside the text moves Left from 40 to 80.
  drag(QPoint(first->Left + 20, first->Top + 9), QPoint(first->Left + 60, first->Top + 9));
  EXPECT_EQ(first->Left, 80);
  EXPECT_EQ(Shown(*form, INB("Left")), INB("80")) << "the inspector follows the move";
  // The bottom edge's middle grip.
  const QPoint grip(first->Left + first->Width / 2, first->Top + first->Height);
  drag(grip, grip + QPoint(0, 12));
  EXPECT_EQ(first->Height, 30);
  EXPECT_EQ(Shown(*form, INB("Height")), INB("30")) << "the inspector follows the resize";
}

// With nothing selected the boxes show the font a new text gets, Arial 10.
TEST_F(DesignerInspectorBinding, WithNothingSelectedTheFontBoxesShowTheNewTextsFont) {
  auto form = Open();
  auto* fontName = form->findChild<QComboBox*>(INB("C2"));
  auto* fontSize = form->findChild<QComboBox*>(INB("C3"));
  ASSERT_TRUE(fontName && fontSize);
  EXPECT_EQ(fontName->currentText(), INB("Arial"));
  EXPECT_EQ(fontSize->currentText(), INB("10"));
  // Set directly on the object, without the inspector, so only selecting it can update the box.
  static_cast<TrpMemoView*>(first)->Font.Size = 14;
  form->SelectObject(first);
  EXPECT_EQ(fontSize->currentText(), INB("14"));
  // (600, 400) lies beyond every object of the fixture, so the click clears the selection.
  QTest::mouseClick(form->Workspace(), Qt::LeftButton, {}, QPoint(600, 400)); // the empty page
  ASSERT_EQ(form->Selection().Count(), 0);
  EXPECT_EQ(fontName->currentText(), INB("Arial"));
  EXPECT_EQ(fontSize->currentText(), INB("10"));
}

TEST_F(DesignerInspectorBinding, TheStandardBarKeepsItsOrderWhateverIsHidden) {
  auto form = Open();
  TrpToolBar* bar = form->ToolBar(INB("Panel2"));
  // The expected left-to-right order of the bar's controls, by object name.
  const QStringList order{
      INB("FileBtn1"), INB("FileBtn2"), INB("FileBtn3"), INB("FileBtn4"), INB("CutB"),    INB("CopyB"),   INB("PstB"),
      INB("UndoB"),    INB("RedoB"),    INB("ZB1"),      INB("ZB2"),      INB("SelAllB"), INB("PgB1"),    INB("PgB4"),
      INB("PgB2"),     INB("PgB3"),     INB("GB1"),      INB("GB2"),      INB("GB3"),     INB("HelpBtn"), INB("ExitB")};
  // The visible buttons from left to right.
  const auto shown = [bar] {
    QList<QWidget*> controls;
    for (QWidget* control : bar->Controls())
      if (!control->isHidden()) controls << control;
    // Sorted by x, so the check sees the on-screen order and not the order of the child list.
    std::sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList names;
    for (QWidget* control : controls)
      names << control->objectName();
    return names;
  };
  EXPECT_EQ(shown(), order);
  // Hidden and shown again in another order, the buttons stand where they belong.
  for (const char* name : {"CutB", "UndoB", "GB3", "FileBtn1"})
    bar->findChild<QWidget*>(QString::fromLatin1(name))->hide();
  // Hiding alone leaves gaps; AdjustBounds relays out the remaining controls before they are
  // compared.
  bar->AdjustBounds();
  QStringList without = order;
  for (const char* name : {"CutB", "UndoB", "GB3", "FileBtn1"})
    without.removeAll(QString::fromLatin1(name));
  EXPECT_EQ(shown(), without);
  // Shown again in an order different from the hiding, yet the layout must restore the original
  // sequence.
  for (const char* name : {"GB3", "FileBtn1", "UndoB", "CutB"})
    bar->findChild<QWidget*>(QString::fromLatin1(name))->show();
  bar->AdjustBounds();
  EXPECT_EQ(shown(), order);
}

TEST_F(DesignerInspectorBinding, ADuplicateNameIsRefusedAndARenamedChildBandIsFollowedByItsReference) {
  auto form = Open();
  form->SelectObject(second);
  // Differs from the first text's name only in case, so it counts as a duplicate and is refused.
  Type(*form, INB("Name"), INB("priezvisko"));
  EXPECT_EQ(second->Name, INB("Meno")) << "another object bears it, without regard to case";
  EXPECT_EQ(Shown(*form, INB("Name")), INB("Meno"));
  Type(*form, INB("Name"), INB("MENO"));
  EXPECT_EQ(second->Name, INB("MENO")) << "only the case changed: its own name";
  Type(*form, INB("Name"), INB("Krstné"));
  EXPECT_EQ(second->Name, INB("Krstné"));

  form->SelectObject(child);
  // Renaming Child1 also rewrites the master band's ChildBand link, which held the old name.
  Type(*form, INB("Name"), INB("Poznamka"));
  EXPECT_EQ(child->Name, INB("Poznamka"));
  EXPECT_EQ(static_cast<TrpBandView*>(master)->ChildBand, INB("Poznamka"));

  // With rrModify set, the rename is ignored.
  first->Restrictions = rrModify;
  form->SelectObject(first);
  Type(*form, INB("Name"), INB("Iné"));
  EXPECT_EQ(first->Name, INB("Priezvisko")) << "may not be modified";
}

// A child band is chosen in the inspector among the page's child bands, all
// but those whose chain of child bands leads back to the band; a typed name
// that would close a circle (a band naming itself, two naming each other) or
// names no band of the page is refused with a message and changes nothing,
// for several selected bands too. Before, two picks made a circle that the
// preview, the print and every export printed until the program ran out of
// stack. So is a new name that a band names as its child already.
TEST_F(DesignerInspectorBinding, NoChildBandOfferedOrTypedClosesACircle) {
  TrpView* child2 = AddBand(page, btChild, INB("Child2"), 180, 20);
  TrpView* child3 = AddBand(page, btChild, INB("Child3"), 220, 20);
  const auto childOf = [](const TrpView* band) { return static_cast<const TrpBandView*>(band)->ChildBand; };
  auto form = Open();
  form->SelectObject(child);
  // Child1 itself is left out, and so are bands leading back to it; Child2 and Child3 have no
  // children yet.
  EXPECT_EQ(Offered(*form, INB("ChildBand")), (QStringList{INB("Child2"), INB("Child3")}));
  Type(*form, INB("ChildBand"), INB("Child2"));
  ASSERT_EQ(childOf(child), INB("Child2"));
  form->SelectObject(child2);
  // Child1 now names Child2, so choosing Child1 for Child2 would close a circle.
  EXPECT_EQ(Offered(*form, INB("ChildBand")), QStringList{INB("Child3")}) << "Child1 leads back to it";

  const QString circle = INB("podriadené pásky by tvorili kruh %1 a zostava by nemala koniec.");
  const struct {
    const char* typed;
    QString error;
  } refused[] = {
      {"Child2",
       INB("Chyba: Pás „Child2“ nemôže mať podriadenú pásku „Child2“: ") + circle.arg(INB("„Child2“ → „Child2“"))},
      {"child1", INB("Chyba: Pás „Child2“ nemôže mať podriadenú pásku „child1“: ") +
                     circle.arg(INB("„Child1“ → „Child2“ → „Child1“"))},
      {"Nikto", INB("Chyba: Pás „Child2“ nemôže mať podriadenú pásku „Nikto“: na jeho strane taký pás nie je.")},
      {"Nadpis", INB("Chyba: Pás „Child2“ nemôže mať podriadenú pásku „Nadpis“: na jeho strane taký pás nie je.")},
  };
  const int steps = form->UndoBuffers().UndoCount();
  for (const auto& c : refused) {
    errors.clear();
    Type(*form, INB("ChildBand"), QString::fromUtf8(c.typed));
    EXPECT_EQ(errors, QStringList{c.error}) << c.typed;
    EXPECT_EQ(childOf(child2), QString()) << c.typed;
    EXPECT_EQ(Shown(*form, INB("ChildBand")), QString()) << c.typed;
  }
  EXPECT_EQ(form->UndoBuffers().UndoCount(), steps);

  errors.clear();
  // Child3 joins the selection, and the inspector is refreshed so the typed value is applied to
  // both bands.
  form->Selection().SetSelected(child3, true);
  form->RefreshInspector();
  Type(*form, INB("ChildBand"), INB("Child1"));
  // Child2's chain leads back to Child1, so the whole edit is refused with one message, and Child3
  // is left unchanged too.
  EXPECT_EQ(errors.size(), 1) << "Child1 leads to Child2";
  EXPECT_EQ(childOf(child2), QString());
  EXPECT_EQ(childOf(child3), QString());
  form->SelectObject(child2);
  Type(*form, INB("ChildBand"), INB("Child3"));
  // Child3 has no child, so the chain Child2 → Child3 ends and is accepted.
  EXPECT_EQ(childOf(child2), INB("Child3")) << "a chain that ends is taken";
  EXPECT_EQ(errors.size(), 1);

  // Set directly, bypassing the inspector's checks, so that a dangling name exists.
  static_cast<TrpBandView*>(child3)->ChildBand = INB("Duch"); // a name no object bears, as a template may hold
  form->SelectObject(child);
  Type(*form, INB("Name"), INB("Duch"));
  // The earlier error stays first; renaming Child1 to Duch would make the existing links Duch →
  // Child2 → Child3 → Duch a circle.
  EXPECT_EQ(errors, (QStringList{errors.value(0), INB("Chyba: Objekt „Child1“ sa nedá premenovať na „Duch“: ") +
                                                      circle.arg(INB("„Duch“ → „Child2“ → „Child3“ → „Duch“"))}));
  EXPECT_EQ(child->Name, INB("Child1"));
  EXPECT_EQ(Shown(*form, INB("Name")), INB("Child1"));
}

TEST_F(DesignerInspectorBinding, PositionAndSizeSkipTheObjectsThatMayNotBeMovedOrResized) {
  auto form = Open();
  first->Restrictions = rrMove;
  second->Restrictions = rrSize;
  // Both texts are selected at once; the first may not move, and the second may not be resized.
  form->Selection().SetSelected(first, true);
  form->Selection().SetSelected(second, true);
  form->RefreshInspector();
  Type(*form, INB("Top"), INB("104"));
  Type(*form, INB("Height"), INB("30"));
  EXPECT_EQ(first->Top, 100);
  EXPECT_EQ(second->Top, 104);
  EXPECT_EQ(first->Height, 30);
  EXPECT_EQ(second->Height, 18);
  // One undo reverts the whole height edit; the object is looked up by name again after it.
  form->Undo();
  EXPECT_EQ(report->FindObject(INB("Priezvisko"))->Height, 18) << "one undo step per typed value";
}

TEST_F(DesignerInspectorBinding, ThePageTypeAsksOnlyForAPageWithObjectsAndNoKeepsIt) {
  auto form = Open();
  ASSERT_EQ(form->Inspector()->ObjectName, INB("Page1"));
  // A scripted reply to the next question; with this one, the page keeps its type and its six
  // objects.
  answers = {7};
  Type(*form, INB("Type"), INB("ptDialog"));
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions.first(), INB("Upozornenie: Naozaj chcete vymazať všetky objekty z tejto strany."));
  EXPECT_EQ(page->PageType, 0);
  // Three bands and three texts from the fixture.
  EXPECT_EQ(page->Count(), 6);
  EXPECT_EQ(Shown(*form, INB("Type")), INB("ptReport"));

  Type(*form, INB("Type"), INB("ptReport"));
  EXPECT_EQ(questions.size(), 1) << "the same type asks nothing and clears nothing";

  TrpPage* empty = report->Pages.Add();
  empty->AssignFreeName();
  // The new page is page index 1 and has no objects, so the change needs no question.
  form->SetCurrentPage(1);
  Type(*form, INB("Type"), INB("ptDialog"));
  EXPECT_EQ(questions.size(), 1) << "an empty page asks nothing";
  EXPECT_EQ(empty->PageType, 1);
  EXPECT_TRUE(form->GetModified());

  form->SetCurrentPage(0);
  // With this reply, the page is cleared before its type changes.
  answers = {6};
  Type(*form, INB("Type"), INB("ptDialog"));
  EXPECT_EQ(page->PageType, 1);
  EXPECT_EQ(page->Count(), 0) << "Yes clears the page first";
}

TEST_F(DesignerInspectorBinding, TheInspectorsListNamesTheObjectsAndPagesAndPage2SwitchesToIt) {
  report->Pages.Add()->AssignFreeName();
  AddText(report->Pages.GetPage(1), INB("Poznamka"), {20, 20, 100, 18}, INB("..."));
  auto form = Open();
  QComboBox* names = form->Inspector()->CB1;
  QStringList listed;
  for (int i = 0; i < names->count(); ++i)
    listed << names->itemText(i);
  EXPECT_EQ(listed, (QStringList{INB("ReportTitle1"), INB("MasterData1"), INB("Child1"), INB("Nadpis"),
                                 INB("Priezvisko"), INB("Meno"), INB("Page1"), INB("Page2")}))
      << "in page order, bands first";
  // Emitting activated, as a user's pick would, switches the page tab, the current page and the
  // inspector's object.
  emit names->activated(names->findText(INB("Page2")));
  EXPECT_EQ(form->CurrentPageIndex(), 1);
  EXPECT_EQ(form->Tabs()->currentIndex(), 1);
  EXPECT_EQ(form->Inspector()->ObjectName, INB("Page2"));
  emit names->activated(names->findText(INB("Poznamka")));
  EXPECT_EQ(form->Selection().LastSelected(), report->FindObject(INB("Poznamka")));
  // A screenshot is kept in the test output for inspection.
  form->grab().save(TestOutputPath(INB("designer-inspector-page2.png")));
}

TEST(DesignerToolWindows, TheFieldsWindowKeepsItsHeightAtTheFarEndAndTheInspectorTakesTheRest) {
  // The area's rows run from 50 to 549. The inspector covers rows 80 to 379, and the fields window
  // covers rows 300 to 449.
  const QRect area(100, 50, 600, 500); // rows 50 to 549
  const QRect inspector(720, 80, 200, 300), fields(740, 300, 180, 150);
  // x 950 lies beyond the inspector's right edge at 919, so the windows do not overlap and nothing
  // is stacked.
  EXPECT_FALSE(rpStackToolWindows(inspector, QRect(950, 300, 100, 150), area, false)) << "side by side";

  const auto below = rpStackToolWindows(inspector, fields, area, false);
  ASSERT_TRUE(below);
  // The fields window is pushed to the bottom, at 549 − 150 + 1 = 400, and the inspector fills
  // rows 50 to 399.
  EXPECT_EQ(below->Fields, QRect(740, 400, 180, 150)) << "at the bottom: the inspector was higher up";
  EXPECT_EQ(below->Inspector, QRect(720, 50, 200, 350));

  const auto above = rpStackToolWindows(QRect(720, 350, 200, 100), fields, area, false);
  ASSERT_TRUE(above);
  // This inspector starts below the fields window's top, so the fields go to the top and the
  // inspector fills rows 200 to 549.
  EXPECT_EQ(above->Fields, QRect(740, 50, 180, 150));
  EXPECT_EQ(above->Inspector, QRect(720, 200, 200, 350));

  const auto rolled = rpStackToolWindows(QRect(720, 80, 200, 18), fields, area, true);
  ASSERT_TRUE(rolled);
  EXPECT_EQ(rolled->Inspector, QRect(720, 80, 200, 18)) << "a rolled-up inspector stays as it is";
  // The fields window still goes to the bottom, at top 400.
  EXPECT_EQ(rolled->Fields.top(), 400);
}

} // namespace
#undef INB
