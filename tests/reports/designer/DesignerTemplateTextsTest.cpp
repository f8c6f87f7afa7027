// What the designer shows is what the template keeps: every route that puts
// a text into a template takes the characters code page 1250 holds and keeps
// them through the preview, the print, Save and the XML report; a character
// it lacks is refused, named, and nothing is stored or replaced.
#include "DesignerFixture.h"
#include "core/CodePage1250.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpAttrEditorForm.h"
#include "reports/designer/rpDBSQLEditorForm.h"
#include "reports/designer/rpDesignerAttributes.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpDictForm.h"
#include "reports/designer/rpDocOptForm.h"
#include "reports/designer/rpEditorForm.h"
#include "reports/designer/rpHilightForm.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpLinesEditorForm.h"
#include "reports/designer/rpSyntaxMemo.h"
#include "reports/designer/rpTemplForm.h"
#include "reports/designer/rpTextEditorBase.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpDisplayFormat.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/ui/rpComboBox.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpFmtForm.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "tests/reports/engine/ui/OnVirtualPrinter.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <optional>

namespace {

#define TT(text) QStringLiteral(text)

// A character case: the text, and the character a template cannot hold as
// the refusal names it (empty when code page 1250 holds the whole text).
struct TCharCase {
  const char* Label;
  QString Text;
  QString Named;
};

const std::vector<TCharCase>& CharCases() {
  static const std::vector<TCharCase> cases{
      {"Slovak letters", TT("Ľščťžýáíéúäôňŕĺ ĽŠČŤŽÝÁÍÉÚÄÔŇŔĹ"), {}},
      {"quotes, dash and euro", TT("„Pošta“ – 5 €"), {}},
      {"superscript two", TT("plocha 5 m²"), TT("„²“ (U+00B2)")},
      {"arrow", TT("A → B"), TT("„→“ (U+2192)")},
      {"one half", TT("½ m"), TT("„½“ (U+00BD)")},
      {"greater or equal", TT("vek ≥ 18"), TT("„≥“ (U+2265)")},
      {"check mark", TT("hotovo ✓"), TT("„✓“ (U+2713)")},
      {"emoji", TT("ryba 🐟"), TT("„🐟“ (U+1F41F)")},
      // "c" and a combining caron: shown as "č", yet two characters, and the
      // caron has no byte of its own; it is refused, not composed unasked.
      {"combining caron", TT("c\u030C"), TT("„\u030C“ (U+030C)")},
  };
  return cases;
}

// The text of a PDF as a reader shows it; none where pdftotext is missing.
std::optional<QString> PdfText(const QString& pdf) {
  const QString reader = QStandardPaths::findExecutable(TT("pdftotext"));
  if (reader.isEmpty()) return std::nullopt;
  QProcess process;
  process.start(reader, {pdf, TT("-")});
  if (!process.waitForFinished(60000)) return TT("(pdftotext did not finish)");
  return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QPushButton* ButtonCaptioned(QWidget* dialog, int caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == rpLoadStr(caption)) return button;
  return nullptr;
}

QTreeWidgetItem* NodeNamed(QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.value(0);
}

constexpr int kOk = 55000, kCancel = 55001;

// A report page with a title band and its text "Nadpis", a dictionary
// category with the variable "Oznam", saved and opened as the designer gets
// a template. The preview prints what it shows to PDF.
class DesignerTemplateTexts : public DesignerFixture {
public:
  using DesignerFixture::report;

