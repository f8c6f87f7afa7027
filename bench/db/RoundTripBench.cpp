// Small units of work on a Firebird server from the window's thread: a read
// of one row by its key and a change of one row, each in a transaction of
// its own (start, the statement, commit), through the program's units of
// work, against the same client calls made bare on the same thread. The
// statement answers at once, so what the program adds to each call shows;
// the same units with their calls made where they are made, not handed to
// the connection's thread, show what the hand-over costs. Then a selection
// of 20,000 keys stored as the program stores it (a batch of keys a
// statement, one step) against one insert a key, each call handed over, as
// the program stored it before.
// Needs the server scripts/fbserver.sh starts (VIMEK_FB_SERVER,
// VIMEK_FB_FOLDER, VIMEK_FB_USER, VIMEK_FB_PASSWORD). Every run of a side is
// a process of its own, the sides taking turns, quiet and with every core
// kept busy by a second process.
#include "bench/support/BenchSides.h"
#include "db/FbClient.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBSQL.h"
#include "db/IBServices.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "registers/common/SelectionSets.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int rowCount = 1000;
constexpr int unitsPerRun = 1000;
constexpr int selectionKeys = 20000;
constexpr int rounds = 5;
constexpr int runsPerSide = 3; // in each side's process, after one untimed run
const char* const loadArgument = "--load";
const QString readSql = QStringLiteral("SELECT ID, MENO, SUMA FROM T_BENCH WHERE ID = :ID");
const QString changeSql = QStringLiteral("UPDATE T_BENCH SET SUMA = SUMA + 1 WHERE ID = :ID");

struct TServer {
  QString Server, Folder, User, Password;
  bool Named() const { return !Server.isEmpty() && !Folder.isEmpty() && !User.isEmpty(); }
};

TServer ServerFromEnvironment() {
  return {qEnvironmentVariable("VIMEK_FB_SERVER"), qEnvironmentVariable("VIMEK_FB_FOLDER"),
          qEnvironmentVariable("VIMEK_FB_USER"), qEnvironmentVariable("VIMEK_FB_PASSWORD")};
}

void Login(TIBDatabase& db, const QString& name) {
  const TServer server = ServerFromEnvironment();
  db.SetDatabaseName(name);
  db.SetUserName(server.User);
  db.SetPassword(server.Password);
}

void MakeTable(TIBDatabase& db) {
  const QString statements[] = {
      QStringLiteral("CREATE TABLE T_BENCH (ID INTEGER NOT NULL PRIMARY KEY, MENO VARCHAR(50), SUMA NUMERIC(15,2))"),
      QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                     "INSERT INTO T_BENCH VALUES (:I, 'Šťastný ' || :I, :I * 1.25); I = I + 1; END END")
          .arg(rowCount),
      // The selection sets as the schema has them.
      QStringLiteral("CREATE TABLE TEMP_SPRACUJ (JEDIN INTEGER NOT NULL PRIMARY KEY, CISLO INTEGER, "
                     "ZARADENIE VARCHAR(50), CONNECTION_ID INTEGER)"),
      QStringLiteral("CREATE GENERATOR TEMP_SPRACUJ_ID"),
      QStringLiteral("CREATE INDEX IDX_TEMP_SPRACUJ_ZARADENIE ON TEMP_SPRACUJ (ZARADENIE)"),
  };
  for (const QString& statement : statements) {
    TIBTransaction transaction(&db);
    transaction.StartTransaction();
    TIBSQL(&db, &transaction).ExecImmediate(statement);
    transaction.Commit();
  }
}

// The program's way: a unit of work of a read-committed transaction around
// the prepared query, as a dialog reads or saves its row; its calls handed to
// the connection's thread, or made where they are made (`handOver` false).
class TProgramSide {
public:
  TProgramSide(TIBDatabase& db, bool change, bool handOver)
      : transaction_(&db, TIBTransactionKind::ReadCommitted), change_(change) {
    db.SetCallsBounded(!handOver);
    query_.SetDatabase(&db);
    query_.SetTransaction(&transaction_);
    query_.SetSQL(change ? changeSql : readSql);
  }
  void Unit(int key) {
    RunUnitOfWork(
        transaction_,
        [&] {
          query_.ParamByName(QStringLiteral("ID")).SetValue(key);
          if (change_) {
            query_.ExecSQL();
          } else {
            query_.Open();
            sink_ += query_.FieldByNumber(2).AsFloat();
            query_.Close();
          }
        },
        nullptr);
  }

private:
  TIBTransaction transaction_;
  TIBQuery query_;
  bool change_;
  double sink_ = 0;
};

