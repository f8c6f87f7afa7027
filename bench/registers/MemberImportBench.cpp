// The member import (Importovanie údajov) of a member file of 1,000, 5,000
// and 30,000 members through its dialog, shown, from OK to its last message,
// against the least any import does: the file's records read once and each
// member inserted by the same statement prepared once, in one transaction.
// Each side runs in a process of its own on a database of its own, on the
// embedded engine and, where the environment names one (VIMEK_FB_SERVER,
// VIMEK_FB_FOLDER, VIMEK_FB_USER, VIMEK_FB_PASSWORD, as scripts/fbserver.sh
// exports them), on a Firebird server. Arguments name other sizes.
#include "bench/support/BenchSides.h"
#include "controls/IBEdit.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "dbase/xbtable.h"
#include "forms/AppContext.h"
#include "platform/MessageDialogs.h"
#include "registers/members/MemberRows.h"
#include "registers/members/fSImport.h"
#include "schema/BaseScript.h"
#include "schema/UpgradePackage.h"
#include "util/RtStrUtils.h"
#include "util/UxStrUtils.h"
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

const int defaultSizes[] = {1000, 5000, 30000};

struct TServer {
  QString Server, Folder, User, Password;
  bool Named() const { return !Server.isEmpty() && !Folder.isEmpty() && !User.isEmpty(); }
};

TServer ServerFromEnvironment() {
  return {qEnvironmentVariable("VIMEK_FB_SERVER"), qEnvironmentVariable("VIMEK_FB_FOLDER"),
          qEnvironmentVariable("VIMEK_FB_USER"), qEnvironmentVariable("VIMEK_FB_PASSWORD")};
}

// The login of a database on the server; none for a file of the embedded engine.
void Login(TIBDatabase& db, const QString& name) {
  db.SetDatabaseName(name);
  const TServer server = ServerFromEnvironment();
  if (!name.startsWith(server.Server + QLatin1Char(':')) || !server.Named()) return;
  db.SetUserName(server.User);
  db.SetPassword(server.Password);
}

void CreateDatabase(const QString& name) {
  TIBDatabase db;
  Login(db, name);
  db.CreateDatabase();
  RunBaseScript(db);
  UpgradeToSupportedVersion(db);
  db.Close();
}

void DropDatabase(const QString& name) {
  TIBDatabase db;
  Login(db, name);
  db.Open();
  db.DropDatabase();
}

// The member file of the first program with `count` members, each with a
// name of three words, an address, a birth date, a year of joining and a
// note, in code page 852 as the DOS program kept it.
void WriteMemberFile(const QString& path, int count) {
  TXbTable table;
  table.SetTableName(path);
  table.SetTableLevel(3);
  table.FieldDefs << TFieldDef{QStringLiteral("MENO"), TFieldType::String, 40}
                  << TFieldDef{QStringLiteral("ULICA"), TFieldType::String, 30}
                  << TFieldDef{QStringLiteral("MESTO"), TFieldType::String, 30}
                  << TFieldDef{QStringLiteral("PSC"), TFieldType::String, 8}
                  << TFieldDef{QStringLiteral("DAT_NAR"), TFieldType::Date}
                  << TFieldDef{QStringLiteral("CLCIS"), TFieldType::String, 10}
                  << TFieldDef{QStringLiteral("CLEN_OD_R"), TFieldType::Integer, 4}
                  << TFieldDef{QStringLiteral("BRIGPOV"), TFieldType::Boolean}
                  << TFieldDef{QStringLiteral("PROFESIA"), TFieldType::String, 30}
                  << TFieldDef{QStringLiteral("TELEFON"), TFieldType::String, 30}
                  << TFieldDef{QStringLiteral("POZNAMKA"), TFieldType::String, 60}
                  << TFieldDef{QStringLiteral("STRYL"), TFieldType::String, 30}
                  << TFieldDef{QStringLiteral("OBVOD"), TFieldType::Integer, 2};
  table.CreateTable();
  table.CodePageWithoutDriver = 852; // a dBASE III table names no code page
  table.Exclusive = true;
  table.Open();
  for (int i = 1; i <= count; ++i) {
    table.Append();
    table.SetFieldText(0, QStringLiteral("Šťastný%1 Ľubomír%2 Ing.").arg(i).arg(i % 300));
    table.SetFieldText(1, QStringLiteral("Hlavná %1").arg(i % 200));
    table.SetFieldText(2, QStringLiteral("Žilina %1").arg(i % 40));
    table.SetFieldText(3, QStringLiteral("010 %1").arg(i % 100, 2, 10, QLatin1Char('0')));
    table.SetFieldDate(4, QDate(1940, 1, 1).addDays(i * 37 % 25000));
    table.SetFieldText(5, QString::number(i));
    table.SetFieldNumber(6, 1960 + i % 60);
    table.FieldByName(QStringLiteral("BRIGPOV")).SetValue(i % 2 == 0);
    table.SetFieldText(8, QStringLiteral("Učiteľ"));
    table.SetFieldText(9, QStringLiteral("041 555 %1").arg(i));
    table.SetFieldText(10, QStringLiteral("Výborný rybár"));
    table.SetFieldText(11, QStringLiteral("Kapor"));
    table.SetFieldNumber(12, i % 10);
    table.Post();
  }
  table.Close();
}

