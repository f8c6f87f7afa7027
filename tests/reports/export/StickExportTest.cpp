#include "ExportFixture.h"
#include "platform/base/DurableFile.h"
#include "tests/support/ExportJournals.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/Stick.h"
#include "tests/support/TableShare.h"
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Exports onto a USB stick: FAT and exFAT through FUSE, whose files get new
// inode numbers at each mount and which make no hard links, and the same
// stick as the file-system shim makes it (which is all a machine without
// FUSE runs; one with FUSE runs all three, and CI must). An earlier export
// of four EMF pages, then a new one of three killed after each of its
// renames, second names and removals, the stick unmounted and mounted again
// (at its place, and at another one), then the user's next export into the
// folder: the earlier document whole under its names, or the new one whole,
// and nothing hidden left. The same with the stick pulled out during the
// renames and plugged back; a freed inode number that the mount gives
// another file under the run's names; and two workstations of the branch
// sharing a stick, the second one acting on a folder where the first one's
// export was cut off (SecondWorkstationTable).

namespace {

#define SE(text) QStringLiteral(text)

constexpr int kEarlierPages = 4, kNewPages = 3;
constexpr uid_t kColleague = 65534;

QString PageFile(int page) {
  return page == 1 ? SE("zostava.emf") : SE("zostava%1.emf").arg(page, 4, 10, QLatin1Char('0'));
}

QStringList PageFiles(int pages) {
  QStringList files;
  for (int page = 1; page <= pages; ++page)
    files.append(PageFile(page));
  return files;
}

// The run a page file came from ("A1"), empty without its mark.
QString MarkOf(const QString& path) {
  static const QRegularExpression mark(SE("BEH_([A-Z]+\\d+)_STRANA"));
  QByteArray bytes = ExportFixture::ReadFile(path);
  bytes.replace('\0', QByteArray()); // a metafile's texts are UTF-16
  return mark.match(QString::fromLatin1(bytes)).captured(1);
}

// Whether the path lies on the file system mounted at `mountPoint` (and
// not in the folder a mount there would cover): a round whose files went
// beside the stick proves nothing of the stick.
bool OnTheMount(const QString& path, const QString& mountPoint) {
  struct stat file {
  }, top{}, above{};
  return ::stat(QFile::encodeName(path).constData(), &file) == 0 &&
         ::stat(QFile::encodeName(mountPoint).constData(), &top) == 0 &&
         ::stat(QFile::encodeName(QFileInfo(mountPoint).path()).constData(), &above) == 0 &&
         file.st_dev == top.st_dev && top.st_dev != above.st_dev;
}

bool WriteTree(const QString& folder, const QMap<QString, QByteArray>& tree) {
  for (auto entry = tree.begin(); entry != tree.end(); ++entry) {
    const QString path = QDir(folder).filePath(entry.key());
    if (entry.key().endsWith(QLatin1Char('/'))) {
      if (!QDir().mkpath(path)) return false;
      continue;
    }
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
        file.write(entry.value()) != entry.value().size())
      return false;
  }
  return true;
}

// The text of a file: a PDF's as poppler reads it, a metafile's without
// the zero bytes of its UTF-16.
QByteArray TextOf(QByteArray bytes) {
  if (!bytes.startsWith("%PDF")) return bytes.replace('\0', QByteArray());
  QProcess reader;
  reader.start(SE("pdftotext"), {SE("-"), SE("-")});
  reader.write(bytes);
  reader.closeWriteChannel();
  return reader.waitForFinished(60000) ? reader.readAllStandardOutput() : QByteArray();
}

// A document's files with the mark of the run each came from.
QStringList Marks(const QMap<QString, QByteArray>& tree) {
  static const QRegularExpression mark(SE("BEH_([A-Z]+\\d+)_STRANA"));
  QStringList marks;
  for (auto entry = tree.begin(); entry != tree.end(); ++entry)
    marks.append(entry.key() + QLatin1Char(' ') + mark.match(QString::fromLatin1(TextOf(entry.value()))).captured(1));
  return marks;
}

// The documents of the kill table: one file, page files, and the HTML table
// with its navigator, whose pages lie in a folder of their own.
struct TDocumentKind {
  const char* Name;
  QString Kind; // the exporting helper's
  QString Main; // the file the user names
};

const TDocumentKind kDocuments[] = {
    {"one file", SE("pdf"), SE("zostava.pdf")},
    {"page files", SE("1"), SE("zostava.emf")},
    {"the HTML table with navigator", SE("3"), SE("zostava.html")},
};

// What happens to the stick after an export on it was killed.
enum class TAfterKill { SamePlace, OtherPlace, OtherDevice, FolderRenamed, FolderMadeAgain };

const struct {
  TAfterKill What;
  const char* Name;
} kAfterKills[] = {
    // First, while the stick's numbers freed so far are the folders' own.
    {TAfterKill::FolderMadeAgain, "its folder removed and made again, the user's file in it"},
    {TAfterKill::SamePlace, "mounted again at its place"},
    {TAfterKill::OtherPlace, "mounted at another place, another stick at its place"},
    {TAfterKill::OtherDevice, "mounted again under another device number"},
    {TAfterKill::FolderRenamed, "its folder renamed"},
};

class StickExportTest : public ExportFixture {
protected:
  // The document's folder on the stick.
  static QString Folder(const TStick& stick) { return QDir(stick.MountPoint()).filePath(SE("vyrocie")); }

  // A helper of the user's program exporting onto the stick: EMF pages
  // marked `runs` (kind "1"), or a PDF "iny.pdf" (kind "pdf"); its journals
  // in `state`, stopped after the change `stop` of its renames.
  static bool StartExporter(THelperProcess& helper, const TStick& stick, const QString& folder, const QString& kind,
                            const QString& runs, int pages, const QString& state, const QString& stop = {}) {
    QMap<QString, QString> environment = stick.Environment();
    environment.insert(SE("VIMEK_EXPORT_KIND"), kind);
    environment.insert(SE("VIMEK_EXPORT_FOLDER"), folder);
    environment.insert(SE("VIMEK_EXPORT_RUNS"), runs);
    environment.insert(SE("VIMEK_EXPORT_PAGES"), QString::number(pages));
    environment.insert(SE("XDG_STATE_HOME"), state);
    if (!stop.isEmpty()) environment.insert(SE("VIMEK_STOP_AFTER_RENAME"), stop);
    return QDir().mkpath(state) && helper.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment);
  }

  // One export of a new helper; what it said.
  static QString ExportOnce(const TStick& stick, const QString& folder, const QString& kind, const QString& runs,
                            int pages, const QString& state) {
    THelperProcess helper;
    if (!StartExporter(helper, stick, folder, kind, runs, pages, state)) return SE("not started");
    helper.Send("go");
    const QString said = helper.WaitForLine(SE("export:"));
    helper.Send("end");
    helper.waitForFinished(kEventBoundMs);
    return said.isEmpty() ? QString::fromLocal8Bit(helper.readAllStandardError()) : said;
  }

  // The folder holds the earlier document (four pages of run A1) or the new
  // one (three pages of B1) whole, beside the next export's iny.pdf, and
  // nothing hidden.
  static void ExpectOneWholeDocument(const QString& folder) {
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(entries.removeAll(SE("iny.pdf")) == 1) << entries.join(SE(", ")).toStdString();
    QStringList marks;
    for (const QString& entry : entries)
      marks.append(entry + QLatin1Char(' ') + MarkOf(QDir(folder).filePath(entry)));
    const auto document = [](int pages, const QString& mark) {
      QStringList expected;
      for (const QString& file : PageFiles(pages))
        expected.append(file + QLatin1Char(' ') + mark);
      return expected;
    };
    EXPECT_TRUE(marks == document(kEarlierPages, SE("A1")) || marks == document(kNewPages, SE("B1")))
        << marks.join(SE(", ")).toStdString();
  }

  // The stick with the earlier export on it, kept as "A".
  bool Prepare(TStick& stick) {
    EXPECT_TRUE(stick.Format()) << stick.Failure().toStdString();
    EXPECT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
    EXPECT_TRUE(QDir().mkpath(Folder(stick)));
    EXPECT_EQ(ExportOnce(stick, Folder(stick), SE("1"), SE("A"), kEarlierPages, Path(SE("stav"))),
              SE("export: written"));
    EXPECT_TRUE(stick.Save(SE("A"))) << stick.Failure().toStdString();
    return !HasFailure();
  }

  void KillsAtEveryChange(TStickKind kind);
  void KillTable(TStickKind kind);
  void SecondWorkstationTable(TStickKind kind, const TDocumentKind& document, bool overEarlier, uid_t user);
  void SettledOnTheStickBeforeItsJournalGoes(TStickKind kind);

  // A helper of the user's program with the environment; killed at the
  // change `stop` of its renames where given. Its answer to "go" (the
  // export's line, or "renamed: <stop> of <all>" before it was killed).
  static QString RunHelper(QMap<QString, QString> environment, const QString& state, const QString& stop = {}) {
    environment.insert(SE("XDG_STATE_HOME"), state);
    if (!stop.isEmpty()) {
      environment.insert(SE("VIMEK_STOP_AFTER_RENAME"), stop);
      environment.insert(SE("VIMEK_KILL_AT_STOP"), SE("1"));
    }
    THelperProcess helper;
    if (!QDir().mkpath(state) || !helper.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment))
      return SE("not started");
    helper.Send("go");
    const QString said = helper.WaitForLine(stop.isEmpty() ? SE("export:") : SE("renamed:"));
    helper.Send("end");
    helper.waitForFinished(kEventBoundMs);
    return said.isEmpty() ? QString::fromLocal8Bit(helper.readAllStandardError()) : said;
  }

  // An export of the document into the folder, marked with `runs`.
  static QString ExportDocument(const TDocumentKind& document, const QString& folder, const QString& runs, int pages,
                                const QString& state, const QString& stop = {}) {
    return RunHelper({{SE("VIMEK_EXPORT_KIND"), document.Kind},
                      {SE("VIMEK_EXPORT_FOLDER"), folder},
                      {SE("VIMEK_EXPORT_RUNS"), runs},
                      {SE("VIMEK_EXPORT_PAGES"), QString::number(pages)},
                      {SE("VIMEK_EXPORT_STEM"), SE("zostava")}},
                     state, stop);
  }
  void PulledOutDuringTheRenames(TStickKind kind);
  void AFreedNumberUnderTheRunsNames(TStickKind kind);
  void AnotherDriveThatDoesNotAnswer(TStickKind kind);
};

