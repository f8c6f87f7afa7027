/*
 * Builds the add-or-edit dialog for one offence row of E_PRIESTUPKY, kept per year, in two equal
 * columns. The left column holds the date, the member and the offender's personal data. The right
 * one holds the ground, offence, fine, payment, note and settled box. Choosing a member copies the
 * member's data into the personal fields through FollowMember, and those fields are stored with
 * the offence. Editing the fine or the paid amount can tick the settled box by itself. FormShow
 * narrows the grounds to the dialog's year only when adding, before the dialog's own show runs.
 */
#include "registers/members/fEPriestupkyPridaj.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "core/DateTime.h"
#include "forms/ToolBar.h"
#include "registers/common/Lookups.h"
#include "registers/common/RegisterLayout.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberRecordsSupport.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {
// Rows close together, without a margin of their own: the columns fit the
// dialog's height.
void Tighten(const TRegisterLayout& rows) {
  // The cast does not check, so the rows' widget must carry a QFormLayout.
  auto* layout = static_cast<QFormLayout*>(rows.Widget()->layout());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setVerticalSpacing(3);
}
} // namespace

TfrmEPriestupkyPridaj::TfrmEPriestupkyPridaj(QWidget* owner) : TDialogForm(owner) {
  // Two columns, as short as the dialog's place asks: when and who on the
  // left, where, what and the fine on the right.
  auto* body = new QWidget(this);
  auto* columns = new QHBoxLayout(body);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  // Both columns get stretch 1, here and for the right one below, so they share the width equally.
  columns->addLayout(left, 1);
  TRegisterLayout controls(*body);
  controls.Label(QStringLiteral("Dátum:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Člen:"));
  eDBClen = AddPickerCombo(controls, QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
  SetupMemberEntry(*eDBClen);
  SetupPersonKeys(*eDBClen);
  // Each change of the member choice refills the seven personal fields.
  connect(eDBClen, &TIBComboBox::OnChange, this, &TfrmEPriestupkyPridaj::eDBClenChange);
  left->addWidget(controls.Widget());

  auto* person = new QGroupBox(QStringLiteral(" Rybár: "), body);
  person->setObjectName(QStringLiteral("gbxRybar"));
  auto* personLayout = new QVBoxLayout(person);
  personLayout->setContentsMargins(4, 0, 4, 0);
  TRegisterLayout personRows(*person);
  eDBTitul = AddText(personRows, QStringLiteral("Titul"), QStringLiteral("eDBTitul"), 15);
  eDBMeno = AddText(personRows, QStringLiteral("Meno"), QStringLiteral("eDBMeno"), 25);
  eDBPriezvisko = AddText(personRows, QStringLiteral("Priezvisko"), QStringLiteral("eDBPriezvisko"), 25);
  eDBUlica = AddText(personRows, QStringLiteral("Ulica"), QStringLiteral("eDBUlica"), 25);
  personRows.Label(QStringLiteral("PSČ, Mesto"));
  std::tie(eDBPSC, eDBMesto) =
      personRows.AddPair<TIBEdit, TIBEdit>(QStringLiteral("eDBPSC"), 5, QStringLiteral("eDBMesto"), 25);
  eDBPSC->SetOnlyNumbers(true);
  // Wide enough for six zeros plus 8 pixels, one digit more than the five the field accepts.
  eDBPSC->setFixedWidth(eDBPSC->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8);
  personRows.Label(QStringLiteral("Dátum narodenia"));
  eDBDatumNarodenia = personRows.Add<TIBDate>(QStringLiteral("eDBDatumNarodenia"));
  personLayout->addWidget(personRows.Widget());
  // The offence rows are tightened further down, once they exist.
  for (const TRegisterLayout* rows : {&controls, &personRows})
    Tighten(*rows);
  left->addWidget(person);
  // The stretch keeps the left column's rows at the top when the right column is taller.
  left->addStretch();

  auto* right = new QVBoxLayout;
  columns->addLayout(right, 1);
  TRegisterLayout offence(*body);
  offence.Label(QStringLiteral("Revír:"));
  eDBRevir = AddPickerCombo(offence, QStringLiteral("eDBRevir"), btnRevir, "TfrmCReviryJUX");
  SetupRevirCombo(*eDBRevir);
  offence.Label(QStringLiteral("Priestupok:"));
  eDBPriestupok = offence.Add<TIBComboBox>(QStringLiteral("eDBPriestupok"));
  SetupTextCombo(*eDBPriestupok, OffenceTexts(), 0, 0);
  eDBPokuta = AddAmount(offence, QStringLiteral("Pokuta:"), QStringLiteral("eDBPokuta"), 2, 14);
  offence.Label(QStringLiteral("Zaplatená:"));
  eDBDatumZaplatenia = offence.Add<TIBDate>(QStringLiteral("eDBDatumZaplatenia"));
  eDBPokutaZaplatena = AddAmount(offence, QStringLiteral("Zaplatené:"), QStringLiteral("eDBPokutaZaplatena"), 2, 14);
  // Both amounts are drawn with money colours, and each edit of either re-runs the settled test.
  for (TIBCurrencyEdit* edit : {eDBPokuta, eDBPokutaZaplatena}) {
    edit->SetMoneyColor(true);
    connect(edit, &QLineEdit::textChanged, this, &TfrmEPriestupkyPridaj::eDBPokutaChange);
  }
  Tighten(offence);
  right->addWidget(offence.Widget());
  eDBPoznamka = NewNoteBox(body, QStringLiteral(" Poznámka:                   CTRL+Enter = nový riadok"));
  // The note's frame is added with stretch 1, so the note takes the right column's spare height.
  right->addWidget(eDBPoznamka->parentWidget(), 1);
  TRegisterLayout settled(*body);
  // The settled box has an empty row label and carries its own text.
  eDBVybaveny = AddCheckRow(settled, QString(), QStringLiteral("eDBVybaveny"), QStringLiteral("Priestupok vybavený:"));
  right->addWidget(settled.Widget());

  dlg.AddCaption = QStringLiteral("Pridanie disciplinárneho priestupku");
  dlg.EditCaption = QStringLiteral("Oprava disciplinárneho priestupku");
  dlg.Table = QStringLiteral("E_PRIESTUPKY");
  dlg.PerYear = true;
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Default([] { return DateTime::Today(); });
  dlg.Field(QStringLiteral("C_REVIRY_JUX"), eDBRevir).Required();
  // The person as stored with the offence, not as the member is now: the
  // member's data are copied when he is chosen, and loaded after him.
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen);
  BindPersonFields(dlg, {eDBTitul, eDBMeno, eDBPriezvisko, eDBUlica, eDBPSC, eDBMesto, eDBDatumNarodenia});
  dlg.Field(QStringLiteral("PRIESTUPOK"), eDBPriestupok).Required();
  // The fine and the settlement repeat for the next offender of a series.
  dlg.Field(QStringLiteral("POKUTA"), eDBPokuta).Kept();
  dlg.Field(QStringLiteral("DATUM_ZAPLATENIA"), eDBDatumZaplatenia);
  dlg.Field(QStringLiteral("POKUTA_ZAPLATENA"), eDBPokutaZaplatena);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  dlg.Field(QStringLiteral("VYBAVENY"), eDBVybaveny).Kept();
  dlg.FormCreate(body, QSize(709, 317));
}

