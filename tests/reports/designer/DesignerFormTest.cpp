/*
 * Drives the report designer window end to end on a small list template: a title band with a
 * heading and a master band with a field. The fixture saves this template to a temporary folder
 * and reloads it before each test. Tests open TrpDesignerForm without a modal loop and act on it
 * through menu actions, key clicks and mouse events. They check the report, the window's state,
 * and the questions and errors that DesignerFixture records; answers to questions are queued
 * before the step that asks. Settings stored under rpRegistryRoot() are deleted before and after
 * each test. Modal dialogs are handled by WhenModal callbacks registered before the call that
 * opens them.
 */
#include "DesignerFixture.h"
#include "platform/base/DurableFile.h"
#include "platform/base/Registry.h"
#include "reports/designer/RegisterReportDesigner.h"
#include "reports/designer/rpDesigner.h"
#include "reports/designer/rpDesignerFiles.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerInsert.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpDesignerStatus.h"
#include "reports/designer/rpGEditorForm.h"
#include "reports/designer/rpInsFieldsForm.h"
#include "reports/designer/rpPgoptForm.h"
#include "reports/designer/rpTemplForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpDock.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestOutput.h"
#include "util/UxMemDS.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabBar>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

#define S(text) QStringLiteral(text)

// A double click as the system sends it: press and release, then the double click.
void DoubleClick(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  // A missing or unreadable file gives an empty array, so a byte comparison also notices a file
  // that has gone.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list template: title and master band with texts, saved into a folder of the test.
class DesignerForm : public DesignerFixture {
protected:
  DesignerForm() {
    // Deleting the settings first means that bar visibility, splitter sizes and other stored
    // window states from an earlier test cannot change what this test sees.
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    TrpPage* page = report->Pages.GetPage(0);
    AddBand(page, btReportTitle, S("ReportTitle1"), 40, 40);
    AddText(page, S("Nadpis"), {60, 50, 300, 20}, S("Zoznam členov"));
    AddBand(page, btMasterData, S("MasterData1"), 100, 20);
    AddText(page, S("Priezvisko"), {40, 100, 36, 18}, S("[MASTER.\"PRIEZVISKO\"]"));
    fileName = dir.filePath(S("ClenZoznam.rpf"));
    // Saving and reloading gives the report its file name, which the window title and the save
    // question show as "ClenZoznam.rpf". The designer then starts with nothing to save.
    report->SaveToFile(fileName);
    report->LoadFromFile(fileName);
  }
  ~DesignerForm() override { TRegistry::Root().DeleteKey(rpRegistryRoot()); }

  // A designer window shown without a modal loop.
  std::unique_ptr<TrpDesignerForm> Open(bool editingTemplate = true) {
    // editingTemplate defaults to true. The prepared-page tests instead open their windows through
    // DesignerWindow.
    auto form = std::make_unique<TrpDesignerForm>(*report, editingTemplate);
    form->show();
    return form;
  }

  QTemporaryDir dir;
  QString fileName;
};

TEST_F(DesignerForm, ShowsThePageWithItsTabsBarsAndStatusAndSelectsByName) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), S("Generátor - ClenZoznam.rpf"));
  EXPECT_EQ(form->Tabs()->count(), 1);
  EXPECT_EQ(form->Tabs()->tabText(0), S("Strana 1"));
  EXPECT_EQ(rpCurrentDesigner(), form.get());
  for (const char* bar : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"})
    EXPECT_TRUE(form->ToolBar(QString::fromLatin1(bar))->IsVisible()) << bar;
  EXPECT_FALSE(form->ToolBar(S("Panel6"))->IsVisible()); // no extra tools
  // The workspace is sized exactly to the page's printer width and height.
  EXPECT_EQ(form->Workspace()->size(),
            QSize(report->Pages.GetPage(0)->PrnInfo.Width, report->Pages.GetPage(0)->PrnInfo.Height));
  EXPECT_FALSE(form->MenuItem(S("N20"))->isEnabled()); // nothing to save yet
  EXPECT_FALSE(form->MenuItem(S("N36"))->isEnabled());

  // Lookup by name ignores letter case: "priezvisko" selects "Priezvisko".
  form->SelectObjectByName(S("priezvisko"));
  EXPECT_EQ(form->Selection().LastSelected()->Name, S("Priezvisko"));
  // The status line shows the selected object's Left;Top (40;100), and its name followed by its
  // text.
  EXPECT_EQ(form->StatusLine()->Texts().Position, S("40;100"));
  EXPECT_EQ(form->StatusLine()->Texts().ObjectText, S("Priezvisko: [MASTER.\"PRIEZVISKO\"]"));
  EXPECT_TRUE(form->MenuItem(S("N36"))->isEnabled()) << "one object to edit";
  form->Workspace()->grab().save(TestOutputPath(S("designer-window-workspace.png")));
  form->grab().save(TestOutputPath(S("designer-window.png")));

  // A double click left on the status line steps through the units.
  QStringList units;
  // Each double click on the left part of the status line moves to the next unit. A double click
  // at x 200 is outside that part, so the unit stays "Bodov".
  for (int i = 0; i < 3; ++i) {
    DoubleClick(form->StatusLine(), QPoint(20, 8));
    units << form->StatusLine()->UnitName();
  }
  EXPECT_EQ(units, (QStringList{S("MM"), S("Palcov"), S("Bodov")}));
  DoubleClick(form->StatusLine(), QPoint(200, 8));
  EXPECT_EQ(form->StatusLine()->UnitName(), S("Bodov"));
}

TEST_F(DesignerForm, ABarHiddenFromTheMenuStaysHiddenAfterReopening) {
  {
    auto form = Open();
    // The bar's visibility is stored, so it survives the window's destruction at the end of this
    // block; another bar is unaffected.
    form->MenuItem(S("Pan3"))->trigger();
    EXPECT_FALSE(form->ToolBar(S("Panel3"))->IsVisible());
  }
  auto again = Open();
  EXPECT_FALSE(again->ToolBar(S("Panel3"))->IsVisible());
  EXPECT_TRUE(again->ToolBar(S("Panel2"))->IsVisible());
}

