// dBASE tables of 10k, 100k and 1M records (sizes may be given as arguments):
// writing, reading, opening an index order, seeking and scanning in index
// order, each beside a baseline doing the same work measured in the same run:
// - write: `cat` copying the same files the write produced;
// - read: `cat` of the table file, and a plain read loop over its bytes;
// - open order: `cat` of the index file (what reading the index once costs),
//   and of the table and index files (the order also learns which records
//   are deleted);
// - seek on a text, a number and a date tag, the found record's field read
//   by name: a binary search over the same keys held sorted in memory;
// - index-order scan: the same record set scanned in record order.
// Every figure is measured in a child process of its own, so each has its own
// peak memory (resident set high-water mark, KiB).
#include "dbase/xb_idxfile.h"
#include "dbase/xbtable.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Measure {
  double ms = 0;
  long peakKiB = 0;
};

// Runs the work in a child process; the work returns its own time in ms.
Measure InChild(const std::function<double()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    double ms = -1;
    try {
      ms = work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "failed\n");
    }
    if (::write(fds[1], &ms, sizeof ms) != sizeof ms) _exit(1);
    _exit(0);
  }
  ::close(fds[1]);
  double ms = -1;
  if (::read(fds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return {ms, usage.ru_maxrss};
}

// `cat` of the files, its output to `output` (or /dev/null): wall time of the
// whole process, start included, as a user running it sees it.
Measure Cat(const QStringList& files, const QString& output = QStringLiteral("/dev/null")) {
  QList<QByteArray> args = {QByteArrayLiteral("cat")};
  for (const QString& f : files)
    args << QFile::encodeName(f);
  std::vector<char*> argv;
  for (QByteArray& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray out = QFile::encodeName(output);
  posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  QElapsedTimer timer;
  timer.start();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double ms = timer.nsecsElapsed() / 1e6;
  posix_spawn_file_actions_destroy(&actions);
  return {ms, usage.ru_maxrss};
}

// How many runs a figure's median is taken of (--runs N; 1 to count
// instructions under callgrind without repeating the work).
int runCount = 5;

// The median of the runs: the figures of a shared machine vary, and a run
// slowed by the others' work falls to one end.
template <typename F> Measure Median(F run) {
  std::vector<Measure> runs;
  for (int i = 0; i < runCount; ++i)
    runs.push_back(run());
  std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.ms < b.ms; });
  return runs[runs.size() / 2];
}

// Every figure printed, for the summary table at the end (--table).
struct Row {
  std::string What, Baseline, Unit;
  int Records = 0;
  Measure Ours, Base;
  double Goal = 0;
};
std::vector<Row> rows;

void Print(const char* what, int records, const char* baseline, Measure ours, Measure base, double goal = 0,
           const char* unit = "ms") {
  rows.push_back({what, baseline, unit, records, ours, base, goal});
  std::printf("%-18s %8d  ours %10.3f %s  %-26s %10.3f %s  ratio %7.2f", what, records, ours.ms, unit, baseline,
              base.ms, unit, base.ms > 0 ? ours.ms / base.ms : 0.0);
  if (goal > 0) std::printf(" (goal %4.1f)", goal);
  std::printf("  peak KiB ours %7ld base %7ld\n", ours.peakKiB, base.peakKiB);
  std::fflush(stdout);
}

// "Člen " and the key in seven digits, without QString::arg's cost: both
// seek measurements make a name per key inside their clocks.
QString NameOf(int key) {
  QString name = QStringLiteral("Člen 0000000");
  QChar* digit = name.data() + name.size();
  for (int i = 0; i < 7; ++i, key /= 10)
    *--digit = QChar(char16_t(u'0' + key % 10));
  return name;
}

// The keys in a scrambled order, so that key order and record order differ.
std::vector<int> Keys(int records) {
  std::vector<int> keys(static_cast<std::size_t>(records));
  for (int i = 0; i < records; ++i)
    keys[static_cast<std::size_t>(i)] = i;
  std::shuffle(keys.begin(), keys.end(), std::mt19937(20261211));
  return keys;
}

// The tags of the production index, each on the first field of its kind:
// a text, a number and a date (as text: DTOS, dBASE's key of a date).
enum class TTag { Text, Number, Date };
constexpr TTag kTags[] = {TTag::Text, TTag::Number, TTag::Date};
const char* TagName(TTag tag) { return tag == TTag::Text ? "MENO" : tag == TTag::Number ? "CISLO" : "DATUM"; }
const char* TagExpression(TTag tag) {
  return tag == TTag::Text ? "MENO0" : tag == TTag::Number ? "CISLO0" : "DTOS(DATUM0)";
}

// The date of record r (counted from 0): 9000 days, then again.
QDate DateOf(int r) { return QDate(2000, 1, 1).addDays(r % 9000); }

