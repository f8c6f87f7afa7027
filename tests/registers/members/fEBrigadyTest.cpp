/*
 * Tests the work-duty record list form, its add/edit dialog and its print dialog, plus the
 * PrivateCarCost rounding. The WorkDutyTest fixture seeds two members and opens the form for a
 * year. Each test queues dialog steps on the script and then presses a list key that opens the
 * dialog to run them. The checks cover database rows, status-bar panels, cell colours, and the
 * prints and marked-row sets the print buttons record.
 */
#include "registers/members/fEBrigady.h"
#include "controls/DbGridBase.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "core/DateTime.h"
#include "forms/ToolBar.h"
#include "registers/common/PrintProtocol.h"
#include "registers/common/SelectionSets.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/fEBrigadyPridaj.h"
#include "registers/members/fEBrigadyTlac.h"
#include "tests/registers/members/MemberRecordsTestSupport.h"
#include <QtWidgets/QLabel>

namespace {

// Rounded once to the cent, halves away from zero, however the binary
// product of the figures falls.
TEST(PrivateCarCostTest, ConsumptionDistanceFuelPriceAndCompensation) {
  // First case: 120/100 × 7.5 × 40 = 360 fuel plus 2 × 120 = 240 compensation, 600 in all. In the
  // 1.5/1.3 case the sum 0.0845 rounds once to 0.08; rounding each part first would give 0.02 +
  // 0.07 = 0.09.
  const struct {
    double spotreba, km;
    int kmDecimals;
    double cena, nahrada, total;
  } cases[] = {
      {7.5, 120, 0, 40, 2, 600},       // 120/100 × 7.5 × 40 + 2 × 120
      {0, 0, 0, 0, 0, 0},              //
      {6.2, 35, 0, 38.9, 0, 84.41},    // fuel only: 84,413
      {0, 250, 0, 0, 1.5, 375},        // compensation only
      {7.35, 100, 0, 5.5, 0, 40.43},   // 40,425, in binary 40.4249999...
      {3.35, 100, 0, 5.5, 0, 18.43},   // 18,425, in binary 18.4250000...1
      {-7.35, 100, 0, 5.5, 0, -40.43}, // halves away from zero
      {1.5, 1.3, 2, 1, 0.05, 0.08},    // 0,0195 + 0,065: once, not 0,02 + 0,07
      {6.5, 120, 2, 40, 1.5, 492},     // the guard's inspection: 312 + 180
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrivateCarCost(c.spotreba, c.km, c.kmDecimals, c.cena, c.nahrada), c.total) << c.spotreba << " " << c.km;
}

class WorkDutyTest : public MemberRecordsTest {
protected:
  void SetUp() override {
    MemberRecordsTest::SetUp();
    // Two members with distinct display names; the namesake test adds a third that shares one.
    novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
    kral = AddMember(QStringLiteral("Kráľ"), QStringLiteral("Peter"), 0);
  }
  // A year of zero opens the program's current year. Focus goes to the grid so the keys sent to
  // the list reach it.
  void Open(quint16 rok = 0) {
    form = std::make_unique<TfrmEBrigady>(nullptr, rok ? rok : ProgramSettings.Rok);
    ShowActive(*form);
    form->list.gr1->setFocus();
  }
  // Returns the new row's jedin. Zero type or ground is stored as NULL, the date and description
  // are fixed, and uhradene defaults to 1.
  int AddRecord(int rok, int member, double hodiny, int vozidlo = 0, int uhradene = 1, int type = 0, int revir = 0) {
    return InsertRow(QStringLiteral("e_brigady_id"),
                     QStringLiteral("insert into e_brigady (jedin,rok,datum,c_clenov,hodiny,popis,sukromne_vozidlo,"
                                    "uhradene,c_typy_brigad,c_reviry_jux) values (:JEDIN,:R,'2026-04-01',:C,:H,'Práca',"
                                    ":V,:U,:T,:RV)"),
                     {{QStringLiteral("R"), rok},
                      {QStringLiteral("C"), member},
                      {QStringLiteral("H"), hodiny},
                      {QStringLiteral("V"), vozidlo},
                      {QStringLiteral("U"), uhradene},
                      {QStringLiteral("T"), type ? QVariant(type) : QVariant()},
                      {QStringLiteral("RV"), revir ? QVariant(revir) : QVariant()}});
  }
  // The focus arriving at the control, as Tab would bring it.
  static void EnterControl(QWidget* control) {
    control->setFocus();
    // Sent explicitly because setFocus alone gives no focus-in event while the window is not
    // active.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(control, &in);
  }
  static TfrmEBrigadyPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmEBrigadyPridaj&>(f); }
  // Panel 0 holds the record count and panel 1 the sum of hours.
  QString Panel(int i) const { return form->sbPanels[i]->text(); }

