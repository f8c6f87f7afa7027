#include "DesignerData.h"
#include "DesignerFixture.h"
#include "core/BinaryStream.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpAttrEditorForm.h"
#include "reports/designer/rpBandEditorForm.h"
#include "reports/designer/rpDBSQLEditorForm.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerInsert.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpEditorForm.h"
#include "reports/designer/rpFieldsForm.h"
#include "reports/designer/rpGEditorForm.h"
#include "reports/designer/rpGroupEditorForm.h"
#include "reports/designer/rpHilightForm.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpLinesEditorForm.h"
#include "reports/designer/rpRestrictionsForm.h"
#include "reports/designer/rpSyntaxMemo.h"
#include "reports/designer/rpVBandEditorForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpFmtForm.h"
#include "reports/objects/RegisterReportObjects.h"
#include "reports/objects/dialog/rpDBFieldsEditorForm.h"
#include "reports/objects/dialog/rpFBFieldsLinkForm.h"
#include "reports/objects/dialog/rpFBParamsForm.h"
#include "reports/objects/rpBarCodeForm.h"
#include "reports/objects/rpChartForm.h"
#include "reports/objects/rpDictionaryForm.h"
#include "reports/objects/rpRichForm.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <functional>

namespace {

#define IED(text) QStringLiteral(text)

// What the test's user does in a window an inspector "…" opened: a change
// of its own, then OK or Cancel. A window without Cancel keeps what was done
// in it when it is closed.
struct TEditorAnswer {
  const char* Window; // the window's class
  std::function<void(QWidget* window)> Change;
  std::function<void(QWidget* window, bool ok)> Close; // empty: the dialog's accept or reject
  bool KeepsChanges = false;
};

// Files the answers choose: a picture and a second towns database.
struct TChosenFiles {
  QString Picture;
  QString Database;
};

template <class W> std::function<void(QWidget*)> Changing(std::function<void(W*)> change) {
  return [change = std::move(change)](QWidget* window) { change(qobject_cast<W*>(window)); };
}

void SelectLastRow(QListWidget* list) { list->setCurrentRow(list->count() - 1); }

QList<TEditorAnswer> EditorAnswers(const TChosenFiles& files) {
  return {
      {"TrpEditorForm", Changing<TrpEditorForm>([](TrpEditorForm* editor) {
         // The text where the object lets it be typed, else a statement of its script.
         if (editor->TextMemo->isVisible() && !editor->TextMemo->isReadOnly()) {
           QTest::keyClicks(editor->TextMemo, IED("1"));
         } else {
           if (!editor->ScriptShown()) editor->ScriptBtn->click();
           editor->ScriptMemo->MoveCaret(3, 2);
           QTest::keyClicks(editor->ScriptMemo, IED("z := 0;"));
         }
       }),
       [](QWidget* window, bool ok) {
         auto* editor = qobject_cast<TrpEditorForm*>(window);
         (ok ? editor->OkBtn : editor->CancelBtn)->click();
       }},
      {"TrpAttrEditorForm",
       Changing<TrpAttrEditorForm>([](TrpAttrEditorForm* form) { form->TagEdit->setEditText(IED("[Datum]")); })},
      {"TrpRestrictionsForm",
       Changing<TrpRestrictionsForm>([](TrpRestrictionsForm* form) { form->Boxes.last()->toggle(); })},
      {"TrpHilightForm",
       Changing<TrpHilightForm>([](TrpHilightForm* form) { form->ConditionEdit->setEditText(IED("Value > 0")); })},
      {"QFontDialog", Changing<QFontDialog>([](QFontDialog* dialog) {
         QFont font = dialog->currentFont();
         font.setPointSize(font.pointSize() + 4);
         dialog->setCurrentFont(font);
       })},
      {"TrpFmtForm", Changing<TrpFmtForm>([](TrpFmtForm* form) {
         form->CatLB->setCurrentRow(1); // numbers
         form->TypeLB->setCurrentRow(1);
       }),
       [](QWidget* window, bool ok) {
         auto* form = qobject_cast<TrpFmtForm*>(window);
         (ok ? form->Button1 : form->Button2)->click();
       }},
      {"TrpFieldsForm", Changing<TrpFieldsForm>([](TrpFieldsForm* chooser) {
         chooser->DatasetsLB->setCurrentItem(chooser->DatasetsLB->findItems(IED("MASTER"), Qt::MatchExactly).value(0));
         chooser->FieldsLB->setCurrentRow(0);
       })},
      {"TrpBandEditorForm",
       Changing<TrpBandEditorForm>([](TrpBandEditorForm* editor) { SelectLastRow(editor->SourcesLB); })},
      {"TrpVBandEditorForm", Changing<TrpVBandEditorForm>([](TrpVBandEditorForm* editor) {
         editor->BandsLB->setCurrentRow(0);
         SelectLastRow(editor->SourcesLB);
       })},
      {"TrpGroupEditorForm", Changing<TrpGroupEditorForm>([](TrpGroupEditorForm* editor) {
         editor->ConditionE->setEditText(IED("[MASTER.\"PRIEZVISKO\"]"));
       })},
      {"TrpGEditorForm",
       Changing<TrpGEditorForm>([&files](TrpGEditorForm* editor) { EXPECT_TRUE(editor->LoadPicture(files.Picture)); })},
      {"TrpLinesEditorForm",
       Changing<TrpLinesEditorForm>([](TrpLinesEditorForm* editor) { editor->M1->appendPlainText(IED("Senec")); })},
      {"TrpDBSQLEditorForm", Changing<TrpDBSQLEditorForm>([](TrpDBSQLEditorForm* editor) {
         editor->Memo->SetLines({IED("SELECT ID, NAZOV FROM MESTA"), IED("WHERE ID > :OD")});
       })},
      {"TrpFBParamsForm", Changing<TrpFBParamsForm>([](TrpFBParamsForm* form) {
         form->ParamList->setCurrentRow(0);
         form->ValueChoice->setChecked(true);
         form->ExpressionEdit->setEditText(IED("[Datum]"));
       })},
      // Its changes take effect at once: the fields are added, or taken away again.
      {"TrpDBFieldsEditorForm",
       Changing<TrpDBFieldsEditorForm>([](TrpDBFieldsEditorForm* editor) {
         if (editor->FieldList->count() == 0) {
           editor->AddFields();
           EXPECT_GT(editor->FieldList->count(), 0);
         } else {
           editor->FieldList->selectAll();
           editor->DeleteSelected();
         }
       }),
       {},
       true},
      {"TrpDBFieldsListForm",
       Changing<TrpDBFieldsListForm>([](TrpDBFieldsListForm* list) { list->FieldList->selectAll(); })},
      {"TrpFBFieldsLinkForm", Changing<TrpFBFieldsLinkForm>([](TrpFBFieldsLinkForm* form) {
         form->DetailList->setCurrentRow(0);
         form->MasterList->setCurrentRow(0);
         form->AddLink();
       })},
      {"QFileDialog", Changing<QFileDialog>([&files](QFileDialog* dialog) { dialog->selectFile(files.Database); })},
      {"TrpBarCodeForm", Changing<TrpBarCodeForm>([](TrpBarCodeForm* form) { form->M1->setEditText(IED("12345670")); }),
       [](QWidget* window, bool ok) {
         auto* form = qobject_cast<TrpBarCodeForm*>(window);
         (ok ? form->bOk : form->bCancel)->click();
       }},
      {"TrpChartForm", Changing<TrpChartForm>([](TrpChartForm* form) { form->CB1->toggle(); }),
       [](QWidget* window, bool ok) {
         auto* form = qobject_cast<TrpChartForm*>(window);
         (ok ? form->Button1 : form->Button2)->click();
       }},
      {"TrpRichForm", Changing<TrpRichForm>([](TrpRichForm* form) { QTest::keyClicks(form->RichEdit1, IED("Senec")); }),
       [](QWidget* window, bool ok) {
         auto* form = qobject_cast<TrpRichForm*>(window);
         QTest::mouseClick(ok ? form->OkBtn : form->CancBtn, Qt::LeftButton);
       }},
      {"TDictionaryForm",
       Changing<TDictionaryForm>([](TDictionaryForm* form) { form->Memo1->appendPlainText(IED("Senec")); }),
       [](QWidget* window, bool ok) {
         auto* form = qobject_cast<TDictionaryForm*>(window);
         (ok ? form->OkButton : form->CancelButton)->click();
       }},
  };
}

const TEditorAnswer* AnswerFor(const QList<TEditorAnswer>& answers, const QString& window) {
  for (const TEditorAnswer& answer : answers)
    if (window == QLatin1String(answer.Window)) return &answer;
  return nullptr;
}

void CloseWith(const TEditorAnswer* answer, QWidget* window, bool ok) {
  if (answer && answer->Close) {
    answer->Close(window, ok);
    return;
  }
  auto* dialog = qobject_cast<QDialog*>(window);
  if (!dialog)
    window->close();
  else if (ok)
    dialog->accept();
  else
    dialog->reject();
}

// While it lives, every modal window that shows is answered: the first
// with the test's answer, windows its change opens with OK. Each poll is a
// timer of its own, so windows opened from within an answer are reached too.
class TEditorAnswerer {
public:
  TEditorAnswerer(const QList<TEditorAnswer>& answers, bool ok) : answers_(answers), ok_(ok) { Arm(); }
  const QStringList& Windows() const { return windows_; }

private:
  void Arm() {
    QTimer::singleShot(5, &context_, [this] { Poll(); });
  }
  void Poll() {
    Arm();
    QWidget* window = QApplication::activeModalWidget();
    if (!window) return;
    if (std::find(answered_.cbegin(), answered_.cend(), window) != answered_.cend()) {
      // Answered, and still open: its OK was refused.
      if (++stillOpen_ < 400) return;
      ADD_FAILURE() << window->metaObject()->className() << " stayed open after its answer";
      CloseWith(nullptr, window, false);
      return;
    }
    stillOpen_ = 0;
    const bool nested = std::any_of(answered_.cbegin(), answered_.cend(),
                                    [](const QPointer<QWidget>& w) { return w && w->isVisible(); });
    answered_.append(window);
    const QString name = QString::fromLatin1(window->metaObject()->className());
    windows_.append(name);
    const TEditorAnswer* answer = AnswerFor(answers_, name);
    if (!answer) {
      ADD_FAILURE() << "no answer for the window " << name.toStdString();
      CloseWith(nullptr, window, false);
      return;
    }
    if (answer->Change) answer->Change(window);
    CloseWith(answer, window, nested || ok_);
  }

