#include "platform/base/ProgramEnd.h"
#include "platform/base/Volumes.h"
#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

// The routines of the kinds of work that began, in order. Never freed: a
// thread that begins such work as the program ends still registers.
struct TSettlers {
  std::mutex Lock;
  std::vector<TSettleAtProgramEnd> Routines;
};

TSettlers& Settlers() {
  static auto* settlers = new TSettlers;
  return *settlers;
}

// The devices of the FUSE mounts, as the mount table names them.
std::vector<dev_t> FuseDevices() {
  std::vector<dev_t> devices;
  for (const TMount& mount : Mounts())
    if (mount.Type.startsWith(QLatin1String("fuse"))) devices.push_back(mount.Device);
  return devices;
}

// The mount a descriptor's file lies on, as the system's note of it tells
// (no question to the file's driver): its device.
bool DeviceOf(int descriptor, dev_t& device) {
  struct statx status {};
  // Asks the file system nothing beyond what the system holds of it.
  if (::statx(descriptor, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE, &status) != 0) return false;
  device = makedev(status.stx_dev_major, status.stx_dev_minor);
  return true;
}

[[noreturn]] void EndLeavingWork(int exitCode) {
  std::fflush(nullptr);
  const std::vector<dev_t> fuse = FuseDevices();
  const QDir table(QStringLiteral("/proc/self/fd"));
  std::vector<int> descriptors;
  for (const QString& entry : table.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    bool number = false;
    const int descriptor = entry.toInt(&number);
    if (number && descriptor > STDERR_FILENO) descriptors.push_back(descriptor);
  }
  for (const int descriptor : descriptors) {
    dev_t device = 0;
    if (!DeviceOf(descriptor, device)) continue; // the listing's own, gone already
    if (std::find(fuse.begin(), fuse.end(), device) == fuse.end()) ::close(descriptor);
  }
  std::_Exit(exitCode);
}

} // namespace

void MayWaitAtProgramEnd(TSettleAtProgramEnd settle) {
  TSettlers& settlers = Settlers();
  const std::lock_guard lock(settlers.Lock);
  if (std::find(settlers.Routines.begin(), settlers.Routines.end(), settle) == settlers.Routines.end())
    settlers.Routines.push_back(settle);
}

int EndProgram(int exitCode) {
  std::vector<TSettleAtProgramEnd> routines;
  {
    TSettlers& settlers = Settlers();
    const std::lock_guard lock(settlers.Lock);
    routines = settlers.Routines;
  }
  bool left = false;
  for (const TSettleAtProgramEnd settle : routines)
    left = !settle() || left;
  if (left) EndLeavingWork(exitCode);
  return exitCode;
}
