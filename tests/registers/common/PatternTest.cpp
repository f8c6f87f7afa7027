/*
 * Tests of the shared register pattern, run through small test registers: dialogs that fail or
 * skip a save, the placeholder row a new-record dialog holds while open, read-only dialogs, Alt
 * accelerators, Esc and Enter, the filter panel, deleting marked rows, printing, and what creating
 * a per-year list does to its caption and filter panel. Steps queued with script.Then act on a
 * form while its ShowModal runs, and ShowModal's result is checked once it returns. Answer
 * supplies the replies to questions the code asks, Messages returns the texts shown, and Exec,
 * Column and Stored write and read the test database directly.
 */
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/QPLBtn.h"
#include "forms/AppContext.h"
#include "forms/ToolBar.h"
#include "registers/common/DialogInputs.h"
#include "registers/common/ListDelete.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/registers/common/TestRegisters.h"

namespace {

class PatternTest : public RegisterTest {
protected:
  // Some tests install a print factory whose lambda captures a vector local to the test, so it is
  // removed here before that vector is gone.
  void TearDown() override {
    SetPrintFormFactory(nullptr);
    RegisterTest::TearDown();
  }
  // Keys come from the generator in insertion order; the delete test expects B1, inserted third
  // after A1 and A2, to have key 3.
  void Group(const QString& name) {
    Exec(QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),:N)"),
         {{QStringLiteral("N"), name}});
  }
  // Returns the first column of every row as text, in the order the query gives them.
  QStringList Stored(const QString& sql) const {
    QStringList texts;
    for (const QVariant& v : Column(sql))
      texts.append(v.toString());
    return texts;
  }
  // The groups list shown, every group marked, then filtered to the prefix.
  std::unique_ptr<TfrmTestGroups> MarkedAndFiltered(const QString& prefix, quint16 rok = ProgramSettings.Rok) {
    auto form = std::make_unique<TfrmTestGroups>(nullptr, rok);
    ShowActive(*form);
    form->list.gr1->setFocus();
    form->list.gr1->CheckAll();
    QTest::keyClick(form->list.gr1, Qt::Key_F);
    form->eFilter->setText(prefix);
    form->list.btnRefreshClick();
    return form;
  }
};

