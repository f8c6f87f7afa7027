/*
 * Provides a modal SQL editor: a syntax-highlighting memo under a bar with open, save, cut, copy,
 * paste and builder buttons. Edit loads the given lines into a new form and copies the memo's
 * lines back only when the form closes with mrOk. FormCloseQuery can refuse that close through
 * rpRefusesTemplateText. Files are read and written as UTF-8.
 */
#include "reports/designer/rpDBSQLEditorForm.h"
#include "core/ui/FileDialog.h"
#include "platform/base/DurableFile.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpDialogButtons.h"
#include "reports/designer/rpLinesEditorForm.h"
#include "reports/designer/rpSyntaxMemo.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

TrpDBSQLEditorForm::TrpDBSQLEditorForm(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("rpDBSQLEditorForm"));
  SetCaption(rpLoadStr(57010));
  SetKeyPreview(true);
  resize(520, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* bar = new QFrame(this);
  bar->setFixedHeight(33);
  layout->addWidget(bar);
  Memo = new TrpSyntaxMemo(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->SetSyntaxType(TSyntaxType::stSQL);
  layout->addWidget(Memo);

  struct TFileButton {
    const char* Glyph;
    int Hint;
    int X;
  };
  // Each file button's glyph, hint string and x position on the bar. By this order, files[0] is
  // the open button and files[1] the save button.
  const TFileButton fileButtons[] = {{"open", 56099, 4}, {"save", 56100, 28}};
  QList<TrpSpeedButton*> files;
  for (const TFileButton& b : fileButtons) {
    auto* button = new TrpSpeedButton(bar);
    button->SetFlat(true);
    button->SetGlyph(rpEditorGlyph(b.Glyph));
    button->setToolTip(rpLoadStr(b.Hint));
    button->setGeometry(b.X, 6, 24, 24);
    files.append(button);
  }
  connect(files[0], &TrpSpeedButton::clicked, this, &TrpDBSQLEditorForm::LoadFromFile);
  connect(files[1], &TrpSpeedButton::clicked, this, &TrpDBSQLEditorForm::SaveToFile);
  // The edit buttons start at x 60, after the two file buttons. The builder button is then placed
  // 9 pixels right of the last edit button.
  const QList<TrpSpeedButton*> edits = rpAddEditBar(
      *this, *bar,
      {[this] { Memo->CutToClipboard(); }, [this] { Memo->CopyToClipboard(); }, [this] { Memo->PasteFromClipboard(); }},
      60);
  auto* builder = new TrpSpeedButton(bar);
  builder->SetFlat(true);
  builder->SetGlyph(rpEditorGlyph("builder"));
  builder->setToolTip(rpLoadStr(56101));
  builder->setGeometry(edits.last()->geometry().right() + 9, 6, 24, 24);

  // The font is read anew for each form, from TrpTextEditorFonts.
  Memo->SetMemoFont(TrpTextEditorFonts::Read().ScriptFont());
  Memo->setFocus();
}

bool TrpDBSQLEditorForm::Edit(QStringList& lines) {
  TrpDBSQLEditorForm form;
  form.Memo->SetLines(lines);
  // On any result other than mrOk, the caller's lines stay as they were.
  if (form.ShowModal() != mrOk) return false;
  lines = form.Memo->Lines();
  return true;
}

void TrpDBSQLEditorForm::FormCloseQuery(bool& canClose) {
  // Only an OK close can be refused; a cancel always closes.
  if (ModalResult() == mrOk && rpRefusesTemplateText(this)) canClose = false;
}

bool TrpDBSQLEditorForm::FormKeyDown(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Ctrl+Enter accepts. A plain Enter is not handled here, so it reaches the memo.
  if (enter && (event->modifiers() & Qt::ControlModifier)) {
    SetModalResult(mrOk);
    return true;
  }
  // Escape cancels only while the memo has focus. Otherwise the key is passed on by returning
  // false.
  if (event->key() == Qt::Key_Escape && Memo->hasFocus()) {
    SetModalResult(mrCancel);
    return true;
  }
  return false;
}

void TrpDBSQLEditorForm::LoadFromFile() {
  const QString name = TFileDialog::OpenFileName(this, {}, {}, {});
  if (name.isEmpty()) return;
  QFile file(name);
  // Text mode turns CRLF line ends into LF before the text is split into lines.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    rpGlobals().ErrorBox(QStringLiteral("Súbor %1 nie je možné otvoriť.").arg(name), rpLoadStr(55206));
    return;
  }
  Memo->SetLines(rpSplitLines(QString::fromUtf8(file.readAll())));
}

void TrpDBSQLEditorForm::SaveToFile() {
  const QString name = TFileDialog::SaveFileName(this, {}, {}, {});
  if (name.isEmpty()) return;
  // WriteFileDurably returns a non-zero error code on failure, and FileWriteFailure turns that
  // code into the message.
  if (const int error = WriteFileDurably(name, Memo->Text().toUtf8(), TFileMode::AsReplaced))
    rpGlobals().ErrorBox(FileWriteFailure(name, error), rpLoadStr(55206));
}
