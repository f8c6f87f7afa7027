#include "forms/Messages.h"
#include "platform/base/Registry.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/ModalDriver.h"
#include <QtTest/QTest>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

TEST(NumberedMessages, ShowHeaderBlankLineAndText) {
  TScriptedMessageDialogs dialogs({mrOk, mrOk});
  EXPECT_EQ(ShowNumberedMessage(1012, TMsgDlgType::Information), mrOk);
  ShowNumberedMessage(9999, TMsgDlgType::Warning);
  const auto& shown = dialogs.Requests();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].Text, QStringLiteral("Hlásenie #1012\r\n\r\nZáznam bol vymazaný iným užívateľom v sieti !\r\n"));
  EXPECT_EQ(shown[0].Type, TMsgDlgType::Information);
  EXPECT_EQ(shown[0].Buttons, TMsgDlgButtons(mbOK));
  EXPECT_EQ(shown[1].Text, QStringLiteral("Hlásenie #9999\r\n\r\n")); // no such text: number only
  EXPECT_FALSE(shown[0].Position.has_value());
}

// Answers like a user who moved the dialog before closing it.
class MovingDialogs : public IMessageDialogService {
public:
  MovingDialogs() : previous_(SetMessageDialogService(this)) {}
  ~MovingDialogs() override { SetMessageDialogService(previous_); }
  TMessageReply Show(const TMessageRequest& request) override {
    requests.append(request);
    return {request.DefaultResult, closeAt};
  }
  QList<TMessageRequest> requests;
  QPoint closeAt;

private:
  IMessageDialogService* previous_;
};

TEST(RedAndGrayDialogs, OpenWhereTheyWereLastClosed) {
  TConfigFolder config;
  MovingDialogs dialogs;
  dialogs.closeAt = QPoint(120, 340);
  EXPECT_EQ(RedMessageDlg(QStringLiteral("Vymazať?"), TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrYes), mrYes);
  dialogs.closeAt = QPoint(15, 25);
  RedMessageDlg(QStringLiteral("Znova?"), TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrYes);
  GrayMessageDlg(QStringLiteral("Info"), TMsgDlgType::Information, mbOK, 0, mrOk);
  ASSERT_EQ(dialogs.requests.size(), 3);
  EXPECT_FALSE(dialogs.requests[0].Position.has_value());
  EXPECT_EQ(dialogs.requests[0].Background, QColor(Qt::red));
  EXPECT_EQ(dialogs.requests[0].TextColor, QColor(Qt::black));
  EXPECT_EQ(dialogs.requests[0].DefaultResult, mrYes);
  EXPECT_EQ(dialogs.requests[1].Position, QPoint(120, 340));
  // The gray dialog keeps a position of its own and the normal colours.
  EXPECT_FALSE(dialogs.requests[2].Position.has_value());
  EXPECT_FALSE(dialogs.requests[2].Background.isValid());
  // Stored for later runs under the dialog's own key.
  const auto left =
      TRegistry::Root().ReadValue(QStringLiteral("Software\\Kalim\\TRedMessageDlg"), QStringLiteral("Left"));
  const auto top =
      TRegistry::Root().ReadValue(QStringLiteral("Software\\Kalim\\TRedMessageDlg"), QStringLiteral("Top"));
  ASSERT_TRUE(left && top);
  EXPECT_EQ(QPoint(int(left->Dword), int(top->Dword)), QPoint(15, 25));
}

// The real dialog: Enter answers the default button, and a moved dialog
// opens at its new place the next time.
TEST(RedAndGrayDialogs, StandardDialogAnswersEnterWithTheDefault) {
  TConfigFolder config;
  QPoint openedAt;
  const auto answer = [&](const QPoint& moveTo) {
    WhenModal([&, moveTo](QWidget* dialog) {
      openedAt = dialog->pos();
      dialog->move(moveTo);
      QTest::keyClick(dialog, Qt::Key_Return);
    });
  };
  answer(QPoint(210, 170));
  EXPECT_EQ(RedMessageDlg(QStringLiteral("Vymazať záznam?"), TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrYes), mrYes);
  answer(QPoint(50, 60));
  EXPECT_EQ(RedMessageDlg(QStringLiteral("Vymazať záznam?"), TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo), mrNo);
  EXPECT_EQ(openedAt, QPoint(210, 170));
}

} // namespace
