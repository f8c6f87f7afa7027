/*
 * An editable combo box whose list and completions come from a database through a lookup source
 * and reader. Typed text starts a completion, either at once or after a pause on a timer; it reads
 * the first matching row, keeps that row's keys and text, and appends the rest of the text
 * selected. Opening the list fills it from the same source, and the FindIt family sets the text
 * from key values. On leaving or on Enter, LeaveSequence settles the text on a row and runs the
 * leave check, and ValidationFailed refuses entries that are empty, too long, too short, unknown
 * or duplicate. Each database call goes through Guarded, which logs, shows one message and may
 * rethrow EComboLookupError, and quiet_ counts programmatic text changes that must not run
 * TextChanged.
 */
#include "controls/IBComboBox.h"
#include "controls/KitMessages.h"
#include "controls/PasteRoutes.h"
#include "core/Exception.h"
#include "core/ui/EventBoundary.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBDatabase.h"
#include "platform/base/Registry.h"
#include <QtCore/QDebug>
#include <QtCore/QMetaMethod>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

namespace {

// ChangeDropDownCount will not shrink the list below this many visible rows.
constexpr int kSmallestList = 3;

// The last character typed into any combo, and the flag that is set while
// Enter moves the focus on (one for all combos).
QChar lastCharacter;
// While this is set, the focus-out caused by EnterPressed's move skips the leave check that
// already ran.
bool comboEnterFlag = false;

const QString kLookupFailed = QStringLiteral("Údaje zoznamu sa nepodarilo prečítať z databázy.\r\n\r\n"
                                             "Skúste to znova, prípadne kontaktujte správcu systému.");

// Shows an error that escaped a handler of the combo, unless it was a failed
// lookup, which has been reported where it failed.
void ShowEscapedError(const Exception& error) {
  if (!dynamic_cast<const EComboLookupError*>(&error)) ShowKitError(error.Message());
}

// Shows the wait cursor for its scope; the destructor restores it even when a lookup throws.
class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

TIBComboBox::TIBComboBox(QWidget* parent) : QComboBox(parent), TDataEntryControl(this), timer_(new QTimer(this)) {
  setEditable(true);
  // The combo completes from the database, not from Qt's own completer, and
  // never adds typed texts to its list.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  // Double clicks land in the edit part; the form opens its picker on them.
  lineEdit()->installEventFilter(this);
  // The paste keys and the menu come through the combo (keyPressEvent,
  // contextMenuEvent); the middle button and a drop reach the edit itself.
  new TPasteRoutes(
      lineEdit(), [this](const QString& pasted) { PasteText(pasted); }, TPasteRoutes::TMenu::Standard);
  setFont(QFont(QStringLiteral("Courier"), 10));
  setFixedHeight(EntryHeight);
  setMaxVisibleItems(30);
  // Completion waits 500 ms after the last key release when the timer is in use; SetSTimerInterval
  // changes this.
  timer_->setInterval(500);
  // The exception is caught here because a timer slot has nowhere to pass it.
  connect(timer_, &QTimer::timeout, this, [this] {
    try {
      TimerElapsed();
    } catch (const Exception& error) {
      ShowEscapedError(error);
    }
  });
  connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    // Texts set under quiet_ skip TextChanged, so they neither clear keys nor start a completion.
    if (quiet_ == 0) TextChanged(text);
  });
  // Only edits by the user reset selectedItem_, so KeyValue stops reading from a list item once
  // its text is edited.
  connect(lineEdit(), &QLineEdit::textEdited, this, &TIBComboBox::TextEdited);
  connect(this, qOverload<int>(&QComboBox::activated), this, &TIBComboBox::ItemActivated);
  ApplyStateColor();
}

TIBComboBox::~TIBComboBox() = default;

// Auto append and auto complete exclude each other: turning one on turns the other off.
void TIBComboBox::SetSAutoAppend(bool on) {
  sAutoAppend_ = on;
  if (on) autoComplete_ = false;
}

void TIBComboBox::SetAutoComplete(bool on) {
  autoComplete_ = on;
  if (on) sAutoAppend_ = false;
}

int TIBComboBox::STimerInterval() const { return timer_->interval(); }

void TIBComboBox::SetSTimerInterval(int milliseconds) { timer_->setInterval(milliseconds); }

void TIBComboBox::ApplyStateColor() { SetColor(StateColor(TColorOrder::FocusFirst)); }

