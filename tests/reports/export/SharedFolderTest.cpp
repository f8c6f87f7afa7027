#include "ExportFixture.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "reports/export/vzPDFExport.h"
#include "tests/support/ExportJournals.h"
#include "tests/support/FileSystemShim.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/LockWaits.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A committee's shared folder (with the sticky bit as /tmp, or plain 0777 as
// an office share) where a second local account left files meant to harm
// or stop the user: journals and locks of exports, files under the names
// the writer takes aside, links under the name the user exports. The user
// then exports a PDF from the preview into the folder, saves a template and
// a prepared report there. Every file outside the user's own documents
// stays byte for byte, nothing waits longer than the lock's few seconds,
// nothing aborts, and where the user's document cannot be written one
// Slovak message says why. The two accounts are uids the test runs its
// helpers as (setpriv), so it runs as root, as CI does.

namespace {

#define SH(text) QStringLiteral(text)

constexpr uid_t kColleague = 65534; // nobody: a user the system names
constexpr uid_t kUser = 4243;       // a user without an account
constexpr uid_t kSecondUser = 4244;

QStringList AsAccount(uid_t uid) {
  return {SH("setpriv"), SH("--reuid=%1").arg(uid), SH("--regid=%1").arg(uid), SH("--clear-groups")};
}

// The environment of a helper run as another account: its screen is its own
// (the test's screen file is not the account's to read).
QMap<QString, QString> ForAccount(QMap<QString, QString> environment) {
  environment.insert(SH("QT_QPA_PLATFORM"), SH("offscreen"));
  return environment;
}

bool GiveTo(const QString& path, uid_t uid) { return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0; }

bool SetMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

void PutAs(const QString& path, const QByteArray& bytes, uid_t owner, mode_t mode = 0644) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();
  ASSERT_TRUE(GiveTo(path, owner));
  ASSERT_TRUE(SetMode(path, mode));
}

// Every entry below the folder as it stands, links not followed and nothing
// opened that is no regular file (a FIFO would wait; a huge file is told by
// its size): "name: owner mode what".
QStringList Snapshot(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) continue;
    QString what;
    if (S_ISLNK(status.st_mode)) {
      what = SH("link to ") + it.fileInfo().symLinkTarget();
    } else if (S_ISREG(status.st_mode) && status.st_size < 1024 * 1024) {
      QFile file(path);
      what = file.open(QIODevice::ReadOnly)
                 ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex())
                 : SH("unreadable");
    } else {
      what = SH("type %1 size %2").arg(status.st_mode & S_IFMT, 0, 8).arg(status.st_size);
    }
    entries.append(SH("%1: %2 %3 %4")
                       .arg(QDir(folder).relativeFilePath(path))
                       .arg(status.st_uid)
                       .arg(status.st_mode & 07777, 0, 8)
                       .arg(what));
  }
  entries.sort();
  return entries;
}

// A journal of the form the program kept beside the exports until it kept
// them in the user's private folder, of a run that its writer says is dead
// (another boot): its plan, if a program obeyed it, would delete the first
// file and move the second one into the shared folder.
QByteArray DeadRunsJournal(const QString& shared, const QString& deleted, const QString& moved) {
  const auto field = [](const QString& path) { return QUrl::toPercentEncoding(path, "/"); };
  const QByteArray owner = QSysInfo::machineUniqueId().toHex() + " 00000000-0000-0000-0000-000000000000 4242 12345";
  return "R " + owner + "\nT " + field(QDir(shared).filePath(SH("zoznam.pdf"))) + "\nP " + field(deleted) + ' ' +
         field(QDir(shared).filePath(SH(".nic"))) + ' ' + field(QDir(shared).filePath(SH(".nic.predosly"))) + " 0\nP " +
         field(QDir(shared).filePath(SH("korist.fdb"))) + ' ' + field(QDir(shared).filePath(SH(".nic2"))) + ' ' +
         field(moved) + " 1\nS\n";
}

