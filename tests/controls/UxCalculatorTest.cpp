/*
 * Tests the calculator dialog through simulated keys and button clicks. A parameterised table
 * types a key string into a fresh form and checks the panel's display text and the visible
 * "display" label. Other tests cover the memory register, copying and pasting the display, number
 * formatting, and running the dialog modally through TUxCalculator, where only Ok hands back a
 * result. TypeIntoCalculator turns control characters in a key string into key presses. Each modal
 * test arranges its driver with WhenModal before Execute, because Execute blocks until the dialog
 * closes.
 */
#include "controls/UxCalculator.h"
#include "platform/MessageDialogs.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <gtest/gtest.h>

namespace {

// Types keys into the dialog: Esc, Enter and Backspace as their keys, other
// characters as typed text.
void TypeIntoCalculator(QWidget* form, const QString& keys) {
  // Each character is one key click, so "\r" in a case string presses Return rather than typing a
  // carriage return.
  for (const QChar c : keys) {
    if (c == QChar(0x1B))
      QTest::keyClick(form, Qt::Key_Escape);
    else if (c == QLatin1Char('\r'))
      QTest::keyClick(form, Qt::Key_Return);
    else if (c == QLatin1Char('\b'))
      QTest::keyClick(form, Qt::Key_Backspace);
    else
      QTest::keyClicks(form, QString(c));
  }
}

// One table row: a start value, the key string to type and the display text expected afterwards,
// written with a decimal comma.
struct CalcCase {
  double start;
  const char* keys;
  const char* display;
};

class CalculatorKeys : public testing::TestWithParam<CalcCase> {};

TEST_P(CalculatorKeys, ShowTheResult) {
  const CalcCase& c = GetParam();
  TUxCalculatorForm form(nullptr, 15, false);
  // A start of 0 skips StartWith and keeps the state of a freshly built form.
  if (c.start != 0) form.Panel()->StartWith(c.start);
  TypeIntoCalculator(&form, QString::fromUtf8(c.keys));
  EXPECT_EQ(form.Panel()->DisplayText(), QString::fromUtf8(c.display)) << c.keys;
  // Also checks the label, so that the panel's text is shown to the user, not just computed.
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("display"))->text(), QString::fromUtf8(c.display));
}

// The rows pin the rules down. "200+10%" gives 220 and "200*10%" gives 20, so the percent depends
// on the operator. "5+*3=" gives 15, so the last operator typed wins. "2+3*4=" gives 20: left to
// right, with no precedence. The 16-digit entry stops at 15 digits, the width the form is built
// with. "1,5+1.25=" accepts both decimal separators.
INSTANTIATE_TEST_SUITE_P(
    Table, CalculatorKeys,
    testing::Values(CalcCase{0, "5+3=", "8"}, CalcCase{0, "200+10%", "220"}, CalcCase{0, "200*10%", "20"},
                    CalcCase{0, "200-10%", "180"}, CalcCase{0, "50/10%", "500"}, CalcCase{0, "7/0=", "Error"},
                    CalcCase{0, "7/0=5+1=", "Error"}, CalcCase{0, "7/0=C", "0"},
                    CalcCase{0,
                             "7/0=\x1b"
                             "4",
                             "4"},
                    CalcCase{0, "5+3\r", "8"}, CalcCase{0, "5++3=", "8"}, CalcCase{0, "5+*3=", "15"},
                    CalcCase{0, "2+3*4=", "20"}, CalcCase{12.5, "3", "3"}, CalcCase{12.5, "+1=", "13,5"},
                    CalcCase{0, "5_\b", "0"}, CalcCase{0, "123\b", "12"}, CalcCase{0, "1,5+1.25=", "2,75"},
                    CalcCase{0, ",5", "0,5"}, CalcCase{0, "1,,5", "1,5"}, CalcCase{0, "16q", "4"},
                    CalcCase{0, "4_Q", "Error"}, CalcCase{0, "4r", "0,25"}, CalcCase{0, "0R", "Error"},
                    CalcCase{0, "1234567890123456", "123456789012345"}, CalcCase{0, "1_234", "-1234"},
                    CalcCase{0, "1/3=", "0,333333333333333"}, CalcCase{0, "0000", "0"}));

TEST(Calculator, MemoryButtonsKeepTheirRegister) {
  TUxCalculatorForm form(nullptr, 15, false);
  TUxCalculatorPanel* panel = form.Panel();
  TypeIntoCalculator(&form, QStringLiteral("12"));
  // The store and add sequence is 12 stored, then 3 added, giving 15; later steps check that C and
  // the error status leave that register alone.
  panel->Button(TCalcBtnKind::MemoryStore)->click();
  TypeIntoCalculator(&form, QStringLiteral("3"));
  panel->Button(TCalcBtnKind::MemoryAdd)->click();
  EXPECT_EQ(panel->Memory(), 15);
  TypeIntoCalculator(&form, QStringLiteral("C"));
  panel->Button(TCalcBtnKind::MemoryRecall)->click();
  EXPECT_EQ(panel->DisplayText(), QStringLiteral("15"));
  TypeIntoCalculator(&form, QStringLiteral("7/0="));
  panel->Button(TCalcBtnKind::MemoryStore)->click(); // refused in the error status
  EXPECT_EQ(panel->Memory(), 15);
  panel->Button(TCalcBtnKind::MemoryClear)->click();
  EXPECT_EQ(panel->Memory(), 0);
}

