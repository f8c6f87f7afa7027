#pragma once
#include "platform/MessageDialogs.h"
#include <QtCore/QString>

// The program's standard messages every form shows: the numbered messages
// and the red and gray dialogs that remember their position.

// "Hlásenie #<number>", a blank line and the text of resource "ERR<number>",
// in the standard dialog of the given type with one OK button.
int ShowNumberedMessage(int number, TMsgDlgType type);

// The red dialog (confirmations, fatal start-up errors) and the gray one
// (information). Each opens where it was last closed (registry key
// "Software\Kalim\TRedMessageDlg" or "...\TGrayMessageDlg", values Left and
// Top) and stores its position when closed. Returns the modal result.
int RedMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext, int defaultResult);
int GrayMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext, int defaultResult);
// "Nie sú údaje pre tlač." in the gray dialog.
void ShowNoDataToPrint();
