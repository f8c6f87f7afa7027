/*
 * Builds the add-or-edit dialog for one row of E_PREDMETY. Labelled controls are stacked in a
 * register layout, and each is bound to its column through dlg.Field. The member, the lending date
 * and the name are required, and the date defaults to today. Before the dialog accepts its entries
 * it runs CheckReturn, which compares the return side with the lending side.
 */
#include "registers/members/fEPredmetyPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBMemo.h"
#include "core/DateTime.h"
#include "forms/ToolBar.h"
#include "platform/MessageDialogs.h"
#include "registers/common/RegisterLayout.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberRecordsSupport.h"
#include <cmath>

TfrmEPredmetyPridaj::TfrmEPredmetyPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  controls.Label(QStringLiteral("Člen:"));
  eDBClen = AddPickerCombo(controls, QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
  SetupMemberEntry(*eDBClen);
  controls.Label(QStringLiteral("Zapožičané:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Názov predmetu:"));
  eDBNazov = controls.Add<TIBComboBox>(QStringLiteral("eDBNazov"));
  SetupTextCombo(*eDBNazov, EntrustedItemNames(), 0, 0);
  eDBCena = AddAmount(controls, QStringLiteral("Cena predmetu:"), QStringLiteral("eDBCena"), 2, 14);
  eDBMnozstvo = AddAmount(controls, QStringLiteral("Požičané množstvo:"), QStringLiteral("eDBMnozstvo"), 2, 14);
  controls.Label(QStringLiteral("Dátum vrátenia:"));
  eDBDatumVratenia = controls.Add<TIBDate>(QStringLiteral("eDBDatumVratenia"));
  eDBMnozstvoVratene =
      AddAmount(controls, QStringLiteral("Vrátené množstvo:"), QStringLiteral("eDBMnozstvoVratene"), 2, 14);
  eDBPoznamka = AddNoteMemo(controls);

  dlg.AddCaption = QStringLiteral("Pridanie zvereného predmetu");
  dlg.EditCaption = QStringLiteral("Oprava zvereného predmetu");
  dlg.Table = QStringLiteral("E_PREDMETY");
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen).Required();
  // The default gives today's date through DateTime::Today, computed when it is asked for.
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Default([] { return DateTime::Today(); });
  dlg.Field(QStringLiteral("NAZOV"), eDBNazov).Required();
  dlg.Field(QStringLiteral("CENA"), eDBCena);
  dlg.Field(QStringLiteral("MNOZSTVO"), eDBMnozstvo);
  dlg.Field(QStringLiteral("DATUM_VRATENIA"), eDBDatumVratenia);
  dlg.Field(QStringLiteral("MNOZSTVO_VRATENE"), eDBMnozstvoVratene);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  // Whatever CheckReturn yields is what the dialog's entry check gets back.
  dlg.CheckEntries = [this] { return CheckReturn(); };
  dlg.FormCreate(controls.Widget(), QSize(729, 309));
}

TfrmEPredmetyPridaj::~TfrmEPredmetyPridaj() = default;

bool TfrmEPredmetyPridaj::CheckReturn() {
  // Each refusal warns and puts the focus on the control to correct. It yields false, so a check
  // can end with return refuse(...).
  auto refuse = [](QWidget* control, const QString& text) {
    MessageDlg(text, TMsgDlgType::Warning, mbOK, mrOk);
    control->setFocus();
    return false;
  };
  // Checked first, so a wrong quantity is reported before a wrong date: lent 2,00 and returned
  // 3,00 is refused, while equal quantities pass.
  if (eDBMnozstvoVratene->Value() > eDBMnozstvo->Value())
    return refuse(eDBMnozstvoVratene, QStringLiteral("Vrátené množstvo nemôže byť väčšie ako požičané množstvo!"));
  const QVariant lent = eDBDatum->Date(), back = eDBDatumVratenia->Date();
  // A null or zero return date means nothing is back yet and skips the test. The floor drops the
  // time of day, so a return on the lending day passes whatever its hour: 45000,2 against 45000,75
  // compares 45000 with 45000.
  if (!back.isNull() && back.toDouble() != 0 && std::floor(back.toDouble()) < std::floor(lent.toDouble()))
    return refuse(eDBDatumVratenia, QStringLiteral("Dátum vrátenia nemôže byť skôr ako dátum zapožičania!"));
  return true;
}
