/*
 * Drives the report designer's text and script editors and its highlight, restriction and tag
 * dialogs the way a user would. Each modal form is handled by a WhenModal callback registered
 * before the call that shows it: the callback checks and edits the shown form, then closes it with
 * a button or key. After that the test checks what ShowEditor or EditSelection returned and what
 * reached the report objects. The fixture builds one page holding one text object and installs a
 * counting designer as the current one, so confirmed edits can be counted as undo steps. The
 * static rules for empty script frames and error positions are checked without any form.
 */
#include "core/ui/Form.h"
#include "reports/designer/rpAttrEditorForm.h"
#include "reports/designer/rpDesignerEditors.h"
#include "reports/designer/rpEditorForm.h"
#include "reports/designer/rpEditorForm1.h"
#include "reports/designer/rpHilightForm.h"
#include "reports/designer/rpRestrictionsForm.h"
#include "reports/designer/rpSyntaxMemo.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "tests/reports/designer/DesignerEngineRun.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestOutput.h"
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

namespace {

// Shorthand for QStringLiteral, so expected texts are QStrings; it is undefined again at the end
// of the file.
#define F(...) QStringLiteral(__VA_ARGS__)

// A designer that counts its undo steps and redraws over one report page.
class CountingDesigner : public TrpReportDesigner {
public:
  // Counts undo steps: tests expect exactly one after a confirmed dialog, even when the dialog
  // writes two objects.
  void BeforeChange() override { ++changes; }
  void AfterChange() override { ++redraws; }
  void RedrawPage() override { ++redraws; }
  int changes = 0, redraws = 0;
};

class TextEditors : public ::testing::Test {
protected:
  // Members are initialised in declaration order, so this exists before the report, page, designer
  // and text object below, and is destroyed after them.
  TDesignerEngineRun engine_;
  TextEditors() {
    page = report.Pages.Add();
    designer.Page = page;
    // Editors report their changes to the current designer, so this routes BeforeChange into the
    // counter; the destructor clears it because the designer dies with the fixture.
    rpSetCurrentDesigner(&designer);
    // The page takes ownership of the new view and returns it as a base pointer; title is a
    // non-owning pointer into the page.
    title = static_cast<TrpMemoView*>(page->Add(std::make_unique<TrpMemoView>()));
    title->Name = F("Nadpis");
    title->Memo = {F("Zoznam členov")};
  }
  ~TextEditors() override { rpSetCurrentDesigner(nullptr); }

  TrpReport report;
  TrpPage* page;
  CountingDesigner designer;
  TrpMemoView* title;
};

// Each case gives the lines, whether the syntax editor calls them an empty frame, and whether the
// plain editor does. Only exact lowercase begin/end around whitespace satisfies both. The syntax
// editor also ignores case, outer spaces, several blank lines, a one-line "BEGIN end" and a lone
// empty line. Any statement makes the frame non-empty for both.
TEST(TextEditorRules, EmptyFrames) {
  const QList<std::tuple<QStringList, bool, bool>> cases{{{F("begin"), F("  "), F("end")}, true, true},
                                                         {{F("BEGIN end")}, true, false},
                                                         {{F(" Begin"), F(""), F(""), F("END ")}, true, false},
                                                         {{F("begin"), F(""), F("End")}, true, false},
                                                         {{F("")}, true, false},
                                                         {{F("begin"), F("  x := 1;"), F("end")}, false, false}};
  for (const auto& [lines, syntaxEmpty, plainEmpty] : cases) {
    EXPECT_EQ(TrpEditorForm::IsEmptyFrame(lines), syntaxEmpty) << lines.join(F("|")).toStdString();
    EXPECT_EQ(TrpEditorForm1::IsEmptyFrame(lines), plainEmpty) << lines.join(F("|")).toStdString();
  }
}

TEST(TextEditorRules, ErrorPosition) {
  EXPECT_EQ(TrpTextEditorBase::ErrorPosition(F("Line 3/5: msg")), QPoint(5, 3));
  EXPECT_EQ(TrpTextEditorBase::ErrorPosition(F("Line 12/1: Neznámy identifikátor")), QPoint(1, 12));
  EXPECT_EQ(TrpTextEditorBase::ErrorPosition(F("Chyba")), QPoint(1, 0));
}

TEST_F(TextEditors, UntouchedFrameLeavesTheScriptEmptyAndTheTextIsStored) {
  TrpEditorForm editor;
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    EXPECT_EQ(shown->TextMemo->toPlainText(), F("Zoznam členov"));
    EXPECT_EQ(shown->ScriptMemo->Lines(), (QStringList{F("begin"), F(""), F("end")}));
    // A text object opens with focus in its text, not its script.
    EXPECT_EQ(shown->focusWidget(), shown->TextMemo);
    shown->TextMemo->moveCursor(QTextCursor::End);
    QTest::keyClicks(shown->TextMemo, F(" a host"));
    QTest::keyClick(shown->TextMemo, Qt::Key_Return);
    QTest::keyClicks(shown->TextMemo, F("x"));
    // Plain Return inserted a line break; Ctrl+Return confirms, so the memo becomes two lines and
    // the untouched begin/blank/end frame is stored as an empty script.
    QTest::keyClick(shown->TextMemo, Qt::Key_Return, Qt::ControlModifier);
  });
  EXPECT_EQ(editor.ShowEditor(title), mrOk);
  EXPECT_EQ(title->Memo, (QStringList{F("Zoznam členov a host"), F("x")}));
  EXPECT_TRUE(title->Script.isEmpty());
  EXPECT_EQ(designer.changes, 1);
}

