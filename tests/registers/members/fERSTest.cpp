/*
 * Exercises the inspections register. Its inspection dialog has two child grids, one for the
 * guards who inspected and one for the persons inspected, and each grid is filled through its own
 * dialog. SetUp adds three members: two become serving guards and the third a guard whose service
 * ended in 2012. It also creates a fishing ground for 2026. Each test queues steps on script in
 * the order the dialogs will open: the inspection dialog first, then each child dialog that
 * entering an empty grid or pressing F11 brings up. Stored rows, listed values, prints and
 * messages are checked after the list key returns.
 */
#include "registers/members/fERS.h"
#include "controls/DbGridQPL.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBTime.h"
#include "forms/FormRegistry.h"
#include "forms/ToolBar.h"
#include "registers/common/PrintProtocol.h"
#include "registers/common/SelectionSets.h"
#include "registers/members/fERSKontroloriPridaj.h"
#include "registers/members/fERSKontrolovaniPridaj.h"
#include "registers/members/fERSPridaj.h"
#include "tests/registers/members/GuardTestSupport.h"
#include <QtCore/QScopeGuard>

namespace {

class InspectionsTest : public GuardTest {
protected:
  void SetUp() override {
    GuardTest::SetUp();
    const int novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Peter"));
    const int kral = AddMember(QStringLiteral("Kráľ"), QStringLiteral("Ivan"));
    clen = AddMember(QStringLiteral("Malý"), QStringLiteral("Jozef"));
    // Badge numbers 11 and 12 identify the serving guards in the grid. The third guard served from
    // 2010 to 2012 only, so it is no longer serving in 2026.
    guardNovak = AddGuard(novak, QStringLiteral("11"), QDate(2015, 1, 1));
    guardKral = AddGuard(kral, QStringLiteral("12"), QDate(2015, 1, 1));
    dismissed = AddGuard(clen, QStringLiteral("13"), QDate(2010, 1, 1), QDate(2012, 1, 1));
    revir = AddRevir(2026, QStringLiteral("Nitra 3"));
  }
  // Builds a fresh form each time so that a test can reopen the register. Focusing the list grid
  // lets the keys sent to the list act on it.
  void Open() {
    form = std::make_unique<TfrmERS>(nullptr, ProgramSettings.Rok);
    ShowActive(*form);
    form->list.gr1->setFocus();
  }
  // Focus into a child grid and let its queued actions run.
  // Focus into an empty child grid; its add dialog runs (scripted) until rows show.
  static void Enter(QWidget* grid, const TIBQuery* query) {
    grid->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid->window()));
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([query] { return query->RecordCount() > 0; }, 60000));
  }
  static TfrmERSPridaj& Inspection(TForm& f) { return dynamic_cast<TfrmERSPridaj&>(f); }
  // Returns a step for the guards' dialog. It picks the guard and presses F11 or F12, then cancels
  // if a refused save left the dialog open, so the modal chain can go on.
  std::function<void(TForm&)> Guard(int guard, int key) {
    return [=](TForm& f) {
      dynamic_cast<TfrmERSKontroloriPridaj&>(f).eDBClen->FindIt(guard);
      Press(f, key);
      CancelIfOpen(f);
    };
  }
  // Does the same for an inspected person. It fills every field the save needs, using the given
  // inspecting guard and the ground from SetUp.
  std::function<void(TForm&)> Person(int guard, const QString& priezvisko, int key) {
    return [=, this](TForm& f) {
      auto& d = dynamic_cast<TfrmERSKontrolovaniPridaj&>(f);
      d.eDBKontrolor->FindIt(guard);
      d.eDBMeno->setText(QStringLiteral("Ján"));
      d.eDBPriezvisko->setText(priezvisko);
      d.eDBUlica->setText(QStringLiteral("Dlhá 2"));
      d.eDBMesto->setText(QStringLiteral("Nitra"));
      d.eDBRevir->FindIt(revir);
      d.eDBPriestupok->setEditText(QStringLiteral("bez povolenky"));
      Press(f, key);
      CancelIfOpen(f);
    };
  }
  QVariantList Stored(const QString& sql) const { return Column(sql); }

  // Keys of the members and guards added in SetUp. clen is the member behind the dismissed guard.
  int clen = 0, guardNovak = 0, guardKral = 0, dismissed = 0, revir = 0;
  std::unique_ptr<TfrmERS> form;
};