TEST_F(DesignerForm, ADialogFormIsAddedWithItsWindowAndDeletedAfterTheQuestion) {
  auto form = Open();
  // N15 adds a dialog page. The window switches to the new tab, shows the page's form and marks
  // the report modified, which enables N20.
  form->MenuItem(S("N15"))->trigger();
  ASSERT_EQ(report->Pages.Count(), 2);
  EXPECT_EQ(form->Tabs()->tabText(1), S("Strana 2"));
  EXPECT_EQ(form->CurrentPageIndex(), 1);
  ASSERT_NE(form->PageForm(), nullptr);
  EXPECT_TRUE(form->PageForm()->isVisible());
  EXPECT_TRUE(form->GetModified());
  EXPECT_TRUE(form->MenuItem(S("N20"))->isEnabled());

  // The first removal gets No and keeps the page. The second finds the queue empty, so the fixture
  // answers Yes and the page goes: the window returns to tab 0 and drops the page form.
  answers = {7}; // No: the page stays
  form->MenuItem(S("N30"))->trigger();
  EXPECT_EQ(report->Pages.Count(), 2);
  form->MenuItem(S("N30"))->trigger();
  EXPECT_EQ(questions, (QStringList{S("Dotaz: Odobrať túto stránku?"), S("Dotaz: Odobrať túto stránku?")}));
  EXPECT_EQ(report->Pages.Count(), 1);
  EXPECT_EQ(form->CurrentPageIndex(), 0);
  EXPECT_EQ(form->PageForm(), nullptr);
  questions.clear();
  form->MenuItem(S("N30"))->trigger(); // one page: no question
  EXPECT_TRUE(questions.isEmpty());
}

TEST_F(DesignerForm, ClosingAModifiedTemplateAsksAndNoLeavesTheFileAsItWas) {
  const QByteArray before = FileBytes(fileName);
  {
    auto form = Open();
    form->AddDialogForm();
    // The first close gets Cancel (2) and fails. The second gets No (7), closes without saving and
    // sets mrCancel; the save question was asked both times.
    answers = {2}; // Cancel keeps the window
    EXPECT_FALSE(form->close());
    answers = {7};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions,
              (QStringList{S("Dotaz: Uložiť zmeny do ClenZoznam.rpf?"), S("Dotaz: Uložiť zmeny do ClenZoznam.rpf?")}));
    EXPECT_EQ(form->ModalResult(), mrCancel);
  }
  // Answering No leaves the file's bytes and the report's file name as they were.
  EXPECT_EQ(FileBytes(fileName), before);
  EXPECT_EQ(report->FileName, fileName);
}

TEST_F(DesignerForm, YesSavesAndAnUnwritableFileKeepsTheWindowAndTheChange) {
  {
    auto form = Open();
    form->AddDialogForm();
    // Yes (6) saves before closing; reloading the file shows the added dialog page as a second
    // page.
    answers = {6};
    EXPECT_TRUE(form->close());
  }
  TrpReport saved(&owner);
  ASSERT_TRUE(saved.LoadFromFile(fileName));
  EXPECT_EQ(saved.Pages.Count(), 2);

  // A folder that does not exist makes saving fail. There is one error box, the window stays open
  // and modified, and a later No closes it.
  report->FileName = dir.filePath(S("missing/ClenZoznam.rpf"));
  auto form = Open();
  form->AddDialogForm();
  answers = {6};
  EXPECT_FALSE(form->close());
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->GetModified());
  answers = {7};
  EXPECT_TRUE(form->close());
}

// The environment variable through which the helper test below passes the folder to mount on; only
// that helper process sets it.
const char* const kFullDisk = "VIMEK_DESIGNER_DISK";

// On a small disk of its own (in a mount namespace), full: an edited
// template and Ctrl+S. The user reads why it was not saved, the file keeps
// its bytes, the edit stays, Save stays offered and closing still asks.
TEST_F(DesignerForm, DISABLED_SavesOnAFullDisk) {
  // The DISABLED_ prefix keeps ordinary runs from picking this test up. It needs mount rights,
  // which the helper test below arranges.
  const QString disk = qEnvironmentVariable(kFullDisk);
  // A tmpfs of 1 MB is mounted over the folder, giving the test a disk small enough to fill
  // quickly.
  ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
  fileName = QDir(disk).filePath(S("ClenZoznam.rpf"));
  // The template is written before the disk is filled, so a valid file with known bytes is there
  // to protect.
  report->SaveToFile(fileName);
  report->LoadFromFile(fileName);
  const QByteArray before = FileBytes(fileName);
  {
    QFile filler(QDir(disk).filePath(S("zaplnenie")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(64 * 1024, '\0');
    // Blocks of 64 KiB are written until one write falls short, which means the disk is full. The
    // filler file stays in place.
    while (filler.write(block) == block.size()) {
    }
  }
  auto form = Open();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->AddDialogForm();
  ASSERT_TRUE(form->GetModified());
  form->Workspace()->setFocus();
  QTest::keyClick(form->Workspace(), Qt::Key_S, Qt::ControlModifier);
  // The single error carries the caption "Chyba" and the same text that FileWriteFailure gives for
  // ENOSPC on this file.
  EXPECT_EQ(errors, QStringList{S("Chyba: ") + FileWriteFailure(fileName, ENOSPC)});
  EXPECT_EQ(FileBytes(fileName), before);
  // Hidden files are listed too. Only the template and the filler remain, so the failed save left
  // no other file behind.
  EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), (QStringList{S("ClenZoznam.rpf"), S("zaplnenie")}));
  EXPECT_TRUE(form->GetModified());
  EXPECT_TRUE(form->MenuItem(S("N20"))->isEnabled());
  EXPECT_EQ(report->Pages.Count(), 2) << "the edit stays";
  answers = {2}; // Cancel
  EXPECT_FALSE(form->close());
  EXPECT_EQ(questions, QStringList{S("Dotaz: Uložiť zmeny do ClenZoznam.rpf?")});
  answers = {7};
  EXPECT_TRUE(form->close());
}

TEST_F(DesignerForm, SavingOnAFullDiskSaysWhyKeepsTheTemplateAndTheEdit) {
  QTemporaryDir disk;
  THelperProcess helper;
  // The disabled test runs in a child process started under "unshare --mount --map-root-user", so
  // its mount stays inside that namespace. The temporary folder is passed through kFullDisk.
  ASSERT_TRUE(helper.Start(S("DesignerForm.DISABLED_SavesOnAFullDisk"), {{QLatin1String(kFullDisk), disk.path()}},
                           {S("unshare"), S("--mount"), S("--map-root-user")}));
  ASSERT_TRUE(helper.waitForFinished(kEventBoundMs));
  const QString output = QString::fromUtf8(helper.readAllStandardOutput() + helper.readAllStandardError());
  // The child's own gtest output has to report the one test as passed, and its exit code has to be
  // 0. kEventBoundMs limits the wait.
  EXPECT_TRUE(output.contains(S("[  PASSED  ] 1 test."))) << output.toStdString();
  EXPECT_EQ(helper.exitCode(), 0);
}

