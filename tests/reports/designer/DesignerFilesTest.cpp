/*
 * Checks the designer's helpers that need no designer window, and the insertion of database fields
 * as texts and bands. The first tests cover the template folder name, the listing of template
 * files, where a template is saved, which save kind a file-dialog filter picks, and where a
 * picture preview is drawn. The InsertFields fixture makes the fixture's report the engine's
 * current report and passes rpInsertFieldObjects a text measure of seven pixels per character.
 * That fixed measure makes every expected position and width below an exact number that can be
 * worked out by hand.
 */
#include "DesignerFixture.h"
#include "reports/designer/rpDesigner.h"
#include "reports/designer/rpDesignerFiles.h"
#include "reports/designer/rpDesignerInsertFields.h"
#include "reports/designer/rpInsertDefaults.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

#define S(text) QStringLiteral(text)

// Creates an empty file. An ASSERT inside this void helper ends only the helper, but gtest still
// records the failure and the test fails.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(DesignerFiles, TheTemplateFolderEndsWithItsSeparator) {
  // Without a designer the folder is the application's own directory, with a "/" added.
  EXPECT_EQ(rpTemplateFolder(nullptr), QCoreApplication::applicationDirPath() + S("/"));
  TrpDesigner designer;
  // The separator is added only when it is missing, so "/srv/sablony" and "/srv/sablony/" give the
  // same folder.
  designer.TemplateDir = S("/srv/sablony");
  EXPECT_EQ(rpTemplateFolder(&designer), S("/srv/sablony/"));
  designer.TemplateDir = S("/srv/sablony/");
  EXPECT_EQ(rpTemplateFolder(&designer), S("/srv/sablony/"));
  // A trailing backslash also counts as a separator, so nothing is added to a Windows-style path.
  designer.TemplateDir = S("C:\\Sablony\\");
  EXPECT_EQ(rpTemplateFolder(&designer), S("C:\\Sablony\\"));
}

// Files must match the template extension in any letter case. Another extension (".rpf") is left
// out, and so is a folder whose name looks like a template.
TEST(DesignerFiles, TemplatesAreListedInAnyCaseButNoFolders) {
  QTemporaryDir dir;
  Touch(dir.filePath(S("zoznam.rpt")));
  Touch(dir.filePath(S("Adresy.RPT")));
  Touch(dir.filePath(S("iny.rpf")));
  ASSERT_TRUE(QDir(dir.path()).mkdir(S("x.rpt")));
  // The folder is passed with its separator, and the result holds full paths: "Adresy.RPT" comes
  // before "zoznam.rpt".
  const QStringList files = rpTemplateFiles(dir.path() + S("/"));
  EXPECT_EQ(files, (QStringList{dir.filePath(S("Adresy.RPT")), dir.filePath(S("zoznam.rpt"))}));
  // The folder named like a template is itself empty, so listing it gives no files.
  EXPECT_TRUE(rpTemplateFiles(dir.filePath(S("x.rpt"))).isEmpty());
}

TEST(DesignerFiles, FileNamesOfTheSavedKinds) {
  // With an empty folder the chosen path is kept as it is, including the dots inside the name.
  EXPECT_EQ(rpTemplateTarget(S("/a/Zoznam 17.12.rpt"), QString()), S("/a/Zoznam 17.12.rpt"));
  // With a folder given, only the file name is kept and moved into that folder; the extension
  // keeps its letter case.
  EXPECT_EQ(rpTemplateTarget(S("/a/zoznam.RPT"), S("/sablony")), S("/sablony/zoznam.RPT"));
  // Filter index 3 picks a template for new reports, and index 0 picks a plain template.
  EXPECT_EQ(rpSaveKindOfFilter(3), TrpSaveKind::NewReportTemplate);
  EXPECT_EQ(rpSaveKindOfFilter(0), TrpSaveKind::Template);
}

TEST(DesignerFiles, APictureThatFitsIsCentredUnscaledALargerOneFillsTheArea) {
  // A 50x50 picture fits in 260x240, so it keeps its size and is centred: (260-50)/2 = 105 and
  // (240-50)/2 = 95.
  EXPECT_EQ(rpPicturePreviewRect(QSize(50, 50), QSize(260, 240)), QRect(105, 95, 50, 50));
  // A picture 300 wide does not fit in 260, so it takes the whole area from 0,0 rather than being
  // centred.
  EXPECT_EQ(rpPicturePreviewRect(QSize(300, 50), QSize(260, 240)), QRect(0, 0, 260, 240));
}

class InsertFields : public DesignerFixture {
protected:
  InsertFields() {
    // Insertion works on the engine's current report, so the fixture's report has to be made
    // current before any test inserts.
    rpRun().CurrentReport = report;
    page = report->Pages.GetPage(0);
    choice.DataSet = S("Master");
    choice.BandDataSource = S("rpClenovia");
    // Each field carries a name, a display width and a header caption. TELEFON's width of 300 is
    // larger than the code uses, and it is taken as 6.
    choice.Fields = {{S("MENO"), 20, S("Meno")}, {S("TELEFON"), 300, S("Telefón")}, {S("OBEC"), 8, S("Obec")}};
  }
  // This runs before DesignerFixture's destructor deletes the report, so the engine is never left
  // pointing at a deleted report.
  ~InsertFields() override { rpRun().CurrentReport = nullptr; }

