/*
 * The program's main window: a fixed-size frame with a header of clickable links, a panel for the
 * working year and tabbed pages of navigation buttons built from the navigation tables, each
 * opening a registered form or action. It also opens the database connection in two halves.
 * BeginConnect runs either from the constructor or from FormCreate; it reads the settings file and
 * the login and starts opening, storing any failure as an exception_ptr. FormCreate then rethrows
 * a settings failure, or calls FinishConnect, which rethrows a login failure into its own catch,
 * reports it and otherwise runs IBDAfterConnect. IBDAfterConnect checks the version and rights,
 * removes rows left by ended connections and reads the stored settings into ProgramSettings and
 * Organizacia.
 */
#include "app/fMain.h"
#include "app/MainNavigation.h"
#include "app/fInfo.h"
#include "app/fUpdate.h"
#include "app/fZalohovanie.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/QPLBtn.h"
#include "core/Exception.h"
#include "core/ui/ImageList.h"
#include "db/AttachmentNote.h"
#include "db/ConnectionDeadline.h"
#include "db/DatabaseErrorCause.h"
#include "db/DatabaseErrorMessage.h"
#include "db/DatabaseRestore.h"
#include "db/EngineLockFolder.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ProgramDatabase.h"
#include "db/UnitOfWork.h"
#include "forms/AbandonedRows.h"
#include "forms/AppContext.h"
#include "forms/AppData.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/FormRegistry.h"
#include "forms/Messages.h"
#include "forms/SettingsFile.h"
#include "forms/ToolImages.h"
#include "platform/ExceptionHandler.h"
#include "platform/MessageDialogs.h"
#include "platform/Shell.h"
#include "platform/base/ProgramResources.h"
#include "platform/base/ProgramVersion.h"
#include "util/RtStrUtils.h"
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>

// Set at the end of the constructor, once the pages exist; the destructor clears it only while it
// still points to that window.
TfrmMain* frmMain = nullptr;

namespace {

// The program is named alike here and in the information window
// (TfrmInfo::ProductTitle, the maker's notice line of the caption).
const QString kWebAddress = QStringLiteral("https://www.vimek.sk");
const QString kSupportAddress = QStringLiteral("podpora@vimek.sk");

// The window is a fixed 521 by 464 pixels; the header strip takes the top 60, and the tab widget
// fills the rest.
constexpr int kClientWidth = 521;
constexpr int kClientHeight = 464;
constexpr int kHeaderHeight = 60;
constexpr int kButtonWidth = 165;
constexpr int kButtonHeight = 41;
// Button positions: a column of 1 to 3 and a row of 1 to 7 from the navigation table pick entries
// column-1 and row-1. Steps of 168 and 44 leave a 3-pixel gap after each 165 by 41 button.
constexpr int kColumnLeft[] = {0, 168, 336};
constexpr int kRowTop[] = {4, 48, 92, 136, 180, 224, 268};

// A simple fish in the given colour, the picture of the main window's buttons.
QPixmap FishPicture(const QColor& color, int size) {
  // Drawn on a 32-unit grid scaled by s = size / 32; at size 32, s is 1. That gives a body ellipse
  // from (4,10) to (24,22), a tail triangle from (22,16) out to (30,9) and (30,23), and a
  // 2.5-pixel black eye at (8,14). The outline is the fill colour darkened by a factor of 1.6.
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color.darker(160), 1.5));
  painter.setBrush(color);
  const qreal s = size / 32.0;
  painter.drawEllipse(QRectF(4 * s, 10 * s, 20 * s, 12 * s));
  QPainterPath tail;
  tail.moveTo(22 * s, 16 * s);
  tail.lineTo(30 * s, 9 * s);
  tail.lineTo(30 * s, 23 * s);
  tail.closeSubpath();
  painter.drawPath(tail);
  painter.setBrush(Qt::black);
  painter.drawEllipse(QRectF(8 * s, 14 * s, 2.5 * s, 2.5 * s));
  return picture;
}

// A round "i", the information window's picture.
QPixmap InfoPicture(int size) {
  // The disc is inset 2 pixels on each side, and the letter's pixel size is two thirds of the
  // picture in integer arithmetic: 21 for size 32.
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1e, 0x5a, 0xc8));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
  painter.setPen(Qt::white);
  QFont font(QStringLiteral("Serif"));
  font.setBold(true);
  font.setPixelSize(size * 2 / 3);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("i"));
  return picture;
}

// QLabel has no click signal, so these labels only look like links; BuildHeader installs the
// window as their event filter, and eventFilter opens the target on a mouse release.
QLabel* HotLink(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

} // namespace

// The order matters. The database, the transaction and the query exist before BeginConnect, so a
// start in Connecting mode begins opening the connection while the rest of the window is still
// being built. The image lists are filled before BuildPages hands them to the buttons. The global
// registrations come last, once every widget exists.
TfrmMain::TfrmMain(QWidget* parent, TMainStart start) : TForm(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
  setPalette(background);
  SetKeyPreview(true);

  IBD = new TIBDatabase(this);
  // One snapshot transaction serves the shared query ibs and every RunUnitOfWork call below.
  IBDT = new TIBTransaction(IBD, TIBTransactionKind::Snapshot, this);
  ibs = new TIBQuery(this);
  ibs->SetDatabase(IBD);
  ibs->SetTransaction(IBDT);
  // Otherwise connectBegun_ stays false and FormCreate calls BeginConnect itself.
  if (start == TMainStart::Connecting) BeginConnect();
  il16 = new TImageList(16, 16, this);
  il32 = new TImageList(32, 32, this);
  ilFishes = new TImageList(32, 32, this);
  ilFishes->Add(FishPicture(QColor(0x3c, 0x8c, 0xd2), 32));
  AddStandardToolImages(*il16, *il32);
  il32->Replace(12, InfoPicture(32)); // the information picture of the tool bars and of this window

  BuildHeader();
  BuildYearPanel();
  BuildPages();
  frmMain = this;
  SetMainDatabase(IBD);
  SetMainConnectionChecks([this] { IBDAfterConnect(); });
  SetImageLists(il16, il32);
}

