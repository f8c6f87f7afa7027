#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

// Every file and folder below `folder`, hidden ones too, sorted: a folder as
// "name/", a file as "name: " and a hash of its bytes. Two listings are equal
// only when the same files stand there byte for byte.
QStringList FolderListing(const QString& folder);
