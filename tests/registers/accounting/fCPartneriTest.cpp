/*
 * Tests the partners register through its add dialog. Covered: the stored display name, digit-only
 * edits, the required town, refusal of characters the database cannot store, and Enter behaving
 * differently when the list serves as a picker. Steps queued with script.Then drive each dialog
 * that the following key press opens; the tests then read c_partneri directly.
 */
#include "registers/accounting/fCPartneri.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "registers/accounting/fCPartneriPridaj.h"
#include "tests/registers/accounting/AccountingTestSupport.h"

namespace {

class PartnersTest : public AccountingTest {
protected:
  static TfrmCPartneriPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmCPartneriPridaj&>(f); }
};

TEST_F(PartnersTest, TheDisplayNameIsNameAndTownCutTo75) {
  TfrmCPartneri form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  // Name and town are 50 + 2 + 40 = 92 characters with the ", " between them. The cut to 75 keeps
  // the whole name, the comma and space, and 23 of the Ž.
  const QString nazov = QStringLiteral("Č").repeated(50), mesto = QStringLiteral("Ž").repeated(40);
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmCPartneriPridaj& d = Dialog(f);
    d.eDBNazov->setFocus();
    TypeText(d.eDBNazov, nazov);
    d.eDBMesto->setFocus();
    TypeText(d.eDBMesto, mesto);
    Submit(f, Qt::Key_F12);
  });
  Key(form.list, Qt::Key_P);
  const QVariantList stored = Column(QStringLiteral("select nazov_uplny from c_partneri"));
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].toString(), QString(nazov + QStringLiteral(", ") + mesto).left(75));
  EXPECT_EQ(stored[0].toString().size(), 75);
  // The list's NAZOV column shows the full name alone, not the cut display name.
  EXPECT_EQ(Listed(form.list, QStringLiteral("NAZOV")), QVariantList{nazov});
}

TEST_F(PartnersTest, DigitEditsRefuseLettersAndTheTownIsRequired) {
  TfrmCPartneri form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  QStringList typed;
  bool stayedOpen = false;
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmCPartneriPridaj& d = Dialog(f);
    // The same text goes into each of the six digit-only edits, and what each keeps is collected.
    for (TIBEdit* edit : {d.eDBICO, d.eDBDIC, d.eDBUcetPredcislie, d.eDBUcetCislo, d.eDBUcetKod, d.eDBUcetSS}) {
      edit->setFocus();
      // Letters and the hyphen are dropped, leaving "123" in every edit.
      TypeText(edit, QStringLiteral("1a2B-3"));
      typed.append(edit->text());
    }
    d.eDBNazov->setFocus();
    // The name is given but the town is not, so the save must be refused with #1001.
    TypeText(d.eDBNazov, QStringLiteral("Obec"));
    Press(f, Qt::Key_F12);
    stayedOpen = f.isVisible();
    f.SetModalResult(mrCancel);
  });
  Key(form.list, Qt::Key_P);
  EXPECT_EQ(typed, QStringList(6, QStringLiteral("123")));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("#1001"))) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(Column(QStringLiteral("select jedin from c_partneri")).isEmpty());
}

TEST_F(PartnersTest, ChineseInTheStreetIsTheUsersToCorrectAndNothingIsStored) {
  TfrmCPartneri form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmCPartneriPridaj& d = Dialog(f);
    d.eDBNazov->setFocus();
    TypeText(d.eDBNazov, QStringLiteral("Obec"));
    d.eDBMesto->setFocus();
    TypeText(d.eDBMesto, QStringLiteral("Senec"));
    // The refusal names the Ulica label and the offending character with its code point.
    ExpectUnstorableTextRefused(f, d.eDBUlica, QStringLiteral("Ulica"), QStringLiteral("北京路"),
                                QStringLiteral("„北“ (U+5317)"));
    // Cancelling after the refusal closes the dialog without saving, so no partner row appears.
    f.SetModalResult(mrCancel);
  });
  Key(form.list, Qt::Key_P);
  EXPECT_TRUE(Column(QStringLiteral("select jedin from c_partneri")).isEmpty());
}

// The note's refusal names the note as its label shows it, without the hint beneath.
TEST_F(PartnersTest, ACheckMarkInTheNoteIsRefusedNamingTheNote) {
  TfrmCPartneri form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  script.Then([&](TForm& f) {
    Activate(f);
    TfrmCPartneriPridaj& d = Dialog(f);
    d.eDBNazov->setFocus();
    TypeText(d.eDBNazov, QStringLiteral("Obec"));
    d.eDBMesto->setFocus();
    TypeText(d.eDBMesto, QStringLiteral("Senec"));
    ExpectUnstorableTextRefused(f, d.eDBPoznamka, QStringLiteral("Poznámka"), QStringLiteral("hotovo ✓"),
                                QStringLiteral("„✓“ (U+2713)"));
    f.SetModalResult(mrCancel);
  });
  Key(form.list, Qt::Key_P);
  EXPECT_TRUE(Column(QStringLiteral("select jedin from c_partneri")).isEmpty());
}

TEST_F(PartnersTest, AsPickerEnterReturnsTheRowAndOtherwiseOpensIt) {
  AddPartner(QStringLiteral("Agro"), QStringLiteral("Prešov"));
  const int second = AddPartner(QStringLiteral("Obec"), QStringLiteral("Ruskov"));
  TfrmCPartneri picker(nullptr, ProgramSettings.Rok);
  // Tag 1 makes the form work as a picker.
  picker.SetTag(1);
  // The picker is not shown yet, so the list is refreshed by hand to give LocateKey rows to
  // search.
  picker.list.btnRefreshClick();
  ASSERT_TRUE(picker.list.LocateKey(second));
  int result = 0;
  // This step runs while the ShowModal below is running; it presses Enter on the located row.
  script.Then([&](TForm&) {
    Key(picker.list, Qt::Key_Return);
    result = picker.ModalResult();
    // The picker is cancelled only if Enter did not close it, so ShowModal returns even when the
    // check fails.
    if (picker.isVisible()) picker.SetModalResult(mrCancel);
  });
  picker.ShowModal();
  EXPECT_EQ(result, mrOk);
  // The picker closes on the located row, so the caller reads the chosen partner from the current
  // row.
  EXPECT_EQ(picker.list.ib1->FieldByName(QStringLiteral("JEDIN")).AsInteger(), second);

  TfrmCPartneri form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  form.list.LocateKey(second);
  QString loaded;
  script.Then([&](TForm& f) {
    loaded = Dialog(f).eDBNazov->text();
    f.SetModalResult(mrCancel);
  });
  // In the ordinary list, Enter opens the current row in the edit dialog instead of returning it.
  Key(form.list, Qt::Key_Return);
  EXPECT_EQ(loaded, QStringLiteral("Obec"));
}

} // namespace
