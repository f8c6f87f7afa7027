#include "console/StatementThread.h"
#include "console/editor/CodeMemo.h"
#include "console/fServis.h"
#include "controls/DbGridQPL.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/SqlComplexity.h"
#include "forms/ToolBar.h"
#include "tests/console/ServisTestSupport.h"
#include "tests/console/StatementAtTheEngine.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlShapes.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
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
// How long a test waits for a statement to reach the state it stops it in
// before it fails: far beyond what any machine takes.
constexpr std::chrono::minutes kReadyWithin(2);

QString Repeated(const char* piece, qsizetype times) { return QString::fromUtf8(piece).repeated(times); }

// `head`, then `link` as often as the check lets through, then `tail`: the
// longest such statement the console sends.
QString LongestAllowed(const QString& head, const char* link, const QString& tail) {
  const qsizetype room = kSqlComplexityLimit.Depth - MeasureSqlComplexity(QString(head + tail)).Depth;
  const int linksEach = int(MeasureSqlComplexity(QString(head + QString::fromUtf8(link) + tail)).Depth -
                            MeasureSqlComplexity(QString(head + tail)).Depth);
  return head + Repeated(link, room / linksEach) + tail;
}

// `before`, parentheses nested as deep as the check lets through, each
// holding a condition, the innermost a chain as long as the rest allows,
// then `after`: what the engine takes longest to compile of all the check
// lets through (0.2 to 0.9 s embedded, on a machine shared with other builds).
QString DeepestAllowed(const QString& before, const QString& after) {
  const qsizetype levels = kSqlComplexityLimit.Nesting - MeasureSqlComplexity(QString(before + after)).Nesting;
  return LongestAllowed(before + Repeated("(1=1 and ", levels) + QStringLiteral("0=0"), "+0",
                        Repeated(")", levels) + after);
}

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
    // The statement never came to the state `ready` waits for.
    bool neverReady = false;
  };
  // Runs the console's statement with a timer beside it, which looks at the
  // window at each tick while it shows the statement running (past the
  // statement's first moment); at the first such tick at which `ready`
  // answers true, `stop` is called. A statement that does not get there
  // within kReadyWithin is stopped all the same, and the watch says so.
  TWatch RunWatched(TfrmServis& form, const std::function<bool()>& ready, const std::function<void()>& stop) {
    TWatch watch;
    bool stopped = false;
    QDeadlineTimer bound(kReadyWithin);
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!form.StatementRunning() || form.btnStopSQL->isHidden()) return;
      ++watch.ticksWhileRunning;
      watch.statuses << Status(form);
      // Seen before the stop: once pressed, the button stays disabled until
      // the rollback ends.
      if (!stopped) watch.stopShown = form.btnStopSQL->isVisible() && form.btnStopSQL->isEnabled();
      watch.executeDisabled = !form.btnExecSQL->isEnabled();
      watch.otherPagesDisabled = !form.pc1->isTabEnabled(0) && !form.pc1->isTabEnabled(3);
      // The window paints while the statement runs.
      form.repaint();
      if (stopped) return;
      const bool now = ready();
      if (!now && !bound.hasExpired()) return;
      watch.neverReady = !now;
      stopped = true;
      stop();
    });
    timer.start();
    form.btnExecSQLClick();
    return watch;
  }
  // The statement runs (the monitoring tables see it active on the
  // console's connection): past its compile.
  std::function<bool()> Running() {
    return [this] { return ConsoleStatementActive(*db); };
  }
  QString MemberName() { return Scalar(QStringLiteral("select meno from c_clenov where jedin = 1")).toString(); }
  // The server answers a connection of its own.
  void ExpectTheServerAnswers() {
    TIBDatabase second;
    second.SetDatabaseName(db->DatabaseName());
    second.SetUserName(db->UserName());
    second.SetPassword(db->Password());
    ASSERT_NO_THROW(second.Open());
    EXPECT_GE(second.UserNames().size(), 2);
  }
};

