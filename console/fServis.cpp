/*
 * A service dialog for one database with five tabbed pages: maintenance tasks logged to lb1, an
 * SQL editor, server statistics, a database information listing, and settings with maintenance.
 * The constructor builds the pages and then runs FormCreate, which restores the saved page and SQL
 * command and picks the protocol from whether the database name is remote; FormDestroy saves the
 * page. The tasks run on ib1 inside ibt1 through Guarded units of work. Server-service actions
 * build a TIBServices through Services, report failures through RunGuarded, and, when they need
 * the database to themselves, run through RunWithConnectionClosed, which reconnects afterwards.
 * Switching page closes the console connection unless the SQL editor is shown, and refreshes the
 * shown page.
 */
#include "console/fServis.h"
#include "console/CatalogueQueries.h"
#include "console/ConsoleConnection.h"
#include "console/fServisParts.h"
#include "controls/DisabledDuringStep.h"
#include "controls/IBCheckBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBMemo.h"
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "controls/fWaitPlease.h"
#include "db/ConnectionString.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBDatabase.h"
#include "db/IBDatabaseInfo.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBServices.h"
#include "db/IBTransaction.h"
#include "db/ServerSql.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/AppData.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/Messages.h"
#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The key under which the form placement stores the active page; FormCreate reads it and
// FormDestroy writes it.
const QString pageIndexValue = QStringLiteral("pc1.ActivePageIndex");
const QString doneMessage = QStringLiteral("OK, funkcia úspešne vykonaná.");
const QString exclusiveGenerators = QStringLiteral(
    "Kontrolu hodnôt generátorov je možné vykonávať len exkluzívnom prístupe k databáze. Ukončite všetky "
    "ostatné programy a spustite kontrolu znova.");
const QString exclusivePurge =
    QStringLiteral("Vymazanie dočasných tabuliek je možné vykonávať len exkluzívnom prístupe k databáze. Ukončite "
                   "všetky ostatné programy a spustite kontrolu znova.");
// The Slovak short date and long time formats.
const QString shortDateFormat = QStringLiteral("d.M.yyyy");
const QString longTimeFormat = QStringLiteral("H:mm:ss");

// The order of these values matches the addTab order in CreatePages, so each value is a tab index
// for pc1Change and for the restored page.
enum TPage { pgTasks, pgSqlEditor, pgStatistics, pgInformation, pgSettings };

// A read-only, unwrapped log whose background takes the palette's button colour.
TIBMemo* OutputMemo(QWidget* parent, const QString& name) {
  auto* memo = new TIBMemo(parent);
  memo->setObjectName(name);
  memo->SetReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QPalette palette = memo->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  memo->setPalette(palette);
  return memo;
}

TQPLBtn* Button(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new TQPLBtn(caption, parent);
  button->setObjectName(name);
  // Wide enough for its caption in the button's bold font.
  button->setMinimumWidth(qMax(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(caption) + 20));
  return button;
}

// Whole, non-negative numbers of up to 14 characters, zero allowed, right-aligned in a Courier
// font.
TIBCurrencyEdit* NumberEdit(QWidget* parent, const QString& name, const QString& hint) {
  auto* edit = new TIBCurrencyEdit(parent);
  edit->setObjectName(name);
  edit->SetDecimals(0);
  edit->SetMaxLength(14);
  edit->SetAllowZero(true);
  edit->SetAllowNegative(false);
  edit->setAlignment(Qt::AlignRight);
  QFont font(QStringLiteral("Courier"));
  font.setPixelSize(13);
  edit->setFont(font);
  edit->setToolTip(hint);
  return edit;
}

} // namespace

// Local connection is checked at first; FormCreate then sets it from the database name.
TProtocolGroup::TProtocolGroup(QWidget* parent) : QGroupBox(QStringLiteral(" Používaný sieťový protokol: "), parent) {
  rbLocal = new QRadioButton(QStringLiteral("Local connection"), this);
  rbTcp = new QRadioButton(QStringLiteral("TCP/IP connection"), this);
  rbLocal->setChecked(true);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(rbLocal);
  layout->addWidget(rbTcp);
}

bool TProtocolGroup::LocalConnection() const { return rbLocal->isChecked(); }

// Checking one radio button unchecks the other, because Qt radio buttons with the same parent are
// auto-exclusive.
void TProtocolGroup::SetLocalConnection(bool local) { (local ? rbLocal : rbTcp)->setChecked(true); }