  DesignerTemplateTexts() {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    TrpPage* page = report->Pages.GetPage(0);
    page->Name = TT("Page1");
    AddBand(page, btReportTitle, TT("ReportTitle1"), 20, 60);
    auto* title = static_cast<TrpMemoView*>(AddText(page, TT("Nadpis"), QRect(20, 30, 650, 24), TT("Kniha pošty")));
    // A number in the custom kind: the display format dialog offers its text.
    title->DisplayFormatCode = rpMakeFormatCode(1, 4);
    title->DisplayFormatText = TT("#,##0.00");
    report->Dictionary.Variables.SetVariable(TT(" Pošta"), QString());
    report->Dictionary.Variables.SetVariable(TT("Oznam"), TT("'nič'"));
    report->Info.Author = TT("Pošta");
    const QString fileName = folder.filePath(TT("Posta.rpf"));
    report->SaveToFile(fileName);
    report->LoadFromFile(fileName);
    TrpGlobals& g = rpGlobals();
    g.OpenPrintDevice = [](const QString& pdf) -> std::unique_ptr<TrpPrintDevice> {
      return std::make_unique<TrpPdfPrintDevice>(pdf);
    };
    g.PreviewWindow = [this](TrpReport& shown, const QString&) {
      shown.PrintFileName = folder.filePath(TT("Ukazka.pdf"));
      printedFromPreview = shown.PrintPages(QString(), 1, true, 0);
    };
  }
  ~DesignerTemplateTexts() override {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    rpGlobals().OpenPrintDevice = {};
    rpGlobals().PreviewWindow = {};
  }

  static TrpMemoView& Title(const TrpReport& r) { return static_cast<TrpMemoView&>(*r.Pages.GetPage(0)->GetObject(1)); }
  static TrpView& TitleBand(const TrpReport& r) { return *r.Pages.GetPage(0)->GetObject(0); }

  // Types into the inspector's row of the object (as typed or pasted) and commits it with Enter.
  static void TypeIntoInspector(TrpDesignerForm& form, TrpView& object, const QString& row, const QString& typed) {
    form.SelectObject(&object);
    TrpInspForm* inspector = form.Inspector();
    inspector->ShowInspector();
    inspector->SetItemIndex(inspector->Props().IndexOf(row));
    inspector->Edit1->setFocus();
    inspector->Edit1->selectAll();
    inspector->Edit1->insert(typed); // as typed or pasted: the entry is modified
    QTest::keyClick(inspector->Edit1, Qt::Key_Return);
    form.activateWindow();
  }

  // Presses OK in a dialog; a refusal keeps it open with the text as it
  // stood (noted in `keptInEntry` where the route has an entry that holds
  // it), and it is cancelled then.
  void OkOrCancel(QWidget* dialog, QWidget* ok, QWidget* cancel, const std::function<QString()>& entryText) {
    QTest::mouseClick(ok, Qt::LeftButton);
    if (!dialog->isVisible()) return;
    if (entryText) keptInEntry = entryText();
    QTest::mouseClick(cancel, Qt::LeftButton);
  }

  // The designer's text editor on "Nadpis" with `change` made in it, then OK.
  void InTextEditor(TrpDesignerForm& form, const std::function<void(TrpTextEditorBase*)>& change,
                    const std::function<QString(TrpTextEditorBase*)>& entryText) {
    WhenModal<TrpTextEditorBase>([&](TrpTextEditorBase* editor) {
      change(editor);
      OkOrCancel(editor, editor->OkBtn, editor->CancelBtn, [&] { return entryText(editor); });
    });
    form.OpenTextEditor(&Title(*report));
  }

  void InDialog(QWidget* dialog, const std::function<QString()>& entryText) {
    OkOrCancel(dialog, ButtonCaptioned(dialog, kOk), ButtonCaptioned(dialog, kCancel), entryText);
  }

