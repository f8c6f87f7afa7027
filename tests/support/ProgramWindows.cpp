/*
 * Lets tests run the built program as a user would: laid into a folder of its own, its windows
 * read through xdotool on a given X display, and its open files seen through /proc. StartAttached
 * combines these steps. It starts the program and waits for a window and for the database to be
 * held. It then requires exactly one window whose title is none of the message dialogs' captions.
 */
#include "tests/support/ProgramWindows.h"
#include "platform/MessageDialogs.h"
#include "tests/support/EventBound.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <gtest/gtest.h>
#include <unistd.h>

bool LayProgram(const QString& built, const QString& folder, const QStringList& beside) {
  if (!QDir().mkpath(folder)) return false;
  const QDir from = QFileInfo(built).absoluteDir(), to(folder);
  for (const QString& name : QStringList{QFileInfo(built).fileName()} + beside) {
    const QString source = from.filePath(name), laid = to.filePath(name);
    // A hard link is tried first; when it fails, for example across file systems or where the name
    // exists, a copy is tried, which also fails where the name exists.
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(laid).constData()) != 0 &&
        !QFile::copy(source, laid))
      return false;
  }
  return true;
}

bool XdoTool(const QString& display, const QStringList& arguments, QString* output) {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral("xdotool"), arguments);
  const bool done = tool.waitForFinished(kEventBoundMs) && tool.exitCode() == 0;
  if (output) *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  return done;
}

QMap<QString, QString> WindowsOf(const QString& display, qint64 process) {
  QMap<QString, QString> windows;
  QString found;
  XdoTool(
      display,
      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(process)},
      &found);
  // A failed name lookup still leaves its window in the map, with an empty title.
  for (const QString& window : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    XdoTool(display, {QStringLiteral("getwindowname"), window}, &windows[window]);
  return windows;
}

bool Holds(qint64 process, const QString& file) {
  const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(process));
  for (const QString& number : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (QFile::symLinkTarget(descriptors.filePath(number)).startsWith(file)) return true;
  return false;
}

void StartAttached(QProcess& started, const QString& program, const QString& database,
                   const QProcessEnvironment& environment, const QString& display, const QStringList& wrapper) {
  started.setProcessEnvironment(environment);
  started.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  started.setStandardOutputFile(QProcess::nullDevice());
  // With a wrapper, its first word is started and the rest, with the Vimek path last, become
  // arguments; without one, Vimek itself is started.
  QStringList command = wrapper + QStringList{QDir(program).filePath(QStringLiteral("Vimek"))};
  const QString first = command.takeFirst();
  started.start(first, command);
  ASSERT_TRUE(started.waitForStarted(kEventBoundMs));
  const QDeadlineTimer deadline(kEventBoundMs);
  QMap<QString, QString> windows;
  // Both waits share one deadline, so a slow window leaves less time for the database to be held.
  while ((windows = WindowsOf(display, started.processId())).isEmpty() && !deadline.hasExpired())
    QThread::msleep(50);
  while (!Holds(started.processId(), database) && started.state() == QProcess::Running && !deadline.hasExpired())
    QThread::msleep(50);
  EXPECT_TRUE(Holds(started.processId(), database)) << "the database is not attached";
  // Read again after the database wait, so the checks see the windows as they are then.
  windows = WindowsOf(display, started.processId());
  ASSERT_EQ(windows.size(), 1) << windows.values().join(QStringLiteral(" | ")).toStdString();
  for (const TMsgDlgType type :
       {TMsgDlgType::Warning, TMsgDlgType::Error, TMsgDlgType::Information, TMsgDlgType::Confirmation})
    EXPECT_NE(windows.first(), MessageDialogCaption(type)) << "a message shows";
}
