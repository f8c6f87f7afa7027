/*
 * Lists the fishing guard's inspections of the form's year over e_rs, without a filter panel, and
 * opens TfrmERSPridaj to add or edit one. Only the SUKROMNE_VOZIDLO cells are repainted, for rows
 * whose UHRADENE is 0. Printing goes through btnTlacClick with the form's caption.
 */
#include "registers/members/fERS.h"
#include "controls/DbGridQPL.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "forms/PrintForm.h"
#include "registers/common/PrintProtocol.h"
#include "registers/members/MemberPrints.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/fERSPridaj.h"

TfrmERS::TfrmERS(QWidget* owner, quint16 rok) : TListForm(owner, kStandardListButtons | lbTlac | lbHladaj, rok) {
  list.Table = QStringLiteral("e_rs");
  list.Statement = InspectionsList();
  list.CreateDialog = [this] { return std::make_unique<TfrmERSPridaj>(this); };
  list.Print = [this] { btnTlacClick(); };
  AddListColumns(*list.gr1, {{"DATUM", "Dátum", 69, true},
                             {"REVIR", "Kontrolovaný revír", 251},
                             {"KONTROLOR", "Člen rybárskej stráže", 305},
                             {"SUKROMNE_VOZIDLO", "Súkromné vozidlo", 91, true}});
  connect(list.gr1, &TDbGridQPL::OnDrawColumnCell, this, &TfrmERS::gr1DrawColumnCell);
  list.FormCreate(QStringLiteral("Evidencia kontrol rybárskej stráže - rok %d"), QSize(762, 343));
}

TfrmERS::~TfrmERS() = default;

void TfrmERS::gr1DrawColumnCell(int row, TQPLColumn* column, TGridCellCanvas& canvas) const {
  const TIBQuery& q = *list.ib1;
  // compare returns non-zero for any other field name, ignoring letter case, so every other column
  // is left as drawn.
  if (!column || q.RecordCount() < 1 ||
      column->FieldName.compare(QLatin1String("SUKROMNE_VOZIDLO"), Qt::CaseInsensitive))
    return;
  // Marks an unpaid private-car cost (an inspection without a car is stored as paid).
  if (q.ValueAt(row, q.FieldByName(QStringLiteral("UHRADENE")).Index()).toInt() == 0) {
    // An empty UHRADENE reads as 0 and is marked as well.
    canvas.Brush = TColor(0x0000FF);
    canvas.FontColor = TColor(0x00FFFF);
  }
}

void TfrmERS::btnTlacClick() { PrintRegister(list, InspectionsPrint(Caption())); }
