#pragma once
#include <QtCore/QMap>
#include <QtCore/QString>

// The environment of a helper process (THelperProcess) whose file system
// refuses every change of the mode of a file below the folder `stick` with
// `refusal` ("EPERM", "ENOSYS", "EOPNOTSUPP"), as a FAT stick mounted there
// through FUSE does (an empty `stick`: none), and which notes each folder the
// process puts on the disk in the file `syncLog` (empty for none), one path
// a line. The test's executable must depend on vimek_test_fsshim.
QMap<QString, QString> FileSystemShimEnvironment(const QString& stick, const QString& refusal,
                                                 const QString& syncLog = QString());
// The environment of a helper process whose every call on a file below
// `folder` (looking, opening, naming, syncing, locking) first waits
// `milliseconds`, as on slow storage.
QMap<QString, QString> SlowFileSystemEnvironment(const QString& folder, int milliseconds);
