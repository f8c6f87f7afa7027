/*
 * Settings dialog for the organisation's identification data and a few program-wide options, each
 * stored as a row of the settings table under a fixed key with a text and a number column. Keys()
 * pairs every key with the control that shows it. Loading in FormShow and saving in btnZapisClick
 * both walk that list, so a new setting needs a key, a control and a matching branch in Nacitaj.
 * Reads and writes go through ib1 inside ibt1, each batch as one unit of work whose database
 * errors go to HandleDatabaseError. A save that succeeds also updates the run-time records
 * Organizacia and ProgramSettings in this process.
 */
#include "app/fNNastavenia.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/AppData.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/FormActions.h"
#include "forms/FormRegistry.h"
#include "platform/MessageDialogs.h"
#include "registers/common/Lookups.h"
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// Builds a named line edit for the organisation box. digitsOnly is set for IČO, DIČ and the three
// account-number parts; the postcode, VAT number and IBAN take any characters.
TIBEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool digitsOnly) {
  auto* edit = new TIBEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMaxLength(maxLength);
  edit->SetOnlyNumbers(digitsOnly);
  return edit;
}

// Both organisation combos share this setup: they list Organisations() from the given database,
// hold at most 25 characters and show 30 rows when dropped down. They start as required, and
// RequireOrganisations relaxes that when the database has no organisation yet.
TIBComboBox* MakeOrganisationCombo(QWidget* parent, const char* name, TIBDatabase* database) {
  auto* combo = new TIBComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->SetDatabase(database);
  combo->SetSource(Organisations());
  combo->SetSAutoAppend(true);
  combo->SetDropDownCount(30);
  combo->SetSTimerInterval(500);
  combo->SetRequired(true);
  combo->SetMaxLength(25);
  return combo;
}

// NoFocus keeps the dots button out of the tab order, so tabbing goes from the combo straight to
// the next input.
QToolButton* MakeDotsButton(QWidget* parent, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(QStringLiteral("..."));
  button->setFocusPolicy(Qt::NoFocus);
  // The local-organisation list is a form of its own library; without it
  // the combo alone chooses.
  button->setVisible(FormRegistry::IsRegistered("TfrmCZO"));
  return button;
}

} // namespace

