/*
 * Tests for the application's shared helpers: joining SQL conditions, rounding, repeating and
 * folding text, numbered and coloured message dialogs, file versions, status bar sizing and number
 * wording. Most dialog tests swap in a service that records each request and answers it, so no
 * window waits for a user. One test drives the real modal dialog through WhenModal and a key
 * press. Tests that store dialog positions create a TConfigFolder before showing any dialog.
 */
#include "app/QPLUnit.h"
#include "app/AppContext.h"
#include "platform/base/ProgramVersion.h"
#include "platform/base/Registry.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/ModalDriver.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <gtest/gtest.h>

namespace {

// The cases show that any occurrence of "where" in the text, in any letter case and even inside a
// column name, switches the result to " and ".
TEST(SqlWhereOrAnd, JoinsWithWhereOrAnd) {
  const struct {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"select * from c_clenov", " where "},
      {"select * from c_clenov where rok=:ROK", " and "},
      {"SELECT * FROM C_CLENOV WhErE ROK=:ROK", " and "},
      {"select nowhere_flag from c_clenov", " and "}, // a column name holding WHERE counts too
      {"", " where "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SqlWhereOrAnd(QString::fromUtf8(c.sql)), QLatin1String(c.expected)) << c.sql;
  // Here the text holds "where", yet the result is the first word, so the fourth argument changes
  // what the search finds.
  EXPECT_EQ(SqlWhereOrAnd(QStringLiteral("a where b"), QStringLiteral("where"), QStringLiteral("and"), 2),
            QStringLiteral(" where "));
}

TEST(RoundToDecimals, RoundsTiesToEven) {
  const struct {
    int decimals;
    double value;
    double expected;
  } cases[] = {
      {0, 2.5, 2},
      {0, 3.5, 4},
      {0, -2.5, -2},
      {2, 1.005, 1.0},
      {2, 12.345678, 12.35},
      {-3, 7.6, 8},
      {9, 0.1234567891, 0.123456789},
  };
  // Created only to prove that rounding values it accepts shows no message at all.
  TScriptedMessageDialogs dialogs;
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(RoundToDecimals(c.decimals, c.value), c.expected) << c.value;
  EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// Each refusal returns 0 and shows exactly one message, so two refusals leave two requests.
TEST(RoundToDecimals, RefusesWhatCannotBeScaled) {
  TScriptedMessageDialogs dialogs;
  EXPECT_EQ(RoundToDecimals(10, 1.5), 0);
  EXPECT_EQ(RoundToDecimals(2, 1e300), 0);
  ASSERT_EQ(dialogs.Requests().size(), 2);
  // The message writes the value with a decimal comma, 1,5, and names the requested decimals.
  EXPECT_EQ(dialogs.Requests()[0].Text, QStringLiteral("Chyba pri zaokruhlení čísla 1,5 na 10 miesta"));
}

// The result is capped at 255 characters, and a zero or negative count gives an empty string.
TEST(CharString, RepeatsUpTo255) {
  EXPECT_EQ(CharString(QLatin1Char('-'), 3), QStringLiteral("---"));
  EXPECT_EQ(CharString(QLatin1Char('x'), 300).size(), 255);
  EXPECT_EQ(CharString(QLatin1Char('x'), 0), QString());
  EXPECT_EQ(CharString(QLatin1Char('x'), -5), QString());
}

TEST(StripDiacriticsUpper, FoldsToPlainUpperCase) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Žltý kôň", "ZLTY KON"},
      {"ŠśŤťŽźŁłĽľĹĺŔřÁäČĎÉěÍŇÓôŐöŮúŰüÝý", "SSTTZZLLLLLLRRAACDEEINOOOOUUUUYY"},
      {"ąę ĄĘ ćńżç", "ąę ĄĘ ćńżç"}, // letters outside the table stay in their own case
      {"abc-123_xyz", "ABC-123_XYZ"},
  };
  // Only letters in the helper's table lose their mark and become upper case; other marked letters
  // keep their case.
  for (const auto& c : cases)
    EXPECT_EQ(StripDiacriticsUpper(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(NumberedMessages, ShowHeaderBlankLineAndText) {
  // Two scripted answers, one for each numbered message shown below.
  TScriptedMessageDialogs dialogs({mrOk, mrOk});
  EXPECT_EQ(ShowNumberedMessage(1012, TMsgDlgType::Information), mrOk);
  ShowNumberedMessage(9999, TMsgDlgType::Warning);
  const auto& shown = dialogs.Requests();
  ASSERT_EQ(shown.size(), 2);
  // The text is the header with the number, a blank line, then the message text, all joined by
  // CRLF.
  EXPECT_EQ(shown[0].Text, QStringLiteral("Hlásenie #1012\r\n\r\nZáznam bol vymazaný iným užívateľom v sieti !\r\n"));
  EXPECT_EQ(shown[0].Type, TMsgDlgType::Information);
  EXPECT_EQ(shown[0].Buttons, TMsgDlgButtons(mbOK));
  // An unknown number still shows a dialog, with the header and blank line only.
  EXPECT_EQ(shown[1].Text, QStringLiteral("Hlásenie #9999\r\n\r\n")); // no such text: number only
  EXPECT_FALSE(shown[0].Position.has_value());
}

// Answers like a user who moved the dialog before closing it.
class MovingDialogs : public IMessageDialogService {
public:
  // Installs itself as the dialog service and keeps the one it replaced; the destructor puts that
  // one back, so instances must end in reverse order of creation.
  MovingDialogs() : previous_(SetMessageDialogService(this)) {}
  ~MovingDialogs() override { SetMessageDialogService(previous_); }
  TMessageReply Show(const TMessageRequest& request) override {
    requests.append(request);
    // Answers with the request's own default and reports closeAt as the place the user left the
    // dialog.
    return {request.DefaultResult, closeAt};
  }
  QList<TMessageRequest> requests;
  QPoint closeAt;

private:
  IMessageDialogService* previous_;
};

// The first red dialog has no stored place, the second opens where the first was closed, and the
// gray one ignores the red one's place.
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
  // The stored place is the last close point, (15, 25), not the first.
  EXPECT_EQ(QPoint(int(left->Dword), int(top->Dword)), QPoint(15, 25));
}

// The real dialog: Enter answers the default button, and a moved dialog
// opens at its new place the next time.
TEST(RedAndGrayDialogs, StandardDialogAnswersEnterWithTheDefault) {
  TConfigFolder config;
  QPoint openedAt;
  // moveTo is copied into the inner lambda because the handler runs later, when the dialog opens,
  // after this lambda has returned.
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
  // Enter gives whichever button is the default, here mrNo, so the answer follows the last
  // argument.
  EXPECT_EQ(RedMessageDlg(QStringLiteral("Vymazať záznam?"), TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo), mrNo);
  // openedAt comes from the second dialog, which opened where the first was moved to.
  EXPECT_EQ(openedAt, QPoint(210, 170));
}

TEST(GetFileVersion, OnlyTheProgramFileHasAVersion) {
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("Vimek"));
  // An empty file is enough, because the program file's version comes from ProgramVersion and not
  // from the file's contents.
  QFile(program).open(QIODevice::WriteOnly);
  SetProgramFilePath(program);
  const TFileVersion own = GetFileVersion(program);
  const TFileVersion other = GetFileVersion(dir.path());
  const TFileVersion missing = GetFileVersion(dir.filePath(QStringLiteral("none")));
  // Cleared before the checks so that later tests see no program path.
  SetProgramFilePath(QString());
  const TProgramVersion expected = ProgramVersion();
  EXPECT_EQ(own.Release, expected.Release);
  EXPECT_EQ(own.Text, expected.Text());
  EXPECT_EQ(own.Text, QStringLiteral("%1.%2.%3.%4").arg(own.Major).arg(own.Minor).arg(own.Release).arg(own.Build));
  for (const TFileVersion& none : {other, missing}) {
    // The folder and the missing file both give zeros and empty text.
    EXPECT_EQ(none.Major + none.Minor + none.Release + none.Build, 0);
    EXPECT_TRUE(none.Text.isEmpty());
  }
}

TEST(FitStatusBarPanels, PanelsTakeTheirTextWidthPlusSix) {
  QStatusBar bar;
  // addWidget reparents the labels to the bar, which deletes them with itself.
  auto* shortPanel = new QLabel(QStringLiteral("Rok 2008"));
  auto* longPanel = new QLabel(QStringLiteral("Označených záznamov: 1400"));
  bar.addWidget(shortPanel);
  bar.addWidget(longPanel);
  FitStatusBarPanels(bar);
  const QFontMetrics metrics(bar.font());
  // Each panel's width is its own text width in the bar's font plus 6 pixels, so the two panels
  // differ in width.
  EXPECT_EQ(shortPanel->width(), metrics.horizontalAdvance(shortPanel->text()) + 6);
  EXPECT_EQ(longPanel->width(), metrics.horizontalAdvance(longPanel->text()) + 6);
}

TEST(NumberInWords, ForwardsToTheSlovakWords) { EXPECT_EQ(NumberInWords(21), QStringLiteral("dvadsaťjeden")); }

} // namespace