TEST_F(InspectionsTest, AnInspectionWithTwoGuardsAndThreePersonsIsAddedEditedPrintedAndDeleted) {
  Open();
  bool placeholderListed = true;
  int placeholderRows = 0;
  script.Then([&](TForm& f) {
    TfrmERSPridaj& d = Inspection(f);
    EXPECT_EQ(d.Caption(), QStringLiteral("Pridanie kontroly rybárskej stráže"));
    // While the dialog is open, one e_rs row without a year already exists for the children to
    // point to. The list must not show it.
    placeholderRows = Count(QStringLiteral("e_rs where rok is null"));
    placeholderListed = form->list.ib1->RecordCount() > 0;
    d.eDBRevir->FindIt(revir);
    // Entering the guards grid opens the guard dialog. F11 on the first guard saves and offers
    // another; F12 on the second saves and closes, leaving two rows.
    Enter(d.gr2, d.ib2); // empty: the guard dialog opens at once
    Enter(d.gr3, d.ib3);
    // The inspection is saved only after both grids hold rows.
    Press(f, Qt::Key_F12);
  });
  script.Then(Guard(guardNovak, Qt::Key_F11));
  script.Then(Guard(guardKral, Qt::Key_F12));
  script.Then(Person(guardNovak, QStringLiteral("Prvý"), Qt::Key_F11));
  script.Then(Person(guardKral, QStringLiteral("Druhý"), Qt::Key_F11));
  script.Then(Person(guardNovak, QStringLiteral("Tretí"), Qt::Key_F12));
  Key(form->list, Qt::Key_P);
  EXPECT_EQ(placeholderRows, 1);
  EXPECT_FALSE(placeholderListed);
  // Saving gives the yearless row its year, so this is the row the children already point to.
  const int kontrola = Stored(QStringLiteral("select jedin from e_rs where rok=2026")).value(0).toInt();
  ASSERT_NE(kontrola, 0);
  EXPECT_EQ(Count(QStringLiteral("e_rs")), 1);
  EXPECT_EQ(Stored(QStringLiteral("select c_clenov_rs from e_rs_kontrolori order by jedin")),
            QVariantList({guardNovak, guardKral}));
  EXPECT_EQ(
      Stored(QStringLiteral("select priezvisko||'/'||c_clenov_rs||'/'||e_rs from e_rs_kontrolovani order by jedin")),
      QVariantList({QStringLiteral("Prvý/%1/%2").arg(guardNovak).arg(kontrola),
                    QStringLiteral("Druhý/%1/%2").arg(guardKral).arg(kontrola),
                    QStringLiteral("Tretí/%1/%2").arg(guardNovak).arg(kontrola)}));
  // The list shows one guard's full name, matching the first guard added.
  EXPECT_EQ(Listed(form->list, QStringLiteral("KONTROLOR")),
            Stored(QStringLiteral("select nazov_uplny from c_clenov where priezvisko='Novák'")));

  // Edit: the loaded inspection shows its children; the car goes and the cost counts as paid.
  QStringList shownGuards;
  script.Then([&](TForm& f) {
    TfrmERSPridaj& d = Inspection(f);
    for (int row = 0; row < d.ib2->RecordCount(); ++row)
      shownGuards.append(d.ib2->ValueAt(row, d.ib2->FieldByName(QStringLiteral("CISLO_ODZNAKU")).Index()).toString());
    d.eDBSPZ->setText(QStringLiteral("NR-123AB"));
    d.eDBSukromneVozidlo->setFocus();
    // Space toggles the private-car box. The stored row then shows 0 for the private car and 1 for
    // paid.
    Press(f, Qt::Key_Space);
    Press(f, Qt::Key_F12);
  });
  Key(form->list, Qt::Key_O);
  EXPECT_EQ(shownGuards, QStringList({QStringLiteral("11"), QStringLiteral("12")}));
  EXPECT_EQ(Stored(QStringLiteral("select spz||'/'||sukromne_vozidlo||'/'||uhradene from e_rs")),
            QVariantList{QStringLiteral("NR-123AB/0/1")});

  // Print: the selection set and the three queries.
  Key(form->list, Qt::Key_T);
  ASSERT_EQ(prints.size(), 1u);
  const TRecordedPrint& print = prints.back();
  EXPECT_EQ(print.Template, QStringLiteral("KontrolaRS.rpf"));
  EXPECT_EQ(print.Title, QStringLiteral("Evidencia kontrol rybárskej stráže - rok 2026"));
  EXPECT_EQ(print.Aliases.value(QStringLiteral("ib3")), QStringLiteral("DETAIL_KONTROLOVANI"));
  EXPECT_EQ(print.Variables.value(QStringLiteral("Rok")), QStringLiteral("'2026'"));
  // The print's SQL must carry the selection-set condition.
  EXPECT_TRUE(print.Sql.contains(SelectionSetWhere()));
  ASSERT_EQ(print.Rows.size(), 1u);
  EXPECT_EQ(print.Rows[0].value(QStringLiteral("REVIR")).toString(), QStringLiteral("Nitra 3"));
  auto joined = [this](const QString& sql) {
    QStringList texts;
    for (const QVariant& v : Stored(sql))
      texts.append(v.toString());
    return texts.join(QLatin1Char(','));
  };
  // details collects one text per detail query for each print. The expected texts are the guards'
  // and the persons' full names, each joined with commas in entry order.
  EXPECT_EQ(details,
            QList<QStringList>({{joined(QStringLiteral("select c.nazov_uplny from e_rs_kontrolori k join "
                                                       "c_clenov_rs r on r.jedin=k.c_clenov_rs join c_clenov c "
                                                       "on c.jedin=r.c_clenov order by k.jedin")),
                                 joined(QStringLiteral("select nazov_uplny from e_rs_kontrolovani order by jedin"))}}));
  // The third person, entered last with F12, must be in the print too.
  EXPECT_TRUE(details.value(0).value(1).contains(QStringLiteral("Tretí"))) << details.value(0).value(1).toStdString();

  // Delete: the inspection goes with its guards and inspected persons.
  dialogs.reset();
  // The scripted dialogs answer the delete confirmation with Yes.
  dialogs = std::make_unique<TScriptedMessageDialogs>(QList<int>{mrYes});
  Key(form->list, Qt::Key_Delete);
  EXPECT_EQ(Count(QStringLiteral("e_rs")), 0);
  EXPECT_EQ(Count(QStringLiteral("e_rs_kontrolori")), 0);
  EXPECT_EQ(Count(QStringLiteral("e_rs_kontrolovani")), 0);
}