  int novak = 0, kral = 0;
  std::unique_ptr<TfrmEBrigady> form;
};

// F11 saves and reopens the dialog. The second pass finds the member cleared while type,
// description, hours and date stay, so only the member needs choosing.
TEST_F(WorkDutyTest, SaveAndContinueKeepsTheWorkEventForTheNextMember) {
  const int type = AddType(2026, QStringLiteral("Kosenie"));
  Open();
  QStringList secondPass;
  script.Then([&](TForm& f) {
    TfrmEBrigadyPridaj& d = Dialog(f);
    EXPECT_EQ(f.Caption(), QStringLiteral("Pridanie brigády"));
    d.eDBDatum->SetDate(DateTime::EncodeDate(2026, 5, 2));
    d.eDBClen->FindIt(novak);
    d.eDBTypyBrigad->FindIt(type);
    d.eDBHodiny->SetValue(4.5);
    EnterControl(d.eDBPopis); // an empty description takes the type's name
    Submit(f, Qt::Key_F11);
  });
  script.Then([&](TForm& f) {
    TfrmEBrigadyPridaj& d = Dialog(f);
    // The date by its value: the first control has the focus, so it shows its digits alone.
    secondPass = {d.eDBClen->currentText(), d.eDBTypyBrigad->currentText(), d.eDBPopis->currentText(),
                  d.eDBHodiny->text(), DateTime::ToDateTime(d.eDBDatum->Date().toDouble()).toString(u"dd.MM.yyyy")};
    d.eDBClen->FindIt(kral);
    Submit(f, Qt::Key_F12);
  });
  Key(form->list, Qt::Key_P);
  // Hours show with a decimal comma. Both stored rows carry Kosenie as description because the
  // empty description took the type's name.
  EXPECT_EQ(secondPass, QStringList({QString(), QStringLiteral("Kosenie"), QStringLiteral("Kosenie"),
                                     QStringLiteral("4,5"), QStringLiteral("02.05.2026")}));
  EXPECT_EQ(
      Rows(QStringLiteral("select rok,c_clenov,popis,hodiny,c_typy_brigad,uhradene from e_brigady order by jedin")),
      QStringList({QStringLiteral("2026/%1/Kosenie/4.5/%2/1").arg(novak).arg(type),
                   QStringLiteral("2026/%1/Kosenie/4.5/%2/1").arg(kral).arg(type)}));
  EXPECT_EQ(form->list.ib1->FieldByName(QStringLiteral("CLEN")).AsString(), QStringLiteral("Kráľ Peter"));
}

TEST_F(WorkDutyTest, ADescriptionTypedOverTheProposedOneIsStoredAsTyped) {
  const int type = AddType(2026, QStringLiteral("Kosenie"));
  // A description the proposal would complete to, were it searched for.
  AddRecord(2026, kral, 2);
  Exec(QStringLiteral("update e_brigady set popis='Kosenie hrádze'"));
  Open();
  QString proposed;
  script.Then([&](TForm& f) {
    f.activateWindow();
    // The keystrokes below are simulated against the dialog, so it is made active first, waiting
    // up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.isActiveWindow(); }, 30000));
    TfrmEBrigadyPridaj& d = Dialog(f);
    d.eDBClen->FindIt(novak);
    d.eDBTypyBrigad->FindIt(type);
    d.eDBHodiny->setFocus(Qt::TabFocusReason);
    QTest::keyPress(d.eDBHodiny, Qt::Key_Tab); // into the description, which proposes the type
    // The key's release reaches the description, and the combo's search pause
    // passes (its step run at once, as the timer would).
    QTest::keyRelease(d.eDBPopis, Qt::Key_Tab);
    // Runs the search step directly instead of waiting for the timer.
    d.eDBPopis->TimerElapsed();
    proposed = d.eDBPopis->currentText();
    TypeText(d.eDBPopis, QStringLiteral("Oprava hrádze"));
    Submit(f, Qt::Key_F12);
  });
  Key(form->list, Qt::Key_P);
  // The proposal is the type name, not the longer stored description "Kosenie hrádze" it could
  // complete to, and the typed text replaces it entirely.
  EXPECT_EQ(proposed, QStringLiteral("Kosenie"));
  EXPECT_EQ(Rows(QStringLiteral("select popis from e_brigady where c_clenov=%1").arg(novak)),
            QStringList{QStringLiteral("Oprava hrádze")});
}

