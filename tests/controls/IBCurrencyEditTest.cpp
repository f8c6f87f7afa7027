/*
 * Tests for TIBCurrencyEdit, a number and money field, placed in a dialog between a following
 * QLineEdit and a cancel button. Each test drives the field with keys, mouse clicks, direct pastes
 * and the clipboard, then checks its text, its focus, its colours, its OnExit and OnClickEnter
 * signals and the message texts it raised. Messages() gathers those texts across a whole test.
 * ColourWitness replaces the message dialog service for one scope, so it can record the field's
 * colours and the message text at the moment each message appears.
 */
#include "controls/IBCurrencyEdit.h"
#include "KitTestSupport.h"
#include "controls/QPLBtn.h"
#include "controls/UxCalculator.h"
#include "core/gui/ColorConvert.h"
#include "tests/support/ModalDriver.h"
#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

// The zero refusal and the negative refusal, compared word for word; only the negative one ends in
// a line break, and the comparisons depend on it.
const QString k1043 = QStringLiteral("Hlásenie #1043\r\n\r\nHodnota nemôže byť nulová!");
const QString k1036 = QStringLiteral("Hlásenie #1036\r\n\r\nHodnota nemôže byť záporná!\r\n");

class MoneyEditTest : public KitDialogTest {
protected:
  // The controls are added in this order, so Tab and Return from the edit land on next. Focus is
  // given after Show, so each test starts with the edit focused.
  void SetUp() override {
    edit = Add<TIBCurrencyEdit>(QStringLiteral("ce1"));
    next = Add<QLineEdit>(QStringLiteral("next"));
    cancel = Add<TQPLBtn>(QStringLiteral("btnNezapis"));
    cancel->SetCaption(QStringLiteral("&Nezapíš"));
    cancel->SetCancel(true);
    Show();
    Focus(edit);
  }
  // Types keys into the money edit ("\b" Backspace) and leaves it with Tab.
  void TypeAndLeave(const QString& keys) {
    // Each character is sent on its own so that "\b" becomes a Backspace key press and not typed
    // text. The final Tab leaves the edit, and leaving is what runs its value check.
    for (const QChar c : keys) {
      if (c == QLatin1Char('\b'))
        QTest::keyClick(edit, Qt::Key_Backspace);
      else
        QTest::keyClicks(edit, QString(c));
    }
    QTest::keyClick(edit, Qt::Key_Tab);
  }

  TIBCurrencyEdit* edit;
  QLineEdit* next;
  TQPLBtn* cancel;
};

// One row of the check table. zeroText goes to SetAllowZeroErrorText; the rows show that 1043
// gives the zero message and 0 refuses zero with no message. A maxValue of 0 sets no upper limit
// in these rows.
struct CheckCase {
  bool allowZero, allowNegative;
  double minValue, maxValue;
  int zeroText;
  const char* keys;
  const char* message; // empty: accepted; "-": refused without a message
};

class MoneyEditChecks : public MoneyEditTest, public testing::WithParamInterface<CheckCase> {};

// An accepted value raises no message, lets focus leave, clears CheckFailed and emits OnExit once.
// A refused value keeps focus, sets CheckFailed, emits no OnExit and leaves the whole text
// selected so that new typing replaces it.
TEST_P(MoneyEditChecks, RefuseAndKeepTheFocus) {
  const CheckCase& c = GetParam();
  edit->SetAllowZero(c.allowZero);
  edit->SetAllowNegative(c.allowNegative);
  edit->SetMaxValue(c.maxValue);
  edit->SetMinValue(c.minValue);
  edit->SetAllowZeroErrorText(c.zeroText);
  QSignalSpy exits(edit, &TIBCurrencyEdit::OnExit);
  TypeAndLeave(QString::fromUtf8(c.keys));
  const QString expected = QString::fromUtf8(c.message);
  const bool accepted = expected.isEmpty();
  // The expected message list is empty both for an accepted value and for a silent refusal marked
  // "-".
  EXPECT_EQ(Messages(), accepted || expected == QStringLiteral("-") ? QStringList() : QStringList{expected});
  EXPECT_EQ(edit->hasFocus(), !accepted) << c.keys;
  EXPECT_EQ(edit->CheckFailed(), !accepted);
  EXPECT_EQ(exits.count(), accepted ? 1 : 0);
  if (!accepted) {
    EXPECT_EQ(edit->selectedText(), edit->text());
  }
}