// A null database means the main connection, so callers may omit it. database_ is set in the
// initialiser list because the transaction, the query and both combos built below bind to it.
TfrmNNastavenia::TfrmNNastavenia(QWidget* owner, TIBDatabase* database)
    : TForm(owner), database_(database ? database : MainDatabase()) {
  setObjectName(QStringLiteral("frmNNastavenia"));
  SetCaption(QStringLiteral("Nastavenia programu..."));
  SetKeyPreview(true);

  // ib1 runs on ibt1, the read-committed transaction that every unit of work in this dialog wraps,
  // so loading and saving see rows that other users have committed.
  ibt1 = new TIBTransaction(database_, TIBTransactionKind::ReadCommitted, this);
  ib1 = new TIBQuery(this);
  ib1->SetDatabase(database_);
  ib1->SetTransaction(ibt1);
  // Only the window's position is kept between runs, and it is stored in the registry.
  fp = new TUxFormPlacement(this);
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);

  // The length limits below decide what the settings table receives: 5 characters for the
  // postcode, 10 for IČO and DIČ, 12 for the VAT number, and 6, 10 and 4 for the three parts of
  // the account number.
  gbOrganizacia = new QGroupBox(QStringLiteral(" Identifikačné údaje základnej organizácie: "), this);
  eDBNazov = MakeEdit(gbOrganizacia, "eDBNazov", 50, false);
  eDBNazov->SetRequired(true);
  eDBUlica = MakeEdit(gbOrganizacia, "eDBUlica", 50, false);
  eDBPSC = MakeEdit(gbOrganizacia, "eDBPSC", 5, false);
  eDBMesto = MakeEdit(gbOrganizacia, "eDBMesto", 50, false);
  eDBICO = MakeEdit(gbOrganizacia, "eDBICO", 10, true);
  eDBDIC = MakeEdit(gbOrganizacia, "eDBDIC", 10, true);
  eDBICDPH = MakeEdit(gbOrganizacia, "eDBICDPH", 12, false);
  eDBUcetPredcislie = MakeEdit(gbOrganizacia, "eDBUcetPredcislie", 6, true);
  eDBUcetCislo = MakeEdit(gbOrganizacia, "eDBUcetCislo", 10, true);
  eDBUcetKod = MakeEdit(gbOrganizacia, "eDBUcetKod", 4, true);
  eDBUcetIBAN = MakeEdit(gbOrganizacia, "eDBUcetIBAN", 50, false);

  // The grid has six columns: labels sit in column 0 and inputs span columns 1 to 5. The account
  // row gives the prefix, "-", the number, "/" and the bank code one column each, so the three
  // parts line up under the wider fields.
  auto* org = new QGridLayout(gbOrganizacia);
  auto label = [](const char* text) { return new QLabel(QString::fromUtf8(text)); };
  org->addWidget(label("Názov:"), 0, 0);
  org->addWidget(eDBNazov, 0, 1, 1, 5);
  org->addWidget(label("Ulica:"), 1, 0);
  org->addWidget(eDBUlica, 1, 1, 1, 5);
  org->addWidget(label("PSČ a mesto:"), 2, 0);
  org->addWidget(eDBPSC, 2, 1);
  org->addWidget(eDBMesto, 2, 2, 1, 4);
  org->addWidget(label("IČO:"), 3, 0);
  org->addWidget(eDBICO, 3, 1, 1, 2);
  org->addWidget(label("DIČ:"), 4, 0);
  org->addWidget(eDBDIC, 4, 1, 1, 2);
  org->addWidget(label("IČ pre DPH:"), 5, 0);
  org->addWidget(eDBICDPH, 5, 1, 1, 2);
  org->addWidget(label("Číslo účtu:"), 6, 0);
  org->addWidget(eDBUcetPredcislie, 6, 1);
  org->addWidget(label("-"), 6, 2, Qt::AlignCenter);
  org->addWidget(eDBUcetCislo, 6, 3);
  org->addWidget(label("/"), 6, 4, Qt::AlignCenter);
  org->addWidget(eDBUcetKod, 6, 5);
  org->addWidget(label("Číslo IBAN:"), 7, 0);
  org->addWidget(eDBUcetIBAN, 7, 1, 1, 5);

  // eZO and eJUX sit in the dialog itself, outside the organisation box, and both are filled from
  // the same organisation list.
  eZO = MakeOrganisationCombo(this, "eZO", database_);
  eJUX = MakeOrganisationCombo(this, "eJUX", database_);
  btnZO = MakeDotsButton(this, "btnZO");
  btnJUX = MakeDotsButton(this, "btnJUX");
  // Accepts whole hours only, at most three characters, with zero and negative values allowed.
  // btnZapisClick truncates the value to a 16-bit integer for ProgramSettings.
  eBrigadaHodiny = new TIBCurrencyEdit(this);
  eBrigadaHodiny->setObjectName(QStringLiteral("eBrigadaHodiny"));
  eBrigadaHodiny->SetDecimals(0);
  eBrigadaHodiny->SetMaxLength(3);
  eBrigadaHodiny->SetAllowZero(true);
  eBrigadaHodiny->SetAllowNegative(true);
  ePriezviskaVelkymi = new QCheckBox(this);
  ePriezviskaVelkymi->setObjectName(QStringLiteral("ePriezviskaVelkymi"));

  auto* settings = new QGridLayout;
  settings->addWidget(label("ZO JUX:"), 0, 0);
  settings->addWidget(eZO, 0, 1, 1, 2);
  settings->addWidget(btnZO, 0, 3);
  settings->addWidget(label("Rada JUX:"), 1, 0);
  settings->addWidget(eJUX, 1, 1, 1, 2);
  settings->addWidget(btnJUX, 1, 3);
  settings->addWidget(label("Odrobiť brigád:"), 2, 0);
  settings->addWidget(eBrigadaHodiny, 2, 1);
  settings->addWidget(label("počet hodín, ktoré sa vyžadujú odrobiť od člena"), 2, 2, 1, 2);
  settings->addWidget(label("Automaticky konvertovať priezviská na veľké písmená:"), 3, 0, 1, 2);
  settings->addWidget(ePriezviskaVelkymi, 3, 2);

  btnZapis = new TQPLBtn(QStringLiteral(" &OK"), this);
  btnZapis->setObjectName(QStringLiteral("btnZapis"));
  btnNezapis = new TQPLBtn(QStringLiteral("&Nezapíš"), this);
  btnNezapis->setObjectName(QStringLiteral("btnNezapis"));
  btnNezapis->SetCancel(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnZapis);
  buttons->addWidget(btnNezapis);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbOrganizacia);
  layout->addLayout(settings);
  layout->addLayout(buttons);

  // Ctrl+Enter in a combo runs the same pick as its dots button, which keeps the pick reachable
  // from the keyboard even though the button takes no focus.
  connect(btnZapis, &QPushButton::clicked, this, &TfrmNNastavenia::btnZapisClick);
  connect(btnNezapis, &QPushButton::clicked, this, &TfrmNNastavenia::btnNezapisClick);
  connect(btnZO, &QToolButton::clicked, this, &TfrmNNastavenia::btnZOClick);
  connect(btnJUX, &QToolButton::clicked, this, &TfrmNNastavenia::btnJUXClick);
  connect(eZO, &TIBComboBox::OnCtrlEnter, this, &TfrmNNastavenia::btnZOClick);
  connect(eJUX, &TIBComboBox::OnCtrlEnter, this, &TfrmNNastavenia::btnJUXClick);
  // FormCreate runs last, once every control it clears exists.
  FormCreate();
}

