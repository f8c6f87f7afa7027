// The durable writer's reach into a folder: a file named within it, opened
// by open's flags.
#pragma once
#include <QtCore/QString>
#include <sys/types.h>

class TFolder {
public:
  int OpenFile(const QString& name, int flags, mode_t mode = 0600) const;
};
