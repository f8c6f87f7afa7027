// Undo brings a deleted object back with every reference it held and every
// reference to it, byte for byte, and the report prints as before; a paste
// adds a band or says why not.
#include "DesignerData.h"
#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpInspForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpEMFPages.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/objects/RegisterReportObjects.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace {

#define S(text) QStringLiteral(text)

// A report whose objects name one another: a title band with the chain of
// child bands Child1 and Child2 ("Jedna", "Dva") and a subreport of page 3;
// a group header whose master band reads the dialog page's query of towns;
// the subreport's page with a data band and its own child band Child3.
class DesignerUndoReferences : public DesignerFixture {
protected:
  DesignerUndoReferences() : towns(&MakeTownsDatabase) {
    // The designer's settings as a new user has them (pixels, undo on).
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    RegisterReportObjects();
    TrpPage* page = report->Pages.GetPage(0);
    page->Name = S("Page1");
    Band(page, btReportTitle, S("ReportTitle1"), 20, S("Child1"));
    AddText(page, S("Titul"), {20, 25, 100, 18}, S("Titul"));
    AddSubreport(page, S("SubReport1"), 2)->SetBounds(300, 25, 100, 18);
    Band(page, btChild, S("Child1"), 60, S("Child2"));
    AddText(page, S("TextJedna"), {20, 65, 100, 18}, S("Jedna"));
    Band(page, btChild, S("Child2"), 100);
    AddText(page, S("TextDva"), {20, 105, 100, 18}, S("Dva"));
    auto* group = Band(page, btGroupHeader, S("GroupHeader1"), 140);
    group->Master = S("MasterData1");
    group->DisplayFormatText = S("[DialogForm.Query1.\"ID\"]");
    AddText(page, S("Skupina"), {20, 145, 100, 18}, S("Skupina"));
    Band(page, btMasterData, S("MasterData1"), 180)->DisplayFormatText = S("DialogForm._Query1");
    AddText(page, S("Mesto"), {20, 185, 200, 18}, S("[DialogForm.Query1.\"NAZOV\"]"));

    TrpPage* dialog = report->Pages.Add();
    dialog->PageType = 1;
    TrpView* database = dialog->Add(rpNewObjectOfType(10, S("TrpFBDatabase")));
    database->WriteProperty(S("Name"), S("Db"));
    database->WriteProperty(S("LOGINPROMPT"), false);
    database->WriteProperty(S("DATABASENAME"), towns.Path());
    TrpView* query = dialog->Add(rpNewObjectOfType(10, S("TrpFBQuery")));
    query->WriteProperty(S("Name"), S("Query1"));
    query->WriteProperty(S("DATABASE"), S("Db"));
    query->WriteProperty(S("SQL"), S("SELECT ID, NAZOV FROM MESTA ORDER BY ID"));

    TrpPage* shown = report->Pages.Add();
    shown->Name = S("Page3");
    Band(shown, btMasterData, S("MasterData2"), 20, S("Child3"))->DisplayFormatText = S("1");
    AddText(shown, S("Vnorene"), {20, 25, 100, 18}, S("Vnorene"));
    Band(shown, btChild, S("Child3"), 60);
    AddText(shown, S("TextTri"), {20, 65, 100, 18}, S("Tri"));

    // Saved and opened as the designer gets a template: each object has its ID.
    fileName = folder.filePath(S("Odkazy.rpf"));
    report->SaveToFile(fileName);
    rpGlobals().PreviewWindow = [this](TrpReport& built, const QString&) { printed = PrintedTexts(built); };
  }
  ~DesignerUndoReferences() override {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    rpGlobals().PreviewWindow = {};
  }

  TrpBandView* Band(TrpPage* page, int type, const QString& name, int top, const QString& child = {}) {
    auto* band = static_cast<TrpBandView*>(AddBand(page, type, name, top, 30));
    band->ChildBand = child;
    return band;
  }

  std::unique_ptr<TrpDesignerForm> Open() {
    EXPECT_TRUE(report->LoadFromFile(fileName));
    rpRun().CurrentReport = report;
    auto form = std::make_unique<TrpDesignerForm>(*report, true);
    form->show();
    return form;
  }

  // The template as Save writes it, without the time of the last change it ends with.
  QByteArray TemplateBytes() const { return report->SaveToStream().chopped(8); }

  static QStringList PrintedTexts(TrpReport& built) {
    QStringList texts;
    for (int i = 0; i < built.EMFPages.Count(); ++i) {
      TrpPage& page = built.EMFPages.LoadPageObjects(i);
      for (int k = 0; k < page.Count(); ++k)
        texts.append(page.GetObject(k)->Memo.join(QLatin1Char('|')).remove(QChar(kParagraphMark)));
    }
    return texts;
  }

  // The texts the designer's preview shows.
  QStringList Print(TrpDesignerForm& form) {
    printed.clear();
    form.Preview();
    return printed;
  }

  static void Trigger(TrpDesignerForm& form, const char* item) { form.MenuItem(QString::fromLatin1(item))->trigger(); }

  static const TrpBandView* BandNamed(const TrpReport& report, const QString& name) {
    for (int p = 0; p < report.Pages.Count(); ++p)
      if (const auto* band = dynamic_cast<const TrpBandView*>(report.Pages.GetPage(p)->FindObject(name))) return band;
    return nullptr;
  }

  FreshDatabase towns;
  QTemporaryDir folder;
  QString fileName;
  QStringList printed;
};

