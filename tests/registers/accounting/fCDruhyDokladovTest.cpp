/*
 * Tests the document-kinds register through its add dialog: a duplicate abbreviation is refused
 * within a year but allowed in another year, a kind needs a name and a known type, and the kind
 * combo finds a kind by abbreviation or by name. Each step queued with script.Then gets the next
 * dialog that the following key press opens. It types into the dialog, presses F12, and cancels
 * the dialog if it is still open. The tests then check the messages raised and the rows stored in
 * c_druhy_dokladov.
 */
#include "registers/accounting/fCDruhyDokladov.h"
#include "controls/IBComboBox.h"
#include "controls/IBEdit.h"
#include "registers/accounting/AccountingLookups.h"
#include "registers/accounting/AccountingRows.h"
#include "registers/accounting/fCDruhyDokladovPridaj.h"
#include "tests/registers/accounting/AccountingTestSupport.h"

namespace {

class DocumentKindsTest : public AccountingTest {
protected:
  // A dynamic_cast to a reference throws std::bad_cast if another form class opened, so a wrong
  // dialog fails the test instead of being driven blindly.
  static TfrmCDruhyDokladovPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmCDruhyDokladovPridaj&>(f); }
  std::function<void(TForm&)> Enter(const QString& skratka, const QString& nazov, const QString& typ,
                                    bool* stayedOpen = nullptr, QString* focused = nullptr) {
    // The lambda captures by value, the two out-pointers included, so the variables they point to
    // must outlive the key press that runs the step; each test declares them before calling Key.
    return [=](TForm& f) {
      Activate(f);
      TfrmCDruhyDokladovPridaj& d = Dialog(f);
      d.eDBSkratka->setFocus();
      TypeText(d.eDBSkratka, skratka);
      d.eDBNazov->setFocus();
      TypeText(d.eDBNazov, nazov);
      Choose(*d.eDBTyp, typ);
      Press(f, Qt::Key_F12);
      // The dialog closes on a successful save, so still being visible after F12 means the save
      // was refused.
      if (stayedOpen) *stayedOpen = f.isVisible();
      if (focused && QApplication::focusWidget()) *focused = QApplication::focusWidget()->objectName();
      // Cancelling a dialog that is still open ends its modal loop, so Key returns and the test
      // goes on.
      if (f.isVisible()) f.SetModalResult(mrCancel);
    };
  }
  QStringList Stored() const {
    // Each row comes back with its columns joined by '/', as in "2026/PD/Príjmový doklad/1".
    return Rows(QStringLiteral("select rok,skratka,nazov,typ from c_druhy_dokladov order by jedin"));
  }
};

TEST_F(DocumentKindsTest, ADuplicateAbbreviationIsRefusedOnceAndAnotherYearTakesIt) {
  AddKind(2026, QStringLiteral("PD"), QStringLiteral("Príjmový doklad"), 1);
  TfrmCDruhyDokladov form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  // The caption carries the year the form was built with, here ProgramSettings.Rok.
  EXPECT_EQ(form.Caption(), QStringLiteral("Číselník druhov dokladov - rok 2026"));
  bool stayedOpen = false;
  QString focused;
  // Same abbreviation and same year as the kind added above, so this save must be refused.
  script.Then(Enter(QStringLiteral("PD"), QStringLiteral("Iný"), QStringLiteral("pokl"), &stayedOpen, &focused));
  Key(form.list, Qt::Key_P);
  EXPECT_TRUE(stayedOpen);
  // After the refusal, focus goes back to the abbreviation, the entry at fault.
  EXPECT_EQ(focused, QStringLiteral("eDBSkratka"));
  // Shown once, not again by a raised error.
  ASSERT_EQ(Messages().size(), 1) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("#2007")));
  // The first kind stays as stored, and the refused one adds no row.
  EXPECT_EQ(Stored(), QStringList{QStringLiteral("2026/PD/Príjmový doklad/1")});

  Answer();
  TfrmCDruhyDokladov previous(nullptr, 2025);
  ShowActive(previous);
  // The same abbreviation is accepted for 2025, because the uniqueness holds within one year only.
  script.Then(Enter(QStringLiteral("PD"), QStringLiteral("Pokladňa 2025"), QStringLiteral("pokl")));
  Key(previous.list, Qt::Key_P);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Stored(),
            QStringList({QStringLiteral("2026/PD/Príjmový doklad/1"), QStringLiteral("2025/PD/Pokladňa 2025/1")}));
  // Typing "pokl" chose the type stored as 1, which the list shows by its text.
  EXPECT_EQ(Listed(previous.list, QStringLiteral("TYP")), QVariantList{QStringLiteral("pokladňa")});
}

TEST_F(DocumentKindsTest, AKindNeedsANameAndAKnownType) {
  TfrmCDruhyDokladov form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  bool stayedOpen = false;
  // The name is left empty, which gives the #1001 refusal.
  script.Then(Enter(QStringLiteral("BV"), QString(), QStringLiteral("banka"), &stayedOpen));
  Key(form.list, Qt::Key_P);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("#1001"))) << Messages().join(QLatin1Char('|')).toStdString();
  Answer();
  // With a name given, a type text that matches no entry gives #1019 instead.
  script.Then(Enter(QStringLiteral("BV"), QStringLiteral("Výpis"), QStringLiteral("nič také"), &stayedOpen));
  Key(form.list, Qt::Key_P);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("#1019"))) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(DocumentKindsTest, AKindComboFindsAKindByNameOrByAbbreviation) {
  const int kind = AddKind(2026, QStringLiteral("VPD"), QStringLiteral("Výdavkový doklad"), 1);
  AddKind(2026, QStringLiteral("BV"), QStringLiteral("Bankový výpis"), 2);
  // This 2025 kind also starts with "Výd". The source built for 2026 leaves it out, so "výd"
  // resolves to VPD alone.
  AddKind(2025, QStringLiteral("VX"), QStringLiteral("Výdavky 2025"), 1);
  QWidget window;
  auto* combo = new TIBComboBox(&window);
  auto* next = new QLineEdit(&window);
  combo->setGeometry(0, 0, 300, 21);
  next->setGeometry(0, 30, 100, 21);
  SetupDocumentKindCombo(*combo);
  combo->SetSource(DocumentKinds(2026, 1, 1));
  ShowActive(window);
  // Each choice is typed a different way: by abbreviation, by a lower-case start of the name, and
  // by the whole first word of the name.
  for (const char* typed : {"VPD", "výd", "Výdavkový"}) {
    SCOPED_TRACE(typed);
    // Clearing first makes each pass choose from nothing, so a pass cannot succeed on the previous
    // pass's value.
    combo->ClearValue();
    Choose(*combo, QString::fromUtf8(typed));
    EXPECT_EQ(combo->GetKeyValue().toInt(), kind);
    EXPECT_EQ(combo->GetKeyValue2().toString(), QStringLiteral("VPD"));
    EXPECT_EQ(combo->GetKeyValue3().toInt(), 1);
  }
  // Set from its key, the combo shows the abbreviation first.
  combo->FindIt(kind);
  EXPECT_EQ(combo->currentText(), QStringLiteral("VPD - Výdavkový doklad"));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

} // namespace
