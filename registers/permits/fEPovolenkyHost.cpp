/*
 * A base list of guest permit payments shared by two registers: TfrmEPovolenkyJUX passes
 * kUnionGuestPermits and TfrmEPovolenkyZO passes kBranchGuestPermits. The register's Kind selects
 * the rows, its ListCaption titles the list, and its HasMember chooses the dialog that adds or
 * edits a row. Printing stores the grid selection under the same tag the add dialog uses for its
 * receipt, then prints the guest permit receipts.
 */
#include "registers/permits/fEPovolenkyHost.h"
#include "registers/common/PermitReceipts.h"
#include "registers/common/SelectionSets.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/PermitRules.h"
#include "registers/permits/fEPovolenkyHostPridaj.h"

TfrmEPovolenkyHost::TfrmEPovolenkyHost(QWidget* owner, quint16 rok, const TGuestRegister& reg)
    : TListForm(owner, kStandardListButtons | lbTlac | lbHladaj, rok), Register(reg) {
  list.Table = QStringLiteral("e_povolenky");
  list.Statement = GuestPaymentsList(list.Rok, Register.Kind);
  // Registers with a member get the JUX dialog and all others the ZO one; both build a
  // TfrmEPovolenkyHostPridaj with their own register.
  list.CreateDialog = [this]() -> std::unique_ptr<TForm> {
    if (Register.HasMember) return std::make_unique<TfrmEPovolenkyJUXPridaj>(this);
    return std::make_unique<TfrmEPovolenkyZOPridaj>(this);
  };
  list.Print = [this] { btnTlacClick(); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"DATUM", "Dátum", 75, true},
                                                                {"NAZOV_UPLNY", "Priezvisko a meno", 250, true},
                                                                {"ZO", "ZO JUX", 120, true},
                                                                {"REVIR", "Revír", 150, true},
                                                                {"PLATNOST_POVOLENKY", "Platnosť", 110, true},
                                                                {"DOPLNKOVY_UDAJ", "Č. pov.", 80, true},
                                                                {"SPOLU", "Suma", 70, true}});
  // Column 6, the amount, gets the money format.
  columns[6]->DisplayFormat = QStringLiteral("#,##0.00");
  list.FormCreate(QString::fromUtf8(Register.ListCaption), QSize(900, 420));
}

TfrmEPovolenkyHost::~TfrmEPovolenkyHost() = default;

void TfrmEPovolenkyHost::btnTlacClick() {
  // A selection that could not be stored prints nothing: the set holds the earlier one.
  if (TempSpracujStoreGrid(*list.gr1, QStringLiteral("74FBA026-8F7F-4A58"), false)) PrintHostPermitPayment();
}

TfrmEPovolenkyJUX::TfrmEPovolenkyJUX(QWidget* owner, quint16 rok)
    : TfrmEPovolenkyHost(owner, rok, kUnionGuestPermits) {}

TfrmEPovolenkyZO::TfrmEPovolenkyZO(QWidget* owner, quint16 rok) : TfrmEPovolenkyHost(owner, rok, kBranchGuestPermits) {}
