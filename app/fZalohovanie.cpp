/*
 * Backs up the program's database into a file in the backups folder and restores it from such a
 * file, both through the server's service manager streaming to or from this computer. Both buttons
 * go through RunService: it reads the database file name while the connection is still open,
 * closes the connection, runs the task and reports each kind of failure, then reopens the
 * connection whatever happened. A backup is checked first: required name, not the database's own
 * file or one of the program's work-file names, a drive that answers, an existing or created
 * folder, and consent to replace an older file. A restore first checks that nobody else is
 * attached and asks for confirmation, then hands the file to TDatabaseRestore. The free functions
 * word safety-backup lists and unsettled notes, and let the program's start finish a restore left
 * midway.
 */
#include "app/fZalohovanie.h"
#include "controls/DisabledDuringStep.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "db/BackupFile.h"
#include "db/ConnectionString.h"
#include "db/DatabaseRestore.h"
#include "db/IBDatabase.h"
#include "db/IBDatabaseInfo.h"
#include "db/IBError.h"
#include "db/IBServices.h"
#include "db/ProgramDatabase.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/Messages.h"
#include "forms/ServiceFailure.h"
#include "platform/base/DriveLane.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "platform/base/Volumes.h"
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <memory>
#include <system_error>

namespace {

// Key under which the chosen file name is kept by the form placement: read in FormCreate, written
// back in FormClose, so the next opening offers the same name.
const QString fileNameValue = QStringLiteral("BackupFileName");
// Progress lines are written at most once for each megabyte boundary crossed, not for every chunk
// received.
constexpr qint64 kProgressStep = 1024 * 1024;
// How long the start of the program waits for a server that is away before
// it gives up finishing an interrupted restore.
constexpr int kStartWaitMs = 5000;

// What the drive tells of the file a backup would replace.
struct TExistingFile {
  bool Regular = false; // a file (through a link too), not a folder
  // Set only when Regular is true; otherwise left as a null date.
  QDateTime Written;
};

// Asks the drive of the backup folder about `path` on a lane of its own, the
// wait shown with Storno: a stick whose driver waits on a failing disk would
// hold the window's thread for as long. False when the drive did not answer
// or the user stopped waiting.
bool ExistingFileOf(const QString& path, TExistingFile& existing) {
  // Shared so that the lane's task, which may still be running after Run gave up, writes into an
  // object it keeps alive itself; the caller's `existing` is filled only from a completed answer.
  const auto answer = std::make_shared<TExistingFile>();
  try {
    // A lane that cannot be set up throws std::system_error, which is treated the same as a drive
    // that did not answer.
    TDriveLane lane(QFileInfo(path).absolutePath());
    if (!lane.Run([path, answer] {
          const QFileInfo info(path);
          answer->Regular = info.isFile();
          if (answer->Regular) answer->Written = info.lastModified();
        }))
      return false;
  } catch (const std::system_error&) {
    return false;
  }
  // Reached only after Run returned true, so on every false return the caller's value is left as
  // it was.
  existing = *answer;
  return true;
}

} // namespace

// Offered when nothing is stored, and also when the stored name is blank after trimming.
const QString TfrmZalohovanie::DefaultFileName = QStringLiteral("Vimek.fbk");

// A null database means the main window's connection; every later step uses database_, so this
// choice holds for the whole life of the form.
TfrmZalohovanie::TfrmZalohovanie(QWidget* owner, TIBDatabase* database)
    : TForm(owner), database_(database ? database : MainDatabase()) {
  setObjectName(QStringLiteral("frmZalohovanie"));
  SetCaption(QStringLiteral("Zálohovanie a obnovenie databázy programu"));
  SetKeyPreview(true);
  // Keeps the window's position in the registry and also serves as the store for the backup file
  // name.
  fp = new TUxFormPlacement(this);
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);

  eAdresar = new TIBEdit(this);
  eAdresar->setObjectName(QStringLiteral("eAdresar"));
  // The folder is not typed here: it comes from the settings, so the user can change only the file
  // name.
  eAdresar->SetReadOnly(true);
  eSubor = new TIBEdit(this);
  eSubor->setObjectName(QStringLiteral("eSubor"));
  // Required, so that btnZalohujClick stops through ValidationFailed when the name is empty.
  eSubor->SetRequired(true);
  auto* priebeh = new QGroupBox(QStringLiteral(" Priebeh činnosti: "), this);
  mPriebeh = new QPlainTextEdit(priebeh);
  mPriebeh->setObjectName(QStringLiteral("mPriebeh"));
  mPriebeh->setReadOnly(true);
  mPriebeh->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mPriebeh->setLineWrapMode(QPlainTextEdit::NoWrap);
  (new QVBoxLayout(priebeh))->addWidget(mPriebeh);
  btnZalohuj = new TQPLBtn(QStringLiteral("Zálohuj"), this);
  btnZalohuj->setObjectName(QStringLiteral("btnZalohuj"));
  btnObnov = new TQPLBtn(QStringLiteral("Obnov"), this);
  btnObnov->setObjectName(QStringLiteral("btnObnov"));
  // Takes focus only from a click, so tabbing through the form never leaves the restore button as
  // the one a key press would activate.
  btnObnov->setFocusPolicy(Qt::ClickFocus);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Priečinok:")), 0, 0);
  fields->addWidget(eAdresar, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Súbor:")), 1, 0);
  fields->addWidget(eSubor, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnZalohuj);
  buttons->addWidget(btnObnov);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(priebeh, 1);
  layout->addLayout(buttons);
  resize(560, 420);

  // RunService reopens the connection only through this member, after a backup or a restore has
  // closed it.
  Reconnect = [this] { ReopenConnection(*database_); };
  connect(btnZalohuj, &QPushButton::clicked, this, &TfrmZalohovanie::btnZalohujClick);
  connect(btnObnov, &QPushButton::clicked, this, &TfrmZalohovanie::btnObnovClick);
  // Runs after every widget exists, because it fills eAdresar and eSubor and then builds the
  // unfinished-backup name out of both.
  FormCreate();
}