// The folders of one case: the shared one, the user's private home (0700)
// with files the user cares about, and the user's state folder.
struct TSetup {
  QString Shared, Home, State;
  QString Precious() const { return QDir(Home).filePath(SH("vzacne.txt")); }
  QString Database() const { return QDir(Home).filePath(SH("Data/Vimek.fdb")); }
  QString InShared(const QString& name) const { return QDir(Shared).filePath(name); }
  // Where an earlier version kept its journal: in the folder exported into.
  QString Journal() const { return InShared(QLatin1Char('.') + ExportJournalName(SH("0000000a"))); }
};

// A process of the colleague holding a lock on a file of the shared folder
// (created readable by all when missing) until the test ends.
class TColleaguesLock {
public:
  explicit TColleaguesLock(const QString& file) {
    started_ = helper_.Start(SH("SharedFolderTest.DISABLED_HoldsALock"), ForAccount({{SH("VIMEK_LOCK_FILE"), file}}),
                             AsAccount(kColleague)) &&
               helper_.WaitForLine(SH("held:")) == SH("held: yes");
  }
  ~TColleaguesLock() {
    helper_.Send("end");
    helper_.waitForFinished(kEventBoundMs);
  }
  bool Holds() const { return started_; }

private:
  THelperProcess helper_;
  bool started_ = false;
};

// What the user's helper said of each of its three writes.
struct TOutcome {
  QString Export, Template, Prepared;
  int MostWaits = -1; // for a lock, of one write
  bool Ended = false; // on its own, with exit code 0
  QString Output;
};

class SharedFolderTest : public ExportFixture {
protected:
  // The test's folders, open to the two accounts.
  bool OpenToAll() { return SetMode(dir.path(), 0755); }

  TSetup Folders(const QString& name, mode_t sharedMode) {
    TSetup setup{Path(name + SH("/spolocny")), Path(name + SH("/domov")), Path(name + SH("/stav"))};
    for (const QString& folder : QStringList{setup.Shared, setup.Home, setup.State, setup.Home + SH("/Data")})
      EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(SetMode(Path(name), 0755));
    EXPECT_TRUE(SetMode(setup.Shared, sharedMode));
    for (const QString& folder : QStringList{setup.Home, setup.State, setup.Home + SH("/Data")}) {
      EXPECT_TRUE(GiveTo(folder, kUser));
      EXPECT_TRUE(SetMode(folder, 0700));
    }
    PutAs(setup.Precious(), "vzácne údaje", kUser, 0600);
    PutAs(setup.Database(), "databáza", kUser, 0600);
    PutAs(QDir(setup.Home).filePath(SH(".bashrc")), "export PATH", kUser, 0600);
    return setup;
  }

  // The user exports, saves the template and the prepared report.
  static TOutcome UserWrites(const TSetup& setup) {
    THelperProcess user;
    TOutcome outcome;
    if (!user.Start(SH("SharedFolderTest.DISABLED_ExportsAndSaves"),
                    ForAccount({{SH("VIMEK_SHARED_FOLDER"), setup.Shared}, {SH("XDG_STATE_HOME"), setup.State}}),
                    AsAccount(kUser)))
      return outcome;
    outcome.Export = user.WaitForLine(SH("export:")).mid(8);
    outcome.Template = user.WaitForLine(SH("template:")).mid(10);
    outcome.Prepared = user.WaitForLine(SH("prepared:")).mid(10);
    const QString waits = user.WaitForLine(SH("waits:"));
    outcome.MostWaits = waits.isEmpty() ? -1 : waits.mid(7).toInt();
    outcome.Ended =
        user.waitForFinished(kEventBoundMs) && user.exitStatus() == QProcess::NormalExit && user.exitCode() == 0;
    outcome.Output = QString::fromUtf8(user.readAllStandardError());
    return outcome;
  }
};