void TIBComboBox::SetRequired(bool on) {
  SetRequiredFlag(on);
  ApplyStateColor();
}

void TIBComboBox::SetReadOnly(bool on) {
  if (on == ReadOnly()) return;
  SetReadOnlyFlag(on);
  lineEdit()->setReadOnly(on);
  // A read-only combo takes the focus only by a click.
  setFocusPolicy(on ? Qt::ClickFocus : Qt::StrongFocus);
  SetColor(on ? clBtnFace : UnfocusedColor());
}

// --- key values ---------------------------------------------------------

QVariant TIBComboBox::KeyValue(int index) const {
  if (selectedItem_ >= 0 && selectedItem_ < int(objects_.size()))
    return objects_[size_t(selectedItem_)]->Values[size_t(index)];
  return keys_[size_t(index)];
}

const TQPLComboObject* TIBComboBox::ItemObject(int index) const {
  return index >= 0 && index < int(objects_.size()) ? objects_[size_t(index)].get() : nullptr;
}

void TIBComboBox::ClearKeys() {
  // fill keeps the number of key slots and sets each one to null.
  keys_.fill(QVariant());
  chosenText_.clear();
  foundText_.clear();
  selectedItem_ = -1;
}

void TIBComboBox::SetKeys(const TKeyValues& values, const QString& rowText) {
  keys_ = values;
  chosenText_ = rowText;
}

QString TIBComboBox::RowText() const {
  // The chosen row's text is returned only while a first key is held; otherwise the displayed text
  // is.
  return !KeyValue(0).isNull() && !chosenText_.isEmpty() ? chosenText_ : currentText();
}

bool TIBComboBox::HoldsChoiceFor(const QString& text) const {
  // A key chosen from the list or set by FindIt stays while the text still
  // names its row: re-resolving the text could pick a namesake instead.
  const bool held = !KeyValue(0).isNull() && !chosenText_.isEmpty();
  // Example: with the chosen text "ABC", the text " abc " still holds the key, but "ABCD" does
  // not.
  return held && chosenText_.compare(text.trimmed(), Qt::CaseInsensitive) == 0;
}

// --- statements ---------------------------------------------------------

TLookupStatement TIBComboBox::ListStatement(bool withFilter) const {
  if (!withFilter) return source_.List(QString());
  // Only the characters the user typed count, not an appended completion.
  const QString text = currentText();
  // Example: "bra" completed to "bravo" with typedLength_ 3 filters by "bra". A text starting with
  // '*', or a typed length that is zero or longer than the text, filters by the whole text.
  const bool typedPart = !text.startsWith(QLatin1Char('*')) && typedLength_ > 0 && typedLength_ <= text.size();
  return source_.List(typedPart ? text.left(typedLength_) : text);
}

// --- running statements -------------------------------------------------

std::vector<TLookupRow> TIBComboBox::Read(const TLookupStatement& statement) {
  // The statement is kept so that Guarded can log it if this read fails.
  lastStatement_ = statement.Sql;
  std::vector<TLookupRow> rows = reader_.Read(statement);
  // Each read may learn the shown column's size and set the edit's maximum length from it.
  AdjustMaxLength();
  return rows;
}

// When the action throws, this logs the operation, the message and the last statement. It then
// shows the connection-lost notice or the general lookup failure. With rethrow it raises
// EComboLookupError with that text, which ShowEscapedError does not show a second time.
void TIBComboBox::Guarded(const char* operation, const std::function<void()>& action, bool rethrow) {
  try {
    action();
  } catch (const Exception& error) {
    // The user is told in words; the statement and the server's own text are
    // for whoever reads the program's log.
    qWarning().noquote() << objectName() << operation << error.Message() << lastStatement_;
    // A connection gone is told as every database action tells it, with what to do.
    const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
    const QString text =
        message.Kind == TDatabaseErrorKind::ConnectionLost ? message.Notices.value(0).Text : kLookupFailed;
    ShowKitError(text);
    if (rethrow) throw EComboLookupError(text);
  }
}

void TIBComboBox::AdjustMaxLength() {
  // The user cannot type more than the shown column holds.
  const int size = reader_.ShownSize();
  // A size of 0, meaning unknown, leaves the current maximum.
  if (size > 0 && size != MaxLength()) SetMaxLength(size);
}

