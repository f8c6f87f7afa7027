#pragma once
// Every field of a form that refuses a character the database cannot hold,
// or a decimal separator where it keeps whole numbers, names itself in the
// refusal as the form shows it: the first line of its label up to the colon
// (TDataEntryControl::FieldCaption). A name that is empty ("Zadanie obsahuje
// ..."), or that carries a line break, the colon or a hint after it
// ("CTRL+Enter = nový riadok", set apart by blanks), fails.
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "platform/MessageDialogs.h"
#include "tests/controls/KitTestSupport.h"
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>
#include <string>

// A number field that keeps whole numbers and takes typing.
inline TIBCurrencyEdit* WholeNumberField(QWidget* widget) {
  auto* edit = qobject_cast<TIBCurrencyEdit*>(widget);
  return edit && edit->Decimals() == 0 && !edit->ReadOnly() ? edit : nullptr;
}

// The field's check when the control refuses a text the user typed: an edit,
// a memo or an editable combo that is not read-only, and a number field of
// whole numbers (a decimal separator).
inline TDataEntryControl* FieldThatRefusesText(QWidget* widget) {
  if (auto* edit = qobject_cast<TIBEdit*>(widget)) return edit->ReadOnly() ? nullptr : edit;
  if (auto* memo = qobject_cast<TIBMemo*>(widget)) return memo->ReadOnly() ? nullptr : memo;
  if (auto* combo = qobject_cast<TIBComboBox*>(widget))
    return combo->ReadOnly() || !combo->isEditable() ? nullptr : combo;
  return WholeNumberField(widget);
}

// Checks every such field of the form; answers how many it checked.
inline int ExpectEveryFieldNamesItself(const QWidget& form, const QString& formName) {
  int checked = 0;
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    const TDataEntryControl* field = FieldThatRefusesText(widget);
    if (!field) continue;
    ++checked;
    const QString name = field->FieldCaption();
    const std::string where =
        formName.toStdString() + " " + widget->objectName().toStdString() + ": \"" + name.toStdString() + "\"";
    EXPECT_FALSE(name.isEmpty()) << where << " names no field";
    EXPECT_FALSE(name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char(':'))) << where;
    EXPECT_FALSE(name.contains(QStringLiteral("  ")) || name.contains(QStringLiteral("Enter"), Qt::CaseInsensitive))
        << where << " carries a hint";
  }
  return checked;
}

// Every editable lookup of the form takes a text pasted into it whole or
// refuses it whole, by the size of the column it shows (read from the
// database when no statement of the combo has told it yet), never keeping
// a beginning of it. Answers how many refused it.
inline int ExpectEveryComboTakesALongPasteWholeOrRefusesIt(QWidget& form, const QString& formName) {
  const QString pasted = LongDescription();
  int refused = 0;
  for (TIBComboBox* combo : form.findChildren<TIBComboBox*>()) {
    if (combo->ReadOnly() || !combo->isEditable() || !combo->isVisible() || !combo->isEnabled()) continue;
    const std::string where = formName.toStdString() + " " + combo->objectName().toStdString();
    const QString before = combo->currentText();
    combo->lineEdit()->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
    const QString after = combo->currentText();
    EXPECT_GT(combo->MaxLength(), 0) << where;
    if (after == pasted) {
      EXPECT_GE(combo->MaxLength(), pasted.size()) << where << " took more than its column holds";
      continue;
    }
    ++refused;
    EXPECT_EQ(after, before) << where << " kept a part of the paste";
    EXPECT_LT(combo->MaxLength(), pasted.size()) << where << " refused what its column holds";
  }
  return refused;
}

// What a field showed while a refusal's message was up: the message, its
// colours, whether it held the focus.
class TRefusalWitness : public IMessageDialogService {
public:
  explicit TRefusalWitness(const TIBCurrencyEdit& field) : field_(field), previous_(SetMessageDialogService(this)) {}
  ~TRefusalWitness() override { SetMessageDialogService(previous_); }
  TRefusalWitness(const TRefusalWitness&) = delete;
  TRefusalWitness& operator=(const TRefusalWitness&) = delete;
  TMessageReply Show(const TMessageRequest& request) override {
    texts.append(request.Text);
    red = field_.Color() == TDataEntryControl::ErrorColor && field_.FontColor() == TDataEntryControl::ErrorFontColor;
    focused = QApplication::focusWidget() == &field_;
    return {mrOk, {}};
  }
  QStringList texts;
  bool red = false, focused = false;

private:
  const TIBCurrencyEdit& field_;
  IMessageDialogService* previous_;
};

// Types one character into the field as the keyboard sends it.
inline void TypeInto(QWidget& field, QChar c) {
  QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : int(c.unicode()), Qt::NoModifier,
                  QString(c));
  QApplication::sendEvent(&field, &press);
}

// Every number field of the form that keeps whole numbers refuses a decimal
// separator where it is typed, "," and "." alike: the field red while a
// message names it, the focus in it, the digit before kept and nothing
// joined. The field's value is put back afterwards. Answers how many fields
// it checked.
inline int ExpectEveryWholeNumberRefusesASeparator(QWidget& form, const QString& formName) {
  int checked = 0;
  // Only the field under test is entered and left: the other fields' own
  // checks (an empty required entry) stay out of it.
  const TDataEntryControl::TSkipChecks skip;
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    TIBCurrencyEdit* field = WholeNumberField(widget);
    if (!field || !field->CanFocus()) continue;
    ++checked;
    const QString before = field->text();
    const std::string where = formName.toStdString() + " " + field->objectName().toStdString();
    field->setFocus(Qt::TabFocusReason);
    for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
      field->selectAll();
      const TRefusalWitness witness(*field);
      TypeInto(*field, QLatin1Char('7'));
      TypeInto(*field, separator);
      EXPECT_EQ(witness.texts, QStringList{QStringLiteral("Pole „%1“ prijíma iba celé čísla: znak „%2“ doň nemožno "
                                                          "zapísať.")
                                               .arg(field->FieldCaption(), QString(separator))})
          << where;
      EXPECT_TRUE(witness.red) << where << ": not red while its message shows";
      EXPECT_TRUE(witness.focused) << where << ": the focus left the field";
      EXPECT_EQ(field->text(), QStringLiteral("7")) << where << " after \"7" << char(separator.unicode()) << "\"";
    }
    field->setText(before);
  }
  return checked;
}
