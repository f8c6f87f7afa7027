/*
 * Tests how the designer changes the look of selected report objects, first by calling
 * rpApplyAttribute directly and then through the designer form's tool bar boxes and buttons, its
 * inspector and its modal editors. The fixture builds one master-data band holding two texts and a
 * line, and clears the designer's registry key before and after each test. Tests that apply
 * attributes also write the global rpInsertDefaults, so the destructor resets them. Dialogs are
 * answered by handlers registered with WhenModal before the click or call that opens them. Undo
 * tests compare whole saved templates, with the save time blanked by SavedTemplate.
 */
#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerAttributes.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpHilightForm.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpRestrictionsForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/ui/rpComboBox.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpFmtForm.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PinnedFont.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestOutput.h"
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

// Shorthand for QStringLiteral in this file; it is undefined again after the namespace closes.
#define ATR(text) QStringLiteral(text)
using namespace rpAttributeTag;

// An unchecked static_cast, so it is only applied to views made by AddText or as TrpMemoView.
TrpMemoView* Text(TrpView* view) { return static_cast<TrpMemoView*>(view); }

// A band holding two texts and a line; the tests select what they need.
class DesignerAttributes : public DesignerFixture {
protected:
  DesignerAttributes() {
    // Removes any settings an earlier run stored under the designer's key, so the form starts from
    // its built-in state; the destructor removes them again.
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    page = report->Pages.GetPage(0);
    // The band spans y 100 to 140, so both texts (y 100) and the line (y 130) lie inside it.
    band = AddBand(page, btMasterData, ATR("MasterData1"), 100, 40);
    first = AddText(page, ATR("Priezvisko"), {40, 100, 100, 18}, ATR("[MASTER.\"PRIEZVISKO\"]"));
    second = AddText(page, ATR("Meno"), {150, 100, 100, 18}, ATR("[MASTER.\"MENO\"]"));
    auto line = std::make_unique<TrpLineView>();
    line->SetBounds(40, 130, 200, 0);
    line->Name = ATR("Line1");
    // The page takes the unique_ptr; the fixture keeps only the pointer that Add returns.
    this->line = page->Add(std::move(line));
  }
  ~DesignerAttributes() override {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    // Applying a tag also updates these process-wide insertion defaults, so later tests would
    // otherwise start from this test's values.
    rpInsertDefaults() = TrpInsertDefaults{};
  }

  static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center()); }

  // Gives "(missing)" for an unknown row so a comparison fails visibly instead of reading row -1;
  // a row whose selected objects differ has empty text.
  static QString InspectorRow(TrpDesignerForm& form, const QString& name) {
    TrpInspProps& props = form.Inspector()->Props();
    const int index = props.IndexOf(name);
    return index < 0 ? ATR("(missing)") : props.Row(index).Text;
  }

  TrpPage* page = nullptr;
  TrpView* band = nullptr;
  TrpView* first = nullptr;
  TrpView* second = nullptr;
  TrpView* line = nullptr;
};

