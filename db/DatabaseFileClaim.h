#pragma once
#include <QtCore/QString>

// A local database file claimed for this process's embedded engine while it
// is attached. The engines of the processes that open one file agree through
// the lock files of their lock folder (EngineLockFolder.h), which is each
// user's own. In its default server mode the engine also locks the file
// itself, whole and for itself alone, so a second process is refused
// whatever its lock folder; in a shared mode that a firebird.conf may set
// (Classic, SuperClassic) its lock of the file is shared, and two engines of
// different lock folders would both write the file, neither knowing of the
// other, and damage it (tried: both attach). So each program claims the file
// for its user and lock folder, with a read lock of one byte far past the
// file's end: a lock of the open file itself, which needs only reading and
// which no other descriptor of the process lets go as the engine closes and
// opens the file. A claim of another user or lock folder, or an engine that
// holds the file with no claim of this lock folder beside it, refuses the
// attach before the engine writes anything, naming whose program it is
// (EDatabaseFileHeld).
class TDatabaseFileClaim {
public:
  // Claims the file `path`. A file that cannot be opened for reading, or
  // that is no regular file, is not claimed: the engine's attach says why.
  explicit TDatabaseFileClaim(const QString& path);
  ~TDatabaseFileClaim();
  TDatabaseFileClaim(const TDatabaseFileClaim&) = delete;
  TDatabaseFileClaim& operator=(const TDatabaseFileClaim&) = delete;

private:
  void Release();

  int descriptor_ = -1;
};