// The kill table: on one stick, each document over an earlier export of
// it, killed after each rename, second name, removal and sync of its run,
// each in a folder of its own; then, for all of them at once, what happens
// to a stick (kAfterKills); then the program starts, and the user exports
// another document into another folder. Each folder then holds the earlier
// document byte for byte or the new one whole (a folder made again: only
// the user's own file), nothing hidden, no journal is left, and nothing of
// the user's other documents on the stick, nor of another stick, changed.
void StickExportTest::KillTable(TStickKind kind) {
  TStick stick(kind, Path(SE("obraz"))), other(kind, Path(SE("iny-obraz")));
  const QString place = Path(SE("mnt/usb")), elsewhere = Path(SE("media/USB DISK"));
  ASSERT_TRUE(stick.Format() && other.Format()) << stick.Failure().toStdString() << other.Failure().toStdString();
  ASSERT_TRUE(stick.Mount(place)) << stick.Failure().toStdString();
  // Each document of four pages of run A1, and of three of B1, exported
  // whole into folders of their own, which stay as the user's other
  // documents on the stick.
  std::vector<QMap<QString, QByteArray>> earlier, fresh;
  for (const TDocumentKind& document : kDocuments) {
    const QString a = QDir(place).filePath(SE("ine/%1/A").arg(document.Kind));
    const QString b = QDir(place).filePath(SE("ine/%1/B").arg(document.Kind));
    ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
    ASSERT_EQ(ExportDocument(document, a, SE("A"), kEarlierPages, Path(SE("stav"))), SE("export: written"));
    ASSERT_EQ(ExportDocument(document, b, SE("B"), kNewPages, Path(SE("stav"))), SE("export: written"));
    earlier.push_back(Tree(a));
    fresh.push_back(Tree(b));
    ASSERT_TRUE(Marks(earlier.back()).join(QLatin1Char(' ')).contains(SE(" A1"))) << document.Name;
    ASSERT_TRUE(Marks(fresh.back()).join(QLatin1Char(' ')).contains(SE(" B1"))) << document.Name;
  }
  const QMap<QString, QByteArray> othersOnTheStick = Tree(QDir(place).filePath(SE("ine")));
  int killed = 0, madeAgain = 0, numbersAgain = 0;
  std::vector<int> changes(std::size(kDocuments), 0);
  // The entry's share of the rounds.
  const std::optional<TTableShare> share = EntrysTableShare();
  ASSERT_TRUE(share) << "VIMEK_TABLE_SHARE is not k/n";
  const std::vector<bool> taken = share->Takes(std::vector<int>(std::size(kAfterKills), 1));
  for (const auto& after : kAfterKills) {
    SCOPED_TRACE(after.Name);
    const int round = int(&after - kAfterKills);
    if (!taken[size_t(round)]) continue;
    const QString state = Path(SE("stav%1").arg(round));
    ASSERT_TRUE(QDir().mkpath(ExportJournalFolder(state)));
    ASSERT_TRUE(stick.Mount(place)) << stick.Failure().toStdString();
    // The folders of the round on the stick, and the document in each.
    std::vector<std::pair<QString, size_t>> folders;
    for (size_t d = 0; d < std::size(kDocuments); ++d)
      for (int stop = 1; changes[d] == 0 || stop <= changes[d]; ++stop) {
        SCOPED_TRACE(
            SE("%1 killed after the change %2").arg(QLatin1String(kDocuments[d].Name)).arg(stop).toStdString());
        const QString within = SE("exporty%1/%2-%3").arg(round).arg(kDocuments[d].Kind).arg(stop);
        const QString folder = QDir(place).filePath(within);
        ASSERT_TRUE(WriteTree(folder, earlier[d]));
        ASSERT_TRUE(OnTheMount(folder, place));
        // Each run's journal alone, so that no run settles another's before the stick goes.
        const QString own = Path(SE("stav%1-%2-%3").arg(round).arg(d).arg(stop));
        const QString said = ExportDocument(kDocuments[d], folder, SE("B"), kNewPages, own, QString::number(stop));
        ASSERT_TRUE(said.startsWith(SE("renamed: %1 of ").arg(stop))) << said.toStdString();
        changes[d] = said.section(QLatin1Char(' '), 3).toInt();
        ASSERT_EQ(ExportJournals(own).size(), 1);
        ASSERT_TRUE(QFile::rename(QDir(ExportJournalFolder(own)).filePath(ExportJournals(own).first()),
                                  QDir(ExportJournalFolder(state)).filePath(ExportJournals(own).first())));
        folders.emplace_back(within, d);
        ++killed;
      }
    QMap<QString, QByteArray> otherStick;
    switch (after.What) {
    case TAfterKill::SamePlace:
    case TAfterKill::FolderRenamed:
    case TAfterKill::FolderMadeAgain:
      ASSERT_TRUE(stick.Mount(place)) << stick.Failure().toStdString();
      break;
    case TAfterKill::OtherDevice:
      ASSERT_TRUE(stick.Mount(place, true)) << stick.Failure().toStdString();
      break;
    case TAfterKill::OtherPlace:
      // The other stick holds the user's documents of the same names in folders of the same names.
      ASSERT_TRUE(stick.Mount(elsewhere)) << stick.Failure().toStdString();
      ASSERT_TRUE(other.Mount(place)) << other.Failure().toStdString();
      for (const auto& [within, d] : folders)
        ASSERT_TRUE(WriteTree(QDir(place).filePath(within), {{kDocuments[d].Main, "iný kľúč, iný dokument"}}));
      otherStick = Tree(place);
      break;
    }
    const QString now = after.What == TAfterKill::OtherPlace ? elsewhere : place;
    if (after.What == TAfterKill::FolderRenamed) {
      QList<QPair<QString, QString>> renames;
      for (auto& [within, d] : folders) {
        renames.append({within, within + SE(" (stary)")});
        within += SE(" (stary)");
      }
      ASSERT_TRUE(stick.RenameFolders(renames)) << stick.Failure().toStdString();
    }
    for (auto& [within, d] : folders) {
      const QString folder = QDir(now).filePath(within);
      if (after.What == TAfterKill::FolderMadeAgain) {
        // Made again at once, as the numbers of the removed folder and its
        // files are free; files elsewhere take the rest of them, so that the
        // next folder's own number is again the first free one.
        struct stat before {
        }, again{};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &before), 0);
        const qsizetype removed = Tree(folder).size() + 1;
        ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        ASSERT_TRUE(WriteTree(folder, {{kDocuments[d].Main, "môj vlastný súbor"}}));
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &again), 0);
        for (qsizetype filler = 2; filler < removed; ++filler)
          ASSERT_TRUE(WriteTree(QDir(now).filePath(SE("vypln")), {{SE("%1-%2").arg(madeAgain).arg(filler), "x"}}));
        ++madeAgain;
        numbersAgain += int(before.st_ino == again.st_ino);
      }
    }
    for (const auto& [within, d] : folders)
      ASSERT_TRUE(OnTheMount(QDir(now).filePath(within), now)) << within.toStdString();
    // The program starts; then the next export, of another name into another folder.
    {
      THelperProcess program;
      // Runs on until its settling ended, as a program used for a while: on
      // a loaded machine a sync may keep it past the end's bound.
      QMap<QString, QString> environment{
          {SE("VIMEK_EXPORT_KIND"), SE("start")}, {SE("VIMEK_START_RUNS_ON"), SE("1")}, {SE("XDG_STATE_HOME"), state}};
      ASSERT_TRUE(program.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment));
      EXPECT_EQ(program.WaitForLine(SE("started")), SE("started")) << program.readAllStandardError().toStdString();
      EXPECT_TRUE(program.waitForFinished(kEventBoundMs));
    }
    const QString next = QDir(now).filePath(SE("dalsi%1").arg(round));
    ASSERT_TRUE(QDir().mkpath(next));
    EXPECT_EQ(RunHelper({{SE("VIMEK_EXPORT_KIND"), SE("pdf")},
                         {SE("VIMEK_EXPORT_FOLDER"), next},
                         {SE("VIMEK_EXPORT_RUNS"), SE("C")}},
                        state),
              SE("export: written"));
    for (const auto& [within, d] : folders) {
      SCOPED_TRACE(within.toStdString());
      const QMap<QString, QByteArray> tree = Tree(QDir(now).filePath(within));
      if (after.What == TAfterKill::FolderMadeAgain)
        EXPECT_EQ(tree, (QMap<QString, QByteArray>{{kDocuments[d].Main, "môj vlastný súbor"}}));
      else
        EXPECT_TRUE(tree == earlier[d] || Marks(tree) == Marks(fresh[d]))
            << Marks(tree).join(SE(", ")).toStdString() << " | on the stick: "
            << QDir(now).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(SE(", ")).toStdString();
    }
    EXPECT_EQ(ExportJournals(state), QStringList());
    EXPECT_EQ(Tree(QDir(now).filePath(SE("ine"))), othersOnTheStick);
    EXPECT_EQ(Tree(QDir(next).path()).keys(), QStringList{SE("iny.pdf")});
    if (after.What == TAfterKill::OtherPlace) {
      EXPECT_EQ(Tree(place), otherStick);
      ASSERT_TRUE(other.Unmount()) << other.Failure().toStdString();
    }
    // Room for the next round.
    ASSERT_TRUE(QDir(QDir(now).filePath(SE("exporty%1").arg(round))).removeRecursively());
  }
  // Every rename, second name, removal and sync of each run: the one
  // file's four, the pages' twelve, and the HTML table's.
  EXPECT_EQ(changes[0], 4);
  EXPECT_EQ(changes[1], 12);
  // ext4 hands a removed folder's number to the next one made.
  if (kind == TStickKind::Ext4 && madeAgain > 0) EXPECT_GT(numbersAgain, 0);
  RecordProperty("killed_runs", killed);
  RecordProperty("folders_made_again", madeAgain);
  RecordProperty("made_again_with_the_old_number", numbersAgain);
  std::printf("%s: %d runs killed; %d of %d folders made again got their old number\n", TStick::Name(kind), killed,
              numbersAgain, madeAgain);
}

// The user who runs the second workstation's table on a stick he mounted
// himself.
constexpr uid_t kStickUser = 65534;
constexpr gid_t kStickGroup = 65534;

// What workstation B does in a folder where workstation A's export was cut
// off, before the programs of both start again.
enum class TAtB {
  Nothing,
  SameBytes,     // exports the same data: the same bytes as A's
  OtherBytes,    // other data, as many pages
  Shorter,       // A's data, fewer pages: its pages are A's first ones, byte for byte
  Longer,        // A's data, more pages
  EarlierBytes,  // the earlier export's data again
  AnotherReport, // another report beside the document
  UserDeletes,   // the user removes the document's visible files in a file manager
  Cut,           // its own export of other data, cut off too
  CopiedBack,    // a file manager copies the folder off and back, hidden files too, links not kept
  SavedAgain,    // a page that has a second name is opened and saved unchanged (a new file over its name)
};

const char* NameOf(TAtB what) {
  switch (what) {
  case TAtB::Nothing:
    return "nothing";
  case TAtB::SameBytes:
    return "the same data, the same bytes";
  case TAtB::OtherBytes:
    return "other data";
  case TAtB::Shorter:
    return "a shorter document whose first pages are A's";
  case TAtB::Longer:
    return "a longer document whose first pages are A's";
  case TAtB::EarlierBytes:
    return "the earlier export's data again";
  case TAtB::AnotherReport:
    return "another report beside it";
  case TAtB::UserDeletes:
    return "the user deletes the visible files";
  case TAtB::Cut:
    return "its own export of other data cut off";
  case TAtB::CopiedBack:
    return "the folder copied off and back";
  case TAtB::SavedAgain:
    return "the page with a second name saved again";
  }
  return "";
}

// The documents a folder of the table may end with, each as an export of it
// into an empty folder leaves it: the earlier export (run A, four pages),
// A's new one (N, four), B's of other data (B, four), B's of A's data with
// two and with six pages, and B's other report (named "ina").
struct TTableDocuments {
  QMap<QString, QByteArray> Earlier, New, Other, Shorter, Longer, Another;
};

// B's middle and its last change, as many as B makes in the row's folder.
constexpr int kMiddleChange = -1, kLastChange = -2;

// A row of the table, in a folder of its own on the stick.
struct TTableRow {
  bool OverEarlier = false;
  int StopA = 0;       // A's export cut off after this change of its renames
  bool Pulled = false; // by pulling the stick out, else by a kill
  TAtB AtB = TAtB::Nothing;
  int StopB = 0;        // B's export cut off after this change, or its middle or last one (TAtB::Cut)
  QString Within;       // the row's folder, within the stick
  bool Failed = false;  // A's program lived on after the stick was pulled out, and said its export failed
  QStringList Journals; // the journals A's and B's runs left of it
  QMap<QString, QByteArray> BeforeStarts; // what the folder holds as the programs start

  std::string Name() const {
    return QStringLiteral("%1, A %2 after its change %3, then at B: %4%5 (%6)")
        .arg(OverEarlier ? SE("over an earlier export") : SE("onto an empty folder"),
             Pulled ? SE("pulled out") : SE("killed"))
        .arg(StopA)
        .arg(QLatin1String(NameOf(AtB)), AtB == TAtB::Cut ? SE(" after its change %1").arg(StopB) : QString(), Within)
        .toStdString();
  }
};

