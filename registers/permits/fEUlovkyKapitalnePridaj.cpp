#include "registers/permits/fEUlovkyKapitalnePridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/IBTime.h"
#include "core/DateTime.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/permits/PermitEntries.h"
#include "registers/permits/PermitLookups.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// Builds the add/edit dialog of one trophy catch: the date and member above the angler's details
// on the left, the ground, species, measures, time, method and witnesses on the right, and the
// note across the bottom. Each Build method creates its controls and stores them in the dialog's
// members, and DeclareFields then binds those controls to the columns of E_ULOVKY_KAPITALNE.
// Choosing a member copies his personal data into the angler edits through eDBClenChange. FormShow
// limits the grounds to the dialog's year before the dialog's own show handling runs.
TfrmEUlovkyKapitalnePridaj::TfrmEUlovkyKapitalnePridaj(QWidget* owner) : TDialogForm(owner) {
  // The angler left, the fish right, the note under both.
  auto* body = new QWidget(this);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* columns = new QHBoxLayout;
  auto* angler = new QVBoxLayout;
  angler->addWidget(BuildCatch(*body));
  angler->addWidget(BuildAngler(*body));
  // The stretch keeps the catch and angler blocks at the top when the fish column is taller.
  angler->addStretch(1);
  columns->addLayout(angler, 1);
  // Both columns have stretch factor 1, so extra width is split evenly between them; the fish
  // block stays at the top.
  columns->addWidget(BuildFish(*body), 1, Qt::AlignTop);
  rows->addLayout(columns);
  // The note gets stretch 1, so it takes all the extra height of the dialog.
  rows->addWidget(BuildNote(*body), 1);
  // DeclareFields binds the control pointers the Build methods assign, so it has to come after all
  // of them.
  DeclareFields();
  dlg.FormCreate(body, QSize(940, 470));
}

TfrmEUlovkyKapitalnePridaj::~TfrmEUlovkyKapitalnePridaj() = default;

