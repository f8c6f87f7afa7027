#include "ExportFixture.h"
#include "platform/base/DeadRunSettling.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "platform/base/ProgramEnd.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/export/vzPDFExport.h"
#include "reports/export/vzRTFExport.h"
#include "tests/support/FileSystemShim.h"
#include "tests/support/FolderListing.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/LockWaits.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// An export of several files takes their names as one step: a rename that
// is refused half-way, a second export of the same name at the same time
// and a kill between the renames each leave one whole document, the earlier
// or the new one.

namespace {

#define ER(text) QStringLiteral(text)

constexpr int kPages = 7;

struct TPageFilesExport {
  const char* Name;
  const char* Extension;
  std::function<std::unique_ptr<TrpExportFilter>()> Make;
  // The file of page `page` of an export to `folder`/zostava.<extension>.
  std::function<QString(int page)> PageFile;
};

std::unique_ptr<TrpExportFilter> Silent(std::unique_ptr<TrpExportFilter> filter) {
  filter->ShowDialog = false;
  return filter;
}

const TPageFilesExport kKinds[] = {
    {"HTML page-exact", "htm",
     [] {
       auto html = std::make_unique<TVezoHTMLExport>();
       html->ImageDir = ER("obrazky");
       return Silent(std::move(html));
     },
     [](int page) { return page == 1 ? ER("zostava.htm") : ER("zostava%1.htm").arg(page, 4, 10, QLatin1Char('0')); }},
    {"EMF", "emf", [] { return Silent(std::make_unique<TVezoEMFExport>()); },
     [](int page) { return page == 1 ? ER("zostava.emf") : ER("zostava%1.emf").arg(page, 4, 10, QLatin1Char('0')); }},
    {"WMF", "wmf", [] { return Silent(std::make_unique<TVezoWMFExport>()); },
     [](int page) { return page == 1 ? ER("zostava.wmf") : ER("zostava%1.wmf").arg(page, 4, 10, QLatin1Char('0')); }},
    {"HTML table, page files and navigator", "html",
     [] {
       auto table = std::make_unique<TrpHTMLTableExport>();
       table->Navigator = table->Multipage = true;
       return Silent(std::move(table));
     },
     [](int page) { return ER("zostava.files/%1.html").arg(page); }},
};

QStringList HiddenEntries(const QString& folder) {
  QStringList hidden;
  for (const QString& entry : FolderListing(folder))
    if (QFileInfo(entry.section(ER(": "), 0, 0)).fileName().startsWith(QLatin1Char('.'))) hidden.append(entry);
  return hidden;
}

// The run each page of the document in `folder` came from ("A17"), an empty
// text for a page without its mark.
QStringList PageMarks(const QString& folder, const TPageFilesExport& kind) {
  static const QRegularExpression mark(ER("BEH_([A-Z]+\\d+)_STRANA"));
  QStringList marks;
  for (int page = 1; page <= kPages; ++page) {
    QByteArray bytes = ExportFixture::ReadFile(QDir(folder).filePath(kind.PageFile(page)));
    bytes.replace('\0', QByteArray()); // a metafile's texts are UTF-16
    marks.append(mark.match(QString::fromLatin1(bytes)).captured(1));
  }
  return marks;
}

// Runs `work` in a child process forked for it, which ends with it (or is
// killed in it), and waits for that child to be gone. False where it was
// not forked: a process with threads besides this one would hand the child
// their state half-way.
bool ForkedExport(const std::function<void()>& work) {
  if (QDir(ER("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() != 1) return false;
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    work();
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

class ExportRenamesTest : public ExportFixture {
protected:
  // Pages, each with a title that carries the run's mark, and a picture on the second.
  void AddMarkedPages(const QString& mark, int pages = kPages) {
    report.EMFPages.Clear();
    for (int page = 1; page <= pages; ++page) {
      QList<TTestObject> objects{{36, 36, 500, 24, ER("BEH_%1_STRANA_%2").arg(mark).arg(page), 15}};
      if (page == 2) {
        TTestObject picture{400, 80, 40, 30, {}};
        picture.Picture = QImage(40, 30, QImage::Format_RGB32);
        picture.Picture.fill(mark.startsWith(QLatin1Char('A')) ? Qt::darkGreen : Qt::darkBlue);
        objects.append(picture);
      }
      AddPage(objects);
    }
  }

  // The target an export of the kind into `folder` is given (its name
  // VIMEK_EXPORT_STEM where set).
  static QString Target(const QString& folder, const TPageFilesExport& kind) {
    return QDir(folder).filePath(qEnvironmentVariable("VIMEK_EXPORT_STEM", ER("zostava")) + QLatin1Char('.') +
                                 QLatin1String(kind.Extension));
  }

  bool Export(const TPageFilesExport& kind, const QString& folder, const QString& mark) {
    AddMarkedPages(mark);
    const std::unique_ptr<TrpExportFilter> filter = kind.Make();
    return report.ExportToFile(filter.get(), Target(folder, kind));
  }

  // A helper process exporting the kind into the folder, marked with `runs`.
  static bool StartExporter(THelperProcess& helper, int kind, const QString& folder, const QString& runs,
                            const QMap<QString, QString>& more = {}) {
    QMap<QString, QString> environment{{ER("VIMEK_EXPORT_KIND"), QString::number(kind)},
                                       {ER("VIMEK_EXPORT_FOLDER"), folder},
                                       {ER("VIMEK_EXPORT_RUNS"), runs}};
    environment.insert(more);
    return helper.Start(ER("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment);
  }
};

// An earlier export of seven pages, and page 5 then a folder (a colleague's
// folder of that name; a file there that cannot be replaced does the same):
// made before the new export, which then cannot write its page 5, or while
// it runs, so that its page 5 cannot take its name. The user reads why, and
// every file of the earlier export is as it was, byte for byte, with
// nothing of the new one beside it.
TEST_F(ExportRenamesTest, ARenameRefusedHalfWayLeavesTheEarlierExport) {
  for (int k = 0; k < int(std::size(kKinds)); ++k) {
    const TPageFilesExport& kind = kKinds[k];
    for (const bool whileRunning : {false, true}) {
      SCOPED_TRACE(std::string(kind.Name) + (whileRunning ? ", the folder made while the export runs" : ""));
      const QString folder = Path(ER("odmietnute%1_%2").arg(k).arg(whileRunning));
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_TRUE(Export(kind, folder, ER("A1"))) << messages.join(QLatin1Char('\n')).toStdString();
      const QString fifth = QDir(folder).filePath(kind.PageFile(5));
      const auto folderInPlaceOfPage5 = [&] {
        ASSERT_TRUE(QFile::remove(fifth));
        ASSERT_TRUE(QDir().mkpath(fifth));
        QFile inside(QDir(fifth).filePath(ER("kolegove.txt")));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("moje");
      };
      const auto inPage5 = [&](const QString& entry) { return entry.startsWith(kind.PageFile(5)); };
      QStringList before;
      if (whileRunning) {
        before = FolderListing(folder);
        before.removeIf(inPage5);
        // At the last page every page file of the run is written aside.
        report.OnProgress = [&](int page) {
          if (page == kPages) folderInPlaceOfPage5();
        };
      } else {
        folderInPlaceOfPage5();
        before = FolderListing(folder);
      }
      messages.clear();

      EXPECT_FALSE(Export(kind, folder, ER("B1")));
      report.OnProgress = nullptr;
      EXPECT_EQ(messages, QStringList{FileWriteFailure(fifth, EISDIR)});
      QStringList after = FolderListing(folder);
      if (whileRunning) after.removeIf(inPage5);
      EXPECT_EQ(after, before);
    }
  }
}

// A shared folder with the sticky bit, where one user's earlier export has
// a page file that a colleague has since made his own (writable by all):
// the user's new export may not replace the colleague's file there, so the
// user reads why, and every file of the earlier export stays byte for byte
// (the colleague's too), nothing of the new one beside them. The exports
// run as another user than the colleague (tests run as root).
TEST_F(ExportRenamesTest, AColleaguesPageFileInASharedFolderLeavesTheEarlierExport) {
  if (::geteuid() != 0) GTEST_SKIP() << "the exports run as another user, which only root can start";
  const QStringList otherUser{ER("setpriv"), ER("--reuid=65534"), ER("--regid=65534"), ER("--clear-groups")};
  QTemporaryDir shared;
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
  // The other user's private state (the journals of his exports).
  const QString state = QDir(shared.path()).filePath(ER("stav"));
  ASSERT_TRUE(QDir().mkpath(state));
  ASSERT_EQ(::chown(QFile::encodeName(state).constData(), 65534, 65534), 0);
  for (int k : {0, 1, 2}) { // the kinds whose pages lie in the shared folder itself
    const TPageFilesExport& kind = kKinds[k];
    SCOPED_TRACE(kind.Name);
    const QString folder = QDir(shared.path()).filePath(ER("spolocny%1").arg(k));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    THelperProcess user;
    ASSERT_TRUE(user.Start(ER("ExportRenamesTest.DISABLED_ExportsOnEachLine"),
                           {{ER("VIMEK_EXPORT_KIND"), QString::number(k)},
                            {ER("VIMEK_EXPORT_FOLDER"), folder},
                            {ER("VIMEK_EXPORT_RUNS"), ER("A")},
                            {ER("XDG_STATE_HOME"), state},
                            {ER("QT_QPA_PLATFORM"), ER("offscreen")}}, // this run's screen is its own to read
                           otherUser));
    user.Send("go");
    ASSERT_EQ(user.WaitForLine(ER("export:")), ER("export: written")) << user.readAllStandardError().toStdString();
    const QString fifth = QDir(folder).filePath(kind.PageFile(5));
    ASSERT_TRUE(QFile::remove(fifth));
    QFile colleagues(fifth);
    ASSERT_TRUE(colleagues.open(QIODevice::WriteOnly));
    colleagues.write("kolegova strana");
    colleagues.close();
    ASSERT_EQ(::chmod(QFile::encodeName(fifth).constData(), 0666), 0);
    const QStringList before = FolderListing(folder);

    user.Send("go");
    EXPECT_EQ(user.WaitForLine(ER("export:")), ER("export: failed ") + FileWriteFailure(fifth, EPERM));
    EXPECT_EQ(FolderListing(folder), before);
    user.Send("end");
    EXPECT_TRUE(user.waitForFinished(kEventBoundMs));
  }
}

// Two programs export a document of the same name into one folder at once,
// thirty times: afterwards the folder holds every page of one of the two
// runs, never pages of both.
TEST_F(ExportRenamesTest, TwoExportsOfOneNameLeaveOneWholeDocumentEachTime) {
  for (int k : {0, 3}) { // the two HTML kinds, where the pages link each other
    const TPageFilesExport& kind = kKinds[k];
    SCOPED_TRACE(kind.Name);
    const QString folder = Path(ER("spolocny%1").arg(k));
    ASSERT_TRUE(QDir().mkpath(folder));
    THelperProcess first, second;
    ASSERT_TRUE(StartExporter(first, k, folder, ER("A")));
    ASSERT_TRUE(StartExporter(second, k, folder, ER("B")));
    for (int round = 1; round <= 30; ++round) {
      SCOPED_TRACE(round);
      first.Send("go");
      second.Send("go");
      EXPECT_EQ(first.WaitForLine(ER("export:")), ER("export: written"));
      EXPECT_EQ(second.WaitForLine(ER("export:")), ER("export: written"));
      const QStringList marks = PageMarks(folder, kind);
      const QString whole = marks.first();
      EXPECT_TRUE(whole == ER("A%1").arg(round) || whole == ER("B%1").arg(round)) << whole.toStdString();
      EXPECT_EQ(marks, QStringList(kPages, whole));
      EXPECT_EQ(HiddenEntries(folder), QStringList());
    }
    first.Send("end");
    second.Send("end");
    EXPECT_TRUE(first.waitForFinished(kEventBoundMs));
    EXPECT_TRUE(second.waitForFinished(kEventBoundMs));
  }
}

// One export is stopped after its third rename; a second of the same name
// waits for it rather than renaming its own files between, and when the
// first goes on, the second's document is whole.
TEST_F(ExportRenamesTest, AnExportWaitsForAnotherOneRenamingTheSameName) {
  const int k = 0;
  const TPageFilesExport& kind = kKinds[k];
  const QString folder = Path(ER("cakajuci"));
  ASSERT_TRUE(QDir().mkpath(folder));
  THelperProcess first, second;
  ASSERT_TRUE(StartExporter(first, k, folder, ER("A"), {{ER("VIMEK_STOP_AFTER_RENAME"), ER("3")}}));
  ASSERT_TRUE(StartExporter(second, k, folder, ER("B"), {{ER("VIMEK_TELL_WAIT"), ER("1")}}));
  first.Send("go");
  ASSERT_TRUE(first.WaitForLine(ER("renamed:")).startsWith(ER("renamed: 3 of ")))
      << first.readAllStandardError().toStdString();
  second.Send("go");
  EXPECT_EQ(second.WaitForLine(ER("waiting:")), ER("waiting: lock"));
  first.Send("on");
  EXPECT_EQ(first.WaitForLine(ER("export:")), ER("export: written"));
  EXPECT_EQ(second.WaitForLine(ER("export:")), ER("export: written"));
  EXPECT_EQ(PageMarks(folder, kind), QStringList(kPages, ER("B1")));
  EXPECT_EQ(HiddenEntries(folder), QStringList());
  first.Send("end");
  second.Send("end");
  EXPECT_TRUE(first.waitForFinished(kEventBoundMs));
  EXPECT_TRUE(second.waitForFinished(kEventBoundMs));
}

// An export killed between its renames, every new file at hand (renamed
// in, or under its hidden name): the next export into the folder, of
// another name and kind, finishes it, also where the kill came before the
// earlier files' second names were gone; nothing of the killed run is
// left.
TEST_F(ExportRenamesTest, AKillBetweenTheRenamesIsFinishedByTheNextExportIntoTheFolder) {
  for (int k = 0; k < int(std::size(kKinds)); ++k) {
    const TPageFilesExport& kind = kKinds[k];
    for (const char* stop : {"3", "last"}) {
      SCOPED_TRACE(std::string(kind.Name) + ", killed after the rename " + stop);
      const QString folder = Path(ER("zabity%1_%2").arg(k).arg(QLatin1String(stop)));
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_TRUE(Export(kind, folder, ER("A1"))) << messages.join(QLatin1Char('\n')).toStdString();
      THelperProcess killed;
      ASSERT_TRUE(StartExporter(killed, k, folder, ER("B"), {{ER("VIMEK_STOP_AFTER_RENAME"), QLatin1String(stop)}}));
      killed.Send("go");
      ASSERT_TRUE(killed.WaitForLine(ER("renamed:")).startsWith(ER("renamed: ")))
          << killed.readAllStandardError().toStdString();
      killed.kill();
      ASSERT_TRUE(killed.waitForFinished(kEventBoundMs));
      EXPECT_FALSE(HiddenEntries(folder).isEmpty()) << "the killed run left its renames half done";

      TVezoPDFExport pdf;
      pdf.ShowDialog = false;
      ASSERT_TRUE(report.ExportToFile(&pdf, QDir(folder).filePath(ER("iny.pdf"))))
          << messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(PageMarks(folder, kind), QStringList(kPages, ER("B1")));
      EXPECT_EQ(HiddenEntries(folder), QStringList());
    }
  }
}

// The first export of an HTML table into a folder, its name with a blank
// and a letter of two bytes, killed after its first rename: the next export
// into the folder finishes it, its folder of page files with it, and
// nothing hidden of it is left.
TEST_F(ExportRenamesTest, AKilledFirstExportIsFinishedByTheNextOne) {
  const QString folder = Path(ER("prvy"));
  ASSERT_TRUE(QDir().mkpath(folder));
  THelperProcess killed;
  ASSERT_TRUE(
      StartExporter(killed, 3, folder, ER("A"),
                    {{ER("VIMEK_STOP_AFTER_RENAME"), ER("1")}, {ER("VIMEK_EXPORT_STEM"), ER("ročná zostava")}}));
  killed.Send("go");
  ASSERT_TRUE(killed.WaitForLine(ER("renamed:")).startsWith(ER("renamed: 1 of ")))
      << killed.readAllStandardError().toStdString();
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished(kEventBoundMs));
  const QString pages = QDir(folder).filePath(ER("ročná zostava.files"));
  ASSERT_TRUE(QFileInfo(pages).isDir());

  TVezoPDFExport pdf;
  pdf.ShowDialog = false;
  ASSERT_TRUE(report.ExportToFile(&pdf, QDir(folder).filePath(ER("iny.pdf"))))
      << messages.join(QLatin1Char('\n')).toStdString();
  const auto entries = [](const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  EXPECT_EQ(entries(folder), (QStringList{ER("iny.pdf"), ER("ročná zostava.files"), ER("ročná zostava.html")}));
  for (int page = 1; page <= kPages; ++page)
    EXPECT_TRUE(entries(pages).contains(ER("%1.html").arg(page))) << entries(pages).join(ER(", ")).toStdString();
  EXPECT_EQ(HiddenEntries(pages), QStringList());
}

// A document whose name the file system takes, of 250 bytes with letters
// of two bytes, exports and replaces itself (a PDF, and EMF pages whose
// further pages' names add four bytes); nothing hidden is left.
TEST_F(ExportRenamesTest, ANameOf250BytesExportsTwice) {
  const QString folder = Path(ER("dlhe"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QString stem = ER("Výročná_správa_");
  while (QFile::encodeName(stem).size() < 246)
    stem += QFile::encodeName(stem).size() < 245 ? ER("č") : ER("a");
  ASSERT_EQ(QFile::encodeName(stem + ER(".pdf")).size(), 250);
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    AddMarkedPages(ER("D%1").arg(time));
    TVezoPDFExport pdf;
    pdf.ShowDialog = false;
    EXPECT_TRUE(report.ExportToFile(&pdf, QDir(folder).filePath(stem + ER(".pdf"))))
        << messages.join(QLatin1Char('\n')).toStdString();
    TVezoEMFExport emf;
    emf.ShowDialog = false;
    EXPECT_TRUE(report.ExportToFile(&emf, QDir(folder).filePath(stem + ER(".emf"))))
        << messages.join(QLatin1Char('\n')).toStdString();
  }
  QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  EXPECT_EQ(left.filter(QRegularExpression(ER("^\\."))), QStringList());
  EXPECT_EQ(left.size(), 1 + kPages);
}

// After its renames an export puts on the disk the folders that hold its
// files (the document's and its pictures'), not the folder above them, and
// the folder of its journal once the journal is made.
TEST_F(ExportRenamesTest, TheFoldersThatHoldTheFilesArePutOnTheDisk) {
  const QString folder = Path(ER("a/b")), log = Path(ER("synced.txt"));
  ASSERT_TRUE(QDir().mkpath(folder));
  THelperProcess exporter;
  QMap<QString, QString> environment = FileSystemShimEnvironment(QString(), QString(), log);
  environment.insert(ER("VIMEK_EXPORT_KIND"), ER("0"));
  environment.insert(ER("VIMEK_EXPORT_FOLDER"), folder);
  environment.insert(ER("VIMEK_EXPORT_RUNS"), ER("A"));
  ASSERT_TRUE(exporter.Start(ER("ExportRenamesTest.DISABLED_ExportsOnEachLine"), environment));
  exporter.Send("go");
  EXPECT_EQ(exporter.WaitForLine(ER("export:")), ER("export: written"))
      << exporter.readAllStandardError().toStdString();
  exporter.Send("end");
  EXPECT_TRUE(exporter.waitForFinished(kEventBoundMs));
  QStringList synced = QString::fromLocal8Bit(ReadFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  synced.removeDuplicates();
  synced.sort();
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  // And the user's folder of journals, which gets the run's.
  QStringList expected{canonical, canonical + ER("/obrazky"),
                       QFileInfo(TExportFiles::JournalFolder()).canonicalFilePath()};
  expected.sort();
  EXPECT_EQ(synced, expected);
}

// The export of marked pages each time a line "go" comes (marks:
// VIMEK_EXPORT_RUNS and the count of the run; seven pages, or
// VIMEK_EXPORT_PAGES; VIMEK_EXPORT_KIND "pdf": a PDF iny.pdf, "rtf": one
// page-exact RTF file of the pages, whose bytes repeat for the same pages; into
// VIMEK_EXPORT_FOLDER, or the folder a line "go <folder>" names); stopped after
// the change VIMEK_STOP_AFTER_RENAME of its first run's renames ("last": when every new
// file has its name) until a line comes ("kill": killed there), and telling when it waits for
// another run's renames (VIMEK_TELL_WAIT); after each export, how many
// times it waited for a lock. A line "set NAME=value" sets a variable of
// its environment for the exports after it (no value: removes it). With
// VIMEK_EXPORT_FORKS each export is the first run of a process of its own,
// forked for it, so that a kill at its stop ends that run alone, and
// "ended" follows once that process is gone: many runs cut off, each by a
// program of its own, without a program started for each.
TEST_F(ExportRenamesTest, DISABLED_ExportsOnEachLine) {
  // "start": the program starts, and settles what dead exports left
  // (said before, so that the settling alone can be timed), and ends as the
  // program does (EndProgram); with VIMEK_START_RUNS_ON only
  // once its settling ended, as a program used for a while.
  if (qEnvironmentVariable("VIMEK_EXPORT_KIND") == ER("start")) {
    std::puts("starting");
    std::fflush(stdout);
    TExportFiles::SettleDeadRuns();
    if (qEnvironmentVariableIsSet("VIMEK_START_RUNS_ON") && !WaitUntilNoSettlingRuns(std::chrono::minutes(10)))
      std::puts("settling still runs");
    std::puts("started");
    std::fflush(stdout);
    EndProgram(0);
    return;
  }
  const auto say = [](const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
  };
  const auto waitForLine = [] {
    char line[4096] = {};
    if (!std::fgets(line, sizeof line, stdin)) return QByteArray("end");
    return QByteArray(line).trimmed();
  };
  // "go <folder>" exports into that folder.
  QString into = qEnvironmentVariable("VIMEK_EXPORT_FOLDER");
  const auto go = [&](const QByteArray& line) {
    if (line.startsWith("go ")) into = QString::fromUtf8(line.mid(3));
    return line.startsWith("go");
  };
  bool stopped = false;
  QString stop;
  TExportFiles::AfterRename = [&](int done, int all, bool kept) {
    if (stopped || stop.isEmpty() || (stop == ER("last") ? !kept : done != stop.toInt())) return;
    stopped = true;
    say("renamed: " + QByteArray::number(done) + " of " + QByteArray::number(all) + '\n');
    // Killed there, as by a kill -9 from outside.
    if (qEnvironmentVariableIsSet("VIMEK_KILL_AT_STOP") || waitForLine() == "kill") ::raise(SIGKILL);
  };
  if (qEnvironmentVariableIsSet("VIMEK_TELL_WAIT")) TExportFiles::WaitsForLock = [&] { say("waiting: lock\n"); };
  // One export as the environment says, `run` the count in its marks.
  const auto exportOnce = [&](int run) {
    const QString kindName = qEnvironmentVariable("VIMEK_EXPORT_KIND"),
                  runs = qEnvironmentVariable("VIMEK_EXPORT_RUNS");
    const int pages =
        qEnvironmentVariableIsSet("VIMEK_EXPORT_PAGES") ? qEnvironmentVariableIntValue("VIMEK_EXPORT_PAGES") : kPages;
    stop = qEnvironmentVariable("VIMEK_STOP_AFTER_RENAME");
    messages.clear();
    const TLockWaits waits;
    bool written = false;
    if (kindName == ER("pdf")) {
      AddMarkedPages(runs + QString::number(run), 1);
      TVezoPDFExport pdf;
      pdf.ShowDialog = false;
      pdf.UseCompression = false; // its mark can be read
      written = report.ExportToFile(
          &pdf, QDir(into).filePath(qEnvironmentVariable("VIMEK_EXPORT_STEM", ER("iny")) + ER(".pdf")));
    } else if (kindName == ER("rtf")) {
      AddMarkedPages(runs + QString::number(run), pages);
      TVezoRTFExport rtf;
      rtf.ShowDialog = false;
      written = report.ExportToFile(
          &rtf, QDir(into).filePath(qEnvironmentVariable("VIMEK_EXPORT_STEM", ER("zostava")) + ER(".rtf")));
    } else {
      AddMarkedPages(runs + QString::number(run), pages);
      const std::unique_ptr<TrpExportFilter> filter = kKinds[kindName.toInt()].Make();
      written = report.ExportToFile(filter.get(), Target(into, kKinds[kindName.toInt()]));
    }
    say("waits: " + QByteArray::number(waits.Count()) + '\n');
    say("export: " + QByteArray(written ? "written" : "failed ") + messages.join(QLatin1Char('|')).toUtf8() + '\n');
  };
  const bool forks = qEnvironmentVariableIsSet("VIMEK_EXPORT_FORKS");
  for (int run = 1;;) {
    const QByteArray line = waitForLine();
    if (line.startsWith("set ")) {
      const QByteArray setting = line.mid(4), name = setting.left(setting.indexOf('='));
      const QByteArray value = setting.mid(name.size() + 1);
      if (!name.isEmpty()) value.isEmpty() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
      continue;
    }
    if (!go(line)) break;
    if (!forks) {
      exportOnce(run++);
      continue;
    }
    say(ForkedExport([&] { exportOnce(1); }) ? "ended\n" : "ended: not forked\n");
  }
  TExportFiles::AfterRename = nullptr;
  TExportFiles::WaitsForLock = nullptr;
  EndProgram(0);
}

} // namespace
