#include "tests/support/OffscreenScreen.h"
#include <QtCore/QDir>
#include <QtCore/QFile>

QString OffscreenScreenPlatform(const QString& folder, QSize size) {
  const QString path = QDir(folder).filePath(QStringLiteral("obrazovka.json"));
  const QByteArray description =
      QStringLiteral(R"({"screens": [{"name": "Obrazovka", "x": 0, "y": 0, "width": %1, "height": %2}]})")
          .arg(size.width())
          .arg(size.height())
          .toUtf8();
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(description) != description.size() || !file.flush()) return {};
  return QStringLiteral("offscreen:configfile=") + path;
}
