// The longest price names, in the picker behind "..." next to "Platba" and
// in the "Platba" drop-down: shown whole, the picker and the list within the
// screen. Pictures of both go to the test output for people to look at. The
// other pickers of these registers show their longest names whole too.
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "forms/FormRegistry.h"
#include "forms/ToolBar.h"
#include "registers/accounting/fCDruhyDokladov.h"
#include "registers/accounting/fCPartneri.h"
#include "registers/common/ListForm.h"
#include "registers/members/fCClenov.h"
#include "registers/permits/PermitsForms.h"
#include "registers/permits/fCDruhyRyb.h"
#include "registers/permits/fCReviryJUX.h"
#include "registers/permits/fEPovolenkyPolozkyPridaj.h"
#include "tests/registers/common/NamesWhole.h"
#include "tests/registers/permits/PermitsTestSupport.h"
#include "tests/support/PinnedFont.h"
#include "tests/support/TestOutput.h"
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>

namespace {

// Price names of the longest kind a branch types (50 letters, wide ones among them).
const QString kLongNames[] = {QStringLiteral("Príspevok na zarybňovanie a údržbu revírov ZO 2026"),
                              QStringLiteral("HOSŤOVSKÁ POVOLENKA DENNÁ PRE DOSPELÝCH, KAPR.VODY")};

class PickerWidthsTest : public RegisterTest {
protected:
  void SetUp() override {
    RegisterTest::SetUp();
    QApplication::setFont(QFont(PinnedFontFamily(), 9));
    RegisterPermitsForms();
    for (const QString& nazov : kLongNames)
      Exec(QStringLiteral("insert into c_ceniny (jedin,rok,nazov,cena,typ_platby) "
                          "values (gen_id(c_ceniny_id,1),2026,:NAZOV,5,1)"),
           {{QStringLiteral("NAZOV"), nazov}});
    Exec(QStringLiteral("insert into c_ceniny (jedin,rok,nazov,cena,typ_platby) "
                        "values (gen_id(c_ceniny_id,1),2026,'Známka',5,1)"));
    dialog = std::make_unique<TfrmEPovolenkyPolozkyPridaj>();
    dialog->dlg.Rok = 2026;
    ShowAsAdded(*dialog);
  }
  void TearDown() override {
    dialog.reset();
    FormRegistry::SetPicker({});
    FormRegistry::Unregister("TfrmCCeniny");
    QApplication::setFont(appFont);
    RegisterTest::TearDown();
  }
  static QRect Screen(const QWidget& widget) { return widget.screen()->availableGeometry(); }

  QFont appFont = QApplication::font();
  std::unique_ptr<TfrmEPovolenkyPolozkyPridaj> dialog;
};

TEST_F(PickerWidthsTest, ThePricePickerShowsTheLongestNamesWholeWithinTheScreen) {
  bool looked = false;
  script.Then([&](TForm& f) {
    looked = true;
    auto& picker = dynamic_cast<TListForm&>(f);
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(TestOutputPath(QStringLiteral("price-picker.png"))));
    TDbGridQPL& grid = *picker.list.gr1;
    ASSERT_EQ(grid.Column(0)->FieldName, QStringLiteral("NAZOV"));
    QFont font = grid.Column(0)->Font;
    if (grid.ActiveColumnBold()) font.setBold(true);
    const QFontMetrics metrics(font);
    // The cell's text has 2 pixels on each side and the grid line 1 more.
    const int textWidth = grid.columnWidth(0) - 5;
    for (const QString& name : kLongNames)
      EXPECT_EQ(metrics.elidedText(name, grid.textElideMode(), textWidth), name);
    EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width()) << "a column out of view";
    EXPECT_TRUE(Screen(f).contains(f.frameGeometry())) << "the picker leaves the screen";
    f.SetModalResult(mrCancel);
  });
  dialog->btnCeniny->click();
  EXPECT_TRUE(looked);
}

