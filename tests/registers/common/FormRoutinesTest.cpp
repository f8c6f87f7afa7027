/*
 * Checks the shared form routines: the required-input check, the read-only mode of a dialog, the
 * standard toolbar hints, and the selection sets kept in temp_spracuj. The selection tests open a
 * second connection and switch the main database to it with SetMainDatabase, so that
 * TempSpracujAdd, TempSpracujClear and TempSpracujStoreGrid act as that connection; each test then
 * switches back to db before checking. SetOf reads back what one connection stored under one tag.
 */
#include "controls/IBCheckBox.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBTime.h"
#include "controls/QPLBtn.h"
#include "core/ui/ImageList.h"
#include "forms/ToolBar.h"
#include "forms/ToolBarHints.h"
#include "registers/common/DialogInputs.h"
#include "registers/common/SelectionSets.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/registers/common/TestRegisters.h"
#include <QtWidgets/QVBoxLayout>

namespace {

// Adds to the register fixture a way to read the selection sets straight from the table, whichever
// connection wrote them.
class FormRoutinesTest : public RegisterTest {
protected:
  // Returns the keys stored under `tag` by the connection `connection`, ordered by the row's
  // jedin; the grid and print tests compare this order with the order in which rows were marked or
  // added.
  QList<int> SetOf(qint64 connection, const QString& tag) const {
    QList<int> keys;
    for (const QVariant& v :
         Column(QStringLiteral("select cislo from temp_spracuj where connection_id=:C and zaradenie=:T order by jedin"),
                {{QStringLiteral("C"), connection}, {QStringLiteral("T"), tag}}))
      keys.append(v.toInt());
    return keys;
  }
};

// The three ways the required control is put before the check; only Visible, which is also
// enabled, is expected to fail.
enum class State { Visible, Hidden, Disabled };

TEST_F(FormRoutinesTest, RequiredCheckRunsOnlyOnControlsThatCanTakeTheFocus) {
  const std::function<QWidget*(QWidget*)> makers[] = {
      [](QWidget* p) {
        auto* c = new TIBEdit(p);
        c->SetRequired(true);
        return c;
      },
      [](QWidget* p) {
        auto* c = new TIBDate(p);
        c->SetRequired(true);
        return c;
      },
      [](QWidget* p) {
        auto* c = new TIBTime(p);
        c->SetRequired(true);
        return c;
      },
  };
  for (const auto& make : makers) {
    for (State state : {State::Visible, State::Hidden, State::Disabled}) {
      Answer();
      TForm form;
      auto* layout = new QVBoxLayout(&form);
      auto* optional = new TIBEdit(&form);
      layout->addWidget(optional);
      // The optional edit comes first and is not required, so the control made here is the only
      // one that can fail.
      QWidget* failing = make(&form);
      layout->addWidget(failing);
      // Each state changes one property only: Hidden stays enabled and Disabled stays visible.
      failing->setVisible(state != State::Hidden);
      failing->setEnabled(state != State::Disabled);
      ShowActive(form);
      static_cast<QLineEdit*>(failing)->clear(); // date and time edits propose today and now
      const bool failed = CheckRequiredInputs(form);
      // A hidden or disabled required control cannot take the focus, so it neither fails nor shows
      // a message; a visible one gives one message and gets the focus.
      EXPECT_EQ(failed, state == State::Visible) << failing->metaObject()->className() << " state " << int(state);
      EXPECT_EQ(Messages().size(), state == State::Visible ? 1 : 0) << failing->metaObject()->className();
      if (failed) {
        EXPECT_EQ(form.focusWidget(), failing) << failing->metaObject()->className();
      }
    }
  }
}

TEST_F(FormRoutinesTest, ReadOnlyModeLeavesOnlyTheDialogsOwnButtons) {
  TForm form;
  auto* edit = new TIBEdit(&form);
  auto* check = new TIBCheckBox(&form);
  auto* picker = new TSpeedButton(&form);
  // The expected state of each named button after SetFormReadOnly: btnDalsi and btnZapis keep
  // working, btnNezapis stays enabled but is hidden, and btnTlacDoklad is disabled.
  const struct {
    const char* name;
    bool enabled, hidden;
  } buttons[] = {{"btnDalsi", true, false},
                 {"btnZapis", true, false},
                 {"btnNezapis", true, true},
                 {"btnTlacDoklad", false, false}};
  QList<TQPLBtn*> made;
  for (const auto& b : buttons) {
    made.append(new TQPLBtn(QString::fromLatin1(b.name), &form));
    made.last()->setObjectName(QString::fromLatin1(b.name));
  }
  SetFormReadOnly(form);
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_FALSE(check->isEnabled());
  EXPECT_TRUE(picker->isHidden());
  for (int i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i]->isEnabled(), buttons[i].enabled) << buttons[i].name;
    EXPECT_EQ(made[i]->isHidden(), buttons[i].hidden) << buttons[i].name;
  }
}

