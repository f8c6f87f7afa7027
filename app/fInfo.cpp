/*
 * Builds and fills the information dialog about the computer, the program and the database
 * connection, and offers to create a desktop shortcut. The constructor lays out three groups of
 * caption-value rows through AddGroup and AddRow, plus a button row. Nothing is read until
 * FormShow calls FillLabels, which fills the groups in turn and then copies every label's text
 * into its tooltip. The database group is first reset to "?", then read from the server's info
 * block and, last, by a query in the form's own snapshot transaction. Database errors go to the
 * shared error handler.
 */
#include "app/fInfo.h"
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "db/IBDatabase.h"
#include "db/IBDatabaseInfo.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/AppData.h"
#include "forms/DatabaseErrorDialog.h"
#include "platform/MessageDialogs.h"
#include "platform/SysInfo.h"
#include "util/RtFileVersionInfo.h"
#include "util/RtShell.h"
#include <QtCore/QFileInfo>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// One "caption: value" row of a group; the value label gets the name.
QLabel* AddRow(QFormLayout* group, const char* caption, const char* name) {
  // The label is created without a parent; addRow places it, with its caption, under the group box
  // that owns the form layout.
  auto* value = new QLabel;
  value->setObjectName(QLatin1String(name));
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long value (the system, a folder) wraps onto a second line rather than being cut.
  value->setWordWrap(true);
  // The minimum width keeps wrapped values from squeezing the value column narrow.
  value->setMinimumWidth(420);
  // Captions are UTF-8 literals with Slovak letters, so they are decoded with fromUtf8.
  group->addRow(new QLabel(QString::fromUtf8(caption)), value);
  return value;
}

QFormLayout* AddGroup(QVBoxLayout* layout, QWidget* parent, const char* title) {
  // The box is parented to the dialog and owns the form layout, which is returned for AddRow to
  // fill.
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  auto* form = new QFormLayout(box);
  form->setLabelAlignment(Qt::AlignRight);
  layout->addWidget(box);
  return form;
}

} // namespace

QString TfrmInfo::ProductShortName() { return QStringLiteral("Vimek"); }
QString TfrmInfo::ProductLongName() { return QStringLiteral("evidencia miestnej organizácie rybárskeho zväzu"); }
QString TfrmInfo::ProductTitle() { return ProductShortName() + QStringLiteral(" - ") + ProductLongName(); }
// The window title text: the short name, the long name and a closing part, joined by " - ".
QString TfrmInfo::ApplicationTitleText() { return ProductTitle() + QStringLiteral(" - Tarnavo"); }

// The shortcut starts the running program's file in that file's own folder; the link file is the
// name plus ".lnk", and success means the shell call returned kShellOk.
bool CreateDesktopShortcut(const QString& description, const QString& name) {
  TShellLink link;
  link.Target = ProgramFilePath();
  link.WorkingDirectory = QFileInfo(ProgramFilePath()).absolutePath();
  link.Description = description;
  return CreateShellLinkInFolder(link, 0, name + QStringLiteral(".lnk")) == kShellOk;
}

QString DatabaseSizeText(qint64 bytes) {
  // The exact byte count, followed in parentheses by the RoundedMegabytes value of the same count.
  return QStringLiteral("%1 B (%2 MB)").arg(bytes).arg(RoundedMegabytes(bytes));
}