TEST_F(WorkDutyTest, ThePreviousYearsRecordKeepsItsTypeAndGroundWhenEdited) {
  const int oldType = AddType(2025, QStringLiteral("Kosenie 2025"));
  AddType(2026, QStringLiteral("Kosenie 2026"));
  const int oldRevir = AddRevir(2025, QStringLiteral("Váh 2025"));
  AddRecord(2025, novak, 3, 0, 1, oldType, oldRevir);
  AddRecord(2026, novak, 8);
  Open(2025);
  EXPECT_EQ(form->Caption(), QStringLiteral("Evidencia brigád - rok 2025"));
  // Opened for 2025, the list shows only that year's 3-hour record, not the 8-hour one from 2026.
  EXPECT_EQ(Listed(form->list, QStringLiteral("HODINY")), QVariantList{3.0});
  QStringList shown;
  script.Then([&](TForm& f) {
    shown = {Dialog(f).eDBTypyBrigad->currentText(), Dialog(f).eDBRevir->currentText()};
    Submit(f, Qt::Key_F12);
  });
  Key(form->list, Qt::Key_O);
  EXPECT_EQ(shown, QStringList({QStringLiteral("Kosenie 2025"), QStringLiteral("Váh 2025")}));
  // Saving unchanged keeps the 2025 type and ground keys even though the current year has its own
  // type.
  EXPECT_EQ(Rows(QStringLiteral("select c_typy_brigad,c_reviry_jux from e_brigady where rok=2025")),
            QStringList(QStringLiteral("%1/%2").arg(oldType).arg(oldRevir)));
  // Added there, a record belongs to that year.
  script.Then([&](TForm& f) {
    Dialog(f).eDBClen->FindIt(kral);
    Dialog(f).eDBTypyBrigad->FindIt(oldType);
    Dialog(f).eDBPopis->setEditText(QStringLiteral("Oprava"));
    Submit(f, Qt::Key_F12);
  });
  Key(form->list, Qt::Key_P);
  // The new record is counted under 2025, giving two rows for that year.
  EXPECT_EQ(Column(QStringLiteral("select count(*) from e_brigady where rok=2025")), QVariantList{2});
}

TEST_F(WorkDutyTest, TheMemberCardOpensOneMembersRecordsOfTheChosenYear) {
  AddRecord(2025, novak, 3);
  AddRecord(2025, kral, 5);
  AddRecord(2026, novak, 8);
  QString caption;
  QVariantList hodiny;
  bool filterShown = false;
  script.Then([&](TForm& f) {
    // OpenForMember shows the form modally, so the checks run inside the script step, which then
    // cancels it.
    auto& list = dynamic_cast<TfrmEBrigady&>(f);
    caption = f.Caption();
    hodiny = Listed(list.list, QStringLiteral("HODINY"));
    filterShown = list.list.pnlFilter->isVisible() && list.list.btnFilter->Down();
    f.SetModalResult(mrCancel);
  });
  // Of the three seeded records only novak's 2025 one should be listed, with the filter panel
  // visible and its button down.
  TfrmEBrigady::OpenForMember(nullptr, novak, 2025);
  EXPECT_EQ(caption, QStringLiteral("Evidencia brigád - rok 2025"));
  EXPECT_EQ(hodiny, QVariantList{3.0});
  EXPECT_TRUE(filterShown);
}

