// The rows add dialogs leave behind when their program ends abruptly, on a
// fresh embedded database with several attachments, each a workstation: a
// row goes only when no dialog holds it open, whoever cleans up.
#include "forms/AbandonedRows.h"
#include "db/UncommittedHold.h"
#include "tests/app/AdminTestSupport.h"
#include "tests/support/SqlTestRoutines.h"

namespace {

class AbandonedRowsTest : public AdminTest {
protected:
  void SetUp() override {
    AdminTest::SetUp();
    RegisterAbandonedRows(QStringLiteral("c_clenov"), QStringLiteral("priezvisko is null and meno is null"));
  }
  // A workstation on the same database, logged in as `login`.
  std::unique_ptr<TIBDatabase> Workstation(const QString& login) const {
    auto workstation = std::make_unique<TIBDatabase>();
    workstation->SetDatabaseName(fresh->Path());
    workstation->SetUserName(login);
    workstation->Open();
    return workstation;
  }
  // A member row as an add dialog writes it when it opens, or as a save leaves it.
  void AddMember(int key, const char* surname = nullptr) {
    Exec(QStringLiteral("insert into c_clenov (jedin, priezvisko) values (:J, :P)"),
         {{QStringLiteral("J"), key},
          {QStringLiteral("P"), surname ? QVariant(QString::fromUtf8(surname)) : QVariant()}});
  }
  QString Members() {
    return Scalar(QStringLiteral("select list(jedin) from (select jedin from c_clenov order by jedin)")).toString();
  }
};

TEST_F(AbandonedRowsTest, ARowStaysWhileADialogHoldsItOpenWhoeverCleansUp) {
  AddMember(1);
  AddMember(2);
  AddMember(3, "Novák");
  // Workstation A's add dialog holds its row open.
  std::unique_ptr<TIBDatabase> a = Workstation(QStringLiteral("SYSDBA"));
  std::unique_ptr<TUncommittedHold> open = HoldOpenRow(*a, QStringLiteral("C_CLENOV"), 1);
  // B logs in as a user who sees none of A's attachments.
  Exec(QStringLiteral("grant all on c_clenov to PRACOVNIK"));
  std::unique_ptr<TIBDatabase> b = Workstation(QStringLiteral("PRACOVNIK"));
  ASSERT_FALSE(b->OtherAttachments().AllSeen);
  EXPECT_EQ(DeleteAbandonedRows(*b), 1);
  EXPECT_EQ(Members(), QStringLiteral("1,3"));
  // A's dialog closed: its row is no leftover then.
  open.reset();
  EXPECT_EQ(DeleteAbandonedRows(*b), 1);
  EXPECT_EQ(Members(), QStringLiteral("3"));

  // A program that ends abruptly lets go of what its dialog held: its
  // connection ends, and the server rolls the hold back.
  AddMember(4);
  open = HoldOpenRow(*a, QStringLiteral("c_clenov"), 4);
  EXPECT_EQ(DeleteAbandonedRows(*b), 0);
  a->Close();
  EXPECT_EQ(DeleteAbandonedRows(*b), 1);
  EXPECT_EQ(Members(), QStringLiteral("3"));
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from temp_rozpracovane")).toInt(), 0) << "no hold was ever kept";
}

TEST_F(AbandonedRowsTest, ARowTheDatabaseKeepsStaysAndTheOthersGo) {
  AddMember(1);
  AddMember(2);
  // Work duty saved for the new member from its card: the database refuses to delete the member.
  Exec(QStringLiteral("insert into e_brigady (jedin, rok, c_clenov, hodiny) values (1, 2026, 1, 4)"));
  // A login without rights on the members deletes nothing and is refused nothing either.
  EXPECT_EQ(DeleteAbandonedRows(*Workstation(QStringLiteral("PRACOVNIK"))), 0);
  EXPECT_EQ(Members(), QStringLiteral("1,2"));
  EXPECT_EQ(DeleteAbandonedRows(*db), 1);
  EXPECT_EQ(Members(), QStringLiteral("1"));
}

} // namespace