TEST_F(FormRoutinesTest, StandardHintsFillOnlyBlankHintsOfTheMainWindowsLists) {
  TImageList il16(16, 16), il32(32, 32), other(32, 32);
  SetImageLists(&il16, &il32);
  // Walks the hint rules: an empty or whitespace-only hint ("  ") gets the standard one, a hint of
  // its own is kept, image 19 of the 32-pixel list has no standard hint, the 16-pixel list has its
  // own hint for image 8, and a list that is not one of the registered two gets no hints.
  const struct {
    TImageList* list;
    int image;
    QString own, expected;
  } cases[] = {
      {&il32, 0, QString(), QStringLiteral("Pridanie záznamu (P,F2)")},
      {&il32, 8, QStringLiteral("  "),
       QStringLiteral(
           "Zobraz len označené záznamy alebo zobraz všetky záznamy (neber do úvahy označenie záznamu) (/,*)")},
      {&il32, 3, QStringLiteral("Tlač zoznamu"), QStringLiteral("Tlač zoznamu")},
      {&il32, 19, QString(), QString()},
      {&il16, 5, QString(), QStringLiteral("Pridanie záznamu (P,F2)")},
      {&il16, 8, QString(), QStringLiteral("Vykonaj")},
      {&other, 0, QString(), QString()},
  };
  for (const auto& c : cases) {
    TToolBar bar;
    bar.SetImages(c.list);
    TToolButton* button = bar.AddButton(QStringLiteral("btn"), c.image);
    button->SetHint(c.own);
    SetDefaultToolbarHints(bar);
    // Where no standard hint exists and the button has its own, that one is kept; for image 3 the
    // own hint "Tlač zoznamu" is also what is expected.
    EXPECT_EQ(button->Hint(), c.expected.isEmpty() && !c.own.isEmpty() ? c.own : c.expected) << c.image;
    EXPECT_EQ(bar.ShowHint(), c.list != &other);
  }
  // The lists are locals of this test, so the registration is undone before they go out of scope.
  SetImageLists(nullptr, nullptr);
}

TEST_F(FormRoutinesTest, SelectionSetsBelongToTheirConnection) {
  const QString tag = QStringLiteral("DBD05A9C-3FA7-4662");
  std::unique_ptr<TIBDatabase> second = fresh->Connect();
  EXPECT_TRUE(TempSpracujAdd(1, tag));
  EXPECT_TRUE(TempSpracujAdd(2, tag));
  SetMainDatabase(second.get());
  // Clearing as the second connection removes only its own rows, which are none yet, so keys 1 and
  // 2 of db stay.
  EXPECT_TRUE(TempSpracujClear(tag)); // its own rows only
  EXPECT_TRUE(TempSpracujAdd(3, tag));
  SetMainDatabase(db.get());
  EXPECT_EQ(SetOf(db->ConnectionId(), tag), QList<int>({1, 2}));
  EXPECT_EQ(SetOf(second->ConnectionId(), tag), QList<int>{3});
  // Clearing as db leaves the second connection's key 3 in place.
  EXPECT_TRUE(TempSpracujClear(tag));
  EXPECT_TRUE(SetOf(db->ConnectionId(), tag).isEmpty());
  EXPECT_EQ(SetOf(second->ConnectionId(), tag), QList<int>{3});
  second->Close();
}

TEST_F(FormRoutinesTest, StoringAGridTakesMarkedRowsElseAllRowsOrTheCurrentOne) {
  const QString tag = QStringLiteral("3717F74E-DEE6-476B");
  // The cases expect the three groups to get keys 1, 2 and 3 in this order.
  for (const char* name : {"A", "B", "C"})
    Exec(QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),:N)"),
         {{QStringLiteral("N"), QString::fromLatin1(name)}});
  const struct {
    QList<int> marks; // rows (0-based) marked in this order
    bool allRows;
    int current;
    QString prefix; // filter
    QList<int> stored;
  } cases[] = {
      {{}, true, 1, QString(), {1, 2, 3}},
      {{}, false, 1, QString(), {2}},
      {{2, 0}, false, 1, QString(), {3, 1}},
      {{}, false, 0, QStringLiteral("X"), {}},
  };
  for (const auto& c : cases) {
    // Key 99 appears in no expected result, so storing a grid must first drop the earlier
    // selection under the tag.
    TempSpracujAdd(99, tag); // an earlier selection
    TfrmTestGroups form(nullptr, 2026);
    form.list.btnFilterClick(&form);
    form.eFilter->setText(c.prefix);
    form.list.btnRefreshClick();
    for (int row : c.marks) {
      // SetRecNo counts from 1 and the case rows from 0.
      form.list.ib1->SetRecNo(row + 1);
      form.list.gr1->CheckRow();
    }
    // An empty list has no row to make current.
    if (!form.list.ib1->IsEmpty()) form.list.ib1->SetRecNo(c.current + 1);
    EXPECT_TRUE(TempSpracujStoreGrid(*form.list.gr1, tag, c.allRows));
    EXPECT_EQ(SetOf(db->ConnectionId(), tag), c.stored);
  }
}

