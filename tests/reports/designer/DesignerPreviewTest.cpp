#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpDock.h"
#include "tests/reports/engine/EarlierTemplates.h"
#include "tests/reports/engine/RefusedOnRead.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

#define S(text) QStringLiteral(text)

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every page and object of the template, as the designer points at them.
QList<const void*> HeldObjects(const TrpReport& report) {
  QList<const void*> held;
  for (int p = 0; p < report.Pages.Count(); ++p) {
    const TrpPage* page = report.Pages.GetPage(p);
    held.append(page);
    for (int i = 0; i < page->Count(); ++i)
      held.append(page->GetObject(i));
  }
  return held;
}

// The designer on a template in a folder of the test, its clock fixed so
// that the bytes of a save are those of the template shown.
class DesignerPreview : public DesignerFixture {
protected:
  DesignerPreview() {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    rpAddObjectClass(
        S("TrpRefusedOnReadView"), [] { return new RefusedOnReadView; }, {}, S("55226"));
    report->Now = [] { return 46100.75; };
    fileName = dir.filePath(S("Posta.rpf"));
  }
  ~DesignerPreview() override {
    RefusedOnReadView::refusing = RefusedOnReadView::Refusal::None;
    rpRemoveObjectClass(S("TrpRefusedOnReadView"));
    TRegistry::Root().DeleteKey(rpRegistryRoot());
  }

  void Key(TrpDesignerForm& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(form.Workspace(), key, modifiers);
  }

  QTemporaryDir dir;
  QString fileName;
};

// The secretary nudges the title and previews with Ctrl+P; whether the
// build's copy of the template is built or refused by the loader, the
// designer keeps every page and object it showed (and the nudge's undo),
// the user is told of a refusal once, and Ctrl+S writes what the designer
// showed.
TEST_F(DesignerPreview, APreviewKeepsTheDesignersTemplateAndSaveWritesWhatItShowed) {
  const struct {
    const char* name;
    RefusedOnReadView::Refusal refusal;
    QString told; // empty: the preview is built
  } cases[] = {
      {"built", RefusedOnReadView::Refusal::None, {}},
      {"the copy refused whole", RefusedOnReadView::Refusal::Damaged,
       S("Chyba: Šablóna „Posta.rpf“ má hodnotu, ktorú program neprijme, preto sa z nej zostava nepripraví; šablóna "
         "zostáva, ako bola.\n\nobjekt „Refused1“: hodnota mimo rozsahu.")},
      {"an object of the copy unreadable", RefusedOnReadView::Refusal::Broken,
       S("Chyba: Šablóna „Posta.rpf“ má hodnotu, ktorú program neprijme, preto sa z nej zostava nepripraví; šablóna "
         "zostáva, ako bola.\n\nobjekt „Refused1“: záznam je prerušený.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report->ClearTemplate();
    TrpPage* page = report->Pages.Add();
    page->Name = S("Page1");
    AddBand(page, btReportTitle, S("ReportTitle1"), 40, 40);
    AddText(page, S("Nadpis"), {60, 50, 300, 20}, S("Poštové poukážky"));
    AddBand(page, btMasterData, S("MasterData1"), 100, 20);
    auto refused = std::make_unique<RefusedOnReadView>();
    refused->Name = S("Refused1");
    refused->SetBounds(400, 50, 50, 20);
    page->Add(std::move(refused));
    report->SaveToFile(fileName);
    ASSERT_TRUE(report->LoadFromFile(fileName));
    errors.clear();
    auto form = OpenActiveDesigner();
    form->SelectObjectByName(S("Nadpis"));
    Key(*form, Qt::Key_Right);
    TrpView* title = report->FindObject(S("Nadpis"));
    ASSERT_TRUE(title);
    ASSERT_EQ(title->Left, 61) << "Ctrl+Right moves the title by a pixel";
    const QByteArray shown = report->SaveToStream();
    const QList<const void*> held = HeldObjects(*report);

    RefusedOnReadView::refusing = c.refusal;
    Key(*form, Qt::Key_P);
    RefusedOnReadView::refusing = RefusedOnReadView::Refusal::None;
    EXPECT_EQ(errors, c.told.isEmpty() ? QStringList() : QStringList{c.told});
    EXPECT_EQ(report->EMFPages.Count(), c.told.isEmpty() ? 1 : 0);
    EXPECT_EQ(HeldObjects(*report), held);
    EXPECT_EQ(report->SaveToStream(), shown);
    EXPECT_EQ(form->Page, report->Pages.GetPage(0)) << "the designer shows the page it held";

    form->Workspace()->setFocus();
    Key(*form, Qt::Key_S);
    EXPECT_FALSE(form->GetModified());
    EXPECT_EQ(FileBytes(fileName), shown) << "Ctrl+S writes what the designer showed";
    Key(*form, Qt::Key_Z);
    EXPECT_EQ(report->FindObject(S("Nadpis")), title);
    EXPECT_EQ(title->Left, 60) << "the nudge's undo outlived the preview";
    EXPECT_EQ(errors.size(), c.told.isEmpty() ? 0 : 1);
    form->SetModified(false);
    form->close();
  }
}

// A template the build before the table of limits saved with a text of
// 1,110,239 characters opens in the designer with the text held to its
// first 65,535 characters and the user told once; it previews, and saved
// it opens again without a word.
TEST_F(DesignerPreview, ATemplateAnEarlierVersionSavedWithALongTextOpensAndPreviews) {
  {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(LongTextTemplate(1'110'239)), 1'132'827);
  }
  ASSERT_TRUE(report->LoadFromFile(fileName));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].endsWith(S("objekt „Memo1“: dĺžka textu (znaky) je 1110239, musí byť od 0 do 65535.")))
      << errors[0].toStdString();
  auto form = OpenActiveDesigner();
  ASSERT_EQ(form->Page, report->Pages.GetPage(0));
  ASSERT_EQ(form->Page->Count(), 2) << "the title band and its text";
  form->SelectObjectByName(S("Memo1"));
  ASSERT_EQ(form->Selection().Count(), 1);
  EXPECT_EQ(form->Selection().LastSelected()->Memo, NumberedLines(kLongestText));

  Key(*form, Qt::Key_P);
  EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(report->EMFPages.Count(), 1);
  EXPECT_TRUE(report->EMFPages.LoadPageObjects(0).GetObject(0)->Memo.value(0).startsWith(S("000001 Slovenský")));

  ASSERT_TRUE(form->Save());
  errors.clear();
  TrpReport reopened;
  ASSERT_TRUE(reopened.LoadFromFile(fileName));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(reopened.FindObject(S("Memo1")));
  EXPECT_EQ(reopened.FindObject(S("Memo1"))->Memo, NumberedLines(kLongestText));
  form->SetModified(false);
  form->close();
}

} // namespace
