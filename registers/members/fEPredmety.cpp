/*
 * Lists the items entrusted to members in a grid over e_predmety, with a filter panel for member,
 * item name and a returned-items box, and opens TfrmEPredmetyPridaj to add or edit a row. The list
 * statement takes no year. It reads the filter button each time it is built, while the Filter hook
 * passes the three filter values on together. Rows whose returned quantity equals the lent one are
 * drawn struck out. OpenForMember builds the same form for one member's items.
 */
#include "registers/members/fEPredmety.h"
#include "controls/DbGridQPL.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "db/IBQuery.h"
#include "forms/ToolBar.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/fEPredmetyPridaj.h"
#include "registers/members/fEPredmetyTlac.h"

TfrmEPredmety::TfrmEPredmety(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("e_predmety");
  // Without the filter panel only the items still out are listed.
  list.Statement = EntrustedItemsList([this] { return !list.btnFilter->Down(); });
  list.Filter = [this](TListQuery& q) {
    // The returned box counts as set only when its value is exactly 1.
    FilterEntrustedItems(q, {ChosenKey(*eDBClen), ChosenText(*eDBNazov), eDBVratene->CheckedValue() == 1});
  };
  list.CreateDialog = [this] { return std::make_unique<TfrmEPredmetyPridaj>(this); };
  list.Print = [this] {
    // The print dialog gets the whole list object and lives only until ShowModal returns.
    TfrmEPredmetyTlac dialog(this, list);
    dialog.ShowModal();
  };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"DATUM", "Dátum", 61, true},
                                                                {"CLEN", "Priezvisko a meno", 292, true},
                                                                {"NAZOV", "Názov predmetu", 210, true},
                                                                {"CENA", "Cena za MJ", 85, true},
                                                                {"MNOZSTVO", "Množstvo", 51, true},
                                                                {"SPOLU", "Spolu", 85, true}});
  // Amounts and quantities with their two decimals (25,50 and 2,00, not 25.5 and 2).
  for (int i : {3, 4, 5})
    columns[i]->DisplayFormat = QStringLiteral("#,##0.00");
  connect(list.gr1, &TDbGridQPL::OnDrawColumnCell, this, &TfrmEPredmety::gr1DrawColumnCell);

  QWidget& panel = *list.pnlFilter;
  eDBClen = AddFilterCombo(panel, QStringLiteral("Člen:"), QStringLiteral("eDBClen"));
  SetupMemberCombo(*eDBClen);
  eDBNazov = AddFilterCombo(panel, QStringLiteral("Názov:"), QStringLiteral("eDBNazov"));
  SetupTextCombo(*eDBNazov, EntrustedItemNames(), 50, 1019);
  eDBVratene = AddFilterCheck(panel, QStringLiteral("eDBVratene"), QStringLiteral("Zobraziť aj vrátené predmety:"));
  // The caption carries no year, as the statement is built without one.
  list.FormCreate(QStringLiteral("Evidencia zverených predmetov"), QSize(832, 343));
}

TfrmEPredmety::~TfrmEPredmety() = default;

// The column is ignored and the test depends on the row alone, so every cell of a fully returned
// row is struck out. The quantities are compared exactly: 2,00 lent and 2,00 returned strike the
// row, and 1,50 returned leaves it plain. A row with both quantities empty reads 0 against 0 and
// is struck out too.
void TfrmEPredmety::gr1DrawColumnCell(int row, TQPLColumn*, TGridCellCanvas& canvas) const {
  TIBQuery& q = *list.ib1;
  // An inactive or empty query has no row to read the quantities from.
  if (!q.Active() || q.IsEmpty()) return;
  const double lent = q.ValueAt(row, q.FieldByName(QStringLiteral("MNOZSTVO")).Index()).toDouble();
  const double returned = q.ValueAt(row, q.FieldByName(QStringLiteral("MNOZSTVO_VRATENE")).Index()).toDouble();
  if (lent == returned) canvas.Font.setStrikeOut(true);
}

// The form is a local destroyed when this returns, so ShowForMember does all its work within the
// call. The year is narrowed to quint16.
void TfrmEPredmety::OpenForMember(QWidget* owner, int clen, int rok) {
  TfrmEPredmety form(owner, quint16(rok));
  ShowForMember(form, *form.eDBClen, clen);
}