// "5-" becomes a negative value, since a trailing minus sets the sign. "100" against MaxValue 100
// is accepted, so the limit is inclusive, and the limit messages print the bound with two
// decimals. Three Backspaces empty the field, and that is accepted when zero is allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyEditChecks,
    testing::Values(
        CheckCase{false, true, 0, 0, 1043, "0", "Hlásenie #1043\r\n\r\nHodnota nemôže byť nulová!"},
        CheckCase{false, true, 0, 0, 0, "0", "-"}, CheckCase{false, true, 0, 0, 1043, "5", ""},
        CheckCase{true, false, 0, 0, 1043, "5-", "Hlásenie #1036\r\n\r\nHodnota nemôže byť záporná!\r\n"},
        CheckCase{true, true, 0, 0, 1043, "5-", ""},
        CheckCase{true, true, 0, 100, 1043, "150", "Zadaná hodnota je väčšia ako povolená. (MaxValue=100,00)"},
        CheckCase{true, true, 0, 100, 1043, "100", ""},
        CheckCase{true, true, 10, 1000, 1043, "5", "Zadaná hodnota je menšia ako povolená. (MinValue=10,00)"},
        CheckCase{true, true, 0, 0, 1043, "\b\b\b", ""}));

// F8 clears the four-digit field to "0", and Tab refuses it with 1043. The refusal leaves the text
// selected, so "2024-" replaces it and the trailing minus gives "-2024". Messages accumulate, so
// 1036 is the second entry.
TEST_F(MoneyEditTest, YearFieldRefusesZeroAndNegative) {
  edit->SetMaxLength(4);
  edit->SetDecimals(0);
  edit->SetRequired(true);
  edit->SetAllowZero(false);
  edit->SetAllowNegative(false);
  edit->SetValue(2024);
  QTest::keyClick(edit, Qt::Key_F8);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(edit->text(), QStringLiteral("0"));
  EXPECT_EQ(Messages(), QStringList{k1043});
  EXPECT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, QStringLiteral("2024-"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(edit->text(), QStringLiteral("-2024"));
  EXPECT_EQ(Messages().value(1), k1036);
  EXPECT_TRUE(edit->hasFocus());
}

// Pressing the cancel button takes the focus without running the check: zero is forbidden, yet no
// message appears and OnExit is not emitted.
TEST_F(MoneyEditTest, CancelButtonSkipsTheCheck) {
  edit->SetAllowZero(false);
  QSignalSpy exits(edit, &TIBCurrencyEdit::OnExit);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(cancel->hasFocus());
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(exits.count(), 0);
}

// Return runs the check once, emits OnExit and OnClickEnter once each and moves focus to next. In
// the second half, V clears the value to zero, which is now forbidden, so Return keeps the focus
// and the exit count stays at 1.
TEST_F(MoneyEditTest, EnterChecksOnceAndMovesOn) {
  QSignalSpy exits(edit, &TIBCurrencyEdit::OnExit);
  QSignalSpy enters(edit, &TIBCurrencyEdit::OnClickEnter);
  QTest::keyClicks(edit, QStringLiteral("12"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(exits.count(), 1);
  EXPECT_EQ(enters.count(), 1);

  Focus(edit);
  edit->SetAllowZero(false);
  QTest::keyClick(edit, Qt::Key_V);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(Messages(), QStringList{k1043});
  EXPECT_EQ(exits.count(), 1);
}

// Either separator jumps to the decimal part, and the decimals are padded to two places: "12" then
// "5" gives "12,50". selectAll lets the second pass replace the first.
TEST_F(MoneyEditTest, CommaAndPointBothJumpToTheDecimals) {
  for (const QString& separator : {QStringLiteral(","), QStringLiteral(".")}) {
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12") + separator + QStringLiteral("5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,50")) << separator.toStdString();
  }
}

// Rows: F8 and V clear to 0,00; V with MinValue 5 clears to the minimum, 5,00; on a read-only edit
// F8 changes nothing and leaves 7,00. Read-only is switched off before each SetValue(7) so that
// every row starts from the same value.
TEST_F(MoneyEditTest, F8AndVClearToZeroOrMinValue) {
  const std::tuple<Qt::Key, double, bool, const char*> cases[] = {{Qt::Key_F8, 0, false, "0,00"},
                                                                  {Qt::Key_V, 0, false, "0,00"},
                                                                  {Qt::Key_V, 5, false, "5,00"},
                                                                  {Qt::Key_F8, 0, true, "7,00"}};
  for (const auto& [key, minValue, readOnly, expected] : cases) {
    edit->SetMaxValue(100);
    edit->SetMinValue(minValue);
    edit->SetReadOnly(false);
    edit->SetValue(7);
    edit->SetReadOnly(readOnly);
    QTest::keyClick(edit, key);
    EXPECT_EQ(edit->text(), QString::fromUtf8(expected));
  }
}

// Works the calculator dialog while it is shown modally.
void OnCalculator(const std::function<void(TUxCalculatorForm*)>& drive) { WhenModal<TUxCalculatorForm>(drive); }

// The modal calculator blocks the K key press until it closes, so its driver is registered before
// each press. The calculator opens showing the current value as "12,5". Cancel keeps 12,50, Ok
// takes 12.5*2 as "25,00", and a read-only edit keeps 25,00 even after Ok.
TEST_F(MoneyEditTest, KOpensTheCalculatorWithTheValue) {
  edit->SetValue(12.5);
  OnCalculator([](TUxCalculatorForm* form) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kalkulačka..."));
    EXPECT_EQ(form->Panel()->DisplayText(), QStringLiteral("12,5"));
    QTest::keyClicks(form, QStringLiteral("*2="));
    form->Panel()->Button(TCalcBtnKind::Cancel)->click();
  });
  QTest::keyClick(edit, Qt::Key_K);
  EXPECT_EQ(edit->text(), QStringLiteral("12,50"));

  OnCalculator([](TUxCalculatorForm* form) {
    QTest::keyClicks(form, QStringLiteral("*2="));
    form->Panel()->Button(TCalcBtnKind::Ok)->click();
  });
  QTest::keyClick(edit, Qt::Key_K);
  EXPECT_EQ(edit->text(), QStringLiteral("25,00"));

  edit->SetReadOnly(true);
  OnCalculator([](TUxCalculatorForm* form) {
    QTest::keyClicks(form, QStringLiteral("*2="));
    form->Panel()->Button(TCalcBtnKind::Ok)->click();
  });
  QTest::keyClick(edit, Qt::Key_K);
  EXPECT_EQ(edit->text(), QStringLiteral("25,00"));
}

// Records the edit's colours at the moment a message is shown.
class ColourWitness : public IMessageDialogService {
public:
  // Installs itself as the message service on construction and restores the returned previous
  // service on destruction, so each witness covers exactly its own scope. The loops below create a
  // fresh witness for each case.
  explicit ColourWitness(TDataEntryControl* control) : control_(control), previous_(SetMessageDialogService(this)) {}
  ~ColourWitness() override { SetMessageDialogService(previous_); }
  // Replies mrOk so the edit carries on as if the user confirmed. The colours recorded here are
  // the ones shown while the message is up, which the tests expect to be red on white.
  TMessageReply Show(const TMessageRequest& request) override {
    seen.append({control_->Color(), control_->FontColor()});
    texts.append(request.Text);
    return {mrOk, {}};
  }
  QList<std::pair<TColor, TColor>> seen;
  QStringList texts;

private:
  TDataEntryControl* control_;
  IMessageDialogService* previous_;
};

// The colour states: focused is aqua, unfocused is the window colour, required is yellow, and
// required and focused is 0xFFD900. Money colour gives 0x2FFF63 when unfocused, and read-only
// shows the button face whatever the focus. During the refusal the edit is red on white;
// afterwards it returns to the required-and-focused colour with window text.
TEST_F(MoneyEditTest, StateColours) {
  EXPECT_EQ(edit->Color(), clAqua);
  Focus(next);
  EXPECT_EQ(edit->Color(), clWindow);
  edit->SetRequired(true);
  EXPECT_EQ(edit->Color(), clYellow);
  Focus(edit);
  EXPECT_EQ(edit->Color(), TColor(0xFFD900));
  Focus(next);
  EXPECT_EQ(edit->Color(), clYellow);
  edit->SetMoneyColor(true);
  EXPECT_EQ(edit->Color(), TColor(0x2FFF63));
  edit->SetReadOnly(true);
  EXPECT_EQ(edit->Color(), clBtnFace);
  Focus(edit);
  EXPECT_EQ(edit->Color(), clBtnFace);
  edit->SetReadOnly(false);
  Focus(next);
  Focus(edit);
  edit->SetAllowZero(false);
  edit->SetValue(0);
  ColourWitness witness(edit);
  QTest::keyClick(edit, Qt::Key_Tab);
  ASSERT_EQ(witness.seen.size(), 1);
  EXPECT_EQ(witness.seen[0], std::make_pair(clRed, clWhite));
  EXPECT_EQ(edit->Color(), TColor(0xFFD900));
  EXPECT_EQ(edit->FontColor(), clWindowText);

  // Disabling the edit paints its palette Base with the button face; enabling it again restores
  // the colour Color() reports.
  edit->setEnabled(false);
  EXPECT_EQ(edit->palette().color(QPalette::Base), ToQColor(clBtnFace));
  edit->setEnabled(true);
  EXPECT_EQ(edit->palette().color(QPalette::Base), ToQColor(edit->Color()));
}

// A field of whole numbers refuses a typed decimal separator: red while a
// message names the field, the digits before it kept, none after it joined
// to them. A pasted one refuses the whole paste, the field as it was. A
// field with decimals takes "," and "." alike, pasted as typed.
TEST_F(MoneyEditTest, AWholeNumberFieldRefusesATypedOrPastedSeparatorNamingItself) {
  // The label is owned by the dialog. As the edit's buddy, it supplies the field name "Pole „Počet
  // kusov“"; without a buddy the message says "Zadanie".
  auto* label = new QLabel(QStringLiteral("Počet kusov:"), &dialog);
  label->setBuddy(edit);
  const auto refusal = [](const char* field, const char* typed) {
    return QStringLiteral("%1 prijíma iba celé čísla: znak „%2“ doň nemožno zapísať.")
        .arg(QString::fromUtf8(field), QString::fromUtf8(typed));
  };
  const auto pasteRefusal = [](const char* pasted) {
    return QStringLiteral("Pole „Počet kusov“: text „%1“ nemožno vložiť, pole prijíma iba celé čísla.")
        .arg(QString::fromUtf8(pasted));
  };
  const struct {
    int decimals;
    bool labelled, pasted;
    const char* input;
    const char* text;
    QStringList messages;
  } cases[] = {
      {0, true, false, "3,", "3", {refusal("Pole „Počet kusov“", ",")}},
      {0, true, false, "3.", "3", {refusal("Pole „Počet kusov“", ".")}},
      {0, true, true, "3,5", "0", {pasteRefusal("3,5")}},
      {0, true, true, "12.75", "0", {pasteRefusal("12.75")}},
      {0, false, false, "3,", "3", {refusal("Zadanie", ",")}},
      {2, true, false, "3,5", "3,50", {}},
      {2, true, true, "3.5", "3,50", {}},
  };
  // Each case resets the decimals and the value and selects all, so typing or pasting replaces the
  // text. A typed "3," in a whole field keeps "3", but a pasted "3,5" leaves "0", the text as it
  // was. After the message the colours return to focused aqua.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.pasted ? " pasted" : " typed") + " with decimals " +
                 std::to_string(c.decimals));
    label->setBuddy(c.labelled ? edit : nullptr);
    edit->SetDecimals(c.decimals);
    edit->SetValue(0);
    edit->selectAll();
    ColourWitness witness(edit);
    if (c.pasted)
      edit->PasteText(QString::fromUtf8(c.input));
    else
      QTest::keyClicks(edit, QString::fromUtf8(c.input));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(witness.texts, c.messages);
    for (const auto& colours : witness.seen)
      EXPECT_EQ(colours, std::make_pair(clRed, clWhite));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->Color(), clAqua) << "the colours of before";
  }
}

