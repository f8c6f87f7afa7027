// Every row of a real register marked and deleted with F8, across the borders
// of the batches the rows are checked and deleted in: the delete is one step
// that a row another workstation deleted, changed or is saving meanwhile
// refuses whole, whatever batch it falls in; on a server its wait shows the
// progress a batch at a time, and Storno mid-way leaves every row.
#include "db/IBError.h"
#include "db/ServerCalls.h"
#include "platform/base/ProgramResources.h"
#include "registers/common/ListDelete.h"
#include "registers/members/fCClenenieClenov.h"
#include "tests/registers/common/TwoWorkstations.h"
#include "tests/support/EventBound.h"
#include <QtCore/QDeadlineTimer>

namespace {

// Rows for three batches, the last one short. Their names sort as their
// keys do, so the list marks them in key order and the batches are known.
constexpr int kGroups = 2 * kDeleteKeysPerBatch + kDeleteKeysPerBatch / 2;
constexpr int kFirstOfSecondBatch = kDeleteKeysPerBatch + 1;
constexpr int kLast = kGroups;

const QString kQuestion = QStringLiteral("Naozaj vymazať všetky označené záznamy?");

class MarkedDeleteBatchesTest : public TwoWorkstationsTest {
protected:
  void TearDown() override {
    SetServerStepShown({});
    SetServerWaitShown({});
    TwoWorkstationsTest::TearDown();
  }
  void LayDownGroups() const {
    Exec(QStringLiteral("delete from c_clenenie_clenov"));
    Exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                        "insert into c_clenenie_clenov (jedin,nazov) values (:i, 'Skupina ' || lpad(:i, 5, '0')); "
                        "i = i + 1; end end")
             .arg(kGroups));
  }
  int Groups() const { return Column(QStringLiteral("select count(*) from c_clenenie_clenov")).value(0).toInt(); }
  // Shows the register, marks every row with the keypad's plus and lets
  // `meanwhile` run before F8, Yes to the question.
  void MarkAllAndDelete(const std::function<void()>& meanwhile) {
    TfrmCClenenieClenov form(nullptr, 2026);
    ShowActive(form);
    ASSERT_EQ(form.list.ib1->RecordCount(), kGroups);
    QTest::keyClick(form.list.gr1, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(form.list.gr1->CheckedCount(), kGroups);
    meanwhile();
    Answer({mrYes});
    Press(form, Qt::Key_F8);
  }
};

TEST_P(MarkedDeleteBatchesTest, AnotherWorkstationsChangeInAnyBatchRefusesTheWholeDelete) {
  const struct {
    const char* what;
    QString other;       // committed by the other workstation after the marking
    const char* refusal; // "gone", "changed", "" (deleted)
    int remaining;
  } cases[] = {
      {"the other deleted the last row", QStringLiteral("delete from c_clenenie_clenov where jedin=%1").arg(kLast),
       "gone", kGroups - 1},
      {"the other changed the first row of the second batch",
       QStringLiteral("update c_clenenie_clenov set nazov='Iná' where jedin=%1").arg(kFirstOfSecondBatch), "changed",
       kGroups},
      {"the other changed the last row",
       QStringLiteral("update c_clenenie_clenov set nazov='Iná' where jedin=%1").arg(kLast), "changed", kGroups},
      {"nothing changed", QString(), "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LayDownGroups();
    MarkAllAndDelete([&] {
      if (!c.other.isEmpty()) OtherCommits(c.other);
    });
    const QString refusal = QString::fromLatin1(c.refusal);
    QStringList expected{kQuestion};
    if (refusal == QLatin1String("changed")) expected.append(ChangedBeforeDeleteMessage);
    if (refusal == QLatin1String("gone")) expected.append(ProgramResources::NumberedMessageDialogText(1012));
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(Groups(), c.remaining);
  }
}

// A row of the last batch the other workstation is saving: the batches before
// it were deleted, and are kept all the same, as the lock conflict is told.
TEST_P(MarkedDeleteBatchesTest, ARowOfTheLastBatchAnotherIsSavingKeepsEveryRow) {
  LayDownGroups();
  const std::unique_ptr<TIBDatabase> other = Other();
  TTestStatement holding(other.get(),
                         QStringLiteral("update c_clenenie_clenov set nazov='Iná' where jedin=%1").arg(kLast));
  MarkAllAndDelete([&] { holding.Query().ExecSQL(); });
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0], kQuestion);
  EXPECT_TRUE(messages[1].contains(ProgramResources::DatabaseErrorDialogText(IBErrorCodes::LockConflict)))
      << messages[1].toStdString();
  EXPECT_EQ(Groups(), kGroups);
}