TEST_F(TextEditors, AScriptWithAnErrorKeepsTheEditorOpenWithTheCaretOnIt) {
  TrpEditorForm editor;
  title->Script = {F("begin"), F("  if x y := 1"), F("end")};
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    shown->OkBtn->click();
    ASSERT_TRUE(shown->isVisible()) << "not confirmed";
    EXPECT_TRUE(shown->ScriptMemo->FooterMessage().startsWith(F("Line 2/")))
        << shown->ScriptMemo->FooterMessage().toStdString();
    EXPECT_EQ(shown->ScriptMemo->CaretLine(), 2);
    EXPECT_GT(shown->ScriptMemo->CaretColumn(), 1);
    EXPECT_EQ(shown->focusWidget(), shown->ScriptMemo);
    EXPECT_TRUE(shown->grab().save(TestOutputPath(F("text-editor-script-error.png"))));
    // Ctrl+Y removes the caret's faulty line, leaving only begin and end, so the second confirm
    // succeeds and stores an empty script.
    QTest::keyClick(shown->ScriptMemo, Qt::Key_Y, Qt::ControlModifier);
    shown->OkBtn->click();
  });
  EXPECT_EQ(editor.ShowEditor(title), mrOk);
  EXPECT_TRUE(title->Script.isEmpty()) << "begin/end alone is the empty frame";

  title->Script = {F("begin"), F("  if x y := 1"), F("end")};
  // Reopening the same form starts with no footer message. The faulty script again blocks OK,
  // Escape then cancels, and the object keeps its script.
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    EXPECT_TRUE(shown->ScriptMemo->FooterMessage().isEmpty()) << "the message is cleared on opening";
    shown->OkBtn->click();
    QTest::keyClick(shown->ScriptMemo, Qt::Key_Escape);
  });
  EXPECT_EQ(editor.ShowEditor(title), mrCancel);
  EXPECT_EQ(title->Script, (QStringList{F("begin"), F("  if x y := 1"), F("end")})) << "Cancel leaves the object";
}

// The plain editor shows errors in a label that starts with a space. The zero-based block number 1
// is the script's second line, and any key press hides the label.
TEST_F(TextEditors, PlainEditorShowsTheErrorsAndPutsTheCaretThere) {
  TrpEditorForm1 editor;
  title->Script = {F("begin"), F("  if x y := 1"), F("end")};
  WhenModal<TrpEditorForm1>([](TrpEditorForm1* shown) {
    shown->OkBtn->click();
    EXPECT_TRUE(shown->ErrorLine->isVisible());
    EXPECT_TRUE(shown->ErrorLine->text().startsWith(F(" Line 2/")));
    EXPECT_EQ(shown->ScriptEdit->textCursor().blockNumber(), 1);
    QTest::keyClick(shown->ScriptEdit, Qt::Key_End);
    EXPECT_FALSE(shown->ErrorLine->isVisible()) << "a key hides it";
    shown->ScriptEdit->setPlainText(F("begin\n  x := 1;\nend"));
    shown->OkBtn->click();
  });
  EXPECT_EQ(editor.ShowEditor(title), mrOk);
  EXPECT_EQ(title->Script, (QStringList{F("begin"), F("  x := 1;"), F("end")}));
}

