/*
 * Tests of the designer's three option dialogs (page, report and designer options) against a page
 * with paper 9, 36-pixel margins, one MasterData band and one text. Each test registers a handler
 * with WhenModal before it triggers the menu item (N25 page options, N29 add page, N8 report
 * options, N14 designer options), because the dialog runs modally and the trigger returns only
 * once the handler has closed it. The handler fills or checks fields and then confirms with
 * Return, OK or mrOk, or cancels with Escape or mrCancel. The test then compares the page, the
 * report, the designer's settings or the registry with what was typed. The registry root is
 * deleted before and after each test, so every test starts from the default settings and leaves
 * none behind.
 */
#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesOptionsForm.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpDocOptForm.h"
#include "reports/designer/rpEditorForm.h"
#include "reports/designer/rpEditorForm1.h"
#include "reports/designer/rpPgoptForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpComboBox.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpPasswForm.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace {

// Builds each literal as a QString at compile time; used for typed text, menu item names and
// registry names alike.
#define OPT(text) QStringLiteral(text)

// Key presses that carry the characters as text (Slovak letters too).
void TypeInto(QWidget* widget, const QString& text) {
  // Each character becomes one KeyPress whose event text is that character and whose key code is
  // Key_unknown, so only the text carries the character; no key release is sent.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &press);
  }
}

// Replaces a field's text by typing, as the user does.
void Retype(QLineEdit* edit, const QString& text) {
  // Selecting all and deleting first makes the typed text replace the field; without it, "15"
  // typed into "10" would give "1015".
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  TypeInto(edit, text);
}

class DesignerOptions : public DesignerFixture {
protected:
  DesignerOptions() {
    // With the root gone, the designer reads default settings, such as syntax highlighting on and
    // UseDefaultFont "1", which the tests below expect.
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    page = report->Pages.GetPage(0);
    page->ApplyPaper(9, 0, 0, -1, 0);
    // 36 pixels is what the page dialog shows as "10" mm, so a millimetre is 3.6 pixels here; 15
    // mm comes back as 54.
    page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 36;
    page->ColumnCount = 1;
    AddBand(page, btMasterData, OPT("MasterData1"), 100, 20);
    AddText(page, OPT("Meno"), {20, 102, 100, 16}, OPT("[Meno]"));
  }
  // Deleting again drops settings that an OK wrote, such as UseDefaultFont, so they do not reach
  // the next test.
  ~DesignerOptions() override { TRegistry::Root().DeleteKey(rpRegistryRoot()); }

  // The form is shown so that its workspace takes the key and mouse events the tests send; the
  // caller owns it through the returned pointer.
  std::unique_ptr<TrpDesignerForm> Open() {
    auto form = std::make_unique<TrpDesignerForm>(*report, true);
    form->show();
    return form;
  }
  // Order is left, top, right, bottom, then the column gap, matching the expected lists.
  QList<int> Margins() const {
    return {page->LeftMargin, page->TopMargin, page->RightMargin, page->BottomMargin, page->ColumnGap};
  }

  TrpPage* page = nullptr;
};