qint64 MemberCount(TIBDatabase& db) {
  TIBTransaction transaction(&db, TIBTransactionKind::ReadOnlyReadCommitted);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  query.SetSQL(QStringLiteral("select count(*) from c_clenov"));
  query.Open();
  const qint64 count = query.FieldByNumber(0).AsLargeInt();
  transaction.Commit();
  return count;
}

// Answers every message with OK and keeps its text.
class TAnsweringDialogs : public IMessageDialogService {
public:
  TAnsweringDialogs() : previous_(SetMessageDialogService(this)) {}
  ~TAnsweringDialogs() override { SetMessageDialogService(previous_); }
  TMessageReply Show(const TMessageRequest& request) override {
    Texts << request.Text;
    return {mrOk, std::nullopt};
  }
  QStringList Texts;

private:
  IMessageDialogService* previous_;
};

// The import as the user runs it: the dialog shown, the file typed, OK.
double ImportThroughTheDialog(TIBDatabase& db, const QString& file) {
  TAnsweringDialogs dialogs;
  TfrmSImport form(nullptr, &db);
  form.SetSoftwareIndex(0);
  form.eDBFile->setText(file);
  form.show();
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  form.btnZapisClick();
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  if (dialogs.Texts != QStringList{QStringLiteral("OK. Importovanie úspešne dokončené.")})
    throw Exception(QStringLiteral("the import said: %1").arg(dialogs.Texts.join(QLatin1Char('\n'))));
  return ms;
}

// The least any import does: every record read once, its member's values
// taken from its fields, and inserted by the import's own statement,
// prepared once, in one transaction.
double InsertBare(TIBDatabase& db, const QString& file) {
  QElapsedTimer timer;
  timer.start();
  TXbTable source;
  source.SetTableName(file);
  source.ReadOnly = true;
  source.SetTableLevel(3);
  source.CodePageWithoutDriver = 852;
  source.Open();
  TIBTransaction transaction(&db, TIBTransactionKind::ReadCommitted);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  const TCharSet blank(QStringLiteral(" "));
  for (source.First(); !source.Eof(); source.Next()) {
    const QString name = source.FieldByName(QStringLiteral("MENO")).AsString();
    const int joined = source.FieldByName(QStringLiteral("CLEN_OD_R")).AsInteger();
    InsertMember(
        query,
        {
            {QStringLiteral("TITUL"), WordByIndex(3, name, blank)},
            {QStringLiteral("MENO"), WordByIndex(2, name, blank)},
            {QStringLiteral("PRIEZVISKO"), WordByIndex(1, name, blank)},
            {QStringLiteral("ULICA"), source.FieldByName(QStringLiteral("ULICA")).AsString()},
            {QStringLiteral("MESTO"), source.FieldByName(QStringLiteral("MESTO")).AsString()},
            {QStringLiteral("PSC"), RemoveCharsOfSet(source.FieldByName(QStringLiteral("PSC")).AsString(), u" ")},
            {QStringLiteral("DATUM_NARODENIA"),
             DateTime::ToDate(source.FieldByName(QStringLiteral("DAT_NAR")).AsDateTime())},
            {QStringLiteral("CISLO_LEGITIMACIE"), source.FieldByName(QStringLiteral("CLCIS")).AsString()},
            {QStringLiteral("VSTUP_JUX"), joined},
            {QStringLiteral("VSTUP_ZO"), joined},
            {QStringLiteral("SKOLENIE_USKUTOCNENE"), 0},
            {QStringLiteral("SKOLENIE_DATUM"), QVariant()},
            {QStringLiteral("BRIGADA_VYZADOVAT"), source.FieldByName(QStringLiteral("BRIGPOV")).AsBoolean() ? 1 : 0},
            {QStringLiteral("PRACOVNE_ZARADENIE"), QVariant()},
            {QStringLiteral("POVOLANIE"), source.FieldByName(QStringLiteral("PROFESIA")).AsString()},
            {QStringLiteral("TELEFON"), source.FieldByName(QStringLiteral("TELEFON")).AsString()},
            {QStringLiteral("POZNAMKA"), source.FieldByName(QStringLiteral("POZNAMKA")).AsString()},
            {QStringLiteral("CLEN_OBO"), source.FieldByName(QStringLiteral("OBVOD")).AsInteger()},
        });
  }
  transaction.Commit();
  source.Close();
  return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time of this process so far, its engine's threads included, in milliseconds.
double OwnCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One side in this process: "import|bare <database> <file> <members>";
// prints "ms peak-KiB cpu-ms", the processor time that of the side's work.
int RunChild(const QStringList& arguments) {
  TIBDatabase db;
  Login(db, arguments[1]);
  db.Open();
  SetMainDatabase(&db);
  ProgramSettings.Rok = 2026;
  const double cpuBefore = OwnCpuMs();
  const double ms =
      arguments[0] == QLatin1String("import") ? ImportThroughTheDialog(db, arguments[2]) : InsertBare(db, arguments[2]);
  const double cpu = OwnCpuMs() - cpuBefore;
  if (MemberCount(db) != arguments[3].toLongLong()) throw Exception(QStringLiteral("members missing"));
  SetMainDatabase(nullptr);
  db.Close();
  std::printf("%.1f %ld %.1f\n", ms, OwnPeakKiB(), cpu);
  return 0;
}

QByteArray LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("unknown");
  return file.readAll().split(' ').mid(0, 3).join(' ');
}

