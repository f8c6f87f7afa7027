#include "tests/support/ConfigFolder.h"
#include "tests/support/DialogLayoutCheck.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ScopedEnvironment.h"
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include <optional>

// Every test executable runs inside a QApplication (offscreen platform, set by
// CTest, on a screen of 1024 x 768) with the locale pinned to Slovak, as the program's users have it. The
// per-user configuration lives in a folder of the run, so a test that forgets
// to choose its own never touches the user's, and so do the database engine's
// lock files, whatever the first connection of the run is. A program that
// mounts sticks mounts them in a mount namespace of its own (MountNamespace.h).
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
  QTemporaryDir screens;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if ((platform.isEmpty() || platform == "offscreen") && screens.isValid()) {
    const QString file = screens.filePath(QStringLiteral("screen.json"));
    QFile screen(file);
    if (screen.open(QIODevice::WriteOnly) &&
        screen.write(QStringLiteral(R"({"screens": [{"name": "Offscreen", "width": %1, "height": %2}]})")
                         .arg(kSmallScreenWidth)
                         .arg(kSmallScreenHeight)
                         .toUtf8()) > 0 &&
        screen.flush())
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  FreshDatabase::RunFolder();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