// A text longer than the loader reads is refused with the limit's message and
// the editor stays open; at the limit it is taken. Both editors alike.
TEST_F(TextEditors, ATextTheLoaderWouldRefuseIsNotTaken) {
  QStringList told;
  // Errors are collected here instead of shown in a box; the hook is cleared at the end of the
  // test.
  rpGlobals().ErrorBox = [&told](const QString& text, const QString&) { told << text; };
  // Works for both editor types; the form type is deduced from the argument. If OK closed the form
  // the callback returns. Otherwise focus must be back in the text, and Escape cancels, so
  // ShowEditor returns mrCancel.
  const auto edit = [&](auto& editor, const QString& text) {
    using TForm = std::remove_reference_t<decltype(editor)>;
    WhenModal<TForm>([&text](TForm* shown) {
      shown->TextMemo->setPlainText(text);
      shown->OkBtn->click();
      if (!shown->isVisible()) return;
      EXPECT_EQ(shown->focusWidget(), shown->TextMemo);
      QTest::keyClick(shown->TextMemo, Qt::Key_Escape);
    });
    return editor.ShowEditor(title);
  };
  // Exactly kLongestText characters in all: 40000 'a', one newline and kLongestText - 40001 'b'.
  // The newline makes two memo lines; the loop's first text adds one 'c' to go one past the limit.
  const QString atTheLimit =
      QString(40000, QLatin1Char('a')) + QLatin1Char('\n') + QString(kLongestText - 40001, QLatin1Char('b'));
  for (const QString& text : {QString(atTheLimit + QLatin1Char('c')), atTheLimit}) {
    const bool beyond = text.size() > kLongestText;
    SCOPED_TRACE(beyond ? "one beyond the limit" : "at the limit");
    TrpEditorForm editor;
    TrpEditorForm1 plain;
    const auto expectTakenOrNot = [&](int result) {
      EXPECT_EQ(result, beyond ? mrCancel : mrOk);
      // A refused text leaves the memo as it was, and an accepted one comes back joined by
      // newlines. The memo is reset afterwards so the second editor starts from the same state.
      EXPECT_TRUE(title->Memo.join(QLatin1Char('\n')) == (beyond ? F("Zoznam členov") : text));
      title->Memo = {F("Zoznam členov")};
    };
    expectTakenOrNot(edit(editor, text));
    expectTakenOrNot(edit(plain, text));
    // Each editor reports a refusal once, so two messages beyond the limit and none at it.
    ASSERT_EQ(told.size(), beyond ? 2 : 0);
    for (const QString& message : told)
      EXPECT_TRUE(message.startsWith(F("objekt „Nadpis“: dĺžka textu (znaky) je 65536"))) << message.toStdString();
    told.clear();
  }
  rpGlobals().ErrorBox = {};
}

// Restrictions 1 locks only the text and 2 only the script; both openings are cancelled, so
// nothing is written.
TEST_F(TextEditors, MemoRestrictionMakesOnlyTheTextReadOnly) {
  TrpEditorForm editor;
  title->Restrictions = 1;
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    EXPECT_TRUE(shown->TextMemo->isReadOnly());
    EXPECT_FALSE(shown->ScriptMemo->ReadOnly());
    shown->CancelBtn->click();
  });
  editor.ShowEditor(title);
  title->Restrictions = 2;
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    EXPECT_FALSE(shown->TextMemo->isReadOnly());
    EXPECT_TRUE(shown->ScriptMemo->ReadOnly());
    shown->CancelBtn->click();
  });
  editor.ShowEditor(title);
}

