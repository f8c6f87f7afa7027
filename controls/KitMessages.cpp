/*
 * Shows the kit's messages in MessageDlg boxes with one OK button each, and picks the Slovak noun
 * form that a count needs.
 */
#include "controls/KitMessages.h"
#include "platform/MessageDialogs.h"
#include "platform/base/ProgramResources.h"

QString KitNumberedMessageText(int number) { return ProgramResources::NumberedMessageDialogText(number); }

void ShowKitNumberedError(int number) { MessageDlg(KitNumberedMessageText(number), TMsgDlgType::Error, mbOK, mrOk); }

void ShowKitInformation(const QString& text) { MessageDlg(text, TMsgDlgType::Information, mbOK, mrOk); }

void ShowKitError(const QString& text) { MessageDlg(text, TMsgDlgType::Error, mbOK, mrOk); }

QString KitCounted(int count, const char* one, const char* few, const char* many) {
  // Only 1 takes `one`, 2 to 4 take `few`, and every other count, 0 and negatives too, takes
  // `many`, so 0 gives "0 znakov".
  const char* noun = count == 1 ? one : count >= 2 && count <= 4 ? few : many;
  return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(noun));
}
