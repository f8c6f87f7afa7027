#include "DesignerFixture.h"
#include "PropertyRoutes.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpEditorForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "tests/reports/engine/ui/OnVirtualPrinter.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPlainTextEdit>

// A template made in the designer as a user makes it, with the mouse and
// keys, kept through every save command and printed from the file.

namespace {

#define RT(text) QStringLiteral(text)

const QString kSlovakText = RT("Rybársky zväz – Ďurčo Ľubomír, Šťastný Ôndrej");

// A press, a few moves with the button held and a release, as the system sends them.
void DragWithMouse(QWidget* workspace, QPoint from, QPoint to) {
  const auto send = [workspace](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, workspace->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(workspace, &event);
  };
  send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step)
    send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The text object of the report's first page that holds the Slovak text.
TrpMemoView* SlovakText(TrpReport& report) {
  TrpPage* page = report.Pages.GetPage(0);
  for (int i = 0; page && i < page->Count(); ++i)
    if (auto* text = dynamic_cast<TrpMemoView*>(page->GetObject(i)); text && text->Memo == QStringList{kSlovakText})
      return text;
  return nullptr;
}

QRect BoundsOf(const TrpView* view) { return QRect(view->Left, view->Top, view->Width, view->Height); }

class DesignerRoundTrip : public DesignerFixture {
protected:
  DesignerRoundTrip() {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    TrpDesignerSettings settings;
    settings.EditAfterInsert = true;
    settings.Write();
    AddBand(report->Pages.GetPage(0), btReportTitle, RT("ReportTitle1"), 40, 120);
    fileName = dir.filePath(RT("Zoznam.rpf"));
    report->SaveToFile(fileName);
    report->LoadFromFile(fileName);
  }
  ~DesignerRoundTrip() override { TRegistry::Root().DeleteKey(rpRegistryRoot()); }

  // The file loaded as a report of its own; the text's bounds there (empty when it is missing).
  QRect BoundsInFile(const QString& file) {
    TrpReport loaded;
    if (!loaded.LoadFromFile(file)) return {};
    const TrpMemoView* text = SlovakText(loaded);
    return text ? BoundsOf(text) : QRect();
  }

