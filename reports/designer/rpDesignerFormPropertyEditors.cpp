// The editors the inspector's ellipsis buttons and the engine's objects open
// through the designer for a property: tag, restrictions, highlight, data
// field, font and display format.
#include "reports/designer/rpAttrEditorForm.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpRestrictionsForm.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/ui/rpFmtForm.h"

// Tag edits the object it is passed, while Restrictions edits the whole selection; each refreshes
// the inspector only on mrOk.
void TrpDesignerForm::CreatePropertyEditors() {
  SetPropertyEditor(QStringLiteral("Tag"), [this](TrpObject* object) {
    if (TrpAttrEditorForm::EditTag(dynamic_cast<TrpView*>(object)) == mrOk) RefreshInspector();
  });
  SetPropertyEditor(QStringLiteral("Restrictions"), [this](TrpObject*) {
    if (TrpRestrictionsForm::EditSelection(*this) == mrOk) RefreshInspector();
  });
  SetPropertyEditor(QStringLiteral("Highlight"), [this](TrpObject*) { OpenHighlightEditor(); });
  SetPropertyEditor(QStringLiteral("Font"), [this](TrpObject*) { OpenFontEditor(); });
  SetPropertyEditor(QStringLiteral("DataField"), [this](TrpObject*) { ChooseDataField(); });
  SetPropertyEditor(QStringLiteral("DisplayFormat"),
                    [this](TrpObject* object) { EditDisplayFormat(dynamic_cast<TrpView*>(object)); });
}

// True only when something is selected and its Restrictions lack rrContents.
bool TrpDesignerForm::LastSelectedEditable() const {
  const TrpView* object = selection_.LastSelected();
  return object && !(object->Restrictions & rrContents);
}

void TrpDesignerForm::ChooseDataField() {
  if (!LastSelectedEditable()) return;
  const QString field = InsertDBField();
  if (field.isEmpty()) return;
  // BeforeChange and AfterChange bracket the write so it becomes one recorded change.
  BeforeChange();
  selection_.LastSelected()->WriteProperty(QStringLiteral("DATAFIELD"), field);
  AfterChange();
}

void TrpDesignerForm::EditDisplayFormat(TrpView* object) {
  if (!LastSelectedEditable()) return;
  // Editability is checked on the last selected object even when another object is passed in.
  if (!object) object = selection_.LastSelected();
  qint32 code = object->DisplayFormatCode;
  QString text = object->DisplayFormatText;
  if (!rpEditDisplayFormat(code, text, this)) return;
  // The chosen code and text go to every selected object through ChangeSelection with rrModify;
  // objects that are not text objects are skipped.
  ChangeSelection(rrModify, [code, &text](TrpView& selected) {
    if (!dynamic_cast<TrpMemoView*>(&selected)) return; // only text objects format their values
    selected.DisplayFormatCode = code;
    selected.DisplayFormatText = text;
  });
}
