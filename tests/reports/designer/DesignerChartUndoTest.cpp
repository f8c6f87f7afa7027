// A chart holds its settings and the names of the objects it collects in
// one record form and a picture in the other. The chart editor's change of
// a chart without data (as the chart tool inserts it, or one holding a
// picture from a template made elsewhere) moves it from the picture form to
// the data form; Ctrl+Z takes the change back, Ctrl+Y makes it again, and
// every saved file is, byte for byte, the file saved before the change or
// after it: the picture comes back with the undo.
#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerInsert.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/objects/RegisterReportObjects.h"
#include "reports/objects/rpChartForm.h"
#include "reports/objects/rpChartView.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <memory>

namespace {

#define S(text) QStringLiteral(text)

QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture as a chart made elsewhere stores it: a QPicture recording.
QByteArray StoredPicture() {
  QPicture picture;
  QPainter painter(&picture);
  painter.fillRect(QRect(0, 0, 200, 120), QColor(30, 90, 160));
  painter.drawEllipse(QRect(40, 20, 120, 80));
  painter.end();
  return QByteArray(picture.data(), picture.size());
}

// A list of letters, a master band with a text of each letter's kind and
// one of its count; the designer's settings as a new user has them (undo
// on, an object's editor opened as it is inserted). The report's clock
// stands still, so files saved from one state are the same bytes.
class DesignerChartUndo : public DesignerFixture {
protected:
  DesignerChartUndo() {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    RegisterReportObjects();
    report->Now = [] { return 46100.5; };
    TrpPage* page = report->Pages.GetPage(0);
    // As wide as the designer draws it, so that a file it saved is the file it read.
    AddBand(page, btMasterData, S("MasterData1"), 100, 20)->Width = page->PrnInfo.Width;
    AddText(page, S("Popis"), {40, 100, 200, 18}, S("[MASTER.\"DRUH\"]"));
    AddText(page, S("Hodnota"), {260, 100, 80, 18}, S("[MASTER.\"POCET\"]"));
    fileName = dir.filePath(S("Posta.rpf"));
  }
  ~DesignerChartUndo() override { TRegistry::Root().DeleteKey(rpRegistryRoot()); }

  std::unique_ptr<TrpDesignerForm> Open() {
    report->SaveToFile(fileName);
    EXPECT_TRUE(report->LoadFromFile(fileName));
    return OpenActiveDesigner();
  }

  // A key with Ctrl as the system delivers it: to the active window.
  static void Press(TrpDesignerForm& form, Qt::Key key) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.windowHandle(), key, Qt::ControlModifier);
  }

  // Ctrl+S, and the file it wrote.
  QByteArray Saved(TrpDesignerForm& form) {
    Press(form, Qt::Key_S);
    EXPECT_FALSE(form.GetModified());
    return FileBytes(fileName);
  }

  // The chart's editor, opened by a double click on the chart: on the Data
  // tab the object for the legend and the one for the values, then OK.
  static void NameTheObjects(TrpDesignerForm& form, const TrpView& chart) {
    WhenModal<TrpChartForm>([](TrpChartForm* editor) {
      EXPECT_EQ(editor->windowTitle(), S("Graf objekt"));
      editor->Tabs->setCurrentWidget(editor->Tab2);
      EXPECT_EQ(editor->Tabs->tabText(editor->Tabs->currentIndex()), S("Data"));
      editor->E1->clear();
      QTest::keyClicks(editor->E1, S("Popis"));
      editor->E2->clear();
      QTest::keyClicks(editor->E2, S("Hodnota"));
      QTest::mouseClick(editor->Button1, Qt::LeftButton);
    });
    // Press and release, then the double click, as the system sends them.
    QTest::mouseClick(form.Workspace(), Qt::LeftButton, {}, ClickPoint(chart));
    QTest::mouseDClick(form.Workspace(), Qt::LeftButton, {}, ClickPoint(chart));
  }

  // The editor's change, undone, redone and undone again, each step saved:
  // the files alternate between the one before the change and the one after.
  void ChangeUndoRedoUndo(TrpDesignerForm& form, const TrpView& chart, const QByteArray& before) {
    NameTheObjects(form, chart);
    const auto* named = dynamic_cast<const TrpChartView*>(form.Page->FindObject(chart.Name));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->CaptionObject, S("Popis"));
    EXPECT_EQ(named->ValueObject, S("Hodnota"));
    const QByteArray after = Saved(form);
    EXPECT_NE(after, before) << "the change is stored";

    QAction* redo = form.MenuItem(S("N48"));
    const struct {
      const char* step;
      Qt::Key key;
      const QByteArray& file;
    } steps[] = {{"undo", Qt::Key_Z, before}, {"redo", Qt::Key_Y, after}, {"undo again", Qt::Key_Z, before}};
    for (const auto& s : steps) {
      SCOPED_TRACE(s.step);
      Press(form, s.key);
      EXPECT_TRUE(form.GetModified()) << "the step is offered to Save";
      EXPECT_EQ(redo->isEnabled(), s.key == Qt::Key_Z) << "redo offered after an undo";
      const QByteArray saved = Saved(form);
      EXPECT_EQ(saved.size(), s.file.size());
      EXPECT_TRUE(saved == s.file) << "the file differs from byte " << FirstDifference(saved, s.file);
      EXPECT_EQ(named->CaptionObject, s.key == Qt::Key_Z ? QString() : S("Popis"));
      EXPECT_EQ(named->ValueObject, s.key == Qt::Key_Z ? QString() : S("Hodnota"));
      EXPECT_EQ(named->PictureForm(), s.key == Qt::Key_Z);
    }
  }

  static qsizetype FirstDifference(const QByteArray& a, const QByteArray& b) {
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) return i;
    return std::min(a.size(), b.size());
  }

  QTemporaryDir dir;
  QString fileName;
};

