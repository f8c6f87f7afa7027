#include "ExportFixture.h"
#include "core/ui/FileDialog.h"
#include "platform/FileQuestions.h"
#include "platform/MessageDialogs.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpEngineUi.h"
#include "reports/engine/ui/rpPreview.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "reports/export/ReportExportFilters.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

// The preview's "Uložiť" and a print into a PDF file write the name the
// user typed, with the type's extension where it lacks it, and ask before
// they replace that very file; "Nie" keeps it byte for byte and leaves the
// user in the dialog, from where Esc writes nothing.

namespace {

#define SN(text) QStringLiteral(text)

class SaveDialogNames : public ExportFixture {
protected:
  SaveDialogNames() {
    rpInstallEngineUi();
    rpInstallPrinting();
    rpGlobals().ErrorBox = [this](const QString& text, const QString&) { messages.append(text); };
    AskFileQuestionsAsMessages();
    AddReportExportFilters(filters);
    for (auto* filter : filters.findChildren<TrpExportFilter*>())
      filter->ShowDialog = false; // the options are the user's next step, no name's
    AddPage({{40, 40, 400, 20, SN("Zoznam členov")}});
    AddPage({{40, 40, 400, 20, SN("Ľudovít Štúr")}});
  }
  ~SaveDialogNames() override { SetFileDialogVoice({}); }

