/*
 * Lets a test act on a modal window that the code under test opens and then waits in.
 * WhenModalWindow polls every 5 ms for the active modal widget and runs the action on the first
 * one the predicate accepts. It also arms a watchdog that closes that window if it is still open
 * after the same wait. Failures are reported through gtest rather than thrown.
 */
#include "tests/support/ModalDriver.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <exception>
#include <gtest/gtest.h>

namespace {

void CloseWindow(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window))
    dialog->reject();
  else
    window->close();
}

// Closes the window `wait` after now unless it has been closed before.
void CloseWhenLeftOpen(QWidget* window, std::chrono::milliseconds wait) {
  // Parented to the window, so the timer goes with it; a dialog's finished signal deletes it
  // early.
  auto* watchdog = new QTimer(window);
  watchdog->setSingleShot(true);
  if (auto* dialog = qobject_cast<QDialog*>(window))
    QObject::connect(dialog, &QDialog::finished, watchdog, &QObject::deleteLater);
  QObject::connect(watchdog, &QTimer::timeout, window, [window, watchdog] {
    watchdog->deleteLater();
    if (!window->isVisible()) return;
    ADD_FAILURE() << "the modal window " << window->objectName().toStdString() << " was left open; closed";
    CloseWindow(window);
  });
  watchdog->start(wait);
}

} // namespace

void WhenModalWindow(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> act,
                     std::chrono::milliseconds wait) {
  // Unparented: it deletes itself once it stops, whichever way the poll ends.
  auto* poll = new QTimer;
  const QDeadlineTimer deadline(wait);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QObject::connect(poll, &QTimer::timeout, [=, wanted = std::move(wanted), act = std::move(act)] {
    QWidget* window = QApplication::activeModalWidget();
    const bool found = window && wanted(window);
    // If the test that armed this has already ended, the failure names that test instead of
    // blaming whichever test now runs.
    const bool sameTest = ::testing::UnitTest::GetInstance()->current_test_info() == test;
    if (!found && sameTest && !deadline.hasExpired()) return;
    poll->stop();
    poll->deleteLater();
    if (!sameTest) {
      ADD_FAILURE() << "the modal window expected by " << test->name() << " never showed";
      return;
    }
    if (!found) {
      ADD_FAILURE() << "the expected modal window did not show";
      // A different modal window still open at the deadline is closed, so the code waiting in it
      // can return.
      if (window) CloseWindow(window);
      return;
    }
    CloseWhenLeftOpen(window, wait);
    // Run from Qt's timer: an exception fails the test, naming it, and
    // never unwinds Qt's frames (the code under test waits in the window).
    try {
      act(window);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the modal window's action raised: " << error.what();
      CloseWindow(window);
    } catch (...) {
      ADD_FAILURE() << "the modal window's action raised an exception";
      CloseWindow(window);
    }
  });
  poll->start(5);
}
