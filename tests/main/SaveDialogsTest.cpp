#include "core/ui/FileDialog.h"
#include "platform/FileQuestions.h"
#include "platform/MessageDialogs.h"
#include "registers/members/fCClenov.h"
#include "registers/permits/uPUlovkySumarizaciaExport.h"
#include "reports/designer/rpDBSQLEditorForm.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpEngineUi.h"
#include "reports/engine/ui/rpPreview.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "reports/export/ReportExportFilters.h"
#include "reports/export/rpPrnInit.h"
#include "reports/export/rpSpooler.h"
#include "reports/export/rpTextAdvExport.h"
#include "reports/objects/rpRichForm.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Every save dialog of the program, through the step of the user's that
// opens it: a name typed without its extension beside the file of that
// name and the type's extension is asked for as that file, "Nie" leaves
// every file as it was (the user back in the dialog), and "Áno" writes (or
// gives the caller) that file. A save dialog the program gains is one more
// row of the table: scripts/check-file-dialogs reads the build's syntax trees
// and names each save dialog, per call, without its row (by its source and
// the function that makes it), and each row without its save dialog.

namespace {

#define SD(text) QStringLiteral(text)

// One save dialog: where the program makes it (its source and the function
// that makes it, as scripts/check-file-dialogs reads them), the type chosen
// in it (the end of its filter; empty: the one shown), the extension that
// type adds, and the user's step that opens it and goes on with what it
// gave: the file the caller took where it hands it back, else empty (it
// wrote it).
struct TSaveDialog {
  const char* Source;
  const char* Function;
  const char* Type;
  const char* Extension;
  std::function<QString()> Step;
};

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> Held(const QString& folder) {
  QMap<QString, QByteArray> held;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    held[name] = Bytes(QDir(folder).filePath(name));
  return held;
}

class SaveDialogs : public ::testing::Test {
protected:
  SaveDialogs() {
    rpEngineStart();
    rpInstallEngineUi();
    TrpGlobals& g = rpGlobals();
    g.ErrorBox = [this](const QString& text, const QString&) { errors.append(text); };
    g.MessageBox = [](const QString&, const QString&, int) { return 7; }; // no unsaved template kept
    g.TextWidth = [](const QFont&, const QString& text) { return int(text.size()) * 10; };
    rpPrinter().SetPrinterIndex(rpPrinter().VirtualPrinterIndex); // prints are files
    AskFileQuestionsAsMessages();
    AddReportExportFilters(filters);
    for (auto* filter : filters.findChildren<TrpExportFilter*>())
      filter->ShowDialog = false;
    report = std::make_unique<TrpReport>();
    report->ShowProgress = false;
    auto title = std::make_unique<TrpBandView>();
    title->SetBandType(btReportTitle);
    title->SetBounds(0, 20, 700, 40);
    title->Name = SD("ReportTitle1");
    report->Pages.GetPage(0)->Add(std::move(title));
    auto memo = std::make_unique<TrpMemoView>();
    memo->Memo = rpSplitLines(SD("Zoznam členov"));
    memo->SetBounds(36, 30, 400, 24);
    memo->Name = SD("Nadpis");
    report->Pages.GetPage(0)->Add(std::move(memo));
  }
  ~SaveDialogs() override {
    SetFileDialogVoice({});
    rpFreeRichForm();
    report.reset();
    rpEngineEnd();
  }

  // The report's pages, prepared anew (a print or export takes them).
  bool Prepared() { return report->BuildPreparedPages(); }