  // The file's bytes, or "(none)" where it is not there.
  QByteArray Held(const QString& name) const {
    return QFile::exists(Path(name)) ? ReadFile(Path(name)) : QByteArray("(none)");
  }
  // Lays down the files of an earlier year.
  void Lay(const QStringList& names) {
    for (const QString& name : names) {
      QFile file(Path(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("minuly rok: " + name.toUtf8()) > 0);
    }
  }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  QObject filters;
  TScriptedMessageDialogs questions;
};

// In the dialog: the type whose filter names `mask` chosen, the path
// `typed` typed and Save pressed; where the user stays (a "Nie"), Esc.
void SaveAs(const QString& mask, const QString& typed, bool* stayed = nullptr) {
  WhenModal<QFileDialog>([mask, typed, stayed](QFileDialog* dialog) {
    for (const QString& filter : dialog->nameFilters())
      if (filter.endsWith(SN("(") + mask + SN(")"))) dialog->selectNameFilter(filter);
    auto* name = dialog->findChild<QLineEdit*>(SN("fileNameEdit"));
    // Typed where the user types, so that the list's selection follows the name.
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    name->setFocus();
    name->setText(typed);
    QMetaObject::invokeMethod(dialog, "accept");
    if (stayed) *stayed = dialog->isVisible();
    if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

// Each shape the preview's save met: the name typed bare, with the type's
// extension in another case, with another type's extension, with the
// dotted date, with spaces and Slovak letters. The question names the file
// written, asked only where it is there; "Nie" leaves every file as it was.
// A metafile's further page there is named by the export's own question.
TEST_F(SaveDialogNames, ThePreviewWritesTheNameTypedAndAsksForThatFile) {
  const struct {
    const char* mask;
    const char* typed;
    const char* written;
    const char* further = nullptr; // the second page's file, which its own question names
  } cases[] = {
      {"*.pdf", "zoznam", "zoznam.pdf"},
      {"*.htm", "zoznam.html", "zoznam.html"},
      {"*.emf", "zoznam", "zoznam.emf", "zoznam0002.emf"},
      {"*.csv", "data.txt", "data.txt.csv"},
      {"*.pdf", "Zoznam clenov 17.12.2026", "Zoznam clenov 17.12.2026.pdf"},
      {"*.rtf", "Zoznam členov Šaľa.RTF", "Zoznam členov Šaľa.RTF"},
      {"*.rpp", "zostava", "zostava.rpp"},
  };
  TrpPreviewForm form;
  form.Connect(&report);
  form.ApplyReportOptions();
  form.show();
  // Files an extension cut, replaced or left out would have written over.
  Lay({SN("zoznam"), SN("zoznam.htm"), SN("data.csv"), SN("data.txt"), SN("Zoznam clenov 17.12.pdf"),
       SN("Zoznam clenov 17.12.2026"), SN("zostava")});
  for (const auto& c : cases) {
    const QString written = QString::fromUtf8(c.written);
    SCOPED_TRACE(written.toStdString());
    for (const bool there : {false, true}) {
      if (there) Lay({written});
      const QStringList before = Files();
      QMap<QString, QByteArray> held;
      for (const QString& name : before)
        held[name] = Held(name);
      // Asked (where it is there) and declined: nothing written, the dialog open.
      const qsizetype asked = questions.Requests().size();
      if (there) questions.Queue(mrNo);
      bool stayed = false;
      SaveAs(QString::fromUtf8(c.mask), Path(QString::fromUtf8(c.typed)), &stayed);
      QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
      EXPECT_EQ(stayed, there);
      EXPECT_EQ(questions.Requests().size(), asked + (there ? 1 : 0));
      if (there) {
        EXPECT_EQ(questions.Requests().last().Text,
                  SN("Súbor %1 už existuje. Chcete ho nahradiť?").arg(QDir::toNativeSeparators(Path(written))));
        EXPECT_EQ(Files(), before);
        for (const QString& name : before)
          EXPECT_EQ(Held(name), held[name]) << name.toStdString();
      } else {
        // Not there: written at once, and nothing else changed.
        EXPECT_NE(Held(written), "(none)");
        for (const QString& name : before)
          EXPECT_EQ(Held(name), held[name]) << name.toStdString();
      }
    }
    // "Áno" replaces it, and it alone; a further page of the export, there
    // since the first round, only once the export's own question named it.
    const QStringList before = Files();
    QMap<QString, QByteArray> held;
    for (const QString& name : before)
      held[name] = Held(name);
    const QString further = c.further ? QString::fromUtf8(c.further) : QString();
    questions.Queue(mrYes);
    SaveAs(QString::fromUtf8(c.mask), Path(QString::fromUtf8(c.typed)));
    QString furtherQuestion;
    if (!further.isEmpty()) {
      ASSERT_TRUE(QFile::exists(Path(further))) << Files().join(SN(", ")).toStdString(); // the first round's
      Lay({further});
      held[further] = Held(further);
      WhenModal<QMessageBox>([&furtherQuestion](QMessageBox* box) {
        furtherQuestion = box->text();
        box->button(QMessageBox::Yes)->click();
      });
    }
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    EXPECT_NE(Held(written), held[written]) << "replaced";
    if (!further.isEmpty()) {
      EXPECT_TRUE(furtherQuestion.split(QLatin1Char('\n')).contains(SN("  ") + further))
          << furtherQuestion.toStdString();
      EXPECT_FALSE(furtherQuestion.contains(SN("  ") + written)) << "its save dialog asked";
      EXPECT_NE(Held(further), held[further]) << "replaced once named";
    }
    for (const QString& name : before)
      if (name != written && name != further) EXPECT_EQ(Held(name), held[name]) << name.toStdString();
  }
  EXPECT_TRUE(Held(SN("zoznam.pdf")).startsWith("%PDF"));
  EXPECT_TRUE(Held(SN("zostava.rpp")).size() > 24);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  form.Disconnect();
}

// A print into a PDF file (the virtual printer) typed as "tlac" writes
// tlac.pdf; beside one, it asks, and "Nie" prints nothing.
TEST_F(SaveDialogNames, APrintIntoAFileTypedBareWritesItsPdf) {
  const int printer = rpPrinter().PrinterIndex;
  rpPrinter().SetPrinterIndex(rpPrinter().VirtualPrinterIndex);
  for (const bool there : {false, true}) {
    SCOPED_TRACE(there ? "beside an earlier print" : "a new file");
    questions.Queue(mrNo);
    bool stayed = false;
    SaveAs(SN("*.pdf"), Path(SN("tlac")), &stayed);
    const bool printed = report.PrintPages(QString(), 1, false, 0);
    EXPECT_EQ(printed, !there);
    EXPECT_EQ(stayed, there);
    EXPECT_FALSE(QFile::exists(Path(SN("tlac")))) << "never a file without its extension";
    if (there) {
      EXPECT_EQ(questions.Requests().size(), 1);
      EXPECT_EQ(Held(SN("tlac.pdf")), "minuly rok: tlac.pdf");
    } else {
      EXPECT_TRUE(Held(SN("tlac.pdf")).startsWith("%PDF"));
      Lay({SN("tlac.pdf")});
    }
  }
  rpPrinter().SetPrinterIndex(printer);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
