#include "platform/base/ExportFiles.h"
#include "ExportFixture.h"
#include "platform/base/DurableFile.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpGlobals.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/export/vzPDFExport.h"
#include "tests/support/ExportJournals.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The files exports write: the permissions a re-export keeps, the pages of
// an earlier, longer export of the same name, and what dead exports left.

namespace {

#define EF(text) QStringLiteral(text)

// The permission bits of a file.
unsigned Mode(const QString& path) {
  struct stat file {};
  return ::stat(QFile::encodeName(path).constData(), &file) == 0 ? file.st_mode & 0777 : 01000;
}

// Every file below the folder, hidden ones too, relative to it.
QStringList Files(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
    files.append(QDir(folder).relativeFilePath(it.next()));
  files.sort();
  return files;
}

// Every file and folder below the folder, hidden ones too ("name/" a folder).
QStringList Entries(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    entries.append(QDir(folder).relativeFilePath(path) + (it.fileInfo().isDir() ? EF("/") : QString()));
  }
  entries.sort();
  return entries;
}

// The process's umask while it lives.
class TUmask {
public:
  explicit TUmask(mode_t mask) : old_(::umask(mask)) {}
  ~TUmask() { ::umask(old_); }

private:
  mode_t old_;
};

class ExportFilesTest : public ExportFixture {
protected:
  // Pages with a title, a few rows and a picture each.
  void AddPages(int count) {
    for (int page = 1; page <= count; ++page) {
      QList<TTestObject> objects{{36, 36, 300, 24, EF("Zoznam členov, strana %1").arg(page), 15}};
      for (int row = 0; row < 3; ++row)
        objects.append({36, 70 + 18 * row, 300, 18, EF("Rybár Ďurčo %1").arg(10 * page + row), 15});
      TTestObject picture{400, 36, 40, 30, {}};
      picture.Picture = QImage(40, 30, QImage::Format_RGB32);
      picture.Picture.fill(QColor(page * 40, 120, 0));
      objects.append(picture);
      AddPage(objects);
    }
  }

  bool ExportTo(TrpExportFilter& filter, const QString& file) {
    filter.ShowDialog = false;
    const bool written = report.ExportToFile(&filter, file);
    EXPECT_TRUE(written) << file.toStdString() << ": " << messages.join(QLatin1Char('\n')).toStdString();
    return written;
  }
};

// A file the program writes anew has the permissions every new file of the
// program gets (those of a saved template, here with the umask 027); a
// re-export over files that their owner made private (0600) leaves every
// one of them private: the target, every further page, every picture and
// every companion document.
TEST_F(ExportFilesTest, AReExportKeepsThePermissionsOfEveryFileItReplaces) {
  const TUmask umask(027);
  AddPages(3);
  report.SaveToFile(Path(EF("sablona.rpf")));
  const unsigned programsOwn = Mode(Path(EF("sablona.rpf")));
  ASSERT_EQ(programsOwn, 0640u);
  QObject owner;
  const std::vector<TExportKind> kinds = EveryExportKind(owner);
  ASSERT_GE(kinds.size(), 14u);
  for (size_t k = 0; k < kinds.size(); ++k) {
    const TExportKind& kind = kinds[k];
    SCOPED_TRACE(kind.Filter->metaObject()->className() + std::string(" ") + kind.Extension.toStdString());
    const QString folder = Path(EF("druh%1").arg(k));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(EF("zostava.") + kind.Extension);
    if (!ExportTo(*kind.Filter, target)) continue;
    const QStringList written = Files(folder);
    EXPECT_TRUE(written.contains(QFileInfo(target).fileName())) << written.join(EF(", ")).toStdString();
    for (const QString& file : written) {
      EXPECT_FALSE(QFileInfo(file).fileName().startsWith(QLatin1Char('.'))) << file.toStdString();
      EXPECT_EQ(Mode(QDir(folder).filePath(file)), programsOwn) << file.toStdString();
      ASSERT_TRUE(::chmod(QFile::encodeName(QDir(folder).filePath(file)).constData(), 0600) == 0);
    }
    if (!ExportTo(*kind.Filter, target)) continue;
    EXPECT_EQ(Files(folder), written);
    for (const QString& file : written)
      EXPECT_EQ(Mode(QDir(folder).filePath(file)), 0600u) << file.toStdString();
  }
}