void TIBComboBox::LearnMaxLength() {
  // A shown column of numbers has no size: it is asked once.
  if (shownSizeAsked_ || reader_.ShownSize() > 0 || !source_.IsSet() || !Database() || !Database()->Connected()) return;
  TWaitCursor wait;
  Guarded(
      "MaxLength",
      [this] {
        Read(source_.AnyRow());
        shownSizeAsked_ = true;
      },
      false);
}

// --- text changes and typing -------------------------------------------

void TIBComboBox::SetTextQuietly(const QString& text) {
  // A counter, so nested quiet sections stay quiet until the outermost one ends.
  ++quiet_;
  lineEdit()->setText(text);
  --quiet_;
  ShowTextStart();
}

void TIBComboBox::ProposeText(const QString& text) {
  SetTextQuietly(text);
  // Completion does not look up the proposed text, and selecting all of it lets the next keystroke
  // replace it.
  searchPending_ = false;
  lineEdit()->selectAll();
}

void TIBComboBox::TextEdited() { selectedItem_ = -1; }

void TIBComboBox::ItemActivated(int index) {
  const TQPLComboObject* object = ItemObject(index);
  if (!object) return;
  selectedItem_ = index;
  SetKeys(object->Values, itemText(index));
  // foundText_ is set so that SettleOnRow keeps this item's text.
  foundText_ = itemText(index);
}

void TIBComboBox::TextChanged(const QString& text) {
  // A read-only combo with the focus puts back the text it had on entry.
  if (ReadOnly() && hasFocus()) {
    SetTextQuietly(readOnlyText_);
    lineEdit()->selectAll();
  }
  searchPending_ = true;
  // A blank text drops the keys, and with the focus it shows the colour for an empty required or
  // optional entry.
  const bool blank = currentText().trimmed().isEmpty();
  const bool active = window()->isVisible() && hasFocus() && !ReadOnly();
  if (blank) {
    ClearKeys();
    if (active) SetColor(FocusColorByRequired());
  }
  // Completion runs only for a user's change in a visible window with the focus, with the list
  // closed, and not after Delete.
  if (active && !blank && !view()->isVisible() && lastKey_ != Qt::Key_Delete) {
    if (sAutoAppend_) {
      typedLength_ = int(text.size());
      // With the timer in use, the completion waits for TimerElapsed instead.
      if (!sTimerUse_) RunCompletion();
    } else if (autoComplete_ && !autoCompleting_ && lastKey_ != Qt::Key_Backspace && lastKey_ != Qt::Key_Return &&
               lastKey_ != Qt::Key_Enter) {
      // Auto complete searches only the items already in the list; autoCompleting_ keeps
      // setCurrentIndex's own text change from coming back in here.
      const int index = findText(text, Qt::MatchStartsWith);
      if (index >= 0) {
        autoCompleting_ = true;
        const auto done = qScopeGuard([this] { autoCompleting_ = false; });
        setCurrentIndex(index);
        selectedItem_ = index;
        // Selects backwards from the end of the item text to the typed length: typing "ab" against
        // "abcd" gives setSelection(4, -2), which leaves "cd" selected.
        lineEdit()->setSelection(int(itemText(index).size()), int(text.size() - itemText(index).size()));
      }
    }
  }
  emit OnChange();
}

// The character gets its case and is remembered for RunCompletion. With onlyNumbers_ only 0 to 9
// pass, and with onlyTheseChars_ only those characters or '/' pass; a rejected character is
// dropped silently.
void TIBComboBox::TypeCharacter(QKeyEvent* event) {
  QChar c = event->text().at(0);
  if (charCase_ == TCharCase::Upper) c = c.toUpper();
  if (charCase_ == TCharCase::Lower) c = c.toLower();
  lastCharacter = c;
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (onlyNumbers_ && !digit) return;
  if (!onlyTheseChars_.isEmpty() && !onlyTheseChars_.contains(c) && c != QLatin1Char('/')) return;
  // The event is rebuilt with the cased character, so the base class inserts that character.
  QKeyEvent converted(event->type(), event->key(), event->modifiers(), QString(c));
  QComboBox::keyPressEvent(&converted);
}

