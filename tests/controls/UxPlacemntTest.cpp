#include "controls/UxPlacemnt.h"
#include "KitTestSupport.h"
#include "core/ui/Form.h"
#include "core/ui/ScreenRoom.h"
#include "platform/MessageDialogs.h"
#include "platform/RegistryRefusals.h"
#include "platform/base/Registry.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QScreen>
#include <QtWidgets/QListView>
#include <cstdio>

// A form class of its own, so that its section has a name of its own.
class TfrmPlacementTest : public TForm {
  Q_OBJECT
public:
  TfrmPlacementTest() {
    fp = new TUxFormPlacement(this);
    fp->SetOptions(fpPosition);
    setGeometry(40, 50, 300, 200);
  }
  TUxFormPlacement* fp;
};

namespace {

class PlacementTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }

  static QString Key() { return DefaultStoreKey() + QStringLiteral("\\TfrmPlacementTest"); }
  static std::optional<QString> Stored(const QString& name) {
    const auto value = TRegistry::Root().ReadValue(Key(), name);
    if (!value) return std::nullopt;
    EXPECT_EQ(value->Type, TRegValueType::String) << name.toStdString();
    return value->Text;
  }
  static void Store(const QString& name, const QString& text) {
    ASSERT_TRUE(TRegistry::Root().WriteValue(Key(), name, TRegValue::String(text), true));
  }
  static QString Suffix() {
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
  }
  // Shows a new form (its placement restores), runs `change`, closes it.
  static QRect ShowAndClose(const std::function<void(TfrmPlacementTest&)>& change = {}) {
    TfrmPlacementTest form;
    form.show();
    const QRect shown = form.geometry();
    if (change) change(form);
    form.hide();
    return shown;
  }

  QTemporaryDir config;
  QByteArray previous;
};

TEST_F(PlacementTest, PerFormValuesRoundTrip) {
  TfrmPlacementTest form;
  EXPECT_EQ(form.fp->ReadString(QStringLiteral("vypracoval"), QStringLiteral("nikto")), QStringLiteral("nikto"));
  EXPECT_EQ(form.fp->ReadInteger(QStringLiteral("vimekov_triedit"), 2), 2);
  form.fp->WriteString(QStringLiteral("vypracoval"), QStringLiteral("Ján Ďurček"));
  form.fp->WriteInteger(QStringLiteral("pc1.ActivePageIndex"), -3);
  form.fp->WriteString(QStringLiteral("nase_reviry"), QStringLiteral("x1"));

  TfrmPlacementTest again;
  EXPECT_EQ(again.fp->ReadString(QStringLiteral("vypracoval")), QStringLiteral("Ján Ďurček"));
  EXPECT_EQ(again.fp->ReadInteger(QStringLiteral("pc1.ActivePageIndex"), 0), -3);
  EXPECT_EQ(again.fp->ReadInteger(QStringLiteral("nase_reviry"), 1), 1); // not a number: the default
  EXPECT_EQ(Stored(QStringLiteral("pc1.ActivePageIndex")), QStringLiteral("-3"));
}

TEST_F(PlacementTest, SectionsOfFormsControlsAndComponents) {
  TfrmPlacementTest form;
  auto* grid = new QListView(&form);
  grid->setObjectName(QStringLiteral("gr1"));
  TUxFormPlacement gridStore(grid);
  auto* component = new QObject(&form);
  component->setObjectName(QStringLiteral("ds1"));
  TUxFormPlacement componentStore(component);
  EXPECT_EQ(form.fp->Section(), QStringLiteral("TfrmPlacementTest"));
  EXPECT_EQ(gridStore.Section(), QStringLiteral("TfrmPlacementTestgr1"));
  EXPECT_EQ(DefaultStoreSection(component), QStringLiteral("TfrmPlacementTest.ds1"));
  gridStore.WriteString(QStringLiteral("Order"), QStringLiteral("2;1;3"));
  EXPECT_EQ(TRegistry::Root()
                .ReadValue(DefaultStoreKey() + QStringLiteral("\\TfrmPlacementTestgr1"), QStringLiteral("Order"))
                ->Text,
            QStringLiteral("2;1;3"));
  EXPECT_TRUE(DefaultStoreKey().startsWith(QStringLiteral("Software\\")));
}

