#pragma once

class QWidget;

// The data-entry controls of a dialog as a whole: the check of its inputs
// before a save and read-only mode.

// True when some data-entry control of the form that can take the focus (text
// edit, money edit, lookup combo, date or time edit, note, in creation order) fails
// its own check; that control has shown its message and holds the focus.
bool CheckRequiredInputs(QWidget& form);

// Read-only mode of a dialog: data-entry controls read-only, check boxes and
// plain memos disabled, picker buttons hidden, push buttons disabled except
// btnDalsi, btnZapis and btnNezapis, and btnNezapis hidden.
void SetFormReadOnly(QWidget& form);
