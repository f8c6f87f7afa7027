/*
 * Exercises the entrusted items register: what it lists and how it draws rows, the checks its add
 * dialog makes before saving a loan and its return, and the two prints of its print dialog. SetUp
 * adds one member, and AddItem lends items to that member in March 2026, so every seeded row
 * belongs to the same person. Dialog steps are queued on script before P opens the add dialog, and
 * their outcomes are read after the dialog closes.
 */
#include "registers/members/fEPredmety.h"
#include "controls/DbGridBase.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/QPLBtn.h"
#include "core/DateTime.h"
#include "registers/members/fEPredmetyPridaj.h"
#include "registers/members/fEPredmetyTlac.h"
#include "tests/registers/members/MemberRecordsTestSupport.h"

namespace {

class EntrustedItemsTest : public MemberRecordsTest {
protected:
  void SetUp() override {
    MemberRecordsTest::SetUp();
    // Held in novak for AddItem and for the dialog's member lookup.
    novak = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  }
  // mnozstvo is the quantity lent and mnozstvo_vratene the quantity returned. The day argument
  // picks the date within March.
  int AddItem(const QString& nazov, double cena, double mnozstvo, double vratene, int day = 1) {
    return InsertRow(
        QStringLiteral("e_predmety_id"),
        QStringLiteral("insert into e_predmety (jedin,c_clenov,datum,nazov,cena,mnozstvo,mnozstvo_vratene) "
                       "values (:JEDIN,:C,:D,:N,:CE,:M,:V)"),
        {{QStringLiteral("C"), novak},
         {QStringLiteral("D"), QDate(2026, 3, day)},
         {QStringLiteral("N"), nazov},
         {QStringLiteral("CE"), cena},
         {QStringLiteral("M"), mnozstvo},
         {QStringLiteral("V"), vratene}});
  }
  int novak = 0;
};

TEST_F(EntrustedItemsTest, ReturnedItemsAreListedOnlyOnRequestAndStruckOut) {
  // Three lent and one returned keeps this item listed. The second item, one lent and one
  // returned, is hidden by default.
  AddItem(QStringLiteral("Vesta"), 12.5, 3, 1);
  AddItem(QStringLiteral("Čln"), 1000, 1, 1, 2);
  TfrmEPredmety form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  EXPECT_EQ(Listed(form.list, QStringLiteral("NAZOV")), QVariantList{QStringLiteral("Vesta")});
  // SPOLU is price times quantity lent, 12.5 × 3 = 37.5, not the 25 still outstanding.
  EXPECT_DOUBLE_EQ(Listed(form.list, QStringLiteral("SPOLU")).value(0).toDouble(), 37.5);
  // Price, quantity and total show their two decimals.
  QStringList shown;
  // Columns 3, 4 and 5 of the grid model hold price, quantity and total, shown with a decimal
  // comma.
  for (int column : {3, 4, 5})
    shown.append(form.list.gr1->model()->index(0, column).data().toString());
  EXPECT_EQ(shown, QStringList({QStringLiteral("12,50"), QStringLiteral("3,00"), QStringLiteral("37,50")}));
  form.list.btnFilterClick(&form); // the panel open, the box unticked: still only the items out
  EXPECT_EQ(Listed(form.list, QStringLiteral("NAZOV")), QVariantList{QStringLiteral("Vesta")});
  // Only ticking the returned box and refreshing brings in the fully returned item.
  form.eDBVratene->SetCheckedValue(1);
  Key(form.list, Qt::Key_R);
  const QVariantList names = Listed(form.list, QStringLiteral("NAZOV"));
  EXPECT_EQ(names, QVariantList({QStringLiteral("Vesta"), QStringLiteral("Čln")}));
  for (int row = 0; row < 2; ++row) {
    TGridCellCanvas canvas;
    // Column 0 of each row is drawn on a fresh canvas. Strike-out must appear on the returned
    // item's row and not on the other.
    form.gr1DrawColumnCell(row, form.list.gr1->QPLColumn(0), canvas);
    EXPECT_EQ(canvas.Font.strikeOut(), names[row] == QStringLiteral("Čln")) << row;
  }
}

TEST_F(EntrustedItemsTest, AReturnBeyondTheLoanIsRefused) {
  TfrmEPredmety form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  const struct {
    double lent, returned;
    int returnDay; // day of March 2026 (lent on the 10th), 0 none
    bool saved;
  } cases[] = {
      {3, 4, 0, false}, // more back than lent
      {3, 3, 9, false}, // back before the loan
      {3, 3, 10, true}, // all back the same day
      {3, 0, 0, true},  // still out
  };
  for (const auto& c : cases) {
    // Each case starts from an empty table and a fresh message list, so a row or message left by
    // an earlier case cannot count.
    Exec(QStringLiteral("delete from e_predmety"));
    FreshMessages();
    bool stayedOpen = false;
    script.Then([&](TForm& f) {
      auto& d = dynamic_cast<TfrmEPredmetyPridaj&>(f);
      d.eDBClen->FindIt(novak);
      d.eDBDatum->SetDate(DateTime::EncodeDate(2026, 3, 10));
      d.eDBNazov->setEditText(QStringLiteral("Vesta"));
      d.eDBCena->SetValue(12.5);
      d.eDBMnozstvo->SetValue(c.lent);
      d.eDBMnozstvoVratene->SetValue(c.returned);
      // The loan date is the 10th. A return day of 0 leaves the return date empty.
      if (c.returnDay) d.eDBDatumVratenia->SetDate(DateTime::EncodeDate(2026, 3, c.returnDay));
      Press(f, Qt::Key_F12);
      stayedOpen = f.isVisible();
      // A refused save leaves the modal dialog up, so it is cancelled to let Key return.
      if (stayedOpen) f.SetModalResult(mrCancel);
    });
    Key(form.list, Qt::Key_P);
    EXPECT_EQ(stayedOpen, !c.saved) << c.returned << " " << c.returnDay;
    // Every refusal shows a message, and a save shows none.
    EXPECT_EQ(Messages().isEmpty(), c.saved);
    EXPECT_EQ(Rows(QStringLiteral("select mnozstvo,mnozstvo_vratene from e_predmety")),
              c.saved ? QStringList(QStringLiteral("%1/%2").arg(c.lent).arg(c.returned)) : QStringList());
  }
}

// An item's description pasted from an e-mail into its name, longer than
// the column: refused whole before any statement of the name's list has run,
// and the save then refused for the empty name, so that nothing is stored.
TEST_F(EntrustedItemsTest, ANamePastedLongerThanItsColumnIsRefusedWholeAndNothingIsStored) {
  TfrmEPredmety form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  bool stayedOpen = false;
  script.Then([&](TForm& f) {
    auto& d = dynamic_cast<TfrmEPredmetyPridaj&>(f);
    d.eDBClen->FindIt(novak);
    d.eDBCena->SetValue(12.5);
    d.eDBMnozstvo->SetValue(1);
    ExpectLongPasteRefused(d.eDBNazov, QStringLiteral("Názov predmetu"), 50);
    // The name is still empty after the refused paste, so F12 must leave the dialog open.
    Press(f, Qt::Key_F12);
    stayedOpen = f.isVisible();
    if (stayedOpen) f.SetModalResult(mrCancel);
  });
  Key(form.list, Qt::Key_P);
  EXPECT_TRUE(stayedOpen);
  // Counting name lengths would reveal a truncated name. The empty result means no row was stored
  // at all.
  EXPECT_EQ(Rows(QStringLiteral("select char_length(nazov) from e_predmety")), QStringList());
}

TEST_F(EntrustedItemsTest, TheSummaryPrintShowsTheValueStillOutstanding) {
  // Both keys, in insertion order, are what each print must leave under its tag in temp_spracuj.
  const QVariantList keys{AddItem(QStringLiteral("Vesta"), 12.5, 3, 1), AddItem(QStringLiteral("Sieť"), 4, 2, 0, 2)};
  TfrmEPredmety form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  // The print dialog is built directly on the register's list, so its buttons can be clicked
  // without a script.
  TfrmEPredmetyTlac dialog(&form, form.list);
  const struct {
    int button;
    QString tag, templ, column;
    QVariantList values;
  } cases[] = {
      {1,
       QStringLiteral("D407795B-D2DB-451D"),
       QStringLiteral("Predmety01.rpf"),
       QStringLiteral("NAZOV"),
       {QStringLiteral("Vesta"), QStringLiteral("Sieť")}},
      {2, QStringLiteral("6932A6A0-3859-42F1"), QStringLiteral("Predmety02.rpf"), QStringLiteral("ZOSTATOK"), {33.0}},
  };
  // For button 2 the outstanding value works out as 12.5 × (3 − 1) + 4 × (2 − 0) = 25 + 8 = 33.
  for (const auto& c : cases) {
    // prints is cleared so that each case sees only its own print.
    prints.clear();
    (c.button == 1 ? dialog.btn1 : dialog.btn2)->click();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].Template, c.templ);
    EXPECT_EQ(prints[0].Title, c.button == 1 ? dialog.btn1->text() : dialog.btn2->text());
    QVariantList values;
    // ZOSTATOK is converted to double so it compares equal to 33.0 whatever numeric type the query
    // returns.
    for (const QVariantMap& row : prints[0].Rows)
      values.append(c.column == QLatin1String("ZOSTATOK") ? QVariant(row.value(c.column).toDouble())
                                                          : row.value(c.column));
    EXPECT_EQ(values, c.values) << c.button;
    // Each button records the listed keys under its own tag, read back in number order.
    EXPECT_EQ(Column(QStringLiteral("select cislo from temp_spracuj where zaradenie=:T order by cislo"),
                     {{QStringLiteral("T"), c.tag}}),
              keys);
  }
}

} // namespace
