// The service form's SQL console page.
#include "console/CatalogueQueries.h"
#include "console/ConsoleConnection.h"
#include "console/StatementThread.h"
#include "console/check/StatementReach.h"
#include "console/editor/CodeMemo.h"
#include "console/editor/text/CodeEditHighlighterSQL.h"
#include "console/editor/text/CodeEditKeyStreaming.h"
#include "console/fServis.h"
#include "console/fServisParts.h"
#include "controls/DbGridQPL.h"
#include "controls/PosPanBase.h"
#include "controls/UxPlacemnt.h"
#include "core/CodePage1250.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerSql.h"
#include "db/SqlComplexity.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/ToolBar.h"
#include "platform/MessageDialogs.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "platform/base/Registry.h"
#include "util/UxMemDS.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString sqlCommandValue = QStringLiteral("SQLCommand");
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The console's text is kept in a file of its own beside the settings store:
// inside the store every other setting's write rewrote it (with 5 MB of text,
// opening and closing the form took seconds).
QString SqlCommandFilePath() {
  return QFileInfo(TRegistry::RootFilePath(TRegRoot::CurrentUser)).dir().filePath(QStringLiteral("sql-console.sql"));
}

// A file that is not UTF-8 was written by an editor of the code page 1250
// world (the program's code page for outside bytes), so it is read in that
// code page and every letter is kept. A byte that reads as neither, and a
// read that fails on the way, give no text: what was read could not be
// written back whole.
TSqlCommandFile ReadSqlCommandFile() {
  TSqlCommandFile read;
  QFile file(SqlCommandFilePath());
  if (!file.exists()) return read;
  read.State = TSqlCommandFile::TState::Unreadable;
  if (!file.open(QIODevice::ReadOnly)) {
    read.Failure = QStringLiteral("súbor sa nedá otvoriť");
    return read;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    read.Failure = QStringLiteral("čítanie súboru zlyhalo");
    return read;
  }
  const bool utf8 = bytes.isValidUtf8();
  // Decoding drops the byte-order mark; the file gets it back.
  const QString text = utf8 ? QString::fromUtf8(bytes) : Cp1250::Decode(bytes);
  if (!utf8 && Cp1250::FirstUnencodable(text) >= 0) {
    read.Failure = QStringLiteral("súbor nie je text v kódovaní UTF-8 ani v kódovej stránke 1250");
    return read;
  }
  read.State = TSqlCommandFile::TState::Read;
  read.Text = text;
  read.Cp1250 = !utf8;
  read.Utf8Bom = utf8 && bytes.startsWith(kUtf8Bom);
  return read;
}

// Written in code page 1250 when the file came so and the code page holds
// the text, else in UTF-8, with the byte-order mark the file had. Returns 0
// or the error that kept it from being written (the earlier file then stays
// as it was); once written, `read` is what the file now holds.
int WriteSqlCommandFile(const QString& text, TSqlCommandFile& read) {
  const QString path = SqlCommandFilePath();
  const bool cp1250 = read.Cp1250 && Cp1250::FirstUnencodable(text) < 0;
  const QByteArray bytes = cp1250 ? Cp1250::Encode(text) : (read.Utf8Bom ? kUtf8Bom : QByteArray()) + text.toUtf8();
  if (const int error = PrivateFolder(QFileInfo(path).path())) return error;
  const int error = WriteFileDurably(path, bytes);
  if (!StandsDone(error)) return error;
  read.State = TSqlCommandFile::TState::Read;
  read.Text = text;
  read.Cp1250 = cp1250;
  return 0;
}

const QString statementDone = QStringLiteral("OK. SQL príkaz úspešne vykonaný.");
const QString statementFailed = QStringLiteral("CHYBA!!! Neplatný príkaz jazyka SQL.");
const QString statementConnectionLost = QStringLiteral("CHYBA!!! Spojenie s databázou sa prerušilo.");
const QString statementServerUnreachable = QStringLiteral("CHYBA!!! Databázový server nie je dostupný.");
const QString statementRunning = QStringLiteral("SQL príkaz sa vykonáva… %1 s");
const QString statementStopping = QStringLiteral("SQL príkaz sa zastavuje…");
// Short enough for the status line of the form at its first width.
const QString statementStopped = QStringLiteral("SQL príkaz bol zastavený, jeho zmeny sa vrátili späť.");
const QString statementLeftRunning =
    QStringLiteral("SQL príkaz bol zastavený; databáza ho ešte dokončuje, potom jeho zmeny vráti späť.");
const QString closeWhileRunning =
    QStringLiteral("SQL príkaz sa ešte vykonáva. Chcete ho zastaviť (jeho zmeny sa vrátia späť) a zavrieť okno?");
