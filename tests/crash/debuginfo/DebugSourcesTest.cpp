/*
 * Checks which debug-information source is picked for a module and what each one resolves.
 * SourceChainTest copies a PE fixture into a temporary folder so that .map, .tds and .rdbg side
 * files can be laid beside it, and the chain is asked again after each one is added; the concrete
 * source is checked by dynamic_cast. The chain's order, as these tests show it, is: a binary side
 * file for this module, then TD32, then a map, then exports, with a debug section beating a map.
 * The OwnProgramTest cases resolve addresses in this running test program and in a loaded Qt
 * library instead of fixtures.
 */
#include "DebugInfoTestSupport.h"
#include "FixtureDebugData.h"
#include "ResolveTargets.h"
#include "WeakTargets.h"
#include "crash/debuginfo/RtDebugSourceKinds.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <typeinfo>

namespace {

// A PE fixture copied into a folder of its own, where side files can be laid beside it.
class SourceChainTest : public ::testing::Test {
protected:
  // The fixture is loaded from its copy, not from the fixtures folder, so the chain looks for side
  // files in this test's own folder. EXPECT_TRUE is used because an ASSERT macro cannot return
  // from a function that returns a value.
  TRtLoadedImage Copy(const QString& name) {
    const QString path = folder_.filePath(name);
    EXPECT_TRUE(WriteFileBytes(path, ReadFileBytes(FixturePath(name))));
    return TRtLoadedImage::FromFile(path);
  }
  // Opening for writing replaces an earlier file of the same name, which is how program.rdbg is
  // swapped further down.
  void Beside(const QString& name, const QByteArray& bytes) {
    ASSERT_TRUE(WriteFileBytes(folder_.filePath(name), bytes));
  }