// An export whose file is a link to a file kept elsewhere (a shared folder
// linked into the user's own) writes the linked file and leaves the link a
// link: every kind the preview's Save offers, nothing hidden left beside the
// link or the file.
TEST_F(ExportFilesTest, AnExportThroughALinkReplacesTheLinkedFile) {
  AddPages(2);
  QObject owner;
  const std::vector<TExportKind> kinds = EveryExportKind(owner);
  ASSERT_GE(kinds.size(), 14u);
  for (size_t k = 0; k < kinds.size(); ++k) {
    const TExportKind& kind = kinds[k];
    SCOPED_TRACE(kind.Filter->metaObject()->className() + std::string(" ") + kind.Extension.toStdString());
    const QString here = Path(EF("odkaz%1").arg(k)), elsewhere = Path(EF("zdielane%1").arg(k));
    ASSERT_TRUE(QDir().mkpath(here));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString file = QDir(elsewhere).filePath(EF("zostava.") + kind.Extension);
    const QString link = QDir(here).filePath(EF("zostava.") + kind.Extension);
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("stará zostava");
    earlier.close();
    ASSERT_TRUE(QFile::link(file, link));
    if (!ExportTo(*kind.Filter, link)) continue;
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file);
    const QByteArray written = ReadFile(file);
    EXPECT_FALSE(written.isEmpty());
    EXPECT_NE(written, QByteArray("stará zostava"));
    for (const QString& folder : {here, elsewhere})
      for (const QString& entry : Entries(folder))
        EXPECT_FALSE(QFileInfo(entry).fileName().startsWith(QLatin1Char('.'))) << entry.toStdString();
  }
}

// An export that writes numbered pages (and pictures) over an earlier,
// longer export of the same name leaves none of the earlier pages: what is
// in the folder afterwards is what the shorter export leaves in a folder of
// its own. Files of other names stay.
TEST_F(ExportFilesTest, AShorterPageExportLeavesNoPageOfTheLongerOne) {
  const struct {
    const char* Name;
    const char* Extension;
    std::function<std::unique_ptr<TrpExportFilter>()> Make;
  } kinds[] = {
      {"HTML page-exact", "htm",
       [] {
         auto html = std::make_unique<TVezoHTMLExport>();
         html->ImageDir = EF("obrazky");
         return html;
       }},
      {"HTML page-exact in one file", "htm",
       [] {
         auto html = std::make_unique<TVezoHTMLExport>();
         html->SeparateFilePerPage = false;
         return html;
       }},
      {"EMF", "emf", [] { return std::make_unique<TVezoEMFExport>(); }},
      {"WMF", "wmf", [] { return std::make_unique<TVezoWMFExport>(); }},
      {"HTML table, page files", "html",
       [] {
         auto table = std::make_unique<TrpHTMLTableExport>();
         table->Navigator = table->Multipage = true;
         return table;
       }},
      {"HTML table, pictures beside it", "html",
       [] {
         auto table = std::make_unique<TrpHTMLTableExport>();
         table->Multipage = table->PicsInSameFolder = true;
         return table;
       }},
  };
  for (size_t k = 0; k < std::size(kinds); ++k) {
    const auto& kind = kinds[k];
    SCOPED_TRACE(kind.Name);
    const QString folder = Path(EF("dlhy%1").arg(k)), fresh = Path(EF("kratky%1").arg(k));
    const QString name = EF("zostava.") + QLatin1String(kind.Extension);
    for (const QString& f : {folder, fresh}) {
      ASSERT_TRUE(QDir().mkpath(f));
      QFile note(QDir(f).filePath(EF("zostava_poznamky.txt")));
      ASSERT_TRUE(note.open(QIODevice::WriteOnly));
      note.write("pozor na ryby");
    }
    report.EMFPages.Clear();
    AddPages(6);
    ASSERT_TRUE(ExportTo(*kind.Make(), QDir(folder).filePath(name)));
    const QStringList longer = Entries(folder);
    report.EMFPages.Clear();
    AddPages(2);
    ASSERT_TRUE(ExportTo(*kind.Make(), QDir(folder).filePath(name)));
    ASSERT_TRUE(ExportTo(*kind.Make(), QDir(fresh).filePath(name)));
    EXPECT_EQ(Entries(folder), Entries(fresh)) << "after\n" << longer.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(Entries(folder).size(), longer.size());
  }
}

