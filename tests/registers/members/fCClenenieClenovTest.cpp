/*
 * Drives the member groups register by keyboard. The list form is shown, keys are clicked into its
 * grid, and the add or edit dialog it opens modally is played by a script step queued before the
 * key that opens it. Each test checks the list's rows and current row through the form's query,
 * the table through a select ordered by jedin, and shown messages through Messages(); Answer()
 * sets the replies to questions beforehand. A second suite opens the same list as a picker behind
 * a combo box through the form registry.
 */
#include "registers/members/fCClenenieClenov.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/IBEdit.h"
#include "forms/FormRegistry.h"
#include "forms/ToolBar.h"
#include "registers/common/Picker.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MembersForms.h"
#include "registers/members/fCClenenieClenovPridaj.h"
#include "tests/registers/common/RegisterTestSupport.h"

namespace {

class MemberGroupsTest : public RegisterTest {
protected:
  // A fresh list form for each test, for the program's year.
  void SetUp() override {
    RegisterTest::SetUp();
    form = std::make_unique<TfrmCClenenieClenov>(nullptr, ProgramSettings.Rok);
  }
  // The form is destroyed before the base TearDown runs.
  void TearDown() override {
    form.reset();
    RegisterTest::TearDown();
  }
  void Open() {
    ShowActive(*form);
    form->list.gr1->setFocus();
  }
  // Keys come from the table's generator, so Stored(), ordered by jedin, lists the names in
  // insertion order.
  void Insert(const QString& name) {
    Exec(QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),:N)"),
         {{QStringLiteral("N"), name}});
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form->list.gr1, Qt::Key(key), modifiers);
  }
  // The names of the list in its order, and the current one.
  QStringList Listed() const {
    // Reads every row the query holds, taking NAZOV by its field index.
    QStringList names;
    TIBQuery& q = *form->list.ib1;
    for (int row = 0; row < q.RecordCount(); ++row)
      names.append(q.ValueAt(row, q.FieldByName(QStringLiteral("NAZOV")).Index()).toString());
    return names;
  }
  QString Current() const { return form->list.ib1->FieldByName(QStringLiteral("NAZOV")).AsString(); }
  QVariantList Stored() const { return Column(QStringLiteral("select nazov from c_clenenie_clenov order by jedin")); }
  static TfrmCClenenieClenovPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmCClenenieClenovPridaj&>(f); }
  // The dialog's action: types the name into the emptied edit and presses the key.
  std::function<void(TForm&)> Enter(const QString& name, int key) {
    // The edit is cleared first, so a name loaded by an edit dialog is replaced rather than added
    // to.
    return [name, key](TForm& f) {
      TIBEdit* edit = Dialog(f).eDBNazov;
      edit->setFocus();
      edit->clear();
      TypeText(edit, name);
      Press(f, key);
    };
  }

  std::unique_ptr<TfrmCClenenieClenov> form;
};

TEST_F(MemberGroupsTest, AddKeysSaveTheRowAndTheListStandsOnIt) {
  Insert(QStringLiteral("Mládež"));
  Open();
  // P and F2 both add. The name contains the key's code, so the second pass does not meet the
  // duplicate check.
  for (int key : {int(Qt::Key_P), int(Qt::Key_F2)}) {
    const QString name = QStringLiteral("Skupina %1").arg(key);
    QString caption, focused;
    script.Then([&](TForm& f) {
      caption = f.Caption();
      focused = f.focusWidget() ? f.focusWidget()->objectName() : QString();
      Enter(name, Qt::Key_F12)(f);
    });
    Key(key);
    EXPECT_EQ(caption, QStringLiteral("Pridanie členenia členov"));
    EXPECT_EQ(focused, QStringLiteral("eDBNazov"));
    EXPECT_TRUE(Stored().contains(name));
    EXPECT_EQ(Current(), name);
  }
}