// Each global is reset only while it still holds this window's object, so destroying an older
// window leaves a newer window's registrations in place.
TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
  if (MainDatabase() == IBD) {
    SetMainDatabase(nullptr);
    SetMainConnectionChecks({});
  }
  if (ImageList16() == il16) SetImageLists(nullptr, nullptr);
}

// The panel is 300 by 56 pixels. The product line spans its width, with the web link on the left
// and the support address right-aligned below it.
void TfrmMain::BuildHeader() {
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setGeometry(2, 2, 300, kHeaderHeight - 4);
  UxHotLinkApplicationName =
      HotLink(TfrmInfo::ProductShortName() + QStringLiteral(" - verzia ") + ProgramVersion().Text(),
              QStringLiteral("UxHotLinkApplicationName"), panel);
  UxHotLinkApplicationName->setAlignment(Qt::AlignCenter);
  UxHotLinkApplicationName->setGeometry(4, 4, 292, 22);
  const QString linkStyle = QStringLiteral("color: blue;");
  UxHotLinkWeb = HotLink(kWebAddress, QStringLiteral("UxHotLinkWeb"), panel);
  UxHotLinkWeb->setStyleSheet(linkStyle);
  UxHotLinkWeb->setGeometry(6, 30, 150, 20);
  UxHotLinkeMail = HotLink(kSupportAddress, QStringLiteral("UxHotLinkeMail"), panel);
  UxHotLinkeMail->setStyleSheet(linkStyle);
  UxHotLinkeMail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  UxHotLinkeMail->setGeometry(150, 30, 144, 20);
  // Clicks reach eventFilter only through this filter.
  for (QLabel* label : {UxHotLinkApplicationName, UxHotLinkWeb, UxHotLinkeMail})
    label->installEventFilter(this);
}

// The panel spans x 306 to 519, a width of 521 - 308 = 213.
void TfrmMain::BuildYearPanel() {
  auto* pnlRok = new QFrame(this);
  pnlRok->setObjectName(QStringLiteral("pnlRok"));
  pnlRok->setFrameShape(QFrame::Panel);
  pnlRok->setFrameShadow(QFrame::Raised);
  pnlRok->setGeometry(306, 2, kClientWidth - 308, kHeaderHeight - 4);
  // The "&" makes Alt+R a mnemonic, and setBuddy below moves the focus to eRok when it is pressed.
  lblRok = new QLabel(QStringLiteral("Aktuálne spracovávaný &rok:"), pnlRok);
  lblRok->setObjectName(QStringLiteral("lblRok"));
  lblRok->setGeometry(6, 4, 200, 18);
  btnRokMinus = new QToolButton(pnlRok);
  btnRokMinus->setObjectName(QStringLiteral("btnRokMinus"));
  btnRokMinus->setText(QStringLiteral("-"));
  btnRokMinus->setGeometry(40, 26, 24, 24);
  eRok = new TIBCurrencyEdit(pnlRok);
  eRok->setObjectName(QStringLiteral("eRok"));
  eRok->setGeometry(68, 26, 64, 24);
  // A whole number of at most four characters that is required, not zero and not negative: the
  // edit's own checks refuse anything else.
  eRok->SetDecimals(0);
  eRok->SetMaxLength(4);
  eRok->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::Monospace);
  courier.setPixelSize(13);
  eRok->setFont(courier);
  eRok->SetColor(clYellow);
  eRok->SetRequired(true);
  eRok->SetAllowZero(false);
  eRok->SetAllowNegative(false);
  lblRok->setBuddy(eRok);
  btnRokPlus = new QToolButton(pnlRok);
  btnRokPlus->setObjectName(QStringLiteral("btnRokPlus"));
  btnRokPlus->setText(QStringLiteral("+"));
  btnRokPlus->setGeometry(136, 26, 24, 24);
  // textChanged fires on every keystroke and on each SetValue, so ProgramSettings.Rok follows the
  // edit's text at all times.
  connect(eRok, &QLineEdit::textChanged, this, &TfrmMain::eRokChange);
  connect(btnRokMinus, &QToolButton::clicked, this, &TfrmMain::btnRokMinusClick);
  connect(btnRokPlus, &QToolButton::clicked, this, &TfrmMain::btnRokPlusClick);
}

// NavigationPages must yield at least four pages, because the first four are kept as named fields.
// Each entry's page index selects its parent from the same list, in table order.
void TfrmMain::BuildPages() {
  pc1 = new QTabWidget(this);
  pc1->setObjectName(QStringLiteral("pc1"));
  pc1->setFocusPolicy(Qt::NoFocus);
  pc1->setGeometry(2, kHeaderHeight, kClientWidth - 4, kClientHeight - kHeaderHeight - 2);
  QList<QWidget*> pages;
  for (const TNavigationPage& page : NavigationPages()) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromUtf8(page.name));
    pc1->addTab(sheet, QString::fromUtf8(page.caption));
    pages.append(sheet);
  }
  tsEvidencie = pages[0];
  tsCiselniky = pages[1];
  tsPrehlady = pages[2];
  tsSluzby = pages[3];
  QWidget* previous = nullptr;
  for (const TNavigationEntry& entry : NavigationEntries()) {
    auto* button = new TQPLBtn(QString::fromUtf8(entry.caption), pages[entry.page]);
    button->setObjectName(QString::fromUtf8(entry.button));
    // For example, column 2, row 3 places the button at (168, 92) with size 165 by 41.
    button->setGeometry(kColumnLeft[entry.column - 1], kRowTop[entry.row - 1], kButtonWidth, kButtonHeight);
    // DateTime entries open the information window. They get the round "i" that the constructor
    // put at index 12 of il32; every other button gets the fish at index 0 of ilFishes.
    const bool information = entry.mode == TNavigationMode::DateTime;
    button->SetImages(information ? il32 : ilFishes);
    button->SetImageIndex(information ? 12 : 0);
    button->SetMargin(4);
    // The captions were laid out for an 8-point face; keep them inside the button.
    QFont font = button->font();
    font.setPixelSize(10);
    button->setFont(font);
    // A form that no library has registered yet keeps its button disabled.
    button->setEnabled(FormRegistry::IsRegistered(entry.target));
    // The click hands the table entry itself to OpenNavigationEntry, which reads its mode and
    // target at click time.
    connect(button, &QPushButton::clicked, this, [this, &entry] { OpenNavigationEntry(entry); });
    // The table lists each page's buttons in tab order.
    if (previous && previous->parentWidget() == button->parentWidget()) setTabOrder(previous, button);
    previous = button;
    // Button() finds buttons by this object name; an unknown name yields nullptr.
    buttons_.insert(button->objectName(), button);
  }
  pc1->setCurrentIndex(0);
}

