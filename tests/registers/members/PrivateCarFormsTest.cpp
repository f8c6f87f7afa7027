// The two forms that cost a private car (a work duty, a guard's inspection)
// keep the distance as it was typed: the distance and the total the dialog
// shows before OK are the ones stored and shown again when the record is
// reopened, a fraction of a kilometre and a negative distance alike.
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "registers/members/fEBrigady.h"
#include "registers/members/fEBrigadyPridaj.h"
#include "registers/members/fERS.h"
#include "registers/members/fERSPridaj.h"
#include "tests/registers/members/GuardTestSupport.h"
#include <QtGui/QClipboard>

namespace {

// The edits of a car's cost in one dialog.
struct TCarEdits {
  TIBCurrencyEdit *spotreba, *nahrada, *km, *cena, *spolu;
};

// One of the two forms: how its list opens, how a new record gets its
// required entries, where its car's edits are and what its row keeps.
struct TCarForm {
  const char* name;
  std::function<std::unique_ptr<TForm>()> list;
  std::function<TListPattern&(TForm&)> pattern;
  std::function<void(TForm& dialog)> required;
  std::function<TCarEdits(TForm& dialog)> car;
  QString table;
  QString storedTotal; // the column of the total, where the row keeps it
  QString fuelCaption; // the fuel price's name in messages
};

struct TDistanceCase {
  const char* keys; // typed key by key into the distance
  double spotreba, nahrada, cena;
  const char* km;    // shown
  const char* total; // shown
  double kmValue, totalValue;
};

class PrivateCarFormsTest : public GuardTest {
protected:
  void SetUp() override {
    GuardTest::SetUp();
    member = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
    type = AddType(2026, QStringLiteral("Dovoz"));
    revir = AddRevir(2026, QStringLiteral("Nitra 3"));
  }

  std::vector<TCarForm> Forms() {
    return {
        {"work duty", [] { return std::make_unique<TfrmEBrigady>(nullptr, ProgramSettings.Rok); },
         [](TForm& f) -> TListPattern& { return dynamic_cast<TfrmEBrigady&>(f).list; },
         [this](TForm& f) {
           auto& d = dynamic_cast<TfrmEBrigadyPridaj&>(f);
           d.eDBClen->FindIt(member);
           d.eDBTypyBrigad->FindIt(type);
           d.eDBPopis->setEditText(QStringLiteral("Dovoz"));
           d.eDBSukromneVozidlo->SetCheckedValue(1);
         },
         [](TForm& f) {
           auto& d = dynamic_cast<TfrmEBrigadyPridaj&>(f);
           return TCarEdits{d.eDBSpotreba, d.eDBNahrada, d.eDBKM, d.eDBCenaPaliva, d.eDBSpolu};
         },
         QStringLiteral("e_brigady"), QStringLiteral("auto_spolu"), QStringLiteral("Cena PHM (Sk/lit.)")},
        {"inspection", [] { return std::make_unique<TfrmERS>(nullptr, ProgramSettings.Rok); },
         [](TForm& f) -> TListPattern& { return dynamic_cast<TfrmERS&>(f).list; },
         [this](TForm& f) { dynamic_cast<TfrmERSPridaj&>(f).eDBRevir->FindIt(revir); },
         [](TForm& f) {
           auto& d = dynamic_cast<TfrmERSPridaj&>(f);
           return TCarEdits{d.eDBSpotreba, d.eDBNahrada, d.eDBKM, d.eDBCenaPaliva, d.eSpolu};
         },
         QStringLiteral("e_rs"), QString(), QStringLiteral("Cena PHM")}, // the inspection shows its total only
    };
  }