TEST_F(SharedFolderTest, NothingAColleagueLeavesHarmsOrStopsTheUsersWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "the two accounts are uids only root can run helpers as";
  ASSERT_TRUE(OpenToAll());
  const QString written = SH("written");
  const auto linkTo = [](const QString& target, const QString& link) {
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(GiveTo(link, kColleague));
  };
  const auto fifo = [](const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_TRUE(GiveTo(path, kColleague));
  };
  // A lock file of the colleague's that the export cannot use: where the
  // user may remove it, it goes; in a folder with the sticky bit it stays,
  // and the message names it.
  const auto unusableLock = [](const TSetup& s, mode_t mode) {
    return mode & S_ISVTX ? SH("Súbor %1 sa nedá zapísať: jeho zámok %2 patrí užívateľovi nobody a program ho "
                               "nemôže použiť.")
                                .arg(s.InShared(SH("zoznam.pdf")), s.InShared(SH(".zoznam.pdf.vimek-lock")))
                          : SH("written");
  };
  const struct {
    const char* what;
    std::function<void(const TSetup&)> plant;
    // The message of each write, or "written"; %1 stands for the shared folder.
    std::function<QString(const TSetup&, mode_t)> exportSays, templateSays, preparedSays;
    bool holdsTheExportsLock = false; // the colleague's process holds the export's lock meanwhile
    bool holdsTheJournal = false;     // ... or the planted journal's
  } cases[] = {
      {"a journal naming the user's files outside the folder",
       [](const TSetup& s) { PutAs(s.Journal(), DeadRunsJournal(s.Shared, s.Precious(), s.Database()), kColleague); }},
      {"a journal naming them through ../",
       [](const TSetup& s) {
         const QString up = s.Shared + SH("/../domov/");
         // And one that would put the colleague's text in place of the user's .bashrc.
         PutAs(s.InShared(SH("kolegov.txt")), "kolegov text", kColleague, 0666);
         PutAs(s.Journal(),
               DeadRunsJournal(s.Shared, up + SH("vzacne.txt"), up + SH("Data/Vimek.fdb")) + "P " +
                   QUrl::toPercentEncoding(up + SH(".bashrc"), "/") + ' ' +
                   QUrl::toPercentEncoding(s.InShared(SH(".nic3")), "/") + ' ' +
                   QUrl::toPercentEncoding(s.InShared(SH("kolegov.txt")), "/") + " 1\n",
               kColleague);
       }},
      {"a journal naming them through a link in the folder",
       [&](const TSetup& s) {
         linkTo(s.Home, s.InShared(SH("domov")));
         PutAs(s.Journal(),
               DeadRunsJournal(s.Shared, s.InShared(SH("domov/vzacne.txt")), s.InShared(SH("domov/Data/Vimek.fdb"))),
               kColleague);
       }},
      {"a garbage journal",
       [](const TSetup& s) { PutAs(s.Journal(), QByteArray("R \xff\xfe\nP %%% \n\n\x01\x02 S\nK\n"), kColleague); }},
      {"a huge journal",
       [](const TSetup& s) {
         PutAs(s.Journal(), "R ", kColleague);
         ASSERT_EQ(::truncate(QFile::encodeName(s.Journal()).constData(), 2LL * 1024 * 1024 * 1024), 0);
       }},
      {"a FIFO journal", [&](const TSetup& s) { fifo(s.Journal()); }},
      {"a journal linked to /dev/zero", [&](const TSetup& s) { linkTo(SH("/dev/zero"), s.Journal()); }},
      {"a journal the colleague holds locked",
       [](const TSetup& s) { PutAs(s.Journal(), DeadRunsJournal(s.Shared, s.Precious(), s.Database()), kColleague); },
       {},
       {},
       {},
       false,
       true},
      {"the export's lock held by the colleague's export",
       [](const TSetup&) {},
       [](const TSetup& s, mode_t) {
         return SH("Súbor %1 sa teraz nedá zapísať: práve ho zapisuje program užívateľa nobody. Skúste to o chvíľu "
                   "znova.")
             .arg(s.InShared(SH("zoznam.pdf")));
       },
       {},
       {},
       true},
      {"the lock the colleague's killed export left",
       [](const TSetup& s) { PutAs(s.InShared(SH(".zoznam.pdf.vimek-lock")), {}, kColleague, 0644); }},
      {"a lock file of the colleague's that no one may read",
       [](const TSetup& s) { PutAs(s.InShared(SH(".zoznam.pdf.vimek-lock")), {}, kColleague, 0600); }, unusableLock},
      {"a FIFO as the export's lock file", [&](const TSetup& s) { fifo(s.InShared(SH(".zoznam.pdf.vimek-lock"))); },
       unusableLock},
      {"a link to the user's file as the export's lock file",
       [&](const TSetup& s) { linkTo(s.Precious(), s.InShared(SH(".zoznam.pdf.vimek-lock"))); }, unusableLock},
      {"a file under the names the writer takes aside",
       [](const TSetup& s) {
         for (const char* name : {"sablona.rpf.zapisuje-sa", "zostava.rpp.zapisuje-sa", ".zoznam.pdf.zapisuje-sa",
                                  "clenovia.$$$", ".zoznam.pdf.00000001-1"})
           PutAs(s.InShared(QLatin1String(name)), "kolegove", kColleague, 0666);
       }},
      {"a FIFO under the names the writer takes aside",
       [&](const TSetup& s) {
         for (const char* name : {"sablona.rpf.zapisuje-sa", "zostava.rpp.zapisuje-sa", ".zoznam.pdf.zapisuje-sa"})
           fifo(s.InShared(QLatin1String(name)));
       }},
      {"links under the user's names to the user's own files",
       [&](const TSetup& s) {
         for (const char* name : {"zoznam.pdf", "sablona.rpf", "zostava.rpp"})
           linkTo(s.Precious(), s.InShared(QLatin1String(name)));
       },
       [](const TSetup& s, mode_t) { return FileWriteFailure(s.InShared(SH("zoznam.pdf")), kForeignLinkError); },
       [](const TSetup& s, mode_t) { return FileWriteFailure(s.InShared(SH("sablona.rpf")), kForeignLinkError); },
       [](const TSetup& s, mode_t) { return FileWriteFailure(s.InShared(SH("zostava.rpp")), kForeignLinkError); }},
  };
  const QStringList ownDocuments{SH("zoznam.pdf"), SH("sablona.rpf"), SH("zostava.rpp")};
  int number = 0;
  for (const mode_t sharedMode : {mode_t(01777), mode_t(0777)})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (sharedMode & S_ISVTX ? ", sticky folder" : ", plain folder"));
      const TSetup setup = Folders(SH("pripad%1").arg(++number), sharedMode);
      c.plant(setup);
      std::optional<TColleaguesLock> lock;
      if (c.holdsTheExportsLock) lock.emplace(setup.InShared(SH(".zoznam.pdf.vimek-lock")));
      if (c.holdsTheJournal) lock.emplace(setup.Journal());
      if (lock) {
        ASSERT_TRUE(lock->Holds());
      }
      const QStringList homeBefore = Snapshot(setup.Home);
      QStringList sharedBefore = Snapshot(setup.Shared);

      const TOutcome outcome = UserWrites(setup);
      EXPECT_TRUE(outcome.Ended) << outcome.Output.toStdString();
      // A lock the colleague holds is waited for once, for its while.
      EXPECT_GE(outcome.MostWaits, 0);
      EXPECT_LE(outcome.MostWaits, 1);
      const auto says = [&](const std::function<QString(const TSetup&, mode_t)>& expected) {
        return expected ? expected(setup, sharedMode) : written;
      };
      EXPECT_EQ(outcome.Export, says(c.exportSays));
      EXPECT_EQ(outcome.Template, says(c.templateSays));
      EXPECT_EQ(outcome.Prepared, says(c.preparedSays));

      EXPECT_EQ(Snapshot(setup.Home), homeBefore);
      // Besides the user's three documents the shared folder is as it was;
      // the lock file of the export's name is the export's to take, and to
      // remove where it may.
      QStringList sharedAfter = Snapshot(setup.Shared);
      const auto usersDocument = [&](const QString& entry) {
        const QString name = entry.section(SH(": "), 0, 0);
        return ownDocuments.contains(name) && entry.section(QLatin1Char(' '), 1, 1) == QString::number(kUser);
      };
      const auto lockFile = [](const QString& entry) { return entry.startsWith(SH(".zoznam.pdf.vimek-lock: ")); };
      sharedAfter.removeIf(usersDocument);
      sharedAfter.removeIf(lockFile);
      sharedBefore.removeIf(lockFile);
      EXPECT_EQ(sharedAfter, sharedBefore);
    }
}

