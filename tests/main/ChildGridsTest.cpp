// Every dialog that holds a child grid, opened from its list as the user
// opens it: entering the empty grid opens its add dialog once; cancelled, it
// does not open again when the focus comes back to the grid (the owner
// activated again after the add dialog, another window or a question), only
// when the user enters the grid anew; and the owner dialog then closes with
// its own "Nezapíš", leaving nothing stored. Run on the offscreen platform
// and, in a helper, on an X display under a window manager, where the focus
// comes back as the server and the manager give it.
#include "controls/DbGridQPL.h"
#include "controls/QPLBtn.h"
#include "db/IBQuery.h"
#include "registers/accounting/fEFaktury.h"
#include "registers/accounting/fEFakturyPridaj.h"
#include "registers/common/ChildGrid.h"
#include "registers/common/DialogPattern.h"
#include "registers/members/fERS.h"
#include "registers/members/fERSPridaj.h"
#include "registers/permits/fEPovolenky.h"
#include "registers/permits/fEPovolenkyPridaj.h"
#include "registers/permits/fEPovolenkyVratenie.h"
#include "registers/permits/fEPovolenkyVrateniePridaj.h"
#include "registers/permits/fEZarybnovanieZdroj.h"
#include "registers/permits/fEZarybnovanieZdrojPridaj.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/support/EventBound.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

// One dialog's child grid: how the user opens the dialog from its list (P
// for a new row, O on the row `row`), its grid, the caption of the grid's
// add dialog, and a select of one value telling all that the dialog and its
// children may store.
struct TChildGridCase {
  const char* Name;
  std::function<std::unique_ptr<TForm>()> List;
  int Key;
  int Row;
  std::function<TDbGridQPL&(TForm&)> Grid;
  const char* AddCaption;
  const char* Stored;
};

const int kPermitItem = 61; // a base permit still out, whose return holds the catches
const int kPurchase = 1;    // a stocking purchase without releases

const char* const kInspectionStored = "select (select count(*) from e_rs)||'/'||(select count(*) from e_rs_kontrolori)"
                                      "||'/'||(select count(*) from e_rs_kontrolovani) from rdb$database";

const std::vector<TChildGridCase>& Cases() {
  static const std::vector<TChildGridCase> cases{
      {"invoice items", [] { return std::make_unique<TfrmEFaktury>(nullptr, 2026, 11, 19); }, Qt::Key_P, 0,
       [](TForm& f) -> TDbGridQPL& { return *dynamic_cast<TfrmEFakturyPridaj&>(f).items->grid; },
       "Pridanie položky faktúry",
       "select (select count(*) from e_faktury)||'/'||(select count(*) from e_faktury_polozky) from rdb$database"},
      {"base-permit payment items", [] { return std::make_unique<TfrmEPovolenky>(nullptr, 2026); }, Qt::Key_P, 0,
       [](TForm& f) -> TDbGridQPL& { return *dynamic_cast<TfrmEPovolenkyPridaj&>(f).items->grid; },
       "Pridanie položky platby",
       "select (select count(*) from e_povolenky)||'/'||(select count(*) from e_povolenky2)||'/'||"
       "(select count(*) from e_ceniny)||'/'||(select count(*) from e_pokladna) from rdb$database"},
      {"stocking releases", [] { return std::make_unique<TfrmEZarybnovanieZdroj>(nullptr, 2026); }, Qt::Key_O,
       kPurchase,
       [](TForm& f) -> TDbGridQPL& { return *dynamic_cast<TfrmEZarybnovanieZdrojPridaj&>(f).releases->grid; },
       "Pridanie zarybňovaného revíra",
       "select (select count(*) from e_zarybnovanie_revir)||'/'||list(c_druhy_ryb||'/'||cena_mj||'/'||mnozstvo) "
       "from e_zarybnovanie_zdroj"},
      {"permit return catches", [] { return std::make_unique<TfrmEPovolenkyVratenie>(nullptr, 2026); }, Qt::Key_O,
       kPermitItem,
       [](TForm& f) -> TDbGridQPL& { return *dynamic_cast<TfrmEPovolenkyVrateniePridaj&>(f).ulovky->grid; },
       "Pridanie úlovku",
       "select (select count(*) from e_ulovky)||'/'||coalesce(povolenka_vratena_dna,'-') from e_povolenky2 "
       "where jedin=61"},
      {"inspection guards", [] { return std::make_unique<TfrmERS>(nullptr, 2026); }, Qt::Key_P, 0,
       [](TForm& f) -> TDbGridQPL& { return *dynamic_cast<TfrmERSPridaj&>(f).gr2; }, "Pridanie člena rybárskej stráže",
       kInspectionStored},
      {"inspected persons", [] { return std::make_unique<TfrmERS>(nullptr, 2026); }, Qt::Key_P, 0,
       [](TForm& f) -> TDbGridQPL& { return *dynamic_cast<TfrmERSPridaj&>(f).gr3; }, "Pridanie kontrolovanej osoby",
       kInspectionStored},
  };
  return cases;
}