TfrmServis::TfrmServis(QWidget* owner, TIBDatabase* database)
    : TForm(owner), database_(database ? database : MainDatabase()) {
  setObjectName(QStringLiteral("frmServis"));
  SetCaption(QStringLiteral("Servisné činnosti programu"));
  SetKeyPreview(true);
  fp = new TUxFormPlacement(this);
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);
  // The form's single query, run inside a snapshot no-wait transaction on the same database;
  // Guarded wraps each piece of work on ibt1.
  ibt1 = new TIBTransaction(database_, TIBTransactionKind::SnapshotNoWait, this);
  ib1 = new TIBQuery(this);
  ib1->SetDatabase(database_);
  ib1->SetTransaction(ibt1);
  // ConnectionReady and RunWithConnectionClosed reopen the connection through this function.
  Reconnect = [this] { ReopenConnection(*database_); };
  consoleConnection_ = std::make_unique<TConsoleConnection>(*database_);
  // The pages must exist before FormCreate, which clears their memos and reads pc1.
  CreatePages();
  // The settings page's five groups need this much with Qt's controls.
  resize(480, 600);
  FormCreate();
}

TfrmServis::~TfrmServis() { FormDestroy(); }

void TfrmServis::CreatePages() {
  pc1 = new QTabWidget(this);
  pc1->setObjectName(QStringLiteral("pc1"));
  pc1->setFocusPolicy(Qt::NoFocus);
  // Qt's tabs take one line; the ones beyond the window's width are reached
  // by the tab bar's arrows or Ctrl+Tab.
  pc1->tabBar()->setExpanding(false);
  pc1->setUsesScrollButtons(true);
  // The tabs are added in TPage order, so a page's TPage value is its tab index.
  ts1 = CreateTasksPage();
  ts2 = CreateSqlConsolePage();
  ts3 = CreateStatisticsPage();
  ts4 = new QWidget;
  ts4->setObjectName(QStringLiteral("ts4"));
  e41 = OutputMemo(ts4, QStringLiteral("e41"));
  (new QVBoxLayout(ts4))->addWidget(e41);
  ts5 = CreateSettingsPage();
  pc1->addTab(ts1, QStringLiteral("Činnosti"));
  pc1->addTab(ts2, QStringLiteral("SQL editor"));
  pc1->addTab(ts3, QStringLiteral("Štatistické informácie"));
  pc1->addTab(ts4, QStringLiteral("Informácie o databáze"));
  pc1->addTab(ts5, QStringLiteral("Nastavenia a údržba databázy"));
  (new QVBoxLayout(this))->addWidget(pc1);
}

QWidget* TfrmServis::CreateTasksPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ts1"));
  lb1 = OutputMemo(page, QStringLiteral("lb1"));
  auto* group = new QGroupBox(QStringLiteral(" Nastavenia servisných činností: "), page);
  e1 = CheckBox(group, QStringLiteral("e1"), QStringLiteral("Kontrola hodnôt generátov:"));
  e2 = CheckBox(group, QStringLiteral("e2"), QStringLiteral("Prepočítanie selektivity indexov:"));
  e3 = CheckBox(group, QStringLiteral("e3"), QStringLiteral("Vypísanie počtu záznamov v tabuľkách:"));
  e4 = CheckBox(group, QStringLiteral("e4"), QStringLiteral("Vymazanie dočasných tabuliek:"));
  btnGo = Button(group, QStringLiteral("btnGo"), QStringLiteral("Vykonaj"));
  auto* groupLayout = new QVBoxLayout(group);
  for (TIBCheckBox* box : {e1, e2, e3, e4})
    groupLayout->addWidget(box);
  groupLayout->addWidget(btnGo, 0, Qt::AlignRight);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(lb1, 1);
  layout->addWidget(group);
  // Each action button is connected where its page is built, to the handler of the same name.
  connect(btnGo, &QPushButton::clicked, this, &TfrmServis::btnGoClick);
  return page;
}

