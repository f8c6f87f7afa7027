#pragma once

class TToolBar;

// Switches the hints of a tool bar drawing from the main window's il32 or
// il16 on and gives every button with a blank hint the standard hint of its
// picture; other tool bars are left alone.
void SetDefaultToolbarHints(TToolBar& toolBar);
