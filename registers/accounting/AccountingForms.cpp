#include "registers/accounting/AccountingForms.h"
#include "forms/AbandonedRows.h"
#include "forms/FormRegistry.h"
#include "registers/accounting/fCDruhyDokladov.h"
#include "registers/accounting/fCPartneri.h"
#include "registers/accounting/fEFaktury.h"
#include "registers/accounting/fEPokladna.h"
#include "registers/accounting/fESaldokonto.h"
#include "registers/common/MemberRegisters.h"

void RegisterAccountingForms() {
  // An invoice writes its row when an add opens (its items go with it); it
  // gets its year at the first save.
  RegisterAbandonedRows(QStringLiteral("e_faktury"), QStringLiteral("rok is null"));
  FormRegistry::RegisterYearForm<TfrmCDruhyDokladov>("TfrmCDruhyDokladov");
  FormRegistry::RegisterYearForm<TfrmCPartneri>("TfrmCPartneri");
  FormRegistry::RegisterForm("TfrmEPokladna", [](QWidget* owner, const TFormArgs& args) {
    return new TfrmEPokladna(owner, args.Rok, args.Typ);
  });
  FormRegistry::RegisterForm("TfrmEFaktury", [](QWidget* owner, const TFormArgs& args) {
    return new TfrmEFaktury(owner, args.Rok, args.TypOd, args.TypDo);
  });
  FormRegistry::RegisterYearForm<TfrmESaldokonto>("TfrmESaldokonto");
  // The member card opens the member's cash movements.
  MemberRegisters::SetOpener("btnPokladna", &TfrmEPokladna::OpenForMember);
}