TEST_F(DesignerAttributes, EachTagChangesItsAttributeOfTheObjectsItMayChangeAndTheInsertionDefault) {
  // Field reads the attribute from a text, Default reads it from the insertion defaults; an
  // invalid ExpectedDefault means the default is not checked.
  struct Case {
    int Tag;
    TrpAttributeInput Input;
    std::function<QVariant(const TrpMemoView&)> Field;
    QVariant Expected;
    std::function<QVariant(const TrpInsertDefaults&)> Default;
    QVariant ExpectedDefault;
  };
  const auto frame = [](const TrpMemoView& t) { return QVariant(int(t.FrameTyp)); };
  const auto alignment = [](const TrpMemoView& t) { return QVariant(int(t.Alignment)); };
  const auto defaultAlignment = [](const TrpInsertDefaults& d) { return QVariant(int(d.Alignment)); };
  const auto noDefault = [](const TrpInsertDefaults&) { return QVariant(); };
  // Each expected value is the italicText starting state after the tag: FrameTop with Down keeps
  // frame bit 1 and adds 8; VerticalAlign with MiddleDown turns alignment 1 | 4 | 16 into 1 | 4 |
  // 8, and without it into 1 | 4.
  const Case cases[] = {
      {FrameTop, {.Down = true}, frame, 8 | 1, noDefault, {}},
      {FrameRight, {.Down = false}, frame, 0, noDefault, {}},
      {FrameAll, {}, frame, 15, [](const TrpInsertDefaults& d) { return QVariant(int(d.FrameType)); }, 15},
      {FrameNone, {}, frame, 0, [](const TrpInsertDefaults& d) { return QVariant(int(d.FrameType)); }, 0},
      {FillColor,
       {.Color = clYellow},
       [](const TrpMemoView& t) { return QVariant(t.FillColor); },
       clYellow,
       [](const TrpInsertDefaults& d) { return QVariant(d.FillColor); },
       clYellow},
      {FrameWidth,
       {.Text = ATR("2,5")},
       [](const TrpMemoView& t) { return QVariant(double(t.FrameWidth)); },
       2.5,
       [](const TrpInsertDefaults& d) { return QVariant(double(d.FrameWidth)); },
       2.5},
      {FontName,
       {.Text = ATR("Courier New")},
       [](const TrpMemoView& t) { return QVariant(t.Font.Name); },
       ATR("Courier New"),
       [](const TrpInsertDefaults& d) { return QVariant(d.FontName); },
       ATR("Courier New")},
      {FontSize,
       {.Text = ATR(" 14")},
       [](const TrpMemoView& t) { return QVariant(t.Font.Size); },
       14,
       [](const TrpInsertDefaults& d) { return QVariant(d.FontSize); },
       14},
      {Bold,
       {.Down = true},
       [](const TrpMemoView& t) { return QVariant(t.Font.Style.Bold && t.Font.Style.Italic); },
       true,
       [](const TrpInsertDefaults& d) { return QVariant(int(d.FontStyle)); },
       1 | 2},
      {Underline,
       {.Down = true},
       [](const TrpMemoView& t) { return QVariant(t.Font.Style.Underline); },
       true,
       [](const TrpInsertDefaults& d) { return QVariant(int(d.FontStyle)); },
       1 | 4},
      {AlignCentre, {}, alignment, 2 | 4 | 16, defaultAlignment, 2 | 4 | 16},
      {AlignRight, {}, alignment, 1 | 4 | 16, defaultAlignment, 1 | 4 | 16},
      {Justify, {}, alignment, 3 | 4 | 16, defaultAlignment, 3 | 4 | 16},
      {Rotated, {.Down = false}, alignment, 1 | 16, defaultAlignment, 1 | 16},
      {VerticalAlign, {.MiddleDown = true}, alignment, 1 | 4 | 8, defaultAlignment, 1 | 4 | 8},
      {VerticalAlign, {}, alignment, 1 | 4, defaultAlignment, 1 | 4},
      {FontColor,
       {.Color = clRed},
       [](const TrpMemoView& t) { return QVariant(t.Font.Color); },
       clRed,
       [](const TrpInsertDefaults& d) { return QVariant(d.FontColor); },
       clRed},
      {FrameColor,
       {.Color = clBlue},
       [](const TrpMemoView& t) { return QVariant(t.FrameColor); },
       clBlue,
       [](const TrpInsertDefaults& d) { return QVariant(d.FrameColor); },
       clBlue},
      {LastFrameStyle, {}, [](const TrpMemoView& t) { return QVariant(int(t.FrameStyle)); }, 5, noDefault, {}},
  };
  for (const Case& c : cases) {
    // Names the tag in any failure message, since all cases share the checks below.
    SCOPED_TRACE(c.Tag);
    // Every case starts from fresh views with frame 1, alignment 1 | 4 | 16 and italic on, so Bold
    // must keep italic and Rotated with Down false must clear only 4, giving 1 | 16.
    const auto italicText = [] {
      auto text = std::make_unique<TrpMemoView>();
      text->FrameTyp = 1;
      text->Alignment = 1 | 4 | 16;
      text->Font.Style.Italic = true;
      return text;
    };
    // untouched never enters rpApplyAttribute; it is the reference for what the locked text must
    // still hold.
    const auto text = italicText(), locked = italicText(), untouched = italicText();
    // rrModify must keep rpApplyAttribute from changing this text even though it is in the
    // selection.
    locked->Restrictions = rrModify;
    TrpBandView bandView;
    bandView.SetBandType(btMasterData);
    // Recorded after SetBandType, which may set the band's own frame, so the later check sees only
    // what rpApplyAttribute did.
    const quint16 bandFrame = bandView.FrameTyp;
    TrpInsertDefaults defaults;
    // The returned list holds only the views actually changed, in selection order; the band and
    // the locked text must both be left out.
    const QList<TrpView*> changed = rpApplyAttribute({&bandView, text.get(), locked.get()}, c.Tag, c.Input, defaults);
    EXPECT_EQ(changed, QList<TrpView*>{text.get()}) << "not the band, not the object that may not be modified";
    EXPECT_EQ(c.Field(*text), c.Expected);
    // Comparing with untouched rather than a fixed value keeps this check correct for every field.
    EXPECT_EQ(c.Field(*locked), c.Field(*untouched));
    EXPECT_EQ(bandView.FrameTyp, bandFrame);
    if (c.ExpectedDefault.isValid()) {
      EXPECT_EQ(c.Default(defaults), c.ExpectedDefault);
    }
  }
}

