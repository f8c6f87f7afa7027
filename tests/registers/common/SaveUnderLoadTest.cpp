// Eight workstations saving members and cash-book rows through the dialog
// pattern on one server database while a ninth takes a backup: no save is
// lost, the database validates clean, and the backup restores to one moment.
#include "db/ConnectionString.h"
#include "db/IBServices.h"
#include "registers/common/DialogForm.h"
#include "registers/common/DialogPattern.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/registers/common/TestRegisters.h"
#include "tests/registers/common/TwoWorkstations.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <list>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kWriters = 8;
// The member whose VSTUP_JUX every writer raises by one per cycle.
constexpr int kCounterKey = 1;
constexpr quint16 kYear = 2026;

// A member as a register's add dialog declares one: first name and surname.
class TfrmLoadMember : public TDialogForm {
public:
  explicit TfrmLoadMember(QWidget* owner = nullptr) : TDialogForm(owner) {
    TRegisterLayout controls(*this);
    eDBMeno = controls.Add<TIBEdit>(QStringLiteral("eDBMeno"), 25);
    eDBPriezvisko = controls.Add<TIBEdit>(QStringLiteral("eDBPriezvisko"), 25);
    dlg.AddCaption = QStringLiteral("Pridanie člena");
    dlg.EditCaption = QStringLiteral("Oprava člena");
    dlg.Table = QStringLiteral("C_CLENOV");
    dlg.Field(QStringLiteral("MENO"), eDBMeno).Required();
    dlg.Field(QStringLiteral("PRIEZVISKO"), eDBPriezvisko).Required();
    dlg.FormCreate(controls.Widget(), QSize(200, 60));
  }
  TIBEdit *eDBMeno, *eDBPriezvisko;
};

// The shared counter: one column of one member, changed in its edit dialog.
class TfrmLoadCounter : public TDialogForm {
public:
  explicit TfrmLoadCounter(QWidget* owner = nullptr) : TDialogForm(owner) {
    TRegisterLayout controls(*this);
    eDBVstup = controls.Add<TIBEdit>(QStringLiteral("eDBVstup"), 10);
    dlg.AddCaption = QStringLiteral("Pridanie");
    dlg.EditCaption = QStringLiteral("Oprava počítadla");
    dlg.Table = QStringLiteral("C_CLENOV");
    dlg.Field(QStringLiteral("VSTUP_JUX"), eDBVstup).Required();
    dlg.FormCreate(controls.Widget(), QSize(200, 30));
  }
  TIBEdit* eDBVstup;
};

// A cash-book row of the year for a member: its description; the member's
// key and the document's kind and number computed (the writer's own kind,
// numbered as its cycles).
class TfrmLoadCash : public TDialogForm {
public:
  explicit TfrmLoadCash(QWidget* owner = nullptr) : TDialogForm(owner) {
    TRegisterLayout controls(*this);
    eDBPopis = controls.Add<TIBEdit>(QStringLiteral("eDBPopis"), 50);
    dlg.AddCaption = QStringLiteral("Pridanie pohybu pokladne");
    dlg.EditCaption = QStringLiteral("Oprava pohybu pokladne");
    dlg.Table = QStringLiteral("E_POKLADNA");
    dlg.PerYear = true;
    dlg.Field(QStringLiteral("POPIS"), eDBPopis).Required();
    dlg.Field(QStringLiteral("C_CLENOV")).WrittenOnly().Saves([this] { return QVariant(member); });
    dlg.Field(QStringLiteral("DRUH_DOKLADU")).WrittenOnly().Saves([this] { return QVariant(kind); });
    dlg.Field(QStringLiteral("P1")).WrittenOnly().Saves([this] { return QVariant(number); });
    dlg.Field(QStringLiteral("P2")).WrittenOnly().Saves([] { return QVariant(1); });
    dlg.FormCreate(controls.Widget(), QSize(300, 30));
  }
  TIBEdit* eDBPopis;
  int member = 0, number = 0;
  QString kind;
};

// What one writer did: saves committed and saves refused.
struct TWriterCounts {
  int members = 0, cash = 0, increments = 0, refusals = 0, unexpected = 0;
};

