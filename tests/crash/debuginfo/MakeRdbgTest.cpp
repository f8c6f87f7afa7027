#include "DebugInfoTestSupport.h"
#include "crash/debuginfo/RtBinDebug.h"
#include "crash/debuginfo/makerdbg/ElfDebugFacts.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace {

TEST(MakeRdbgTest, SplitsDemangledNamesIntoScopeAndName) {
  struct Case {
    const char* demangled;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"main", "main", ""},
      {"resolvetargets::FreeFunction()", "resolvetargets", "FreeFunction"},
      {"ns::TClass::Method(int, QString const&) const", "ns::TClass", "Method"},
      {"void ns::Make<int>(std::vector<int, std::allocator<int> > const&)", "ns", "Make<int>"},
      {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > ns::Name[abi:cxx11](int)", "ns",
       "Name[abi:cxx11]"},
      {"(anonymous namespace)::Helper(int)", "(anonymous namespace)", "Helper"},
      {"ns::TClass::operator()(int) const", "ns::TClass", "operator()"},
      {"ns::TClass::operator<(ns::TClass const&) const", "ns::TClass", "operator<"},
      {"ns::TClass::operator bool() const", "ns::TClass", "operator bool"},
      {"operator new(unsigned long)", "operator new", ""},
      {"ns::f()::{lambda(int)#1}::operator()(int) const", "ns::f()::{lambda(int)#1}", "operator()"},
      {"ns::TClass::~TClass()", "ns::TClass", "~TClass"},
      {"Run(int) [clone .cold]", "Run", ""},
      {"ns::T::Styles() const::{lambda(int)#2}::operator()(int) const", "ns::T::Styles() const::{lambda(int)#2}",
       "operator()"},
      {"ns::f()::{lambda()#1}::operator()() const::{lambda(int)#3}::_FUN(int)",
       "ns::f()::{lambda()#1}::operator()() const::{lambda(int)#3}", "_FUN"},
  };
  for (const Case& c : cases) {
    const auto [first, second] = SplitQualifiedName(QLatin1String(c.demangled));
    EXPECT_EQ(first, QLatin1String(c.first)) << c.demangled;
    EXPECT_EQ(second, QLatin1String(c.second)) << c.demangled;
  }
}

// The writer's rules: offsets count from the lowest segment's page plus 4096,
// code between units and after routines and line sequences has no names.
TEST(MakeRdbgTest, WritesUnitsRoutinesAndLinesAtModuleOffsets) {
  TElfDebugFacts facts;
  facts.LinkBase = 0x400000;
  const quint64 code = 0x401000; // offset 0
  facts.Units = {{code + 0x100, code + 0x180, QStringLiteral("Second")}, {code, code + 0x80, QStringLiteral("First")}};
  facts.Symbols = {{code, 0x40, QStringLiteral("ns::TFirst::Run(int)")},
                   {code, 0x40, QStringLiteral("RunAlias")},
                   {code + 0x40, 0x20, QStringLiteral("helper")},
                   {code + 0x100, 0x80, QStringLiteral("second()")}};
  facts.Lines = {
      {code, 10, QStringLiteral("First.cpp"), false},         {code + 0x8, 11, QStringLiteral("First.cpp"), false},
      {code + 0x10, 11, QStringLiteral("First.cpp"), false}, // repeats the line: dropped
      {code + 0x20, 40, QStringLiteral("Inline.h"), false},   {code + 0x60, 12, QStringLiteral("First.cpp"), true},
      {code + 0x100, 5, QStringLiteral("Second.cpp"), false}, {code + 0x180, 6, QStringLiteral("Second.cpp"), true}};
  const QByteArray data = BinaryDebugData(facts, QStringLiteral("Program"));
  const TRtBinDebugScanner scanner(ViewOf(data));
  ASSERT_TRUE(scanner.ValidFormat());
  EXPECT_EQ(scanner.ModuleName(), QStringLiteral("Program"));
  ExpectLookups([&scanner](quint32 offset) { return AskScanner(scanner, offset); },
                {
                    {0x04, "First", "ns::TFirst.Run", 4, 10, 4, "First.cpp"},
                    {0x14, "First", "ns::TFirst.Run", 0x14, 11, 0xC, "First.cpp"},
                    {0x24, "First", "ns::TFirst.Run", 0x24, 40, 4, "Inline.h"},
                    {0x44, "First", "helper", 4, 40, 0x24, "Inline.h"},
                    // after the routine and the line sequence: no names
                    {0x64, "First", "", 4, 0, 4, ""},
                    {0x90, "", "", 0, 0, 0, ""}, // between the units
                    {0x104, "Second", "second", 4, 5, 4, "Second.cpp"},
                });
}

