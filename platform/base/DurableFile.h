#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>

// Ends the name of the file WriteFileDurably writes before it takes the name.
extern const QString DurableAsideSuffix;

// Replaces the file `path` with `content` so that a crash or power cut at any
// byte leaves either the earlier file whole or the new one whole: written
// under `path` + DurableAsideSuffix (readable by its owner only), put on the
// disk, renamed over `path`, and the rename put on the disk with its folder.
// Returns 0, or the system's error number of the step that failed (the
// earlier file then stays as it was).
int WriteFileDurably(const QString& path, const QByteArray& content);

// Removes the file `path` (and a leftover aside write of it) and puts the
// removal on the disk. Returns 0, also when there was no such file, or the
// system's error number.
int RemoveFileDurably(const QString& path);

// Puts the names of the folder holding `path` on the disk (after a rename or
// a removal there). Returns 0 or the system's error number.
int SyncFolderOf(const QString& path);

// The permission bits of a file the program writes at `path`: those of the
// file there, which it replaces (a file its owner made private stays so), or
// for a new file what the system gives every new file of the program (0666
// less the umask).
unsigned OutputFileMode(const QString& path);

// Gives `aside`, written to replace `path`, the bits OutputFileMode tells.
// Returns 0 or the system's error number.
int TakeOutputFileMode(const QString& aside, const QString& path);