// One workstation: shows its dialogs and saves them with F12 as a user
// would; a refused save is told, cancelled and tried again with the row
// loaded afresh.
class TLoadWriter {
public:
  TLoadWriter(TModalScript& script, TScriptedMessageDialogs& dialogs) : script_(script), dialogs_(dialogs) {}

  void Cycle(const QString& writer, int n) {
    TfrmLoadMember member;
    SaveUntilDone(member, TDialogMode::Add, 0, [&] {
      member.eDBMeno->setText(writer);
      member.eDBPriezvisko->setText(QString::number(n));
    });
    ++counts.members;
    TfrmLoadCash cash;
    cash.member = member.Jedin;
    cash.kind = writer;
    cash.number = n;
    SaveUntilDone(cash, TDialogMode::Add, 0,
                  [&] { cash.eDBPopis->setText(QStringLiteral("%1/%2").arg(writer).arg(n)); });
    ++counts.cash;
    TfrmLoadCounter counter;
    SaveUntilDone(counter, TDialogMode::Edit, kCounterKey,
                  [&] { counter.eDBVstup->setText(QString::number(counter.eDBVstup->text().toLongLong() + 1)); });
    ++counts.increments;
  }

  TWriterCounts counts;

private:
  // Saves until a save commits: a refusal (the row changed by another
  // workstation meanwhile, or held by one) is counted and tried again.
  void SaveUntilDone(TDialogForm& dialog, TDialogMode mode, int key, const std::function<void()>& enter) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
      const qsizetype shown = dialogs_.Requests().size();
      dialog.dlg.Rok = kYear;
      dialog.dlg.ClearForPass();
      dialog.Jedin = key;
      dialog.SetTag(int(mode));
      script_.Then([&](TForm& f) {
        enter();
        Press(f, Qt::Key_F12);
        if (f.isVisible()) f.SetModalResult(mrCancel);
      });
      dialog.ShowModal();
      if (dialog.dlg.Saved()) return;
      ++counts.refusals;
      for (qsizetype i = shown; i < dialogs_.Requests().size(); ++i)
        if (const QString& text = dialogs_.Requests()[i].Text; !IsRefusal(text)) Unexpected(text);
    }
    Unexpected(QStringLiteral("1000 saves refused in a row"));
  }
  // Counted, and told on the error output for the test to show.
  void Unexpected(const QString& what) {
    ++counts.unexpected;
    std::fprintf(stderr, "unexpected: %s\n", what.toUtf8().constData());
  }
  static bool IsRefusal(const QString& text) {
    return text == TDialogPattern::ChangedByOtherMessage || text.startsWith(QStringLiteral("Hlásenie #335544345"));
  }

  TModalScript& script_;
  TScriptedMessageDialogs& dialogs_;
};

// What the load test hands each writer.
const char* const kLoadDatabase = "VIMEK_LOAD_DATABASE";
const char* const kLoadUser = "VIMEK_LOAD_USER";
const char* const kLoadPassword = "VIMEK_LOAD_PASSWORD";
const char* const kLoadWriter = "VIMEK_LOAD_WRITER";

// Whether a line (or the end) has come on the standard input, without
// waiting for one.
bool InputCame() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0;
}

// One writer of the load test in a process of its own: cycles of a member,
// its cash-book row and a raise of the shared counter, each told by a line
// "cycle", until a line comes on its input or the input ends (a cycle once
// begun is finished); then its counts on one line.
TEST(SaveUnderLoadHelper, DISABLED_Writer) {
  TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable(kLoadDatabase));
  database.SetUserName(qEnvironmentVariable(kLoadUser));
  database.SetPassword(qEnvironmentVariable(kLoadPassword));
  database.Open();
  SetMainDatabase(&database);
  const auto detach = qScopeGuard([] { SetMainDatabase(nullptr); });
  TScriptedMessageDialogs dialogs;
  TModalScript script;
  TLoadWriter writer(script, dialogs);
  const QString name = QStringLiteral("W") + qEnvironmentVariable(kLoadWriter);
  std::printf("ready\n");
  std::fflush(stdout);
  for (int n = 1; !InputCame(); ++n) {
    writer.Cycle(name, n);
    std::printf("cycle %d\n", n);
    std::fflush(stdout);
  }
  const TWriterCounts& c = writer.counts;
  std::printf("counts:%d;%d;%d;%d;%d\n", c.members, c.cash, c.increments, c.refusals, c.unexpected);
  std::fflush(stdout);
}

