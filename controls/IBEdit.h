#pragma once
#include "controls/DataEntryControl.h"
#include "controls/PasteRoutes.h"
#include "db/LookupReader.h"
#include "db/LookupSource.h"
#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>
#include <functional>

class QToolButton;
class TIBDatabase;

// The validating single-line text edit of the dialogs: the data-entry
// contract (state colours, Enter as Tab, the leaving check, read-only mode),
// character filters (digits only, one decimal separator, a set of allowed
// characters), the required and minimum-length checks, the optional "..."
// button, and a test against the database that no other row carries the
// typed name (a statement of the database layer, run by the edit's reader).
class TIBEdit : public QLineEdit, public TDataEntryControl {
  Q_OBJECT
public:
  explicit TIBEdit(QWidget* parent = nullptr);

  // The length the field takes; a text already longer is kept whole and
  // refused on leaving, never cut (in place of the line edit's own).
  void setMaxLength(int length) { lengthLimit_.Set(*this, length); }

  void SetRequired(bool on);
  void SetReadOnly(bool on);
  int EmptyErrorText() const { return emptyErrorText_; }
  void SetEmptyErrorText(int number) { emptyErrorText_ = number; }
  int MinLength() const { return minLength_; }
  void SetMinLength(int length) { minLength_ = length; }
  bool OnlyNumbers() const { return onlyNumbers_; }
  void SetOnlyNumbers(bool on) { onlyNumbers_ = on; }
  bool WithDecimals() const { return withDecimals_; }
  void SetWithDecimals(bool on) { withDecimals_ = on; }
  QString OnlyTheseChars() const { return onlyTheseChars_; }
  void SetOnlyTheseChars(const QString& chars) { onlyTheseChars_ = chars; }

  bool UniqueTest() const { return uniqueTest_; }
  void SetUniqueTest(bool on) { uniqueTest_ = on; }
  TIBDatabase* Database() const { return reader_.Database(); }
  void SetDatabase(TIBDatabase* database) { reader_.SetDatabase(database); }
  QString UTableName() const { return unique_.Table; }
  void SetUTableName(const QString& name) { unique_.Table = name; }
  QString UTestColumn() const { return unique_.TextColumn; }
  void SetUTestColumn(const QString& name) { unique_.TextColumn = name; }
  QString UniqueColumn() const { return unique_.OwnKeyColumn; }
  void SetUniqueColumn(const QString& name) { unique_.OwnKeyColumn = name; }
  QVariant UniqueColumnValue() const { return uniqueColumnValue_; }
  void SetUniqueColumnValue(const QVariant& key) { uniqueColumnValue_ = key; }
  // A further condition of the test, written with its leading "and", with its bound values.
  const TSqlCondition& UAdditionalToWhere() const { return unique_.Additional; }
  void SetUAdditionalToWhere(const TSqlCondition& condition) { unique_.Additional = condition; }
  bool UBezDiakritiky() const { return uBezDiakritiky_; }
  void SetUBezDiakritiky(bool on) { uBezDiakritiky_ = on; }
  int UniqueErrorText() const { return uniqueErrorText_; }
  void SetUniqueErrorText(int number) { uniqueErrorText_ = number; }

  bool ButtonVisible() const { return buttonVisible_; }
  void SetButtonVisible(bool on);
  QToolButton* Button() const { return button_; }
  // Alignment of the text while the edit has no focus.
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment alignment);
  QVariant Tag() const { return tag_; }
  void SetTag(const QVariant& tag) { tag_ = tag; }
  // Kept with the form data; the edit does not use them.
  QString MessagesSource() const { return messagesSource_; }
  void SetMessagesSource(const QString& source) { messagesSource_ = source; }
  int SMinSearchLength() const { return sMinSearchLength_; }
  void SetSMinSearchLength(int length) { sMinSearchLength_ = length; }

  // True when the text is refused: blank while required, shorter than
  // MinLength, longer than its length, or used by another row; the message has been shown and the
  // edit holds the focus.
  bool ValidationFailed() override;
  // True when the uniqueness test found another row (it showed the message).
  // A database error is told in words (the statement goes to the log) and
  // raised again.
  bool IsUnique();
  bool IsTextEmpty() const { return text().trimmed().isEmpty(); }
  // A paste (keys, menu, middle button, drop): the text whole in place of the
  // selection, or refused whole when the field cannot hold it (the filters
  // act on typed characters only).
  void PasteText(const QString& pasted);
  TLookupStatement UniqueStatement() const;

  // The edit's own key-down event, before the standard handling; setting
  // `key` to 0 consumes it.
  std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
  // The standard key-press event, between the decimal-separator step and
  // the character filters; setting `key` to a null QChar drops it.
  std::function<void(QChar& key)> OnKeyPress;

signals:
  void OnEnter();
  void OnExit();
  void OnClickEnter();
  void OnCtrlEnter();
  void OnButtonClick();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Returns the character to insert, or a null QChar to drop the key.
  QChar FilterChar(QChar typed);
  void ClickButton();
  void PlaceButton();
  void ApplyAlignment();

  QToolButton* button_;
  TLengthLimit lengthLimit_;
  QVariant uniqueColumnValue_;
  QVariant tag_ = 0;
  QString onlyTheseChars_;
  TUniqueTextTest unique_;
  TLookupReader reader_;
  QString messagesSource_ = QStringLiteral("Messages");
  Qt::Alignment alignment_ = Qt::AlignLeft;
  int emptyErrorText_ = 1001;
  int uniqueErrorText_ = 1004;
  int minLength_ = 0;
  int sMinSearchLength_ = 3;
  bool onlyNumbers_ = false;
  bool withDecimals_ = false;
  bool uniqueTest_ = false;
  bool uBezDiakritiky_ = false;
  bool buttonVisible_ = false;
};