TEST_F(DesignerChartUndo, ANewChartsNamesAreUndoneAndRedoneByteForByte) {
  auto form = Open();
  TrpPage* page = report->Pages.GetPage(0);
  const int before = page->Count();
  qsizetype chartClass = -1;
  for (qsizetype i = 0; i < rpAddInObjects().size(); ++i)
    if (rpAddInObjects()[i].ClassName == QLatin1String("TrpChartView")) chartClass = i;
  ASSERT_GE(chartClass, 0);
  auto* tool = form->Control(S("AddIn%1").arg(chartClass + TrpDesignerTool::FirstAddIn));
  ASSERT_NE(tool, nullptr);
  QTest::mouseClick(tool, Qt::LeftButton);
  // The chart's editor opens as the chart is placed; closed as it came.
  WhenModal<TrpChartForm>([](TrpChartForm* editor) { QTest::mouseClick(editor->Button2, Qt::LeftButton); });
  QTest::mousePress(form->Workspace(), Qt::LeftButton, {}, QPoint(60, 200));
  QTest::mouseMove(form->Workspace(), QPoint(200, 280));
  QTest::mouseRelease(form->Workspace(), Qt::LeftButton, {}, QPoint(340, 360));
  ASSERT_EQ(page->Count(), before + 1);
  const auto* chart = dynamic_cast<const TrpChartView*>(page->GetObject(page->Count() - 1));
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->PictureForm()) << "a new chart has no data yet";
  const QByteArray inserted = Saved(*form);
  ChangeUndoRedoUndo(*form, *chart, inserted);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignerChartUndo, AStoredPictureComesBackWithTheUndoOfTheNames) {
  auto chart = std::make_unique<TrpChartView>();
  chart->Name = S("Graf");
  chart->SetBounds(60, 200, 280, 160);
  const QByteArray picture = StoredPicture();
  chart->Picture = picture;
  report->Pages.GetPage(0)->Add(std::move(chart));
  auto form = Open();
  const TrpView* opened = report->Pages.GetPage(0)->FindObject(S("Graf"));
  ASSERT_NE(opened, nullptr);
  const QByteArray stored = Saved(*form);
  ASSERT_TRUE(stored.contains(picture)) << "the file holds the picture (\"QPIC\") as it came";
  ASSERT_TRUE(picture.startsWith("QPIC"));
  ChangeUndoRedoUndo(*form, *opened, stored);
  EXPECT_EQ(dynamic_cast<const TrpChartView*>(opened)->Picture, picture);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
