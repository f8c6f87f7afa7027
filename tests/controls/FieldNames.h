#pragma once
// Every field of a form that refuses a character the database cannot hold
// names itself in the refusal as the form shows it: the first line of its
// label up to the colon (TDataEntryControl::FieldCaption). A name that is
// empty ("Zadanie obsahuje ..."), or that carries a line break, the colon or
// a hint after it ("CTRL+Enter = nový riadok", set apart by blanks), fails.
#include "controls/IBComboBox.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include <gtest/gtest.h>
#include <string>

// The field's check when the control refuses a text the user typed: an edit,
// a memo or an editable combo that is not read-only.
inline TDataEntryControl* FieldThatRefusesText(QWidget* widget) {
  if (auto* edit = qobject_cast<TIBEdit*>(widget)) return edit->ReadOnly() ? nullptr : edit;
  if (auto* memo = qobject_cast<TIBMemo*>(widget)) return memo->ReadOnly() ? nullptr : memo;
  if (auto* combo = qobject_cast<TIBComboBox*>(widget))
    return combo->ReadOnly() || !combo->isEditable() ? nullptr : combo;
  return nullptr;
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
