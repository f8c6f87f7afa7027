#include "DesignerFixture.h"
#include "core/ui/FileDialog.h"
#include "platform/FileQuestions.h"
#include "platform/MessageDialogs.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/engine/rpPage.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

// The designer's "Uložiť ako" writes the name typed with the extension of
// the kind chosen where it lacks it, and asks before it replaces that very
// file: "Nie" keeps it byte for byte and the user in the dialog.

namespace {

#define DN(text) QStringLiteral(text)

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

class DesignerSaveAsNames : public DesignerFixture {
protected:
  DesignerSaveAsNames() {
    AskFileQuestionsAsMessages();
    AddText(report->Pages.GetPage(0), DN("Nadpis"), {60, 50, 300, 20}, DN("Zoznam členov"));
  }
  ~DesignerSaveAsNames() override { SetFileDialogVoice({}); }

  QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  void Lay(const QString& name) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("minuly rok: " + name.toUtf8()) > 0);
  }

  // "Uložiť ako" from the menu, the kind whose filter names `mask` chosen,
  // the name typed and Save pressed; where the user stays (a "Nie"), Esc.
  // Whether the dialog stayed open.
  bool SaveAs(TrpDesignerForm& form, const QString& mask, const QString& typed) {
    bool stayed = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      for (const QString& filter : dialog->nameFilters())
        if (filter.endsWith(DN("(") + mask + DN(")"))) dialog->selectNameFilter(filter);
      auto* name = dialog->findChild<QLineEdit*>(DN("fileNameEdit"));
      // Typed where the user types, so that the list's selection follows the name.
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      name->setFocus();
      name->setText(Path(typed));
      QMetaObject::invokeMethod(dialog, "accept");
      stayed = dialog->isVisible();
      if (stayed) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form.MenuItem(DN("N17"))->trigger();
    return stayed;
  }

  QTemporaryDir dir;
  TScriptedMessageDialogs messages;
};

TEST_F(DesignerSaveAsNames, TheFileWrittenIsTheNameTypedAndItIsAskedFor) {
  const struct {
    const char* mask;
    const char* typed;
    const char* written;
  } cases[] = {
      {"*.rpf", "sablona", "sablona.rpf"},
      {"*.rpf", "Šablóna členov 17.12.2026", "Šablóna členov 17.12.2026.rpf"},
      {"*.rp3", "sablona.RP3", "sablona.RP3"},
      {"*.rp3", "sablona.rpf", "sablona.rpf.rp3"},
  };
  auto form = OpenDesigner();
  // Decoys an extension cut or replaced would have written over.
  for (const char* decoy : {"sablona", "Šablóna členov 17.12.rpf", "sablona.rp3"})
    Lay(QString::fromUtf8(decoy));
  for (const auto& c : cases) {
    const QString written = QString::fromUtf8(c.written), typed = QString::fromUtf8(c.typed);
    SCOPED_TRACE(written.toStdString());
    Lay(written);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QMap<QString, QByteArray> held;
    for (const QString& name : before)
      held[name] = Bytes(Path(name));
    messages.Queue(mrNo);
    EXPECT_TRUE(SaveAs(*form, QString::fromUtf8(c.mask), typed)) << "Nie: back in the dialog";
    ASSERT_FALSE(messages.Requests().isEmpty());
    EXPECT_EQ(messages.Requests().last().Text,
              DN("Súbor %1 už existuje. Chcete ho nahradiť?").arg(QDir::toNativeSeparators(Path(written))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), before);
    for (const QString& name : before)
      EXPECT_EQ(Bytes(Path(name)), held[name]) << name.toStdString();

    messages.Queue(mrYes);
    EXPECT_FALSE(SaveAs(*form, QString::fromUtf8(c.mask), typed));
    EXPECT_EQ(form->FileName(), Path(written));
    EXPECT_NE(Bytes(Path(written)), held[written]);
    for (const QString& name : before)
      if (name != written) EXPECT_EQ(Bytes(Path(name)), held[name]) << name.toStdString();
    if (written.endsWith(DN(".rpf"))) {
      TrpReport reopened(&owner);
      EXPECT_TRUE(reopened.LoadFromFile(Path(written)));
      EXPECT_NE(reopened.FindObject(DN("Nadpis")), nullptr);
    } else {
      EXPECT_TRUE(Bytes(Path(written)).startsWith("<?xml"));
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  answers = {7};
}

} // namespace