TEST_F(InspectionsTest, AnInspectionWithTwoGuardsOneLongNamedIsEnteredThroughKeys) {
  // A member whose display name is exactly 75 characters long. The assertion guards that
  // precondition.
  const int longNamed = AddLongNamedMember();
  const QString name = DisplayName(longNamed);
  ASSERT_EQ(name.size(), 75) << name.toStdString();
  const int guardLong = AddGuard(longNamed, QStringLiteral("1"), QDate(2020, 1, 1));
  Open();
  script.Then([&](TForm& f) {
    TfrmERSPridaj& d = Inspection(f);
    Activate(f);
    // Dates are typed as ddmmyyyy and times as hhmm: "01052026" with "0800" becomes 2026-05-01
    // 08:00, and "1230" becomes 12:30. The last text picks the ground by its name.
    for (const QString& typed : {QStringLiteral("01052026"), QStringLiteral("0800"), QStringLiteral("01052026"),
                                 QStringLiteral("1230"), QStringLiteral("Nitra 3")})
      TypeAndTab(typed);
    // On through the car's fields into the empty guards list, which opens the guard dialog.
    for (int i = 0; i < 15 && QApplication::focusWidget() != d.gr2; ++i)
      Press(f, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.gr2);
    // Entering the empty guards grid runs the two steps queued below. The wait ends once both
    // guards are stored.
    EXPECT_TRUE(QTest::qWaitFor([&d] { return d.ib2->RecordCount() == 2; }, 60000));
    Activate(f);
    Press(f, Qt::Key_F12);
    CancelIfOpen(f);
  });
  // The long name is typed whole into the guard lookup and saved with F11. The second guard is
  // found by surname, first name and badge and saved with F12.
  for (const auto& [typed, key] :
       {std::pair{name, int(Qt::Key_F11)}, std::pair{QStringLiteral("Novák Peter (11)"), int(Qt::Key_F12)}})
    script.Then([typed = typed, key = key](TForm& f) { // copies: clang 14 captures no structured binding
      Activate(f);
      TypeAndTab(typed);
      Press(f, key);
      CancelIfOpen(f);
    });
  Key(form->list, Qt::Key_P);
  EXPECT_EQ(Stored(QStringLiteral("select c_clenov_rs from e_rs_kontrolori order by jedin")),
            QVariantList({guardLong, guardNovak}));
  // The typed values reach e_rs as full timestamps and as the ground's key.
  EXPECT_EQ(Rows(QStringLiteral("select rok,kontrola_od,kontrola_do,c_reviry_jux from e_rs")),
            QStringList({QStringLiteral("2026/2026-05-01T08:00:00.000/2026-05-01T12:30:00.000/%1").arg(revir)}));
  // The list names the inspection's first guard, the long name whole.
  EXPECT_EQ(Listed(form->list, QStringLiteral("KONTROLOR")), QVariantList{name});
  // No message may appear, including one about the long name.
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

// Without fishing grounds no inspection can be saved: opening a new one says
// at once which register to fill, naming it by its window title.
TEST_F(InspectionsTest, ANewInspectionWithoutGroundsSaysWhichRegisterToFillFirst) {
  // Registers a form factory under that class name, with a caption that carries the year. The
  // expected message names the register by that caption.
  FormRegistry::RegisterForm("TfrmCReviryJUX", [](QWidget* owner, const TFormArgs& args) {
    auto* form = new TForm(owner);
    form->SetCaption(QStringLiteral("Číselník revírov - rok %1").arg(args.Rok));
    return form;
  });
  // The scope guard removes the registration on every exit from the test, so later tests do not
  // see it.
  const auto unregister = qScopeGuard([] { FormRegistry::Unregister("TfrmCReviryJUX"); });
  for (bool grounds : {true, false}) {
    // The second pass empties the grounds. The first pass, with grounds present, must open without
    // a message.
    if (!grounds) Exec(QStringLiteral("delete from c_reviry_jux"));
    FreshMessages();
    Open();
    QStringList atOpening;
    script.Then([&](TForm& f) {
      // Captures the messages shown while the dialog opens, before any input.
      atOpening = Messages();
      f.SetModalResult(mrCancel);
    });
    Key(form->list, Qt::Key_P);
    if (grounds) {
      EXPECT_TRUE(atOpening.isEmpty()) << atOpening.join(QLatin1Char('|')).toStdString();
    } else {
      EXPECT_EQ(atOpening, QStringList(QStringLiteral("Položka „Revír“ nemá z čoho vybrať: zoznam je prázdny.\r\n"
                                                      "Najprv vyplňte register „Číselník revírov - rok 2026“.")));
    }
  }
}

TEST_F(InspectionsTest, ANewInspectionClosedWithoutSavingLeavesNoRowsBehind) {
  Open();
  for (int key : {int(Qt::Key_Escape), int(Qt::Key_F12)}) {
    script.Then([&, key](TForm& f) {
      TfrmERSPridaj& d = Inspection(f);
      // Opens the guards dialog from the button. The Guard step queued next saves a guard in it
      // with F12 before the key below is pressed.
      d.btnPridaj2Click();
      // Clearing the start time makes F12 refused, so in both passes the inspection stays unsaved.
      if (key == Qt::Key_F12) d.eDBKontrolaCasOd->SetTime(QVariant()); // a refused save is no save either
      Press(f, key);
      CancelIfOpen(f);
    });
    script.Then(Guard(guardNovak, Qt::Key_F12));
    Key(form->list, Qt::Key_P);
    // Neither closing nor a refused save may leave behind the inspection row or the guard saved
    // under it.
    EXPECT_EQ(Count(QStringLiteral("e_rs")), 0) << key;
    EXPECT_EQ(Count(QStringLiteral("e_rs_kontrolori")), 0) << key;
  }
}

TEST_F(InspectionsTest, StartAndEndAreRequiredBeforeASave) {
  Open();
  // Each lambda blanks one required field: the start date, the start time, the end date, the end
  // time or the ground.
  const std::function<void(TfrmERSPridaj&)> blanks[] = {
      [](TfrmERSPridaj& d) { d.eDBKontrolaDatumOd->Clear(); },
      [](TfrmERSPridaj& d) { d.eDBKontrolaCasOd->SetTime(QVariant()); },
      [](TfrmERSPridaj& d) { d.eDBKontrolaDatumDo->Clear(); },
      [](TfrmERSPridaj& d) { d.eDBKontrolaCasDo->SetTime(QVariant()); },
      [](TfrmERSPridaj& d) { d.eDBRevir->ClearValue(); },
  };
  for (const auto& blank : blanks) {
    // Fresh scripted dialogs for each case, so that only this case's refusal is counted.
    dialogs.reset();
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    script.Then([&](TForm& f) {
      TfrmERSPridaj& d = Inspection(f);
      // The ground is set first, so only the blanked field stands in the way of the save.
      d.eDBRevir->FindIt(revir);
      blank(d);
      Press(f, Qt::Key_F12);
      CancelIfOpen(f);
    });
    Key(form->list, Qt::Key_P);
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(Count(QStringLiteral("e_rs")), 0);
  }
}

TEST_F(InspectionsTest, ANewInspectionWhoseRowCannotBeMadeDoesNotOpen) {
  // The trigger divides by zero before any insert into E_RS, so the inspection's row cannot be
  // created.
  Exec(QStringLiteral("CREATE TRIGGER T_FAIL FOR E_RS ACTIVE BEFORE INSERT POSITION 9 AS BEGIN NEW.KM = 1/0; END"));
  Open();
  // The dialog closes itself.
  script.Then([](TForm& f) { ExpectClosesItself(f); });
  Key(form->list, Qt::Key_P);
  // Exactly one message reports the failure, and no row remains.
  EXPECT_EQ(Messages().size(), 1) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Count(QStringLiteral("e_rs")), 0);
}

