/*
 * Add/edit dialog of one E_POSTA row. A mail item names either a member or a partner: choosing one
 * hides the other's combo, label and button, and Contact saves the chosen one's row text as
 * NAZOV_UPLNY. In add mode FormShow proposes the next number of the year. Before saving,
 * CheckNumber refuses a number another row of that year already holds and puts the next one in its
 * place.
 */
#include "registers/members/fEPostaPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "core/DateTime.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/ToolBar.h"
#include "platform/MessageDialogs.h"
#include "registers/common/DialogQueries.h"
#include "registers/common/RegisterLayout.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/MemberRows.h"
#include "registers/members/fEPosta.h"
#include <QtWidgets/QLabel>
#include <tuple>

namespace {
// Returns the combo and hands back its label and picker button through the references, so the
// change handlers can later hide all three together.
TIBComboBox* AddContact(TRegisterLayout& controls, QLabel*& label, const QString& caption, const QString& name,
                        TSpeedButton*& button, TFormName formName) {
  label = controls.Label(caption);
  return AddPickerCombo(controls, name, button, formName);
}
} // namespace

TfrmEPostaPridaj::TfrmEPostaPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  eDBCislo = AddAmount(controls, QStringLiteral("Por. číslo:"), QStringLiteral("eDBCislo"), 0, 9);
  eDBCislo->SetColor(clYellow);
  controls.Label(QStringLiteral("Druh pošty:"));
  eDBDruh = controls.Add<TIBComboBox>(QStringLiteral("eDBDruh"));
  SetupKindCombo(*eDBDruh);
  controls.Label(QStringLiteral("Dátum:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  // The currency follows the amount on its row.
  controls.Label(QStringLiteral("Poštovné:"));
  std::tie(eDBPostovne, MenaLB) =
      controls.AddPair<TIBCurrencyEdit, QLabel>(QStringLiteral("eDBPostovne"), 0, QStringLiteral("MenaLB"));
  eDBPostovne->SetDecimals(2);
  eDBPostovne->SetMaxLength(14);
  eDBPostovne->SetMoneyColor(true);
  MenaLB->setText(LocaleCurrencyText());
  eDBClen = AddContact(controls, lblClen, QStringLiteral("Člen:"), QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
  SetupMemberEntry(*eDBClen);
  eDBPartneri = AddContact(controls, lblPartneri, QStringLiteral("Partner:"), QStringLiteral("eDBPartneri"),
                           btnPartneri, "TfrmCPartneri");
  SetupPartnerCombo(*eDBPartneri);
  for (TIBComboBox* combo : {eDBClen, eDBPartneri}) {
    // The same handler serves both change and enter, so visibility is also set again whenever
    // focus enters the combo.
    auto handler = combo == eDBClen ? &TfrmEPostaPridaj::eDBClenChange : &TfrmEPostaPridaj::eDBPartneriChange;
    connect(combo, &TIBComboBox::OnChange, this, handler);
    connect(combo, &TIBComboBox::OnEnter, this, handler);
  }
  eDBVec = AddText(controls, QStringLiteral("Vec, obsah:"), QStringLiteral("eDBVec"), 75);
  eDBZnacka = AddText(controls, QStringLiteral("Značka:"), QStringLiteral("eDBZnacka"), 75);
  eDBPrilohy = AddText(controls, QStringLiteral("Prílohy:"), QStringLiteral("eDBPrilohy"), 75);
  controls.Label(QStringLiteral(" Pridelené: Dátum:"));
  eDBPrideleneDatum = controls.Add<TIBDate>(QStringLiteral("eDBPrideleneDatum"));
  controls.Label(QStringLiteral("Komu:"));
  eDBPrideleneKomu = controls.Add<TIBComboBox>(QStringLiteral("eDBPrideleneKomu"));
  SetupTextCombo(*eDBPrideleneKomu, MailAssignees(), 75, 0);
  controls.Label(QStringLiteral(" Vybavené: Dátum:"));
  eDBVybaveneDatum = controls.Add<TIBDate>(QStringLiteral("eDBVybaveneDatum"));
  eDBVybaveneSposob = AddText(controls, QStringLiteral("Spôsob:"), QStringLiteral("eDBVybaveneSposob"), 75);
  eDBPoznamka = AddNoteMemo(controls);

  dlg.AddCaption = QStringLiteral("Pridanie pošty do evidencie");
  dlg.EditCaption = QStringLiteral("Oprava pošty do evidencie");
  dlg.Table = QStringLiteral("E_POSTA");
  dlg.PerYear = true;
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Default([] { return DateTime::Today(); });
  dlg.Field(QStringLiteral("DRUH"), eDBDruh).Required();
  // The number is optional; a value of 0 skips the duplicate check in CheckNumber.
  dlg.Field(QStringLiteral("CISLO"), eDBCislo);
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen);
  dlg.Field(QStringLiteral("C_PARTNERI"), eDBPartneri);
  dlg.Field(QStringLiteral("VEC"), eDBVec).Required();
  dlg.Field(QStringLiteral("ZNACKA"), eDBZnacka);
  dlg.Field(QStringLiteral("PRILOHY"), eDBPrilohy);
  dlg.Field(QStringLiteral("PRIDELENE_DATUM"), eDBPrideleneDatum);
  dlg.Field(QStringLiteral("PRIDELENE_KOMU"), eDBPrideleneKomu);
  dlg.Field(QStringLiteral("VYBAVENE_DATUM"), eDBVybaveneDatum);
  dlg.Field(QStringLiteral("VYBAVENE_SPOSOB"), eDBVybaveneSposob);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  dlg.Field(QStringLiteral("POSTOVNE"), eDBPostovne);
  // No control backs this column; its value is taken from Contact when saving.
  dlg.Field(QStringLiteral("NAZOV_UPLNY")).WrittenOnly().Saves([this] { return Contact(); });
  // After a clear, the kind combo moves to its first entry and the currency label is set again.
  dlg.AfterClear = [this] {
    eDBDruh->FindFirst();
    MenaLB->setText(LocaleCurrencyText());
  };
  dlg.CheckEntries = [this] { return CheckNumber(); };
  dlg.FormCreate(controls.Widget(), QSize(716, 489));
}

TfrmEPostaPridaj::~TfrmEPostaPridaj() = default;

void TfrmEPostaPridaj::FormShow() {
  dlg.FormShow();
  // One number series per year for every kind, proposed once: a number the
  // user types stays as typed.
  if (dlg.Mode() == TDialogMode::Add) eDBCislo->SetValue(NextNumber());
}

// Runs NextMailNumberSql for the dialog's year; when it yields no value, the series starts at 1.
int TfrmEPostaPridaj::NextNumber() {
  const std::optional<qint64> next = SelectNumber(dlg, NextMailNumberSql(), {{QStringLiteral("ROK"), int(dlg.Rok)}});
  return next ? int(*next) : 1;
}

// True for 0 (no number) or for a number no other row of the year holds; false when the count
// fails or the number is taken.
bool TfrmEPostaPridaj::CheckNumber() {
  const int number = int(eDBCislo->Value());
  if (number == 0) return true;
  const std::optional<qint64> taken = CountOtherRows(
      dlg, QStringLiteral("e_posta"), {{QStringLiteral("rok"), int(dlg.Rok)}, {QStringLiteral("cislo"), number}});
  // An empty result means the count could not be read; the save is refused without a message of
  // its own here.
  if (!taken) return false;
  if (*taken == 0) return true;
  // Another workstation saved this number meanwhile (or it was typed twice).
  const int next = NextNumber();
  MessageDlg(
      QStringLiteral("Pošta s číslom %1 už v evidencii je. Navrhnuté je ďalšie voľné číslo %2.").arg(number).arg(next),
      TMsgDlgType::Warning, mbOK, mrOk);
  eDBCislo->SetValue(next);
  eDBCislo->setFocus();
  return false;
}

void TfrmEPostaPridaj::eDBClenChange() {
  // A null key means no member is chosen, so the partner row shows; picking a member hides it.
  const bool none = KeyParam(*eDBClen).isNull();
  for (QWidget* w :
       {static_cast<QWidget*>(eDBPartneri), static_cast<QWidget*>(lblPartneri), static_cast<QWidget*>(btnPartneri)})
    w->setVisible(none);
}

void TfrmEPostaPridaj::eDBPartneriChange() {
  // The mirror of eDBClenChange: picking a partner hides the member combo, its label and its
  // button.
  const bool none = KeyParam(*eDBPartneri).isNull();
  for (QWidget* w : {static_cast<QWidget*>(eDBClen), static_cast<QWidget*>(lblClen), static_cast<QWidget*>(btnClen)})
    w->setVisible(none);
}

// The member is tried first, so if both keys are set the member's text is saved; with neither set
// an empty string is saved.
QString TfrmEPostaPridaj::Contact() const {
  if (!KeyParam(*eDBClen).isNull()) return eDBClen->RowText();
  if (!KeyParam(*eDBPartneri).isNull()) return eDBPartneri->RowText();
  return QString();
}
