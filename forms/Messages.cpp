/*
 * Builds the dialogs the forms show. A numbered message passes its resource text to the standard
 * dialog. The red and gray dialogs share one helper, which reads a saved position from the
 * registry, shows the request through the dialog service, and writes back where the dialog was
 * closed. The two differ only in registry key and colours; the gray one passes invalid QColors, so
 * the service keeps its own colours. The help-context argument is accepted but not used.
 */
#include "forms/Messages.h"
#include "platform/base/ProgramResources.h"
#include "platform/base/Registry.h"

namespace {

// Shows a dialog that opens where it was last closed.
int PositionedMessageDlg(const QString& registryKey, const QColor& background, const QColor& textColor,
                         const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int defaultResult) {
  TRegistry& registry = TRegistry::Root();
  TMessageRequest request;
  request.Text = text;
  request.Type = type;
  request.Buttons = buttons;
  request.DefaultResult = defaultResult;
  request.Background = background;
  request.TextColor = textColor;
  const auto left = registry.ReadValue(registryKey, QStringLiteral("Left"));
  const auto top = registry.ReadValue(registryKey, QStringLiteral("Top"));
  // A missing coordinate keeps the standard placement for that axis; the
  // dialog service places by the whole point, so both must be known.
  if (left && top && left->Type == TRegValueType::Dword && top->Type == TRegValueType::Dword)
    request.Position = QPoint(qint32(left->Dword), qint32(top->Dword));
  const TMessageReply reply = MessageDialogs().Show(request);
  // A position is written only when the reply reports where the dialog closed. Both coordinates go
  // through quint32 and back through qint32, so a negative position survives. Example: x = -100 is
  // stored as 4294967196 and read back as -100.
  if (reply.ClosedAt) {
    registry.WriteValue(registryKey, QStringLiteral("Left"), TRegValue::FromDword(quint32(reply.ClosedAt->x())), true);
    registry.WriteValue(registryKey, QStringLiteral("Top"), TRegValue::FromDword(quint32(reply.ClosedAt->y())), true);
  }
  return reply.ModalResult;
}

} // namespace

int ShowNumberedMessage(int number, TMsgDlgType type) {
  return MessageDlg(ProgramResources::NumberedMessageDialogText(number), type, mbOK, mrOk);
}

int RedMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int, int defaultResult) {
  return PositionedMessageDlg(QStringLiteral("Software\\Kalim\\TRedMessageDlg"), QColor(Qt::red), QColor(Qt::black),
                              text, type, buttons, defaultResult);
}

int GrayMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int, int defaultResult) {
  return PositionedMessageDlg(QStringLiteral("Software\\Kalim\\TGrayMessageDlg"), QColor(), QColor(), text, type,
                              buttons, defaultResult);
}

void ShowNoDataToPrint() {
  GrayMessageDlg(QStringLiteral("Nie sú údaje pre tlač."), TMsgDlgType::Information, mbOK, 0, mrOk);
}