QWidget* TfrmServis::CreateStatisticsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ts3"));
  e31 = OutputMemo(page, QStringLiteral("e31"));
  rgProtokol = new TProtocolGroup(page);
  rgProtokol->setObjectName(QStringLiteral("rgProtokol"));
  btnStatistika = Button(page, QStringLiteral("btnStatistika"), QStringLiteral("Vypísanie štatistických informácií"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(e31, 1);
  layout->addWidget(rgProtokol);
  layout->addWidget(btnStatistika, 0, Qt::AlignRight);
  connect(btnStatistika, &QPushButton::clicked, this, &TfrmServis::btnStatistikaClick);
  return page;
}

QWidget* TfrmServis::CreateSettingsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ts5"));
  rgProtokol2 = new TProtocolGroup(page);
  rgProtokol2->setObjectName(QStringLiteral("rgProtokol2"));

  // Both radio buttons have writeMode as their parent, so they exclude each other; pc1Change
  // checks the one that matches the database's forced-writes setting.
  auto* writeMode = new QGroupBox(QStringLiteral(" Režim zápisu do databázy: "), page);
  rbWriteAsync = new QRadioButton(QStringLiteral("Asynchrónny režim zápisu"), writeMode);
  rbWriteAsync->setObjectName(QStringLiteral("rbWriteAsync"));
  rbWriteAsync->setChecked(true);
  rbWriteSync = new QRadioButton(QStringLiteral("Synchrónny režim zápisu"), writeMode);
  rbWriteSync->setObjectName(QStringLiteral("rbWriteSync"));
  btnWriteMode = Button(writeMode, QStringLiteral("btnWriteMode"), QStringLiteral("Nastav"));
  auto* writeLayout = new QGridLayout(writeMode);
  writeLayout->addWidget(rbWriteAsync, 0, 0);
  writeLayout->addWidget(rbWriteSync, 1, 0);
  writeLayout->addWidget(btnWriteMode, 0, 1, 2, 1, Qt::AlignVCenter);
  writeLayout->setColumnStretch(0, 1);

  // A group of one number edit with its label and its button.
  auto numberGroup = [page](const QString& caption, const QString& label, TIBCurrencyEdit* edit, TQPLBtn* button) {
    auto* group = new QGroupBox(caption, page);
    edit->setParent(group);
    button->setParent(group);
    auto* layout = new QHBoxLayout(group);
    auto* name = new QLabel(label, group);
    name->setBuddy(edit); // the field's name in its refusals
    layout->addWidget(name);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return group;
  };
  eSweepInterval = NumberEdit(
      page, QStringLiteral("eSweepInterval"),
      QStringLiteral("Čistenie nepotrebných riadkov sa vykonáva priebežne pre dotazovaný riadkov, ale úplné vyčistenie "
                     "databázy sa vykonáva len po funkcii SWEEP, ktorá sa automaticky spúšta po intervale transakcií, "
                     "ktorá sa nastaví pre databázu. Pokiaľ nastavíte SWEEP interval na nulu, funkcia sa automaticky "
                     "nespustí."));
  btnSweepInterval = Button(page, QStringLiteral("btnSweepInterval"), QStringLiteral("Nastav"));
  eBuffers = NumberEdit(page, QStringLiteral("eBuffers"),
                        QStringLiteral("Počet stránok databázy, ktoré si server ukladá do svojej vyrovnávacej pamäte. "
                                       "Pri architektúry SuperServer je východzia hodnota 2048 a pri Classic je 75 "
                                       "stránok na databázu/server"));
  QPLBtn2 = Button(page, QStringLiteral("QPLBtn2"), QStringLiteral("Nastav"));
  QGroupBox* sweep = numberGroup(QStringLiteral(" Interval čistenia (sweep) databázy: "), QStringLiteral("Interval:"),
                                 eSweepInterval, btnSweepInterval);
  QGroupBox* buffers = numberGroup(QStringLiteral(" Veľkosť vyrovnávacej pamäte: "), QStringLiteral("Počet stránok:"),
                                   eBuffers, QPLBtn2);

  auto* maintenance = new QGroupBox(QStringLiteral(" Údržba databázy: "), page);
  e51 = CheckBox(maintenance, QStringLiteral("e51"), QStringLiteral("Ignoruj chyby kontrolných súčtov:"));
  e52 = CheckBox(maintenance, QStringLiteral("e52"), QStringLiteral("Odstráň všetky nedostupné tieňové databázy:"));
  e53 = CheckBox(maintenance, QStringLiteral("e53"), QStringLiteral("Priprav poškodenú databázu na zálohovanie:"));
  e54 = CheckBox(maintenance, QStringLiteral("e54"), QStringLiteral("Vykonaj čistenie (sweep) databázy:"));
  e55 = CheckBox(maintenance, QStringLiteral("e55"), QStringLiteral("Oprav databázu:"));
  btnValidate = Button(maintenance, QStringLiteral("btnValidate"), QStringLiteral("Vykonaj údržbu databázy"));
  auto* maintenanceLayout = new QVBoxLayout(maintenance);
  for (TIBCheckBox* box : {e51, e52, e53, e54, e55})
    maintenanceLayout->addWidget(box);
  maintenanceLayout->addWidget(btnValidate, 0, Qt::AlignRight);

  auto* layout = new QVBoxLayout(page);
  // An explicit initializer_list is needed because the list mixes TProtocolGroup* and QGroupBox*,
  // whose common type a braced list cannot deduce.
  for (QWidget* group : std::initializer_list<QWidget*>{rgProtokol2, writeMode, sweep, buffers, maintenance})
    layout->addWidget(group);
  layout->addStretch();
  connect(btnWriteMode, &QPushButton::clicked, this, &TfrmServis::btnWriteModeClick);
  connect(btnSweepInterval, &QPushButton::clicked, this, &TfrmServis::btnSweepIntervalClick);
  connect(QPLBtn2, &QPushButton::clicked, this, &TfrmServis::QPLBtn2Click);
  connect(btnValidate, &QPushButton::clicked, this, &TfrmServis::btnValidateClick);
  return page;
}