QPushButton* TfrmMain::Button(const QString& name) const { return buttons_.value(name); }

// Every mode except DateTime hides the main window while the opened form runs. The scope guard
// shows it again however the call ends, including when RunGuarded lets an exception out. Action
// entries run the registered action. Other entries build a form from the registered factory, with
// the working year plus the fields that suit their mode, and show it modally. A missing action or
// factory does nothing.
void TfrmMain::OpenNavigationEntry(const TNavigationEntry& entry) {
  const TFormName target = entry.target;
  const bool hideMain = entry.mode != TNavigationMode::DateTime;
  if (hideMain) hide();
  const auto showAgain = qScopeGuard([this, hideMain] {
    if (hideMain) show();
  });
  RunGuarded([&] {
    if (entry.mode == TNavigationMode::Action) {
      if (const TFormAction action = FormRegistry::Action(target)) action();
      return;
    }
    const TFormFactory factory = FormRegistry::Factory(target);
    if (!factory) return;
    TFormArgs args;
    args.Rok = ProgramSettings.Rok;
    if (entry.mode == TNavigationMode::BookType) args.Typ = entry.first;
    if (entry.mode == TNavigationMode::DocumentRange) {
      args.TypOd = entry.first;
      args.TypDo = entry.last;
    }
    if (entry.mode == TNavigationMode::DateTime) args.DatumCas = QDateTime::currentDateTime();
    // The form is owned here and deleted once its modal run returns.
    const std::unique_ptr<TForm> form(factory(nullptr, args));
    if (form) form->ShowModal();
  });
}

// For example, text "2024" sets the year to 2024, "-5" clamps to 0, and a value of 70000 would
// clamp to 65535; a fraction such as 2024.7 is truncated to 2024.
void TfrmMain::eRokChange() {
  double value = 0;
  try {
    value = eRok->Value();
  } catch (const EConvertError&) {
    // An unfinished entry keeps the year at 0 until it is a number.
  }
  // A year below zero cannot be a working year; it stays 0 until the edit's
  // check refuses the entry.
  ProgramSettings.Rok = quint16(std::clamp(std::trunc(value), 0.0, 65535.0));
}

// The new value goes through the edit's text, so eRokChange updates ProgramSettings.Rok as well.
void TfrmMain::btnRokMinusClick() { eRok->SetValue(eRok->Value() - 1); }
void TfrmMain::btnRokPlusClick() { eRok->SetValue(eRok->Value() + 1); }

// Only the mouse release counts. The product line and the web label both open the web address, and
// the support label opens a mail link. Returning true stops the label from handling the release
// itself; every other event goes to the base class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == UxHotLinkApplicationName || watched == UxHotLinkWeb) {
      Shell::OpenUrl(kWebAddress);
      return true;
    }
    if (watched == UxHotLinkeMail) {
      Shell::OpenUrl(QStringLiteral("mailto:") + kSupportAddress);
      return true;
    }
  }
  return TForm::eventFilter(watched, event);
}

// This completes the start. If the settings file failed in BeginConnect, that error is rethrown
// here, after connectBegun_ is reset, and FinishConnect does not run. The year is set to the
// current calendar year before connecting; SetValue passes it through eRokChange, which stores the
// same number again.
void TfrmMain::FormCreate() {
  pc1->setCurrentIndex(0);
  SetCaption(TfrmInfo::ProductTitle());
  SetApplicationTitle(TfrmInfo::ApplicationTitleText());
  if (!connectBegun_) BeginConnect();
  // What the settings file raised goes on from here, as if read only now.
  if (const std::exception_ptr error = std::exchange(settingsError_, nullptr)) {
    connectBegun_ = false;
    std::rethrow_exception(error);
  }
  ProgramSettings.Rok = quint16(QDate::currentDate().year());
  eRok->SetValue(ProgramSettings.Rok);
  FinishConnect();
  // Defaults that could not be written are reported after the connection messages, and not at all
  // when the start is already ending.
  if (!TerminationRequested()) ReportUnwrittenDefaults();
}

// An unreadable file only turns ShiftForClose off here. IBDLogin checks the same file again and
// fails, and that failure becomes the connection failure message. A missing key is written back as
// "0" and read as false.
void TfrmMain::ReadShiftForClose() {
  TSettingsFile file(IniSettings.IniFileName);
  // A file that is not a settings file is left as it is; the login reports it.
  try {
    file.CheckReadable();
  } catch (const EIniFileError&) {
    IniSettings.ShiftForClose = false;
    return;
  }
  if (file.ReadString(QStringLiteral("ShiftForClose")).isEmpty()) {
    WriteDefault(file, QStringLiteral("ShiftForClose"), QStringLiteral("0"));
    IniSettings.ShiftForClose = false;
  } else {
    IniSettings.ShiftForClose = file.ReadBool(QStringLiteral("ShiftForClose"));
  }
}