  QTemporaryDir dir;
  QString fileName;
};

TEST_F(DesignerRoundTrip, ATextInsertedMovedAndResizedIsSavedByEveryCommandAndPrintsFromTheFile) {
  auto form = std::make_unique<TrpDesignerForm>(*report, true);
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QWidget* workspace = form->Workspace();

  // The text tool of the palette, a click in the title band, the text typed into its editor.
  auto* textTool = form->findChild<QWidget*>(RT("OB2"));
  ASSERT_NE(textTool, nullptr);
  QTest::mouseClick(textTool, Qt::LeftButton, {}, textTool->rect().center());
  WhenModal<TrpEditorForm>([](TrpEditorForm* editor) {
    TypeText(editor->TextMemo, kSlovakText);
    QTest::keyClick(editor->TextMemo, Qt::Key_Return, Qt::ControlModifier);
  });
  QTest::mouseMove(workspace, QPoint(60, 60));
  QTest::mouseClick(workspace, Qt::LeftButton, {}, QPoint(60, 60));
  TrpMemoView* text = SlovakText(*report);
  ASSERT_NE(text, nullptr) << "the typed text is the new object's";
  const QRect inserted = BoundsOf(text);

  // Moved by its middle, then resized by its bottom right corner.
  const QPoint middle = inserted.center();
  DragWithMouse(workspace, middle, middle + QPoint(40, 16));
  const QRect moved = inserted.translated(40, 16);
  EXPECT_EQ(BoundsOf(text), moved);
  const QPoint corner(text->Left + text->Width, text->Top + text->Height);
  DragWithMouse(workspace, corner, corner + QPoint(240, 8));
  const QRect resized = moved.adjusted(0, 0, 240, 8);
  EXPECT_EQ(BoundsOf(text), resized);

  // Undone back to where it was inserted, redone to where it was left
  // (the keys reach the designer again once the editor has closed; the
  // test platform leaves the hidden editor active, a window manager would not).
  QApplication::setActiveWindow(form.get());
  workspace->setFocus();
  ASSERT_EQ(QApplication::activeWindow(), form.get());
  const auto key = [&](int keyCode) { QTest::keyClick(workspace, Qt::Key(keyCode), Qt::ControlModifier); };
  key(Qt::Key_Z);
  EXPECT_EQ(BoundsOf(SlovakText(*report)), moved);
  key(Qt::Key_Z);
  EXPECT_EQ(BoundsOf(SlovakText(*report)), inserted);
  key(Qt::Key_Y);
  key(Qt::Key_Y);
  ASSERT_NE(SlovakText(*report), nullptr);
  EXPECT_EQ(BoundsOf(SlovakText(*report)), resized);

  // Ctrl+S, the tool bar's save button and the menu's save as each write what is on the page.
  key(Qt::Key_S);
  EXPECT_FALSE(form->GetModified());
  EXPECT_EQ(BoundsInFile(fileName), resized) << "Ctrl+S";

  key(Qt::Key_Z); // back to the moved size, then saved by the button
  ASSERT_TRUE(form->GetModified());
  auto* saveButton = form->findChild<QWidget*>(RT("FileBtn3"));
  ASSERT_NE(saveButton, nullptr);
  QTest::mouseClick(saveButton, Qt::LeftButton, {}, saveButton->rect().center());
  EXPECT_FALSE(form->GetModified());
  EXPECT_EQ(BoundsInFile(fileName), moved) << "the tool bar's save";

  key(Qt::Key_Y); // the wide size again, saved under another name
  const QString copy = dir.filePath(RT("Kópia.rpf"));
  WhenModal<QFileDialog>([&copy](QFileDialog* dialog) {
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->selectNameFilter(dialog->nameFilters().first()); // the templates
    dialog->selectFile(copy);
    QMetaObject::invokeMethod(dialog, "accept"); // as the dialog's Save button does
  });
  form->MenuItem(RT("N17"))->trigger();
  EXPECT_EQ(form->FileName(), copy);
  EXPECT_EQ(BoundsInFile(copy), resized) << "save as";
  EXPECT_EQ(BoundsInFile(fileName), moved) << "the first file as it was";

  // Moved once more and closed: Yes to the question saves it.
  const QPoint inside = BoundsOf(SlovakText(*report)).center();
  DragWithMouse(workspace, inside, inside + QPoint(0, 8));
  const int asked = questions.size();
  answers = {6}; // Yes
  form->close();
  EXPECT_EQ(questions.size(), asked + 1) << "the save-changes question";
  EXPECT_EQ(BoundsInFile(copy), resized.translated(0, 8)) << "saved on closing";
  form.reset();

  // The saved template, loaded from its file, prints its Slovak text.
  const QString pdftotext = QStandardPaths::findExecutable(RT("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const TOnVirtualPrinter virtualPrinter;
  TrpReport printed;
  ASSERT_TRUE(printed.LoadFromFile(copy));
  printed.ShowProgress = false;
  ASSERT_TRUE(printed.BuildPreparedPages()) << errors.join(QLatin1Char('\n')).toStdString();
  TrpGlobals& g = rpGlobals();
  auto restore = qScopeGuard([&g] { g.OpenPrintDevice = {}; });
  g.OpenPrintDevice = [](const QString& pdf) -> std::unique_ptr<TrpPrintDevice> {
    return std::make_unique<TrpPdfPrintDevice>(pdf);
  };
  printed.PrintFileName = dir.filePath(RT("Zoznam.pdf"));
  ASSERT_TRUE(printed.PrintPages(QString(), 1, true, 0)) << errors.join(QLatin1Char('\n')).toStdString();
  QProcess reader;
  reader.start(pdftotext, {printed.PrintFileName, RT("-")});
  ASSERT_TRUE(reader.waitForFinished(30000));
  const QString pageText = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
  EXPECT_TRUE(pageText.contains(kSlovakText)) << pageText.toStdString();
}

} // namespace
