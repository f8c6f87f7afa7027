/*
 * Reads the marks a grid keeps for its rows: which marked keys the loaded list holds, and whether
 * the only-marked button may stay pressed.
 */
#include "registers/common/MarkedRows.h"
#include "controls/DbGridQPL.h"
#include "forms/Messages.h"
#include "forms/ToolBar.h"
#include <QtCore/QSet>

QList<int> MarkedKeysInList(const TDbGridQPL& grid) {
  TDataSet* dataSet = grid.DataSet();
  if (grid.CheckedCount() == 0 || !dataSet || !dataSet->Active()) return {};
  const TField* keyField = dataSet->FindField(grid.KeyField());
  if (!keyField) return {};
  QSet<int> inList;
  for (int row = 0; row < dataSet->RecordCount(); ++row)
    inList.insert(dataSet->ValueAt(row, keyField->Index()).toInt());
  QList<int> keys;
  // Keeps the marks' own order: marks {5,9,2} with rows 2 and 5 loaded give {5,2}.
  for (int key : grid.CheckedList().Keys())
    if (inList.contains(key)) keys.append(key);
  return keys;
}

void CheckShowMarkedButton(const TDbGridQPL& grid, TToolButton& button) {
  if (button.Down() && grid.CheckedCount() == 0) {
    GrayMessageDlg(QStringLiteral("Nie je označený žiadny záznam!"), TMsgDlgType::Information, mbOK, 0, mrOk);
    button.SetDown(false);
  }
  // Set after any release above, so the picture matches the button's final state.
  button.SetImageIndex(button.Down() ? 8 : 7);
}