TfrmEPriestupkyPridaj::~TfrmEPriestupkyPridaj() = default;

void TfrmEPriestupkyPridaj::FormShow() {
  // A new offence happens on a ground of the dialog's year; an old one keeps any year's.
  eDBRevir->SetSource(Grounds());
  // The whole ground list is set again at every show, so an edit does not start from a list
  // narrowed by an earlier add.
  if (dlg.Mode() == TDialogMode::Add) LimitToYear(*eDBRevir, dlg.Rok);
  dlg.FormShow();
}

void TfrmEPriestupkyPridaj::eDBClenChange() {
  // The same seven controls that BindPersonFields stores receive the chosen member's data.
  FollowMember(*eDBClen, {eDBTitul, eDBMeno, eDBPriezvisko, eDBUlica, eDBPSC, eDBMesto, eDBDatumNarodenia});
}

void TfrmEPriestupkyPridaj::eDBPokutaChange() {
  // This only ever ticks the box. A fine of 50,00 with 50,00 paid ticks it, while 20,00 paid
  // leaves the box as it was. A zero fine never ticks it, and lowering the paid amount does not
  // untick it.
  if (eDBPokuta->Value() != 0 && eDBPokutaZaplatena->Value() == eDBPokuta->Value()) eDBVybaveny->SetCheckedValue(1);
}
