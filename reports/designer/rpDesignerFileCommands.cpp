// The designer window's commands on the report as a whole: new, new from a
// template, open, save and save as in the four formats, the question that
// protects unsaved changes, the about window and the insert-fields tool.
#include "core/DataSet.h"
#include "core/Exception.h"
#include "core/ui/FileDialog.h"
#include "reports/designer/rpAboutForm.h"
#include "reports/designer/rpDesigner.h"
#include "reports/designer/rpDesignerFiles.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerInsertFields.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpGEditorForm.h"
#include "reports/designer/rpInsFieldsForm.h"
#include "reports/designer/rpInsertDefaults.h"
#include "reports/designer/rpInsertFieldsForm.h"
#include "reports/designer/rpTemplForm.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>

namespace {

constexpr int kFileYesNoCancel = 3 | 32; // mb_YesNoCancel | mb_IconQuestion
constexpr int kFileAnswerYes = 6, kFileAnswerCancel = 2;

// The result reads as a caption followed by " (*.rpf)", which is the form of name filter the file
// dialog expects.
QString FilterText(int captionId, const char* pattern) {
  return rpLoadStr(captionId) + QStringLiteral(" (") + QLatin1String(pattern) + QLatin1Char(')');
}

// The name under which the data set is published to reports: the report data
// set component wrapping it, qualified by its form unless the report's owner holds it.
QString PublishedDataSetName(const TrpReport& report, const TDataSet* dataSet) {
  // A null data set gives an empty name. The first TrpDBDataSet component of the report's owner
  // that wraps this data set supplies the name. When none wraps it the name is empty, and the
  // inserted bands get no data source.
  if (!dataSet) return {};
  QList<TrpComponentEntry> components;
  rpGetComponents(report.Owner(), TrpDBDataSet::staticMetaObject, components);
  for (const TrpComponentEntry& entry : components)
    if (const auto* wrapper = qobject_cast<const TrpDBDataSet*>(entry.Component);
        wrapper && wrapper->DataSet() == dataSet)
      return entry.Name;
  return {};
}

} // namespace

void TrpDesignerForm::ConnectFileCommands() {
  SetCommandHandler(QStringLiteral("New"), [this] { NewReport(); });
  SetCommandHandler(QStringLiteral("NewFromTemplate"), [this] { NewFromTemplate(); });
  SetCommandHandler(QStringLiteral("Open"), [this] { OpenReport(); });
  SetCommandHandler(QStringLiteral("SaveAs"), [this] { SaveAs(); });
  SetCommandHandler(QStringLiteral("About"), [this] { ShowAbout(); });
  SetCommandHandler(QStringLiteral("Dictionary"), [this] { EditDictionary(); });
  SetPropertyEditor(QStringLiteral("Picture"), [this](TrpObject* object) {
    if (!LastSelectedEditable()) return;
    TrpGEditorForm editor(this);
    editor.ShowEditor(dynamic_cast<TrpView*>(object));
    RefreshInspector();
  });
  SetCommandHandler(QStringLiteral("InsertFields"), [this] { InsertDBFields(); });
}

int TrpDesignerForm::AskSaveChanges() {
  QString file = fileName_;
  // Backslashes become slashes so that QFileInfo::fileName finds the last part of a Windows-style
  // path on any system; for example, "C:\rep\a.rpf" gives "a.rpf".
  file.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString question = rpLoadStr(55306) + QLatin1Char(' ') + rpLoadStr(55336) + QLatin1Char(' ') +
                           QFileInfo(file).fileName() + QLatin1Char('?');
  return rpGlobals().MessageBox(question, rpLoadStr(55006), kFileYesNoCancel);
}

// An unmodified report passes without a question. Cancel stops the caller, and No passes without
// saving. Yes passes only if Save succeeds, so a failed save also stops the caller.
bool TrpDesignerForm::SaveChangesFirst() {
  if (!GetModified()) return true;
  const int answer = AskSaveChanges();
  if (answer == kFileAnswerCancel) return false;
  return answer != kFileAnswerYes || Save();
}

void TrpDesignerForm::AfterReportReplaced() {
  // Replacing the pages released the selection and the views (ReleasePages);
  // a report that was only partly replaced still loses its undo steps.
  undo_.Clear();
  SetCurrentPage(0);
  UpdateCaption();
  if (fieldsWindow_) fieldsWindow_->RefreshData();
}

void TrpDesignerForm::NewReport() {
  if (!SaveChangesFirst()) return;
  report_.ClearTemplate();
  // The new report starts with one page under a free name.
  report_.Pages.Add()->AssignFreeName();
  // The untitled name is the marker SaveAs compares against when it picks the dialog's start
  // folder.
  fileName_ = rpLoadStr(55209);
  currentPageIndex_ = -1;
  AfterReportReplaced();
  SetModified(false);
  report_.ChangedInDesigner = true;
}