TfrmZalohovanie::~TfrmZalohovanie() = default;

void TfrmZalohovanie::FormCreate() {
  eAdresar->setText(ResolveProgramPath(IniSettings.Backups));
  // Whitespace around the stored name is dropped; a name that is then empty falls back to
  // DefaultFileName, so eSubor never starts out empty.
  const QString stored = fp->ReadString(fileNameValue, DefaultFileName).trimmed();
  eSubor->setText(stored.isEmpty() ? DefaultFileName : stored);
  mPriebeh->clear();
  // The leftover is looked for under the file name just restored, so a leftover of another name is
  // found only once that name is chosen and a backup starts.
  RemoveUnfinishedBackup();
}

// The name a running backup writes to: the full backup path with UnfinishedBackupSuffix appended
// to the end.
QString TfrmZalohovanie::UnfinishedFileName() const { return FullBackupFileName() + UnfinishedBackupSuffix; }

void TfrmZalohovanie::RemoveUnfinishedBackup() {
  // Left by a backup whose program ended midway (killed, a power cut): never
  // a backup to restore from, and the file of the name is still the one
  // before it.
  const QString unfinished = UnfinishedFileName();
  // A drive that does not answer keeps its leftover until the next look.
  if (!DriveAnswers(unfinished) || !QFileInfo::exists(unfinished)) return;
  // The removal's result is an error code; StandsDone decides whether it counts as success, and
  // the reason for a failure is looked up for the message below.
  const int error = RemoveFileDurably(unfinished);
  const QString removal =
      StandsDone(error) ? QStringLiteral("Jeho nedokončený súbor bol odstránený")
                        : QStringLiteral("Jeho nedokončený súbor %1 sa nepodarilo odstrániť (%2)")
                              .arg(QDir::toNativeSeparators(unfinished), FileErrorReason(ErrorAt(unfinished, error)));
  // Shown whether or not the removal worked; %1 is the file name in eSubor and %2 the sentence
  // chosen just above.
  GrayMessageDlg(QStringLiteral("Predchádzajúce zálohovanie do súboru %1 nebolo dokončené (program bol prerušený). "
                                "%2; záložný súbor %1, ak existuje, zostal taký, aký bol pred ním.")
                     .arg(eSubor->text(), removal),
                 TMsgDlgType::Warning, mbOK, 0, mrOk);
}

// Stores the name as typed, even a blank one; FormCreate turns a blank back into DefaultFileName.
void TfrmZalohovanie::FormClose(TCloseAction&) { fp->WriteString(fileNameValue, eSubor->text()); }

// Joined with '/' without checks, so a blank file name gives the folder path with a trailing
// slash.
QString TfrmZalohovanie::FullBackupFileName() const { return eAdresar->text() + QLatin1Char('/') + eSubor->text(); }

// Each line is also kept in output_; processEvents lets it appear while a long service call is
// still running on this thread.
void TfrmZalohovanie::AppendLine(const QString& line) {
  output_ << line;
  mPriebeh->appendPlainText(line);
  QApplication::processEvents();
}

// True when the folder exists or was created. A "No" answer returns false without a message; a
// failed creation is reported before false is returned.
bool TfrmZalohovanie::EnsureBackupFolder() {
  if (QFileInfo(eAdresar->text()).isDir()) return true;
  if (GrayMessageDlg(QStringLiteral("Priečinok pre zálohovanie neexistuje. Mám ho vytvoriť?"),
                     TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrYes) != mrYes)
    return false;
  if (MakePrivateFolder(eAdresar->text())) return true;
  RedMessageDlg(QStringLiteral("Nastala chyba pri vytváraní priečinka pre záložný súbor. Zálohovanie bolo prerušené."),
                TMsgDlgType::Error, mbOK, 0, mrOk);
  return false;
}

// Builds the whole missing chain from the top down. Example: for /a/b/c with only /a existing, the
// loop collects /a/b/c and then /a/b, prepending each, so they are made in the order /a/b, then
// /a/b/c.
bool MakePrivateFolder(const QString& path) {
  // Each folder made here, the parents too, is its owner's only: backups
  // hold the members' data.
  const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
  QStringList missing;
  for (QString folder = absolute; !QFileInfo::exists(folder); folder = QFileInfo(folder).path()) {
    missing.prepend(folder);
    // At a filesystem root path() returns the same string, so without this stop a missing root
    // would keep the loop going forever.
    if (QFileInfo(folder).path() == folder) break;
  }
  for (const QString& folder : missing)
    if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) return false;
  // The final isDir check also catches a path that existed but was not a folder.
  return QFileInfo(absolute).isDir();
}

