/*
 * Turns the designer's folder and dialog choices into paths and kinds. Template paths are built
 * from the designer's TemplateDir, or from the application folder when there is no designer or the
 * dir is empty, with a '/' added only when neither slash ends it. Listing matches .rpt files
 * case-insensitively and sorts them by base name. The save dialog's filter position picks a save
 * kind. A picture preview is centred when it fits.
 */
#include "reports/designer/rpDesignerFiles.h"
#include "reports/designer/rpDesigner.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <algorithm>

namespace {

bool EndsWithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
}

} // namespace

QString rpTemplateFolder(const TrpDesigner* designer) {
  QString folder =
      designer && !designer->TemplateDir.isEmpty() ? designer->TemplateDir : QCoreApplication::applicationDirPath();
  if (!EndsWithSeparator(folder)) folder += QLatin1Char('/');
  return folder;
}

QStringList rpTemplateFiles(const QString& folder) {
  QDir dir(folder);
  QFileInfoList found =
      dir.entryInfoList(QStringList{QStringLiteral("*.rpt")}, QDir::Files | QDir::Readable, QDir::NoSort);
  // The name filter ignores case on some systems only.
  found.erase(std::remove_if(found.begin(), found.end(),
                             [](const QFileInfo& info) {
                               return info.suffix().compare(QLatin1String("rpt"), Qt::CaseInsensitive) != 0;
                             }),
              found.end());
  std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
    return a.completeBaseName().compare(b.completeBaseName(), Qt::CaseInsensitive) < 0;
  });
  QStringList files;
  for (const QFileInfo& info : found)
    files << info.filePath();
  return files;
}

QString rpTemplateTarget(const QString& fileName, const QString& templateDir) {
  if (templateDir.isEmpty()) return fileName;
  QString folder = templateDir;
  if (!EndsWithSeparator(folder)) folder += QLatin1Char('/');
  return folder + QFileInfo(fileName).fileName();
}

// Any index outside 1..4, such as 0 when the chosen filter was not found, falls back to a template
// save.
TrpSaveKind rpSaveKindOfFilter(int filterIndex) {
  return filterIndex >= 1 && filterIndex <= 4 ? TrpSaveKind(filterIndex) : TrpSaveKind::Template;
}

// A 100x50 picture in a 200x100 area fits and is centred at QRect(50, 25, 100, 50). A picture
// larger than the area on either side gets the whole area instead.
QRect rpPicturePreviewRect(QSize picture, QSize area) {
  if (picture.width() <= area.width() && picture.height() <= area.height())
    return QRect(QPoint((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2), picture);
  return QRect(QPoint(0, 0), area);
}