  QTemporaryDir folder;
  bool printedFromPreview = false;
  std::optional<QString> keptInEntry;
};

// One route that puts a text into the template.
struct TTextRoute {
  const char* Name;
  // What the user types or pastes for a case's text.
  std::function<QString(const QString& text)> Typed;
  std::function<void(DesignerTemplateTexts&, TrpDesignerForm&, const QString& typed)> Act;
  // What the template holds there, in the designer's report or a reopened one.
  std::function<QString(const TrpReport&)> Stored;
  // Whether the print shows it.
  bool Prints;
  // What the XML report holds of a kept text (empty: the XML report does not write it).
  std::function<QByteArray(const QString& typed)> Xml;
};

QByteArray AsXmlText(const QString& typed) { return typed.toUtf8(); }
QByteArray AsPropertyData(const QString& typed) { return Cp1250::Encode(typed).toHex().toUpper(); }

using Self = DesignerTemplateTexts;
using Form = TrpDesignerForm;

std::vector<TTextRoute> Routes() {
  const auto titled = [](const QString& text) -> QString { return TT("Kniha pošty ") + text; };
  const auto titleText = [](const TrpReport& r) { return Self::Title(r).Memo.join(QLatin1Char('\n')); };
  const auto inspectorRow = [](const char* route, const char* row, bool band,
                               std::function<QString(const QString&)> typed,
                               std::function<QString(const TrpReport&)> stored) {
    return TTextRoute{route,
                      std::move(typed),
                      [row, band](Self& t, Form& form, const QString& typed) {
                        TrpView& object = band ? Self::TitleBand(*t.report) : Self::Title(*t.report);
                        Self::TypeIntoInspector(form, object, QString::fromLatin1(row), typed);
                      },
                      std::move(stored),
                      false,
                      AsXmlText};
  };
  const auto variables = [](const TrpReport& r) -> const TrpVariables& { return r.Dictionary.Variables; };
  return {
      {"text editor", titled,
       [](Self& t, Form& form, const QString& typed) {
         t.InTextEditor(
             form, [&typed](TrpTextEditorBase* editor) { editor->TextMemo->setPlainText(typed); },
             [](TrpTextEditorBase* editor) { return editor->TextMemo->toPlainText(); });
       },
       titleText, true, AsXmlText},
      {"paste of text into the text editor", titled,
       [](Self& t, Form& form, const QString& typed) {
         QGuiApplication::clipboard()->setText(typed);
         t.InTextEditor(
             form,
             [](TrpTextEditorBase* editor) {
               editor->TextMemo->setFocus();
               editor->TextMemo->selectAll();
               editor->PasteBtn->click();
             },
             [](TrpTextEditorBase* editor) { return editor->TextMemo->toPlainText(); });
       },
       titleText, true, AsXmlText},
      {"script of the text editor",
       [](const QString& text) -> QString { return TT("  Nadpis.Visible := True; // ") + text; },
       [](Self& t, Form& form, const QString& typed) {
         // The designer's settings as a new user has them: the script part is a syntax memo.
         const auto script = [](TrpTextEditorBase* editor) { return qobject_cast<TrpEditorForm*>(editor)->ScriptMemo; };
         t.InTextEditor(
             form,
             [&](TrpTextEditorBase* editor) {
               script(editor)->SetLines({TT("begin"), typed, TT("end")});
             },
             [&](TrpTextEditorBase* editor) { return script(editor)->Lines().value(1); });
       },
       [](const TrpReport& r) { return Self::Title(r).Script.value(1); }, false, AsXmlText},
      inspectorRow(
          "inspector: an object's name", "Name", false,
          [](const QString& text) -> QString { return TT("Nadpis ") + text; },
          [](const TrpReport& r) { return Self::Title(r).Name; }),
      inspectorRow(
          "inspector: a band's name", "Name", true, [](const QString& text) -> QString { return TT("Pásmo ") + text; },
          [](const TrpReport& r) { return Self::TitleBand(r).Name; }),
      inspectorRow(
          "inspector: a font name", "Font.Name", false,
          [](const QString& text) -> QString { return TT("Arial ") + text; },
          [](const TrpReport& r) { return Self::Title(r).Font.Name; }),
      {"font name box", [](const QString& text) -> QString { return TT("Arial ") + text; },
       [](Self& t, Form& form, const QString& typed) {
         form.SelectObject(&Self::Title(*t.report));
         TrpFontComboBox* box = form.findChild<TrpFontComboBox*>();
         box->setEditText(typed);
         form.UseAttribute(rpAttributeTag::FontName);
       },
       [](const TrpReport& r) { return Self::Title(r).Font.Name; }, false, AsXmlText},
      {"tag dialog",
       [](const QString& text) -> QString { return text; },
       [](Self& t, Form& form, const QString& typed) {
         form.SelectObject(&Self::Title(*t.report));
         WhenModal<TrpAttrEditorForm>([&](TrpAttrEditorForm* dialog) {
           dialog->TagEdit->setEditText(typed);
           t.InDialog(dialog, [dialog] { return dialog->TagEdit->currentText(); });
         });
         TrpAttrEditorForm::EditTag(nullptr);
       },
       [](const TrpReport& r) { return Self::Title(r).Tag; },
       false,
       {}},
      {"highlight dialog", [](const QString& text) -> QString { return TT("[Oznam] = '") + text + QLatin1Char('\''); },
       [](Self& t, Form& form, const QString& typed) {
         form.SelectObject(&Self::Title(*t.report));
         WhenModal<TrpHilightForm>([&](TrpHilightForm* dialog) {
           dialog->ConditionEdit->setEditText(typed);
           t.InDialog(dialog, [dialog] { return dialog->ConditionEdit->currentText(); });
         });
         TrpHilightForm::EditSelection(form);
       },
       [](const TrpReport& r) { return Self::Title(r).HighlightCondition; }, false, AsXmlText},
      {"display format dialog", [](const QString& text) -> QString { return TT("#,##0.00 ") + text; },
       [](Self& t, Form& form, const QString& typed) {
         form.SelectObject(&Self::Title(*t.report));
         WhenModal<TrpFmtForm>([&](TrpFmtForm* dialog) {
           dialog->FormatEdit->setText(typed);
           t.OkOrCancel(dialog, dialog->Button1, dialog->Button2, [dialog] { return dialog->FormatEdit->text(); });
         });
         // The text object's menu item and the inspector's row open it so.
         rpOpenDesignerEditor(&Self::Title(*t.report), TT("DisplayFormat"));
       },
       [](const TrpReport& r) { return Self::Title(r).DisplayFormatText; }, false, AsXmlText},
      {"report options", [](const QString& text) -> QString { return text; },
       [](Self& t, Form& form, const QString& typed) {
         WhenModal<TrpDocOptForm>([&](TrpDocOptForm* dialog) {
           dialog->AuthorE->setText(typed);
           t.InDialog(dialog, [dialog] {
             // The refusal shows the entry's tab.
             EXPECT_TRUE(dialog->PageControl->currentWidget()->isAncestorOf(dialog->AuthorE));
             return dialog->AuthorE->text();
           });
         });
         form.ReportOptions();
       },
       [](const TrpReport& r) { return r.Info.Author; }, false, AsXmlText},
      {"data dictionary: a value",
       [](const QString& text) -> QString { return QLatin1Char('\'') + text + QLatin1Char('\''); },
       [](Self& t, Form& form, const QString& typed) {
         WhenModal<TrpDictForm>([&](TrpDictForm* dialog) {
           // Leaving the expression field stores it: a focus move needs an active window.
           dialog->activateWindow();
           EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 20000));
           dialog->VarTree->setCurrentItem(NodeNamed(dialog->VarTree, TT("Oznam")));
           dialog->ExprCB->setChecked(true);
           dialog->ExprEdit->setFocus();
           dialog->ExprEdit->setCurrentText(typed);
           // Another node stores the value: OK finds it in the working list, not in the field.
           dialog->VarTree->setCurrentItem(NodeNamed(dialog->VarTree, TT("Pošta")));
           t.InDialog(dialog, [dialog] { return rpValueToText(dialog->WorkingVariables().GetVariable(TT("Oznam"))); });
         });
         form.EditDictionary();
       },
       [variables](const TrpReport& r) { return rpValueToText(variables(r).GetVariable(TT("Oznam"))); }, false,
       AsPropertyData},
      {"data dictionary: a name", [](const QString& text) -> QString { return TT("Oznam ") + text; },
       [](Self& t, Form& form, const QString& typed) {
         WhenModal<TrpDictForm>([&](TrpDictForm* dialog) {
           // A refused name is told at once and the node shows its name again, as the inspector's row does.
           NodeNamed(dialog->VarTree, TT("Oznam"))->setText(0, typed);
           t.InDialog(dialog, {});
         });
         form.EditDictionary();
       },
       [variables](const TrpReport& r) { return variables(r).GetName(1); }, false, AsPropertyData},
      {"an object's own editor", titled,
       [](Self& t, Form& form, const QString& typed) {
         form.SelectObject(&Self::Title(*t.report));
         form.BeforeChange();
         Self::Title(*t.report).Memo = QStringList{typed};
         form.AfterChange();
       },
       titleText, true, AsXmlText},
  };
}