// The table of the earlier measurements: 16 fields, 197 bytes a record;
// with the first `tags` of the tags above.
void Declare(TXbTable& table, const QString& path, int tags) {
  table.SetTableName(path);
  table.SetTableLevel(4);
  for (int i = 0; i < 4; ++i)
    table.FieldDefs << TFieldDef{QStringLiteral("MENO%1").arg(i), TFieldType::String, 20}
                    << TFieldDef{QStringLiteral("CISLO%1").arg(i), TFieldType::Integer}
                    << TFieldDef{QStringLiteral("SUMA%1").arg(i), TFieldType::Float, 12, 2}
                    << TFieldDef{QStringLiteral("DATUM%1").arg(i), TFieldType::Date};
  for (int i = 0; i < tags; ++i) {
    TXbIndexDef& def = table.IndexDefs.Add();
    def.SetIndexFile(QLatin1String(TagName(kTags[i])));
    def.SetSortField(QLatin1String(TagExpression(kTags[i])));
  }
}

// Creates the table and appends the records through the record set's typed
// setters (as the program's exports write), opened
// exclusively as a program writing a new file of its own does (shared: as
// the program's export does, every record reaching other processes at once).
double Write(const QString& path, int records, int tags, bool shared = false) {
  // The names of the scrambled keys are the benchmark's input, made before
  // the clock starts: one text holding them all, read a name at a time.
  const std::vector<int> keys = Keys(records);
  const qsizetype nameLength = NameOf(0).size();
  QString names;
  names.reserve(nameLength * records);
  for (int key : keys)
    names += NameOf(key);
  QElapsedTimer timer;
  timer.start();
  TXbTable table;
  Declare(table, path, tags);
  table.CreateTable();
  table.Exclusive = !shared;
  table.Open();
  for (int r = 0; r < records; ++r) {
    table.Append();
    const QStringView name = QStringView(names).sliced(r * nameLength, nameLength);
    const QDate date = DateOf(r);
    for (int i = 0; i < 4; ++i) {
      table.SetFieldText(4 * i, name);
      table.SetFieldNumber(4 * i + 1, r * 7 + i);
      table.SetFieldNumber(4 * i + 2, r * 0.25);
      table.SetFieldDate(4 * i + 3, date);
    }
    table.Post();
  }
  table.Close();
  return timer.nsecsElapsed() / 1e6;
}

// Reads every field of every row, in the order of the given index (none: record order).
double Scan(const QString& path, const QString& index) {
  QElapsedTimer timer;
  timer.start();
  TXbTable table;
  table.SetTableName(path);
  table.SetIndexName(index);
  table.Open();
  qint64 values = 0;
  const int rows = table.RecordCount(), fields = table.FieldCount();
  for (int row = 0; row < rows; ++row)
    for (int f = 0; f < fields; ++f)
      values += table.ValueAt(row, f).isValid();
  const double ms = timer.nsecsElapsed() / 1e6;
  if (values == 0) std::puts("nothing read");
  return ms;
}

// The same through the record set's typed readers, as an export or import
// that knows its fields reads: text into one reused string, numbers, dates.
double ScanTyped(const QString& path) {
  QElapsedTimer timer;
  timer.start();
  TXbTable table;
  table.SetTableName(path);
  table.Open();
  qint64 values = 0;
  QString text;
  const int rows = table.RecordCount();
  for (int row = 0; row < rows; ++row)
    for (int i = 0; i < 4; ++i) {
      table.FieldTextInto(row, 4 * i, text);
      values += text.size();
      values += table.FieldNumber(row, 4 * i + 1) != 0;
      values += table.FieldNumber(row, 4 * i + 2) != 0;
      values += table.FieldDate(row, 4 * i + 3).isValid();
    }
  const double ms = timer.nsecsElapsed() / 1e6;
  if (values == 0) std::puts("nothing read");
  return ms;
}

double PlainReadLoop(const QString& path) {
  QElapsedTimer timer;
  timer.start();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  std::vector<char> buffer(64 * 1024);
  quint64 sum = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
    for (ssize_t i = 0; i < n; ++i)
      sum += static_cast<unsigned char>(buffer[std::size_t(i)]);
  ::close(fd);
  const double ms = timer.nsecsElapsed() / 1e6;
  if (sum == 0) std::puts("nothing read");
  return ms;
}

// The table open in record order (shared, as the program opens it), then the index order chosen.
double OpenOrder(const QString& path) {
  TXbTable table;
  table.SetTableName(path);
  table.Open();
  QElapsedTimer timer;
  timer.start();
  table.SetIndexName(QStringLiteral("MENO"));
  const double ms = timer.nsecsElapsed() / 1e6;
  if (table.RecordCount() == 0) std::puts("nothing in order");
  return ms;
}

