#pragma once
#include "controls/DataEntryControl.h"
#include "controls/PasteRoutes.h"
#include "core/Exception.h"
#include "db/LookupReader.h"
#include "db/LookupSource.h"
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtWidgets/QComboBox>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TIBDatabase;

// The column values of one list row: value i belongs to key column i + 1
// (SKeyField .. SKeyField9); a value stays invalid when its column is not set.
struct TQPLComboObject {
  std::array<QVariant, 9> Values;
};

// A statement of the combo failed; the user has been told.
class EComboLookupError : public Exception {
public:
  using Exception::Exception;
};

// The lookup combo box: chooses one row of a table or view by its shown
// column. Typing searches the table after a pause and completes the text;
// the list shows the rows that begin with the typed text, or that contain
// every "*"-separated piece of it; leaving settles on one row (a key chosen
// from the list or set by FindIt is kept while its text still matches) and
// refuses a text that names no row. The rows come from its lookup source,
// which a register's data module states; the combo's own reader runs them.
class TIBComboBox : public QComboBox, public TDataEntryControl {
  Q_OBJECT
public:
  enum class TCharCase { Normal, Upper, Lower };

  explicit TIBComboBox(QWidget* parent = nullptr);
  ~TIBComboBox() override;

  TIBDatabase* Database() const { return reader_.Database(); }
  void SetDatabase(TIBDatabase* database) { reader_.SetDatabase(database); }
  // The rows the combo chooses from.
  const TLookupSource& Source() const { return source_; }
  void SetSource(const TLookupSource& source) { source_ = source; }
  bool SAutoAppend() const { return sAutoAppend_; }
  void SetSAutoAppend(bool on);
  bool AutoComplete() const { return autoComplete_; }
  void SetAutoComplete(bool on);
  int SMinSearchLength() const { return sMinSearchLength_; }
  void SetSMinSearchLength(int length) { sMinSearchLength_ = length; }
  bool SSearchIfFound() const { return sSearchIfFound_; }
  void SetSSearchIfFound(bool on) { sSearchIfFound_ = on; }
  int SNotFoundErrorText() const { return sNotFoundErrorText_; }
  void SetSNotFoundErrorText(int number) { sNotFoundErrorText_ = number; }
  bool SetFocusIfNotFound() const { return setFocusIfNotFound_; }
  void SetSetFocusIfNotFound(bool on) { setFocusIfNotFound_ = on; }
  bool STimerUse() const { return sTimerUse_; }
  void SetSTimerUse(bool on) { sTimerUse_ = on; }
  int STimerInterval() const;
  void SetSTimerInterval(int milliseconds);
  void SetRequired(bool on);
  void SetReadOnly(bool on);
  int EmptyErrorText() const { return emptyErrorText_; }
  void SetEmptyErrorText(int number) { emptyErrorText_ = number; }
  int MinLength() const { return minLength_; }
  void SetMinLength(int length) { minLength_ = length; }
  bool OnlyNumbers() const { return onlyNumbers_; }
  void SetOnlyNumbers(bool on) { onlyNumbers_ = on; }
  QString OnlyTheseChars() const { return onlyTheseChars_; }
  void SetOnlyTheseChars(const QString& chars) { onlyTheseChars_ = chars; }
  TCharCase CharCase() const { return charCase_; }
  void SetCharCase(TCharCase charCase) { charCase_ = charCase; }
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int count) { setMaxVisibleItems(count); }
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int width) { dropDownWidth_ = width; }
  QVariant Tag() const { return tag_; }
  void SetTag(const QVariant& tag) { tag_ = tag; }
  QString MessagesSource() const { return messagesSource_; }
  void SetMessagesSource(const QString& source) { messagesSource_ = source; }

  // The uniqueness test (no form switches it on).
  bool UniqueTest() const { return uniqueTest_; }
  void SetUniqueTest(bool on) { uniqueTest_ = on; }
  // What the test compares: the table, the text column, the own row's key
  // column (the row being edited), or the column compared with key 1.
  void SetUniqueText(const TUniqueTextTest& test) { unique_ = test; }
  void SetUniqueColumnValue(const QVariant& value) { uniqueColumnValue_ = value; }
  void SetUniqueErrorText(int number) { uniqueErrorText_ = number; }

  // Sets the combo to the row whose SKeyField equals `value`; Null or an
  // unknown key (also a value that cannot be a key) leaves it empty.
  void FindIt(const QVariant& value);
  // The same by SKeyField2; key value 1 is then the row's SKeyField.
  void FindIt3(const QVariant& value);
  // The same by SKeyField and SKeyField2 together.
  void FindIt2(const QVariant& value1, const QVariant& value2);
  // Sets the combo to the first row of the list's order.
  void FindFirst();
  // Empties the combo: no row, no list items, no text.
  void ClearValue();
  // Writes a text the user may accept or type over: no search starts for
  // it, and it is selected, so that the first key typed replaces it.
  void ProposeText(const QString& text);
  // Key value 1 .. 8 of the chosen list item, else of the remembered row;
  // Null when nothing is chosen.
  QVariant GetKeyValue() const { return KeyValue(0); }
  QVariant GetKeyValue2() const { return KeyValue(1); }
  QVariant GetKeyValue3() const { return KeyValue(2); }
  QVariant GetKeyValue4() const { return KeyValue(3); }
  QVariant GetKeyValue5() const { return KeyValue(4); }
  QVariant GetKeyValue6() const { return KeyValue(5); }
  QVariant GetKeyValue7() const { return KeyValue(6); }
  QVariant GetKeyValue8() const { return KeyValue(7); }
  // Key 1 as it was when the combo last received the focus (Null before):
  // leaving handlers act only on a changed choice.
  QVariant EntryKeyValue() const { return entryKeyValue_; }
  bool IsTextEmpty() const { return currentText().trimmed().isEmpty(); }
  // The length the combo takes until it reads its shown column's size from
  // the database, which then holds. Neither cuts a text already there: a
  // longer one is kept whole and refused on leaving.
  void SetMaxLength(int length) { lengthLimit_.Set(*lineEdit(), length); }
  // The length a paste or the leaving check holds the text to.
  int MaxLength() const { return lengthLimit_.Of(*lineEdit()); }
  // A paste (keys, menu, middle button, drop): the text whole in place of the
  // edit's selection, or refused whole when the shown column cannot hold it
  // (its size read first when no statement has told it yet).
  void PasteText(const QString& pasted);
  // The full text of the row the last completion found; empty when none.
  QString FoundText() const { return foundText_; }
  // The shown column of the row the key values belong to, as the row holds
  // it (a completion keeps the typed letters' case until the combo is left);
  // the shown text when no row is held. What a dialog stores or prints.
  QString RowText() const;
  bool CheckFailed() const { return checkFailed_; }
  const TQPLComboObject* ItemObject(int index) const;

  // The leaving check: blank while required, longer than the shown column,
  // shorter than MinLength, naming no row, or not unique; the message has been shown and the combo holds
  // the focus (when it can).
  bool ValidationFailed() override;

  // The timer's step: runs the pending completion search unless the list is
  // open. Tests call it instead of waiting for the pause.
  void TimerElapsed();
  // The completion search: completes the text from the first matching row.
  void RunCompletion();
  // Fills the list as opening it does (without showing it).
  void FillList();
  // True when the lookup's table holds no row at all (a register not filled
  // yet), whatever the combo's filter; false also when that cannot be read.
  bool ListIsEmpty();

  // The list's statement for the current text: all rows when `withFilter`
  // is false, else those the typed characters (without a completion) name.
  TLookupStatement ListStatement(bool withFilter) const;

  // The registry key and value name of the list's stored size.
  QString SettingsKey() const;
  QString SettingsValueName() const;

  void showPopup() override;

  // The combo's own key-down event, after the combo's own handling.
  std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;
  std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyUp;

