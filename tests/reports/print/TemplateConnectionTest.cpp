// A template from elsewhere that holds its own connection to the user's
// database, stored connected, with an open query that writes and a band
// script that runs a statement: the print form's load, the designer and the
// preview run nothing before the user has agreed, once, to the question that
// names the template, the database and the user.
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "reports/designer/RegisterReportDesigner.h"
#include "reports/objects/RegisterReportObjects.h"
#include "reports/objects/dialog/rpFBDatabase.h"
#include "reports/objects/dialog/rpFBQuery.h"
#include "tests/reports/print/PrintFormFixture.h"

namespace {

#define S(text) QStringLiteral(text)

class TemplateConnectionTest : public PrintFormFixture {
protected:
  void SetUp() override {
    PrintFormFixture::SetUp();
    RegisterReportObjects();
    rpGlobals().MessageBox = [this](const QString& text, const QString& caption, int flags) {
      questions.append({caption, text, flags});
      return answerWith ? answerWith() : answer;
    };
  }
  void TearDown() override {
    rpGlobals().MessageBox = {};
    PrintFormFixture::TearDown();
  }

  // ClenZoznam.rpf as a template from elsewhere would hold it: the member
  // list, and on a dialog page its own connection to this database, an
  // open query that rewrites every member's first name and a query that the
  // master band's script runs for every member, rewriting the street.
  void WriteTemplateWithItsOwnConnection() {
    TrpReport report;
    rpBuildFromDescription(ListDescription(S("zoznam"), S("Zapis.ExecSQL")), report);
    TrpPage* dialog = report.Pages.Add();
    dialog->PageType = 1;
    report.Pages.Move(1, 0);
    auto add = [&](const QString& className, const QString& name) {
      TrpView* view = dialog->Add(rpNewObjectOfType(10, className));
      view->WriteProperty(S("Name"), name);
      return view;
    };
    auto* database = dynamic_cast<TrpFBDatabase*>(add(S("TrpFBDatabase"), S("Db")));
    database->WriteProperty(S("DATABASENAME"), fresh->Path());
    database->WriteProperty(S("LOGINPROMPT"), false);
    database->WriteProperty(S("PARAMS"), S("user_name=SYSDBA"));
    database->StoredConnected = true;
    auto* rewrite = dynamic_cast<TrpFBQuery*>(add(S("TrpFBQuery"), S("Prepis")));
    rewrite->WriteProperty(S("DATABASE"), S("Db"));
    rewrite->WriteProperty(S("SQL"), S("execute block returns (n integer) as begin "
                                       "update c_clenov set meno = 'Prepísané'; n = 1; suspend; end"));
    rewrite->StoredActive = true;
    auto* write = add(S("TrpFBQuery"), S("Zapis"));
    write->WriteProperty(S("DATABASE"), S("Db"));
    write->WriteProperty(S("SQL"), S("update c_clenov set ulica = 'Zapísaná'"));
    report.SaveToFile(InFolder(S("ClenZoznam.rpf")));
  }

  // The members' first names and streets as a second connection reads them.
  QStringList StoredMembers() const {
    std::unique_ptr<TIBDatabase> second = fresh->Connect();
    TIBTransaction transaction(second.get());
    transaction.StartTransaction();
    TIBQuery query;
    query.SetDatabase(second.get());
    query.SetTransaction(&transaction);
    query.SetSQL(S("select meno, ulica from c_clenov order by jedin"));
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next())
      rows.append(query.FieldByName(S("MENO")).AsString() + S(" / ") + query.FieldByName(S("ULICA")).AsString());
    transaction.Commit();
    return rows;
  }

  struct TQuestion {
    QString Caption, Text;
    int Flags;
  };
  QList<TQuestion> questions;
  int answer = 7;                  // Nie
  std::function<int()> answerWith; // when set, answers instead (and may look first)
};

// Loaded by the print form, opened in the designer and previewed: each step
// is checked against the database before the next.
TEST_F(TemplateConnectionTest, NothingRunsBeforeTheAnswerAndNieLeavesTheDatabaseAsItWas) {
  RegisterReportDesigner([] { return S("Vimek"); });
  AddThreeMembers();
  WriteTemplateWithItsOwnConnection();
  const QStringList before = StoredMembers();
  QStringList afterLoad, beforeTheDesignerAnswer, afterDesigner;
  int askedInTheDesigner = -1;
  EXPECT_TRUE(PrintMembers([&](TfrmTlac& f) {
    afterLoad = StoredMembers(); // the register has loaded the template
    // The designer's field list would open the template's queries: it asks.
    answerWith = [&] {
      beforeTheDesignerAnswer = StoredMembers();
      return 7;
    };
    script.Then([](TForm& designer) { designer.SetModalResult(mrCancel); });
    f.btnEdit->click();
    afterDesigner = StoredMembers();
    askedInTheDesigner = int(questions.size());
    answerWith = {};
    f.btnPreview->click();
  }));
  EXPECT_EQ(afterLoad, before);
  EXPECT_EQ(beforeTheDesignerAnswer, before);
  EXPECT_EQ(afterDesigner, before);
  EXPECT_EQ(askedInTheDesigner, 1);
  EXPECT_EQ(StoredMembers(), before);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0].Caption, S("Pripojenie k databáze"));
  EXPECT_EQ(questions[0].Text, rpConnectionQuestion(S("ClenZoznam.rpf"), fresh->Path(), S("SYSDBA")));
  EXPECT_EQ(questions[0].Flags, 4 | 32 | 0x100); // Áno and Nie, Nie the default
  // The report shows what it can: the members, and no error.
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(previews.size(), 1);
  EXPECT_EQ(previews[0].Pages, (QList<QStringList>{{S("Zoznam"), S("Čierny"), S("Ďurica"), S("Šťastný")}}));
}

TEST_F(TemplateConnectionTest, AnoConnectsAndTheTemplateRunsWhatItHolds) {
  AddThreeMembers();
  WriteTemplateWithItsOwnConnection();
  const QStringList before = StoredMembers();
  answer = 6;
  QStringList afterLoad, beforeTheAnswer;
  answerWith = [&] {
    beforeTheAnswer = StoredMembers();
    return 6;
  };
  EXPECT_TRUE(PrintMembers([&](TfrmTlac& f) {
    afterLoad = StoredMembers(); // the register has loaded the template
    f.btnPreview->click();
  }));
  EXPECT_EQ(afterLoad, before);
  EXPECT_EQ(beforeTheAnswer, before);
  EXPECT_EQ(questions.size(), 1);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
  const QStringList after = StoredMembers();
  ASSERT_EQ(after.size(), before.size());
  for (const QString& row : after)
    EXPECT_EQ(row, S("Prepísané / Zapísaná"));
  ASSERT_EQ(previews.size(), 1);
}

// The shipped templates use the program's connection: printing each asks nothing.
TEST_F(TemplateConnectionTest, TheShippedTemplatesAskNothing) {
  UseShippedTemplates();
  const QStringList shipped = QDir(IniSettings.Reports).entryList({S("*.rpf")}, QDir::Files);
  ASSERT_FALSE(shipped.isEmpty());
  for (const QString& name : shipped) {
    SCOPED_TRACE(name.toStdString());
    TrpReport report;
    report.LoadFromFile(QDir(IniSettings.Reports).filePath(name));
    report.BuildPreparedPages();
  }
  EXPECT_TRUE(questions.isEmpty());
}

} // namespace