// Each kind of object another names: deleted, undone, redone and undone
// again. Undo gives back the template's bytes and its print; redo deletes it
// again, unlinking it as the deletion did.
TEST_F(DesignerUndoReferences, ADeletedObjectComesBackWithEveryReferenceByteForByte) {
  const struct {
    const char* what;
    int page;
    const char* name;
    const char* gone; // a text the print loses with it, or nothing
  } cases[] = {
      {"a child band its title names, naming a child band itself", 0, "Child1", "Jedna"},
      {"the master band a group header names", 0, "MasterData1", "Senec"},
      {"the data set a band reads", 1, "Query1", "Pezinok"},
      {"a subreport naming a page", 0, "SubReport1", "Vnorene"},
      {"a group header naming its master band", 0, "GroupHeader1", "Skupina"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto form = Open();
    const QStringList original = Print(*form);
    ASSERT_TRUE(original.contains(QString::fromLatin1(c.gone)))
        << original.join(QLatin1Char(',')).toStdString() << errors.join(QLatin1Char('\n')).toStdString();
    const QByteArray bytes = TemplateBytes();

    form->SetCurrentPage(c.page);
    form->SelectObjectByName(QString::fromLatin1(c.name));
    ASSERT_EQ(form->Selection().Count(), 1);
    form->DeleteSelection();
    const QByteArray deleted = TemplateBytes();
    EXPECT_NE(deleted, bytes);
    Trigger(*form, "N46");
    EXPECT_EQ(TemplateBytes(), bytes) << "undone";
    Trigger(*form, "N48");
    EXPECT_EQ(TemplateBytes(), deleted) << "redone";
    Trigger(*form, "N46");
    EXPECT_EQ(TemplateBytes(), bytes) << "undone again";
    EXPECT_EQ(Print(*form), original);

    // The same, saved: the file prints what the designer showed.
    const QString saved = folder.filePath(S("Ulozena.rpf"));
    ASSERT_TRUE(form->SaveAsFile(saved, TrpSaveKind::Template));
    form.reset();
    TrpReport reopened;
    ASSERT_TRUE(reopened.LoadFromFile(saved));
    rpRun().CurrentReport = &reopened;
    ASSERT_TRUE(reopened.BuildPreparedPages()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(PrintedTexts(reopened), original);
    rpRun().CurrentReport = report;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  }
}

// A band renamed in the inspector takes the child-band reference to it
// along; undo takes both back.
TEST_F(DesignerUndoReferences, UndoOfARenameTakesTheReferencesBackToo) {
  auto form = Open();
  const QByteArray bytes = TemplateBytes();
  form->SelectObjectByName(S("Child1"));
  TrpInspForm* inspector = form->Inspector();
  inspector->ShowInspector();
  inspector->SetItemIndex(inspector->Props().IndexOf(S("Name")));
  inspector->Edit1->selectAll();
  QTest::keyClicks(inspector->Edit1, S("Poznamka"));
  QTest::keyClick(inspector->Edit1, Qt::Key_Return);
  EXPECT_EQ(BandNamed(*report, S("ReportTitle1"))->ChildBand, S("Poznamka"));
  Trigger(*form, "N46");
  EXPECT_EQ(BandNamed(*report, S("ReportTitle1"))->ChildBand, S("Child1"));
  EXPECT_EQ(TemplateBytes(), bytes);
  Trigger(*form, "N48");
  EXPECT_EQ(BandNamed(*report, S("ReportTitle1"))->ChildBand, S("Poznamka"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A child band pastes onto a page that holds child bands already, cut from
// its own page or copied to another; a second band of a type a page holds
// once is left out with a message, the rest of the paste lands.
TEST_F(DesignerUndoReferences, AChildBandPastesOntoAPageWithOneAndAUniqueBandSaysWhyNot) {
  auto form = Open();
  const QByteArray bytes = TemplateBytes();
  form->SelectObjectByName(S("Child2"));
  form->CutSelection();
  EXPECT_EQ(BandNamed(*report, S("Child1"))->ChildBand, QString()) << "the cut unlinks it";
  form->PasteObjects();
  ASSERT_NE(BandNamed(*report, S("Child2")), nullptr) << "pasted back onto the page holding Child1";
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  Trigger(*form, "N46"); // the paste
  Trigger(*form, "N46"); // the cut
  EXPECT_EQ(TemplateBytes(), bytes) << "the cut band and its link are back";

  form->SelectObjectByName(S("Child1"));
  form->CopySelection();
  form->SetCurrentPage(2);
  form->PasteObjects();
  EXPECT_EQ(form->Selection().Count(), 1);
  const TrpView* copy = form->Selection().LastSelected();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<const TrpBandView*>(copy)->GetBandType(), btChild);
  EXPECT_EQ(report->Pages.GetPage(2)->Count(), 5) << "beside Page3's own child band";
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

  form->SetCurrentPage(0);
  form->SelectObjectByName(S("ReportTitle1"));
  form->Selection().SetSelected(report->Pages.GetPage(0)->FindObject(S("Titul")), true);
  form->CopySelection();
  const int objects = report->Pages.GetPage(0)->Count();
  form->Selection().Clear();
  form->PasteObjects();
  EXPECT_EQ(report->Pages.GetPage(0)->Count(), objects + 1) << "the text lands, the second title does not";
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].endsWith(S("Páska „ReportTitle1“ sa nevložila: strana už má pásku typu „Report title“ a "
                                   "môže mať len jednu.")))
      << errors[0].toStdString();
}

} // namespace
