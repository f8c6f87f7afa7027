#include "tests/support/ConfigFolder.h"
#include "tests/support/DialogLayoutCheck.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ScopedEnvironment.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QApplication>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Every test executable runs inside a QApplication (offscreen platform, set by
// CTest, on a screen of 1024 x 768) with the locale pinned to Slovak, as the program's users have it. The
// per-user configuration lives in a folder of the run, so a test that forgets
// to choose its own never touches the user's, and so do the database engine's
// lock files, whatever the first connection of the run is. A program that
// mounts sticks mounts them in a mount namespace of its own (MountNamespace.h).
namespace {

// The offscreen platform's description of a 1024 x 768 screen: one file of
// the user's in the temporary folder (a run's own, which the run removes at
// its end), made once and left there, since a helper process killed or
// ended at once (as the program ends) would leave a folder of its own
// behind at every start. Empty where no file of the user's own holds it.
QString SmallScreenFile() {
  const QByteArray description = QStringLiteral(R"({"screens": [{"name": "Offscreen", "width": %1, "height": %2}]})")
                                     .arg(kSmallScreenWidth)
                                     .arg(kSmallScreenHeight)
                                     .toUtf8();
  const QString path = QDir::temp().filePath(
      QStringLiteral("vimek-test-screen-%1-%2.json").arg(::geteuid()).arg(qChecksum(description)));
  // Judged on the file it opened, no link followed.
  const auto isOwn = [&] {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    QFile file;
    const bool own = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
                     (status.st_mode & 0022) == 0 && file.open(descriptor, QIODevice::ReadOnly) &&
                     file.readAll() == description;
    ::close(descriptor);
    return own;
  };
  if (isOwn()) return path;
  // Written whole under a name of its own, then given the shared name.
  QTemporaryFile written(path + QStringLiteral(".XXXXXX"));
  if (!written.open() || written.write(description) != description.size() || !written.flush() ||
      ::rename(QFile::encodeName(written.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
    return {};
  written.setAutoRemove(false);
  return isOwn() ? path : QString();
}

} // namespace

int main(int argc, char** argv) {
  EnterOwnMountNamespace();
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  const TConfigFolder config;
  // A helper process (THelperProcess) is the same user's second program: it
  // finds what the test's own runs keep in the user's private state.
  std::optional<TScopedEnvironment> helperState;
  if (qEnvironmentVariableIsSet("VIMEK_HELPER_STATE_HOME"))
    helperState.emplace("XDG_STATE_HOME", qEnvironmentVariable("VIMEK_HELPER_STATE_HOME"));
  // The offscreen screen is the smallest the program is used on, 1024 x 768
  // (the platform's own is 800 x 800), so that forms are fitted to it as
  // they would be there. Helper processes inherit it.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    if (const QString screen = SmallScreenFile(); !screen.isEmpty())
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  FreshDatabase::RunFolder();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
