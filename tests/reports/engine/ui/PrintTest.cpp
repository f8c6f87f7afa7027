/*
 * Prints prepared report pages through the engine to a PDF file, directly and through the print
 * dialog, and checks the file with pdfinfo, pdftotext and qpdf, skipping those checks when a tool
 * is not installed. The Printing fixture starts the engine, selects the virtual printer so that
 * output goes to a PDF in a temporary folder, and collects error boxes in a list. Each test first
 * adds pages with AddPage or AddThreePages, then calls PrintPages or PrintWithDialog, then reads
 * the file back. Dialog tests register their script with WhenModal before making the call that
 * opens the form modally.
 */
#include "core/Exception.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/ui/rpEngineUi.h"
#include "reports/engine/ui/rpPrintForm.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "tests/reports/engine/ui/TwoPrinters.h"
#include "tests/support/ModalDriver.h"
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

namespace {

// Slovak letters printed on every page, so the extracted text shows whether non-ASCII characters
// survive the PDF's fonts.
const QString kDiacritics = QStringLiteral("ľščťžýáíéúäňô");

// The output of a command-line tool, or a null string when it is not installed.
QString RunTool(const QString& tool, const QStringList& arguments) {
  // A missing tool gives a null QString, which the tests check with isNull to skip instead of
  // fail.
  if (QStandardPaths::findExecutable(tool).isEmpty()) return QString();
  QProcess process;
  process.start(tool, arguments);
  // Waits at most 30 seconds. Standard error is appended after standard output, so a tool's
  // complaints appear in the assertion messages.
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// A running engine with its windows, printing to PDF files (no system printer
// is needed: the virtual printer stands for a PDF file).
class Printing : public ::testing::Test {
protected:
  // The body runs after every member is built, so the engine has already started when the UI is
  // installed and the printer chosen.
  Printing() {
    rpInstallEngineUi();
    // With the virtual printer current, PrintPages writes report.PrintFileName as a PDF instead of
    // sending a job to a system printer.
    rpPrinter().SetPrinterIndex(rpPrinter().VirtualPrinterIndex);
    // Error boxes are recorded as "caption: text" instead of shown, so tests can count them and
    // show them in failure messages.
    rpGlobals().ErrorBox = [this](const QString& text, const QString& caption) {
      errors.append(caption + QStringLiteral(": ") + text);
    };
    // Without a progress window the print runs directly. PrintRunsInsideTheProgressWindow turns it
    // back on.
    report.ShowProgress = false;
    // The title is checked later in the PDF's metadata and in the progress window's caption.
    report.Title = QStringLiteral("Zoznam členov");
    report.PrintFileName = dir.filePath(QStringLiteral("tlac.pdf"));
  }

  // A prepared page of the paper (code, orientation) with a text line per text.
  void AddPage(int paperSize, int orientation, const QStringList& texts) {
    // The paper entry carries the size code and orientation. 65535 in the source position is the
    // printer's default, as PrinterBinsTest shows.
    TrpPage paper(nullptr, paperSize, 0, 0, 65535, orientation);
    paper.UseMargins = true;
    // The index is read before Add, so it names the entry being added.
    const int index = report.EMFPages.Count();
    report.EMFPages.Add(paper);
    // The page content is attached to the entry and stored with StorePageObjects. The live object
    // is then reset, so the entry keeps only its stored form.
    auto page = std::make_unique<TrpPage>(nullptr, paperSize, 0, 0, 65535, orientation);
    // Text lines start at 40, 40 and step down 30 units, each 24 high. The first test checks where
    // the one at 40, 40 lands in points.
    int y = 40;
    for (const QString& text : texts) {
      auto memo = std::make_unique<TrpMemoView>();
      memo->SetBounds(40, y, 500, 24);
      memo->Memo = QStringList{text};
      memo->Font.Size = 14;
      page->Add(std::move(memo));
      y += 30;
    }
    report.EMFPages.GetPage(index).PageObject = std::move(page);
    report.EMFPages.StorePageObjects(index);
    report.EMFPages.GetPage(index).PageObject.reset();
  }

  // Three pages of code 9, which the first test expects to be A4 (595 x 842 pt). Each page has a
  // "Strana i z 3" line and a line ending in kDiacritics.
  void AddThreePages() {
    for (int i = 1; i <= 3; ++i)
      AddPage(9, 0, {QStringLiteral("Strana %1 z 3").arg(i), QStringLiteral("Člen %1: %2").arg(i).arg(kDiacritics)});
  }

  // With extra set, pdfinfo gets -f 1 -l extra and prints a "Page N size:" line per page. Without
  // it there is only the single "Page size:" line.
  QString PdfInfo(const QString& extra = QString()) {
    QStringList args{report.PrintFileName};
    if (!extra.isEmpty())
      args = QStringList{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), extra} + args;
    return RunTool(QStringLiteral("pdfinfo"), args);
  }
  // The size in points (rounded) that pdfinfo gives for the page ("" for the first page of a plain listing).
  static QSize PageSize(const QString& info, const QString& page) {
    // Example: the line "Page    2 size: 841.89 x 595.276 pts" with page "2" gives QSize(842, 595)
    // after rounding.
    const QString label =
        page.isEmpty() ? QStringLiteral("Page size:") : QStringLiteral("Page\\s+") + page + QStringLiteral(" size:");
    const QRegularExpressionMatch m =
        QRegularExpression(label + QStringLiteral("\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    // An invalid QSize when the line is missing, so the size comparison fails and prints the whole
    // info.
    return m.hasMatch() ? QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble())) : QSize();
  }
  int PdfPages() {
    // -1 when there is no "Pages:" line, for example when pdfinfo is missing or the file
    // unreadable, so no expected count can match.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(PdfInfo());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }

  // The engine runs from before the report is made until after it is gone.
  struct EngineRun {
    // This works through member order: declared before dir and report, it is constructed first and
    // destroyed last.
    EngineRun() { rpEngineStart(); }
    ~EngineRun() { rpEngineEnd(); }
  } engine;
  // Deletes the folder, and the PDF in it, when the fixture ends.
  QTemporaryDir dir;
  TrpReport report;
  QStringList errors;
};

TEST_F(Printing, ThreePagesToAPdfFileThatReadersAccept) {
  AddThreePages();
  // Guards the premise that output goes to a file; every later file check depends on it.
  ASSERT_TRUE(rpPrinter().IsVirtual());
  // An empty page list and odd/even 0 print all pages, with one collated copy. On failure the
  // captured error boxes are shown.
  ASSERT_TRUE(report.PrintPages(QString(), 1, true, 0)) << errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(QFile::exists(report.PrintFileName));
  // The file's existence is asserted before the skip, so even without pdfinfo the test proves that
  // printing ran.
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  const QString info = PdfInfo();
  EXPECT_EQ(PdfPages(), 3) << info.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("Title:\\s+Zoznam členov")).match(info).hasMatch())
      << info.toStdString();
  // 595 x 842 points is A4.
  EXPECT_EQ(PageSize(info, QString()), QSize(595, 842)) << "A4, " << info.toStdString();