// Returns true only when the service ran to the end and the connection, if it had to come back,
// was reopened; every failure has already been shown when false comes back.
bool TfrmZalohovanie::RunService(TServiceTask task,
                                 const std::function<void(TIBServices&, const QString& database)>& service) {
  mPriebeh->clear();
  output_.clear();
  // closed records whether the connection was closed here and so must be reopened below; done is
  // set only after the service returned normally.
  bool done = false, closed = false;
  // Holds an exception of an unknown type until the connection is back, so even such an exception
  // does not leave the program without its connection.
  std::exception_ptr unknown;
  {
    // The form stays disabled only for the service itself; the guard is released before the
    // reconnect below.
    const TDisabledDuringStep disabled(this);
    try {
      // Read while the connection is still open; without one (a database
      // missing or damaged, which a restore is there to bring back) the file
      // is the one the settings name.
      const bool connected = database_->Connected();
      const QString fileName = connected ? TIBDatabaseInfo(*database_).DbFileName()
                                         : TConnectionString::Parse(database_->DatabaseName()).Path();
      TIBServices services;
      // The service manager of the server the connection goes to, at its host and port.
      services.SetServerOf(database_->DatabaseName());
      services.SetUserName(database_->UserName());
      services.SetPassword(database_->Password());
      // Each output line of the server's service is put into the log and into output_ as it
      // arrives.
      services.SetLineHandler([this](const QString& line) { AppendLine(line); });
      // On a server that cannot stream, nothing is closed and done stays false, so no reconnect
      // happens and the caller sees a failure.
      if (!services.CanStream()) {
        RedMessageDlg(QStringLiteral("Databázový server nevie poslať zálohu do tohto počítača ani ju z neho prevziať "
                                     "(vyžaduje sa Firebird 3 alebo novší). Činnosť nebola začatá; zálohu urobte "
                                     "priamo na serveri alebo server aktualizujte."),
                      TMsgDlgType::Error, mbOK, 0, mrOk);
      } else {
        // The connection is closed only after the capability check, so a refused task leaves the
        // user connected.
        if (connected) database_->Close();
        closed = connected;
        service(services, fileName);
        done = true;
        // A database restored where the program had none is opened now.
        if (task == TServiceTask::Restore) closed = true;
      }
    } catch (const ERestoreFailed& failure) {
      // A database left shut waits for the next start, which finishes the
      // restore; the program does not connect to it meanwhile.
      if (failure.State() == ERestoreFailed::TState::LeftShut || failure.State() == ERestoreFailed::TState::Lost)
        closed = false;
      // Text for the failure's state, then the unsettled note if any, then the list of safety
      // backups when the database is on a server.
      QString text = RestoreFailureText(failure);
      if (!failure.Unsettled().isEmpty()) text += QStringLiteral("\n\n") + UnsettledRestoreText(failure.Unsettled());
      RedMessageDlg(text + SafetyBackupsOf(database_->DatabaseName()), TMsgDlgType::Error, mbOK, 0, mrOk);
    } catch (const std::exception& error) {
      // Any other standard exception is worded according to the task that was running.
      RedMessageDlg(ServiceFailureText(task, error), TMsgDlgType::Error, mbOK, 0, mrOk);
    } catch (...) {
      // Kept here and rethrown after the reconnect below.
      unknown = std::current_exception();
    }
  }
  // The connection comes back whatever happened; a failure to open it is a
  // database error like any other, shown to the user, never one that escapes
  // with the program left without its connection unnoticed.
  try {
    if (closed) Reconnect();
  } catch (const std::exception& error) {
    done = false;
    // A reopen failure turns the result into false; when the handler does not deal with it
    // (returns 0) it is rethrown, unless an unknown exception from the service is already waiting
    // to be rethrown.
    if (HandleDatabaseError(error) == 0 && !unknown) unknown = std::current_exception();
  }
  if (unknown) std::rethrow_exception(unknown);
  return done;
}