// A statement the check cannot measure beforehand goes to a shared server
// only when the user takes the risk.
const QString builtWhileRunning = QStringLiteral(
    "Príkaz spúšťa cez EXECUTE STATEMENT iný príkaz, ktorého text vznikne až počas behu (z premennej alebo "
    "výrazu).");
const QString storedCodeBuildsSql = QStringLiteral(
    "Príkaz spúšťa uložený kód, ktorý cez EXECUTE STATEMENT spúšťa iný príkaz, ktorého text vznikne až počas "
    "behu: %1.");
const QString storedCodeWithoutSource =
    QStringLiteral("Príkaz spúšťa uložený kód, ktorého zdrojový text databáza neobsahuje: %1.");
const QString storedCodeInRing = QStringLiteral(
    "Príkaz spúšťa uložený kód, ktorý sa volá v kruhu (aj sám seba), takže sa vopred nedá určiť, ako hlboko sa počas "
    "behu vnorí: %1.");
const QString domainReadsStoredCode = QStringLiteral(
    "Príkaz používa doménu, ktorej kontrola (CHECK) číta z tabuliek alebo volá uloženú funkciu; server ju zostaví "
    "všade, kde sa doména použije: %1.");
const QString packageCallsUnresolved = QStringLiteral(
    "Príkaz spúšťa balík, v ktorého tele sa nedá rozlíšiť, ktoré rutiny volá (a či nevolajú v kruhu samy seba): %1.");
// Stored code nested deeper while it runs than the server's stack holds.
const QString storedCodeRunsTooDeep = QStringLiteral(
    "Príkaz spúšťa uložený kód, ktorý sa počas behu vnára hlbšie, než databázový server zvládne: %1 (hĺbka %2, "
    "najviac %3). Príkaz sa databázovému serveru neposlal.");
// What the server's account of the statement adds, once it has prepared it.
const QString changesStructure = QStringLiteral(
    "Databázový server berie príkaz ako zmenu štruktúry databázy, pri ktorej sa spúšťajú triggery zmien štruktúry "
    "(DDL).");
const QString sendUnmeasured = QStringLiteral(
    " Preto sa vopred nedá overiť, či ho databázový server zvládne. Ak by bol pre server príliš zložitý, "
    "server spadne a všetky pracovné stanice stratia spojenie s databázou aj neuložené zmeny.\r\n\r\n"
    "Chcete príkaz napriek tomu poslať databázovému serveru?");
const QString unmeasuredNotSent =
    QStringLiteral("SQL príkaz sa neposlal: text pre EXECUTE STATEMENT vznikne až počas behu.");
const QString storedCodeNotSent =
    QStringLiteral("SQL príkaz sa neposlal: %1 spúšťa cez EXECUTE STATEMENT text, ktorý vznikne až počas behu.");
const QString withoutSourceNotSent = QStringLiteral("SQL príkaz sa neposlal: %1 nemá v databáze zdrojový text.");
const QString ringNotSent = QStringLiteral("SQL príkaz sa neposlal: uložený kód sa volá v kruhu (%1).");
const QString domainNotSent =
    QStringLiteral("SQL príkaz sa neposlal: %1 má kontrolu, ktorá číta z tabuliek alebo volá uloženú funkciu.");
const QString unresolvedNotSent =
    QStringLiteral("SQL príkaz sa neposlal: v tele, ktoré má %1, sa nedá rozlíšiť, ktoré rutiny volá.");
const QString definitionsUnread =
    QStringLiteral("SQL príkaz sa neposlal: uložené definície databázy sa nepodarilo prečítať.");

// Stored code named in a message: the first few.
QString Listed(const QStringList& labels, const QString& separator = QStringLiteral(", ")) {
  constexpr qsizetype kNamed = 5;
  return labels.mid(0, kNamed).join(separator) + (labels.size() > kNamed ? separator + QStringLiteral("…") : QString());
}

// What of a statement's reach cannot be measured beforehand.
bool Unmeasured(const TStatementReach& reach) {
  return reach.Compiled.BuiltWhileRunning || !reach.BuildingSql.isEmpty() || !reach.WithoutSource.isEmpty() ||
         !reach.CallRings.isEmpty() || !reach.DomainChecks.isEmpty() || !reach.Unresolved.isEmpty();
}

// A statement whose stored code nests deeper while it runs than the server
// survives is refused before it is sent, naming the chain's first links.
void RefuseRunningTooDeep(const TStatementReach& reach) {
  if (reach.Runs <= kRunDepthLimit) return;
  QStringList chain = reach.RunsThrough.mid(0, kStoredChainShown);
  if (reach.RunsThrough.size() > kStoredChainShown) chain << QStringLiteral("…");
  throw EIBStatementTooComplex(storedCodeRunsTooDeep.arg(chain.join(QStringLiteral(" → ")))
                                   .arg(RunCalls(reach.Runs))
                                   .arg(RunCalls(kRunDepthLimit)));
}

