#pragma once
#include "app/BackgroundOpen.h"
#include "core/ui/Form.h"
#include "db/ProgramDatabase.h"
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TAttachmentNote;
class TIBDatabase;
class TIBQuery;
class TIBTransaction;
class TIBCurrencyEdit;
class TImageList;
class TSelectionSetsHolding;
class TSettingsFile;
struct TNavigationEntry;
struct TOtherAttachments;

// The main window: owner of the one database connection, the settings-file
// login and the checks after connecting (schema version and upgrade, server
// function library, selection-set purge, settings table), the four pages of
// buttons that open the registers, and the working year.
// How the window begins: Connecting reads the settings file and starts the
// attach on a worker thread before the pages are built, so that both go on
// at once; FormCreate then waits for it. Idle leaves all of it to FormCreate.
enum class TMainStart { Idle, Connecting };

class TfrmMain : public TForm {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr, TMainStart start = TMainStart::Idle);
  ~TfrmMain() override;

  // Reads the settings file, sets the working year and connects; a connection
  // that cannot be opened is reported and the program asked to end.
  void FormCreate();

  // Fills the connection's database name, user and password from the settings
  // file, writing the defaults of missing values back to it; a default the
  // file cannot take is used for this run alone (UnwrittenDefaults).
  void IBDLogin();
  // Version check and upgrade, function-library check, selection-set purge
  // and the settings table, stopping as soon as termination is requested.
  void IBDAfterConnect();
  // The database's schema version (max(VERSION) of DATABASE_UPDATES, 0 when
  // it has no row) and whether the program can open or upgrade it, judged as
  // a restore judges a backup (JudgeProgramDatabase); none when it cannot be
  // read or the database is another program's, which is told and asks the
  // program to end.
  std::optional<TProgramDatabase> ZistiVerziu();
  // Requires the server function library at version 1.4 or later (message 3020).
  void Kontrola_Kalim_UDF();

  // Readers of the settings table NASTAVENIA inside the caller's transaction;
  // an absent key gives empty, false, 0 or Null.
  QString NastaveniaStringRead(const QString& key);
  bool NastaveniaBooleanRead(const QString& key);
  double NastaveniaExtendedRead(const QString& key);
  QVariant NastaveniaVariantRead(const QString& key);

  // The page button of the given component name, or nullptr.
  QPushButton* Button(const QString& name) const;
  // Opens what a page button opens: hides this window (except for the
  // information window), runs the form modally with the working year or mode,
  // frees it and shows this window again.
  void OpenNavigationEntry(const TNavigationEntry& entry);

  void eRokChange();
  void btnRokMinusClick();
  void btnRokPlusClick();

  // Components other forms and tests reach.
  TIBDatabase* IBD;
  TIBTransaction* IBDT;
  TIBQuery* ibs;
  TImageList* il16;
  TImageList* il32;
  TImageList* ilFishes;
  QTabWidget* pc1;
  QWidget* tsEvidencie;
  QWidget* tsCiselniky;
  QWidget* tsPrehlady;
  QWidget* tsSluzby;
  QLabel* UxHotLinkApplicationName;
  QLabel* UxHotLinkWeb;
  QLabel* UxHotLinkeMail;
  QLabel* lblRok;
  QToolButton* btnRokMinus;
  TIBCurrencyEdit* eRok;
  QToolButton* btnRokPlus;

signals:
  // The window has closed; the program ends.
  void Closed();

protected:
  // The schema version the program supports.
  virtual int SupportedVersion() const;
  // Shows the upgrade form modally.
  virtual void ShowUpgradeForm();
  // Whether Shift is held right now (the close-to-minimise rule).
  virtual bool ShiftHeld() const;
  // How long each call of the start waits for a server: the attach (a
  // stopped server answers none), and the read of the database's state from
  // the server's monitoring tables, past which it goes on without it.
  std::chrono::milliseconds serverWait_ = std::chrono::seconds(5);

  bool FormKeyDown(QKeyEvent* event) override;
  void FormCloseQuery(bool& canClose) override;
  void FormClose(TCloseAction& action) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildHeader();
  void BuildYearPanel();
  void BuildPages();
  void ReadShiftForClose();
  // Writes a missing setting's default; when the file cannot take it (a
  // read-only program folder, a full disk), the file stays as it was, the key
  // is only noted and the value is used for this run all the same.
  void WriteDefault(TSettingsFile& file, const QString& key, const QString& value);
  // Tells once that the settings file could not be completed, and why.
  void ReportUnwrittenDefaults();
  // The settings file's ShiftForClose and login, and the attach started.
  void BeginConnect();
  // Waits for the attach; reports a failure or runs the checks after connecting.
  void FinishConnect();
  // Refuses a database that is not online, waiting at most serverWait_
  // for the answer; without it the start reconnects and goes on, and says so.
  void RefuseUnlessOnlineWithinWait();
  // Runs a read of the server's monitoring tables, waiting at most
  // serverWait_; false when the server did not answer in time, the
  // connection then opened anew.
  bool ReadMonitoringWithinWait(const std::function<void()>& read);
  // Who else is attached, read within the wait; unread, others are possible.
  TOtherAttachments OtherAttachmentsWithinWait();
  bool CheckVersion();
  // Tells that the login's rights do not reach the program's objects, with
  // every right it lacks, and asks the program to end.
  void RefuseLoginWithoutRights();
  // Tells a login every right on the program's objects it lacks (a login
  // that can read but not add is told at its start); the program goes on.
  void TellMissingRights();
  // The lines that name the rights the login lacks; empty when it lacks
  // none or the catalogue could not be read.
  QStringList MissingRightLines();
  void PurgeAndReadSettings(const TOtherAttachments& others);
  QVariant ReadSetting(const QString& column, const QString& key);

  QHash<QString, QPushButton*> buttons_;
  TBackgroundOpen opening_;
  // Errors of the settings file and of the login, raised or told where
  // FormCreate would have met them.
  std::exception_ptr settingsError_, loginError_;
  bool connectBegun_ = false;
  // A restore this workstation left unfinished is finished before connecting.
  bool restoreInterrupted_ = false;
  // The keys whose defaults the settings file did not take at this start,
  // and the system's error number of the first refusal.
  QStringList unwrittenDefaults_;
  int unwrittenReason_ = 0;
  // What the connection holds for the run beyond a dialog, taken back by a
  // connection made again: the note of its attachment, the selection sets.
  std::unique_ptr<TAttachmentNote> attachmentNote_;
  std::unique_ptr<TSelectionSetsHolding> selectionSets_;
};

// The main window of the run; null before it is created.
extern TfrmMain* frmMain;

// What the user is told when the database named in the settings cannot be
// opened: the database, the reason in the program's words (never the
// server's own text) and that the program goes on without it. A database on
// a server that is shut or missing while `safetyBackups` (of a restore begun
// on this computer, TDatabaseRestore::SafetyBackups) lie here names them and
// what to do with them.
QString ConnectionFailureText(const QString& database, const std::exception& error,
                              const QStringList& safetyBackups = {});