bool TIBComboBox::eventFilter(QObject* watched, QEvent* event) {
  // A double click in the edit is consumed and becomes OnDblClick, except in a read-only combo.
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick && !ReadOnly()) {
    RunGuarded([this] { emit OnDblClick(); });
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

void TIBComboBox::keyPressEvent(QKeyEvent* event) {
  RunGuarded([&] {
    // Each key press stops the pause, and keyReleaseEvent starts it again.
    if (sTimerUse_) timer_->stop();
    lastKey_ = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad flag is checked separately because only Ctrl with keypad plus or minus resizes
    // the list.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (modifiers == Qt::ControlModifier) emit OnCtrlEnter();
      // Shift or Alt with Enter does nothing.
      if (modifiers == Qt::NoModifier) EnterPressed();
    } else if (key == Qt::Key_Down && modifiers == Qt::NoModifier && !view()->isVisible()) {
      timer_->stop();
      // Down opens the list through showPopup, which fills it from the database.
      showPopup();
    } else if (keypad && modifiers == Qt::ControlModifier && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
      ChangeDropDownCount(key == Qt::Key_Plus ? 1 : -1);
    } else {
      if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        hidePopup();
        if (lineEdit()->hasSelectedText()) ClearKeys();
      }
      // Backspace sets lastCharacter, so the next completion clears the keys instead of completing
      // again.
      if (key == Qt::Key_Backspace) lastCharacter = QLatin1Char('\b');
      const QString text = event->text();
      const bool character =
          text.size() == 1 && text.at(0).isPrint() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
      // Paste goes through PasteText so that its line and length checks apply.
      if (event->matches(QKeySequence::Paste)) {
        if (!ReadOnly()) PasteText(QGuiApplication::clipboard()->text());
      } else if (character && !ReadOnly()) {
        TypeCharacter(event);
      } else {
        QComboBox::keyPressEvent(event);
      }
    }
    // OnKeyDown sees every key, including the ones handled above.
    if (OnKeyDown) OnKeyDown(key, event->modifiers());
  });
}

void TIBComboBox::contextMenuEvent(QContextMenuEvent* event) {
  RunGuarded([&] {
    TPasteRoutes::ShowStandardMenu(lineEdit(), event->globalPos(),
                                   [this](const QString& pasted) { PasteText(pasted); });
  });
}

void TIBComboBox::PasteText(const QString& pasted) {
  // Before the first statement the combo takes any length: the column's
  // size comes first, so that a text too long is refused now, not cut later.
  LearnMaxLength();
  // A pasted text is cut to one line, and it is refused whole, with the reason shown, if the line
  // or its length is refused.
  const QString line = TPasteRoutes::PastedLine(pasted);
  for (const QString& why :
       {TPasteRoutes::LineRefusal(line), TPasteRoutes::LengthRefusal(*lineEdit(), line, MaxLength())})
    if (!why.isEmpty()) return RefusePastedText(pasted, why);
  lineEdit()->insert(line);
}

void TIBComboBox::keyReleaseEvent(QKeyEvent* event) {
  RunGuarded([&] {
    QComboBox::keyReleaseEvent(event);
    // The pause counts from the last key released.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Only keys released without Shift, Ctrl or Alt, other than Delete, start the pause again.
    if (sTimerUse_ && hasFocus() && plain && event->key() != Qt::Key_Delete) timer_->start();
    if (OnKeyUp) OnKeyUp(event->key(), event->modifiers());
  });
}

// --- completion ---------------------------------------------------------

void TIBComboBox::TimerElapsed() {
  // The timer stays on while the list is open, and while a call of the
  // window's thread waits for the server: the completion asks after it.
  if (view()->isVisible() || (Database() && Database()->CallsBusy())) return;
  timer_->stop();
  RunCompletion();
}

