/*
 * Lists the disciplinary offences of the form's year over e_priestupky and opens
 * TfrmEPriestupkyPridaj to add or edit one. The filter panel holds a member, another person, an
 * offence text and a box for settled offences of earlier years. The statement gets the year and a
 * condition read when it is built: settled ones are asked for only while the filter button is down
 * and the box is checked. Cells are coloured from each row's VYBAVENY and C_CLENOV. OpenForMember
 * opens the register for one member with the box already checked.
 */
#include "registers/members/fEPriestupky.h"
#include "controls/DbGridQPL.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "db/IBQuery.h"
#include "forms/ToolBar.h"
#include "registers/common/PrintProtocol.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberPrints.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/fEPriestupkyPridaj.h"

TfrmEPriestupky::TfrmEPriestupky(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("e_priestupky");
  list.Statement =
      OffencesList(list.Rok, [this] { return list.btnFilter->Down() && eDBVybaveny->CheckedValue() == 1; });
  list.Filter = [this](TListQuery& q) {
    // The member's key, the other person's name text and the offence text are passed on together.
    FilterOffences(q, {ChosenKey(*eDBClen), ChosenText(*eDBOstatni), ChosenText(*eDBPriestupok)});
  };
  list.CreateDialog = [this] { return std::make_unique<TfrmEPriestupkyPridaj>(this); };
  list.Print = [this] { PrintRegister(list, OffencesPrint(Caption())); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"NAZOV_UPLNY", "Priezvisko, Meno", 363, true},
                                                                {"DATUM", "Dátum", 64, true},
                                                                {"PRIESTUPOK", "Priestupok", 237, true},
                                                                {"POKUTA", "Pokuta", 85, true}});
  // Only the fine, the fourth column, is shown with two decimals.
  columns[3]->DisplayFormat = QStringLiteral("#,##0.00");
  connect(list.gr1, &TDbGridQPL::OnDrawColumnCell, this, &TfrmEPriestupky::gr1DrawColumnCell);

  QWidget& panel = *list.pnlFilter;
  eDBClen = AddFilterCombo(panel, QStringLiteral("Člen ZO:"), QStringLiteral("eDBClen"));
  SetupMemberCombo(*eDBClen);
  eDBOstatni = AddFilterCombo(panel, QStringLiteral("Ostatní:"), QStringLiteral("eDBOstatni"));
  SetupFullNameLookup(*eDBOstatni, OtherOffenders());
  eDBPriestupok = AddFilterCombo(panel, QStringLiteral("Priestupok:"), QStringLiteral("eDBPriestupok"));
  SetupTextCombo(*eDBPriestupok, OffenceTexts(), 50, 1019);
  eDBVybaveny = AddFilterCheck(panel, QStringLiteral("eDBVybaveny"),
                               QStringLiteral("Zobraz aj vybavené priestupky z minulých rokov:"));
  list.FormCreate(QStringLiteral("Evidencia disciplinárnych priestupkov - rok %d"), QSize(795, 343));
}

TfrmEPriestupky::~TfrmEPriestupky() = default;

void TfrmEPriestupky::gr1DrawColumnCell(int row, TQPLColumn* column, TGridCellCanvas& canvas) const {
  TIBQuery& q = *list.ib1;
  // A null column has no field name to test.
  if (!q.Active() || q.IsEmpty() || !column) return;
  auto value = [&](const char* field) { return q.ValueAt(row, q.FieldByName(QString::fromLatin1(field)).Index()); };
  // An empty VYBAVENY reads as 0 and is marked like an unsettled fine.
  if (column->FieldName == QLatin1String("POKUTA") && value("VYBAVENY").toInt() == 0) {
    canvas.Brush = TColor(0x0000FF);
    canvas.FontColor = TColor(0x00FFFF);
  }
  // Only the name cell is bolded, and only where the row has no C_CLENOV.
  if (column->FieldName == QLatin1String("NAZOV_UPLNY") && value("C_CLENOV").isNull()) canvas.Font.setBold(true);
}

void TfrmEPriestupky::OpenForMember(QWidget* owner, int clen, int rok) {
  TfrmEPriestupky form(owner, quint16(rok));
  // The member's whole history: settled cases of earlier years too.
  form.eDBVybaveny->SetCheckedValue(1);
  ShowForMember(form, *form.eDBClen, clen);
}
