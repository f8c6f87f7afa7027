// The SQL console from Enter to the result shown in its grid, on a database
// of 2,000 views and 500 procedures on the Firebird server the tests use
// (VIMEK_FB_SERVER, VIMEK_FB_FOLDER, VIMEK_FB_USER, VIMEK_FB_PASSWORD, as
// scripts/fbserver.sh exports them): "select 1 from rdb$database" and a
// select reaching 200 definitions (100 procedures, each reading a view of
// its own), against isql-fb running the same statement typed into an isql
// session already connected (the console keeps its connection too), and
// started for it. The console checks each statement with the stored code it
// reaches: it reads the catalogue's definitions once and again only when the
// catalogue changed (its stamp, CatalogueStamp, read before each statement
// on the console's connection). The goal: the console within 1.5 times the
// connected isql session plus the check's own cost (the stamp's read and the
// measure). Each side runs in a process of its own, so that its peak memory
// is its own (isql's: the largest of its runs).
#include "bench/support/BenchSides.h"
#include "console/CatalogueQueries.h"
#include "console/ConsoleConnection.h"
#include "console/check/StatementReach.h"
#include "console/editor/CodeMemo.h"
#include "console/fServis.h"
#include "controls/DbGridQPL.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "forms/AppContext.h"
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int viewCount = 2000;
constexpr int procedureCount = 500;
constexpr int reachedProcedures = 100;
constexpr int rounds = 11;
constexpr double goal = 1.5;

struct TServer {
  QString Server, Folder, User, Password;
  bool Named() const { return !Server.isEmpty() && !Folder.isEmpty() && !User.isEmpty(); }
};