  std::vector<TSaveDialog> EveryDialog() {
    return {
        {"registers/members/fCClenov.cpp", "AskExportFileNameWithDialog", "*.xls", "xls",
         [] { return TfrmCClenov::AskExportFileName(); }},
        {"registers/permits/uPUlovkySumarizaciaExport.cpp", "AskExportFileName", "*.dbf", "dbf",
         [] { return TExportSumarizacieUlovkov::AskFileName(nullptr, SD("UL24425.dbf")); }},
        {"reports/designer/rpDBSQLEditorForm.cpp", "TrpDBSQLEditorForm::SaveToFile", "", "",
         [] {
           TrpDBSQLEditorForm form;
           for (auto* button : form.findChildren<TrpSpeedButton*>())
             if (button->toolTip() == rpLoadStr(56100)) emit button->clicked();
           return QString();
         }},
        {"reports/designer/rpDesignerFileCommands.cpp", "TrpDesignerForm::SaveAs", "*.rpf", "rpf",
         [this] {
           TrpDesignerForm form(*report, true);
           form.show();
           form.MenuItem(SD("N17"))->trigger();
           return QString();
         }},
        {"reports/engine/ui/rpPreview.cpp", "TrpPreviewForm::SaveBtnClick", "*.pdf", "pdf",
         [this] {
           if (!Prepared()) return SD("(not prepared)");
           TrpPreviewForm preview;
           preview.Connect(report.get());
           preview.ApplyReportOptions();
           emit preview.SaveBtn->clicked();
           preview.Disconnect();
           return QString();
         }},
        {"reports/engine/ui/rpQtPrinter.cpp", "rpInstallPrinting", "*.pdf", "pdf",
         [this] {
           if (Prepared()) report->PrintPages(QString(), 1, false, 0);
           return QString();
         }},
        {"reports/export/rpPrnInit.cpp", "TrpPrnInit::TrpPrnInit", "*.fpi", "fpi",
         [this] {
           TrpTextAdvExport text(&filters);
           TrpPrnInit dialog(text);
           dialog.SaveB->click();
           return QString();
         }},
        {"reports/export/rpSpooler.cpp", "rpMakeSpooler", "*.prn", "prn",
         [] {
           const std::unique_ptr<TrpSpooler> spooler = rpMakeSpooler();
           if (spooler && spooler->OpenPrinter(QString()) && spooler->StartDocument(SD("Zoznam"), SD("RAW")) &&
               spooler->Write("\x1b@Zoznam"))
             spooler->EndDocument();
           return QString();
         }},
        {"reports/objects/rpRichForm.cpp", "TrpRichForm::ChooseFile", "*.rtf", "rtf",
         [] {
           emit rpRichForm().SaveButton->clicked();
           return QString();
         }},
    };
  }

  QObject filters;
  std::unique_ptr<TrpReport> report;
  QStringList errors;
  TScriptedMessageDialogs questions;
};

// In the dialog: the type chosen, the path typed where the user types and
// Save pressed; where the user stays (a "Nie"), Esc. Whether he stayed.
void TypeInTheDialog(const QString& type, const QString& typed, bool& stayed) {
  WhenModal<QFileDialog>([type, typed, &stayed](QFileDialog* dialog) {
    if (!type.isEmpty())
      for (const QString& filter : dialog->nameFilters())
        if (filter.endsWith(SD("(") + type + SD(")"))) dialog->selectNameFilter(filter);
    auto* name = dialog->findChild<QLineEdit*>(SD("fileNameEdit"));
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    name->setFocus();
    name->setText(typed);
    QMetaObject::invokeMethod(dialog, "accept");
    stayed = dialog->isVisible();
    if (stayed) QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

TEST_F(SaveDialogs, EachAsksForTheFileItWritesAndNieKeepsEveryFile) {
  const std::vector<TSaveDialog> dialogs = EveryDialog();
  for (const TSaveDialog& dialog : dialogs) {
    SCOPED_TRACE(dialog.Source);
    QTemporaryDir folder;
    const QString typed = folder.filePath(SD("Zoznam členov 17.12.2026"));
    const QString extension = QString::fromLatin1(dialog.Extension);
    const QString written = extension.isEmpty() ? typed : typed + QLatin1Char('.') + extension;
    // Last year's file of the name, and one an extension cut would write.
    for (const QString& earlier : {written, folder.filePath(SD("Zoznam členov 17.12.") + extension)}) {
      QFile file(earlier);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("minuly rok") > 0);
    }
    const QMap<QString, QByteArray> before = Held(folder.path());

    questions.Queue(mrNo);
    bool stayed = false;
    TypeInTheDialog(QString::fromLatin1(dialog.Type), typed, stayed);
    EXPECT_EQ(dialog.Step(), QString()) << "Nie gives the caller nothing";
    EXPECT_TRUE(stayed) << "Nie leaves the user in the dialog";
    ASSERT_FALSE(questions.Requests().isEmpty());
    EXPECT_EQ(questions.Requests().last().Text,
              SD("Súbor %1 už existuje. Chcete ho nahradiť?").arg(QDir::toNativeSeparators(written)));
    EXPECT_EQ(Held(folder.path()), before);

    questions.Queue(mrYes);
    TypeInTheDialog(QString::fromLatin1(dialog.Type), typed, stayed);
    const QString taken = dialog.Step();
    EXPECT_FALSE(stayed);
    QMap<QString, QByteArray> after = Held(folder.path());
    if (taken.isEmpty()) {
      EXPECT_NE(after.value(QFileInfo(written).fileName()), "minuly rok") << "written";
    } else {
      EXPECT_EQ(taken, written);
    }
    after[QFileInfo(written).fileName()] = before.value(QFileInfo(written).fileName());
    EXPECT_EQ(after, before) << "no other file";
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
