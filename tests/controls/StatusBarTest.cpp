/*
 * Checks that FitStatusBarPanels sizes each label in a status bar to its text's width in the bar's
 * font, plus six pixels.
 */
#include "controls/StatusBar.h"
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <gtest/gtest.h>

namespace {

// Two texts of different length show that each panel follows its own text.
TEST(FitStatusBarPanels, PanelsTakeTheirTextWidthPlusSix) {
  QStatusBar bar;
  auto* shortPanel = new QLabel(QStringLiteral("Rok 2008"));
  auto* longPanel = new QLabel(QStringLiteral("Označených záznamov: 1400"));
  bar.addWidget(shortPanel);
  bar.addWidget(longPanel);
  FitStatusBarPanels(bar);
  const QFontMetrics metrics(bar.font());
  EXPECT_EQ(shortPanel->width(), metrics.horizontalAdvance(shortPanel->text()) + 6);
  EXPECT_EQ(longPanel->width(), metrics.horizontalAdvance(longPanel->text()) + 6);
}

} // namespace