TEST_F(PlacementTest, ClosingWritesThePlacementAndShowingRestoresIt) {
  const QRect designed = ShowAndClose([](TfrmPlacementTest& form) { form.move(123, 77); });
  EXPECT_EQ(designed, QRect(40, 50, 300, 200));
  EXPECT_EQ(Stored(QStringLiteral("FormVersion")), QStringLiteral("0"));
  EXPECT_EQ(Stored(QStringLiteral("ShowCmd")), QStringLiteral("1"));
  EXPECT_EQ(Stored(QStringLiteral("Visible")), QStringLiteral("0"));
  EXPECT_TRUE(Stored(QStringLiteral("Flags")).has_value());
  EXPECT_TRUE(Stored(QStringLiteral("PixelsPerInch")).has_value());
  EXPECT_TRUE(Stored(QStringLiteral("MinMaxPos") + Suffix()).has_value());
  const std::optional<QString> norm = Stored(QStringLiteral("NormPos"));
  ASSERT_TRUE(norm.has_value());
  EXPECT_TRUE(norm->startsWith(QStringLiteral("123,77,")));
  EXPECT_EQ(Stored(QStringLiteral("NormPos") + Suffix()), norm);
  TfrmPlacementTest restored;
  restored.show();
  EXPECT_EQ(restored.frameGeometry().topLeft(), QPoint(123, 77));
  EXPECT_EQ(restored.size(), QSize(300, 200));
}

TEST_F(PlacementTest, StoredPositionsThatDoNotApply) {
  // Each case stores values and names where the next showing puts the
  // form's frame; none: where its design puts the form.
  struct Case {
    std::vector<std::pair<QString, QString>> values;
    std::optional<QPoint> framedAt;
  };
  const QString norm = QStringLiteral("NormPos");
  const Case cases[] = {
      {{{norm, QStringLiteral("10,20,310,220")}}, QPoint(10, 20)},
      {{{norm, QStringLiteral("10 20 310 220")}}, QPoint(10, 20)},
      {{{norm, QStringLiteral("10,20,310,220")}, {QStringLiteral("PixelsPerInch"), QStringLiteral("1")}}, {}},
      {{{norm, QStringLiteral("10,20,10,220")}}, {}},
      {{{norm + Suffix(), QStringLiteral("5,6,305,206")}, {norm, QStringLiteral("10,20,310,220")}}, QPoint(5, 6)},
      {{{norm + QStringLiteral("(1x1)"), QStringLiteral("5,6,305,206")}, {norm, QStringLiteral("10,20,310,220")}},
       QPoint(10, 20)},
      {{{norm, QStringLiteral("10,20,310,220")}, {QStringLiteral("FormVersion"), QStringLiteral("-1")}}, {}},
  };
  for (const Case& c : cases) {
    TRegistry::Root().DeleteKey(Key());
    for (const auto& [name, text] : c.values)
      Store(name, text);
    TfrmPlacementTest form;
    form.fp->SetVersion(0);
    form.show();
    if (c.framedAt)
      EXPECT_EQ(form.frameGeometry().topLeft(), *c.framedAt) << c.values.front().second.toStdString();
    else
      EXPECT_EQ(form.geometry().topLeft(), QPoint(40, 50)) << c.values.front().second.toStdString();
  }
}