struct TTextParam {
  size_t Route, Char;
};
void PrintTo(const TTextParam& param, std::ostream* os) {
  *os << Routes()[param.Route].Name << " × " << CharCases()[param.Char].Label;
}

std::vector<TTextParam> AllParams() {
  std::vector<TTextParam> params;
  for (size_t route = 0; route < Routes().size(); ++route)
    for (size_t c = 0; c < CharCases().size(); ++c)
      params.push_back({route, c});
  return params;
}

class DesignerTemplateTextsTable : public DesignerTemplateTexts, public ::testing::WithParamInterface<TTextParam> {};

TEST_P(DesignerTemplateTextsTable, AHeldTextIsKeptEverywhereAndAnotherIsRefusedNamingItsCharacter) {
  const TTextRoute route = Routes()[GetParam().Route];
  const TCharCase& c = CharCases()[GetParam().Char];
  // The code page decides, not the table: a case must say what its own routines hold.
  ASSERT_EQ(Cp1250::FirstUnencodable(c.Text) < 0, c.Named.isEmpty()) << "code page 1250 and the table disagree";
  const QString typed = route.Typed(c.Text);
  const QString before = route.Stored(*report);
  auto form = OpenActiveDesigner();
  route.Act(*this, *form, typed);
  const QString saved = folder.filePath(TT("Ulozena.rpf"));

  if (!c.Named.isEmpty()) {
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].contains(TT("znak ") + c.Named + TT(", ktorý šablóna zostavy nemôže uložiť.")))
        << errors[0].toStdString();
    EXPECT_EQ(route.Stored(*report), before) << "the template is as it was";
    EXPECT_FALSE(form->MenuItem(TT("N46"))->isEnabled()) << "no undo step";
    if (keptInEntry) EXPECT_EQ(*keptInEntry, typed) << "the entry keeps the text as typed, nothing replaced";
    ASSERT_TRUE(form->SaveAsFile(saved, TrpSaveKind::Template));
    EXPECT_FALSE(FileBytes(saved).contains(Cp1250::EncodeLossy(typed))) << "nothing was stored with \"?\"";
    return;
  }

  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(route.Stored(*report), typed);
  if (route.Prints) {
    const TOnVirtualPrinter virtualPrinter;
    form->Preview();
    EXPECT_TRUE(printedFromPreview);
    if (const std::optional<QString> text = PdfText(folder.filePath(TT("Ukazka.pdf"))))
      EXPECT_TRUE(text->contains(typed)) << text->toStdString();
  }
  ASSERT_TRUE(form->SaveAsFile(saved, TrpSaveKind::Template));
  EXPECT_TRUE(FileBytes(saved).contains(Cp1250::Encode(typed))) << "the file holds the text's bytes";
  TrpReport reopened;
  ASSERT_TRUE(reopened.LoadFromFile(saved));
  EXPECT_EQ(route.Stored(reopened), typed);
  if (route.Xml) {
    const QString xml = folder.filePath(TT("Ulozena.rp3"));
    ASSERT_TRUE(form->SaveAsFile(xml, TrpSaveKind::XmlReport));
    EXPECT_TRUE(FileBytes(xml).contains(route.Xml(typed))) << "the XML report writes what the template holds";
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryRouteAndCharacter, DesignerTemplateTextsTable, ::testing::ValuesIn(AllParams()));

