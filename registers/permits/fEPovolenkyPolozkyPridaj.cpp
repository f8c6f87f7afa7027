/*
 * Adds or corrects one item of a permit payment, a row of E_POVOLENKY2 tied to the E_POVOLENKY
 * payment whose key the caller puts in EPovolenky. Choosing an item in the combo fills the price
 * and the JUX levy from the item's key values, and shows the extra-text field when its fourth key
 * value is 1. The ZO share is recomputed from price and levy on every change of either. Once the
 * dialog has written the row, WriteItemRows adds the stock-issue and cash-income rows for it
 * through the same query and restamps the payment's rows. After a saved add, the chosen document
 * kind is remembered.
 */
#include "registers/permits/fEPovolenkyPolozkyPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "core/DataSet.h"
#include "db/IBQuery.h"
#include "forms/ToolBar.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/permits/PermitEntries.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/PermitRows.h"
#include <QtWidgets/QLabel>

TfrmEPovolenkyPolozkyPridaj::TfrmEPovolenkyPolozkyPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  controls.Label(QStringLiteral("Platba:"));
  // btnCeniny is filled by AddPickerCombo as the combo's picker button.
  eDBCeniny = AddPickerCombo(controls, QStringLiteral("eDBCeniny"), btnCeniny, "TfrmCCeniny");
  SetupSoldItemCombo(*eDBCeniny);
  eDBCena = AddPermitAmount(controls, " Cena položky:\nPredajná cena:", "eDBCena");
  eDBOdvodJUX = AddPermitAmount(controls, "Odvod JUX:", "eDBOdvodJUX");
  eZO = AddPermitAmount(controls, "ZO:", "eZO");
  // ZO is derived by eDBCenaChange, so it can be neither typed into nor tabbed to.
  eZO->SetReadOnly(true);
  eZO->setFocusPolicy(Qt::NoFocus);
  lblDoplnkovyUdaj = controls.Label(QStringLiteral("Doplnkový údaj:"));
  eDBDoplnkovyUdaj = controls.Add<TIBEdit>(QStringLiteral("eDBDoplnkovyUdaj"), 50);
  // kind_ owns the document-kind combo and button; the two members below only alias them.
  kind_ = std::make_unique<TPermitDocumentKind>(controls, dlg, "Druh dokladu:");
  eDBDruhDokladu = kind_->Combo;
  btnDruhDokladu = kind_->Button;

  dlg.AddCaption = QStringLiteral("Pridanie položky platby");
  dlg.EditCaption = QStringLiteral("Oprava položky platby");
  dlg.Table = QStringLiteral("E_POVOLENKY2");
  dlg.PerYear = true;
  dlg.LoadSql = PaymentItemLoadSql();
  // On load the combo finds the stored key, and the extra-text field follows the loaded item's
  // fourth key value, as it does when an item is chosen.
  dlg.Field(QStringLiteral("C_CENINY"), eDBCeniny).Required().Loads([this](const TField& f) {
    eDBCeniny->FindIt(f.AsVariant());
    ShowExtraText(eDBCeniny->GetKeyValue4().toInt() == 1);
  });
  dlg.Field(QStringLiteral("CENA"), eDBCena);
  dlg.Field(QStringLiteral("ODVOD_JUX"), eDBOdvodJUX);
  // Written only while the item asks for it.
  dlg.Field(QStringLiteral("DOPLNKOVY_UDAJ"), eDBDoplnkovyUdaj).Saves([this] {
    // isVisibleTo(this) asks whether the field would show with the dialog, so the rule holds even
    // while the dialog itself is hidden.
    return eDBDoplnkovyUdaj->isVisibleTo(this) ? eDBDoplnkovyUdaj->text() : QString();
  });
  // TYP_PLATBY has no control: it is taken from the chosen item's fifth key value at each save.
  dlg.Field(QStringLiteral("TYP_PLATBY")).WrittenOnly().Saves([this] { return eDBCeniny->GetKeyValue5(); });
  dlg.Field(QStringLiteral("E_POVOLENKY"))
      .WrittenOnly()
      .InsertOnly()
      .OwnerIn(QStringLiteral("E_POVOLENKY"))
      .Saves([this] { return EPovolenky; });
  // The type is set to 0 on insert only, and is never loaded.
  dlg.Field(QStringLiteral("TYP_POVOLENKY")).WrittenOnly().InsertOnly().Saves([] { return 0; });
  // The kind is shown but not saved by the dialog; it reaches the written rows through kind_ in
  // WriteItemRows.
  dlg.Field(QStringLiteral("DRUH_DOKLADU"), eDBDruhDokladu).ShownOnly().Loads([this](const TField& f) {
    kind_->Load(f.AsVariant());
  });
  dlg.AfterClear = [this] { ClearAll(); };
  dlg.RowWritten = [this](TIBQuery& q, int key) { WriteItemRows(q, key); };
  dlg.FormCreate(controls.Widget(), QSize(520, 200));

  connect(eDBCeniny, &TIBComboBox::OnExit, this, &TfrmEPovolenkyPolozkyPridaj::eDBCeninyExit);
  for (TIBCurrencyEdit* edit : {eDBCena, eDBOdvodJUX})
    connect(edit, &QLineEdit::textChanged, this, &TfrmEPovolenkyPolozkyPridaj::eDBCenaChange);
}