  const QList<TEditorAnswer>& answers_;
  bool ok_;
  QObject context_;
  QList<QPointer<QWidget>> answered_;
  QStringList windows_;
  int stillOpen_ = 0;
};

// One kind of object the designer puts on a page, or the page itself.
struct TObjectKind {
  QString Label;
  bool OnDialogPage = false;
  std::function<std::unique_ptr<TrpView>()> Make; // empty: the page itself
};

QList<TObjectKind> ObjectKinds(bool dialogPage) {
  QList<TObjectKind> kinds;
  const auto builtIn = [](int kind) { return [kind] { return rpNewObjectOfType(kind, QString()); }; };
  if (!dialogPage) {
    kinds.append({IED("Text"), false, builtIn(0)});
    kinds.append({IED("Picture"), false, builtIn(1)});
    kinds.append({IED("Subreport"), false, builtIn(3)});
    kinds.append({IED("Line"), false, builtIn(4)});
    for (int type = btReportTitle; type < btNone; ++type)
      kinds.append({rpBandNamePrefix(type), false, [type] {
                      auto band = rpNewObjectOfType(2, QString());
                      static_cast<TrpBandView*>(band.get())->SetBandType(type);
                      return band;
                    }});
  }
  for (const TrpAddInObjectInfo& info : rpAddInObjects())
    if (info.IsControl == dialogPage)
      kinds.append({info.ClassName, dialogPage, [name = info.ClassName] { return rpNewObjectOfType(10, name); }});
  kinds.append({dialogPage ? IED("dialog page") : IED("report page"), dialogPage, {}});
  return kinds;
}

// The report a kind is tried on: a report page with a master data band (so
// the band editors have a band and a data set to offer), a page for a
// subreport, and a dialog page whose database holds towns and whose query
// reads them with a parameter; the print form's rows are MASTER.
class InspectorEditors : public DesignerFixture {
protected:
  InspectorEditors() : towns(&MakeTownsDatabase), otherTowns(&MakeTownsDatabase) {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    RegisterReportObjects();
    owner.setObjectName(IED("frmTlac"));
    (new MemberRows(&owner))->setObjectName(IED("qClen"));
    rpAddGlobalComponent(&owner);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    chosen.Picture = files.filePath(IED("obrazok.bmp"));
    picture.save(chosen.Picture);
    chosen.Database = otherTowns.Path();
  }
  ~InspectorEditors() override {
    rpRemoveGlobalComponent(&owner);
    TRegistry::Root().DeleteKey(rpRegistryRoot());
  }