void TrpDesignerForm::NewFromTemplate() {
  TrpTemplForm chooser(rpTemplateFolder(TrpDesigner::Instance()), this);
  // The template is chosen first. Cancelling the chooser leaves the report untouched, and the save
  // question is never asked.
  if (chooser.ShowModal() != mrOk || chooser.FileName().isEmpty()) return;
  // Replacing the report loses what was not saved: ask first.
  if (!SaveChangesFirst()) return;
  OpenTemplateFile(chooser.FileName());
}

bool TrpDesignerForm::OpenTemplateFile(const QString& templateFile) {
  workspace_->DrawingDisabled = true;
  bool read = false;
  try {
    // An exception is shown and the code carries on, because a read that failed part way may
    // already have replaced pages. An empty result then still gets one page.
    read = report_.ReadTemplateFile(templateFile, nullptr, true, nullptr);
  } catch (const Exception& error) {
    rpGlobals().ErrorBox(error.Message(), rpLoadStr(55206));
  }
  workspace_->DrawingDisabled = false;
  if (report_.Pages.Count() == 0) report_.Pages.Add()->AssignFreeName();
  // The report gets the untitled name rather than the template's path, so Save asks for a file.
  // The modified flag is left as the read set it.
  fileName_ = rpLoadStr(55209);
  currentPageIndex_ = -1;
  AfterReportReplaced();
  return read;
}

void TrpDesignerForm::OpenReport() {
  if (!SaveChangesFirst()) return;
  TrpDesigner* designer = TrpDesigner::Instance();
  QString file;
  bool dictionary = false;
  bool opened = false;
  workspace_->DrawingDisabled = true;
  // The OnLoadReport handler replaces the file dialog. done starts as true and is read back as
  // whether a report was opened; file is whatever the handler leaves in it.
  if (designer && designer->OnLoadReport) {
    bool done = true;
    designer->OnLoadReport(report_, file, done);
    opened = done;
  } else {
    TFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({FilterText(55213, "*.rpf"), FilterText(55215, "*.rpd")});
    dialog.StartIn(designer ? designer->OpenDir : QString());
    if (dialog.exec() == QDialog::Accepted) {
      file = dialog.Chosen();
      // The second filter opens a dictionary, not a report.
      dictionary = dialog.nameFilters().indexOf(dialog.selectedNameFilter()) == 1;
      opened = OpenFile(file, dictionary);
    }
  }
  workspace_->DrawingDisabled = false;
  // A dictionary load keeps the current file name, page and undo steps; OpenFile has already
  // marked the report modified. A failed open only redraws.
  if (!opened || dictionary) {
    RedrawPage();
    return;
  }
  fileName_ = file;
  currentPageIndex_ = -1;
  AfterReportReplaced();
  SetModified(false);
  report_.ChangedInDesigner = true;
}

bool TrpDesignerForm::OpenFile(const QString& file, bool dictionary) {
  try {
    // A file the loader refuses leaves the template shown, so its Save never writes an empty page over that file.
    if (!dictionary) return report_.LoadFileInPlace(file);
    report_.Dictionary.LoadFromFile(file);
  } catch (const Exception& error) {
    rpGlobals().ErrorBox(error.Message(), rpLoadStr(55206));
    return false;
  }
  // The dictionary is part of the report: closing must not drop the change.
  SetModified(true);
  if (fieldsWindow_) fieldsWindow_->RefreshData();
  return true;
}

bool TrpDesignerForm::SaveAs() {
  TrpDesigner* designer = TrpDesigner::Instance();
  // With an OnSaveReport handler no dialog is shown. A handler that sets done to false leaves the
  // file name and the modified flag unchanged.
  if (designer && designer->OnSaveReport) {
    QString file = fileName_;
    bool done = true;
    designer->OnSaveReport(report_, file, true, done);
    if (!done) return false;
    fileName_ = file;
    SetModified(false);
    UpdateCaption();
    return true;
  }
  TFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters{FilterText(55213, "*.rpf"), FilterText(55481, "*.rp3"), FilterText(55214, "*.rpt"),
                            FilterText(55215, "*.rpd")};
  dialog.setNameFilters(filters);
  // A report with a name starts the dialog at its own file, and an untitled one at the designer's
  // SaveDir.
  dialog.StartIn(fileName_ != rpLoadStr(55209) ? fileName_ : designer ? designer->SaveDir : QString());
  if (dialog.exec() != QDialog::Accepted) return false;
  // Filter position plus one gives the save kind: 1 to 4 in the order of the list above. A filter
  // not found gives 0, which falls back to a template.
  return SaveAsFile(dialog.Chosen(), rpSaveKindOfFilter(int(filters.indexOf(dialog.selectedNameFilter())) + 1));
}

