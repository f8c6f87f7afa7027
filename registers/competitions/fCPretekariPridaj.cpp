/*
 * Adds and edits a competitor in C_PRETEKARI: title, first name, surname, birth date, league, team
 * and registration number, each control bound to its column by dlg.Field. The first name, surname,
 * team and league are required. The surname may be typed in capitals, depending on the program
 * setting PRIEZVISKA_VELKYMI. What is saved for the surname is SurnameAsSaved of the typed text.
 */
#include "registers/competitions/fCPretekariPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "forms/AppContext.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/competitions/CompetitionLookups.h"

TfrmCPretekariPridaj::TfrmCPretekariPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  eDBTitul = AddText(controls, QStringLiteral("Titul"), QStringLiteral("eDBTitul"), 15);
  eDBMeno = AddText(controls, QStringLiteral("Meno"), QStringLiteral("eDBMeno"), 25);
  eDBPriezvisko = AddText(controls, QStringLiteral("Priezvisko"), QStringLiteral("eDBPriezvisko"), 25);
  // The setting is read through the lambda whenever TypeInCapitals asks for it, not once here.
  TypeInCapitals(*eDBPriezvisko, [] { return ProgramSettings.PRIEZVISKA_VELKYMI; });
  controls.Label(QStringLiteral("Dátum narodenia:"));
  eDBDatumNarodenia = controls.Add<TIBDate>(QStringLiteral("eDBDatumNarodenia"));
  controls.Label(QStringLiteral("Súťaž:"));
  eDBLiga = AddPickerCombo(controls, QStringLiteral("eDBLiga"), btnLiga, "TfrmCLig");
  SetupLeagueCombo(*eDBLiga);
  controls.Label(QStringLiteral("Družstvo:"));
  eDBDruzstvo = AddPickerCombo(controls, QStringLiteral("eDBDruzstvo"), btnDruzstvo, "TfrmCDruzstvaPretekarov");
  SetupTeamCombo(*eDBDruzstvo);
  eDBCislo = AddText(controls, QStringLiteral("Číslo registrácie:"), QStringLiteral("eDBCislo"), 15);

  dlg.AddCaption = QStringLiteral("Pridanie pretekára");
  dlg.EditCaption = QStringLiteral("Oprava pretekára");
  dlg.Table = QStringLiteral("C_PRETEKARI");
  dlg.Field(QStringLiteral("TITUL"), eDBTitul);
  dlg.Field(QStringLiteral("MENO"), eDBMeno).Required();
  // Saves makes SurnameAsSaved's result, not the edit's raw text, the value written to PRIEZVISKO.
  dlg.Field(QStringLiteral("PRIEZVISKO"), eDBPriezvisko).Required().Saves([this] {
    return SurnameAsSaved(eDBPriezvisko->text());
  });
  dlg.Field(QStringLiteral("DATUM_NARODENIA"), eDBDatumNarodenia);
  dlg.Field(QStringLiteral("C_DRUZSTVA_PRETEKAROV"), eDBDruzstvo).Required();
  // Team and league are both required, each chosen from its own list form.
  dlg.Field(QStringLiteral("C_LIG"), eDBLiga).Required();
  dlg.Field(QStringLiteral("CISLO"), eDBCislo);
  dlg.FormCreate(controls.Widget(), QSize(456, 200));
}

TfrmCPretekariPridaj::~TfrmCPretekariPridaj() = default;
