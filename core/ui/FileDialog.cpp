#include "core/ui/FileDialog.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ProgramEnd.h"
#include "platform/base/Registry.h"
#include "platform/base/Volumes.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>
#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAbstractFileIconProvider>
#include <QtGui/QFileSystemModel>
#include <QtGui/QValidator>
#include <QtWidgets/QFileIconProvider>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <unistd.h>
#include <utility>

namespace {

// The folder of the file last chosen, where the next dialog without a place
// of its own starts: kept in this run, and in the user's registry for the
// next, with the account that chose it, so that a registry another account
// reaches (one started with this user's environment) never shows it.
const QString kLastFolderKey = QStringLiteral("Software\\Kalim\\TFileDialog");
const QString kLastFolder = QStringLiteral("LastFolder");
const QString kLastFolderAccount = QStringLiteral("LastFolderAccount");

QString& LastFolderOfRun() {
  static QString folder;
  return folder;
}

QString LastFolder() {
  if (!LastFolderOfRun().isEmpty()) return LastFolderOfRun();
  const TRegistry& registry = TRegistry::Root();
  const auto account = registry.ReadValue(kLastFolderKey, kLastFolderAccount);
  const auto folder = registry.ReadValue(kLastFolderKey, kLastFolder);
  if (!account || account->Type != TRegValueType::Dword || account->Dword != ::geteuid() || !folder) return {};
  return folder->Text;
}

void RememberLastFolder(const QString& folder) {
  LastFolderOfRun() = folder;
  // Where the registry cannot be written the run still keeps it.
  TRegistry& registry = TRegistry::Root();
  if (registry.WriteValue(kLastFolderKey, kLastFolder, TRegValue::String(folder), true))
    registry.WriteValue(kLastFolderKey, kLastFolderAccount, TRegValue::FromDword(::geteuid()));
}

TFileDialogVoice& Voice() {
  static TFileDialogVoice voice;
  return voice;
}

void Tell(const QString& text) {
  if (Voice().Tell) Voice().Tell(text);
}

// Extensions that name one type, spelled two ways.
bool SameExtension(const QString& a, const QString& b) {
  const auto html = [](const QString& e) {
    return e.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
           e.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
  };
  return a.compare(b, Qt::CaseInsensitive) == 0 || (html(a) && html(b));
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The paths a value of Qt's settings file names: a list of addresses
// separated by commas, each one in quotes where it holds a comma, a
// character beyond ASCII written as \x and its hexadecimal code.
QStringList PathsInQtValue(const QString& value) {
  QStringList items(QString{});
  bool quoted = false;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
    } else if (c == QLatin1Char(',') && !quoted) {
      items.append(QString());
    } else if (c == QLatin1Char('\\') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('x')) {
      qsizetype end = i + 2;
      while (end < value.size() && end < i + 6 && QStringLiteral("0123456789abcdefABCDEF").contains(value.at(end)))
        ++end;
      items.last() += QChar(value.mid(i + 2, end - i - 2).toUShort(nullptr, 16));
      i = end - 1;
    } else if (c == QLatin1Char('\\') && i + 1 < value.size()) {
      items.last() += value.at(++i);
    } else {
      items.last() += c;
    }
  }
  QStringList paths;
  for (const QString& item : items) {
    const QUrl address(item.trimmed());
    if (address.isLocalFile() && !address.toLocalFile().isEmpty()) paths.append(address.toLocalFile());
  }
  return paths;
}

// Whether a line of Qt's settings file names folders its file dialog looks
// at as it is made: the last one shown, those shown before, the side bar's.
bool NamesFoldersLookedAt(const QByteArray& line, QStringList& paths) {
  for (const char* key : {"lastVisited=", "history=", "shortcuts="})
    if (line.startsWith(key)) {
      paths = PathsInQtValue(QString::fromUtf8(line.mid(qstrlen(key))));
      return true;
    }
  return false;
}

