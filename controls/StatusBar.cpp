/*
 * Fixes the width of each direct QLabel child to its text's advance in the bar's font; labels
 * nested deeper are left alone.
 */
#include "controls/StatusBar.h"
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

void FitStatusBarPanels(QStatusBar& statusBar) {
  const QFontMetrics metrics(statusBar.font());
  for (QLabel* panel : statusBar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    panel->setFixedWidth(metrics.horizontalAdvance(panel->text()) + 6);
}