// A workstation's program that exports into the table's folders: each export
// the first run of a process of its own (the helper's VIMEK_EXPORT_FORKS),
// of the user `user` (root where 0).
class TWorkstation {
public:
  explicit TWorkstation(uid_t user) : user_(user) {}
  ~TWorkstation() {
    helper_.Send("end");
    helper_.waitForFinished(kEventBoundMs);
  }

  bool Start() {
    QStringList wrapper;
    if (user_ != 0)
      wrapper = {SE("setpriv"), SE("--reuid=%1").arg(user_), SE("--regid=%1").arg(kStickGroup), SE("--clear-groups")};
    // No screen of root's to read for another user.
    return helper_.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"),
                         {{SE("VIMEK_EXPORT_FORKS"), SE("1")}, {SE("QT_QPA_PLATFORM"), SE("offscreen")}}, wrapper);
  }

  // An export of `pages` pages of the document marked `runs` into the
  // folder, its journal in `state`; cut off after the change `stop` of its
  // renames where given (`kill`: killed there, else stopped until End).
  // Its first line: "renamed: <stop> of <all>", or "export: ...".
  QString Begin(const TDocumentKind& document, const QString& folder, const QString& runs, int pages,
                const QString& state, int stop = 0, bool kill = true, const QString& stem = SE("zostava")) {
    const QMap<QString, QString> settings{{SE("VIMEK_EXPORT_KIND"), document.Kind},
                                          {SE("VIMEK_EXPORT_RUNS"), runs},
                                          {SE("VIMEK_EXPORT_PAGES"), QString::number(pages)},
                                          {SE("VIMEK_EXPORT_STEM"), stem},
                                          {SE("VIMEK_STOP_AFTER_RENAME"), stop > 0 ? QString::number(stop) : QString()},
                                          {SE("VIMEK_KILL_AT_STOP"), stop > 0 && kill ? SE("1") : QString()},
                                          {SE("XDG_STATE_HOME"), state}};
    for (auto setting = settings.begin(); setting != settings.end(); ++setting)
      helper_.Send("set " + setting.key().toUtf8() + '=' + setting.value().toUtf8());
    helper_.Send("go " + folder.toUtf8());
    for (;;) {
      const QString line = helper_.WaitForLine({});
      if (line.startsWith(SE("renamed:")) || line.startsWith(SE("export:"))) return line;
      if (line.isEmpty() || line.startsWith(SE("ended")))
        return line + QString::fromLocal8Bit(helper_.readAllStandardError());
    }
  }
  // Sends `line` to an export stopped at its change, where given, and waits
  // until its process is gone; its last "export:" line, if any.
  QString End(const QByteArray& line = {}) {
    if (!line.isEmpty()) helper_.Send(line);
    QString said;
    for (;;) {
      const QString next = helper_.WaitForLine({});
      if (next.isEmpty() || next.startsWith(SE("ended"))) return next == SE("ended") ? said : next + SE(" (no end)");
      if (next.startsWith(SE("export:"))) said = next;
    }
  }
  QString Export(const TDocumentKind& document, const QString& folder, const QString& runs, int pages,
                 const QString& state, const QString& stem = SE("zostava")) {
    const QString said = Begin(document, folder, runs, pages, state, 0, true, stem);
    return End().isEmpty() ? said : said + SE(" (its process went on)");
  }

private:
  uid_t user_;
  THelperProcess helper_;
};

// A state folder of the user's, with the folder of his journals in it as his
// program makes it.
bool MakeStateFolder(const QString& path, uid_t user) {
  const QString journals = ExportJournalFolder(path);
  if (!QDir().mkpath(journals)) return false;
  for (const QString& folder : {path, QFileInfo(journals).path(), journals})
    if (::chown(QFile::encodeName(folder).constData(), user, user == 0 ? 0 : kStickGroup) != 0 ||
        (folder != path && ::chmod(QFile::encodeName(folder).constData(), 0700) != 0))
      return false;
  return true;
}

// Moves the journals of the state folder `from` into `to`, where the
// workstation's program finds them; their names.
QStringList MoveJournals(const QString& from, const QString& to) {
  QStringList moved;
  for (const QString& journal : ExportJournals(from))
    if (QFile::rename(QDir(ExportJournalFolder(from)).filePath(journal),
                      QDir(ExportJournalFolder(to)).filePath(journal)))
      moved.append(journal);
  return moved;
}

// A copy of a state folder's journals, the user's as the originals are.
bool CopyStateFolder(const QString& from, const QString& to, uid_t user) {
  if (!MakeStateFolder(to, user)) return false;
  for (const QString& journal : ExportJournals(from)) {
    const QString copy = QDir(ExportJournalFolder(to)).filePath(journal);
    if (!QFile::copy(QDir(ExportJournalFolder(from)).filePath(journal), copy) ||
        ::chown(QFile::encodeName(copy).constData(), user, user == 0 ? 0 : kStickGroup) != 0 ||
        ::chmod(QFile::encodeName(copy).constData(), 0600) != 0)
      return false;
  }
  return true;
}

// The program of a workstation starts (its journals in `state`), as the
// user `user`, and runs on until its settling ended (a table's hundreds of
// journals outlast the start's wait), and starts again while a start
// leaves fewer of them. Its answer, or why not.
QString StartUntilSettled(const QString& state, uid_t user) {
  QStringList wrapper;
  if (user != 0)
    wrapper = {SE("setpriv"), SE("--reuid=%1").arg(user), SE("--regid=%1").arg(kStickGroup), SE("--clear-groups")};
  // Bounded: a settling that leaves some every time ends the loop there.
  for (int start = 0; start < 20; ++start) {
    const qsizetype before = ExportJournals(state).size();
    THelperProcess program;
    if (!program.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"),
                       {{SE("VIMEK_EXPORT_KIND"), SE("start")},
                        {SE("VIMEK_START_RUNS_ON"), SE("1")},
                        {SE("XDG_STATE_HOME"), state},
                        {SE("QT_QPA_PLATFORM"), SE("offscreen")}},
                       wrapper))
      return SE("not started");
    // Hundreds of journals, on a loaded machine.
    if (program.WaitForLine(SE("started"), 8 * kEventBoundMs).isEmpty())
      return SE("not started: ") + QString::fromLocal8Bit(program.readAllStandardError());
    if (!program.waitForFinished(kEventBoundMs)) return SE("not ended");
    const qsizetype after = ExportJournals(state).size();
    if (after == 0 || after >= before) break;
  }
  return SE("started");
}

// The document's visible entries in the folder go, as a file manager removes
// them: a folder with everything in it.
bool DeleteVisible(const QString& folder) {
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (entry.isDir() ? !QDir(entry.filePath()).removeRecursively() : !QFile::remove(entry.filePath())) return false;
  return true;
}

// The visible files below the folder that share their file with another
// name (an earlier file given a second name while a new one waits), by
// their paths within it.
QStringList WithASecondName(const QString& folder) {
  QStringList linked;
  for (auto entry = QDirIterator(folder, QDir::Files, QDirIterator::Subdirectories); entry.hasNext();) {
    const QString path = entry.next();
    struct stat file {};
    if (::lstat(QFile::encodeName(path).constData(), &file) == 0 && file.st_nlink > 1)
      linked.append(QDir(folder).relativeFilePath(path));
  }
  return linked;
}

// A file saved again unchanged, as most programs save: a new file of its
// bytes renamed over its name.
bool SaveAgain(const QString& path) {
  const QString aside = QFileInfo(path).path() + SE("/.ulozenie.tmp");
  QFile file(aside);
  const QByteArray bytes = ExportFixture::ReadFile(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
         ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) == 0;
}

// Whether a hidden file beside `name` in `tree` holds `bytes`.
bool HiddenBeside(const QMap<QString, QByteArray>& tree, const QString& name, const QByteArray& bytes) {
  for (auto entry = tree.begin(); entry != tree.end(); ++entry)
    if (QFileInfo(entry.key()).fileName().startsWith(QLatin1Char('.')) &&
        QFileInfo(entry.key()).path() == QFileInfo(name).path() && entry.value() == bytes)
      return true;
  return false;
}

// Whether the folder `tree` shows A's new document `fresh` over `earlier` as
// A's own run can have left it at some point of its renames, so that it
// cannot tell another writer's pages of A's bytes from A's own: each name
// holds A's file, its copy no longer waiting hidden (or the same bytes as
// the earlier file, waiting or not); or, A's file waiting hidden beside
// it, the earlier file or nothing (the earlier file, where there was one,
// kept hidden beside it).
bool CannotTellFromAsOwn(const QMap<QString, QByteArray>& tree, const QMap<QString, QByteArray>& fresh,
                         const QMap<QString, QByteArray>& earlier) {
  for (auto file = fresh.begin(); file != fresh.end(); ++file) {
    const bool waits = HiddenBeside(tree, file.key(), file.value()), hadEarlier = earlier.contains(file.key());
    if (!tree.contains(file.key())) {
      if (!waits || (hadEarlier && !HiddenBeside(tree, file.key(), earlier.value(file.key())))) return false;
      continue;
    }
    const bool isNew = tree.value(file.key()) == file.value();
    const bool isEarlier = hadEarlier && tree.value(file.key()) == earlier.value(file.key());
    if (!(isNew && (!waits || isEarlier)) && !(isEarlier && waits)) return false;
  }
  return true;
}

// Whether every file of A's new document `fresh` is at hand in `tree`: under
// its name, or waiting hidden beside it.
bool AllAtHand(const QMap<QString, QByteArray>& tree, const QMap<QString, QByteArray>& fresh) {
  for (auto file = fresh.begin(); file != fresh.end(); ++file)
    if (tree.value(file.key()) != file.value() && !HiddenBeside(tree, file.key(), file.value())) return false;
  return true;
}

// Whether a visible file holds bytes of B's new document that neither A's
// nor the earlier document has under its name: B gave one of its pages
// its name.
bool HoldsBsOwnPage(const QMap<QString, QByteArray>& tree, const TTableDocuments& documents) {
  for (auto file = documents.Other.begin(); file != documents.Other.end(); ++file)
    if (tree.value(file.key()) == file.value() && documents.New.value(file.key()) != file.value() &&
        documents.Earlier.value(file.key()) != file.value())
      return true;
  return false;
}

// The documents the table allows in the row's folder once both programs
// started: one whole document, the one the row says.
std::vector<QMap<QString, QByteArray>> Expected(const TTableRow& row, const TTableDocuments& documents) {
  switch (row.AtB) {
  case TAtB::Nothing:
    // A's program that lived on after the stick was pulled out saw a rename
    // fail and said the export failed; it could not reach the folder to
    // undo, so the next start judges what the stick kept: A's document
    // finished where all its files are at hand, else the earlier one back.
    return {row.Failed && !AllAtHand(row.BeforeStarts, documents.New) ? documents.Earlier : documents.New};
  case TAtB::SameBytes:
    return {documents.New};
  case TAtB::OtherBytes:
    return {documents.Other};
  case TAtB::Shorter:
    // Where the folder cannot tell B's pages from A's renamed ones, A
    // finishes over them (its own bytes), removing nothing; else it tells
    // (B removed names A had not touched, or wrote over a page whose copy
    // A still had waiting), and B's document stays.
    return {CannotTellFromAsOwn(row.BeforeStarts, documents.New,
                                row.OverEarlier ? documents.Earlier : QMap<QString, QByteArray>())
                ? documents.New
                : documents.Shorter};
  case TAtB::Longer:
    return {documents.Longer};
  case TAtB::EarlierBytes:
    // Written over names whose new files all still wait (A cut at its
    // first second name), every name and hidden name shows bytes of A's
    // run: A finishes, as where it was alone; else the earlier data stays.
    return {CannotTellFromAsOwn(row.BeforeStarts, documents.New, documents.Earlier) ? documents.New
                                                                                    : documents.Earlier};
  case TAtB::AnotherReport: {
    QMap<QString, QByteArray> both = documents.New;
    both.insert(documents.Another);
    return {both};
  }
  case TAtB::UserDeletes:
    return {{}};
  case TAtB::Cut:
    if (HoldsBsOwnPage(row.BeforeStarts, documents)) return {documents.Other};
    return {documents.New, documents.Other};
  case TAtB::CopiedBack:
  case TAtB::SavedAgain:
    // Every name and hidden name holds the bytes A's run left there: A's
    // new document, finished.
    return {documents.New};
  }
  return {};
}

