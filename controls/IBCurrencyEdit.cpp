/*
 * Adds the data-entry behaviour to the numeric edit for amounts, with these steps: entering
 * remembers the colour and selects the text, the number keys and the calculator change the value,
 * and Enter or losing the focus runs Leave. Leave fills a blank field with 0 and runs the shared
 * leave check, which calls ValidationFailed. ValidationFailed refuses through Refuse, which shows
 * the message, selects the text and sets checkFailed_. The typing and paste refusals of the base
 * edit get their Slovak texts here. The decimal count comes from the locale's currency format when
 * the edit is built.
 */
#include "controls/IBCurrencyEdit.h"
#include "controls/KitMessages.h"
#include "controls/UxCalculator.h"
#include "core/ui/EventBoundary.h"
#include <QtCore/QLocale>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>

namespace {

// The count of decimals of the locale's currency format (2 for the Slovak one).
int CurrencyDecimals() {
  // Formats the amount 1 and counts the digits that follow the locale's decimal point; a format
  // without that point gives 0.
  const QLocale locale;
  const QString one = locale.toCurrencyString(1.0);
  const qsizetype separator = one.indexOf(locale.decimalPoint());
  if (separator < 0) return 0;
  int count = 0;
  for (qsizetype i = separator + 1; i < one.size() && one.at(i).isDigit(); ++i)
    ++count;
  return count;
}

} // namespace

TIBCurrencyEdit::TIBCurrencyEdit(QWidget* parent) : TBaseNumEdit(parent), TDataEntryControl(this) {
  // A fixed-pitch font keeps the digits of amounts in columns; 14 characters is the starting
  // length limit.
  setFont(QFont(QStringLiteral("Courier"), 10));
  SetMaxLength(14);
  setFixedHeight(EntryHeight);
  resize(121, EntryHeight);
  SetDecimals(CurrencyDecimals());
  SetColor(StateColor(TColorOrder::FocusFirst));
}

TColor TIBCurrencyEdit::UnfocusedColor() const {
  return moneyColor_ ? MoneyBackground : TDataEntryControl::UnfocusedColor();
}

void TIBCurrencyEdit::ApplyStateColor() {
  // Disabled: the numeric edit's disabled colour; enabled: the state colour.
  if (isEnabled())
    SetColor(Color());
  else
    TBaseNumEdit::ApplyStateColor();
}

void TIBCurrencyEdit::SetRequired(bool on) {
  SetRequiredFlag(on);
  SetColor(StateColor(TColorOrder::FocusFirst));
}

void TIBCurrencyEdit::SetMoneyColor(bool on) {
  moneyColor_ = on;
  SetColor(StateColor(TColorOrder::FocusFirst));
}

void TIBCurrencyEdit::SetReadOnly(bool on) {
  setReadOnly(on);
  // ReadOnly() is the data-entry flag, so the focus policy and colour change only when the state
  // really changes, while the line edit's own read-only state is always set.
  if (on == ReadOnly()) return;
  SetReadOnlyFlag(on);
  // A read-only field can still be clicked into, for selecting and copying, but Tab skips it.
  setFocusPolicy(on ? Qt::ClickFocus : Qt::StrongFocus);
  SetColor(StateColor(TColorOrder::ReadOnlyFirst));
}

void TIBCurrencyEdit::SetErrorColors(bool on) {
  SetColor(on ? ErrorColor : StateColor(TColorOrder::FocusFirst));
  SetFontColor(on ? ErrorFontColor : clWindowText);
}

// The leave check and the calculator read the value through here, so a text that cannot be
// converted counts as 0 instead of raising EConvertError.
double TIBCurrencyEdit::SafeValue() const {
  try {
    return Value();
  } catch (const EConvertError&) {
    return 0; // a text set by the program that is no number
  }
}

void TIBCurrencyEdit::Clear() {
  setText(QString());
  SetValue(MinValue() != 0 ? MinValue() : 0);
}

