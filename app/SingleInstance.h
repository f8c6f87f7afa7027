#pragma once
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <memory>

class QLocalServer;
class QWidget;
class TFolder;
class TRtSharedBlock;

// The process table of the running instances over a 1,032-byte block
// (little-endian): the maximum number of instances (0 = not yet set), the
// number of entries and up to 257 process ids, oldest first. The caller holds
// the instance lock around every call.
class TRtInstanceTable {
public:
  static constexpr int Capacity = 257;
  static constexpr int BlockSize = 4 + 4 * Capacity;

  explicit TRtInstanceTable(void* block) : block_(static_cast<unsigned char*>(block)) {}

  void Clear();
  quint16 Maximum() const { return Read16(0); }
  quint16 Count() const { return Read16(2); }
  // The index-th process id; 0 when index is not below the number of entries.
  quint32 ProcessId(int index) const;
  // Adds the process and tells whether it is within the limit (the first
  // registration fixes the limit). A process beyond the limit is entered all
  // the same, so that its end removes it; a full table refuses the entry and
  // answers false.
  bool Register(quint32 processId, quint16 limit);
  // Removes the first entry of the process, keeping the order of the
  // others; false when it was not there.
  bool Unregister(quint32 processId);
  // Removes the entries of processes that no longer run (left behind by a
  // killed instance); returns how many went.
  int DropEntries(const std::function<bool(quint32 processId)>& gone);

private:
  quint16 Read16(int offset) const;
  void Write16(int offset, quint16 value);
  quint32 Read32(int offset) const;
  void Write32(int offset, quint32 value);
  void RemoveAt(int index);

  unsigned char* block_;
};

// The base name of the guard's named objects: "Rt" and the executable path,
// upper-cased, backslashes replaced by underscores.
QString InstanceBaseName(const QString& executablePath);

// The single-instance controller: a process table shared by every process of
// one user on one machine started from the same executable path, guarded by
// a lock, and a local socket per instance through which the others bring it
// to the front or announce their start and end. The rule holds per user:
// every object lives in the user's private state folder under a key of the
// base name, the user and the machine, so another account's program is
// never this user's instance, and nobody else can make or hold an object
// under the key. An entry counts only while its process is a running
// instance: each one holds, from before it enters the table until it ends,
// a lock on the byte of its process id in the key's instances file, which
// the system lets go when the process ends, whoever gets its id next.
// Whatever of it cannot be made or opened (no private folder, a block the
// user may not open) is passed over with a line in the log: the program
// then starts unguarded rather than not at all.
class TRtAppInstances : public QObject {
  Q_OBJECT
public:
  // Message kinds of the announcements.
  static constexpr int InstanceStarted = 1;
  static constexpr int InstanceEnded = 2;

  // Uses the base name of the given path (the program file when empty).
  explicit TRtAppInstances(const QString& executablePath = QString(), QObject* parent = nullptr);
  ~TRtAppInstances() override;

  // EnforceInstanceLimit(1).
  bool EnsureSingleInstance() { return EnforceInstanceLimit(1); }
  // Registers this process; beyond the limit brings the oldest running
  // instance that answers to the front and returns false: the caller then
  // ends with exit code 0. One that takes the request but does not answer
  // (busy, stopped, or ending after a fault) is asked again for a few
  // seconds at most, and the start goes on once it has ended; when it
  // still does not answer, the start returns false and SilentInstance
  // names it, for the caller to tell the user. When it reaches none, the
  // start goes on, and the log says why. Registering twice in one process
  // gives the first answer again. An unguarded process is always within
  // the limit.
  bool EnforceInstanceLimit(quint16 limit);
  // The running instance that took the last start's request and did not
  // answer; 0 when there was none.
  quint32 SilentInstance() const { return silentInstance_; }
  bool RegisterInstance(quint16 limit);
  void UnregisterInstance();
  quint32 InstanceProcessId(int index);
  int InstanceCount();
  // Asks the index-th instance to restore and raise its main window; false
  // when it could not be reached or did not answer.
  bool ActivateInstance(int index);
  // Announces kind and value to every registered instance, this one
  // included; an instance that does not answer in time is skipped.
  void NotifyInstances(int kind, quint32 value);

  const QString& BaseName() const { return baseName_; }
  // Whether the process table could be opened: false when the guard was passed over.
  bool Guarded() const { return table_ != nullptr; }
  // The file whose identity keys the process table's shared block.
  QString TableKeyFile() const;
  // The local socket of an instance's listener: its name in the private
  // folder, reached through this process's handle of the folder, so that it
  // fits a socket's address whatever the folder's path; empty without a
  // private folder.
  QString ServerName(quint32 processId) const;

signals:
  // An announcement arrived (kind 1 started, 2 ended; value = process id).
  void Notified(int kind, quint32 value);
  // Another instance asked this one to come to the front.
  void ActivationRequested();

private:
  QString FileName(const QString& suffix) const;
  // Opens one of the guard's files, made where it is missing; -1 (logged)
  // when it cannot.
  int OpenGuardFile(const QString& suffix, int flags);
  void OpenTable();
  // Runs `action` while holding the lock; false (nothing run) when the lock
  // could not be taken (logged).
  bool WithLock(const std::function<void()>& action);
  // Runs `action` on the table while holding the lock; false (nothing run)
  // when the guard was passed over or the lock could not be taken.
  bool Locked(const std::function<void(TRtInstanceTable& table)>& action);
  // Takes this process's mark in the instances file and listens; false
  // (logged) when the mark cannot be taken.
  bool MarkRunning();
  void Listen();
  // Whether the process of an entry is a running instance: it holds its mark.
  bool IsRunningInstance(quint32 processId) const;
  // For an entry whose process is no running instance: takes its mark for a
  // moment, so that no start of that id takes it meanwhile, and removes its
  // listener's socket. False when it is a running instance.
  bool ClearEnded(quint32 processId);
  // The process ids of the table, oldest first.
  QList<quint32> Entries();
  // What an instance asked to come to the front did.
  enum class TAnswer { Answered, Silent, Unreachable };
  TAnswer Activate(quint32 processId);
  // Brings the oldest running instance that answers to the front, this one
  // aside; false when none answers, with silentInstance_ set to the last
  // that took the request without an answer.
  bool ActivateRunning();
  bool OtherInstanceRunning();
  void ReadRequest();
  bool Send(quint32 processId, const QByteArray& request);

  QString baseName_;
  // The user's private folder of the guard, open for the names in it, and
  // the key of this program's objects there; not open when there is none.
  std::unique_ptr<TFolder> folder_;
  QString key_;
  // The lock file and the instances file, open while the guard is.
  int lockFile_ = -1, marks_ = -1;
  quint32 processId_;
  std::unique_ptr<TRtSharedBlock> table_;
  QLocalServer* server_ = nullptr;
  bool registered_ = false;
  bool withinLimit_ = false;
  quint32 silentInstance_ = 0;
};

// Restores a minimised window and brings it to the front.
void BringWindowToFront(QWidget* window);

// The process's controller, created on the first call and destroyed when the
// application object ends, or before by EndAppInstances.
TRtAppInstances& AppInstances();
// Gives the process's place in the guard up (its entry, its mark, its
// listener), as the program ends and before it waits for anything: a
// process that lives on while a thread of it waits for a drive keeps no
// later start from opening its window.
void EndAppInstances();
