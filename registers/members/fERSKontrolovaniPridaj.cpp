/*
 * Builds the add-or-edit dialog for one person checked during an inspection, a row of
 * E_RS_KONTROLOVANI. The inspector is chosen among the guards of the inspection named by Kontrola.
 * The person is either picked as a member, whose data are then copied into the personal fields, or
 * typed in; the offence and the ground are required. Kontrola is written into E_RS on insert only
 * and is also read by AfterClear, so it must hold the inspection's key by the time the dialog
 * clears.
 */
#include "registers/members/fERSKontrolovaniPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "forms/AppContext.h"
#include "forms/ToolBar.h"
#include "registers/members/GuardSupport.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/MemberRecordsSupport.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

TfrmERSKontrolovaniPridaj::TfrmERSKontrolovaniPridaj(QWidget* owner) : TDialogForm(owner) {
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  TGuardRows top(*body);
  // The label is kept as it stands.
  eDBKontrolor = top.Add<TIBComboBox>(QStringLiteral("Člen ryb.stráž.::"), QStringLiteral("eDBKontrolor"));
  SetupGuardCombo(*eDBKontrolor);
  btnKontrolor = top.Picker(*eDBKontrolor, QStringLiteral("btnKontrolor"), "TfrmCClenovRS");
  eDBClen = top.Add<TIBComboBox>(QStringLiteral("Kontrolovaný:"), QStringLiteral("eDBClen"));
  SetupMemberEntry(*eDBClen);
  SetupPersonKeys(*eDBClen);
  btnClen = top.Picker(*eDBClen, QStringLiteral("btnClen"), "TfrmCClenov");
  column->addWidget(top.Widget());

  auto* person = new QGroupBox(QStringLiteral(" Rybár: "), body);
  auto* personLayout = new QVBoxLayout(person);
  TGuardRows rows(*person);
  eDBTitul = rows.Add<TIBEdit>(QStringLiteral("Titul"), QStringLiteral("eDBTitul"), 15);
  eDBMeno = rows.Add<TIBEdit>(QStringLiteral("Meno"), QStringLiteral("eDBMeno"), 25);
  eDBPriezvisko = rows.Add<TIBEdit>(QStringLiteral("Priezvisko"), QStringLiteral("eDBPriezvisko"), 25);
  eDBUlica = rows.Add<TIBEdit>(QStringLiteral("Ulica"), QStringLiteral("eDBUlica"), 25);
  eDBPSC = rows.Add<TIBEdit>(QStringLiteral("PSČ"), QStringLiteral("eDBPSC"), 5);
  eDBPSC->SetOnlyNumbers(true);
  // Only digits are accepted in the postal code.
  eDBMesto = rows.Add<TIBEdit>(QStringLiteral("Mesto"), QStringLiteral("eDBMesto"), 25);
  eDBDatumNarodenia = rows.Add<TIBDate>(QStringLiteral("Dátum narodenia"), QStringLiteral("eDBDatumNarodenia"));
  personLayout->addWidget(rows.Widget());
  column->addWidget(person);

  TGuardRows rest(*body);
  eDBCisloPovolenia = rest.Add<TIBEdit>(QStringLiteral("Číslo povol.:"), QStringLiteral("eDBCisloPovolenia"), 50);
  eDBZO = rest.Add<TIBComboBox>(QStringLiteral("ZO:"), QStringLiteral("eDBZO"));
  SetupOrganisationCombo(*eDBZO);
  btnZO = rest.Picker(*eDBZO, QStringLiteral("btnZO"), "TfrmCZO");
  rest.Note(QStringLiteral("(ktorej ZO JUX je kontrolovaný členom)"));
  eDBRevir = rest.Add<TIBComboBox>(QStringLiteral("Revír:"), QStringLiteral("eDBRevir"));
  SetupRevirCombo(*eDBRevir);
  btnRevir = rest.Picker(*eDBRevir, QStringLiteral("btnRevir"), "TfrmCReviryJUX");
  eDBPriestupok = rest.Add<TIBComboBox>(QStringLiteral("Priestupok:"), QStringLiteral("eDBPriestupok"));
  // Earlier offences are suggestions; a new text is taken as typed.
  SetupTextCombo(*eDBPriestupok, InspectionOffences(), 75, 0);
  eDBPriestupok->SetSSearchIfFound(false);
  column->addWidget(rest.Widget());

  eDBPoznamka = NewNoteBox(body, QStringLiteral(" Poznámka:      CTRL+Enter = nový riadok"));
  // The note's frame takes the column's spare height.
  column->addWidget(eDBPoznamka->parentWidget(), 1);

  connect(eDBClen, &TIBComboBox::OnChange, this, &TfrmERSKontrolovaniPridaj::eDBClenChange);
  // The copy runs when the choice changes and again when the focus leaves the combo.
  connect(eDBClen, &TIBComboBox::OnExit, this, &TfrmERSKontrolovaniPridaj::eDBClenChange);

  dlg.AddCaption = QStringLiteral("Pridanie kontrolovanej osoby");
  dlg.EditCaption = QStringLiteral("Oprava kontrolovanej osoby");
  dlg.Table = QStringLiteral("E_RS_KONTROLOVANI");
  dlg.Field(QStringLiteral("E_RS")).WrittenOnly().InsertOnly().Saves([this] { return Kontrola; });
  // Unlike the checked person, the inspector is required.
  dlg.Field(QStringLiteral("C_CLENOV_RS"), eDBKontrolor).Required();
  // The person as checked: a member's data are copied when he is chosen, and loaded after him.
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen);
  dlg.Field(QStringLiteral("CISLO_POVOLENIA"), eDBCisloPovolenia);
  BindPersonFields(dlg, {eDBTitul, eDBMeno, eDBPriezvisko, eDBUlica, eDBPSC, eDBMesto, eDBDatumNarodenia});
  // The organisation is optional and is set from the program settings only for a chosen member.
  dlg.Field(QStringLiteral("C_ZO"), eDBZO);
  dlg.Field(QStringLiteral("PRIESTUPOK"), eDBPriestupok).Required();
  dlg.Field(QStringLiteral("C_REVIRY_JUX"), eDBRevir).Required();
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  dlg.AfterClear = [this] {
    // On the cleared dialog, the member follow-up runs on the empty combo.
    eDBClenChange();
    // Only the guards entered for this inspection may be its inspector.
    eDBKontrolor->SetSource(GuardsOfInspection(Kontrola));
    // New or edited, the grounds are narrowed to the dialog's year.
    LimitToYear(*eDBRevir, dlg.Rok);
  };
  dlg.FormCreate(body, QSize(717, 365));
}

TfrmERSKontrolovaniPridaj::~TfrmERSKontrolovaniPridaj() = default;

void TfrmERSKontrolovaniPridaj::eDBClenChange() {
  // A checked member belongs to this branch.
  if (FollowMember(*eDBClen, {eDBTitul, eDBMeno, eDBPriezvisko, eDBUlica, eDBPSC, eDBMesto, eDBDatumNarodenia}))
    eDBZO->FindIt(ProgramSettings.ZO_JEDIN);
}
