#include "platform/base/ProcessIdentity.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QSysInfo>

namespace {

// When the process started, in clock ticks after the boot; empty when there
// is no such process.
QByteArray ProcessStart(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The command name in parentheses may hold blanks; the fields after it
  // begin with the state, and the start is the 20th of them.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 19 ? fields[19] : QByteArray();
}

// This machine: its system's identity, or its name where it has none.
QByteArray Machine() {
  const QByteArray id = QSysInfo::machineUniqueId();
  return id.isEmpty() ? QSysInfo::machineHostName().toUtf8().toHex() : id.toHex();
}

// The identity's four parts (machine, boot, number, start); empty when it has not four.
QList<QByteArray> Parts(const QByteArray& identity) {
  const QList<QByteArray> parts = identity.trimmed().split(' ');
  return parts.size() == 4 && !parts[0].isEmpty() ? parts : QList<QByteArray>();
}

} // namespace

namespace ProcessIdentity {

QByteArray Of(qint64 pid) {
  return Machine() + ' ' + QSysInfo::bootUniqueId() + ' ' + QByteArray::number(pid) + ' ' + ProcessStart(pid);
}

QByteArray OfThisProcess() { return Of(QCoreApplication::applicationPid()); }

qint64 ProcessIdOf(const QByteArray& identity) {
  const QList<QByteArray> parts = Parts(identity);
  return parts.isEmpty() ? 0 : parts[2].toLongLong();
}

bool IsGone(const QByteArray& identity) {
  const QList<QByteArray> parts = Parts(identity);
  if (parts.isEmpty() || parts[0] != Machine()) return false;
  if (parts[1] != QSysInfo::bootUniqueId()) return true;
  bool number = false;
  const qint64 pid = parts[2].toLongLong(&number);
  return number && ProcessStart(pid) != parts[3];
}

} // namespace ProcessIdentity