// The table's documents whose bytes a file of a folder holds: a visible
// name those of the document's file of that name, a hidden one (a run's new
// file or an earlier file kept aside) those of any of its files.
QStringList HoldersOf(const QString& name, const QByteArray& bytes, const TTableDocuments& documents) {
  const std::pair<const char*, const QMap<QString, QByteArray>*> named[] = {
      {"earlier", &documents.Earlier}, {"new", &documents.New},       {"other", &documents.Other},
      {"shorter", &documents.Shorter}, {"longer", &documents.Longer}, {"another", &documents.Another}};
  const bool hidden = QFileInfo(name).fileName().startsWith(QLatin1Char('.'));
  QStringList holders;
  for (const auto& [document, files] : named)
    if (hidden ? files->values().contains(bytes) : files->value(name) == bytes) holders.append(QLatin1String(document));
  return holders;
}

// A folder's entries as a failure shows them: each with the mark of the run
// its page came from and the documents of the table that hold its bytes
// under its name (hidden ones: under any name).
QString Described(const QMap<QString, QByteArray>& tree, const TTableDocuments& documents) {
  static const QRegularExpression mark(SE("BEH_([A-Z]+\\d+)_STRANA"));
  QStringList entries;
  for (auto entry = tree.begin(); entry != tree.end(); ++entry) {
    const QStringList holders = HoldersOf(entry.key(), entry.value(), documents);
    entries.append(entry.key() + QLatin1Char(' ') + mark.match(QString::fromLatin1(TextOf(entry.value()))).captured(1) +
                   (holders.isEmpty() ? QString() : SE(" =") + holders.join(QLatin1Char('/'))));
  }
  return entries.isEmpty() ? SE("(nothing)") : entries.join(SE(", "));
}

// The files of a folder whose bytes are of none of the table's documents:
// the programs write only those, whole and synced before their first
// rename, so the driver damaged them (fusefat, without fsck.fat finding
// it), and the folder cannot be judged.
QStringList FilesTheDriverDamaged(const QMap<QString, QByteArray>& tree, const TTableDocuments& documents) {
  QStringList names;
  for (auto entry = tree.begin(); entry != tree.end(); ++entry)
    if (!entry.key().endsWith(QLatin1Char('/')) && HoldersOf(entry.key(), entry.value(), documents).isEmpty())
      names.append(entry.key());
  return names;
}

// The files of a folder after the starts whose bytes no name of it held
// before them: the programs only rename and remove there, so the driver
// left those names out of its listing before (fusefat, in a folder of many
// long names), and the folder cannot be judged.
QStringList NamesTheDriverHid(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  const QList<QByteArray> held = before.values();
  QStringList names;
  for (auto entry = after.begin(); entry != after.end(); ++entry)
    if (!entry.value().isEmpty() && !held.contains(entry.value())) names.append(entry.key());
  return names;
}

// The names of a folder that no program made: visible ones none of the
// table's documents has, hidden ones of no form a run's names take (its new
// file's, an earlier file's kept aside, its lock). fusefat shows a file whose
// long name it lost by its short one ("~15"), or the long name cut short
// (".2.html.340bb626525adb8c.p"), in a folder of many long names, as a
// program renames or removes there: on a folder its driver damaged so,
// before the programs started or as they settled, their work cannot be
// judged.
QStringList NamesNoProgramMade(const QMap<QString, QByteArray>& tree, const TTableDocuments& documents) {
  static const QRegularExpression runs(SE("^\\..+\\.([0-9a-f]{16}(\\.predosly)?|vimek-lock)$"));
  QStringList names;
  for (const QString& name : tree.keys()) {
    const QString leaf = QFileInfo(name.endsWith(QLatin1Char('/')) ? name.chopped(1) : name).fileName();
    const bool known = leaf.startsWith(QLatin1Char('.'))
                           ? runs.match(leaf).hasMatch()
                           : documents.Earlier.contains(name) || documents.New.contains(name) ||
                                 documents.Other.contains(name) || documents.Shorter.contains(name) ||
                                 documents.Longer.contains(name) || documents.Another.contains(name);
    if (!known) names.append(name);
  }
  return names;
}

// What a check of the stick's file system found (TStick::FindFatDamage) on
// files within the folder `within`, each with the file's path.
QStringList FindingsWithin(const QMap<QString, QStringList>& damaged, const QString& within) {
  QStringList found;
  for (auto file = damaged.begin(); file != damaged.end(); ++file)
    if (file.key().startsWith(QLatin1Char('/') + within + QLatin1Char('/')))
      found.append(file.key() + SE(": ") + file.value().join(QLatin1Char(' ')));
  return found;
}

// Why no settling can be judged in a row's folder, seen before the starts
// and after them (`after`): the driver's damage, which fsck.fat found
// (`damagedBefore`, `damagedAfter`) or the folder shows; empty where it can.
QString WhyNotJudged(const TTableRow& row, const QMap<QString, QByteArray>& after, const TTableDocuments& documents,
                     const QMap<QString, QStringList>& damagedBefore, const QMap<QString, QStringList>& damagedAfter) {
  const QString before = Described(row.BeforeStarts, documents);
  if (const QStringList lost = NamesNoProgramMade(row.BeforeStarts, documents) + NamesNoProgramMade(after, documents);
      !lost.isEmpty())
    return SE("its driver shows %1: %2").arg(lost.join(SE(", ")), before);
  if (const QStringList damaged =
          FilesTheDriverDamaged(row.BeforeStarts, documents) + FilesTheDriverDamaged(after, documents);
      !damaged.isEmpty())
    return SE("its driver damaged %1: %2").arg(damaged.join(SE(", ")), before);
  if (const QStringList hid = NamesTheDriverHid(row.BeforeStarts, after); !hid.isEmpty())
    return SE("its driver had hidden %1: %2").arg(hid.join(SE(", ")), before);
  if (const QStringList found = FindingsWithin(damagedBefore, row.Within) + FindingsWithin(damagedAfter, row.Within);
      !found.isEmpty())
    return SE("fsck.fat finds %1").arg(found.join(SE("; ")));
  return {};
}

// The first, a middle and the last of `all` changes.
QList<int> FewOf(int all) {
  QList<int> few{1};
  for (const int change : {(all + 1) / 2, all})
    if (!few.contains(change)) few.append(change);
  return few;
}