// An export asks once before it replaces or removes any of the user's
// files besides its target (which the save dialog asked about): it names
// each further page or picture of a taken name and each earlier numbered
// page it would remove, "Nie" the default. "Nie" leaves the folder as it was
// byte for byte and writes nothing; "Áno" replaces and removes exactly the
// files named (a page that appears while the question is open stays). A
// page of the name that no export of the document left (the user's own
// "novy0002.emf" with no "novy.emf") is asked about too.
TEST_F(ExportFilesTest, EarlierFilesAreReplacedOrRemovedOnlyOnceTheQuestionNamedThem) {
  const auto emf = [] { return std::unique_ptr<TrpExportFilter>(std::make_unique<TVezoEMFExport>()); };
  const auto html = [] {
    auto filter = std::make_unique<TVezoHTMLExport>();
    filter->ImageDir = EF("obrazky");
    return std::unique_ptr<TrpExportFilter>(std::move(filter));
  };
  const QStringList twelve = [] {
    QStringList pages{EF("novy.emf")};
    for (int page = 2; page <= 13; ++page)
      pages.append(EF("novy%1.emf").arg(page, 4, 10, QLatin1Char('0')));
    return pages;
  }();
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TrpExportFilter>()> Make;
    QString Target;
    QStringList Before; // the user's files there (besides an unrelated note)
    int Pages;
    int Answer;           // 6 Áno, 7 Nie
    QStringList Replaced; // named as replaced
    QStringList Removed;  // named as removed
    QString Appearing;    // made while the question is open
    QStringList Written;  // the export's files when it goes on
    int Unshown = 0;      // names the question counts without showing them
  } cases[] = {
      {"nothing there",
       emf,
       EF("novy.emf"),
       {},
       3,
       7,
       {},
       {},
       {},
       {EF("novy.emf"), EF("novy0002.emf"), EF("novy0003.emf")}},
      {"a longer export, Nie",
       emf,
       EF("novy.emf"),
       {EF("novy.emf"), EF("novy0002.emf"), EF("novy0003.emf"), EF("novy0004.emf"), EF("novy0005.emf")},
       3,
       7,
       {EF("novy0002.emf"), EF("novy0003.emf")},
       {EF("novy0004.emf"), EF("novy0005.emf")},
       {},
       {}},
      {"a longer export, Áno",
       emf,
       EF("novy.emf"),
       {EF("novy.emf"), EF("novy0002.emf"), EF("novy0003.emf"), EF("novy0004.emf"), EF("novy0005.emf")},
       3,
       6,
       {EF("novy0002.emf"), EF("novy0003.emf")},
       {EF("novy0004.emf"), EF("novy0005.emf")},
       {},
       {EF("novy.emf"), EF("novy0002.emf"), EF("novy0003.emf")}},
      {"the user's own page 2 without a first, Nie",
       emf,
       EF("novy.emf"),
       {EF("novy0002.emf")},
       1,
       7,
       {},
       {EF("novy0002.emf")},
       {},
       {}},
      {"the user's own page 2 without a first, Áno",
       emf,
       EF("novy.emf"),
       {EF("novy0002.emf")},
       1,
       6,
       {},
       {EF("novy0002.emf")},
       {},
       {EF("novy.emf")}},
      {"the user's own page 2 replaced by a longer export",
       emf,
       EF("novy.emf"),
       {EF("novy0002.emf")},
       2,
       6,
       {EF("novy0002.emf")},
       {},
       {},
       {EF("novy.emf"), EF("novy0002.emf")}},
      {"pages after a gap stay unnamed",
       emf,
       EF("novy.emf"),
       {EF("novy0002.emf"), EF("novy0004.emf")},
       1,
       6,
       {},
       {EF("novy0002.emf")},
       {},
       {EF("novy.emf")}},
      {"a page made while the question is open stays",
       emf,
       EF("novy.emf"),
       {EF("novy0002.emf")},
       1,
       6,
       {},
       {EF("novy0002.emf")},
       EF("novy0003.emf"),
       {EF("novy.emf")}},
      {"twelve pages, the rest counted", emf, EF("novy.emf"), twelve, 1, 6, {}, twelve.mid(1), {}, {EF("novy.emf")}, 4},
      {"a picture of a taken name",
       html,
       EF("novy.htm"),
       {EF("obrazky/novy_I0001.jpg")},
       1,
       6,
       {EF("obrazky/novy_I0001.jpg")},
       {},
       {},
       {EF("novy.htm"), EF("obrazky/"), EF("obrazky/novy_I0001.jpg")}},
      {"a picture of a taken name, Nie",
       html,
       EF("novy.htm"),
       {EF("obrazky/novy_I0001.jpg")},
       1,
       7,
       {EF("obrazky/novy_I0001.jpg")},
       {},
       {},
       {}},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.Name);
    const QString folder = Path(EF("pripad%1").arg(k));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& file : c.Before + QStringList{EF("novy_poznamky.txt")}) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(QDir(folder).filePath(file)).path()));
      QFile earlier(QDir(folder).filePath(file));
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      earlier.write("používateľov súbor " + file.toUtf8());
    }
    const QMap<QString, QByteArray> before = Tree(folder);
    QStringList asked;
    int flags = 0;
    rpGlobals().MessageBox = [&](const QString& text, const QString&, int buttons) {
      asked.append(text);
      flags = buttons;
      if (!c.Appearing.isEmpty()) {
        QFile appearing(QDir(folder).filePath(c.Appearing));
        EXPECT_TRUE(appearing.open(QIODevice::WriteOnly));
        appearing.write("nový súbor používateľa");
      }
      return c.Answer;
    };
    report.EMFPages.Clear();
    AddPages(c.Pages);
    const std::unique_ptr<TrpExportFilter> filter = c.Make();
    filter->ShowDialog = false;
    const bool written = report.ExportToFile(filter.get(), QDir(folder).filePath(c.Target));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    messages.clear();
    const QMap<QString, QByteArray> after = Tree(folder);

    const bool anyNamed = !c.Replaced.isEmpty() || !c.Removed.isEmpty();
    ASSERT_EQ(asked.size(), anyNamed ? 1 : 0);
    if (anyNamed) {
      EXPECT_EQ(flags & 0xF0F, 4 | 0x100) << "Áno and Nie, Nie the default";
      const QStringList lines = asked.first().split(QLatin1Char('\n'));
      // The first names of each list are shown, the rest counted; the
      // target is its save dialog's.
      for (const QString& file : c.Before) {
        const qsizetype at = std::max(c.Replaced.indexOf(file), c.Removed.indexOf(file));
        EXPECT_EQ(lines.contains(EF("  ") + file), at >= 0 && at < 8) << file.toStdString() << "\n"
                                                                      << asked.first().toStdString();
      }
      if (c.Unshown > 0)
        EXPECT_TRUE(lines.contains(EF("  a ďalšie %1 súbory").arg(c.Unshown))) << asked.first().toStdString();
    }
    if (c.Answer == 7 && anyNamed) {
      EXPECT_FALSE(written);
      QMap<QString, QByteArray> expected = before;
      if (!c.Appearing.isEmpty()) expected.insert(c.Appearing, "nový súbor používateľa");
      EXPECT_EQ(after, expected);
      continue;
    }
    EXPECT_TRUE(written);
    QStringList expected = c.Written;
    for (const QString& file : before.keys())
      if (!c.Removed.contains(file) && !expected.contains(file)) expected.append(file);
    if (!c.Appearing.isEmpty()) expected.append(c.Appearing);
    expected.sort();
    EXPECT_EQ(after.keys(), expected);
    for (const QString& file : c.Replaced)
      EXPECT_NE(after.value(file), before.value(file)) << file.toStdString();
    for (const QString& file : before.keys())
      if (!c.Removed.contains(file) && !c.Written.contains(file))
        EXPECT_EQ(after.value(file), before.value(file)) << file.toStdString();
  }
}

