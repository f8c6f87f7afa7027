/*
 * Adds or edits an invoice or delivery note of one type range together with its items. The dialog
 * pattern binds the header, the partner block and the texts to E_FAKTURY columns. A placeholder
 * row created at show gives the items grid an owner key from the start. The partner's identity
 * goes to the columns of its side (DOD_ for received documents, ODB_ for issued ones). Our own
 * identity, kept in NasaZO and edited through TfrmEFakturyNasaZO, goes to the other side's
 * columns. Leaving the kind proposes the next number, leaving the number of an issued invoice
 * copies it to the variable symbol, and leaving the partner fills its identity from C_PARTNERI.
 */
#include "registers/accounting/fEFakturyPridaj.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/StatusBar.h"
#include "controls/UxPlacemnt.h"
#include "core/DateTime.h"
#include "db/IBQuery.h"
#include "forms/ToolBar.h"
#include "platform/MessageDialogs.h"
#include "registers/accounting/AccountingLookups.h"
#include "registers/accounting/AccountingQueries.h"
#include "registers/accounting/fEFakturyPolozkyPridaj.h"
#include "registers/common/DialogQueries.h"
#include "registers/common/ListPattern.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "util/MoneyArithmetic.h"
#include "util/MoneyFormat.h"
#include "util/RtStrUtils.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace {
struct TInvoiceCaptions {
  int typOd;
  const char *add, *edit;
};
// Each entry covers its typOd and the eight types after it, and DeclareFields picks the entry that
// holds TypOd.
constexpr TInvoiceCaptions kInvoiceCaptions[] = {
    {11, "Pridanie vystavenej faktúry", "Oprava vystavenej faktúry"},
    {21, "Pridanie prijatej faktúry", "Oprava prijatej faktúry"},
    {31, "Pridanie prijatého dodacieho listu", "Oprava prijatého dodacieho listu"},
    {41, "Pridanie vystaveného dodacieho listu", "Oprava vystaveného dodacieho listu"},
};

TIBMemo* AddTextBox(QWidget& parent, QBoxLayout& row, const QString& caption, const QString& name) {
  auto* box = new QGroupBox(caption, &parent);
  auto* memo = new TIBMemo(box);
  memo->setObjectName(name);
  // With an Ignored vertical policy, the texts take the height their row is given instead of
  // asking for more. Stretch 1 gives the three boxes equal widths.
  memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  (new QVBoxLayout(box))->addWidget(memo);
  row.addWidget(box, 1);
  return memo;
}
} // namespace

TfrmEFakturyPridaj::TfrmEFakturyPridaj(QWidget* owner, int typOd, int typDo)
    : TDialogForm(owner), TypOd(typOd), TypDo(typDo) {
  // The items grid creates a fresh item dialog for each add or edit and hands it the invoice's key
  // through Faktura, which the item dialog saves as E_FAKTURY.
  items_ = std::make_unique<TChildGrid>(
      childOwner_, QStringLiteral("e_faktury_polozky"), InvoiceItemsList(),
      [] { return std::make_unique<TfrmEFakturyPolozkyPridaj>(); },
      [](TForm& dialog, int faktura) { dynamic_cast<TfrmEFakturyPolozkyPridaj&>(dialog).Faktura = faktura; });
  // items is a plain view of items_, which owns the grid.
  items = items_.get();

  // Header beside the partner, the items below, the texts at the bottom:
  // the reading order, which is also the tab order.
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  column->addLayout(head);
  head->addWidget(BuildHeader(*body), 1);
  head->addWidget(BuildPartner(*body), 1);
  QGroupBox* itemsBox = items_->Build(*body, QStringLiteral(" &Položky dokladu: "), QStringLiteral("gbxPolozky"),
                                      QStringLiteral("tb1"), QStringLiteral("2"));
  sb = items_->AddStatusBar(QStringLiteral("sb"), sbPanels);
  column->addWidget(itemsBox, 1);
  column->addWidget(BuildTexts(*body));
  const QList<TQPLColumn*> shown = AddListColumns(*items_->grid, {{"NAZOV", "Názov položky", 300},
                                                                  {"MJ_ZAKLAD", "Jed. cena bez DPH", 110},
                                                                  {"MNOZSTVO", "Množstvo", 80},
                                                                  {"MJ", "", 45},
                                                                  {"ZAKLAD", "Spolu bez DPH", 110},
                                                                  {"DPH", "Spolu DPH", 100}});
  // The indexes follow the columns above: 1, 4 and 5 are the unit price and the line totals, and 2
  // is the quantity, shown with three decimals.
  for (int i : {1, 4, 5})
    shown[i]->DisplayFormat = QStringLiteral("#,##0.00");
  shown[2]->DisplayFormat = QStringLiteral(",0.000");
  TDbGridQPL* grid = items_->grid;
  grid->SetActiveTitleIndex(0);
  grid->Loaded();
  // This leaves room for at least four item rows, the header and the frame on both sides.
  grid->setMinimumHeight(4 * grid->verticalHeader()->defaultSectionSize() +
                         grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth());
  // The status bar totals are counted again each time the items are opened.
  items_->AfterOpen = [this] { ShowItemTotals(); };

  DeclareFields();
  dlg.FormCreate(body, QSize(900, 700));
  connect(eDBDruhDokladu, &TIBComboBox::OnExit, this, &TfrmEFakturyPridaj::eDBDruhDokladuExit);
  // Keeping the number as it was on entry lets eDBP1Exit tell a typed change from no change.
  connect(eDBP1, &TIBCurrencyEdit::OnEnter, this, [this] { numberOnEntry_ = AmountOf(*eDBP1); });
  connect(eDBP1, &TIBCurrencyEdit::OnExit, this, &TfrmEFakturyPridaj::eDBP1Exit);
  connect(eDBPartneri, &TIBComboBox::OnExit, this, &TfrmEFakturyPridaj::eDBPartneriExit);
  connect(btnUdajeZO, &QPushButton::clicked, this, &TfrmEFakturyPridaj::btnUdajeZOClick);
}