// Both sides over `members` members on databases named `base` + the side.
bool Measure(const QString& where, const QString& base, const QString& file, int members) {
  QStringList sides[2];
  const char* const names[] = {"import", "bare"};
  for (int i = 0; i < 2; ++i) {
    const QString database = base + QLatin1String(names[i]) + QStringLiteral(".fdb");
    CreateDatabase(database);
    sides[i] = RunSide({QLatin1String(names[i]), database, file, QString::number(members)});
    DropDatabase(database);
    if (sides[i].size() != 3) return false;
  }
  const double ours = sides[0][0].toDouble(), bare = sides[1][0].toDouble();
  std::printf("%s, %d members (load average %s): %.0f members/s against %.0f\n", qPrintable(where), members,
              LoadAverage().constData(), members / ours * 1000, members / bare * 1000);
  PrintFigure("import / bare inserts", ours, bare, sides[0][1].toLong(), sides[1][1].toLong());
  // The processor time of each process, which the machine's other load barely changes.
  std::printf("  processor time: %.0f ms against %.0f, %.1f against %.1f ms a member\n", sides[0][2].toDouble(),
              sides[1][2].toDouble(), sides[0][2].toDouble() / members, sides[1][2].toDouble() / members);
  std::fflush(stdout);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    if (argc == 5) return RunChild(app.arguments().mid(1));
    QList<int> sizes;
    for (const QString& argument : app.arguments().mid(1))
      sizes << argument.toInt();
    if (sizes.isEmpty()) sizes = QList<int>(std::begin(defaultSizes), std::end(defaultSizes));
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    QDir().mkpath(folder.filePath(QStringLiteral("lock")));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder.filePath(QStringLiteral("lock"))));
    const TServer server = ServerFromEnvironment();
    std::printf("the member import from OK to its last message, the dialog shown, against the same members read and "
                "inserted bare; each side in its own process on a new database\n");
    PrintFiguresHeader("milliseconds");
    for (const int members : sizes) {
      const QString file = folder.filePath(QStringLiteral("Clezk%1.dbf").arg(members));
      WriteMemberFile(file, members);
      if (!Measure(QStringLiteral("embedded"), folder.filePath(QStringLiteral("members-")), file, members)) return 1;
      if (server.Named() && !Measure(QStringLiteral("server"),
                                     QStringLiteral("%1:%2/bench-import-%3-")
                                         .arg(server.Server, server.Folder)
                                         .arg(QCoreApplication::applicationPid()),
                                     file, members))
        return 1;
    }
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
