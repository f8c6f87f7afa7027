/*
 * Routes the platform's drive waits into the program's message dialogs: a wait becomes a
 * Cancel-only notice that closes itself when over() holds, and a refusal becomes a warning.
 */
#include "platform/DriveWait.h"
#include "platform/MessageDialogs.h"
#include "platform/base/Volumes.h"
#include <QtCore/QDir>

void ShowDriveWaitsAsMessages() {
  SetDriveWaitShown([](const QString& folder, const std::function<bool()>& over) {
    TMessageRequest request;
    request.Text = QStringLiteral("Čaká sa, kým odpovie jednotka s priečinkom %1 (disk sa možno prebúdza). Program "
                                  "pokračuje, len čo jednotka odpovie; tlačidlo Storno čakanie ukončí.")
                       .arg(QDir::toNativeSeparators(folder));
    request.Type = TMsgDlgType::Information;
    request.Buttons = mbCancel;
    request.DefaultResult = mrCancel;
    request.CloseWhen = over;
    // True, which stops the wait, comes from Storno, and also from the default result that a
    // self-closing dialog may end with.
    return MessageDialogs().Show(request).ModalResult == mrCancel;
  });
  SetDriveRefusalTold([](const QString& text) { MessageDlg(text, TMsgDlgType::Warning, mbOK, mrOk); });
}