  // Each test gets a fresh folder, so side files laid by one test never reach another, and the
  // folder goes when the test object does.
  QTemporaryDir folder_;
};

// A single segment line naming the module Program; it is enough for the chain to take it as a map.
const char kProgramMap[] = "Detailed map of segments\r\n"
                           " 0001:00000000 00000100 C=CODE     S=.text    G=(none)   M=Program  ACBP=A9\r\n";

TEST_F(SourceChainTest, TriesTheKindsInOrder) {
  TRtLoadedImage library = Copy(QStringLiteral("fixture.dll"));
  // This map lies beside a DLL that carries its own debug section, so the test can show that the
  // map is passed over.
  Beside(QStringLiteral("fixture.map"), kProgramMap);
  // The section beats the map beside the module.
  std::unique_ptr<TRtDebugInfoSource> source = TRtDebugInfoList::CreateSource(library.Module());
  ASSERT_TRUE(source);
  auto* binary = dynamic_cast<TRtDebugInfoBinary*>(source.get());
  ASSERT_TRUE(binary);
  // The binary source here comes from the image's section, not from a side file.
  EXPECT_FALSE(binary->IsSideFile());
  TRtLocationInfo info;
  ASSERT_TRUE(source->Locate(library.Module().Base + 4096 + 0x124, info));
  EXPECT_EQ(info.Unit, QStringLiteral("UnitTwo"));
  EXPECT_EQ(info.Procedure, QStringLiteral("TBeta.@Create"));

  // program.exe carries no debug data of its own, so each side file added below changes what the
  // chain returns.
  TRtLoadedImage program = Copy(QStringLiteral("program.exe"));
  // Exports only.
  source = TRtDebugInfoList::CreateSource(program.Module());
  EXPECT_TRUE(dynamic_cast<TRtDebugInfoExports*>(source.get()));
  // A map beside it.
  Beside(QStringLiteral("program.map"), kProgramMap);
  source = TRtDebugInfoList::CreateSource(program.Module());
  EXPECT_TRUE(dynamic_cast<TRtDebugInfoMap*>(source.get()));
  // A TD32 side file comes before the map.
  Beside(QStringLiteral("program.tds"), FixtureTD32Data());
  source = TRtDebugInfoList::CreateSource(program.Module());
  EXPECT_TRUE(dynamic_cast<TRtDebugInfoTD32*>(source.get()));
  // A binary side file written for another module is refused...
  Beside(QStringLiteral("program.rdbg"), FixtureBinaryDebugData());
  source = TRtDebugInfoList::CreateSource(program.Module());
  EXPECT_TRUE(dynamic_cast<TRtDebugInfoTD32*>(source.get()));
  // ...and one written for this module comes first.
  TRtBinDebugWriter writer;
  // The module name PROGRAM is accepted for program.exe; one unit at offset 0 is enough for the
  // chain to take the file.
  writer.SetModuleName(QStringLiteral("PROGRAM"));
  writer.AddUnit(0, QStringLiteral("ProgramUnit"));
  Beside(QStringLiteral("program.rdbg"), writer.Data());
  source = TRtDebugInfoList::CreateSource(program.Module());
  binary = dynamic_cast<TRtDebugInfoBinary*>(source.get());
  ASSERT_TRUE(binary);
  // Unlike the DLL above, this binary source was read from a side file.
  EXPECT_TRUE(binary->IsSideFile());
}

TEST_F(SourceChainTest, KeepsOneSourcePerModuleAndRetriesModulesWithout) {
  TRtLoadedImage library = Copy(QStringLiteral("fixture.dll"));
  TRtDebugInfoList list;
  TRtDebugInfoSource* first = list.SourceForModule(library.Module());
  ASSERT_TRUE(first);
  // A second request for the same module gives back the same object rather than building a new
  // source.
  EXPECT_EQ(list.SourceForModule(library.Module()), first);

  // A module with neither data nor exports has no source until it gets one.
  QByteArray bare = ReadFileBytes(FixturePath(QStringLiteral("program.exe")));
  // The DOS header holds the offset of the NT headers.
  const quint32 nt = *ViewOf(bare).U32(RtPe::kDosNtOffset);
  // Zeroing the first data-directory entry leaves the image with no export directory, and so with
  // no source at all.
  PokeU32(reinterpret_cast<uchar*>(bare.data()) + nt + RtPe::kOptDirectories, 0); // no export directory
  // The stripped bytes are given a path inside the test folder so that a map can be laid beside
  // it.
  TRtLoadedImage stripped(bare, folder_.filePath(QStringLiteral("stripped.exe")));
  EXPECT_EQ(list.SourceForModule(stripped.Module()), nullptr);
  Beside(QStringLiteral("stripped.map"), kProgramMap);
  // The earlier nullptr was not kept: asking again after the map appears finds it.
  EXPECT_TRUE(dynamic_cast<TRtDebugInfoMap*>(list.SourceForModule(stripped.Module())));
  // A null module gets no source.
  EXPECT_EQ(list.SourceForModule(TRtModule()), nullptr);
}

TEST(ExportSourceTest, NamesPackageExportsByUnitAndRoutine) {
  TRtLoadedImage library = TRtLoadedImage::FromFile(FixturePath(QStringLiteral("fixture.dll")));
  TRtPePackageImage image;
  image.AttachLoadedModule(library.Module());
  // Looks an export's RVA up by its exact name with a linear scan; an unknown name gives 0.
  auto rvaOf = [&image](const char* name) {
    for (int i = 0; i < image.ExportList().Count(); ++i)
      if (image.ExportList().Items(i).Name == name) return image.ExportList().Items(i).Address;
    return 0u;
  };
  TRtDebugInfoExports source(library.Module());
  ASSERT_TRUE(source.Initialize());
  const quintptr base = library.Module().Base;
  TRtLocationInfo info;
  // The export name holds the unit and the routine: Abcd and TFoo.Bar. Two bytes past the export,
  // the procedure offset is 2.
  ASSERT_TRUE(source.Locate(base + rvaOf("@Abcd@TFoo@Bar$qqrv") + 2, info));
  EXPECT_EQ(info.Unit, QStringLiteral("Abcd"));
  EXPECT_EQ(info.Procedure, QStringLiteral("TFoo.Bar"));
  EXPECT_EQ(info.ProcedureOffset, 2u);
  // The answer records which source produced it.
  EXPECT_EQ(info.Source, &source);

  info = {};
  // A type-information export gives the unit and leaves the procedure empty.
  ASSERT_TRUE(source.Locate(base + rvaOf("@$xp$9Abcd@TFoo"), info));
  EXPECT_EQ(info.Unit, QStringLiteral("Abcd"));
  EXPECT_EQ(info.Procedure, QString()); // type information names the unit only

  info = {};
  // A plain C name has no unit in it and is taken whole as the procedure.
  ASSERT_TRUE(source.Locate(base + rvaOf("FixtureAdd") + 3, info));
  EXPECT_EQ(info.Unit, QString());
  EXPECT_EQ(info.Procedure, QStringLiteral("FixtureAdd"));
  EXPECT_EQ(info.ProcedureOffset, 3u);
  EXPECT_FALSE(source.Locate(base + 0x10, info)); // below every export

  // In an image that is no package, names are taken as they stand.
  TRtLoadedImage program = TRtLoadedImage::FromFile(FixturePath(QStringLiteral("program.exe")));
  TRtDebugInfoExports programSource(program.Module());
  ASSERT_TRUE(programSource.Initialize());
  TRtPePackageImage programImage;
  programImage.AttachLoadedModule(program.Module());
  // program.exe has exactly one export, so item 0 is ProgramRaise.
  ASSERT_EQ(programImage.ExportList().Count(), 1);
  info = {};
  ASSERT_TRUE(programSource.Locate(program.Module().Base + programImage.ExportList().Items(0).Address + 1, info));
  EXPECT_EQ(info.Procedure, QStringLiteral("ProgramRaise"));
}

// This test program carries its own binary debug file, written when it was linked.
TEST(OwnProgramTest, ResolvesItsOwnRoutinesToFileNameAndLine) {
  struct Case {
    TCallSite site;
    const char* procedure;
  };
  const Case cases[] = {
      {resolvetargets::FreeFunction(), "resolvetargets.FreeFunction"},
      {resolvetargets::TTarget::Method(), "resolvetargets::TTarget.Method"},
      {resolvetargets::TTarget()(), "resolvetargets::TTarget.operator()"},
  };
  // One list serves every case, so the module's source is built once and reused.
  TRtDebugInfoList list;
  for (const Case& c : cases) {
    const TRtModule module = ProcessModuleOfAddress(quintptr(c.site.Address));
    ASSERT_FALSE(module.IsNull()) << c.procedure;
    TRtDebugInfoSource* source = list.SourceForModule(module);
    // Fails when the test program was linked without its binary debug file beside it.
    ASSERT_TRUE(dynamic_cast<TRtDebugInfoBinary*>(source)) << c.procedure << ": no binary debug file beside the test";
    TRtLocationInfo info;
    ASSERT_TRUE(source->Locate(quintptr(c.site.Address), info)) << c.procedure;
    EXPECT_EQ(info.Unit, QStringLiteral("ResolveTargets")) << c.procedure;
    EXPECT_EQ(info.Procedure, QLatin1String(c.procedure));
    EXPECT_EQ(info.Line, c.site.Line) << c.procedure;
    EXPECT_EQ(info.SourceFile, QStringLiteral("ResolveTargets.cpp")) << c.procedure;
    // The call-site address lies inside the routine, past its first byte.
    EXPECT_GT(info.ProcedureOffset, 0u) << c.procedure;
  }
}

// Inline and template routines are kept once for the whole program, in code
// of their own that carries only the header's lines; their frames are named
// like any other (and like eu-addr2line names them).
TEST(OwnProgramTest, ResolvesInlineAndTemplateRoutinesOfHeaders) {
  struct Case {
    TCallSite site;
    const char* procedure;
  };
  const Case cases[] = {
      {resolvetargets::InlineFunction(), "resolvetargets.InlineFunction"},
      {resolvetargets::TTemplateTarget<long>::Grow(7), "resolvetargets::TTemplateTarget<long>.Grow"},
  };
  TRtDebugInfoList list;
  for (const Case& c : cases) {
    TRtDebugInfoSource* source = list.SourceForModule(ProcessModuleOfAddress(quintptr(c.site.Address)));
    ASSERT_TRUE(dynamic_cast<TRtDebugInfoBinary*>(source)) << c.procedure;
    TRtLocationInfo info;
    ASSERT_TRUE(source->Locate(quintptr(c.site.Address), info)) << c.procedure;
    // Only non-empty is required: the test does not fix which unit name the shared code carries.
    EXPECT_FALSE(info.Unit.isEmpty()) << c.procedure;
    EXPECT_EQ(info.Procedure, QLatin1String(c.procedure));
    EXPECT_EQ(info.Line, c.site.Line) << c.procedure;
    // The line and file come from the header, not from the file that used the routine.
    EXPECT_EQ(info.SourceFile, QStringLiteral("WeakTargets.h")) << c.procedure;
  }
}

// A routine inlined into one inlined into its caller: the frames name each
// routine with the line in it, innermost first, and the caller keeps the
// line of its own call.
TEST(OwnProgramTest, ResolvesRoutinesInlinedIntoTheirCallers) {
  const TInlinedSites sites = resolvetargets::CallsInlinedRoutines();
  TRtDebugInfoList list;
  TRtDebugInfoSource* source = list.SourceForModule(ProcessModuleOfAddress(quintptr(sites.Callee.Address)));
  ASSERT_TRUE(dynamic_cast<TRtDebugInfoBinary*>(source));
  TRtLocationInfo info;
  ASSERT_TRUE(source->Locate(quintptr(sites.Callee.Address), info));
  EXPECT_EQ(info.Unit, QStringLiteral("ResolveTargets"));
  EXPECT_EQ(info.Procedure, QStringLiteral("resolvetargets.CallsInlinedRoutines"));
  // The outer frame keeps the line of its own call, not the line of the innermost code.
  EXPECT_EQ(info.Line, sites.OuterLine);
  EXPECT_EQ(info.SourceFile, QStringLiteral("ResolveTargets.cpp"));
  // Inlined frames run innermost first: the callee, then the routine in the middle.
  ASSERT_EQ(info.Inlined.size(), 2);
  EXPECT_EQ(info.Inlined[0].Procedure, QStringLiteral("resolvetargets.InlinedCallee"));
  EXPECT_EQ(info.Inlined[0].Line, sites.Callee.Line);
  EXPECT_EQ(info.Inlined[0].SourceFile, QStringLiteral("InlineTargets.h"));
  EXPECT_EQ(info.Inlined[1].Procedure, QStringLiteral("resolvetargets.InlinedMiddle"));
  EXPECT_EQ(info.Inlined[1].Line, sites.MiddleLine);
  EXPECT_EQ(info.Inlined[1].SourceFile, QStringLiteral("InlineTargets.h"));
}

TEST(OwnProgramTest, ResolvesALibraryAddressThroughItsDynamicSymbols) {
  // RTLD_DEFAULT searches every loaded object, so this finds qVersion in the Qt library this test
  // links.
  void* version = dlsym(RTLD_DEFAULT, "qVersion");
  ASSERT_TRUE(version);
  // Two bytes in, so the lookup must give a procedure offset of 2, not an exact start.
  const quintptr address = quintptr(version) + 2;
  const TRtModule module = ProcessModuleOfAddress(address);
  ASSERT_TRUE(module.FileName.contains(QStringLiteral("libQt6Core"))) << module.FileName.toStdString();
  TRtDebugInfoList list;
  TRtDebugInfoSource* source = list.SourceForModule(module);
  // A shared library without a side file is read through its dynamic symbols.
  ASSERT_TRUE(dynamic_cast<TRtDebugInfoExports*>(source));
  TRtLocationInfo info;
  ASSERT_TRUE(source->Locate(address, info));
  EXPECT_EQ(info.Procedure, QStringLiteral("qVersion"));
  EXPECT_EQ(info.ProcedureOffset, 2u);
  // Dynamic symbols carry no line numbers, so the line is 0.
  EXPECT_EQ(info.Line, 0);

  // The same library loaded elsewhere by another process (an ended run whose
  // report shows here): its addresses resolve through this process's copy.
  const TRtModule elsewhere{0x7f0000000000, module.FileName, 0};
  TRtDebugInfoList other;
  TRtDebugInfoSource* translated = other.SourceForModule(elsewhere);
  ASSERT_TRUE(dynamic_cast<TRtDebugInfoExports*>(translated));
  info = {};
  // The address keeps its offset from the module base, so it lands on qVersion again.
  ASSERT_TRUE(translated->Locate(elsewhere.Base + (address - module.Base), info));
  EXPECT_EQ(info.Procedure, QStringLiteral("qVersion"));
  EXPECT_EQ(info.ProcedureOffset, 2u);
  // A library file that does not exist gets no source.
  EXPECT_FALSE(other.SourceForModule(TRtModule{0x7e0000000000, QStringLiteral("/nowhere/libgone.so"), 0}));
}

TEST(ProcessModulesTest, ListsTheProgramFirstWithItsOwnFile) {
  const QList<TRtElfModule> modules = LoadedElfModules();
  ASSERT_FALSE(modules.isEmpty());
  // The program comes first in the module list.
  EXPECT_TRUE(modules.first().IsProgram);
  EXPECT_TRUE(modules.first().FileName.endsWith(QStringLiteral("/test_crash_debuginfo")));
  EXPECT_TRUE(modules.first().Holds(quintptr(&resolvetargets::FreeFunction)));
  EXPECT_EQ(ProcessModuleOfAddress(quintptr(&resolvetargets::FreeFunction)).Base, modules.first().Base);
  // An address as low as 0x10 lies in no module.
  EXPECT_TRUE(ProcessModuleOfAddress(0x10).IsNull());
  // The dot in the folder name is not taken for an extension, so the suffix is simply appended.
  EXPECT_EQ(ModuleSideFileName(QStringLiteral("/a.b/Vimek"), QStringLiteral(".rdbg")),
            QStringLiteral("/a.b/Vimek.rdbg"));
  // Only the last suffix, .6, is replaced, giving lib.so.map.
  EXPECT_EQ(ModuleSideFileName(QStringLiteral("/x/lib.so.6"), QStringLiteral(".map")), QStringLiteral("/x/lib.so.map"));
}

} // namespace