// Qt's file dialogs keep where they were in a settings file of Qt's own,
// which every Qt program of the user shares, and a dialog looks at each
// folder named there as it is made, on the window's thread. A line naming a
// folder whose drive does not answer at once is dropped before: Qt then
// takes its defaults for it.
void ForgetQtFoldersOnSilentDrives() {
  const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                           .filePath(QStringLiteral("QtProject.conf"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return; // Qt remembers nothing
  const QByteArrayList lines = file.readAll().split('\n');
  file.close();
  QList<QStringList> named(lines.size());
  QStringList all;
  bool inDialogs = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].startsWith('[')) inDialogs = lines[i].trimmed() == "[FileDialog]";
    if (inDialogs && NamesFoldersLookedAt(lines[i], named[i])) all += named[i];
  }
  if (DrivesAnswerAtOnce(all)) return;
  QByteArrayList kept;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (named[i].isEmpty() || DrivesAnswerAtOnce(named[i])) kept.append(lines[i]);
  // Where it cannot be written (a settings folder that is read-only),
  // nothing else keeps Qt from looking there: the dialog is made all the
  // same, as before.
  if (!StandsDone(WriteFileDurably(path, kept.join('\n'), TFileMode::AsReplaced))) return;
}

// The parent, once Qt's remembered folders are on drives that answer (where
// that can be): made before Qt's dialog, which looks at them as it is made.
QWidget* WithQtFoldersAnswering(QWidget* parent) {
  ForgetQtFoldersOnSilentDrives();
  return parent;
}

// Whether a dialog's list was kept for the program's life.
bool& AListWasKept() {
  static bool kept = false;
  return kept;
}

// The icons of a list kept for the program's life, which still takes in
// what its thread found: the dialog's own provider goes with the dialog.
// They ask the file system nothing, as the list's files may lie on a drive
// that does not answer.
class TKeptListIcons : public QAbstractFileIconProvider {
public:
  QIcon icon(IconType) const override { return {}; }
  QIcon icon(const QFileInfo&) const override { return {}; }
  QString type(const QFileInfo&) const override { return {}; }
};

// Whether every mounted drive answers at once. The dialog's list of files
// is filled by a thread of Qt's that looks at each entry of the folders
// shown, a stick's mount point among them; the list, destroyed, waits for
// that thread. An automounter's mount point is not asked: a look there
// mounts its drive.
bool EveryDriveAnswers() {
  QStringList points;
  for (const TMount& mount : Mounts())
    if (mount.Type != QLatin1String("autofs")) points.append(mount.MountPoint);
  return DrivesAnswerAtOnce(points);
}

