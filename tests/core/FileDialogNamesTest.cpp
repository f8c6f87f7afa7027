#include "core/ui/FileDialog.h"
#include "platform/FileQuestions.h"
#include "platform/MessageDialogs.h"
#include "platform/base/Registry.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

// What a file dialog gives is the file the user meant: a save dialog's
// name typed, with the chosen type's extension where it lacks it, asked for
// before it replaces that very file; an open dialog's, the file listed that
// the name names, in whatever case; and the next dialog, after a restart
// too, opens where the user last chose, his own choice only.

namespace {

#define FN(text) QStringLiteral(text)

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Types `name` into the dialog's name and presses its button: what the
// user does.
void TypeAndAccept(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(FN("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  // Typed where the user types, so that the list's selection follows the name.
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  edit->setFocus();
  edit->setText(name);
  QMetaObject::invokeMethod(dialog, "accept");
}

TEST(FileDialogNames, TheFileWrittenIsTheNameTypedWithTheTypesExtension) {
  const struct {
    const char* typed;
    const char* filter;
    const char* written;
  } cases[] = {
      {"zoznam", "Dokument PDF (*.pdf)", "zoznam.pdf"},
      {"zoznam.pdf", "Dokument PDF (*.pdf)", "zoznam.pdf"},
      {"zoznam.PDF", "Dokument PDF (*.pdf)", "zoznam.PDF"},
      {"data.txt", "Súbor CSV (*.csv)", "data.txt.csv"},
      {"zoznam.html", "HTML (*.htm)", "zoznam.html"},
      {"zoznam.HTM", "Tabuľka HTML (*.html)", "zoznam.HTM"},
      {"Zoznam clenov 17.12.2026", "Dokument PDF (*.pdf)", "Zoznam clenov 17.12.2026.pdf"},
      {"Zoznam členov 17.12.2026", "Pripravená zostava (*.rpp)", "Zoznam členov 17.12.2026.rpp"},
      {"Úlovky ZO Šaľa.Dbf", "*.dbf", "Úlovky ZO Šaľa.Dbf"},
      {"sablona", "ZiviVudire formulár (*.rpf)", "sablona.rpf"},
      {"sablona.rpf", "ZiviVudire3 formulár (*.rp3)", "sablona.rpf.rp3"},
      {"tlac", "Text (dot-matrix printer) (*.prn)", "tlac.prn"},
      {"tlac.", "Dokument PDF (*.pdf)", "tlac.pdf"},
      {"dotaz.sql", "Všetky súbory (*)", "dotaz.sql"},
      {"dotaz", "", "dotaz"},
      {"/a.b/zoznam", "Dokument PDF (*.pdf)", "/a.b/zoznam.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(FileNameOfType(QString::fromUtf8(c.typed), ExtensionsOfFilter(QString::fromUtf8(c.filter))),
              QString::fromUtf8(c.written))
        << c.filter;
  }
  EXPECT_EQ(ExtensionsOfFilter(FN("databázy členov (Cle*.dbf)")), QStringList{FN("dbf")});
  EXPECT_EQ(ExtensionsOfFilter(FN("Obrázky (*.bmp *.ico)")), (QStringList{FN("bmp"), FN("ico")}));
  EXPECT_EQ(ExtensionsOfFilter(FN("všetky súbory (*)")), QStringList());
}

class FileDialogNamesInDialog : public ::testing::Test {
protected:
  FileDialogNamesInDialog() { AskFileQuestionsAsMessages(); }
  ~FileDialogNamesInDialog() override { SetFileDialogVoice({}); }

  QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }

  QTemporaryDir folder;
  TScriptedMessageDialogs messages;
};

// Typed without its extension beside last year's list (and a file of the
// bare name), "zoznam" asks for zoznam.pdf, the file it writes; "Nie" keeps
// the dialog open and both files whole, and the next name typed is taken;
// "Áno" gives the file asked for.
TEST_F(FileDialogNamesInDialog, TheQuestionNamesTheFileWrittenAndNieKeepsTheDialogOpen) {
  ASSERT_TRUE(Write(Path(FN("zoznam.pdf")), "minuly rok") && Write(Path(FN("zoznam")), "iny subor"));
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Áno" : "Nie");
    messages.Queue(replace ? mrYes : mrNo);
    bool stayed = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      TypeAndAccept(dialog, FN("zoznam"));
      stayed = dialog->isVisible();
      if (!replace) TypeAndAccept(dialog, FN("Zoznam členov 17.12.2026"));
    });
    const QString chosen =
        TFileDialog::SaveFileName(nullptr, FN("Uložiť"), folder.path(), FN("Dokument PDF (*.pdf);;Súbor CSV (*.csv)"));
    EXPECT_EQ(chosen, Path(replace ? FN("zoznam.pdf") : FN("Zoznam členov 17.12.2026.pdf")));
    EXPECT_EQ(stayed, !replace);
    ASSERT_EQ(messages.Requests().size(), replace ? 2 : 1);
    EXPECT_EQ(messages.Requests().last().Text,
              FN("Súbor %1 už existuje. Chcete ho nahradiť?").arg(Path(FN("zoznam.pdf"))));
    EXPECT_EQ(messages.Requests().last().DefaultResult, mrNo);
    EXPECT_EQ(Bytes(Path(FN("zoznam.pdf"))), "minuly rok") << "the dialog writes nothing";
    EXPECT_EQ(Bytes(Path(FN("zoznam"))), "iny subor");
  }
  // A name whose file is not there asks nothing; a folder of the name is told.
  ASSERT_TRUE(QDir(folder.path()).mkdir(FN("archiv.csv")));
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    TypeAndAccept(dialog, FN("archiv"));
    TypeAndAccept(dialog, FN("data.txt"));
  });
  EXPECT_EQ(TFileDialog::SaveFileName(nullptr, {}, folder.path(), FN("Súbor CSV (*.csv)")), Path(FN("data.txt.csv")));
  ASSERT_EQ(messages.Requests().size(), 3);
  EXPECT_EQ(messages.Requests().last().Text,
            FN("%1 je priečinok; zadajte iné meno súboru.").arg(Path(FN("archiv.csv"))));
}

