#pragma once
#include <QtCore/QList>

class TDbGridQPL;
class TToolButton;

// The rows the user marked in a list.

// The marked keys of the rows the grid's list holds now, in marking order;
// marks of rows that the current filter hides are left out.
QList<int> MarkedKeysInList(const TDbGridQPL& grid);

// Keeps the only-marked button consistent with the grid: pressed with no
// marked row it says "Nie je označený žiadny záznam!" and is released; its
// picture is 8 while down and 7 while up.
void CheckShowMarkedButton(const TDbGridQPL& grid, TToolButton& button);