TEST_F(DesignerForm, APreparedPageOpensUntitledClosesWithoutAQuestionAndKeepsTheFileName) {
  QStringList captions;
  // DesignerWindow is replaced, so EditPreparedPage opens this form directly. The form marks
  // itself modified and closes, which asks the save question, and its modal result is returned.
  rpGlobals().DesignerWindow = [&](TrpReport& edited, bool editingTemplate) {
    TrpDesignerForm form(edited, editingTemplate);
    form.show();
    captions << form.windowTitle();
    EXPECT_FALSE(form.MenuItem(S("N15"))->isEnabled()); // no new pages in a prepared page
    form.SelectObjectByName(S("Nadpis"));
    form.SetModified(true);
    form.close();
    return form.ModalResult();
  };
  ASSERT_TRUE(report->BuildPreparedPages());
  // No to "Uložiť zmeny?" makes EditPreparedPage return false. The prepared page opened untitled,
  // and the report still has its own file name and the template's four objects.
  answers = {7}; // not written back
  EXPECT_FALSE(report->EditPreparedPage(0));
  EXPECT_EQ(captions, QStringList{S("Generátor - Bezmena")});
  EXPECT_EQ(questions, QStringList{S("Dotaz: Uložiť zmeny?")});
  EXPECT_EQ(report->FileName, fileName);
  EXPECT_EQ(report->Pages.GetPage(0)->Count(), 4); // the template is back
}

TEST_F(DesignerForm, AnEditedPreparedPageIsWrittenBackOnYes) {
  // No window is opened: the lambda moves "Nadpis" 36 to the right and returns mrOk. With Yes, the
  // prepared page 0 keeps the move, while the template's "Nadpis" stays at 60.
  rpGlobals().DesignerWindow = [&](TrpReport& edited, bool) {
    TrpView* title = edited.FindObject(S("Nadpis"));
    EXPECT_NE(title, nullptr);
    if (title) title->Left += 36;
    edited.Modified = true;
    return int(mrOk);
  };
  ASSERT_TRUE(report->BuildPreparedPages());
  const int left = report->EMFPages.LoadPageObjects(0).FindObject(S("Nadpis"))->Left;
  answers = {6};
  EXPECT_TRUE(report->EditPreparedPage(0));
  EXPECT_EQ(report->EMFPages.LoadPageObjects(0).FindObject(S("Nadpis"))->Left, left + 36);
  EXPECT_EQ(report->Pages.GetPage(0)->FindObject(S("Nadpis"))->Left, 60);
}

TEST_F(DesignerForm, TheFieldsWindowOffersTheDataSetsAndRemembersTheOneChosen) {
  // Two in-memory data sets: ib1 with three string fields and ib2 with one float field. They are
  // children of `owner`.
  auto members = new TUxMemoryData(&owner);
  members->setObjectName(S("ib1"));
  for (const char* field : {"PRIEZVISKO", "MENO", "TELEFON"})
    members->AddFieldDef({QString::fromLatin1(field), TUxFieldType::String, 30});
  auto payments = new TUxMemoryData(&owner);
  payments->setObjectName(S("ib2"));
  payments->AddFieldDef({S("SUMA"), TUxFieldType::Float});
  // The data sets of the print form, which the engine reaches as a form of the program.
  owner.setObjectName(S("frmTlac"));
  // Naming `owner` and registering it as a global component lets the engine find ib1 and ib2. The
  // scope guard unregisters it even when an ASSERT ends the test early.
  rpAddGlobalComponent(&owner);
  const auto unregister = qScopeGuard([this] { rpRemoveGlobalComponent(&owner); });
  // The aliases are what the fields window lists. DETAIL comes at row 0 and MASTER at row 1.
  report->Dictionary.FieldAliases.SetVariable(S("ib1"), S("MASTER"));
  report->Dictionary.FieldAliases.SetVariable(S("ib2"), S("DETAIL"));
  // With no remembered data set, the window starts on the first row, DETAIL.
  rpLastInsFieldsDataset().clear();
  {
    auto form = Open();
    TrpInsFieldsForm* fields = form->FieldsWindow();
    ASSERT_NE(fields, nullptr) << "shown at the first start";
    EXPECT_EQ(fields->windowTitle(), S("Položky databáz"));
    ASSERT_EQ(fields->DatasetsLB->count(), 2);
    EXPECT_EQ(fields->DatasetsLB->currentItem()->text(), S("DETAIL"));
    fields->DatasetsLB->setCurrentRow(1);
    ASSERT_EQ(fields->FieldsLB->count(), 3);
    EXPECT_EQ(fields->FieldsLB->item(2)->text(), S("TELEFON"));
    fields->FieldsLB->setCurrentRow(2);
    // DBField joins the chosen alias and the field name in quotes.
    EXPECT_EQ(fields->DBField(), S("MASTER.\"TELEFON\""));
    // The list pane above the splitter is set to 150. The events are processed so the size takes
    // effect before the window is destroyed and its layout is stored.
    fields->Splitter->setSizes({150, fields->Splitter->height() - 150 - fields->Splitter->handleWidth()});
    QApplication::processEvents();
  }
  auto again = Open();
  ASSERT_NE(again->FieldsWindow(), nullptr);
  EXPECT_EQ(again->FieldsWindow()->DatasetsLB->currentItem()->text(), S("MASTER"));
  EXPECT_EQ(again->FieldsWindow()->DatasetsLB->height(), 150);
  // Pan8 hides the fields window. Its hidden state survives reopening, and a second Pan8 shows it
  // again.
  again->MenuItem(S("Pan8"))->trigger();
  EXPECT_EQ(again->FieldsWindow(), nullptr);
  again.reset();
  auto closed = Open();
  EXPECT_EQ(closed->FieldsWindow(), nullptr) << "its visibility is kept";
  closed->MenuItem(S("Pan8"))->trigger();
  ASSERT_NE(closed->FieldsWindow(), nullptr);

  // The window is hidden, its remembered data set is set to a name that is not listed, and it is
  // shown again; the selection falls back to row 0.
  closed->MenuItem(S("Pan8"))->trigger();
  rpLastInsFieldsDataset() = S("GONE");
  closed->MenuItem(S("Pan8"))->trigger();
  EXPECT_EQ(closed->FieldsWindow()->DatasetsLB->currentItem()->text(), S("DETAIL"))
      << "the first when the last is gone";
}

