// Files opened by name in a folder the durable writer opened: alone in its
// object, which takes no other call that opens a file.
#include "platform/base/FolderAccess.h"
#include <fcntl.h>

int PutInFolder(const TFolder& folder, const QString& name, int flags) {
  int done = folder.OpenFile(name, O_WRONLY | O_CREAT); // found
  done += folder.OpenFile(name, flags);                 // found
  const int reading = O_RDONLY;
  done += folder.OpenFile(name, reading);
  return done + folder.OpenFile(name, O_RDONLY | O_CLOEXEC);
}

int PutThroughMember(const TFolder& folder, const QString& name) {
  int (TFolder::*open)(const QString&, int, mode_t) const = &TFolder::OpenFile; // found
  return (folder.*open)(name, O_RDONLY, 0);
}
