// The cash book's list and its dialog on a screen of 1280 x 1024 at a scale
// of 150 % and more, under a window manager, frame and all.
#include "registers/accounting/fEPokladna.h"
#include "registers/accounting/fEPokladnaPridaj.h"
#include "tests/registers/accounting/AccountingTestSupport.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <cstdio>

namespace {

class CashBookScreenTest : public AccountingTest {};

const QSize kScreen(1280, 1024);

QString Text(const QRect& r) {
  return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Tells "<name>: x,y,w,h" of the window's frame on the X server once it is
// within the screen, or as it is after a bound.
void TellFrame(const QWidget& window, const char* name) {
  const QRect screen(QPoint(0, 0), kScreen);
  std::optional<TWindowManagerDisplay::TServerPlace> place;
  QTest::qWaitFor(
      [&] {
        place = TWindowManagerDisplay::PlaceOf(window.winId());
        return place && screen.contains(place->Frame);
      },
      30000);
  std::printf("%s: %s\n", name, place ? qPrintable(Text(place->Frame)) : "unread");
  std::fflush(stdout);
}

// The helper, in a process of its own on the display DISPLAY names at the
// scale QT_SCALE_FACTOR sets, with the registry of VIMEK_SCREEN_CONFIG: opens
// the cash list from a main window and tells its frame, moves it to the
// client place VIMEK_LIST_AT when given, opens the list's dialog and tells
// its frame, and closes both (the list stores its placement).
TEST_F(CashBookScreenTest, DISABLED_ShowTheListAndItsDialog) {
  qputenv("XDG_CONFIG_HOME", qgetenv("VIMEK_SCREEN_CONFIG"));
  QWidget main; // stands for the main window, the list's owner
  main.setGeometry(10, 40, 600, 400);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  TfrmEPokladna list(&main, 2026, 1);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  TellFrame(list, "list");
  const QStringList at = qEnvironmentVariable("VIMEK_LIST_AT").split(QLatin1Char(','));
  if (at.size() == 2) {
    const QPoint client(at[0].toInt(), at[1].toInt());
    list.setGeometry(QRect(client, list.size()));
    QTest::qWaitFor([&] {
      const auto place = TWindowManagerDisplay::PlaceOf(list.winId());
      return place && place->Client.topLeft() == client * list.devicePixelRatioF();
    });
  }
  {
    TfrmEPokladnaPridaj dialog(&list, 1);
    dialog.dlg.ClearForPass();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TellFrame(dialog, "dialog");
  }
  list.hide();
  FreshMessages(); // what the dialog says when shown outside its register is not measured here
}

// The list (860 x 400 at least, wider than what 150 % leaves of the screen)
// and its dialog (taller) lie within the screen, frame and all, as the X
// server has them: opened afresh, and after the list was closed at 100 %
// against the screen's left edge (other scales: PlacementAtScaleTest). Qt learns a window's frame only once it
// is mapped, and not always then, and at a scale of a fraction tells a
// border of two pixels as one: at 150 % the list reached a pixel past the
// right edge and its dialog two past the bottom.
TEST_F(CashBookScreenTest, TheListAndItsDialogStayWithinTheScreenAtLargerScales) {
  TWindowManagerDisplay x11(kScreen);
  if (!x11.Missing().isEmpty()) GTEST_SKIP() << qPrintable(x11.Missing()) << " is not installed";
  ASSERT_FALSE(x11.Name().isEmpty()) << x11.Failure().toStdString();
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const auto run = [&](const QString& scale, const QString& listAt) {
    THelperProcess helper;
    EXPECT_TRUE(helper.Start(QStringLiteral("CashBookScreenTest.DISABLED_ShowTheListAndItsDialog"),
                             {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                              {QStringLiteral("DISPLAY"), x11.Name()},
                              {QStringLiteral("QT_SCALE_FACTOR"), scale},
                              {QStringLiteral("VIMEK_SCREEN_CONFIG"), config.path()},
                              {QStringLiteral("VIMEK_LIST_AT"), listAt}}));
    QStringList frames;
    for (const char* name : {"list:", "dialog:"})
      frames << helper.WaitForLine(QLatin1String(name)).section(QLatin1Char(' '), 1);
    EXPECT_TRUE(helper.waitForFinished(kEventBoundMs));
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardOutput().toStdString()
                                    << helper.readAllStandardError().toStdString();
    return frames;
  };
  const QRect screen(QPoint(0, 0), kScreen);
  const auto expectWithin = [&](const QStringList& frames) {
    ASSERT_EQ(frames.size(), 2);
    for (const QString& frame : frames) {
      const QStringList n = frame.split(QLatin1Char(','));
      ASSERT_EQ(n.size(), 4) << frame.toStdString();
      EXPECT_TRUE(screen.contains(QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt())))
          << frame.toStdString();
    }
  };
  {
    SCOPED_TRACE("afresh at 150 %");
    expectWithin(run(QStringLiteral("1.5"), QString()));
  }
  {
    SCOPED_TRACE("at 150 % after 100 % against the left edge");
    run(QStringLiteral("1"), QStringLiteral("2,100"));
    expectWithin(run(QStringLiteral("1.5"), QString()));
  }
}

} // namespace
