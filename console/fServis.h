#pragma once
#include "console/StatementThread.h"
#include "core/ui/Form.h"
#include "forms/ServiceFailure.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QGroupBox>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class EIBError;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class TCodeMemo;
class TCodeSQLHighlighter;
class TConsoleConnection;
class TDbGridQPL;
class TIBCheckBox;
class TIBCurrencyEdit;
class TIBDatabase;
class TIBMemo;
class TIBQuery;
class TIBServices;
class TIBTransaction;
class TQPLBtn;
struct TCheckedStatement;
struct TStatementReach;
struct TStoredDefinitions;
class TToolBar;
class TToolButton;
class TUxFormPlacement;
class TUxMemoryData;
class TZvetsovaciPanel;

// A page's " Používaný sieťový protokol: " group: "Local connection" or
// "TCP/IP connection", side by side.
class TProtocolGroup : public QGroupBox {
public:
  explicit TProtocolGroup(QWidget* parent = nullptr);
  bool LocalConnection() const;
  void SetLocalConnection(bool local);

  QRadioButton *rbLocal, *rbTcp;
};

// The administrator's window for database maintenance on the program's
// connection: the maintenance tasks with their running log (generator check
// and reset, index selectivity, record counts, purge of the selection sets),
// the server's statistics, the database's information block, and write mode,
// sweep interval, page buffers and validation through the server's services.
// The page "SQL editor" is the SQL console, on a connection of its own kept
// while the page shows (console/ConsoleConnection.h): one statement typed
// into the editor runs on a thread (so that the window stays alive and the
// statement can be stopped, console/StatementThread.h),
// the rows of a select show in the result grid, and the list of the
// database's tables beside it runs "select * from" a table on a double click.
// The SQL console's file as it was read: its text and how it was written
// (code page 1250, or UTF-8 with or without a byte-order mark), or why it
// could not be read (in the user's words).
struct TSqlCommandFile {
  enum class TState { Missing, Read, Unreadable };
  TState State = TState::Missing;
  QString Text;
  bool Cp1250 = false;
  bool Utf8Bom = false;
  QString Failure;
};

class TfrmServis : public TForm {
  Q_OBJECT
public:
  // Works on the given connection (the main window's when null).
  explicit TfrmServis(QWidget* owner = nullptr, TIBDatabase* database = nullptr);
  ~TfrmServis() override;

  void btnGoClick();
  void pc1Change();
  void btnStatistikaClick();
  void btnWriteModeClick();
  void btnSweepIntervalClick();
  void QPLBtn2Click();
  void btnValidateClick();

  // The maintenance tasks, each logged into lb1. The generator check and the
  // purge answer false when the database refused them (the user was told).
  bool Kontrola_Generatorov();
  bool Generator_Set(const QString& generator, const QString& table);
  void Set_Statistics();
  void Pocet_Zaznamov();
  bool Vymazanie_Docasnych_Tabuliek();
  // Appends one line to the log and lets the window repaint.
  void AddText(const QString& text);

  // Runs a server service; an error it raises is shown in Slovak (what
  // failed, what to do, the server's text) and logged in lb1, never left to
  // the unhandled-error dialog. True when the service ran through.
  bool RunGuarded(TServiceTask task, const std::function<void()>& service);
  static const QString NothingTickedMessage;

  // The information block appended to e41 on each visit of its page.
  QStringList InformationBlock() const;
  // The server a service addresses: the embedded engine for a local file;
  // for a server, its host and port from the connection string ("TCP/IP
  // connection"), or this computer at the same port ("Local connection").
  static QString ServiceServer(bool localConnection, const QString& connectionName);
  // True when the validation service's output reports something found.
  static bool ValidationFoundErrors(const QStringList& output);

  // The SQL console: runs the editor's whole text as one statement; enables
  // the execute button for a text that is not blank; reloads the table list;
  // shows the rows of the table list's current table.
  void btnExecSQLClick();
  // Stops the statement that runs; its work is rolled back.
  void btnStopSQLClick();
  bool StatementRunning() const { return statementRunning_; }
  void e21Change();
  void e24Click();
  void gr23DblClick();

  // A table's name as the console writes it: as it stands when it is a plain
  // upper-case identifier, quoted otherwise.
  static QString TableReference(const QString& name);

  // Opens the connection again after a service that needed it closed; the
  // default is ReopenConnection. The SQL console's page reads and runs on a
  // connection of its own.
  std::function<void()> Reconnect;

  QTabWidget* pc1;
  QWidget *ts1, *ts2, *ts3, *ts4, *ts5;
  TIBMemo *lb1, *e31, *e41;
  TIBCheckBox *e1, *e2, *e3, *e4;
  TQPLBtn* btnGo;
  TProtocolGroup *rgProtokol, *rgProtokol2;
  TQPLBtn* btnStatistika;
  QRadioButton *rbWriteAsync, *rbWriteSync;
  TQPLBtn* btnWriteMode;
  TIBCurrencyEdit *eSweepInterval, *eBuffers;
  TQPLBtn *btnSweepInterval, *QPLBtn2;
  TIBCheckBox *e51, *e52, *e53, *e54, *e55;
  TQPLBtn* btnValidate;
  TToolBar* tb;
  TToolButton* btnExecSQL;
  QWidget* pTablesList;
  TIBCheckBox *e24, *e25;
  TDbGridQPL *gr23, *gr22;
  TUxMemoryData* md23;
  TZvetsovaciPanel* ZvetsovaciPanel1;
  TCodeMemo* e21;
  TCodeSQLHighlighter* CodeSQLHighlighter1;
  QStatusBar* sb23;
  // Beside the status text while a statement runs.
  QPushButton* btnStopSQL;
  TIBTransaction* ibt1;
  TIBQuery* ib1;
  TUxFormPlacement* fp;

protected:
  void FormCloseQuery(bool& canClose) override;
  bool FormKeyDown(QKeyEvent* event) override;

private:
  void CreatePages();
  QWidget* CreateTasksPage();
  QWidget* CreateStatisticsPage();
  QWidget* CreateSettingsPage();
  QWidget* CreateSqlConsolePage();
  TCodeMemo* CreateSqlEditor(QWidget* parent);
  void FormCreate();
  void FormDestroy();