TEST_F(PickerWidthsTest, ThePriceDropDownShowsTheLongestNamesWholeWithinTheScreen) {
  dialog->resize(dialog->minimumSize());
  TIBComboBox& combo = *dialog->eDBCeniny;
  combo.setFocus();
  combo.showPopup();
  QAbstractItemView& list = *combo.view();
  QWidget& popup = *list.window();
  ASSERT_TRUE(popup.isVisible());
  QApplication::processEvents();
  EXPECT_TRUE(popup.grab().save(TestOutputPath(QStringLiteral("price-drop-down.png"))));
  ASSERT_EQ(combo.count(), 3);
  const QFontMetrics metrics(list.font());
  for (int row = 0; row < combo.count(); ++row) {
    const QString name = combo.itemText(row);
    const QRect item = list.visualRect(list.model()->index(row, combo.modelColumn(), list.rootIndex()));
    EXPECT_GE(list.viewport()->width(), metrics.horizontalAdvance(name)) << name.toStdString();
    EXPECT_GE(item.width(), metrics.horizontalAdvance(name)) << name.toStdString();
  }
  EXPECT_GT(popup.width(), combo.width()) << "the list is wider than its narrow box";
  EXPECT_TRUE(Screen(combo).contains(popup.frameGeometry())) << "the list leaves the screen";
  combo.hidePopup();
}

struct TPickerListCase {
  const char* what;
  std::function<std::unique_ptr<TListForm>()> open;
  std::vector<const char*> rows; // the longest names the columns hold
  QStringList names;             // the name columns
};

void PrintTo(const TPickerListCase& c, std::ostream* os) { *os << c.what; }

template <class List> std::function<std::unique_ptr<TListForm>()> Picker() {
  return [] { return std::make_unique<List>(nullptr, quint16(2026)); };
}

const TPickerListCase kPickerLists[] = {
    {"partners",
     Picker<TfrmCPartneri>(),
     {"insert into c_partneri (jedin,nazov) values (1,'Slovenský rybársky zväz – Rada, Andreja Kmeťa 20')",
      "insert into c_partneri (jedin,nazov) values (2,'Obec')"},
     {QStringLiteral("NAZOV")}},
    {"grounds",
     Picker<TfrmCReviryJUX>(),
     {"insert into c_reviry_jux (jedin,rok,cislo,nazov) "
      "values (1,2026,'3-4560-1-1','Štrkovisko pri železničnej stanici Kraľovany – VN')",
      "insert into c_reviry_jux (jedin,rok,cislo,nazov) values (2,2026,'3-1','Váh')"},
     {QStringLiteral("NAZOV_UPLNY")}},
    {"fish species",
     Picker<TfrmCDruhyRyb>(),
     {"insert into c_druhy_ryb (jedin,nazov,typ) values (1,'Pstruh dúhový (Oncorhynchus mykiss) – násada 2r',1)",
      "insert into c_druhy_ryb (jedin,nazov,typ) values (2,'Kapor',1)"},
     {QStringLiteral("NAZOV")}},
    {"document kinds",
     Picker<TfrmCDruhyDokladov>(),
     {"insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (1,2026,'PPD','Príjmový doklad predajne',1)",
      "insert into c_druhy_dokladov (jedin,rok,skratka,nazov,typ) values (2,2026,'VF','Faktúry',11)"},
     {QStringLiteral("NAZOV")}},
    {"members",
     Picker<TfrmCClenov>(),
     {"insert into c_clenov (jedin,priezvisko,meno) values (1,'KOLÁROVIČOVÁ-ŠŤASTNOVSKÁ','Ľudmila Alžbeta Mária')",
      "insert into c_clenov (jedin,priezvisko,meno) values (2,'Nový','Ján')"},
     {QStringLiteral("PRIEZVISKO"), QStringLiteral("MENO")}},
};

class PickerLists : public RegisterTest, public ::testing::WithParamInterface<TPickerListCase> {
protected:
  void SetUp() override {
    RegisterTest::SetUp();
    QApplication::setFont(QFont(PinnedFontFamily(), 9));
  }
  void TearDown() override {
    QApplication::setFont(appFont);
    RegisterTest::TearDown();
  }
  QFont appFont = QApplication::font();
};

TEST_P(PickerLists, ShowTheLongestNamesWholeWithinTheScreen) {
  for (const char* sql : GetParam().rows)
    Exec(QString::fromUtf8(sql));
  const std::unique_ptr<TListForm> picker = GetParam().open();
  ExpectNamesWholeInPicker(*picker, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Registers, PickerLists, ::testing::ValuesIn(kPickerLists));

} // namespace
