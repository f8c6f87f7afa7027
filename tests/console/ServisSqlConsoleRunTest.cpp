#include "console/editor/CodeMemo.h"
#include "console/fServis.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "forms/ToolBar.h"
#include "tests/console/ServisTestSupport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <cstdio>
#include <functional>

// A long statement in the SQL console runs while the window goes on: it
// repaints, timers fire, the status line says that the statement runs, and
// the stop button (or closing the window) stops it with a rollback.

namespace {

const QString statementStopped = QStringLiteral("SQL príkaz bol zastavený, jeho zmeny sa vrátili späť.");
// Both run for many seconds when nothing stops them (the count 17 s on the
// test server).
const QString slowCount = QStringLiteral("select count(*) from rdb$types a, rdb$types b, rdb$types c, "
                                         "rdb$character_sets d where d.rdb$character_set_id < 6");
const QString slowChange = QStringLiteral("execute block as declare i integer = 0; begin "
                                          "update c_clenov set meno = 'Zmenené' where jedin = 1; "
                                          "while (i < 2000000000) do i = i + 1; end");
// Far below the statements' own time, far above a stop's.
constexpr qint64 kStoppedWithinMs = 10000;

class ServisSqlConsoleRunTest : public TServisTargetTest {
protected:
  void SetUp() override {
    TServisTargetTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Exec(QStringLiteral("insert into c_clenov (jedin, meno, priezvisko) values (1, 'Ján', 'Kováč')"));
  }
  TfrmServis& Console(const QString& statement) {
    TfrmServis& form = Form();
    form.pc1->setCurrentIndex(1);
    form.show();
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(statement, true);
    return form;
  }
  static QString Status(const TfrmServis& form) { return form.sb23->currentMessage(); }

  // What a timer saw while the statement ran.
  struct TWatch {
    int ticksWhileRunning = 0;
    QStringList statuses;
    bool stopShown = false, executeDisabled = false, otherPagesDisabled = false;
  };
  // Runs the console's statement with a timer of 50 ms beside it; at its
  // `stopAt`th tick while the statement runs, `stop` is called.
  TWatch RunWatched(TfrmServis& form, int stopAt, const std::function<void()>& stop, qint64* milliseconds) {
    TWatch watch;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!form.StatementRunning()) return;
      ++watch.ticksWhileRunning;
      watch.statuses << Status(form);
      // Seen before the stop: once pressed, the button stays disabled until
      // the rollback ends, and a slow rollback outlasts the next ticks.
      if (watch.ticksWhileRunning <= stopAt)
        watch.stopShown = form.btnStopSQL->isVisible() && form.btnStopSQL->isEnabled();
      watch.executeDisabled = !form.btnExecSQL->isEnabled();
      watch.otherPagesDisabled = !form.pc1->isTabEnabled(0) && !form.pc1->isTabEnabled(3);
      // The window paints while the statement runs.
      form.repaint();
      if (watch.ticksWhileRunning == stopAt) stop();
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    form.btnExecSQLClick();
    *milliseconds = clock.elapsed();
    return watch;
  }
  QString MemberName() { return Scalar(QStringLiteral("select meno from c_clenov where jedin = 1")).toString(); }
};

TEST_P(ServisSqlConsoleRunTest, TheStopButtonStopsALongStatementAndRollsItBack) {
  for (const QString& statement : {slowChange, slowCount}) {
    SCOPED_TRACE(statement.toStdString());
    TfrmServis& form = Console(statement);
    qint64 ms = 0;
    const TWatch watch = RunWatched(
        form, 6, [&] { QTest::mouseClick(form.btnStopSQL, Qt::LeftButton); }, &ms);
    EXPECT_GE(watch.ticksWhileRunning, 6);
    ASSERT_FALSE(watch.statuses.isEmpty());
    EXPECT_TRUE(watch.statuses.first().startsWith(QStringLiteral("SQL príkaz sa vykonáva…")))
        << watch.statuses.first().toStdString();
    EXPECT_TRUE(watch.stopShown);
    EXPECT_TRUE(watch.executeDisabled);
    EXPECT_TRUE(watch.otherPagesDisabled);
    EXPECT_LT(ms, kStoppedWithinMs);
    std::printf("stopped: %s, %s: %d ticks of 50 ms while it ran, %lld ms from start to rolled back\n",
                ServisTargetName({GetParam(), 0}).c_str(), statement == slowChange ? "execute block" : "select count",
                watch.ticksWhileRunning, static_cast<long long>(ms));

    EXPECT_EQ(Status(form), statementStopped);
    EXPECT_FALSE(form.StatementRunning());
    EXPECT_FALSE(form.ibt1->InTransaction());
    EXPECT_FALSE(form.ib1->Active());
    EXPECT_FALSE(form.btnStopSQL->isVisible());
    EXPECT_TRUE(form.btnExecSQL->isEnabled());
    EXPECT_TRUE(form.pc1->isTabEnabled(0));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    EXPECT_EQ(MemberName(), QStringLiteral("Ján"));
  }
  // The connection goes on working.
  TfrmServis& form = Console(QStringLiteral("update c_clenov set meno = 'Ľudo' where jedin = 1"));
  form.btnExecSQLClick();
  EXPECT_EQ(Status(form), consoleStatementDone);
  EXPECT_EQ(MemberName(), QStringLiteral("Ľudo"));
}