void TfrmServis::FormCreate() {
  lb1->clear();
  e31->clear();
  e41->clear();
  // A saved index outside the tabs falls back to the tasks page. pc1Change is called directly and
  // connected only afterwards, so the restored page is refreshed once.
  const int page = fp->ReadInteger(pageIndexValue, pgTasks);
  pc1->setCurrentIndex(page >= 0 && page < pc1->count() ? page : pgTasks);
  pc1Change();
  connect(pc1, &QTabWidget::currentChanged, this, &TfrmServis::pc1Change);
  RestoreSqlCommand();
  // The services go where the connection goes: a server at the host and
  // port of the connection string, or the engine of this process.
  const bool local = !TIBDatabase::IsRemoteName(database_->DatabaseName());
  rgProtokol->SetLocalConnection(local);
  rgProtokol2->SetLocalConnection(local);
  // The window cannot shrink below the size it has after construction.
  setMinimumSize(size());
}

void TfrmServis::FormDestroy() {
  fp->WriteInteger(pageIndexValue, pc1->currentIndex());
  KeepSqlCommandAtDestruction();
}

void TfrmServis::FormCloseQuery(bool& canClose) {
  if (statementRunning_) {
    // The window closes once the statement has stopped and rolled back.
    canClose = false;
    StopStatementToClose();
    return;
  }
  // Closing is allowed only when no task run is under way (btnGo stays disabled during a run) and
  // SqlCommandKeptToClose agrees.
  canClose = btnGo->isEnabled() && SqlCommandKeptToClose();
}

bool TfrmServis::FormKeyDown(QKeyEvent* event) {
  // Only Escape, alone or from the keypad, closes the form with Cancel; returning false leaves the
  // key to normal handling.
  if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  SetModalResult(mrCancel);
  return true;
}

// ---------------------------------------------------------------- maintenance tasks

void TfrmServis::AddText(const QString& text) {
  lb1->appendPlainText(text);
  // The newest line stays in view.
  lb1->moveCursor(QTextCursor::End);
  lb1->ensureCursorVisible();
  // Processing events lets the log repaint and the window react during long tasks, which is why
  // btnGoClick disables the other actions while it runs.
  QApplication::processEvents();
}

void TfrmServis::BeginTask(const QString& title) {
  // A blank line separates each task's output from the previous output.
  if (!lb1->document()->isEmpty()) AddText(QString());
  AddText(title);
}

void TfrmServis::SetOtherActionsEnabled(bool on) {
  // The SQL editor page, the statistics button and the settings page; btnGo is disabled separately
  // by the caller.
  for (QWidget* widget : std::initializer_list<QWidget*>{ts2, btnStatistika, ts5})
    widget->setEnabled(on);
}

QString TfrmServis::UnseenOthersText() const {
  return QStringLiteral("Prihlasovacie meno %1 nevidí pripojenia ostatných užívateľov, preto nemožno overiť, že s "
                        "databázou nikto iný nepracuje. Túto činnosť musí vykonať správca databázy (SYSDBA alebo "
                        "vlastník databázy).")
      .arg(database_->LoginUserName());
}

