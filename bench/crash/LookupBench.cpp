// Names 1,000 code addresses of the program (default: Vimek; any ELF program
// as the argument) through its binary debug file, as a crash log does, with
// the chains of inlined calls, against eu-addr2line -a -f -i naming the same
// addresses of the same file in one run. Then the 50 lines of a crash log's
// stack, from cold. Prints times, peak memory (ours: this process; the
// baseline: its own process), the debug file's size and how many addresses
// both name alike: every frame, and the innermost one (its routine, file and
// line: a crash log's first line). Where they differ, the DWARF data read
// directly tells which is right, and eu-addr2line's own lookup of the
// scopes shows why it differs.
//   bench_crash_lookup [--seed N] [program]     (--seed draws other addresses)
#include "bench/support/BenchSides.h"
#include "crash/RtDebug.h"
#include "crash/debuginfo/RtModules.h"
#include "crash/debuginfo/makerdbg/ToolFrames.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kAddresses = 1000;
constexpr int kLogFrames = 50;
constexpr int kRuns = 3;

struct TChild {
  double Seconds = 0;
  long PeakKiB = 0;
  int Status = -1;
};

// Runs the command with its standard output in the file; its time and its own peak memory.
TChild Run(const QStringList& command, const QString& outputFile) {
  std::vector<QByteArray> args;
  for (const QString& arg : command)
    args.push_back(arg.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray output = QFile::encodeName(outputFile);
  posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  TChild child;
  QElapsedTimer timer;
  timer.start();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    rusage usage{};
    wait4(pid, &child.Status, 0, &usage);
    child.PeakKiB = usage.ru_maxrss;
  }
  child.Seconds = timer.nsecsElapsed() / 1e9;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Where the innermost frames differ: at how many ours are the DWARF data's
// frames, and of those how many eu-addr2line names without the routine's
// scopes (its lookup found none, the routine lying inside a namespace
// entry); the others are printed.
void ReportInnermostDifferences(const QString& program, const std::vector<quint64>& addresses,
                                const QList<std::pair<QList<TCodeFrame>, QList<TCodeFrame>>>& frames) {
  const QList<QList<TCodeFrame>> inData = DwarfFrames(program, addresses);
  const QList<TToolScopes> scopes = ToolScopes(program, addresses);
  int asData = 0, unscoped = 0, shown = 0;
  for (qsizetype i = 0; i < frames.size(); ++i) {
    const auto& [own, tool] = frames[i];
    if (SameFramesAsDwarf(own, inData[i])) {
      ++asData;
      unscoped += !scopes[i].Found && scopes[i].RoutineInNamespace;
    } else if (shown++ < 8) {
      std::printf("  innermost differs at 0x%llx:\n    ours          %s\n    eu-addr2line  %s\n    DWARF data    %s\n",
                  addresses[size_t(i)], qPrintable(FramesText(own)), qPrintable(FramesText(tool)),
                  qPrintable(FramesText(inData[i])));
    }
  }
  std::printf("innermost frame differs at %lld: ours are the DWARF data's frames at %d, of them %d where "
              "eu-addr2line found no scope, the routine lying in a namespace entry\n",
              static_cast<long long>(frames.size()), asData, unscoped);
}

} // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  quint64 seed = 0;
  QString given;
  for (int i = 1; i < argc; ++i) {
    if (qstrcmp(argv[i], "--seed") == 0 && i + 1 < argc)
      seed = QByteArray(argv[++i]).toULongLong();
    else
      given = QString::fromLocal8Bit(argv[i]);
  }
  const QString program = QFileInfo(given.isEmpty() ? QStringLiteral(VIMEK_PROGRAM) : given).absoluteFilePath();
  const std::optional<TSampledProgram> sampled = SampleCodeAddresses(program, kAddresses, seed);
  if (!sampled) {
    std::fprintf(stderr, "no ELF program with function symbols: %s\n", qPrintable(program));
    return 1;
  }
  const std::vector<quint64>& addresses = sampled->Addresses;
  QTemporaryDir folder;
  const QStringList baselineCommand = ToolCommand(program, addresses);

  // The baseline first, so that no other child's memory is counted.
  const QString baselineOutput = folder.filePath(QStringLiteral("baseline.txt"));
  TChild baseline;
  for (int run = 0; run < kRuns; ++run) {
    const TChild child = Run(baselineCommand, baselineOutput);
    if (child.Status != 0) {
      std::fprintf(stderr, "eu-addr2line failed (is elfutils installed?)\n");
      return 1;
    }
    if (run == 0 || child.Seconds < baseline.Seconds) baseline = child;
  }

  // The debug file is written when the program is linked; here beside a link
  // to the program in the temporary folder.
  const QString moduleFile = folder.filePath(QFileInfo(program).fileName());
  QFile::link(program, moduleFile);
  const TChild maker =
      Run({QStringLiteral(VIMEK_MAKERDBG), program, ModuleSideFileName(moduleFile, QStringLiteral(".rdbg"))},
          folder.filePath(QStringLiteral("maker.txt")));
  if (maker.Status != 0) {
    std::fprintf(stderr, "vimek-makerdbg failed\n");
    return 1;
  }
  // Loaded at some base, as in a crash report of an ended run.
  const TRtModule module{0x500000000000, moduleFile, 0};
  SetLocationModuleResolver([module](quintptr) { return module; });
  auto loaded = [&](quint64 address) { return quintptr(module.Base + (address - sampled->LinkBase)); };

  std::vector<TRtLocationInfo> ours(addresses.size());
  double oursSeconds = 0;
  for (int run = 0; run < kRuns; ++run) {
    ResetLocationSources(); // from cold: the debug file is opened and its tables read again
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < addresses.size(); ++i)
      LocationOfAddress(loaded(addresses[i]), ours[i]);
    const double seconds = timer.nsecsElapsed() / 1e9;
    oursSeconds = run == 0 ? seconds : qMin(oursSeconds, seconds);
  }

  double logSeconds = 0;
  for (int run = 0; run < kRuns; ++run) {
    ResetLocationSources();
    QElapsedTimer timer;
    timer.start();
    QStringList log;
    for (int i = 0; i < kLogFrames; ++i)
      log << LocationText(loaded(addresses[size_t(i)]), true, true, true);
    const double seconds = timer.nsecsElapsed() / 1e9;
    logSeconds = run == 0 ? seconds : qMin(logSeconds, seconds);
  }
  const long oursPeak = OwnPeakKiB();

  QFile baselineFile(baselineOutput);
  const QList<QList<TCodeFrame>> named =
      ParseToolFrames(baselineFile.open(QIODevice::ReadOnly) ? baselineFile.readAll() : QByteArray());
  int alike = 0, withInlines = 0, frames = 0, innermostAlike = 0, placeAlike = 0;
  std::vector<quint64> otherwise, otherInnermost;
  QList<std::pair<QList<TCodeFrame>, QList<TCodeFrame>>> otherwiseFrames, otherInnermostFrames; // ours, eu-addr2line's
  for (qsizetype i = 0; i < named.size() && size_t(i) < ours.size(); ++i) {
    const QList<TCodeFrame> own = LocationFrames(ours[size_t(i)]);
    frames += int(own.size());
    if (own.size() > 1) ++withInlines;
    placeAlike += SameInnermostPlace(own, named[i]);
    if (SameInnermostFrame(own, named[i])) {
      ++innermostAlike;
    } else {
      otherInnermost.push_back(addresses[size_t(i)]);
      otherInnermostFrames.append({own, named[i]});
    }
    if (SameFrames(own, named[i])) {
      ++alike;
    } else {
      otherwise.push_back(addresses[size_t(i)]);
      otherwiseFrames.append({own, named[i]});
    }
  }
  // Where the two differ, the DWARF data read directly decides.
  const QList<QList<TCodeFrame>> inData = DwarfFrames(program, otherwise);
  int asInData = 0, shown = 0;
  for (qsizetype i = 0; i < otherwiseFrames.size(); ++i) {
    const auto& [own, tool] = otherwiseFrames[i];
    if (SameFramesAsDwarf(own, inData[i]))
      ++asInData;
    else if (shown++ < 8)
      std::printf("  differs at 0x%llx:\n    ours          %s\n    eu-addr2line  %s\n    DWARF data    %s\n",
                  otherwise[size_t(i)], qPrintable(FramesText(own)), qPrintable(FramesText(tool)),
                  qPrintable(FramesText(inData[i])));
  }

  std::printf("program %s: %lld function symbols, %d addresses, best of %d, cold\n", qPrintable(program),
              static_cast<long long>(sampled->Routines), kAddresses, kRuns);
  std::printf("%-40s %10s %12s\n", "", "seconds", "peak KiB");
  std::printf("%-40s %10.3f %12ld\n", "eu-addr2line -a -f -i, one run", baseline.Seconds, baseline.PeakKiB);
  std::printf("%-40s %10.3f %12ld\n", "ours: binary debug file lookups", oursSeconds, oursPeak);
  std::printf("%-40s %10.3f\n", "ratio ours / eu-addr2line", oursSeconds / baseline.Seconds);
  std::printf("%-40s %10.3f\n", "crash log of 50 frames (ours)", logSeconds);
  std::printf("%-40s %10.3f %12ld\n", "(debug file written at link time)", maker.Seconds, maker.PeakKiB);
  std::printf("debug file: %lld bytes\n",
              static_cast<long long>(QFileInfo(ModuleSideFileName(moduleFile, QStringLiteral(".rdbg"))).size()));
  std::printf("addresses named alike in every frame: %d of %lld (ours: %d with inlined calls, %d frames)\n", alike,
              static_cast<long long>(named.size()), withInlines, frames);
  std::printf("where eu-addr2line reads the DWARF data otherwise, named as the data has it: %d\n", asInData);
  std::printf("innermost frame (routine, file and line) alike: %d of %lld; its file and line alike: %d\n",
              innermostAlike, static_cast<long long>(named.size()), placeAlike);
  ReportInnermostDifferences(program, otherInnermost, otherInnermostFrames);
  return 0;
}