// F11 saves and shows the dialog again for the next pass. In that pass SENIORI is refused with
// #1004, as the check ignores case, and the dialog stays open; Juniori is then saved with F12.
TEST_F(MemberGroupsTest, SaveAndContinueAddsEachPassAndStillRefusesTheNameJustSaved) {
  Open();
  script.Then(Enter(QStringLiteral("Seniori"), Qt::Key_F11));
  bool stayedOpen = false;
  QString refusal;
  script.Then([&](TForm& f) {
    Enter(QStringLiteral("SENIORI"), Qt::Key_F12)(f);
    stayedOpen = f.isVisible();
    refusal = Messages().value(0);
    Enter(QStringLiteral("Juniori"), Qt::Key_F12)(f);
  });
  Key(Qt::Key_P);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(refusal.contains(QStringLiteral("#1004"))) << refusal.toStdString();
  EXPECT_EQ(Stored(), QVariantList({QStringLiteral("Seniori"), QStringLiteral("Juniori")}));
  EXPECT_EQ(Current(), QStringLiteral("Juniori"));
}

TEST_F(MemberGroupsTest, DialogRefusesEmptyAndDuplicateNamesAndCancelWritesNothing) {
  Insert(QStringLiteral("Ženy"));
  Open();
  const struct {
    QString name;
    int key;
    QString message; // empty: no message
  } cases[] = {
      {QString(), Qt::Key_F12, QStringLiteral("#1001")},
      {QStringLiteral("žENY"), Qt::Key_F12, QStringLiteral("#1004")},
      {QStringLiteral("Ženy"), Qt::Key_F11, QStringLiteral("#1004")},
      {QStringLiteral("Nová"), Qt::Key_Escape, QString()},
  };
  for (const auto& c : cases) {
    Answer();
    int shownAfter = -1;
    script.Then([&](TForm& f) {
      Enter(c.name, c.key)(f);
      // Stored as 0 or 1 to compare with the expectation. A refused name leaves the dialog open,
      // and Escape then closes it without saving.
      shownAfter = f.isVisible();
      if (f.isVisible()) Press(f, Qt::Key_Escape);
    });
    Key(Qt::Key_P);
    // An empty name gives #1001. A name differing only in case gives #1004 with both F12 and F11.
    // Escape closes with no message, and the table keeps only Ženy.
    EXPECT_EQ(shownAfter, c.message.isEmpty() ? 0 : 1) << c.name.toStdString();
    EXPECT_EQ(Messages().size(), c.message.isEmpty() ? 0 : 1);
    if (!c.message.isEmpty()) {
      EXPECT_TRUE(Messages().value(0).contains(c.message)) << c.name.toStdString();
    }
    EXPECT_EQ(Stored(), QVariantList{QStringLiteral("Ženy")});
  }
}

TEST_F(MemberGroupsTest, EditKeysLoadTheRowAndKeepItsOwnNameValid) {
  Insert(QStringLiteral("Deti"));
  Insert(QStringLiteral("Dospelí"));
  Open();
  for (int key : {int(Qt::Key_O), int(Qt::Key_F4)}) {
    // Puts the list on Deti, the first inserted row, before each edit key.
    form->list.LocateKey(1);
    QString caption, loaded;
    script.Then([&](TForm& f) {
      caption = f.Caption();
      loaded = Dialog(f).eDBNazov->text();
      Press(f, Qt::Key_F12); // unchanged: its own name is no duplicate
    });
    Key(key);
    EXPECT_EQ(caption, QStringLiteral("Oprava členenia členov"));
    EXPECT_EQ(loaded, QStringLiteral("Deti"));
  }
  script.Then(Enter(QStringLiteral("Deti a mládež"), Qt::Key_F12));
  // Return in the list also opens the edit dialog, here for Deti.
  Key(Qt::Key_Return);
  EXPECT_EQ(Stored(), QVariantList({QStringLiteral("Deti a mládež"), QStringLiteral("Dospelí")}));
  EXPECT_EQ(Current(), QStringLiteral("Deti a mládež"));
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(MemberGroupsTest, SaveAndContinueInEditWalksDownAndStopsAfterTheLastRow) {
  for (const char* name : {"A", "B", "C"})
    Insert(QString::fromLatin1(name));
  Open();
  // Starts on B. The first F11 saves B2 and moves the dialog to C; the second saves C2, finds no
  // row after it, and the loop ends with A unchanged.
  form->list.LocateKey(2);
  for (const char* name : {"B2", "C2"})
    script.Then(Enter(QString::fromLatin1(name), Qt::Key_F11));
  Key(Qt::Key_O);
  EXPECT_EQ(Stored(), QVariantList({QStringLiteral("A"), QStringLiteral("B2"), QStringLiteral("C2")}));
  EXPECT_EQ(Current(), QStringLiteral("C2"));
}

TEST_F(MemberGroupsTest, EditOfARowDeletedMeanwhileShows1012AndEndsTheLoop) {
  Insert(QStringLiteral("Preč"));
  Open();
  // Deleted after the list loaded, so the list still stands on the row the edit key opens.
  Exec(QStringLiteral("delete from c_clenenie_clenov"));
  // The dialog posted its own close: it ends the modal loop by itself.
  script.Then([](TForm& f) { ExpectClosesItself(f); });
  Key(Qt::Key_O);
  EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("#1012")));
  EXPECT_TRUE(Listed().isEmpty());
}