TEST_F(DesignerForm, TheInspectorShowsAndChangesTheSelectedObject) {
  {
    auto form = Open();
    TrpInspForm* inspector = form->Inspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->isVisible());
    // With nothing selected, the inspector shows the page itself.
    EXPECT_EQ(inspector->ObjectName, S("Page1")) << "the page while nothing is selected";
    form->SelectObjectByName(S("Priezvisko"));
    TrpInspProps& props = inspector->Props();
    EXPECT_EQ(inspector->ObjectName, S("Priezvisko"));
    EXPECT_EQ(inspector->CB1->currentText(), S("Priezvisko"));
    const int left = props.IndexOf(S("Left"));
    ASSERT_GE(left, 0);
    EXPECT_EQ(props.Row(left).Text, S("40"));
    // Editing the Left row moves the object to 76. This marks the report modified, updates the
    // status line and keeps the same row selected after the inspector refills.
    inspector->SetItemIndex(left);
    inspector->ApplyEditText(S("76"));
    EXPECT_EQ(report->FindObject(S("Priezvisko"))->Left, 76);
    EXPECT_TRUE(form->GetModified());
    EXPECT_EQ(form->StatusLine()->Texts().Position, S("76;100"));
    EXPECT_EQ(props.ItemIndex(), props.IndexOf(S("Left"))) << "the row stays selected after the refill";

    form->NextUnits(); // millimetres: 76 pixels are 21,11 mm
    EXPECT_EQ(props.Row(props.IndexOf(S("Left"))).Text, S("21,11"));
    inspector->SetItemIndex(props.IndexOf(S("Left")));
    // In millimetres, 76 pixels show as 21,11, about 3.6 pixels per mm. Entering 10 therefore
    // gives 36 pixels.
    inspector->ApplyEditText(S("10"));
    EXPECT_EQ(report->FindObject(S("Priezvisko"))->Left, 36);

    inspector->SetItemIndex(props.IndexOf(S("Name")));
    // An empty name is refused, and the object keeps its name.
    inspector->ApplyEditText(QString());
    EXPECT_NE(report->FindObject(S("Priezvisko")), nullptr) << "an empty name is refused";
    inspector->SetItemIndex(props.IndexOf(S("Left")));
    // Text that does not convert to a number gives one error box and leaves Left at 36.
    inspector->ApplyEditText(S("abc"));
    EXPECT_EQ(errors.size(), 1) << "a number that does not convert is told";
    EXPECT_EQ(report->FindObject(S("Priezvisko"))->Left, 36);
    form->grab().save(TestOutputPath(S("designer-inspector.png")));
    inspector->grab().save(TestOutputPath(S("designer-inspector-window.png")));
    // The split position is stored when the window closes. Answering No (7) lets the modified
    // window close without saving.
    inspector->SetSplitPos(90);
    answers = {7};
  }
  auto again = Open();
  EXPECT_EQ(again->Inspector()->SplitPos(), 90);
  // Pan5 hides the inspector.
  again->MenuItem(S("Pan5"))->trigger();
  EXPECT_FALSE(again->Inspector()->isVisible());
}

TEST_F(DesignerForm, WithoutARegisteredDesignerOpenDesignerAnswersTwo) {
  // With no designer registered, OpenDesigner returns 2 and a prepared page cannot be edited.
  rpGlobals().DesignerWindow = {};
  EXPECT_EQ(report->OpenDesigner(), 2);
  EXPECT_FALSE(report->EditPreparedPage(0));

  // The windows keep their places under the title the program has when a
  // designer opens, which it sets after the registrations.
  const QString root = rpRegistryRoot();
  // The guard deletes the settings under the root used while the designer was open, then puts the
  // original root back.
  const auto restoreRoot = qScopeGuard([&root] {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    rpRegistryRoot() = root;
  });
  // The title is changed after RegisterReportDesigner. The root seen while the designer is open
  // must come from the later title, so the registration reads the title only when a designer
  // opens.
  QString title = S("Vimek");
  RegisterReportDesigner([&title] { return title; });
  title = S("Palendrix - Tarnavo");
  QString rootWhileOpen;
  // The callback runs once the designer is modal. It records the root and triggers N10, which ends
  // the window so that OpenDesigner returns mrOk.
  WhenModal<TrpDesignerForm>([&rootWhileOpen](TrpDesignerForm* form) {
    rootWhileOpen = rpRegistryRoot();
    form->MenuItem(S("N10"))->trigger();
  });
  EXPECT_EQ(report->OpenDesigner(), int(mrOk));
  EXPECT_EQ(rootWhileOpen, S("Software\\ZiviVudire\\Palendrix - Tarnavo"));
}

// --- editing with the mouse and keys

// A designer window that has the focus, so its shortcuts work.
std::unique_ptr<TrpDesignerForm> Active(std::unique_ptr<TrpDesignerForm> form) {
  // EXPECT rather than ASSERT lets the helper return the form even when activation fails; the test
  // then fails on its own checks.
  form->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
  return form;
}

// The workspace point inside an object, pressed, dragged by (dx, dy) in steps and released.
void DragOnWorkspace(QWidget* workspace, QPoint from, QPoint by, Qt::KeyboardModifiers modifiers = {}) {
  // Moving first puts the pointer over the object, and the move to the halfway point gives a drag
  // step before the end point.
  QTest::mouseMove(workspace, from);
  QTest::mousePress(workspace, Qt::LeftButton, modifiers, from);
  QTest::mouseMove(workspace, from + by / 2);
  QTest::mouseMove(workspace, from + by);
  QTest::mouseRelease(workspace, Qt::LeftButton, modifiers, from + by);
}

