/*
 * The ledger list of one year's documents, with two filter combos (type and settlement) and
 * columns for receivables (+) and liabilities (-). The combos' keys feed the list statement only
 * while the filter button is down. Otherwise the statement gets "all" for both. PickInvoice runs
 * the list modally as a picker. It preselects the type with the caller's direction, places the
 * cursor on the invoice already linked, and returns the chosen row's JEDIN.
 */
#include "registers/accounting/fESaldokonto.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "db/IBQuery.h"
#include "forms/ToolBar.h"
#include "registers/accounting/AccountingQueries.h"
#include "registers/common/DialogField.h"
#include "registers/common/RegisterControls.h"

namespace {
// The option "všetky" of either filter.
constexpr int kAll = 0;

// A combo left without a chosen key after editing is set back to the "všetky" option rather than
// staying empty.
void KeepAnOption(TIBComboBox& combo) {
  if (KeyParam(combo).isNull()) combo.FindIt(kAll);
}
} // namespace

TfrmESaldokonto::TfrmESaldokonto(QWidget* owner, quint16 rok)
    : TListForm(owner, lbSmer | lbFilter | lbHladaj | lbOznacene | lbRefresh, rok) {
  // The lambda runs at each render, so the filter state is read at refresh time, not at
  // construction. With the filter button up, both choices are kAll whatever the combos show.
  list.Statement = LedgerList(list.Rok, [this]() -> TLedgerChoice {
    if (!list.btnFilter->Down()) return {kAll, kAll};
    return {KeyParam(*eDBTyp).toInt(), KeyParam(*eDBUhrady).toInt()};
  });
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"ROK", "Rok", 40},
                                                                {"DRUH_DOKLADU", "DD", 40},
                                                                {"P1", "Číslo", 60},
                                                                {"DATUM", "Dátum", 75},
                                                                {"DATUM_SPLATNOSTI", "Splatnosť", 75},
                                                                {"VARIABILNY_SYMBOL", "Var. symbol", 90},
                                                                {"PARTNER", "Partner", 230},
                                                                {"POHLADAVKA", "+", 90},
                                                                {"ZAVAZOK", "-", 90}});
  // The indices follow the order of the column list above: 3 and 4 are DATUM and DATUM_SPLATNOSTI,
  // 7 and 8 are POHLADAVKA and ZAVAZOK. Reordering that list means moving these too.
  columns[3]->DisplayFormat = QStringLiteral("dd.mm.yyyy");
  columns[4]->DisplayFormat = QStringLiteral("dd.mm.yyyy");
  columns[7]->DisplayFormat = QStringLiteral("#,##0.00");
  columns[8]->DisplayFormat = QStringLiteral("#,##0.00");
  QWidget& panel = *list.pnlFilter;
  eDBTyp = AddFilterCombo(panel, QStringLiteral("Typ:"), QStringLiteral("eDBTyp"));
  SetupOptionCombo(*eDBTyp, QStringLiteral("saldokonto_typ"), QStringLiteral("poradie"));
  eDBUhrady = AddFilterCombo(panel, QStringLiteral("Podľa úhrady:"), QStringLiteral("eDBUhrady"));
  SetupOptionCombo(*eDBUhrady, QStringLiteral("saldokonto_uhrady"), QStringLiteral("poradie"));
  list.FormCreate(QStringLiteral("Saldokonto - rok %d"), QSize(880, 420));
  for (TIBComboBox* combo : {eDBTyp, eDBUhrady}) {
    combo->FindIt(kAll);
    // An emptied filter means all rows again.
    connect(combo, &TIBComboBox::OnExit, this, [combo] { KeepAnOption(*combo); });
  }
}

TfrmESaldokonto::~TfrmESaldokonto() = default;

std::optional<int> TfrmESaldokonto::PickInvoice(QWidget* owner, quint16 rok, int smer, const QVariant& current) {
  TfrmESaldokonto ledger(owner, rok);
  ledger.SetTag(1);
  // The caller's direction is used as the key of the type filter, so the picker opens on
  // receivables or liabilities as asked.
  ledger.eDBTyp->FindIt(smer);
  // Any sender but the button presses it: the panel shows and the list refreshes.
  ledger.list.btnFilterClick(&ledger);
  // A null or invalid key leaves the cursor where the list put it.
  if (!current.isNull() && current.isValid()) ledger.list.LocateKey(current.toInt());
  // Cancel, a closed list and an empty list all yield no choice; otherwise the current row's JEDIN
  // is returned.
  if (ledger.ShowModal() != mrOk || !ledger.list.ib1->Active() || ledger.list.ib1->IsEmpty()) return std::nullopt;
  return ledger.list.ib1->FieldByName(QStringLiteral("JEDIN")).AsInteger();
}