// Always returns true, so a check can return its result directly. The text is selected so that the
// next key typed replaces the refused value.
bool TIBCurrencyEdit::Refuse(const std::function<void()>& message) {
  ShowRefusal(message);
  selectAll();
  checkFailed_ = true;
  return true;
}

bool TIBCurrencyEdit::ValidationFailed() {
  // A read-only field, or one that cannot take the focus, is never refused.
  if (ReadOnly() || !CanFocus()) return false;
  const double value = SafeValue();
  const QLocale locale;
  // The checks run in this order and the first failure is the only one reported. For example, with
  // MinValue 10 and zero allowed, the value 0 passes the zero check and is then refused by the
  // MinValue check. A message number of 0 shows nothing, but the value is still refused.
  if (!allowZero_ && value == 0)
    return Refuse([this] {
      if (allowZeroErrorText_ != 0) ShowKitNumberedError(allowZeroErrorText_);
    });
  // A MaxValue of 0 or less, and a MinValue of 0, switch their bound off.
  if (MaxValue() > 0 && value > MaxValue())
    return Refuse([&] {
      ShowKitInformation(QStringLiteral("Zadaná hodnota je väčšia ako povolená. (MaxValue=%1)")
                             .arg(locale.toString(MaxValue(), 'f', 2)));
    });
  if (MinValue() != 0 && value < MinValue())
    return Refuse([&] {
      ShowKitInformation(QStringLiteral("Zadaná hodnota je menšia ako povolená. (MinValue=%1)")
                             .arg(locale.toString(MinValue(), 'f', 2)));
    });
  if (!allowNegative_ && value < 0)
    return Refuse([this] {
      if (allowNegativeErrorText_ != 0) ShowKitNumberedError(allowNegativeErrorText_);
    });
  return false;
}

void TIBCurrencyEdit::focusInEvent(QFocusEvent* event) {
  RunGuarded([&] {
    TBaseNumEdit::focusInEvent(event);
    // BeginEnter decides whether this focus counts as an entry. When it does not, the colour and
    // the selection stay as they are.
    if (!BeginEnter()) return;
    NoteEntryClick(event);
    checkFailed_ = false;
    setModified(false);
    if (!ReadOnly()) {
      // The colour is remembered so that Leave can restore it after the focus colour.
      RememberColor();
      SetColor(FocusColorByRequired());
    }
    emit OnEnter();
    selectAll();
  });
}

void TIBCurrencyEdit::mousePressEvent(QMouseEvent* event) {
  RunGuarded([&] {
    // A click that brought the focus in is taken, so that the text selected on entry stays
    // selected.
    if (!TakeEntryClick(event)) TBaseNumEdit::mousePressEvent(event);
  });
}

void TIBCurrencyEdit::focusOutEvent(QFocusEvent* event) {
  RunGuarded([&] {
    // The text is not reformatted on leaving.
    QLineEdit::focusOutEvent(event);
    if (BeginLeave(event)) Leave();
  });
}

bool TIBCurrencyEdit::Leave() {
  if (!ReadOnly()) SetColor(RememberedColor());
  if (text().isEmpty()) SetValue(0);
  const TLeaveResult result = LeaveCheck();
  // Only a passed check fires OnExit. A skipped check also returns true, but without the event.
  if (result == TLeaveResult::Refused) {
    checkFailed_ = true;
    return false;
  }
  if (result == TLeaveResult::Passed) emit OnExit();
  return true;
}

void TIBCurrencyEdit::RunCalculator() {
  TUxCalculator calculator(window());
  calculator.SetBeepOnError(true);
  calculator.SetTitle(QStringLiteral("Kalkulačka..."));
  calculator.SetValue(SafeValue());
  // A calculator key handler that does nothing, so every key keeps the calculator's default
  // action.
  calculator.OnCalcKey = [](QChar&) {};
  calculator.Execute();
  if (!ReadOnly()) SetValue(calculator.Value());
  selectAll();
}