// The members and cash-book rows of each writer as one database holds them.
struct TWrittenRows {
  QMap<QString, QList<int>> members, cash;
  qint64 counter = 0;
};

TWrittenRows ReadWritten(TIBDatabase& database) {
  TWrittenRows rows;
  for (const QVariantList& row : SelectRows(database, QStringLiteral("select meno, priezvisko from c_clenov where "
                                                                     "jedin <> 1 order by meno, cast(priezvisko as "
                                                                     "integer)")))
    rows.members[row[0].toString()].append(row[1].toInt());
  for (const QVariantList& row :
       SelectRows(database, QStringLiteral("select p.popis, c.meno, c.priezvisko from e_pokladna p join c_clenov c on "
                                           "c.jedin = p.c_clenov order by p.jedin")))
    rows.cash[row[1].toString()].append(row[2].toInt());
  rows.counter = SelectRows(database, QStringLiteral("select vstup_jux from c_clenov where jedin = 1"))
                     .value(0)
                     .value(0)
                     .toLongLong();
  return rows;
}

// 1 to n in order.
QList<int> Sequence(int n) {
  QList<int> numbers;
  for (int i = 1; i <= n; ++i)
    numbers.append(i);
  return numbers;
}

class SaveUnderLoadTest : public TwoWorkstationsTest {};