  // -layout writes a form feed after each page, which is counted below.
  const QString text =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), report.PrintFileName, QStringLiteral("-")});
  if (text.isNull()) GTEST_SKIP() << "pdftotext is not installed";
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(text.contains(QStringLiteral("Strana %1 z 3").arg(i))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Člen %1: ").arg(i) + kDiacritics)) << text.toStdString();
  }
  EXPECT_EQ(text.count(QChar(0x0C)), 3) << "one form feed per page";

  // The text object at 40, 40 report units (91.6 per inch) lands 31.4 pt from the paper's corner.
  const QString boxes = RunTool(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"), report.PrintFileName, QStringLiteral("-")});
  // pdftotext -bbox lists words with their boxes. The regex takes xMin and yMin of the word
  // "Strana" on page 1; yMin is measured down from the page's top edge.
  const QRegularExpressionMatch word =
      QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>Strana<")).match(boxes);
  ASSERT_TRUE(word.hasMatch()) << boxes.toStdString();
  EXPECT_NEAR(word.captured(1).toDouble(), 40 * 72 / kReportUnitsPerInch, 2.0) << boxes.toStdString();
  EXPECT_NEAR(word.captured(2).toDouble(), 40 * 72 / kReportUnitsPerInch, 4.0) << boxes.toStdString();

  // qpdf --check validates the file's structure and streams.
  const QString check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), report.PrintFileName});
  if (check.isNull()) GTEST_SKIP() << "qpdf is not installed";
  EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors found"))) << check.toStdString();
}