TServer ServerFromEnvironment() {
  return {qEnvironmentVariable("VIMEK_FB_SERVER"), qEnvironmentVariable("VIMEK_FB_FOLDER"),
          qEnvironmentVariable("VIMEK_FB_USER"), qEnvironmentVariable("VIMEK_FB_PASSWORD")};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double TimeMs(const std::function<void()>& action) {
  QElapsedTimer timer;
  timer.start();
  action();
  return double(timer.nsecsElapsed()) / 1e6;
}

// Runs a script through isql-fb (on `database` unless empty), its
// statements ended by "^"; false with isql's complaint on standard error.
bool Isql(const TServer& server, const QString& database, const QString& script) {
  QProcess isql;
  QStringList arguments{QStringLiteral("-q"), QStringLiteral("-user"), server.User, QStringLiteral("-password"),
                        server.Password};
  if (!database.isEmpty()) arguments << database;
  isql.start(QStringLiteral("isql-fb"), arguments);
  if (!isql.waitForStarted()) return false;
  isql.write((QStringLiteral("set term ^;\n") + script).toUtf8());
  isql.closeWriteChannel();
  isql.waitForFinished(-1);
  const QByteArray complaint = isql.readAllStandardError();
  if (!complaint.isEmpty()) std::fprintf(stderr, "isql-fb: %s\n", complaint.constData());
  return complaint.isEmpty() && isql.exitCode() == 0;
}

// The views and procedures, committed in batches (one DDL transaction a
// statement took minutes).
QString DefinitionsScript() {
  QString script = QStringLiteral("set autoddl off^\n");
  for (int view = 0; view < viewCount; ++view) {
    script += QStringLiteral("create view v_%1 (c) as select %2 from rdb$database^\n")
                  .arg(view, 4, 10, QLatin1Char('0'))
                  .arg(view);
    if (view % 200 == 199) script += QStringLiteral("commit^\n");
  }
  for (int procedure = 0; procedure < procedureCount; ++procedure) {
    script +=
        QStringLiteral("create procedure p_%1 returns (r int) as begin select c from v_%2 into :r; suspend; end^\n")
            .arg(procedure, 3, 10, QLatin1Char('0'))
            .arg(procedure, 4, 10, QLatin1Char('0'));
    if (procedure % 100 == 99) script += QStringLiteral("commit^\n");
  }
  return script + QStringLiteral("commit^\n");
}

// "select (select r from p_000) + … + (select r from p_099) from rdb$database":
// 100 procedures and the 100 views they read; its value is 0 + 1 + … + 99.
QString ReachingStatement() {
  QStringList terms;
  for (int procedure = 0; procedure < reachedProcedures; ++procedure)
    terms << QStringLiteral("(select r from p_%1)").arg(procedure, 3, 10, QLatin1Char('0'));
  return QStringLiteral("select %1 from rdb$database").arg(terms.join(QStringLiteral(" + ")));
}

QString ExpectedValue(const QString& sql) {
  return sql == ReachingStatement() ? QString::number(reachedProcedures * (reachedProcedures - 1) / 2)
                                    : QStringLiteral("1");
}

// The console's side: the service form on the SQL console's page, the
// statement typed and run `rounds` times, each timed from the click to the
// grid painted with its row. Prints "first median changed stamp read
// measure peak-KiB": the first run (the catalogue read), the median of the
// others, one after another connection changed the catalogue, and the
// median milliseconds of the catalogue's stamp (read as the console reads it
// before each statement, in a unit of work of its own on its connection), of
// the catalogue's whole read and of the check's measure on what was read.
int RunConsole(const TServer& server, const QString& database, const QString& sql) {
  TIBDatabase db;
  db.SetDatabaseName(database);
  db.SetUserName(server.User);
  db.SetPassword(server.Password);
  db.Open();
  SetMainDatabase(&db);
  int failed = 0;
  std::vector<double> times;
  double changed = 0;
  {
    TfrmServis form(nullptr, &db);
    form.pc1->setCurrentIndex(1);
    form.show();
    const auto run = [&] {
      const double ms = TimeMs([&] {
        form.e21->SetText(sql);
        form.btnExecSQLClick();
        form.gr22->grab();
      });
      const QString value = form.gr22->model()->index(0, 0).data().toString();
      if (form.sb23->currentMessage() != QStringLiteral("OK. SQL príkaz úspešne vykonaný.") ||
          value != ExpectedValue(sql)) {
        std::fprintf(stderr, "console: %s (%s)\n", qPrintable(form.sb23->currentMessage()), qPrintable(value));
        ++failed;
      }
      return ms;
    };
    for (int round = 0; round < rounds; ++round)
      times.push_back(run());
    if (!Isql(server, database, QStringLiteral("create view v_changed (c) as select 1 from rdb$database^\n"))) ++failed;
    changed = run();
    if (!Isql(server, database, QStringLiteral("drop view v_changed^\n"))) ++failed;
  }
  // The check's parts as the console runs them before a statement: the
  // stamp read in a unit of work of its own on the console's connection.
  std::vector<double> stamps, reads, measures;
  TConsoleConnection connection(db);
  TIBTransaction transaction(&db);
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  transaction.StartTransaction();
  TStoredDefinitions definitions;
  connection.Read([](TIBQuery& kept) { CatalogueStamp(kept); }, nullptr);
  for (int round = 0; round < rounds; ++round) {
    stamps.push_back(TimeMs([&] { connection.Read([](TIBQuery& kept) { CatalogueStamp(kept); }, nullptr); }));
    reads.push_back(TimeMs([&] { definitions = ReadStoredDefinitions(query); }));
    measures.push_back(TimeMs([&] { MeasureStatementReach(sql, definitions); }));
  }
  transaction.Commit();
  SetMainDatabase(nullptr);
  db.Close();
  if (failed != 0) return 1;
  const double first = times.front();
  times.erase(times.begin());
  std::printf("%.1f %.1f %.1f %.2f %.1f %.2f %ld\n", first, Median(times), changed, Median(stamps), Median(reads),
              Median(measures), OwnPeakKiB());
  return 0;
}

// The largest peak memory of the isql-fb processes this one ran, in KiB.
long ChildrenPeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

QStringList IsqlArguments(const TServer& server, const QString& database) {
  return {QStringLiteral("-q"),        QStringLiteral("-user"), server.User,
          QStringLiteral("-password"), server.Password,         database};
}

// isql-fb started for each run, the statement paying for a connection of
// its own: from its start, the statement given, to its end with the result
// printed. Prints "first median peak-KiB".
int RunIsql(const TServer& server, const QString& database, const QString& sql) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    QByteArray output;
    times.push_back(TimeMs([&] {
      QProcess isql;
      isql.start(QStringLiteral("isql-fb"), IsqlArguments(server, database));
      isql.write((sql + QStringLiteral(";\n")).toUtf8());
      isql.closeWriteChannel();
      isql.waitForFinished(-1);
      output = isql.readAllStandardOutput();
    }));
    if (!output.contains(ExpectedValue(sql).toUtf8())) {
      std::fprintf(stderr, "isql-fb: %s\n", output.constData());
      return 1;
    }
  }
  const double first = times.front();
  times.erase(times.begin());
  std::printf("%.1f %.1f %ld\n", first, Median(times), ChildrenPeakKiB());
  return 0;
}

