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

// The state letter of /proc/<process>/stat ('R', 'S', 'T' ...); 0 where the
// process is gone.
char StateOf(pid_t process) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(process));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = file.readAll();
  const qsizetype state = stat.lastIndexOf(')') + 2;
  return state > 1 && state < stat.size() ? stat[state] : 0;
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

bool WaitUntilStopped(pid_t process) {
  const QDeadlineTimer deadline(kEventBoundMs);
  for (char state = StateOf(process); state != 'T'; state = StateOf(process)) {
    if (state == 0 || state == 'Z' || state == 'X' || deadline.hasExpired()) return false;
    QThread::msleep(5);
  }
  return true;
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
