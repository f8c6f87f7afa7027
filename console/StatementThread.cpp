#include "console/StatementThread.h"
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <exception>
#include <memory>

void RunOnStatementThread(const std::function<void()>& calls) {
  std::exception_ptr failure;
  const std::unique_ptr<QThread> thread(QThread::create([&] {
    try {
      calls();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  QEventLoop loop;
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  thread->start();
  loop.exec();
  // The loop also ends when the application quits; the calls still own
  // their data until they return.
  thread->wait();
  if (failure) std::rethrow_exception(failure);
}
