#include "tests/support/SettledProcess.h"
#include "tests/support/EventBound.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state letter of a /proc stat file ('R', 'S', 'T' ...); 0 where the
// process or thread is gone.
char StateIn(const QString& statFile) {
  QFile file(statFile);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = file.readAll();
  const qsizetype state = stat.lastIndexOf(')') + 2;
  return state > 1 && state < stat.size() ? stat[state] : 0;
}

// Whether each thread of the process is stopped: in the stop ('T'), or held
// by a tracer ('t'), where it runs none of its own code before it stops. A
// thread that ends meanwhile runs nothing either. Which threads are not, as
// "<id> <state>", in `running`.
bool EveryThreadStopped(pid_t process, QStringList& running) {
  running.clear();
  const QString tasks = QStringLiteral("/proc/%1/task").arg(process);
  for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (const char state = StateIn(tasks + QLatin1Char('/') + thread + QStringLiteral("/stat"));
        state != 0 && state != 'T' && state != 't' && state != 'Z' && state != 'X')
      running.append(thread + QLatin1Char(' ') + QLatin1Char(state));
  return running.isEmpty();
}

// Each descriptor of the process (its number) with what it is open on.
QList<QPair<int, QString>> DescriptorsOf(pid_t process) {
  QList<QPair<int, QString>> descriptors;
  const QDir folder(QStringLiteral("/proc/%1/fd").arg(process));
  for (const QString& number : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    descriptors.append({number.toInt(), folder.filePath(number)});
  return descriptors;
}

// What a descriptor's link names ("/path", "pipe:[123]").
QString TargetOf(const QString& link) {
  char target[4096] = {};
  const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target, sizeof target - 1);
  return length > 0 ? QFile::decodeName(QByteArray(target, length)) : QString();
}

// The device and inode a descriptor's link leads to; empty where it cannot
// be read (closed meanwhile).
QString IdentityOf(const QString& link) {
  struct stat status {};
  if (::stat(QFile::encodeName(link).constData(), &status) != 0) return {};
  return QStringLiteral("%1:%2").arg(status.st_dev).arg(status.st_ino);
}

} // namespace

bool WaitUntilStopped(pid_t process, QStringList* running) {
  QStringList notYet;
  const QDeadlineTimer deadline(kEventBoundMs);
  for (;;) {
    const char state = StateIn(QStringLiteral("/proc/%1/stat").arg(process));
    if (state == 0 || state == 'Z' || state == 'X') {
      notYet = {QStringLiteral("the process has ended")};
      break;
    }
    if (EveryThreadStopped(process, notYet) || deadline.hasExpired()) break;
    QThread::msleep(5);
  }
  if (running) *running = notYet;
  return notYet.isEmpty();
}

QStringList HeldOf(pid_t process, pid_t owner) {
  QSet<QString> owners;
  for (const auto& [number, link] : DescriptorsOf(owner))
    if (const QString identity = IdentityOf(link); !identity.isEmpty()) owners.insert(identity);
  QStringList held;
  for (const auto& [number, link] : DescriptorsOf(process))
    if (number > 2 && owners.contains(IdentityOf(link)))
      held.append(QStringLiteral("%1 -> %2").arg(number).arg(TargetOf(link)));
  return held;
}
