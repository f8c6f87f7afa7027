#pragma once
#include <QtCore/QByteArray>

// A process named by its whole identity: this machine, its boot, the
// process's number and when it started, so that a number the system gave
// again to another process, or one of an earlier boot, is never taken for
// it. A process of another machine (a home folder shared between machines)
// is never judged here: its own machine does.
namespace ProcessIdentity {
// The identity of the process `pid` of this machine, as one line of text.
QByteArray Of(qint64 pid);
QByteArray OfThisProcess();
// The process number the identity names; 0 when it names none.
qint64 ProcessIdOf(const QByteArray& identity);
// True when the identity is known gone: a process of this machine's present
// boot that has ended (or whose number another process holds now), or one of
// an earlier boot. False for a process that runs, one of another machine and
// a text that names no process.
bool IsGone(const QByteArray& identity);
} // namespace ProcessIdentity
