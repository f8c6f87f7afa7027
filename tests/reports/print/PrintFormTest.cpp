/*
 * Tests the print form on template files written into the fixture's folder. They cover which
 * folder a bare template name resolves to, and what the form says and whether it stays open when a
 * template is missing or no designer is installed. They also cover the export filters the
 * preview's Save offers, and how Esc, a broken script, a dialog page's Storno, a preview and a
 * confirmed or cancelled print end. Most tests call PrintMembers, which queues the form's answer
 * on the modal script before the members register opens the form, then check the fixture's
 * recorded previews and messages.
 */
#include "controls/QPLBtn.h"
#include "registers/common/PrintProtocol.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fCClenovTlac.h"
#include "reports/engine/rpPrintDevice.h"
#include "reports/engine/rpPrintJob.h"
#include "reports/engine/ui/rpDialogPageForm.h"
#include "reports/engine/ui/rpPreview.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "reports/objects/RegisterReportObjects.h"
#include "tests/reports/print/PrintFormFixture.h"
#include "tests/support/ModalDriver.h"
#include <QtGui/QPainter>
#include <QtWidgets/QFileDialog>

namespace {

using PrintFormTest = PrintFormFixture;

// One row of the lookup table. The test writes each file of `preferred` and `reports` with its
// folder's word as the template comment, so the comment that loads shows which folder won.
struct TLookupCase {
  const char* name;
  QString templateName;    // as the register names it; "<elsewhere>" stands for a third folder
  QStringList preferred;   // files in the preferred report folder
  QStringList reports;     // files in the report folder
  QString expectedFolder;  // "preferred" or "reports"
  QString expectedComment; // the loaded template's comment, empty when none was loaded
};

// The lookup fixture adds only the parameter to the print form fixture; each row runs on a fresh
// fixture with its own temporary report folder.
class TemplateLookup : public PrintFormTest, public ::testing::WithParamInterface<TLookupCase> {};

// A third folder always holds Zoznam.rpf with the comment "inde". No row expects that comment, so
// a name with a folder part is never loaded from that folder, only looked up by its file name.
TEST_P(TemplateLookup, FindsTheBareNameInTheReportFoldersOnly) {
  const TLookupCase& c = GetParam();
  // Both temporary folders are removed when the test ends; only the preferred one is made a report
  // folder, the other stays outside the search.
  QTemporaryDir preferred, elsewhere;
  IniSettings.ReportsPreferred = preferred.path();
  WriteTemplate(QDir(elsewhere.path()).filePath(QStringLiteral("Zoznam.rpf")), ListDescription(QStringLiteral("inde")));
  for (const QString& name : c.preferred)
    WriteTemplate(QDir(preferred.path()).filePath(name), ListDescription(QStringLiteral("preferred")));
  for (const QString& name : c.reports)
    WriteTemplate(InFolder(name), ListDescription(QStringLiteral("reports")));

  TfrmTlac form;
  QString name = c.templateName;
  // "<elsewhere>" becomes the third folder's real path, so the name carries a folder part that
  // exists and holds a template the form must not load.
  name.replace(QStringLiteral("<elsewhere>"), elsewhere.path());
  form.SetTemplateName(name);
  form.LoadReport();
  // The folder the form is expected to settle on: the preferred folder or the fixture's report
  // folder.
  const QString folderPath = c.expectedFolder == QLatin1String("preferred") ? preferred.path() : folder.path();
  // With nothing loaded, the form still names the file in the report folder: the given name's last
  // part once backslashes become slashes, so "C:\Zostavy\Zoznam.rpf" gives "Zoznam.rpf". With a
  // load, the name is the file's own name on disk, so "zoznam.RPF" expects "Zoznam.rpf".
  const QString expectedName = c.expectedComment.isEmpty()
                                   ? QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName()
                                   : (c.expectedFolder == QLatin1String("preferred") ? c.preferred : c.reports).first();
  EXPECT_EQ(form.rp1->FileName, QDir(folderPath).filePath(expectedName));
  // The comment tells the folders apart; it is empty when no file loaded, as in the row whose only
  // template lies in the third folder.
  EXPECT_EQ(form.rp1->Info.Comment, c.expectedComment);
}

// Each row runs under its `name`, such as
// PrintForm/TemplateLookup.FindsTheBareNameInTheReportFoldersOnly/preferredFolderFirst.
INSTANTIATE_TEST_SUITE_P(PrintForm, TemplateLookup,
                         ::testing::Values(TLookupCase{"preferredFolderFirst",
                                                       QStringLiteral("Zoznam.rpf"),
                                                       {QStringLiteral("Zoznam.rpf")},
                                                       {QStringLiteral("Zoznam.rpf")},
                                                       QStringLiteral("preferred"),
                                                       QStringLiteral("preferred")},
                                           TLookupCase{"reportFolderWhenNotPreferred",
                                                       QStringLiteral("Zoznam.rpf"),
                                                       {},
                                                       {QStringLiteral("Zoznam.rpf")},
                                                       QStringLiteral("reports"),
                                                       QStringLiteral("reports")},
                                           TLookupCase{"folderPartDropped",
                                                       QStringLiteral("<elsewhere>/Zoznam.rpf"),
                                                       {},
                                                       {QStringLiteral("Zoznam.rpf")},
                                                       QStringLiteral("reports"),
                                                       QStringLiteral("reports")},
                                           TLookupCase{"windowsFolderPartDropped",
                                                       QStringLiteral("C:\\Zostavy\\Zoznam.rpf"),
                                                       {},
                                                       {QStringLiteral("Zoznam.rpf")},
                                                       QStringLiteral("reports"),
                                                       QStringLiteral("reports")},
                                           TLookupCase{"onlyElsewhereIsMissing",
                                                       QStringLiteral("<elsewhere>/Zoznam.rpf"),
                                                       {},
                                                       {},
                                                       QStringLiteral("reports"),
                                                       QString()},
                                           TLookupCase{"caseOfTheNameIgnored",
                                                       QStringLiteral("zoznam.RPF"),
                                                       {},
                                                       {QStringLiteral("Zoznam.rpf")},
                                                       QStringLiteral("reports"),
                                                       QStringLiteral("reports")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintFormTest, AMissingTemplateOrAnEditSaysThereIsNoDesignerAndKeepsTheFormOpen) {
  TfrmTlac form;
  // No Chyba.rpf exists in either report folder, so LoadReport finds nothing to load.
  form.SetTemplateName(QStringLiteral("Chyba.rpf"));
  form.LoadReport();
  // The preview and the print on the unloaded template each add one message, hence two. The first
  // names the full path the form looked for, in the report folder.
  form.btnPreview->click();
  form.btnPrint->click();
  // Neither attempt closes the form or marks it completed; the user can still pick another action.
  EXPECT_EQ(form.ModalResult(), mrNone);
  EXPECT_FALSE(form.Completed());
  ASSERT_EQ(Messages().size(), 2);
  EXPECT_TRUE(Messages()[0].contains(InFolder(QStringLiteral("Chyba.rpf")))) << Messages()[0].toStdString();
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("Návrhár zostáv nie je")));

  // A template that loads still cannot be edited while no designer window is installed; the form
  // says so and shows no preview.
  WriteTemplate(InFolder(QStringLiteral("Zoznam.rpf")), ListDescription(QStringLiteral("zoznam")));
  TfrmTlac edit;
  edit.SetTemplateName(QStringLiteral("Zoznam.rpf"));
  edit.LoadReport();
  edit.btnEdit->click();
  EXPECT_EQ(Messages().last(), QStringLiteral("Návrhár zostáv nie je v tejto verzii programu k dispozícii."));
  EXPECT_TRUE(previews.isEmpty());
}

TEST_F(PrintFormTest, WithADesignerEditStaysOpenAndAMissingTemplateOpensIt) {
  QStringList designed;
  // The designer callback records each report file name it is given and answers mrOk, as if the
  // user saved.
  rpGlobals().DesignerWindow = [&designed](TrpReport& report, bool) {
    designed.append(report.FileName);
    return int(mrOk);
  };
  WriteTemplate(InFolder(QStringLiteral("Zoznam.rpf")), ListDescription(QStringLiteral("zoznam")));
  TfrmTlac form;
  form.SetTemplateName(QStringLiteral("Zoznam.rpf"));
  form.LoadReport();
  // Two edits open the designer twice and leave the form open. The missing template below instead
  // closes its form with mrOk after the designer.
  form.btnEdit->click();
  form.btnEdit->click();
  EXPECT_EQ(form.ModalResult(), mrNone);

  TfrmTlac missing;
  missing.SetTemplateName(QStringLiteral("Novy.rpf"));
  missing.btnPreview->click(); // loads on its own when the register did not
  // A preview of a missing template opens the designer on the new file's path in the report folder
  // instead of failing.
  EXPECT_EQ(missing.ModalResult(), mrOk);
  // The designer saw the existing template twice, then the new one, in click order; nothing was
  // said and nothing previewed.
  EXPECT_EQ(designed, (QStringList{InFolder(QStringLiteral("Zoznam.rpf")), InFolder(QStringLiteral("Zoznam.rpf")),
                                   InFolder(QStringLiteral("Novy.rpf"))}));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(previews.isEmpty());
}

// The preview's Save offers the prepared report, then every export filter
// the print form holds, in this order and with these captions; the filters
// leave the offer with the form.
TEST_F(PrintFormTest, ThePreviewSaveOffersEveryExportFilterInOrderWhileAFormLives) {
  // The captions in the order the file dialog lists them; the first is the prepared report's own
  // format.
  const QStringList offered{QStringLiteral("Pripravená zostava (*.rpp)"),
                            QStringLiteral("Adobe Acrobat Document (*.pdf)"),
                            QStringLiteral("HTML Document (*.htm)"),
                            QStringLiteral("RTF Document (*.rtf)"),
                            QStringLiteral("Windows Metafile (*.wmf)"),
                            QStringLiteral("Enhanced Metafile (*.emf)"),
                            QStringLiteral("ASCII Text súbor (*.txt)"),
                            QStringLiteral("CSV súbor (*.csv)"),
                            QStringLiteral("HTML súbor (*.htm)"),
                            QStringLiteral("Rich Text súbor (*.rtf)"),
                            QStringLiteral("HTML table file (*.html)"),
                            QStringLiteral("Excel file OLE (*.xlsx)"),
                            QStringLiteral("Excel table (XML) file (*.xls)"),
                            QStringLiteral("XML table file (*.xml)"),
                            QStringLiteral("Text (dot-matrix printer) (*.prn)")};
  // Each call builds a fresh preview. It answers the file dialog that Save opens by recording its
  // filters and rejecting it, so no file is written.
  const auto shownBySave = [] {
    TrpPreviewForm preview;
    QStringList shown;
    WhenModal<QFileDialog>([&shown](QFileDialog* dialog) {
      shown = dialog->nameFilters();
      dialog->reject();
    });
    emit preview.SaveBtn->clicked();
    return shown;
  };
  {
    // While this form lives, its export filters are offered after the prepared report's own
    // format.
    TfrmTlac form;
    EXPECT_EQ(shownBySave(), offered);
  }
  // Once the form is destroyed, only the prepared report's filter remains.
  EXPECT_EQ(shownBySave(), offered.mid(0, 1));
}

TEST_F(PrintFormTest, EscClosesWithoutPrinting) {
  AddThreeMembers();
  WriteTemplate(InFolder(QStringLiteral("ClenZoznam.rpf")), ListDescription(QStringLiteral("zoznam")));
  // -1 is no modal result, so a form that was never answered fails the check below.
  int result = -1;
  EXPECT_FALSE(PrintMembers([&result](TfrmTlac& f) {
    // Esc closes the form with mrCancel, so PrintMembers reports no print, and nothing is
    // previewed or said.
    Press(f, Qt::Key_Escape);
    result = f.ModalResult();
  }));
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(previews.isEmpty());
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(PrintFormTest, ABrokenTemplateScriptShowsItsErrorAndThePrintFails) {
  AddThreeMembers();
  WriteTemplate(InFolder(QStringLiteral("ClenZoznam.rpf")),
                ListDescription(QStringLiteral("zoznam"), QStringLiteral("if then x := ;")));
  int result = -1;
  bool failed = false;
  EXPECT_FALSE(PrintMembers([&](TfrmTlac& f) {
    f.btnPreview->click();
    result = f.ModalResult();
    // Read while the form still exists: the failed build closes it with mrAbort.
    failed = f.BuildFailed();
  }));
  EXPECT_EQ(result, mrAbort);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(previews.isEmpty());
  // Exactly one message dialog, an error, whose text starts with the template's name.
  ASSERT_EQ(dialogs->Requests().size(), 1);
  EXPECT_EQ(dialogs->Requests()[0].Type, TMsgDlgType::Error);
  EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Zostavu „ClenZoznam.rpf“ sa nepodarilo pripraviť.")))
      << Messages()[0].toStdString();
}

// Storno on the template's dialog page (Esc in its window) builds nothing
// and says nothing, for a preview and a print alike: the user left, the
// template is whole.
TEST_F(PrintFormTest, StornoOnTheTemplatesDialogPageBuildsAndSaysNothing) {
  RegisterReportObjects();
  AddThreeMembers();
  TrpReport asked;
  rpBuildFromDescription(ListDescription(QStringLiteral("zoznam")), asked);
  // The dialog page is added after the report's pages, then moved to the front, so the report
  // shows it before building. It holds a single button control.
  TrpPage* dialogPage = asked.Pages.Add();
  dialogPage->PageType = 1;
  asked.Pages.Move(1, 0);
  dialogPage->Add(rpNewObjectOfType(10, QStringLiteral("TrpButtonControl")));
  asked.SaveToFile(InFolder(QStringLiteral("ClenZoznam.rpf")));
  TrpGlobals& g = rpGlobals();
  const auto restore = qScopeGuard([&g] { g.ShowDialogPage = {}; });
  // Installs the real dialog page window; the guard clears it however the test ends.
  g.ShowDialogPage = &TrpDialogPageForm::ShowPage;
  for (const bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview" : "print");
    // `failed` starts true, so only the form's own BuildFailed answering false passes the check.
    bool shown = false, failed = true;
    EXPECT_FALSE(PrintMembers([&](TfrmTlac& f) {
      // Queued while the form answers, so it answers the dialog page that the preview or print
      // opens next. It records whether the window shown was a dialog page form, then presses Esc
      // in it.
      script.Then([&shown](TForm& page) {
        shown = qobject_cast<TrpDialogPageForm*>(&page) != nullptr;
        Press(page, Qt::Key_Escape);
      });
      (preview ? f.btnPreview : f.btnPrint)->click();
      failed = f.BuildFailed();
    }));
    // Both passes show the dialog page, fail nothing, preview nothing and add no message; the
    // second pass starts from the first pass's clean state.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(Messages(), QStringList());
  }
}

TEST_F(PrintFormTest, AGoodTemplatePreviewsTheMembersAndThePrintSucceeds) {
  AddThreeMembers();
  WriteTemplate(InFolder(QStringLiteral("ClenZoznam.rpf")), ListDescription(QStringLiteral("zoznam")));
  int result = -1;
  // The preview closes the form with mrOk, and PrintMembers reports success.
  EXPECT_TRUE(PrintMembers([&](TfrmTlac& f) {
    f.btnPreview->click();
    result = f.ModalResult();
  }));
  EXPECT_EQ(result, mrOk);
  ASSERT_EQ(previews.size(), 1);
  EXPECT_EQ(previews[0].Caption, QStringLiteral("Ukážka - Tlač zoznamu členov"));
  // Read and built in units of work that ended before the preview showed.
  EXPECT_EQ(previews[0].TransactionActive, std::optional<bool>(false));
  // In the order of the list's query: Slovak alphabetical order (Č after C, Ď after D, Š after S).
  EXPECT_EQ(previews[0].Pages, (QList<QStringList>{{QStringLiteral("Zoznam"), QStringLiteral("Čierny"),
                                                    QStringLiteral("Ďurica"), QStringLiteral("Šťastný")}}));
}

} // namespace

namespace {

// A print device that counts what it was given, painting on an image.
class TCountingDevice : public TrpPrintDevice {
public:
  // The device holds a reference to the caller's counter, which must outlive it; the image gives
  // the painter a surface to draw on.
  explicit TCountingDevice(int& pages) : pages_(pages), image_(100, 100, QImage::Format_RGB32) {}
  bool CanCopy() const override { return false; }
  // Starts painting and counts the first page; NewPage counts each further page, so a one-page
  // report counts 1.
  void BeginDoc(const QString&, int, const TrpEMFPage&) override {
    painter_.begin(&image_);
    ++pages_;
  }
  void NewPage(const TrpEMFPage&) override { ++pages_; }
  QPainter& Canvas() override { return painter_; }
  int DpiX() const override { return 96; }
  int DpiY() const override { return 96; }
  void EndDoc() override { painter_.end(); }
  // Ending the painter on Abort too leaves it inactive however the print job ends.
  void Abort() override { painter_.end(); }

private:
  int& pages_;
  QImage image_;
  QPainter painter_;
};

TEST_F(PrintFormTest, PrintShowsThePrintDialogWithOneCollatedCopyAndPrintsOnlyWhenConfirmed) {
  AddThreeMembers();
  WriteTemplate(InFolder(QStringLiteral("ClenZoznam.rpf")), ListDescription(QStringLiteral("zoznam")));
  TrpGlobals& g = rpGlobals();
  int pages = 0;
  // Every print opens a counting device instead of a printer.
  g.OpenPrintDevice = [&pages](const QString&) { return std::make_unique<TCountingDevice>(pages); };
  // Cancelled first, then confirmed. `pages` is never reset, so the cancelled pass must leave 0
  // and the confirmed pass brings it to 1.
  for (const bool confirm : {false, true}) {
    QList<TrpPrintSettings> asked;
    // Records the settings the dialog is shown with and answers with `confirm`.
    g.PrintDialog = [&asked, confirm](TrpPrintSettings& settings, int, int) {
      asked.append(settings);
      return confirm;
    };
    int result = -1;
    EXPECT_EQ(PrintMembers([&result](TfrmTlac& f) {
                f.btnPrint->click();
                result = f.ModalResult();
              }),
              confirm);
    // Both passes close the form with mrOk; only PrintMembers' return follows the dialog's answer.
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Copies, 1);
    EXPECT_TRUE(asked[0].Collate);
    EXPECT_EQ(pages, confirm ? 1 : 0);
  }
  // Clears the callbacks installed here so later tests get the fixture's defaults.
  g.PrintDialog = {};
  g.OpenPrintDevice = {};
  EXPECT_TRUE(previews.isEmpty());
  EXPECT_TRUE(Messages().isEmpty());
}

} // namespace