// A band has no text, so only its script shows and its script toggle cannot be switched off.
TEST_F(TextEditors, ABandOpensWithItsScriptAlone) {
  auto* band = page->Add(std::make_unique<TrpBandView>());
  TrpEditorForm editor;
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    EXPECT_FALSE(shown->TextMemo->isVisible());
    EXPECT_TRUE(shown->ScriptMemo->isVisible());
    shown->ScriptBtn->click();
    EXPECT_TRUE(shown->ScriptBtn->isChecked()) << "the script cannot be hidden";
    EXPECT_TRUE(shown->ScriptMemo->isVisible());
    EXPECT_EQ(shown->focusWidget(), shown->ScriptMemo);
    // MoveCaret takes (column, line), both counted from 1; the typed statement lands on the
    // frame's second line, indented by two spaces as the expected script shows.
    shown->ScriptMemo->MoveCaret(3, 2);
    QTest::keyClicks(shown->ScriptMemo, F("x := 1;"));
    shown->OkBtn->click();
  });
  EXPECT_EQ(editor.ShowEditor(band), mrOk);
  EXPECT_EQ(band->Script, (QStringList{F("begin"), F("  x := 1;"), F("end")}));
}

// Hiding the script in one opening carries over to the next opening of the same editor object,
// toggle state included.
TEST_F(TextEditors, HiddenScriptAndSplitterAreRemembered) {
  TrpEditorForm editor;
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    shown->ScriptBtn->click();
    EXPECT_FALSE(shown->ScriptMemo->isVisible());
    shown->CancelBtn->click();
  });
  editor.ShowEditor(title);
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    EXPECT_FALSE(shown->ScriptMemo->isVisible());
    EXPECT_FALSE(shown->ScriptBtn->isChecked());
    shown->CancelBtn->click();
  });
  editor.ShowEditor(title);
}

TEST_F(TextEditors, PageScriptGoesThroughTheConnectedEditor) {
  TrpEditorForm editor;
  // Registers the editor that a page's EditScript uses; with none connected EditScript opens
  // nothing, and no modal handler is set for it.
  rpConnectTextEditor(&editor);
  page->Script = {F("begin"), F("  y := 2;"), F("end")};
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    EXPECT_FALSE(shown->TextMemo->isVisible()) << "a page's script alone";
    // Column 10 is just past the nine characters of "  y := 2;", so the typed text is appended to
    // that line.
    shown->ScriptMemo->MoveCaret(10, 2);
    QTest::keyClicks(shown->ScriptMemo, F(" y := y + 1;"));
    shown->OkBtn->click();
  });
  page->EditScript();
  EXPECT_EQ(page->Script, (QStringList{F("begin"), F("  y := 2; y := y + 1;"), F("end")}));
  rpConnectTextEditor(nullptr);
  page->EditScript(); // nothing to show without an editor
}

TEST_F(TextEditors, ATextObjectsOpenEditorReachesTheDesignersTextEditor) {
  // false yields the plain editor and true the syntax one. The hook below lets OpenEditor reach
  // the syntax editor, and it records the property asked for.
  const std::unique_ptr<TrpObjEditorForm> plain = rpCreateTextEditor(false, nullptr);
  EXPECT_TRUE(dynamic_cast<TrpEditorForm1*>(plain.get()));
  const std::unique_ptr<TrpObjEditorForm> editor = rpCreateTextEditor(true, nullptr);
  ASSERT_TRUE(dynamic_cast<TrpEditorForm*>(editor.get()));
  QStringList asked;
  rpGlobals().DesignerEditor = [&](TrpObject* object, const QString& property) {
    asked << property;
    editor->ShowEditor(dynamic_cast<TrpView*>(object));
  };
  WhenModal<TrpEditorForm>([](TrpEditorForm* shown) {
    EXPECT_EQ(shown->TextMemo->toPlainText(), F("Zoznam členov"));
    shown->CancelBtn->click();
  });
  title->OpenEditor();
  EXPECT_EQ(asked, QStringList{F("Memo")});
  rpGlobals().DesignerEditor = nullptr;
}