TEST_P(SaveUnderLoadTest, EightWritersAndABackupLoseNothingAndTheBackupIsOneMoment) {
  ExecCommitted(*db, QStringLiteral("insert into c_clenov (jedin, meno, priezvisko, vstup_jux) values (1, "
                                    "'Počítadlo', 'Spoločné', 0)"));
  ExecCommitted(*db, QStringLiteral("set generator c_clenov_id to 1"));
  db->Close(); // the writers and the backup are the only attachments
  std::list<THelperProcess> writers;
  for (int w = 1; w <= kWriters; ++w) {
    THelperProcess& writer = writers.emplace_back();
    ASSERT_TRUE(writer.Start(QStringLiteral("SaveUnderLoadHelper.DISABLED_Writer"),
                             {{QLatin1String(kLoadDatabase), name_},
                              {QLatin1String(kLoadUser), user_},
                              {QLatin1String(kLoadPassword), password_},
                              {QLatin1String(kLoadWriter), QString::number(w)}}));
  }
  for (THelperProcess& writer : writers)
    ASSERT_FALSE(writer.WaitForLine(QStringLiteral("ready")).isEmpty()) << writer.readAllStandardError().toStdString();
  QElapsedTimer load;
  load.start();

  // The ninth: a backup streamed here while the writers save, once each has
  // saved.
  for (THelperProcess& writer : writers)
    ASSERT_FALSE(writer.WaitForLine(QStringLiteral("cycle")).isEmpty()) << writer.readAllStandardError().toStdString();
  QTemporaryDir folder;
  QFile backup(folder.filePath(QStringLiteral("pod-zatazou.fbk")));
  ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
  TIBServices services;
  services.SetServerOf(name_);
  services.SetUserName(user_);
  services.SetPassword(password_);
  QElapsedTimer backupTook;
  backupTook.start();
  // The services name the database by its path on the server.
  const QString onServer = TConnectionString::Parse(name_).Path();
  services.BackupTo(onServer, backup);
  const qint64 backupMs = backupTook.elapsed();
  backup.close();
  // Each writer saves once more after the backup, then stops.
  for (THelperProcess& writer : writers) {
    writer.readAllStandardOutput();
    EXPECT_FALSE(writer.WaitForLine(QStringLiteral("cycle")).isEmpty()) << writer.readAllStandardError().toStdString();
    writer.Send("stop");
  }

  QMap<QString, TWriterCounts> reported;
  QMap<QString, QString> errorOutput;
  int w = 0;
  for (THelperProcess& writer : writers) {
    const QString line = writer.WaitForLine(QStringLiteral("counts:")).mid(7);
    writer.waitForFinished(kEventBoundMs);
    const QStringList n = line.split(QLatin1Char(';'));
    const QString stderrText = QString::fromUtf8(writer.readAllStandardError());
    ASSERT_EQ(n.size(), 5) << stderrText.toStdString();
    const QString name = QStringLiteral("W%1").arg(++w);
    reported[name] = {n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt(), n[4].toInt()};
    errorOutput[name] = stderrText;
  }
  const qint64 loadMs = load.elapsed();

  // Everything each writer committed is there, and the counter has every raise.
  db->Open();
  const TWrittenRows after = ReadWritten(*db);
  int commits = 0, refusals = 0, increments = 0;
  for (auto it = reported.begin(); it != reported.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const TWriterCounts& c = it.value();
    EXPECT_GT(c.members, 0);
    EXPECT_EQ(c.unexpected, 0) << errorOutput.value(it.key()).toStdString();
    EXPECT_EQ(c.cash, c.members);
    EXPECT_EQ(c.increments, c.members);
    EXPECT_EQ(after.members.value(it.key()), Sequence(c.members));
    EXPECT_EQ(after.cash.value(it.key()), Sequence(c.cash));
    commits += c.members + c.cash + c.increments;
    refusals += c.refusals;
    increments += c.increments;
  }
  EXPECT_EQ(after.counter, increments) << "a raise of the shared counter was lost";
  db->Close();

  // Validation finds nothing.
  EXPECT_NO_THROW(services.Validate(onServer, voValidateDB | voValidateFull));

  // The backup restores to one moment: each writer's rows a beginning of its
  // sequence, its cash-book rows at most one behind its members, and the
  // counter between the cycles finished and those begun.
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  const QString restoredName =
      TestServer()->DatabaseNamed(QStringLiteral("vimek-load-restored-%1.fdb").arg(QCoreApplication::applicationPid()));
  ASSERT_NO_THROW(services.RestoreFrom(backup, TConnectionString::Parse(restoredName).Path(), roCreate, 8192, false));
  TWrittenRows moment;
  {
    TIBDatabase restored;
    restored.SetDatabaseName(restoredName);
    restored.SetUserName(user_);
    restored.SetPassword(password_);
    restored.Open();
    moment = ReadWritten(restored);
    restored.Close();
  }
  EXPECT_NO_THROW(TestServer()->DropDatabase(restoredName));
  int momentMembers = 0, momentCash = 0;
  for (auto it = reported.begin(); it != reported.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const QList<int> members = moment.members.value(it.key()), cash = moment.cash.value(it.key());
    EXPECT_EQ(members, Sequence(int(members.size())));
    EXPECT_EQ(cash, Sequence(int(cash.size())));
    EXPECT_TRUE(cash.size() == members.size() || cash.size() + 1 == members.size())
        << members.size() << " members, " << cash.size() << " cash-book rows";
    momentMembers += int(members.size());
    momentCash += int(cash.size());
  }
  EXPECT_LE(moment.counter, momentCash);
  EXPECT_GE(moment.counter, momentCash - kWriters);
  // Taken while the writers saved: some of their rows, not all.
  EXPECT_GT(momentMembers, 0);
  EXPECT_LT(momentMembers, increments);
  std::printf("Under load: %d writers for %lld ms committed %d saves (%d members, %d counter raises), %d saves "
              "refused and tried again; the backup took %lld ms, %lld bytes, and holds %d members, %d cash-book "
              "rows and the counter at %lld.\n",
              kWriters, loadMs, commits, increments, increments, refusals, backupMs, backup.size(), momentMembers,
              momentCash, moment.counter);
}

INSTANTIATE_TEST_SUITE_P(Server, SaveUnderLoadTest, ::testing::Values(TTarget::Server), TargetName);

} // namespace