bool TrpDesignerForm::SaveAsFile(const QString& file, TrpSaveKind kind) {
  QString target;
  // Every kind but the dictionary first checks that the loader would accept the report. Nothing is
  // written when the check refuses.
  if (kind != TrpSaveKind::Dictionary && !SavesAsLoaded()) return false;
  try {
    switch (kind) {
    case TrpSaveKind::Template:
      target = file;
      report_.SaveToFile(target);
      break;
    case TrpSaveKind::XmlReport:
      target = file;
      report_.SaveAsXmlFile(target);
      break;
    // The template goes to the template folder under the chosen file's name. fileName_ and the
    // caption keep the report's own file; only the modified flag is cleared.
    case TrpSaveKind::NewReportTemplate: {
      const TrpDesigner* designer = TrpDesigner::Instance();
      const QString templateFile = rpTemplateTarget(file, designer ? designer->TemplateDir : QString());
      // The dialog asked for the file it gave; the template folder's is another.
      if (templateFile != file && !MayReplace(templateFile)) return false;
      TrpTemplNewForm details(this);
      if (details.ShowModal() != mrOk) return false;
      report_.WriteTemplateFile(templateFile, details.Comment(), details.Picture());
      SetModified(false);
      return true;
    }
    case TrpSaveKind::Dictionary:
      // The dictionary alone: the report itself stays as modified as it was.
      report_.Dictionary.SaveToFile(file);
      return true;
    }
  } catch (const Exception& error) {
    rpGlobals().ErrorBox(error.Message(), rpLoadStr(55206));
    return false;
  }
  // Only the Template and XmlReport cases reach this point, and both set target.
  fileName_ = target;
  SetModified(false);
  UpdateCaption();
  return true;
}

bool TrpDesignerForm::SavesAsLoaded() {
  const QString refusal = report_.LimitRefusal();
  if (!refusal.isEmpty())
    rpGlobals().ErrorBox(QStringLiteral("Zostavu nie je možné uložiť, pri otvorení by bola odmietnutá: ") + refusal,
                         rpLoadStr(55206));
  return refusal.isEmpty();
}

void TrpDesignerForm::ShowAbout() {
  TrpAboutForm about(this);
  about.ShowModal();
}

void TrpDesignerForm::InsertDBFields() {
  if (!Page || Page->PageType != 0) return;
  TrpInsertFieldsForm dialog(report_, this);
  // Nothing is inserted unless a data set and at least one field were chosen.
  if (dialog.ShowModal() != mrOk || dialog.DataSetName().isEmpty() || dialog.SelectedFields().isEmpty()) return;
  TrpInsertFieldsChoice choice;
  choice.DataSet = dialog.DataSetName();
  choice.Horizontal = dialog.HorzRB->isChecked();
  choice.Headers = dialog.HeaderCB->isChecked();
  choice.Bands = dialog.BandCB->isChecked();
  choice.BandDataSource = PublishedDataSetName(report_, dialog.DataSet());
  for (const QString& listed : dialog.SelectedFields()) {
    // The defaults are a display width of 0 and the listed name as label. They stay when the data
    // set lacks the field.
    TrpFieldToInsert field{listed, 0, listed};
    const QString name = report_.Dictionary.FieldOfAlias(choice.DataSet + QLatin1Char('.') + listed);
    // A dictionary alias resolves to a qualified name, and only the part after its last dot names
    // the field; "Q.Amount" gives "Amount". An unknown alias uses the listed name as it stands.
    const QString fieldName = name.isEmpty() ? listed : name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    if (const TField* found = dialog.DataSet() ? dialog.DataSet()->FindField(fieldName) : nullptr) {
      field.DisplayWidth = found->DisplayWidth();
      field.DisplayName = found->DisplayLabel();
    }
    choice.Fields << field;
  }
  const TrpInsertDefaults& defaults = rpInsertDefaults();
  // textWidth measures a text in the insert defaults' font, bold or plain. rpInsertFieldObjects
  // uses it to size what it places.
  const auto textWidth = [&defaults](const QString& text, bool bold) {
    QFont font(defaults.FontName);
    font.setPointSize(defaults.FontSize);
    font.setBold(bold);
    return QFontMetrics(font).horizontalAdvance(text);
  };
  selection_.Clear();
  // A field's display width sizes its text: a long one may not fit the table.
  BeginChange();
  rpInsertFieldObjects(*Page, choice, settings_.GridSize, defaults, textWidth);
  RecordStep(TrpUndoAction::Insert);
  if (!KeepWithinLimits()) {
    AfterWithdrawal();
    return;
  }
  // One selected object becomes the single selection; several leave it null.
  selection_.SetSingleSelected(selection_.Count() == 1 ? selection_.LastSelected() : nullptr);
  selection_.ComputeMultipleSelection();
  FollowSelection();
  RedrawPage();
}
