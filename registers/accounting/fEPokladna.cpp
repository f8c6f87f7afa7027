/*
 * Shows one year's cash movements (Typ 1) or bank movements (any other Typ) as a list with a
 * filter panel, totals in the status bar, an add/edit dialog and a print dialog. The constructor
 * hands the list its table, statement and callbacks, then builds the filter panel and four status
 * panels before FormCreate. Each query run, AddFilterClauses copies the filter controls into one
 * TMovementFilter for FilterMovements. After each open, ShowTotals sums the income and expense
 * columns into the status panels. Both callbacks use widgets created only in the constructor, so
 * BuildFilter and the panel loop must stay ahead of any opening of the list.
 */
#include "registers/accounting/fEPokladna.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/StatusBar.h"
#include "db/IBQuery.h"
#include "registers/accounting/AccountingLookups.h"
#include "registers/accounting/AccountingQueries.h"
#include "registers/accounting/AccountingRows.h"
#include "registers/accounting/fEPokladnaPridaj.h"
#include "registers/accounting/fEPokladnaTlac.h"
#include "registers/common/RegisterControls.h"
#include "util/MoneyArithmetic.h"
#include "util/MoneyFormat.h"
#include "util/RtStrUtils.h"
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

TfrmEPokladna::TfrmEPokladna(QWidget* owner, quint16 rok, int typ)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok), Typ(typ) {
  list.Table = QStringLiteral("e_pokladna");
  // The statement is fixed here for the year and Typ the form was built with; changing either
  // means building a new form.
  list.Statement = MovementsList(list.Rok, Typ);
  list.Filter = [this](TListQuery& q) { AddFilterClauses(q); };
  list.AfterOpen = [this] { ShowTotals(); };
  list.CreateDialog = [this] { return std::make_unique<TfrmEPokladnaPridaj>(this, Typ); };
  list.Print = [this] {
    TfrmEPokladnaTlac dialog(this, list);
    dialog.ShowModal();
  };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"DRUH_DOKLADU", "DD", 40, true},
                                                                {"P1", "Číslo", 60, true},
                                                                {"P2", "Pol.", 35, true},
                                                                {"DATUM", "Dátum", 70, true},
                                                                {"PARTNER", "Partner", 220, true},
                                                                {"POPIS", "Popis", 200, true},
                                                                {"PRIJEM", "Príjem", 85, true},
                                                                {"VYDAJ", "Výdaj", 85, true}});
  // Indexes 6 and 7 are PRIJEM and VYDAJ in the column list above, so reordering that list means
  // changing these indexes too.
  columns[6]->DisplayFormat = QStringLiteral("#,##0.00");
  columns[7]->DisplayFormat = QStringLiteral("#,##0.00");
  BuildFilter();
  QStatusBar* sb = list.AddStatusBar();
  // Every slot of sbPanels gets a label here; ShowTotals writes slots 0 to 3, so the array needs
  // at least four.
  for (QLabel*& panel : sbPanels) {
    panel = new QLabel(sb);
    sb->addWidget(panel);
  }
  // Typ 1 picks the cash title and any other value the bank title; %d takes the year.
  list.FormCreate(Typ == 1 ? QStringLiteral("Evidencia pokladne - rok %d") : QStringLiteral("Evidencia banky - rok %d"),
                  QSize(860, 400));
}

TfrmEPokladna::~TfrmEPokladna() = default;

