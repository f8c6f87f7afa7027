/*
 * Tests the organisation register form through its key-driven dialogs, and the settings dialog's
 * buttons that open that list as a picker. OrganisationsTest seeds c_zo rows with Insert and opens
 * the list. It queues a callback with script.Then before the key that opens a dialog, and the
 * callback receives the opened form. The test then reads the table back through Stored. The picker
 * fixture registers the permit forms in SetUp and removes the picker and both registrations in
 * TearDown, so later tests start without them.
 */
#include "registers/permits/fCZO.h"
#include "app/fNNastavenia.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "forms/FormRegistry.h"
#include "registers/permits/PermitsForms.h"
#include "registers/permits/fCZOPridaj.h"
#include "tests/registers/permits/PermitsTestSupport.h"
#include <QtWidgets/QToolButton>

namespace {

class OrganisationsTest : public PermitListTest<TfrmCZO> {
protected:
  void Insert(int cislo, const QString& nazov) {
    // The key comes from the c_zo_id generator, so seeded rows get rising keys. Stored orders by
    // that key and so lists rows in insert order.
    Exec(QStringLiteral("insert into c_zo (jedin,cislo,nazov) values (gen_id(c_zo_id,1),:C,:N)"),
         {{QStringLiteral("C"), cislo}, {QStringLiteral("N"), nazov}});
  }
  // A dynamic_cast on a reference throws if the opened form is of another class, so a wrong dialog
  // fails the test instead of touching foreign fields.
  static TfrmCZOPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmCZOPridaj&>(f); }
  // Types the number and the name into the dialog and presses `key`.
  static std::function<void(TForm&)> Enter(const QString& cislo, const QString& nazov, int key) {
    // Captures by value, so the callback can be queued and run after the caller's strings are
    // gone.
    return [=](TForm& f) {
      Retype(Dialog(f).eDBCislo, cislo);
      Retype(Dialog(f).eDBNazov, nazov);
      Press(f, key);
    };
  }
  // Each row comes back as "cislo/nazov", for example "40/Žilina".
  QStringList Stored() const { return Rows(QStringLiteral("select cislo,nazov from c_zo order by jedin")); }
};

TEST_F(OrganisationsTest, AddEditAndDeleteThroughKeys) {
  Insert(40, QStringLiteral("Žilina"));
  Open();
  QString addCaption, editCaption, loadedNumber, loadedName;
  script.Then([&](TForm& f) {
    addCaption = f.Caption();
    // A negative number is typed to show it is stored as typed.
    Enter(QStringLiteral("-3"), QStringLiteral("Ružomberok"), Qt::Key_F12)(f);
  });
  Key(Qt::Key_P);
  EXPECT_EQ(addCaption, QStringLiteral("Pridanie základnej organizácie"));
  EXPECT_EQ(Stored(), QStringList({QStringLiteral("40/Žilina"), QStringLiteral("-3/Ružomberok")}));
  // After the save the list stands on the new row.
  EXPECT_EQ(form->list.ib1->FieldByName(QStringLiteral("NAZOV")).AsString(), QStringLiteral("Ružomberok"));

  script.Then([&](TForm& f) {
    editCaption = f.Caption();
    loadedNumber = Dialog(f).eDBCislo->text();
    loadedName = Dialog(f).eDBNazov->text();
    // Zero is also accepted as a number.
    Enter(QStringLiteral("0"), QStringLiteral("Ružomberok-mesto"), Qt::Key_F12)(f);
  });
  Key(Qt::Key_F4);
  EXPECT_EQ(editCaption, QStringLiteral("Oprava základnej organizácie"));
  EXPECT_EQ(loadedNumber, QStringLiteral("-3"));
  EXPECT_EQ(loadedName, QStringLiteral("Ružomberok"));
  EXPECT_EQ(Stored(), QStringList({QStringLiteral("40/Žilina"), QStringLiteral("0/Ružomberok-mesto")}));

  // Pre-answers the confirmation that F8 raises, so the delete goes ahead.
  Answer({mrYes});
  Key(Qt::Key_F8);
  EXPECT_EQ(Stored(), QStringList(QStringLiteral("40/Žilina")));
}