TEST_F(DesignerOptions, FifteenMillimetreMarginsTypedInThePageOptionsAreStoredAs54Pixels) {
  auto form = Open();
  // Registered before the menu item below, because the dialog blocks the trigger until this
  // handler closes it.
  WhenModal<TrpPgoptForm>([](TrpPgoptForm* dialog) {
    EXPECT_EQ(dialog->LeftE->text(), OPT("10"));
    EXPECT_EQ(dialog->PaperCB->currentText(), rpPrinter().PaperNames.value(rpPrinter().PaperSizeToIndex(9)));
    EXPECT_TRUE(dialog->PortraitRB->isChecked());
    EXPECT_FALSE(dialog->WidthE->isEnabled()) << "a listed paper has its own size";
    for (QLineEdit* margin : {dialog->LeftE, dialog->TopE, dialog->RightE, dialog->BottomE})
      Retype(margin, OPT("15"));
    // The comma is the decimal separator the dialog reads. 12.5 mm × 3.6 gives the 45-pixel gap
    // checked below.
    Retype(dialog->GapE, OPT("12,5"));
    Retype(dialog->ColumnsE, OPT("2"));
    dialog->LandscapeRB->click();
    dialog->PrintToPrevCB->click();
    // Return in a field confirms the whole dialog as OK.
    QTest::keyClick(dialog->GapE, Qt::Key_Return);
  });
  form->MenuItem(OPT("N25"))->trigger();
  // 15 mm × 3.6 = 54 for each margin; the gap is 45 from 12,5 mm.
  EXPECT_EQ(Margins(), (QList<int>{54, 54, 54, 54, 45}));
  EXPECT_EQ(page->ColumnCount, 2);
  EXPECT_EQ(page->Orientation, 1);
  EXPECT_TRUE(page->PrintToPrevPage);
  EXPECT_TRUE(page->UseMargins);
  EXPECT_TRUE(form->GetModified());
  // Landscape reaches the printer's paper info, so its width ends up above its height.
  EXPECT_GT(page->PrnInfo.Width, page->PrnInfo.Height) << "the landscape paper through the printer";

  // Cleared so the cancelled second pass can show that it sets nothing modified.
  form->SetModified(false);
  WhenModal<TrpPgoptForm>([](TrpPgoptForm* dialog) {
    EXPECT_EQ(dialog->LeftE->text(), OPT("15"));
    EXPECT_EQ(dialog->GapE->text(), OPT("12,5"));
    Retype(dialog->LeftE, OPT("30"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  form->MenuItem(OPT("N25"))->trigger();
  EXPECT_EQ(page->LeftMargin, 54) << "Cancel changes nothing";
  EXPECT_FALSE(form->GetModified());
}

// Several fields hold unreadable text at once. Each Return names the first unreadable field, shows
// its tab and focuses it, in the order width, right margin, columns. The page stays unchanged
// until every field reads.
TEST_F(DesignerOptions, AnUnreadableFieldIsNamedAndNothingIsStoredUntilEveryFieldReads) {
  auto form = Open();
  const QList<int> before = Margins();
  WhenModal<TrpPgoptForm>([this](TrpPgoptForm* dialog) {
    Retype(dialog->TopE, OPT("20"));
    Retype(dialog->GapE, OPT("5"));
    dialog->StretchCB->click();
    dialog->LandscapeRB->click();
    Retype(dialog->ColumnsE, OPT("1,5"));
    Retype(dialog->RightE, OPT("desať"));
    // The last paper entry is the custom size, the one that enables the width and height fields.
    dialog->PaperCB->setCurrentIndex(dialog->PaperCB->count() - 1);
    EXPECT_TRUE(dialog->WidthE->isEnabled()) << "the custom size is typed";
    Retype(dialog->WidthE, OPT("široký"));
    Retype(dialog->HeightE, OPT("100"));
    // Tab 0 is shown before confirming; the later check for tab 1 shows the dialog switching to
    // the right margin's tab itself.
    dialog->PageControl->setCurrentIndex(0);
    QTest::keyClick(dialog->HeightE, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open on the field";
    // The message gives the field's label with its unit and the text as typed.
    EXPECT_EQ(errors, QStringList{OPT("Chyba: Šírka, mm: 'široký' nie je platné číslo.")});
    EXPECT_EQ(dialog->focusWidget(), dialog->WidthE);
    EXPECT_EQ(page->PaperSize, 9);
    EXPECT_EQ(page->Orientation, 0);
    EXPECT_TRUE(page->UseMargins);

    Retype(dialog->WidthE, OPT("200"));
    QTest::keyClick(dialog->WidthE, Qt::Key_Return);
    EXPECT_EQ(errors.value(1), OPT("Chyba: Pravý,v mm: 'desať' nie je platné číslo."));
    EXPECT_EQ(dialog->PageControl->currentIndex(), 1) << "the margins' tab shows the field";
    EXPECT_EQ(dialog->focusWidget(), dialog->RightE);

    Retype(dialog->RightE, OPT("10"));
    QTest::keyClick(dialog->RightE, Qt::Key_Return);
    // "1,5" reads as a number but not as a whole one, so the columns field is refused as an
    // integer.
    EXPECT_EQ(errors.value(2), OPT("Chyba: Stĺpce: '1,5' nie je platné celé číslo."));
    EXPECT_EQ(dialog->focusWidget(), dialog->ColumnsE);
    // Top 20 and gap 5 were typed readably, yet the page keeps 36 and 0 while any field fails.
    EXPECT_EQ(page->TopMargin, 36) << "nothing stored while a field is unreadable";
    EXPECT_EQ(page->ColumnGap, 0);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  form->MenuItem(OPT("N25"))->trigger();
  EXPECT_EQ(Margins(), before);
  EXPECT_EQ(page->PaperSize, 9);
  EXPECT_EQ(page->Orientation, 0);
  EXPECT_TRUE(page->UseMargins);
  EXPECT_FALSE(form->GetModified());
}

// From 0 the down arrow stays at 0; three ups give 3 and one down gives 2.
TEST_F(DesignerOptions, TheColumnArrowsStepTheCountAndStopAtZero) {
  TrpPgoptForm dialog;
  // The dialog is built alone, with its fields filled from the struct and no designer involved.
  TrpPageOptionsFields fields;
  fields.Columns = OPT("0");
  dialog.SetFields(fields);
  dialog.ColumnsDownB->click();
  EXPECT_EQ(dialog.ColumnsE->text(), OPT("0"));
  for (int i = 0; i < 3; ++i)
    dialog.ColumnsUpB->click();
  dialog.ColumnsDownB->click();
  EXPECT_EQ(dialog.ColumnsE->text(), OPT("2"));
}

TEST_F(DesignerOptions, AddPageKeepsTheNewPageWithTheOptionsConfirmedAndDropsItOnCancel) {
  auto form = Open();
  // Cancelling the new page's options drops the page, so the count stays 1.
  WhenModal<TrpPgoptForm>([](TrpPgoptForm* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  form->MenuItem(OPT("N29"))->trigger();
  EXPECT_EQ(report->Pages.Count(), 1);

  WhenModal<TrpPgoptForm>([](TrpPgoptForm* dialog) {
    Retype(dialog->LeftE, OPT("15"));
    QTest::keyClick(dialog->LeftE, Qt::Key_Return);
  });
  form->MenuItem(OPT("N29"))->trigger();
  ASSERT_EQ(report->Pages.Count(), 2);
  // The kept page is added after the first and becomes the current one.
  EXPECT_EQ(form->CurrentPageIndex(), 1);
  EXPECT_EQ(report->Pages.GetPage(1)->LeftMargin, 54);
  EXPECT_EQ(page->LeftMargin, 36) << "the first page keeps its own";
}

TEST_F(DesignerOptions, ADoubleClickOnAnEmptyPlaceOfThePageOpensThePageOptions) {
  auto form = Open();
  bool shown = false;
  WhenModal<TrpPgoptForm>([&](TrpPgoptForm* dialog) {
    shown = true;
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // A plain click first, then the double click at the same empty point.
  QTest::mouseClick(form->Workspace(), Qt::LeftButton, {}, QPoint(400, 400));
  QTest::mouseDClick(form->Workspace(), Qt::LeftButton, {}, QPoint(400, 400));
  EXPECT_TRUE(shown);
}

// What the report options leave of the password for each way of answering
// the two prompts.
TEST_F(DesignerOptions, ThePasswordIsKeptOnlyWhenBothPromptsAgree) {
  // Each row gives the protection before, whether the box ends checked, the answers to the two
  // prompts with their typed texts, and the password expected after.
  enum Answer { Type, Cancel };
  const struct {
    bool protectedBefore;
    bool checked;
    Answer first, second;
    const char *typedFirst, *typedSecond;
    bool protectedAfter;
    const char* password;
  } cases[] = {
      {false, true, Type, Type, "tajne", "tajne", true, "tajne"},
      {false, true, Type, Type, "tajne", "tajné", false, ""},
      {false, true, Type, Cancel, "tajne", "", false, ""},
      {false, true, Cancel, Cancel, "", "", false, ""},
      {true, true, Cancel, Cancel, "", "", true, "stare"}, // kept protection asks nothing
      {true, false, Cancel, Cancel, "", "", false, ""},    // unchecking removes the password
  };
  auto form = Open();
  for (const auto& c : cases) {
    report->Info.AskPassword = c.protectedBefore;
    report->Info.Password = c.protectedBefore ? OPT("stare") : QString();
    QStringList prompts;
    WhenModal<TrpDocOptForm>([&](TrpDocOptForm* dialog) {
      EXPECT_EQ(dialog->PasswordCB->isChecked(), c.protectedBefore);
      // Clicked only when its state differs from the row's wish, so an already checked box is left
      // as it is.
      if (dialog->PasswordCB->isChecked() != c.checked) dialog->PasswordCB->click();
      // Prompts appear only when protection is newly turned on; a kept protection or an unchecked
      // box asks nothing.
      const bool asks = c.checked && !c.protectedBefore;
      if (asks) {
        WhenModal<TrpPasswForm>([&](TrpPasswForm* first) {
          prompts << first->L1->text();
          if (c.first == Cancel) {
            first->Cancel->click();
            return;
          }
          // Registered inside the first prompt's handler and before its OK, since that OK opens
          // the second prompt modally.
          WhenModal<TrpPasswForm>([&](TrpPasswForm* second) {
            prompts << second->L1->text();
            // The second prompt starts empty, so the password must be typed again.
            EXPECT_TRUE(second->E1->text().isEmpty());
            TypeInto(second->E1, QString::fromUtf8(c.typedSecond));
            (c.second == Type ? second->OK : second->Cancel)->click();
          });
          TypeInto(first->E1, QString::fromUtf8(c.typedFirst));
          first->OK->click();
        });
      }
      dialog->SetModalResult(mrOk);
    });
    form->MenuItem(OPT("N8"))->trigger();
    // Labels a failing row by its typed texts, e.g. "tajne/tajné".
    const QString row = QString::fromUtf8(c.typedFirst) + OPT("/") + QString::fromUtf8(c.typedSecond);
    EXPECT_EQ(report->Info.AskPassword, c.protectedAfter) << row.toStdString();
    EXPECT_EQ(report->Info.Password, QString::fromUtf8(c.password)) << row.toStdString();
    // Prompt texts are checked only when the first prompt was answered, since a cancelled first
    // prompt leaves no second one.
    if (c.checked && !c.protectedBefore && c.first == Type) {
      EXPECT_EQ(prompts, (QStringList{OPT("Enter password for opening report"), OPT("Retype password for validate")}));
    }
  }
}

TEST_F(DesignerOptions, TheReportOptionsStoreTheInformationTwoPassesAndThePrinterFlag) {
  report->Info.Name = OPT("Zoznam");
  report->UseCurrentPrinter = true;
  auto form = Open();
  WhenModal<TrpDocOptForm>([](TrpDocOptForm* dialog) {
    EXPECT_EQ(dialog->NameE->text(), OPT("Zoznam"));
    EXPECT_FALSE(dialog->SelectPrinterCB->isChecked());
    EXPECT_EQ(dialog->PrinterCB->currentText(), rpPrinter().CurrentPrinterName());
    EXPECT_EQ(dialog->PrinterCB->itemText(dialog->PrinterCB->count() - 1), rpLoadStr(55007))
        << "the virtual printer last";
    // The box shows unchecked while the report uses the current printer; checking it stores
    // UseCurrentPrinter as false.
    dialog->SelectPrinterCB->click();
    dialog->TwoPassCB->click();
    Retype(dialog->NameE, OPT("Zoznam členov"));
    Retype(dialog->AuthorE, OPT("Tajomník"));
    Retype(dialog->MajorE, OPT("2"));
    Retype(dialog->BuildE, OPT("17"));
    // The comment starts empty, so typing alone fills it.
    TypeInto(dialog->CommentM, OPT("Členovia podľa mena"));
    dialog->SetModalResult(mrOk);
  });
  form->MenuItem(OPT("N8"))->trigger();
  EXPECT_FALSE(report->UseCurrentPrinter);
  EXPECT_TRUE(report->DoublePassReport);
  EXPECT_EQ(report->Info.Name, OPT("Zoznam členov"));
  EXPECT_EQ(report->Info.Author, OPT("Tajomník"));
  EXPECT_EQ(report->Info.VersionMajor, OPT("2"));
  EXPECT_EQ(report->Info.VersionBuild, OPT("17"));
  EXPECT_EQ(report->Info.Comment, OPT("Členovia podľa mena"));
  EXPECT_TRUE(form->GetModified());

  form->SetModified(false);
  WhenModal<TrpDocOptForm>([](TrpDocOptForm* dialog) {
    dialog->TwoPassCB->click();
    Retype(dialog->NameE, OPT("iné"));
    // Cancel keeps the two-pass flag and name from the first OK, and the form stays unmodified.
    dialog->SetModalResult(mrCancel);
  });
  form->MenuItem(OPT("N8"))->trigger();
  EXPECT_TRUE(report->DoublePassReport);
  EXPECT_EQ(report->Info.Name, OPT("Zoznam členov"));
  EXPECT_FALSE(form->GetModified());
}

TEST_F(DesignerOptions, SyntaxHighlightOffGivesThePlainEditorNext) {
  auto form = Open();
  // With highlighting on, the designer's text editor is the highlighting one.
  ASSERT_TRUE(dynamic_cast<TrpEditorForm*>(form->TextEditor()));
  WhenModal<TrpDesOptionsForm>([](TrpDesOptionsForm* dialog) {
    EXPECT_TRUE(dialog->SyntaxCB->isChecked());
    dialog->PageControl->setCurrentIndex(1);
    dialog->SyntaxCB->click();
    dialog->SetModalResult(mrOk);
  });
  form->MenuItem(OPT("N14"))->trigger();
  EXPECT_FALSE(form->Settings().SyntaxHighlight);
  bool plain = false;
  // Any modal widget is caught, so the test sees whichever editor class opens and then cancels it
  // as a form.
  WhenModal<QWidget>([&](QWidget* editor) {
    plain = qobject_cast<TrpEditorForm1*>(editor) != nullptr;
    static_cast<TForm*>(editor)->SetModalResult(mrCancel);
  });
  form->SelectObjectByName(OPT("Meno"));
  // Ctrl+Return on the workspace with the text selected opens the text editor.
  QTest::keyClick(form->Workspace(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(plain) << "the next text edit uses the plain editor";
}

TEST_F(DesignerOptions, UseDefaultFontOffMakesTheTextEditorUseTheFixedFont) {
  auto form = Open();
  QString chosen;
  WhenModal<TrpDesOptionsForm>([&](TrpDesOptionsForm* dialog) {
    dialog->PageControl->setCurrentIndex(1);
    EXPECT_TRUE(dialog->ObjectFontRB->isChecked());
    EXPECT_FALSE(dialog->TextFontCB->isEnabled());
    dialog->FixedFontRB->click();
    EXPECT_TRUE(dialog->TextFontCB->isEnabled());
    dialog->TextFontCB->setCurrentIndex(dialog->TextFontCB->count() - 1);
    chosen = dialog->TextFontCB->currentText();
    dialog->TextSizeCB->setCurrentText(OPT("14"));
    EXPECT_EQ(dialog->TextSample->font().family(), chosen);
    dialog->SetModalResult(mrOk);
  });
  form->MenuItem(OPT("N14"))->trigger();
  // The designer's settings are written as text under Form\TrpDesignerForm below the root; false
  // is stored as "0".
  const QString key = rpRegistryRoot() + OPT("\\Form\\TrpDesignerForm");
  EXPECT_EQ(rpRegistryReadText(key, OPT("UseDefaultFont"), {}), OPT("0"));
  EXPECT_EQ(rpRegistryReadText(key, OPT("TextFontName"), {}), chosen);
  EXPECT_EQ(rpRegistryReadText(key, OPT("TextFontSize"), {}), OPT("14"));
  // The script font keeps the name it had, though the font settings were written.
  EXPECT_EQ(rpRegistryReadText(key, OPT("ScriptFontName"), {}), OPT("Courier New")) << "the script font as it was";

  QFont shown;
  WhenModal<TrpEditorForm>([&](TrpEditorForm* editor) {
    shown = editor->TextMemo->font();
    editor->SetModalResult(mrCancel);
  });
  form->SelectObjectByName(OPT("Meno"));
  QTest::keyClick(form->Workspace(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(shown.family(), chosen);
  EXPECT_EQ(shown.pointSize(), 14);
}

TEST_F(DesignerOptions, TheDesignerOptionsApplyGridUnitsAndPositionAndCancelWritesNothing) {
  auto form = Open();
  WhenModal<TrpDesOptionsForm>([](TrpDesOptionsForm* dialog) {
    dialog->ShowGridCB->click();
    dialog->Grid18RB->click();
    dialog->MillimetresRB->click();
    dialog->LeftRB->click();
    dialog->ColoredButtonsCB->click();
    // A click on the label toggles its check box, from checked to unchecked, which stores
    // selection 0.
    QTest::mouseClick(dialog->SelectionL, Qt::LeftButton);
    EXPECT_FALSE(dialog->SelectionCB->isChecked()) << "the label toggles its box";
    dialog->SetModalResult(mrOk);
  });
  form->MenuItem(OPT("N14"))->trigger();
  const TrpDesignerSettings& settings = form->Settings();
  EXPECT_FALSE(settings.GridShow);
  EXPECT_EQ(settings.GridSize, 18);
  EXPECT_EQ(settings.Units, TrpDesignerUnits::Millimetres);
  // The Left choice is stored as page position 3.
  EXPECT_EQ(settings.PagePosition, 3);
  // Clicking the coloured buttons box turns colour off, which the settings hold as gray buttons.
  EXPECT_TRUE(settings.GrayButtons);
  EXPECT_EQ(settings.Selection, 0);
  EXPECT_FALSE(static_cast<TrpSpeedButton*>(form->Control(OPT("GB1")))->Down());

  const QString key = rpRegistryRoot() + OPT("\\Form\\TrpDesignerForm");
  WhenModal<TrpDesOptionsForm>([](TrpDesOptionsForm* dialog) {
    dialog->PageControl->setCurrentIndex(1);
    dialog->FixedFontRB->click();
    dialog->PixelsRB->click();
    dialog->SetModalResult(mrCancel);
  });
  form->MenuItem(OPT("N14"))->trigger();
  EXPECT_EQ(form->Settings().Units, TrpDesignerUnits::Millimetres);
  // Still "1" as the first OK wrote it; the fixed font chosen before Cancel is not written.
  EXPECT_EQ(rpRegistryReadText(key, OPT("UseDefaultFont"), {}), OPT("1"))
      << "as the first OK wrote it; Cancel writes nothing";
}

} // namespace
