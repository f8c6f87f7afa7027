/*
 * The fishing-grounds list: a grid over GroundsList, a filter panel of branch, water and ground
 * kind whose chosen keys FilterGrounds applies, a read-only price panel bound to the list's
 * dataset, and bold names for the own branch's grounds. The constructor builds the filter combos
 * after the filter lambda is set, but the lambda reads them only when the list is filtered.
 */
#include "registers/permits/fCReviryJUX.h"
#include "controls/DBQPLEdit.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "db/IBQuery.h"
#include "forms/AppContext.h"
#include "registers/common/RegisterControls.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fCReviryJUXPridaj.h"
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

TfrmCReviryJUX::TfrmCReviryJUX(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("C_reviry_jux");
  // The statement selects the six price columns as well, so the price edits below the grid can
  // bind to them.
  list.Statement = GroundsList(TfrmCReviryJUXPridaj::PriceColumns());
  list.Filter = [this](TListQuery& q) {
    FilterGrounds(q, {ChosenKey(*eDBZO), ChosenKey(*eDBTypVody), ChosenKey(*eDBTypRevira)});
  };
  list.CreateDialog = [this] { return std::make_unique<TfrmCReviryJUXPridaj>(this); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"CISLO", "Číslo", 90},
                                                                {"NAZOV_UPLNY", "Názov revíru", 330},
                                                                {"TYP_VODY", "Typ vody", 80, true},
                                                                {"TYP_REVIRA", "Typ revíra", 80, true}});
  // The picker of grounds shows their names whole.
  columns[1]->FitToText = true;
  // The two type columns are centred.
  for (int centred : {2, 3})
    columns[centred]->Alignment = Qt::AlignHCenter;
  connect(list.gr1, &TDbGridQPL::OnDrawColumnCell, this, &TfrmCReviryJUX::gr1DrawColumnCell);
  BuildFilter();
  BuildPrices();
  list.FormCreate(QStringLiteral("Číselník revírov JUX - rok %d"), QSize(640, 400));
}

TfrmCReviryJUX::~TfrmCReviryJUX() = default;

void TfrmCReviryJUX::BuildFilter() {
  QWidget& panel = *list.pnlFilter;
  eDBZO = AddFilterCombo(panel, QStringLiteral("ZO:"), QStringLiteral("eDBZO"));
  SetupOrganisationCombo(*eDBZO);
  eDBTypVody = AddFilterCombo(panel, QStringLiteral("Voda:"), QStringLiteral("eDBTypVody"));
  SetupOptionCombo(*eDBTypVody, QStringLiteral("typ_vody"), QStringLiteral("poradie"));
  eDBTypRevira = AddFilterCombo(panel, QStringLiteral("Typ:"), QStringLiteral("eDBTypRevira"));
  SetupOptionCombo(*eDBTypRevira, QStringLiteral("typ_revira"), QStringLiteral("poradie"));
}

// Builds the read-only panel that shows the current row's six prices.
void TfrmCReviryJUX::BuildPrices() {
  auto* group = new QGroupBox(QStringLiteral(" Ceny povoleniek: "), this);
  group->setObjectName(QStringLiteral("gbxCeny"));
  auto* grid = new QGridLayout(group);
  const QStringList labels = TfrmCReviryJUXPridaj::PriceLabels();
  const QStringList columns = TfrmCReviryJUXPridaj::PriceColumns();
  // Six edits, one for each entry of PriceColumns and PriceLabels and for each slot of Ceny.
  for (int i = 0; i < 6; ++i) {
    auto* price = new TDBQPLEdit(group);
    price->setObjectName(QStringLiteral("eDB") + columns[i]);
    // Display only, and they take no focus; prices are changed in the dialog.
    price->setReadOnly(true);
    price->setFocusPolicy(Qt::NoFocus);
    price->setAlignment(Qt::AlignRight);
    price->SetDataSet(list.ib1);
    price->SetDataField(columns[i]);
    price->SetDisplayFormat(QStringLiteral("#,##0.00"));
    auto* label = new QLabel(labels[i], group);
    label->setBuddy(price);
    // Members' prices in the first row, non-members' in the second.
    grid->addWidget(label, i / 3, 2 * (i % 3));
    // Two grid cells per price, so i = 4 puts its label at row 1, column 2, and its edit at column
    // 3.
    grid->addWidget(price, i / 3, 2 * (i % 3) + 1);
    Ceny[i] = price;
  }
  // Placed in the form's own layout, below the grid.
  layout()->addWidget(group);
}

void TfrmCReviryJUX::gr1DrawColumnCell(int row, TQPLColumn* column, TGridCellCanvas& canvas) const {
  const TIBQuery& q = *list.ib1;
  // Only cells of the NAZOV_UPLNY column are touched, the column name being compared
  // case-insensitively, and only when the dataset has rows.
  if (!column || q.RecordCount() < 1 || column->FieldName.compare(QLatin1String("NAZOV_UPLNY"), Qt::CaseInsensitive))
    return;
  const QVariant branch = q.ValueAt(row, q.FieldByName(QStringLiteral("C_ZO")).Index());
  const QVariant own = ProgramSettings.ZO_JEDIN;
  // Bold only when both the row's branch and the own branch are set and are the same; every other
  // cell in the column is set back to normal weight.
  canvas.Font.setBold(!branch.isNull() && !own.isNull() && branch.toInt() == own.toInt());
}
