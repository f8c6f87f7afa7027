#include "DebugInfoTestSupport.h"
#include "crash/debuginfo/RtDebugSourceKinds.h"
#include "crash/debuginfo/makerdbg/ElfDebugFacts.h"
#include "crash/debuginfo/makerdbg/ToolFrames.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

namespace {

// The comparison the program test below rests on: which names of ours and
// of the tool (or the DWARF data) mean one routine.
TEST(ProgramFramesTest, RoutineNamesAgreeAcrossTheirSpellings) {
  struct Case {
    const char* ours;
    const char* tool;
    bool same;
  };
  const Case cases[] = {
      {"TIniFile.Read", "TIniFile.Read", true},
      {"TIniFile.Read", "Read", true},
      {"QList<QString const&>.append", "append", true},
      {"Holder.Take<QString const&>", "Take<const QString&>", true},
      // An inheriting constructor: demangled as the base's, named by its class in DWARF.
      {"EIniFileError.Exception", "EIniFileError", true},
      // The constructor of an unnamed class, which GCC's DWARF names alike for every such class.
      {"QVariant::Private::{unnamed type#1}.Private", "<constructor>", true},
      {"QVariant::Private.Private", "<constructor>", false},
      // A conversion operator: DWARF spells its type through the class's typedef.
      {"QStringBuilder<A, B>.operator QByteArray", "operator QStringBuilder<A, B>::ConvertTo", true},
      {"QStringBuilder<A, B>.operator QByteArray", "operator()", false},
      {"QStringBuilder<A, B>.operator QByteArray", "operator new", false},
      // A template operator: its arguments spelt otherwise ("long long" for
      // "long long int", the default allocator left out).
      {"Compare<F>.operator()<std::vector<long long, std::allocator<long long> > >",
       "operator()<std::vector<long long int> >", true},
      {"ns.operator< <long long>", "operator< <long long int>", true},
      {"ns.operator<< <long long>", "operator<< <long long int>", true},
      {"Compare<F>.operator()<int>", "operator[]<int>", false},
      {"ns.operator< <int>", "operator<< <int>", false},
      {"ns.operator< <int>", "operator<=<int>", false},
      {"TIniFile.Read", "Write", false},
      {"TIniFile.Read", "Other.Read", false},
      {"EIniFileError.Exception", "EOtherError", false},
      {"Exception", "EIniFileError", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameRoutine(QString::fromUtf8(c.ours), QString::fromUtf8(c.tool)), c.same) << c.ours << " / " << c.tool;
}

// How the frames of a program's addresses compare with eu-addr2line's.
struct TFramesComparison {
  int Inlined = 0;      // addresses of ours with more than one frame
  int ToolMisreads = 0; // where the tool reads the DWARF data otherwise, and ours are as the data has them
};

// Each address of the program (link-time addresses; its debug file lies
// beside it) is named, with every frame innermost first (routine, file and
// line), as eu-addr2line names it, or else as the DWARF data read directly
// has it; a failure for each that is neither.
TFramesComparison ExpectFramesAsToolOrDwarfData(const QString& program, const std::vector<quint64>& addresses,
                                                quint64 linkBase) {
  TFramesComparison comparison;
  const QStringList command = ToolCommand(program, addresses);
  QProcess tool;
  tool.start(command.first(), command.mid(1));
  if (!tool.waitForFinished(300000) || tool.exitCode() != 0) {
    ADD_FAILURE() << "eu-addr2line (elfutils) did not run: " << tool.readAllStandardError().toStdString();
    return comparison;
  }
  const QList<QList<TCodeFrame>> named = ParseToolFrames(tool.readAllStandardOutput());
  if (named.size() != qsizetype(addresses.size())) {
    ADD_FAILURE() << "eu-addr2line named " << named.size() << " of " << addresses.size() << " addresses";
    return comparison;
  }
  // Loaded at some base, as the program of a crash report of an ended run.
  const TRtModule module{0x500000000000, program, 0};
  TRtDebugInfoList list;
  TRtDebugInfoSource* source = list.SourceForModule(module);
  if (!dynamic_cast<TRtDebugInfoBinary*>(source)) {
    ADD_FAILURE() << "no debug file beside " << program.toStdString();
    return comparison;
  }
  std::vector<quint64> otherwise;
  QList<std::pair<QList<TCodeFrame>, QList<TCodeFrame>>> otherwiseFrames; // ours, eu-addr2line's
  for (qsizetype i = 0; i < named.size(); ++i) {
    const quint64 address = addresses[size_t(i)];
    TRtLocationInfo location;
    source->Locate(quintptr(module.Base + (address - linkBase)), location);
    const QList<TCodeFrame> ours = LocationFrames(location);
    if (ours.size() > 1) ++comparison.Inlined;
    if (SameFrames(ours, named[i])) continue;
    otherwise.push_back(address);
    otherwiseFrames.append({ours, named[i]});
  }
  const QList<QList<TCodeFrame>> inData = DwarfFrames(program, otherwise);
  int differ = 0;
  for (qsizetype i = 0; i < otherwiseFrames.size(); ++i) {
    const auto& [ours, tool] = otherwiseFrames[i];
    if (SameFramesAsDwarf(ours, inData[i])) {
      ++comparison.ToolMisreads;
      continue;
    }
    if (++differ <= 10)
      ADD_FAILURE() << "at 0x" << std::hex << otherwise[size_t(i)]
                    << "\n  ours:         " << FramesText(ours).toStdString()
                    << "\n  eu-addr2line: " << FramesText(tool).toStdString()
                    << "\n  DWARF data:   " << FramesText(inData[i]).toStdString();
  }
  EXPECT_EQ(differ, 0);
  return comparison;
}

// The program's own debug file, written when it was linked, names 1,000
// addresses sampled from its routines as eu-addr2line names them from the
// DWARF data: the same frames, innermost first, each with its routine, file
// and line. Where eu-addr2line reads the data otherwise (it does not look
// into routines declared inside a class, such as a lambda's operator(), and
// so names their code by the symbol with the innermost line and no chain),
// the frames are those of the DWARF data read directly.
TEST(ProgramFramesTest, NameEverySampledAddressAsEuAddr2line) {
  const QString program = QStringLiteral(VIMEK_PROGRAM);
  const std::optional<TSampledProgram> sampled = SampleCodeAddresses(program, 1000);
  ASSERT_TRUE(sampled) << program.toStdString();
  const TFramesComparison comparison = ExpectFramesAsToolOrDwarfData(program, sampled->Addresses, sampled->LinkBase);
  std::printf("%lld addresses, %d with inlined calls; eu-addr2line reads %d otherwise than the DWARF data\n",
              static_cast<long long>(sampled->Addresses.size()), comparison.Inlined, comparison.ToolMisreads);
  // The sample reaches inlined code (about half of the addresses), and the
  // tool is the reference for nearly all of them.
  EXPECT_GT(comparison.Inlined, 200);
  EXPECT_LT(comparison.ToolMisreads * 10, qsizetype(sampled->Addresses.size()));
}

// 1,000 addresses spread over the code of the program's thunks (what
// adjusts `this` before a virtual routine of a second base): clang names a
// thunk by its linkage name alone and may inline the routine into it, so
// its frames are the routine's inlined call in the routine. The sample
// above reaches them seldom, and where a thunk's code lies outside the
// inlined call's ranges eu-addr2line still names the call.
TEST(ProgramFramesTest, NameTheProgramsThunksAsEuAddr2lineOrTheDwarfData) {
  const QString program = QStringLiteral(VIMEK_PROGRAM);
  TElfDebugFacts facts;
  QString error;
  ASSERT_TRUE(ReadElfDebugFacts(program, facts, error)) << error.toStdString();
  std::vector<quint64> addresses;
  for (const TElfDebugFacts::TSymbol& routine : facts.Symbols)
    if (routine.Name.contains(QLatin1String("thunk to ")))
      for (quint64 address = routine.Start; address < routine.Start + routine.Size; ++address)
        addresses.push_back(address);
  ASSERT_FALSE(addresses.empty()) << "no thunk in " << program.toStdString();
  std::vector<quint64> spread;
  const std::size_t step = (addresses.size() + 999) / 1000;
  for (std::size_t i = 0; i < addresses.size(); i += step)
    spread.push_back(addresses[i]);
  ExpectFramesAsToolOrDwarfData(program, spread, facts.LinkBase);
}

// The fixture's rows of line 0 (no source line) and its routines that two
// units claim (tests/fixtures/crash/lines.s), every address of its code
// compared as the program's are: a row of line 0 gives its frame no line,
// the frames around it keep theirs; the code of two units has the first
// unit's lines, whichever unit eu-addr2line reads (it reads the second), and
// where only the second unit has a routine there, that unit's lines go with
// its inlined calls.
TEST(ProgramFramesTest, NameEveryAddressOfTheLinesFixtureAsEuAddr2lineOrTheDwarfData) {
  const QString fixture = FixturePath(QStringLiteral("lines.so"));
  TElfDebugFacts facts;
  QString error;
  ASSERT_TRUE(ReadElfDebugFacts(fixture, facts, error)) << error.toStdString();
  std::map<QString, quint64> start;
  std::vector<quint64> addresses;
  for (const TElfDebugFacts::TSymbol& routine : facts.Symbols) {
    start[routine.Name] = routine.Start;
    for (quint64 address = routine.Start; address < routine.Start + routine.Size; ++address)
      addresses.push_back(address);
  }
  ASSERT_EQ(addresses.size(), 11u);
  ExpectFramesAsToolOrDwarfData(fixture, addresses, facts.LinkBase);

  const TRtModule module{0x500000000000, fixture, 0};
  TRtDebugInfoList list;
  TRtDebugInfoSource* source = list.SourceForModule(module);
  ASSERT_TRUE(source);
  auto framesAt = [&](const char* routine, quint64 offset) {
    TRtLocationInfo location;
    source->Locate(quintptr(module.Base + start[QString::fromUtf8(routine)] + offset - facts.LinkBase), location);
    return FramesText(LocationFrames(location));
  };
  EXPECT_EQ(framesAt("Outer", 1), QStringLiteral("Inner Inner.h:20 <- Outer LinesA.c:11"));
  EXPECT_EQ(framesAt("Outer", 2), QStringLiteral("Inner :0 <- Outer LinesA.c:11"));
  EXPECT_EQ(framesAt("Outer", 4), QStringLiteral("Outer :0"));
  EXPECT_EQ(framesAt("Shared", 0), QStringLiteral("Shared LinesA.c:30"));
  EXPECT_EQ(framesAt("Shared", 2), QStringLiteral("Shared LinesA.c:31"));
  EXPECT_EQ(framesAt("Thunk", 0), QStringLiteral("Inner Inner.h:22 <- Thunk LinesB.c:60"));
  EXPECT_EQ(framesAt("Thunk", 1), QStringLiteral("Thunk LinesB.c:61"));
}

} // namespace