// Closing the window while a statement runs asks first; "No" lets it run on,
// "Yes" stops it, rolls it back and then closes the window.
TEST_P(ServisSqlConsoleRunTest, ClosingTheWindowDuringARunAsksFirst) {
  TfrmServis& form = Console(slowChange);
  dialogs->Queue(mrNo);
  dialogs->Queue(mrYes);
  bool closedOnNo = true, closedOnYes = true;
  qint64 ms = 0;
  const TWatch watch = RunWatched(
      form, 4,
      [&] {
        closedOnNo = form.close();
        EXPECT_TRUE(form.StatementRunning());
        closedOnYes = form.close();
      },
      &ms);
  EXPECT_FALSE(closedOnNo);
  EXPECT_FALSE(closedOnYes); // it closes once the rollback is done
  ASSERT_EQ(Messages().size(), 2);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("ešte vykonáva"))) << Messages()[0].toStdString();
  EXPECT_LT(ms, kStoppedWithinMs);
  EXPECT_GE(watch.ticksWhileRunning, 4);
  EXPECT_EQ(Status(form), statementStopped);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(MemberName(), QStringLiteral("Ján"));
}

// Esc during a run is a request to close, asked like the close button; after
// a "No" the statement runs on, and when it has ended the form stays open:
// the key is not kept for later.
TEST_P(ServisSqlConsoleRunTest, EscDuringARunDoesNotCloseTheFormWhenItEnds) {
  TfrmServis& form = Console(slowCount);
  form.hide();
  dialogs->Queue(mrNo);
  bool openAfterTheRun = false;
  WhenModal<TfrmServis>([&](TfrmServis* shown) {
    qint64 ms = 0;
    RunWatched(
        *shown, 4,
        [&] {
          QTest::keyClick(shown->e21, Qt::Key_Escape);
          EXPECT_TRUE(shown->StatementRunning());
          QTest::mouseClick(shown->btnStopSQL, Qt::LeftButton);
        },
        &ms);
    QApplication::processEvents();
    openAfterTheRun = shown->isVisible();
    EXPECT_EQ(Status(*shown), statementStopped);
    shown->close();
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(openAfterTheRun);
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("ešte vykonáva"))) << Messages()[0].toStdString();
}

// A statement the server refuses has ended when its message shows: the status
// line tells the refusal with the server's text, the stop button is gone and
// the running time no longer counts, during the message and after it.
TEST_P(ServisSqlConsoleRunTest, ARefusedStatementEndsTheRunBeforeItsMessage) {
  const struct {
    const char* sql;
    const char* serverText;
  } refused[] = {
      {"select * from NEEXISTUJE", "NEEXISTUJE"},
      {"selec * from c_clenov", "Token unknown"},
      {"insert into c_clenov (jedin, meno, priezvisko) values (1, 'Eva', 'Nová')", "PK_C_CLENOV"},
  };
  TfrmServis& form = Console(QString());
  TConsoleAtMessage atMessage(form, *dialogs);
  for (const auto& statement : refused) {
    SCOPED_TRACE(statement.sql);
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(QString::fromUtf8(statement.sql), true);
    form.btnExecSQLClick();
    for (const QString& status : {atMessage.Status, Status(form)}) {
      EXPECT_TRUE(status.startsWith(consoleStatementFailed + QLatin1Char(' '))) << status.toStdString();
      EXPECT_TRUE(status.contains(QString::fromUtf8(statement.serverText))) << status.toStdString();
    }
    EXPECT_FALSE(atMessage.StopShown);
    EXPECT_FALSE(atMessage.Counting);
    EXPECT_FALSE(form.btnStopSQL->isVisible());
    EXPECT_FALSE(form.StatementRunning());
  }
  EXPECT_EQ(MemberName(), QStringLiteral("Ján"));
}

INSTANTIATE_TEST_SUITE_P(, ServisSqlConsoleRunTest, ::testing::Values(TServisTarget::Embedded, TServisTarget::Server),
                         ServisTargetName);

} // namespace