// There are two separate catch blocks. The first takes any failure of locating or reading the
// settings file, keeps it for FormCreate and skips the login. The second keeps only std::exception
// failures of the login for FinishConnect. An open connection is closed first, so each start logs
// in with the settings just read.
void TfrmMain::BeginConnect() {
  connectBegun_ = true;
  try {
    IniSettings.IniFileName = SettingsFilePath();
    ReadShiftForClose();
  } catch (...) {
    settingsError_ = std::current_exception();
    return;
  }
  try {
    if (IBD->Connected()) IBD->Close();
    IBDLogin();
    // The window shows, at worst without its database, even while the
    // server answers nothing.
    IBD->SetConnectTimeout(std::chrono::ceil<std::chrono::seconds>(serverWait_));
    // After an interrupted restore no opening is started; FinishConnect finishes the restore and
    // opens the database instead.
    restoreInterrupted_ = TDatabaseRestore::Interrupted(IniSettings.Database, IniSettings.Backups);
    if (!restoreInterrupted_) opening_.Start(*IBD);
  } catch (const std::exception&) {
    loginError_ = std::current_exception();
  }
}

// The stored login error is rethrown inside the try, so it gets the same close and message as a
// failure of opening. A restore that FinishInterruptedRestore does not complete returns without a
// message and without IBDAfterConnect. restoreInterrupted_ and loginError_ are both cleared on the
// way, so a later start begins from scratch.
void TfrmMain::FinishConnect() {
  connectBegun_ = false;
  try {
    if (const std::exception_ptr error = std::exchange(loginError_, nullptr)) std::rethrow_exception(error);
    if (std::exchange(restoreInterrupted_, false)) {
      if (!FinishInterruptedRestore(IniSettings.Database, IniSettings.User_Name, IniSettings.Password,
                                    IniSettings.Backups))
        return;
      IBD->Open();
    } else {
      opening_.Finish();
    }
    RefuseUnlessOnlineWithinWait();
  } catch (const std::exception& error) {
    // The window opens all the same, without a connection: the information
    // window says so, and each database action later fails with its own message.
    if (IBD->Connected()) IBD->Close();
    MessageDlg(ConnectionFailureText(IniSettings.Database, error,
                                     TDatabaseRestore::SafetyBackups(IniSettings.Database, IniSettings.Backups)),
               TMsgDlgType::Error, mbOK, mrOk);
    return;
  }
  RunGuarded([this] { IBDAfterConnect(); });
}

// The monitoring tables answer only once every attachment of the database
// can: one whose statement the server compiles holds them as long, minutes
// for a statement of many terms, and no workstation could start meanwhile.
bool TfrmMain::ReadMonitoringWithinWait(const std::function<void()>& read) {
  // The deadline guards the read. Disarm is called twice. When the read threw and the first Disarm
  // is false, the error is rethrown unchanged. When the second Disarm is false, the read counts as
  // answered. When it is true, the connection is closed, with close errors ignored, and opened
  // again. The result is then false if the read failed and true if it finished anyway.
  TConnectionDeadline deadline(*IBD, serverWait_);
  bool answered = true;
  try {
    read();
  } catch (const EIBInterBaseError&) {
    if (!deadline.Disarm()) throw;
    answered = false;
  }
  if (!deadline.Disarm()) return true;
  try {
    IBD->Close();
  } catch (const EIBError&) {
    // The ended connection cannot be detached properly; the server drops it.
  }
  IBD->Open();
  return answered;
}

// The wait is shown in seconds with Slovak decimals and three significant digits: a count of 2500
// is divided by 1000 and appears as "2,5". After the warning the start goes on as if the database
// were online.
void TfrmMain::RefuseUnlessOnlineWithinWait() {
  if (ReadMonitoringWithinWait([this] { RefuseUnlessOnline(*IBD); })) return;
  MessageDlg(QStringLiteral("Stav databázy sa nepodarilo zistiť: databázový server do %1 s neodpovedal, či nie je "
                            "uzavretá pre údržbu alebo obnovenie zo zálohy. Jeho prehľad pripojení (tabuľky "
                            "monitorovania) čaká na iné pripojenie, ktoré server zamestnáva, napríklad príkazom, ktorý "
                            "dlho spracúva. Program pokračuje, akoby databáza bola prístupná.")
                 .arg(QLocale(QLocale::Slovak).toString(double(serverWait_.count()) / 1000, 'g', 3)),
             TMsgDlgType::Warning, mbOK, mrOk);
}

namespace {

// A restore of a server's database interrupted once its safety backup was
// made here, its note gone from this computer: this program will not finish it.
QString SafetyBackupsAdvice(const QStringList& safetyBackups) {
  // This must only be called when at least one backup ends with NewSafetySuffix, since the
  // iterator is dereferenced unchecked. ConnectionFailureText calls it only when safetyHere has
  // found such a backup. The first such backup is named, and the full list follows.
  const auto unfinished = std::find_if(safetyBackups.begin(), safetyBackups.end(), [](const QString& backup) {
    return backup.endsWith(TDatabaseRestore::NewSafetySuffix);
  });
  return QStringLiteral("Na tomto počítači je bezpečnostná záloha databázy z obnovenia, ktoré sa nedokončilo: %1. "
                        "Záznam o tomto obnovení sa tu však nenašiel, preto ho program sám nedokončí. Ak sa "
                        "obnovenie začalo na tomto počítači, databáza môže byť neúplná: nepracujte s ňou na žiadnom "
                        "počítači a požiadajte správcu databázového servera, aby ju obnovil z tohto súboru (je v ňom "
                        "databáza pred obnovením). Ak databázu obnovuje iný počítač, počkajte, kým skončí, a program "
                        "spustite znova.\r\n\r\n")
             .arg(QDir::toNativeSeparators(*unfinished)) +
         SafetyBackupsText(safetyBackups);
}

} // namespace