// A text tag skips the line, while FrameWidth on a line goes into LineWidth, leaving the frame
// width default at 1.
TEST_F(DesignerAttributes, TextTagsPassOverOtherObjectsAndTheLineWidthIsTheLinesOwnDefault) {
  TrpInsertDefaults defaults;
  const auto changed = rpApplyAttribute({line, first}, Bold, {.Down = true}, defaults);
  EXPECT_EQ(changed, QList<TrpView*>{first});
  rpApplyAttribute({line}, FrameWidth, {.Text = ATR("3")}, defaults);
  EXPECT_EQ(line->FrameWidth, 3.0f);
  EXPECT_EQ(defaults.LineWidth, 3.0f);
  EXPECT_EQ(defaults.FrameWidth, 1.0f) << "a line's width is not a frame's";

  // A word, a fraction, zero and an empty entry are each refused with ErpConversionError, and the
  // text keeps size 10.
  for (const auto& [tag, text] : {std::pair{FrameWidth, ATR("abc")}, std::pair{FontSize, ATR("1,5")},
                                  std::pair{FontSize, ATR("0")}, std::pair{FontSize, ATR("")}}) {
    EXPECT_THROW(rpApplyAttribute({first}, tag, {.Text = text}, defaults), ErpConversionError) << text.toStdString();
    EXPECT_EQ(Text(first)->Font.Size, 10);
  }
}

TEST_F(DesignerAttributes, FrameAllWithABandAndATextSelectedFramesOnlyTheText) {
  auto form = OpenDesigner({band, first});
  const quint16 bandFrame = band->FrameTyp;
  // Checked first so a disabled button fails here instead of as a silent no-op click.
  ASSERT_TRUE(form->Control(ATR("FrB5"))->isEnabled());
  // The click must add exactly one undo step.
  const int steps = form->UndoBuffers().UndoCount();
  Click(form->Control(ATR("FrB5")));
  EXPECT_EQ(first->FrameTyp, 15);
  EXPECT_EQ(band->FrameTyp, bandFrame);
  EXPECT_EQ(form->UndoBuffers().UndoCount(), steps + 1);
  EXPECT_TRUE(form->GetModified());
  // Framing all sides also becomes the frame of objects inserted later, read from the global
  // defaults.
  EXPECT_EQ(rpInsertDefaults().FrameType, 15) << "new objects are framed too";
  form->Undo();
  // After Undo the text is looked up by name, as in every check that follows an undo or redo.
  EXPECT_EQ(report->FindObject(ATR("Priezvisko"))->FrameTyp, 0);
}

