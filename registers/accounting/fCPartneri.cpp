/*
 * Opens the partner list in the same way: table, statement, dialog factory and four columns, then
 * FormCreate with a caption that holds no year.
 */
#include "registers/accounting/fCPartneri.h"
#include "controls/DbGridQPL.h"
#include "registers/accounting/AccountingQueries.h"
#include "registers/accounting/fCPartneriPridaj.h"

TfrmCPartneri::TfrmCPartneri(QWidget* owner, quint16 rok) : TListForm(owner, kStandardListButtons | lbHladaj, rok) {
  list.Table = QStringLiteral("c_partneri");
  list.Statement = PartnersList();
  // The dialog is made anew for each add or edit, and the caller owns it through the unique_ptr.
  list.CreateDialog = [this] { return std::make_unique<TfrmCPartneriPridaj>(this); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"NAZOV", "Názov", 250, true},
                                                                {"ULICA", "Ulica", 170, true},
                                                                {"MESTO", "Mesto", 150, true},
                                                                {"ICO", "IČO", 80, true}});
  // The picker of partners shows their names whole.
  columns[0]->FitToText = true;
  list.FormCreate(QStringLiteral("Číselník partnerov"), QSize(700, 343));
}

TfrmCPartneri::~TfrmCPartneri() = default;
