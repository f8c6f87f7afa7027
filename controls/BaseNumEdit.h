#pragma once
#include "core/Color.h"
#include "core/Exception.h"
#include <QtWidgets/QLineEdit>

// Raised when a text cannot be read as a number.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

enum class TNumberFormat { Standard, Thousands, Scientific, Engineering };

// Why a typed character or a pasted text does not go into a number field.
enum class TNumRefusal {
  None,
  NotANumber,        // a character no number has, or a pasted text that is no number
  SeveralSeparators, // a pasted text of more than one decimal separator ("1.234,56")
  WholeNumbersOnly,  // a decimal separator where the field keeps whole numbers
  TooManyDecimals,   // a digit behind the last decimal the field keeps
  TooLong,           // a character beyond the field's maximum length
  TooLarge,          // an exponent beyond 4932
  InsideANumber,     // a pasted sign, separator or exponent that would not stand where it was pasted
};

// A decimal number rounded half away from zero, taken from the shortest text
// that reads back as the same double (so 1.005 rounds to 1.01, as typed).
// Returns the digits with `decimals` places after a "." ("-12.35"); no sign
// on a result of zero.
QString RoundDecimalText(double value, int decimals);
// The value rounded half away from zero to `decimals` places, by the same rule.
double RoundDecimal(double value, int decimals);

// The numeric entry field under the money edit: its text stays a number
// with a fixed count of decimals while the user types (decimals are
// overwritten, "-" toggles the sign wherever the caret is, the decimal
// separator jumps to the decimals), it reads and writes an extended `Value`,
// and it formats a written value with FormatValue. Separators are those of
// the widget's locale and follow its changes.
class TBaseNumEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TBaseNumEdit(QWidget* parent = nullptr);

  // The text read as a number: an empty text or a lone "-" is 0, a text
  // ending in an unfinished exponent ("12E", "12E-") reads as its mantissa,
  // a number beyond a double's range as the largest double of its sign (or
  // 0 when too close to zero). Throws EConvertError for a text that is not
  // a number.
  double Value() const;
  // Writes the formatted value with the caret before it; the text (and the
  // caret) stay untouched when the formatted text equals the current one.
  void SetValue(double value);
  // Decimal places; -1 = as many as the number needs (at most 14).
  int Decimals() const { return decimals_; }
  void SetDecimals(int decimals);
  double MinValue() const { return minValue_; }
  void SetMinValue(double value);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  // The most characters the user may type; 0 = no limit. Unlike the line
  // edit's own limit it never cuts a text the program writes, so that one is
  // not to be set (it would also cut a typed or pasted number silently).
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length) { maxLength_ = qMax(0, length); }
  void setMaxLength(int) = delete;
  TNumberFormat NumberFormat() const { return numberFormat_; }
  void SetNumberFormat(TNumberFormat format);
  // The colours while enabled and while disabled.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TColor DisabledColor() const { return disabledColor_; }
  void SetDisabledColor(TColor color);

  // The text of a value: no grouping, `Decimals` places (at most 15
  // significant digits, further places zero), halves away from zero.
  QString FormatValue(double value) const;
  // The text with the current separators, thousands separators removed, an
  // empty text as "0" and a lone "-" as "-0".
  QString NormalizeText(const QString& text) const;

  // The key filter for one typed character; returns false when it was
  // refused (with a beep, or RefuseSeparator's sign).
  bool TypeChar(QChar typed);
  // The typed characters in turn; a decimal separator refused in a field of
  // whole numbers ends them, so that the digits after it are not joined to
  // those before it ("3,5" must never become 35).
  void TypeChars(const QString& typed);
  // Backspace (or Delete when !backspace) with the rules of the field.
  void DeleteKey(bool backspace);
  // Clipboard: copy and cut put the normalised selection there. A paste
  // (keys, menu, the middle button) is taken whole or refused whole, the
  // field as it was (RefusePaste): the text, without the white space around
  // it and the spaces that group its thousands, must be a number; it goes in
  // as typed at the caret (replacing the selection; a field of 0 takes it
  // whole wherever the caret is), and one character refused, or a sign,
  // separator or exponent that would not stand where it was pasted, refuses
  // it all. Decimal zeros beyond the field's places are no digits lost.
  void CopySelection() const;
  void CutSelection();
  void PasteText(const QString& pasted);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Paints the background colour the state asks for (enabled or disabled).
  virtual void ApplyStateColor();
  QChar DecimalSeparator() const;
  QChar ThousandsSeparator() const;
  // Replaces the text and puts the caret at `caret` (no selection).
  void Commit(const QString& text, int caret);
  void Refuse() const;
  // The character a typed one stands for (the money edit reads "." and ","
  // as the decimal separator); the numeric edit takes it as it is.
  virtual QChar KeyChar(QChar typed) const { return typed; }
  // A decimal separator (`typed` as the user typed it) in a field that keeps
  // whole numbers: a beep here; the money edit names the field in a message.
  virtual void RefuseSeparator(QChar typed);
  // A pasted text the field cannot take whole: a beep here; the money edit
  // names the field, the text and `why` in a message.
  virtual void RefusePaste(const QString& pasted, TNumRefusal why);

private:
  // The text with its caret and selection, as an edit step sees it.
  struct TEntry {
    QString text;
    int caret = 0;
    int selectionStart = -1;
    int selectionLength = 0;
  };
  TEntry CurrentEntry() const;
  // One character as the key filter takes it into `entry`; `entry` is
  // unchanged unless it returns None.
  TNumRefusal TypeInto(TEntry& entry, QChar typed) const;
  TNumRefusal PasteInto(TEntry& entry, const QString& pasted) const;
  // The pasted text as the number it writes, each character as typed reads
  // it; null when it is no number.
  QString PastedNumber(const QString& pasted) const;
  // Whether a sign, separator or exponent typed at the caret stands where
  // the pasted text has it.
  bool LandsInPlace(const TEntry& entry, QChar c) const;
  void DeleteSelection(TEntry& entry) const;
  void BackspaceAt(QString& text, int& caret) const;
  void DeleteForward(QString& text, int& caret) const;
  void RemoveChar(QString& text, int index, int& caret) const;
  TNumRefusal InsertDigit(QString& text, int& caret, QChar digit) const;
  void ToggleSign(QString& text, int& caret) const;
  QString MapSeparators(const QString& text) const;
  // A decimal separator typed where the field keeps whole numbers.
  bool SeparatorOfWholeNumbers(QChar typed) const;
  int DecimalSeparatorsIn(const QString& pasted) const;
  void Reformat();
  static double OutOfRangeValue(const QByteArray& number);

  bool Full(const QString& text) const { return maxLength_ > 0 && text.size() >= maxLength_; }

  int decimals_ = -1;
  int maxLength_ = 0;
  double minValue_ = 0;
  double maxValue_ = 0;
  TNumberFormat numberFormat_ = TNumberFormat::Standard;
  TColor color_ = clWindow;
  TColor disabledColor_ = clBtnFace;
  // The separators the current text was formatted with.
  mutable QChar formattedDecimal_;
  mutable QChar formattedThousands_;
};