TfrmEPovolenkyPolozkyPridaj::~TfrmEPovolenkyPolozkyPridaj() = default;

void TfrmEPovolenkyPolozkyPridaj::ClearAll() {
  // Each clear limits the item combo to the dialog's year again.
  LimitToYear(*eDBCeniny, dlg.Rok);
  ShowExtraText(false);
  kind_->Clear();
  // This resets ZO from the cleared amounts.
  eDBCenaChange();
}

void TfrmEPovolenkyPolozkyPridaj::ShowExtraText(bool shown) {
  lblDoplnkovyUdaj->setVisible(shown);
  eDBDoplnkovyUdaj->setVisible(shown);
}

void TfrmEPovolenkyPolozkyPridaj::eDBCeninyExit() {
  // Passing the combo without another choice keeps a typed price.
  if (eDBCeniny->GetKeyValue() == eDBCeniny->EntryKeyValue()) return;
  // The price comes from key value 2 and the levy from key value 3; a null value gives 0.
  eDBCena->SetValue(eDBCeniny->GetKeyValue2().toDouble());
  eDBOdvodJUX->SetValue(eDBCeniny->GetKeyValue3().toDouble());
  ShowExtraText(eDBCeniny->GetKeyValue4().toInt() == 1);
}

void TfrmEPovolenkyPolozkyPridaj::eDBCenaChange() { eZO->SetValue(PermitShare(*eDBCena, *eDBOdvodJUX)); }

void TfrmEPovolenkyPolozkyPridaj::WriteItemRows(TIBQuery& q, int key) {
  TPermitItemRows item;
  item.Item = key;
  item.Payment = EPovolenky;
  item.Rok = dlg.Rok;
  item.Ceniny = eDBCeniny->GetKeyValue();
  item.Cena = PermitAmount(*eDBCena);
  item.OdvodJux = PermitAmount(*eDBOdvodJUX);
  // Same rule as the DOPLNKOVY_UDAJ save, so that hidden text never reaches the stock or cash
  // rows.
  item.Poznamka = eDBDoplnkovyUdaj->isVisibleTo(this) ? eDBDoplnkovyUdaj->text() : QString();
  item.Popis = eDBCeniny->RowText();
  item.DruhDokladu = kind_->Skratka();
  item.TypDokladu = kind_->Typ();
  // These run after the item row is written, so key is the saved item's key.
  WritePermitStockIssue(q, item);
  WritePermitCashIncome(q, item);
  StampPaymentRows(q, EPovolenky);
}

void TfrmEPovolenkyPolozkyPridaj::FormClose(TCloseAction& action) {
  TDialogForm::FormClose(action);
  // Only a saved add remembers the kind; edits and cancelled adds leave the remembered kind as it
  // was.
  if (dlg.Mode() == TDialogMode::Add && dlg.Saved()) kind_->Remember();
}
