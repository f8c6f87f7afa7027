/*
 * Tests the message-dialog service three ways: the standard dialog driven through a real
 * QMessageBox, a scripted service that records each request and answers from a list, and the
 * drive-wait hooks that show their texts through whichever service is installed. TDialogProbe and
 * the bare WhenModal calls register their handler before the call that shows the box, so the
 * handler runs while the dialog is modal. The handler records what the box looks like, then acts
 * to close it. Scripted services become MessageDialogs() while they live, and the earlier service
 * is back once they are gone.
 */
#include "platform/MessageDialogs.h"
#include "platform/DriveWait.h"
#include "platform/base/Volumes.h"
#include "tests/support/ModalDriver.h"
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

// Runs `act` on the message box once it is shown modally, and records its
// caption and button texts.
struct TDialogProbe {
  QString caption;
  QStringList buttons;
  QString defaultButton;
  QColor background;
  QRect frame;

  // The fields are captured before act runs, so frame is where the box first opened, even when act
  // then moves it.
  void Arm(std::function<void(QMessageBox&)> act) {
    WhenModal<QMessageBox>([this, act](QMessageBox* box) {
      caption = box->windowTitle();
      for (QAbstractButton* button : box->buttons())
        buttons.append(button->text());
      // A box with no default button leaves defaultButton empty rather than reading through a null
      // pointer.
      if (box->defaultButton()) defaultButton = box->defaultButton()->text();
      background = box->palette().color(QPalette::Window);
      frame = box->frameGeometry();
      act(*box);
    });
  }
};

void PressKey(QMessageBox& box, Qt::Key key) { QTest::keyClick(&box, key); }

TEST(MessageDialogsTest, StandardDialogAnswersByKeyAndButton) {
  struct Case {
    const char* name;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    int defaultResult;
    std::function<void(QMessageBox&)> act;
    int expected;
    const char* caption;
  };
  // Escape follows the buttons, not the default: with Yes and No it answers mrNo even when the
  // default is mrYes, and with OK and Cancel it answers mrCancel.
  const Case cases[] = {
      {"Enter on default Yes", TMsgDlgType::Confirmation, mbYes | mbNo, mrYes,
       [](QMessageBox& box) { PressKey(box, Qt::Key_Return); }, mrYes, "Potvrdenie..."},
      {"Enter on default No", TMsgDlgType::Confirmation, mbYes | mbNo, mrNo,
       [](QMessageBox& box) { PressKey(box, Qt::Key_Return); }, mrNo, "Potvrdenie..."},
      {"Esc without Cancel answers No", TMsgDlgType::Warning, mbYes | mbNo, mrYes,
       [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); }, mrNo, "Upozornenie..."},
      {"Esc with Cancel answers Cancel", TMsgDlgType::Information, mbOK | mbCancel, mrOk,
       [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); }, mrCancel, "Informácia..."},
      {"close box of an OK dialog", TMsgDlgType::Error, mbOK, mrOk, [](QMessageBox& box) { box.close(); }, mrOk,
       "C H Y B A ..."},
      {"click on Storno", TMsgDlgType::Warning, mbOK | mbCancel, mrOk,
       [](QMessageBox& box) {
         for (QAbstractButton* b : box.buttons())
           if (b->text() == QStringLiteral("Storno")) b->click();
       },
       mrCancel, "Upozornenie..."},
  };
  // An active window in a corner: the dialog still opens centred on the screen.
  QWidget corner;
  corner.setGeometry(0, 0, 120, 80);
  corner.show();
  corner.activateWindow();
  // The dialogs must open while this corner window is active, or the centring check below would
  // prove nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&corner));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDialogProbe probe;
    probe.Arm(c.act);
    EXPECT_EQ(MessageDlg(QStringLiteral("Text"), c.type, c.buttons, c.defaultResult), c.expected);
    EXPECT_EQ(probe.caption, QString::fromUtf8(c.caption));
    // The expected centre is that of the primary screen's available area, not that of the active
    // corner window at (0, 0).
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_EQ(probe.frame.center(), screenCentre);
  }
}

TEST(MessageDialogsTest, StandardDialogShowsSlovakButtonsColoursAndPlace) {
  TDialogProbe probe;
  probe.Arm([](QMessageBox& box) {
    // The move happens after the probe has recorded the frame, so the reply's ClosedAt must report
    // the box where it stood when closed: the requested (40, 50) plus (7, 9) gives (47, 59).
    box.move(box.pos() + QPoint(7, 9));
    PressKey(box, Qt::Key_Return);
  });
  TMessageRequest request;
  request.Text = QStringLiteral("Vymazať?");
  request.Type = TMsgDlgType::Confirmation;
  request.Buttons = mbYes | mbNo | mbOK | mbCancel;
  request.DefaultResult = mrNo;
  request.Position = QPoint(40, 50);
  request.Background = QColor(255, 0, 0);
  const TMessageReply reply = TStandardMessageDialogs().Show(request);
  EXPECT_EQ(reply.ModalResult, mrNo);
  EXPECT_EQ(reply.ClosedAt, QPoint(47, 59));
  // The order of the buttons is not checked, only the set of Slovak captions, so both lists are
  // compared sorted.
  QStringList sorted = probe.buttons;
  sorted.sort();
  EXPECT_EQ(sorted, QStringList({QStringLiteral("&Ano"), QStringLiteral("&Nie"), QStringLiteral("OK"),
                                 QStringLiteral("Storno")}));
  // DefaultResult mrNo makes "&Nie" the default button, which is why Return answers mrNo.
  EXPECT_EQ(probe.defaultButton, QStringLiteral("&Nie"));
  EXPECT_EQ(probe.background, QColor(255, 0, 0));
}