// Two workstations of the branch share a stick. Workstation A's export of
// the document (four pages, over an earlier export of four and onto an
// empty folder) is cut off after each of its renames, second names,
// removals and syncs, killed or, in some rows, with the stick pulled out;
// the stick goes to workstation B (its own state folder, the stick mounted
// at another place under another device), which in each row's folder
// exports the same data, other data, a shorter or a longer document of A's
// data, the earlier data, another report beside it, or its own export of
// other data cut off too, or where the user deletes the document's files;
// on ext4, where a page shares its file with its second name, it copies
// the folder off and back or saves that page again, the same bytes.
// Then both programs start, in either order. Each folder then holds one
// whole document, the one the row says (Expected), nothing hidden of
// either run and nothing the user removed; no journal is left, or one that
// changes nothing at a further start. Lean: every kill point of A where B
// deletes or is cut itself (B then at the first, a middle and its last
// change, and at every change for A's first, middle and last kill point),
// the first, a middle and the last for B's other actions. The user is
// `user` (root where 0): his helpers, and his own mounts of a FUSE stick.
void StickExportTest::SecondWorkstationTable(TStickKind kind, const TDocumentKind& document, bool overEarlier,
                                             uid_t user) {
  QElapsedTimer took;
  took.start();
  // The helpers of another user reach the test's folders.
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  // What each document is as an export into an empty folder makes it.
  TTableDocuments documents;
  {
    TWorkstation local(0);
    ASSERT_TRUE(local.Start());
    const auto made = [&](QMap<QString, QByteArray>& tree, const QString& runs, int pages, const QString& stem) {
      const QString folder = Path(SE("vzor/%1-%2-%3").arg(runs).arg(pages).arg(stem));
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_EQ(local.Export(document, folder, runs, pages, Path(SE("stav-vzor")), stem), SE("export: written"));
      tree = Tree(folder);
    };
    made(documents.Earlier, SE("A"), kEarlierPages, SE("zostava"));
    made(documents.New, SE("N"), 4, SE("zostava"));
    made(documents.Other, SE("B"), 4, SE("zostava"));
    made(documents.Shorter, SE("N"), 2, SE("zostava"));
    made(documents.Longer, SE("N"), 6, SE("zostava"));
    made(documents.Another, SE("B"), 4, SE("ina"));
  }
  // B's shorter document begins with A's pages byte for byte.
  for (auto file = documents.Shorter.begin(); file != documents.Shorter.end(); ++file)
    if (Marks({{file.key(), file.value()}}).first().endsWith(SE(" N1")))
      ASSERT_EQ(file.value(), documents.New.value(file.key())) << file.key().toStdString();
  // How many changes A's export makes, and B's over what A's left at each
  // of them: both cut off in a folder of the local disk. A's count as on any
  // stick; B's are the most a stick shows (one that makes no second names
  // moves an earlier file aside, and B then finds its name empty), so B's
  // middle and last change are taken from what B counts on the stick.
  std::map<int, int> changesOfB; // by A's kill point
  std::set<int> secondNameAt;    // A's kill points where a page shares its file with its second name
  int changesOfA = 0;
  {
    TWorkstation probe(0);
    ASSERT_TRUE(probe.Start());
    for (int stop = 1; stop == 1 || stop <= changesOfA; ++stop) {
      const QString folder = Path(SE("sondy/%1").arg(stop));
      ASSERT_TRUE(QDir().mkpath(folder) && (!overEarlier || WriteTree(folder, documents.Earlier)));
      const QString a = probe.Begin(document, folder, SE("N"), 4, folder + SE("-stav-A"), stop);
      ASSERT_TRUE(a.startsWith(SE("renamed: %1 of ").arg(stop))) << a.toStdString();
      ASSERT_TRUE(probe.End().isEmpty());
      changesOfA = a.section(QLatin1Char(' '), 3).toInt();
      if (!WithASecondName(folder).isEmpty()) secondNameAt.insert(stop);
      const QString b = probe.Begin(document, folder, SE("B"), 4, folder + SE("-stav-B"), 1);
      ASSERT_TRUE(b.startsWith(SE("renamed: 1 of "))) << b.toStdString();
      ASSERT_TRUE(probe.End().isEmpty());
      changesOfB[stop] = b.section(QLatin1Char(' '), 3).toInt();
    }
  }
  // The rows: those whose stick is pulled out first, while nothing else of
  // the stick waits unwritten in its driver.
  std::vector<TTableRow> rows;
  const QList<int> few = FewOf(changesOfA);
  if (overEarlier)
    for (const int stop : few)
      for (const TAtB what : {TAtB::Nothing, TAtB::SameBytes})
        rows.push_back({overEarlier, stop, true, what});
  for (int stop = 1; stop <= changesOfA; ++stop) {
    if (few.contains(stop))
      for (const TAtB what :
           {TAtB::Nothing, TAtB::SameBytes, TAtB::OtherBytes, TAtB::Longer, TAtB::EarlierBytes, TAtB::AnotherReport})
        if (overEarlier || what != TAtB::EarlierBytes) rows.push_back({overEarlier, stop, false, what});
    // At every kill point too: only some leave a folder that cannot tell.
    rows.push_back({overEarlier, stop, false, TAtB::Shorter});
    rows.push_back({overEarlier, stop, false, TAtB::UserDeletes});
    if (few.contains(stop))
      for (int stopB = 1; stopB <= changesOfB[stop]; ++stopB)
        rows.push_back({overEarlier, stop, false, TAtB::Cut, stopB});
    else
      for (const int stopB : {1, kMiddleChange, kLastChange})
        rows.push_back({overEarlier, stop, false, TAtB::Cut, stopB});
    // Where a page's earlier file shares its file with its second name (a
    // stick that makes them), B's copy or save of the same bytes makes them
    // two files.
    if (kind == TStickKind::Ext4 && secondNameAt.count(stop))
      for (const TAtB what : {TAtB::CopiedBack, TAtB::SavedAgain})
        rows.push_back({overEarlier, stop, false, what});
  }
  // The local disk makes second names as ext4 does.
  if (kind == TStickKind::Ext4 && overEarlier) EXPECT_FALSE(secondNameAt.empty());
  // The entry's share of the rows, those of each of A's kill points
  // together (B's middle and last change are counted in its first).
  const std::optional<TTableShare> share = EntrysTableShare();
  ASSERT_TRUE(share) << "VIMEK_TABLE_SHARE is not k/n";
  std::vector<int> rowsOfStops(size_t(changesOfA), 0);
  for (const TTableRow& row : rows)
    ++rowsOfStops[size_t(row.StopA - 1)];
  const std::vector<bool> taken = share->Takes(rowsOfStops);
  std::erase_if(rows, [&](const TTableRow& row) { return !taken[size_t(row.StopA - 1)]; });
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i].Within = SE("zostavy/%1").arg(i);

  // The stick, with the earlier export in the folders of the rows that have one.
  TStick stick(kind, Path(SE("obraz")));
  const QString atA = Path(SE("mnt/usb")), atB = Path(SE("media/USB DISK"));
  const QString stateA = Path(SE("stav-A")), stateB = Path(SE("stav-B")), own = Path(SE("stav-behov"));
  ASSERT_TRUE(MakeStateFolder(stateA, user) && MakeStateFolder(stateB, user) && MakeStateFolder(own, user));
  ASSERT_TRUE(stick.Format(64)) << stick.Failure().toStdString();
  QString mountedAt;
  uid_t mountedBy = 0;
  // The stick mounted at `at` by `by` (a user's own mount, else root's),
  // where it is not so already; B's place under another device.
  const auto mount = [&](const QString& at, uid_t by) {
    if (mountedAt == at && mountedBy == by) return true;
    stick.MountByUser(by, by == 0 ? 0 : kStickGroup);
    mountedAt = at;
    mountedBy = by;
    return stick.Mount(at, at == atB);
  };
  ASSERT_TRUE(mount(atA, 0)) << stick.Failure().toStdString();
  for (const TTableRow& row : rows) {
    const QString folder = QDir(atA).filePath(row.Within);
    ASSERT_TRUE(QDir().mkpath(folder) && (!row.OverEarlier || WriteTree(folder, documents.Earlier)));
    ASSERT_TRUE(OnTheMount(folder, atA));
  }
  // Mounted again, all of it written.
  ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
  mountedAt.clear();

  // At workstation A: its export in each folder, cut off.
  ASSERT_TRUE(mount(atA, user)) << stick.Failure().toStdString();
  {
    TWorkstation a(user);
    ASSERT_TRUE(a.Start());
    for (size_t i = 0; i < rows.size(); ++i) {
      TTableRow& row = rows[i];
      SCOPED_TRACE(row.Name());
      const QString runs = own + SE("/A%1").arg(i);
      // What the stick holds of the rows before is on its device.
      if (row.Pulled && kind == TStickKind::Ext4) ::sync();
      const QString said = a.Begin(document, QDir(atA).filePath(row.Within), SE("N"), 4, runs, row.StopA, !row.Pulled);
      ASSERT_TRUE(said.startsWith(SE("renamed: %1 of ").arg(row.StopA))) << said.toStdString();
      if (!row.Pulled) {
        ASSERT_TRUE(a.End().isEmpty());
      } else if (kind == TStickKind::Ext4) {
        // What its device holds now, as a pulled stick leaves it.
        ASSERT_TRUE(stick.SaveAsCutNow(SE("vytiahnuty"))) << stick.Failure().toStdString();
        ASSERT_TRUE(a.End("kill").isEmpty());
        ASSERT_TRUE(stick.Restore(SE("vytiahnuty"))) << stick.Failure().toStdString();
      } else {
        ASSERT_TRUE(stick.PullOut()) << stick.Failure().toStdString();
        const QString ended = a.End("on");
        EXPECT_FALSE(ended.endsWith(SE("(no end)")));
        row.Failed = ended.startsWith(SE("export: failed"));
      }
      if (row.Pulled) {
        mountedAt.clear();
        ASSERT_TRUE(mount(atA, user)) << stick.Failure().toStdString();
      }
      row.Journals = MoveJournals(runs, stateA);
      ASSERT_EQ(row.Journals.size(), 1);
    }
  }
  const qint64 atATook = took.elapsed();
  // At workstation B.
  ASSERT_TRUE(mount(atB, user)) << stick.Failure().toStdString();
  std::map<int, int> changesOfBHere; // as B counts them on the stick, by A's kill point
  {
    TWorkstation b(user);
    ASSERT_TRUE(b.Start());
    for (size_t i = 0; i < rows.size(); ++i) {
      TTableRow& row = rows[i];
      SCOPED_TRACE(row.Name());
      const QString folder = QDir(atB).filePath(row.Within), runs = own + SE("/B%1").arg(i);
      const auto written = [&](const QString& marks, int pages, const QString& stem = SE("zostava")) {
        EXPECT_EQ(b.Export(document, folder, marks, pages, runs, stem), SE("export: written"));
      };
      switch (row.AtB) {
      case TAtB::Nothing:
      case TAtB::UserDeletes:
        break;
      case TAtB::SameBytes:
        written(SE("N"), 4);
        break;
      case TAtB::OtherBytes:
        written(SE("B"), 4);
        break;
      case TAtB::Shorter:
        written(SE("N"), 2);
        break;
      case TAtB::Longer:
        written(SE("N"), 6);
        break;
      case TAtB::EarlierBytes:
        written(SE("A"), kEarlierPages);
        break;
      case TAtB::AnotherReport:
        written(SE("B"), 4, SE("ina"));
        break;
      case TAtB::CopiedBack: {
        ASSERT_FALSE(WithASecondName(folder).isEmpty());
        const QMap<QString, QByteArray> tree = Tree(folder);
        ASSERT_TRUE(QDir(folder).removeRecursively() && WriteTree(folder, tree));
        break;
      }
      case TAtB::SavedAgain: {
        const QStringList linked = WithASecondName(folder);
        ASSERT_FALSE(linked.isEmpty());
        ASSERT_TRUE(SaveAgain(QDir(folder).filePath(linked.first())));
        break;
      }
      case TAtB::Cut: {
        // Where B makes fewer changes here than the most, its export beyond
        // them is whole: a row of other data.
        int& all = changesOfBHere[row.StopA];
        row.StopB = row.StopB == kMiddleChange ? (all + 1) / 2 : row.StopB == kLastChange ? all : row.StopB;
        if (all > 0 && row.StopB > all) {
          row.AtB = TAtB::OtherBytes;
          written(SE("B"), 4);
          break;
        }
        const QString said = b.Begin(document, folder, SE("B"), 4, runs, row.StopB);
        ASSERT_TRUE(said.startsWith(SE("renamed: %1 of ").arg(row.StopB))) << said.toStdString();
        all = said.section(QLatin1Char(' '), 3).toInt();
        ASSERT_TRUE(b.End().isEmpty());
        row.Journals.append(MoveJournals(runs, stateB));
        ASSERT_EQ(row.Journals.size(), 2);
        break;
      }
      }
    }
  }
  const qint64 atBTook = took.elapsed() - atATook;
  // The user deletes; then what each folder holds as the programs start.
  ASSERT_TRUE(mount(atB, 0)) << stick.Failure().toStdString();
  for (TTableRow& row : rows) {
    const QString folder = QDir(atB).filePath(row.Within);
    if (row.AtB == TAtB::UserDeletes) ASSERT_TRUE(DeleteVisible(folder)) << row.Name();
    row.BeforeStarts = Tree(folder);
  }
  // Where B's shorter document is all of A's bytes, onto an empty folder
  // some row leaves a folder that cannot tell it from A's own (A cut off
  // between the renames of its first pages and of the rest); over an
  // earlier export only a stick that moves earlier files aside may.
  const int cannotTell = int(std::count_if(rows.begin(), rows.end(), [&](const TTableRow& row) {
    return row.AtB == TAtB::Shorter && Expected(row, documents).front() == documents.New;
  }));
  const bool shorterIsAs =
      std::all_of(documents.Shorter.keyBegin(), documents.Shorter.keyEnd(),
                  [&](const QString& name) { return documents.Shorter.value(name) == documents.New.value(name); });
  if (shorterIsAs && !overEarlier && share->Whole()) EXPECT_GT(cannotTell, 0);
  ASSERT_TRUE(stick.Save(SE("pred-startom"))) << stick.Failure().toStdString();
  QMap<QString, QStringList> damagedBefore;
  if (kind == TStickKind::Fat) ASSERT_TRUE(stick.FindFatDamage(damagedBefore)) << stick.Failure().toStdString();
  mountedAt.clear();
  const QString keptA = Path(SE("stav-A-kopia")), keptB = Path(SE("stav-B-kopia"));
  ASSERT_TRUE(CopyStateFolder(stateA, keptA, user) && CopyStateFolder(stateB, keptB, user));

  // Both programs start, A's first and B's first.
  const qint64 startsFrom = took.elapsed();
  int failed = 0, notJudged = 0;
  for (const bool aFirst : {true, false}) {
    SCOPED_TRACE(aFirst ? "A's program starts first" : "B's program starts first");
    const QString startA = Path(SE("stav-A-%1").arg(aFirst)), startB = Path(SE("stav-B-%1").arg(aFirst));
    ASSERT_TRUE(CopyStateFolder(keptA, startA, user) && CopyStateFolder(keptB, startB, user));
    ASSERT_TRUE(stick.Restore(SE("pred-startom"))) << stick.Failure().toStdString();
    mountedAt.clear();
    for (const bool a : {aFirst, !aFirst}) {
      ASSERT_TRUE(mount(a ? atA : atB, user)) << stick.Failure().toStdString();
      EXPECT_EQ(StartUntilSettled(a ? startA : startB, user), SE("started"));
    }
    const QString at = mountedAt;
    QMap<QString, QStringList> damaged;
    if (kind == TStickKind::Fat) ASSERT_TRUE(stick.FindFatDamage(damaged)) << stick.Failure().toStdString();
    mountedAt.clear();
    ASSERT_TRUE(mount(at, 0)) << stick.Failure().toStdString();
    std::vector<QMap<QString, QByteArray>> trees;
    for (const TTableRow& row : rows) {
      trees.push_back(Tree(QDir(at).filePath(row.Within)));
      if (const QString why = WhyNotJudged(row, trees.back(), documents, damagedBefore, damaged); !why.isEmpty()) {
        std::printf("%s: not judged, %s\n", row.Name().c_str(), why.toLocal8Bit().constData());
        ++notJudged;
        continue;
      }
      const std::vector<QMap<QString, QByteArray>> expected = Expected(row, documents);
      if (std::find(expected.begin(), expected.end(), trees.back()) != expected.end()) continue;
      ++failed;
      // The journals of the first few: a table far off shows the rest by name.
      QString journals;
      for (const QString& journal : failed <= 10 ? row.Journals : QStringList())
        for (const QString& kept : {keptA, keptB})
          if (QFile::exists(QDir(ExportJournalFolder(kept)).filePath(journal)))
            journals += SE("\n") + journal + SE(":\n") +
                        QString::fromUtf8(ReadFile(QDir(ExportJournalFolder(kept)).filePath(journal)));
      ADD_FAILURE() << row.Name()
                    << "\n as the programs started: " << Described(row.BeforeStarts, documents).toStdString()
                    << "\n then: " << Described(trees.back(), documents).toStdString()
                    << "\n allowed: " << Described(expected.front(), documents).toStdString() << journals.toStdString();
    }
    // A journal left changes nothing at a further start.
    const QStringList left = ExportJournals(startA) + ExportJournals(startB);
    if (!left.isEmpty()) {
      std::printf("%s, %s: %lld journals left\n", TStick::Name(kind), document.Name, qint64(left.size()));
      for (const bool a : {true, false}) {
        ASSERT_TRUE(mount(a ? atA : atB, user)) << stick.Failure().toStdString();
        EXPECT_EQ(StartUntilSettled(a ? startA : startB, user), SE("started"));
      }
      ASSERT_TRUE(mount(at, 0)) << stick.Failure().toStdString();
      for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Tree(QDir(at).filePath(rows[i].Within)), trees[i]) << rows[i].Name();
    }
  }
  // A driver that damaged every folder would leave the table judging nothing.
  EXPECT_LT(notJudged, 2 * int(rows.size())) << "no folder could be judged";
  RecordProperty("rows", int(rows.size()));
  RecordProperty("not_judged", notJudged);
  std::printf("%s, %s %s, share %d of %d: %zu rows (%d with a shorter document the folder cannot tell), %d not as the "
              "table says, %d "
              "checks of a folder the driver damaged left out, "
              "in %lld s (A's exports %lld s, B's %lld s, the starts and checks of both orders %lld s)\n",
              TStick::Name(kind), document.Name, overEarlier ? "over an earlier export" : "onto an empty folder",
              share->Index, share->Of, rows.size(), cannotTell, failed, notJudged, took.elapsed() / 1000,
              atATook / 1000, atBTook / 1000, (took.elapsed() - startsFrom) / 1000);
}