QWidget* TfrmEUlovkyKapitalnePridaj::BuildCatch(QWidget& parent) {
  TRegisterLayout controls(parent);
  controls.Label(QStringLiteral("Dátum:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Člen:"));
  eDBClen = AddPickerCombo(controls, QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
  SetupMemberEntry(*eDBClen);
  SetupPersonKeys(*eDBClen);
  // Each change of the member runs eDBClenChange, which overwrites the angler's detail edits.
  connect(eDBClen, &TIBComboBox::OnChange, this, &TfrmEUlovkyKapitalnePridaj::eDBClenChange);
  return controls.Widget();
}

QWidget* TfrmEUlovkyKapitalnePridaj::BuildAngler(QWidget& parent) {
  auto* box = new QGroupBox(QStringLiteral(" Podrobné údaje rybára: "), &parent);
  box->setObjectName(QStringLiteral("gbxRybar"));
  TRegisterLayout controls(*box);
  eDBTitul = AddText(controls, QStringLiteral("Titul"), QStringLiteral("eDBTitul"), 15);
  eDBMeno = AddText(controls, QStringLiteral("Meno"), QStringLiteral("eDBMeno"), 25);
  eDBPriezvisko = AddText(controls, QStringLiteral("Priezvisko"), QStringLiteral("eDBPriezvisko"), 25);
  eDBUlica = AddText(controls, QStringLiteral("Ulica"), QStringLiteral("eDBUlica"), 25);
  eDBPSC = AddText(controls, QStringLiteral("PSČ"), QStringLiteral("eDBPSC"), 5);
  // Together with the length of 5, this makes the postal code at most five digits.
  eDBPSC->SetOnlyNumbers(true);
  eDBMesto = AddText(controls, QStringLiteral("Mesto"), QStringLiteral("eDBMesto"), 25);
  (new QVBoxLayout(box))->addWidget(controls.Widget());
  return box;
}

QWidget* TfrmEUlovkyKapitalnePridaj::BuildFish(QWidget& parent) {
  TRegisterLayout controls(parent);
  controls.Label(QStringLiteral("Revír:"));
  eDBRevir = AddPickerCombo(controls, QStringLiteral("eDBRevir"), btnRevir, "TfrmCReviryJUX");
  SetupRevirCombo(*eDBRevir);
  controls.Label(QStringLiteral("Ryba:"));
  eDBRyba = AddPickerCombo(controls, QStringLiteral("eDBRyba"), btnRyba, "TfrmCDruhyRyb");
  // Caught fish, not stocking fish or fry.
  SetupSpeciesCombo(*eDBRyba, TSpeciesKind::Caught);
  eDBVaha = AddAmount(controls, QStringLiteral("Váha:"), QStringLiteral("eDBVaha"), 2, 6);
  eDBDlzka = AddAmount(controls, QStringLiteral("Dĺžka:"), QStringLiteral("eDBDlzka"), 2, 6);
  controls.Label(QStringLiteral("Čas:"));
  // The time edit and its hint label share one row; the hint's text is set below.
  auto [cas, hint] = controls.AddPair<TIBTime, QLabel>(QStringLiteral("eDBCas"), 0, QStringLiteral("lblCas"));
  eDBCas = cas;
  eDBCas->setFixedWidth(65);
  hint->setText(QStringLiteral("(čas vynaložený na chytenie úlovku)"));
  controls.Label(QStringLiteral("Spôsob ulovenia:"));
  eDBSposobUlovenia = controls.Add<TIBComboBox>(QStringLiteral("eDBSposobUlovenia"));
  SetupTextCombo(*eDBSposobUlovenia, CatchMethods(), 50, 0);
  eDBSvedok1 = AddText(controls, QStringLiteral("Svedok 1:"), QStringLiteral("eDBSvedok1"), 50);
  eDBSvedok2 = AddText(controls, QStringLiteral("Svedok 2:"), QStringLiteral("eDBSvedok2"), 50);
  return controls.Widget();
}

QWidget* TfrmEUlovkyKapitalnePridaj::BuildNote(QWidget& parent) {
  TRegisterLayout controls(parent);
  eDBPoznamka = AddNoteMemo(controls);
  return controls.Widget();
}

void TfrmEUlovkyKapitalnePridaj::DeclareFields() {
  dlg.AddCaption = QStringLiteral("Pridanie kapitálneho úlovku");
  dlg.EditCaption = QStringLiteral("Oprava kapitálneho úlovku");
  dlg.Table = QStringLiteral("E_ULOVKY_KAPITALNE");
  dlg.PerYear = true;
  // A new catch is dated today unless the user enters another date.
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Default([] { return DateTime::Today(); });
  // The angler as stored with the catch, not as the member is now: the
  // member's data are copied when he is chosen, and loaded after him.
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen);
  // This list must name the same edits in the same order, with the same closing nullptr, as the
  // one passed to FollowMember in eDBClenChange.
  BindPersonFields(dlg, {eDBTitul, eDBMeno, eDBPriezvisko, eDBUlica, eDBPSC, eDBMesto, nullptr});
  dlg.Field(QStringLiteral("C_REVIRY_JUX"), eDBRevir).Required();
  dlg.Field(QStringLiteral("C_DRUHY_RYB"), eDBRyba).Required();
  dlg.Field(QStringLiteral("VAHA"), eDBVaha).Required();
  dlg.Field(QStringLiteral("DLZKA"), eDBDlzka).Required();
  dlg.Field(QStringLiteral("CAS"), eDBCas);
  dlg.Field(QStringLiteral("SPOSOB_ULOVENIA"), eDBSposobUlovenia);
  dlg.Field(QStringLiteral("SVEDOK_1"), eDBSvedok1);
  dlg.Field(QStringLiteral("SVEDOK_2"), eDBSvedok2);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
}

void TfrmEUlovkyKapitalnePridaj::FormShow() {
  // The grounds of the dialog's year.
  LimitToYear(*eDBRevir, dlg.Rok);
  dlg.FormShow();
}

void TfrmEUlovkyKapitalnePridaj::eDBClenChange() {
  FollowMember(*eDBClen, {eDBTitul, eDBMeno, eDBPriezvisko, eDBUlica, eDBPSC, eDBMesto, nullptr});
}