// A placement stored on a larger screen, or at a smaller scale, comes back
// within the screen's available area: moved in, and a form that may change
// its size made no larger than the area; the next close stores it so.
TEST_F(PlacementTest, AStoredPlacementComesBackWithinTheAvailableArea) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const auto frameText = [](const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
  };
  const struct {
    const char* name;
    QRect stored; // the frame as stored
    bool fixedSize;
  } cases[] = {
      {"off the right and bottom", QRect(area.right() - 100, area.bottom() - 50, 300, 200), false},
      {"larger than the screen", QRect(area.left() + 40, area.top() + 30, area.width() + 400, area.height() + 300),
       false},
      {"left of and above it", QRect(area.left() - 500, area.top() - 400, 300, 200), false},
      {"a fixed size off the right", QRect(area.right() - 50, area.top() + 10, 300, 200), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRegistry::Root().DeleteKey(Key());
    Store(QStringLiteral("NormPos"), frameText(c.stored));
    QRect shown;
    {
      TfrmPlacementTest form;
      if (c.fixedSize) form.setFixedSize(300, 200);
      form.show();
      shown = form.frameGeometry();
      EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                        << shown.height();
      if (c.fixedSize) {
        EXPECT_EQ(form.size(), QSize(300, 200));
      }
      form.hide();
    }
    const std::optional<QString> stored = Stored(QStringLiteral("NormPos"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, frameText(shown));
  }
}

// The helper of the scale tests, in a process of its own at the scale its
// environment sets: shows the form (which restores its placement) as a list
// form of the size VIMEK_DESIGN ("w,h") when given (that size its minimum,
// its width its largest), places it at VIMEK_PLACE_AT ("x,y,w,h") when
// given, and tells the frame it showed once on the screen, the screen's
// available area and the placement stored when it closed.
TEST_F(PlacementTest, DISABLED_ShowAndCloseAtThisScale) {
  const auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  // The store of the test that started this process.
  qputenv("XDG_CONFIG_HOME", qgetenv("VIMEK_PLACEMENT_CONFIG"));
  TfrmPlacementTest form;
  const QStringList design = qEnvironmentVariable("VIMEK_DESIGN").split(QLatin1Char(','));
  if (design.size() == 2) {
    const QSize size(design[0].toInt(), design[1].toInt());
    form.resize(size);
    form.setMinimumSize(size);
    form.setMaximumWidth(size.width());
  }
  form.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Under a window manager the frame comes once the window is mapped, and
  // the form may move after it has come: what it ends with, within a bound.
  const QRect area = form.screen()->availableGeometry();
  if (!QTest::qWaitFor([&] { return KnownFrame(form) && area.contains(form.frameGeometry()); }, 30000))
    std::printf("not within the screen after 30 s\n");
  std::printf("shown: %s\narea: %s\n", qPrintable(text(form.frameGeometry())),
              qPrintable(text(form.screen()->availableGeometry())));
  const QStringList placeAt = qEnvironmentVariable("VIMEK_PLACE_AT").split(QLatin1Char(','));
  if (placeAt.size() == 4)
    form.setGeometry(placeAt[0].toInt(), placeAt[1].toInt(), placeAt[2].toInt(), placeAt[3].toInt());
  form.hide();
  std::printf("stored: %s\n", qPrintable(Stored(QStringLiteral("NormPos")).value_or(QString())));
  std::fflush(stdout);
}

// A helper process showing and closing the form on a 1280 x 1024 screen at a
// scale (DISABLED_ShowAndCloseAtThisScale): what it told.
class PlacementAtScaleTest : public PlacementTest {
protected:
  struct TRun {
    QRect shown, area;
    QString stored;
  };
  void SetUp() override {
    PlacementTest::SetUp();
    ASSERT_TRUE(screens.isValid());
    platform = OffscreenScreenPlatform(screens.path(), QSize(1280, 1024));
    ASSERT_FALSE(platform.isEmpty());
  }
  // On the offscreen screen, or on the display `onDisplay` names (with its window manager).
  std::optional<TRun> Run(const QString& scale, const QString& placeAt, const QString& design = {},
                          const QString& onDisplay = {}) {
    THelperProcess helper;
    QMap<QString, QString> environment{{QStringLiteral("QT_QPA_PLATFORM"), platform},
                                       {QStringLiteral("QT_SCALE_FACTOR"), scale},
                                       {QStringLiteral("VIMEK_PLACEMENT_CONFIG"), config.path()},
                                       {QStringLiteral("VIMEK_PLACE_AT"), placeAt},
                                       {QStringLiteral("VIMEK_DESIGN"), design}};
    if (!onDisplay.isEmpty()) {
      environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      environment.insert(QStringLiteral("DISPLAY"), onDisplay);
    }
    const bool started = helper.Start(QStringLiteral("PlacementTest.DISABLED_ShowAndCloseAtThisScale"), environment);
    EXPECT_TRUE(started);
    if (!started) return std::nullopt;
    const auto rect = [](const QString& line) {
      const QStringList n = line.section(QLatin1Char(' '), 1).split(QLatin1Char(','));
      return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
    };
    TRun result;
    result.shown = rect(helper.WaitForLine(QStringLiteral("shown:")));
    result.area = rect(helper.WaitForLine(QStringLiteral("area:")));
    result.stored = helper.WaitForLine(QStringLiteral("stored:")).section(QLatin1Char(' '), 1);
    EXPECT_TRUE(helper.waitForFinished(kEventBoundMs));
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardOutput().toStdString()
                                    << helper.readAllStandardError().toStdString();
    return result;
  }
  static std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  }

  QTemporaryDir screens;
  QString platform;
};