TEST_F(DesignerForm, DraggingDeletingUndoingAndRedoingOnThePage) {
  auto form = Active(Open());
  TrpPage* page = report->Pages.GetPage(0);
  TrpView* title = page->FindObject(S("Nadpis"));
  // Pressing at (100,60) lands inside "Nadpis" (60,50,300,20); dragging by 36 moves its Left from
  // 60 to 96. N46 follows whether there is anything to undo.
  DragOnWorkspace(form->Workspace(), QPoint(100, 60), QPoint(36, 0));
  EXPECT_EQ(title->Left, 96);
  EXPECT_TRUE(form->GetModified());
  EXPECT_TRUE(form->MenuItem(S("N46"))->isEnabled());

  form->SelectObjectByName(S("Priezvisko"));
  QTest::keyClick(form->Workspace(), Qt::Key_Delete);
  EXPECT_EQ(page->FindObject(S("Priezvisko")), nullptr);
  // Ctrl+Z brings back the deleted field at its old Top of 100 and enables N48. Ctrl+Y deletes it
  // again.
  QTest::keyClick(form->Workspace(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_NE(page->FindObject(S("Priezvisko")), nullptr);
  EXPECT_EQ(page->FindObject(S("Priezvisko"))->Top, 100);
  EXPECT_TRUE(form->MenuItem(S("N48"))->isEnabled());
  QTest::keyClick(form->Workspace(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(page->FindObject(S("Priezvisko")), nullptr);
  // Two Ctrl+Z take back the deletion and then the drag, so the title returns to 60 and N46 turns
  // off.
  QTest::keyClick(form->Workspace(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(form->Workspace(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(title->Left, 60);
  EXPECT_FALSE(form->MenuItem(S("N46"))->isEnabled());
  // This is the No for the save question that closing the window may ask when it is destroyed.
  answers = {7};
}

// What was just inserted is undone by Ctrl+Z wherever the window put the
// keyboard's focus after the insertion: the key comes to the window, as the
// system delivers it, and goes on to the widget the window focused.
TEST_F(DesignerForm, CtrlZRightAfterAnInsertionUndoesIt) {
  auto form = Active(Open());
  TrpPage* page = report->Pages.GetPage(0);
  const int before = page->Count();
  // Line, picture and text are inserted in turn, each by the same drag and each undone before the
  // next.
  for (const int tool : {TrpDesignerTool::Line, TrpDesignerTool::Picture, TrpDesignerTool::Text}) {
    SCOPED_TRACE(tool);
    form->Mouse().SetTool(tool, false);
    // The object's editor, where it opens at an insertion, closed as it came.
    if (tool != TrpDesignerTool::Line) WhenModal([](QWidget* editor) { QTest::keyClick(editor, Qt::Key_Escape); });
    DragOnWorkspace(form->Workspace(), QPoint(300, 300), QPoint(40, 0));
    ASSERT_EQ(page->Count(), before + 1);
    // The window active again once the editor is gone, as a window manager makes it.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The key goes to the window's QWindow and not to a widget. If it fails, the message names the
    // widget that held the focus.
    QTest::keyClick(form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    const QWidget* focused = form->focusWidget();
    EXPECT_EQ(page->Count(), before) << (focused ? focused->metaObject()->className() : "no widget") << " "
                                     << (focused ? focused->objectName().toStdString() : std::string());
  }
  answers = {7};
}

TEST_F(DesignerForm, WithUndoDisabledChangesStillMarkTheReportModified) {
  // DisableUndo is stored under the form's settings key before the window opens, so the window
  // reads it at start.
  rpRegistryWriteBool(rpDesignerFormKey(S("TrpDesignerForm")), S("DisableUndo"), true);
  auto form = Active(Open());
  form->SelectObjectByName(S("Nadpis"));
  QTest::keyClick(form->Workspace(), Qt::Key_Delete);
  EXPECT_EQ(report->Pages.GetPage(0)->FindObject(S("Nadpis")), nullptr);
  EXPECT_TRUE(form->GetModified());
  // A deletion still marks the report modified, while undo (N46) and redo (N48) stay off.
  EXPECT_FALSE(form->MenuItem(S("N46"))->isEnabled());
  EXPECT_FALSE(form->MenuItem(S("N48"))->isEnabled());
  answers = {7};
}

TEST_F(DesignerForm, AltArrowPlacementCanBeUndoneAndMarksTheReportModified) {
  auto form = Active(Open());
  TrpView* name = report->Pages.GetPage(0)->FindObject(S("Priezvisko"));
  TrpView* title = report->Pages.GetPage(0)->FindObject(S("Nadpis"));
  form->SelectObjectByName(S("Priezvisko"));
  // A plain arrow only moves the selection to a neighbour and changes nothing. Alt+Up moves the
  // object itself, up against the title's bottom: 50+20 = 70.
  QTest::keyClick(form->Workspace(), Qt::Key_Up); // the neighbour above becomes the selection
  EXPECT_EQ(form->Selection().LastSelected(), title);
  EXPECT_FALSE(form->GetModified());
  form->SelectObjectByName(S("Priezvisko"));
  QTest::keyClick(form->Workspace(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(name->Top, 70); // against the title's bottom
  EXPECT_TRUE(form->GetModified());
  QTest::keyClick(form->Workspace(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(report->Pages.GetPage(0)->FindObject(S("Priezvisko"))->Top, 100);
  answers = {7};
}

TEST_F(DesignerForm, ACopyPastesInTheNextOpeningOfTheDesigner) {
  {
    auto form = Active(Open());
    form->SelectObjectByName(S("Nadpis"));
    // The copy is made in one window, and the next window, opened after this one is destroyed, can
    // paste it; N13 is enabled before any action there.
    QTest::keyClick(form->Workspace(), Qt::Key_C, Qt::ControlModifier);
  }
  auto form = Active(Open());
  EXPECT_TRUE(form->MenuItem(S("N13"))->isEnabled());
  form->SelectObjectByName(S("MasterData1"));
  // With the band selected, the copy is pasted at the band's top of 100 under a new name, carrying
  // the heading's text.
  QTest::keyClick(form->Workspace(), Qt::Key_V, Qt::ControlModifier);
  const TrpView* pasted = form->Selection().LastSelected();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->Memo, QStringList{S("Zoznam členov")});
  EXPECT_EQ(pasted->Top, 100);
  EXPECT_NE(pasted->Name, S("Nadpis"));
  answers = {7};
}

// --- file commands

TEST_F(DesignerForm, SaveOnAnUntitledReportAsksForANameAndCancelKeepsItModified) {
  auto form = Open();
  // NewReport leaves one empty page named "Bezmena". The added dialog page makes it modified, so
  // Save has to ask for a file name.
  form->NewReport();
  EXPECT_EQ(form->FileName(), S("Bezmena"));
  EXPECT_EQ(report->Pages.Count(), 1);
  EXPECT_EQ(report->Pages.GetPage(0)->Count(), 0);
  form->AddDialogForm();
  bool asked = false;
  // The dialog must be a save dialog. Rejecting it makes Save return false and keeps the report
  // modified.
  WhenModal<QFileDialog>([&asked](QFileDialog* dialog) {
    asked = dialog->acceptMode() == QFileDialog::AcceptSave;
    dialog->reject();
  });
  EXPECT_FALSE(form->Save());
  EXPECT_TRUE(asked);
  EXPECT_TRUE(form->GetModified());
  answers = {7};
}

// The report page's tools stay in the palette whichever page was shown
// before, and a dialog page offers only the dialog controls: also with the
// program's designer component, which hides disabled buttons.
TEST_F(DesignerForm, EachPageKindKeepsItsOwnPaletteTools) {
  // The program's designer component is created for this test. Its HideDisabledButtons defaults to
  // true, which hides palette buttons that are disabled.
  TrpDesigner designer;
  ASSERT_TRUE(designer.HideDisabledButtons);
  auto form = Open();
  const QStringList reportTools{S("OB2"), S("OB3"), S("OB4"), S("OB5"), S("OB6")};
  // Visibility is checked against the form, so it does not depend on whether the window is mapped
  // on the screen.
  const auto shown = [&](const QString& name) { return form->Control(name)->isVisibleTo(form.get()); };
  // Returns the class names of add-in buttons whose visibility is wrong. Button AddIn(i+10)
  // belongs to add-in i, and only controls should show on a dialog page, only non-controls on a
  // report page. Missing buttons are skipped.
  const auto addInsShown = [&](bool controls) {
    QStringList wrong;
    for (qsizetype i = 0; i < rpAddInObjects().size(); ++i) {
      const QString name = S("AddIn%1").arg(i + 10);
      if (QWidget* button = form->Control(name);
          button && button->isVisibleTo(form.get()) != (rpAddInObjects().at(i).IsControl == controls))
        wrong << rpAddInObjects().at(i).ClassName;
    }
    return wrong;
  };
  for (const QString& tool : reportTools)
    EXPECT_TRUE(shown(tool)) << tool.toStdString();
  form->AddDialogForm();
  for (const QString& tool : reportTools)
    EXPECT_FALSE(shown(tool)) << "on the dialog page: " << tool.toStdString();
  EXPECT_EQ(addInsShown(true), QStringList());
  // Two rounds of switching catch a palette that comes out right on the first switch but wrong on
  // a later one.
  for (int round = 0; round < 2; ++round) {
    form->Tabs()->setCurrentIndex(0);
    // The tab change is handled through events, so they are processed before the palette is
    // checked.
    QApplication::processEvents();
    ASSERT_EQ(form->Page, report->Pages.GetPage(0));
    for (const QString& tool : reportTools)
      EXPECT_TRUE(shown(tool)) << "back on the report page: " << tool.toStdString();
    EXPECT_EQ(addInsShown(false), QStringList());
    form->Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(form->Page->PageType, 1);
    for (const QString& tool : reportTools)
      EXPECT_FALSE(shown(tool)) << "on the dialog page again: " << tool.toStdString();
  }
}

TEST_F(DesignerForm, AfterSavingAsXmlSaveWritesATemplateUnderThatName) {
  auto form = Open();
  form->AddDialogForm();
  const QString xml = dir.filePath(S("ClenZoznam.rp3"));
  // Saving as XML takes over the file name and clears the modified flag, and the file begins with
  // an XML declaration.
  ASSERT_TRUE(form->SaveAsFile(xml, TrpSaveKind::XmlReport));
  EXPECT_EQ(form->FileName(), xml);
  EXPECT_FALSE(form->GetModified());
  EXPECT_TRUE(FileBytes(xml).startsWith("<?xml"));
  // If xmllint is installed it checks that the file is well formed. Its merged output explains a
  // failure, and it gets up to 60 seconds.
  if (!QStandardPaths::findExecutable(S("xmllint")).isEmpty()) {
    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(S("xmllint"), {S("--noout"), xml});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();
  }
  form->AddDialogForm();
  // A later Save writes the template format under the .rp3 name. Loading that file gives three
  // pages: the original and two dialog pages.
  ASSERT_TRUE(form->Save());
  TrpReport saved(&owner);
  ASSERT_TRUE(saved.LoadFromFile(xml)); // the template format, under the XML report's name
  EXPECT_EQ(saved.Pages.Count(), 3);
}

// Each command that replaces or drops pages while an object of them is
// selected, shown in the inspector and recorded for undo: afterwards the
// selection, the inspector and the workspace hold the page now shown, and
// no undo step refers to the pages that went.
TEST_F(DesignerForm, ReplacingOrDroppingPagesLeavesNothingPointingAtThem) {
  TrpDesigner designer;
  // The component's load hook answers an open by loading the fixture's template, so the "open"
  // case needs no file dialog.
  designer.OnLoadReport = [this](TrpReport& loaded, QString& file, bool& done) {
    file = fileName;
    done = loaded.LoadFromFile(fileName);
  };
  struct Case {
    const char* command;
    QList<int> answers; // to the questions it asks
    std::function<void(TrpDesignerForm&)> run;
    int pagesAfter;
    int objectsOnShownPage;
    QString shownType; // the page type the inspector shows
  };
  const QList<Case> cases{
      {"new", {7}, [](TrpDesignerForm& form) { form.NewReport(); }, 1, 0, S("ptReport")},
      {"open", {7}, [](TrpDesignerForm& form) { form.OpenReport(); }, 1, 4, S("ptReport")},
      {"delete page", {6}, [](TrpDesignerForm& form) { form.DeletePage(); }, 1, 0, S("ptDialog")}, // the dialog page
      {"add page, cancelled",
       {},
       [](TrpDesignerForm& form) {
         // Escape cancels the page-options dialog, so the added dialog page stays and there are
         // still two pages.
         WhenModal<TrpPgoptForm>([](TrpPgoptForm* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
         form.AddPage();
       },
       2,
       4,
       S("ptReport")},
  };
  // Every case starts from the same state. The template is reloaded, a dialog page is added, page
  // 0 is shown with "Priezvisko" selected and in the inspector, and one undo step is recorded
  // before the command runs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(report->LoadFromFile(fileName));
    auto form = Open();
    form->AddDialogForm();
    form->SetCurrentPage(0);
    form->SelectObjectByName(S("Priezvisko"));
    ASSERT_EQ(form->Inspector()->ObjectName, S("Priezvisko"));
    form->RecordStep(TrpUndoAction::Modify);
    answers = c.answers;
    c.run(*form);

    ASSERT_EQ(report->Pages.Count(), c.pagesAfter);
    // Afterwards the window, the selection and the inspector all refer to the page now shown,
    // nothing is selected, and the inspector shows that page as "PageN".
    TrpPage* shown = report->Pages.GetPage(form->CurrentPageIndex());
    EXPECT_EQ(form->Page, shown);
    EXPECT_EQ(form->Selection().Page(), shown);
    EXPECT_EQ(form->Selection().Count(), 0);
    EXPECT_EQ(form->Selection().SingleSelected(), nullptr);
    TrpInspProps& props = form->Inspector()->Props();
    EXPECT_EQ(form->Inspector()->ObjectName, S("Page%1").arg(form->CurrentPageIndex() + 1));
    ASSERT_GE(props.IndexOf(S("Type")), 0);
    EXPECT_EQ(props.Row(props.IndexOf(S("Type"))).Text, c.shownType);
    EXPECT_EQ(shown->Count(), c.objectsOnShownPage);
    // The recorded step referred to a page that was replaced or dropped, so it must be gone. A
    // call to Undo must change nothing, and the workspace must still paint.
    EXPECT_FALSE(form->UndoBuffers().CanUndo());
    form->Undo(); // nothing left to take back
    EXPECT_EQ(shown->Count(), c.objectsOnShownPage);
    EXPECT_FALSE(form->Workspace()->grab().isNull());
    // Clearing the modified flag lets the form be destroyed at the end of each case without
    // asking.
    form->SetModified(false);
  }
  answers = {7};
}

// Opening a file the loader refuses (a place far beyond the largest page, a
// file that is no template, a password not given) tells why and leaves the
// designer on the template it showed, under its own file name and with its
// undo steps: a later Save writes that file, never an empty page over the
// refused one.
TEST_F(DesignerForm, AFileTheLoaderRefusesLeavesTheTemplateShownAndItsName) {
  const QString refusedFile = dir.filePath(S("Poskodena.rpf"));
  const struct {
    const char* name;
    std::function<QByteArray()> bytes;
    QString told;
  } cases[] = {
      {"a place beyond the largest page",
       [] {
         TrpReport far;
         auto memo = std::make_unique<TrpMemoView>();
         memo->Name = S("Dalej");
         // A Left of 1 000 000 000 lies far outside the range that the loader's message names.
         memo->SetBounds(1'000'000'000, 10, 100, 20);
         far.Pages.GetPage(0)->Add(std::move(memo));
         return far.SaveToStream();
       },
       S("Chyba: Šablóna „Poskodena.rpf“ je poškodená a nedá sa otvoriť.\n\nobjekt „Dalej“: ľavý okraj objektu je "
         "1000000000 (277777777,8 mm), musí byť od -18325 do 18325 (-5090,3 až 5090,3 mm).")},
      {"no template at all", [] { return QByteArrayLiteral("\x19 toto nie je sablona"); },
       S("Chyba: Nepodporovaný RPF formát: súbor „Poskodena.rpf“ nie je šablóna, ktorú tento program vie prečítať.")},
      {"a password not given",
       [] {
         // The template asks for a password. The hook types a wrong one, so the load is refused
         // without an error box, and `told` is empty.
         TrpReport locked;
         locked.Info.AskPassword = true;
         locked.Info.Password = S("tajne");
         return locked.SaveToStream();
       },
       {}},
  };
  rpGlobals().AskPassword = [](QString& typed) {
    typed = S("zle");
    return true;
  };
  // The password hook is cleared even when an ASSERT ends the test early.
  const auto forgetPassword = qScopeGuard([] { rpGlobals().AskPassword = {}; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(report->LoadFromFile(fileName));
    // The refused file is written again for each case, truncated first, so each case reads only
    // its own bytes.
    const QByteArray refusedBytes = c.bytes();
    {
      QFile file(refusedFile);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(file.write(refusedBytes), refusedBytes.size());
    }
    auto form = Open();
    form->SelectObjectByName(S("Nadpis"));
    // An undo step and a move of 12 give the designer an edit to keep. Now is fixed so the two
    // streams compared below are built with the same time.
    form->RecordStep(TrpUndoAction::Modify);
    TrpView* title = report->FindObject(S("Nadpis"));
    title->Left += 12;
    report->Now = [] { return 46100.75; };
    const QByteArray shown = report->SaveToStream();
    const TrpPage* page = report->Pages.GetPage(0);
    errors.clear();
    // No to saving before opening, so the edit stays unsaved while the refused file is tried.
    answers = {7}; // the edit is not saved first
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      dialog->selectNameFilter(dialog->nameFilters().first()); // the templates
      dialog->selectFile(refusedFile);
      // The file dialog is left on the template filter with the refused file chosen, then
      // accepted.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    form->OpenReport();
    EXPECT_EQ(errors, c.told.isEmpty() ? QStringList() : QStringList{c.told});
    EXPECT_EQ(form->FileName(), fileName);
    EXPECT_EQ(report->FileName, fileName);
    // After the refusal, the same page and title objects are still in place, the report serializes
    // to the same bytes, and the undo step remains.
    EXPECT_EQ(report->Pages.GetPage(0), page);
    EXPECT_EQ(report->FindObject(S("Nadpis")), title);
    EXPECT_EQ(report->SaveToStream(), shown);
    EXPECT_TRUE(form->UndoBuffers().CanUndo()) << "the edit can still be taken back";
    // Save writes the template under its own name and leaves the refused file's bytes untouched.
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(FileBytes(fileName), shown);
    EXPECT_EQ(FileBytes(refusedFile), refusedBytes);
    form->SetModified(false);
  }
  answers = {7};
}

TEST_F(DesignerForm, TheDictionaryIsSavedAloneAndOpeningItMarksTheReportModified) {
  auto form = Open();
  // A name beginning with a space is a category; the variable that follows belongs to it.
  report->Dictionary.Variables.SetVariable(S(" Pobočka"), QString()); // a category, then its variable
  report->Dictionary.Variables.SetVariable(S("Pobocka"), S("'Senec'"));
  const QString dictionary = dir.filePath(S("slovnik.rpd"));
  // Saving the dictionary alone does not change the window's file name.
  ASSERT_TRUE(form->SaveAsFile(dictionary, TrpSaveKind::Dictionary));
  EXPECT_TRUE(QFile::exists(dictionary));
  EXPECT_EQ(form->FileName(), fileName);
  report->Dictionary.Clear();
  form->SetModified(false);
  // Opening the dictionary file marks the report modified and keeps the file name. The variable
  // lands at index 1, after its category at 0.
  ASSERT_TRUE(form->OpenFile(dictionary, true));
  EXPECT_TRUE(form->GetModified());
  EXPECT_EQ(form->FileName(), fileName);
  EXPECT_EQ(report->Dictionary.Variables.IndexOf(S("Pobocka")), 1);
  answers = {7};
}

TEST_F(DesignerForm, ATemplateForNewReportsIsListedAndANewReportFromItIsUntitled) {
  TrpDesigner designer;
  // The folder is given without its separator, and rpTemplateFolder adds one.
  designer.TemplateDir = dir.path(); // without its separator
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(Qt::red);
  const QString bitmap = dir.filePath(S("ikona.bmp"));
  ASSERT_TRUE(icon.save(bitmap, "BMP"));
  auto form = Open();
  // The details dialog takes a two-line description and the bitmap as its picture, then ends with
  // OK.
  WhenModal<TrpTemplNewForm>([&bitmap](TrpTemplNewForm* details) {
    details->CommentMemo->setPlainText(S("Zoznam členov\ns telefónmi"));
    EXPECT_TRUE(details->LoadPicture(bitmap));
    details->SetModalResult(mrOk);
  });
  // The chosen folder "elsewhere" is not used. The template is saved in the template folder under
  // its own name, and it is the only file listed there.
  ASSERT_TRUE(form->SaveAsFile(dir.filePath(S("elsewhere/Zoznam.rpt")), TrpSaveKind::NewReportTemplate));
  const QString templateFile = dir.filePath(S("Zoznam.rpt"));
  EXPECT_EQ(rpTemplateFiles(rpTemplateFolder(&designer)), QStringList{templateFile});

  form->AddDialogForm(); // unsaved work: the new report asks first
  // The chooser lists the template without its extension. OK stays disabled until a row is chosen,
  // and choosing shows the description and the picture.
  WhenModal<TrpTemplForm>([](TrpTemplForm* chooser) {
    ASSERT_EQ(chooser->TemplatesLV->count(), 1);
    EXPECT_EQ(chooser->TemplatesLV->item(0)->text(), S("Zoznam"));
    EXPECT_FALSE(chooser->OkButton->isEnabled());
    chooser->TemplatesLV->setCurrentRow(0);
    EXPECT_EQ(chooser->DescriptionMemo->toPlainText(), S("Zoznam členov\ns telefónmi"));
    EXPECT_FALSE(chooser->PictureImage->pixmap().isNull());
    chooser->OkButton->click();
  });
  // No to the save question that the unsaved dialog page raises. The new report is untitled and
  // carries the template's "Nadpis".
  answers = {7};
  questions.clear();
  form->NewFromTemplate();
  EXPECT_EQ(questions, QStringList{S("Dotaz: Uložiť zmeny do ClenZoznam.rpf?")});
  EXPECT_EQ(form->FileName(), S("Bezmena"));
  EXPECT_EQ(report->Pages.Count(), 1);
  EXPECT_NE(report->Pages.GetPage(0)->FindObject(S("Nadpis")), nullptr);
  answers = {7};
}

// A template for new reports whose file was cut short (a copy that broke
// off) before its pages is listed, named as not whole where its description
// shows, and not offered (a cut in its pages is told as it is opened).
TEST_F(DesignerForm, ATemplateForNewReportsCutShortIsNamedAndNotOffered) {
  TrpDesigner designer;
  designer.TemplateDir = dir.path();
  auto form = Open();
  const QString path = dir.filePath(S("Zoznam.rpt"));
  // No byte, and the file ending within its description.
  for (const qsizetype cut : {qsizetype(0), qsizetype(6)}) {
    SCOPED_TRACE(cut);
    WhenModal<TrpTemplNewForm>([](TrpTemplNewForm* details) {
      details->CommentMemo->setPlainText(S("Zoznam členov"));
      details->SetModalResult(mrOk);
    });
    ASSERT_TRUE(form->SaveAsFile(path, TrpSaveKind::NewReportTemplate));
    QFile file(path);
    // resize truncates the saved template to `cut` bytes.
    ASSERT_TRUE(file.resize(cut));
    // The chooser is built directly for the template folder, without a designer window.
    TrpTemplForm chooser(rpTemplateFolder(&designer), nullptr);
    ASSERT_EQ(chooser.TemplatesLV->count(), 1);
    chooser.TemplatesLV->setCurrentRow(0);
    EXPECT_TRUE(chooser.DescriptionMemo->toPlainText().startsWith(S("Súbor šablóny „Zoznam.rpt“ nie je celý")))
        << chooser.DescriptionMemo->toPlainText().toStdString();
    EXPECT_FALSE(chooser.OkButton->isEnabled());
  }
  answers = {7};
}

TEST_F(DesignerForm, ThePictureEditorCentresASmallPictureAndKeepsItForAnUnknownFile) {
  TrpGEditorForm editor;
  editor.resize(400, 300);
  QImage square(50, 50, QImage::Format_RGB32);
  square.fill(Qt::red);
  const QString bitmap = dir.filePath(S("stvorec.bmp"));
  ASSERT_TRUE(square.save(bitmap, "BMP"));
  // A 50x50 picture in a 400x300 window fits its preview, so it is drawn unscaled.
  ASSERT_TRUE(editor.LoadPicture(bitmap));
  const QString foreign = dir.filePath(S("cudzi.wmf"));
  {
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("d7cdc69a0000000000000000e803e80300000000"));
  }
  // The editor refuses a .wmf file it cannot read and gives one error box, yet the picture loaded
  // before stays shown.
  EXPECT_FALSE(editor.LoadPicture(foreign));
  EXPECT_EQ(errors.size(), 1);
  editor.show();
  const QImage shown = editor.PreviewArea->grab().toImage();
  const QRect expected = rpPicturePreviewRect(QSize(50, 50), editor.PreviewArea->size());
  // Red at the centre and top-left of the computed rectangle, but not one pixel outside either
  // corner, shows that the picture is centred and unscaled.
  EXPECT_EQ(shown.pixelColor(expected.center()), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(expected.topLeft()), QColor(Qt::red));
  EXPECT_NE(shown.pixelColor(expected.topLeft() - QPoint(1, 1)), QColor(Qt::red));
  EXPECT_NE(shown.pixelColor(expected.bottomRight() + QPoint(1, 1)), QColor(Qt::red));
}

} // namespace
#undef S
