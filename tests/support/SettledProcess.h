#pragma once
#include <QtCore/QStringList>
#include <sys/types.h>

// A program the program starts (a browser, a viewer, the mail program) is
// judged by what it holds of the program's once it has settled, never at
// its exec: its own loader and C library then still hold files of their
// own (the loader's cache, the C library, the locale archive as descriptor
// 3). This stand-in says itself that it has settled: after its start-up it
// stops (SIGSTOP), and stops again whenever it is continued, and a stopped
// process holds what it holds. It ignores SIGHUP, which the system sends a
// stopped process whose group is orphaned (one started apart, its starter
// gone). SIGKILL ends it, and so does SIGTERM once SIGCONT follows.
inline constexpr char kSelfStoppingScript[] = "trap \"\" HUP; while :; do kill -STOP $$; done";

// Waits, within kEventBoundMs, until every thread of `process` has stopped
// (SIGSTOP acts on each thread as it next runs: one woken for it may still
// finish what it was doing in the kernel, a FUSE driver's thread take the
// request that came meanwhile); false where it ended or did not stop by
// then, the threads that did not in `running` where given.
bool WaitUntilStopped(pid_t process, QStringList* running = nullptr);

// The descriptors of `process` above its standard three that are open on
// what one of `owner`'s descriptors is open on (the same device and inode:
// a file, a pipe, a socket), each as "4 -> <its target>". It asks each
// target for its inode, so a process that holds a file of a drive that
// does not answer is judged by the paths it holds instead.
QStringList HeldOf(pid_t process, pid_t owner);
