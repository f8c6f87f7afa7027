#pragma once
#include "platform/MessageDialogs.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include <ostream>

// The message of a required entry left empty.
inline const QString kRequiredMessage1001 =
    QStringLiteral("Hlásenie #1001\r\n\r\nPovinný údaj. Položka musí byť zadaná!\r\n");

// A description copied from an e-mail (107 characters), longer than the
// registers' text columns.
inline QString LongDescription() {
  return QStringLiteral("Rybárska vesta záchranná, veľkosť XL, oranžová, ") +
         QStringLiteral("s reflexnými pásmi a píšťalkou; vrátiť do konca tej sezóny.");
}

// Types text key by key, letters with diacritics included (QTest's own
// typing knows only ASCII).
inline void TypeText(QWidget* widget, const QString& text) {
  // One key event per character as the keyboard sends it: a character
  // outside the basic plane (an emoji) arrives whole, as two UTF-16 units.
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString typed = text.mid(i, units);
    const QChar c = typed[0];
    i += units;
    QKeyEvent press(QEvent::KeyPress, c.unicode() < 0x80 ? int(c.toUpper().unicode()) : Qt::Key_unknown, Qt::NoModifier,
                    typed);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &release);
  }
}

// Opens the widget's context menu as a right click does and chooses the
// item whose text (without "&") begins with `item`; a menu that does not
// come, or has no such item, fails the test. Returns once the widget's
// window is active again.
inline void ChooseFromContextMenu(QWidget* widget, const QString& item) {
  bool chosen = false;
  QTimer poll;
  const QDeadlineTimer deadline(std::chrono::seconds(20));
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu && !deadline.hasExpired()) return;
    poll.stop();
    if (!menu) return;
    menu->close();
    for (QAction* action : menu->actions())
      if (!chosen && action->text().remove(QLatin1Char('&')).startsWith(item)) {
        action->trigger();
        chosen = true;
      }
  });
  poll.start(5);
  const QPoint at(5, widget->height() / 2);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
  poll.stop();
  EXPECT_TRUE(chosen) << "no menu item " << item.toStdString();
  // The offscreen platform may leave no window active once the menu closes
  // (the menu's own activation, queued when it showed, may come after it
  // closed), where a desktop gives the activation back to the window: so does
  // the test, once what was queued has come, and the window gives the focus
  // back to its focus widget.
  QCoreApplication::processEvents();
  QWidget* window = widget->window();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000));
}

// A shown, active dialog whose controls sit in tab order, with the message
// dialogs answered by a script that records every message.
class KitDialogTest : public testing::Test {
protected:
  template <class T> T* Add(const QString& name) {
    auto* control = new T(&dialog);
    control->setObjectName(name);
    layout->addWidget(control);
    return control;
  }
  void Show() {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
  void Focus(QWidget* control) {
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString() << " has no focus";
  }
  // The texts of the messages shown so far.
  QStringList Messages() const {
    QStringList texts;
    for (const TMessageRequest& request : messages.Requests())
      texts.append(request.Text);
    return texts;
  }

  QDialog dialog;
  QVBoxLayout* layout = new QVBoxLayout(&dialog);
  TScriptedMessageDialogs messages;
};