TEST_F(WorkDutyTest, RequiredEntriesAreRefusedAndNothingIsWritten) {
  const int type = AddType(2026, QStringLiteral("Kosenie"));
  Open();
  // Each case leaves out exactly one of member, type and description.
  const struct { bool member, kind, popis; } cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
  for (const auto& c : cases) {
    FreshMessages();
    bool stayedOpen = false;
    script.Then([&](TForm& f) {
      TfrmEBrigadyPridaj& d = Dialog(f);
      if (c.member) d.eDBClen->FindIt(novak);
      if (c.kind) d.eDBTypyBrigad->FindIt(type);
      if (c.popis) d.eDBPopis->setEditText(QStringLiteral("Práca"));
      Press(f, Qt::Key_F12);
      stayedOpen = f.isVisible();
      // Cancelling closes the dialog so that Key returns and the next case can start.
      f.SetModalResult(mrCancel);
    });
    Key(form->list, Qt::Key_P);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("#1001")))
        << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Column(QStringLiteral("select jedin from e_brigady")).isEmpty());
  }
}

TEST_F(WorkDutyTest, TheStatusBarCountsAndSumsAndTheFilterNarrowsTheList) {
  Open();
  EXPECT_EQ(Panel(0), QStringLiteral("Počet záznamov: 0"));
  EXPECT_EQ(Panel(1), QStringLiteral("Spolu hodín:       0,0"));
  AddRecord(2026, novak, 2.5);
  AddRecord(2026, kral, 4);
  AddRecord(2026, novak, 1.25);
  AddRecord(2025, novak, 100);
  // Of the four rows only the three 2026 ones count: 2.5 + 4 + 1.25 = 7.75, shown as 7,8.
  Key(form->list, Qt::Key_R);
  EXPECT_EQ(Panel(0), QStringLiteral("Počet záznamov: 3"));
  EXPECT_EQ(Panel(1), QStringLiteral("Spolu hodín:       7,8"));
  EXPECT_EQ(form->Caption(), QStringLiteral("Evidencia brigád - rok 2026"));
  // The hours column shows one decimal, as the sum does.
  QStringList shown;
  const QAbstractItemModel* model = form->list.gr1->model();
  for (int row = 0; row < model->rowCount(); ++row)
    shown.append(model->index(row, 3).data().toString());
  EXPECT_TRUE(shown.contains(QStringLiteral("2,5")) && shown.contains(QStringLiteral("4,0")))
      << shown.join(u' ').toStdString();
  // Filtering on novak leaves 1.25 and 2.5, which sum to 3.75, shown as 3,8.
  form->eDBClen->FindIt(novak);
  Key(form->list, Qt::Key_F);
  EXPECT_TRUE(form->list.pnlFilter->isVisibleTo(form.get()));
  EXPECT_EQ(Listed(form->list, QStringLiteral("HODINY")), QVariantList({1.25, 2.5}));
  EXPECT_EQ(Panel(1), QStringLiteral("Spolu hodín:       3,8"));
}

// Hours taken back in parts (0,3 less 0,1 and 0,2) sum to 0,0 exactly, in
// the status bar and the summary print, never to the binary remainder
// shown as "-0,0".
TEST_F(WorkDutyTest, HoursTakenBackInPartsSumToZero) {
  // In doubles, 0.3 − 0.1 − 0.2 comes to about −2.8e-17, the remainder the sums must not show.
  for (const double hodiny : {0.3, -0.1, -0.2})
    AddRecord(2026, kral, hodiny);
  Open();
  EXPECT_EQ(Panel(1), QStringLiteral("Spolu hodín:       0,0"));
  TfrmEBrigadyTlac dialog(form.get(), form->list);
  // The second button is the summary print, which yields one row for kral.
  dialog.btn2->click();
  ASSERT_EQ(prints.size(), 1u);
  ASSERT_EQ(prints[0].Rows.size(), 1u);
  EXPECT_EQ(prints[0].Rows[0].value(QStringLiteral("HODINY")).toString(), QStringLiteral("0"));
}

