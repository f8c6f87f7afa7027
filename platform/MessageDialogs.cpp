/*
 * Every message box goes through MessageDialogs(), which returns the installed
 * IMessageDialogService or, when none is installed, a standard service built on first use.
 * MessageDlg packs its arguments into a TMessageRequest and keeps only the reply's modal result.
 * The standard service builds a TPlacedMessageBox and adds the requested buttons with Slovak
 * captions. While the box runs modally it can poll the request's callbacks, and afterwards it
 * reports the clicked button's result and the client area's corner. Scripted services install
 * themselves on construction and form a stack: the newest living one answers, and when the last
 * one is destroyed the earlier service comes back.
 */
#include "platform/MessageDialogs.h"
#include "core/ui/ScreenRoom.h"
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

// How often a dialog that closes by itself asks whether to close.
constexpr int kCloseWhenPollMs = 100;

// The standard dialog opens centred on the screen (not on its parent) unless
// the caller gave it a place, its client area's top left corner; it is
// placed before the window is mapped.
class TPlacedMessageBox : public QMessageBox {
public:
  TPlacedMessageBox(Icon icon, const QString& caption, const QString& text, std::optional<QPoint> at)
      : QMessageBox(icon, caption, text, NoButton, QApplication::activeWindow()), at_(at) {}

protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (at_) {
      PlaceClientAt(*this, *at_);
      return;
    }
    // The parent is the window that was active when the box was built; with no parent the primary
    // screen is used, and with no screen either the box stays where Qt put it.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The whole window, frame included, is centred, whatever the size of its text.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }

private:
  std::optional<QPoint> at_;
};

// This service is created on first use and lives to the end of the program; MessageDialogs falls
// back to it whenever the installed slot is null.
TStandardMessageDialogs& StandardService() {
  static TStandardMessageDialogs service;
  return service;
}

IMessageDialogService*& InstalledService() {
  static IMessageDialogService* service = nullptr;
  return service;
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::Warning:
    return QMessageBox::Warning;
  case TMsgDlgType::Error:
    return QMessageBox::Critical;
  case TMsgDlgType::Information:
    return QMessageBox::Information;
  case TMsgDlgType::Confirmation:
    return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString ButtonCaption(TMsgDlgBtn button) {
  switch (button) {
  case mbYes:
    return QStringLiteral("&Ano");
  case mbNo:
    return QStringLiteral("&Nie");
  case mbOK:
    return QStringLiteral("OK");
  case mbCancel:
    return QStringLiteral("Storno");
  }
  return {};
}

QMessageBox::ButtonRole RoleOf(TMsgDlgBtn button) {
  switch (button) {
  case mbYes:
    return QMessageBox::YesRole;
  case mbNo:
    return QMessageBox::NoRole;
  case mbOK:
    return QMessageBox::AcceptRole;
  case mbCancel:
    return QMessageBox::RejectRole;
  }
  return QMessageBox::InvalidRole;
}

// The button that Esc and the close box press: Cancel, else No, else OK.
int EscapeResult(TMsgDlgButtons buttons) {
  if (buttons & mbCancel) return mrCancel;
  if (buttons & mbNo) return mrNo;
  if (buttons & mbOK) return mrOk;
  // With only Yes present the result is mrCancel, which no button of the dialog carries, so Show
  // sets no escape button, and a close without a click still reads mrCancel.
  return mrCancel;
}

void ApplyColours(QMessageBox& box, const TMessageRequest& request) {
  if (!request.Background.isValid() && !request.TextColor.isValid()) return;
  QPalette palette = box.palette();
  if (request.Background.isValid()) palette.setColor(QPalette::Window, request.Background);
  if (request.TextColor.isValid()) palette.setColor(QPalette::WindowText, request.TextColor);
  box.setPalette(palette);
  // Without automatic filling, the Window colour set above would not be painted as the box's
  // background.
  box.setAutoFillBackground(true);
}

} // namespace

QString MessageDialogCaption(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::Warning:
    return QStringLiteral("Upozornenie...");
  case TMsgDlgType::Error:
    return QStringLiteral("C H Y B A ...");
  case TMsgDlgType::Information:
    return QStringLiteral("Informácia...");
  case TMsgDlgType::Confirmation:
    return QStringLiteral("Potvrdenie...");
  }
  return {};
}

int ModalResultOfButton(TMsgDlgBtn button) {
  switch (button) {
  case mbYes:
    return mrYes;
  case mbNo:
    return mrNo;
  case mbOK:
    return mrOk;
  case mbCancel:
    return mrCancel;
  }
  return mrNone;
}