// A form closed at 100 % near the right edge of a 1280 pixel screen (as
// Brigády was), opened at 150 % (853 x 683 logical pixels): it lies within
// the available area, and closing it there stores a placement within it.
TEST_F(PlacementAtScaleTest, AFormClosedAtOneScaleOpensWithinTheScreenAtAnother) {
  const std::optional<TRun> atFull = Run(QStringLiteral("1"), QStringLiteral("880,300,380,240"));
  ASSERT_TRUE(atFull);
  EXPECT_EQ(atFull->area, QRect(0, 0, 1280, 1024));
  // Stored as closed, its right edge beyond what 150 % leaves of the screen.
  const QStringList stored = atFull->stored.split(QLatin1Char(','));
  ASSERT_EQ(stored.size(), 4) << atFull->stored.toStdString();
  EXPECT_GT(stored[2].toInt(), 853);
  const std::optional<TRun> atLarger = Run(QStringLiteral("1.5"), QString());
  ASSERT_TRUE(atLarger);
  EXPECT_EQ(atLarger->area.size(), QSize(853, 683));
  EXPECT_TRUE(atLarger->area.contains(atLarger->shown)) << Text(atLarger->shown);
  EXPECT_EQ(atLarger->stored, QStringLiteral("%1,%2,%3,%4")
                                  .arg(atLarger->shown.left())
                                  .arg(atLarger->shown.top())
                                  .arg(atLarger->shown.left() + atLarger->shown.width())
                                  .arg(atLarger->shown.top() + atLarger->shown.height()));
  // Back at 100 %: the place stored for that screen size, as it was closed there.
  const std::optional<TRun> again = Run(QStringLiteral("1"), QString());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->shown.topLeft(), QPoint(stored[0].toInt(), stored[1].toInt()));
}