VIMEK_ON_BOTH_TARGETS(MarkedDeleteBatchesTest);

// The wait of a step shows only for a server.
class MarkedDeleteWaitTest : public MarkedDeleteBatchesTest {};

// The server holds the delete at the first row of the second batch until
// the wait has shown: the progress then stands at the first batch, not at
// nothing; Storno keeps every row, a user who waits gets every row deleted.
TEST_P(MarkedDeleteWaitTest, TheWaitShowsTheBatchesDoneAndStornoKeepsEveryRow) {
  Exec(QStringLiteral("create sequence g_test_release"));
  // A stop the server is asked for does not always end such a loop (once it
  // ran on to its bound), so the test releases the row once Storno is
  // pressed too; the bound only keeps a failed test from spinning the server.
  Exec(QStringLiteral("create trigger t_test_held for c_clenenie_clenov before delete as "
                      "declare i bigint = 0; begin if (old.jedin = %1) then "
                      "while (gen_id(g_test_release, 0) = 0 and i < 100000000) do i = i + 1; end")
           .arg(kFirstOfSecondBatch));
  const std::unique_ptr<TIBDatabase> other = Other();
  const auto release = [&] {
    ExecCommitted(*other, QStringLiteral("execute block as declare r bigint; begin "
                                         "r = gen_id(g_test_release, 1); end"));
  };
  const auto waitFor = [](const std::function<bool()>& over) {
    const QDeadlineTimer bound(kEventBoundMs);
    while (!over() && !bound.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  };
  for (const bool storno : {true, false}) {
    SCOPED_TRACE(storno ? "Storno" : "waits");
    LayDownGroups();
    ExecCommitted(*other, QStringLiteral("alter sequence g_test_release restart with 0"));
    int doneShown = -1, totalShown = -1;
    SetServerStepShown([&](const QString&, const TServerStep& step, const std::function<bool()>& over) {
      // On a busy machine the first batch may take longer than half a
      // second: the progress is read once the step is held.
      waitFor([&] { return step.Done >= kDeleteKeysPerBatch || over(); });
      doneShown = step.Done;
      totalShown = step.Total;
      if (storno) return true;
      release();
      waitFor(over);
      return false;
    });
    // The server asked to stop the delete: the held row released, the stop
    // waited out, the connection kept.
    SetServerWaitShown(
        [&](const QString&, TServerWaitStage, const std::function<bool()>&, const std::function<bool()>& over) {
          release();
          waitFor(over);
          return false;
        });
    MarkAllAndDelete([] {});
    EXPECT_EQ(doneShown, kDeleteKeysPerBatch);
    EXPECT_EQ(totalShown, kGroups);
    QStringList expected{kQuestion};
    if (storno)
      expected.append(QStringLiteral("Činnosť ste zastavili skôr, ako ju databázový server dokončil; nič z nej sa "
                                     "neuložilo. Údaje zadané v okne zostali, činnosť môžete zopakovať."));
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(Groups(), storno ? kGroups : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, MarkedDeleteWaitTest, ::testing::Values(TTarget::Server), TargetName);

} // namespace