bool TfrmServis::ConnectionReady() {
  // When the connection is down, it is reopened. If reopening fails and HandleDatabaseError
  // returns 0, the error's trimmed message is shown here; either way the caller gets false.
  if (database_->Connected()) return true;
  try {
    Reconnect();
    return true;
  } catch (const EIBError& unconnected) {
    if (HandleDatabaseError(unconnected) == 0) MessageDlg(unconnected.Message().trimmed(), TMsgDlgType::Error, mbOK);
    return false;
  }
}

bool TfrmServis::Guarded(const std::function<void()>& work) {
  // Runs `work` as a unit of work on ibt1 with HandleDatabaseError as the error handler, and
  // converts its result to bool.
  return bool(RunUnitOfWork(*ibt1, work, HandleDatabaseError));
}

// The task runs only when the database has no other attachment. Otherwise a warning is shown:
// `warning` when all others were seen, else the text about attachments the login cannot see. A
// refusal returns true so the caller goes on; only the task's own false stops btnGoClick.
bool TfrmServis::RunExclusiveTask(bool (TfrmServis::*task)(), const QString& warning) {
  const TOtherAttachments others = database_->OtherAttachments();
  if (others.Alone()) return (this->*task)();
  GrayMessageDlg(others.AllSeen ? warning : UnseenOthersText(), TMsgDlgType::Warning, mbOK, 0, mrOk);
  return true;
}

void TfrmServis::btnGoClick() {
  if (!ConnectionReady()) return;
  btnGo->setEnabled(false);
  // The log repaints during the run; nothing else may use the form's query meanwhile.
  SetOtherActionsEnabled(false);
  // The guard re-enables everything on every exit, including the early return and exceptions.
  const auto enable = qScopeGuard([this] {
    SetOtherActionsEnabled(true);
    btnGo->setEnabled(true);
  });
  // A refused generator check ends the run: the tasks after it are not done.
  if (e1->isChecked() && !RunExclusiveTask(&TfrmServis::Kontrola_Generatorov, exclusiveGenerators)) return;
  // The results of these two tasks are not checked, so the run always goes on to the purge.
  if (e2->isChecked()) Set_Statistics();
  if (e3->isChecked()) Pocet_Zaznamov();
  if (e4->isChecked()) RunExclusiveTask(&TfrmServis::Vymazanie_Docasnych_Tabuliek, exclusivePurge);
}

bool TfrmServis::Kontrola_Generatorov() {
  BeginTask(QStringLiteral("Kontrola generátorov..."));
  QStringList generators;
  // Loading the names is its own unit of work; each generator is then set in its own unit, and the
  // first failure stops the check with false.
  if (!Guarded([&] { generators = KeyGeneratorNames(*ib1); })) return false;
  for (const QString& generator : generators) {
    // The table is the generator's name less its final "_ID"; a name with
    // "_ID" elsewhere names no table, and its statement fails.
    const QString table = generator.endsWith(QLatin1String("_ID")) ? generator.chopped(3) : QString();
    if (!Generator_Set(generator, table)) return false;
  }
  AddText(QStringLiteral("Kontrola generátorov úspešne dokončená"));
  return true;
}

bool TfrmServis::Generator_Set(const QString& generator, const QString& table) {
  AddText(QStringLiteral("Aktualizujem hodnotu generátora ") + generator + QLatin1Char('.'));
  // A generator without its table, or a table whose keys are no numbers, is
  // refused by the server: told in Slovak with its text, and the check stops.
  return Guarded([&] {
    // The highest key is read and the generator is set within the same unit of work.
    ib1->SetSQL(ServerSql::SetGenerator(generator, HighestKey(*ib1, table)));
    ib1->ExecSQL();
  });
}

void TfrmServis::Set_Statistics() {
  BeginTask(QStringLiteral("Prepočítanie indexu selektivity..."));
  QStringList indexes;
  // Every index, the system's and the user's.
  Guarded([&] { indexes = IndexNames(*ib1); });
  // All indexes are recomputed in one unit of work; an exception from one leaves the loop, and the
  // indexes after it are skipped. The closing line is added whatever the two units returned.
  Guarded([&] {
    for (const QString& index : indexes) {
      AddText(QStringLiteral("Nastavujem selectivitu indexu ") + index);
      RecomputeIndexStatistics(*ib1, index);
    }
  });
  AddText(QStringLiteral("Prepočet indexu selektivity úspešne dokončený."));
}