// The statement typed into an isql-fb that runs already: from the line
// given to the result printed (a marker after it tells the end). Prints
// "median peak-KiB".
int RunIsqlSession(const TServer& server, const QString& database, const QString& sql) {
  QProcess isql;
  isql.start(QStringLiteral("isql-fb"), IsqlArguments(server, database));
  // The marker's value is printed after the statement's result; its column's title is another text.
  const auto runUntilMarker = [&](const QString& statement) {
    isql.write((statement + QStringLiteral(";\nselect 'BENCH' || 'END' from rdb$database;\n")).toUtf8());
    QByteArray output;
    while (!output.contains("BENCHEND")) {
      if (!isql.waitForReadyRead(60000)) return QByteArray();
      output += isql.readAllStandardOutput();
    }
    return output;
  };
  runUntilMarker(QStringLiteral("select 1 from rdb$database"));
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    QByteArray output;
    times.push_back(TimeMs([&] { output = runUntilMarker(sql); }));
    if (!output.contains(ExpectedValue(sql).toUtf8())) {
      std::fprintf(stderr, "isql-fb: %s\n", output.constData());
      return 1;
    }
  }
  isql.closeWriteChannel();
  isql.waitForFinished(-1);
  std::printf("%.1f %ld\n", Median(times), ChildrenPeakKiB());
  return 0;
}

int RunChild(const QStringList& arguments) {
  const TServer server = ServerFromEnvironment();
  const QString& side = arguments[0];
  if (side == QLatin1String("console")) return RunConsole(server, arguments[1], arguments[2]);
  if (side == QLatin1String("isql")) return RunIsql(server, arguments[1], arguments[2]);
  return RunIsqlSession(server, arguments[1], arguments[2]);
}

void Report(const char* what, const QString& database, const QString& sql) {
  const QStringList console = RunSide({QStringLiteral("console"), database, sql});
  const QStringList isql = RunSide({QStringLiteral("isql"), database, sql});
  const QStringList session = RunSide({QStringLiteral("session"), database, sql});
  if (console.size() != 7 || isql.size() != 3 || session.size() != 2) {
    std::printf("%s: a side failed\n", what);
    return;
  }
  std::printf("\n%s\n", what);
  PrintFiguresHeader("milliseconds, median of the runs after the first");
  PrintFigure("console (kept connection) / typed into a running isql-fb", console[1].toDouble(), session[0].toDouble(),
              console[6].toLong(), session[1].toLong());
  PrintFigure("console (kept connection) / isql-fb started for it", console[1].toDouble(), isql[1].toDouble(),
              console[6].toLong(), isql[2].toLong());
  PrintFigure("first run (catalogue read) / isql's first", console[0].toDouble(), isql[0].toDouble(),
              console[6].toLong(), isql[2].toLong());
  std::printf("after another connection changed the catalogue: %s ms\n", qPrintable(console[2]));
  const double check = console[3].toDouble() + console[5].toDouble();
  std::printf("the check's parts: catalogue stamp (its unit of work) %s ms, whole catalogue read %s ms, measure %s "
              "ms\n",
              qPrintable(console[3]), qPrintable(console[4]), qPrintable(console[5]));
  const double allowed = goal * session[0].toDouble() + check;
  std::printf("goal: console at most %.1f x the running isql-fb + the check's stamp and measure = %.2f ms: %s "
              "(%.2f ms)\n",
              goal, allowed, console[1].toDouble() <= allowed ? "met" : "NOT met", console[1].toDouble());
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc > 3) return RunChild(app.arguments().mid(1));
  const TServer server = ServerFromEnvironment();
  if (!server.Named()) {
    std::fprintf(stderr, "usage: with VIMEK_FB_SERVER, VIMEK_FB_FOLDER, VIMEK_FB_USER and VIMEK_FB_PASSWORD naming a "
                         "Firebird server (scripts/fbserver.sh exports them)\n");
    return 2;
  }
  QTemporaryDir folder;
  // The form's placement and the console's text go to a folder of this run.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
  const QString database = QStringLiteral("%1:%2/bench-console-%3.fdb")
                               .arg(server.Server, server.Folder)
                               .arg(QCoreApplication::applicationPid());
  QElapsedTimer made;
  made.start();
  if (!Isql(server, QString(),
            QStringLiteral("create database '%1' user '%2' password '%3'^\n")
                .arg(database, server.User, server.Password)) ||
      !Isql(server, database, DefinitionsScript()))
    return 1;
  std::printf("SQL console from the click to the result painted, against isql-fb; %d views, %d procedures on the "
              "server (made in %.1f s); %d runs a side, each side in its own process\n",
              viewCount, procedureCount, double(made.elapsed()) / 1000, rounds);
  Report("select 1 from rdb$database", database, QStringLiteral("select 1 from rdb$database"));
  Report("a select reaching 200 definitions (100 procedures, 100 views)", database, ReachingStatement());
  Isql(server, database, QStringLiteral("drop database^\n"));
  return 0;
}