// "." and "," both stand for the decimal separator in a paste, so a number
// written with a thousands mark has two; typed in turn the second would drop
// or join digits ("1.234,56" became 1,23), so the paste is refused whole.
TEST_F(MoneyEditTest, APasteOfMoreThanOneDecimalSeparatorIsRefusedWholeNamingTheField) {
  // Two separators of either kind refuse the paste and leave "7,00". A space, as in "1 234,56", is
  // dropped, and the value is accepted as 1234,56.
  auto* label = new QLabel(QStringLiteral("Suma:"), &dialog);
  label->setBuddy(edit);
  const struct {
    const char* pasted;
    const char* text;
    bool refused;
  } cases[] = {
      {"1.234,56", "7,00", true},    {"1,234.56", "7,00", true},     {"1.234.567", "7,00", true},
      {"1234.56", "1234,56", false}, {"1 234,56", "1234,56", false},
  };
  edit->SetDecimals(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    edit->SetValue(7);
    edit->selectAll();
    ColourWitness witness(edit);
    edit->PasteText(QString::fromUtf8(c.pasted));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    const QStringList refusal{
        QStringLiteral("Pole „Suma“: text „%1“ nemožno vložiť, číslo má najviac jednu desatinnú čiarku (bodku).")
            .arg(QString::fromUtf8(c.pasted))};
    EXPECT_EQ(witness.texts, c.refused ? refusal : QStringList());
    EXPECT_TRUE(edit->hasFocus());
  }
}