TEST_F(Printing, PageListsCopiesAndPaperReachThePdf) {
  AddThreePages();
  // Page 4 is A4 with orientation 1, landscape. Page 5 has code 11, A5. That makes five pages.
  AddPage(9, 1, {QStringLiteral("Naležato")});
  AddPage(11, 0, {QStringLiteral("A5")});
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  struct Case {
    const char* list;
    int copies;
    bool collate;
    int oddEven;
    int pages;
  };
  // Traced: "1,3-5" selects pages 1, 3, 4 and 5, giving 4. "2-3" twice gives 4, and three times
  // gives 6. An empty list with odd/even 2 keeps pages 2 and 4 of five, giving 2.
  const Case cases[] = {{"1,3-5", 1, true, 0, 4}, {"2-3", 2, true, 0, 4}, {"2-3", 3, false, 0, 6}, {"", 1, true, 2, 2}};
  for (const Case& c : cases) {
    // Every run writes the same file name, so PdfPages reads the latest run only.
    ASSERT_TRUE(report.PrintPages(QString::fromUtf8(c.list), c.copies, c.collate, c.oddEven)) << c.list;
    EXPECT_EQ(PdfPages(), c.pages) << c.list;
  }
  // Other paper within the one document: A4, A4 landscape, A5.
  ASSERT_TRUE(report.PrintPages(QStringLiteral("3-5"), 1, true, 0));
  // Pages 3-5 become pages 1-3 of the new file. Asking for pages 1 to 3 makes pdfinfo list each
  // page's size.
  const QString sizes = PdfInfo(QStringLiteral("3"));
  EXPECT_EQ(PageSize(sizes, QStringLiteral("1")), QSize(595, 842)) << sizes.toStdString();
  // Landscape A4 swaps width and height.
  EXPECT_EQ(PageSize(sizes, QStringLiteral("2")), QSize(842, 595)) << sizes.toStdString();
  // 420 x 595 points is A5.
  EXPECT_EQ(PageSize(sizes, QStringLiteral("3")), QSize(420, 595)) << sizes.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {report.PrintFileName, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Naležato")) && text.contains(QStringLiteral("A5"))) << text.toStdString();
}

TEST_F(Printing, AFailedPrintIsReportedAndLeavesNoFile) {
  AddThreePages();
  report.PrintFileName = dir.filePath(QStringLiteral("chyba/tlac.pdf")); // the folder does not exist
  // A print that cannot write its file returns false instead of throwing. It reports through
  // ErrorBox exactly once.
  EXPECT_FALSE(report.PrintPages(QString(), 1, true, 0));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Chyba: Tlač sa nepodarila: "))) << errors[0].toStdString();
  // No partial file is left at the requested path.
  EXPECT_FALSE(QFile::exists(report.PrintFileName));
}

TEST_F(Printing, PrintRunsInsideTheProgressWindow) {
  AddThreePages();
  report.ShowProgress = true;
  QStringList lines;
  QString caption;
  // The progress window's line, seen from inside the run.
  const auto install = rpGlobals().ProgressWindow;
  // The wrapper records the caption. Inside the work it swaps ProgressText for a recorder that
  // still forwards each line, so the real window keeps showing them.
  rpGlobals().ProgressWindow = [&](TrpReport& r, const QString& title, const std::function<void()>& work) {
    caption = title;
    return install(r, title, [&] {
      const auto shown = rpGlobals().ProgressText;
      rpGlobals().ProgressText = [&](const QString& text) {
        lines.append(text);
        shown(text);
      };
      work();
      // Restored before shown goes out of scope, because the replacement captures it by reference.
      rpGlobals().ProgressText = shown;
    });
  };
  EXPECT_TRUE(report.PrintPages(QStringLiteral("2-3"), 1, true, 0));
  // The caption is a fixed prefix followed by report.Title.
  EXPECT_EQ(caption, QStringLiteral("Príprava zostavy - Zoznam členov"));
  // One line per printed page of the range 2-3, with two blanks before the number.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Tlač strany:  2"), QStringLiteral("Tlač strany:  3")}));
  // No modal window is left open after the run.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(QFile::exists(report.PrintFileName));
}

TEST_F(Printing, PrintDialogDrivenByTheUserGivesTheJobSettings) {
  AddThreePages();
  // The script must be registered before PrintWithDialog, which opens the form modally and returns
  // only after it closes.
  WhenModal([](QWidget* modal) {
    auto* form = qobject_cast<TrpPrintForm*>(modal);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("Tlač"));
    EXPECT_FALSE(form->RB2->isEnabled()) << "the report's own call offers no current page";
    // The "2" comes from report.DefaultCopies, which is set below before the dialog opens.
    EXPECT_EQ(form->E1->text(), QStringLiteral("2")) << "DefaultCopies";
    EXPECT_TRUE(form->CollateCB->isChecked());
    EXPECT_TRUE(form->RB1->isChecked());
    // Equal to the virtual printer's index, so the list holds the printers before it and not the
    // virtual one.
    EXPECT_EQ(form->CB1->count(), rpPrinter().VirtualPrinterIndex) << "system printers only";
    QTest::keyClicks(form->E2, QStringLiteral("1,3"));
    EXPECT_TRUE(form->RB3->isChecked()) << "typing a page list chooses it";
    // One click raises the copies from 2 to 3.
    form->rpSpeedButton1->click(); // 3 copies
    QTest::mouseClick(form->Label3, Qt::LeftButton);
    EXPECT_FALSE(form->CollateCB->isChecked()) << "the label toggles collation";
    // Button1 accepts the dialog. PrintWithDialog then prints with what the form holds.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  report.DefaultCopies = 2;
  EXPECT_TRUE(report.PrintWithDialog());
  // The fields are page list, copies, collate and odd/even.
  EXPECT_EQ(report.PrintSettings, (TrpPrintSettings{QStringLiteral("1,3"), 3, false, 0}));
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  // Two pages at three copies each make 6.
  EXPECT_EQ(PdfPages(), 6) << "pages 1 and 3, three uncollated copies each";
  const QString text = RunTool(QStringLiteral("pdftotext"), {report.PrintFileName, QStringLiteral("-")});
  // Collects the page number of each "Strana N z 3" in document order. Uncollated copies give
  // 1,1,1,3,3,3, while collated copies would give 1,3,1,3,1,3.
  const QStringList order = QRegularExpression(QStringLiteral("Strana (\\d) z 3")).globalMatch(text).hasNext()
                                ? [&] {
                                    QStringList found;
                                    auto it = QRegularExpression(QStringLiteral("Strana (\\d) z 3")).globalMatch(text);
                                    while (it.hasNext()) found.append(it.next().captured(1));
                                    return found;
                                  }()
                                : QStringList();
  EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("1,1,1,3,3,3"));
}

TEST_F(Printing, PrintDialogControls) {
  TrpPrintForm form;
  // The second argument is the current page. Because one is given, RB2 is enabled, and choosing it
  // yields the page list "2".
  form.Preset(TrpPrintSettings{QString(), 1, true, 0}, 2, 3);
  EXPECT_TRUE(form.RB2->isEnabled());
  // rpSpeedButton2 lowers the count, which stays at 1.
  form.rpSpeedButton2->click();
  EXPECT_EQ(form.E1->text(), QStringLiteral("1")) << "never below one copy";
  form.rpSpeedButton1->click();
  form.rpSpeedButton1->click();
  EXPECT_EQ(form.E1->text(), QStringLiteral("3"));
  form.RB2->setChecked(true);
  // Index 1 of CB2 is odd pages, odd/even 1. Index 2, checked below, is even pages.
  form.CB2->setCurrentIndex(1);
  EXPECT_EQ(form.Settings(), (TrpPrintSettings{QStringLiteral("2"), 3, true, 1})) << "current page, odd pages";
  form.RB1->setChecked(true);
  EXPECT_EQ(form.Settings().PageList, QString()) << "all pages";
  EXPECT_EQ((QStringList{form.GroupBox1->title(), form.GroupBox2->title(), form.GroupBox3->title(),
                         form.CB2->itemText(2), form.Label2->text()}),
            (QStringList{QStringLiteral("Tlačiareň"), QStringLiteral("Rozsah strán"), QStringLiteral("Kópie"),
                         QStringLiteral("Párne strany"),
                         QStringLiteral("Vložte číslo strán alebo ich rozsah. Príklad: 1,3,5-12")}));
}

TEST_F(Printing, CancelledOrRefusedDialogPrintsNothing) {
  AddThreePages();
  // A page list that is not one, or names none of the three pages, keeps the
  // dialog open with the message naming it; then Návrat.
  const struct {
    const char* list;
    const char* told;
  } refused[] = {{"1-x", "Zoznam strán „1-x“ nie je platný."},
                 {"5-9", "Zoznam strán „5-9“ nemenuje žiadnu stranu zostavy. Počet strán zostavy: 3."},
                 {"4-", "Zoznam strán „4-“ nemenuje žiadnu stranu zostavy. Počet strán zostavy: 3."},
                 {"3-1", "Zoznam strán „3-1“ nemenuje žiadnu stranu zostavy. Počet strán zostavy: 3."}};
  for (const auto& c : refused) {
    // Cleared for each case, so the expected single error belongs to this list.
    errors.clear();
    WhenModal([this, &c](QWidget* modal) {
      auto* form = qobject_cast<TrpPrintForm*>(modal);
      ASSERT_NE(form, nullptr);
      form->RB3->setChecked(true);
      form->E2->setText(QString::fromUtf8(c.list));
      form->Button1->click();
      EXPECT_TRUE(form->isVisible()) << c.list;
      ASSERT_EQ(errors.size(), 1) << c.list;
      EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.told))) << errors.first().toStdString();
      // Button2 closes the form without printing, so PrintWithDialog returns false.
      form->Button2->click();
    });
    EXPECT_FALSE(report.PrintWithDialog()) << c.list;
    EXPECT_FALSE(QFile::exists(report.PrintFileName)) << c.list;
  }
}