constexpr int kSeeks = 2000;

std::vector<int> SeekKeys(int records) {
  std::mt19937 random(7);
  std::vector<int> keys(kSeeks);
  for (int& k : keys)
    k = int(random() % quint32(records));
  return keys;
}

// Microseconds per FindKey of an existing key on the tag, the found
// record's field read by name and checked.
double Seek(const QString& path, int records, TTag tag) {
  TXbTable table;
  table.SetTableName(path);
  table.SetIndexName(QLatin1String(TagName(tag)));
  table.Open();
  const std::vector<int> keys = SeekKeys(records);
  const QString text = QStringLiteral("MENO0"), number = QStringLiteral("CISLO0"), date = QStringLiteral("DATUM0");
  QElapsedTimer timer;
  timer.start();
  int found = 0;
  for (int k : keys) {
    switch (tag) {
    case TTag::Text:
      found += table.FindKey(NameOf(k)) && table.FieldByName(text).AsString().size() == 12;
      break;
    case TTag::Number: // record k holds k * 7 in CISLO0
      found += table.FindKey(k * 7) && table.FieldByName(number).AsInteger() == k * 7;
      break;
    case TTag::Date:
      found += table.FindKey(DateOf(k)) && DateTime::ToDate(table.FieldByName(date).AsDateTime()) == DateOf(k);
      break;
    }
  }
  const double us = timer.nsecsElapsed() / 1e3 / kSeeks;
  if (found != kSeeks) std::printf("only %d of %d keys found\n", found, kSeeks);
  return us;
}

// The same keys sorted in memory, found by binary search; the text keys as
// their bytes, the numbers and the dates (their day numbers) as integers.
double SeekInMemory(int records, TTag tag) {
  std::vector<QByteArray> names;
  std::vector<qint64> numbers;
  for (int i = 0; i < records; ++i) {
    if (tag == TTag::Text) names.push_back(NameOf(i).toUtf8());
    if (tag == TTag::Number) numbers.push_back(qint64(i) * 7);
    if (tag == TTag::Date) numbers.push_back(DateOf(i).toJulianDay());
  }
  std::sort(names.begin(), names.end());
  std::sort(numbers.begin(), numbers.end());
  const std::vector<int> keys = SeekKeys(records);
  QElapsedTimer timer;
  timer.start();
  int found = 0;
  for (int k : keys) {
    if (tag == TTag::Text) {
      const QByteArray key = NameOf(k).toUtf8();
      const auto at = std::lower_bound(names.begin(), names.end(), key);
      found += at != names.end() && *at == key;
    } else {
      const qint64 key = tag == TTag::Number ? qint64(k) * 7 : DateOf(k).toJulianDay();
      const auto at = std::lower_bound(numbers.begin(), numbers.end(), key);
      found += at != numbers.end() && *at == key;
    }
  }
  const double us = timer.nsecsElapsed() / 1e3 / kSeeks;
  if (found != kSeeks) std::puts("binary search missed keys");
  return us;
}

// Sections named on the command line run alone (write, shared, read, open, seek, scan).
QStringList only;

// One line a figure and a column a size: ours (the ratio to the baseline), as
// the README's table shows them, then the peak memory of each side.
void PrintTable(const std::vector<int>& sizes) {
  std::vector<std::pair<std::string, std::string>> figures;
  for (const Row& row : rows)
    if (std::find(figures.begin(), figures.end(), std::pair(row.What, row.Baseline)) == figures.end())
      figures.emplace_back(row.What, row.Baseline);
  auto find = [&](const std::pair<std::string, std::string>& figure, int records) -> const Row* {
    for (const Row& row : rows)
      if (row.What == figure.first && row.Baseline == figure.second && row.Records == records) return &row;
    return nullptr;
  };
  std::printf("\n| figure | baseline |");
  for (int records : sizes)
    std::printf(" %d |", records);
  std::printf(" goal |\n|---|---|");
  for (std::size_t i = 0; i < sizes.size(); ++i)
    std::printf("---|");
  std::printf("---|\n");
  for (const auto& figure : figures) {
    std::printf("| %s | %s |", figure.first.c_str(), figure.second.c_str());
    double goal = 0;
    for (int records : sizes) {
      const Row* row = find(figure, records);
      if (!row) {
        std::printf(" |");
        continue;
      }
      goal = row->Goal;
      std::printf(" %.3g %s (%.2fx; base %.3g %s; peak %ld / %ld MiB) |", row->Ours.ms, row->Unit.c_str(),
                  row->Base.ms > 0 ? row->Ours.ms / row->Base.ms : 0.0, row->Base.ms, row->Unit.c_str(),
                  row->Ours.peakKiB / 1024, row->Base.peakKiB / 1024);
    }
    if (goal > 0 && figure.first.rfind("seek", 0) == 0)
      std::printf(" %.0f us |\n", goal);
    else if (goal > 0)
      std::printf(" %.0fx |\n", goal);
    else
      std::printf(" |\n");
  }
}