// A print's select over a selection set takes the rows stored under its tag
// by its own connection only, in the order they were stored, with the joins
// and conditions the print adds; a table may be joined on another column
// than its key.
TEST_F(FormRoutinesTest, APrintOverASelectionTakesOnlyTheRowsOfItsTagAndConnection) {
  const QString tag = QStringLiteral("9803459A-2FEB-4FBA"), other = QStringLiteral("1EEBCC06-AE91-4C0D");
  QMap<QString, int> keys;
  for (const char* name : {"Dôchodci", "Juniori", "O'Neillovci", "Ženy"}) {
    const QString nazov = QString::fromUtf8(name);
    // The key is drawn from the generator before the insert so that the test knows each group's
    // key.
    keys[nazov] = Column(QStringLiteral("select gen_id(c_clenenie_clenov_id,1) from rdb$database")).value(0).toInt();
    Exec(QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (:J,:N)"),
         {{QStringLiteral("J"), keys[nazov]}, {QStringLiteral("N"), nazov}});
  }
  // A member whose skupina_1 points at O'Neillovci, for the case that joins c_clenov on skupina_1
  // rather than on its key.
  Exec(QStringLiteral("insert into c_clenov (jedin,priezvisko,skupina_1) values (gen_id(c_clenov_id,1),'Kráľ',:S)"),
       {{QStringLiteral("S"), keys[QStringLiteral("O'Neillovci")]}});
  // Stored out of alphabetical order, so that a result in storing order can be told apart from a
  // sorted one.
  for (const char* name : {"O'Neillovci", "Dôchodci", "Juniori"})
    ASSERT_TRUE(TempSpracujAdd(keys[QString::fromUtf8(name)], tag));
  ASSERT_TRUE(TempSpracujAdd(keys[QStringLiteral("Ženy")], other));
  std::unique_ptr<TIBDatabase> second = fresh->Connect();
  SetMainDatabase(second.get());
  // Same tag, other connection: this Ženy row must never appear in what db prints.
  ASSERT_TRUE(TempSpracujAdd(keys[QStringLiteral("Ženy")], tag));
  SetMainDatabase(db.get());

  const struct {
    const char* what;
    QString tag;
    QStringList select; // the print's columns, its from clause and the rest
    QVariantList printed;
  } cases[] = {
      {"the tag's rows in their order",
       tag,
       QStringList{QStringLiteral("select a.nazov")} << FromSelectionSet(QStringLiteral("c_clenenie_clenov"))
                                                     << QStringLiteral("order by x.jedin"),
       {QStringLiteral("O'Neillovci"), QStringLiteral("Dôchodci"), QStringLiteral("Juniori")}},
      {"another tag's rows",
       other,
       QStringList{QStringLiteral("select a.nazov")} << FromSelectionSet(QStringLiteral("c_clenenie_clenov"))
                                                     << QStringLiteral("order by x.jedin"),
       {QStringLiteral("Ženy")}},
      {"a tag with no rows",
       QStringLiteral("F58D66B0-7A38-41E2"),
       QStringList{QStringLiteral("select a.nazov")} << FromSelectionSet(QStringLiteral("c_clenenie_clenov")),
       {}},
      {"a join and a further condition",
       tag,
       QStringList{QStringLiteral("select b.nazov")}
           << FromSelectionSet(QStringLiteral("c_clenenie_clenov"),
                               {QStringLiteral("left join c_clenenie_clenov b on b.jedin=a.jedin")})
           << QStringLiteral("and b.nazov<>'Juniori'") << QStringLiteral("order by b.nazov"),
       {QStringLiteral("Dôchodci"), QStringLiteral("O'Neillovci")}},
      {"joined on another column",
       tag,
       QStringList{QStringLiteral("select m.priezvisko")}
           << FromSelectionSet(QStringLiteral("c_clenov"), {}, QStringLiteral("m"), QStringLiteral("skupina_1")),
       {QStringLiteral("Kráľ")}},
  };
  for (const auto& c : cases) {
    QVariantList printed;
    // The statement's lines are joined with newlines and the case's tag is bound as ZARADENIE.
    for (const QVariant& value : Column(c.select.join(QLatin1Char('\n')), {{QStringLiteral("ZARADENIE"), c.tag}}))
      if (!value.isNull()) printed.append(value.toString());
    EXPECT_EQ(printed, c.printed) << c.what;
  }
  second->Close();
}

} // namespace
