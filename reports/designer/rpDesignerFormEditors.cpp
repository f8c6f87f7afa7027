// The designer window's editors: its text editor, the property editors the
// engine's objects open through it, double click and Enter on the page.
#include "reports/designer/rpDBSQLEditorForm.h"
#include "reports/designer/rpDesignerAttributes.h"
#include "reports/designer/rpDesignerEditors.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpExpressionBuilder.h"
#include "reports/designer/rpInsFieldsForm.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpLinesEditorForm.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/ui/rpComboBox.h"
#include "reports/engine/ui/rpObjEditorForm.h"
#include <QtGui/QKeyEvent>

QString TrpDesignerForm::InsertExpression() { return rpInsertExpression(); }

// Returns the database field the user picks; an empty text means nothing was picked, and
// ChooseDataField treats it as a cancel.
QString TrpDesignerForm::InsertDBField() { return rpInsertDBField(); }

void TrpDesignerForm::CreateEditors() {
  // The editor's kind follows SyntaxHighlight; SetSyntaxHighlight builds it anew when that setting
  // changes.
  textEditor_ = rpCreateTextEditor(settings_.SyntaxHighlight, this);
  // The click script of a dialog control is edited as its text and script are.
  for (const char* property : {"Memo", "Script", "OnClick"})
    SetPropertyEditor(QString::fromLatin1(property),
                      [this](TrpObject* object) { OpenTextEditor(dynamic_cast<TrpView*>(object)); });
  // A page's script: OnBeforePrint of a report page, OnActivate of a dialog page.
  for (const char* property : {"OnBeforePrint", "OnActivate"})
    SetPropertyEditor(QString::fromLatin1(property),
                      [this](TrpObject* object) { EditPageScript(dynamic_cast<TrpPage*>(object)); });
  // The Edit command opens the editor of the last selected object, the same path as double click
  // and Enter.
  SetCommandHandler(QStringLiteral("Edit"), [this] { EditObject(); });
  CreatePropertyEditors();
  CreateBandEditors();
}

void TrpDesignerForm::InstallEditors() {
  if (!rpEngineStarted()) return;
  TrpGlobals& g = rpGlobals();
  // Engine objects ask for a property editor through this hook, which looks the property up in the
  // table SetPropertyEditor fills.
  g.DesignerEditor = [this](TrpObject* object, const QString& property) { OpenPropertyEditor(object, property); };
  // The report's own data components and dialog controls edit their lines and SQL here.
  g.LinesEditor = [](QString& text) { return TrpLinesEditorForm::Edit(text); };
  // The SQL editor is handed over as a plain function pointer, with no capture of this window.
  g.SqlEditor = &TrpDBSQLEditorForm::Edit;
  rpConnectTextEditor(textEditor_.get());
}

// Undoes every hook InstallEditors set, so the engine stops calling into this window; both return
// early when the engine has not started.
void TrpDesignerForm::RemoveEditors() {
  if (!rpEngineStarted()) return;
  TrpGlobals& g = rpGlobals();
  g.DesignerEditor = nullptr;
  g.LinesEditor = nullptr;
  g.SqlEditor = nullptr;
  rpConnectTextEditor(nullptr);
}

void TrpDesignerForm::SetPropertyEditor(const QString& property, std::function<void(TrpObject*)> editor) {
  // Keys are upper-cased here and in OpenPropertyEditor, so "Memo" and "MEMO" find the same
  // editor.
  propertyEditors_.insert(property.toUpper(), std::move(editor));
}

void TrpDesignerForm::OpenPropertyEditor(TrpObject* object, const QString& property) {
  // A property with no registered editor yields an empty function, so the call does nothing.
  const auto editor = propertyEditors_.value(property.toUpper());
  if (editor) editor(object);
}

void TrpDesignerForm::SetSyntaxHighlight(bool on) {
  // Returns early only when the setting is unchanged and an editor already exists; otherwise a new
  // editor replaces the old one. It is connected to the engine only when this is the current
  // designer and its first showing is over.
  if (settings_.SyntaxHighlight == on && textEditor_) return;
  settings_.SyntaxHighlight = on;
  textEditor_ = rpCreateTextEditor(on, this);
  if (rpCurrentDesigner() == this && !firstShow_) rpConnectTextEditor(textEditor_.get());
}

int TrpDesignerForm::OpenTextEditor(TrpView* object) {
  if (!object) object = selection_.LastSelected();
  if (!object || !textEditor_) return mrNone;
  // Only mrOk marks the report modified and records the change through AfterChange; focus returns
  // to the designer whatever the result.
  const int result = textEditor_->ShowEditor(object);
  if (result == mrOk) {
    SetModified(true);
    AfterChange();
  }
  setFocus();
  return result;
}

void TrpDesignerForm::EditPageScript(TrpPage* page) {
  if (!page) return;
  // The script is compared before and after, so an editor closed without a change neither marks
  // the report modified nor refreshes the inspector.
  const QStringList before = page->Script;
  page->EditScript();
  if (page->Script == before) return;
  SetModified(true);
  RefreshInspector();
}

void TrpDesignerForm::EditObject() {
  TrpView* object = selection_.LastSelected();
  // An object whose Restrictions include rrContents is never edited; a subreport opens its own
  // page instead of an editor.
  if (!object || (object->Restrictions & rrContents)) return;
  if (auto* subreport = dynamic_cast<TrpSubReportView*>(object)) {
    SetCurrentPage(subreport->SubPage);
    return;
  }
  if (auto* band = dynamic_cast<TrpBandView*>(object))
    EditBand(band);
  else
    object->OpenEditor();
  // Whether or not the editor was accepted, side changes are held and the page, status and
  // inspector are refreshed.
  HoldSideChanges();
  RedrawPage();
  UpdateStatus();
  RefreshInspector();
  setFocus();
}

void TrpDesignerForm::WorkspaceDoubleClicked(TrpView* object, bool withCtrl) {
  const int count = selection_.Count();
  // A double click with nothing selected edits the script of a page whose PageType is 1 and opens
  // the page options of any other page; with several objects selected it does nothing.
  if (count == 0) {
    if (Page && Page->PageType == 1) {
      EditPageScript(Page);
    } else {
      RunCommand(QStringLiteral("PageOptions"));
    }
  } else if (count == 1) {
    // Ctrl opens the text editor of the clicked object rather than the object's own editor.
    if (withCtrl)
      OpenTextEditor(object);
    else
      EditObject();
  }
}

bool TrpDesignerForm::FormKeyDown(QKeyEvent* event) {
  // F11 brings up the inspector and consumes the key.
  if (event->key() == Qt::Key_F11 && inspector_) {
    inspector_->ShowInspector();
    return true;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter in the size and width boxes applies the box, not an editor.
  const QWidget* focus = focusWidget();
  // A box counts as focused when focus sits on it or on any child of it, such as a combo box's
  // line edit.
  const auto inBox = [focus](const QWidget* box) { return focus && (focus == box || box->isAncestorOf(focus)); };
  if (enter && (inBox(fontSize_) || inBox(frameWidth_))) {
    UseAttribute(inBox(fontSize_) ? rpAttributeTag::FontSize : rpAttributeTag::FrameWidth);
    return true;
  }
  // Keys other than Enter, and Enter with no object or several objects selected, go to EditingKey,
  // whose answer is returned.
  if (!enter || selection_.Count() != 1) return EditingKey(event);
  // Ctrl+Enter opens the text editor of the last selected object, because OpenTextEditor falls
  // back to it when given null.
  if (event->modifiers() & Qt::ControlModifier)
    OpenTextEditor();
  else
    EditObject();
  return true;
}
