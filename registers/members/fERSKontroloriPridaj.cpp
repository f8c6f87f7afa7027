/*
 * Builds the dialog that adds a guard to one inspection as a row of E_RS_KONTROLORI. On every
 * change, the guard combo's second and third key values fill the read-only badge and certificate
 * numbers. The inspection key comes from Kontrola, which must hold it before the row is saved. It
 * is written on insert only, so an edit never moves the row to another inspection.
 */
#include "registers/members/fERSKontroloriPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBEdit.h"
#include "forms/ToolBar.h"
#include "registers/members/GuardSupport.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberRecordsSupport.h"

TfrmERSKontroloriPridaj::TfrmERSKontroloriPridaj(QWidget* owner) : TDialogForm(owner) {
  TGuardRows controls(*this);
  eDBClen = controls.Add<TIBComboBox>(QStringLiteral("Člen rybárskej stráže:"), QStringLiteral("eDBClen"));
  SetupGuardCombo(*eDBClen);
  // This is only a starting list; FormShow replaces it according to the dialog's mode.
  eDBClen->SetSource(GuardsWithBadges(false));
  btnClen = controls.Picker(*eDBClen, QStringLiteral("btnClen"), "TfrmCClenovRS");
  connect(eDBClen, &TIBComboBox::OnChange, this, &TfrmERSKontroloriPridaj::eDBClenChange);
  eDBCisloOdznaku = controls.Add<TIBEdit>(QStringLiteral("Číslo odznaku:"), QStringLiteral("eDBCisloOdznaku"));
  eDBCisloOsvedcenia = controls.Add<TIBEdit>(QStringLiteral("Číslo osvedč.:"), QStringLiteral("eDBCisloOsvedcenia"));
  for (TIBEdit* shown : {eDBCisloOdznaku, eDBCisloOsvedcenia}) {
    // These are for display only: they cannot be typed into, and tabbing skips them.
    shown->SetReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
  }

  dlg.AddCaption = QStringLiteral("Pridanie člena rybárskej stráže");
  dlg.EditCaption = QStringLiteral("Oprava člena rybárskej stráže");
  dlg.Table = QStringLiteral("E_RS_KONTROLORI");
  dlg.Field(QStringLiteral("C_CLENOV_RS"), eDBClen).Required();
  // E_RS has no control; its value is taken from Kontrola at the moment of saving.
  dlg.Field(QStringLiteral("E_RS")).WrittenOnly().InsertOnly().Saves([this] { return Kontrola; });
  dlg.FormCreate(controls.Widget(), QSize(736, 81));
}

TfrmERSKontroloriPridaj::~TfrmERSKontroloriPridaj() = default;

void TfrmERSKontroloriPridaj::FormShow() {
  // A new entry offers only serving guards; an edit shows a dismissed one too.
  eDBClen->SetSource(GuardsWithBadges(dlg.Mode() == TDialogMode::Add));
  dlg.FormShow();
}

void TfrmERSKontroloriPridaj::eDBClenChange() {
  // With no guard chosen, both numbers are cleared.
  const bool chosen = !KeyParam(*eDBClen).isNull();
  eDBCisloOdznaku->setText(chosen ? eDBClen->GetKeyValue2().toString() : QString());
  eDBCisloOsvedcenia->setText(chosen ? eDBClen->GetKeyValue3().toString() : QString());
}