TEST_F(DesignerAttributes, ThreeTextsOfDifferentSizesAllTakeTheTypedSizeAndTheInspectorShowsIt) {
  TrpView* third = AddText(page, ATR("Rok"), {260, 100, 40, 18}, ATR("[ROK]"));
  Text(first)->Font.Size = 8;
  Text(second)->Font.Size = 12;
  Text(third)->Font.Size = 16;
  auto form = OpenDesigner({first, second, third});
  // Different sizes across the selection show as an empty inspector row.
  EXPECT_EQ(InspectorRow(*form, ATR("Font.Size")), QString()) << "the sizes differ";
  auto* size = static_cast<QComboBox*>(form->Control(ATR("C3")));
  ASSERT_TRUE(size->isEnabled());
  size->setFocus();
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), ATR("14"));
  // Return applies the typed size to all three texts and hands the focus back to the page.
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  for (TrpView* text : {first, second, third})
    EXPECT_EQ(Text(text)->Font.Size, 14) << text->Name.toStdString();
  EXPECT_EQ(InspectorRow(*form, ATR("Font.Size")), ATR("14"));
  EXPECT_FALSE(size->hasFocus()) << "the page takes the keys again";
  form->grab().save(TestOutputPath(ATR("designer-attributes-size.png")));

  auto* width = static_cast<QComboBox*>(form->Control(ATR("C4")));
  const int steps = form->UndoBuffers().UndoCount();
  width->setFocus();
  width->lineEdit()->selectAll();
  QTest::keyClicks(width->lineEdit(), ATR("x1"));
  QTest::keyClick(width->lineEdit(), Qt::Key_Return);
  // A width that is not a number gives exactly one entry in errors, naming the typed text, and
  // changes neither the objects nor the undo count.
  ASSERT_EQ(errors.size(), 1) << "a width that is no number is told";
  EXPECT_TRUE(errors.first().contains(ATR("x1")));
  EXPECT_EQ(first->FrameWidth, 1.0f);
  EXPECT_EQ(form->UndoBuffers().UndoCount(), steps) << "nothing changed, nothing to undo";

  // Picking a name from the font list applies it as well.
  auto* name = static_cast<TrpFontComboBox*>(form->Control(ATR("C2")));
  name->setCurrentText(ATR("Courier New"));
  // Emitting Click applies the name set above just as picking it from the list does.
  emit name->Click();
  EXPECT_EQ(Text(second)->Font.Name, ATR("Courier New"));
}

// With nothing selected the font boxes show the font a new text gets (the
// report's default, Arial 10, which the system may lack), also after the
// font list is filled again.
TEST_F(DesignerAttributes, WithNothingSelectedTheFontBoxesShowTheNewTextsFont) {
  // Set before the form opens, so the size box must show 12 from the defaults with nothing
  // selected.
  rpInsertDefaults().FontSize = 12;
  auto form = OpenDesigner({});
  auto* name = static_cast<TrpFontComboBox*>(form->Control(ATR("C2")));
  auto* size = static_cast<QComboBox*>(form->Control(ATR("C3")));
  QCoreApplication::processEvents(); // the font list is filled once the window exists
  ASSERT_GT(name->count(), 0);
  // Arial is shown even where the system lacks it, and refilling the list at 307 must not replace
  // it with another family.
  EXPECT_EQ(name->currentText(), ATR("Arial"));
  EXPECT_EQ(size->currentText(), ATR("12"));
  name->FillFontList(); // as when the system's fonts change
  EXPECT_EQ(name->currentText(), ATR("Arial"));
  form->grab().save(TestOutputPath(ATR("designer-nothing-selected.png")));
}

TEST_F(DesignerAttributes, BoldAndAlignmentButtonsFollowAndChangeTheSelectedText) {
  auto form = OpenDesigner({first});
  Click(form->Control(ATR("FnB1")));
  EXPECT_TRUE(Text(first)->Font.Style.Bold);
  // AlB3 then AlB7 combine into alignment 2 | 16 rather than the second replacing the first.
  Click(form->Control(ATR("AlB3")));
  Click(form->Control(ATR("AlB7")));
  EXPECT_EQ(Text(first)->Alignment, 2 | 16);
  Click(form->Control(ATR("FrB2")));
  EXPECT_EQ(first->FrameTyp, 4);
  // The second click on the same button clears bold, so Undo brings it back and Redo clears it
  // again.
  Click(form->Control(ATR("FnB1")));
  EXPECT_FALSE(Text(first)->Font.Style.Bold);
  form->Undo();
  EXPECT_TRUE(Text(report->FindObject(ATR("Priezvisko")))->Font.Style.Bold) << "undo brings the bold back";
  form->Redo();
  EXPECT_FALSE(Text(report->FindObject(ATR("Priezvisko")))->Font.Style.Bold);
}