TEST_P(ServisSqlConsoleRunTest, TheStopButtonStopsALongStatementAndRollsItBack) {
  for (const QString& statement : {slowChange, slowCount}) {
    SCOPED_TRACE(statement.toStdString());
    TfrmServis& form = Console(statement);
    const TWatch watch = RunWatched(form, Running(), [&] { QTest::mouseClick(form.btnStopSQL, Qt::LeftButton); });
    EXPECT_FALSE(watch.neverReady);
    EXPECT_GE(watch.ticksWhileRunning, 1);
    ASSERT_FALSE(watch.statuses.isEmpty());
    EXPECT_TRUE(watch.statuses.first().startsWith(QStringLiteral("SQL príkaz sa vykonáva…")))
        << watch.statuses.first().toStdString();
    EXPECT_TRUE(watch.stopShown);
    EXPECT_TRUE(watch.executeDisabled);
    EXPECT_TRUE(watch.otherPagesDisabled);
    std::printf("stopped: %s, %s: %d ticks of 20 ms while it ran\n", ServisTargetName({GetParam(), 0}).c_str(),
                statement == slowChange ? "execute block" : "select count", watch.ticksWhileRunning);

    EXPECT_EQ(Status(form), statementStopped);
    EXPECT_FALSE(form.StatementRunning());
    // Nothing of the statement stays open on the console's connection, which
    // stays for the next statement.
    EXPECT_EQ(ConsoleTransactions(*db), 0);
    EXPECT_EQ(ConsoleAttachments(*db), 1);
    EXPECT_EQ(form.gr22->ColumnCount(), 0);
    EXPECT_FALSE(form.btnStopSQL->isVisible());
    EXPECT_TRUE(form.btnExecSQL->isEnabled());
    EXPECT_TRUE(form.pc1->isTabEnabled(0));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    EXPECT_EQ(MemberName(), QStringLiteral("Ján"));
    // The connection goes on working.
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(QStringLiteral("select meno from c_clenov where jedin = 1"), true);
    form.btnExecSQLClick();
    EXPECT_EQ(Status(form), consoleStatementDone);
    EXPECT_EQ(form.gr22->model()->index(0, 0).data().toString(), QStringLiteral("Ján"));
  }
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
  const TWatch watch = RunWatched(form, Running(), [&] {
    closedOnNo = form.close();
    EXPECT_TRUE(form.StatementRunning());
    closedOnYes = form.close();
  });
  EXPECT_FALSE(watch.neverReady);
  EXPECT_FALSE(closedOnNo);
  EXPECT_FALSE(closedOnYes); // it closes once the rollback is done
  ASSERT_EQ(Messages().size(), 2);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("ešte vykonáva"))) << Messages()[0].toStdString();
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
    const TWatch watch = RunWatched(*shown, Running(), [&] {
      QTest::keyClick(shown->e21, Qt::Key_Escape);
      EXPECT_TRUE(shown->StatementRunning());
      QTest::mouseClick(shown->btnStopSQL, Qt::LeftButton);
    });
    EXPECT_FALSE(watch.neverReady);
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

