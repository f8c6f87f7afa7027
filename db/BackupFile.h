#pragma once
#include <QtCore/QString>
#include <functional>

class TIBServices;

// Ends the name of a backup file of this computer while it is being written.
extern const QString UnfinishedBackupSuffix;

// Backs `database` up into the file `path` of this computer, as the server
// streams it. The file is written under its name with UnfinishedBackupSuffix,
// readable by its owner only from the start (backups hold the members' data),
// put on the disk and only then given its name, so the name always holds a
// complete backup: a failure or a killed program leaves the earlier file of
// the name as it was, and a failure removes the unfinished one. A file that
// cannot be written stops the backup at once (the server's service is left
// to end by itself) with EServiceFileError naming the file and the system's
// reason. `progress` hears the bytes written so far. Returns the size.
qint64 WriteBackupFile(TIBServices& services, const QString& database, const QString& path,
                       const std::function<void(qint64 written)>& progress = {});
