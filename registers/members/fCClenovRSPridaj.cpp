/*
 * Add/edit dialog of one C_CLENOV_RS row: the member, badge and certificate numbers, the
 * appointment date and an optional dismissal date. TGuardRows lays the controls out as labelled
 * rows with notes. Each control is then bound to its column through dlg, which loads and saves
 * them; every column but DATUM_DO must be filled.
 */
#include "registers/members/fCClenovRSPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "forms/ToolBar.h"
#include "registers/members/GuardSupport.h"
#include "registers/members/MemberRecordsSupport.h"

TfrmCClenovRSPridaj::TfrmCClenovRSPridaj(QWidget* owner) : TDialogForm(owner) {
  TGuardRows controls(*this);
  eDBClen = controls.Add<TIBComboBox>(QStringLiteral("Člen:"), QStringLiteral("eDBClen"));
  SetupMemberEntry(*eDBClen);
  // The button beside the member combo opens the TfrmCClenov register to pick the member.
  btnClen = controls.Picker(*eDBClen, QStringLiteral("btnClen"), "TfrmCClenov");
  eDBCisloOdznaku = controls.Add<TIBEdit>(QStringLiteral("Číslo odznaku:"), QStringLiteral("eDBCisloOdznaku"), 15);
  eDBCisloOsvedcenia =
      controls.Add<TIBEdit>(QStringLiteral("Číslo osvedč.:"), QStringLiteral("eDBCisloOsvedcenia"), 15);
  eDBDatumOd = controls.Add<TIBDate>(QStringLiteral("Vymenovaný:"), QStringLiteral("eDBDatumOd"));
  controls.Note(QStringLiteral("Dátum vymenovanie za člena rybárskej stráže"));
  eDBDatumDo = controls.Add<TIBDate>(QStringLiteral("Zaniknutý:"), QStringLiteral("eDBDatumDo"));
  controls.Note(QStringLiteral("Dátum odvolania"));

  dlg.AddCaption = QStringLiteral("Pridanie člena rybárskej stráže");
  dlg.EditCaption = QStringLiteral("Oprava člena rybárskej stráže");
  dlg.Table = QStringLiteral("C_CLENOV_RS");
  // The member key is required, so a guard row always belongs to one C_CLENOV row.
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen).Required();
  dlg.Field(QStringLiteral("CISLO_ODZNAKU"), eDBCisloOdznaku).Required();
  dlg.Field(QStringLiteral("CISLO_OSVEDCENIA"), eDBCisloOsvedcenia).Required();
  dlg.Field(QStringLiteral("DATUM_OD"), eDBDatumOd).Required();
  // Left empty, the guard is still serving; the guard list strikes a row out only once this date
  // is set.
  dlg.Field(QStringLiteral("DATUM_DO"), eDBDatumDo);
  dlg.FormCreate(controls.Widget(), QSize(660, 157));
}

TfrmCClenovRSPridaj::~TfrmCClenovRSPridaj() = default;