bool TIBCurrencyEdit::OwnKeyDown(QKeyEvent* event) {
  // The keypad flag is dropped so that the keypad Enter acts like the main one.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (modifiers == Qt::ControlModifier) {
      emit OnCtrlEnter();
    } else if (modifiers == Qt::NoModifier) {
      emit OnClickEnter();
      checkFailed_ = false;
      // The value is checked here once; the move to the next control then
      // leaves this edit without a second check.
      const bool accepted = Leave();
      if (accepted && hasFocus() && !checkFailed_) {
        // While skip lives, the focus change made by MoveToNextControl does not run the leave
        // check a second time.
        const TSkipChecks skip;
        MoveToNextControl();
      }
    }
    // Enter is consumed with any modifiers, even when no branch acted on it.
    return true;
  }
  // The letter keys below are commands only without a modifier, so V and K can never be typed into
  // the field.
  if (modifiers != Qt::NoModifier) return false;
  switch (event->key()) {
  case Qt::Key_Up:
  case Qt::Key_Down:
    selectAll();
    return true;
  case Qt::Key_F8:
  case Qt::Key_V:
    if (!ReadOnly()) Clear();
    selectAll();
    return true;
  case Qt::Key_K:
    RunCalculator();
    return true;
  default:
    return false;
  }
}

void TIBCurrencyEdit::keyPressEvent(QKeyEvent* event) {
  RunGuarded([&] {
    // A key this edit handled reaches OnKeyDown as 0. The handler may also set it to 0 itself,
    // which keeps the key from the base edit.
    int key = OwnKeyDown(event) ? 0 : event->key();
    if (OnKeyDown) OnKeyDown(key, event->modifiers());
    // Typing always starts from a value: a blank field becomes 0 before the key is handled.
    if (text().isEmpty()) SetValue(0);
    if (key == 0) return;
    const QString typed = event->text();
    const bool character =
        typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Control keys and shortcuts go to the base edit. Printable characters go through TypeChar,
    // which applies the numeric rules.
    if (!character) {
      TBaseNumEdit::keyPressEvent(event);
      return;
    }
    TypeChar(typed.at(0));
  });
}

QChar TIBCurrencyEdit::KeyChar(QChar typed) const {
  return typed == QLatin1Char('.') || typed == QLatin1Char(',') ? DecimalSeparator() : typed;
}

void TIBCurrencyEdit::RefuseSeparator(QChar typed) {
  const QString refusal = QStringLiteral("%1 prijíma iba celé čísla: znak „%2“ doň nemožno zapísať.")
                              .arg(RefusalFieldName(), QString(typed));
  ShowRefusal([&refusal] { ShowKitError(refusal); });
}

void TIBCurrencyEdit::RefusePaste(const QString& pasted, TNumRefusal why) {
  RefusePastedText(pasted, PasteRefusal(why));
}

QString TIBCurrencyEdit::PasteRefusal(TNumRefusal why) const {
  switch (why) {
  case TNumRefusal::SeveralSeparators:
    return QStringLiteral("číslo má najviac jednu desatinnú čiarku (bodku)");
  case TNumRefusal::WholeNumbersOnly:
    return QStringLiteral("pole prijíma iba celé čísla");
  case TNumRefusal::TooManyDecimals:
    // KitCounted picks the Slovak noun form that fits the count, as with 1, 2 to 4 and 5 or more.
    return QStringLiteral("pole má najviac ") +
           KitCounted(Decimals(), "desatinné miesto", "desatinné miesta", "desatinných miest");
  case TNumRefusal::TooLong:
    return QStringLiteral("pole má najviac ") + KitCounted(MaxLength(), "znak", "znaky", "znakov");
  case TNumRefusal::TooLarge:
    return QStringLiteral("číslo je príliš veľké");
  case TNumRefusal::InsideANumber:
    return QStringLiteral("znamienko ani desatinnú čiarku nemožno vložiť dovnútra čísla; označte celé číslo");
  case TNumRefusal::NotANumber:
  // Both of these fall through to the general "not a number" text.
  case TNumRefusal::None:
    break;
  }
  return QStringLiteral("nie je to číslo");
}
