/*
 * Add/edit dialog of one E_BRIGADY row. TRegisterLayout places label and control in the order they
 * are added, and dlg binds each control to its column as required, kept across add passes,
 * defaulted or saved through a lambda. The four vehicle figures feed PrepocitajSpolu, which writes
 * the computed cost into the read-only total saved as AUTO_SPOLU. FormShow points the type and
 * ground lookups at the dialog's year before dlg loads the record.
 */
#include "registers/members/fEBrigadyPridaj.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "core/DateTime.h"
#include "forms/ToolBar.h"
#include "registers/common/RegisterLayout.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberRecordsSupport.h"
#include <QtWidgets/QLabel>

TfrmEBrigadyPridaj::TfrmEBrigadyPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  controls.Label(QStringLiteral("Dátum:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Člen:"));
  // The button beside the combo opens the member register for picking.
  eDBClen = AddPickerCombo(controls, QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
  SetupMemberEntry(*eDBClen);
  controls.Label(QStringLiteral("Typ:"));
  eDBTypyBrigad = AddPickerCombo(controls, QStringLiteral("eDBTypyBrigad"), btnTypyBrigad, "TfrmCTypyBrigad");
  SetupTextCombo(*eDBTypyBrigad, WorkDutyTypes(dlg.Rok), 50, 0);
  eDBTypyBrigad->SetSetFocusIfNotFound(true); // a type of another year: no message, the focus stays
  controls.Label(QStringLiteral("Revír:"));
  eDBRevir = AddPickerCombo(controls, QStringLiteral("eDBRevir"), btnRevir, "TfrmCReviryJUX");
  SetupRevirCombo(*eDBRevir);
  eDBHodiny = AddAmount(controls, QStringLiteral("Hodiny:"), QStringLiteral("eDBHodiny"), 1, 14);
  controls.Label(QStringLiteral("Popis:"));
  eDBPopis = controls.Add<TIBComboBox>(QStringLiteral("eDBPopis"));
  SetupTextCombo(*eDBPopis, WorkDutyDescriptions(), 50, 0);
  connect(eDBPopis, &TIBComboBox::OnEnter, this, &TfrmEBrigadyPridaj::eDBPopisEnter);
  eDBSukromneVozidlo = AddCheckRow(controls, QStringLiteral(" Vozidlo: "), QStringLiteral("eDBSukromneVozidlo"),
                                   QStringLiteral("Súkromné vozidlo:"));
  eDBSPZ = AddText(controls, QStringLiteral("Evid. zn.:"), QStringLiteral("eDBSPZ"), 15);
  eDBTyp = AddText(controls, QStringLiteral("Typ:"), QStringLiteral("eDBTyp"), 15);
  eDBSpotreba = AddAmount(controls, QStringLiteral("Spotreba (lit./100km):"), QStringLiteral("eDBSpotreba"), 2, 5);
  eDBNahrada = AddAmount(controls, QStringLiteral("Náhrada (Sk/km):"), QStringLiteral("eDBNahrada"), 2, 5);
  // A distance as the odometer shows it: the row keeps the two decimals typed, so the total shown is the one stored.
  eDBKM = AddAmount(controls, QStringLiteral("Najazdené (km):"), QStringLiteral("eDBKM"), 2, 14);
  eDBCenaPaliva = AddAmount(controls, QStringLiteral("Cena PHM (Sk/lit.):"), QStringLiteral("eDBCenaPaliva"), 2, 14);
  eDBSpolu = AddAmount(controls, QStringLiteral("Spolu k úhrade (Sk):"), QStringLiteral("eDBSpolu"), 2, 14);
  // The total is only ever set by PrepocitajSpolu: it is read-only and never takes focus.
  eDBSpolu->SetReadOnly(true);
  eDBSpolu->setFocusPolicy(Qt::NoFocus);
  // Any change of consumption, allowance, distance or fuel price recomputes the total at once.
  for (TIBCurrencyEdit* edit : {eDBSpotreba, eDBNahrada, eDBKM, eDBCenaPaliva})
    connect(edit, &QLineEdit::textChanged, this, &TfrmEBrigadyPridaj::PrepocitajSpolu);
  eDBUhradene = AddCheckRow(controls, QString(), QStringLiteral("eDBUhradene"),
                            QStringLiteral("Použitie súkromného vozidla uhradené:"));
  eDBPoznamka = AddNoteMemo(controls);

  dlg.AddCaption = QStringLiteral("Pridanie brigády");
  dlg.EditCaption = QStringLiteral("Oprava brigády");
  dlg.Table = QStringLiteral("E_BRIGADY");
  dlg.PerYear = true;
  // One work event for several members: a new pass keeps everything but the member.
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen).Required();
  // A fresh form starts on today's date, and the date is then kept for the following records.
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Kept().Default([] { return DateTime::Today(); });
  dlg.Field(QStringLiteral("HODINY"), eDBHodiny).Kept();
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka).Kept().Saves([this] {
    return eDBPoznamka->toPlainText().trimmed();
  });
  dlg.Field(QStringLiteral("POPIS"), eDBPopis).Required().Kept();
  dlg.Field(QStringLiteral("C_TYPY_BRIGAD"), eDBTypyBrigad).Required().Kept();
  dlg.Field(QStringLiteral("C_REVIRY_JUX"), eDBRevir).Kept();
  dlg.Field(QStringLiteral("SUKROMNE_VOZIDLO"), eDBSukromneVozidlo).Kept();
  dlg.Field(QStringLiteral("SPZ"), eDBSPZ).Kept();
  dlg.Field(QStringLiteral("TYP"), eDBTyp).Kept();
  dlg.Field(QStringLiteral("SPOTREBA"), eDBSpotreba).Kept();
  dlg.Field(QStringLiteral("NAHRADA"), eDBNahrada).Kept();
  dlg.Field(QStringLiteral("KM"), eDBKM).Kept();
  dlg.Field(QStringLiteral("CENA_PALIVA"), eDBCenaPaliva).Kept();
  // Without a private car there is nothing to pay.
  dlg.Field(QStringLiteral("UHRADENE"), eDBUhradene).Kept().Default(1).Saves([this] {
    return eDBSukromneVozidlo->CheckedValue() == 1 ? int(eDBUhradene->CheckedValue()) : 1;
  });
  // Its value comes only from PrepocitajSpolu; AfterClear recomputes it so it matches the vehicle
  // figures kept for the next pass.
  dlg.Field(QStringLiteral("AUTO_SPOLU"), eDBSpolu).WrittenOnly().Kept();
  dlg.AfterClear = [this] { PrepocitajSpolu(); };
  dlg.FormCreate(controls.Widget(), QSize(752, 357));
}