// A statement deeper or longer than the server survives is refused before
// anything is sent: the server, which a chain of 90,000 conditions killed
// with every workstation's connection, goes on answering. Each of the
// deepest, longest and heaviest statements the check lets through is
// answered.
TEST_P(ServisSqlConsoleRunTest, AStatementTooComplexForTheServerIsRefusedBeforeItIsSent) {
  TfrmServis& form = Console(SqlShapes::ConditionsThatKilledTheServer());
  TConsoleAtMessage atMessage(form, *dialogs);
  form.btnExecSQLClick();
  EXPECT_TRUE(Status(form).startsWith(consoleStatementFailed + QStringLiteral(" Príkaz SQL je pre databázový server "
                                                                              "príliš zložitý")))
      << Status(form).toStdString();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("neposlal"))) << Messages()[0].toStdString();
  EXPECT_FALSE(atMessage.StopShown);
  EXPECT_FALSE(form.StatementRunning());
  ExpectTheServerAnswers();

  const TSqlComplexity& limit = kSqlComplexityLimit;
  const struct {
    const char* shape;
    QString sql;
    int rows;
  } allowed[] = {
      {"conditions",
       LongestAllowed(QStringLiteral("select count(*) from rdb$relations where rdb$relation_id = 0"),
                      " or rdb$relation_id = 1", QString()),
       1},
      {"sums", LongestAllowed(QStringLiteral("select 0"), "+1", QStringLiteral(" from rdb$database")), 1},
      // The chain that costs the server's stack the most for each term.
      {"concatenations", LongestAllowed(QStringLiteral("select ''"), "||'a'", QStringLiteral(" from rdb$database")), 1},
      {"cases",
       LongestAllowed(QStringLiteral("select case"), " when 1=0 then 0",
                      QStringLiteral(" else 1 end from rdb$database")),
       1},
      {"nesting", DeepestAllowed(QStringLiteral("select count(*) from rdb$database where "), QString()), 1},
      {"nested loops", SqlShapes::NestedWhile(int(limit.Nesting) - 1), 0},
      // A column of 100 ones weighs 100, and 1 more with its comma.
      {"the heaviest sums", SqlShapes::ParenthesisedSums(int(limit.Weight + 1) / 101, 100), 1},
  };
  for (const auto& statement : allowed) {
    SCOPED_TRACE(statement.shape);
    // Each at one of the limits.
    const TSqlComplexity complexity = MeasureSqlComplexity(statement.sql);
    EXPECT_TRUE(complexity.Depth >= limit.Depth - 10 || complexity.Nesting == limit.Nesting ||
                complexity.Weight >= limit.Weight - 101)
        << complexity.Nesting << " " << complexity.Depth << " " << complexity.Weight;
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(statement.sql, true);
    form.btnExecSQLClick();
    EXPECT_EQ(Status(form), consoleStatementDone);
    EXPECT_EQ(form.gr22->model()->rowCount(), statement.rows);
    ExpectTheServerAnswers();
  }
  EXPECT_EQ(Messages().size(), 1);
}

// The shapes that took the test server down past the check before (a chain
// behind a literal glued to a number, PSQL loops nested without parentheses,
// chains given to EXECUTE STATEMENT as literals) and the statement that kept
// it compiling for minutes while every workstation's start waited are refused
// before anything is sent; SQL that a statement makes while it runs, which
// the check cannot measure, is asked about on a server and not sent when the
// user says no. The server answers a new connection after each.
TEST_P(ServisSqlConsoleRunTest, TheShapesThatTookTheServerDownAreRefusedOrAskedAbout) {
  const struct {
    const char* shape;
    QString sql;
  } refused[] = {
      {"a chain behind a literal glued to a number", SqlShapes::ChainBehindALiteralGluedToANumber(10000)},
      {"15,000 nested WHILE", SqlShapes::NestedWhile(15000)},
      {"20,000 nested WHILE", SqlShapes::NestedWhile(20000)},
      {"a chain in an EXECUTE STATEMENT literal", SqlShapes::ChainInExecuteStatement("'", 10000)},
      {"the chain in a q'...' literal", SqlShapes::ChainInExecuteStatement("q'{", 10000)},
      {"the chain in a binary string", SqlShapes::ChainInExecuteStatement("x'", 10000)},
      {"a chain of strings in doubled quotes", SqlShapes::StringChainInExecuteStatement(7000)},
      {"a chain two literals deep", SqlShapes::ChainTwoLiteralsDeep(10000)},
      {"300 parenthesised sums of 990", SqlShapes::ParenthesisedSums(300, 990)},
  };
  TfrmServis& form = Console(QString());
  TConsoleAtMessage atMessage(form, *dialogs);
  int messages = 0;
  for (const auto& statement : refused) {
    SCOPED_TRACE(statement.shape);
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(statement.sql, true);
    form.btnExecSQLClick();
    EXPECT_TRUE(Status(form).startsWith(consoleStatementFailed +
                                        QStringLiteral(" Príkaz SQL je pre databázový server príliš zložitý")))
        << Status(form).toStdString();
    ASSERT_EQ(Messages().size(), ++messages);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("neposlal"))) << Messages().last().toStdString();
    EXPECT_FALSE(atMessage.StopShown);
    EXPECT_FALSE(form.StatementRunning());
    ExpectTheServerAnswers();
  }
  if (GetParam() != TServisTarget::Server) return;
  // A short statement that makes a chain of 10,000 concatenations and runs it.
  const QString madeWhileRunning =
      QStringLiteral("execute block returns (r varchar(32000)) as declare s varchar(32000) = 'select 0'; "
                     "declare i int = 0; begin while (i < 10000) do begin s = s || '||1'; i = i + 1; end "
                     "execute statement s || ' from rdb$database' into :r; suspend; end");
  form.e21->SelectAllText();
  form.e21->EmReplaceSel(madeWhileRunning, true);
  dialogs->Queue(mrNo);
  form.btnExecSQLClick();
  ASSERT_EQ(Messages().size(), ++messages);
  EXPECT_TRUE(Messages().last().contains(QStringLiteral("všetky pracovné stanice"))) << Messages().last().toStdString();
  EXPECT_EQ(dialogs->Requests().last().Type, TMsgDlgType::Warning);
  EXPECT_EQ(dialogs->Requests().last().DefaultResult, mrNo);
  EXPECT_EQ(Status(form), QStringLiteral("SQL príkaz sa neposlal: text pre EXECUTE STATEMENT vznikne až počas behu."));
  EXPECT_FALSE(form.StatementRunning());
  ExpectTheServerAnswers();
}