TEST(Calculator, CopyAndPasteTheDisplay) {
  TUxCalculatorForm form(nullptr, 15, false);
  TypeIntoCalculator(&form, QStringLiteral("12,5"));
  QTest::keySequence(&form, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12,5"));
  // A text that is no number leaves the display as it was, told (it showed 0).
  const TScriptedMessageDialogs messages;
  // "abc" follows the " 3 " paste, so the display keeps 3, and it is the only one of the three
  // that raises a message.
  const std::pair<const char*, const char*> pasted[] = {{"7,25 €", "7,25"}, {" 3 ", "3"}, {"abc", "3"}};
  for (const auto& [clipboard, display] : pasted) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(clipboard));
    QTest::keySequence(&form, QKeySequence::Paste);
    EXPECT_EQ(form.Panel()->DisplayText(), QString::fromUtf8(display)) << clipboard;
  }
  ASSERT_EQ(messages.Requests().size(), 1);
  EXPECT_EQ(messages.Requests()[0].Text, QStringLiteral("Kalkulačka: text „abc“ nemožno vložiť, nie je to číslo."));
}

TEST(Calculator, DisplayFormatUsesTheLocaleAndShortExponents) {
  // With 15 digits the format uses a decimal comma and writes exponents as E20 or E-7, with no
  // plus sign or padding; negative zero shows as 0.
  EXPECT_EQ(CalcFormatNumber(12.5, 15), QStringLiteral("12,5"));
  EXPECT_EQ(CalcFormatNumber(1.5e20, 15), QStringLiteral("1,5E20"));
  EXPECT_EQ(CalcFormatNumber(-2e-7, 15), QStringLiteral("-2E-7"));
  EXPECT_EQ(CalcFormatNumber(-0.0, 15), QStringLiteral("0"));
}

// Runs the calculator with a start value and lets `drive` work the dialog.
std::pair<bool, double> RunCalculator(double start, const std::function<void(TUxCalculatorForm*)>& drive) {
  TUxCalculator calculator;
  calculator.SetValue(start);
  calculator.SetBeepOnError(false);
  // Registered before Execute, which runs the dialog's own loop until it closes; the driver acts
  // inside that loop.
  WhenModal<TUxCalculatorForm>(drive);
  const bool accepted = calculator.Execute();
  return {accepted, calculator.Value()};
}

TEST(Calculator, OnlyOkTakesTheResult) {
  const auto ok = RunCalculator(12.5, [](TUxCalculatorForm* form) {
    EXPECT_EQ(form->Panel()->DisplayText(), QStringLiteral("12,5"));
    TypeIntoCalculator(form, QStringLiteral("*2\r"));
    form->Panel()->Button(TCalcBtnKind::Ok)->click();
  });
  EXPECT_TRUE(ok.first);
  EXPECT_EQ(ok.second, 25);

  const auto cancelled = RunCalculator(12.5, [](TUxCalculatorForm* form) {
    TypeIntoCalculator(form, QStringLiteral("*2\r"));
    form->Panel()->Button(TCalcBtnKind::Cancel)->click();
  });
  EXPECT_FALSE(cancelled.first);
  EXPECT_EQ(cancelled.second, 12.5);

  const auto closed = RunCalculator(12.5, [](TUxCalculatorForm* form) {
    TypeIntoCalculator(form, QStringLiteral("*2\r\x1b")); // Enter computes, Esc clears: neither closes
    EXPECT_TRUE(form->isVisible());
    form->close();
  });
  EXPECT_FALSE(closed.first);
  EXPECT_EQ(closed.second, 12.5);
}

// In the error status Ok keeps the dialog open; C clears the error, so 9 then Ok returns 9.
TEST(Calculator, OkIsRefusedInTheErrorStatus) {
  const auto result = RunCalculator(0, [](TUxCalculatorForm* form) {
    TypeIntoCalculator(form, QStringLiteral("7/0="));
    form->Panel()->Button(TCalcBtnKind::Ok)->click();
    EXPECT_TRUE(form->isVisible());
    TypeIntoCalculator(form, QStringLiteral("C9"));
    form->Panel()->Button(TCalcBtnKind::Ok)->click();
  });
  EXPECT_TRUE(result.first);
  EXPECT_EQ(result.second, 9);
}

} // namespace