bool Wanted(const char* section) { return only.isEmpty() || only.contains(QLatin1String(section)); }

void Run(int records) {
  QTemporaryDir dir;
  const QString plain = dir.filePath(QStringLiteral("plain.dbf"));
  const QString indexed = dir.filePath(QStringLiteral("indexed.dbf"));
  const QString mdx = dir.filePath(QStringLiteral("indexed.mdx"));
  const QString copy = dir.filePath(QStringLiteral("copy"));

  if (Wanted("write")) {
    const Measure write = Median([&] { return InChild([&] { return Write(plain, records, 0); }); });
    const Measure copyPlain = Median([&] { return Cat({plain}, copy); });
    Print("write", records, "cat copy", write, copyPlain, 5);
    const Measure writeIndexed = Median([&] { return InChild([&] { return Write(indexed, records, 1); }); });
    const Measure copyIndexed = Median([&] {
      const Measure a = Cat({indexed}, copy), b = Cat({mdx}, copy + QStringLiteral("2"));
      return Measure{a.ms + b.ms, std::max(a.peakKiB, b.peakKiB)};
    });
    Print("write, one index", records, "cat copy of dbf + mdx", writeIndexed, copyIndexed, 10);
  } else {
    InChild([&] { return Write(plain, records, 0); });
    InChild([&] { return Write(indexed, records, 1); });
  }
  if (Wanted("shared")) {
    const QString shared = dir.filePath(QStringLiteral("shared.dbf"));
    const Measure writeShared = Median([&] { return InChild([&] { return Write(shared, records, 0, true); }); });
    Print("write, shared", records, "cat copy", writeShared, Median([&] { return Cat({shared}, copy); }));
  }
  if (Wanted("read")) {
    const Measure read = Median([&] { return InChild([&] { return Scan(plain, QString()); }); });
    Print("read all fields", records, "cat of the dbf", read, Median([&] { return Cat({plain}); }));
    const Measure plainLoop = Median([&] { return InChild([&] { return PlainReadLoop(plain); }); });
    Print("read all fields", records, "plain read loop", read, plainLoop);
    const Measure typed = Median([&] { return InChild([&] { return ScanTyped(plain); }); });
    Print("read, typed", records, "cat of the dbf", typed, Median([&] { return Cat({plain}); }), 6);
    Print("read, typed", records, "plain read loop", typed, plainLoop);
  }
  if (Wanted("open")) {
    const Measure open = Median([&] { return InChild([&] { return OpenOrder(indexed); }); });
    Print("open index order", records, "cat of the mdx", open, Median([&] { return Cat({mdx}); }), 3);
    // Which records are deleted is learnt from the table: both files read once.
    Print("open index order", records, "cat of the dbf and mdx", open, Median([&] { return Cat({indexed, mdx}); }));
  }
  if (Wanted("seek")) {
    const QString tagged = dir.filePath(QStringLiteral("tagged.dbf"));
    InChild([&] { return Write(tagged, records, 3); });
    for (TTag tag : kTags) {
      const Measure seek = Median([&] { return InChild([&] { return Seek(tagged, records, tag); }); });
      const std::string what = std::string("seek ") + TagName(tag);
      Print(what.c_str(), records, "binary search in memory", seek,
            Median([&] { return InChild([&] { return SeekInMemory(records, tag); }); }), 20, "us");
    }
  }
  if (Wanted("scan")) {
    const Measure ordered = Median([&] { return InChild([&] { return Scan(indexed, QStringLiteral("MENO")); }); });
    Print("index-order scan", records, "record-order scan", ordered,
          Median([&] { return InChild([&] { return Scan(indexed, QString()); }); }), 2);
  }
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> sizes;
  bool table = false;
  for (int i = 1; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (std::strcmp(argv[i], "--table") == 0)
      table = true;
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runCount = std::max(1, std::atoi(argv[++i]));
    else if (size > 0)
      sizes.push_back(size);
    else
      only << QString::fromLocal8Bit(argv[i]);
  }
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  std::printf("%ld cores online, load average: ", sysconf(_SC_NPROCESSORS_ONLN));
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("%.2f %.2f %.2f", load[0], load[1], load[2]);
  std::printf("\nseek goal: within 20 us per key; ratios: ours / baseline\n");
  for (int records : sizes)
    Run(records);
  if (table) {
    std::printf("\nmedians of %d runs; load average at the end: ", runCount);
    if (getloadavg(load, 3) == 3) std::printf("%.2f %.2f %.2f", load[0], load[1], load[2]);
    std::printf("\n");
    PrintTable(sizes);
  }
  return 0;
}