// On a server, a statement that makes the SQL it runs is sent only when the
// user confirms the question; the embedded engine, whose statement thread
// is deep enough for any statement, runs it at once. A literal given to
// EXECUTE STATEMENT is measured, not asked about.
TEST_P(ServisSqlConsoleRunTest, SqlMadeWhileTheStatementRunsGoesToAServerOnlyWhenTheUserConfirms) {
  const bool server = GetParam() == TServisTarget::Server;
  TfrmServis& form = Console(QStringLiteral(
      "execute block as declare s varchar(200) = 'update c_clenov set meno = ''Zmenené'' where jedin = 1'; "
      "begin execute statement s; end"));
  if (server) {
    dialogs->Queue(mrNo);
    form.btnExecSQLClick();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("EXECUTE STATEMENT"))) << Messages()[0].toStdString();
    EXPECT_EQ(MemberName(), QStringLiteral("Ján"));
    dialogs->Queue(mrYes);
  }
  form.btnExecSQLClick();
  EXPECT_EQ(Status(form), consoleStatementDone);
  EXPECT_EQ(Messages().size(), server ? 2 : 0);
  EXPECT_EQ(MemberName(), QStringLiteral("Zmenené"));

  form.e21->SelectAllText();
  form.e21->EmReplaceSel(QStringLiteral("execute block as begin execute statement 'update c_clenov set meno = "
                                        "''Ľudo'' where jedin = 1'; end"),
                         true);
  form.btnExecSQLClick();
  EXPECT_EQ(Status(form), consoleStatementDone);
  EXPECT_EQ(Messages().size(), server ? 2 : 0);
  EXPECT_EQ(MemberName(), QStringLiteral("Ľudo"));
}

