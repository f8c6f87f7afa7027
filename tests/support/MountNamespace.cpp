#include "tests/support/MountNamespace.h"
#include <climits>
#include <cstdlib>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Names the namespace the test made for itself; its helpers inherit it.
constexpr char kOwnNamespace[] = "VIMEK_TEST_MOUNT_NAMESPACE";

// Set before main where the program mounts sticks (constant-initialized, so
// set safely from another file's initializer).
bool wanted = false;

// The process's mount namespace as the kernel names it ("mnt:[4026531841]").
QByteArray CurrentNamespace() {
  char name[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/ns/mnt", name, sizeof name);
  return length > 0 ? QByteArray(name, int(length)) : QByteArray();
}

} // namespace

void WantOwnMountNamespace() { wanted = true; }

void EnterOwnMountNamespace() {
  if (!wanted || ::geteuid() != 0 || qgetenv(kOwnNamespace) == CurrentNamespace()) return;
  // Slave: what is mounted or unmounted outside reaches this namespace, and
  // nothing mounted here goes out.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0) return;
  ::setenv(kOwnNamespace, CurrentNamespace().constData(), 1);
}

QString OwnMountNamespaceMissing() {
  const QByteArray current = CurrentNamespace();
  if (!current.isEmpty() && qgetenv(kOwnNamespace) == current) return {};
  return QStringLiteral("the test process is not in a mount namespace of its own (%1, its test's %2): a "
                        "namespace another process made meanwhile would keep the stick mounted after its unmount")
      .arg(QString::fromLatin1(current), QString::fromLatin1(qgetenv(kOwnNamespace)));
}