  // A new report with the kind's object placed on its page; null for the page itself.
  TrpView* Prepare(const TObjectKind& kind) {
    delete report;
    report = new TrpReport(&owner);
    report->Dictionary.FieldAliases.SetVariable(IED("qClen"), IED("MASTER"));
    TrpPage* page = report->Pages.GetPage(0);
    AddBand(page, btMasterData, IED("MasterData1"), 200, 20);
    report->Pages.Add()->AssignFreeName();
    TrpPage* dialog = report->Pages.Add();
    dialog->AssignFreeName();
    dialog->PageType = 1;
    TrpView* database = dialog->Add(rpNewObjectOfType(10, IED("TrpFBDatabase")));
    database->WriteProperty(IED("Name"), IED("Db"));
    database->WriteProperty(IED("LOGINPROMPT"), false);
    database->WriteProperty(IED("DATABASENAME"), towns.Path());
    database->WriteProperty(IED("CONNECTED"), true);
    TrpView* query = dialog->Add(rpNewObjectOfType(10, IED("TrpFBQuery")));
    query->WriteProperty(IED("Name"), IED("Towns"));
    query->WriteProperty(IED("DATABASE"), IED("Db"));
    query->WriteProperty(IED("SQL"), IED("SELECT ID, NAZOV FROM MESTA WHERE ID > :OD"));
    pageIndex = kind.OnDialogPage ? 2 : 0;
    if (!kind.Make) return nullptr;
    std::unique_ptr<TrpView> made = kind.Make();
    made->SetBounds(20, 40, 120, 40);
    made->AssignFreeName();
    if (auto* subreport = dynamic_cast<TrpSubReportView*>(made.get())) subreport->SubPage = 1;
    TrpView* object = report->Pages.GetPage(pageIndex)->Add(std::move(made));
    // The data components work on the dialog page's database and towns.
    if (object->ClassName() == QLatin1String("TrpFBQuery")) {
      object->WriteProperty(IED("DATABASE"), IED("Db"));
      object->WriteProperty(IED("SQL"), IED("SELECT ID, NAZOV FROM MESTA WHERE ID < :DO"));
    } else if (object->ClassName() == QLatin1String("TrpFBTable")) {
      object->WriteProperty(IED("DATABASE"), IED("Db"));
      object->WriteProperty(IED("TABLENAME"), IED("MESTA"));
      object->WriteProperty(IED("INDEXFIELDNAMES"), IED("ID"));
      object->WriteProperty(IED("MASTERSOURCE"), IED("Towns"));
    } else if (object->ClassName() == QLatin1String("TrpChartView")) {
      object->Memo = {IED("1;2;3")}; // a chart of data keeps its settings; one without is kept as a picture
    } else if (object->ClassName() == QLatin1String("TrpFBDatabase")) {
      object->WriteProperty(IED("LOGINPROMPT"), false);
      object->WriteProperty(IED("DATABASENAME"), towns.Path());
    }
    return object;
  }

