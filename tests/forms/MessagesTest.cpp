#include "forms/Messages.h"
#include "core/ui/ScreenRoom.h"
#include "platform/base/Registry.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QTemporaryDir>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <cstdio>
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

// A point written "x,y"; none for another text.
std::optional<QPoint> PointOf(const QString& text) {
  const QStringList numbers = text.split(QLatin1Char(','));
  if (numbers.size() != 2) return std::nullopt;
  return QPoint(numbers[0].toInt(), numbers[1].toInt());
}

QString RegistryKeyOf(const QString& dialog) {
  return dialog == QLatin1String("red") ? QStringLiteral("Software\\Kalim\\TRedMessageDlg")
                                        : QStringLiteral("Software\\Kalim\\TGrayMessageDlg");
}

std::optional<QPoint> StoredPlace(const QString& dialog) {
  const auto left = TRegistry::Root().ReadValue(RegistryKeyOf(dialog), QStringLiteral("Left"));
  const auto top = TRegistry::Root().ReadValue(RegistryKeyOf(dialog), QStringLiteral("Top"));
  if (!left || !top) return std::nullopt;
  return QPoint(int(qint32(left->Dword)), int(qint32(top->Dword)));
}

// The helper of the window-manager test, in a process of its own on the
// display DISPLAY names, with the registry of VIMEK_MESSAGES_CONFIG: opens
// the dialog VIMEK_DIALOG ("red" or "gray") VIMEK_OPENINGS times. Once an
// opening is on the screen (and at the place stored when the opening before
// it closed, or at VIMEK_EXPECT for the first), it tells where the X server
// has it, "opened: <client x,y,w,h> <frame x,y,w,h>"; each closes with its
// default button and tells "closed: x,y", the place then stored.
TEST(RedAndGrayDialogs, DISABLED_OpenUnderAWindowManager) {
  TConfigFolder config(qEnvironmentVariable("VIMEK_MESSAGES_CONFIG"));
  const QString dialog = qEnvironmentVariable("VIMEK_DIALOG");
  std::optional<QPoint> expected = PointOf(qEnvironmentVariable("VIMEK_EXPECT"));
  const int openings = qEnvironmentVariableIntValue("VIMEK_OPENINGS");
  const auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  for (int opening = 0; opening < openings; ++opening) {
    std::optional<QPoint> openedAt;
    WhenModal<QMessageBox>(
        [&](QMessageBox* box) {
          const auto placed = [&] {
            return box->windowHandle()->isExposed() && (!expected || box->geometry().topLeft() == *expected);
          };
          if (!QTest::qWaitFor(placed, 30000)) std::printf("not shown where expected after 30 s\n");
          const auto onServer = TWindowManagerDisplay::PlaceOf(box->winId());
          if (onServer) {
            openedAt = onServer->Client.topLeft();
            std::printf("opened: %s %s\n", qPrintable(text(onServer->Client)), qPrintable(text(onServer->Frame)));
          }
          box->defaultButton()->click();
        },
        std::chrono::seconds(120));
    if (dialog == QLatin1String("red"))
      RedMessageDlg(QStringLiteral("Vymazať záznam?"), TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrYes);
    else
      GrayMessageDlg(QStringLiteral("Nie sú údaje pre tlač."), TMsgDlgType::Information, mbOK, 0, mrOk);
    // One opening away from its place is enough: the others would wait their bound each.
    const bool asExpected = openedAt && (!expected || *openedAt == *expected);
    expected = StoredPlace(dialog);
    std::printf("closed: %d,%d\n", expected.value_or(QPoint()).x(), expected.value_or(QPoint()).y());
    std::fflush(stdout);
    if (!asExpected) break;
  }
}

