// A selection set is written as one unit of work: a key the database refuses
// part-way leaves the set as it was, on the embedded file and on a server.
#include "db/IBQuery.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "registers/common/PrintProtocol.h"
#include "registers/common/SelectionSets.h"
#include "tests/registers/common/RefusedSelection.h"
#include "tests/registers/common/TestRegisters.h"
#include "tests/registers/common/TwoWorkstations.h"

namespace {

const QString kTag = QStringLiteral("3717F74E-DEE6-476B");

class SelectionSetTest : public TwoWorkstationsTest {
protected:
  void SetUp() override {
    TwoWorkstationsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* values : {"(1,'A')", "(2,'B')", "(3,'C')"})
      Exec(QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values ") + QLatin1String(values));
    RefuseSelectionKey(*db, 2); // the second of the three keys
  }
  QList<int> Stored() const {
    QList<int> keys;
    for (const QVariant& key :
         Column(QStringLiteral("select cislo from temp_spracuj where connection_id=:C and zaradenie=:T order by jedin"),
                {{QStringLiteral("C"), db->ConnectionId()}, {QStringLiteral("T"), kTag}}))
      keys.append(key.toInt());
    return keys;
  }
};

TEST_P(SelectionSetTest, AKeyRefusedPartWayLeavesTheSetAsItWas) {
  ASSERT_TRUE(TempSpracujAdd(9, kTag)); // an earlier selection
  TfrmTestGroups form(nullptr, 2026);
  form.list.btnRefreshClick();
  ASSERT_EQ(form.list.ib1->RecordCount(), 3);

  EXPECT_FALSE(TempSpracujStoreGrid(*form.list.gr1, kTag, /*allRows=*/true)); // 1 written, then 2 refused
  EXPECT_EQ(Messages(), QStringList(SelectionRefusal()));                     // told once
  EXPECT_EQ(Stored(), QList<int>{9});                                         // neither cleared nor half written

  // Without the refused key the whole selection replaces the earlier one.
  Answer();
  for (const int row : {0, 2}) {
    form.list.ib1->SetRecNo(row + 1);
    form.list.gr1->CheckRow();
  }
  EXPECT_TRUE(TempSpracujStoreGrid(*form.list.gr1, kTag, true));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(Stored(), QList<int>({1, 3}));
}

// A print over a selection that could not be stored would print the
// selection of the time before: it stops after the one message instead.
TEST_P(SelectionSetTest, APrintWhoseSelectionIsRefusedPrintsNothing) {
  ASSERT_TRUE(TempSpracujAdd(1, kTag)); // the selection of the time before
  std::vector<TRecordedPrint> prints;
  SetPrintFormFactory([&prints] { return std::make_unique<TRecordingPrintForm>(prints); });
  auto noPrintForm = qScopeGuard([] { SetPrintFormFactory(nullptr); });
  TfrmTestGroups form(nullptr, 2026);
  form.list.btnRefreshClick();
  TRegisterPrint print = TRegisterPrint::Of(kTag, QStringLiteral("Skupiny"), QStringLiteral("Skupiny.rpf"));
  print.MasterSql = QStringList{QStringLiteral("select a.nazov")}
                    << FromSelectionSet(QStringLiteral("c_clenenie_clenov")) << QStringLiteral("order by a.nazov");

  EXPECT_FALSE(PrintRegister(form.list, print)); // every row: 1 written, then 2 refused
  EXPECT_TRUE(std::none_of(prints.begin(), prints.end(), [](const TRecordedPrint& p) { return p.Shown; }))
      << "nothing printed";
  EXPECT_EQ(Messages(), QStringList(SelectionRefusal()));
  EXPECT_EQ(Stored(), QList<int>{1});
}

// Thousands of keys go in batches of many keys a statement: each selection
// replaces the one before whole, in its order, whatever the keys' widths and
// wherever a batch ends.
TEST_P(SelectionSetTest, ASelectionOfThousandsIsStoredWholeInItsOrder) {
  const auto series = [](int count, int step) {
    QList<int> keys;
    for (int i = 0; i < count; ++i)
      keys.append(3 + i * step);
    return keys;
  };
  const struct {
    const char* what;
    QList<int> keys;
  } cases[] = {
      {"one key", {7}},
      {"a batch exactly", series(1000, 5)},
      {"one past a batch", series(1001, 5)},
      {"the widest keys in batches, out of order",
       QList<int>{2147483647, -2147483647 - 1, 0, -1} + series(2500, 859'000).mid(0, 2496)},
      {"none: the earlier selection goes", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(RunInOwnTransaction(
                    *db, TIBTransactionKind::ReadCommitted,
                    [&](TIBQuery& query) { StoreSelectionKeys(query, kTag, c.keys); }, nullptr)
                    .Done);
    EXPECT_EQ(Stored(), c.keys);
  }
}

VIMEK_ON_BOTH_TARGETS(SelectionSetTest);

} // namespace
