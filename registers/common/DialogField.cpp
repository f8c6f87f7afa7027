/*
 * Converts between a dialog's data-entry controls and column values. Free helpers turn a date
 * edit, time edit or lookup combo into a query parameter and load a field back into its edit.
 * ControlValue and Show do the same for every supported control type by trying each type with
 * qobject_cast in turn. TDialogField's Load, Clear and Value use the field's own load, save or
 * default callbacks when they are set and otherwise fall back to those helpers. ApplyRules only
 * marks controls as required.
 */
#include "registers/common/DialogField.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/IBTime.h"
#include "core/DataSet.h"
#include "core/DateTime.h"
#include <cmath>

QVariant DateParam(const TIBDate& edit) {
  const QVariant value = edit.Date();
  // A date of 0 counts as empty, like Null. The empty result is a Null typed as QDate, so the
  // bound parameter keeps a date type instead of becoming an untyped Null.
  if (value.isNull() || !value.isValid() || value.toDouble() == 0) return QVariant(QMetaType(QMetaType::QDate));
  return DateTime::ToDate(value.toDouble());
}

void LoadDate(TIBDate& edit, const TField& field) {
  // A Null column becomes an invalid QDate, which the overload below turns into an empty edit.
  LoadDate(edit, field.IsNull() ? QDate() : field.AsVariant().toDate());
}

void LoadDate(TIBDate& edit, const QDate& date) {
  // A valid date is converted with DateTime::FromDate. An invalid one is set as an invalid
  // QVariant, which leaves the edit empty.
  edit.SetDate(date.isValid() ? QVariant(DateTime::FromDate(date)) : QVariant());
}

QVariant TimeParam(const TIBTime& edit) {
  const QVariant time = edit.Time();
  // An empty time is a Null typed as QTime, like the date above. Unlike a date, a time of 0 stays
  // a value.
  if (time.isNull() || !time.isValid()) return QVariant(QMetaType(QMetaType::QTime));
  return DateTime::ToTime(time.toDouble());
}

void LoadTime(TIBTime& edit, const TField& field) {
  if (field.IsNull())
    edit.Clear();
  else
    edit.SetTime(DateTime::FromTime(field.AsVariant().toTime()));
}

QVariant KeyParam(const TIBComboBox& combo) {
  const QVariant key = combo.GetKeyValue();
  // Unlike the date and time helpers, no row gives an untyped invalid QVariant.
  return key.isNull() || !key.isValid() ? QVariant() : key;
}

// Only the first key column of the combo's source is compared with the column it shows.
bool HoldsOwnText(const TIBComboBox& combo) { return combo.Source().KeyColumn(0) == combo.Source().ShownColumn(); }

namespace {

// A control's value as its column takes it.
QVariant ControlValue(const QWidget* control) {
  if (const auto* edit = qobject_cast<const TIBEdit*>(control)) return edit->text();
  if (const auto* combo = qobject_cast<const TIBComboBox*>(control))
    return HoldsOwnText(*combo) ? QVariant(combo->currentText()) : KeyParam(*combo);
  if (const auto* number = qobject_cast<const TIBCurrencyEdit*>(control)) {
    const double value = number->Value();
    // With no decimals the value is truncated toward zero as a qint64: 12.7 gives 12 and -3.9
    // gives -3. Otherwise the double is kept.
    return number->Decimals() == 0 ? QVariant(qint64(std::trunc(value))) : QVariant(value);
  }
  if (const auto* date = qobject_cast<const TIBDate*>(control)) return DateParam(*date);
  if (const auto* time = qobject_cast<const TIBTime*>(control)) return TimeParam(*time);
  if (const auto* box = qobject_cast<const TIBCheckBox*>(control)) return int(box->CheckedValue());
  if (const auto* memo = qobject_cast<const TIBMemo*>(control)) return memo->toPlainText();
  // A null control or a control of any other type gives an invalid QVariant.
  return {};
}

// Puts a value into the control; an invalid value empties it.
void Show(QWidget* control, const QVariant& value) {
  const bool empty = !value.isValid();
  if (auto* edit = qobject_cast<TIBEdit*>(control)) {
    edit->setText(value.toString());
  } else if (auto* combo = qobject_cast<TIBComboBox*>(control)) {
    if (empty) {
      combo->ClearValue();
      return;
    }
    // FindIt selects the row whose key matches the value.
    combo->FindIt(value);
    // A text of its own needs no row to offer it: the rows that held it may be gone.
    if (HoldsOwnText(*combo) && combo->currentText() != value.toString()) combo->setEditText(value.toString());
  } else if (auto* number = qobject_cast<TIBCurrencyEdit*>(control)) {
    if (empty)
      number->clear();
    else
      number->SetValue(value.toDouble());
  } else if (auto* date = qobject_cast<TIBDate*>(control)) {
    date->SetDate(value);
  } else if (auto* time = qobject_cast<TIBTime*>(control)) {
    if (empty)
      time->Clear();
    else
      time->SetTime(value);
  } else if (auto* box = qobject_cast<TIBCheckBox*>(control)) {
    // An invalid value converts to 0 here, so the box is set to its 0 state rather than left
    // untouched.
    box->SetCheckedValue(quint8(value.toInt()));
  } else if (auto* memo = qobject_cast<TIBMemo*>(control)) {
    memo->setPlainText(value.toString());
  }
}

} // namespace

void TDialogField::Load(const TField& field) const {
  // A Loads callback replaces all the per-type handling below, including the Null cases.
  if (load_) {
    load_(field);
  } else if (auto* date = qobject_cast<TIBDate*>(control_)) {
    LoadDate(*date, field);
  } else if (auto* time = qobject_cast<TIBTime*>(control_)) {
    LoadTime(*time, field);
  } else if (qobject_cast<TIBCurrencyEdit*>(control_) || qobject_cast<TIBCheckBox*>(control_)) {
    // A Null number or check-box column shows as 0, not as an empty control.
    Show(control_, field.IsNull() ? QVariant(0) : field.AsVariant());
  } else if (control_) {
    // A combo finds the row of its key; Null empties it.
    Show(control_, field.IsNull() ? QVariant() : field.AsVariant());
  }
}

void TDialogField::Clear() const {
  // The default is evaluated on every call, so a computed default is current at each pass. Without
  // a default the control is emptied.
  if (control_) Show(control_, default_ ? default_() : QVariant());
}

QVariant TDialogField::Value() const {
  const QVariant value = save_ ? save_() : ControlValue(control_);
  if (Has(TFieldRule::ZeroIsNull) && value.toDouble() == 0) return QVariant(QMetaType(QMetaType::Int));
  return value;
}

void TDialogField::ApplyRules() const {
  // Only the Required rule is applied, and only to text, combo, number and date controls. Time
  // edits, check boxes and memos are left as they are.
  if (!Has(TFieldRule::Required)) return;
  if (auto* edit = qobject_cast<TIBEdit*>(control_)) edit->SetRequired(true);
  if (auto* combo = qobject_cast<TIBComboBox*>(control_)) combo->SetRequired(true);
  if (auto* number = qobject_cast<TIBCurrencyEdit*>(control_)) number->SetRequired(true);
  if (auto* date = qobject_cast<TIBDate*>(control_)) date->SetRequired(true);
}