// Another export of the document, cut off where its file system makes no
// second names, keeps the earlier third page aside under its hidden name:
// a shorter export still removes the earlier fourth to sixth pages past
// that gap (else they stayed beside its document), and leaves the other
// run's hidden name to that run.
TEST_F(ExportFilesTest, APageAnotherRunKeepsAsideStopsNoRemovalOfTheFurtherPages) {
  const QString folder = Path(EF("medzera"));
  ASSERT_TRUE(QDir().mkpath(folder));
  TVezoEMFExport emf;
  report.EMFPages.Clear();
  AddPages(6);
  ASSERT_TRUE(ExportTo(emf, QDir(folder).filePath(EF("zostava.emf"))));
  const QString aside = EF(".zostava0003.emf.0123456789abcdef.predosly");
  ASSERT_TRUE(QDir(folder).rename(EF("zostava0003.emf"), aside));
  report.EMFPages.Clear();
  AddPages(2);
  ASSERT_TRUE(ExportTo(emf, QDir(folder).filePath(EF("zostava.emf"))));
  EXPECT_EQ(Entries(folder), (QStringList{aside, EF("zostava.emf"), EF("zostava0002.emf")}));
}

// A journal of an export run as the runs keep them in the user's private
// folder, naming `folder`, where the run left temporary files and a folder it
// made, holding a temporary file of its own. `owner` empty: a journal cut
// short as it was made.
void LeaveRun(const QString& folder, const QString& run, const QByteArray& owner) {
  const auto write = [](const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
  };
  // As the runs note them: a folder with every link resolved.
  const auto field = [](const QString& text) { return QUrl::toPercentEncoding(text, "/"); };
  const QDir dir(QFileInfo(folder).canonicalFilePath());
  const QString made = EF("obrázky %1").arg(run); // a blank and a letter of two bytes in its name
  ASSERT_TRUE(dir.mkpath(made));
  write(QDir(TExportFiles::JournalFolder()).filePath(ExportJournalName(run)),
        owner.isEmpty() ? QByteArray()
                        : "R " + owner + "\nD 0 " + field(dir.path()) + "\nF 0 " + field(made) + "\nD 1 " +
                              field(dir.filePath(made)) + '\n');
  write(dir.filePath(EF(".zostava0002.htm.%1-2").arg(run)), "stará strana");
  write(dir.filePath(EF("%1/.zostava_I0001.jpg.%2-3").arg(made, run)), "obrázok");
}

