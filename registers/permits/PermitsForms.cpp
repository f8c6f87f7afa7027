#include "registers/permits/PermitsForms.h"
#include "forms/AbandonedRows.h"
#include "forms/FormRegistry.h"
#include "registers/common/MemberRegisters.h"
#include "registers/common/Picker.h"
#include "registers/permits/fCCeniny.h"
#include "registers/permits/fCDruhyRyb.h"
#include "registers/permits/fCKrmiv.h"
#include "registers/permits/fCReviryJUX.h"
#include "registers/permits/fCZO.h"
#include "registers/permits/fCZdrojeUhrad.h"
#include "registers/permits/fECeniny.h"
#include "registers/permits/fEKrmenia.h"
#include "registers/permits/fEPovolenky.h"
#include "registers/permits/fEPovolenkyHost.h"
#include "registers/permits/fEPovolenkyVratenie.h"
#include "registers/permits/fEUlovkyKapitalne.h"
#include "registers/permits/fEZarybnovanieZdroj.h"
#include "registers/permits/fPCeninyZostatky.h"
#include "registers/permits/fPUlovkySumarizaciaVyber.h"
#include "registers/permits/fPVlastnaProdukcia.h"

void RegisterPermitsForms() {
  // A base-permit payment (its items, their stock issues and cash rows go
  // with it) and a stocking purchase (its releases too) write their row when
  // an add opens: a payment gets its date and member, a purchase its year at
  // the first save.
  RegisterAbandonedRows(QStringLiteral("e_povolenky"),
                        QStringLiteral("typ_povolenky = 0 and datum is null and c_clenov is null"));
  RegisterAbandonedRows(QStringLiteral("e_zarybnovanie_zdroj"), QStringLiteral("rok is null"));
  // The settings dialog picks its two organisations from TfrmCZO.
  FormRegistry::SetPicker(&PickFromList);
  FormRegistry::RegisterYearForm<TfrmCZO>("TfrmCZO");
  FormRegistry::RegisterYearForm<TfrmCCeniny>("TfrmCCeniny");
  FormRegistry::RegisterYearForm<TfrmCReviryJUX>("TfrmCReviryJUX");
  FormRegistry::RegisterYearForm<TfrmCDruhyRyb>("TfrmCDruhyRyb");
  FormRegistry::RegisterYearForm<TfrmCKrmiv>("TfrmCKrmiv");
  FormRegistry::RegisterYearForm<TfrmEKrmenia>("TfrmEKrmenia");
  FormRegistry::RegisterYearForm<TfrmCZdrojeUhrad>("TfrmCZdrojeUhrad");
  FormRegistry::RegisterYearForm<TfrmEPovolenky>("TfrmEPovolenky");
  FormRegistry::RegisterYearForm<TfrmEPovolenkyJUX>("TfrmEPovolenkyJUX");
  FormRegistry::RegisterYearForm<TfrmEPovolenkyZO>("TfrmEPovolenkyZO");
  FormRegistry::RegisterYearForm<TfrmEZarybnovanieZdroj>("TfrmEZarybnovanieZdroj");
  FormRegistry::RegisterYearForm<TfrmPVlastnaProdukcia>("TfrmPVlastnaProdukcia");
  FormRegistry::RegisterYearForm<TfrmECeniny>("TfrmECeniny");
  FormRegistry::RegisterYearForm<TfrmPCeninyZostatky>("TfrmPCeninyZostatky");
  FormRegistry::RegisterAction("ShowPUlovkySumarizaciaVyber", [] { ShowPUlovkySumarizaciaVyber(); });
  FormRegistry::RegisterYearForm<TfrmEPovolenkyVratenie>("TfrmEPovolenkyVratenie");
  // The member card opens its member's permits of the working year and of the year before.
  MemberRegisters::SetOpener("btnPovolenky", &TfrmEPovolenkyVratenie::OpenForMember);
  MemberRegisters::SetOpener("btnPovolenkyMinulyRok", &TfrmEPovolenkyVratenie::OpenForMember);
  FormRegistry::RegisterYearForm<TfrmEUlovkyKapitalne>("TfrmEUlovkyKapitalne");
}