// With no database given, the dialog reports on MainDatabase; the snapshot transaction, the query
// and the placement object are children of the form and live as long as it.
TfrmInfo::TfrmInfo(QWidget* owner, TIBDatabase* database)
    : TForm(owner), database_(database ? database : MainDatabase()) {
  setObjectName(QStringLiteral("frmInfo"));
  SetCaption(QStringLiteral("Informácie o systéme..."));
  SetKeyPreview(true);
  ibt1 = new TIBTransaction(database_, TIBTransactionKind::Snapshot, this);
  ib1 = new TIBQuery(this);
  ib1->SetDatabase(database_);
  ib1->SetTransaction(ibt1);
  fp = new TUxFormPlacement(this);
  // Only the window position is kept, stored in the registry.
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);

  // Groups appear top to bottom in call order, with the button row last.
  auto* layout = new QVBoxLayout(this);
  QFormLayout* pc = AddGroup(layout, this, "Informácie o počítači: ");
  lWindows = AddRow(pc, "Operačný systém:", "lWindows");
  lProcesor = AddRow(pc, "Procesor:", "lProcesor");
  lDisplay = AddRow(pc, "Rozlíšenie:", "lDisplay");
  lRAM = AddRow(pc, "Veľkosť RAM:", "lRAM");
  lPageFile = AddRow(pc, "Stránková pamäť:", "lPageFile");
  lNetwordName = AddRow(pc, "Názov PC v sieti:", "lNetwordName");
  lTempDir = AddRow(pc, "Adresár doč. súb.:", "lTempDir");
  QFormLayout* program = AddGroup(layout, this, " Informácie o programe: ");
  lProgramVersion = AddRow(program, "Verzia programu:", "lProgramVersion");
  lApp = AddRow(program, "Názov programu:", "lApp");
  lFileSize = AddRow(program, "Veľkosť súboru:", "lFileSize");
  lProgramDir = AddRow(program, "Adresár programu:", "lProgramDir");
  QFormLayout* db = AddGroup(layout, this, " Informácie o pripojení k databáze: ");
  lServerName = AddRow(db, "Názov servera:", "lServerName");
  lDatabaseName = AddRow(db, "Databáza:", "lDatabaseName");
  lODS = AddRow(db, "Verzia ODS:", "lODS");
  lServerVersion = AddRow(db, "Verzia servera:", "lServerVersion");
  lUsersCount = AddRow(db, "Počet pripojení:", "lUsersCount");
  lPageSize = AddRow(db, "Veľkosť stránky:", "lPageSize");
  lDatabaseSize = AddRow(db, "Veľkosť databázy:", "lDatabaseSize");
  lForcedWrites = AddRow(db, "Režim databázy:", "lForcedWrites");
  lSweep = AddRow(db, "Sweep interval:", "lSweep");
  lReserve = AddRow(db, "Rezervácia:", "lReserve");
  lCurrentMemory = AddRow(db, "Využitie pamäťe:", "lCurrentMemory");
  lRDBFormat = AddRow(db, "Max(RDB$FORMAT):", "lRDBFormat");

  btnDesktopIcon = new TQPLBtn(QStringLiteral("Vytvor ikonu programu na ploche"), this);
  btnDesktopIcon->setObjectName(QStringLiteral("btnDesktopIcon"));
  btnDesktopIcon->setFocusPolicy(Qt::ClickFocus);
  // The caption is painted bold: size the button for it.
  QFont bold = btnDesktopIcon->font();
  bold.setBold(true);
  btnDesktopIcon->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(btnDesktopIcon->text()) + 24);
  btnOk = new TQPLBtn(QStringLiteral("&OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnDesktopIcon);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  layout->addLayout(buttons);
  connect(btnOk, &QPushButton::clicked, this, &TfrmInfo::btnOkClick);
  connect(btnDesktopIcon, &QPushButton::clicked, this, &TfrmInfo::btnDesktopIconClick);
}

void TfrmInfo::FormShow() {
  // The labels are filled each time FormShow runs rather than in the constructor, so the values
  // are those of the moment of showing.
  FillLabels();
  btnOk->setFocus();
}

void TfrmInfo::FillLabels() {
  FillComputer();
  FillProgram();
  FillDatabase();
  // This runs after all three groups, so every label, captions and "?" placeholders included, gets
  // its full text as a tooltip.
  for (QLabel* label : findChildren<QLabel*>())
    label->setToolTip(label->text());
}

void TfrmInfo::FillComputer() {
  const TOperatingSystem os = RunningOperatingSystem();
  // The build number is printed in base 16: a build of 7601 shows as "1db1".
  lWindows->setText(QStringLiteral("%1 %2, Version: %3.%4, Build: %5, \"%6\"")
                        .arg(os.Name, os.Kind)
                        .arg(os.Major)
                        .arg(os.Minor)
                        .arg(os.Build, 0, 16)
                        .arg(os.Service));
  TCpuInfo cpu;
  GetCpuInfo(cpu);
  // The MMX mark follows the speed directly, and the FDIV note is added only when FdivOk is false;
  // with neither, the text ends in "MHz ".
  lProcesor->setText(
      QStringLiteral("%1, %2, %3 MHz %4%5")
          .arg(cpu.Manufacturer, cpu.Name)
          .arg(cpu.NormalisedMHz)
          .arg(cpu.Mmx ? QStringLiteral("MMX") : QString(), cpu.FdivOk ? QString() : QStringLiteral(" [FDIV Bug]")));
  // Without a primary screen, the resolution label stays empty.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    lDisplay->setText(QStringLiteral("%1x%2 bodov, %3 bitov na bod")
                          .arg(screen->size().width())
                          .arg(screen->size().height())
                          .arg(screen->depth()));
  lRAM->setText(QStringLiteral("%1 MB").arg(RoundedMegabytes(TotalPhysicalMemory())));
  lPageFile->setText(QStringLiteral("%1 MB").arg(RoundedMegabytes(UsedPageFileBytes())));
  lNetwordName->setText(LocalComputerName());
  lTempDir->setText(TempFolderPath());
}