// The text has three blocks: the heading with the database name, a reason chosen by the error's
// cause, and a line saying the program works without a database. That last line names the settings
// file only where pathAdvice is set, meaning the cause could lie in the configured path or login.
// Safety-backup advice applies only to a remote database.
QString ConnectionFailureText(const QString& database, const std::exception& error, const QStringList& safetyBackups) {
  // The server's own text is English; the user gets the program's words for its cause.
  const bool serverError = dynamic_cast<const EIBInterBaseError*>(&error) != nullptr;
  const bool remote = TIBDatabase::IsRemoteName(database);
  const bool safetyHere = remote && std::any_of(safetyBackups.begin(), safetyBackups.end(), [](const QString& backup) {
                            return backup.endsWith(TDatabaseRestore::NewSafetySuffix);
                          });
  QString reason;
  bool pathAdvice = false;
  TDatabaseErrorCause cause = DatabaseErrorCause(error);
  // A local file the engine cannot open for want of its lock folder is no
  // fault of the file, nor of the settings.
  const QString lockFolderFault =
      !remote && (cause == TDatabaseErrorCause::NoAccess || cause == TDatabaseErrorCause::FileMissing)
          ? EngineLockFolderFault()
          : QString();
  // Turning the cause into Other sends it to the default branch, where the lock folder fault
  // becomes the reason.
  if (!lockFolderFault.isEmpty()) cause = TDatabaseErrorCause::Other;
  switch (cause) {
  case TDatabaseErrorCause::ShutDown:
    reason = QStringLiteral("Databáza je uzavretá: práve sa obnovuje zo zálohy, jej obnovenie sa nedokončilo alebo "
                            "prebieha jej údržba. ") +
             (safetyHere ? SafetyBackupsAdvice(safetyBackups)
                         : QStringLiteral("Počkajte, kým správca obnovenie dokončí, a program spustite znova; "
                                          "obnovenie, ktoré sa prerušilo, dokončí program na počítači, na ktorom sa "
                                          "začalo, pri jeho ďalšom spustení."));
    break;
  case TDatabaseErrorCause::ServerGone:
  case TDatabaseErrorCause::ServerUnreachable:
    reason = QStringLiteral("Databázový server nie je dostupný. Skontrolujte, či server beží a je dostupný zo siete, "
                            "a program spustite znova.");
    break;
  case TDatabaseErrorCause::LoginRefused:
    reason = QStringLiteral("Server odmietol prihlásenie: užívateľské meno alebo heslo nie je správne.");
    pathAdvice = true;
    break;
  // The reason depends on the case: a remote database with a safety backup gets the restore
  // advice, any other remote database gets the wait-or-wrong-path text, and a local file gets the
  // wrong-path text alone.
  case TDatabaseErrorCause::FileMissing:
    // On a server the file is also gone for a moment while a restore replaces it.
    reason = safetyHere ? QStringLiteral("Súbor databázy sa na serveri nenašiel: obnovuje sa zo zálohy, jej obnovenie "
                                         "sa prerušilo, alebo je chybná cesta k nej. ") +
                              SafetyBackupsAdvice(safetyBackups)
             : remote
                 ? QStringLiteral("Súbor databázy sa na serveri nenašiel. Buď ju práve obnovuje zo zálohy iný počítač "
                                  "alebo sa jej obnovenie prerušilo: počkajte, kým obnovenie skončí, alebo nechajte "
                                  "program znova spustiť na počítači, na ktorom sa obnovenie začalo (dokončí ho), a "
                                  "potom program spustite aj tu. Ak sa databáza neobnovuje, je chybná cesta k nej: "
                                  "súbor databázy alebo jeho priečinok na serveri neexistuje.")
                 : QStringLiteral("Chybná cesta k databáze. Súbor databázy alebo jeho priečinok neexistuje.");
    pathAdvice = true;
    break;
  case TDatabaseErrorCause::NoAccess:
    reason = QStringLiteral("K súboru databázy alebo jeho priečinku chýba oprávnenie.");
    pathAdvice = true;
    break;
  case TDatabaseErrorCause::InUse:
    // A file another user's program, or another engine, holds is named with whose it is.
    reason = dynamic_cast<const EDatabaseFileHeld*>(&error)
                 ? static_cast<const EDatabaseFileHeld&>(error).Message()
                 : QStringLiteral("Databázu drží iný program. Ukončite ho a program spustite znova.");
    break;
  case TDatabaseErrorCause::Damaged:
    reason = QStringLiteral("Databáza je poškodená; nepracujte s ňou a obráťte sa na správcu programu.") +
             (safetyHere ? QStringLiteral(" ") + SafetyBackupsAdvice(safetyBackups) : QString());
    break;
  // Other causes are tried in order: the lock folder fault, any server refusal, the program's own
  // exception text, and finally a generic line.
  default:
    if (!lockFolderFault.isEmpty()) {
      reason = lockFolderFault;
    } else if (serverError) {
      reason = QStringLiteral("Databázový server pripojenie odmietol. Skontrolujte, či server beží a či je cesta k "
                              "databáze správna.");
      pathAdvice = true;
    } else if (const auto* own = dynamic_cast<const Exception*>(&error)) {
      reason = own->Message();
      pathAdvice = true;
    } else {
      reason = QStringLiteral("Neznáma chyba pripojenia.");
    }
    break;
  }
  const QString withoutDatabase =
      pathAdvice ? QStringLiteral("Program pracuje bez databázy: cestu k nej nastavte v súbore %1.")
                       .arg(QDir::toNativeSeparators(IniSettings.IniFileName))
                 : QStringLiteral("Program pracuje bez databázy.");
  return QStringLiteral("Nepodarilo sa pripojiť k databáze\r\n%1\r\n\r\n%2\r\n\r\n%3")
      .arg(database, reason, withoutDatabase);
}

