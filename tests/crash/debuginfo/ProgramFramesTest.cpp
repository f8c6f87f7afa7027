#include "crash/debuginfo/RtDebugSourceKinds.h"
#include "crash/debuginfo/makerdbg/ToolFrames.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QProcess>
#include <cstdio>
#include <gtest/gtest.h>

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
      {"TIniFile.Read", "Write", false},
      {"TIniFile.Read", "Other.Read", false},
      {"EIniFileError.Exception", "EOtherError", false},
      {"Exception", "EIniFileError", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameRoutine(QString::fromUtf8(c.ours), QString::fromUtf8(c.tool)), c.same) << c.ours << " / " << c.tool;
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
  const QStringList command = ToolCommand(program, sampled->Addresses);
  QProcess tool;
  tool.start(command.first(), command.mid(1));
  ASSERT_TRUE(tool.waitForFinished(300000)) << "eu-addr2line (elfutils) did not run";
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const QList<QList<TCodeFrame>> named = ParseToolFrames(tool.readAllStandardOutput());
  ASSERT_EQ(named.size(), qsizetype(sampled->Addresses.size()));

  // Loaded at some base, as the program of a crash report of an ended run.
  const TRtModule module{0x500000000000, program, 0};
  TRtDebugInfoList list;
  TRtDebugInfoSource* source = list.SourceForModule(module);
  ASSERT_TRUE(dynamic_cast<TRtDebugInfoBinary*>(source)) << "no debug file beside " << program.toStdString();
  int inlined = 0;
  std::vector<quint64> otherwise;
  QList<std::pair<QList<TCodeFrame>, QList<TCodeFrame>>> otherwiseFrames; // ours, eu-addr2line's
  for (qsizetype i = 0; i < named.size(); ++i) {
    const quint64 address = sampled->Addresses[size_t(i)];
    TRtLocationInfo location;
    source->Locate(quintptr(module.Base + (address - sampled->LinkBase)), location);
    const QList<TCodeFrame> ours = LocationFrames(location);
    if (ours.size() > 1) ++inlined;
    if (SameFrames(ours, named[i])) continue;
    otherwise.push_back(address);
    otherwiseFrames.append({ours, named[i]});
  }
  const QList<QList<TCodeFrame>> inData = DwarfFrames(program, otherwise);
  int differ = 0, toolMisreads = 0;
  for (qsizetype i = 0; i < otherwiseFrames.size(); ++i) {
    const auto& [ours, tool] = otherwiseFrames[i];
    if (!tool.isEmpty() && SameFramesAsDwarf(ours, inData[i], tool.first().Line)) {
      ++toolMisreads;
      continue;
    }
    if (++differ <= 10)
      ADD_FAILURE() << "at 0x" << std::hex << otherwise[size_t(i)]
                    << "\n  ours:         " << FramesText(ours).toStdString()
                    << "\n  eu-addr2line: " << FramesText(tool).toStdString()
                    << "\n  DWARF data:   " << FramesText(inData[i]).toStdString();
  }
  EXPECT_EQ(differ, 0);
  std::printf("%lld addresses, %d with inlined calls; eu-addr2line reads %d otherwise than the DWARF data\n",
              static_cast<long long>(named.size()), inlined, toolMisreads);
  // The sample reaches inlined code (about half of the addresses), and the
  // tool is the reference for nearly all of them.
  EXPECT_GT(inlined, 200);
  EXPECT_LT(toolMisreads * 10, named.size());
}

} // namespace
