/*
 * Work-duty register of a year. It lists e_brigady rows and filters them by member, type, ground
 * and description chosen in combos on the filter panel. After every open of the list it totals the
 * listed hours into the status bar. Print hands the same list to TfrmEBrigadyTlac, and the draw
 * handler marks unpaid private-vehicle use in its column.
 */
#include "registers/members/fEBrigady.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/StatusBar.h"
#include "db/IBQuery.h"
#include "forms/ToolBar.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/fEBrigadyPridaj.h"
#include "registers/members/fEBrigadyTlac.h"
#include "util/MoneyArithmetic.h"
#include "util/RtStrUtils.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

TfrmEBrigady::TfrmEBrigady(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("e_brigady");
  list.Statement = WorkDutyList();
  // The filter is read from the four combos each time the list queries, in the order
  // FilterWorkDuty takes them.
  list.Filter = [this](TListQuery& q) {
    FilterWorkDuty(q, {ChosenKey(*eDBClen), ChosenKey(*eDBTypyBrigad), ChosenKey(*eDBRevir), ChosenText(*eDBPopis)});
  };
  // Recomputed after every open, so the count and total follow each filter or edit that reopens
  // the list.
  list.AfterOpen = [this] { SumHours(); };
  list.CreateDialog = [this] { return std::make_unique<TfrmEBrigadyPridaj>(this); };
  list.Print = [this] {
    TfrmEBrigadyTlac dialog(this, list);
    dialog.ShowModal();
  };

  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"DATUM", "Dátum", 64, true},
                                                                {"CLEN", "Priezvisko a meno", 293, true},
                                                                {"POPIS", "Popis", 183, true},
                                                                {"HODINY", "Hodín", 35, true},
                                                                {"SUKROMNE_VOZIDLO", "Súkr. vozidlo", 66, true}});
  // The columns come back in the order given above, so index 3 is HODINY and 4 is
  // SUKROMNE_VOZIDLO; reordering the list means changing these indexes.
  columns[3]->DisplayFormat = QStringLiteral("0.0");
  columns[4]->Alignment = Qt::AlignHCenter;
  connect(list.gr1, &TDbGridQPL::OnDrawColumnCell, this, &TfrmEBrigady::gr1DrawColumnCell);

  BuildFilter();
  QStatusBar* sb = list.AddStatusBar();
  // A reference to each slot, so the array itself receives the three labels; the third is never
  // given text.
  for (QLabel*& panel : sbPanels) {
    panel = new QLabel(sb);
    sb->addWidget(panel);
  }
  list.FormCreate(QStringLiteral("Evidencia brigád - rok %d"), QSize(688, 343));
}

TfrmEBrigady::~TfrmEBrigady() = default;

void TfrmEBrigady::BuildFilter() {
  QWidget& panel = *list.pnlFilter;
  eDBClen = AddFilterCombo(panel, QStringLiteral("Člen:"), QStringLiteral("eDBClen"), &lblClen, "TfrmCClenov");
  SetupMemberCombo(*eDBClen);
  eDBTypyBrigad =
      AddFilterCombo(panel, QStringLiteral("Typ:"), QStringLiteral("eDBTypyBrigad"), &lblTypyBrigad, "TfrmCTypyBrigad");
  // The type combo lists only the types of the listed year.
  SetupTextCombo(*eDBTypyBrigad, WorkDutyTypes(list.Rok), 50, 0);
  eDBRevir = AddFilterCombo(panel, QStringLiteral("Revír:"), QStringLiteral("eDBRevir"), &lblRevir, "TfrmCReviryJUX");
  SetupRevirCombo(*eDBRevir);
  eDBPopis = AddFilterCombo(panel, QStringLiteral("Popis:"), QStringLiteral("eDBPopis"), &lblPopis);
  SetupTextCombo(*eDBPopis, WorkDutyDescriptions(), 50, 1019);
  // The grounds of the listed year, as its types: keys of another year would filter nothing.
  LimitToYear(*eDBRevir, list.Rok);
}

void TfrmEBrigady::SumHours() {
  TIBQuery& q = *list.ib1;
  // Controls are detached while the cursor walks every row, so the grid does not follow it; they
  // are reattached after the walk.
  q.DisableControls();
  // In thousandths, as quantities are summed: 0,3 h taken back as 0,1 h
  // and 0,2 h leaves 0,0, not "-0,0".
  qint64 sum = 0;
  // Each value is turned into whole thousandths before adding, e.g. 1,5 h and 2,0 h give 1500 +
  // 2000 = 3500; the walk leaves the cursor at the end.
  for (q.First(); !q.Eof(); q.Next())
    sum += ToThousandths(q.FieldByName(QStringLiteral("HODINY")).AsFloat());
  q.EnableControls();
  sbPanels[0]->setText(FormatIntegers(QStringLiteral("Počet záznamov: %d"), {q.RecordCount()}));
  // Formatted localized, 9 wide with one decimal: 3500 thousandths prints as "3,5" padded to nine
  // characters in a decimal-comma locale.
  sbPanels[1]->setText(QStringLiteral("Spolu hodín: %L1").arg(FromThousandths(sum), 9, 'f', 1));
  FitStatusBarPanels(*list.sb);
}

void TfrmEBrigady::gr1DrawColumnCell(int row, TQPLColumn* column, TGridCellCanvas& canvas) const {
  TIBQuery& q = *list.ib1;
  // Only an open, non-empty query and the SUKROMNE_VOZIDLO column get coloured.
  if (!q.Active() || q.IsEmpty() || !column || column->FieldName != QLatin1String("SUKROMNE_VOZIDLO")) return;
  const QVariant paid = q.ValueAt(row, q.FieldByName(QStringLiteral("UHRADENE")).Index());
  // A null UHRADENE is left uncoloured; only an explicit 0 is marked.
  if (!paid.isNull() && paid.toInt() == 0) {
    canvas.Brush = TColor(0x0000FF);
    canvas.FontColor = TColor(0x00FFFF);
  }
}

// The form is a local object, so it lives only for this call and ShowForMember must be done with
// it before returning.
void TfrmEBrigady::OpenForMember(QWidget* owner, int clen, int rok) {
  TfrmEBrigady form(owner, quint16(rok));
  ShowForMember(form, *form.eDBClen, clen);
}
