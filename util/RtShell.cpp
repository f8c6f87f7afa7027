/*
 * Writes a shortcut as a desktop entry file. ShellLinkPathInFolder turns the special folder and
 * file name into a path, and CreateShellLinkInFolder converts the link's paths to native form and
 * writes the entry at that path.
 */
#include "util/RtShell.h"
#include "platform/base/DesktopEntry.h"
#include "platform/base/SpecialFolders.h"
#include "util/RtFileUtils.h"

QString ShellLinkPathInFolder(int specialFolder, const QString& fileName) {
  const QString folder = SpecialFolders::Path(specialFolder);
  if (folder.isEmpty()) return {};
  QString name = PathToNative(fileName);
  // Only the ".lnk" test ignores case, so "Kasa.LNK" becomes "Kasa.desktop". The ".desktop" test
  // matches case exactly.
  if (name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive)) name.chop(4);
  if (!name.endsWith(QLatin1String(".desktop"))) name += QLatin1String(".desktop");
  return folder + QLatin1Char('/') + name;
}

qint32 CreateShellLinkInFolder(const TShellLink& link, int specialFolder, const QString& fileName) {
  const QString path = ShellLinkPathInFolder(specialFolder, fileName);
  if (path.isEmpty()) return kShellInvalidArg;
  const TDesktopEntry entry{
      FileNameWithoutExtension(path),      PathToNative(link.Target), link.Arguments,
      PathToNative(link.WorkingDirectory), link.Description,          PathToNative(link.IconLocation)};
  return DesktopEntry::Write(path, entry) ? kShellOk : kShellFail;
}