IMessageDialogService& MessageDialogs() {
  IMessageDialogService* service = InstalledService();
  return service ? *service : StandardService();
}

IMessageDialogService* SetMessageDialogService(IMessageDialogService* service) {
  // std::exchange stores the new service and hands back the old one so the caller can restore it
  // later; nullptr sends MessageDialogs back to the standard service.
  return std::exchange(InstalledService(), service);
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int defaultResult) {
  TMessageRequest request;
  request.Text = text;
  request.Type = type;
  request.Buttons = buttons;
  request.DefaultResult = defaultResult;
  return MessageDialogs().Show(request).ModalResult;
}

TMessageReply TStandardMessageDialogs::Show(const TMessageRequest& request) {
  TPlacedMessageBox box(IconOf(request.Type), MessageDialogCaption(request.Type), request.Text, request.Position);
  ApplyColours(box, request);
  std::vector<std::pair<QAbstractButton*, int>> results;
  // Buttons are added in the fixed order Yes, No, OK, Cancel, whatever order the flags came in,
  // and results pairs each button with its modal result for the lookup after exec. For example,
  // Yes|No with default mrNo makes No the default, focused button, and since there is no Cancel,
  // also the escape button.
  for (TMsgDlgBtn button : {mbYes, mbNo, mbOK, mbCancel}) {
    if (!(request.Buttons & button)) continue;
    QPushButton* push = box.addButton(ButtonCaption(button), RoleOf(button));
    const int result = ModalResultOfButton(button);
    results.emplace_back(push, result);
    if (result == request.DefaultResult) {
      box.setDefaultButton(push);
      push->setFocus();
    }
    if (result == EscapeResult(request.Buttons)) box.setEscapeButton(push);
  }
  bool closedItself = false;
  QTimer poll;
  if (request.CloseWhen || request.TextNow) {
    // The lambda captures box, request and closedItself by reference. This holds because the
    // timer, declared after them, is destroyed first at the end of Show.
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
      if (request.TextNow) {
        const QString text = request.TextNow();
        if (text != box.text()) box.setText(text);
      }
      if (!request.CloseWhen || !request.CloseWhen()) return;
      closedItself = true;
      // Rejected ends exec; because closedItself is set, the reply reads mrNone whatever button
      // state the box has.
      box.done(QDialog::Rejected);
    });
    poll.start(kCloseWhenPollMs);
  }
  box.exec();
  // A close without a clicked button, by Esc or the close box, defaults to the escape result.
  // geometry() is the client area, the same kind of position a request's Position takes next time.
  TMessageReply reply{closedItself ? int(mrNone) : EscapeResult(request.Buttons), box.geometry().topLeft()};
  for (const auto& [button, result] : results)
    if (!closedItself && box.clickedButton() == button) reply.ModalResult = result;
  return reply;
}

namespace {

// Scripted services live in tests, often one replacing another
// (`dialogs = std::make_unique<...>()` destroys the old one after the new one
// is made): the newest living one answers, and the service from before the
// first one comes back only when the last one goes.
QList<TScriptedMessageDialogs*>& LivingScripts() {
  static QList<TScriptedMessageDialogs*> scripts;
  return scripts;
}
IMessageDialogService* serviceBeforeScripts = nullptr;

} // namespace

TScriptedMessageDialogs::TScriptedMessageDialogs(QList<int> answers) : answers_(std::move(answers)) {
  IMessageDialogService* previous = SetMessageDialogService(this);
  // Only the first of a group of overlapping scripts remembers the previous service, because later
  // ones receive an earlier script as previous. For example, A then B are made and B answers;
  // destroying A leaves B installed, and destroying B restores the service from before A.
  if (LivingScripts().isEmpty()) serviceBeforeScripts = previous;
  LivingScripts().append(this);
}

TScriptedMessageDialogs::~TScriptedMessageDialogs() {
  LivingScripts().removeOne(this);
  SetMessageDialogService(LivingScripts().isEmpty() ? serviceBeforeScripts : LivingScripts().last());
}

TMessageReply TScriptedMessageDialogs::Show(const TMessageRequest& request) {
  requests_.append(request);
  // Answers are consumed in order, giving mrNone once they run out. ClosedAt echoes the requested
  // position, so code that remembers positions gets its own request back.
  return {answers_.isEmpty() ? mrNone : answers_.takeFirst(), request.Position};
}