void TfrmServis::Pocet_Zaznamov() {
  BeginTask(QStringLiteral("Vypísanie počtu záznamov v tabuľkách..."));
  QStringList tables;
  Guarded([&] { tables = UserTableNames(*ib1); });
  Guarded([&] {
    for (const QString& table : tables) {
      // One count query per table, all inside a single unit of work.
      AddText(QStringLiteral("Tabuľka \"%1\" obsahuje %2 záznamov.").arg(table).arg(RowCount(*ib1, table)));
    }
  });
  AddText(QStringLiteral("Vypísanie počtu záznamov v tabuľkách úspešne dokončené."));
}

bool TfrmServis::Vymazanie_Docasnych_Tabuliek() {
  BeginTask(QStringLiteral("Vymazanie dočasných tabuliek..."));
  const bool purged = Guarded([&] {
    AddText(QStringLiteral("Vymazávam dočasnú tabuľku TEMP_SPRACUJ."));
    AppData::PurgeSelectionSets(*ib1);
  });
  // The closing line appears only when the purge unit succeeded, and the result goes back to
  // RunExclusiveTask.
  if (purged) AddText(QStringLiteral("Vymazanie dočasných tabuliek úspešne dokončené."));
  return purged;
}

// ---------------------------------------------------------------- pages

void TfrmServis::pc1Change() {
  // The result grid shows the rows of a select only while the console is
  // shown; they go when the page is left, and so does the console's
  // connection, which the tasks needing the database alone would find.
  ShowStatementRows(nullptr);
  // The console connection stays open only while the SQL editor page is current.
  if (pc1->currentIndex() != pgSqlEditor) consoleConnection_->Close();
  switch (pc1->currentIndex()) {
  case pgSqlEditor:
    e24Click();
    break;
  case pgInformation:
    // Every visit appends a new block; after the first, 69 dashes separate it from the one before.
    if (!e41->document()->isEmpty()) e41->appendPlainText(QString(69, QLatin1Char('-')));
    for (const QString& line : InformationBlock())
      e41->appendPlainText(line);
    break;
  case pgSettings: {
    // The settings are read from the database on every visit, so the controls show its current
    // values.
    const TIBDatabaseInfo info(*database_);
    (info.ForcedWrites() ? rbWriteSync : rbWriteAsync)->setChecked(true);
    eSweepInterval->SetValue(info.SweepInterval());
    eBuffers->SetValue(info.NumBuffers());
    break;
  }
  default:
    break;
  }
}

QStringList TfrmServis::InformationBlock() const {
  const TIBDatabaseInfo info(*database_);
  const QDateTime now = QDateTime::currentDateTime();
  // Takes qint64 so the int counters and the 64-bit database size format the same way.
  auto number = [](qint64 value) { return QString::number(value); };
  QStringList lines{
      QStringLiteral("Výpis stavových informácií z ") + now.toString(shortDateFormat) + QStringLiteral(" o ") +
          now.toString(longTimeFormat),
      QStringLiteral("   Server využíva ") + number(info.CurrentMemory()) + QStringLiteral(" B pamäte"),
      QStringLiteral("   MaxMemory ") + number(info.MaxMemory()) + QStringLiteral(" B"),
      QStringLiteral("   Názov databázového súboru: ") + info.DbFileName(),
      QStringLiteral("   Názov serveru: ") + info.DbSiteName(),
      QStringLiteral("   Verzia databázy: ") + number(info.BaseLevel()),
      QStringLiteral("   Dialect databázy: ") + number(info.DbSqlDialect()),
      QStringLiteral("   Allocation in pages: ") + number(info.Allocation()),
      QStringLiteral("   Forced writes: ") + number(info.ForcedWrites() ? 1 : 0),
      QStringLiteral("   Page Size: ") + number(info.PageSize()),
      QStringLiteral("   Number of memory buffers currently allocated: ") + number(info.NumBuffers()),
      // Page size times pages in 64 bits: files of 2 GB and more show their true size.
      QStringLiteral("   Veľkosť databázy: ") + number(info.DatabaseSize()) + QStringLiteral(" bytes"),
      QStringLiteral("   Reads: ") + number(info.Reads()),
      QStringLiteral("   Writes: ") + number(info.Writes()),
      QStringLiteral("   Sweep Interval: ") + number(info.SweepInterval()),
      QStringLiteral("   Verzia ODS: ") + number(info.OdsVersion()) + QLatin1Char('.') + number(info.OdsMinorVersion()),
      QStringLiteral("   Version: ") + info.Version(),
      info.ReadOnly() ? QStringLiteral("   ReadOnly: True") : QStringLiteral("   ReadOnly: False"),
      info.NoReserve() ? QStringLiteral("   NoReserve: 1 (no space is reserved)")
                       : QStringLiteral("   NoReserve: 0 (space is reserved)"),
      QString(),
  };
  const QStringList users = info.UserNames();
  lines << QStringLiteral("   Počet pripojených užívateľov: ") + number(users.size());
  // Users are numbered from 1 in the listing.
  for (int i = 0; i < users.size(); ++i)
    lines << QStringLiteral("   %1. pripojený užívateľ: %2").arg(i + 1).arg(users[i]);
  lines << QString() << QStringLiteral("   Database implementation: ") + number(info.Implementation())
        << QStringLiteral("   Database implementation class number: ") + number(info.ImplementationClass()) << QString()
        << QStringLiteral("   Number of writes to the memory buffer cache: ") + number(info.Marks())
        << QStringLiteral("   Number of reads from the memory buffer cache: ") + number(info.Fetches());
  return lines;
}