  // The object's record, or the page's, as a saved template holds it.
  QByteArray Record(TrpView* object) {
    TBinaryWriter stream;
    if (object)
      object->SaveToStream(stream);
    else
      report->Pages.GetPage(pageIndex)->SaveToStream(stream);
    return stream.TakeData();
  }

  static QStringList RowsWithEditor(TrpInspForm& inspector) {
    QStringList rows;
    for (int i = 0; i < inspector.Props().Count(); ++i)
      if (inspector.Props().Row(i).Editor) rows << inspector.Props().Row(i).Name;
    return rows;
  }

  // Every "…" of the kind's rows, answered with a change and Cancel, then
  // with a change and OK.
  void TryEveryEditor(const TObjectKind& kind) {
    SCOPED_TRACE(kind.Label.toStdString());
    TrpView* object = Prepare(kind);
    rpRun().CurrentReport = report;
    auto form = std::make_unique<TrpDesignerForm>(*report, true);
    form->show();
    form->SetCurrentPage(pageIndex);
    if (object) form->SelectObject(object);
    // Drawn once first: bands and lines take their places then.
    form->Workspace()->grab();
    TrpInspForm* inspector = form->Inspector();
    ASSERT_EQ(inspector->ObjectName, object ? object->Name : IED("Page%1").arg(pageIndex + 1));
    const QStringList rows = RowsWithEditor(*inspector);
    EXPECT_FALSE(rows.isEmpty());
    for (const QString& row : rows)
      for (const bool ok : {false, true}) {
        SCOPED_TRACE(row.toStdString() + (ok ? " OK" : " Cancel"));
        const int index = inspector->Props().IndexOf(row);
        ASSERT_GE(index, 0) << "the row is offered again after its editor";
        inspector->SetItemIndex(index);
        ASSERT_TRUE(inspector->EditBtn->isVisible());
        form->SetModified(false);
        const QByteArray before = Record(object);
        QStringList windows;
        {
          TEditorAnswerer answerer(answers, ok);
          inspector->EditBtn->click();
          QCoreApplication::processEvents(); // what the editor left queued
          windows = answerer.Windows();
        }
        ASSERT_FALSE(windows.isEmpty()) << "the row's … opens its editor";
        const TEditorAnswer* answer = AnswerFor(answers, windows.first());
        const bool stored = ok || (answer && answer->KeepsChanges);
        if (stored) {
          EXPECT_NE(Record(object), before) << windows.join(QLatin1Char(',')).toStdString() << " stored the change";
          EXPECT_TRUE(form->GetModified()) << "the change can be saved";
        } else {
          EXPECT_EQ(Record(object), before) << windows.join(QLatin1Char(',')).toStdString() << " kept the object";
          EXPECT_FALSE(form->GetModified());
        }
        EXPECT_GE(inspector->Props().IndexOf(row), 0);
        EXPECT_EQ(inspector->ObjectName, object ? object->Name : IED("Page%1").arg(pageIndex + 1))
            << "the inspector still shows the object";
      }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    errors.clear();
  }

