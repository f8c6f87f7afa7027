// A program killed while an invoice is being added leaves the invoice row
// its dialog wrote as it opened and the item entered under it; the next
// start's clean-up leaves nothing of them.
#include "forms/AbandonedRows.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "registers/accounting/AccountingForms.h"
#include "registers/accounting/fEFaktury.h"
#include "registers/accounting/fEFakturyPolozkyPridaj.h"
#include "registers/accounting/fEFakturyPridaj.h"
#include "registers/common/ChildGrid.h"
#include "tests/registers/accounting/AccountingTestSupport.h"
#include "tests/registers/common/KilledAddDialog.h"

namespace {

// The program to be killed: an issued invoice with one item, said so once
// both are written; then it waits.
TEST(AbandonedRowsHelper, DISABLED_OpenAddDialog) {
  RegisterAccountingForms();
  TModalScript script;
  script.Then([](TForm& f) {
    auto& d = dynamic_cast<TfrmEFakturyPridaj&>(f);
    MakeActive(f);
    d.items->Add();
    if (d.items->query->RecordCount() == 1) SayOpen();
  });
  script.Then([](TForm& f) {
    auto& d = dynamic_cast<TfrmEFakturyPolozkyPridaj&>(f);
    MakeActive(f);
    TypeInto(d.eDBNazov, QStringLiteral("Vstupenka"));
    TypeInto(d.eDBMJ, QStringLiteral("ks"));
    TypeInto(d.eDBMJZaklad, QStringLiteral("5"));
    TypeInto(d.eDBMnozstvo, QStringLiteral("2"));
    Press(f, Qt::Key_F12);
  });
  OpenAddDialogUntilKilled([] { return std::make_unique<TfrmEFaktury>(nullptr, 2026, 11, 19); }, script);
}

class AbandonedInvoiceTest : public AccountingTest {
protected:
  void SetUp() override {
    AccountingTest::SetUp();
    RegisterAccountingForms();
    AddKind(2026, QStringLiteral("FV"), QStringLiteral("Faktúry vystavené"), 11);
  }
  QString Counts() const {
    return Rows(QStringLiteral("select (select count(*) from e_faktury), (select count(*) from e_faktury_polozky) "
                               "from rdb$database"))
        .value(0);
  }
};

TEST_F(AbandonedInvoiceTest, AnInvoiceCutOffWithAnItemLeavesNothingAfterTheNextStart) {
  ASSERT_TRUE(KillWithAddDialogOpen(*db, QStringLiteral("AbandonedRowsHelper.DISABLED_OpenAddDialog"), QString()));
  ASSERT_EQ(Counts(), QStringLiteral("1/1")) << "the invoice and its item";
  EXPECT_EQ(DeleteAbandonedRows(*db), 1);
  EXPECT_EQ(Counts(), QStringLiteral("0/0"));
}

} // namespace