// A pasted number goes in whole or not at all: in a money field of two
// places, a price of three and a whole field of two digits, each text is
// either the number pasted or refused with the field as it was and a
// message that names the field and why. Typed in turn, "1,459" was 1,45
// and "123" in a two-digit field 12, with only a beep.
TEST_F(MoneyEditTest, APastedNumberIsTakenWholeOrRefusedWholeNamingTheFieldAndWhy) {
  // The columns of into[] follow the order of fields[]. An entry starting with "!" is a refusal,
  // and the rest is the reason quoted in the message. Trailing zero decimals are no excess:
  // "8,000" gives "8,00" in the money field and "8" in the whole field. These pastes go through
  // the clipboard and the Paste key sequence, not PasteText.
  auto* label = new QLabel(QStringLiteral("Cena:"), &dialog);
  label->setBuddy(edit);
  const struct {
    const char* name;
    int decimals, maxLength;
    const char* before;
  } fields[] = {{"money", 2, 14, "7,00"}, {"price", 3, 14, "7,000"}, {"whole", 0, 2, "7"}};
  // Refusals, "!" and why.
  const char* places2 = "!pole má najviac 2 desatinné miesta";
  const char* whole = "!pole prijíma iba celé čísla";
  const char* twoCharacters = "!pole má najviac 2 znaky";
  const char* oneSeparator = "!číslo má najviac jednu desatinnú čiarku (bodku)";
  const char* noNumber = "!nie je to číslo";
  // For each field: the text it shows after the paste, or its refusal.
  const struct {
    const char* pasted;
    const char* into[3];
  } cases[] = {
      {"1.234", {places2, "1,234", whole}},
      {"12,345", {places2, "12,345", whole}},
      {"1,459", {places2, "1,459", whole}},
      {"123", {"123,00", "123,000", twoCharacters}},
      {"1 234", {"1234,00", "1234,000", twoCharacters}},
      {"1234.56", {"1234,56", "1234,560", whole}},
      {"-5", {"-5,00", "-5,000", "-5"}},
      {"12,50\r\n", {"12,50", "12,500", whole}},
      {"8,000", {"8,00", "8,000", "8"}},
      {"1.234,56", {oneSeparator, oneSeparator, oneSeparator}},
      {"12 Sk", {noNumber, noNumber, noNumber}},
  };
  // The length and decimals stay set for all cases of one field. SetValue(7) before each paste
  // shows fields[f].before, the text a refusal must leave.
  for (int f = 0; f < 3; ++f) {
    edit->SetMaxLength(fields[f].maxLength);
    edit->SetDecimals(fields[f].decimals);
    for (const auto& c : cases) {
      const QString pasted = QString::fromUtf8(c.pasted);
      SCOPED_TRACE(std::string(fields[f].name) + ", pasted " + c.pasted);
      edit->SetValue(7);
      edit->selectAll();
      ColourWitness witness(edit);
      QGuiApplication::clipboard()->setText(pasted);
      QTest::keySequence(edit, QKeySequence::Paste);
      const QString expected = QString::fromUtf8(c.into[f]);
      if (expected.startsWith(QLatin1Char('!'))) {
        EXPECT_EQ(edit->text(), QString::fromUtf8(fields[f].before));
        // The message quotes pasted.simplified(), so whitespace in the pasted text is collapsed or
        // trimmed in the message.
        EXPECT_EQ(witness.texts, QStringList{QStringLiteral("Pole „Cena“: text „%1“ nemožno vložiť, %2.")
                                                 .arg(pasted.simplified(), expected.mid(1))});
        EXPECT_EQ(witness.seen.value(0), std::make_pair(clRed, clWhite));
      } else {
        EXPECT_EQ(edit->text(), expected);
        EXPECT_TRUE(witness.texts.isEmpty()) << witness.texts.join(QLatin1Char('|')).toStdString();
      }
      EXPECT_TRUE(edit->hasFocus());
    }
  }
}

