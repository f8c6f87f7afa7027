#include "DesignerData.h"
#include "DesignerFixture.h"
#include "reports/designer/rpDBSQLEditorForm.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpExpressionBuilder.h"
#include "reports/designer/rpFieldsForm.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpSyntaxMemo.h"
#include "reports/designer/rpTextEditorBase.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpEMFPages.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpUtils.h"
#include "reports/objects/RegisterReportObjects.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

namespace {

#define S(text) QStringLiteral(text)

// A report of a print form, as the registers give it: the form's query under
// the alias MASTER, a title with an empty text, and a dialog page whose own
// query reads the towns of a database.
class DesignerDialogQuery : public DesignerFixture {
protected:
  DesignerDialogQuery() : towns(&MakeTownsDatabase) {
    RegisterReportObjects();
    owner.setObjectName(S("frmTlac"));
    (new MemberRows(&owner))->setObjectName(S("qClen"));
    rpAddGlobalComponent(&owner);
    report->Dictionary.FieldAliases.SetVariable(S("qClen"), S("MASTER"));
    TrpPage* page = report->Pages.GetPage(0);
    AddBand(page, btReportTitle, S("ReportTitle1"), 20, 30);
    AddText(page, S("Obec"), {10, 25, 200, 20});
    TrpPage* dialog = report->Pages.Add();
    dialog->PageType = 1;
    TrpView* database = dialog->Add(rpNewObjectOfType(10, S("TrpFBDatabase")));
    database->WriteProperty(S("Name"), S("Db"));
    database->WriteProperty(S("LOGINPROMPT"), false);
    database->WriteProperty(S("DATABASENAME"), towns.Path());
    database->WriteProperty(S("CONNECTED"), true);
    TrpView* query = dialog->Add(rpNewObjectOfType(10, S("TrpFBQuery")));
    query->WriteProperty(S("Name"), S("Query1"));
    query->WriteProperty(S("DATABASE"), S("Db"));
    query->WriteProperty(S("SQL"), S("SELECT ID, NAZOV FROM MESTA ORDER BY ID"));
    rpLastFieldsDataset().clear();
  }
  ~DesignerDialogQuery() override {
    rpRemoveGlobalComponent(&owner);
    rpLastFieldsDataset().clear();
  }

  // The texts of the built report's objects, page by page.
  QStringList BuiltTexts() {
    QStringList texts;
    for (int i = 0; i < report->EMFPages.Count(); ++i) {
      TrpPage& built = report->EMFPages.LoadPageObjects(i);
      for (int k = 0; k < built.Count(); ++k)
        texts.append(built.GetObject(k)->Memo.join(QLatin1Char('|')).remove(QChar(kParagraphMark)));
    }
    return texts;
  }

  FreshDatabase towns;
};

// The text editor's DB field button lists the dialog page's query beside the
// print form's MASTER; the field picked there is inserted in a form the
// report resolves when it is built.
TEST_F(DesignerDialogQuery, TheChooserOffersTheDialogQueryAndItsFieldPrints) {
  rpRun().CurrentReport = report; // as the report's OpenDesigner leaves it
  auto form = std::make_unique<TrpDesignerForm>(*report, true);
  form->show();
  form->SelectObjectByName(S("Obec"));
  QStringList dataSets;
  WhenModal<TrpTextEditorBase>([&dataSets](TrpTextEditorBase* editor) {
    WhenModal<TrpFieldsForm>([&dataSets](TrpFieldsForm* chooser) {
      for (int i = 0; i < chooser->DatasetsLB->count(); ++i)
        dataSets.append(chooser->DatasetsLB->item(i)->text());
      chooser->DatasetsLB->setCurrentItem(
          chooser->DatasetsLB->findItems(S("DialogForm.Query1"), Qt::MatchExactly).value(0));
      chooser->FieldsLB->setCurrentItem(chooser->FieldsLB->findItems(S("NAZOV"), Qt::MatchExactly).value(0));
      QTest::keyClick(chooser->FieldsLB, Qt::Key_Return);
    });
    editor->DBFieldBtn->click();
    editor->OkBtn->click();
  });
  EXPECT_EQ(form->OpenTextEditor(), 1);
  EXPECT_EQ(dataSets, (QStringList{S("DialogForm.Query1"), S("MASTER")}));
  TrpView* text = report->Pages.GetPage(0)->FindObject(S("Obec"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Memo.join(QLatin1Char('|')), S("[DialogForm.Query1.\"NAZOV\"]"));
  form.reset();

  ASSERT_TRUE(report->BuildPreparedPages()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(BuiltTexts(), QStringList{S("Senec")});
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The inspector's SQL.Count follows the lines the SQL editor, opened from
// the inspector's SQL row, leaves in the query.
TEST_F(DesignerDialogQuery, SqlCountFollowsTheSqlEditor) {
  rpRun().CurrentReport = report;
  auto form = std::make_unique<TrpDesignerForm>(*report, true);
  form->show();
  form->SetCurrentPage(1);
  form->SelectObjectByName(S("Query1"));
  TrpInspForm* inspector = form->Inspector();
  const auto shown = [inspector](const QString& row) {
    const int index = inspector->Props().IndexOf(row);
    return index < 0 ? S("(missing)") : inspector->Props().Row(index).Text;
  };
  EXPECT_EQ(shown(S("SQL.Count")), S("1"));
  inspector->SetItemIndex(inspector->Props().IndexOf(S("SQL")));
  WhenModal<TrpDBSQLEditorForm>([](TrpDBSQLEditorForm* editor) {
    editor->Memo->SetLines({S("SELECT ID, NAZOV FROM MESTA"), S("WHERE ID > 1"), S("ORDER BY NAZOV")});
    QTest::keyClick(editor->Memo, Qt::Key_Return, Qt::ControlModifier);
  });
  inspector->EditBtn->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown(S("SQL.Count")), S("3"));
  EXPECT_EQ(shown(S("SQL")), S("(SQL)"));
}

} // namespace