// A part split off a routine often starts inside the line row of the part
// before it; the row still names its line and file there, in the next unit.
TEST(MakeRdbgTest, AUnitStartingInsideALineRowKeepsThatRow) {
  TElfDebugFacts facts;
  facts.LinkBase = 0x400000;
  const quint64 code = 0x401000; // offset 0
  facts.Units = {{code, code + 0x50, QStringLiteral("First")}, {code + 0x50, code + 0x80, QStringLiteral("Second")}};
  facts.Symbols = {{code, 0x50, QStringLiteral("first() [clone .cold]")},
                   {code + 0x50, 0x30, QStringLiteral("second() [clone .cold]")}};
  facts.Lines = {{code, 10, QStringLiteral("First.cpp"), false},
                 {code + 0x40, 8, QStringLiteral("Shared.h"), false},
                 {code + 0x60, 20, QStringLiteral("Second.cpp"), false},
                 {code + 0x80, 21, QStringLiteral("Second.cpp"), true}};
  const QByteArray data = BinaryDebugData(facts, QStringLiteral("Program"));
  const TRtBinDebugScanner scanner(ViewOf(data));
  ASSERT_TRUE(scanner.ValidFormat());
  ExpectLookups([&scanner](quint32 offset) { return AskScanner(scanner, offset); },
                {
                    {0x44, "First", "first", 0x44, 8, 4, "Shared.h"},
                    {0x54, "Second", "second", 4, 8, 4, "Shared.h"},
                    {0x64, "Second", "second", 0x14, 20, 4, "Second.cpp"},
                });
}

// "Procedure@file:line <- ..." of the inlined calls at an offset, innermost first.
std::string InlinedText(const TRtBinDebugScanner& scanner, quint32 offset) {
  QStringList calls;
  for (const TRtBinDebugInlinedCall& call : scanner.InlinedCalls(offset))
    calls << QStringLiteral("%1@%2:%3").arg(call.Procedure, call.CallFile).arg(call.CallLine);
  return calls.join(QLatin1String(" <- ")).toStdString();
}

