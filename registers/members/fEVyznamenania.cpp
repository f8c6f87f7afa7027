/*
 * Builds the list form of the awards register. The constructor fills the shared list object with
 * the table, the statement, a filter read from two filter combos, a factory for the add and edit
 * dialog, and printing. It then adds three grid columns and the filter panel, and calls FormCreate
 * last. OpenForMember opens the same form already narrowed to one member.
 */
#include "registers/members/fEVyznamenania.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "registers/common/PrintProtocol.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberPrints.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/fEVyznamenaniaPridaj.h"

TfrmEVyznamenania::TfrmEVyznamenania(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("e_vyznamenania");
  list.Statement = AwardsList();
  // The lambda reads the two combos each time the list is filtered, so the current choices apply.
  // The combos are created further down; the lambda only dereferences them when it runs.
  list.Filter = [this](TListQuery& q) { FilterAwards(q, {ChosenKey(*eDBClen), ChosenText(*eDBNazov)}); };
  list.CreateDialog = [this] { return std::make_unique<TfrmEVyznamenaniaPridaj>(this); };
  list.Print = [this] { PrintRegister(list, AwardsPrint(Caption())); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"CLEN", "Priezvisko a meno", 362, true},
                                                                {"NAZOV", "Vyznamenanie", 308, true},
                                                                {"ROK_VYZNAMENANIA", "Rok", 64, true}});
  // Index 2 is the year column, following the order of the list above. Reordering that list would
  // centre another column.
  columns[2]->Alignment = Qt::AlignHCenter;

  QWidget& panel = *list.pnlFilter;
  eDBClen = AddFilterCombo(panel, QStringLiteral("Člen:"), QStringLiteral("eDBClen"));
  SetupMemberCombo(*eDBClen);
  eDBNazov = AddFilterCombo(panel, QStringLiteral("Vyznamenanie:"), QStringLiteral("eDBNazov"));
  SetupTextCombo(*eDBNazov, AwardNames(), 50, 1019);
  // Comes after the columns and the filter controls exist, so the form is laid out with all of
  // them in place.
  list.FormCreate(QStringLiteral("Evidencia vyznamenaní"), QSize(778, 343));
}

TfrmEVyznamenania::~TfrmEVyznamenania() = default;

void TfrmEVyznamenania::OpenForMember(QWidget* owner, int clen, int rok) {
  // The form is a local object, so it lives only while ShowForMember runs. The member is
  // preselected in the form's own member combo.
  TfrmEVyznamenania form(owner, quint16(rok));
  ShowForMember(form, *form.eDBClen, clen);
}