TfrmEFakturyPridaj::~TfrmEFakturyPridaj() = default;

QWidget* TfrmEFakturyPridaj::BuildHeader(QWidget& parent) {
  TRegisterLayout controls(parent);
  controls.Label(QStringLiteral("Druh dokladu:"));
  eDBDruhDokladu = AddPickerCombo(controls, QStringLiteral("eDBDruhDokladu"), btnDruhDokladu, "TfrmCDruhyDokladov");
  SetupDocumentKindCombo(*eDBDruhDokladu);
  eDBP1 = AddAmount(controls, QStringLiteral("Číslo dokladu:"), QStringLiteral("eDBP1"), 0, 10);
  // Document numbers must be positive, so zero and negatives are refused.
  eDBP1->SetAllowZero(false);
  eDBP1->SetAllowNegative(false);
  lDBDatum = controls.Label(QStringLiteral("Dátum vystavenia:"));
  lDBDatum->setObjectName(QStringLiteral("lDBDatum"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Dátum splatnosti:"));
  eDBDatumSplatnosti = controls.Add<TIBDate>(QStringLiteral("eDBDatumSplatnosti"));
  eDBVariabilnySymbol =
      AddDigits(controls, QStringLiteral("Variabilný symbol:"), QStringLiteral("eDBVariabilnySymbol"), 10);
  eDBSpecifickySymbol =
      AddDigits(controls, QStringLiteral("Špecifický symbol:"), QStringLiteral("eDBSpecifickySymbol"), 10);
  eDBKonstatnySymbol =
      AddDigits(controls, QStringLiteral("Konštantný symbol:"), QStringLiteral("eDBKonstatnySymbol"), 4);
  controls.Label(QStringLiteral("Forma úhrady:"));
  eDBFormaUhrady = controls.Add<TIBComboBox>(QStringLiteral("eDBFormaUhrady"));
  SetupTextCombo(*eDBFormaUhrady, PaymentForms(), 15, 0);
  return controls.Widget();
}

QWidget* TfrmEFakturyPridaj::BuildPartner(QWidget& parent) {
  auto* box = new QGroupBox(QStringLiteral(" Identifikačné údaje partnera: "), &parent);
  box->setObjectName(QStringLiteral("gbxPartner"));
  TRegisterLayout controls(*box);
  controls.Label(QStringLiteral("Partner:"));
  eDBPartneri = AddPickerCombo(controls, QStringLiteral("eDBPartneri"), btnPartneri, "TfrmCPartneri");
  SetupPartnerCombo(*eDBPartneri);
  AddIdentityRows(controls, partner);
  (new QVBoxLayout(box))->addWidget(controls.Widget());
  return box;
}

QWidget* TfrmEFakturyPridaj::BuildTexts(QWidget& parent) {
  auto* texts = new QWidget(&parent);
  auto* row = new QHBoxLayout(texts);
  row->setContentsMargins(0, 0, 0, 0);
  eDBText1 = AddTextBox(*texts, *row, QStringLiteral(" Úvodný text dokladu: "), QStringLiteral("eDBText1"));
  eDBText2 = AddTextBox(*texts, *row, QStringLiteral(" Záverečný text dokladu: "), QStringLiteral("eDBText2"));
  eDBPoznamka = AddTextBox(*texts, *row, QStringLiteral(" Poznámka:            (netlačí sa na doklade) "),
                           QStringLiteral("eDBPoznamka"));
  btnUdajeZO = new QPushButton(QStringLiteral("Údaje ZO"), texts);
  btnUdajeZO->setObjectName(QStringLiteral("btnUdajeZO"));
  // With click focus only, Tab passes the button by.
  btnUdajeZO->setFocusPolicy(Qt::ClickFocus);
  row->addWidget(btnUdajeZO, 0, Qt::AlignBottom);
  texts->setMinimumHeight(110);
  return texts;
}

void TfrmEFakturyPridaj::DeclareFields() {
  for (const TInvoiceCaptions& captions : kInvoiceCaptions)
    if (TypOd >= captions.typOd && TypOd <= captions.typOd + 8) {
      dlg.AddCaption = QString::fromUtf8(captions.add);
      dlg.EditCaption = QString::fromUtf8(captions.edit);
    }
  // Types outside 11-19 and 41-49 count as received, so their partner is the supplier.
  const bool received = !InvoicePartnerIsCustomer(TypOd);
  lDBDatum->setText(received ? QStringLiteral("Dátum prijatia:") : QStringLiteral("Dátum vystavenia:"));
  dlg.Table = QStringLiteral("E_FAKTURY");
  // The row exists from the show, so that items can be entered at once; it
  // gets its year and type at the first save and is listed from then on.
  dlg.PerYear = true;
  dlg.HasPlaceholder = true;
  // P2 and UHRADENE get 0 in the placeholder row and are written with the row; the dialog has no
  // entry for them.
  dlg.Field(QStringLiteral("P2")).ShownOnly().WrittenOnly().Placeholder(0);
  dlg.Field(QStringLiteral("UHRADENE")).ShownOnly().WrittenOnly().Placeholder(0);
  // The kind is stored by its abbreviation (key 2); its type (key 3) places the document.
  dlg.Field(QStringLiteral("DRUH_DOKLADU"), eDBDruhDokladu)
      .Required()
      .Loads([this](const TField& f) { eDBDruhDokladu->FindIt3(f.AsVariant()); })
      .Saves([this] { return eDBDruhDokladu->GetKeyValue2(); });
  dlg.Field(QStringLiteral("TYP")).WrittenOnly().Saves([this] { return eDBDruhDokladu->GetKeyValue3(); });
  dlg.Field(QStringLiteral("P1"), eDBP1).Required();
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required();
  dlg.Field(QStringLiteral("DATUM_SPLATNOSTI"), eDBDatumSplatnosti).Required();
  dlg.Field(QStringLiteral("VARIABILNY_SYMBOL"), eDBVariabilnySymbol).Required();
  dlg.Field(QStringLiteral("SPECIFICKY_SYMBOL"), eDBSpecifickySymbol);
  dlg.Field(QStringLiteral("KONSTANTNY_SYMBOL"), eDBKonstatnySymbol).Required();
  dlg.Field(QStringLiteral("FORMA_UHRADY"), eDBFormaUhrady).Required();
  dlg.Field(QStringLiteral("TEXT1"), eDBText1);
  dlg.Field(QStringLiteral("TEXT2"), eDBText2);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  // The partner's block on its side, the branch's own on the other, with no partner key.
  const QString partnerSide = received ? QStringLiteral("DOD_") : QStringLiteral("ODB_");
  const QString ownSide = received ? QStringLiteral("ODB_") : QStringLiteral("DOD_");
  dlg.Field(partnerSide + QStringLiteral("JEDIN"), eDBPartneri);
  const std::array<TIBEdit*, 11> partnerEdits = partner.All();
  // Columns and edits pair by index. For a received document, index 0 binds DOD_NAZOV to
  // partner.Nazov and index 3 binds DOD_MESTO to partner.Mesto, which are the two required ones.
  for (size_t i = 0; i < kIdentityColumns.size(); ++i) {
    TDialogField& field = dlg.Field(partnerSide + QString::fromLatin1(kIdentityColumns[i]), partnerEdits[i]);
    if (partnerEdits[i] == partner.Nazov || partnerEdits[i] == partner.Mesto) field.Required();
  }
  dlg.Field(ownSide + QStringLiteral("JEDIN")).WrittenOnly().Saves([] { return QVariant(); });
  // Our own identity has no edits here. Each column loads into and saves from the NasaZO part with
  // the same index, so index 3 maps ODB_MESTO or DOD_MESTO to NasaZO.Mesto.
  for (size_t i = 0; i < kIdentityColumns.size(); ++i)
    dlg.Field(ownSide + QString::fromLatin1(kIdentityColumns[i]))
        .Loads([this, i](const TField& f) { *NasaZO.Parts()[i] = f.AsString(); })
        .Saves([this, i] { return QVariant(*NasaZO.Parts()[i]); });
  dlg.AfterClear = [this] { ClearAll(); };
  dlg.CheckEntries = [this] { return CheckNumberFree(); };
}

bool TfrmEFakturyPridaj::CheckNumberFree() {
  // The number is compared as a whole number, within the dialog's year and the chosen kind.
  const qint64 p1 = qint64(std::trunc(AmountOf(*eDBP1)));
  const std::optional<qint64> taken = CountOtherRows(dlg, QStringLiteral("e_faktury"),
                                                     {{QStringLiteral("rok"), int(dlg.Rok)},
                                                      {QStringLiteral("druh_dokladu"), eDBDruhDokladu->GetKeyValue2()},
                                                      {QStringLiteral("p1"), p1}});
  // Without a count, the check fails as well.
  if (!taken) return false;
  if (*taken == 0) return true;
  // The database would refuse it too; the user gets to correct it here.
  MessageDlg(
      QStringLiteral("Doklad %1 číslo %2 už v evidencii je.").arg(eDBDruhDokladu->GetKeyValue2().toString()).arg(p1),
      TMsgDlgType::Warning, mbOK, mrOk);
  eDBP1->setFocus();
  return false;
}

// Each register keeps its own last kind: TypOd 21 reads and writes Druh_Dokladu_Typ21.
QString TfrmEFakturyPridaj::KindMemoryName() const { return QStringLiteral("Druh_Dokladu_Typ%1").arg(TypOd); }

void TfrmEFakturyPridaj::ClearAll() {
  // Only the kinds of the dialog's year and type range are offered.
  eDBDruhDokladu->SetSource(DocumentKinds(dlg.Rok, TypOd, TypDo));
  eDBDruhDokladu->FindIt(dlg.fp->ReadInteger(KindMemoryName(), 0));
  // If the remembered kind (0 when none was saved) is not among them, the first kind is taken.
  if (KeyParam(*eDBDruhDokladu).isNull()) eDBDruhDokladu->FindFirst();
  eDBDatum->SetDate(DateTime::Today());
  ProposeDueDate();
}

void TfrmEFakturyPridaj::ProposeDueDate() {
  const QVariant day = eDBDatum->Date();
  if (day.isNull() || !day.isValid()) return;
  // The due date is proposed as the issue date plus 14. Without a valid issue date, the due date
  // is left as it is.
  eDBDatumSplatnosti->SetDate(day.toDouble() + 14);
}

void TfrmEFakturyPridaj::FormShow() {
  // Each show takes the own identity anew: the settings' for a new invoice,
  // the invoice's own (loaded with the row) for an edit.
  if (dlg.Mode() == TDialogMode::Add) NasaZO = TNasaZO::FromOrganizacia();
  dlg.FormShow();
  // Without its row a new invoice can keep neither itself nor its items.
  if (dlg.Mode() == TDialogMode::Add && Jedin == 0) {
    // The call is queued, so the cancel happens after the show has run to its end.
    QMetaObject::invokeMethod(
        this, [this] { SetModalResult(mrCancel); }, Qt::QueuedConnection);
    return;
  }
  // Only a new invoice is numbered; an edit keeps its number.
  if (dlg.Mode() == TDialogMode::Add) PriradCisloDokladu();
  // This is recorded after the number is set, so leaving the number unchanged does not rewrite the
  // variable symbol.
  numberOnEntry_ = AmountOf(*eDBP1);
  items_->grid->DisplayGrid();
}

void TfrmEFakturyPridaj::FormClose(TCloseAction& action) {
  TDialogForm::FormClose(action);
  // The kind is remembered only from a new invoice that was saved; an edit or a cancel leaves the
  // memory as it was.
  if (dlg.Mode() == TDialogMode::Add && dlg.Saved())
    dlg.fp->WriteInteger(KindMemoryName(), KeyParam(*eDBDruhDokladu).toInt());
}

void TfrmEFakturyPridaj::PriradCisloDokladu() {
  const QVariant druh = eDBDruhDokladu->GetKeyValue2();
  // With no kind chosen there is no proposal, and a failed select also leaves the number as it is.
  if (druh.isNull() || !druh.isValid()) return;
  const std::optional<qint64> p1 =
      SelectNumber(dlg, NextInvoiceNumberSql(), {{QStringLiteral("ROK"), int(dlg.Rok)}, {QStringLiteral("DD"), druh}});
  if (!p1) return;
  eDBP1->SetValue(double(*p1));
  // A proposed number is not the variable symbol; only a typed one is.
  numberOnEntry_ = double(*p1);
}

void TfrmEFakturyPridaj::eDBDruhDokladuExit() {
  // Only a kind changed since the combo was entered proposes a new number, so passing through the
  // combo keeps a typed number.
  if (KeyParam(*eDBDruhDokladu) == eDBDruhDokladu->EntryKeyValue()) return;
  PriradCisloDokladu();
}

void TfrmEFakturyPridaj::eDBP1Exit() {
  const double number = AmountOf(*eDBP1);
  // This applies only to issued invoices (types 11-19) and only to a changed number: typing 125
  // over 124 sets the variable symbol to 125.
  if (TypOd < 11 || TypOd > 19 || number == numberOnEntry_) return;
  numberOnEntry_ = number;
  eDBVariabilnySymbol->setText(QString::number(qint64(std::trunc(number))));
}

void TfrmEFakturyPridaj::eDBPartneriExit() {
  const QVariant key = KeyParam(*eDBPartneri);
  // With no partner chosen, or the same one as when the combo was entered, the typed identity is
  // left alone.
  if (key.isNull() || key == eDBPartneri->EntryKeyValue()) return;
  const std::optional<QVariantMap> row = SelectRow(dlg, PartnerIdentitySql(), {{QStringLiteral("JEDIN"), key}});
  // A failed or empty select changes nothing. Otherwise all eleven identity edits are overwritten
  // by name, even with empty values.
  if (!row || row->isEmpty()) return;
  const std::array<TIBEdit*, 11> edits = partner.All();
  for (size_t i = 0; i < kIdentityColumns.size(); ++i)
    edits[i]->setText(row->value(QString::fromLatin1(kIdentityColumns[i])).toString());
  // The partner's specific symbol becomes the invoice's specific symbol.
  eDBSpecifickySymbol->setText(row->value(QStringLiteral("UCET_SS")).toString());
}

void TfrmEFakturyPridaj::btnUdajeZOClick() {
  // Made for each use: its required edits are no part of this dialog's checks.
  TfrmEFakturyNasaZO own(this);
  own.SetEntries(NasaZO);
  // A cancel keeps the identity as it was.
  if (own.ShowModal() == mrOk) NasaZO = own.Entries();
}

void TfrmEFakturyPridaj::ShowItemTotals() {
  TIBQuery& q = *items_->query;
  // The controls are off while the cursor walks the rows, so the grid does not follow each step.
  q.DisableControls();
  // In cents: the sums of the lines as the grid shows them, as the invoice's totals are.
  qint64 zaklad = 0, dph = 0;
  const TField& lineBase = q.FieldByName(QStringLiteral("ZAKLAD"));
  const TField& lineVat = q.FieldByName(QStringLiteral("DPH"));
  for (q.First(); !q.Eof(); q.Next()) {
    zaklad += ToCents(lineBase.AsFloat());
    dph += ToCents(lineVat.AsFloat());
  }
  q.EnableControls();
  // The record count comes from the query and the totals from the loop; the panels are then
  // refitted to their texts.
  sbPanels[0]->setText(FormatIntegers(QStringLiteral("Počet záznamov: %d"), {q.RecordCount()}));
  sbPanels[1]->setText(QStringLiteral("Spolu bez DPH: ") + FormatMoney(FromCents(zaklad)));
  sbPanels[2]->setText(QStringLiteral("Spolu DPH: ") + FormatMoney(FromCents(dph)));
  sbPanels[3]->setText(QStringLiteral("Spolu s DPH: ") + FormatMoney(FromCents(zaklad + dph)));
  FitStatusBarPanels(*sb);
}
