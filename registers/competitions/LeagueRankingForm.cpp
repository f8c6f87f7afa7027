/*
 * Asks for one league before printing its ranking for the form's year. The constructor builds the
 * dialog: a required league combo with a picker over the leagues list, OK and a cancel that skips
 * the checks, and a placement remembered in the registry. FormShow puts the focus on the combo,
 * and btnZapisClick prints only once the required input is filled.
 */
#include "registers/competitions/LeagueRankingForm.h"
#include "controls/IBComboBox.h"
#include "controls/UxPlacemnt.h"
#include "registers/common/DialogField.h"
#include "registers/common/DialogInputs.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/competitions/CompetitionLookups.h"
#include <QtWidgets/QVBoxLayout>

TLeagueRankingForm::TLeagueRankingForm(QWidget* owner, quint16 rok, const QString& caption)
    : TPrintParametersForm(owner), Rok(rok) {
  SetCaption(caption);
  TRegisterLayout controls(*this);
  controls.Label(QStringLiteral("Súťaž:"));
  eDBLiga = AddPickerCombo(controls, QStringLiteral("eDBLiga"), btnLiga, "TfrmCLig");
  SetupLeagueCombo(*eDBLiga);
  eDBLiga->SetRequired(true);
  // The dialog starts with no league chosen, so the required check stops an OK until one is
  // picked.
  eDBLiga->ClearValue();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(controls.Widget());
  const TButtons buttons =
      AddButtons(*layout, {.CancelCaption = QStringLiteral("&Netlač"), .CancelSkipsTheChecks = true});
  btnZapis = buttons.Ok;
  btnNezapis = buttons.Cancel;
  fp = new TUxFormPlacement(this);
  fp->setObjectName(QStringLiteral("fp"));
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(sizeHint().expandedTo(QSize(420, 80)));
}

TLeagueRankingForm::~TLeagueRankingForm() = default;

void TLeagueRankingForm::FormShow() { eDBLiga->setFocus(Qt::TabFocusReason); }

void TLeagueRankingForm::btnZapisClick() {
  // A true result ends the click here, so the dialog stays open and nothing prints.
  if (CheckRequiredInputs(*this)) return;
  // The chosen league's key, as an int, picks what Print builds, and PrintRegister is given the
  // form's year with it.
  PrintRegister(Print(KeyParam(*eDBLiga).toInt()), Rok);
  SetModalResult(mrOk);
}
