// At 150 % on a 1280 x 1024 screen (853 x 683 logical pixels) the largest
// dialogs, the catch lines of a returned permit and a guard's inspection, fit
// the screen with OK and Cancel in reach, and a list closed at 100 % near the
// screen's right edge opens within it. Pictures of the screen go to
// test-output/scaled-150-*.png.
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "platform/base/Registry.h"
#include "registers/common/DialogPattern.h"
#include "registers/common/ListForm.h"
#include "registers/members/fEBrigady.h"
#include "registers/members/fERS.h"
#include "registers/permits/fEPovolenkyVratenie.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/TestOutput.h"
#include <QtGui/QScreen>
#include <QtWidgets/QScrollArea>
#include <cstdio>
#include <functional>

namespace {

class ScaledScreenTest : public RegisterTest {
protected:
  // A placement stored at 100 % (the frame's left, top, right and bottom).
  static void StoreNormPos(const char* formClass, const QString& frame) {
    ASSERT_TRUE(TRegistry::Root().WriteValue(DefaultStoreKey() + QLatin1Char('\\') + QLatin1String(formClass),
                                             QStringLiteral("NormPos"), TRegValue::String(frame), true));
  }
  static QString Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  }
  // Inside the available area and not covered by its window's edges.
  static bool InReach(const QWidget& w, const QRect& area) {
    return w.isVisible() && area.contains(QRect(w.mapToGlobal(QPoint(0, 0)), w.size())) &&
           w.visibleRegion().boundingRect() == w.rect();
  }
  // Shown as the user sees it: mapped, and placed as `placed` wants it once
  // the form has placed itself after it first showed (within a bound far
  // beyond any machine's delay; the checks after it say what is wrong).
  static void Settle(QWidget& window, const std::function<bool()>& placed) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    static_cast<void>(QTest::qWaitFor(placed, 30000));
  }
  static void SaveScreen(const QWidget& window, const QString& name) {
    const QPixmap screen = window.screen()->grabWindow(0);
    EXPECT_TRUE(screen.save(TestOutputPath(QStringLiteral("scaled-150-%1.png").arg(name))));
  }
};

// The helper, at the scale and on the screen its environment sets.
TEST_F(ScaledScreenTest, DISABLED_TheLargestDialogsAndAListAt150) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  std::printf("area: %s\n", qPrintable(Text(area)));

  StoreNormPos("TfrmEBrigady", QStringLiteral("560,300,1260,700"));
  {
    TfrmEBrigady list(nullptr, 2026);
    list.show();
    Settle(list, [&] { return area.contains(list.frameGeometry()); });
    std::printf("list TfrmEBrigady: %s\n", qPrintable(Text(list.frameGeometry())));
    EXPECT_TRUE(area.contains(list.frameGeometry())) << Text(list.frameGeometry()).toStdString();
    SaveScreen(list, QStringLiteral("TfrmEBrigady"));
    list.close();
  }

  // Each dialog opened from its list, as the program opens it; the
  // inspection dialog was last closed at 100 % low on the screen.
  StoreNormPos("TfrmERSPridaj", QStringLiteral("400,300,1160,860"));
  TfrmEPovolenkyVratenie returns(nullptr, 2026);
  TfrmERS inspections(nullptr, 2026);
  const std::pair<const char*, TListForm*> lists[] = {{"TfrmEPovolenkyVrateniePridaj", &returns},
                                                      {"TfrmERSPridaj", &inspections}};
  for (const auto& [name, list] : lists) {
    SCOPED_TRACE(name);
    TListForm* shown = list;
    shown->show();
    Settle(*shown, [&] { return area.contains(shown->frameGeometry()); });
    const std::unique_ptr<TForm> dialog = list->list.CreateDialog();
    TDialogPattern& dlg = *TDialogPattern::Of(dialog.get());
    dlg.Rok = 2026;
    ShowAsAdded(*dialog);
    Settle(*dialog, [&] {
      return area.contains(dialog->frameGeometry()) && InReach(*dlg.btnZapis, area) && InReach(*dlg.btnNezapis, area);
    });
    const QScrollArea* scrolling = dialog->Scrolling();
    std::printf("dialog %s: %s, controls %s\n", name, qPrintable(Text(dialog->frameGeometry())),
                scrolling ? qPrintable(QStringLiteral("scrolled, %1x%2 whole")
                                           .arg(scrolling->widget()->sizeHint().width())
                                           .arg(scrolling->widget()->sizeHint().height()))
                          : "whole");
    EXPECT_TRUE(area.contains(dialog->frameGeometry())) << Text(dialog->frameGeometry()).toStdString();
    EXPECT_TRUE(InReach(*dlg.btnZapis, area));
    EXPECT_TRUE(InReach(*dlg.btnNezapis, area));
    SaveScreen(*dialog, QLatin1String(name));
    dialog->SetModalResult(mrCancel);
    dialog->close();
    list->close();
  }
  std::fflush(stdout);
}

TEST_F(ScaledScreenTest, TheLargestDialogsFitA1280ScreenAt150WithTheirButtonsInReach) {
  // The dialogs one after another: 90 s beside a load of three times the cores.
  const std::string output = HelperOutputOnAScaledScreen(
      QStringLiteral("ScaledScreenTest.DISABLED_TheLargestDialogsAndAListAt150"), 3 * kEventBoundMs);
  EXPECT_NE(output.find("area: 0,0 853x683"), std::string::npos) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

} // namespace