TEST_F(DesignerAttributes, TheFontEditorAppliesOnlyWhatDiffersFromWhatItShowed) {
  TrpFont before;
  before.Name = ATR("Arial");
  before.Size = 10;
  TrpFont chosen = before;
  chosen.Size = 12;
  chosen.Style.Italic = true;
  // Only fields that differ between before and chosen are flagged: here Size and Style.
  const TrpFontChange change = rpFontChange(before, chosen);
  EXPECT_TRUE(change.Size && change.Style);
  EXPECT_FALSE(change.Name || change.Color || change.Charset);
  TrpFont other;
  other.Name = ATR("Courier New");
  other.Size = 8;
  other.Color = clRed;
  // Only flagged fields are copied from chosen, so other keeps its own name and colour but takes
  // size 12 and italic.
  rpApplyFontChange(other, chosen, change);
  EXPECT_EQ(other.Name, ATR("Courier New"));
  EXPECT_EQ(other.Size, 12);
  EXPECT_TRUE(other.Style.Italic);
  EXPECT_EQ(other.Color, clRed);

  Text(first)->Font.Name = ATR("Courier New");
  Text(first)->Font.Size = 8;
  Text(second)->Font.Name = PinnedFontFamily(); // a family the dialog knows
  Text(second)->Font.Size = 11;
  auto form = OpenDesigner({first, second});
  // Registered before the double click that opens the dialog; it checks that the dialog starts
  // from the last selected text's font, then adds underline only.
  WhenModal<QFontDialog>([](QFontDialog* dialog) {
    QFont font = dialog->currentFont();
    EXPECT_EQ(font.pointSize(), 11) << "the last selected text's font";
    font.setUnderline(true);
    dialog->setCurrentFont(font);
    dialog->grab().save(TestOutputPath(ATR("designer-font-editor.png")));
    dialog->accept();
  });
  auto* name = static_cast<QComboBox*>(form->Control(ATR("C2")));
  // Double-clicking the font name box opens the font editor for the selection.
  QTest::mouseDClick(name->lineEdit(), Qt::LeftButton);
  EXPECT_TRUE(Text(first)->Font.Style.Underline);
  EXPECT_TRUE(Text(second)->Font.Style.Underline);
  // Only underline changed in the dialog, so each text keeps its own name and size.
  EXPECT_EQ(Text(first)->Font.Name, ATR("Courier New")) << "the name was not changed in the dialog";
  EXPECT_EQ(Text(first)->Font.Size, 8);
  EXPECT_EQ(Text(second)->Font.Size, 11);
  EXPECT_TRUE(form->GetModified());

  // A family the system lacks shows as another one; confirmed unchanged, it stays.
  Text(second)->Font.Name = ATR("Rodina Ktorá Nie Je");
  // Accepted unchanged, so the substituted family the dialog shows must not overwrite the stored
  // name.
  WhenModal<QFontDialog>([](QFontDialog* dialog) { dialog->accept(); });
  QTest::mouseDClick(name->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(Text(second)->Font.Name, ATR("Rodina Ktorá Nie Je"));
  EXPECT_EQ(Text(first)->Font.Name, ATR("Courier New"));
}

TEST_F(DesignerAttributes, TheHighlightButtonAndThePropertyEditorsChangeTheSelection) {
  auto form = OpenDesigner({first, second});
  // Sets a condition and italic without bold; both selected texts must get HighlightStyle 1.
  WhenModal<TrpHilightForm>([](TrpHilightForm* dialog) {
    dialog->ConditionEdit->setEditText(ATR("Value > 0"));
    dialog->ItalicCB->setChecked(true);
    dialog->BoldCB->setChecked(false);
    dialog->grab().save(TestOutputPath(ATR("designer-highlight.png")));
    dialog->SetModalResult(mrOk);
  });
  Click(form->Control(ATR("HlB1")));
  for (TrpView* text : {first, second}) {
    EXPECT_EQ(Text(text)->HighlightCondition, ATR("Value > 0"));
    EXPECT_EQ(Text(text)->HighlightStyle, 1) << "italic alone";
  }

  WhenModal<TrpRestrictionsForm>([](TrpRestrictionsForm* dialog) {
    dialog->Boxes[5]->setChecked(true); // may not be moved
    dialog->SetModalResult(mrOk);
  });
  // The restrictions editor applies its result to every selected object, not only the one named in
  // the call.
  rpGlobals().DesignerEditor(first, ATR("Restrictions"));
  EXPECT_EQ(first->Restrictions, 32);
  EXPECT_EQ(second->Restrictions, 32) << "every selected object";

  // Objects whose contents may not be edited open no checked editor.
  second->Restrictions = rrContents;
  // No WhenModal handler is registered for these two calls, so they are expected to open no dialog
  // for a text with rrContents.
  rpGlobals().DesignerEditor(second, ATR("DisplayFormat"));
  rpGlobals().DesignerEditor(second, ATR("DataField"));

  second->Restrictions = 0;
  // Saved so the change and its single-step undo can both be checked.
  const qint32 code = Text(first)->DisplayFormatCode;
  WhenModal<TrpFmtForm>([](TrpFmtForm* dialog) {
    dialog->CatLB->setCurrentRow(1); // a number
    dialog->grab().save(TestOutputPath(ATR("designer-display-format.png")));
    dialog->Button1->click();
  });
  // Called for second, yet first changes too, and both end with the same code.
  rpGlobals().DesignerEditor(second, ATR("DisplayFormat"));
  EXPECT_NE(Text(first)->DisplayFormatCode, code);
  EXPECT_EQ(Text(second)->DisplayFormatCode, Text(first)->DisplayFormatCode);
  form->Undo();
  EXPECT_EQ(Text(report->FindObject(ATR("Priezvisko")))->DisplayFormatCode, code) << "undone as one step";
}

// The template as saved, without the time of the save that it carries.
QByteArray SavedTemplate(TrpReport& report) {
  // The save time is found by its raw bytes; the last match is zeroed so two saves of the same
  // content compare equal. If it is not found, the failure is recorded and the bytes come back as
  // saved.
  QByteArray bytes = report.SaveToStream();
  const TDateTime stamp = report.Info.LastChange;
  const QByteArray stampBytes(reinterpret_cast<const char*>(&stamp), sizeof stamp);
  const qsizetype at = bytes.lastIndexOf(stampBytes);
  EXPECT_GE(at, 0);
  if (at >= 0) bytes.replace(at, stampBytes.size(), QByteArray(stampBytes.size(), '\0'));
  return bytes;
}

// Opens the box's list by its arrow and clicks the entry, as a user does.
void PickFromList(QComboBox* box, const QString& entry) {
  // Clicks 6 pixels inside the right edge, where the drop-down arrow lies.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(list->isVisible()) << entry.toStdString();
  // findText gives -1 for an absent entry, which makes the index invalid and stops the helper
  // there.
  const QModelIndex index = list->model()->index(box->findText(entry), 0);
  ASSERT_TRUE(index.isValid()) << entry.toStdString();
  list->scrollTo(index);
  const QPoint at = list->visualRect(index).center();
  // An open list takes no click for a moment after it opens.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  // The pointer is moved onto the entry before clicking, as a real mouse would be.
  QTest::mouseMove(list->viewport(), at);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Every pick from the tool bars and every edit in the inspector is one undo
// step, also with the window active, where opening a box's list or leaving a
// box takes the focus from its edit field; as many undos give back the
// template as it was, as many redos the template after the last edit.
TEST_F(DesignerAttributes, EveryToolBarPickAndInspectorEditIsOneUndoStep) {
  auto form = OpenDesigner({first});
  // Only an active window shows the focus moves named above, which this test must cover.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  auto* size = static_cast<QComboBox*>(form->Control(ATR("C3")));
  auto* name = static_cast<TrpFontComboBox*>(form->Control(ATR("C2")));
  auto* width = static_cast<QComboBox*>(form->Control(ATR("C4")));
  QCoreApplication::processEvents(); // the font list is filled once the window exists
  // The last family in the list, asserted to differ from the text's own, so picking it is a real
  // change.
  const QString otherFont = name->itemText(name->count() - 1);
  ASSERT_NE(otherFont, Text(first)->Font.Name);
  TrpInspForm* inspector = form->Inspector();
  inspector->ShowInspector();
  // Selects the inspector row by name, replaces the edit's text and confirms with Return.
  const auto typeIntoInspector = [inspector](const QString& row, const QString& text) {
    inspector->SetItemIndex(inspector->Props().IndexOf(row));
    inspector->Edit1->setFocus();
    inspector->Edit1->selectAll();
    QTest::keyClicks(inspector->Edit1, text);
    QTest::keyClick(inspector->Edit1, Qt::Key_Return);
  };
  // Opens a colour button's palette and clicks the swatch with the given number; a failed ASSERT
  // returns only from this lambda.
  const auto colour = [&form](const char* button, int entry) {
    Click(form->Control(QLatin1String(button)));
    auto* swatch = form->findChild<TrpSpeedButton*>(QStringLiteral("ColorButton%1").arg(entry));
    ASSERT_TRUE(swatch && swatch->isVisible()) << button;
    Click(swatch);
  };
  const struct {
    const char* what;
    std::function<void()> act;
  } edits[] = {
      {"a size picked from the list", [&] { PickFromList(size, ATR("14")); }},
      {"a size typed with Enter",
       [&] {
         size->setFocus();
         size->lineEdit()->selectAll();
         QTest::keyClicks(size->lineEdit(), ATR("16"));
         QTest::keyClick(size->lineEdit(), Qt::Key_Return);
       }},
      {"a font picked from the list", [&] { PickFromList(name, otherFont); }},
      {"a size picked again", [&] { PickFromList(size, ATR("9")); }},
      {"a font colour", [&] { colour("ClB2", 3); }},
      {"a fill colour", [&] { colour("ClB1", 6); }},
      {"centred", [&] { Click(form->Control(ATR("AlB3"))); }},
      {"at the bottom", [&] { Click(form->Control(ATR("AlB7"))); }},
      {"framed all round", [&] { Click(form->Control(ATR("FrB5"))); }},
      {"a frame width picked from the list", [&] { PickFromList(width, ATR("2")); }},
      {"a frame colour", [&] { colour("ClB3", 9); }},
      {"a frame style",
       [&] {
         Click(form->Control(ATR("StB1")));
         Click(form->Control(ATR("rpSpeedButton3")));
       }},
      {"bold", [&] { Click(form->Control(ATR("FnB1"))); }},
      {"Left typed into the inspector", [&] { typeIntoInspector(ATR("Left"), ATR("60")); }},
      {"Name typed into the inspector", [&] { typeIntoInspector(ATR("Name"), ATR("Priezvisko1")); }},
      {"a size picked after the inspector", [&] { PickFromList(size, ATR("12")); }},
  };
  // Snapshot of the template before any edit, the target of the undos at the end.
  const QByteArray before = SavedTemplate(*report);
  QByteArray last = before;
  for (const auto& edit : edits) {
    const int steps = form->UndoBuffers().UndoCount();
    edit.act();
    form->setFocus(); // the focus leaves whatever the edit used, as with a click on the page
    QCoreApplication::processEvents();
    EXPECT_EQ(form->UndoBuffers().UndoCount(), steps + 1) << edit.what;
    const QByteArray now = SavedTemplate(*report);
    // Each edit must also change the saved template, so no step is an empty undo record.
    EXPECT_TRUE(now != last) << edit.what << " changed the template";
    last = now;
  }
  // The inspector renamed the text, so it is found under its new name; size 12 is from the final
  // pick.
  const auto* text = Text(report->FindObject(ATR("Priezvisko1")));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Font.Size, 12);
  EXPECT_EQ(text->Font.Name, otherFont);
  EXPECT_EQ(text->Left, 60);
  EXPECT_EQ(text->Alignment, 2 | 16);

  const int count = int(std::size(edits));
  for (int i = 0; i < count; ++i)
    form->Undo();
  // As many undos as edits restore the original template, and CanUndo being false shows no step
  // was left over.
  EXPECT_TRUE(SavedTemplate(*report) == before) << "every edit undone";
  EXPECT_FALSE(form->UndoBuffers().CanUndo());
  for (int i = 0; i < count; ++i)
    form->Redo();
  // As many redos rebuild exactly the template after the final edit.
  EXPECT_TRUE(SavedTemplate(*report) == last) << "every edit done again";
}

} // namespace
#undef ATR