// The paste keys of the platform and the field's menu reach the same
// routine; a sign pasted into a field without negatives is taken as typed
// and refused on leaving.
TEST_F(MoneyEditTest, EveryPasteRouteIsTheSameAndASignIsRefusedOnLeavingAsTyped) {
  // With negatives forbidden, each of the three routes first refuses "1,459" for its third
  // decimal, leaving 7,00 and one message. Each then takes "-2,5" without a message.
  edit->SetDecimals(2);
  edit->SetAllowNegative(false);
  const auto routes = {
      std::function<void()>([this] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); }),
      std::function<void()>([this] { QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier); }),
      std::function<void()>([this] { ChooseFromContextMenu(edit, QStringLiteral("Prilepiť")); }),
  };
  for (const auto& route : routes) {
    edit->SetValue(7);
    edit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("1,459"));
    route();
    EXPECT_EQ(edit->text(), QStringLiteral("7,00"));
    QGuiApplication::clipboard()->setText(QStringLiteral("-2,5"));
    route();
    EXPECT_EQ(edit->text(), QStringLiteral("-2,50"));
  }
  // Three refusals, one per route. The negative value is refused only on leaving with Tab, as the
  // fourth message, and the focus stays in the field.
  EXPECT_EQ(Messages().size(), 3);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(Messages().value(3), k1036);
  EXPECT_TRUE(edit->hasFocus());
}

} // namespace