// A PD row for 2026 already exists, so typing PD again makes the save fail in the database; both
// F12 and F11 must leave the dialog open with the typed text and report error 2007 once.
TEST_F(PatternTest, DatabaseErrorOfASaveKeepsTheDialogOpenWithItsEntries) {
  Exec(QStringLiteral(
      "insert into c_druhy_dokladov (jedin,rok,skratka,typ) values (gen_id(c_druhy_dokladov_id,1),2026,'PD',1)"));
  for (int key : {int(Qt::Key_F12), int(Qt::Key_F11)}) {
    Answer();
    // A new dialog on each pass, so its failures list holds only that pass's error.
    TfrmTestKindPridaj dialog;
    dialog.SetTag(1);
    bool open = false;
    QString kept;
    script.Then([&](TForm& f) {
      dialog.eDBSkratka->setFocus();
      TypeText(dialog.eDBSkratka, QStringLiteral("PD"));
      Press(f, key);
      open = f.isVisible();
      kept = dialog.eDBSkratka->text();
      Press(f, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, QStringLiteral("PD"));
    EXPECT_EQ(dialog.failures, std::vector<int>{2007});
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().contains(QStringLiteral("#2007")));
    // Still only the first PD: the failed save stored nothing.
    EXPECT_EQ(Stored(QStringLiteral("select skratka from c_druhy_dokladov")), QStringList(QStringLiteral("PD")));
  }
}

// While a new-record dialog is open, exactly one row exists in c_clenov; every close without a
// save must remove it, and only OK leaves it, filled with the typed surname.
TEST_F(PatternTest, PlaceholderRowGoesOnEveryCloseThatDidNotSave) {
  const struct {
    const char* what;
    std::function<void(TfrmTestMemberPridaj&)> act;
    QStringList left; // surnames of the stored members
  } cases[] = {
      {"Esc", [](TfrmTestMemberPridaj& d) { Press(d, Qt::Key_Escape); }, {}},
      {"cancel button", [](TfrmTestMemberPridaj& d) { d.dlg.btnNezapis->click(); }, {}},
      {"refused save, then Esc",
       [](TfrmTestMemberPridaj& d) {
         Press(d, Qt::Key_F12); // empty surname: refused, the dialog stays
         Press(d, Qt::Key_Escape);
       },
       {}},
      {"OK",
       [](TfrmTestMemberPridaj& d) {
         d.eDBPriezvisko->setFocus();
         TypeText(d.eDBPriezvisko, QStringLiteral("Kováč"));
         Press(d, Qt::Key_F12);
       },
       {QStringLiteral("Kováč")}},
  };
  for (const auto& c : cases) {
    // Emptied on each case so that both the count while open and the rows left belong to that case
    // alone.
    Exec(QStringLiteral("delete from c_clenov"));
    Answer();
    TfrmTestMemberPridaj dialog;
    dialog.SetTag(1);
    int rowsWhileOpen = -1;
    script.Then([&](TForm&) {
      // Counted from inside the running dialog, before any key is pressed, so the single row is
      // the placeholder.
      rowsWhileOpen = int(Column(QStringLiteral("select jedin from c_clenov")).size());
      c.act(dialog);
    });
    dialog.ShowModal();
    EXPECT_EQ(rowsWhileOpen, 1) << c.what;
    EXPECT_EQ(Stored(QStringLiteral("select priezvisko from c_clenov")), c.left) << c.what;
  }
}

// Opened for key 7 with tag 2, then switched to tag 3 and made read-only while showing; with the
// Ďalší button hidden, F11 must leave the dialog open, and F12 closes it with mrOk without storing
// the text put in.
TEST_F(PatternTest, ReadOnlyDialogWritesNothingAndF11DoesNothingWithoutItsButton) {
  Exec(QStringLiteral("insert into c_druhy_dokladov (jedin,rok,skratka,typ) values (7,2026,'PD',1)"));
  TfrmTestKindPridaj dialog;
  dialog.Jedin = 7;
  dialog.SetTag(2);
  bool readOnly = false, cancelHidden = false, openAfterF11 = false;
  script.Then([&](TForm& f) {
    dialog.SetTag(3);
    SetFormReadOnly(dialog);
    dialog.dlg.btnDalsi->hide();
    readOnly = dialog.eDBSkratka->ReadOnly();
    cancelHidden = dialog.dlg.btnNezapis->isHidden();
    dialog.eDBSkratka->setText(QStringLiteral("XX"));
    Press(f, Qt::Key_F11);
    openAfterF11 = f.isVisible();
    Press(f, Qt::Key_F12);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(readOnly);
  EXPECT_TRUE(cancelHidden);
  EXPECT_TRUE(openAfterF11);
  EXPECT_EQ(Stored(QStringLiteral("select skratka from c_druhy_dokladov")), QStringList(QStringLiteral("PD")));
}

// "Ďalší" is pressed by Alt+D as a Slovak keyboard gives it, by Alt+Ď and by
// its caption's Alt+A, from inside a text field, and no letter is typed.
TEST_F(PatternTest, AltDPressesDalsiWithoutTypingALetter) {
  // Each case types a different abbreviation, so every pass stores its own row, which the last
  // check looks for.
  const struct {
    int key;
    QString text; // what the key types without Alt
    const char* typed;
  } cases[] = {{Qt::Key_D, QStringLiteral("d"), "K1"},
               {0x10E, QStringLiteral("ď"), "K2"},
               {Qt::Key_A, QStringLiteral("a"), "K3"}};
  for (const auto& c : cases) {
    TfrmTestKindPridaj dialog;
    dialog.SetTag(1);
    QString shown;
    script.Then([&](TForm& f) {
      dialog.eDBSkratka->setFocus();
      TypeText(dialog.eDBSkratka, QString::fromLatin1(c.typed));
      // Accelerators work in the active window, as the dialog is for the user.
      f.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
      // The event carries the letter the key types without Alt, so a dialog that passed the key on
      // to the field would append it and the text check would fail.
      QTest::sendKeyEvent(QTest::Click, f.focusWidget(), Qt::Key(c.key), c.text, Qt::AltModifier);
      shown = dialog.eDBSkratka->text();
      // The caption's accelerator presses the button after its press shows.
      if (!QTest::qWaitFor([&] { return !f.isVisible(); }, 30000)) Press(f, Qt::Key_Escape);
    });
    // mrSaveAndContinue is the result the Ďalší button gives; a pass whose accelerator did nothing
    // ends by Esc with mrCancel and fails here.
    EXPECT_EQ(dialog.ShowModal(), mrSaveAndContinue) << c.typed;
    EXPECT_EQ(shown, QString::fromLatin1(c.typed)) << "no letter typed";
    EXPECT_TRUE(Stored(QStringLiteral("select skratka from c_druhy_dokladov")).contains(QString::fromLatin1(c.typed)))
        << c.typed;
  }
}

// A register window closes on Esc from any of its controls, not only its grid.
TEST_F(PatternTest, EscClosesTheListFromAnyControl) {
  // The grid, the filter edit and a combo box added at run time into the filter panel.
  for (const char* name : {"gr1", "eFilter", "combo"}) {
    TfrmTestGroups form(nullptr, 2026);
    auto* combo = new TIBComboBox(form.list.pnlFilter);
    combo->setObjectName(QStringLiteral("combo"));
    form.list.pnlFilter->layout()->addWidget(combo);
    script.Then([&](TForm& f) {
      f.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
      // The filter panel must be shown before its controls can take focus.
      QTest::keyClick(form.list.gr1, Qt::Key_F); // the filter panel shows
      QWidget* control = f.findChild<QWidget*>(QString::fromLatin1(name));
      control->setFocus(Qt::TabFocusReason);
      // Focus may land on a child of the control, so either it or a descendant holding focus
      // counts.
      ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget())) << name;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      // On a timeout the failure is recorded and the form is closed by hand, so ShowModal returns
      // and the next control is still tried.
      if (!QTest::qWaitFor([&] { return !f.isVisible(); }, 30000)) {
        ADD_FAILURE() << "Esc left the list open from " << name;
        f.SetModalResult(mrCancel);
      }
    });
    EXPECT_EQ(form.ShowModal(), mrCancel) << name;
  }
}

// Return is sent to the form itself, not to a control; the dialog must stay open and nothing be
// stored.
TEST_F(PatternTest, EnterThatNoControlTookPressesNoButton) {
  TfrmTestKindPridaj dialog;
  dialog.SetTag(1);
  bool open = false;
  script.Then([&](TForm& f) {
    dialog.eDBSkratka->setText(QStringLiteral("XY"));
    QTest::keyClick(&f, Qt::Key_Return);
    open = f.isVisible();
    Press(f, Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_TRUE(open);
  EXPECT_TRUE(Column(QStringLiteral("select skratka from c_druhy_dokladov")).isEmpty());
}

TEST_F(PatternTest, FilterKeyShowsThePanelAndItsClauseNarrowsTheList) {
  for (const char* name : {"Ahoj", "Bum"})
    Group(QString::fromLatin1(name));
  TfrmTestGroups form(nullptr, 2026);
  ShowActive(form);
  form.list.gr1->setFocus();
  // F shows the panel, presses the filter button down and changes its image; a second F reverses
  // all three.
  QTest::keyClick(form.list.gr1, Qt::Key_F);
  EXPECT_TRUE(form.list.pnlFilter->isVisible());
  EXPECT_TRUE(form.list.btnFilter->Down());
  EXPECT_EQ(form.list.btnFilter->ImageIndex(), 18);
  form.eFilter->setFocus();
  QTest::keyClicks(form.eFilter, QStringLiteral("A"));
  form.list.gr1->setFocus(); // leaving the panel refreshes
  // Only Ahoj starts with A.
  EXPECT_EQ(form.list.ib1->RecordCount(), 1);
  form.list.gr1->setFocus();
  QTest::keyClick(form.list.gr1, Qt::Key_F);
  EXPECT_FALSE(form.list.pnlFilter->isVisible());
  EXPECT_EQ(form.list.btnFilter->ImageIndex(), 17);
  // Hiding the panel drops its clause, so both groups are listed again.
  EXPECT_EQ(form.list.ib1->RecordCount(), 2);
}

// A1, A2 and B1 all marked, then filtered to A: Delete with Yes asks about all marked rows, yet
// removes only A1 and A2, while the hidden B1 stays stored and marked.
TEST_F(PatternTest, DeleteOfMarkedRowsLeavesTheMarkedRowsTheFilterHides) {
  for (const char* name : {"A1", "A2", "B1"})
    Group(QString::fromLatin1(name));
  auto form = MarkedAndFiltered(QStringLiteral("A"));
  Answer({mrYes});
  QTest::keyClick(form->list.gr1, Qt::Key_Delete);
  EXPECT_EQ(Messages(), QStringList(QStringLiteral("Naozaj vymazať všetky označené záznamy?")));
  EXPECT_EQ(Stored(QStringLiteral("select nazov from c_clenenie_clenov")), QStringList(QStringLiteral("B1")));
  EXPECT_EQ(form->list.gr1->CheckedList().Keys(), QList<int>{3}); // B1 keeps its mark
}

TEST_F(PatternTest, DeleteOfMoreMarkedRowsThanOneListTakesGoesThroughInOneStatement) {
  {
    // 1450 rows go in through one prepared statement and are committed before the list reads them;
    // the block ends the statement before the list opens.
    TTestStatement insert(
        db.get(),
        QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),:N)"));
    for (int i = 0; i < 1450; ++i) {
      insert.Query().ParamByName(QStringLiteral("N")).SetValue(QStringLiteral("G%1").arg(i));
      insert.Query().ExecSQL();
    }
    insert.Commit();
  }
  TfrmTestGroups form(nullptr, 2026);
  ShowActive(form);
  form.list.gr1->CheckAll();
  Answer({mrYes});
  // Called directly with every row marked: it must succeed and leave the table empty.
  EXPECT_TRUE(DeleteMarkedRecords(*form.list.gr1, QStringLiteral("c_clenenie_clenov")));
  EXPECT_TRUE(Column(QStringLiteral("select jedin from c_clenenie_clenov")).isEmpty());
}

// Trace: in a 2025 list filtered to A, only A1 is marked, so T prints A1; with no shown row
// marked, the print button takes the whole filtered list, A1 and A2; after filtering to C nothing
// is listed, so the third print form is not shown and the message says there is no data. B1 stays
// marked but hidden and is never printed.
TEST_F(PatternTest, PrintTakesTheMarkedRowsTheListShowsElseTheWholeFilteredList) {
  std::vector<TRecordedPrint> prints;
  SetPrintFormFactory([&prints] { return std::make_unique<TRecordingPrintForm>(prints); });
  for (const char* name : {"A1", "A2", "B1"})
    Group(QString::fromLatin1(name));
  // The quotes test how a text variable is written: each quote doubled and the whole wrapped in
  // quotes.
  Organizacia.Nazov = QStringLiteral("MO SRZ Vimek 'Pstruh'");

  auto form = MarkedAndFiltered(QStringLiteral("A"), 2025); // the print names the list's year, not the working one
  form->list.gr1->UncheckAll();                             // A1 and A2 unmarked: the hidden B1 keeps its mark
  form->list.ib1->First();
  form->list.gr1->CheckRow(); // A1
  form->list.gr1->setFocus();
  QTest::keyClick(form->list.gr1, Qt::Key_T);
  form->list.gr1->UncheckAll();
  form->list.btnTlacClick();
  form->eFilter->setText(QStringLiteral("C"));
  form->list.btnRefreshClick();
  form->list.btnTlacClick();

  ASSERT_EQ(prints.size(), 3u);
  EXPECT_EQ(prints[0].Rows, QStringList(QStringLiteral("A1")));
  EXPECT_EQ(prints[1].Rows, QStringList({QStringLiteral("A1"), QStringLiteral("A2")}));
  EXPECT_FALSE(prints[2].Shown);
  EXPECT_EQ(Messages(), QStringList(QStringLiteral("Nie sú údaje pre tlač.")));

  const TRecordedPrint& p = prints[0];
  EXPECT_EQ(p.Title, QStringLiteral("Zoznam skupín"));
  EXPECT_EQ(p.Template, QStringLiteral("Skupiny.rpf"));
  EXPECT_EQ(p.Aliases, (QList<std::pair<QString, QString>>{{QStringLiteral("ib1"), QStringLiteral("MASTER")}}));
  ASSERT_GE(p.Variables.size(), 4);
  // Variables come in this order: an entry named with a leading space with an empty value, Rok,
  // another such entry, then the organization's Nazov.
  EXPECT_EQ(p.Variables[0], std::make_pair(QStringLiteral(" Nastavenia"), QStringLiteral("''")));
  EXPECT_EQ(p.Variables[1], std::make_pair(QStringLiteral("Rok"), QStringLiteral("'2025'")));
  EXPECT_EQ(p.Variables[2], std::make_pair(QStringLiteral(" Organizacia"), QStringLiteral("''")));
  EXPECT_EQ(p.Variables[3], std::make_pair(QStringLiteral("Nazov"), QStringLiteral("'MO SRZ Vimek ''Pstruh'''")));
}

} // namespace

namespace {

// A per-year list whose filter panel holds a value of every kind before it is created.
class TfrmTestYearList : public TForm {
public:
  // Every filter control is given a value before FormCreate runs, so the creation test can check
  // that creating the list clears them all.
  explicit TfrmTestYearList(QWidget* owner = nullptr, quint16 rok = 2026)
      : TForm(owner), list(*this, kStandardListButtons | lbFilter, rok) {
    QLayout* panel = list.pnlFilter->layout();
    eText = new QLineEdit(QStringLiteral("text"), list.pnlFilter);
    eBox = new TIBCheckBox(QStringLiteral("Iba:"), list.pnlFilter);
    eBox->setChecked(true);
    eDatum = new TIBDate(list.pnlFilter);
    eDatum->SetDate(46000.0);
    eSuma = new TIBCurrencyEdit(list.pnlFilter);
    eSuma->SetValue(12.5);
    eCombo = new TIBComboBox(list.pnlFilter);
    eCombo->SetDatabase(MainDatabase());
    eCombo->SetSource(
        TLookupSource(QStringLiteral("c_clenenie_clenov"), QStringLiteral("nazov"), QStringLiteral("jedin")));
    eCombo->SetSAutoAppend(true);
    eCombo->FindIt(1);
    for (QWidget* control : std::initializer_list<QWidget*>{eText, eBox, eDatum, eSuma, eCombo})
      panel->addWidget(control);
    // The list's select and its key column a.jedin.
    list.Statement =
        TListStatement([](TListQuery& q) { q.Add(QStringLiteral("select a.jedin,a.nazov from c_clenenie_clenov a")); },
                       QStringLiteral("a.jedin"));
    // The caption pattern's %d becomes the list's year, as the creation test checks for 2026 and
    // 2019.
    list.FormCreate(QStringLiteral("Zoznam - rok %d"), QSize(300, 300));
  }
  QLineEdit* eText;
  TIBCheckBox* eBox;
  TIBDate* eDatum;
  TIBCurrencyEdit* eSuma;
  TIBComboBox* eCombo;
  TListPattern list;
};

TEST_F(PatternTest, CreationPutsTheYearIntoTheCaptionAndClearsTheFilterPanel) {
  Group(QStringLiteral("Prvá"));
  TfrmTestYearList form;
  EXPECT_EQ(form.Caption(), QStringLiteral("Zoznam - rok 2026"));
  TfrmTestYearList earlier(nullptr, 2019); // a register whose opener chose another year
  EXPECT_EQ(earlier.Caption(), QStringLiteral("Zoznam - rok 2019"));
  EXPECT_TRUE(form.eText->text().isEmpty());
  EXPECT_FALSE(form.eBox->isChecked());
  EXPECT_TRUE(form.eDatum->Date().isNull());
  // An empty text or a zero value both count as cleared.
  EXPECT_TRUE(form.eSuma->text().isEmpty() || form.eSuma->Value() == 0);
  EXPECT_TRUE(form.eCombo->GetKeyValue().isNull());
  EXPECT_TRUE(form.eCombo->currentText().isEmpty());

  // This register's caption holds no %d, so creation leaves it as it is.
  TfrmTestGroups plain(nullptr, 2026); // a caption without "%d" stays as designed
  EXPECT_EQ(plain.Caption(), QStringLiteral("Skupiny"));
}

} // namespace