// The editors of a dialog control's items and of a query's SQL: OK (a click,
// or Ctrl+Enter) hands back a text the template holds and refuses another,
// naming its character, with the text left as typed.
TEST_F(DesignerTemplateTexts, TheLinesAndSqlEditorsTakeOnlyWhatATemplateHolds) {
  auto form = OpenActiveDesigner();
  for (const TCharCase& c : CharCases()) {
    SCOPED_TRACE(c.Label);
    errors.clear();
    const QString line = TT("Položka ") + c.Text;
    QString items = TT("prvá");
    WhenModal<TrpLinesEditorForm>([&](TrpLinesEditorForm* editor) {
      editor->M1->setPlainText(line);
      OkOrCancel(editor, editor->OkBtn, editor->CancelBtn, [editor] { return editor->M1->toPlainText(); });
    });
    keptInEntry.reset();
    const bool itemsTaken = rpGlobals().LinesEditor(items);
    const std::optional<QString> keptItems = keptInEntry;

    const QString query = TT("select '") + c.Text + TT("' from rdb$database");
    QStringList sql{TT("select 1 from rdb$database")};
    std::optional<QString> keptSql;
    WhenModal<TrpDBSQLEditorForm>([&](TrpDBSQLEditorForm* editor) {
      editor->Memo->SetLines({query});
      QTest::keyClick(editor->Memo, Qt::Key_Return, Qt::ControlModifier);
      if (!editor->isVisible()) return;
      keptSql = editor->Memo->Lines().join(QLatin1Char('\n'));
      QTest::keyClick(editor->Memo, Qt::Key_Escape);
    });
    const bool sqlTaken = rpGlobals().SqlEditor(sql);

    if (c.Named.isEmpty()) {
      EXPECT_TRUE(itemsTaken && sqlTaken);
      EXPECT_EQ(items, line);
      EXPECT_EQ(sql, QStringList{query});
      EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
      continue;
    }
    EXPECT_FALSE(itemsTaken || sqlTaken);
    EXPECT_EQ(items, TT("prvá"));
    EXPECT_EQ(sql, QStringList{TT("select 1 from rdb$database")});
    EXPECT_EQ(keptItems, line);
    EXPECT_EQ(keptSql, query);
    ASSERT_EQ(errors.size(), 2);
    for (const QString& error : errors)
      EXPECT_TRUE(error.contains(TT("znak ") + c.Named)) << error.toStdString();
  }
}

