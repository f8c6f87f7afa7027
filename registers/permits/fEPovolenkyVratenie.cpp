/*
 * Lists the year's permit items (e_povolenky2) for the return of permits. The list can be filtered
 * by a member or by the full name of a holder without a member. It opens
 * TfrmEPovolenkyVrateniePridaj to correct one item's return and catches. A read-only memo under
 * the grid shows the POZNAMKA of the current row, and is refreshed whenever the list's query
 * changes or scrolls. Info counts all of the year's items and the returned ones, and shows what
 * remains. OpenForMember shows the list preset to one member.
 */
#include "registers/permits/fEPovolenkyVratenie.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/IBMemo.h"
#include "core/DataSet.h"
#include "db/IBQuery.h"
#include "db/UnitOfWork.h"
#include "forms/DatabaseErrorDialog.h"
#include "platform/MessageDialogs.h"
#include "registers/common/RegisterControls.h"
#include "registers/permits/PermitLookups.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fEPovolenkyVrateniePridaj.h"
#include "util/RtStrUtils.h"
#include <QtWidgets/QLayout>

TfrmEPovolenkyVratenie::TfrmEPovolenkyVratenie(QWidget* owner, quint16 rok)
    : TListForm(owner, lbOprav | lbSmer | lbFilter | lbHladaj | lbOznacene | lbRefresh | lbInfo, rok) {
  list.Table = QStringLiteral("e_povolenky2");
  list.Statement = PermitsToReturnList();
  // The filter gets the chosen member's key and the chosen other holder's text, each possibly
  // empty.
  list.Filter = [this](TListQuery& q) { FilterPermitsToReturn(q, {ChosenKey(*eDBClen), ChosenText(*eDBOstatni)}); };
  list.CreateDialog = [this] { return std::make_unique<TfrmEPovolenkyVrateniePridaj>(this); };
  list.Info = [this] { btnInfoClick(); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"NAZOV_UPLNY", "Priezvisko a meno", 300},
                                                                {"DOPLNKOVY_UDAJ", "Č. povolenia", 100},
                                                                {"POVOLENKA_VRATENA_DNA", "Vrátená", 75, true},
                                                                {"REVIR", "Revír", 200}});
  // Column 2 is the return date, centred.
  columns[2]->Alignment = Qt::AlignHCenter;
  // The filter combos must exist before the list runs its filter lambda, which reads them.
  BuildFilter();

  ePoznamka = new TIBMemo(this);
  ePoznamka->setObjectName(QStringLiteral("ePoznamka"));
  ePoznamka->SetReadOnly(true);
  ePoznamka->setFocusPolicy(Qt::NoFocus);
  ePoznamka->setFixedHeight(60);
  layout()->addWidget(ePoznamka);
  // The note follows both a reload of the list and a move to another row.
  connect(list.ib1, &TDataSet::DataSetChanged, this, &TfrmEPovolenkyVratenie::ShowNote);
  connect(list.ib1, &TDataSet::Scrolled, this, &TfrmEPovolenkyVratenie::ShowNote);
  list.FormCreate(QStringLiteral("Sumarizácia úlovkov - rok %d"), QSize(720, 420));
}

TfrmEPovolenkyVratenie::~TfrmEPovolenkyVratenie() = default;

void TfrmEPovolenkyVratenie::BuildFilter() {
  QWidget& panel = *list.pnlFilter;
  eDBClen = AddFilterCombo(panel, QStringLiteral("Člen ZO:"), QStringLiteral("eDBClen"), &lblClen, "TfrmCClenov");
  SetupMemberCombo(*eDBClen);
  eDBOstatni = AddFilterCombo(panel, QStringLiteral("Ostatní:"), QStringLiteral("eDBOstatni"), &lblOstatni);
  // The holders of payments without a member, of any year, keyed by their name.
  SetupFullNameLookup(*eDBOstatni, OtherPermitHolders());
}

void TfrmEPovolenkyVratenie::ShowNote() {
  const TIBQuery& q = *list.ib1;
  // An inactive or empty list shows no note.
  ePoznamka->setPlainText(q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("POZNAMKA")).AsString()
                                                     : QString());
}

void TfrmEPovolenkyVratenie::btnInfoClick() {
  TIBQuery q;
  q.SetDatabase(list.ib1->Database());
  q.SetTransaction(list.ibt1);
  TReturnCounts counts;
  const TWorkOutcome outcome = RunUnitOfWork(
      *list.ibt1, [&] { counts = CountPermitReturns(q, int(list.Rok)); }, HandleDatabaseError, TWorkEnd::KeepOpen);
  // After a database error, the error handler has already reported it, so no counts are shown.
  if (!outcome) return;
  const QString crlf2 = QStringLiteral("\r\n\r\n");
  MessageDlg(FormatIntegers(QStringLiteral("Celkový počet v evidencii: %d"), {counts.All}) + crlf2 +
                 FormatIntegers(QStringLiteral("Z toho vrátených: %d"), {counts.Returned}) + crlf2 +
                 FormatIntegers(QStringLiteral("Zostáva vrátiť: %d"), {counts.All - counts.Returned}),
             TMsgDlgType::Information, mbOK);
}

void TfrmEPovolenkyVratenie::OpenForMember(QWidget* owner, int clen, int rok) {
  // The form is a local, so it is destroyed when ShowForMember returns.
  TfrmEPovolenkyVratenie form(owner, quint16(rok));
  ShowForMember(form, *form.eDBClen, clen);
}
