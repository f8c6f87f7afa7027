/*
 * Wires the three tabs of the competitions form to their statements, dialogs, prints and columns.
 * Tab 2's statement asks CurrentKey of tab 1 for its competition, and tab 3's asks CurrentKey of
 * tab 2 for its round, so each child list follows the current row of the tab before it. Before tab
 * 3 refreshes, tab 2 is refreshed first. A disqualified entry's CIPS cell is drawn red with yellow
 * text.
 */
#include "registers/competitions/fEPreteky.h"
#include "controls/DbGridQPL.h"
#include "controls/QPLBtn.h"
#include "db/IBQuery.h"
#include "registers/common/RegisterControls.h"
#include "registers/competitions/CompetitionQueries.h"
#include "registers/competitions/fEPretekyDefiniciaPridaj.h"
#include "registers/competitions/fEPretekyKolaPridaj.h"
#include "registers/competitions/fEPretekyKolaTlac.h"
#include "registers/competitions/fEPretekyPretekariPridaj.h"
#include "registers/competitions/fEPretekyTlac.h"
#include <QtWidgets/QTabWidget>

TfrmEPreteky::TfrmEPreteky(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbHladaj, rok),
      tabs(list, QStringLiteral("ts1"), QStringLiteral("&1. Definícia pretekov")) {
  tabs.AddTab(QStringLiteral("ts2"), QStringLiteral("&2. Definícia kôl preteku"), QStringLiteral("gr2"));
  tabs.AddTab(QStringLiteral("ts3"), QStringLiteral("&3. Pretekári kola"), QStringLiteral("gr3"));
  SetupPreteky();
  SetupKola();
  SetupPretekari();
  list.FormCreate(QStringLiteral("Evidencia pretekov ZEZ-A - rok %d"), QSize(760, 420));
}

TfrmEPreteky::~TfrmEPreteky() = default;

int TfrmEPreteky::CurrentKey(const TListPattern& tab) {
  TIBQuery& q = *tab.ib1;
  // An inactive or empty list gives 0.
  return q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("JEDIN")).AsInteger() : 0;
}

void TfrmEPreteky::SetupPreteky() {
  list.Table = QStringLiteral("e_preteky");
  list.Statement = CompetitionsList();
  // The rounds and their competitors exist only for a competition.
  list.AfterOpen = [this] {
    // Tab indexes count from 0, so 1 is tab 2 and 2 is tab 3, and both are hidden together when no
    // competition is listed.
    const bool any = !list.ib1->IsEmpty();
    tabs.SetTabVisible(1, any);
    tabs.SetTabVisible(2, any);
  };
  list.CreateDialog = [this] { return std::make_unique<TfrmEPretekyDefiniciaPridaj>(this); };
  // The competition results print at once: their choice has this one print.
  list.Print = [this] {
    // The dialog is never shown: clicking btn1 runs its print, and the dialog ends with the
    // lambda's scope.
    TfrmEPretekyTlac dialog(this, list);
    dialog.btn1->click();
  };
  AddListColumns(*list.gr1, {{"TERMIN_OD", "Termín od", 75, true},
                             {"LIGA", "Súťaž", 200},
                             {"MIESTO", "Miesto konania", 200},
                             {"NAZOV", "Názov preteku", 230}});
}

void TfrmEPreteky::SetupKola() {
  TListPattern& kola = Kola();
  kola.Table = QStringLiteral("e_preteky_kola");
  kola.Statement = RoundsList([this] { return CurrentKey(list); });
  kola.AfterOpen = [this] { tabs.SetTabVisible(2, !Kola().ib1->IsEmpty()); };
  kola.CreateDialog = [this] { return std::make_unique<TfrmEPretekyKolaPridaj>(this); };
  // Rounds are added to the competition current when the add began.
  kola.PrepareAdd = [this](TForm& dialog) { dynamic_cast<TfrmEPretekyKolaPridaj&>(dialog).Preteky = CurrentKey(list); };
  kola.Print = [this] {
    TfrmEPretekyKolaTlac dialog(this, Kola());
    dialog.ShowModal();
  };
  AddListColumns(*kola.gr1, {{"CISLO", "P.č. kola", 70},
                             {"CISLO_V_ROKU", "P.č. v roku", 70},
                             {"NAZOV_PRETEKU", "Názov preteku", 250},
                             {"NAZOV", "Názov kola", 250}});
}

// Refreshes the rounds so that tab 3 reads the current round of the current competition. With no
// rounds, it switches to tab 2 and returns false to tab 3's BeforeRefresh.
bool TfrmEPreteky::RefreshKolaFirst() {
  Kola().btnRefreshClick();
  if (!Kola().ib1->IsEmpty()) return true;
  tabs.ShowTab(1);
  return false;
}

void TfrmEPreteky::SetupPretekari() {
  TListPattern& pretekari = Pretekari();
  pretekari.Table = QStringLiteral("e_preteky_pretekari");
  // The competitors follow the current round of the competition current now.
  pretekari.BeforeRefresh = [this] { return RefreshKolaFirst(); };
  pretekari.Statement = RoundEntriesList([this] { return CurrentKey(Kola()); });
  pretekari.CreateDialog = [this] { return std::make_unique<TfrmEPretekyPretekariPridaj>(this); };
  pretekari.PrepareAdd = [this](TForm& dialog) {
    auto& pridaj = dynamic_cast<TfrmEPretekyPretekariPridaj&>(dialog);
    pridaj.Preteky = CurrentKey(list);
    pridaj.Kolo = CurrentKey(Kola());
  };
  AddListColumns(
      *pretekari.gr1,
      {{"SEKTOR", "Sektor", 60}, {"PRETEKAR", "Pretekár", 300}, {"DRUZSTVO", "Družstvo", 220}, {"CIPS", "CIPS", 80}});
  connect(pretekari.gr1, &TDbGridQPL::OnDrawColumnCell, this, &TfrmEPreteky::gr3DrawColumnCell);
}

// Only the CIPS column is recoloured, and only for rows whose TRESTNE_MIESTO is above 0. For
// example, an entry given place 5 for disqualification turns red with yellow text, while one with
// 0 keeps the normal look.
void TfrmEPreteky::gr3DrawColumnCell(int row, TQPLColumn* column, TGridCellCanvas& canvas) const {
  if (!column || column->FieldName.compare(QLatin1String("CIPS"), Qt::CaseInsensitive) != 0) return;
  // The drawn row is read through ValueAt by its index, which leaves the query's current row in
  // place.
  TIBQuery& q = *tabs.List(2).ib1;
  if (!q.Active() || q.IsEmpty()) return;
  // A disqualified competitor's points do not count.
  if (q.ValueAt(row, q.FieldByName(QStringLiteral("TRESTNE_MIESTO")).Index()).toInt() > 0) {
    canvas.Brush = clRed;
    canvas.FontColor = clYellow;
  }
}
