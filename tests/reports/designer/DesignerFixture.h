#pragma once
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpReport.h"
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <memory>

class QAction;
class QMenu;
class TrpDesignerForm;
class TrpView;
class TrpPage;

// A running engine with its message boxes recorded and answered from a
// queue (Yes when the queue is empty), and a report of its own.
class DesignerFixture : public ::testing::Test {
public:
  // Where a click takes the object: inside its top-left corner, for a band
  // its empty right part.
  static QPoint ClickPoint(const TrpView& object);
  // The object items of the context menu that a right click at the point
  // opens (after its seven fixed items): "-" for a separator, "[x]" before a
  // checked item, " (off)" after a disabled one. The menu is closed again
  // unless `keepOpen` takes it.
  static QStringList ContextMenuItems(TrpDesignerForm& form, QPoint at, QMenu** keepOpen = nullptr);
  // The menu's item with the engine string as its text, or null.
  static QAction* MenuItem(QMenu* menu, int caption);

protected:
  DesignerFixture();
  ~DesignerFixture() override;

  // Objects for the tests' pages; each returns the object added.
  TrpView* AddBand(TrpPage* page, int type, const QString& name, int top = 20, int height = 30);
  TrpView* AddText(TrpPage* page, const QString& name, QRect bounds, const QString& text = {});
  TrpView* AddSubreport(TrpPage* page, const QString& name, int subPage);

  // The designer on the report with the objects selected as a user does: a
  // click on the first, Shift and a click on each further one.
  std::unique_ptr<TrpDesignerForm> OpenDesigner(const QList<TrpView*>& selected = {});
  // The designer on the report, its window active and its workspace taking
  // the keys, as a user finds it to type into.
  std::unique_ptr<TrpDesignerForm> OpenActiveDesigner();

  QObject owner;
  TrpReport* report = nullptr;
  QStringList questions; // "caption: text" of every message box
  QList<int> answers;    // the buttons pressed, in order
  QStringList errors;    // "caption: text" of every error box
};