// A list as wide as the cash book's (860 x 400, its least size), closed at
// 100 % at 200,291 on a screen of 1280 x 1024 and opened at 150 % and more:
// wider than the screen leaves it, it comes narrower and within the screen,
// frame and all. Offscreen a window is framed before it is mapped; under a
// window manager (Xvfb with twm) only after, so that the frame recorded at
// 100 % and the one expected before the window is on the screen are not the
// frame it gets.
TEST_F(PlacementAtScaleTest, AListWiderThanTheScaledScreenOpensWithinIt) {
  const QString design = QStringLiteral("860,400");
  TWindowManagerDisplay x11(QSize(1280, 1024));
  for (const bool underManager : {false, true}) {
    SCOPED_TRACE(underManager ? "under a window manager" : "offscreen");
    if (underManager && !x11.Missing().isEmpty()) {
      std::printf("Not tested under a window manager: %s is not installed\n", qPrintable(x11.Missing()));
      continue;
    }
    if (underManager) {
      ASSERT_FALSE(x11.Name().isEmpty()) << x11.Failure().toStdString();
    }
    const QString display = underManager ? x11.Name() : QString();
    TRegistry::Root().DeleteKey(Key());
    const std::optional<TRun> atFull = Run(QStringLiteral("1"), QStringLiteral("200,291,860,400"), design, display);
    ASSERT_TRUE(atFull);
    // Stored as closed there: its frame's left, top, right and bottom around it.
    const QStringList edges = atFull->stored.split(QLatin1Char(','));
    ASSERT_EQ(edges.size(), 4) << atFull->stored.toStdString();
    const QRect closed(QPoint(edges[0].toInt(), edges[1].toInt()), QPoint(edges[2].toInt() - 1, edges[3].toInt() - 1));
    ASSERT_TRUE(closed.contains(QRect(200, 291, 860, 400))) << atFull->stored.toStdString();
    const std::optional<QStringList> names = TRegistry::Root().ValueNames(Key());
    ASSERT_TRUE(names);
    QMap<QString, QString> closedAtFull;
    for (const QString& name : *names)
      closedAtFull.insert(name, Stored(name).value_or(QString()));
    for (const QString& scale : {QStringLiteral("1.5"), QStringLiteral("1.75"), QStringLiteral("2")}) {
      SCOPED_TRACE(scale.toStdString());
      // Each scale opens it as it was closed at 100 %.
      TRegistry::Root().DeleteKey(Key());
      for (auto value = closedAtFull.begin(); value != closedAtFull.end(); ++value)
        Store(value.key(), value.value());
      const std::optional<TRun> scaled = Run(scale, QString(), design, display);
      ASSERT_TRUE(scaled);
      ASSERT_LT(scaled->area.width(), 860) << Text(scaled->area);
      EXPECT_TRUE(scaled->area.contains(scaled->shown)) << Text(scaled->shown) << " on " << Text(scaled->area);
      // As wide as the screen lets it be, a frame's borders aside: the
      // frame it got, or, where Qt had not learnt that frame when the window
      // came on the screen (a busy machine), the usual frame's (4 a side).
      EXPECT_GE(scaled->shown.width(), scaled->area.width() - 8) << Text(scaled->shown);
    }
  }
}

TEST_F(PlacementTest, WindowStateRoundTripsWithFpState) {
  ShowAndClose([](TfrmPlacementTest& form) {
    form.fp->SetOptions(fpState | fpPosition);
    form.showMaximized();
  });
  EXPECT_EQ(Stored(QStringLiteral("ShowCmd")), QStringLiteral("3"));
  TfrmPlacementTest form;
  form.fp->SetOptions(fpState | fpPosition);
  form.show();
  EXPECT_TRUE(form.isMaximized());
  // The stored rectangle is the normal one, not the maximized window's.
  TfrmPlacementTest positionOnly;
  positionOnly.show();
  EXPECT_FALSE(positionOnly.isMaximized());
  EXPECT_EQ(positionOnly.geometry(), QRect(40, 50, 300, 200));
}