// Objects copied and pasted keep every character of their texts, byte for byte.
TEST_F(DesignerTemplateTexts, PastedObjectsKeepTheirTexts) {
  QString held;
  for (const TCharCase& c : CharCases())
    if (c.Named.isEmpty()) held += QLatin1Char(' ') + c.Text;
  Title(*report).Memo = QStringList{TT("Kniha pošty") + held};
  Title(*report).Tag = held;
  auto form = OpenActiveDesigner();
  form->SelectObject(&Title(*report));
  form->CopySelection();
  form->PasteObjects();
  TrpPage* page = report->Pages.GetPage(0);
  ASSERT_EQ(page->Count(), 3);
  const auto expectHeld = [&held](const TrpView& pasted) {
    EXPECT_EQ(pasted.Memo, QStringList{TT("Kniha pošty") + held});
    EXPECT_EQ(pasted.Tag, held);
  };
  expectHeld(*page->GetObject(2));
  const QString saved = folder.filePath(TT("Vlozene.rpf"));
  ASSERT_TRUE(form->SaveAsFile(saved, TrpSaveKind::Template));
  TrpReport reopened;
  ASSERT_TRUE(reopened.LoadFromFile(saved));
  expectHeld(*reopened.Pages.GetPage(0)->GetObject(2));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A text that came past every route (an add-in's own code) is told by Save,
// Save as a new report template and the preview, naming its character; no
// file is written with "?" and the preview prints nothing.
TEST_F(DesignerTemplateTexts, SaveAndThePreviewTellATextThatCamePastEveryRoute) {
  const QString saved = folder.filePath(TT("Ulozena.rpf"));
  for (const TCharCase& c : CharCases()) {
    if (c.Named.isEmpty()) continue;
    SCOPED_TRACE(c.Label);
    errors.clear();
    Title(*report).Memo = QStringList{TT("Kniha pošty ") + c.Text};
    auto form = OpenActiveDesigner();
    EXPECT_FALSE(form->SaveAsFile(saved, TrpSaveKind::Template));
    EXPECT_FALSE(QFile::exists(saved));
    WhenModal<TrpTemplNewForm>([](TrpTemplNewForm* details) { details->SetModalResult(mrOk); });
    EXPECT_FALSE(form->SaveAsFile(folder.filePath(TT("Ulozena.rpt")), TrpSaveKind::NewReportTemplate));
    EXPECT_FALSE(QFile::exists(folder.filePath(TT("Ulozena.rpt"))));
    printedFromPreview = false;
    form->Preview();
    EXPECT_FALSE(printedFromPreview);
    ASSERT_EQ(errors.size(), 3);
    for (const QString& error : errors)
      EXPECT_TRUE(error.contains(TT("znak ") + c.Named)) << error.toStdString();
    EXPECT_EQ(Title(*report).Memo, QStringList{TT("Kniha pošty ") + c.Text}) << "the designer still shows it";
  }
}

} // namespace
#undef TT