TfrmEBrigadyPridaj::~TfrmEBrigadyPridaj() = default;

void TfrmEBrigadyPridaj::FormShow() {
  // The types and grounds of the dialog's year: a record of the year before keeps its own.
  eDBTypyBrigad->SetSource(WorkDutyTypes(dlg.Rok));
  LimitToYear(*eDBRevir, dlg.Rok);
  dlg.FormShow();
}

void TfrmEBrigadyPridaj::PrepocitajSpolu() {
  // Text that does not convert counts as 0, so a half-typed figure yields a partial total instead
  // of an exception escaping the textChanged handler.
  auto value = [](const TIBCurrencyEdit* edit) {
    try {
      return edit->Value();
    } catch (const EConvertError&) {
      return 0.0;
    }
  };
  // The distance's own decimals are passed along, so the cost is computed from the distance as
  // stored, at two decimals.
  eDBSpolu->SetValue(
      PrivateCarCost(value(eDBSpotreba), value(eDBKM), eDBKM->Decimals(), value(eDBCenaPaliva), value(eDBNahrada)));
}

void TfrmEBrigadyPridaj::eDBPopisEnter() {
  // Proposes a description only in add mode, only while the description is blank and only when a
  // type is chosen; edits and typed text are left alone.
  if (dlg.Mode() != TDialogMode::Add || !eDBPopis->currentText().trimmed().isEmpty() || eDBTypyBrigad->IsTextEmpty())
    return;
  // The type's text is cut to 50 characters, the same 50 the description combo is set up with.
  eDBPopis->ProposeText(eDBTypyBrigad->currentText().left(50));
}