  QTemporaryDir files;
  FreshDatabase towns;
  FreshDatabase otherTowns;
  TChosenFiles chosen;
  const QList<TEditorAnswer> answers = EditorAnswers(chosen);
  int pageIndex = 0;
};

// The kinds of the report page share out among several tests (every sixth
// kind a test), and so among the executable's shards: all of them in one
// test took minutes in a sanitized build.
constexpr int kReportPageParts = 6;

class ReportPageEditors : public InspectorEditors, public ::testing::WithParamInterface<int> {};

TEST_P(ReportPageEditors, EveryEditorOfTheObjectsStoresOnOkAndKeepsTheObjectOnCancel) {
  const QList<TObjectKind> kinds = ObjectKinds(false);
  ASSERT_LT(GetParam(), kinds.size()) << "a part without a kind";
  for (qsizetype i = GetParam(); i < kinds.size(); i += kReportPageParts)
    TryEveryEditor(kinds[i]);
}

// "Part1of6".
std::string PartName(const ::testing::TestParamInfo<int>& info) {
  return "Part" + std::to_string(info.param + 1) + "of" + std::to_string(kReportPageParts);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReportPageEditors, ::testing::Range(0, kReportPageParts), PartName);

// The dialog page's kinds in their order, in one test: the table's master
// fields editor has fields to link only after the kinds before it were
// tried (tried in a test of its own, OK stores nothing).
TEST_F(InspectorEditors, EveryEditorOfTheDialogPageObjectsStoresOnOkAndKeepsTheObjectOnCancel) {
  for (const TObjectKind& kind : ObjectKinds(true))
    TryEveryEditor(kind);
}

} // namespace
#undef IED