// What `more` names that `less` does not: what the statement reaches beyond
// it as a change of the structure. Its figures are `more`'s.
TStatementReach Beyond(const TStatementReach& more, const TStatementReach& less) {
  TStatementReach beyond = more;
  beyond.Compiled.BuiltWhileRunning = more.Compiled.BuiltWhileRunning && !less.Compiled.BuiltWhileRunning;
  const auto remove = [](QStringList& from, const QStringList& known) {
    from.removeIf([&known](const QString& label) { return known.contains(label); });
  };
  remove(beyond.BuildingSql, less.BuildingSql);
  remove(beyond.WithoutSource, less.WithoutSource);
  remove(beyond.CallRings, less.CallRings);
  remove(beyond.DomainChecks, less.DomainChecks);
  remove(beyond.Unresolved, less.Unresolved);
  return beyond;
}

// Whether the structure's triggers fire anything at all.
bool HasStructureTriggers(const TStoredDefinitions& definitions) {
  return std::any_of(definitions.Triggers.cbegin(), definitions.Triggers.cend(),
                     [](const TStoredTrigger& trigger) { return trigger.Event == TTriggerEvent::Ddl; });
}

// Why a statement measures past the limit beside its own text: what it
// defines, and the stored code counted with it.
QString StoredCodeCounted(const TStatementReach& reach) {
  QStringList reasons;
  if (!reach.Defining.isEmpty())
    reasons << QStringLiteral("Príkaz vytvára alebo mení: %1.").arg(Listed(reach.Defining));
  if (!reach.Dependent.isEmpty())
    reasons << QStringLiteral("Príliš zložité by tým bolo pre databázový server aj to, čo z toho číta: %1.")
                   .arg(reach.Dependent);
  if (!reach.Through.isEmpty())
    reasons << QStringLiteral("Ráta sa aj s uloženými definíciami, ktoré server zostaví spolu s ním: %1.")
                   .arg(Listed(reach.Through));
  return reasons.join(QLatin1Char(' '));
}

// The console's key bindings: the standard ones with context help on Ctrl+F1
// instead of F1.
const QString consoleKeystrokes = QStringLiteral("AddedKeystrokes\n"
                                                 "Command=ecContextHelp ShortCut=16496\n"
                                                 "RemovedKeystrokes\n"
                                                 "Command=ecContextHelp ShortCut=112\n");

// Widest a result column starts, in pixels; the user widens it by dragging.
constexpr int kMaxResultColumnWidth = 300;
// How long a stop waits for the engine to let go of the statement before the
// window goes on without it: a cancel reaches a running statement within a
// second, a compile not before it has ended.
constexpr std::chrono::milliseconds kStopGrace{2000};

} // namespace

QString TfrmServis::TableReference(const QString& name) { return ServerSql::NameAsWritten(name); }

