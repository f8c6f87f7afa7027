/*
 * Connects the report engine's global hooks to Qt dialogs, so engine code can report errors, ask
 * for a password or text, show messages and progress, and open the preview and dialog pages
 * without depending on widgets. rpInstallEngineUi must run before engine code calls any of these
 * hooks, and it also installs printing. rpShowMessageBox turns one integer flag word into a
 * QMessageBox and maps the pressed button back to an integer result. The low nibble of the flags
 * picks the buttons, the next nibble the icon, and the third nibble the default button.
 */
#include "reports/engine/ui/rpEngineUi.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/ui/rpDialogPageForm.h"
#include "reports/engine/ui/rpPasswForm.h"
#include "reports/engine/ui/rpPreview.h"
#include "reports/engine/ui/rpProgressForm.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/engine/ui/rpWindowControl.h"
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

void rpInstallEngineUi() {
  TrpGlobals& g = rpGlobals();
  g.ErrorBox = [](const QString& text, const QString& caption) { QMessageBox::critical(nullptr, caption, text); };
  g.AskPassword = [](QString& password) {
    TrpPasswForm form;
    // A cancelled password form returns false and leaves the caller's password untouched.
    if (form.ShowModal() != mrOk) return false;
    password = form.E1->text();
    return true;
  };
  g.InputBox = [](const QString& prompt, const QString& preset) {
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, QString(), prompt, QLineEdit::Normal, preset, &ok);
    // Cancelling returns the preset, so the caller sees the same text as an unchanged confirm.
    return ok ? text : preset;
  };
  g.MessageBox = [](const QString& text, const QString& title, int flags) {
    return rpShowMessageBox(text, title, flags);
  };
  g.ProgressWindow = [](TrpReport& report, const QString& caption, const std::function<void()>& work) {
    TrpProgressForm form;
    // True only when the progress form ends with mrOk.
    return form.Execute(report, caption, work) == mrOk;
  };
  g.PreviewWindow = &TrpPreviewForm::Preview;
  g.ShowDialogPage = &TrpDialogPageForm::ShowPage;
  g.HostFormHasComponent = &rpDialogFormHasComponent;
  rpInstallPrinting();
}

int rpShowMessageBox(const QString& text, const QString& title, int flags) {
  QMessageBox box(nullptr);
  box.setWindowTitle(title);
  box.setText(text);
  // The icon nibble: for example, flags 36 give 36 & 0xF0 = 32, a question icon; any other value
  // shows no icon.
  switch (flags & 0xF0) {
  case 16:
    box.setIcon(QMessageBox::Critical);
    break;
  case 32:
    box.setIcon(QMessageBox::Question);
    break;
  case 48:
    box.setIcon(QMessageBox::Warning);
    break;
  case 64:
    box.setIcon(QMessageBox::Information);
    break;
  default:
    break;
  }
  // The "mb_" button sets and the modal results the scripts compare with.
  struct TButton {
    QMessageBox::StandardButton Button;
    int Result;
  };
  QList<TButton> buttons;
  // The button nibble: 36 & 0x0F = 4 gives Yes and No. Every value other than 1, 3 and 4 shows OK
  // alone.
  switch (flags & 0x0F) {
  case 1:
    buttons = {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}};
    break;
  case 3:
    buttons = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}};
    break;
  case 4:
    buttons = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}};
    break;
  default:
    buttons = {{QMessageBox::Ok, 1}};
    break;
  }
  QMessageBox::StandardButtons set;
  for (const TButton& b : buttons)
    set |= b.Button;
  box.setStandardButtons(set);
  // MB_DEFBUTTON2 and MB_DEFBUTTON3: a question whose safe answer is not the first.
  const int defaultIndex = (flags & 0xF00) >> 8;
  if (defaultIndex > 0 && defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex].Button);
  const int pressed = box.exec();
  // exec returns the StandardButton pressed, which is looked up in the same list to give the
  // script's number.
  for (const TButton& b : buttons)
    if (pressed == b.Button) return b.Result;
  // Any result not in the list gives 2, the value Cancel returns.
  return 2;
}