// The folders a traced program changed (renamed, linked or removed an
// entry of, through a descriptor of the folder) that it did not sync after
// the change and before it removed the file `journal`; `removed` tells
// whether it removed it. `log` is strace's of every thread (-f: each line
// begins with the thread's id), with the descriptors' paths (-y).
QStringList UnsyncedBeforeRemoval(const QString& log, const QString& journal, bool& removed) {
  static const QRegularExpression change(
      SE("^(?:\\d+\\s+)?(?:renameat2?|linkat|unlinkat)\\(\\d+<([^>]*)>.*\\)\\s+=\\s+0$"));
  static const QRegularExpression sync(SE("^(?:\\d+\\s+)?f(?:data)?sync\\(\\d+<([^>]*)>\\)\\s+=\\s+0$"));
  static const QRegularExpression unlink(
      SE("^(?:\\d+\\s+)?unlink(?:\\(|at\\(AT_FDCWD, )\"([^\"]*)\"(?:, 0)?\\)\\s+=\\s+0$"));
  QStringList unsynced;
  removed = false;
  for (const QString& line : QString::fromUtf8(ExportFixture::ReadFile(log)).split(QLatin1Char('\n'))) {
    if (const QRegularExpressionMatch match = change.match(line); match.hasMatch()) {
      if (!unsynced.contains(match.captured(1))) unsynced.append(match.captured(1));
    } else if (const QRegularExpressionMatch synced = sync.match(line); synced.hasMatch()) {
      unsynced.removeAll(synced.captured(1));
    } else if (const QRegularExpressionMatch gone = unlink.match(line);
               gone.hasMatch() && QFileInfo(gone.captured(1)).fileName() == journal) {
      removed = true;
      break;
    }
  }
  return unsynced;
}

// An export of the HTML table with navigator cut off in its renames (and
// after its last one) over an earlier export; the program's start, or its
// next export into another folder, settles it, traced: every folder it
// changed on the stick is synced before the journal goes. The stick's
// device is then copied as it is, as pulling the stick right away would
// leave it: the folder holds the earlier document byte for byte or the
// new one whole, and nothing hidden.
void StickExportTest::SettledOnTheStickBeforeItsJournalGoes(TStickKind kind) {
  const TDocumentKind& table = kDocuments[2];
  TStick stick(kind, Path(SE("obraz")));
  const QString place = Path(SE("mnt/usb"));
  ASSERT_TRUE(stick.Format() && stick.Mount(place)) << stick.Failure().toStdString();
  const QString old = QDir(place).filePath(SE("vzor/A")), fresh = QDir(place).filePath(SE("vzor/B"));
  ASSERT_TRUE(QDir().mkpath(old) && QDir().mkpath(fresh));
  ASSERT_EQ(ExportDocument(table, old, SE("A"), kEarlierPages, Path(SE("stav-vzor"))), SE("export: written"));
  ASSERT_EQ(ExportDocument(table, fresh, SE("B"), kNewPages, Path(SE("stav-vzor"))), SE("export: written"));
  const QMap<QString, QByteArray> earlier = Tree(old);
  const QStringList renewed = Marks(Tree(fresh));
  const struct {
    const char* name;
    QString stop;
    bool byExport;
  } cases[] = {
      {"cut off in its renames, settled as the program starts", SE("5"), false},
      {"cut off in its renames, settled by the next export", SE("5"), true},
      {"cut off after its last rename, settled as the program starts", SE("last"), false},
      {"cut off after its last rename, settled by the next export", SE("last"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int round = int(&c - cases);
    const QString folder = QDir(place).filePath(SE("vyrocie-%1").arg(round));
    const QString state = Path(SE("stav-%1").arg(round)), log = Path(SE("strace-%1.log").arg(round));
    ASSERT_TRUE(WriteTree(folder, earlier));
    const QString said = ExportDocument(table, folder, SE("B"), kNewPages, state, c.stop);
    ASSERT_TRUE(said.startsWith(SE("renamed: "))) << said.toStdString();
    ASSERT_EQ(ExportJournals(state).size(), 1);
    const QString journal = ExportJournals(state).first();
    // What the run did before it was cut off has reached the stick, as it
    // would while the stick stays plugged in: only the settling is left.
    ::sync();
    // The start runs on until its settling ended (a sync under strace on a
    // loaded machine may outlast the program end's bound).
    QMap<QString, QString> environment{
        {SE("XDG_STATE_HOME"), state}, {SE("VIMEK_EXPORT_KIND"), SE("start")}, {SE("VIMEK_START_RUNS_ON"), SE("1")}};
    const QString next = QDir(place).filePath(SE("dalsi-%1").arg(round));
    if (c.byExport) {
      ASSERT_TRUE(QDir().mkpath(next));
      environment.insert({{SE("VIMEK_EXPORT_KIND"), SE("pdf")},
                          {SE("VIMEK_EXPORT_FOLDER"), next},
                          {SE("VIMEK_EXPORT_RUNS"), SE("C")}});
    }
    {
      THelperProcess settler;
      ASSERT_TRUE(settler.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment,
                                {SE("strace"), SE("-f"), SE("-y"), SE("-qq"), SE("-e"), SE("signal=none"), SE("-e"),
                                 SE("trace=renameat,renameat2,linkat,unlink,unlinkat,fsync,fdatasync"), SE("-o"), log}))
          << settler.errorString().toStdString();
      settler.Send("go");
      EXPECT_FALSE(settler.WaitForLine(c.byExport ? SE("export: written") : SE("started")).isEmpty())
          << settler.readAllStandardError().toStdString();
      settler.Send("end");
      EXPECT_TRUE(settler.waitForFinished(kEventBoundMs));
    }
    EXPECT_EQ(ExportJournals(state), QStringList());
    bool removed = false;
    EXPECT_EQ(UnsyncedBeforeRemoval(log, journal, removed), QStringList());
    EXPECT_TRUE(removed) << ReadFile(log).right(2000).toStdString();
    ASSERT_TRUE(stick.SaveAsCutNow(SE("cut"))) << stick.Failure().toStdString();
    ASSERT_TRUE(stick.Restore(SE("cut"))) << stick.Failure().toStdString();
    ASSERT_TRUE(stick.Mount(place)) << stick.Failure().toStdString();
    const QMap<QString, QByteArray> tree = Tree(folder);
    EXPECT_TRUE(tree == earlier || Marks(tree) == renewed)
        << Marks(tree).join(SE(", ")).toStdString() << " | " << tree.keys().join(SE(", ")).toStdString();
  }
}

void StickExportTest::KillsAtEveryChange(TStickKind kind) {
  TStick stick(kind, Path(SE("obraz")));
  if (!Prepare(stick)) return;
  int all = 0;
  for (int stop = 1; all == 0 || stop <= all; ++stop)
    for (const bool elsewhere : {false, true}) {
      SCOPED_TRACE(SE("killed after the change %1 of %2, mounted again %3")
                       .arg(stop)
                       .arg(all)
                       .arg(elsewhere ? SE("elsewhere") : SE("at its place"))
                       .toStdString());
      ASSERT_TRUE(stick.Restore(SE("A"))) << stick.Failure().toStdString();
      ASSERT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
      const QString state = Path(SE("stav_%1_%2").arg(stop).arg(elsewhere));
      {
        THelperProcess killed;
        ASSERT_TRUE(
            StartExporter(killed, stick, Folder(stick), SE("1"), SE("B"), kNewPages, state, QString::number(stop)));
        killed.Send("go");
        const QString renamed = killed.WaitForLine(SE("renamed:"));
        ASSERT_TRUE(renamed.startsWith(SE("renamed: %1 of ").arg(stop)))
            << renamed.toStdString() << killed.readAllStandardError().toStdString();
        all = renamed.section(QLatin1Char(' '), 3).toInt();
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(kEventBoundMs));
      }
      ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
      ASSERT_TRUE(stick.Mount(Path(elsewhere ? SE("media/USB DISK") : SE("mnt/usb")))) << stick.Failure().toStdString();
      EXPECT_EQ(ExportOnce(stick, Folder(stick), SE("pdf"), SE("C"), 1, state), SE("export: written"));
      ExpectOneWholeDocument(Folder(stick));
      EXPECT_EQ(ExportJournals(state), QStringList());
    }
  // Four renames with their second names, the earlier fourth page's, the
  // earlier files' removals, and the folder's sync.
  EXPECT_EQ(all, 12);
}