QWidget* TfrmServis::CreateSqlConsolePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ts2"));
  tb = new TToolBar(page);
  tb->setObjectName(QStringLiteral("tb"));
  tb->setIconSize(QSize(16, 16));
  tb->SetImages(ImageList16());
  tb->SetShowHint(true);
  btnExecSQL = tb->AddButton(QStringLiteral("btnExecSQL"), 8);
  btnExecSQL->SetHint(QStringLiteral("Vykonanie SQL príkazu"));

  pTablesList = new QWidget(page);
  pTablesList->setObjectName(QStringLiteral("pTablesList"));
  e24 = CheckBox(pTablesList, QStringLiteral("e24"), QStringLiteral("Zobraz aj systémové tabuľky:"));
  e25 = CheckBox(pTablesList, QStringLiteral("e25"), QStringLiteral("Zobraz aj pohľady:"));
  // Wider only when the font needs it for the captions.
  pTablesList->setFixedWidth(qMax(185, e24->sizeHint().width()));
  md23 = new TUxMemoryData(this);
  md23->setObjectName(QStringLiteral("md23"));
  gr23 = new TDbGridQPL(pTablesList);
  gr23->setObjectName(QStringLiteral("gr23"));
  gr23->SetDataSet(md23);
  gr23->AddColumn(QStringLiteral("TABULKA"), QStringLiteral("Názov"), 147)->TitleAlignment = Qt::AlignHCenter;
  gr23->SetClickTitleEnabled(false);
  // The catalogue pads the names with blanks; a long name is cut, not elided.
  gr23->setTextElideMode(Qt::ElideNone);
  auto* listLayout = new QVBoxLayout(pTablesList);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(e24);
  listLayout->addWidget(e25);
  listLayout->addWidget(gr23, 1);

  ZvetsovaciPanel1 = new TZvetsovaciPanel(page);
  ZvetsovaciPanel1->setObjectName(QStringLiteral("ZvetsovaciPanel1"));
  ZvetsovaciPanel1->SetAlign(TZvetsovaciPanel::TAlign::Top);
  ZvetsovaciPanel1->SetBevelOuter(TZvetsovaciPanel::TBevel::None);
  ZvetsovaciPanel1->SetDragStripWidth(2);
  ZvetsovaciPanel1->SetDragStripColor(clRed);
  ZvetsovaciPanel1->SetResizeEnabled(true);
  ZvetsovaciPanel1->setFixedHeight(133);
  e21 = CreateSqlEditor(ZvetsovaciPanel1);
  auto* editorLayout = new QVBoxLayout(ZvetsovaciPanel1);
  editorLayout->setContentsMargins(ZvetsovaciPanel1->contentsMargins());
  editorLayout->addWidget(e21);

  gr22 = new TDbGridQPL(page);
  gr22->setObjectName(QStringLiteral("gr22"));
  gr22->SetClickTitleEnabled(true);
  sb23 = new QStatusBar(page);
  sb23->setObjectName(QStringLiteral("sb23"));
  sb23->setSizeGripEnabled(false);
  btnStopSQL = new QPushButton(QStringLiteral("Zastaviť príkaz"), sb23);
  btnStopSQL->setObjectName(QStringLiteral("btnStopSQL"));
  btnStopSQL->setToolTip(QStringLiteral("Zastavenie vykonávaného SQL príkazu, jeho zmeny sa vrátia späť"));
  btnStopSQL->setVisible(false);
  sb23->addPermanentWidget(btnStopSQL);
  runningTime_ = new QTimer(this);
  runningTime_->setObjectName(QStringLiteral("runningTime"));
  runningTime_->setInterval(1000);
  connect(runningTime_, &QTimer::timeout, this, &TfrmServis::ShowRunningTime);

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  right->addWidget(ZvetsovaciPanel1);
  right->addWidget(gr22, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(pTablesList);
  body->addLayout(right, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(tb);
  layout->addLayout(body, 1);
  layout->addWidget(sb23);

  connect(btnExecSQL, &QToolButton::clicked, this, &TfrmServis::btnExecSQLClick);
  connect(btnStopSQL, &QPushButton::clicked, this, &TfrmServis::btnStopSQLClick);
  connect(e24, &QCheckBox::clicked, this, &TfrmServis::e24Click);
  connect(e25, &QCheckBox::clicked, this, &TfrmServis::e24Click);
  connect(gr23, &QAbstractItemView::doubleClicked, this, &TfrmServis::gr23DblClick);
  connect(gr23, &TDbGridBase::OnClickEnter, this, &TfrmServis::gr23DblClick);
  connect(gr22, &TDbGridQPL::OnKeyDown, this, &TfrmServis::gr22KeyDown);
  connect(gr23, &TDbGridQPL::OnKeyDown, this, &TfrmServis::gr22KeyDown);
  return page;
}

TCodeMemo* TfrmServis::CreateSqlEditor(QWidget* parent) {
  CodeSQLHighlighter1 = new TCodeSQLHighlighter(this);
  CodeSQLHighlighter1->setObjectName(QStringLiteral("CodeSQLHighlighter1"));
  CodeSQLHighlighter1->SetSQLDialect(sqlSybase);
  // Painted as the server reads it: what shows as a literal or a comment is
  // what the server does not run.
  CodeSQLHighlighter1->SetFirebirdLexis(true);
  CodeSQLHighlighter1->CommentAttri->SetForeground(clHighlight);
  CodeSQLHighlighter1->NumberAttri->SetForeground(clRed);
  CodeSQLHighlighter1->StringAttri->SetForeground(clBlue);

  auto* editor = new TCodeMemo(parent);
  editor->setObjectName(QStringLiteral("e21"));
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(13);
  editor->SetFont(font);
  // The DOS screen font of the gutter is not on Linux; a fixed-pitch font of
  // its height stands for it.
  QFont gutterFont(QStringLiteral("Liberation Mono"));
  gutterFont.setPixelSize(11);
  TCodeGutter& gutter = editor->Gutter();
  gutter.SetFont(gutterFont);
  gutter.SetShowLineNumbers(true);
  gutter.SetDigitCount(2);
  // Widens as the line count grows: a fixed width cut line 41,539 to "539".
  gutter.SetAutoSize(true);
  gutter.SetLeftOffset(5);
  editor->SetRightEdge(51);
  editor->SetHighlighter(CodeSQLHighlighter1);
  ReadKeystrokeDifferences(consoleKeystrokes, editor->Keystrokes());
  editor->OnChange = [this](TCustomCodeEdit*) { e21Change(); };
  // Ctrl+Enter runs the statement; the editor still gets the key and, with
  // no command for it, leaves the text as it is.
  editor->KeyboardHandler().KeyDownHandlers.Add([this](QObject*, quint16& key, TShiftState shift) {
    if (key == vk::Return && (shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl && btnExecSQL->isEnabled())
      btnExecSQLClick();
  });
  return editor;
}

void TfrmServis::RestoreSqlCommand() {
  // The file's lines keep their breaks (and a NUL is text), so that storing
  // the text unchanged leaves the file's bytes as they are. A text that an
  // older version left in the store, or that was typed while the file could
  // not be read or written, is read from there.
  sqlCommandFile_ = ReadSqlCommandFile();
  const QString stored = fp->ReadString(sqlCommandValue, QString());
  if (sqlCommandFile_.State == TSqlCommandFile::TState::Read) {
    e21->Lines().LoadText(sqlCommandFile_.Text);
    // Both texts are kept: the stored one follows the file's.
    if (!stored.isEmpty()) e21->Lines().AddStrings(stored.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
  } else {
    e21->SetText(stored);
  }
  if (sqlCommandFile_.State == TSqlCommandFile::TState::Unreadable)
    MessageDlg(QStringLiteral("Text SQL editora sa nepodarilo načítať zo súboru %1: %2. Súbor zostane taký, aký je. "
                              "Čo v SQL editore napíšete, sa uloží v nastaveniach programu a pridá sa za text súboru, "
                              "keď sa ho podarí načítať.")
                   .arg(QDir::toNativeSeparators(SqlCommandFilePath()), sqlCommandFile_.Failure),
               TMsgDlgType::Warning, mbOK);
  e21Change();
}

QString TfrmServis::KeepSqlCommand() {
  const QString path = QDir::toNativeSeparators(SqlCommandFilePath());
  if (sqlCommandFile_.State != TSqlCommandFile::TState::Unreadable) {
    const QString text = e21->Lines().SavedTextAfterLoading(sqlCommandFile_.Text);
    // An unchanged text leaves the file untouched, and no text makes none.
    const bool unchanged =
        sqlCommandFile_.State == TSqlCommandFile::TState::Read ? text == sqlCommandFile_.Text : text.isEmpty();
    const int error = unchanged ? 0 : WriteSqlCommandFile(text, sqlCommandFile_);
    if (!StandsDone(error))
      return QStringLiteral("Text SQL editora sa nepodarilo uložiť do súboru %1: %2. Súbor zostal taký, aký bol.")
          .arg(path, FileErrorReason(ErrorAt(SqlCommandFilePath(), error)));
    // The file holds the text now; a text the store kept is in it too.
    if (!fp->ReadString(sqlCommandValue, QString()).isEmpty()) fp->WriteString(sqlCommandValue, QString());
    return QString();
  }
  // A file that could not be read is left as it is: writing the text over it
  // would lose what the console never showed. The store keeps the text.
  const QString text = e21->Text();
  if (fp->ReadString(sqlCommandValue, QString()) == text || fp->WriteString(sqlCommandValue, text)) return QString();
  return QStringLiteral("Text SQL editora sa nepodarilo uložiť: súbor %1 sa nedá prečítať a nastavenia programu sa "
                        "nedajú zapísať do súboru %2. Súbor zostal taký, aký bol.")
      .arg(path, QDir::toNativeSeparators(TRegistry::RootFilePath(TRegRoot::CurrentUser)));
}

bool TfrmServis::SqlCommandKeptToClose() {
  const QString failure = KeepSqlCommand();
  if (failure.isEmpty()) return true;
  // The window stays open with the text, unless the user lets the text go.
  sqlCommandLetGo_ =
      MessageDlg(failure + QStringLiteral("\r\n\r\nChcete okno zavrieť a napísaný text zahodiť? Pri voľbe Nie okno "
                                          "zostane otvorené aj s textom; keď príčinu odstránite (napríklad uvoľníte "
                                          "miesto na disku), zavrite ho znova a text sa uloží."),
                 TMsgDlgType::Warning, mbYes | mbNo, mrNo) == mrYes;
  return sqlCommandLetGo_;
}

void TfrmServis::KeepSqlCommandAtDestruction() {
  if (sqlCommandLetGo_) return;
  // Freed without its close (the program ends): nobody is asked, so the
  // text the file could not take goes to the store where it fits, and
  // follows the file's text at the next opening; the file stays as it was.
  if (!KeepSqlCommand().isEmpty()) fp->WriteString(sqlCommandValue, e21->Text());
}

void TfrmServis::e21Change() { btnExecSQL->setEnabled(!statementRunning_ && !e21->Text().trimmed().isEmpty()); }

void TfrmServis::gr22KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_F4 && (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0)
    e21->setFocus();
}

void TfrmServis::ShowStatementRows(std::unique_ptr<TIBQuery> rows) {
  // The grid lets go of the rows before they go.
  gr22->SetDataSet(nullptr);
  gr22->ClearColumns();
  statementRows_ = std::move(rows);
  if (!statementRows_ || pc1->currentWidget() != ts2) return;
  gr22->SetDataSet(statementRows_.get());
  const QFontMetrics metrics(gr22->font());
  for (const auto& field : statementRows_->Fields()) {
    // Text as wide as its length allows, other values as their type needs.
    const int characters = field->DataType() == TFieldType::String ? field->Size() : 12;
    const int width =
        qMax(metrics.horizontalAdvance(field->FieldName()), metrics.horizontalAdvance(QLatin1Char('0')) * characters) +
        8;
    TGridColumn* column = gr22->AddColumn(field->FieldName(), field->FieldName(), qMin(width, kMaxResultColumnWidth));
    column->FieldIndex = field->Index();
    // A scaled number shows the places the server keeps (12,50, never 12,5).
    if (const int places = field->Def().Precision; places > 0)
      column->DisplayFormat = QStringLiteral("0.") + QString(places, QLatin1Char('0'));
  }
}

// What the check makes of a statement: its reach as a statement that changes
// no structure, and, when the server's account of it decides, its reach as
// one that does (the structure's triggers fire).
struct TCheckedStatement {
  TStatementReach Reach;
  std::optional<TStatementReach> AsDdl;
};

// The statement is the user's. It runs on a thread and a connection of its
// own (console/StatementThread.h), committed when it ran through, rolled back
// when it was stopped or refused; a select's rows stay for the grid. A
// statement deeper, longer or heavier than the server survives, or than the
// engine compiles in a second, or whose stored code nests deeper while it
// runs than the server survives, is refused before anything is sent; one
// whose reach cannot be measured (SQL made while it runs, stored code
// calling itself, a domain whose check reads tables, a package body whose
// calls cannot be told apart) goes to a server only when the user
// confirms. Whether the structure's triggers fire is the server's to
// say: where they would change that, the statement is prepared first and,
// taken as a change of the structure, weighed with them before it runs.
// A refusal shows the server's text in the status bar whether or not the
// error handler knows it.
void TfrmServis::btnExecSQLClick() {
  // One statement at a time: a click, Ctrl+Enter or a table's double click
  // during a run does nothing.
  if (statementRunning_) return;
  const TSqlWaitCursor cursor;
  btnExecSQL->setEnabled(false);
  sb23->clearMessage();
  ShowStatementRows(nullptr);
  const auto end = qScopeGuard([this] {
    SetStatementRunning(false);
    e21Change();
    if (std::exchange(closeWhenStopped_, false)) close();
  });
  const QString sql = e21->Text();
  std::optional<TStatementReach> asDdl;
  try {
    const TSqlComplexity own = MeasureSqlComplexity(sql);
    if (!WithinSqlComplexityLimit(own)) RefuseTooComplexStatement(own);
    std::optional<TCheckedStatement> checked = MeasureWithStoredCode(sql);
    if (!checked) return;
    const TStatementReach& reach = checked->Reach;
    if (!WithinSqlComplexityLimit(reach.Compiled)) RefuseTooComplexStatement(reach.Compiled, StoredCodeCounted(reach));
    RefuseRunningTooDeep(reach);
    if (!SendUnmeasured(reach)) return;
    if (checked->AsDdl) asDdl = Beyond(*checked->AsDdl, reach);
  } catch (const EIBStatementTooComplex& refused) {
    ReportRefusedStatement(refused);
    return;
  }
  if (RunStatement(sql, asDdl.has_value()) != TStatementThread::TEnd::HeldAsDdl) return;
  SetStatementRunning(false);
  try {
    if (!WithinSqlComplexityLimit(asDdl->Compiled))
      RefuseTooComplexStatement(asDdl->Compiled, changesStructure + QLatin1Char(' ') + StoredCodeCounted(*asDdl));
    RefuseRunningTooDeep(*asDdl);
  } catch (const EIBStatementTooComplex& refused) {
    ReportRefusedStatement(refused);
    return;
  }
  if (SendUnmeasured(*asDdl, changesStructure + QLatin1Char(' '))) RunStatement(sql, false);
}

TStatementThread::TEnd TfrmServis::RunStatement(const QString& sql, bool holdDdl) {
  SetStatementRunning(true);
  TStatementThread* statements = nullptr;
  try {
    statements = &consoleConnection_->Statements();
  } catch (const EIBError&) {
    ReportFailedStatement(std::current_exception());
    return TStatementThread::TEnd::Failed;
  }
  running_ = statements;
  const TStatementThread::TEnd end =
      statements->Run(sql, ibt1->Params(), holdDdl, [this] { ShowStatementRunning(true); });
  std::unique_ptr<TIBQuery> rows = statements->TakeRows();
  const std::exception_ptr failure = statements->Failure();
  // No stop reaches the thread from here on: it may go now.
  running_ = nullptr;
  consoleConnection_->DropUnusable();
  switch (end) {
  case TStatementThread::TEnd::Done:
    ShowStatementRows(std::move(rows));
    sb23->showMessage(statementDone);
    break;
  case TStatementThread::TEnd::Stopped:
    sb23->showMessage(statementStopped);
    break;
  case TStatementThread::TEnd::LeftRunning:
    sb23->showMessage(statementLeftRunning);
    break;
  case TStatementThread::TEnd::Failed:
    ReportFailedStatement(failure);
    break;
  case TStatementThread::TEnd::HeldAsDdl:
    break;
  }
  return end;
}

// The console's connection reads the stored definitions, again only when the
// catalogue has changed since they were read last.
std::optional<TCheckedStatement> TfrmServis::MeasureWithStoredCode(const QString& sql) {
  const TWorkOutcome read = consoleConnection_->Read(
      [this](TIBQuery& query) {
        QList<qint64> stamp = CatalogueStamp(query);
        if (storedDefinitions_ && stamp == catalogueStamp_) return;
        storedDefinitions_ = std::make_shared<const TStoredDefinitions>(ReadStoredDefinitions(query));
        catalogueStamp_ = std::move(stamp);
      },
      [this](const std::exception& error) { return CatalogueUnread(error); });
  if (!read) return std::nullopt;
  TCheckedStatement checked{MeasureStatementReach(sql, *storedDefinitions_), std::nullopt};
  if (HasStructureTriggers(*storedDefinitions_)) {
    TStatementReach ddl = MeasureStatementReach(sql, *storedDefinitions_, true);
    const bool asked = Unmeasured(Beyond(ddl, checked.Reach)) && TIBDatabase::IsRemoteName(database_->DatabaseName());
    if (!WithinSqlComplexityLimit(ddl.Compiled) || ddl.Runs > kRunDepthLimit || asked) checked.AsDdl = std::move(ddl);
  }
  return checked;
}

// SQL that a statement or the stored code it reaches makes while it runs,
// stored code the database holds no source of, stored code calling itself
// and domains whose check reads tables cannot be measured: a server gets it
// only when the user confirms. Embedded, the engine compiles and runs on the
// statement's deep thread and a fault is this program's alone.
bool TfrmServis::SendUnmeasured(const TStatementReach& reach, const QString& intro) {
  if (!Unmeasured(reach) || !TIBDatabase::IsRemoteName(database_->DatabaseName())) return true;
  QStringList reasons;
  if (reach.Compiled.BuiltWhileRunning) reasons << builtWhileRunning;
  if (!reach.BuildingSql.isEmpty()) reasons << storedCodeBuildsSql.arg(Listed(reach.BuildingSql));
  if (!reach.WithoutSource.isEmpty()) reasons << storedCodeWithoutSource.arg(Listed(reach.WithoutSource));
  if (!reach.CallRings.isEmpty()) reasons << storedCodeInRing.arg(Listed(reach.CallRings, QStringLiteral("; ")));
  if (!reach.DomainChecks.isEmpty()) reasons << domainReadsStoredCode.arg(Listed(reach.DomainChecks));
  if (!reach.Unresolved.isEmpty()) reasons << packageCallsUnresolved.arg(Listed(reach.Unresolved));
  if (MessageDlg(intro + reasons.join(QLatin1Char(' ')) + sendUnmeasured, TMsgDlgType::Warning, mbYes | mbNo, mrNo) ==
      mrYes)
    return true;
  sb23->showMessage(reach.Compiled.BuiltWhileRunning ? unmeasuredNotSent
                    : !reach.BuildingSql.isEmpty()   ? storedCodeNotSent.arg(reach.BuildingSql.first())
                    : !reach.WithoutSource.isEmpty() ? withoutSourceNotSent.arg(reach.WithoutSource.first())
                    : !reach.CallRings.isEmpty()     ? ringNotSent.arg(reach.CallRings.first())
                    : !reach.DomainChecks.isEmpty()  ? domainNotSent.arg(reach.DomainChecks.first())
                                                     : unresolvedNotSent.arg(reach.Unresolved.first()));
  return false;
}

void TfrmServis::btnStopSQLClick() {
  if (!running_ || stopRequested_) return;
  stopRequested_ = true;
  btnStopSQL->setEnabled(false);
  sb23->showMessage(statementStopping);
  running_->Stop(kStopGrace);
}

void TfrmServis::StopStatementToClose() {
  if (closeWhenStopped_ || MessageDlg(closeWhileRunning, TMsgDlgType::Confirmation, mbYes | mbNo, mrNo) != mrYes)
    return;
  closeWhenStopped_ = true;
  btnStopSQLClick();
}

void TfrmServis::SetStatementRunning(bool running) {
  statementRunning_ = running;
  stopRequested_ = false;
  if (running) runningSince_.start();
  if (!running) ShowStatementRunning(false);
}

void TfrmServis::ShowStatementRunning(bool shown) {
  if (shown == runningShown_) return;
  runningShown_ = shown;
  btnStopSQL->setEnabled(shown && !stopRequested_);
  btnStopSQL->setVisible(shown);
  // One thing at a time: the tasks that need the database alone would find
  // the console's connection, and a table's double click would start
  // another statement.
  pTablesList->setEnabled(!shown);
  for (int page = 0; page < pc1->count(); ++page)
    if (pc1->widget(page) != ts2) pc1->setTabEnabled(page, !shown);
  if (shown) {
    ShowRunningTime();
    runningTime_->start();
  } else {
    runningTime_->stop();
  }
}

void TfrmServis::ShowRunningTime() {
  if (!stopRequested_) sb23->showMessage(statementRunning.arg(runningSince_.elapsed() / 1000));
}

void TfrmServis::ReportFailedStatement(const std::exception_ptr& failure) {
  // The statement has ended: the running time and the stop button go before
  // the refusal is told, or the time would count on over it.
  SetStatementRunning(false);
  try {
    std::rethrow_exception(failure);
  } catch (const EIBError& refused) {
    ReportRefusedStatement(refused);
  } catch (...) {
    // Anything but a refusal of the statement is a fault of the program.
    sb23->showMessage(statementFailed);
    throw;
  }
}

void TfrmServis::ReportRefusedStatement(const EIBError& error) {
  const QString message = error.Message().trimmed();
  // A statement the server died under, or whose connection was ended or
  // could not be made, was no invalid one.
  const TDatabaseErrorCause cause = DatabaseErrorCause(error);
  const QString& told = cause == TDatabaseErrorCause::ServerGone          ? statementConnectionLost
                        : cause == TDatabaseErrorCause::ServerUnreachable ? statementServerUnreachable
                                                                          : statementFailed;
  sb23->showMessage(told + QLatin1Char(' ') + message.simplified());
  if (HandleDatabaseError(error) == 0) MessageDlg(message, TMsgDlgType::Error, mbOK);
}

int TfrmServis::CatalogueUnread(const std::exception& error) {
  const auto* refused = dynamic_cast<const EIBError*>(&error);
  const auto* server = dynamic_cast<const EIBInterBaseError*>(&error);
  const bool unconnected =
      refused && (!server || server->DuringAttach() || DatabaseErrorCause(error) == TDatabaseErrorCause::ServerGone);
  if (unconnected) {
    ReportRefusedStatement(*refused);
    return 1;
  }
  const int reported = HandleDatabaseError(error);
  if (reported != 0) sb23->showMessage(definitionsUnread);
  return reported;
}

int TfrmServis::ConsoleReadFailed(const std::exception& error) {
  const int reported = HandleDatabaseError(error);
  if (reported != 0) return reported;
  const auto* refused = dynamic_cast<const EIBError*>(&error);
  if (!refused) return 0;
  MessageDlg(refused->Message().trimmed(), TMsgDlgType::Error, mbOK);
  return 1;
}

void TfrmServis::e24Click() {
  consoleConnection_->Read(
      [this](TIBQuery& query) {
        query.SetSQL(TableListSql(e24->isChecked(), e25->isChecked()));
        query.Open();
        // With no rows the list keeps what it showed.
        if (query.Active() && !query.IsEmpty()) md23->LoadRowsFromDataSet(query, 0, 0);
        query.Close();
      },
      [this](const std::exception& error) { return ConsoleReadFailed(error); });
}

void TfrmServis::gr23DblClick() {
  if (!md23->Active() || md23->IsEmpty()) return;
  // The catalogue pads names with blanks to the column's length.
  const QString table = md23->FieldByName(QStringLiteral("tabulka")).AsString().trimmed();
  e21->SetText(BrowseTableSql(TableReference(table)));
  btnExecSQLClick();
}