TEST_F(OrganisationsTest, ANameInAnyCaseIsRefusedAndANumberMayRepeat) {
  Insert(5, QStringLiteral("Ružomberok"));
  Open();
  const struct {
    QString cislo, nazov;
    QString message; // empty: saved
  } cases[] = {
      {QStringLiteral("6"), QStringLiteral("RUŽOMBEROK"), QStringLiteral("#1004")},
      {QStringLiteral("6"), QString(), QStringLiteral("#1001")},
      {QStringLiteral("5"), QStringLiteral("Liptovský Mikuláš"), QString()},
  };
  for (const auto& c : cases) {
    Answer();
    bool stayedOpen = false;
    script.Then([&](TForm& f) {
      Enter(c.cislo, c.nazov, Qt::Key_F12)(f);
      // A dialog still visible after F12 means the save was refused. Escape closes it so that Key
      // can return.
      stayedOpen = f.isVisible();
      if (stayedOpen) Press(f, Qt::Key_Escape);
    });
    Key(Qt::Key_P);
    EXPECT_EQ(stayedOpen, !c.message.isEmpty()) << c.nazov.toStdString();
    EXPECT_EQ(Messages().value(0).contains(c.message), true) << Messages().join(QLatin1Char('|')).toStdString();
  }
  // Number 5 appears twice, so numbers need not be unique; only the name in any case is refused.
  EXPECT_EQ(Stored(), QStringList({QStringLiteral("5/Ružomberok"), QStringLiteral("5/Liptovský Mikuláš")}));
  // The own name on edit is no duplicate.
  form->list.LocateKey(1);
  // Saves the seeded row unchanged.
  script.Then([](TForm& f) { Press(f, Qt::Key_F12); });
  Key(Qt::Key_F4);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(OrganisationsTest, TheListOpensSortedByNumberAndTheDirectionReversesIt) {
  for (const auto& [cislo, nazov] : {std::pair{30, "Trnava"}, std::pair{10, "Bratislava"}, std::pair{20, "Nitra"}})
    Insert(cislo, QString::fromUtf8(nazov));
  Open();
  // Rows were inserted as 30, 10, 20, yet the list opens ordered by number.
  EXPECT_EQ(Listed(QStringLiteral("CISLO")), QVariantList({10, 20, 30}));
  form->list.btnSmerClick();
  EXPECT_EQ(Listed(QStringLiteral("CISLO")), QVariantList({30, 20, 10}));
}

} // namespace

namespace {

class OrganisationPickerTest : public RegisterTest {
protected:
  void SetUp() override {
    RegisterTest::SetUp();
    RegisterPermitsForms();
  }
  void TearDown() override {
    FormRegistry::SetPicker({});
    FormRegistry::Unregister("TfrmCZO");
    FormRegistry::Unregister("TfrmCZdrojeUhrad");
    RegisterTest::TearDown();
  }
};

TEST_F(OrganisationPickerTest, TheSettingsDialogsButtonsPickTheOrganisationTheListStandsOn) {
  // All three rows share number 1, so only their keys 1, 2 and 3 tell them apart.
  for (const char* nazov : {"ZO Nitra", "Rada Žilina", "ZO Šaľa"})
    Exec(QStringLiteral("insert into c_zo (jedin,cislo,nazov) values (gen_id(c_zo_id,1),1,:N)"),
         {{QStringLiteral("N"), QString::fromUtf8(nazov)}});
  TfrmNNastavenia settings(nullptr, db.get());
  ShowActive(settings);
  // Presets eJUX to key 3, so its picker must open standing on 3. eZO starts empty, and its
  // offered value 0 skips that check.
  settings.eJUX->FindIt(3);
  const struct {
    TIBComboBox* combo;
    QToolButton* button;
    int offered; // the key the list stands on when it opens
    int chosen;
  } cases[] = {{settings.eZO, settings.btnZO, 0, 1}, {settings.eJUX, settings.btnJUX, 3, 2}};
  for (const auto& c : cases) {
    int offered = -1;
    script.Then([&](TForm& list) {
      TListPattern& pattern = *TListPattern::Of(&list);
      offered = pattern.ib1->FieldByName(QStringLiteral("JEDIN")).AsInteger();
      pattern.LocateKey(c.chosen);
      // Return on the grid picks the located row and closes the picker.
      QTest::keyClick(pattern.gr1, Qt::Key_Return);
    });
    ASSERT_TRUE(c.button->isVisible());
    c.button->click();
    if (c.offered != 0) {
      EXPECT_EQ(offered, c.offered);
    }
    EXPECT_EQ(c.combo->GetKeyValue().toInt(), c.chosen);
  }
}

} // namespace