// The keys are already upper-case, and Nacitaj and Nastav force that as well. The generic TIBEdit
// loops pick out the eleven edits from this list. The combos, the hours edit and the check box are
// handled by type in Nacitaj and written one by one in btnZapisClick.
QList<TfrmNNastavenia::TKey> TfrmNNastavenia::Keys() const {
  return {{"ORG_NAZOV", eDBNazov},
          {"ORG_ULICA", eDBUlica},
          {"ORG_PSC", eDBPSC},
          {"ORG_MESTO", eDBMesto},
          {"ORG_ICO", eDBICO},
          {"ORG_DIC", eDBDIC},
          {"ORG_ICDPH", eDBICDPH},
          {"ORG_BANKA_PREDCISLIE", eDBUcetPredcislie},
          {"ORG_BANKA_CISLO", eDBUcetCislo},
          {"ORG_BANKA_KOD", eDBUcetKod},
          {"ORG_BANKA_IBAN", eDBUcetIBAN},
          {"ZO_JEDIN", eZO},
          {"JUX_JEDIN", eJUX},
          {"BRIGADA_PREDPISANA", eBrigadaHodiny},
          {"PRIEZVISKA_VELKYMI", ePriezviskaVelkymi}};
}

// Clears the eleven text edits and both combos. The hours edit and the check box keep their
// initial state until FormShow loads them.
void TfrmNNastavenia::FormCreate() {
  for (const TKey& key : Keys())
    if (auto* edit = qobject_cast<TIBEdit*>(key.control)) edit->clear();
  eZO->ClearValue();
  eJUX->ClearValue();
}

// Every setting is loaded in one unit of work. The combos' required flag is decided in that same
// unit, from the same transaction's view of the organisation list.
void TfrmNNastavenia::FormShow() {
  RunUnitOfWork(
      *ibt1,
      [this] {
        for (const TKey& key : Keys())
          Nacitaj(QLatin1String(key.key), key.control);
        RequireOrganisations();
      },
      HandleDatabaseError);
  eDBNazov->setFocus();
}

// With no organisation in the database yet, neither combo can hold a value, so both stop being
// required and the first save of a new database can go through with them empty. Once one
// organisation is listed, both must be chosen.
void TfrmNNastavenia::RequireOrganisations() {
  ib1->Close();
  const bool listed = AppData::AnyOrganization(*ib1);
  for (TIBComboBox* combo : {eZO, eJUX})
    combo->SetRequired(listed);
}

// Each key is read twice, once for its number column and once for its text, and the control's type
// decides which one it shows. Example: a ZO_JEDIN row with number 12.0 selects key 12 in eZO.
// PRIEZVISKA_VELKYMI checks the box only for exactly 1, so 0, 2 or Null leave it clear. A currency
// edit with no row shows 0.
void TfrmNNastavenia::Nacitaj(const QString& key, QWidget* control) {
  ib1->Close();
  // A missing row reads as empty text and Null number.
  const QVariant number = AppData::Setting(*ib1, QStringLiteral("cislo"), key.toUpper());
  const QString text = AppData::Setting(*ib1, QStringLiteral("text"), key.toUpper()).toString();
  if (auto* money = qobject_cast<TIBCurrencyEdit*>(control)) {
    money->SetValue(number.isNull() ? 0.0 : number.toDouble());
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    check->setChecked(!number.isNull() && number.toInt() == 1);
  } else if (auto* edit = qobject_cast<TIBEdit*>(control)) {
    edit->setText(text);
  } else if (auto* combo = qobject_cast<TIBComboBox*>(control)) {
    // llround turns the stored floating number into the combo's integer key, so 12.0 gives 12.
    if (number.isNull())
      combo->ClearValue();
    else
      combo->FindIt(QVariant(qint64(std::llround(number.toDouble()))));
  } else {
    // Keys() names a control this form cannot fill: the program's fault, for
    // the crash dialog, never a note to the user.
    throw std::logic_error("the settings form cannot read into " + control->objectName().toStdString());
  }
}

