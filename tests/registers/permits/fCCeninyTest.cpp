/*
 * Drives the working year's price list through its keys and its add dialog, then checks the rows
 * left in c_ceniny. Each test queues steps with script.Then before the key that opens a dialog,
 * and each queued step acts on the next form shown. Enter fills the dialog's name, price, levy and
 * payment type and presses the closing key. Stored reads the table back as one text per row, with
 * fields joined by '/'.
 */
#include "registers/permits/fCCeniny.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "registers/permits/fCCeninyPridaj.h"
#include "tests/registers/permits/PermitsTestSupport.h"
#include "tests/support/PinnedFont.h"
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

namespace {

class PriceListTest : public PermitListTest<TfrmCCeniny> {
protected:
  // The reference cast throws std::bad_cast when the shown form is not the add dialog, so a step
  // that meets the wrong form fails at once instead of touching the wrong controls.
  static TfrmCCeninyPridaj& Dialog(TForm& f) { return dynamic_cast<TfrmCCeninyPridaj&>(f); }
  // Types an item and chooses its payment type, then presses `key`.
  static std::function<void(TForm&)> Enter(const QString& nazov, const QString& cena, const QString& odvod, int typ,
                                           int key) {
    return [=](TForm& f) {
      TfrmCCeninyPridaj& d = Dialog(f);
      Retype(d.eDBNazov, nazov);
      Retype(d.eDBCena, cena);
      Retype(d.eDBOdvodJUX, odvod);
      d.eDBTypPlatby->FindIt(typ);
      Press(f, key);
    };
  }
  // Rows of every year, last year's included, come in key order. A null column shows as nothing
  // between two slashes, as in 2025/Minuloročná/5//0/1.
  QStringList Stored() const {
    return Rows(
        QStringLiteral("select rok,nazov,cena,odvod_jux,doplnkovy_udaj,typ_platby from c_ceniny order by jedin"));
  }
};

TEST_F(PriceListTest, TheBoxIsKeptBetweenAddPassesAFreeItemIsValidAndEditAndDeleteWork) {
  // A row of the year before: the list opened for 2026 must not show it, and it must stay
  // untouched through the adds and the delete.
  Exec(QStringLiteral(
      "insert into c_ceniny (jedin,rok,nazov,cena,typ_platby) values (gen_id(c_ceniny_id,1),2025,'Minuloročná',5,1)"));
  Open();
  EXPECT_TRUE(Listed(QStringLiteral("NAZOV")).isEmpty()) << "a new year's price list is empty";
  bool keptTicked = false, loadedTicked = false;
  // Ticks the extra-data box, then F11 ends this pass and opens the next add pass, which the
  // second step plays.
  script.Then([&](TForm& f) {
    Dialog(f).eDBDoplnkovyUdaj->setFocus();
    QTest::keyClick(Dialog(f).eDBDoplnkovyUdaj, Qt::Key_Space);
    Enter(QStringLiteral("Povolenka kaprová"), QStringLiteral("40,50"), QStringLiteral("12"), 1, Qt::Key_F11)(f);
  });
  script.Then([&](TForm& f) {
    // The box must come back ticked from the first pass. The space then unticks it, so the second
    // item stores 0.
    keptTicked = Dialog(f).eDBDoplnkovyUdaj->isChecked();
    Dialog(f).eDBDoplnkovyUdaj->setFocus();
    QTest::keyClick(Dialog(f).eDBDoplnkovyUdaj, Qt::Key_Space);
    Enter(QStringLiteral("Tlačivo"), QStringLiteral("0"), QStringLiteral("-1,5"), 3, Qt::Key_F12)(f);
  });
  Key(Qt::Key_P);
  EXPECT_TRUE(keptTicked);
  // Decimal commas are stored as numbers (40,50 as 40.5, -1,5 as -1.5), and a zero price is
  // accepted.
  EXPECT_EQ(Stored(), QStringList({QStringLiteral("2025/Minuloročná/5//0/1"),
                                   QStringLiteral("2026/Povolenka kaprová/40.5/12/1/1"),
                                   QStringLiteral("2026/Tlačivo/0/-1.5/0/3")}));

  // Key 2 is the carp permit added above. The edit must load its ticked box and payment type 1
  // before the step changes them.
  form->list.LocateKey(2);
  script.Then([&](TForm& f) {
    loadedTicked = Dialog(f).eDBDoplnkovyUdaj->isChecked();
    EXPECT_EQ(Dialog(f).eDBTypPlatby->GetKeyValue().toInt(), 1);
    Enter(QStringLiteral("Povolenka kaprová"), QStringLiteral("42"), QStringLiteral("12"), 2, Qt::Key_F12)(f);
  });
  Key(Qt::Key_F4);
  EXPECT_TRUE(loadedTicked);
  Answer({mrYes});
  form->list.LocateKey(3);
  Key(Qt::Key_F8);
  EXPECT_EQ(Stored(), QStringList({QStringLiteral("2025/Minuloročná/5//0/1"),
                                   QStringLiteral("2026/Povolenka kaprová/42/12/1/2")}));
}

TEST_F(PriceListTest, ANameAndAPaymentTypeAreRequired) {
  Open();
  const struct {
    QString nazov;
    int typ;
  } cases[] = {{QString(), 1}, {QStringLiteral("Známka"), -1}};
  for (const auto& c : cases) {
    Answer();
    bool stayedOpen = false;
    // F12 must leave the dialog open on a missing value. Escape then closes it, so the list is
    // free for the next case.
    script.Then([&](TForm& f) {
      Enter(c.nazov, QStringLiteral("1"), QStringLiteral("0"), c.typ, Qt::Key_F12)(f);
      stayedOpen = f.isVisible();
      if (stayedOpen) Press(f, Qt::Key_Escape);
    });
    Key(Qt::Key_P);
    EXPECT_TRUE(stayedOpen) << c.nazov.toStdString();
    EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("#1001")))
        << Messages().join(QLatin1Char('|')).toStdString();
  }
  EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(PriceListTest, TheLongestNameIsShownWholeInAFormThatFitsTheScreen) {
  // Puts the application font back when the test ends, so the 9-point font set below stays out of
  // later tests.
  const struct AppFont {
    QFont kept = QApplication::font();
    ~AppFont() { QApplication::setFont(kept); }
  } appFont;
  QApplication::setFont(QFont(PinnedFontFamily(), 9));
  // The longest a price name may be: 50 letters, wide ones among them.
  const QString longest = QStringLiteral("HOSŤOVSKÁ POVOLENKA DENNÁ PRE DOSPELÝCH, KAPR.VODY");
  ASSERT_EQ(longest.size(), 50);
  for (const QString& nazov : {QStringLiteral("Známka"), longest})
    Exec(QStringLiteral("insert into c_ceniny (jedin,rok,nazov,cena,typ_platby) "
                        "values (gen_id(c_ceniny_id,1),:ROK,:NAZOV,5,1)"),
         {{QStringLiteral("ROK"), ProgramSettings.Rok}, {QStringLiteral("NAZOV"), nazov}});
  Open();
  TDbGridQPL& grid = *form->list.gr1;
  ASSERT_EQ(grid.Column(0)->FieldName, QStringLiteral("NAZOV"));
  // Measures with the font the column draws in, bold when the grid bolds the active column, since
  // bold letters are wider.
  QFont font = grid.Column(0)->Font;
  if (grid.ActiveColumnBold()) font.setBold(true);
  const QFontMetrics metrics(font);
  // The cell's text has 2 pixels on each side and the grid line 1 more.
  const int textWidth = grid.columnWidth(0) - 5;
  EXPECT_GE(textWidth, metrics.horizontalAdvance(longest));
  EXPECT_EQ(metrics.elidedText(longest, grid.textElideMode(), textWidth), longest);
  // The form grew with the column: every column in view without scrolling.
  EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width());
  const QRect frame = form->frameGeometry();
  EXPECT_LE(frame.width(), 1024);
  EXPECT_LE(frame.height(), 768);
}