TEST_F(MemberGroupsTest, DeleteAsksAndRemovesTheCurrentRowOrTheMarkedRows) {
  const struct {
    int key;
    int answer;
    int marks; // rows marked with Insert from the first row
    QStringList left;
  } cases[] = {
      {Qt::Key_Delete, mrNo, 0, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
      {Qt::Key_Delete, mrYes, 0, {QStringLiteral("B"), QStringLiteral("C")}},
      {Qt::Key_F8, mrYes, 2, {QStringLiteral("C")}},
      {Qt::Key_F8, mrNo, 2, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
  };
  for (const auto& c : cases) {
    Exec(QStringLiteral("delete from c_clenenie_clenov"));
    for (const char* name : {"A", "B", "C"})
      Insert(QString::fromLatin1(name));
    // A new form for each case, so its marks and rows come from the freshly inserted A, B and C.
    form = std::make_unique<TfrmCClenenieClenov>(nullptr, ProgramSettings.Rok);
    Open();
    for (int i = 0; i < c.marks; ++i)
      Key(Qt::Key_Insert);
    // Back on A, so Delete without marks removes A.
    form->list.ib1->First();
    Answer({c.answer});
    Key(c.key);
    // One question for each case, its words chosen by whether rows are marked. mrNo keeps all
    // three rows.
    EXPECT_EQ(Messages(), QStringList(c.marks ? QStringLiteral("Naozaj vymazať všetky označené záznamy?")
                                              : QStringLiteral("Naozaj vymazať označený záznam?")));
    EXPECT_EQ(Listed(), c.left);
    QStringList stored;
    for (const QVariant& v : Stored())
      stored.append(v.toString());
    EXPECT_EQ(stored, c.left);
    EXPECT_FALSE(form->list.gr1->OznacNaCerveno());
  }
}

TEST_F(MemberGroupsTest, RefreshKeepsTheCurrentRowAndADirectionKeyTurnsTheOrder) {
  for (const char* name : {"B", "D"})
    Insert(QString::fromLatin1(name));
  Open();
  EXPECT_EQ(Current(), QStringLiteral("B")); // the first refresh shows the first row
  // Down moves to D. After R the inserted A comes first, and the current row stays D.
  Key(Qt::Key_Down);
  Insert(QStringLiteral("A"));
  Key(Qt::Key_R);
  EXPECT_EQ(Listed(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
  EXPECT_EQ(Current(), QStringLiteral("D"));
  EXPECT_EQ(form->list.Smer, TSortDirection::Unchosen);
  // Each A press turns the order: from Unchosen it goes to Descending, then alternates. The
  // current row stays D each time.
  const struct {
    TSortDirection smer;
    QStringList order;
  } presses[] = {
      {TSortDirection::Descending, {QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("A")}},
      {TSortDirection::Ascending, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}},
      {TSortDirection::Descending, {QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("A")}},
  };
  for (const auto& p : presses) {
    Key(Qt::Key_A);
    EXPECT_EQ(form->list.Smer, p.smer);
    EXPECT_EQ(Listed(), p.order);
    EXPECT_EQ(Current(), QStringLiteral("D"));
  }
}

TEST_F(MemberGroupsTest, OnlyMarkedKeysShowTheMarkedRowsOrSayNothingIsMarked) {
  for (const char* name : {"A", "B", "C"})
    Insert(QString::fromLatin1(name));
  Open();
  TToolButton* button = form->list.btnOznacene;
  // Keypad * with nothing marked only shows a message; the button stays up and the list keeps all
  // rows.
  Key(Qt::Key_Asterisk, Qt::KeypadModifier);
  EXPECT_EQ(Messages(), QStringList(QStringLiteral("Nie je označený žiadny záznam!")));
  EXPECT_FALSE(button->Down());
  EXPECT_EQ(button->ImageIndex(), 7);
  EXPECT_EQ(Listed().size(), 3);

  Key(Qt::Key_Down);
  Key(Qt::Key_Insert); // B
  Key(Qt::Key_Insert); // C
  // Keypad / shows only the marked rows B and C and presses the button down.
  Key(Qt::Key_Slash, Qt::KeypadModifier);
  EXPECT_TRUE(button->Down());
  EXPECT_EQ(button->ImageIndex(), 8);
  EXPECT_EQ(Listed(), QStringList({QStringLiteral("B"), QStringLiteral("C")}));

  // With rows marked, Delete removes the marked B and C. No marks are left, so the list shows A
  // again.
  Answer({mrYes});
  Key(Qt::Key_Delete);
  EXPECT_FALSE(button->Down()); // nothing marked is left: the button is released
  EXPECT_EQ(Listed(), QStringList({QStringLiteral("A")}));
}

TEST_F(MemberGroupsTest, PickerReturnsTheChosenKeyAndEscClosesWithoutOne) {
  for (const char* name : {"A", "B"})
    Insert(QString::fromLatin1(name));
  // Tag 1 makes the form a picker: Return chooses the current row and closes with mrOk.
  form->SetTag(1);
  // The query is refreshed by hand, as the form is not shown through Open().
  form->list.btnRefreshClick();
  script.Then([this](TForm&) {
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  // Down from A lands on B, whose key is 2.
  EXPECT_EQ(form->list.ib1->FieldByName(QStringLiteral("JEDIN")).AsInteger(), 2);

  script.Then([](TForm& f) { Press(f, Qt::Key_Escape); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(MemberGroupsTest, PickerOverAnEmptyListDoesNotCloseOnEnter) {
  form->SetTag(1);
  form->list.btnRefreshClick();
  bool openAfterEnter = false;
  script.Then([&](TForm& f) {
    // With no rows, Return chooses nothing and the picker stays open.
    Key(Qt::Key_Return);
    openAfterEnter = f.isVisible();
    Press(f, Qt::Key_Escape);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_TRUE(openAfterEnter);
}

} // namespace

namespace {

class GroupPickerTest : public RegisterTest {};

TEST_F(GroupPickerTest, ComboTakesTheRowChosenInTheRegisteredList) {
  RegisterMembersForms();
  for (const char* name : {"A", "B"})
    Exec(QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),:N)"),
         {{QStringLiteral("N"), QString::fromLatin1(name)}});
  TForm dialog;
  auto* combo = new TIBComboBox(&dialog);
  combo->SetDatabase(db.get());
  combo->SetSource(MemberGroups());
  combo->SetSAutoAppend(true);
  auto* button = new TSpeedButton(&dialog);
  // The combo starts on key 1, A, and the list opens on that row.
  combo->FindIt(1);
  const struct {
    int key; // pressed in the list after it opened; 0: the picker button is hidden
    bool chosen;
    int inCombo;
  } cases[] = {{Qt::Key_Escape, false, 1}, {Qt::Key_Return, true, 2}, {0, false, 2}};
  for (const auto& c : cases) {
    button->setHidden(c.key == 0);
    int openedOn = 0;
    if (c.key)
      script.Then([&](TForm& f) {
        TListPattern* list = TListPattern::Of(&f);
        openedOn = list->ib1->FieldByName(QStringLiteral("jedin")).AsInteger();
        QTest::keyClick(list->gr1, Qt::Key_Down);
        QTest::keyClick(list->gr1, Qt::Key(c.key));
      });
    EXPECT_EQ(PickFromList(*combo, "TfrmCClenenieClenov", button), c.chosen);
    if (c.key) {
      EXPECT_EQ(openedOn, 1);
    } // positioned on the combo's key
    EXPECT_EQ(combo->GetKeyValue().toInt(), c.inCombo);
  }
  // Removes the registration the test's picker used.
  FormRegistry::Unregister("TfrmCClenenieClenov");
}

} // namespace
