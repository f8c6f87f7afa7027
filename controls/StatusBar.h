#pragma once

class QStatusBar;

// Sets each text panel of the status bar to its text's width plus 6 pixels.
void FitStatusBarPanels(QStatusBar& statusBar);