// Whatever the statement is doing when "Zastaviť príkaz" is pressed, the
// window comes back and nothing of the statement stays: compiling the
// deepest statement the check lets through, running a change, or weighing a
// join the engine compiles for many seconds, which the window, after the
// stop's grace, leaves to the statement's thread to end and roll back. A
// statement the engine does not let go (held at the engine here, so that it
// cannot end first) is left so whatever the machine's speed; its thread
// closes the connection it took along.
TEST_P(ServisSqlConsoleRunTest, TheStopGivesTheWindowBackWhateverTheStatementDoes) {
  const QString leftRunning =
      QStringLiteral("SQL príkaz bol zastavený; databáza ho ešte dokončuje, potom jeho zmeny vráti späť.");
  // A change, then a loop on the deepest condition the check lets through
  // until it is stopped.
  const QString deepestChange = DeepestAllowed(
      QStringLiteral("execute block as declare i integer = 0; begin update c_clenov set meno = 'Zmenené' "
                     "where jedin = 1; while (i < 2000000000 and "),
      QStringLiteral(") do i = i + 1; end"));
  // A change on the deepest condition the check lets through, which ends
  // as soon as it has run: the statement held at the engine runs it once
  // released, after the window has gone on.
  const QString deepestUpdate =
      DeepestAllowed(QStringLiteral("update c_clenov set meno = 'Zmenené' where jedin = 1 and "), QString());
  enum class TStopAt { Engine, Running, HeldAtEngine };
  const struct {
    const char* phase;
    QString sql;
    TStopAt stopAt;
  } statements[] = {
      {"the deepest allowed, compiling", deepestChange, TStopAt::Engine},
      {"the deepest allowed, running its change", deepestChange, TStopAt::Running},
      {"weighing a join", SqlShapes::JoinOfTables(110), TStopAt::Engine},
      {"not letting go", deepestUpdate, TStopAt::HeldAtEngine},
  };
  for (const auto& statement : statements) {
    SCOPED_TRACE(statement.phase);
    TfrmServis& form = Console(statement.sql);
    TStatementAtTheEngine atTheEngine({}, statement.stopAt == TStopAt::HeldAtEngine
                                              ? TStatementAtTheEngine::THold::UntilReleased
                                              : TStatementAtTheEngine::THold::Go);
    const std::function<bool()> ready =
        statement.stopAt == TStopAt::Running ? Running() : [&] { return atTheEngine.Arrived(); };
    const TWatch watch = RunWatched(form, ready, [&] { QTest::mouseClick(form.btnStopSQL, Qt::LeftButton); });
    atTheEngine.Release();
    EXPECT_FALSE(watch.neverReady);
    const bool left = Status(form) == leftRunning;
    std::printf("%s, %s: %s\n", ServisTargetName({GetParam(), 0}).c_str(), statement.phase,
                left ? "left to its thread" : "stopped");
    EXPECT_TRUE(Status(form) == statementStopped || left) << Status(form).toStdString();
    if (statement.stopAt == TStopAt::HeldAtEngine) EXPECT_TRUE(left);
    EXPECT_FALSE(form.StatementRunning());
    EXPECT_TRUE(form.btnExecSQL->isEnabled());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    // Once the engine lets go, the statement's thread has rolled it back and
    // closed the connection it took along; a stopped statement's connection
    // stays the console's.
    TStatementThread::WaitForStatementsLeftRunning();
    EXPECT_EQ(ConsoleTransactions(*db), 0);
    EXPECT_EQ(ConsoleAttachments(*db), left ? 0 : 1);
    EXPECT_EQ(MemberName(), QStringLiteral("Ján"));
  }
}