// A price pasted from a supplier's list goes in whole or not at all: "1.234"
// in a field of two places is refused with a message naming the field, the
// field as it was (it stored 1.23), and the amounts pasted next are stored.
TEST_F(PriceListTest, APastedPriceIsStoredWholeOrRefusedNamingTheField) {
  Open();
  QStringList shown;
  script.Then([&](TForm& f) {
    TfrmCCeninyPridaj& d = Dialog(f);
    Activate(f);
    Retype(d.eDBNazov, QStringLiteral("Známka"));
    // Focuses the field as Tab would, pastes through the form's Ctrl+V and records the field's
    // text right after, so shown holds one text per paste, in order.
    const auto paste = [&](TIBCurrencyEdit* edit, const QString& text) {
      edit->setFocus(Qt::TabFocusReason);
      QGuiApplication::clipboard()->setText(text);
      Press(f, Qt::Key_V, Qt::ControlModifier);
      shown << edit->text();
    };
    paste(d.eDBCena, QStringLiteral("1.234"));
    paste(d.eDBCena, QStringLiteral("1 234,5\n"));
    paste(d.eDBOdvodJUX, QStringLiteral("12,345"));
    paste(d.eDBOdvodJUX, QStringLiteral("12.34"));
    d.eDBTypPlatby->FindIt(1);
    Save(f);
  });
  Key(Qt::Key_P);
  // The refused 1.234 leaves the empty price at 0,00, and the spaced 1 234,5 with its line break
  // goes in as 1234,50. The refused 12,345 leaves the levy at 0,00, and 12.34 with a dot is taken
  // as 12,34.
  EXPECT_EQ(shown, QStringList({QStringLiteral("0,00"), QStringLiteral("1234,50"), QStringLiteral("0,00"),
                                QStringLiteral("12,34")}));
  EXPECT_EQ(
      Messages(),
      QStringList({QStringLiteral("Pole „Cena“: text „1.234“ nemožno vložiť, pole má najviac 2 desatinné miesta."),
                   QStringLiteral("Pole „Odvod“: text „12,345“ nemožno vložiť, pole má najviac 2 desatinné miesta.")}));
  EXPECT_EQ(Stored(), QStringList({QStringLiteral("2026/Známka/1234.5/12.34/0/1")}));
}

} // namespace