// Makes `window` the active window, the one keys and clicks go to. Not
// QWidget::isActiveWindow nor QTest::qWaitForWindowActive: a dialog counts
// as active there while the window it stands over is.
bool Activate(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, kEventBoundMs);
}

// How the user cancels the add dialog.
enum class TCancel { Escape, Nezapis };

void Cancel(TForm& dialog, TCancel how) {
  if (how == TCancel::Escape)
    Press(dialog, Qt::Key_Escape);
  else
    QTest::mouseClick(TDialogPattern::Of(&dialog)->btnNezapis, Qt::LeftButton);
}

// The neighbour of `grid` in the tab order that is no grid itself (the
// inspection's two grids stand side by side), and the key that comes from
// it into the grid.
std::pair<QWidget*, Qt::KeyboardModifiers> Neighbour(QWidget& grid) {
  const auto takesTab = [](const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible();
  };
  QWidget* before = grid.previousInFocusChain();
  while (before != &grid && !takesTab(before))
    before = before->previousInFocusChain();
  if (!qobject_cast<TDbGridQPL*>(before)) return {before, Qt::NoModifier};
  QWidget* after = grid.nextInFocusChain();
  while (after != &grid && !takesTab(after))
    after = after->nextInFocusChain();
  return {after, Qt::ShiftModifier};
}

// Answers every message box with its "Áno" button, clicked once the box is
// in front, as the user answers it; the box is a window of its own, so its
// closing gives the focus back as any dialog's does.
class TYesToMessageBoxes : public QObject {
public:
  TYesToMessageBoxes() { qApp->installEventFilter(this); }
  ~TYesToMessageBoxes() override { qApp->removeEventFilter(this); }
  int Answered = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (event->type() != QEvent::Show || !box) return false;
    QTimer::singleShot(0, box, [this, box] {
      EXPECT_TRUE(Activate(*box));
      for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::YesRole) {
          ++Answered;
          QTest::mouseClick(button, Qt::LeftButton);
          return;
        }
    });
    return false;
  }
};

class ChildGridsTest : public RegisterTest {
protected:
  void SetUp() override {
    RegisterTest::SetUp();
    ProgramSettings.JUX_JEDIN = 1;
    ProgramSettings.ZO_JEDIN = 2;
    for (const char* sql : {
             "insert into c_zo (jedin,cislo,nazov) values (1,100,'Rada JUX')",
             "insert into c_zo (jedin,cislo,nazov) values (2,200,'ZO Vimek')",
             "insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (30,2026,'PPD','Príjem pokladňa',1)",
             "insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (32,2026,'FV','Faktúry vystavené',11)",
             "insert into c_ceniny (jedin,rok,nazov,cena,odvod_jux,doplnkovy_udaj,typ_platby) values "
             "(13,2026,'Povolenka kapor',40,10,1,0)",
             "insert into c_reviry_jux (jedin,rok,cislo,nazov,nazov_uplny,nazov_uplny2,c_zo) values "
             "(20,2026,'1-0100','Váh','Váh','Váh',1)",
             "insert into c_clenov (jedin,meno,priezvisko,brigada_vyzadovat) values (40,'Ján','Novák',1)",
             "insert into e_povolenky (jedin,rok,typ_povolenky,cislo,c_clenov,datum) "
             "values (60,2026,0,1,40,'2026-01-20')",
             "insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena,"
             "doplnkovy_udaj) values (61,60,2026,0,0,13,40,'P-1')",
             "insert into c_druhy_ryb (jedin,nazov,druh,skratka,typ,cena,cislo) values "
             "(1,'Kapor násada','kapor','K',2,3.5,0)",
             "insert into c_zdroje_uhrad (jedin,nazov,do_vykazu_rady) values (1,'Rada',1)",
             "insert into c_clenov_rs (jedin,c_clenov,cislo_odznaku,cislo_osvedcenia,datum_od) "
             "values (70,40,'11','S-11','2015-01-01')",
             "insert into e_zarybnovanie_zdroj (jedin,rok,datum,c_druhy_ryb,cena_mj,mnozstvo,mj,c_zdroje_uhrad,"
             "preberanie_zabezpecene) values (1,2026,'2026-03-01',1,2,10,'kg',1,1)",
         })
      Exec(QString::fromUtf8(sql));
  }