// The process number of a process that has ended.
qint64 EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A child process that lives until the object goes.
class TLivingProcess {
public:
  TLivingProcess() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[1]);
      char byte;
      ::_exit(::read(ends[0], &byte, 1) < 0 ? 1 : 0); // until the parent closes its end
    }
    ::close(ends[0]);
    end_ = ends[1];
  }
  ~TLivingProcess() {
    ::close(end_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  // When it started, as its /proc/<pid>/stat says (the 22nd field).
  QByteArray Start() const {
    QFile stat(EF("/proc/%1/stat").arg(pid_));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
  }
  pid_t Pid() const { return pid_; }

private:
  pid_t pid_ = -1;
  int end_ = -1;
};

// What the user's runs left goes with the user's next export only when they
// are dead: a run of a process of this machine's present boot that has
// ended, or of an earlier boot, or one killed as its journal was made (an
// empty journal), or a run of this very program whose journal no live run
// holds (it ended). A run of another machine (which may be exporting into a
// shared folder), of another process that lives, or whose journal is locked
// stays.
TEST_F(ExportFilesTest, OnlyWhatDeadRunsLeftGoes) {
  AddPages(1);
  const QString folder = Path(EF("zdielany"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QDir journals(TExportFiles::JournalFolder());
  // A live run of this process: its journal's owner line is this process's.
  TExportFiles live;
  const std::unique_ptr<TDurableFile> liveFile = live.Create(QDir(folder).filePath(EF("ziva.htm")));
  QByteArray ourselves;
  for (const QString& name : journals.entryList({ExportJournalName(EF("*"))}, QDir::Files)) {
    QFile journal(journals.filePath(name));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    ourselves = journal.readLine().mid(2).trimmed();
  }
  ASSERT_FALSE(ourselves.isEmpty());
  const QList<QByteArray> parts = ourselves.split(' ');
  ASSERT_EQ(parts.size(), 4);
  const QByteArray machine = parts[0], boot = parts[1];
  const QByteArray ended = QByteArray::number(EndedProcess());
  const TLivingProcess living;
  ASSERT_GT(living.Pid(), 0);

  LeaveRun(folder, EF("0000000a"), machine + ' ' + boot + ' ' + ended + " 12345");
  LeaveRun(folder, EF("0000000b"), machine + " 00000000-0000-0000-0000-000000000000 " + ended + " 12345");
  LeaveRun(folder, EF("0000000c"), QByteArray("0123456789abcdef").toHex() + ' ' + boot + ' ' + ended + " 12345");
  // Not locked, but its process lives.
  LeaveRun(folder, EF("0000000d"),
           machine + ' ' + boot + ' ' + QByteArray::number(living.Pid()) + ' ' + living.Start());
  LeaveRun(folder, EF("0000000g"), ourselves); // an ended run of this very process
  LeaveRun(folder, EF("0000000e"), machine + ' ' + boot + ' ' + ended + " 12345");
  LeaveRun(folder, EF("0000000f"), {});
  QFile locked(journals.filePath(ExportJournalName(EF("0000000e"))));
  ASSERT_TRUE(locked.open(QIODevice::ReadOnly));
  ASSERT_EQ(::flock(locked.handle(), LOCK_EX | LOCK_NB), 0);

  TVezoPDFExport pdf;
  ASSERT_TRUE(ExportTo(pdf, QDir(folder).filePath(EF("zostava.pdf"))));
  const QStringList left = Entries(folder), journalsLeft = journals.entryList(QDir::Files);
  for (const char* run : {"0000000a", "0000000b", "0000000g"}) {
    for (const QString& entry : left)
      EXPECT_FALSE(entry.contains(QLatin1String(run))) << run << ": " << entry.toStdString();
    EXPECT_FALSE(journalsLeft.contains(ExportJournalName(QLatin1String(run)))) << run;
  }
  EXPECT_FALSE(journalsLeft.contains(ExportJournalName(EF("0000000f"))));
  for (const char* run : {"0000000c", "0000000d", "0000000e"}) {
    const QString tag = QLatin1String(run);
    for (const QString& kept : {EF(".zostava0002.htm.%1-2").arg(tag), EF("obrázky %1/").arg(tag),
                                EF("obrázky %1/.zostava_I0001.jpg.%1-3").arg(tag)})
      EXPECT_TRUE(left.contains(kept)) << kept.toStdString();
    EXPECT_TRUE(journalsLeft.contains(ExportJournalName(tag))) << run;
  }
  EXPECT_TRUE(left.contains(EF("zostava.pdf")));
  live.Discard();
}

// Someone made files under hidden names a run was about to take (for its
// new files and for the earlier files' second names): the run passes each
// over for another name and exports whole over the earlier export, and the
// files under the taken names stay byte for byte.
TEST_F(ExportFilesTest, ATakenHiddenNameIsPassedOver) {
  const QString folder = Path(EF("obsadene"));
  ASSERT_TRUE(QDir().mkpath(folder));
  AddPages(3);
  TVezoEMFExport emf;
  ASSERT_TRUE(ExportTo(emf, QDir(folder).filePath(EF("zostava.emf"))));
  const QStringList pages = Files(folder);
  ASSERT_EQ(pages.size(), 3);
  const QString taken = EF("0123456789abcdef");
  QStringList planted;
  for (const QString& page : pages)
    for (const QString& name : {EF(".%1.%2").arg(page, taken), EF(".%1.%2.predosly").arg(page, taken)}) {
      QFile file(QDir(folder).filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("niekoho iného");
      planted.append(name);
    }
  // Every other name the run tries is the taken one.
  int names = 0;
  TExportFiles::NameTag = [&] { return names++ % 2 == 0 ? taken : EF("%1").arg(names, 16, 10, QLatin1Char('0')); };
  const auto restore = qScopeGuard([] { TExportFiles::NameTag = nullptr; });
  report.EMFPages.Clear();
  AddPages(3);
  EXPECT_TRUE(ExportTo(emf, QDir(folder).filePath(EF("zostava.emf"))));
  EXPECT_GE(names, 12);
  QStringList expected = pages + planted;
  expected.sort();
  EXPECT_EQ(Files(folder), expected);
  for (const QString& name : planted)
    EXPECT_EQ(ReadFile(QDir(folder).filePath(name)), QByteArray("niekoho iného")) << name.toStdString();
}

} // namespace
