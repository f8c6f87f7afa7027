/*
 * Wrappers over Qt and the started-program helpers for sounds, the beep and opening targets.
 */
#include "platform/Shell.h"
#include "platform/base/StartedPrograms.h"
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

namespace Shell {

bool PlaySoundFile(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) return false;
  for (const QString& player : {QStringLiteral("paplay"), QStringLiteral("pw-play"), QStringLiteral("aplay")}) {
    const QString program = QStandardPaths::findExecutable(player);
    // Players are tried in order, and the first one that is found and starts ends the search.
    if (!program.isEmpty() && StartProgramApart(program, {fileName})) return true;
  }
  Beep();
  return false;
}

void Beep() { QApplication::beep(); }

bool OpenUrl(const QString& url) {
  // An existing path becomes a file URL of its absolute path; anything else goes through Qt's
  // reading of user input.
  const QUrl target =
      QFileInfo::exists(url) ? QUrl::fromLocalFile(QFileInfo(url).absoluteFilePath()) : QUrl::fromUserInput(url);
  return OpenInDesktopProgram(target);
}

} // namespace Shell