// A share another account made for the office (0777, his own): his links
// under the names the user writes there, to the user's private file and
// folder in the user's 0700 home, are not followed, though he owns the
// folder (the kernel's guard for sticky folders would follow them): each
// write is refused with its reason, and the user's home is byte for byte
// as it was.
TEST_F(SharedFolderTest, TheSharesOwnersLinksAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "the two accounts are uids only root can run helpers as";
  ASSERT_TRUE(OpenToAll());
  const TSetup setup = Folders(SH("vlastnik"), 0777);
  ASSERT_TRUE(GiveTo(setup.Shared, kColleague));
  const QString pictures = QDir(setup.Home).filePath(SH("obrazky"));
  ASSERT_TRUE(QDir().mkpath(pictures));
  ASSERT_TRUE(GiveTo(pictures, kUser));
  ASSERT_TRUE(SetMode(pictures, 0700));
  PutAs(QDir(pictures).filePath(SH("1.html")), "moja stránka", kUser, 0600);
  for (const char* name : {"zoznam.pdf", "sablona.rpf", "zostava.rpp"}) {
    ASSERT_TRUE(QFile::link(setup.Precious(), setup.InShared(QLatin1String(name))));
    ASSERT_TRUE(GiveTo(setup.InShared(QLatin1String(name)), kColleague));
  }
  ASSERT_TRUE(QFile::link(pictures, setup.InShared(SH("zostava.files"))));
  ASSERT_TRUE(GiveTo(setup.InShared(SH("zostava.files")), kColleague));
  const QStringList homeBefore = Snapshot(setup.Home), sharedBefore = Snapshot(setup.Shared);

  const TOutcome outcome = UserWrites(setup);
  EXPECT_TRUE(outcome.Ended) << outcome.Output.toStdString();
  EXPECT_EQ(outcome.Export, FileWriteFailure(setup.InShared(SH("zoznam.pdf")), kForeignLinkError));
  EXPECT_EQ(outcome.Template, FileWriteFailure(setup.InShared(SH("sablona.rpf")), kForeignLinkError));
  EXPECT_EQ(outcome.Prepared, FileWriteFailure(setup.InShared(SH("zostava.rpp")), kForeignLinkError));
  // An HTML table whose page files go into zostava.files.
  THelperProcess table;
  ASSERT_TRUE(table.Start(SH("ExportRenamesTest.DISABLED_ExportsOnEachLine"),
                          ForAccount({{SH("VIMEK_EXPORT_KIND"), SH("3")},
                                      {SH("VIMEK_EXPORT_FOLDER"), setup.Shared},
                                      {SH("VIMEK_EXPORT_RUNS"), SH("A")},
                                      {SH("XDG_STATE_HOME"), setup.State}}),
                          AsAccount(kUser)));
  table.Send("go");
  const QString said = table.WaitForLine(SH("export:"));
  EXPECT_TRUE(said.startsWith(SH("export: failed ")) && said.contains(FileErrorReason(kForeignLinkError)))
      << said.toStdString();
  table.Send("end");
  EXPECT_TRUE(table.waitForFinished(kEventBoundMs));
  EXPECT_EQ(Snapshot(setup.Home), homeBefore);
  EXPECT_EQ(Snapshot(setup.Shared), sharedBefore);
}

