/*
 * Lists the invoices or delivery notes of one year and type range. The statement, the add and edit
 * dialog and the print dialog all get the form's TypOd, and the dialog also gets TypDo. The
 * caption comes from the register whose range holds TypOd.
 */
#include "registers/accounting/fEFaktury.h"
#include "controls/DbGridQPL.h"
#include "registers/accounting/AccountingQueries.h"
#include "registers/accounting/fEFakturyPridaj.h"
#include "registers/accounting/fEFakturyTlac.h"

namespace {
struct TInvoiceRegister {
  int typOd;
  const char* caption;
};
// Each entry covers its typOd and the eight types after it, so 21 to 29 are the received invoices.
constexpr TInvoiceRegister kInvoiceRegisters[] = {
    {11, "Evidencia vystavených faktúr - rok %d"},
    {21, "Evidencia prijatých faktúr - rok %d"},
    {31, "Evidencia prijatých dodacích listov - rok %d"},
    {41, "Evidencia vystavených dodacích listov - rok %d"},
};
} // namespace

TfrmEFaktury::TfrmEFaktury(QWidget* owner, quint16 rok, int typOd, int typDo)
    : TListForm(owner, kStandardListButtons | lbTlac | lbHladaj, rok), TypOd(typOd), TypDo(typDo) {
  list.Table = QStringLiteral("e_faktury");
  list.Statement = InvoicesList(list.Rok, TypOd, TypDo);
  list.CreateDialog = [this] { return std::make_unique<TfrmEFakturyPridaj>(this, TypOd, TypDo); };
  // The print dialog is handed the list itself and the register's TypOd.
  list.Print = [this] {
    TfrmEFakturyTlac dialog(this, list, TypOd);
    dialog.ShowModal();
  };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"DRUH_DOKLADU", "DD", 40},
                                                                {"P1", "Číslo", 60},
                                                                {"DATUM", "Dátum", 75, true},
                                                                {"DATUM_SPLATNOSTI", "Splatnosť", 75, true},
                                                                {"VARIABILNY_SYMBOL", "Var. symbol", 90},
                                                                {"PARTNER", "Partner", 230},
                                                                {"ICO", "IČO", 80},
                                                                {"SPOLU", "Spolu", 90},
                                                                {"UHRADENE", "Uhradené", 90}});
  // The indexes follow the column order above: 7 is SPOLU and 8 is UHRADENE.
  columns[7]->DisplayFormat = QStringLiteral("#,##0.00");
  columns[8]->DisplayFormat = QStringLiteral("#,##0.00");
  QString caption;
  for (const TInvoiceRegister& r : kInvoiceRegisters)
    if (TypOd >= r.typOd && TypOd <= r.typOd + 8) caption = QString::fromUtf8(r.caption);
  list.FormCreate(caption, QSize(880, 420));
}

TfrmEFaktury::~TfrmEFaktury() = default;