signals:
  void OnEnter();
  void OnExit();
  void OnChange();
  void OnCtrlEnter();
  // A double click in the combo (not read-only): forms open the register as a picker.
  void OnDblClick();
  void OnClickEnter();
  void OnNotFound();
  void OnDropDown();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void LeftUnseen() override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  using TKeyValues = std::array<QVariant, 9>;

  QVariant KeyValue(int index) const;
  void ClearKeys();
  void SetKeys(const TKeyValues& values, const QString& rowText);
  bool HoldsChoiceFor(const QString& text) const;
  void TextChanged(const QString& text);
  void TextEdited();
  void ItemActivated(int index);
  void SetTextQuietly(const QString& text);
  void ShowTextStart();
  void TypeCharacter(QKeyEvent* event);
  void EnterPressed();
  void LeaveSequence();
  // The first steps of leaving: a pending completion runs now, and the row
  // of the held key writes its exact text back.
  void SettleOnRow();
  bool IsNotExist(bool withFocus);
  bool IsUnique();
  void FindBy(const char* operation, const TLookupStatement& statement, const QVariant& firstKey, bool rethrow);
  // The combo's length becomes its shown column's size, as the last
  // statement told it.
  void AdjustMaxLength();
  // Reads the shown column's size when no statement has told it yet.
  void LearnMaxLength();
  void FillItems(const std::vector<TLookupRow>& rows);
  void ChangeDropDownCount(int delta);
  void ReadDropDownCount();
  // The width of the open list: its longest text shown whole (and at least
  // DropDownWidth), within the screen.
  int OpenListWidth() const;
  void ApplyStateColor();
  // The rows of `statement`, read by the combo's reader.
  std::vector<TLookupRow> Read(const TLookupStatement& statement);
  // Runs `action`; a failing statement tells the user that the list could
  // not be read (never the statement, which goes to the log with the
  // `operation`), and is raised again as an EComboLookupError when `rethrow`.
  void Guarded(const char* operation, const std::function<void()>& action, bool rethrow);

  TLookupSource source_;
  TLookupReader reader_;
  TLengthLimit lengthLimit_;
  TUniqueTextTest unique_;
  QString lastStatement_; // for the log when it fails
  QTimer* timer_;
  std::vector<std::unique_ptr<TQPLComboObject>> objects_;
  TKeyValues keys_;
  QVariant entryKeyValue_;
  QString chosenText_; // the row text of the held keys
  QString foundText_;
  QString readOnlyText_;
  QString onlyTheseChars_;
  QString messagesSource_ = QStringLiteral("Messages");
  QVariant uniqueColumnValue_;
  QVariant tag_ = 0;
  TCharCase charCase_ = TCharCase::Normal;
  int selectedItem_ = -1; // the list item the user chose, -1 when none
  int typedLength_ = 0;
  int lastKey_ = 0;
  int sMinSearchLength_ = 0;
  int sNotFoundErrorText_ = 1019;
  int emptyErrorText_ = 1001;
  int minLength_ = 0;
  int dropDownWidth_ = 0;
  int uniqueErrorText_ = 0;
  int quiet_ = 0; // > 0 while the combo changes its own text
  bool shownSizeAsked_ = false;
  bool searchPending_ = false;
  bool checkFailed_ = false;
  bool sAutoAppend_ = false;
  bool autoComplete_ = false;
  bool autoCompleting_ = false;
  bool sSearchIfFound_ = true;
  bool setFocusIfNotFound_ = true;
  bool sTimerUse_ = true;
  bool onlyNumbers_ = false;
  bool uniqueTest_ = false;
};