// PSQL runs as the server takes it: a colon in a block's body names one of
// its variables, not a parameter (before, ":i" went to the server as "?",
// which it refused as an invalid command, and "into :r" as an unknown token).
TEST_P(ServisSqlConsoleRunTest, APsqlBlockUsesItsVariables) {
  const char* const blocks[] = {
      "execute block returns (r int) as declare i int = 5; begin r = :i + 1; suspend; end",
      "execute block returns (r int) as declare i int = 5; begin select :i + 1 from rdb$database into :r; "
      "suspend; end",
      "execute block returns (r int) as declare i int = 0; begin while (:i < 6) do i = :i + 1; r = :i; suspend; "
      "end",
  };
  TfrmServis& form = Console(QString());
  for (const char* block : blocks) {
    SCOPED_TRACE(block);
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(QString::fromUtf8(block), true);
    form.btnExecSQLClick();
    EXPECT_EQ(Status(form), consoleStatementDone) << Status(form).toStdString();
    ASSERT_EQ(form.gr22->model()->rowCount(), 1);
    EXPECT_EQ(form.gr22->model()->index(0, 0).data().toString(), QStringLiteral("6"));
  }
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

// A statement whose connection goes while it runs (the server died, or the
// connection was ended) is told as a lost connection, not as an invalid
// statement; the next statement runs on a new connection.
TEST_P(ServisSqlConsoleRunTest, ALostConnectionIsToldAsSuch) {
  TfrmServis& form = Console(slowCount);
  TConsoleAtMessage atMessage(form, *dialogs);
  const TWatch watch = RunWatched(form, Running(), [&] {
    // The statement's connection: this process's other one.
    Exec(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection and "
                        "mon$system_flag = 0 and coalesce(mon$remote_pid, :PID) = :PID"),
         {{QStringLiteral("PID"), QCoreApplication::applicationPid()}});
  });
  EXPECT_FALSE(watch.neverReady);
  for (const QString& status : {atMessage.Status, Status(form)})
    EXPECT_TRUE(status.startsWith(QStringLiteral("CHYBA!!! Spojenie s databázou sa prerušilo. ")))
        << status.toStdString();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Spojenie s databázovým serverom sa prerušilo")))
      << Messages()[0].toStdString();
  EXPECT_FALSE(form.StatementRunning());
  ExpectTheServerAnswers();
  form.e21->SelectAllText();
  form.e21->EmReplaceSel(QStringLiteral("select meno from c_clenov where jedin = 1"), true);
  form.btnExecSQLClick();
  EXPECT_EQ(Status(form), consoleStatementDone);
  EXPECT_EQ(form.gr22->model()->index(0, 0).data().toString(), QStringLiteral("Ján"));
  EXPECT_EQ(Messages().size(), 1);
}

// At the program's end a statement left running loses its connection: a
// server's connection closes at once, so the program need not wait for the
// server's compile; the embedded engine does not let go while it compiles
// (the program's end then ends the process, see ConsoleProgramEndTest). The
// join is stopped as it goes to the engine, and its weighing lasts far beyond
// the stop's grace and the end's wait.
TEST_P(ServisSqlConsoleRunTest, AtTheProgramsEndAStatementLeftRunningLosesItsConnection) {
  const bool server = GetParam() == TServisTarget::Server;
  TfrmServis& form = Console(SqlShapes::JoinOfTables(140));
  {
    TStatementAtTheEngine atTheEngine({});
    const TWatch watch = RunWatched(
        form, [&] { return atTheEngine.Arrived(); }, [&] { QTest::mouseClick(form.btnStopSQL, Qt::LeftButton); });
    EXPECT_FALSE(watch.neverReady);
  }
  ASSERT_EQ(Status(form),
            QStringLiteral("SQL príkaz bol zastavený; databáza ho ešte dokončuje, potom jeho zmeny vráti späť."));
  // The program's wait: a server's connection ends at once, the embedded
  // compile goes on for many seconds.
  constexpr std::chrono::milliseconds grace(500);
  QElapsedTimer clock;
  clock.start();
  const bool ended = TStatementThread::EndStatementsLeftRunning(grace);
  std::printf("%s: the statements left running %s after %lld ms\n", ServisTargetName({GetParam(), 0}).c_str(),
              ended ? "ended" : "still in the engine", static_cast<long long>(clock.elapsed()));
  EXPECT_EQ(ended, server);
  ExpectTheServerAnswers();
  TStatementThread::WaitForStatementsLeftRunning();
  form_.reset();
  // A server lets go of the dropped connection once its compile has ended.
  clock.restart();
  EXPECT_TRUE(QTest::qWaitFor([&] { return db->UserNames().size() == 1; }, 600000));
  std::printf("%s: the statement's attachment gone after %lld ms more\n", ServisTargetName({GetParam(), 0}).c_str(),
              static_cast<long long>(clock.elapsed()));
  EXPECT_EQ(MemberName(), QStringLiteral("Ján"));
}

INSTANTIATE_TEST_SUITE_P(, ServisSqlConsoleRunTest, ::testing::Values(TServisTarget::Embedded, TServisTarget::Server),
                         ServisTargetName);

} // namespace