// Calls inlined into calls: an address finds the innermost call whose code
// holds it, with the calls around it; a call inlined at two places keeps
// each place, and code after the calls has none. Of two calls that claim the
// same code, and of two routines (the compiler folded identical routines
// into one and kept both names), the first in the data keeps it, and the
// routine's name is the one the first routine's data gives.
TEST(MakeRdbgTest, WritesTheChainsOfInlinedCalls) {
  TElfDebugFacts facts;
  facts.LinkBase = 0x400000;
  const quint64 code = 0x401000; // offset 0
  auto range = [](quint64 start, quint64 end) { return std::pair<quint64, quint64>{code + start, code + end}; };
  facts.Units = {{code, code + 0x100, QStringLiteral("Outer")}};
  facts.Symbols = {{code, 0x100, QStringLiteral("ns::Folded()"), "_ZN2ns6FoldedEv"},
                   {code, 0x100, QStringLiteral("ns::Outer()"), "_ZN2ns5OuterEv"}};
  facts.Lines = {{code, 10, QStringLiteral("Outer.cpp"), false}, {code + 0x100, 11, QStringLiteral("Outer.cpp"), true}};
  facts.Routines = {{{range(0, 0x100)}, "_ZN2ns5OuterEv"}, {{range(0, 0x100)}, "_ZN2ns6FoldedEv"}};
  const QString outerCpp = QStringLiteral("Outer.cpp"), middleH = QStringLiteral("Middle.h");
  facts.InlineCalls = {
      {{range(0x10, 0x40)}, 0, -1, QStringLiteral("ns"), QStringLiteral("Middle"), outerCpp, 20},
      {{range(0x18, 0x20), range(0x30, 0x38)}, 0, 0, QString(), QStringLiteral("Inner"), middleH, 7},
      {{range(0x1C, 0x24)}, 0, 0, QString(), QStringLiteral("Other"), middleH, 8}, // overlaps Inner
      {{range(0x60, 0x70)}, 0, -1, QStringLiteral("ns"), QStringLiteral("Middle"), outerCpp, 25},
      {{range(0x80, 0x90)}, 0, -1, QStringLiteral("ns"), QStringLiteral("Middle"), outerCpp, 20},
      {{range(0x00, 0x100)}, 1, -1, QString(), QStringLiteral("FoldedCallee"), outerCpp, 3},
  };
  const QByteArray data = BinaryDebugData(facts, QStringLiteral("Program"));
  const TRtBinDebugScanner scanner(ViewOf(data));
  ASSERT_TRUE(scanner.ValidFormat());
  const struct {
    quint32 offset;
    const char* calls;
  } cases[] = {
      {0x08, ""},
      {0x10, "ns.Middle@Outer.cpp:20"},
      {0x1F, "Inner@Middle.h:7 <- ns.Middle@Outer.cpp:20"},
      {0x20, "Other@Middle.h:8 <- ns.Middle@Outer.cpp:20"},
      {0x24, "ns.Middle@Outer.cpp:20"},
      {0x34, "Inner@Middle.h:7 <- ns.Middle@Outer.cpp:20"},
      {0x3F, "ns.Middle@Outer.cpp:20"},
      {0x40, ""},
      {0x64, "ns.Middle@Outer.cpp:25"},
      {0x8F, "ns.Middle@Outer.cpp:20"},
      {0x90, ""},
      {0x200, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InlinedText(scanner, c.offset), c.calls) << "offset 0x" << std::hex << c.offset;
  // The routine, line and file lookups are those of the data without the calls.
  quint32 procedureOffset = 0;
  EXPECT_EQ(scanner.ProcedureName(0x34, procedureOffset), QStringLiteral("ns.Outer"));
  EXPECT_EQ(procedureOffset, 0x34u);
}

// A symbol that does not demangle is named by its routine's DWARF name; a
// plain name drops the compiler's suffix of a part split off.
TEST(MakeRdbgTest, NamesSymbolsThatDoNotDemangleByTheirRoutine) {
  TElfDebugFacts facts;
  facts.LinkBase = 0x400000;
  const quint64 code = 0x401000; // offset 0
  facts.Units = {{code, code + 0x100, QStringLiteral("Unit")}};
  facts.Symbols = {{code, 0x40, QStringLiteral("_ZN2ns1TUlvE_Ebad"), "_ZN2ns1TUlvE_Ebad"},
                   {code + 0x40, 0x20, QStringLiteral("helper.part.0.cold"), "helper.part.0.cold"},
                   {code + 0x60, 0x20, QStringLiteral("_ZN2ns5OtherEbad"), "_ZN2ns5OtherEbad"}};
  facts.Routines = {
      {{{code + 0x80, code + 0x90}, {code, code + 0x40}}, "", QStringLiteral("ns::T"), QStringLiteral("impl")}};
  const QByteArray data = BinaryDebugData(facts, QStringLiteral("Program"));
  const TRtBinDebugScanner scanner(ViewOf(data));
  ASSERT_TRUE(scanner.ValidFormat());
  const struct {
    quint32 offset;
    const char* procedure;
  } cases[] = {
      {0x04, "ns::T.impl"},       // a range of the routine, not its first
      {0x44, "helper"},           // a plain name without ".part.0.cold"
      {0x64, "_ZN2ns5OtherEbad"}, // no routine of the data starts there
  };
  for (const auto& c : cases) {
    quint32 procedureOffset = 0;
    EXPECT_EQ(scanner.ProcedureName(c.offset, procedureOffset), QLatin1String(c.procedure));
  }
}

// Data without inlined calls is the format as it was; a damaged block of
// calls answers no calls and leaves every other lookup alone.
TEST(MakeRdbgTest, DataWithoutOrWithADamagedBlockOfCallsAnswersNone) {
  TElfDebugFacts facts;
  facts.LinkBase = 0x400000;
  const quint64 code = 0x401000;
  facts.Units = {{code, code + 0x100, QStringLiteral("Outer")}};
  facts.Symbols = {{code, 0x100, QStringLiteral("Outer()")}};
  const QByteArray plain = BinaryDebugData(facts, QStringLiteral("Program"));
  EXPECT_FALSE(plain.endsWith("JINL"));
  EXPECT_LT(uchar(plain.back()), 4);
  EXPECT_TRUE(TRtBinDebugScanner(ViewOf(plain)).InlinedCalls(0x10).isEmpty());

  facts.Routines = {{{{code, code + 0x100}}, "_Z5Outerv"}};
  facts.InlineCalls = {
      {{{code + 0x10, code + 0x20}}, 0, -1, QString(), QStringLiteral("Inner"), QStringLiteral("Outer.cpp"), 5}};
  const QByteArray good = BinaryDebugData(facts, QStringLiteral("Program"));
  ASSERT_TRUE(good.endsWith("JINL"));
  ASSERT_EQ(TRtBinDebugScanner(ViewOf(good)).InlinedCalls(0x10).size(), 1);
  const qsizetype trailer = good.size() - 8;
  const quint32 block = quint32(uchar(good[trailer])) | quint32(uchar(good[trailer + 1])) << 8;
  const struct {
    const char* what;
    qsizetype at;
    char value;
  } damages[] = {
      {"the block's offset past the data", trailer + 2, char(0x7F)},
      // The block: 1 file and its name; 1 routine and its two names; 1 entry:
      // the distance to its caller, its routine, file and line; the ranges.
      {"a caller that is not before its callee", block + 6, char(1)},
      {"a routine that is not listed", block + 7, char(3)},
      {"a range of an entry that is not listed", block + 11, char(4)},
  };
  for (const auto& damage : damages) {
    QByteArray damaged = good;
    damaged[RtBinDebug::kChecksumPresentOffset] = 0;
    damaged[damage.at] = damage.value;
    const TRtBinDebugScanner scanner(ViewOf(damaged));
    ASSERT_TRUE(scanner.ValidFormat()) << damage.what;
    EXPECT_TRUE(scanner.InlinedCalls(0x10).isEmpty()) << damage.what;
    quint32 procedureOffset = 0;
    EXPECT_EQ(scanner.ProcedureName(0x10, procedureOffset), QStringLiteral("Outer")) << damage.what;
  }
}

} // namespace