// A file's icon and type told by its name alone. Qt's read the file's first
// bytes where the name does not tell, on the window's thread: a file whose
// write a stick holds (the aside file of a write the user stopped waiting
// for) cannot be opened until the stick answers, and the list held the
// window for as long.
class TIconsByName : public QFileIconProvider {
public:
  QIcon icon(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::icon(info);
    return QIcon::fromTheme(TypeOf(info).iconName(), QFileIconProvider::icon(File));
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType type = TypeOf(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
  }
  using QFileIconProvider::icon;

private:
  static QMimeType TypeOf(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
};

// One for every dialog: a list kept past its dialog keeps using it.
TIconsByName& IconsByName() {
  static auto* icons = new TIconsByName;
  return *icons;
}

} // namespace

TFileDialogVoice SetFileDialogVoice(TFileDialogVoice voice) { return std::exchange(Voice(), std::move(voice)); }

bool MayReplace(const QString& file) {
  // No voice, no question: the file stays.
  return !QFileInfo::exists(file) ||
         (Voice().Ask &&
          Voice().Ask(QStringLiteral("Súbor %1 už existuje. Chcete ho nahradiť?").arg(QDir::toNativeSeparators(file))));
}

QStringList ExtensionsOfFilter(const QString& filter) {
  // The patterns stand in the last parentheses, or make the whole filter.
  QString patterns = filter.trimmed();
  if (patterns.endsWith(QLatin1Char(')')) && patterns.contains(QLatin1Char('(')))
    patterns = patterns.mid(patterns.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
  QStringList extensions;
  for (const QString& pattern : patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts)) {
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : pattern.mid(dot + 1);
    if (!extension.isEmpty() && !extension.contains(QRegularExpression(QStringLiteral("[*?\\[\\]]"))))
      extensions.append(extension);
  }
  return extensions;
}

QString FileNameOfType(const QString& typed, const QStringList& extensions) {
  if (extensions.isEmpty()) return typed;
  const QString name = QFileInfo(typed).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0)
    for (const QString& extension : extensions)
      if (SameExtension(name.mid(dot + 1), extension)) return typed;
  // A name that ends in its dot waits for the extension.
  return typed + (name.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + extensions.first();
}

// Lets a name typed in only where its drive answers at once; else holds it
// back for the dialog to wait for. The name let in is not asked again as
// the line edit looks at it once more (Return): the dialog's accept asks.
class TFileDialog::TAnsweringPlace : public QValidator {
public:
  explicit TAnsweringPlace(TFileDialog& dialog) : QValidator(&dialog), dialog_(dialog) {}
  State validate(QString& input, int&) const override {
    // While a name held back waits, what is typed after it waits with it.
    if (!dialog_.held_.isEmpty()) return Invalid;
    if (input == letIn_) return Acceptable;
    if (!input.trimmed().isEmpty() && !DrivesAnswerAtOnce({dialog_.PlaceOf(input)})) {
      dialog_.HoldBack(input);
      return Invalid;
    }
    letIn_ = input;
    return Acceptable;
  }

private:
  TFileDialog& dialog_;
  mutable QString letIn_;
};

TFileDialog::TFileDialog(QWidget* parent, const QString& caption)
    : QFileDialog(WithQtFoldersAnswering(parent), caption) {
  // The desktop's dialog would look at the drives where this one cannot see.
  setOption(DontUseNativeDialog);
  setIconProvider(&IconsByName());
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    name->setValidator(new TAnsweringPlace(*this));
}

TFileDialog::~TFileDialog() {
  // A list whose thread may wait on a drive is kept for the program's life:
  // destroyed, it would wait with it.
  if (auto* model = findChild<QFileSystemModel*>(); model && !EveryDriveAnswers()) {
    // Never freed: a kept list may take in an answer as the program ends.
    static auto* const icons = new TKeptListIcons;
    model->setIconProvider(icons);
    model->setParent(nullptr);
    AListWasKept() = true;
    // Its thread shares the program's descriptors: a program that ends
    // while it waits closes them first, so that a process it keeps holds
    // nothing the next start needs.
    MayWaitAtProgramEnd([] { return !AListWasKept(); });
  }
  // Qt remembers the last folder shown for its next dialog, which looks at
  // it as it is made: the user's home, not a stick that may sleep by then.
  // The folder chosen is remembered here, and asked before it is shown.
  setDirectory(QDir::homePath());
}

void TFileDialog::StartIn(const QString& place) {
  // The folder last chosen is a folder, never a file to propose.
  const bool remembered = place.isEmpty();
  const QString start = remembered ? LastFolder() : place;
  if (start.isEmpty() ||
      !DriveAnswers(start, QStringLiteral("Dialóg začína v domovskom priečinku, lebo priečinok %1 sa teraz nedá "
                                          "otvoriť")
                               .arg(Shown(start)))) {
    setDirectory(QDir::homePath());
    return;
  }
  const QFileInfo info(start);
  if (info.isDir()) {
    setDirectory(info.absoluteFilePath());
  } else if (!remembered && info.absoluteDir().exists()) {
    setDirectory(info.absolutePath());
    selectFile(info.fileName());
  } else {
    setDirectory(QDir::homePath());
  }
}

QString TFileDialog::PlaceOf(const QString& typed) const {
  QString name = typed.trimmed();
  // Several names in quotes: the first stands for their folder.
  if (name.startsWith(QLatin1Char('"'))) name = name.mid(1).section(QLatin1Char('"'), 0, 0);
  if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/"))) name = QDir::homePath() + name.mid(1);
  return QDir::cleanPath(directory().absoluteFilePath(name));
}

void TFileDialog::HoldBack(const QString& typed) {
  held_ = typed;
  QTimer::singleShot(0, this, [this] { WaitForHeld(); });
}

void TFileDialog::WaitForHeld() {
  const QString place = PlaceOf(held_);
  const bool answered = DriveAnswers(place, QStringLiteral("Priečinok %1 sa teraz nedá otvoriť").arg(Shown(place)));
  const QString typed = std::exchange(held_, QString());
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!name) return;
  if (answered) name->setText(typed);
  name->setFocus(); // typing goes on there, after the message
}

