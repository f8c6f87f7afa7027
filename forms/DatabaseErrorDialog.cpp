#include "forms/DatabaseErrorDialog.h"
#include "db/DatabaseErrorMessage.h"
#include "platform/MessageDialogs.h"

// Each notice gets its own OK dialog, in order, as a warning or an error according to its flag.
// The value returned comes from the mapping and never from the dialogs.
int HandleDatabaseError(const std::exception& error) {
  const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
  for (const TDatabaseErrorNotice& notice : message.Notices)
    MessageDlg(notice.Text, notice.Warning ? TMsgDlgType::Warning : TMsgDlgType::Error, mbOK, mrOk);
  return message.Reported;
}
