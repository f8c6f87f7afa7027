// A program killed while a base-permit payment or a stocking purchase is
// being added leaves the row its dialog wrote as it opened, with what was
// entered under it and committed at once (the payment's items with their
// stock issues and cash-book incomes, the purchase's releases); the next
// start's clean-up leaves nothing of it in any list, sum or balance.
#include "forms/AbandonedRows.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "core/DateTime.h"
#include "registers/common/ChildGrid.h"
#include "registers/permits/PermitRows.h"
#include "registers/permits/PermitsForms.h"
#include "registers/permits/fEPovolenky.h"
#include "registers/permits/fEPovolenkyPolozkyPridaj.h"
#include "registers/permits/fEPovolenkyPridaj.h"
#include "registers/permits/fEZarybnovanieRevirPridaj.h"
#include "registers/permits/fEZarybnovanieZdroj.h"
#include "registers/permits/fEZarybnovanieZdrojPridaj.h"
#include "tests/registers/common/KilledAddDialog.h"
#include "tests/registers/permits/PermitPaymentsTestSupport.h"

namespace {

// Gives a combo the focus, chooses the key and leaves it as Tab would.
void Choose(TIBComboBox& combo, const QVariant& key) {
  combo.setFocus();
  combo.FindIt(key);
  QTest::keyClick(&combo, Qt::Key_Tab);
}

// One pass of the payment's item dialog: the item, its extra text when it asks for one, the cash kind.
std::function<void(TForm&)> EnterItem(int item, const QString& extra, int key) {
  return [=](TForm& f) {
    MakeActive(f);
    auto& d = dynamic_cast<TfrmEPovolenkyPolozkyPridaj&>(f);
    Choose(*d.eDBCeniny, item);
    if (!extra.isEmpty()) TypeInto(d.eDBDoplnkovyUdaj, extra);
    d.eDBDruhDokladu->FindIt(30);
    Press(f, key);
  };
}

// The program to be killed: a payment of member 40 with two items (a fee of
// 15 and a permit of 40), or a purchase of species 1 with a release into
// ground 20; says so once they are written, and waits.
TEST(AbandonedRowsHelper, DISABLED_OpenAddDialog) {
  RegisterPermitsForms();
  ProgramSettings.JUX_JEDIN = 1;
  ProgramSettings.ZO_JEDIN = 2;
  TModalScript script;
  if (KilledCase() == QLatin1String("payment")) {
    script.Then([](TForm& f) {
      auto& d = dynamic_cast<TfrmEPovolenkyPridaj&>(f);
      MakeActive(f);
      Choose(*d.eDBClen, 40);
      // Entering the empty item grid starts the item dialog.
      d.items->grid->setFocus();
      if (QTest::qWaitFor([&d] { return d.items->query->RecordCount() == 2; }, kEventBoundMs)) SayOpen();
    });
    script.Then(EnterItem(10, QString(), Qt::Key_F11));
    script.Then(EnterItem(13, QStringLiteral("P-1"), Qt::Key_F12));
    OpenAddDialogUntilKilled([] { return std::make_unique<TfrmEPovolenky>(nullptr, 2026); }, script);
    return;
  }
  script.Then([](TForm& f) {
    auto& d = dynamic_cast<TfrmEZarybnovanieZdrojPridaj&>(f);
    MakeActive(f);
    d.eDBDatum->SetDate(DateTime::EncodeDate(2026, 4, 10));
    d.eDBRyba->FindIt(1);
    TypeInto(d.eDBMnozstvo, QStringLiteral("10"));
    d.eDBZdrojUhrady->FindIt(1);
    d.releases->Add();
    if (d.releases->query->RecordCount() == 1) SayOpen();
  });
  script.Then([](TForm& f) {
    auto& r = dynamic_cast<TfrmEZarybnovanieRevirPridaj&>(f);
    MakeActive(f);
    r.eDBRevir->FindIt(20);
    TypeInto(r.eDBMnozstvo, QStringLiteral("3"));
    Press(f, Qt::Key_F12);
  });
  OpenAddDialogUntilKilled([] { return std::make_unique<TfrmEZarybnovanieZdroj>(nullptr, 2026); }, script);
}

class AbandonedPermitRowsTest : public PermitPaymentTest<TfrmEPovolenky> {
protected:
  void SetUp() override {
    PermitPaymentTest::SetUp();
    RegisterPermitsForms();
    Sql("insert into c_druhy_ryb (jedin,nazov,druh,skratka,typ,cena,cislo) values (1,'Kapor násada','kapor','K',2,"
        "3.5,0)");
    Sql("insert into c_zdroje_uhrad (jedin,nazov,do_vykazu_rady) values (1,'Rada',1)");
  }
  // How many rows each table named holds, as "table count" joined by ", ".
  QString Counts(const QStringList& tables) const {
    QStringList counts;
    for (const QString& table : tables)
      counts << QStringLiteral("%1 %2").arg(table).arg(
          Column(QStringLiteral("select count(*) from %1").arg(table)).value(0).toInt());
    return counts.join(QStringLiteral(", "));
  }
  const QStringList kPaymentTables{QStringLiteral("e_povolenky"), QStringLiteral("e_povolenky2"),
                                   QStringLiteral("e_ceniny"), QStringLiteral("e_pokladna")};
  const QStringList kStockingTables{QStringLiteral("e_zarybnovanie_zdroj"), QStringLiteral("e_zarybnovanie_revir")};
};

TEST_F(AbandonedPermitRowsTest, APaymentCutOffWithTwoItemsLeavesNothingAfterTheNextStart) {
  ASSERT_TRUE(KillWithAddDialogOpen(*db, QStringLiteral("AbandonedRowsHelper.DISABLED_OpenAddDialog"),
                                    QStringLiteral("payment")));
  ASSERT_EQ(Counts(kPaymentTables), QStringLiteral("e_povolenky 1, e_povolenky2 2, e_ceniny 2, e_pokladna 2"))
      << "the payment, its items, their stock issues and cash-book incomes";
  EXPECT_EQ(DeleteAbandonedRows(*db), 1);
  EXPECT_EQ(Counts(kPaymentTables), QStringLiteral("e_povolenky 0, e_povolenky2 0, e_ceniny 0, e_pokladna 0"));
  // The number the payment took is free again.
  EXPECT_EQ(Column(QStringLiteral("select %1 from rdb$database").arg(NextPaymentNumberExpression(0)),
                   {{QStringLiteral("ROK"), 2026}}),
            QVariantList{1});
}

TEST_F(AbandonedPermitRowsTest, AStockingPurchaseCutOffWithAReleaseLeavesNothingAfterTheNextStart) {
  ASSERT_TRUE(KillWithAddDialogOpen(*db, QStringLiteral("AbandonedRowsHelper.DISABLED_OpenAddDialog"),
                                    QStringLiteral("stocking")));
  ASSERT_EQ(Counts(kStockingTables), QStringLiteral("e_zarybnovanie_zdroj 1, e_zarybnovanie_revir 1"));
  EXPECT_EQ(DeleteAbandonedRows(*db), 1);
  EXPECT_EQ(Counts(kStockingTables), QStringLiteral("e_zarybnovanie_zdroj 0, e_zarybnovanie_revir 0"));
}

} // namespace