// On a disk that tells cases apart, a name typed as the list shows it in
// another case, or without the filter's extension, is the file listed; a
// name that stands for two listed files is refused, saying which.
TEST_F(FileDialogNamesInDialog, AnOpenDialogTakesTheListedFileTheNameNamesInAnyCase) {
  ASSERT_TRUE(Write(Path(FN("CLEN.DBF")), "clenovia") && Write(Path(FN("Clezk425.dbf")), "clezk"));
  const QString filter = FN("databázy členov (Cle*.dbf);;všetky súbory (*)");
  for (const char* typed : {"CLEN", "clen.dbf", "CLEN.DBF"}) {
    SCOPED_TRACE(typed);
    WhenModal<QFileDialog>([typed](QFileDialog* dialog) { TypeAndAccept(dialog, QString::fromUtf8(typed)); });
    EXPECT_EQ(TFileDialog::OpenFileName(nullptr, {}, folder.path(), filter), Path(FN("CLEN.DBF")));
  }
  ASSERT_TRUE(Write(Path(FN("clen.dbf")), "iny"));
  bool stayed = false;
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    TypeAndAccept(dialog, FN("Clen"));
    stayed = dialog->isVisible();
    TypeAndAccept(dialog, FN("clen.dbf"));
  });
  EXPECT_EQ(TFileDialog::OpenFileName(nullptr, {}, folder.path(), filter), Path(FN("clen.dbf")));
  EXPECT_TRUE(stayed);
  ASSERT_EQ(messages.Requests().size(), 1);
  EXPECT_EQ(messages.Requests().first().Text,
            FN("Menu Clen zodpovedajú súbory CLEN.DBF, clen.dbf; zadajte meno jedného z nich presne."));
}

const char* const kTyped = "VIMEK_DIALOG_TYPED";
const char* const kConfig = "VIMEK_DIALOG_CONFIG";

// A start of the program with one dialog: with a name to type, a save
// dialog where it was left, the name typed and accepted ("chosen: <file>");
// without, where a dialog without a place of its own starts ("starts:
// <folder>").
TEST(FileDialogPlaces, DISABLED_OneDialog) {
  // The user's configuration, which outlives the start.
  const TConfigFolder config(qEnvironmentVariable(kConfig));
  const QString typed = qEnvironmentVariable(kTyped);
  if (typed.isEmpty()) {
    TFileDialog dialog(nullptr);
    dialog.StartIn({});
    std::printf("starts: %s\n", dialog.directory().absolutePath().toUtf8().constData());
  } else {
    WhenModal<QFileDialog>([typed](QFileDialog* dialog) { TypeAndAccept(dialog, typed); });
    const QString chosen = TFileDialog::SaveFileName(nullptr, {}, {}, FN("Dokument PDF (*.pdf)"));
    std::printf("chosen: %s\n", chosen.toUtf8().constData());
  }
  std::fflush(stdout);
}

// The folder of the file chosen is where the dialogs of the next start
// open, asked first: a folder gone since opens the home; so does one that
// another account's start left in the registry it reached.
TEST(FileDialogPlaces, TheNextStartOpensWhereTheUserLastChose) {
  QTemporaryDir folder;
  const QString home = folder.filePath(FN("domov"));
  const QString chosen = folder.filePath(FN("Ročenka 2026"));
  const QString config = folder.filePath(FN("nastavenia"));
  ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(chosen));
  const auto run = [&](const QString& typed, const QString& marker) {
    THelperProcess helper;
    if (!helper.Start(FN("FileDialogPlaces.DISABLED_OneDialog"),
                      {{FN("HOME"), home}, {QLatin1String(kConfig), config}, {QLatin1String(kTyped), typed}}))
      return QString();
    const QString line = helper.WaitForLine(marker);
    helper.waitForFinished(kEventBoundMs);
    return line;
  };
  EXPECT_EQ(run(chosen + FN("/zoznam"), FN("chosen:")), QString(FN("chosen: ") + chosen + FN("/zoznam.pdf")));
  EXPECT_EQ(run({}, FN("starts:")), QString(FN("starts: ") + chosen));

  TRegistry registry(config + FN("/Vimek/registry-user.json"));
  const QString key = FN("Software\\Kalim\\TFileDialog");
  ASSERT_TRUE(registry.WriteValue(key, FN("LastFolderAccount"), TRegValue::FromDword(::geteuid() + 1)));
  EXPECT_EQ(run({}, FN("starts:")), QString(FN("starts: ") + home)) << "another account's folder";
  ASSERT_TRUE(registry.WriteValue(key, FN("LastFolderAccount"), TRegValue::FromDword(::geteuid())));
  ASSERT_TRUE(QDir(chosen).removeRecursively());
  EXPECT_EQ(run({}, FN("starts:")), QString(FN("starts: ") + home)) << "a folder gone";
}

} // namespace