  QString Stored(const char* sql) const { return Column(QString::fromUtf8(sql)).value(0).toString(); }

  // The owner in front again with the focus in its grid, as the window
  // manager gives it back (the offscreen platform has none: the test
  // activates it, as the manager would), and every queued call run: an add
  // that the focus's return started has shown by then. False when the state
  // did not come within the bound or an unexpected dialog showed.
  bool Settled(TForm& owner, QWidget& grid) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) owner.activateWindow();
    const bool back = QTest::qWaitFor(
        [&] {
          return script.Unexpected() > 0 || (QApplication::activeModalWidget() == &owner &&
                                             QApplication::activeWindow() == &owner && grid.hasFocus());
        },
        kEventBoundMs);
    QCoreApplication::sendPostedEvents();
    return back && script.Unexpected() == 0;
  }

  // Waits until the add dialogs counted reach `count` and the last is gone.
  bool AddRan(TForm& owner, int count) {
    return QTest::qWaitFor(
        [&] { return script.Unexpected() > 0 || (adds == count && QApplication::activeModalWidget() == &owner); },
        kEventBoundMs);
  }

  // The user's add dialog: counted, its caption noted, cancelled `how`.
  void ExpectAdd(TCancel how) {
    script.Then([this, how](TForm& f) {
      ++adds;
      captions << f.Caption();
      EXPECT_TRUE(Activate(f));
      Cancel(f, how);
    });
  }

  // In the shown owner: the grid entered by a click, its add cancelled; the
  // focus back; the grid entered again by Tab (or Shift+Tab), its add
  // cancelled; another window in front and the owner again; then the owner's
  // own "Nezapíš".
  void Walk(TForm& owner, const TChildGridCase& c, TCancel how) {
    const auto closeOwner = qScopeGuard([&owner] {
      if (owner.isVisible()) QTest::mouseClick(TDialogPattern::Of(&owner)->btnNezapis, Qt::LeftButton);
    });
    ASSERT_TRUE(Activate(owner));
    TDbGridQPL& grid = c.Grid(owner);
    ASSERT_EQ(grid.model()->rowCount(), 0);

    ExpectAdd(how);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.viewport()->rect().center());
    ASSERT_TRUE(AddRan(owner, 1)) << "the click into the empty grid";
    ASSERT_TRUE(Settled(owner, grid)) << "after the first cancel";

    const auto neighbourAndKey = Neighbour(grid);
    QWidget* neighbour = neighbourAndKey.first;
    neighbour->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([neighbour] { return neighbour->hasFocus(); }, kEventBoundMs));
    ExpectAdd(how);
    QTest::keyClick(neighbour, Qt::Key_Tab, neighbourAndKey.second);
    ASSERT_TRUE(AddRan(owner, 2)) << "Tab into the empty grid from " << neighbour->objectName().toStdString();
    ASSERT_TRUE(Settled(owner, grid)) << "after the second cancel";

    QWidget other(&owner, Qt::Window);
    other.setGeometry(20, 40, 200, 100); // placed: a window manager asks the user where to put one that is not
    other.show();
    EXPECT_TRUE(Activate(other));
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) owner.activateWindow();
    EXPECT_TRUE(Settled(owner, grid)) << "after another window";
    other.hide();
  }

  // Runs the walk over every dialog with every way to cancel.
  void WalkEveryDialog() {
    for (const TCancel how : {TCancel::Escape, TCancel::Nezapis})
      for (const TChildGridCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.Name) + (how == TCancel::Escape ? ", Esc" : ", Nezapíš"));
        const QString before = Stored(c.Stored);
        const qsizetype told = Messages().size();
        adds = 0;
        captions.clear();
        const std::unique_ptr<TForm> list = c.List();
        ShowActive(*list);
        TListPattern& rows = *TListPattern::Of(list.get());
        if (c.Row != 0) ASSERT_TRUE(rows.LocateKey(c.Row));
        bool ownerClosed = false;
        script.Then([&](TForm& owner) {
          Walk(owner, c, how);
          ownerClosed = QTest::qWaitFor([&owner] { return !owner.isVisible(); }, kEventBoundMs);
        });
        QTest::keyClick(rows.gr1, Qt::Key(c.Key));
        EXPECT_TRUE(ownerClosed);
        EXPECT_EQ(adds, 2);
        EXPECT_EQ(captions, QStringList(2, QString::fromUtf8(c.AddCaption)));
        EXPECT_EQ(script.Unexpected(), 0) << "an add dialog opened that the user did not ask for";
        EXPECT_EQ(Stored(c.Stored), before) << c.Stored;
        EXPECT_EQ(Messages().mid(told), QStringList());
        if (HasFatalFailure() || script.Unexpected() > 0) return;
      }
  }

  // A new invoice's only item (stored as the item dialog stores it) deleted
  // from the grid with Delete and the question answered: the emptied grid
  // keeps the focus as the question closes and opens no add dialog; the
  // invoice then closes with its own "Nezapíš", its item gone with it.
  void DeleteTheLastInvoiceItem() {
    const TChildGridCase& invoice = Cases().front();
    const QString before = Stored(invoice.Stored);
    dialogs.reset(); // the questions in message boxes of their own
    const TYesToMessageBoxes yes;
    const std::unique_ptr<TForm> list = invoice.List();
    ShowActive(*list);
    bool ownerClosed = false;
    int listed = -1, left = -1;
    script.Then([&](TForm& owner) {
      const auto closeOwner = qScopeGuard([&] {
        if (owner.isVisible()) QTest::mouseClick(TDialogPattern::Of(&owner)->btnNezapis, Qt::LeftButton);
        ownerClosed = QTest::qWaitFor([&owner] { return !owner.isVisible(); }, kEventBoundMs);
      });
      ASSERT_TRUE(Activate(owner));
      TDbGridQPL& grid = invoice.Grid(owner);
      Exec(QStringLiteral("insert into e_faktury_polozky (jedin,e_faktury,nazov,mnozstvo,mj,mj_zaklad,mj_dph,"
                          "sadzba_dph) values (gen_id(e_faktury_polozky_id,1),:F,'Vstupenka',1,'ks',5,1,20)"),
           {{QStringLiteral("F"), TDialogPattern::Of(&owner)->Jedin()}});
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.viewport()->rect().center());
      QTest::keyClick(&grid, Qt::Key_R);
      listed = grid.model()->rowCount();
      QTest::keyClick(&grid, Qt::Key_Delete);
      left = grid.model()->rowCount();
      EXPECT_TRUE(Settled(owner, grid)) << "after the question";
    });
    QTest::keyClick(TListPattern::Of(list.get())->gr1, Qt::Key_P);
    EXPECT_EQ(yes.Answered, 1);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(ownerClosed);
    EXPECT_EQ(script.Unexpected(), 0) << "an add dialog opened that the user did not ask for";
    EXPECT_EQ(Stored(invoice.Stored), before);
  }

  int adds = 0;
  QStringList captions;
};

