/*
 * Builds the fixture that the designer tests share. The constructor starts the engine, routes the
 * engine's message and error boxes into recorded lists, and creates a report; the destructor takes
 * these down in reverse. Message boxes are answered from the `answers` queue, front first. The
 * helpers add bands, texts and subreports with fixed bounds, and they open designer windows with
 * objects chosen by simulated clicks. A context menu's items can be read back as text in one
 * compact line. Tests that open a designer must fill `answers` before the step that asks a
 * question.
 */
#include "DesignerFixture.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpUtils.h"
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

DesignerFixture::DesignerFixture() {
  // The engine is started before the report is constructed, and the destructor ends it only after
  // the report is deleted.
  rpEngineStart();
  TrpGlobals& g = rpGlobals();
  // The lambdas capture `this`, so they are valid only while the fixture lives; the destructor
  // ends the engine that holds them. The third argument, the buttons offered, is ignored.
  g.MessageBox = [this](const QString& text, const QString& caption, int) {
    questions.append(caption + QStringLiteral(": ") + text);
    // The answer is taken from the front of the queue. When the queue is empty the answer is 6, so
    // an unforeseen question still gets an answer.
    return answers.isEmpty() ? 6 : answers.takeFirst();
  };
  g.ErrorBox = [this](const QString& text, const QString& caption) {
    errors.append(caption + QStringLiteral(": ") + text);
  };
  // The report is a QObject child of `owner`, yet it is deleted explicitly in the destructor. This
  // removes it from `owner` and frees it while the engine still runs.
  report = new TrpReport(&owner);
}

DesignerFixture::~DesignerFixture() {
  delete report;
  // Tests put lambdas into DesignerWindow that capture their own locals. Clearing it here stops
  // those lambdas from being reached after the test ends.
  rpGlobals().DesignerWindow = {};
  rpEngineEnd();
}

TrpView* DesignerFixture::AddBand(TrpPage* page, int type, const QString& name, int top, int height) {
  auto band = std::make_unique<TrpBandView>();
  band->SetBandType(type);
  // Every band is 700 wide from x 0. ClickPoint's x of 600 relies on that width.
  band->SetBounds(0, top, 700, height);
  band->Name = name;
  return page->Add(std::move(band));
}

TrpView* DesignerFixture::AddText(TrpPage* page, const QString& name, QRect bounds, const QString& text) {
  auto memo = std::make_unique<TrpMemoView>();
  memo->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  memo->Name = name;
  // An empty text leaves Memo as the new object has it, rather than making it a list with one
  // empty line.
  if (!text.isEmpty()) memo->Memo = QStringList{text};
  return page->Add(std::move(memo));
}

TrpView* DesignerFixture::AddSubreport(TrpPage* page, const QString& name, int subPage) {
  auto subreport = std::make_unique<TrpSubReportView>();
  subreport->Name = name;
  subreport->SubPage = subPage;
  subreport->SetBounds(10, 10, 100, 20);
  return page->Add(std::move(subreport));
}

std::unique_ptr<TrpDesignerForm> DesignerFixture::OpenDesigner(const QList<TrpView*>& selected) {
  auto form = std::make_unique<TrpDesignerForm>(*report, true);
  form->show();
  for (TrpView* object : selected) {
    // The first object is clicked plainly, which replaces any selection. Each later object gets
    // Shift, which adds it to the selection.
    const Qt::KeyboardModifiers shift = object == selected.first() ? Qt::NoModifier : Qt::ShiftModifier;
    QTest::mouseClick(form->Workspace(), Qt::LeftButton, shift, ClickPoint(*object));
  }
  // If a click lands on a different object or on none, the selection count no longer matches and
  // the test reports it.
  EXPECT_EQ(form->Selection().Count(), selected.size());
  return form;
}

std::unique_ptr<TrpDesignerForm> DesignerFixture::OpenActiveDesigner() {
  auto form = std::make_unique<TrpDesignerForm>(*report, true);
  form->show();
  form->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->Workspace()->setFocus();
  return form;
}

QPoint DesignerFixture::ClickPoint(const TrpView& object) {
  // A band is clicked at x 600, to the right of the texts the tests place, so the click hits the
  // band and not a text lying on it.
  return dynamic_cast<const TrpBandView*>(&object) ? QPoint(600, object.Top + 5)
                                                   : QPoint(object.Left + 5, object.Top + 5);
}

QStringList DesignerFixture::ContextMenuItems(TrpDesignerForm& form, QPoint at, QMenu** keepOpen) {
  QTest::mousePress(form.Workspace(), Qt::RightButton, {}, at);
  QTest::mouseRelease(form.Workspace(), Qt::RightButton, {}, at);
  // The menu opened by the right click is found as the application's active popup. When there is
  // none, the single item "(no menu)" makes the failure readable in the comparison.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return {QStringLiteral("(no menu)")};
  QStringList items;
  const QList<QAction*> actions = menu->actions();
  // Starting at index 7 skips the seven fixed items that every context menu begins with.
  for (qsizetype i = 7; i < actions.size(); ++i) {
    const QAction* action = actions.at(i);
    if (action->isSeparator()) {
      items.append(QStringLiteral("-"));
      continue;
    }
    items.append((action->isChecked() ? QStringLiteral("[x]") : QString()) + action->text() +
                 (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
  }
  // When `keepOpen` is given, the menu stays open for the caller to use and close; otherwise it is
  // closed before returning.
  if (keepOpen)
    *keepOpen = menu;
  else
    menu->close();
  return items;
}

QAction* DesignerFixture::MenuItem(QMenu* menu, int caption) {
  // The match is on the visible text as loaded for the engine string id. The first matching action
  // wins, and separators never match.
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && action->text() == rpLoadStr(caption)) return action;
  return nullptr;
}