// ---------------------------------------------------------------- server services

QString TfrmServis::ServiceServer(bool localConnection, const QString& connectionName) {
  // For a local connection, the parsed connection string gives its server at "localhost";
  // otherwise it gives its own server part.
  const TConnectionString connection = TConnectionString::Parse(connectionName);
  return localConnection ? connection.ServerAt(QStringLiteral("localhost")) : connection.Server();
}

// The services use the connection's server choice, user and password. The database file name the
// server reports comes back through `database`, and every service call names the database by it.
TIBServices TfrmServis::Services(const TProtocolGroup* protocol, QString& database) const {
  const TIBDatabaseInfo info(*database_);
  database = info.DbFileName();
  TIBServices services;
  services.SetServerName(ServiceServer(protocol->LocalConnection(), database_->DatabaseName()));
  services.SetUserName(database_->UserName());
  services.SetPassword(database_->Password());
  return services;
}

bool TfrmServis::RunWithConnectionClosed(const std::function<void()>& service) {
  // The service runs only when every other attachment is visible and there are none; both refusals
  // show a red dialog and return false without closing anything.
  const TOtherAttachments others = database_->OtherAttachments();
  if (!others.AllSeen) {
    RedMessageDlg(UnseenOthersText(), TMsgDlgType::Error, mbOK, 0, mrOk);
    return false;
  }
  if (others.Seen > 0) {
    RedMessageDlg(QStringLiteral("Túto činnosť nie je možné vykonať, kým sú k databáze pripojení ďalší užívatelia "
                                 "(%1). Požiadajte ich o ukončenie programu.")
                      .arg(others.Seen),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
    return false;
  }
  database_->Close();
  // Any exception from the service is held so that Reconnect still runs before it is passed on.
  std::exception_ptr failure;
  try {
    service();
  } catch (...) {
    failure = std::current_exception();
  }
  // The connection comes back whatever the service did; when both fail, the
  // service's error is the one to report.
  try {
    Reconnect();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

const QString TfrmServis::NothingTickedMessage =
    QStringLiteral("Nie je zaškrtnutá žiadna činnosť údržby databázy. Zaškrtnite aspoň jednu z nich.");

// Catches std::exception only. The error is logged to the tasks page's log, even for actions
// started from other pages, and shown in a dialog through ServiceFailureText; the caller gets
// false.
bool TfrmServis::RunGuarded(TServiceTask task, const std::function<void()>& service) {
  try {
    service();
    return true;
  } catch (const std::exception& error) {
    AddText(QStringLiteral("Služba databázového servera skončila s chybou: ") +
            QString::fromUtf8(error.what()).trimmed());
    RedMessageDlg(ServiceFailureText(task, error), TMsgDlgType::Error, mbOK, 0, mrOk);
    return false;
  }
}

void TfrmServis::btnStatistikaClick() {
  // The statistics output replaces the previous output; lines appear as the service reports them
  // through the line handler.
  e31->clear();
  const TDisabledDuringStep disabled(this);
  btnStatistika->setEnabled(false);
  ShowWaitForm();
  // Guards are destroyed in reverse order: the wait cursor goes first, then this guard hides the
  // wait form and re-enables the button.
  const auto restore = qScopeGuard([this] {
    HideWaitForm();
    btnStatistika->setEnabled(true);
  });
  const TSqlWaitCursor cursor;
  RunGuarded(TServiceTask::Statistics, [this] {
    QString database;
    TIBServices services = Services(rgProtokol, database);
    services.SetLineHandler([this](const QString& line) { e31->appendPlainText(line); });
    services.Statistics(database, 0);
  });
}

// With `exclusive`, the change runs while the database connection is closed; every caller here
// passes false. `done` becomes true only when the change returned without an exception, and only
// then is the success message shown.
void TfrmServis::SetProperty(const std::function<void(TIBServices&, const QString&)>& change, bool exclusive) {
  const TDisabledDuringStep disabled(this);
  bool done = false;
  RunGuarded(TServiceTask::Properties, [&] {
    QString database;
    TIBServices services = Services(rgProtokol2, database);
    done =
        exclusive ? RunWithConnectionClosed([&] { change(services, database); }) : (change(services, database), true);
  });
  if (done) MessageDlg(doneMessage, TMsgDlgType::Information, mbOK);
}

void TfrmServis::btnWriteModeClick() {
  // Synchronous writes mean forced writes; they are chosen whenever the asynchronous button is not
  // checked.
  const bool synchronous = !rbWriteAsync->isChecked();
  SetProperty([&](TIBServices& services, const QString& database) { services.SetWriteMode(database, synchronous); },
              false);
}

void TfrmServis::btnSweepIntervalClick() {
  const int interval = int(eSweepInterval->Value());
  SetProperty([&](TIBServices& services, const QString& database) { services.SetSweepInterval(database, interval); },
              false);
}

void TfrmServis::QPLBtn2Click() {
  const int pages = int(eBuffers->Value());
  SetProperty([&](TIBServices& services, const QString& database) { services.SetPageBuffers(database, pages); }, false);
}

// Any line that is not blank counts as a finding, so an empty output, or one with only blanks,
// means a clean run.
bool TfrmServis::ValidationFoundErrors(const QStringList& output) {
  for (const QString& line : output)
    if (!line.trimmed().isEmpty()) return true;
  return false;
}

void TfrmServis::btnValidateClick() {
  // The server answers a request without options only with an English error.
  if (!e51->isChecked() && !e52->isChecked() && !e53->isChecked() && !e54->isChecked() && !e55->isChecked()) {
    GrayMessageDlg(NothingTickedMessage, TMsgDlgType::Warning, mbOK, 0, mrOk);
    return;
  }
  const TDisabledDuringStep disabled(this);
  btnValidate->setEnabled(false);
  ShowWaitForm();
  const auto restore = qScopeGuard([this] {
    HideWaitForm();
    btnValidate->setEnabled(true);
  });
  // Each ticked box adds its service option bit.
  int options = 0;
  if (e51->isChecked()) options |= voIgnoreChecksum;
  if (e52->isChecked()) options |= voKillShadows;
  if (e53->isChecked()) options |= voMendDB;
  if (e54->isChecked()) options |= voSweepDB;
  // Validation that repairs what it finds: without the check-only option.
  if (e55->isChecked()) options |= voValidateDB | voValidateFull;
  QStringList output;
  bool ran = false;
  // Sweeping alone is the sweep; anything else ticked makes it a validation.
  const TServiceTask task = options == voSweepDB ? TServiceTask::Sweep : TServiceTask::Validation;
  RunGuarded(task, [&] {
    QString database;
    TIBServices services = Services(rgProtokol2, database);
    // Every line the service reports is collected for the result dialog.
    services.SetLineHandler([&](const QString& line) { output << line; });
    // The server ends a validation that found damage with its summary as the
    // service's error; it is the result of the run, not a failure of it.
    ran = RunWithConnectionClosed([&] {
      try {
        services.Validate(database, options);
      } catch (const EIBInterBaseError& error) {
        // Any other error goes on through RunWithConnectionClosed, which reconnects and rethrows
        // it, to RunGuarded, which reports it.
        if (DatabaseErrorCause(error) != TDatabaseErrorCause::ValidationFound) throw;
        output << error.Message();
      }
    });
  });
  // A refused or failed run has already shown its dialog; the guard still hides the wait form and
  // re-enables the button.
  if (!ran) return;
  // The wait form is hidden before the result dialog appears; the guard calls HideWaitForm again
  // when the method exits.
  HideWaitForm();
  if (ValidationFoundErrors(output))
    RedMessageDlg(QStringLiteral("Údržba databázy zistila chyby:\n\n") + output.join(QLatin1Char('\n')).trimmed(),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
  else
    MessageDlg(doneMessage, TMsgDlgType::Information, mbOK);
}
