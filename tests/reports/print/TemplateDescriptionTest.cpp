/*
 * Tests rpBuildFromDescription, which turns a JSON description of bands and text objects into a
 * TrpReport. A fixture starts the report engine before each test and ends it afterwards.
 * Parameterised cases feed it malformed descriptions and expect an ETemplateDescriptionError whose
 * message names the cause. One test builds a full description, writes it with SaveToFile, reads it
 * back with LoadFromFile and checks each placed property. Another converts each shipped .rpf
 * template to XML and runs xmllint on the result.
 */
#include "reports/templates/TemplateDescription.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReport.h"
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The constructor and destructor bracket each test with rpEngineStart and rpEngineEnd, so every
// report built, saved or loaded here exists inside a started engine; derived fixtures inherit the
// same pairing.
class TemplateDescription : public ::testing::Test {
protected:
  TemplateDescription() { rpEngineStart(); }
  ~TemplateDescription() override { rpEngineEnd(); }
};

// One refused description: name becomes the instantiated test's suffix, json is handed to the
// builder as bytes, and message must occur as a substring of the thrown error's text.
struct TFaultCase {
  const char* name;
  const char* json;
  const char* message; // a part of the error's text
};

// Combines the engine fixture with the parameter interface, so each fault case also runs inside a
// started engine.
class DescriptionFaults : public TemplateDescription, public ::testing::WithParamInterface<TFaultCase> {};

// Passes only when building throws ETemplateDescriptionError; a build that returns normally fails
// through ADD_FAILURE, and any other exception escapes the catch and fails the test as an error.
TEST_P(DescriptionFaults, AreRefusedWithTheirCause) {
  TrpReport report;
  try {
    rpBuildFromDescription(QByteArray(GetParam().json), report);
    ADD_FAILURE() << "accepted";
  } catch (const ETemplateDescriptionError& error) {
    // Matching a substring keeps each case independent of the rest of the wording; on a mismatch
    // the whole message is printed.
    EXPECT_TRUE(error.Message().contains(QString::fromUtf8(GetParam().message))) << error.Message().toStdString();
  }
}

