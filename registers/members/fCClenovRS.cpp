/*
 * Lists the fishing-guard rows (c_clenov_rs) of a year with each guard's name, address and phone,
 * and opens TfrmCClenovRSPridaj to add or edit one. The draw handler strikes out the badge,
 * certificate and start-date cells of every row whose DATUM_DO is filled.
 */
#include "registers/members/fCClenovRS.h"
#include "controls/DbGridQPL.h"
#include "db/IBQuery.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/fCClenovRSPridaj.h"

TfrmCClenovRS::TfrmCClenovRS(QWidget* owner, quint16 rok) : TListForm(owner, kStandardListButtons | lbHladaj, rok) {
  list.Table = QStringLiteral("c_clenov_rs");
  list.Statement = GuardsList();
  list.CreateDialog = [this] { return std::make_unique<TfrmCClenovRSPridaj>(this); };
  AddListColumns(*list.gr1, {{"CISLO_ODZNAKU", "Č. odznaku", 89},
                             {"CISLO_OSVEDCENIA", "Č. osvedčenia", 88},
                             {"DATUM_OD", "RS od", 64, true},
                             {"PRIEZVISKO", "Priezvisko", 147},
                             {"MENO", "Meno", 91},
                             {"TITUL", "Titul", 31},
                             {"ADRESA", "Adresa", 143},
                             {"TELEFON", "Telefón", 88}});
  connect(list.gr1, &TDbGridQPL::OnDrawColumnCell, this, &TfrmCClenovRS::gr1DrawColumnCell);
  list.FormCreate(QStringLiteral("Číselník členov rybárskej stráže"), QSize(793, 343));
}

TfrmCClenovRS::~TfrmCClenovRS() = default;

void TfrmCClenovRS::gr1DrawColumnCell(int row, TQPLColumn* column, TGridCellCanvas& canvas) const {
  static const QStringList struck{QStringLiteral("CISLO_ODZNAKU"), QStringLiteral("CISLO_OSVEDCENIA"),
                                  QStringLiteral("DATUM_OD")};
  const TIBQuery& q = *list.ib1;
  // Leaves the canvas as it is for a missing column, an empty result or any column outside the
  // three struck ones; the names are matched case-insensitively.
  if (!column || q.RecordCount() < 1 || !struck.contains(column->FieldName, Qt::CaseInsensitive)) return;
  // The value is read from the drawn row, not from the current cursor row, so every row is judged
  // on its own DATUM_DO.
  const QVariant dismissed = q.ValueAt(row, q.FieldByName(QStringLiteral("DATUM_DO")).Index());
  // Strike-out is set either way: on for any non-null dismissal date, off for a null one.
  canvas.Font.setStrikeOut(dismissed.isValid() && !dismissed.isNull());
}
