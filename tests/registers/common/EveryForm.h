#pragma once
// Every form a register folder declares, made and shown as the user gets it,
// for the checks that must hold on each of them: a test lists how each form
// is made, and a form the folder declares that the list leaves out fails
// the test, so that a new form cannot slip past the checks. One check holds
// on every walk: a dialog that writes its row as it shows has named such
// rows for the clean-up at start (forms/AbandonedRows.h), so that a program
// ended abruptly leaves none behind.
#include "core/ui/Form.h"
#include "forms/AbandonedRows.h"
#include "forms/AppContext.h"
#include "registers/common/DialogForm.h"
#include "registers/common/DialogPattern.h"
#include "registers/common/ListForm.h"
#include "tests/support/SourcePath.h"
#include "tests/support/SqlTestRoutines.h"
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The form classes ("class Tfrm...") the headers of a source folder declare.
inline QSet<QString> DeclaredForms(const QString& folder) {
  QSet<QString> forms;
  static const QRegularExpression declared(QStringLiteral("^class (Tfrm\\w+)"), QRegularExpression::MultilineOption);
  QDirIterator headers(SourcePath(folder), {QStringLiteral("*.h")}, QDir::Files);
  while (headers.hasNext()) {
    QFile header(headers.next());
    if (!header.open(QIODevice::ReadOnly)) continue;
    for (const QRegularExpressionMatch& match : declared.globalMatch(QString::fromUtf8(header.readAll())))
      forms.insert(match.captured(1));
  }
  return forms;
}

using TFormMaker = std::function<std::unique_ptr<TForm>()>;

// A dialog shown for adding whose row is already written: the leftovers its
// register named at registration (the folder's registration function, which
// the walk's test calls) take that very row in.
inline void ExpectItsRowNamedForTheCleanUp(TForm& form, const QString& name) {
  const TDialogPattern* pattern = TDialogPattern::Of(&form);
  if (!pattern || !pattern->HasPlaceholder || pattern->Jedin() == 0) return;
  int named = 0;
  for (const TAbandonedRows& rows : RegisteredAbandonedRows())
    if (rows.Table.compare(pattern->Table, Qt::CaseInsensitive) == 0)
      named += SelectRows(
                   *MainDatabase(),
                   QStringLiteral("select count(*) from %1 where jedin = :J and (%2)").arg(rows.Table, rows.Condition),
                   {{QStringLiteral("J"), pattern->Jedin()}})
                   .value(0)
                   .value(0)
                   .toInt();
  EXPECT_GT(named, 0) << name.toStdString() << " wrote its row " << pattern->Table.toStdString() << " "
                      << pattern->Jedin() << " as it showed, and no leftover rows registered take it in";
}

// Makes each form and shows it, a dialog as for adding; a list's own dialog
// is made and shown after its list. `check` runs on each shown form with its
// class name. Every form class of `folder` must have been made or be the base
// of one made.
inline void ForEveryFormOf(const QString& folder, const std::vector<TFormMaker>& makers,
                           const std::function<void(TForm&, const QString&)>& check) {
  QSet<QString> made;
  const auto showAndCheck = [&](TForm& form) {
    for (const QMetaObject* meta = form.metaObject(); meta; meta = meta->superClass())
      made.insert(QString::fromLatin1(meta->className()));
    if (dynamic_cast<TDialogForm*>(&form)) form.SetTag(1);
    form.show();
    QApplication::processEvents();
    const QString name = QString::fromLatin1(form.metaObject()->className());
    check(form, name);
    ExpectItsRowNamedForTheCleanUp(form, name);
  };
  for (const TFormMaker& make : makers) {
    const std::unique_ptr<TForm> form = make();
    showAndCheck(*form);
    if (auto* list = dynamic_cast<TListForm*>(form.get()); list && list->list.CreateDialog) {
      const std::unique_ptr<TForm> dialog = list->list.CreateDialog();
      showAndCheck(*dialog);
      dialog->SetModalResult(mrCancel);
      dialog->close();
    }
    form->close();
  }
  const QSet<QString> declared = DeclaredForms(folder);
  ASSERT_FALSE(declared.isEmpty()) << folder.toStdString() << ": no form found in its headers";
  for (const QString& form : declared)
    EXPECT_TRUE(made.contains(form)) << form.toStdString() << " of " << folder.toStdString() << " is not made";
}