  // The 8 passed here makes widths and gaps come out as multiples of 8: a header of 49 pixels
  // becomes 48, and one of 70 becomes 64.
  QList<TrpView*> Insert() {
    // Seven pixels a character, bold or not, so the positions are exact.
    return rpInsertFieldObjects(*page, choice, 8, TrpInsertDefaults{},
                                [](const QString& text, bool) { return 7 * int(text.size()); });
  }

  TrpPage* page = nullptr;
  TrpInsertFieldsChoice choice;
};

TEST_F(InsertFields, ThreeFieldsSideBySideWithHeadersAndBands) {
  const QList<TrpView*> added = Insert();
  // Eight objects in all: six texts, plus the page-header band and the master-data band that the
  // insertion creates.
  ASSERT_EQ(added.size(), 8);
  const int left = page->PrintableLeft(), top = page->PrintableTop();
  // Headers: the name and three blanks, cut to the grid; data: "=" times the display width.
  const struct {
    const char* text;
    QRect bounds;
    bool bold;
  } expected[] = {
      {"Meno", {left, top, 48, 20}, true},
      {"[Master.\"MENO\"]", {left, top + 72, 136, 20}, false},
      {"Telefón", {left + 144, top, 64, 20}, true},
      {"[Master.\"TELEFON\"]", {left + 144, top + 72, 40, 20}, false}, // 300 counts as 6
      {"Obec", {left + 192, top, 48, 20}, true},
      {"[Master.\"OBEC\"]", {left + 192, top + 72, 56, 20}, false},
  };
  for (int i = 0; i < 6; ++i) {
    const auto* text = dynamic_cast<const TrpMemoView*>(added.at(i));
    ASSERT_NE(text, nullptr) << i;
    EXPECT_EQ(text->Memo, QStringList{QString::fromUtf8(expected[i].text)}) << i;
    EXPECT_EQ(QRect(text->Left, text->Top, text->Width, text->Height), expected[i].bounds) << expected[i].text;
    EXPECT_EQ(text->Font.Style.Bold, expected[i].bold) << expected[i].text;
    // Every inserted text is left selected, so the user can move the new fields together.
    EXPECT_TRUE(text->IsSelected);
  }
  const auto* header = dynamic_cast<const TrpBandView*>(page->FindObject(S("PageHeader1")));
  const auto* data = dynamic_cast<const TrpBandView*>(page->FindObject(S("MasterData1")));
  ASSERT_NE(header, nullptr);
  ASSERT_NE(data, nullptr);
  // Only Top and Height are compared. The header band sits at the printable top with the text
  // height of 20, and the data band sits 72 lower.
  EXPECT_EQ(QRect(0, header->Top, 0, header->Height), QRect(0, top, 0, 20));
  EXPECT_EQ(QRect(0, data->Top, 0, data->Height), QRect(0, top + 72, 0, 20));
  EXPECT_EQ(header->GetBandType(), btPageHeader);
  EXPECT_EQ(data->GetBandType(), btMasterData);
  // The data band's DisplayFormatText carries the BandDataSource of the choice.
  EXPECT_EQ(data->DisplayFormatText, S("rpClenovia"));
}

TEST_F(InsertFields, AVerticalListWithoutHeadersGetsOneMasterBandAndKeepsAPageHeader) {
  // An existing page header named "Hlavicka" keeps the insertion from adding a PageHeader1, even
  // though headers are off.
  AddBand(page, btPageHeader, S("Hlavicka"), 0, 30);
  choice.Horizontal = false;
  choice.Headers = false;
  const QList<TrpView*> added = Insert();
  ASSERT_EQ(added.size(), 4);
  const int top = page->PrintableTop();
  // Vertically, each field takes its own row, 20 high plus a gap of 8: rows at top, top+28 and
  // top+56. The single master band, the fourth object, spans 56+20 = 76.
  EXPECT_EQ(added.at(1)->Top, top + 28);
  EXPECT_EQ(added.at(2)->Top, top + 56);
  EXPECT_EQ(added.at(3)->Top, top);
  EXPECT_EQ(added.at(3)->Height, 76);
  EXPECT_EQ(page->FindObject(S("PageHeader1")), nullptr);
}

TEST_F(InsertFields, ARowWiderThanThePageIsSqueezed) {
  // Two fields of display width 100 would be 700 pixels each at seven pixels a character, far
  // wider than the printable width. With bands off, only texts are added.
  choice.Fields = {{S("A"), 100, S("A")}, {S("B"), 100, S("B")}};
  choice.Bands = false;
  const QList<TrpView*> added = Insert();
  const int left = page->PrintableLeft();
  const int width = page->PrintableRight() - left;
  const TrpView* last = added.last();
  // The last object's right edge may pass the printable right by at most one pixel, to allow for
  // rounding while squeezing.
  EXPECT_LE(last->Left + last->Width, left + width + 1);
  EXPECT_EQ(added.at(0)->Left, left);
  EXPECT_LE(added.at(0)->Width, added.at(1)->Width); // the header no wider than its data
}

} // namespace