// searchPending_ is cleared first, so a second call without a new edit does nothing.
void TIBComboBox::RunCompletion() {
  if (!searchPending_) return;
  const QString text = currentText();
  const int typed = int(text.size());
  searchPending_ = false;
  // A choice already held for this text is kept without a read.
  if (HoldsChoiceFor(text)) return;
  bool found = false;
  TWaitCursor wait;
  Guarded(
      "AppendText",
      [&] {
        // With fewer than sMinSearchLength_ characters, or just after Backspace or a space, the
        // keys are cleared and nothing is read.
        if (typed < sMinSearchLength_ || lastCharacter == QLatin1Char('\b') || lastCharacter == QLatin1Char(' ')) {
          ClearKeys();
          if (lastCharacter == QLatin1Char('\b') && hasFocus() && !ReadOnly()) SetColor(FocusColorByRequired());
          return;
        }
        const std::vector<TLookupRow> rows = Read(source_.Completion(text));
        found = !rows.empty();
        if (!found) {
          ClearKeys();
          const bool flag = !ReadOnly() && hasFocus() && !text.isEmpty() && !text.startsWith(QLatin1Char('*'));
          // A text starting with '*' is never marked as an error.
          if (flag && Color() != ErrorColor) SetColor(ErrorColor); // the typed text leads to no row
          return;
        }
        if (hasFocus() && !ReadOnly()) SetColor(FocusColorByRequired());
        SetKeys(rows.front().Keys, rows.front().Text);
        foundText_ = rows.front().Text;
      },
      true);
  if (!found) return;
  // Example: typed "bra" and found "Bravo" give "bra" + "vo" = "bravo", which keeps the user's
  // case; setSelection(5, -2) then selects the appended "vo".
  const QString completed = text.left(typed) + foundText_.mid(typed);
  SetTextQuietly(completed);
  lineEdit()->setSelection(int(completed.size()), typed - int(completed.size()));
  // This lets ListStatement filter the list by the typed part only.
  typedLength_ = typed;
  emit OnChange();
}

// --- the list -----------------------------------------------------------

void TIBComboBox::ReadDropDownCount() {
  // The count is stored under a key for each window class and a value for each object name; only a
  // DWORD value is applied.
  const auto stored = TRegistry::Root().ReadValue(SettingsKey(), SettingsValueName());
  if (stored && stored->Type == TRegValueType::Dword) setMaxVisibleItems(int(stored->Dword));
}

QString TIBComboBox::SettingsKey() const {
  return QStringLiteral("Software\\Kalim s.r.o.\\") + QCoreApplication::applicationName() +
         QStringLiteral("\\ComboBox Settings\\") + QString::fromLatin1(window()->metaObject()->className());
}

QString TIBComboBox::SettingsValueName() const { return objectName() + QStringLiteral(".DropDownCount"); }

void TIBComboBox::ChangeDropDownCount(int delta) {
  // Shrinking stops at kSmallestList with a beep, and growing has no limit here.
  if (delta < 0 && maxVisibleItems() <= kSmallestList) {
    QApplication::beep();
    return;
  }
  TRegistry& registry = TRegistry::Root();
  registry.WriteValue(SettingsKey(), QString(), TRegValue::String(SettingsValueName()), true);
  setMaxVisibleItems(maxVisibleItems() + delta);
  registry.WriteValue(SettingsKey(), SettingsValueName(), TRegValue::FromDword(quint32(maxVisibleItems())), true);
}

// Rebuilds the items and objects_ in step, so item i matches objects_[i], and keeps the edit's
// text and selection. quiet_ keeps clear() and setText from running TextChanged, and afterwards no
// item counts as chosen.
void TIBComboBox::FillItems(const std::vector<TLookupRow>& rows) {
  const QString text = currentText();
  const int selectionStart = lineEdit()->selectionStart();
  const int selectionLength = int(lineEdit()->selectedText().size());
  ++quiet_;
  clear();
  objects_.clear();
  for (const TLookupRow& row : rows) {
    auto object = std::make_unique<TQPLComboObject>();
    object->Values = row.Keys;
    addItem(row.Text);
    objects_.push_back(std::move(object));
  }
  setCurrentIndex(-1);
  lineEdit()->setText(text);
  if (selectionStart >= 0) lineEdit()->setSelection(selectionStart, selectionLength);
  --quiet_;
  selectedItem_ = -1;
}

void TIBComboBox::FillList() {
  if (!sAutoAppend_) return;
  const QString text = currentText();
  // With the whole text selected, or no text, the full list is read; otherwise the list is
  // filtered by the typed text.
  const bool wholeSelected = text.isEmpty() || lineEdit()->selectedText() == text;
  TWaitCursor wait;
  Guarded(
      "DropDown",
      [&] {
        FillItems(Read(ListStatement(!wholeSelected)));
        if (count() == 0 && !wholeSelected) {
          // A text that matches nothing shows the whole list.
          FillItems(Read(ListStatement(false)));
          lineEdit()->selectAll();
        }
      },
      true);
}

