/*
 * Checks, on a private CUPS printer, that choosing a paper source in the page options dialog
 * changes the page's bin but keeps its A4 size at exactly 2100 x 2970 tenths of a millimetre. This
 * holds although the printer's driver gives A4 in whole points. SetUp installs that printer,
 * selects it and gives the report one A4 page. ChooseSource opens the dialog through the
 * designer's menu and picks a source by its name.
 */
#include "DesignerFixture.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpPgoptForm.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpEngineUi.h"
#include "tests/reports/engine/ui/PrivateCups.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/SourcePath.h"
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

const QString kPrinter = QStringLiteral("VimekZasobniky");

// The page's width and height in points, as a PDF or a printer gets them.
QSizeF PagePoints(const TrpPage& page) { return QSizeF(page.PaperWidth, page.PaperHeight) * 72 / 254; }

// The designer on a private CUPS printer whose driver gives A4 as whole points
// (595 x 842) and offers three paper sources.
class PagePaperSource : public DesignerFixture {
protected:
  void SetUp() override {
    // Without the scheduler the printer cannot exist, so the test is skipped rather than failed.
    if (!cups.Error().isEmpty())
      GTEST_SKIP() << "the private CUPS scheduler cannot start: " << cups.Error().toStdString();
    QString error;
    ASSERT_TRUE(cups.AddPrinter(kPrinter, SourcePath(QStringLiteral("tests/fixtures/printers/VimekBins.ppd")), &error))
        << error.toStdString();
    rpInstallEngineUi();
    rpPrinter().SelectByName(kPrinter);
    ASSERT_EQ(rpPrinter().CurrentPrinterName(), kPrinter);
    report->Pages.Add();
    page = report->Pages.GetPage(0);
    // Paper code 9 with orientation 0 starts the page as the A4 that expectA4 checks.
    page->ApplyPaper(9, 0, 0, -1, 0);
  }

  // Chooses the source by its name in the page options, as the user does.
  void ChooseSource(TrpDesignerForm& form, const QString& source) {
    // The handler is registered before the menu item is triggered, because trigger opens the modal
    // dialog and returns only after it closes. Return in the left margin field accepts the dialog.
    WhenModal<TrpPgoptForm>([source](TrpPgoptForm* dialog) {
      EXPECT_EQ(dialog->PaperCB->currentText(), QStringLiteral("A4 210 x 297 mm")) << "the size by the program's name";
      const int index = dialog->BinCB->findText(source);
      ASSERT_GE(index, 0) << source.toStdString();
      dialog->BinCB->setCurrentIndex(index);
      QTest::keyClick(dialog->LeftE, Qt::Key_Return);
    });
    form.MenuItem(QStringLiteral("N25"))->trigger();
  }

  TPrivateCups cups;
  TrpPage* page = nullptr;
};

TEST_F(PagePaperSource, ChoosingASourceKeepsTheNamedSizeExact) {
  const auto expectA4 = [this](const QString& when) {
    EXPECT_EQ(page->PaperSize, 9) << when.toStdString();
    EXPECT_EQ(QSize(page->PaperWidth, page->PaperHeight), QSize(2100, 2970)) << when.toStdString();
    EXPECT_NEAR(PagePoints(*page).width(), 595.28, 0.01) << when.toStdString();
    EXPECT_NEAR(PagePoints(*page).height(), 841.89, 0.01) << when.toStdString();
  };
  expectA4(QStringLiteral("before"));
  TrpDesignerForm form(*report, true);
  form.show();
  for (const QString& source : {QStringLiteral("Ručné podávanie"), QStringLiteral("Hlavičkový papier")}) {
    ChooseSource(form, source);
    // The expected bin is the code at the same position in BinCodes as the source's name in
    // BinNames.
    EXPECT_EQ(page->Bin, rpPrinter().BinCodes.value(rpPrinter().BinNames.indexOf(source))) << source.toStdString();
    expectA4(source);
  }
}

} // namespace