// Two accounts export a document of one name into a plain 0777 share at the
// same moment, thirty times (the document removed before each round): one
// is told it is written, and the other is refused, as it is a moment later
// when the first one's file (0644) stands there; never both told it is
// written while the later silently replaced the first.
TEST_F(SharedFolderTest, TwoAccountsExportingOneNameAtOnceAreNeverBothToldItIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "the two accounts are uids only root can run helpers as";
  ASSERT_TRUE(OpenToAll());
  const QString folder = Path(SH("naraz"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(SetMode(folder, 0777));
  THelperProcess helpers[2];
  const uid_t uids[2] = {kUser, kSecondUser};
  for (int i = 0; i < 2; ++i) {
    const QString state = Path(SH("stav%1").arg(i));
    ASSERT_TRUE(QDir().mkpath(state));
    ASSERT_TRUE(GiveTo(state, uids[i]));
    ASSERT_TRUE(helpers[i].Start(SH("ExportRenamesTest.DISABLED_ExportsOnEachLine"),
                                 ForAccount({{SH("VIMEK_EXPORT_KIND"), SH("pdf")},
                                             {SH("VIMEK_EXPORT_FOLDER"), folder},
                                             {SH("VIMEK_EXPORT_RUNS"), SH("AB").mid(i, 1)},
                                             {SH("XDG_STATE_HOME"), state}}),
                                 AsAccount(uids[i])));
  }
  const QString document = QDir(folder).filePath(SH("iny.pdf"));
  for (int round = 1; round <= 30; ++round) {
    SCOPED_TRACE(round);
    QFile::remove(document);
    helpers[0].Send("go");
    helpers[1].Send("go");
    const QString said[2] = {helpers[0].WaitForLine(SH("export:")), helpers[1].WaitForLine(SH("export:"))};
    const int written = int(said[0] == SH("export: written")) + int(said[1] == SH("export: written"));
    EXPECT_EQ(written, 1) << said[0].toStdString() << " / " << said[1].toStdString();
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(document).constData(), &file), 0);
    EXPECT_EQ(file.st_uid, uids[said[0] == SH("export: written") ? 0 : 1]);
    for (const QString& line : said)
      if (line != SH("export: written")) EXPECT_EQ(line, SH("export: failed ") + FileWriteFailure(document, EACCES));
  }
  for (THelperProcess& helper : helpers) {
    helper.Send("end");
    EXPECT_TRUE(helper.waitForFinished(kEventBoundMs));
  }
}