void TIBComboBox::showPopup() {
  if (ReadOnly()) return;
  ReadDropDownCount();
  // If the fill fails, the error has already been shown and the list stays closed.
  try {
    FillList();
  } catch (const Exception& error) {
    ShowEscapedError(error);
    return;
  }
  view()->setMinimumWidth(OpenListWidth());
  // The open list keeps the window colours whatever state colour the edit
  // shows: a palette with every role set is not inherited from the combo.
  QPalette plain = QApplication::palette(view());
  plain.setResolveMask(~QPalette::ResolveMask(0));
  view()->setPalette(plain);
  emit OnDropDown();
  QComboBox::showPopup();
}

// The widest item plus the frame, plus a scroll bar when not every item fits; the result is at
// least dropDownWidth_ and at most the screen's available width.
int TIBComboBox::OpenListWidth() const {
  QAbstractItemView& list = *view();
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.font = list.font();
  int widest = 0;
  for (int row = 0; row < count(); ++row)
    widest = std::max(
        widest, list.itemDelegate()->sizeHint(option, model()->index(row, modelColumn(), rootModelIndex())).width());
  int width = widest + 2 * list.frameWidth();
  if (count() > maxVisibleItems()) width += list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
  width = std::max(width, dropDownWidth_);
  if (const QScreen* shown = screen()) width = std::min(width, shown->availableGeometry().width());
  return width;
}

// --- the FindIt family --------------------------------------------------

void TIBComboBox::FindBy(const char* operation, const TLookupStatement& statement, const QVariant& firstKey,
                         bool rethrow) {
  // Sets the text and keys from the statement's first row, and no row empties both. A valid
  // firstKey replaces the first key value, so it stays as the caller gave it.
  TWaitCursor wait;
  Guarded(
      operation,
      [&] {
        const std::vector<TLookupRow> rows = Read(statement);
        selectedItem_ = -1;
        if (rows.empty()) {
          SetTextQuietly(QString());
          ClearKeys();
          return;
        }
        TKeyValues values = rows.front().Keys;
        if (firstKey.isValid()) values[0] = firstKey;
        SetTextQuietly(rows.front().Text);
        SetKeys(values, rows.front().Text);
      },
      rethrow);
  // TextChanged runs outside quiet_, so the colour, the keys and OnChange follow the new text.
  TextChanged(currentText());
}

void TIBComboBox::FindIt(const QVariant& value) {
  // The FindIt family works only in auto append mode.
  if (!sAutoAppend_) return;
  if (value.isNull()) {
    ClearValue();
    return;
  }
  FindBy("FindIt", source_.ByKeys({0}, {value}, false), value, false);
}

void TIBComboBox::FindIt3(const QVariant& value) {
  if (!sAutoAppend_) return;
  // A null value is searched as an empty string in the second key column.
  const QVariant key = value.isNull() ? QVariant(QString()) : value;
  FindBy("FindIt3", source_.ByKeys({1}, {key}, false), QVariant(), false);
}

void TIBComboBox::FindIt2(const QVariant& value1, const QVariant& value2) {
  if (!sAutoAppend_) return;
  std::vector<int> keys{0};
  // The second key joins the search only if the source has a second key column, and this variant
  // rethrows a failed read.
  if (!source_.KeyColumn(1).isEmpty()) keys.push_back(1);
  FindBy("FindIt2", source_.ByKeys(keys, {value1, value2}, true), value1, true);
}

bool TIBComboBox::ListIsEmpty() {
  // Without a source, a first key column or a database the list counts as not empty, and a failed
  // read also gives false.
  if (!source_.IsSet() || source_.KeyColumn(0).isEmpty() || !Database()) return false;
  bool empty = false;
  Guarded(
      "ListIsEmpty", [&] { empty = Read(source_.AnyRow()).empty(); }, false);
  return empty;
}

void TIBComboBox::FindFirst() {
  if (source_.KeyColumn(0).isEmpty()) return;
  QVariant first;
  {
    TWaitCursor wait;
    Guarded(
        "FindFirst",
        [&] {
          const std::vector<TLookupRow> rows = Read(source_.First());
          if (!rows.empty()) first = rows.front().Keys[0];
          selectedItem_ = -1;
        },
        false);
  }
  if (!first.isNull()) FindIt(first);
}

void TIBComboBox::ClearValue() {
  ClearKeys();
  ++quiet_;
  clear();
  objects_.clear();
  lineEdit()->clear();
  --quiet_;
  // The blank text runs TextChanged outside quiet_, so the colour and OnChange follow it.
  TextChanged(QString());
}

// --- entering and leaving ----------------------------------------------