TEST_F(ChildGridsTest, AnEmptyGridsCancelledAddOpensNoMoreAndItsDialogClosesStoringNothing) { WalkEveryDialog(); }

TEST_F(ChildGridsTest, TheLastItemDeletedOpensNoAddAndTheInvoiceClosesStoringNothing) { DeleteTheLastInvoiceItem(); }

// The same on the X display DISPLAY names (the test below runs them).
TEST_F(ChildGridsTest, DISABLED_WalkEveryDialogOnX) { WalkEveryDialog(); }
TEST_F(ChildGridsTest, DISABLED_DeleteTheLastInvoiceItemOnX) { DeleteTheLastInvoiceItem(); }

TEST(ChildGridsOnXTest, AnEmptyGridsCancelledAddOpensNoMoreUnderAWindowManager) {
  TWindowManagerDisplay x11(QSize(1280, 1024));
  if (!x11.Missing().isEmpty()) GTEST_SKIP() << qPrintable(x11.Missing()) << " is not installed";
  ASSERT_FALSE(x11.Name().isEmpty()) << x11.Failure().toStdString();
  THelperProcess helper;
  ASSERT_TRUE(helper.Start(
      QStringLiteral("ChildGridsTest.DISABLED_*"),
      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}, {QStringLiteral("DISPLAY"), x11.Name()}}));
  EXPECT_TRUE(helper.waitForFinished(kEventBoundMs));
  const QByteArray output = helper.readAllStandardOutput() + helper.readAllStandardError();
  EXPECT_EQ(helper.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
}

} // namespace
