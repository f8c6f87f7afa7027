/*
 * Adds and edits a team. Its name goes to C_DRUZSTVA_PRETEKAROV through the dialog's field
 * binding, while the start number and league of the dialog's year live in a separate per-year row
 * handled here by hand. RowLoaded reads that row into the edits and keeps it as loadedYear_.
 * RowWritten writes it with the team's key. RowsUnchanged locks the row again and reports whether
 * it still equals loadedYear_.
 */
#include "registers/competitions/fCDruzstvaPretekarovPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "db/IBQuery.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/competitions/CompetitionLookups.h"
#include "registers/competitions/CompetitionQueries.h"
#include <cmath>

TfrmCDruzstvaPretekarovPridaj::TfrmCDruzstvaPretekarovPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  eDBNazov = AddText(controls, QStringLiteral("Názov družstva:"), QStringLiteral("eDBNazov"), 50);
  eDBCislo = AddAmount(controls, QStringLiteral("Štartovné číslo v roku:"), QStringLiteral("eDBCislo"), 0, 4);
  // Zero stays allowed because a start number of 0 means the team has none this year and is stored
  // as Null.
  eDBCislo->SetAllowZero(true);
  eDBCislo->SetAllowNegative(true);
  controls.Label(QStringLiteral("Súťaž v roku:"));
  eDBLiga = AddPickerCombo(controls, QStringLiteral("eDBLiga"), btnLiga, "TfrmCLig");
  SetupLeagueCombo(*eDBLiga);

  dlg.AddCaption = QStringLiteral("Pridanie družstva pretekárov");
  dlg.EditCaption = QStringLiteral("Oprava družstva pretekárov");
  dlg.Table = QStringLiteral("C_DRUZSTVA_PRETEKAROV");
  dlg.Field(QStringLiteral("NAZOV"), eDBNazov).Required().Unique();
  // The per-year controls are not bound by dlg.Field, so clearing for a new team must empty them
  // here.
  dlg.AfterClear = [this] {
    eDBCislo->Clear();
    eDBLiga->ClearValue();
  };
  dlg.RowLoaded = [this](TIBQuery& q) { LoadYearRow(q); };
  dlg.RowWritten = [this](TIBQuery& q, int team) { SaveYearRow(q, team); };
  // TTeamYear's defaulted == compares number and league. For a team with no row for the year, both
  // sides are empty optionals, which count as equal.
  dlg.RowsUnchanged = [this](TIBQuery& q) { return LockTeamYear(q, Jedin, dlg.Rok) == loadedYear_; };
  dlg.FormCreate(controls.Widget(), QSize(456, 100));
}

TfrmCDruzstvaPretekarovPridaj::~TfrmCDruzstvaPretekarovPridaj() = default;

void TfrmCDruzstvaPretekarovPridaj::LoadYearRow(TIBQuery& q) {
  loadedYear_ = ReadTeamYear(q, Jedin, dlg.Rok);
  // A team without a row for the year shows start number 0 and no league.
  eDBCislo->SetValue(loadedYear_ ? loadedYear_->StartNumber : 0);
  if (loadedYear_)
    eDBLiga->FindIt(loadedYear_->League);
  else
    eDBLiga->ClearValue();
}

// The typed amount is truncated toward zero, so a value of 12.9 would be saved as 12.
// WriteTeamYear adds the row when the team has none for the year.
void TfrmCDruzstvaPretekarovPridaj::SaveYearRow(TIBQuery& q, int team) {
  // A start number of 0 (or none typed) is no start number.
  WriteTeamYear(q, team, dlg.Rok, {int(std::trunc(eDBCislo->Value())), KeyParam(*eDBLiga)});
}