void TIBComboBox::focusInEvent(QFocusEvent* event) {
  RunGuarded([&] {
    QComboBox::focusInEvent(event);
    // BeginEnter decides whether this focus-in counts as entering; everything below runs only
    // then.
    if (!BeginEnter()) return;
    // The text is remembered so that TextChanged can put it back in a read-only combo.
    if (ReadOnly()) readOnlyText_ = currentText();
    const QVariant key = KeyValue(0);
    entryKeyValue_ = key.isNull() ? QVariant() : key;
    searchPending_ = false;
    checkFailed_ = false;
    if (dropDownWidth_ > 0) view()->setMinimumWidth(dropDownWidth_);
    RememberColor();
    if (!ReadOnly()) SetColor(FocusColorByRequired());
    lineEdit()->selectAll();
    emit OnEnter();
  });
}

void TIBComboBox::focusOutEvent(QFocusEvent* event) {
  RunGuarded([&] {
    QComboBox::focusOutEvent(event);
    if (!BeginLeave(event)) return;
    try {
      LeaveSequence();
    } catch (const Exception& error) {
      // No exception may leave an event handler.
      ShowEscapedError(error);
    }
    ShowTextStart();
  });
}

void TIBComboBox::LeftUnseen() {
  TDataEntryControl::LeftUnseen();
  ShowTextStart();
}

void TIBComboBox::ShowTextStart() {
  // A text longer than the combo shows its beginning (the name) when the
  // user is not in it, not the end that writing it left in sight.
  if (!hasFocus()) lineEdit()->setCursorPosition(0);
}

// A failed read keeps the focus and leaves the entry unconfirmed. A refused check clears the keys,
// and a passed one emits OnExit and the unfocused colour.
void TIBComboBox::LeaveSequence() {
  if (!ReadOnly()) {
    try {
      SettleOnRow();
    } catch (const EComboLookupError&) {
      // The row could not be read (the user has been told): the entry stays
      // unconfirmed and the focus with it.
      checkFailed_ = true;
      ClearKeys();
      TakeFocusBack();
      SetColor(FocusColorByRequired());
      return;
    }
  }
  // During EnterPressed's move to the next control the check has already run.
  if (comboEnterFlag) return;
  switch (LeaveCheck()) {
  case TLeaveResult::Skipped:
    return;
  case TLeaveResult::Refused:
    checkFailed_ = true;
    ClearKeys();
    return;
  case TLeaveResult::Passed:
    emit OnExit();
    if (!ReadOnly()) SetColor(UnfocusedColor());
    return;
  }
}

// A text not yet completed, because the pause is not over, is completed now and replaced by the
// found text. The held keys are then looked up again, so the text is the row's own.
void TIBComboBox::SettleOnRow() {
  if (sTimerUse_) {
    timer_->stop();
    const QString text = currentText();
    if (!text.isEmpty() && !HoldsChoiceFor(text)) {
      searchPending_ = true;
      lastKey_ = 0;
      RunCompletion();
      if (!foundText_.isEmpty()) SetTextQuietly(foundText_);
    }
  }
  const QVariant key1 = KeyValue(0), key2 = KeyValue(1);
  // With both keys FindIt2 is used, which rethrows a failed read to LeaveSequence; with one key
  // FindIt is used, which does not.
  if (!key1.isNull() && !key2.isNull())
    FindIt2(key1, key2);
  else if (!key1.isNull())
    FindIt(key1);
}

// The leave sequence runs with comboEnterFlag off; the flag is then set while the focus moves, and
// the scope guard clears it afterwards. The focus moves only if the combo still has it and no
// check failed.
void TIBComboBox::EnterPressed() {
  if (!ReadOnly()) hidePopup();
  TextChanged(currentText());
  emit OnClickEnter();
  checkFailed_ = false;
  comboEnterFlag = false;
  LeaveSequence();
  comboEnterFlag = true;
  const auto clear = qScopeGuard([] { comboEnterFlag = false; });
  if (hasFocus() && !checkFailed_) MoveToNextControl();
}