TEST_F(PlacementTest, FormNotFramedYetKeepsItsPlaceAndSizeOverOpenings) {
  // On X11 a window gets its frame only once it is mapped, after the show
  // event that restores its placement: a form not shown yet stands for it.
  // Its stored frame must not become its client area, or the form grows by
  // the frame and climbs by the title bar at every opening.
  ShowAndClose([](TfrmPlacementTest& form) { form.setGeometry(123, 77, 320, 240); });
  for (int opening = 0; opening < 3; ++opening) {
    TfrmPlacementTest form;
    ASSERT_EQ(form.frameGeometry(), form.geometry()) << "a form not shown has a frame";
    ReadWindowPlacement(&form, TRegistry::Root(), DefaultStoreKey(), QStringLiteral("TfrmPlacementTest"), false, true);
    EXPECT_EQ(form.geometry(), QRect(123, 77, 320, 240)) << "opening " << opening;
    form.show();
    ASSERT_NE(form.frameGeometry(), form.geometry()) << "the platform gives shown forms no frame";
    form.hide();
  }
}

TEST_F(PlacementTest, FormDestroyedWhileShownIsMarkedVisible) {
  {
    TfrmPlacementTest form;
    form.show();
  }
  EXPECT_EQ(Stored(QStringLiteral("Visible")), QStringLiteral("1"));
}

TEST_F(PlacementTest, WritesNothingUnlessShownAndOnlyTheVersionWithoutOptions) {
  { TfrmPlacementTest neverShown; }
  EXPECT_FALSE(TRegistry::Root().KeyExists(Key()) && Stored(QStringLiteral("FormVersion")).has_value());
  ShowAndClose([](TfrmPlacementTest& form) {
    form.fp->SetOptions({});
    form.fp->SetVersion(1);
  });
  EXPECT_EQ(Stored(QStringLiteral("FormVersion")), QStringLiteral("1"));
  EXPECT_EQ(TRegistry::Root().ValueNames(Key()), QStringList{QStringLiteral("FormVersion")});
}

// Settings that cannot be written (a full disk; here a file where their
// folder belongs): the windows closed and the values a form keeps are told
// once, in plain words and not as the crash dialog; a write that goes
// through meanwhile lets the next refusal be told again.
TEST_F(PlacementTest, AStoreThatCannotBeWrittenIsToldOnceUntilAWriteGoesThrough) {
  TellRegistryRefusals();
  const auto quiet = qScopeGuard([] { TRegistry::SetWriteListener(nullptr); });
  TScriptedMessageDialogs dialogs;
  const QString folder = QFileInfo(TRegistry::Root().FilePath()).absolutePath();
  const auto block = [&] {
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile standIn(folder);
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
  };
  const auto closeTwoWindows = [] {
    for (const QRect& at : {QRect(123, 77, 320, 240), QRect(10, 20, 330, 250)})
      EXPECT_NO_THROW(ShowAndClose([&](TfrmPlacementTest& form) {
        form.setGeometry(at);
        form.fp->WriteString(QStringLiteral("vypracoval"), QStringLiteral("Ján Ďurček"));
      }));
  };
  const QString told = QStringLiteral("Nastavenia programu (umiestnenie okien a posledné voľby v nich) sa nedajú "
                                      "uložiť do súboru %1: ")
                           .arg(TRegistry::Root().FilePath());
  Store(QStringLiteral("FormVersion"), QStringLiteral("0"));
  block();
  closeTwoWindows();
  ASSERT_EQ(dialogs.Requests().size(), 1);
  EXPECT_TRUE(dialogs.Requests()[0].Text.startsWith(told)) << dialogs.Requests()[0].Text.toStdString();
  EXPECT_EQ(dialogs.Requests()[0].Type, TMsgDlgType::Warning);

  ASSERT_TRUE(QFile::remove(folder));
  ShowAndClose([](TfrmPlacementTest& form) { form.setGeometry(123, 77, 320, 240); });
  EXPECT_TRUE(Stored(QStringLiteral("NormPos")).has_value());
  EXPECT_EQ(dialogs.Requests().size(), 1);
  block();
  closeTwoWindows();
  EXPECT_EQ(dialogs.Requests().size(), 2);
}

} // namespace

#include "UxPlacemntTest.moc"
