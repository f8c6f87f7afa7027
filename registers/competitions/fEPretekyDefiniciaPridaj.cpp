/*
 * Adds and edits a competition of E_PRETEKY in three stacked parts of one body widget. The first
 * part holds the dates, league, round, discipline, place, name and course. A group box holds the
 * organizing committee, and a note comes last. Every control is bound to its column by dlg.Field.
 * The dialog is set PerYear, as the list it serves shows one year's competitions.
 */
#include "registers/competitions/fEPretekyDefiniciaPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/competitions/CompetitionLookups.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

TfrmEPretekyDefiniciaPridaj::TfrmEPretekyDefiniciaPridaj(QWidget* owner) : TDialogForm(owner) {
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  // Zero margins keep the body from adding a border of its own around the three parts.
  column->setContentsMargins(0, 0, 0, 0);
  TRegisterLayout controls(*body);
  controls.Label(QStringLiteral("Termín konania od:"));
  eDBTerminOd = controls.Add<TIBDate>(QStringLiteral("eDBTerminOd"));
  controls.Label(QStringLiteral("do:"));
  eDBTerminDo = controls.Add<TIBDate>(QStringLiteral("eDBTerminDo"));
  controls.Label(QStringLiteral("Súťaž:"));
  eDBLiga = AddPickerCombo(controls, QStringLiteral("eDBLiga"), btnLiga, "TfrmCLig");
  SetupLeagueCombo(*eDBLiga);
  // The texts used before are offered; a new one is welcome.
  controls.Label(QStringLiteral("Kolo:"));
  eDBDruh = controls.Add<TIBComboBox>(QStringLiteral("eDBDruh"));
  // The round text is limited to 15 characters and offered from CompetitionRounds.
  SetupTextCombo(*eDBDruh, CompetitionRounds(), 15, 0);
  controls.Label(QStringLiteral("Disciplína:"));
  eDBDisciplina = controls.Add<TIBComboBox>(QStringLiteral("eDBDisciplina"));
  // The discipline text is limited to 25 characters and offered from CompetitionDisciplines.
  SetupTextCombo(*eDBDisciplina, CompetitionDisciplines(), 25, 0);
  eDBMiesto = AddText(controls, QStringLiteral("Miesto konania:"), QStringLiteral("eDBMiesto"), 50);
  eDBNazov = AddText(controls, QStringLiteral("Názov pretekov:"), QStringLiteral("eDBNazov"), 50);
  eDBTrat = AddText(controls, QStringLiteral("Pretekárska trať:"), QStringLiteral("eDBTrat"), 50);
  column->addWidget(controls.Widget());

  // The group box is parented to the body, so the column lays it out between the first part and
  // the note.
  auto* vybor = new QGroupBox(QStringLiteral(" Organizačný výbor: "), body);
  vybor->setObjectName(QStringLiteral("gbVybor"));
  auto* vyborColumn = new QVBoxLayout(vybor);
  // The committee gets its own TRegisterLayout inside the group box, so its labels line up with
  // each other rather than with the fields above.
  TRegisterLayout committee(*vybor);
  eDBGarant = AddText(committee, QStringLiteral("Garant Rady JUX:"), QStringLiteral("eDBGarant"), 50);
  eDBRiaditel = AddText(committee, QStringLiteral("Riaditeľ pretekov:"), QStringLiteral("eDBRiaditel"), 50);
  eDBRozhodca = AddText(committee, QStringLiteral("Hlavný rozhodca:"), QStringLiteral("eDBRozhodca"), 50);
  eDBVeduci = AddText(committee, QStringLiteral("Technický vedúci:"), QStringLiteral("eDBVeduci"), 50);
  eDBKomisia = AddText(committee, QStringLiteral("Bodovacia komisia:"), QStringLiteral("eDBKomisia"), 50);
  vyborColumn->addWidget(committee.Widget());
  column->addWidget(vybor);

  // The note gets a third layout of its own, placed below the committee.
  TRegisterLayout note(*body);
  eDBPoznamka = AddNoteMemo(note);
  column->addWidget(note.Widget());

  dlg.AddCaption = QStringLiteral("Pridanie definície preteku");
  dlg.EditCaption = QStringLiteral("Oprava definície preteku");
  dlg.Table = QStringLiteral("E_PRETEKY");
  dlg.PerYear = true;
  dlg.Field(QStringLiteral("TERMIN_OD"), eDBTerminOd).Required();
  dlg.Field(QStringLiteral("TERMIN_DO"), eDBTerminDo).Required();
  dlg.Field(QStringLiteral("C_LIG"), eDBLiga).Required();
  // DRUH is the only field of the first part that may be left empty.
  dlg.Field(QStringLiteral("DRUH"), eDBDruh);
  dlg.Field(QStringLiteral("DISCIPLINA"), eDBDisciplina).Required();
  dlg.Field(QStringLiteral("MIESTO"), eDBMiesto).Required();
  dlg.Field(QStringLiteral("NAZOV"), eDBNazov).Required();
  dlg.Field(QStringLiteral("TRAT"), eDBTrat).Required();
  // The committee members and the note are all optional.
  dlg.Field(QStringLiteral("GARANT"), eDBGarant);
  dlg.Field(QStringLiteral("RIADITEL"), eDBRiaditel);
  dlg.Field(QStringLiteral("ROZHODCA"), eDBRozhodca);
  dlg.Field(QStringLiteral("VEDUCI"), eDBVeduci);
  dlg.Field(QStringLiteral("KOMISIA"), eDBKomisia);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  // The body, not controls.Widget(), is passed here, because it holds all three parts.
  dlg.FormCreate(body, QSize(560, 560));
}

TfrmEPretekyDefiniciaPridaj::~TfrmEPretekyDefiniciaPridaj() = default;