  int member = 0, type = 0, revir = 0;
};

TEST_F(PrivateCarFormsTest, TheDistanceAndTotalShownBeforeOkAreStoredAndShownAgain) {
  const TDistanceCase cases[] = {
      {"120", 7.5, 2, 40, "120,00", "600,00", 120, 600},       // 360 + 240
      {"120,5", 7.5, 2, 40, "120,50", "602,50", 120.5, 602.5}, // never 1205 km and 6025,00
      {"25,50", 6, 0.1, 1.23, "25,50", "4,43", 25.5, 4.43},    // never 26 km and 4,52 once reopened
      {"0,5", 7.5, 2, 40, "0,50", "2,50", 0.5, 2.5},           // half a kilometre
      {"-12,5", 7.5, 2, 40, "-12,50", "-62,50", -12.5, -62.5}, // "-" typed first toggles the sign
  };
  for (const TCarForm& form : Forms()) {
    const std::unique_ptr<TForm> list = form.list();
    ShowActive(*list);
    TListPattern& pattern = form.pattern(*list);
    for (const TDistanceCase& c : cases) {
      SCOPED_TRACE(std::string(form.name) + ", typed " + c.keys);
      Exec(QStringLiteral("delete from ") + form.table);
      QString typedKm, typedTotal, reopenedKm, reopenedTotal;
      script.Then([&](TForm& f) {
        Activate(f);
        form.required(f);
        const TCarEdits car = form.car(f);
        car.spotreba->SetValue(c.spotreba);
        car.nahrada->SetValue(c.nahrada);
        car.cena->SetValue(c.cena);
        car.km->setFocus(Qt::TabFocusReason);
        car.km->selectAll();
        TypeText(car.km, QString::fromLatin1(c.keys));
        typedKm = car.km->text();
        typedTotal = car.spolu->text();
        Submit(f, Qt::Key_F12);
      });
      pattern.gr1->setFocus();
      Key(pattern, Qt::Key_P);
      EXPECT_EQ(typedKm, QString::fromLatin1(c.km));
      EXPECT_EQ(typedTotal, QString::fromLatin1(c.total));

      const QString rows = QStringLiteral(" from ") + form.table + QStringLiteral(" where rok is not null");
      EXPECT_EQ(Column(QStringLiteral("select km") + rows), QVariantList{c.kmValue});
      if (!form.storedTotal.isEmpty()) {
        EXPECT_EQ(Column(QStringLiteral("select ") + form.storedTotal + rows), QVariantList{c.totalValue});
      }
      const QString shownKm = QString::fromLatin1(c.km), shownTotal = QString::fromLatin1(c.total);

      script.Then([&](TForm& f) {
        const TCarEdits car = form.car(f);
        reopenedKm = car.km->text();
        reopenedTotal = car.spolu->text();
        f.SetModalResult(mrCancel);
      });
      Key(pattern, Qt::Key_O);
      EXPECT_EQ(reopenedKm, shownKm);
      EXPECT_EQ(reopenedTotal, shownTotal);
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    }
  }
}

// A fuel price pasted from a receipt goes in whole or not at all: "1,459" in
// a field of two places is refused with a message naming the field, the
// price and the total as they were (it kept 1,45 and a total of 8,70), and
// the price pasted next is stored with its total.
TEST_F(PrivateCarFormsTest, APastedFuelPriceIsStoredWholeOrRefusedNamingTheField) {
  for (const TCarForm& form : Forms()) {
    SCOPED_TRACE(form.name);
    const std::unique_ptr<TForm> list = form.list();
    ShowActive(*list);
    TListPattern& pattern = form.pattern(*list);
    const qsizetype before = Messages().size();
    QStringList prices, totals;
    script.Then([&](TForm& f) {
      Activate(f);
      form.required(f);
      const TCarEdits car = form.car(f);
      car.spotreba->SetValue(6);
      car.nahrada->SetValue(0);
      car.km->SetValue(100);
      for (const QString& pasted : {QStringLiteral("1,459"), QStringLiteral("1,46\r\n")}) {
        car.cena->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(car.cena, Qt::Key_V, Qt::ControlModifier);
        prices << car.cena->text();
        totals << car.spolu->text();
      }
      Submit(f, Qt::Key_F12);
    });
    pattern.gr1->setFocus();
    Key(pattern, Qt::Key_P);
    EXPECT_EQ(prices, QStringList({QStringLiteral("0,00"), QStringLiteral("1,46")}));
    EXPECT_EQ(totals, QStringList({QStringLiteral("0,00"), QStringLiteral("8,76")}));
    EXPECT_EQ(Messages().mid(before),
              QStringList{QStringLiteral("Pole „%1“: text „1,459“ nemožno vložiť, pole má najviac 2 desatinné miesta.")
                              .arg(form.fuelCaption)});
    const QString rows = QStringLiteral(" from ") + form.table + QStringLiteral(" where rok is not null");
    EXPECT_EQ(Column(QStringLiteral("select cena_paliva") + rows), QVariantList{1.46});
    if (!form.storedTotal.isEmpty()) {
      EXPECT_EQ(Column(QStringLiteral("select ") + form.storedTotal + rows), QVariantList{8.76});
    }
  }
}

} // namespace