// The name generator returns each case's name field, so names must stay unique and usable as gtest
// identifiers. Worked case textBelowItsBand: y 10 plus h 20 reaches 30, past the band height of
// 20.
INSTANTIATE_TEST_SUITE_P(
    Maker, DescriptionFaults,
    ::testing::Values(
        TFaultCase{"notJson", "{\"bands\": [", "JSON at"}, TFaultCase{"noBands", "{\"bands\": []}", "without bands"},
        TFaultCase{"unknownBand", R"({"bands": [{"band": "Footer", "height": 20}]})", "unknown band \"Footer\""},
        TFaultCase{"unknownFlag", R"({"bands": [{"band": "MasterData", "height": 20, "flags": ["Wide"]}]})",
                   "unknown band flag \"Wide\""},
        TFaultCase{"heightMissing", R"({"bands": [{"band": "MasterData"}]})", "\"height\" must be a number"},
        TFaultCase{
            "textBelowItsBand",
            R"({"bands": [{"band": "MasterData", "height": 20, "texts": [{"x": 0, "y": 10, "w": 50, "h": 20, "text": "a"}]}]})",
            "reaches below its band"},
        TFaultCase{
            "textWithoutText",
            R"({"bands": [{"band": "MasterData", "height": 20, "texts": [{"x": 0, "y": 0, "w": 50, "h": 20}]}]})",
            "needs \"text\" or \"address\""},
        TFaultCase{
            "textAndAddress",
            R"({"bands": [{"band": "MasterData", "height": 20, "texts": [{"x": 0, "y": 0, "w": 50, "h": 20, "text": "a", "address": "MASTER"}]}]})",
            "not both"},
        TFaultCase{
            "unknownAlignment",
            R"({"bands": [{"band": "MasterData", "height": 20, "texts": [{"x": 0, "y": 0, "w": 50, "h": 20, "text": "a", "align": "middle"}]}]})",
            "unknown alignment"},
        TFaultCase{
            "unknownFrameSide",
            R"({"bands": [{"band": "MasterData", "height": 20, "texts": [{"x": 0, "y": 0, "w": 50, "h": 20, "text": "a", "frame": "x"}]}]})",
            "unknown frame side"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a description turns into survives the engine's writer and reader:
// stacked bands with their objects, fonts, frames, columns, landscape paper
// and a subreport's page.
TEST_F(TemplateDescription, SurvivesTheTemplateFile) {
  // The raw literal is UTF-8 with non-ASCII text, so the round trip also checks that the comment
  // and memo lines keep their diacritics.
  const QByteArray json = R"({"comment": "Skúška", "orientation": "landscape", "font": {"name": "Arial", "size": 9},
    "bands": [
      {"band": "PageHeader", "height": 30, "texts": [
        {"x": 0, "y": 0, "w": 300, "h": 24, "text": "Nadpis", "size": 14, "bold": true, "align": "center", "frame": "b"}]},
      {"band": "MasterData", "height": 20, "source": "rpDB1", "columns": 3, "columnWidth": 240, "flags": ["NewPage"],
       "script": ["begin", "end"], "texts": [
        {"x": 10, "y": 2, "w": 200, "h": 18, "text": ["[MASTER.\"MENO\"]", "druhý"], "hideZeros": true},
        {"x": 220, "y": 2, "w": 100, "h": 18, "subreport": 1}]}],
    "subpages": [[{"band": "MasterData", "height": 18, "source": "rpDB3"}]]})";
  TrpReport made;
  rpBuildFromDescription(json, made);
  // The report goes through the engine's own writer and reader, so the assertions check what
  // survives the file rather than the in-memory build. The file is removed right after loading.
  const QString file = QDir::temp().filePath(QStringLiteral("vimek-description-test.rpf"));
  made.SaveToFile(file);
  TrpReport report;
  ASSERT_TRUE(report.LoadFromFile(file));
  QFile::remove(file);

  EXPECT_EQ(report.Info.Comment, QStringLiteral("Skúška"));
  EXPECT_TRUE(report.DoublePassReport);
  // Two pages: the main one plus one for the single entry of "subpages"; that page's one band is
  // counted at the end.
  ASSERT_EQ(report.Pages.Count(), 2);
  const TrpPage& page = *report.Pages.GetPage(0);
  EXPECT_EQ(page.Orientation, 1);
  // Five objects in description order: the header band, its title, the master band, the name text,
  // and the subreport object, so the GetObject indices below follow that order.
  ASSERT_EQ(page.Count(), 5);
  auto* header = dynamic_cast<TrpBandView*>(page.GetObject(0));
  auto* title = dynamic_cast<TrpMemoView*>(page.GetObject(1));
  auto* master = dynamic_cast<TrpBandView*>(page.GetObject(2));
  auto* name = dynamic_cast<TrpMemoView*>(page.GetObject(3));
  ASSERT_TRUE(header && title && master && name);
  EXPECT_EQ(header->GetBandType(), 2);
  EXPECT_EQ(master->GetBandType(), 5);
  // The second band starts below the first with a gap; objects keep their place in their band.
  EXPECT_GT(master->Top, header->Top + header->Height);
  // Object coordinates are relative to their band: y 2 in the master band lands at master->Top +
  // 2, and x 10 versus the title's x 0 gives a Left difference of 10.
  EXPECT_EQ(name->Top, master->Top + 2);
  EXPECT_EQ(name->Left, title->Left + 10);
  EXPECT_EQ(master->DisplayFormatText, QStringLiteral("rpDB1"));
  EXPECT_EQ(master->Columns, 3);
  EXPECT_EQ(master->ColumnWidth, 240);
  EXPECT_TRUE(master->Flags & 2); // new page
  EXPECT_EQ(master->Script, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
  EXPECT_EQ(title->Font.Size, 14);
  EXPECT_TRUE(title->Font.Style.Bold);
  EXPECT_EQ(title->Alignment, 2);
  EXPECT_EQ(title->FrameTyp, 2);
  // The name text sets no "size", so it takes the report-level font of 9.
  EXPECT_EQ(name->Font.Size, 9);
  EXPECT_EQ(name->Memo, (QStringList{QStringLiteral("[MASTER.\"MENO\"]"), QStringLiteral("druhý")}));
  EXPECT_TRUE(name->Flags & mfHideZeros);
  EXPECT_EQ(page.GetObject(4)->ObjectKind, 3); // the subreport
  EXPECT_EQ(report.Pages.GetPage(1)->Count(), 1);
}

// Every shipped template written in its XML form is a well-formed document.
TEST_F(TemplateDescription, ShippedTemplatesWrittenAsXmlPassXmllint) {
  // Without xmllint on the PATH the test is skipped rather than failed.
  if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) GTEST_SKIP() << "xmllint is not installed";
  // As the build made them: the program's folder holds those the user saved.
  const QDir reports(QStringLiteral(VIMEK_SHIPPED_TEMPLATES));
  const QStringList templates = reports.entryList({QStringLiteral("*.rpf")}, QDir::Files);
  ASSERT_FALSE(templates.isEmpty()) << reports.path().toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const QString& name : templates) {
    TrpReport report;
    ASSERT_TRUE(report.LoadFromFile(reports.filePath(name))) << name.toStdString();
    // completeBaseName drops only the last suffix, so "a.b.rpf" becomes "a.b.rp3". The XML files
    // land in the temporary directory, which QTemporaryDir removes when it goes out of scope.
    const QString xml = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".rp3"));
    report.SaveAsXmlFile(xml);
    QProcess lint;
    // With --noout, xmllint only parses and reports errors; exit code 0 means the file is
    // well-formed.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml});
    // waitForFinished returns false on its default timeout or if the process never started, and
    // either case fails the test.
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << name.toStdString() << ": " << lint.readAllStandardError().toStdString();
  }
}

} // namespace