// Plugged in again at its place, the program that ran the export goes on
// and its next export settles it; elsewhere, the program was ended and the
// user's next one does.
void StickExportTest::PulledOutDuringTheRenames(TStickKind kind) {
  TStick stick(kind, Path(SE("obraz")));
  if (!Prepare(stick)) return;
  for (const QString& stop : {SE("1"), SE("5"), SE("last")})
    for (const bool elsewhere : {false, true}) {
      SCOPED_TRACE(SE("pulled out after the change %1, plugged in %2")
                       .arg(stop, elsewhere ? SE("elsewhere") : SE("at its place"))
                       .toStdString());
      ASSERT_TRUE(stick.Restore(SE("A"))) << stick.Failure().toStdString();
      ASSERT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
      const QString folder = Folder(stick);
      const QString state = Path(SE("stav_%1_%2").arg(stop).arg(elsewhere));
      const QString home = Path(SE("doma_%1_%2").arg(stop).arg(elsewhere));
      ASSERT_TRUE(QDir().mkpath(home));
      THelperProcess user;
      ASSERT_TRUE(StartExporter(user, stick, folder, SE("1"), SE("B"), kNewPages, state, stop));
      user.Send("go");
      ASSERT_TRUE(user.WaitForLine(SE("renamed:")).startsWith(SE("renamed: ")))
          << user.readAllStandardError().toStdString();
      ASSERT_TRUE(stick.PullOut()) << stick.Failure().toStdString();
      user.Send("on");
      const QString said = user.WaitForLine(SE("export:"));
      // The drive is named; after the last rename the document stands.
      if (stop == SE("last"))
        EXPECT_TRUE(said.contains(SE("je uložený, ale systém nepotvrdil jeho zápis na disk"))) << said.toStdString();
      else
        EXPECT_TRUE(said.contains(FolderGoneMessage(folder))) << said.toStdString();
      EXPECT_FALSE(said.contains(SE("systémová chyba"))) << said.toStdString();
      EXPECT_EQ(ExportJournals(state).size(), 1);
      // The user's next export while the stick is out settles nothing of it.
      ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
      if (elsewhere) {
        user.Send("end");
        EXPECT_TRUE(user.waitForFinished(kEventBoundMs));
        EXPECT_EQ(ExportOnce(stick, home, SE("pdf"), SE("D"), 1, state), SE("export: written"));
      } else {
        user.Send("go " + QFile::encodeName(home));
        EXPECT_EQ(user.WaitForLine(SE("export:")), SE("export: written"));
      }
      EXPECT_EQ(ExportJournals(state).size(), 1);
      // Plugged in again, and the next export into its folder.
      ASSERT_TRUE(stick.Mount(Path(elsewhere ? SE("media/USB DISK") : SE("mnt/usb")))) << stick.Failure().toStdString();
      if (elsewhere) {
        EXPECT_EQ(ExportOnce(stick, Folder(stick), SE("pdf"), SE("C"), 1, state), SE("export: written"));
        ExpectOneWholeDocument(Folder(stick));
      } else {
        // The same document again: what the first run left is settled first.
        user.Send("go " + QFile::encodeName(folder));
        EXPECT_EQ(user.WaitForLine(SE("export:")), SE("export: written"));
        user.Send("end");
        EXPECT_TRUE(user.waitForFinished(kEventBoundMs));
        QStringList marks;
        for (const QString& entry :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
          marks.append(entry + QLatin1Char(' ') + MarkOf(QDir(folder).filePath(entry)));
        EXPECT_EQ(marks, (QStringList{SE("zostava.emf B3"), SE("zostava0002.emf B3"), SE("zostava0003.emf B3")}));
      }
      EXPECT_EQ(ExportJournals(state), QStringList());
    }
}

void StickExportTest::AFreedNumberUnderTheRunsNames(TStickKind kind) {
  TStick stick(kind, Path(SE("obraz")));
  if (!Prepare(stick)) return;
  ASSERT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
  const QString folder = Folder(stick), state = Path(SE("stav_uvolnene"));
  // A first export of the name into a folder of its own, killed after two renames.
  const QString own = QDir(stick.MountPoint()).filePath(SE("nove"));
  ASSERT_TRUE(QDir().mkpath(own));
  {
    THelperProcess killed;
    ASSERT_TRUE(StartExporter(killed, stick, own, SE("1"), SE("B"), kNewPages, state, SE("2")));
    killed.Send("go");
    ASSERT_TRUE(killed.WaitForLine(SE("renamed:")).startsWith(SE("renamed: 2 of ")))
        << killed.readAllStandardError().toStdString();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(kEventBoundMs));
  }
  // The number the run's first page has.
  ASSERT_EQ(ExportJournals(state).size(), 1);
  const quint64 number = stick.NumberOf(QDir(own).filePath(PageFile(1)));
  ASSERT_GT(number, 0u);
  // The folder removed and made again, with another's file under the run's
  // first name, which the next mount gives the freed number.
  ASSERT_TRUE(QDir(own).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(own));
  const QString his = QDir(own).filePath(PageFile(1));
  QFile file(his);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("jeho vlastný súbor");
  file.close();
  if (kind == TStickKind::Seam) {
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kColleague, kColleague), 0);
    ASSERT_EQ(::chown(QFile::encodeName(his).constData(), kColleague, kColleague), 0);
  }
  ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
  ASSERT_TRUE(stick.Mount(Path(SE("mnt/usb")))) << stick.Failure().toStdString();
  ASSERT_TRUE(stick.HandNumberTo(his, number)) << number;
  // Held open, so that the driver keeps its number.
  QFile held(his);
  ASSERT_TRUE(held.open(QIODevice::ReadOnly));
  EXPECT_EQ(ExportOnce(stick, folder, SE("pdf"), SE("C"), 1, state), SE("export: written"));
  EXPECT_EQ(ReadFile(his), QByteArray("jeho vlastný súbor"));
  EXPECT_EQ(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{PageFile(1)});
  // The run's folder went with all of the run in it: nothing is left to settle.
  EXPECT_EQ(ExportJournals(state), QStringList());
}

