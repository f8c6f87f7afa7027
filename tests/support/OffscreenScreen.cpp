/*
 * Writes a JSON description of one offscreen screen that Qt's offscreen platform reads through its
 * configfile option, then runs a helper test in a child process on that screen at scale 1.5 and
 * collects what it printed. The description's temporary folder lives until the helper has
 * finished.
 */
#include "tests/support/OffscreenScreen.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

QString OffscreenScreenPlatform(const QString& folder, QSize size) {
  const QString path = QDir(folder).filePath(QStringLiteral("obrazovka.json"));
  const QByteArray description =
      QStringLiteral(R"({"screens": [{"name": "Obrazovka", "x": 0, "y": 0, "width": %1, "height": %2}]})")
          .arg(size.width())
          .arg(size.height())
          .toUtf8();
  QFile file(path);
  // A short write or a failed flush gives an empty platform, so no helper starts on a half-written
  // description.
  if (!file.open(QIODevice::WriteOnly) || file.write(description) != description.size() || !file.flush()) return {};
  return QStringLiteral("offscreen:configfile=") + path;
}

std::string HelperOutputOnAScaledScreen(const QString& helperTest, int timeoutMs) {
  QTemporaryDir screens;
  const QString platform = screens.isValid() ? OffscreenScreenPlatform(screens.path(), QSize(1280, 1024)) : QString();
  if (platform.isEmpty()) {
    ADD_FAILURE() << "the screen's description could not be written";
    return {};
  }
  THelperProcess helper;
  EXPECT_TRUE(helper.Start(helperTest, {{QStringLiteral("QT_QPA_PLATFORM"), platform},
                                        {QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5")}}))
      << helperTest.toStdString();
  EXPECT_TRUE(helper.waitForFinished(timeoutMs)) << helperTest.toStdString();
  return QByteArray(helper.readAllStandardOutput() + '\n' + helper.readAllStandardError()).toStdString();
}
