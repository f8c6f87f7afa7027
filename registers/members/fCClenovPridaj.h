#pragma once
#include "registers/common/DialogForm.h"
#include "registers/common/MemberRegisters.h"
#include <functional>

class TIBCheckBox;
class TIBComboBox;
class TIBCurrencyEdit;
class TIBDate;
class TIBEdit;
class TIBMemo;
class TQPLBtn;

// The member card: every personal column of one C_CLENOV row, its groups,
// end of membership and note, and a read-only summary of the year it is
// opened for.
// In add mode the row exists from the show (a placeholder) so that the
// registers opened from the card can refer to the new person; leaving
// without saving deletes it again.
class TfrmCClenovPridaj : public TDialogForm {
  Q_OBJECT
public:
  explicit TfrmCClenovPridaj(QWidget* owner = nullptr);
  ~TfrmCClenovPridaj() override;

  TIBEdit *eDBTitul, *eDBPriezvisko, *eDBUlica, *eDBPSC, *eDBTelefon, *eDBEmail, *eDBPracovneZaradenie,
      *eDBCisloLegimitacie;
  TIBComboBox *eDBMeno, *eDBMesto, *eDBPovolanie, *eDBUkoncenieStav;
  TIBComboBox* eDBSkupina[5];
  TQPLBtn* btnSkupina[5];
  TIBDate *eDBDatumNarodenia, *eDBSkolenieDatum, *eDBUkoncenieDatum, *eClenskeDatum;
  TIBCurrencyEdit *eDBVstupJUX, *eDBVstupZO, *eDBClenObO, *eBrigadaHodiny, *eClenskeSuma;
  TIBCheckBox *eDBSkolenieUskutocnene, *eDBBrigadaVyzadovat;
  TIBMemo* eDBPoznamka;
  TQPLBtn *btnPovolenky, *btnBrigady, *btnPredmety, *btnVyznamenania, *btnPriestupky, *btnPokladna,
      *btnPovolenkyMinulyRok, *btnBrigadyMinulyRok, *btnPreruseneClenstvo;

  // Reads the summary of the card's year: work-duty hours, the membership fee's
  // date and amount, and whether membership was ever interrupted (red caption).
  void NacitajOstatneInformacie();
  void eDBSkolenieUskutocneneClick();
  // The group picker of combo `index` (0..4).
  void btnSkupinaClick(int index);

protected:
  void FormShow() override;

private:
  QWidget* BuildPersonalData();
  QWidget* BuildRightColumn();
  void OpenRegister(TMemberRegister name, int rok, bool reread);
};
