#pragma once
#include <QtCore/QString>

// A test's mounts (a stick's) lie in a mount namespace of the test's own.
// A process that makes a mount namespace (a test's helper under `unshare
// --mount`, in another entry of the run beside it) copies every mount of the
// namespace it is in, and its copy keeps a stick's file system alive after
// the stick's unmount: the loop device stays busy and the FUSE driver does
// not end. Mounted in a namespace that no other entry is in, the stick is in
// no such copy.

// Said before main by the code that mounts sticks (TStick's), so that only a
// test program that may mount one gets a namespace of its own: the namespace
// is a copy of the one the program started in, and where the system's
// mounts do not propagate (private, as in many containers) it keeps what was
// mounted outside at that moment until the program ends.
void WantOwnMountNamespace();

// As root, in a program that wants it, moves the process into a mount
// namespace of its own, which gets what is mounted and unmounted outside
// later (where that propagates) but hands none of its own mounts out; a
// helper process already in its test's namespace stays there, to see the
// test's sticks come and go as the test does. Called first in main, before
// any thread is started (a thread would stay in the namespace it was in).
void EnterOwnMountNamespace();

// Empty when the process is in the mount namespace its test made for
// itself; otherwise why a stick must not be mounted here.
QString OwnMountNamespaceMissing();
