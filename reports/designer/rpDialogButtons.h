#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;
class TForm;

// The row of the designer dialogs' "OK" and "Návrat" buttons at the right,
// ending the form's modal run with 1 and 2; OK is the default button unless
// the form's multi-line fields take Enter themselves. OK refuses, naming it,
// a character a template cannot hold in any entry of the form, and the
// form stays open on that entry.
QHBoxLayout* rpOkCancelRow(TForm* form, QPushButton** ok = nullptr, QPushButton** cancel = nullptr,
                           bool okIsDefault = true);

// True when an entry of the form (a line, a memo, a syntax memo) holds a
// character a template cannot hold: the refusal naming the first such
// character has been shown and that entry is in view with the focus, so
// that the form stays open with the text as typed. The designer's dialogs
// ask it on OK.
bool rpRefusesTemplateText(QWidget* form);