TEST_F(InspectionsTest, RemovingAGuardWhoInspectedSomeoneAsksFirst) {
  // Each case gives whether the removed guard inspected the stored person, the scripted answers,
  // the guards left and the messages shown.
  const struct {
    bool removeInspector;
    QList<int> answers; // the warning (when asked), then the delete confirmation
    int guardsLeft;
    int messages;
  } cases[] = {
      {false, {mrYes}, 1, 1},
      {true, {mrNo}, 2, 1},
      {true, {mrYes, mrYes}, 1, 2},
  };
  // Guard 12 inspected nobody, so only the delete is confirmed. Guard 11 inspected the stored
  // person. A No to the warning keeps both guards, while Yes to the warning and Yes to the delete
  // removes one guard and shows two messages.
  for (const auto& c : cases) {
    // Each case rebuilds the same inspection, with two guards and one person inspected by guard
    // 11.
    Exec(QStringLiteral("delete from e_rs"));
    const int kontrola = AddInspection(2026);
    AddInspectionGuard(kontrola, guardNovak);
    AddInspectionGuard(kontrola, guardKral);
    AddInspected(kontrola, guardNovak, QStringLiteral("Rybár"), revir);
    form = std::make_unique<TfrmERS>(nullptr, ProgramSettings.Rok);
    Open();
    dialogs.reset();
    dialogs = std::make_unique<TScriptedMessageDialogs>(c.answers);
    script.Then([&](TForm& f) {
      TfrmERSPridaj& d = Inspection(f);
      d.ib2->Locate(QStringLiteral("CISLO_ODZNAKU"), c.removeInspector ? QStringLiteral("11") : QStringLiteral("12"));
      // Moves to the guard row by badge number, then removes it.
      d.btnVymaz2Click();
      CancelIfOpen(f);
    });
    Key(form->list, Qt::Key_O);
    EXPECT_EQ(Count(QStringLiteral("e_rs_kontrolori")), c.guardsLeft) << c.removeInspector;
    EXPECT_EQ(Messages().size(), c.messages) << Messages().join(QLatin1Char('|')).toStdString();
    if (c.removeInspector) {
      // The first message, the warning, names the guard as inspector.
      EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("kontrolórom")));
    }
  }
}