// An export onto a stick killed between its renames leaves its journal
// waiting for the stick, which is not plugged in; another stick of the same
// kind is, at another place or at the one the first had, and its driver
// stops answering, as one waiting on a failing disk does. The program's
// start and an export into a local folder end within seconds (nothing of the
// other drive is asked), the journal stays, and the stick plugged in again
// has it settled. The same where a third drive names a file on the stopped
// one as its source: reading it is given up after a few seconds, and the
// thread left waiting on it keeps no program from ending; and where the
// stick is plugged in, but the stopped drive is mounted over the folder that
// holds its mount, hiding it.
void StickExportTest::AnotherDriveThatDoesNotAnswer(TStickKind kind) {
  TStick stick(kind, Path(SE("obraz"))), other(kind, Path(SE("iny-obraz")));
  const QString place = Path(SE("mnt/usb")), home = Path(SE("doma")), state = Path(SE("stav"));
  ASSERT_TRUE(stick.Format() && other.Format()) << stick.Failure().toStdString() << other.Failure().toStdString();
  ASSERT_TRUE(stick.Mount(place) && QDir().mkpath(Folder(stick))) << stick.Failure().toStdString();
  ASSERT_TRUE(QDir().mkpath(home));
  const QString said = ExportDocument(kDocuments[1], Folder(stick), SE("B"), kNewPages, state, SE("2"));
  ASSERT_TRUE(said.startsWith(SE("renamed: 2 of "))) << said.toStdString();
  ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
  ASSERT_EQ(ExportJournals(state).size(), 1);
  const struct {
    const char* name;
    QString at;
    bool named;  // a FAT stick names a file on the other drive as its source
    bool hidden; // the stick is plugged in, and the other drive mounted over the folder of its mount
  } cases[] = {{"the other drive at another place", Path(SE("media/USB DISK")), false, false},
               {"the other drive at the stick's place", place, false, false},
               {"a drive naming a file on the other one", Path(SE("media/USB DISK")), true, false},
               {"the other drive over the folder of the stick's mount", Path(SE("mnt")), false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (const QString unusable = TStick::Unusable(TStickKind::Fat); c.named && !unusable.isEmpty()) {
      if (qEnvironmentVariableIsSet("CI")) ADD_FAILURE() << unusable.toStdString();
      continue;
    }
    if (c.hidden) ASSERT_TRUE(stick.Mount(place)) << stick.Failure().toStdString();
    ASSERT_TRUE(other.Mount(c.at)) << other.Failure().toStdString();
    // The user's folder of the same name there.
    ASSERT_TRUE(QDir().mkpath(QDir(c.at).filePath(SE("vyrocie"))));
    TStick naming(TStickKind::Fat, Path(SE("obraz-menujuci")));
    if (c.named) {
      naming.NameSource(QDir(c.at).filePath(SE("obraz.img")));
      ASSERT_TRUE(WriteTree(c.at, {{SE("obraz.img"), QByteArray(4096, '\0')}}));
      ASSERT_TRUE(naming.Format() && naming.Mount(Path(SE("mnt/menujuci")))) << naming.Failure().toStdString();
    }
    // The helpers end while a thread of theirs may still wait on the drive.
    // A leak check at their end (a sanitizer's build) could not stop that
    // thread to look at its memory until the drive answers: it is left out.
    const QString leakCheck = qEnvironmentVariable("LSAN_OPTIONS");
    const QMap<QString, QString> helper{
        {SE("XDG_STATE_HOME"), state},
        {SE("LSAN_OPTIONS"), (leakCheck.isEmpty() ? QString() : leakCheck + QLatin1Char(':')) + SE("detect_leaks=0")}};
    // The user's program, up before the drive stalls.
    THelperProcess user;
    QMap<QString, QString> exporting = helper;
    exporting.insert(
        {{SE("VIMEK_EXPORT_KIND"), SE("pdf")}, {SE("VIMEK_EXPORT_FOLDER"), home}, {SE("VIMEK_EXPORT_RUNS"), SE("C")}});
    ASSERT_TRUE(user.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"), exporting));
    user.Send("go");
    ASSERT_EQ(user.WaitForLine(SE("export:")), SE("export: written")) << user.readAllStandardError().toStdString();
    ASSERT_TRUE(other.Stall(true));
    {
      // A helper stuck on the drive is killed as it goes, before the drive answers again.
      THelperProcess program;
      QMap<QString, QString> starting = helper;
      starting.insert(SE("VIMEK_EXPORT_KIND"), SE("start"));
      ASSERT_TRUE(program.Start(SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"), starting));
      ASSERT_EQ(program.WaitForLine(SE("starting")), SE("starting")) << program.readAllStandardError().toStdString();
      QElapsedTimer settling;
      settling.start();
      EXPECT_EQ(program.WaitForLine(SE("started")), SE("started")) << "the start waits for the drive";
      std::printf("%s, %s: the start settled in %lld ms\n", TStick::Name(kind), c.name, settling.elapsed());
      EXPECT_TRUE(program.waitForFinished(kEventBoundMs)) << "the start does not end";
    }
    QElapsedTimer exported;
    exported.start();
    user.Send("go");
    EXPECT_EQ(user.WaitForLine(SE("export:")), SE("export: written")) << "the export waits for the drive";
    std::printf("%s, %s: the export ended in %lld ms\n", TStick::Name(kind), c.name, exported.elapsed());
    user.Send("end");
    EXPECT_TRUE(user.waitForFinished(kEventBoundMs)) << "the program does not end";
    user.kill(); // where stuck on the drive, before the drive answers again
    user.waitForFinished(kEventBoundMs);
    EXPECT_EQ(ExportJournals(state).size(), 1);
    ASSERT_TRUE(other.Stall(false) && other.Unmount()) << other.Failure().toStdString();
  }
  // Plugged in again: the next export settles what the killed run left.
  ASSERT_TRUE(stick.Mount(place)) << stick.Failure().toStdString();
  EXPECT_EQ(ExportOnce(stick, home, SE("pdf"), SE("D"), 1, state), SE("export: written"));
  EXPECT_EQ(ExportJournals(state), QStringList());
}

TEST_F(StickExportTest, AKillAtEveryChangeOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  KillsAtEveryChange(TStickKind::Fat);
}
TEST_F(StickExportTest, AKillAtEveryChangeOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  KillsAtEveryChange(TStickKind::Exfat);
}
// The HTML table into a new folder, killed after each of its renames, and
// the folder renamed: its folder of pages, which holds no name of the run
// once its new pages have their names, moved with it, and is settled there
// too: no page of the new document is left without the rest.
TEST_F(StickExportTest, APageFolderMovesWithItsRenamedFolder) {
  SKIP_WITHOUT(TStickKind::Ext4);
  TStick stick(TStickKind::Ext4, Path(SE("obraz")));
  const QString place = Path(SE("mnt/usb"));
  ASSERT_TRUE(stick.Format() && stick.Mount(place)) << stick.Failure().toStdString();
  const TDocumentKind& table = kDocuments[2];
  const QString whole = QDir(place).filePath(SE("cely"));
  ASSERT_TRUE(QDir().mkpath(whole));
  ASSERT_EQ(ExportDocument(table, whole, SE("B"), kNewPages, Path(SE("stav"))), SE("export: written"));
  const QStringList fresh = Marks(Tree(whole));
  const QString state = Path(SE("stav-mrtve"));
  ASSERT_TRUE(QDir().mkpath(ExportJournalFolder(state)));
  QList<QPair<QString, QString>> renames;
  int all = 0;
  for (int stop = 1; all == 0 || stop <= all; ++stop) {
    const QString within = SE("nove-%1").arg(stop);
    ASSERT_TRUE(QDir().mkpath(QDir(place).filePath(within)));
    const QString own = Path(SE("stav-%1").arg(stop));
    const QString said =
        ExportDocument(table, QDir(place).filePath(within), SE("B"), kNewPages, own, QString::number(stop));
    ASSERT_TRUE(said.startsWith(SE("renamed: %1 of ").arg(stop))) << said.toStdString();
    all = said.section(QLatin1Char(' '), 3).toInt();
    ASSERT_EQ(ExportJournals(own).size(), 1);
    ASSERT_TRUE(QFile::rename(QDir(ExportJournalFolder(own)).filePath(ExportJournals(own).first()),
                              QDir(ExportJournalFolder(state)).filePath(ExportJournals(own).first())));
    renames.append({within, within + SE(" (stary)")});
  }
  ASSERT_TRUE(stick.RenameFolders(renames)) << stick.Failure().toStdString();
  THelperProcess program;
  // Its settling of a journal for every change may outlast the start's
  // wait on a loaded machine: it runs on until the settling ended.
  ASSERT_TRUE(program.Start(
      SE("ExportRenamesTest.DISABLED_ExportsOnEachLine"),
      {{SE("VIMEK_EXPORT_KIND"), SE("start")}, {SE("VIMEK_START_RUNS_ON"), SE("1")}, {SE("XDG_STATE_HOME"), state}}));
  EXPECT_EQ(program.WaitForLine(SE("started")), SE("started")) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(program.waitForFinished(kEventBoundMs));
  for (const auto& [before, after] : renames) {
    SCOPED_TRACE(after.toStdString());
    const QStringList marks = Marks(Tree(QDir(place).filePath(after)));
    // Nothing of the export (its folder of pages, made by it, goes too), or all of it.
    EXPECT_TRUE(marks.isEmpty() || marks == fresh) << marks.join(SE(", ")).toStdString();
  }
  EXPECT_EQ(ExportJournals(state), QStringList());
}

// A drive that acknowledged moving the earlier fourth page aside and lost it
// (a stick pulled before its driver wrote it): killed after that step, the
// page stands under its name again. The next export finishes the new
// document where the page is the very one the run moved, and leaves a file
// of the user's own there.
TEST_F(StickExportTest, AnEarlierPageWhoseMoveAsideWasLostGoesOnlyWhereItIsTheSameFile) {
  const TDocumentKind& pages = kDocuments[1];
  const struct {
    const char* name;
    bool usersOwn;
  } cases[] = {{"the earlier page", false}, {"the user's own file of its name", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = Path(SE("zostavy-%1").arg(int(c.usersOwn)));
    const QString state = Path(SE("stav-%1").arg(int(c.usersOwn)));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(ExportDocument(pages, folder, SE("A"), kEarlierPages, state), SE("export: written"));
    const QMap<QString, QByteArray> earlier = Tree(folder);
    // The three pages' second names and renames, then the fourth page moved aside.
    const QString said = ExportDocument(pages, folder, SE("B"), kNewPages, state, SE("7"));
    ASSERT_TRUE(said.startsWith(SE("renamed: 7 of "))) << said.toStdString();
    const QString fourth = PageFile(kEarlierPages);
    const QStringList aside =
        QDir(folder).entryList({SE(".") + fourth + SE(".*.predosly")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(aside.size(), 1) << Tree(folder).keys().join(SE(", ")).toStdString();
    ASSERT_TRUE(QDir(folder).rename(aside.first(), fourth));
    const QByteArray own = "môj vlastný súbor";
    if (c.usersOwn) ASSERT_TRUE(WriteTree(folder, {{fourth, own}}));
    const QString next = Path(SE("dalsi-%1").arg(int(c.usersOwn)));
    ASSERT_TRUE(QDir().mkpath(next));
    ASSERT_EQ(ExportDocument(kDocuments[0], next, SE("C"), 1, state), SE("export: written"));
    QStringList expected;
    for (const QString& file : PageFiles(kNewPages))
      expected.append(file + SE(" B1"));
    QMap<QString, QByteArray> left = Tree(folder);
    if (c.usersOwn) {
      EXPECT_EQ(left.take(fourth), own);
    } else {
      EXPECT_NE(earlier.value(fourth), QByteArray());
      EXPECT_FALSE(left.contains(fourth));
    }
    EXPECT_EQ(Marks(left), expected);
    EXPECT_EQ(ExportJournals(state), QStringList());
  }
}

// The shares of a long table: the entry names its own, every group of rows
// runs in exactly one share, and the shares take about as many rows.
TEST(TableShareTest, EveryGroupRunsInOneShareOfAboutEvenRows) {
  const std::vector<int> groups{8, 3, 3, 3, 3, 3, 8, 3, 3, 3, 3, 8, 1};
  for (int of = 1; of <= 5; ++of) {
    SCOPED_TRACE(of);
    std::vector<int> sharesOfGroups(groups.size(), 0);
    std::vector<int> rowsOfShares;
    for (int index = 1; index <= of; ++index) {
      const std::vector<bool> taken = TTableShare{index, of}.Takes(groups);
      int rows = 0;
      for (size_t group = 0; group < groups.size(); ++group)
        if (taken[group]) {
          ++sharesOfGroups[group];
          rows += groups[group];
        }
      rowsOfShares.push_back(rows);
    }
    EXPECT_EQ(sharesOfGroups, std::vector<int>(groups.size(), 1));
    const auto [fewest, most] = std::minmax_element(rowsOfShares.begin(), rowsOfShares.end());
    EXPECT_LE(*most - *fewest, 8);
  }
  const struct {
    std::optional<QString> Named;
    std::optional<std::pair<int, int>> Share;
  } cases[] = {
      {std::nullopt, std::pair{1, 1}}, {SE("2/3"), std::pair{2, 3}}, {SE("3/3"), std::pair{3, 3}},
      {SE("0/3"), std::nullopt},       {SE("4/3"), std::nullopt},    {SE("2"), std::nullopt},
      {SE("a/b"), std::nullopt},       {SE("1/0"), std::nullopt},    {SE(" 1/2"), std::nullopt},
  };
  for (const auto& c : cases) {
    TScopedEnvironment named("VIMEK_TABLE_SHARE", c.Named);
    const std::optional<TTableShare> share = EntrysTableShare();
    ASSERT_EQ(share.has_value(), c.Share.has_value()) << c.Named.value_or(SE("(none)")).toStdString();
    if (share) EXPECT_EQ(std::pair(share->Index, share->Of), *c.Share);
  }
}

TEST_F(StickExportTest, TheKillTableOnExt4) {
  SKIP_WITHOUT(TStickKind::Ext4);
  KillTable(TStickKind::Ext4);
}
TEST_F(StickExportTest, TheKillTableOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  KillTable(TStickKind::Fat);
}
TEST_F(StickExportTest, TheKillTableOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  KillTable(TStickKind::Exfat);
}
// The second workstation's table of page files and of the HTML table with
// its navigator, over an earlier export and onto an empty folder, on each
// stick: ext4 on a loop device and exFAT through FUSE as root mounts them,
// and FAT through FUSE as a user who is not root mounts it himself
// (through fusermount), his programs run as him.
#define SECOND_WORKSTATION_TABLE(Document, document, Plan, overEarlier, Stick, kind, user)                             \
  TEST_F(StickExportTest, TheSecondWorkstationTableOf##Document##Plan##On##Stick) {                                    \
    SKIP_WITHOUT(kind);                                                                                                \
    SecondWorkstationTable(kind, document, overEarlier, user);                                                         \
  }
SECOND_WORKSTATION_TABLE(PageFiles, kDocuments[1], OverAnEarlierExport, true, Ext4, TStickKind::Ext4, 0)
SECOND_WORKSTATION_TABLE(PageFiles, kDocuments[1], OntoAnEmptyFolder, false, Ext4, TStickKind::Ext4, 0)
SECOND_WORKSTATION_TABLE(TheHtmlTable, kDocuments[2], OverAnEarlierExport, true, Ext4, TStickKind::Ext4, 0)
SECOND_WORKSTATION_TABLE(TheHtmlTable, kDocuments[2], OntoAnEmptyFolder, false, Ext4, TStickKind::Ext4, 0)
SECOND_WORKSTATION_TABLE(PageFiles, kDocuments[1], OverAnEarlierExport, true, TheUsersOwnFat, TStickKind::Fat,
                         kStickUser)
SECOND_WORKSTATION_TABLE(PageFiles, kDocuments[1], OntoAnEmptyFolder, false, TheUsersOwnFat, TStickKind::Fat,
                         kStickUser)
SECOND_WORKSTATION_TABLE(TheHtmlTable, kDocuments[2], OverAnEarlierExport, true, TheUsersOwnFat, TStickKind::Fat,
                         kStickUser)
SECOND_WORKSTATION_TABLE(TheHtmlTable, kDocuments[2], OntoAnEmptyFolder, false, TheUsersOwnFat, TStickKind::Fat,
                         kStickUser)
SECOND_WORKSTATION_TABLE(PageFiles, kDocuments[1], OverAnEarlierExport, true, Exfat, TStickKind::Exfat, 0)
SECOND_WORKSTATION_TABLE(PageFiles, kDocuments[1], OntoAnEmptyFolder, false, Exfat, TStickKind::Exfat, 0)
SECOND_WORKSTATION_TABLE(TheHtmlTable, kDocuments[2], OverAnEarlierExport, true, Exfat, TStickKind::Exfat, 0)
SECOND_WORKSTATION_TABLE(TheHtmlTable, kDocuments[2], OntoAnEmptyFolder, false, Exfat, TStickKind::Exfat, 0)
TEST_F(StickExportTest, TheSettlingReachesTheStickBeforeItsJournalGoesOnExt4) {
  SKIP_WITHOUT(TStickKind::Ext4);
  SettledOnTheStickBeforeItsJournalGoes(TStickKind::Ext4);
}
TEST_F(StickExportTest, TheSettlingReachesTheStickBeforeItsJournalGoesOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  SettledOnTheStickBeforeItsJournalGoes(TStickKind::Fat);
}
TEST_F(StickExportTest, TheSettlingReachesTheStickBeforeItsJournalGoesOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  SettledOnTheStickBeforeItsJournalGoes(TStickKind::Exfat);
}
TEST_F(StickExportTest, AKillAtEveryChangeOnTheShimsStick) { KillsAtEveryChange(TStickKind::Seam); }
TEST_F(StickExportTest, PulledOutDuringTheRenamesOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  PulledOutDuringTheRenames(TStickKind::Fat);
}
TEST_F(StickExportTest, PulledOutDuringTheRenamesOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  PulledOutDuringTheRenames(TStickKind::Exfat);
}
TEST_F(StickExportTest, PulledOutDuringTheRenamesOnTheShimsStick) { PulledOutDuringTheRenames(TStickKind::Seam); }
TEST_F(StickExportTest, AFreedNumberUnderTheRunsNamesOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  AFreedNumberUnderTheRunsNames(TStickKind::Fat);
}
TEST_F(StickExportTest, AFreedNumberUnderTheRunsNamesOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  AFreedNumberUnderTheRunsNames(TStickKind::Exfat);
}
TEST_F(StickExportTest, AnotherDriveThatDoesNotAnswerOnFat) {
  SKIP_WITHOUT(TStickKind::Fat);
  AnotherDriveThatDoesNotAnswer(TStickKind::Fat);
}
TEST_F(StickExportTest, AnotherDriveThatDoesNotAnswerOnExfat) {
  SKIP_WITHOUT(TStickKind::Exfat);
  AnotherDriveThatDoesNotAnswer(TStickKind::Exfat);
}
TEST_F(StickExportTest, AFreedNumberUnderTheRunsNamesOnTheShimsStick) {
  AFreedNumberUnderTheRunsNames(TStickKind::Seam);
}

} // namespace