// Returns true when the entry must be refused, and each refusal sets checkFailed_. The order is:
// empty while required, characters that cannot be stored, longer than the column, shorter than
// minLength_, then existence and uniqueness in the database.
bool TIBComboBox::ValidationFailed() {
  // Refusals apply only to a combo the user can focus and edit.
  const bool checkable = CanFocus() && !ReadOnly();
  const auto refuse = [this](const std::function<void()>& show) {
    ShowRefusal(show);
    checkFailed_ = true;
    ClearKeys();
    return true;
  };
  if (Required() && IsTextEmpty() && checkable) return refuse([this] { ShowKitNumberedError(emptyErrorText_); });
  // The typed text is looked up and may be stored: a character the database
  // cannot hold is the user's to correct.
  if (checkable && RefusesUnstorableText(currentText())) {
    checkFailed_ = true;
    return true;
  }
  // Typed or put in before the column's size was known (a text longer than
  // the column names no row, so no lookup may have told it): the user
  // shortens it.
  if (checkable && !IsTextEmpty()) LearnMaxLength();
  if (checkable && lengthLimit_.Exceeds(*lineEdit())) {
    RefuseLongText(currentText(), MaxLength());
    checkFailed_ = true;
    ClearKeys();
    return true;
  }
  const int length = int(currentText().trimmed().size());
  if (length > 0 && length < minLength_ && checkable)
    return refuse([this] { ShowKitInformation(QStringLiteral("Zadajte minimálne %1 znakov").arg(minLength_)); });
  bool failed = false;
  try {
    // An unknown text fails when sSearchIfFound_ is set; any other text goes on to the uniqueness
    // test.
    if (IsNotExist(true) && sSearchIfFound_)
      failed = checkable;
    else if (IsUnique())
      failed = checkable;
  } catch (const EComboLookupError&) {
    // The row could not be looked up (the user has been told): the entry
    // stays unconfirmed, so nothing is saved with it.
    checkFailed_ = true;
    // A failed lookup refuses only a checkable combo.
    return checkable;
  }
  // OnNotFound is emitted only if a receiver is connected and no first key is held, while the text
  // is not empty or the entry is required.
  if (isSignalConnected(QMetaMethod::fromSignal(&TIBComboBox::OnNotFound)) && KeyValue(0).isNull() &&
      (!IsTextEmpty() || Required()) && !ReadOnly())
    emit OnNotFound();
  return failed;
}

// Takes the first row of an equal lookup whose text matches ignoring case, or any row when
// matching by number, together with the row's spelling. Returns true, meaning refused, only when
// nothing matched and setFocusIfNotFound_ is set.
bool TIBComboBox::IsNotExist(bool withFocus) {
  const QString text = currentText();
  if (!sAutoAppend_ || !sSearchIfFound_ || text.isEmpty() || !CanFocus() || ReadOnly()) return false;
  if (HoldsChoiceFor(text)) return false;
  ClearKeys();
  bool found = false;
  {
    TWaitCursor wait;
    Guarded(
        "IsNotExist",
        [&] {
          const bool byNumber = source_.Matching() == TLookupMatch::Number;
          for (const TLookupRow& row : Read(source_.Equal(text))) {
            if (!byNumber && row.Text.compare(text, Qt::CaseInsensitive) != 0) continue;
            found = true;
            SetKeys(row.Keys, row.Text);
            if (row.Text != text) SetTextQuietly(row.Text);
            break;
          }
        },
        true);
  }
  if (found) return false;
  ClearKeys();
  if (setFocusIfNotFound_) checkFailed_ = true;
  const auto show = [this] { ShowKitNumberedError(sNotFoundErrorText_); };
  // A numbered message is shown as a refusal when the focus is to be taken back, and otherwise in
  // the error colours; with no message the focus is just taken back.
  if (sNotFoundErrorText_ != 0) {
    if (withFocus && setFocusIfNotFound_ && CanFocus())
      ShowRefusal(show);
    else
      WithErrorColors(show);
  } else if (withFocus && setFocusIfNotFound_ && CanFocus()) {
    TakeFocusBack();
  }
  return setFocusIfNotFound_;
}

// The text is refused when the unique statement, given uniqueColumnValue_ and the current key,
// finds a row; a message is shown only if one is numbered.
bool TIBComboBox::IsUnique() {
  if (!uniqueTest_) return false;
  bool found = false;
  {
    TWaitCursor wait;
    Guarded(
        "IsUnique", [&] { found = !Read(unique_.Statement(currentText(), uniqueColumnValue_, KeyValue(0))).empty(); },
        true);
  }
  if (!found) return false;
  ShowRefusal([this] {
    if (uniqueErrorText_ != 0) ShowKitNumberedError(uniqueErrorText_);
  });
  if (hasFocus()) lineEdit()->selectAll();
  return true;
}
