#pragma once
#include <QtCore/QMap>
#include <QtCore/QString>

// The environment of a helper process (THelperProcess) whose file system
// refuses every change of a file's mode with `refusal` ("EPERM", "ENOSYS",
// "EOPNOTSUPP"; empty for none), as a FAT stick mounted through FUSE does,
// and which notes each folder the process puts on the disk in the file
// `syncLog` (empty for none), one path a line. The test's executable must
// depend on vimek_test_fsshim.
QMap<QString, QString> FileSystemShimEnvironment(const QString& refusal, const QString& syncLog = QString());