TEST_F(WorkDutyTest, AnUnpaidPrivateVehicleIsPaintedRedWithAYellowFont) {
  AddRecord(2026, novak, 1, 1, 0);
  AddRecord(2026, kral, 1, 1, 1);
  Open();
  // Column 4 shows the private vehicle and column 1 the member.
  TQPLColumn* vozidlo = form->list.gr1->QPLColumn(4);
  TQPLColumn* clen = form->list.gr1->QPLColumn(1);
  // The row order is not fixed, so the unpaid row is found by its member's name and the other row
  // is 1 − unpaid.
  const int unpaid = int(Listed(form->list, QStringLiteral("CLEN")).indexOf(QStringLiteral("Novák Ján")));
  const struct {
    int row;
    TQPLColumn* column;
    TColor brush, font;
  } cases[] = {{unpaid, vozidlo, TColor(0x0000FF), TColor(0x00FFFF)},
               {unpaid, clen, clWindow, clWindowText},
               {1 - unpaid, vozidlo, clWindow, clWindowText}};
  for (const auto& c : cases) {
    TGridCellCanvas canvas;
    form->gr1DrawColumnCell(c.row, c.column, canvas);
    EXPECT_EQ(canvas.Brush, c.brush) << c.row;
    EXPECT_EQ(canvas.FontColor, c.font) << c.row;
  }
}

TEST_F(WorkDutyTest, EachPrintTakesTheMarkedRowsUnderItsTag) {
  AddRecord(2026, novak, 2);
  // Only the two later records are marked; the first 2-hour record must be in none of the prints.
  const QVariantList marked{AddRecord(2026, kral, 3), AddRecord(2026, novak, 5)};
  Open();
  Mark(form->list, marked);
  TfrmEBrigadyTlac dialog(form.get(), form->list);
  const struct {
    int button;
    QString tag, title, templ;
    QVariantList hodiny;
  } cases[] = {
      {1,
       QStringLiteral("F0ACD3B3-8646-4EF5"),
       QStringLiteral("Tlač brigád podľa mena položkovite"),
       QStringLiteral("Brigady01.rpf"),
       {3.0, 5.0}},
      {2,
       QStringLiteral("992495E3-97F7-4AD5"),
       QStringLiteral("Tlač brigád podľa mena sumárne"),
       QStringLiteral("Brigady02.rpf"),
       {3.0, 5.0}},
      {3,
       QStringLiteral("F0ACD3B3-8646-4EF5"),
       QStringLiteral("Tlač brigád podľa mena položkovite iba oslobodených"),
       QStringLiteral("Brigady03.rpf"),
       {3.0}},
  };
  // Maps a case's button number 1 to 3 onto the dialog's buttons.
  TQPLBtn* const buttons[] = {dialog.btn1, dialog.btn2, dialog.btn3};
  for (const auto& c : cases) {
    prints.clear();
    // Each button records one print. Buttons 1 and 2 take both marked rows, while button 3 keeps
    // only kral's. The marked jedins are written to temp_spracuj under the case's tag, and buttons
    // 1 and 3 share one tag.
    buttons[c.button - 1]->click();
    ASSERT_EQ(prints.size(), 1u);
    const TRecordedPrint& p = prints[0];
    EXPECT_EQ(p.Title, c.title);
    EXPECT_EQ(p.Template, c.templ);
    EXPECT_EQ(p.Aliases.value(QStringLiteral("ib1")), QStringLiteral("MASTER"));
    EXPECT_TRUE(p.Variables.isEmpty());
    EXPECT_TRUE(p.Sql.contains(SelectionSetWhere()));
    QVariantList hodiny;
    for (const QVariantMap& row : p.Rows)
      hodiny.append(row.value(QStringLiteral("HODINY")).toDouble());
    EXPECT_EQ(hodiny, c.hodiny) << c.button;
    EXPECT_EQ(Column(QStringLiteral("select cislo from temp_spracuj where zaradenie=:T order by cislo"),
                     {{QStringLiteral("T"), c.tag}}),
              marked);
  }
}

TEST_F(WorkDutyTest, TheSummaryKeepsNamesakesWithOneDisplayNameApart) {
  // The summary groups by member, not by display name, so it yields 2 and 4 rather than a single
  // 6.
  const int namesake = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján")); // the same display name as novak
  const QVariantList marked{AddRecord(2026, novak, 2), AddRecord(2026, namesake, 4)};
  Open();
  Mark(form->list, marked);
  TfrmEBrigadyTlac dialog(form.get(), form->list);
  dialog.btn2->click();
  ASSERT_EQ(prints.size(), 1u);
  QVariantList hodiny;
  for (const QVariantMap& row : prints[0].Rows)
    hodiny.append(row.value(QStringLiteral("HODINY")).toDouble());
  EXPECT_EQ(hodiny, (QVariantList{2.0, 4.0}));
}

} // namespace
