/*
 * Lists a whole tree as sorted text lines, so a test can compare two trees with one equality
 * check.
 */
#include "tests/support/FolderListing.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>

QStringList FolderListing(const QString& folder) {
  QStringList listing;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = QDir(folder).relativeFilePath(path);
    if (it.fileInfo().isDir()) {
      listing.append(name + QLatin1Char('/'));
      continue;
    }
    QFile file(path);
    // A file that cannot be opened hashes as empty bytes, so it lists like an empty file instead
    // of failing the listing.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    listing.append(name + QStringLiteral(": ") +
                   QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
  }
  // Sorting makes the result independent of the iterator's order.
  listing.sort();
  return listing;
}
