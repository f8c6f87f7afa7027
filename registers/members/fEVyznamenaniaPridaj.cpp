/*
 * Builds the dialog that adds or corrects one award record. The controls are laid out in order,
 * and each is bound by dlg.Field to a column of E_VYZNAMENANIA: the member and the name are
 * required, and the year defaults to the year before the current one. CheckEntries adds a year
 * check that these bindings do not cover. FormCreate then builds the dialog from the laid-out
 * widget.
 */
#include "registers/members/fEVyznamenaniaPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBMemo.h"
#include "controls/KitMessages.h"
#include "core/DateTime.h"
#include "forms/ToolBar.h"
#include "registers/common/RegisterLayout.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberRecordsSupport.h"
#include "util/RtDateUtils.h"

TfrmEVyznamenaniaPridaj::TfrmEVyznamenaniaPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  controls.Label(QStringLiteral("Člen:"));
  // The member combo gets the picker button btnClen and is tied to the form name TfrmCClenov.
  eDBClen = AddPickerCombo(controls, QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
  SetupMemberEntry(*eDBClen);
  controls.Label(QStringLiteral("Názov:"));
  eDBNazov = controls.Add<TIBComboBox>(QStringLiteral("eDBNazov"));
  SetupTextCombo(*eDBNazov, AwardNames(), 50, 0);
  controls.Label(QStringLiteral("Rok:"));
  eDBRok = controls.Add<TIBCurrencyEdit>(QStringLiteral("eDBRok"));
  // No decimals and at most four characters keep the year a whole number of up to four digits.
  // Zero and negatives are refused by the edit itself, yet a blank still reads as 0, hence the
  // check below.
  eDBRok->SetDecimals(0);
  eDBRok->SetMaxLength(4);
  eDBRok->SetAllowZero(false);
  eDBRok->SetAllowNegative(false);
  eDBPoznamka = AddNoteMemo(controls);

  dlg.AddCaption = QStringLiteral("Pridanie vyznamenania");
  dlg.EditCaption = QStringLiteral("Oprava vyznamenania");
  dlg.Table = QStringLiteral("E_VYZNAMENANIA");
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen).Required();
  dlg.Field(QStringLiteral("NAZOV"), eDBNazov).Required();
  // The default is a lambda, so the year is worked out when the default is applied, not once at
  // construction. A record added in year Y gets Y - 1.
  dlg.Field(QStringLiteral("ROK_VYZNAMENANIA"), eDBRok).Default([] { return YearOfDate(DateTime::Now()) - 1; });
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  // The edit lets a blank field pass as 0; an award still needs its year.
  dlg.CheckEntries = [this] {
    // The value is truncated to int, so only an exact 0 (blank or zero) fails the check.
    if (int(eDBRok->Value()) != 0) return true;
    ShowKitNumberedError(1043);
    // Focus goes back to the year field after the message. Returning false then rejects the
    // entries.
    eDBRok->setFocus();
    return false;
  };
  dlg.FormCreate(controls.Widget(), QSize(685, 213));
}

TfrmEVyznamenaniaPridaj::~TfrmEVyznamenaniaPridaj() = default;
