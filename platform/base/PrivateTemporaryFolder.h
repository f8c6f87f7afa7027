#pragma once
#include <QtCore/QString>
#include <memory>

class TFolder;

// A temporary folder of the program's (a preview's run, a spreadsheet's work
// file, an export's scratch file, a mail's body) in the user's private state
// folder (PrivateStateFolder's "docasne"), never in the system's temporary
// folder: where other users may write there without the sticky bit, one of
// them could swap the folder for a link to the user's own files before its
// clean-up. The folder is its owner's only (0700) and goes with the object:
// everything in it is removed through the folder's own handle, a link as the
// link, never where it leads. While the object lives the folder holds a
// lock, so that the folders of a program that was killed are removed by the
// next one made.
class TPrivateTemporaryFolder {
public:
  // The folder that holds them, made where it is missing (PrivateStateFolder's
  // "docasne"). Returns 0 or the error.
  static int Root(QString& path);

  // Makes the folder "<prefix>-<random>"; Error() tells when it could not.
  explicit TPrivateTemporaryFolder(const QString& prefix);
  ~TPrivateTemporaryFolder();
  TPrivateTemporaryFolder(const TPrivateTemporaryFolder&) = delete;
  TPrivateTemporaryFolder& operator=(const TPrivateTemporaryFolder&) = delete;

  // 0 while the folder stands, else why it could not be made (the system's
  // error number or a refusal of FolderAccess.h).
  int Error() const { return error_; }
  bool IsValid() const { return error_ == 0 && descriptor_ >= 0; }
  // The folder's path; empty when it could not be made.
  const QString& Path() const { return path_; }
  QString FilePath(const QString& name) const;
  // Removes the folder with all it holds. Returns 0 or the system's error
  // number of the first removal that failed.
  int Remove();
  // Removes it as the object's end does: one that cannot go is told in the
  // log and goes with the clean-up of a later folder.
  void Discard();

private:
  int Make(const QString& prefix);

  std::unique_ptr<TFolder> parent_;
  QString leaf_, path_;
  int descriptor_ = -1;
  int error_ = 0;
};