TEST_F(Printing, PrinterChosenInTheDialogStaysOnlyWithOk) {
  // Installs the two-printer double for this test. It is cleared again at the end.
  rpPrinter().SetPrinter(std::make_shared<TwoPrinters>());
  for (const bool ok : {false, true}) {
    // Each round starts from printer 0, which is "Laser".
    rpPrinter().SetPrinterIndex(0);
    TrpPrintForm form;
    EXPECT_EQ(form.CB1->count(), 2) << "the virtual printer is not offered";
    EXPECT_EQ(form.CB1->currentIndex(), 0);
    WhenModal([&form, ok](QWidget*) {
      form.CB1->setCurrentIndex(1);
      // Emitted by hand because setCurrentIndex alone does not emit activated, and the form reacts
      // to activated.
      emit form.CB1->activated(1);
      EXPECT_EQ(rpPrinter().CurrentPrinterName(), QStringLiteral("Atrament")) << "current at once";
      (ok ? form.Button1 : form.Button2)->click();
    });
    EXPECT_EQ(form.ShowModal(), ok ? mrOk : mrCancel);
    // Cancel puts back the printer that was current when the form opened. OK keeps the choice.
    EXPECT_EQ(rpPrinter().CurrentPrinterName(), ok ? QStringLiteral("Atrament") : QStringLiteral("Laser"));
  }
  // Clears the double set at the start of the test.
  rpPrinter().SetPrinter(nullptr);
}

} // namespace