// The least any program does: the same statement prepared once, each unit a
// transaction started, the statement run (its row fetched) and committed.
class TBareSide {
public:
  TBareSide(TIBDatabase& db, bool change) : attachment_(db.Attachment()), change_(change) {
    using namespace FbClient;
    const QByteArray sql = (change ? QStringLiteral("UPDATE T_BENCH SET SUMA = SUMA + 1 WHERE ID = ?")
                                   : QStringLiteral("SELECT ID, MENO, SUMA FROM T_BENCH WHERE ID = ?"))
                               .toLatin1();
    TStatus status;
    TRef<Firebird::ITransaction> transaction(attachment_->startTransaction(&status, 0, nullptr));
    status.Check();
    statement_.Reset(attachment_->prepare(&status, transaction.get(), 0, sql.constData(), 3,
                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    status.Check();
    transaction->commit(&status);
    status.Check();
    transaction.release();
    input_.Reset(statement_->getInputMetadata(&status));
    status.Check();
    output_.Reset(statement_->getOutputMetadata(&status));
    status.Check();
    inputBuffer_.resize(input_->getMessageLength(&status));
    status.Check();
    inputOffset_ = input_->getOffset(&status, 0);
    status.Check();
    outputBuffer_.resize(std::max(1u, output_->getMessageLength(&status)));
    status.Check();
  }
  ~TBareSide() {
    FbClient::TStatus status;
    statement_->free(&status);
    if (!status.Failed()) statement_.release();
  }
  void Unit(int key) {
    using namespace FbClient;
    std::memcpy(inputBuffer_.data() + inputOffset_, &key, sizeof key);
    TStatus status;
    TRef<Firebird::ITransaction> transaction(attachment_->startTransaction(&status, 0, nullptr));
    status.Check();
    if (change_) {
      statement_->execute(&status, transaction.get(), input_.get(), inputBuffer_.data(), nullptr, nullptr);
      status.Check();
    } else {
      TRef<Firebird::IResultSet> cursor(
          statement_->openCursor(&status, transaction.get(), input_.get(), inputBuffer_.data(), output_.get(), 0));
      status.Check();
      while (cursor->fetchNext(&status, outputBuffer_.data()) == Firebird::IStatus::RESULT_OK) {
      }
      status.Check();
      cursor->close(&status);
      status.Check();
      cursor.release();
    }
    transaction->commit(&status);
    status.Check();
    transaction.release();
  }

private:
  Firebird::IAttachment* attachment_;
  bool change_;
  FbClient::TRef<Firebird::IStatement> statement_;
  FbClient::TRef<Firebird::IMessageMetadata> input_, output_;
  std::vector<unsigned char> inputBuffer_, outputBuffer_;
  unsigned inputOffset_ = 0;
};

const QString selectionTag = QStringLiteral("DBD05A9C-3FA7-4662");

QList<int> SelectionKeys(int count) {
  QList<int> keys;
  for (int key = 1; key <= count; ++key)
    keys.append(key * 7);
  return keys;
}

// Stores the selection in a unit of work of its own as the program stores
// it now, or (`before`) as it did: one insert a key, each a call of its own.
void StoreSelection(TIBDatabase& db, const QList<int>& keys, bool before) {
  TIBTransaction transaction(&db, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  RunUnitOfWork(
      transaction,
      [&] {
        if (!before) {
          StoreSelectionKeys(query, selectionTag, keys);
          return;
        }
        query.SetSQL(QStringLiteral("delete from temp_spracuj where connection_id=current_connection and "
                                    "zaradenie=:ZARADENIE"));
        query.ParamByName(QStringLiteral("ZARADENIE")).SetValue(selectionTag);
        query.ExecSQL();
        query.SetSQL(QStringLiteral("insert into temp_spracuj (jedin,cislo,zaradenie,connection_id) values "
                                    "(gen_id(temp_spracuj_id,1),:CISLO,:ZARADENIE,current_connection)"));
        query.ParamByName(QStringLiteral("ZARADENIE")).SetValue(selectionTag);
        for (const int key : keys) {
          query.ParamByName(QStringLiteral("CISLO")).SetValue(key);
          query.ExecSQL();
        }
      },
      nullptr);
}

// Milliseconds a store of the selection, one timed run after a small untimed one.
double StoreMilliseconds(TIBDatabase& db, bool before) {
  StoreSelection(db, SelectionKeys(1000), before);
  const QList<int> keys = SelectionKeys(selectionKeys);
  QElapsedTimer timer;
  timer.start();
  StoreSelection(db, keys, before);
  return double(timer.nsecsElapsed()) / 1e6;
}

// Microseconds a unit, the best of the timed runs after one untimed run.
template <class TSide> double BestMicroseconds(TSide& side) {
  double best = 0;
  for (int run = 0; run <= runsPerSide; ++run) {
    QElapsedTimer timer;
    timer.start();
    for (int unit = 0; unit < unitsPerRun; ++unit)
      side.Unit(unit % rowCount);
    const double each = double(timer.nsecsElapsed()) / 1e3 / unitsPerRun;
    if (run > 0) best = best == 0 ? each : std::min(best, each);
  }
  return best;
}

// The sides, each pair a figure: the first ours, the second its baseline.
const char* const sideNames[] = {"program-read",  "bare-read",     "program-change", "bare-change",
                                 "handed-read",   "in-place-read", "handed-change",  "in-place-change",
                                 "store-batches", "store-each-key"};
constexpr int sideCount = int(std::size(sideNames));
constexpr int figureCount = sideCount / 2;
const char* const figureNames[figureCount] = {
    "read one row: unit of work / bare calls (microseconds a unit)",
    "change one row: unit of work / bare calls (microseconds a unit)",
    "read one row: calls handed over / made in place (microseconds a unit)",
    "change one row: calls handed over / made in place (microseconds a unit)",
    "store a selection of 20,000 keys: batches as one step / an insert a key handed over (milliseconds)",
};

// One side in this process; prints "time peak-KiB" (microseconds a unit, or
// milliseconds a store of the selection).
int RunChild(const QString& side, const QString& name) {
  TIBDatabase db;
  Login(db, name);
  db.Open();
  const bool change = side.endsWith(QLatin1String("change"));
  double each = 0;
  if (side.startsWith(QLatin1String("store"))) {
    each = StoreMilliseconds(db, side == QLatin1String("store-each-key"));
  } else if (side.startsWith(QLatin1String("bare"))) {
    TBareSide bare(db, change);
    each = BestMicroseconds(bare);
  } else {
    TProgramSide program(db, change, !side.startsWith(QLatin1String("in-place")));
    each = BestMicroseconds(program);
  }
  db.Close();
  std::printf("%.1f %ld\n", each, OwnPeakKiB());
  return 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Keeps every core busy computing until stdin closes.
int RunLoad() {
  std::atomic<bool> stop = false;
  std::vector<std::thread> threads;
  for (int i = 0; i < QThread::idealThreadCount(); ++i)
    threads.emplace_back([&stop, i] {
      quint64 x = quint64(i) + 1;
      while (!stop.load(std::memory_order_relaxed))
        for (int k = 0; k < 100000; ++k)
          x = x * 6364136223846793005u + 1442695040888963407u;
      if (x == 0) std::fputc(' ', stderr); // keeps the loop from being optimised away
    });
  while (std::fgetc(stdin) != EOF) {
  }
  stop = true;
  for (std::thread& thread : threads)
    thread.join();
  return 0;
}

// The best time and the largest peak of each side, and each figure's ours
// over its baseline as the median of the rounds' own ratios.
struct TFigures {
  double Times[sideCount] = {};
  long PeakKiB[sideCount] = {};
  double Ratios[figureCount] = {};
};

// The sides take turns within a round, forwards and backwards in alternate
// rounds, so that a machine whose load changes slows the runs of one round alike.
TFigures Measure(const QString& name) {
  TFigures f;
  std::vector<double> ratios[figureCount];
  for (int round = 0; round < rounds; ++round) {
    double times[sideCount] = {};
    for (int k = 0; k < sideCount; ++k) {
      const int i = round % 2 == 0 ? k : sideCount - 1 - k;
      const QStringList out = RunSide({QString::fromLatin1(sideNames[i]), name});
      if (out.size() != 2) throw Exception(QStringLiteral("a side failed"));
      times[i] = out[0].toDouble();
      f.Times[i] = f.Times[i] == 0 ? times[i] : std::min(f.Times[i], times[i]);
      f.PeakKiB[i] = std::max(f.PeakKiB[i], out[1].toLong());
    }
    for (int figure = 0; figure < figureCount; ++figure)
      ratios[figure].push_back(times[2 * figure] / times[2 * figure + 1]);
  }
  for (int figure = 0; figure < figureCount; ++figure)
    f.Ratios[figure] = Median(ratios[figure]);
  return f;
}

QByteArray LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("unknown");
  return file.readAll().split(' ').mid(0, 3).join(' ');
}

void Print(const char* title, const TFigures& f) {
  std::printf("%s (load average at the end %s)\n", title, LoadAverage().constData());
  PrintFiguresHeader("best run of each side; ratio: median of the rounds' ratios");
  for (int figure = 0; figure < figureCount; ++figure) {
    PrintFigure(figureNames[figure], f.Times[2 * figure], f.Times[2 * figure + 1], f.PeakKiB[2 * figure],
                f.PeakKiB[2 * figure + 1]);
    std::printf("  median ratio %.2f\n", f.Ratios[figure]);
  }
}

// The same measurement while this program, started again with --load, keeps every core busy.
TFigures MeasureUnderLoad(const QString& name) {
  QProcess load;
  load.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  load.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(loadArgument)});
  if (!load.waitForStarted()) throw Exception(QStringLiteral("the load process did not start"));
  const TFigures figures = Measure(name);
  load.closeWriteChannel();
  load.waitForFinished();
  return figures;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], loadArgument) == 0) return RunLoad();
  QCoreApplication app(argc, argv);
  try {
    if (argc == 3) return RunChild(app.arguments()[1], app.arguments()[2]);
    const TServer server = ServerFromEnvironment();
    if (!server.Named()) {
      std::fprintf(stderr, "usage: with VIMEK_FB_SERVER, VIMEK_FB_FOLDER, VIMEK_FB_USER and VIMEK_FB_PASSWORD naming "
                           "a Firebird server (scripts/fbserver.sh exports them)\n");
      return 2;
    }
    const QString name = QStringLiteral("%1:%2/bench-round-trip-%3.fdb")
                             .arg(server.Server, server.Folder)
                             .arg(QCoreApplication::applicationPid());
    TIBDatabase db;
    Login(db, name);
    db.CreateDatabase();
    MakeTable(db);
    db.Close();
    // No synchronous writes: a commit that waits for the disk would hide
    // what each call costs.
    TIBServices services;
    services.SetServerOf(name);
    services.SetUserName(server.User);
    services.SetPassword(server.Password);
    services.SetWriteMode(
        QStringLiteral("%1/bench-round-trip-%2.fdb").arg(server.Folder).arg(QCoreApplication::applicationPid()), false);
    std::printf("%d units of work a run, %d cores; times: best of %d rounds of %d runs (a selection: one store after "
                "an untimed one of 1,000 keys), each side's runs in a process of its own; peaks: the largest of a "
                "side's processes\n",
                unitsPerRun, QThread::idealThreadCount(), rounds, runsPerSide);
    const TFigures quiet = Measure(name);
    Print("quiet", quiet);
    std::fflush(stdout);
    const TFigures loaded = MeasureUnderLoad(name);
    Print("every core kept busy by a second process", loaded);
    db.Open();
    db.DropDatabase();
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
