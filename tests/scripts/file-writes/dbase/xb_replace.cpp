// A packed table made aside in its folder: its open for writing is declared.
#include "platform/base/FolderAccess.h"
#include <fcntl.h>

int CreateAside(const TFolder& folder, const QString& aside) {
  return folder.OpenFile(aside, O_RDWR | O_CREAT | O_EXCL, 0600);
}
