#pragma once
#include "tests/support/HelperProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

// The system's temporary folder as another account of the computer can
// spoil it: TMPDIR, for the object's life, is a folder in `parent` that
// every account may write, without the sticky bit (0777), and a helper
// process run as another account (setpriv, so the test runs as root) swaps
// every entry made there for a link to a folder of the user's own with a
// few files in it, keeping the entry under the name + ".prevzate", as soon
// as it sees the entry made.
class TLinkSwapper {
public:
  // Why this machine cannot run it (not root); empty when it can.
  static QString Unusable();

  // Makes the folders in `parent`, a folder of the test's own whose parent
  // every account may enter (it opens it to them: 0755), and the user's
  // files; the other account starts watching; false when it did not.
  bool Start(const QString& parent);
  // Returns once every entry made in the temporary folder so far has been
  // swapped: the number swapped so far, -1 when the helper did not answer.
  int Sync();
  // Stops the other account; the number swapped, -1 when it did not answer.
  int Stop();
  // The user's files that are no longer as they were (gone or changed), and
  // what was put among them.
  QStringList UsersFilesTouched() const;
  // What the temporary folder holds.
  QStringList TemporaryEntries() const;

private:
  int Ask(const QByteArray& request);

  QString temporary_, own_;
  QMap<QString, QByteArray> files_;
  std::optional<TScopedEnvironment> variable_;
  THelperProcess process_;
};
