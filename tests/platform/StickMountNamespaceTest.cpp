#include "tests/support/HelperProcess.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/Stick.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

// A test's sticks lie in a mount namespace of the test's own: a namespace
// made meanwhile from the one the run started in (another entry's helper
// under unshare) holds no copy of a stick, and so keeps none alive after its
// unmount; the test's helpers see the stick as the test does.

namespace {

#define NS(text) QStringLiteral(text)

QString NamespaceOf(pid_t process) {
  char name[PATH_MAX];
  const ssize_t length =
      ::readlink(QStringLiteral("/proc/%1/ns/mnt").arg(process).toLatin1().constData(), name, sizeof name);
  return length > 0 ? QString::fromLatin1(name, int(length)) : QString();
}

TEST(StickMountNamespaceHelper, DISABLED_SaysItsNamespace) {
  std::cout << "namespace " << NamespaceOf(::getpid()).toStdString() << std::endl;
}

TEST(StickMountNamespace, TheTestHasANamespaceOfItsOwnThatItsHelpersShare) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a mount namespace here";
  EXPECT_EQ(OwnMountNamespaceMissing(), QString());
  EXPECT_NE(NamespaceOf(::getpid()), NamespaceOf(::getppid())) << "the namespace the test was started in";
  THelperProcess helper;
  ASSERT_TRUE(helper.Start(NS("StickMountNamespaceHelper.DISABLED_SaysItsNamespace")));
  EXPECT_EQ(helper.WaitForLine(NS("namespace ")), NS("namespace ") + NamespaceOf(::getpid()));
  EXPECT_TRUE(helper.waitForFinished(kEventBoundMs));
}

// A copy of the namespace the test was started in, made while the stick is
// mounted and kept while it is unmounted, mounted under another device and
// unmounted again: the copy never had the stick, so the loop device is free
// at once.
TEST(StickMountNamespace, ANamespaceMadeBesideTheTestKeepsNoStickAlive) {
  if (const QString unusable = TStick::Unusable(TStickKind::Ext4); !unusable.isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) ADD_FAILURE() << unusable.toStdString();
    GTEST_SKIP() << unusable.toStdString();
  }
  QTemporaryDir folder;
  TStick stick(TStickKind::Ext4, folder.filePath(NS("obraz")));
  const QString at = folder.filePath(NS("mnt/usb"));
  ASSERT_TRUE(stick.Format() && stick.Mount(at)) << stick.Failure().toStdString();
  QProcess copy;
  copy.start(NS("nsenter"), {NS("--mount=/proc/%1/ns/mnt").arg(::getppid()), NS("unshare"), NS("--mount"), NS("sh"),
                             NS("-c"), NS("cat /proc/self/mountinfo; echo copied; exec cat")});
  ASSERT_TRUE(copy.waitForStarted(30000)) << copy.errorString().toStdString();
  QByteArray mounts;
  while (!mounts.contains("copied\n") && copy.waitForReadyRead(60000))
    mounts += copy.readAllStandardOutput();
  ASSERT_TRUE(mounts.contains("copied\n")) << mounts.toStdString() << copy.readAllStandardError().toStdString();
  for (const QByteArray& mount : mounts.split('\n'))
    EXPECT_FALSE(mount.contains(QFile::encodeName(at))) << "the copy holds the stick: " << mount.toStdString();

  EXPECT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
  EXPECT_TRUE(stick.Mount(at, true)) << stick.Failure().toStdString();
  EXPECT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
  EXPECT_EQ(copy.state(), QProcess::Running) << "the copy lived through the unmounts";
  copy.closeWriteChannel();
  EXPECT_TRUE(copy.waitForFinished(60000));
}

// A process outside its test's namespace (a test program of another main,
// or one whose namespace could not be made) mounts no stick, and says why.
TEST(StickMountNamespace, AStickIsNotMountedOutsideTheTestsOwnNamespace) {
  const TScopedEnvironment elsewhere("VIMEK_TEST_MOUNT_NAMESPACE", NS("mnt:[1]"));
  QTemporaryDir folder;
  TStick stick(TStickKind::Ext4, folder.filePath(NS("obraz")));
  EXPECT_FALSE(stick.Mount(folder.filePath(NS("mnt/usb"))));
  EXPECT_TRUE(stick.Failure().contains(NS("not in a mount namespace of its own"))) << stick.Failure().toStdString();
  EXPECT_FALSE(QDir(folder.filePath(NS("mnt/usb"))).exists()) << "refused before anything was made";
}

} // namespace