// Maps each restore failure state to its message; Untouched and HeldByOthers end at the generic
// restore failure text below, built from the failure's cause.
QString TfrmZalohovanie::RestoreFailureText(const ERestoreFailed& failure) const {
  switch (failure.State()) {
  case ERestoreFailed::TState::Untouched:
    break;
  case ERestoreFailed::TState::NotProgramsDatabase:
    // The backup file was read but held no database this program accepts.
    return NotProgramsDatabaseText(failure.Cause());
  case ERestoreFailed::TState::OtherUser:
    return QStringLiteral("Obnovenie databázy bolo zastavené, lebo sa k databáze medzitým pripojil iný užívateľ. "
                          "Databáza zostala taká, aká bola pred obnovením, aj s jeho zmenami. Požiadajte ostatných "
                          "užívateľov o ukončenie programu a obnovenie zopakujte.") +
           ServiceFailureDetail(failure.Cause());
  case ERestoreFailed::TState::BroughtBack:
    // The database replacement failed on the server and the database was put back from the safety
    // backup taken just before.
    return ServiceFailureText(TServiceTask::Restore, failure.Cause(),
                              QStringLiteral("Obnovenie databázy zlyhalo pri jej nahrádzaní na serveri. Databáza "
                                             "programu bola vrátená do stavu pred obnovením z bezpečnostnej zálohy, "
                                             "ktorú program urobil tesne pred ním."));
  case ERestoreFailed::TState::LeftShut:
    return QStringLiteral("Obnovenie databázy sa zastavilo a databázový server prestal odpovedať skôr, ako program "
                          "databázu znova sprístupnil. Databáza zostala taká, aká bola pred obnovením, ale je zatiaľ "
                          "uzavretá pre všetkých užívateľov. Ukončite program a spustite ho znova, keď bude server "
                          "dostupný: pri spustení databázu sprístupní.") +
           ServiceFailureDetail(failure.Cause());
  case ERestoreFailed::TState::Lost:
    return QStringLiteral("Obnovenie databázy zlyhalo pri jej nahrádzaní na serveri a server neodpovedal dosť dlho "
                          "na to, aby ju program vrátil do pôvodného stavu. Databáza je neúplná a zostáva uzavretá; "
                          "nepracujte s ňou na žiadnom počítači. Bezpečnostná záloha databázy pred obnovením je v "
                          "súbore %1. Ukončite program a spustite ho znova, keď bude server dostupný: pri spustení "
                          "vráti databázu z tejto zálohy.")
               .arg(QDir::toNativeSeparators(failure.SafetyBackup())) +
           ServiceFailureDetail(failure.Cause());
  case ERestoreFailed::TState::HeldByOthers:
    // Only the start finishing an interrupted restore meets it.
    break;
  }
  return ServiceFailureText(TServiceTask::Restore, failure.Cause());
}

// Recovers the verdict by rethrowing the stored cause: any cause other than
// EProgramDatabaseRefused leaves a default-constructed verdict. A Newer fit advises a newer
// program version; every other fit suggests a backup of another program.
QString TfrmZalohovanie::NotProgramsDatabaseText(const std::exception_ptr& cause) const {
  TProgramDatabase judged;
  try {
    std::rethrow_exception(cause);
  } catch (const EProgramDatabaseRefused& refusal) {
    judged = refusal.Judged();
  } catch (...) {
  }
  const QString advice =
      judged.Fit == TProgramDatabase::TFit::Newer
          ? QStringLiteral("Obnoviť z nej databázu môže len novšia verzia programu; tento program obnoví zálohu "
                           "svojej verzie alebo staršej.")
          : QStringLiteral("Je to zrejme záloha iného programu; vyberte zálohu databázy tohto programu.");
  // %1 is the file name as typed, %2 the verdict's reason, %3 the advice chosen above.
  return QStringLiteral("Zo súboru %1 nemožno obnoviť databázu programu: databáza v ňom %2. %3 Databáza programu "
                        "zostala taká, aká bola pred obnovením, a program s ňou pracuje ďalej.")
      .arg(eSubor->text(), judged.Why(), advice);
}

// Compares canonical paths, so links and relative parts do not hide the match; canonicalFilePath
// is empty for a file that does not exist, so a new backup name never matches.
bool TfrmZalohovanie::IsTheProgramsDatabase(const QString& backupFile) const {
  const TConnectionString connection = TConnectionString::Parse(database_->DatabaseName());
  if (connection.Remote()) return false; // on the server, never a file of this computer
  const QString database = QFileInfo(connection.Path()).canonicalFilePath();
  // An empty canonical database path counts as no match, so a database file that cannot be
  // resolved refuses nothing.
  return !database.isEmpty() && QFileInfo(backupFile).canonicalFilePath() == database;
}

