#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>

// Whether the bytes begin a JPEG, BMP, PNG or icon file that ends before its
// own structure does: a copy that broke off (a stick pulled, a disk full).
// Their decoders take such a file without a word and fill what it lacks
// with grey or black, so a picture is judged by this before it is taken.
// JPEG: its segments whole up to the end-of-image marker; BMP: the pixels
// its header sizes; PNG: its chunks up to IEND; icon: every image its
// directory names. Bytes of any other kind are not judged here (false).
bool rpImageFileCut(const QByteArray& bytes);

// The whole of a picture file the user chose; empty, with `fault` saying why
// in the user's words, when it cannot be opened or read to its end.
QByteArray rpReadPictureFile(const QString& fileName, QString& fault);