// Empty or missing keys get defaults next to the program folder and the built-in login, and each
// default is written back through WriteDefault. A write failure there is collected rather than
// thrown. All three paths are resolved through ResolveProgramPath, and ReportsPreferred starts
// equal to Reports. An unreadable file throws at CheckReadable before anything is read or written,
// and that error lands in BeginConnect's second catch.
void TfrmMain::IBDLogin() {
  TSettingsFile file(IniSettings.IniFileName);
  // Defaults are never appended to a file that is not a settings file: the
  // connection fails with the reason and the program goes on without it.
  file.CheckReadable();
  const QString folder = ProgramFolder();
  QString database = file.ReadString(QStringLiteral("Database"));
  IniSettings.User_Name = file.ReadString(QStringLiteral("User_Name"));
  IniSettings.Password = file.ReadString(QStringLiteral("Password"));
  QString reports = file.ReadString(QStringLiteral("Reports"));
  QString backups = file.ReadString(QStringLiteral("Backups"));
  const auto fillDefault = [this, &file](QString& value, const QString& key, const QString& fallback) {
    if (!value.isEmpty()) return;
    value = fallback;
    WriteDefault(file, key, fallback);
  };
  fillDefault(database, QStringLiteral("Database"), folder + QStringLiteral("Data/Vimek.fdb"));
  fillDefault(IniSettings.User_Name, QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
  fillDefault(IniSettings.Password, QStringLiteral("Password"), QStringLiteral("pondlever"));
  fillDefault(reports, QStringLiteral("Reports"), folder + QStringLiteral("Reports"));
  fillDefault(backups, QStringLiteral("Backups"), folder + QStringLiteral("Zalohy"));
  IniSettings.Database = ResolveProgramPath(database);
  IniSettings.Reports = ResolveProgramPath(reports);
  IniSettings.ReportsPreferred = IniSettings.Reports;
  IniSettings.Backups = ResolveProgramPath(backups);
  IBD->SetDatabaseName(IniSettings.Database);
  IBD->SetUserName(IniSettings.User_Name);
  IBD->SetPassword(IniSettings.Password);
}

// Only the first failure's system error is kept as the reason, and each key is listed once, so
// repeated starts of the same key do not lengthen the report.
void TfrmMain::WriteDefault(TSettingsFile& file, const QString& key, const QString& value) {
  try {
    file.WriteString(key, value);
  } catch (const EIniFileError& error) {
    if (unwrittenDefaults_.isEmpty()) unwrittenReason_ = error.SystemError();
    if (!unwrittenDefaults_.contains(key)) unwrittenDefaults_.append(key);
  }
}

// A full disk asks for space, and any other cause asks for write permission. The list is cleared
// afterwards, so the same failures are reported once.
void TfrmMain::ReportUnwrittenDefaults() {
  if (unwrittenDefaults_.isEmpty()) return;
  const QString remedy = SystemErrorCause(unwrittenReason_) == TDatabaseErrorCause::DiskFull
                             ? QStringLiteral("uvoľnite miesto na disku")
                             : QStringLiteral("povoľte zápis do súboru nastavení a jeho priečinka");
  MessageDlg(QStringLiteral("Do súboru nastavení %1 sa nedajú zapísať chýbajúce nastavenia (%2): %3. Súbor ostal "
                            "taký, aký bol; program pri tomto spustení použije predvolené hodnoty chýbajúcich "
                            "nastavení. Aby sa uložili, %4.")
                 .arg(QDir::toNativeSeparators(IniSettings.IniFileName), unwrittenDefaults_.join(QStringLiteral(", ")),
                      SystemErrorText(unwrittenReason_), remedy),
             TMsgDlgType::Warning, mbOK, mrOk);
  unwrittenDefaults_.clear();
}

// The steps run in a fixed order. CheckVersion may show the upgrade form or end the program. The
// function library is checked only when the supported version is above 1. Then come the rights,
// the cleanup of dead connections and abandoned rows, and the purge with the settings read inside
// one unit of work. Any step that requests termination stops the later ones where it returns
// early. The holders are created last and replace those of a previous call.
void TfrmMain::IBDAfterConnect() {
  if (!CheckVersion()) return;
  if (SupportedVersion() > 1) {
    Kontrola_Kalim_UDF();
    if (TerminationRequested()) return;
  }
  TellMissingRights();
  // This workstation's connection that a power cut or a kill left on the
  // server with its link dead still holds the marks of its dialogs' rows:
  // ended first, where this login may, so that the rows go below; where it
  // may not, the rows its note names go, as no dialog holds them any more.
  QList<THeldRow> heldByUnended;
  try {
    EndOwnDeadAttachments(*IBD, &heldByUnended);
  } catch (const EIBInterBaseError&) {
    // Not ended: its rows stay held until the server drops it.
  }
  DeleteRowsOfEndedDialogs(*IBD, heldByUnended);
  // The rows of add dialogs that an abrupt end left behind: each goes only
  // while no dialog holds it open, on whatever workstation and login.
  DeleteAbandonedRows(*IBD);
  // This may reconnect, which is why the attachment note waits until after it.
  const TOtherAttachments others = OtherAttachmentsWithinWait();
  RunUnitOfWork(
      *IBDT, [&] { PurgeAndReadSettings(others); }, HandleDatabaseError);
  // Noted once the start's own reconnects are done.
  attachmentNote_ = std::make_unique<TAttachmentNote>(*IBD);
  selectionSets_ = std::make_unique<TSelectionSetsHolding>(*IBD);
}

// Returns an empty set when the read failed, either because the wait ran out or because the server
// refused the monitoring read.
TOtherAttachments TfrmMain::OtherAttachmentsWithinWait() {
  TOtherAttachments others;
  try {
    if (ReadMonitoringWithinWait([&] { others = IBD->OtherAttachments(); })) return others;
  } catch (const EIBInterBaseError&) {
    // Unread: the steps that depend on it leave the others' rows.
  }
  return {};
}

// An older database gets the upgrade form and is checked once more. If it is still older, or if it
// is newer than the program, an error is shown and termination is requested. Returns true only for
// a fitting version.
bool TfrmMain::CheckVersion() {
  std::optional<TProgramDatabase> database = ZistiVerziu();
  if (!database) return false;
  if (database->Fit == TProgramDatabase::TFit::Older) {
    ShowUpgradeForm();
    if (TerminationRequested()) return false;
    database = ZistiVerziu();
    if (!database) return false;
    if (database->Fit == TProgramDatabase::TFit::Older) {
      RedMessageDlg(
          FormatIntegers(ProgramResources::Text(QStringLiteral("ERR3010")), {database->Version, database->Supported}),
          TMsgDlgType::Error, mbOK, 0, mrOk);
      RequestTermination();
      return false;
    }
  }
  if (database->Fit == TProgramDatabase::TFit::Newer) {
    RedMessageDlg(
        FormatIntegers(ProgramResources::Text(QStringLiteral("ERR3009")), {database->Version, database->Supported}),
        TMsgDlgType::Error, mbOK, 0, mrOk);
    RequestTermination();
    return false;
  }
  return true;
}

void TfrmMain::PurgeAndReadSettings(const TOtherAttachments& others) {
  // The selection sets hold the rows of every workstation, each under its
  // connection: a login that sees every attachment deletes those of
  // connections that have ended, and alone it empties the table and sets
  // the generator back. Any other login cannot tell an ended connection from
  // another user's and leaves them all.
  if (others.Alone())
    AppData::PurgeSelectionSets(*ibs);
  else if (others.AllSeen)
    AppData::DeleteEndedSelectionSets(*ibs);
  // The stored number is truncated toward zero: 3.9 gives 3.
  ProgramSettings.BRIGADA_PREDPISANA = qint16(std::trunc(NastaveniaExtendedRead(QStringLiteral("BRIGADA_PREDPISANA"))));
  ProgramSettings.ZO_JEDIN = NastaveniaVariantRead(QStringLiteral("ZO_JEDIN"));
  ProgramSettings.JUX_JEDIN = NastaveniaVariantRead(QStringLiteral("JUX_JEDIN"));
  ProgramSettings.PRIEZVISKA_VELKYMI = NastaveniaBooleanRead(QStringLiteral("PRIEZVISKA_VELKYMI"));
  // Each key's text value is copied into its field of Organizacia. A key that is not stored gets
  // whatever AppData::Setting returns for it, turned into a string.
  const std::pair<const char*, QString*> identity[] = {
      {"ORG_NAZOV", &Organizacia.Nazov},
      {"ORG_ULICA", &Organizacia.Ulica},
      {"ORG_PSC", &Organizacia.PSC},
      {"ORG_MESTO", &Organizacia.Mesto},
      {"ORG_ICO", &Organizacia.ICO},
      {"ORG_DIC", &Organizacia.DIC},
      {"ORG_ICDPH", &Organizacia.ICDPH},
      {"ORG_BANKA_PREDCISLIE", &Organizacia.Banka_Predcislie},
      {"ORG_BANKA_CISLO", &Organizacia.Banka_Cislo},
      {"ORG_BANKA_KOD", &Organizacia.Banka_Kod},
      {"ORG_BANKA_IBAN", &Organizacia.Banka_IBAN},
  };
  for (const auto& [key, target] : identity)
    *target = NastaveniaStringRead(QLatin1String(key));
}

// RunUnitOfWork gets no error handler, so every failure reaches the catch here. Each of the three
// ways out without a value has already shown its message and requested termination, the lack of
// rights through RefuseLoginWithoutRights.
std::optional<TProgramDatabase> TfrmMain::ZistiVerziu() {
  TProgramDatabase database;
  try {
    RunUnitOfWork(
        *IBDT, [&] { database = JudgeProgramDatabase(*ibs, SupportedVersion()); }, nullptr);
  } catch (const std::exception& error) {
    // Taken for 0, the version would offer an upgrade of a database that
    // is newer or not the program's, under a login that may not change it.
    if (DatabaseErrorCause(error) == TDatabaseErrorCause::NotPermitted) {
      RefuseLoginWithoutRights();
      return std::nullopt;
    }
    QStringList reasons;
    // The program's own notices are preferred. The raw what() text is used only when the error
    // gives none.
    for (const TDatabaseErrorNotice& notice : DatabaseErrorMessage(error).Notices)
      reasons.append(notice.Text);
    if (reasons.isEmpty()) reasons.append(QString::fromUtf8(error.what()));
    RedMessageDlg(QStringLiteral("Verziu databázy %1 sa nepodarilo zistiť, preto s ňou program nemôže pracovať a "
                                 "ukončí sa.\r\n\r\n%2")
                      .arg(IniSettings.Database, reasons.join(QStringLiteral("\r\n"))),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
    RequestTermination();
    return std::nullopt;
  }
  // Another program's database: no upgrade is offered on it.
  if (database.Fit == TProgramDatabase::TFit::Foreign) {
    RedMessageDlg(QStringLiteral("Databáza %1 %2, preto s ňou program nemôže pracovať a ukončí sa. V súbore "
                                 "nastavení %3 skontrolujte, ktorú databázu má program otvoriť.")
                      .arg(IniSettings.Database, database.Why(), QDir::toNativeSeparators(IniSettings.IniFileName)),
                  TMsgDlgType::Error, mbOK, 0, mrOk);
    RequestTermination();
    return std::nullopt;
  }
  return database;
}

namespace {

QString RightObjectsText(const AppData::TRightOnObjects& right) {
  switch (right.Object) {
  case AppData::TRightObject::Table:
    // SELECT also covers views, hence its wording for the same objects.
    return right.Privilege == QLatin1String("SELECT") ? QStringLiteral("tabuľky a pohľady") : QStringLiteral("tabuľky");
  case AppData::TRightObject::Procedure:
    return QStringLiteral("procedúry");
  case AppData::TRightObject::Function:
    return QStringLiteral("funkcie");
  case AppData::TRightObject::Generator:
    return QStringLiteral("generátory");
  }
  return {};
}

// "USAGE na generátory C_CLENOV_ID, E_POVOLENKY_ID", or "... na všetky ...
// programu (42)" where the login lacks it on every one.
QString MissingRightLine(const AppData::TRightOnObjects& right) {
  // "All" is used when every object of that kind lacks the right; otherwise the missing names are
  // joined with commas.
  if (right.Missing.size() == right.Objects)
    return QStringLiteral("- %1 na všetky %2 programu (%3)")
        .arg(right.Privilege, RightObjectsText(right))
        .arg(right.Objects);
  return QStringLiteral("- %1 na %2 %3")
      .arg(right.Privilege, RightObjectsText(right), right.Missing.join(QStringLiteral(", ")));
}

} // namespace

// If the catalogue cannot be read, an empty list is returned, which callers treat as nothing to
// name. Rights with no missing objects are dropped.
QStringList TfrmMain::MissingRightLines() {
  QList<AppData::TRightOnObjects> rights;
  try {
    RunUnitOfWork(
        *IBDT, [&] { rights = AppData::RightsOfLogin(*ibs); }, nullptr);
  } catch (const std::exception&) {
    // The catalogue every login may read: unread, the rights go unnamed and
    // the refusals of the statements themselves tell.
    return {};
  }
  QStringList lines;
  for (const AppData::TRightOnObjects& right : rights)
    if (!right.Missing.isEmpty()) lines.append(MissingRightLine(right));
  return lines;
}

// The list of missing rights is appended only when the catalogue could be read and named some.
void TfrmMain::RefuseLoginWithoutRights() {
  const QStringList missing = MissingRightLines();
  RedMessageDlg(
      QStringLiteral("Prihlasovacie meno %1 nemá v databáze %2 práva, ktoré program potrebuje, preto s ňou "
                     "program nemôže pracovať a ukončí sa. Požiadajte správcu databázy, aby tomuto menu "
                     "pridelil práva na tabuľky, pohľady, procedúry, funkcie a generátory programu, alebo v súbore "
                     "nastavení %3 zadajte iné prihlasovacie meno.%4")
          .arg(IBD->LoginUserName(), IniSettings.Database, QDir::toNativeSeparators(IniSettings.IniFileName),
               missing.isEmpty()
                   ? QString()
                   : QStringLiteral("\r\n\r\nChýbajúce práva:\r\n") + missing.join(QStringLiteral("\r\n"))),
      TMsgDlgType::Error, mbOK, 0, mrOk);
  RequestTermination();
}

// Missing rights only warn here; the program goes on.
void TfrmMain::TellMissingRights() {
  const QStringList missing = MissingRightLines();
  if (missing.isEmpty()) return;
  RedMessageDlg(
      QStringLiteral("Prihlasovacie meno %1 nemá v databáze %2 všetky práva, ktoré program potrebuje. Chýbajúce "
                     "práva:\r\n%3\r\n\r\nProgram pracuje ďalej, no čo tieto práva vyžaduje, databáza odmietne "
                     "(bez práv INSERT a USAGE napríklad každé pridanie záznamu). Požiadajte správcu databázy, aby "
                     "tomuto menu pridelil chýbajúce práva, alebo v súbore nastavení %4 zadajte iné prihlasovacie "
                     "meno.")
          .arg(IBD->LoginUserName(), IniSettings.Database, missing.join(QStringLiteral("\r\n")),
               QDir::toNativeSeparators(IniSettings.IniFileName)),
      TMsgDlgType::Warning, mbOK, 0, mrOk);
}

// The library's version text is split at dots. "1.4" or "2.0" passes, while "1.3" or an empty
// text, read as 0.0, fails. Any failure other than missing rights leaves passed false, so it ends
// with the same error and termination as an old library.
void TfrmMain::Kontrola_Kalim_UDF() {
  bool passed = false;
  try {
    RunUnitOfWork(
        *IBDT,
        [&] {
          const QStringList parts = AppData::FunctionLibraryVersion(*ibs).split(QLatin1Char('.'));
          const int major = parts.value(0).trimmed().toInt();
          const int minor = parts.value(1).trimmed().toInt();
          passed = major > 1 || (major == 1 && minor >= 4);
        },
        nullptr);
  } catch (const std::exception& error) {
    // A login without the right to call the library is told so, not that the library is old.
    if (DatabaseErrorCause(error) == TDatabaseErrorCause::NotPermitted) {
      RefuseLoginWithoutRights();
      return;
    }
    // A missing function is the same as an old library.
  }
  if (passed) return;
  RedMessageDlg(FormatIntegers(ProgramResources::Text(QStringLiteral("ERR3020")), {1, 4}), TMsgDlgType::Error, mbOK, 0,
                mrOk);
  RequestTermination();
}

// Text settings come from the "text" column, and the numeric, boolean and variant settings from
// "cislo".
QVariant TfrmMain::ReadSetting(const QString& column, const QString& key) {
  return AppData::Setting(*ibs, column, key);
}

QString TfrmMain::NastaveniaStringRead(const QString& key) {
  return ReadSetting(QStringLiteral("text"), key).toString();
}

bool TfrmMain::NastaveniaBooleanRead(const QString& key) {
  // Only exactly 1 counts as true; 2 or 0.5 read as false.
  return ReadSetting(QStringLiteral("cislo"), key).toDouble() == 1;
}

double TfrmMain::NastaveniaExtendedRead(const QString& key) {
  return ReadSetting(QStringLiteral("cislo"), key).toDouble();
}

QVariant TfrmMain::NastaveniaVariantRead(const QString& key) { return ReadSetting(QStringLiteral("cislo"), key); }

int TfrmMain::SupportedVersion() const { return SupportedSchemaVersion(); }

void TfrmMain::ShowUpgradeForm() {
  TfrmUpdate form(this);
  form.ShowModal();
}

// This asks for the keyboard's state at the moment of the call, not the state of the last event.
bool TfrmMain::ShiftHeld() const { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

bool TfrmMain::FormKeyDown(QKeyEvent* event) {
  // Escape with any modifier held is left to the base handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Close();
    return true;
  }
  return false;
}

// With ShiftForClose on, closing without Shift only minimizes the window. Otherwise canClose is
// left as it came.
void TfrmMain::FormCloseQuery(bool& canClose) {
  if (IniSettings.ShiftForClose && !ShiftHeld()) {
    showMinimized();
    canClose = false;
  }
}

// The close action is left unchanged; only the Closed signal is added.
void TfrmMain::FormClose(TCloseAction& action) { emit Closed(); }
