/*
 * Lists the year's payments for basic permits from e_povolenky, with search, print, the add/edit
 * dialog TfrmEPovolenkyPridaj, and a filter by member, date range and number range. The
 * constructor builds the filter panel before FormCreate. The list's Filter hook turns the panel's
 * values into query clauses each time the list is filtered. Printing first stores the grid's
 * selection under a set tag and then prints the receipts of that set.
 */
#include "registers/permits/fEPovolenky.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "registers/common/PermitReceipts.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/SelectionSets.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fEPovolenkyPridaj.h"

namespace {
// Name of the selection set that printing fills through TempSpracujStoreGrid.
const QString kBasicPaymentsTag = QStringLiteral("FB1E244F-A9DE-4FD8");
} // namespace

TfrmEPovolenky::TfrmEPovolenky(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("e_povolenky");
  list.Statement = BasePaymentsList(list.Rok);
  list.Filter = [this](TListQuery& q) { AddFilterClauses(q); };
  list.CreateDialog = [this] { return std::make_unique<TfrmEPovolenkyPridaj>(this); };
  list.Print = [this] { btnTlacClick(); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"CISLO", "Číslo", 60, true},
                                                                {"DATUM", "Dátum", 75, true},
                                                                {"CLEN", "Člen", 330, true},
                                                                {"SPOLU", "Spolu", 90, true}});
  columns[3]->DisplayFormat = QStringLiteral("#,##0.00");
  BuildFilter();
  list.FormCreate(QStringLiteral("Platby za základné povolenky - rok %d"), QSize(620, 420));
}

TfrmEPovolenky::~TfrmEPovolenky() = default;

void TfrmEPovolenky::BuildFilter() {
  QWidget& panel = *list.pnlFilter;
  eClen = AddFilterCombo(panel, QStringLiteral("Člen ZO:"), QStringLiteral("eClen"), nullptr, "TfrmCClenov");
  SetupMemberCombo(*eClen);
  eDatumOd = new TIBDate(&panel);
  eDatumOd->setObjectName(QStringLiteral("eDatumOd"));
  AddFilterControl(panel, QStringLiteral("Dátum od:"), eDatumOd);
  eDatumDo = new TIBDate(&panel);
  eDatumDo->setObjectName(QStringLiteral("eDatumDo"));
  AddFilterControl(panel, QStringLiteral("do:"), eDatumDo);
  // The two number bounds are built alike: whole numbers of at most 10 characters.
  for (auto [edit, name, caption] :
       {std::tuple{&eCisloOd, "eCisloOd", "Číslo od:"}, std::tuple{&eCisloDo, "eCisloDo", "do:"}}) {
    *edit = new TIBCurrencyEdit(&panel);
    (*edit)->setObjectName(QString::fromLatin1(name));
    (*edit)->SetDecimals(0);
    (*edit)->SetMaxLength(10);
    // The captions are UTF-8 literals, hence fromUtf8, while the object names are read as Latin-1.
    AddFilterControl(panel, QString::fromUtf8(caption), *edit);
  }
}

void TfrmEPovolenky::AddFilterClauses(TListQuery& q) const {
  // Each range pairs its from and to control, and ChosenKey supplies the chosen member.
  FilterBasePayments(q, {DateRange(*eDatumOd, *eDatumDo), NumberRange(*eCisloOd, *eCisloDo), ChosenKey(*eClen)});
}

void TfrmEPovolenky::btnTlacClick() {
  // A selection that could not be stored prints nothing: the set holds the earlier one.
  if (TempSpracujStoreGrid(*list.gr1, kBasicPaymentsTag, false)) PrintBasicPermitPayment();
}