// A message dialog opened and closed ten times under a window manager
// (Xvfb with twm, which frames a window only once it is mapped), and once
// more after a restart: each time where the X server had it when it closed,
// frame and all, within the screen. With no place stored (centred, the
// first time), stored where a user left it, and stored off the screen,
// where the first opening brings it back onto the screen.
TEST(RedAndGrayDialogs, KeepTheirPlaceOverOpeningsAndRestartsUnderAWindowManager) {
  TWindowManagerDisplay x11(QSize(1280, 1024));
  if (!x11.Missing().isEmpty()) GTEST_SKIP() << qPrintable(x11.Missing()) << " is not installed";
  ASSERT_FALSE(x11.Name().isEmpty()) << x11.Failure().toStdString();
  const QRect screen(0, 0, 1280, 1024);
  const struct {
    const char* name;
    const char* dialog;
    std::optional<QPoint> stored;
  } cases[] = {
      {"red, stored on the screen", "red", QPoint(300, 200)},
      {"gray, none stored", "gray", {}},
      {"red, stored below the screen", "red", QPoint(-900, 2000)},
      {"gray, stored left of the screen", "gray", QPoint(-50, 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dialog = QString::fromLatin1(c.dialog);
    if (c.stored) {
      TConfigFolder config(folder.path());
      for (const auto& [name, value] :
           {std::pair(QStringLiteral("Left"), c.stored->x()), {QStringLiteral("Top"), c.stored->y()}})
        ASSERT_TRUE(
            TRegistry::Root().WriteValue(RegistryKeyOf(dialog), name, TRegValue::FromDword(quint32(value)), true));
    }
    // Each opening's client and frame on the server, and the place stored as it closed.
    struct TOpening {
      QRect client, frame;
      QPoint closed;
    };
    const auto run = [&](int openings, std::optional<QPoint> expect) {
      THelperProcess helper;
      EXPECT_TRUE(helper.Start(QStringLiteral("RedAndGrayDialogs.DISABLED_OpenUnderAWindowManager"),
                               {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                                {QStringLiteral("DISPLAY"), x11.Name()},
                                {QStringLiteral("VIMEK_MESSAGES_CONFIG"), folder.path()},
                                {QStringLiteral("VIMEK_DIALOG"), dialog},
                                {QStringLiteral("VIMEK_OPENINGS"), QString::number(openings)},
                                {QStringLiteral("VIMEK_EXPECT"),
                                 expect ? QStringLiteral("%1,%2").arg(expect->x()).arg(expect->y()) : QString()}}));
      const auto rect = [](const QString& text) {
        const QStringList n = text.split(QLatin1Char(','));
        return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
      };
      std::vector<TOpening> seen;
      for (int opening = 0; opening < openings; ++opening) {
        const QStringList opened = helper.WaitForLine(QStringLiteral("opened:")).split(QLatin1Char(' '));
        const std::optional<QPoint> closed =
            PointOf(helper.WaitForLine(QStringLiteral("closed:")).section(QLatin1Char(' '), 1));
        if (opened.size() != 3 || !closed) break;
        seen.push_back({rect(opened[1]), rect(opened[2]), *closed});
      }
      EXPECT_TRUE(helper.waitForFinished(kEventBoundMs));
      EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardOutput().toStdString()
                                      << helper.readAllStandardError().toStdString();
      EXPECT_EQ(int(seen.size()), openings);
      return seen;
    };
    const bool onScreen = c.stored && screen.contains(*c.stored);
    const std::vector<TOpening> seen = run(10, onScreen ? c.stored : std::nullopt);
    ASSERT_FALSE(seen.empty());
    const TOpening& first = seen.front();
    // Framed by the window manager, the frame within the screen; stored as it lay.
    EXPECT_NE(first.frame, first.client);
    EXPECT_TRUE(screen.contains(first.frame)) << first.frame.x() << "," << first.frame.y();
    EXPECT_EQ(first.closed, first.client.topLeft());
    if (onScreen) EXPECT_EQ(first.client.topLeft(), *c.stored);
    for (std::size_t opening = 1; opening < seen.size(); ++opening) {
      EXPECT_EQ(seen[opening].frame, first.frame) << "opening " << opening + 1;
      EXPECT_EQ(seen[opening].closed, first.closed) << "opening " << opening + 1;
    }
    // After a restart of the program.
    const std::vector<TOpening> again = run(1, first.closed);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front().frame, first.frame);
  }
}

} // namespace