TEST_F(InspectionsTest, CarCostFollowsEveryNumberAndUnpaidCarsShowRed) {
  Open();
  double sum = -1, cleared = -1;
  QString shown;
  script.Then([&](TForm& f) {
    TfrmERSPridaj& d = Inspection(f);
    d.eDBSpotreba->SetValue(6.5);
    d.eDBKM->SetValue(120);
    d.eDBCenaPaliva->SetValue(40);
    d.eDBNahrada->SetValue(1.5);
    // The numbers fit 6.5 × 120 / 100 × 40 = 312 for fuel plus 1.5 × 120 = 180, giving 492.
    sum = d.eSpolu->Value();
    shown = d.eSpolu->text();
    d.eDBNahrada->Clear();
    // Clearing the allowance drops the 180, leaving 312.
    cleared = d.eSpolu->Value();
    d.eDBRevir->FindIt(revir);
    Press(f, Qt::Key_F12);
  });
  Key(form->list, Qt::Key_P);
  EXPECT_DOUBLE_EQ(sum, 492.0);
  EXPECT_TRUE(shown.contains(QStringLiteral("492,00"))) << shown.toStdString();
  EXPECT_DOUBLE_EQ(cleared, 312.0);
  // Adds one more inspection for 2026 and one for 2025. Only the two of the working year, counting
  // the one just saved, are listed.
  AddInspection(2026, 1, 0);
  AddInspection(2025, 0, 1);
  Key(form->list, Qt::Key_R);
  ASSERT_EQ(form->list.ib1->RecordCount(), 2); // the other year is not listed
  QList<bool> red;
  for (int row = 0; row < 2; ++row) {
    TGridCellCanvas canvas;
    for (int i = 0; i < form->list.gr1->ColumnCount(); ++i)
      if (auto* column = static_cast<TQPLColumn*>(form->list.gr1->Column(i));
          column->FieldName == QLatin1String("SUKROMNE_VOZIDLO"))
        emit form->list.gr1->OnDrawColumnCell(row, column, canvas);
    // A row counts as red when both its brush and its font colour match the pair expected for an
    // unpaid car.
    red.append(canvas.Brush == TColor(0x0000FF) && canvas.FontColor == TColor(0x00FFFF));
  }
  const QVariantList paid = Listed(form->list, QStringLiteral("UHRADENE"));
  for (int row = 0; row < 2; ++row) {
    // Each row is compared against its own UHRADENE value, so the grid's order does not matter. At
    // least one row must be red.
    EXPECT_EQ(red[row], paid[row].toInt() == 0) << row;
  }
  EXPECT_TRUE(red.contains(true));
}