// Upper-cases the key as Nacitaj does, so both address the same row of the settings table. The
// text and the number are written together.
void TfrmNNastavenia::Nastav(const QString& key, const QString& text, const QVariant& number) {
  AppData::WriteSetting(*ib1, key.toUpper(), text, number);
}

// Required inputs are checked first, so an empty name or a required but empty combo stops the save
// before any write. The combo keys, the hours and the check state are captured before the unit of
// work, and the lambda uses them by reference.
void TfrmNNastavenia::btnZapisClick() {
  if (RequiredInputFailed({eDBNazov, eZO, eJUX})) return;
  const QVariant zo = eZO->GetKeyValue();
  const QVariant jux = eJUX->GetKeyValue();
  const double hours = eBrigadaHodiny->Value();
  const bool upper = ePriezviskaVelkymi->isChecked();
  const bool saved = RunUnitOfWork(
                         *ibt1,
                         [&] {
                           ib1->Close();
                           // Each edit stores its text with number 0. The four remaining settings
                           // below store only a number, with empty text.
                           for (const TKey& key : Keys())
                             if (auto* edit = qobject_cast<TIBEdit*>(key.control))
                               Nastav(QLatin1String(key.key), edit->text(), 0);
                           // No organisation chosen (none listed yet) stays Null, never key 0.
                           Nastav(QStringLiteral("ZO_JEDIN"), QString(), zo.isNull() ? QVariant() : zo.toDouble());
                           Nastav(QStringLiteral("JUX_JEDIN"), QString(), jux.isNull() ? QVariant() : jux.toDouble());
                           Nastav(QStringLiteral("BRIGADA_PREDPISANA"), QString(), hours);
                           Nastav(QStringLiteral("PRIEZVISKA_VELKYMI"), QString(), upper ? 1 : 0);
                         },
                         HandleDatabaseError)
                         .Done;
  // A refused save keeps the dialog open and the run-time records as they were.
  if (!saved) return;
  // The run-time copy is set only after the save has succeeded. It takes the edits in the same
  // order as Keys(), reading their text again.
  Organizacia = {eDBNazov->text(),     eDBUlica->text(),   eDBPSC->text(),     eDBMesto->text(),
                 eDBICO->text(),       eDBDIC->text(),     eDBICDPH->text(),   eDBUcetPredcislie->text(),
                 eDBUcetCislo->text(), eDBUcetKod->text(), eDBUcetIBAN->text()};
  ProgramSettings.ZO_JEDIN = zo;
  ProgramSettings.JUX_JEDIN = jux;
  // trunc drops any fraction before the narrowing cast, so 8.0 gives 8 and -3.0 gives -3.
  ProgramSettings.BRIGADA_PREDPISANA = qint16(std::trunc(hours));
  ProgramSettings.PRIEZVISKA_VELKYMI = upper;
  // Also where this login cannot see whether others are attached.
  if (database_->OtherAttachments().MayBeOthers())
    MessageDlg(QStringLiteral("Zmeny nastavenia programu sa prejavia u ostatných užívateľov v sieti pri opätovnom "
                              "spustení programu."),
               TMsgDlgType::Information, mbOK);
  // The dialog closes with mrOk only after the other-users notice, when one is shown, has been
  // dismissed.
  SetModalResult(mrOk);
}

// Closes without writing, so the settings table and the run-time records stay as loaded.
void TfrmNNastavenia::btnNezapisClick() { SetModalResult(mrCancel); }

void TfrmNNastavenia::btnZOClick() { PickOrganisation(btnZO, eZO); }
void TfrmNNastavenia::btnJUXClick() { PickOrganisation(btnJUX, eJUX); }

// Opens the pick through the form registered as TfrmCZO, passing the combo and the button. Both
// the dots buttons and the combos' Ctrl+Enter arrive here.
void TfrmNNastavenia::PickOrganisation(QToolButton* button, TIBComboBox* combo) {
  FormRegistry::Pick(*combo, "TfrmCZO", button);
}

// Uses the shared save/cancel key handling: the first action cancels, and the second saves through
// btnZapisClick so the required-input checks still apply.
bool TfrmNNastavenia::FormKeyDown(QKeyEvent* event) {
  return SaveCancelKeyDown(
      event, [this] { btnNezapisClick(); }, [this] { btnZapisClick(); });
}