  // What a login that sees only its own user's attachments is told when a
  // task needs the database alone: it cannot know that it is.
  QString UnseenOthersText() const;
  // A read of the SQL console's page on its connection failed: told, and
  // answered as a unit of work's handler answers (0 for a fault of the
  // program, raised again).
  int ConsoleReadFailed(const std::exception& error);
  // The check's read of the catalogue failed: a connection that could not
  // be made or went is told as a statement's would be, anything else as
  // the database's error with the statement not sent.
  int CatalogueUnread(const std::exception& error);
  // Runs a task that needs the database alone, or shows the warning instead;
  // false when the task ran and failed.
  bool RunExclusiveTask(bool (TfrmServis::*task)(), const QString& warning);
  // A service whose server went away meanwhile leaves the form's connection
  // closed: an action that reads through it makes it again first. False when
  // that failed, told in a message.
  bool ConnectionReady();
  // Runs one guarded step: a fresh transaction, the work, commit; a database
  // error is rolled back and reported, and the task goes on when it was.
  bool Guarded(const std::function<void()>& work);
  void BeginTask(const QString& title);
  // The buttons that share the form's query and transaction with a run.
  void SetOtherActionsEnabled(bool on);

  // A server service with the login of the connection, addressed as the
  // page's protocol group says; `database` receives the file the server reports.
  TIBServices Services(const TProtocolGroup* protocol, QString& database) const;
  // Runs a service that needs the database alone: refused with a message
  // while other users are attached (false), otherwise run with this
  // program's connection closed and opened again afterwards.
  bool RunWithConnectionClosed(const std::function<void()>& service);
  void SetProperty(const std::function<void(TIBServices&, const QString& database)>& change, bool exclusive);

  // The SQL console's text, kept in its file beside the settings store (in
  // the placement store while the file cannot be read).
  void RestoreSqlCommand();
  // Keeps the text; returns why it could not, in the console's words (the
  // file then stays as it was), or nothing once it is kept.
  QString KeepSqlCommand();
  // Closing: a text that could not be kept is told, and the window stays
  // open with it unless the user lets the text go. False to stay open.
  bool SqlCommandKeptToClose();
  // The form freed without its close: the text is kept where it fits.
  void KeepSqlCommandAtDestruction();
  // The rows of the console's last select, which the result grid shows, one
  // column for each field, while the console's page is shown; none after
  // any other statement and once the page is left.
  void ShowStatementRows(std::unique_ptr<TIBQuery> rows);
  // The statement measured with the stored code it reaches, as the catalogue
  // holds it now (console/StatementReach.h), as a change of the structure
  // too where that decides; none when the catalogue could not be read (the
  // user was told).
  std::optional<TCheckedStatement> MeasureWithStoredCode(const QString& sql);
  // Asks before a statement the check cannot measure goes to a server,
  // `intro` before the reasons; false when the user says no (the status line
  // tells what was not sent).
  bool SendUnmeasured(const TStatementReach& reach, const QString& intro = QString());
  // Runs the statement on the console's statement thread and tells how it
  // ended; with `holdDdl`, one the server takes as a change of the structure
  // is not run.
  TStatementThread::TEnd RunStatement(const QString& sql, bool holdDdl);
  // The statement the administrator typed was refused, or its connection
  // went under it: the server's (or the database layer's) message goes to
  // the status line, saying which, and to a message.
  void ReportRefusedStatement(const EIBError& error);
  // The statement failed: a refusal is told; anything else is raised again.
  void ReportFailedStatement(const std::exception_ptr& failure);
  // The key handler of both grids: F4 puts the focus into the console.
  void gr22KeyDown(int& key, Qt::KeyboardModifiers modifiers);
  // One statement at a time: a second does not start while one runs.
  void SetStatementRunning(bool running);
  // While a statement runs on past its first moment (TStatementThread::
  // kShownAfter), the status line counts its seconds, the stop button shows,
  // and what would use the connection meanwhile (the other pages, the table
  // list) is disabled; a statement that ends at once changes none of it.
  void ShowStatementRunning(bool shown);
  void ShowRunningTime();
  // Closing during a run: asks, and stops the statement when the user
  // agrees; the window closes after the rollback.
  void StopStatementToClose();

  TIBDatabase* database_;
  // The SQL console's page's own connection.
  std::unique_ptr<TConsoleConnection> consoleConnection_;
  QTimer* runningTime_;
  QElapsedTimer runningSince_;
  bool statementRunning_ = false, runningShown_ = false;
  bool stopRequested_ = false;
  // The thread of the statement that runs, while it runs.
  TStatementThread* running_ = nullptr;
  // The rows of the console's last select.
  std::unique_ptr<TIBQuery> statementRows_;
  // The stored definitions the console's check measures with, read once
  // and again only when the catalogue's stamp (CatalogueStamp) changes.
  std::shared_ptr<const TStoredDefinitions> storedDefinitions_;
  QList<qint64> catalogueStamp_;
  // The window was asked to close during a run and agreed to stop it.
  bool closeWhenStopped_ = false;
  // The console's file as it was read: what closing compares the text with
  // and writes it back like.
  TSqlCommandFile sqlCommandFile_;
  // The user closed the window without the text it could not keep.
  bool sqlCommandLetGo_ = false;
};