void TfrmInfo::FillProgram() {
  const QString program = ProgramFilePath();
  // The version is followed by DatumCas in the default locale, where "MMMM" writes the month's
  // full name.
  lProgramVersion->setText(FileVersionText(program) + QStringLiteral(" (") +
                           QLocale().toString(DatumCas, QStringLiteral("d. MMMM yyyy - hh:mm:ss")) + QLatin1Char(')'));
  lApp->setText(ProductTitle());
  lFileSize->setText(QStringLiteral("%1 B").arg(QFileInfo(program).size()));
  lProgramDir->setText(QFileInfo(program).absolutePath());
}

QList<QLabel*> TfrmInfo::DatabaseValueLabels() const {
  // All twelve value labels of the database group, in display order; FillDatabase resets exactly
  // these.
  return {lServerName,   lDatabaseName, lODS,   lServerVersion, lUsersCount,    lPageSize,
          lDatabaseSize, lForcedWrites, lSweep, lReserve,       lCurrentMemory, lRDBFormat};
}

void TfrmInfo::FillDatabase() {
  // A value that is not read shows "?".
  for (QLabel* label : DatabaseValueLabels())
    label->setText(QStringLiteral("?"));
  // Without a connected database, only the database-name row says so, in red; the other values
  // stay "?" and no query runs.
  if (!database_ || !database_->Connected()) {
    lDatabaseName->setText(QStringLiteral("systém nie je prihlásený k databáze"));
    lDatabaseName->setStyleSheet(QStringLiteral("color: red"));
    return;
  }
  // A refusal or a lost connection is told in the program's words, never
  // as a fault of the program, and ends the reading.
  try {
    // The values are set one by one, so an error part-way leaves the later labels at "?".
    const TIBDatabaseInfo info(*database_);
    lServerName->setText(info.DbSiteName());
    lDatabaseName->setText(info.DbFileName());
    lODS->setText(QStringLiteral("%1.%2").arg(info.OdsVersion()).arg(info.OdsMinorVersion()));
    lServerVersion->setText(info.Version());
    // The connection count is the number of user names the server lists.
    lUsersCount->setText(QString::number(info.UserNames().size()));
    lPageSize->setText(QStringLiteral("%1 B").arg(info.PageSize()));
    lDatabaseSize->setText(DatabaseSizeText(info.DatabaseSize()));
    lForcedWrites->setText(info.ForcedWrites() ? QStringLiteral("synchrónny (zakázané cachované čítanie a zápis)")
                                               : QStringLiteral("asynchrónny (povolené cachované čítanie a zápis)"));
    lSweep->setText(QStringLiteral("%1 transakcií").arg(info.SweepInterval()));
    // NoReserve true shows "Nie" (no), otherwise "Áno" (yes).
    lReserve->setText(info.NoReserve() ? QStringLiteral("Nie") : QStringLiteral("Áno"));
    lCurrentMemory->setText(QStringLiteral("%1 B").arg(info.CurrentMemory()));
  } catch (const std::exception& error) {
    // A zero from the handler means it did not report the error, so it is raised again; a reported
    // error ends the filling before the format query.
    if (HandleDatabaseError(error) == 0) throw;
    return;
  }
  // The highest table format is read last, by the form's query in its snapshot transaction, with
  // HandleDatabaseError passed for errors.
  RunUnitOfWork(
      *ibt1,
      [this] {
        // Closing first lets the query open again when the dialog is shown again.
        ib1->Close();
        lRDBFormat->setText(QString::number(AppData::HighestTableFormat(*ib1)));
      },
      HandleDatabaseError);
}

void TfrmInfo::btnOkClick() { SetModalResult(mrOk); }

void TfrmInfo::btnDesktopIconClick() {
  // A shortcut of the same name may be the user's own, changed or of another
  // copy of the program: it is replaced only when he says so.
  const QString existing = ShellLinkPathInFolder(0, ProductShortName() + QStringLiteral(".lnk"));
  // With no path found, or none on disk, no question is asked; the question defaults to No, and
  // any answer but Yes leaves the old shortcut in place.
  if (!existing.isEmpty() && QFileInfo::exists(existing) &&
      MessageDlg(QStringLiteral("Zástupca na ploche %1 už existuje. Chcete ho nahradiť?").arg(existing),
                 TMsgDlgType::Confirmation, mbYes | mbNo, mrNo) != mrYes)
    return;
  // The short product name serves as both description and file name, so the link made is the one
  // looked for above.
  if (CreateDesktopShortcut(ProductShortName(), ProductShortName()))
    MessageDlg(QStringLiteral("Zástupca na ploche bol úspešne vytvorený."), TMsgDlgType::Information, mbOK);
  else
    MessageDlg(QStringLiteral("Chyba pri vytváraní zástupcu na ploche."), TMsgDlgType::Error, mbOK);
}

bool TfrmInfo::FormKeyDown(QKeyEvent* event) {
  // Key handling is left to SaveCancelKeyDown, whose cancel action closes the dialog with
  // mrCancel; its answer is returned as the form's.
  return SaveCancelKeyDown(event, [this] { SetModalResult(mrCancel); });
}