// Returns true when the name was refused and the message shown, false when the backup may go on.
bool TfrmZalohovanie::RefuseProgramsOwnName() {
  if (IsTheProgramsDatabase(FullBackupFileName())) {
    // A backup written there would replace the database it is made of.
    RedMessageDlg(QStringLiteral("Do súboru %1 nemožno zálohovať: je to databáza programu. Zvoľte iný názov súboru.")
                      .arg(QDir::toNativeSeparators(FullBackupFileName())),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
    return true;
  }
  // Names that TDatabaseRestore uses for its own work files, and names ending with the
  // unfinished-backup suffix in any letter case, are refused too.
  if (!TDatabaseRestore::IsWorkFileName(eSubor->text()) &&
      !eSubor->text().endsWith(UnfinishedBackupSuffix, Qt::CaseInsensitive))
    return false;
  RedMessageDlg(QStringLiteral("Do súboru %1 nemožno zálohovať: tak program pomenúva svoje vlastné súbory v priečinku "
                               "záloh (bezpečnostné zálohy pred obnovením, nedokončené zálohy, záznamy o obnovení), "
                               "ktoré sám nahrádza a odstraňuje. Zvoľte iný názov súboru.")
                    .arg(eSubor->text()),
                TMsgDlgType::Error, mbOK, 0, mrOk);
  return true;
}

// True when the backup may write to the file: no regular file is there yet, or the user agreed to
// replace it. A drive that does not answer is reported and gives false.
bool TfrmZalohovanie::MayReplaceBackup(const QString& backupFile) {
  TExistingFile existing;
  if (!ExistingFileOf(backupFile, existing)) {
    RedMessageDlg(QStringLiteral("Zálohovanie do súboru %1 sa teraz nedá vykonať: %2.")
                      .arg(QDir::toNativeSeparators(backupFile), DriveSilenceReason()),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
    return false;
  }
  // A folder of the name is left to the backup, which names it as it fails.
  if (!existing.Regular) return true;
  // The default button is No, so a stray Enter keeps the old backup.
  return RedMessageDlg(QStringLiteral("Súbor %1 z %2 už existuje. Chcete ho nahradiť?")
                           .arg(QDir::toNativeSeparators(backupFile),
                                existing.Written.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
                       TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo) == mrYes;
}

// The checks run in order and stop at the first one that fails, so the drive is asked only for a
// valid, permitted name, and the folder is offered for creation only on a drive that answered.
void TfrmZalohovanie::btnZalohujClick() {
  // What an earlier run said is not taken for this one's.
  mPriebeh->clear();
  if (eSubor->ValidationFailed() || RefuseProgramsOwnName() ||
      !DriveAnswers(FullBackupFileName(),
                    QStringLiteral("Zálohovanie do súboru %1 sa teraz nedá vykonať").arg(FullBackupFileName())) ||
      !EnsureBackupFolder())
    return;
  const QString backupFile = FullBackupFileName();
  // The last good backup is the user's: replaced only when he says so.
  if (!MayReplaceBackup(backupFile)) return;
  // Drops a leftover of the now-chosen name before the service writes a new one under the same
  // name.
  RemoveUnfinishedBackup();
  const bool done = RunService(TServiceTask::Backup, [&](TIBServices& services, const QString& database) {
    AppendLine(QStringLiteral("Zálohovanie databázy %1 do súboru %2").arg(database, backupFile));
    // Starting at -1 makes the first callback always write a line. Example: 300000 bytes written
    // is logged as 292 kB; at 900000, both 900000 and 300000 divided by 1048576 give 0, so nothing
    // is logged; at 1100000 the quotient is 1, so a line is written.
    qint64 shown = -1;
    const qint64 size = WriteBackupFile(services, database, backupFile, [&](qint64 written) {
      // The first part, then each further megabyte.
      if (shown >= 0 && written / kProgressStep == shown / kProgressStep) return;
      shown = written;
      AppendLine(QStringLiteral("Prijatých %1 kB zálohy").arg(written / 1024));
    });
    // The size reported is the one WriteBackupFile returns once the file is written.
    AppendLine(QStringLiteral("Záloha je zapísaná (%1 bajtov).").arg(size));
  });
  // Failures have already been told inside RunService, so only success is announced here.
  if (done) MessageDlg(QStringLiteral("Zálohovanie úspešne dokončené."), TMsgDlgType::Information, mbOK);
}

// Empty for a database on this computer; otherwise the server database's safety backups in the
// backups folder, with a blank line in front when there are any.
QString TfrmZalohovanie::SafetyBackupsOf(const QString& database, bool restoreFinished) const {
  if (!TIBDatabase::IsRemoteName(database)) return {};
  const QString text = SafetyBackupsText(TDatabaseRestore::SafetyBackups(database, eAdresar->text()), restoreFinished);
  return text.isEmpty() ? text : QStringLiteral("\n\n") + text;
}

// True only when a restore may start. A connected program must see every attachment and find none
// besides its own; each refusal is shown to the user before false is returned.
bool TfrmZalohovanie::NobodyElseAttached() {
  // Without this program's connection (a database it could not open), the
  // restore's own steps refuse other attachments.
  if (!database_->Connected()) return true;
  TOtherAttachments others;
  try {
    // Throws when the server is gone; that is reported as a failed restore that never started.
    others = database_->OtherAttachments();
  } catch (const std::exception& error) {
    // The server gone before anything started.
    RedMessageDlg(ServiceFailureText(TServiceTask::Restore, error), TMsgDlgType::Error, mbOK, 0, mrOk);
    return false;
  }
  if (!others.AllSeen) {
    RedMessageDlg(QStringLiteral("Prihlasovacie meno %1 nevidí pripojenia ostatných užívateľov, preto nemožno overiť, "
                                 "že s databázou nikto iný nepracuje. Obnovenie databázy musí vykonať správca "
                                 "databázy (SYSDBA alebo vlastník databázy).")
                      .arg(database_->LoginUserName()),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
    return false;
  }
  // Seen counts the other attachments, so any one besides the program's own stops the restore.
  if (others.Seen > 0) {
    RedMessageDlg(QStringLiteral("Obnovenie databázy nie je možné, kým sú k nej pripojení ďalší užívatelia (%1). "
                                 "Požiadajte ich o ukončenie programu.")
                      .arg(others.Seen),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
    return false;
  }
  return true;
}

// Checks run from the cheapest to the one that needs the server, and each failure returns before
// the database is touched.
void TfrmZalohovanie::btnObnovClick() {
  mPriebeh->clear();
  const QString backupFile = FullBackupFileName();
  if (!DriveAnswers(backupFile, QStringLiteral("Obnovenie zo súboru %1 sa teraz nedá vykonať").arg(backupFile))) return;
  if (backupFile.endsWith(UnfinishedBackupSuffix)) {
    RedMessageDlg(
        QStringLiteral("Súbor %1 je nedokončená záloha, obnoviť z neho databázu nie je možné.").arg(eSubor->text()),
        TMsgDlgType::Error, mbOK, 0, mrOk);
    return;
  }
  // A blank name or anything other than a regular file (a missing file, a folder) counts as no
  // backup file found.
  if (eSubor->text().trimmed().isEmpty() || !QFileInfo(backupFile).isFile()) {
    RedMessageDlg(QStringLiteral("Nie je možné vykonať obnovenie databázy, lebo záložný súbor nebol nájdený."),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
    return;
  }
  if (!NobodyElseAttached()) return;
  // On a server the database before the restore is kept in a safety backup.
  const QString connection = database_->DatabaseName();
  // The note about a safety backup, and the list of those already kept, are added only for a
  // database on a server.
  const QString safety = TIBDatabase::IsRemoteName(connection)
                             ? QStringLiteral("\n\nPred nahradením program uloží databázu do bezpečnostnej zálohy v "
                                              "priečinku záloh; doterajšie bezpečnostné zálohy zostanú, kým sa "
                                              "obnovenie nedokončí.") +
                                   SafetyBackupsOf(connection)
                             : QString();
  // Default button No: replacing the whole database needs an explicit Yes.
  if (RedMessageDlg(QStringLiteral("Obnovenie nahradí celú databázu programu údajmi zo záložného súboru %1. "
                                   "Údaje zapísané po vytvorení zálohy sa stratia.%2\n\nMám databázu obnoviť?")
                        .arg(eSubor->text(), safety),
                    TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo) != mrYes)
    return;
  // Filled inside the service so that after RunService it can decide between the success message
  // and the error one.
  QString unsettled;
  const bool done = RunService(TServiceTask::Restore, [&](TIBServices& services, const QString& database) {
    QFile backup(backupFile);
    // An unreadable backup file is raised as an Untouched restore failure, so RestoreFailureText
    // words it as a generic restore failure carrying the file's error.
    if (!backup.open(QIODevice::ReadOnly))
      throw ERestoreFailed(
          ERestoreFailed::TState::Untouched,
          std::make_exception_ptr(EServiceFileError(
              QStringLiteral("Súbor %1 sa nepodarilo otvoriť: %2").arg(backupFile, backup.errorString()))));
    // Gets the connection name, the file path that RunService determined, the credentials, and the
    // backups folder as the place for its work files.
    TDatabaseRestore restore(services, database_->DatabaseName(), database, database_->UserName(),
                             database_->Password(), eAdresar->text());
    // The dialog's own wait for bringing the database back; the program's start uses the shorter
    // kStartWaitMs.
    restore.BringBackWaitMs = BringBackWaitMs;
    restore.Run(backup);
    unsettled = restore.Unsettled();
  });
  // Every failure has already been told by RunService.
  if (!done) return;
  // Finished, but not settled: told as an error, never as a plain success.
  if (!unsettled.isEmpty())
    RedMessageDlg(
        QStringLiteral("Obnovenie databázy sa dokončilo: databáza je obnovená zo zálohy a je prístupná.\n\n") +
            UnsettledRestoreText(unsettled) + SafetyBackupsOf(connection, true),
        TMsgDlgType::Error, mbOK, 0, mrOk);
  else
    MessageDlg(QStringLiteral("Obnovenie databázy úspešne dokončené.") + SafetyBackupsOf(connection),
               TMsgDlgType::Information, mbOK);
}

// The key handling ends the dialog with mrCancel as its cancel action.
bool TfrmZalohovanie::FormKeyDown(QKeyEvent* event) {
  return SaveCancelKeyDown(event, [this] { SetModalResult(mrCancel); });
}

// One line per safety backup, labelled by its suffix; empty when there are none. Example: after a
// finished restore, with one file of each suffix present, the SafetySuffix one is described as the
// database before the previous finished restore and the NewSafetySuffix one as before the latest
// one.
QString SafetyBackupsText(const QStringList& backups, bool restoreFinished) {
  if (backups.isEmpty()) return {};
  // The finished restore's safety backup kept the name it was written under.
  const bool finishedOneUnnamed = restoreFinished && std::any_of(backups.begin(), backups.end(), [](const QString& b) {
                                    return b.endsWith(TDatabaseRestore::NewSafetySuffix);
                                  });
  QStringList lines;
  for (const QString& backup : backups) {
    const QString state =
        backup.endsWith(TDatabaseRestore::SafetySuffix)
            ? (finishedOneUnnamed ? QStringLiteral("databáza pred predchádzajúcim dokončeným obnovením")
                                  : QStringLiteral("databáza pred posledným dokončeným obnovením"))
        : backup.endsWith(TDatabaseRestore::NewSafetySuffix)
            ? (finishedOneUnnamed ? QStringLiteral("databáza pred posledným obnovením, ktoré sa dokončilo")
                                  : QStringLiteral("databáza pred obnovením, ktoré sa nedokončilo"))
            : QStringLiteral("databáza pred jedným zo skorších obnovení");
    // Each line reads as the native path, then the state and the file's modification time in
    // dd.MM.yyyy HH:mm form, in parentheses.
    lines << QStringLiteral("%1 (%2, uložená %3)")
                 .arg(QDir::toNativeSeparators(backup), state,
                      QFileInfo(backup).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
  }
  return QStringLiteral("Bezpečnostné zálohy databázy na tomto počítači:\n") + lines.join(QLatin1Char('\n'));
}

// Appends the reason why the restore's note could not be closed to a fixed explanation of how the
// next start settles it.
QString UnsettledRestoreText(const QString& unsettled) {
  return QStringLiteral("Záznam o obnovení v priečinku záloh sa však nepodarilo uzavrieť: %1. Priečinok nie je "
                        "zapisovateľný alebo nie je dostupný. Povoľte zápis doň (alebo ho znova sprístupnite) a "
                        "spustite program znova: pri spustení záznam uzavrie a databázu nechá tak, ako je.")
      .arg(unsettled);
}

namespace {

// Opening shared by most of the texts below, which append their own cause and outcome to it.
const QString lastTimeUnfinished = QStringLiteral("Obnovenie databázy sa minule nedokončilo");
const QString noteUnreadable = QStringLiteral(" a záznam o ňom sa nedal prečítať celý");

// What the start tells after it finished an interrupted restore: what
// happened, and in which state the database is.
QString FinishedRestoreText(const TDatabaseRestore& restore, TDatabaseRestore::TFinished finished, bool remote) {
  // An unreadable note makes the Reopened text, and in two other cases an added clause, say that
  // the record could not be read completely.
  const bool unreadable = restore.NoteUnreadable();
  switch (finished) {
  case TDatabaseRestore::TFinished::Nothing:
    // Nothing to tell: ends up as the empty string returned after the switch.
    break;
  case TDatabaseRestore::TFinished::NothingDone:
    // Told only when its note is still left (Unsettled).
    return QStringLiteral("Obnovenie databázy z minulého spustenia sa zastavilo skôr, ako sa databázy dotklo: "
                          "databáza je taká, aká bola pred ním, a je prístupná.");
  case TDatabaseRestore::TFinished::Reopened:
    // Stopped before the replacement began; with a readable note the text says so directly.
    if (!unreadable)
      return lastTimeUnfinished + QStringLiteral(" (program alebo server bol prerušený) skôr, ako sa začalo "
                                                 "nahrádzanie databázy. Databáza zostala taká, aká bola pred ním, a je "
                                                 "opäť prístupná.");
    // With an unreadable note, a database on a server and a local file get different explanations
    // for why the database was not yet touched.
    return lastTimeUnfinished + noteUnreadable +
           (remote ? QStringLiteral(". Bezpečnostná záloha databázy pred jej nahradením ešte nevznikla, ")
                   : QStringLiteral(". Obnovená kópia databázu ešte nenahradila, ")) +
           QStringLiteral("obnovenie sa teda zastavilo skôr, ako sa databázy dotklo: databáza zostala taká, aká bola "
                          "pred ním, a je opäť prístupná.");
  case TDatabaseRestore::TFinished::BroughtBack:
    // From the safety backup of that restore, not the one of SafetyBackup's name.
    return lastTimeUnfinished +
           (unreadable ? noteUnreadable + QStringLiteral(", preto nie je isté, či sa už začalo nahrádzanie databázy.")
                       : QStringLiteral(" pri jej nahrádzaní na serveri.")) +
           QStringLiteral(" Databáza bola vrátená do stavu pred obnovením z bezpečnostnej zálohy, ktorú program urobil "
                          "tesne pred jej nahrádzaním.");
  case TDatabaseRestore::TFinished::Restored:
    // The note outlived a completed restore; the database is kept as it is.
    return QStringLiteral("Obnovenie databázy sa minule dokončilo, záznam o ňom však zostal v priečinku záloh "
                          "(program bol prerušený skôr, ako ho odstránil, alebo ho nebolo možné odstrániť). Databáza "
                          "je obnovená zo zálohy a je prístupná; nič sa nevracia.");
  case TDatabaseRestore::TFinished::RestoredOrUntouched:
    // The outcome is uncertain; the text tells that the database is whole either way and asks the
    // user to check its latest writes.
    if (remote)
      return QStringLiteral("Obnovenie databázy z minulého spustenia sa skončilo pri nahrádzaní databázy na serveri, "
                            "záznam o ňom však zostal v priečinku záloh") +
             (unreadable ? noteUnreadable : QString()) +
             QStringLiteral(". Databáza je celá a prístupná a program ju necháva tak, ako je: server ju sprístupní "
                            "až úplnú, je teda buď obnovená zo zálohy, alebo – ak nahradenie zlyhalo – vrátená do "
                            "stavu pred obnovením, ako to program vtedy oznámil. Skontrolujte, či sú v nej posledné "
                            "zápisy; bezpečnostné zálohy zostávajú.");
    return lastTimeUnfinished + noteUnreadable +
           QStringLiteral(". Súbor databázy sa obnovenou kópiou nahrádza naraz, preto je databáza celá a prístupná: je "
                          "buď taká, aká bola pred obnovením, alebo už obnovená zo zálohy. Skontrolujte, či sú v nej "
                          "posledné zápisy; ak chcete databázu zo zálohy, obnovenie zopakujte.");
  }
  // Reached for Nothing, which has nothing to tell.
  return {};
}

// Why the start could not finish an interrupted restore, and what to do.
QString UnfinishedRestoreText(const ERestoreFailed& failure) {
  // The database is shut and held by another attachment, so it is not put back from the safety
  // backup now.
  if (failure.State() == ERestoreFailed::TState::HeldByOthers) {
    const QString held =
        QStringLiteral(" pri nahrádzaní databázy na serveri: databáza je neúplná a zostáva uzavretá. Program ju "
                       "teraz nevráti z bezpečnostnej zálohy %1, ")
            .arg(QDir::toNativeSeparators(failure.SafetyBackup()));
    const QString later = QStringLiteral(" a spustite program znova: pri spustení vráti databázu z tejto zálohy. "
                                         "Program zatiaľ pracuje bez databázy.");
    // When the other attachments are known, they are named; otherwise the shut database's single
    // administrator attachment is described instead.
    if (!failure.Others().isEmpty())
      return lastTimeUnfinished + held +
             QStringLiteral("lebo sú k nej pripojení: %1. Ich prípadné zmeny by sa vrátením stratili. Požiadajte ich, "
                            "aby sa od databázy odpojili,")
                 .arg(failure.Others().join(QStringLiteral(", "))) +
             later;
    // A shut database admits one administrator's attachment; while it lasts,
    // nobody else can attach to see whose it is.
    return lastTimeUnfinished + held +
           QStringLiteral("lebo server ju drží pre iné pripojenie: k uzavretej databáze sa smie pripojiť len jeden "
                          "správca databázy (užívateľ SYSDBA alebo vlastník databázy), napríklad nástrojom isql alebo "
                          "iným databázovým programom, a kým je pripojený, program nezistí, odkiaľ (chvíľu ju tak "
                          "drží aj obnovenie prerušeného programu, kým ho server neukončí). Zmeny, ktoré by v "
                          "databáze urobil, by sa vrátením stratili. Požiadajte správcu databázového servera, aby "
                          "sa od databázy odpojil,") +
           later + ServiceFailureDetail(failure.Cause());
  }
  // Shut and incomplete: the text names the safety backup from which the next start puts the
  // database back.
  if (failure.State() == ERestoreFailed::TState::Lost)
    return lastTimeUnfinished +
           QStringLiteral(" a program teraz nemôže vrátiť databázu do stavu pred ním. Databáza zostáva uzavretá; "
                          "nepracujte s ňou na žiadnom počítači, program pracuje bez nej. Bezpečnostná záloha databázy "
                          "pred obnovením je v súbore %1. Spustite program znova, keď bude databázový server "
                          "dostupný: pri spustení vráti databázu z tejto zálohy. Ak sa to nepodarí ani potom, "
                          "požiadajte správcu servera, aby databázu obnovil zo súboru %1.")
               .arg(QDir::toNativeSeparators(failure.SafetyBackup())) +
           ServiceFailureDetail(failure.Cause());
  // Any other state: the server did not answer, so nothing could be found out or finished.
  return lastTimeUnfinished +
         QStringLiteral(" a databázový server teraz neodpovedá, preto program nemôže zistiť stav databázy ani "
                        "obnovenie dokončiť. Program pracuje bez databázy. Spustite ho znova, keď bude server "
                        "dostupný.") +
         ServiceFailureDetail(failure.Cause());
}

} // namespace

// True when no restore was interrupted or it was finished now, with any message already shown;
// false after the reason why it could not be finished was shown.
bool FinishInterruptedRestore(const QString& database, const QString& userName, const QString& password,
                              const QString& workFolder) {
  // No interrupted restore in the work folder: nothing happens and no message is shown.
  if (!TDatabaseRestore::Interrupted(database, workFolder)) return true;
  TIBServices services;
  services.SetServerOf(database);
  services.SetUserName(userName);
  services.SetPassword(password);
  // The database file path is taken from the connection string, as there is no open connection to
  // ask.
  TDatabaseRestore restore(services, database, TConnectionString::Parse(database).Path(), userName, password,
                           workFolder);
  // A short wait, so that an absent server does not hold up the start for long.
  restore.BringBackWaitMs = kStartWaitMs;
  const bool remote = TIBDatabase::IsRemoteName(database);
  // The safety-backup list is built only for a database on a server, with a blank line in front
  // when there is any text.
  const auto safetyBackups = [&](bool restoreFinished = false) {
    const QString text =
        remote ? SafetyBackupsText(TDatabaseRestore::SafetyBackups(database, workFolder), restoreFinished) : QString();
    return text.isEmpty() ? text : QStringLiteral("\n\n") + text;
  };
  try {
    const TDatabaseRestore::TFinished finished = restore.FinishInterrupted();
    const QString told = FinishedRestoreText(restore, finished, remote);
    // An unsettled note is always shown as an error, together with what was finished; the Restored
    // case passes restoreFinished so the safety backups get their labels for a finished restore.
    if (!restore.Unsettled().isEmpty())
      RedMessageDlg(told + QStringLiteral("\n\n") + UnsettledRestoreText(restore.Unsettled()) +
                        safetyBackups(finished == TDatabaseRestore::TFinished::Restored),
                    TMsgDlgType::Error, mbOK, 0, mrOk);
    else if (finished != TDatabaseRestore::TFinished::Nothing && finished != TDatabaseRestore::TFinished::NothingDone)
      MessageDlg(told + safetyBackups(), TMsgDlgType::Information, mbOK);
    return true;
  } catch (const ERestoreFailed& failure) {
    // Any other exception type leaves this function unhandled.
    RedMessageDlg(UnfinishedRestoreText(failure), TMsgDlgType::Error, mbOK, 0, mrOk);
  }
  return false;
}
