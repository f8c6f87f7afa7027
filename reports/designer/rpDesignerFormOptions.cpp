// The designer window's option commands: the page options of the current
// page, the report options and the designer's own options.
#include "reports/designer/rpDesOptionsForm.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDocOptForm.h"
#include "reports/designer/rpPgoptForm.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLocale.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/ui/rpPasswForm.h"
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

// Asks for a new password, then for it again; none when either prompt is
// cancelled or the two answers differ.
std::optional<QString> AskNewPassword(QWidget* parent) {
  // The first prompt gives the password; a cancel there ends the exchange before the second prompt
  // is shown.
  TrpPasswForm first(parent);
  if (first.ShowModal() != mrOk) return std::nullopt;
  TrpPasswForm second(parent);
  // The second prompt's first label takes the text of its L2 label, so the confirming prompt reads
  // differently from the first.
  second.L1->setText(second.L2->text());
  // A cancelled confirmation and a mismatched confirmation both yield no password.
  if (second.ShowModal() != mrOk || second.E1->text() != first.E1->text()) return std::nullopt;
  return first.E1->text();
}

} // namespace

void TrpDesignerForm::ConnectOptions() {
  SetCommandHandler(QStringLiteral("PageOptions"), [this] { PageOptions(); });
  SetCommandHandler(QStringLiteral("ReportOptions"), [this] { ReportOptions(); });
  SetCommandHandler(QStringLiteral("Options"), [this] { DesignerOptions(); });
}

void TrpDesignerForm::PageOptions() {
  // The flag is cleared first, so it stays false when there is no page or the dialog is cancelled;
  // it turns true only on OK with options returned.
  pageOptionsAccepted_ = false;
  if (!Page) return;
  TrpPgoptForm form(this);
  form.SetFields(rpPageOptionsFields(*Page, rpPrinter()));
  form.SetEditedPage(Page);
  form.UnlimitedHeightCB->setChecked(settings_.UnlimitedHeight);
  if (form.ShowModal() == mrOk && form.Options()) {
    SetModified(true);
    pageOptionsAccepted_ = true;
    settings_.UnlimitedHeight = form.UnlimitedHeightCB->isChecked();
    rpApplyPageOptions(*Page, *form.Options());
  }
  // The current page is shown anew even after a cancel.
  SetCurrentPage(currentPageIndex_);
}

void TrpDesignerForm::ReportOptions() {
  TrpDocOptForm form(this);
  form.SetReport(report_);
  if (form.ShowModal() == mrOk) {
    form.StoreInto(report_);
    report_.SwitchPrinter(rpPrinter().PrinterIndex, form.PrinterCB->currentIndex());
    SetModified(true);
    bool protect = form.PasswordCB->isChecked();
    // A password is asked for only when protection is newly switched on; a report that was already
    // protected keeps its password. A failed prompt turns protection off, which clears the
    // password below.
    if (protect && !report_.Info.AskPassword) {
      const std::optional<QString> password = AskNewPassword(this);
      if (password) report_.Info.Password = *password;
      protect = password.has_value();
    }
    report_.Info.AskPassword = protect;
    if (!protect) report_.Info.Password.clear();
  }
  SetCurrentPage(currentPageIndex_);
}

void TrpDesignerForm::DesignerOptions() {
  TrpDesOptionsForm form(this);
  form.SetSettings(settings_);
  form.SetEditorFonts(TrpTextEditorFonts::Read());
  if (form.ShowModal() != mrOk) return;
  TrpDesignerSettings chosen = settings_;
  form.GetSettings(chosen);
  // This must run before settings_ is replaced, because SetSyntaxHighlight returns early when
  // settings_ already holds the new value.
  if (chosen.SyntaxHighlight != settings_.SyntaxHighlight) SetSyntaxHighlight(chosen.SyntaxHighlight);
  // The one step kept while undo was off is no step to undo once it is on.
  if (chosen.DisableUndo != settings_.DisableUndo) undo_.Clear();
  // Once settings_ holds the new values, the engine's globals and the window's displays are
  // brought in line with them.
  settings_ = chosen;
  ApplyGrayButtons();
  rpGlobals().ShowBandTitles = settings_.BandTitles;
  rpGetLocale().LocalizedPropNames = settings_.LocalizedPropNames;
  UpdateEnabling();
  UpdateStatus();
  RefreshInspector();
  SetCurrentPage(currentPageIndex_);
}