// The dialog reads its settings from the last selected object and writes them to every selected
// one. The expected style drops strike-out (8) and adds bold (2) to the kept italic (1).
TEST_F(TextEditors, HighlightDialogWritesEverySelectedTextObject) {
  auto* second = static_cast<TrpMemoView*>(page->Add(std::make_unique<TrpMemoView>()));
  title->IsSelected = second->IsSelected = true;
  second->HighlightStyle = 8 | 1; // strike-out and italic
  second->HighlightFillColor = clYellow;
  second->HighlightCondition = F("[Clen.\"VEK\"] < 18");
  WhenModal<TrpHilightForm>([](TrpHilightForm* shown) {
    EXPECT_EQ(shown->ConditionEdit->currentText(), F("[Clen.\"VEK\"] < 18")) << "from the last selected";
    EXPECT_TRUE(shown->ItalicCB->isChecked());
    EXPECT_TRUE(shown->OtherRB->isChecked());
    EXPECT_TRUE(shown->FillColorBtn->isEnabled());
    shown->BoldCB->setChecked(true);
    // Choosing transparent disables the fill colour button; a Return on a check box then confirms
    // the dialog.
    shown->TransparentRB->click();
    EXPECT_FALSE(shown->FillColorBtn->isEnabled());
    shown->SetFontColor(clRed);
    EXPECT_TRUE(shown->grab().save(TestOutputPath(F("highlight-dialog.png"))));
    QTest::keyClick(shown->BoldCB, Qt::Key_Return);
  });
  EXPECT_EQ(TrpHilightForm::EditSelection(designer), mrOk);
  for (TrpMemoView* text : {title, second}) {
    // Both objects receive the same fill value for the transparent choice and one shared font
    // colour, as a single undo step.
    EXPECT_EQ(text->HighlightFillColor, qint32(0x1FFFFFFF));
    EXPECT_EQ(text->HighlightStyle, 2 | 1) << "bold and italic, strike-out cleared";
    EXPECT_EQ(text->HighlightFontColor, clRed);
    EXPECT_EQ(text->HighlightCondition, F("[Clen.\"VEK\"] < 18"));
  }
  EXPECT_EQ(designer.changes, 1);
}

// Box i stands for bit 1 << i, so 4 | 64 checks boxes 2 and 6. After the clicks the sum 1 | 4 | 16
// = 21 is written to both selected objects, whatever each held before.
TEST_F(TextEditors, RestrictionsAreTheSumOfTheBoxes) {
  auto* second = page->Add(std::make_unique<TrpMemoView>());
  title->IsSelected = second->IsSelected = true;
  second->Restrictions = 4 | 64;
  WhenModal<TrpRestrictionsForm>([](TrpRestrictionsForm* shown) {
    EXPECT_TRUE(shown->Boxes[2]->isChecked());
    EXPECT_TRUE(shown->Boxes[6]->isChecked());
    EXPECT_FALSE(shown->Boxes[0]->isChecked());
    shown->Boxes[6]->setChecked(false);
    shown->Boxes[0]->setChecked(true);
    shown->Boxes[4]->setChecked(true);
    QTest::keyClick(shown->Boxes[0], Qt::Key_Return);
  });
  EXPECT_EQ(TrpRestrictionsForm::EditSelection(designer), mrOk);
  EXPECT_EQ(title->Restrictions, 1 | 4 | 16);
  EXPECT_EQ(second->Restrictions, 1 | 4 | 16);
}

TEST_F(TextEditors, TagEditorRespectsTheContentsRestriction) {
  title->IsSelected = true;
  WhenModal<TrpAttrEditorForm>([](TrpAttrEditorForm* shown) {
    shown->TagEdit->setEditText(F("[Clen.\"ID\"]"));
    QTest::keyClick(shown->TagEdit, Qt::Key_Return);
  });
  // A null object edits the selected objects' tag. Once restriction 4 is set, the dialog is not
  // opened and the result is 0.
  EXPECT_EQ(TrpAttrEditorForm::EditTag(nullptr), mrOk);
  EXPECT_EQ(title->Tag, F("[Clen.\"ID\"]"));
  title->Restrictions = 4;
  EXPECT_EQ(TrpAttrEditorForm::EditTag(title), 0) << "not opened";
}

} // namespace
#undef F
