#pragma once
// Deleting a record that rows of another register refer to, through the
// register's list as the user does it: the refusal in words, nothing deleted.
#include "registers/common/ListForm.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include <functional>
#include <memory>
#include <vector>

// The key of the record each case refers to; a second record with the next
// key is referred to by nothing.
constexpr int kReferredKey = 9001;

struct TReferredRecordCase {
  const char* what;
  std::function<std::unique_ptr<TListForm>()> open;
  const char* table;             // the register's table
  std::vector<const char*> rows; // the two records, then the rows referring to the first
  const char* refusal;           // the whole message shown
};

inline void PrintTo(const TReferredRecordCase& c, std::ostream* os) { *os << c.what; }

class ReferredRecordDeleteTest : public RegisterTest {
protected:
  // Deletes the referred record with Delete in the list and Yes to the
  // question, then marks both records and deletes them with F8.
  void ExpectRefused(const TReferredRecordCase& c) {
    for (const char* sql : c.rows)
      Exec(QString::fromUtf8(sql));
    const QString refusal = QString::fromUtf8(c.refusal);
    const std::unique_ptr<TListForm> form = c.open();
    ShowActive(*form);
    TListPattern& list = form->list;
    ASSERT_TRUE(list.LocateKey(kReferredKey)) << "the record is not listed";
    Answer({mrYes});
    QTest::keyClick(list.gr1, Qt::Key_Delete);
    EXPECT_EQ(Messages(), QStringList({QStringLiteral("Naozaj vymazať označený záznam?"), refusal}));
    ASSERT_EQ(dialogs->Requests().size(), 2);
    EXPECT_EQ(dialogs->Requests()[1].Type, TMsgDlgType::Warning);
    EXPECT_EQ(Kept(c.table), 2);
    EXPECT_TRUE(list.LocateKey(kReferredKey)) << "the list lost the record";

    // One refused record among the marked keeps them all.
    for (const int key : {kReferredKey, kReferredKey + 1}) {
      ASSERT_TRUE(list.LocateKey(key));
      list.gr1->CheckRow();
    }
    Answer({mrYes});
    QTest::keyClick(list.gr1, Qt::Key_F8);
    EXPECT_EQ(Messages(), QStringList({QStringLiteral("Naozaj vymazať všetky označené záznamy?"), refusal}));
    EXPECT_EQ(Kept(c.table), 2);
  }

private:
  int Kept(const char* table) const {
    return Column(QStringLiteral("select count(*) from %1 where jedin in (%2,%3)")
                      .arg(QLatin1String(table))
                      .arg(kReferredKey)
                      .arg(kReferredKey + 1))
        .value(0)
        .toInt();
  }
};