TEST_F(InspectionsTest, ChildDialogsOfferOnlyServingGuardsAndTheInspectionsOwnGuards) {
  const int kontrola = AddInspection(2026);
  // The dismissed guard is stored on this inspection as entry, alongside a serving one.
  const int entry = AddInspectionGuard(kontrola, dismissed);
  AddInspectionGuard(kontrola, guardNovak);
  TfrmERSKontroloriPridaj guards;
  guards.Kontrola = kontrola;
  // Tag 1 is a new entry: the dismissed guard cannot be chosen there, but a serving one can. Tag 2
  // edits the stored entry, which keeps its dismissed guard.
  const struct {
    int tag, jedin, findGuard;
    bool held;
  } cases[] = {{1, 0, dismissed, false}, {1, 0, guardKral, true}, {2, entry, dismissed, true}};
  for (const auto& c : cases) {
    // The dialog is reused, so it is cleared between cases.
    guards.dlg.ClearForPass();
    guards.SetTag(c.tag);
    guards.Jedin = c.jedin;
    script.Then([&](TForm& f) {
      if (c.tag == 1) guards.eDBClen->FindIt(c.findGuard);
      f.SetModalResult(mrCancel);
    });
    guards.ShowModal();
    // A guard counts as held when the lookup key is valid and not null. A held guard also fills in
    // the badge number.
    EXPECT_EQ(!guards.eDBClen->GetKeyValue().isNull() && guards.eDBClen->GetKeyValue().isValid(), c.held) << c.tag;
    if (c.held) {
      EXPECT_FALSE(guards.eDBCisloOdznaku->text().isEmpty());
    }
  }
  TfrmERSKontrolovaniPridaj person;
  person.Kontrola = kontrola;
  person.dlg.ClearForPass();
  // Only guards on this inspection are offered as inspector, so the other serving guard is not
  // taken.
  person.eDBKontrolor->FindIt(guardKral);
  EXPECT_TRUE(person.eDBKontrolor->GetKeyValue().isNull() || !person.eDBKontrolor->GetKeyValue().isValid());
  person.eDBKontrolor->FindIt(guardNovak);
  EXPECT_EQ(person.eDBKontrolor->GetKeyValue().toInt(), guardNovak);
  // Choosing a member copies the surname and locks it. Clearing the member unlocks the field and
  // keeps the text.
  person.eDBClen->FindIt(clen);
  EXPECT_EQ(person.eDBPriezvisko->text(), QStringLiteral("Malý"));
  EXPECT_TRUE(person.eDBPriezvisko->ReadOnly());
  person.eDBClen->ClearValue();
  EXPECT_FALSE(person.eDBPriezvisko->ReadOnly());
  EXPECT_EQ(person.eDBPriezvisko->text(), QStringLiteral("Malý"));
}

} // namespace