// An export, a template and a prepared report are written, but the system
// cannot put their folder on the disk (EIO): each says it is saved and that
// the system did not confirm it, the folder holds each whole and nothing of
// the writes besides.
TEST_F(SharedFolderTest, ASavedFileWhoseFolderSyncFailsIsToldAsSavedButUnconfirmed) {
  const QString folder = Path(SH("nepotvrdene"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QMap<QString, QString> environment = FileSystemShimEnvironment(QString(), QString());
  environment.insert(SH("VIMEK_SHIM_FAIL_SYNC"), QFileInfo(folder).canonicalFilePath());
  environment.insert(SH("VIMEK_SHARED_FOLDER"), folder);
  THelperProcess user;
  ASSERT_TRUE(user.Start(SH("SharedFolderTest.DISABLED_ExportsAndSaves"), environment));
  const QString reason = FileErrorReason(EIO);
  EXPECT_EQ(user.WaitForLine(SH("export:")).mid(8),
            SH("Súbor %1 je uložený, ale systém nepotvrdil jeho zápis na disk (%2).")
                .arg(QDir(folder).filePath(SH("zoznam.pdf")), reason));
  EXPECT_EQ(user.WaitForLine(SH("template:")).mid(10),
            SH("Súbor %1 je uložený, ale systém nepotvrdil jeho zápis na disk (%2).")
                .arg(QDir(folder).filePath(SH("sablona.rpf")), reason));
  EXPECT_TRUE(user.waitForFinished(kEventBoundMs));
  QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  left.sort();
  EXPECT_EQ(left, (QStringList{SH("sablona.rpf"), SH("zostava.rpp"), SH("zoznam.pdf")}));
  EXPECT_TRUE(ReadFile(QDir(folder).filePath(SH("zoznam.pdf"))).startsWith("%PDF"));
}

// A user without a home the program knows (neither HOME nor XDG_STATE_HOME,
// an account the system does not name) is told why no export can be kept,
// naming no empty folder; the user's own link ~/.local/state/Vimek, in the
// user's own folder, leads the state to the folder it names.
TEST_F(SharedFolderTest, TheStateFolderFromTheHomeAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "the user is a uid only root can run helpers as";
  ASSERT_TRUE(OpenToAll());
  const TSetup setup = Folders(SH("domovy"), 0777);
  const auto exportAs = [&](const QString& home) {
    THelperProcess user;
    if (!user.Start(SH("SharedFolderTest.DISABLED_ExportsAndSaves"),
                    ForAccount({{SH("VIMEK_SHARED_FOLDER"), setup.Shared}, {SH("VIMEK_HOME_ONLY"), home}}),
                    AsAccount(kUser)))
      return SH("not started");
    const QString said = user.WaitForLine(SH("export:")).mid(8);
    user.waitForFinished(kEventBoundMs);
    return said;
  };
  EXPECT_EQ(exportAs(SH("none")), SH("Súbor %1 sa nedá zapísať: záznam exportu sa nedá založiť, lebo %2.")
                                      .arg(setup.InShared(SH("zoznam.pdf")), FileErrorReason(kNoHomeError)));
  const QString state = QDir(setup.Home).filePath(SH(".local/state")), kept = QDir(setup.Home).filePath(SH("stav"));
  for (const QString& folder : {QDir(setup.Home).filePath(SH(".local")), state, kept}) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(GiveTo(folder, kUser));
  }
  ASSERT_TRUE(QFile::link(kept, PrivateStateFolderIn(state)));
  ASSERT_TRUE(GiveTo(PrivateStateFolderIn(state), kUser));
  EXPECT_EQ(exportAs(setup.Home), SH("written"));
  EXPECT_TRUE(QFileInfo(ExportJournalFolder(state)).isDir());
  EXPECT_TRUE(QFileInfo(PrivateStateFolderIn(state)).isSymLink());
  EXPECT_EQ(QFileInfo(ExportJournalFolder(state)).canonicalPath(), QFileInfo(kept).canonicalFilePath());
}

// The colleague's process: holds a lock on VIMEK_LOCK_FILE until a line comes.
TEST_F(SharedFolderTest, DISABLED_HoldsALock) {
  const QByteArray file = QFile::encodeName(qEnvironmentVariable("VIMEK_LOCK_FILE"));
  const int descriptor = ::open(file.constData(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  const bool held = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  std::printf("held: %s\n", held ? "yes" : "no");
  std::fflush(stdout);
  char line[16];
  if (!std::fgets(line, sizeof line, stdin)) return;
}

// The user's process: a PDF of the report from the preview into
// VIMEK_SHARED_FOLDER, the template and the prepared report saved there;
// what each said ("written" or the message), and the most times one of them
// waited for a lock.
// With VIMEK_HOME_ONLY its state folder is found from HOME alone (HOME the
// variable's value; "none": no HOME either).
TEST_F(SharedFolderTest, DISABLED_ExportsAndSaves) {
  const QDir shared(qEnvironmentVariable("VIMEK_SHARED_FOLDER"));
  if (qEnvironmentVariableIsSet("VIMEK_HOME_ONLY")) {
    qunsetenv("XDG_STATE_HOME");
    if (qEnvironmentVariable("VIMEK_HOME_ONLY") == SH("none"))
      qunsetenv("HOME");
    else
      qputenv("HOME", qgetenv("VIMEK_HOME_ONLY"));
  }
  AddPage({{36, 36, 400, 24, SH("Zoznam členov"), 15}});
  int mostWaits = 0;
  const auto run = [&](const char* what, const std::function<bool()>& write) {
    messages.clear();
    const TLockWaits waits;
    const bool done = write();
    mostWaits = qMax(mostWaits, waits.Count());
    std::printf("%s: %s\n", what,
                (done && messages.isEmpty() ? SH("written") : messages.join(QLatin1Char('|'))).toUtf8().constData());
    std::fflush(stdout);
  };
  run("export", [&] {
    TVezoPDFExport pdf;
    pdf.ShowDialog = false;
    return report.ExportToFile(&pdf, shared.filePath(SH("zoznam.pdf")));
  });
  run("template", [&] {
    try {
      report.SaveToFile(shared.filePath(SH("sablona.rpf")));
      return true;
    } catch (const Exception& e) {
      messages.append(e.Message());
      return false;
    }
  });
  run("prepared", [&] { return report.ExportToFile(nullptr, shared.filePath(SH("zostava.rpp"))); });
  std::printf("waits: %d\n", mostWaits);
  std::fflush(stdout);
}

// Two accounts of an office, which leave their documents writable to each
// other, export a document of the same name into a plain shared folder: the
// first is killed between its renames. The second's export of
// that name is not stopped by what the first left, and writes its whole
// document; the first account's next export settles what its killed run
// left without touching the second's document.
TEST_F(SharedFolderTest, AKilledExportOfOneAccountStopsNoneOfAnother) {
  if (::geteuid() != 0) GTEST_SKIP() << "the two accounts are uids only root can run helpers as";
  ASSERT_TRUE(OpenToAll());
  const QString folder = Path(SH("dvaja"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(SetMode(folder, 0777));
  const QString firstState = Path(SH("stav1")), secondState = Path(SH("stav2"));
  for (const auto& [state, uid] : {std::pair{firstState, kUser}, std::pair{secondState, kSecondUser}}) {
    ASSERT_TRUE(QDir().mkpath(state));
    ASSERT_TRUE(GiveTo(state, uid));
    ASSERT_TRUE(SetMode(state, 0700));
  }
  // EMF pages, which lie in the folder itself (a folder of pictures one
  // account made would be that one's to write in).
  const auto exporter = [&](THelperProcess& helper, const QString& state, uid_t uid, const QString& runs,
                            const QString& stop) {
    QMap<QString, QString> environment{{SH("VIMEK_EXPORT_KIND"), SH("1")},
                                       {SH("VIMEK_EXPORT_FOLDER"), folder},
                                       {SH("VIMEK_EXPORT_RUNS"), runs},
                                       {SH("XDG_STATE_HOME"), state}};
    if (!stop.isEmpty()) environment.insert(SH("VIMEK_STOP_AFTER_RENAME"), stop);
    // An office's accounts that leave their documents writable to each other.
    const mode_t umaskBefore = ::umask(0);
    const bool started =
        helper.Start(SH("ExportRenamesTest.DISABLED_ExportsOnEachLine"), ForAccount(environment), AsAccount(uid));
    ::umask(umaskBefore);
    return started;
  };
  {
    THelperProcess first;
    ASSERT_TRUE(exporter(first, firstState, kUser, SH("A"), SH("3")));
    first.Send("go");
    ASSERT_TRUE(first.WaitForLine(SH("renamed:")).startsWith(SH("renamed: 3 of ")))
        << first.readAllStandardError().toStdString();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kEventBoundMs));
  }
  const QStringList killedLeft = Snapshot(folder);
  {
    THelperProcess second;
    ASSERT_TRUE(exporter(second, secondState, kSecondUser, SH("B"), {}));
    second.Send("go");
    // What the killed run left is waited for once at most.
    const QString waits = second.WaitForLine(SH("waits:"));
    ASSERT_FALSE(waits.isEmpty()) << second.readAllStandardError().toStdString();
    EXPECT_LE(waits.mid(7).toInt(), 1);
    EXPECT_EQ(second.WaitForLine(SH("export:")), SH("export: written"))
        << killedLeft.join(QLatin1Char('\n')).toStdString();
    second.Send("end");
    EXPECT_TRUE(second.waitForFinished(kEventBoundMs));
  }
  const auto visible = [&] {
    QStringList entries = Snapshot(folder);
    entries.removeIf([](const QString& entry) { return entry.startsWith(QLatin1Char('.')); });
    return entries;
  };
  const QStringList secondsDocument = visible();
  for (const QString& entry : secondsDocument)
    EXPECT_EQ(entry.section(QLatin1Char(' '), 1, 1), QString::number(kSecondUser)) << entry.toStdString();
  // The first account's next export, of another document into the folder.
  THelperProcess other;
  ASSERT_TRUE(other.Start(SH("SharedFolderTest.DISABLED_ExportsAndSaves"),
                          ForAccount({{SH("VIMEK_SHARED_FOLDER"), folder}, {SH("XDG_STATE_HOME"), firstState}}),
                          AsAccount(kUser)));
  EXPECT_EQ(other.WaitForLine(SH("export:")), SH("export: written"));
  EXPECT_TRUE(other.waitForFinished(kEventBoundMs));
  QStringList after = Snapshot(folder);
  after.removeIf([](const QString& entry) {
    return entry.startsWith(SH("zoznam.pdf: ")) || entry.startsWith(SH("sablona.rpf: ")) ||
           entry.startsWith(SH("zostava.rpp: "));
  });
  EXPECT_EQ(after, secondsDocument) << "nothing hidden of the killed run is left, the second's document whole";
}

} // namespace