TEST(MessageDialogsTest, ScriptedServiceRecordsAndAnswersInOrderThenUninstalls) {
  IMessageDialogService* before = &MessageDialogs();
  {
    TScriptedMessageDialogs script({mrYes, mrNo});
    EXPECT_EQ(&MessageDialogs(), &script);
    EXPECT_EQ(MessageDlg(QStringLiteral("a"), TMsgDlgType::Confirmation, mbYes | mbNo, mrYes), mrYes);
    EXPECT_EQ(MessageDlg(QStringLiteral("b"), TMsgDlgType::Warning, mbYes | mbNo), mrNo);
    // Only two answers were scripted, so this third call answers mrNone, but it is still recorded
    // as a request.
    EXPECT_EQ(MessageDlg(QStringLiteral("c"), TMsgDlgType::Error, mbOK), mrNone);
    ASSERT_EQ(script.Requests().size(), 3);
    EXPECT_EQ(script.Requests()[0].Text, QStringLiteral("a"));
    EXPECT_EQ(script.Requests()[0].DefaultResult, mrYes);
    EXPECT_EQ(script.Requests()[1].Type, TMsgDlgType::Warning);
    EXPECT_EQ(script.Requests()[2].Buttons, TMsgDlgButtons(mbOK));
  }
  EXPECT_EQ(&MessageDialogs(), before);
}

TEST(MessageDialogsTest, AScriptReplacedByANewOneLeavesTheNewOneAnswering) {
  IMessageDialogService* before = &MessageDialogs();
  {
    auto script = std::make_unique<TScriptedMessageDialogs>(QList<int>{mrYes});
    script = std::make_unique<TScriptedMessageDialogs>(QList<int>{mrNo}); // the old one goes after the new one came
    // The first script is destroyed after the second was made, yet the newer one stays installed,
    // so a script going away must not restore a service over a later one.
    EXPECT_EQ(&MessageDialogs(), script.get());
    EXPECT_EQ(MessageDlg(QStringLiteral("a"), TMsgDlgType::Confirmation, mbYes | mbNo), mrNo);
  }
  EXPECT_EQ(&MessageDialogs(), before);
}

// A wait shown as a message closes by itself once its condition holds,
// answering mrNone, and its Storno answers Cancel while it still waits.
TEST(MessageDialogsTest, AWaitShownClosesByItselfOrAnswersItsStorno) {
  const struct {
    const char* what;
    bool pressStorno;
    int expected;
  } cases[] = {
      {"the wait over", false, mrNone},
      {"Storno pressed", true, mrCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool over = false, shown = false;
    // In the first case the handler only sets over and returns, so nothing but CloseWhen can end
    // the dialog. The test then expects mrNone. shown proves the box really appeared.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      shown = true;
      if (!c.pressStorno) {
        over = true; // the box goes by itself
        return;
      }
      for (QAbstractButton* button : box->buttons())
        if (button->text() == QStringLiteral("Storno")) button->click();
    });
    TMessageRequest request;
    request.Text = QStringLiteral("Čaká sa");
    request.Buttons = mbCancel;
    // over is captured by reference, so the box sees the handler's change.
    request.CloseWhen = [&over] { return over; };
    EXPECT_EQ(TStandardMessageDialogs().Show(request).ModalResult, c.expected);
    EXPECT_TRUE(shown);
  }
}

// The program's drive wait is such a message: it names the folder, offers
// Storno alone and closes by itself once the drive answers; Storno stops
// the wait. A step the drive's silence refused is told as a warning.
TEST(MessageDialogsTest, TheDriveWaitNamesTheFolderAndStornoStopsIt) {
  // The hooks are asserted to be set, which relies on ShowDriveWaitsAsMessages having run before
  // the setters are read.
  ShowDriveWaitsAsMessages();
  const TDriveWaitShown wait = SetDriveWaitShown({});
  const TDriveRefusalTold told = SetDriveRefusalTold({});
  ASSERT_TRUE(wait);
  ASSERT_TRUE(told);
  TScriptedMessageDialogs script({mrNone, mrCancel, mrOk});
  bool answered = false;
  // The first scripted answer, mrNone (the wait closing by itself), makes wait return false. The
  // second, mrCancel (Storno), makes it return true.
  EXPECT_FALSE(wait(QStringLiteral("/media/usb/výročie"), [&answered] { return answered; }));
  EXPECT_TRUE(wait(QStringLiteral("/media/usb/výročie"), [&answered] { return answered; }));
  ASSERT_EQ(script.Requests().size(), 2);
  const TMessageRequest& request = script.Requests()[0];
  EXPECT_TRUE(request.Text.contains(QStringLiteral("/media/usb/výročie"))) << request.Text.toStdString();
  EXPECT_EQ(request.Buttons, TMsgDlgButtons(mbCancel));
  ASSERT_TRUE(request.CloseWhen);
  // The recorded CloseWhen is the condition given to wait. It stays false until answered is set.
  EXPECT_FALSE(request.CloseWhen());
  answered = true;
  EXPECT_TRUE(request.CloseWhen());
  told(QStringLiteral("Súbor /media/usb/výročie/a.pdf sa teraz nedá vybrať: jednotka neodpovedá."));
  ASSERT_EQ(script.Requests().size(), 3);
  EXPECT_EQ(script.Requests()[2].Text, QStringLiteral("Súbor /media/usb/výročie/a.pdf sa teraz nedá vybrať: jednotka "
                                                      "neodpovedá."));
  EXPECT_EQ(script.Requests()[2].Type, TMsgDlgType::Warning);
  // The refusal warning carries no CloseWhen, so it waits for the user's own answer.
  EXPECT_FALSE(script.Requests()[2].CloseWhen);
}

} // namespace
