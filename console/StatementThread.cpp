#include "console/StatementThread.h"
#include "core/ProgramThread.h"
#include <QtCore/QEventLoop>
#include <QtCore/QScopeGuard>
#include <optional>
#include <system_error>

void RunOnStatementThread(const std::function<void()>& calls) {
  QEventLoop loop;
  std::optional<TProgramThread> thread;
  try {
    thread.emplace("vimek-sql", [&] {
      const auto done = qScopeGuard([&] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
      calls();
    });
  } catch (const std::system_error&) {
    // Without a thread to spare the statement runs here, the window still.
    calls();
    return;
  }
  loop.exec();
  // The loop also ends when the application quits; the calls still own
  // their data until they return. What they threw is raised here.
  thread->Join();
}