void TFileDialog::accept() {
  // A name held back is waited for first; what the field shows meanwhile
  // is short of what was typed.
  if (!held_.isEmpty()) return;
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString place = PlaceOf(name ? name->text() : QString());
  if (!DriveAnswers(place, QStringLiteral("Súbor %1 sa teraz nedá vybrať").arg(Shown(place)))) {
    LeaveSilentDrive();
    return;
  }
  const QString typed = selectedFiles().value(0);
  // A folder typed is entered, and what Qt refuses it tells; the rest is
  // the file meant.
  const bool aFile = !typed.isEmpty() && !QFileInfo(typed).isDir();
  QString file = typed;
  if (aFile && acceptMode() == AcceptSave) {
    file = FileToWrite(typed);
  } else if (aFile && fileMode() == ExistingFile) {
    file = ListedFile(typed);
    if (!file.isEmpty() && file != typed && name) name->setText(file);
  }
  if (file.isEmpty()) return;
  // The question was asked for the file written, not the name typed.
  const bool confirm = !testOption(DontConfirmOverwrite);
  setOption(DontConfirmOverwrite);
  QFileDialog::accept();
  setOption(DontConfirmOverwrite, !confirm);
  if (result() != Accepted) return; // a folder entered, or a name Qt refused
  chosen_ = aFile ? file : selectedFiles().value(0);
  RememberLastFolder(fileMode() == Directory ? chosen_ : QFileInfo(chosen_).absolutePath());
}

QString TFileDialog::FileToWrite(const QString& typed) const {
  const QString file = FileNameOfType(typed, ExtensionsOfFilter(selectedNameFilter()));
  if (QFileInfo(file).isDir()) {
    Tell(QStringLiteral("%1 je priečinok; zadajte iné meno súboru.").arg(Shown(file)));
    return {};
  }
  return testOption(DontConfirmOverwrite) || MayReplace(file) ? file : QString();
}

QString TFileDialog::ListedFile(const QString& typed) const {
  if (QFileInfo::exists(typed)) return typed;
  const QFileInfo info(typed);
  QStringList names{info.fileName()};
  for (const QString& extension : ExtensionsOfFilter(selectedNameFilter()))
    names.append(info.fileName() + QLatin1Char('.') + extension);
  QStringList found;
  // As the list shows the folder: names in any case.
  for (const QString& listed : info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (std::any_of(names.begin(), names.end(),
                    [&](const QString& n) { return n.compare(listed, Qt::CaseInsensitive) == 0; }))
      found.append(listed);
  if (found.size() > 1) {
    Tell(QStringLiteral("Menu %1 zodpovedajú súbory %2; zadajte meno jedného z nich presne.")
             .arg(info.fileName(), found.join(QStringLiteral(", "))));
    return {};
  }
  // None: Qt says the file is not found.
  return found.isEmpty() ? typed : info.dir().filePath(found.first());
}

void TFileDialog::LeaveSilentDrive() {
  // Qt looks at the name again on its own (as the folder shown changes), on
  // the window's thread: it goes unseen, and so does a folder shown on that
  // drive.
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    const QSignalBlocker unseen(name);
    name->clear();
  }
  if (!DrivesAnswerAtOnce({directory().absolutePath()})) setDirectory(QDir::homePath());
}

QString TFileDialog::Run(TFileDialog& dialog, const QString& place, const QString& filter, QString* selectedFilter) {
  if (!filter.isEmpty()) dialog.setNameFilters(filter.split(QStringLiteral(";;")));
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  dialog.StartIn(place);
  if (dialog.exec() != Accepted) return {};
  if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
  return dialog.Chosen();
}

QString TFileDialog::OpenFileName(QWidget* parent, const QString& caption, const QString& place, const QString& filter,
                                  QString* selectedFilter) {
  TFileDialog dialog(parent, caption);
  dialog.setFileMode(ExistingFile);
  return Run(dialog, place, filter, selectedFilter);
}

QString TFileDialog::SaveFileName(QWidget* parent, const QString& caption, const QString& place, const QString& filter,
                                  QString* selectedFilter) {
  TFileDialog dialog(parent, caption);
  dialog.setAcceptMode(AcceptSave);
  return Run(dialog, place, filter, selectedFilter);
}

QString TFileDialog::ExistingFolder(QWidget* parent, const QString& caption, const QString& place) {
  TFileDialog dialog(parent, caption);
  dialog.setFileMode(Directory);
  dialog.setOption(ShowDirsOnly);
  return Run(dialog, place, {}, nullptr);
}