void TfrmEPokladna::BuildFilter() {
  QWidget& panel = *list.pnlFilter;
  auto* grid = new QGridLayout;
  // Deleting the old layout frees only the layout; the widgets it held stay children of the panel.
  delete panel.layout();
  panel.setLayout(grid);
  // A control under its label at (row, column), spanning `span` grid columns.
  const auto place = [&](int row, int column, const QString& caption, QWidget* control, int span = 1) {
    control->setParent(&panel);
    auto* label = new QLabel(caption, &panel);
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1, 1, span);
  };
  const auto named = [](auto* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
  };
  const auto number = [&](const char* name) {
    auto* edit = named(new TIBCurrencyEdit(&panel), name);
    edit->SetDecimals(0);
    edit->SetMaxLength(10);
    return edit;
  };
  eDatumOd = named(new TIBDate(&panel), "eDatumOd");
  eDatumDo = named(new TIBDate(&panel), "eDatumDo");
  eDruhDokladu = named(new TIBComboBox(&panel), "eDruhDokladu");
  SetupDocumentKindCombo(*eDruhDokladu);
  eDruhDokladu->SetSource(DocumentKinds(list.Rok, 1, 2));
  eCisloOd = number("eCisloOd");
  eCisloDo = number("eCisloDo");
  eSmerPohybu = named(new TIBComboBox(&panel), "eSmerPohybu");
  SetupDirectionCombo(*eSmerPohybu);
  ePopis = named(new TIBEdit(&panel), "ePopis");
  ePopis->setMaxLength(50);
  eClen = named(new TIBComboBox(&panel), "eClen");
  SetupMemberCombo(*eClen);
  ePartner = named(new TIBComboBox(&panel), "ePartner");
  SetupPartnerCombo(*ePartner);
  eOstatni = named(new TIBComboBox(&panel), "eOstatni");
  // The counterparties that are neither members nor partners.
  SetupFullNameLookup(*eOstatni, CashCounterparties(list.Rok));
  // In reading order, so that Tab follows the rows.
  place(0, 0, QStringLiteral("Dátum od:"), eDatumOd);
  place(0, 2, QStringLiteral("do:"), eDatumDo);
  place(0, 4, QStringLiteral("Druh dokladu:"), eDruhDokladu);
  place(1, 0, QStringLiteral("Číslo od:"), eCisloOd);
  place(1, 2, QStringLiteral("do:"), eCisloDo);
  place(1, 4, QStringLiteral("Príjem/Výdaj:"), eSmerPohybu);
  place(2, 0, QStringLiteral("Popis:"), ePopis, 2);
  place(2, 4, QStringLiteral("Člen ZO:"), eClen);
  place(3, 0, QStringLiteral("Partner:"), ePartner, 3);
  place(3, 4, QStringLiteral("Ostatní:"), eOstatni);
  // Column 3 is free on row 2 only because the description edit spans columns 1 and 2.
  grid->addWidget(new QLabel(QStringLiteral("(obsahuje text)"), &panel), 2, 3);
  // Column 5 takes all spare width, so the controls keep their natural widths when the form
  // widens.
  grid->setColumnStretch(5, 1);
}

void TfrmEPokladna::AddFilterClauses(TListQuery& q) const {
  TMovementFilter filter;
  filter.Date = DateRange(*eDatumOd, *eDatumDo);
  // The kinds are listed by name; the movements keep the abbreviation.
  if (ChosenText(*eDruhDokladu)) filter.Kind = eDruhDokladu->GetKeyValue2().toString();
  filter.Number = NumberRange(*eCisloOd, *eCisloDo);
  filter.Direction = ChosenKey(*eSmerPohybu);
  filter.Description = ePopis->text();
  filter.Member = ChosenKey(*eClen);
  filter.Partner = ChosenKey(*ePartner);
  filter.Other = ChosenText(*eOstatni);
  FilterMovements(q, filter);
}

// Walks every row of the opened query, so its cost grows with the row count. Controls stay
// disabled for the walk so the grid is not redrawn on each step.
void TfrmEPokladna::ShowTotals() {
  TIBQuery& q = *list.ib1;
  q.DisableControls();
  // In cents: the sums of many amounts stay exact.
  qint64 prijmy = 0, vydaje = 0;
  const TField& prijem = q.FieldByName(QStringLiteral("PRIJEM"));
  const TField& vydaj = q.FieldByName(QStringLiteral("VYDAJ"));
  for (q.First(); !q.Eof(); q.Next()) {
    prijmy += ToCents(prijem.AsFloat());
    vydaje += ToCents(vydaj.AsFloat());
  }
  // The loop leaves the cursor past the last row; only the controls are re-enabled, and the cursor
  // is not moved back.
  q.EnableControls();
  sbPanels[0]->setText(FormatIntegers(QStringLiteral("Počet záznamov: %d"), {q.RecordCount()}));
  sbPanels[1]->setText(QStringLiteral("Príjmy: ") + FormatMoney(FromCents(prijmy)));
  sbPanels[2]->setText(QStringLiteral("Výdaje: ") + FormatMoney(FromCents(vydaje)));
  // The balance is income minus expense, so it is negative when expenses are larger.
  sbPanels[3]->setText(QStringLiteral("Zostatok: ") + FormatMoney(FromCents(prijmy - vydaje)));
  FitStatusBarPanels(*list.sb);
}

void TfrmEPokladna::OpenForMember(QWidget* owner, int clen, int rok) {
  // Always a cash form (Typ 1). The form is local, so it exists only while ShowForMember runs.
  TfrmEPokladna form(owner, quint16(rok), 1);
  ShowForMember(form, *form.eClen, clen);
}
