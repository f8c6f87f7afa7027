#include "DesignerFixture.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpPage.h"
#include "tests/support/TestOutput.h"
#include <QtGui/QImage>

namespace {

// Two bands one under the other; objects may lie where the lower band's name goes.
class BandName : public DesignerFixture {
protected:
  BandName() {
    report->Pages.Add();
    page = report->Pages.GetPage(0);
    AddBand(page, btReportTitle, QStringLiteral("Band1"), 40, 60);
    lower = static_cast<TrpBandView*>(AddBand(page, btMasterData, QStringLiteral("Band2"), 100, 40));
  }

  // The designer's picture of the page, with the band names as tabs or inside the bands.
  QImage Picture(bool tabs) {
    TrpDesignerForm form(*report, true);
    form.show();
    rpGlobals().ShowBandTitles = tabs;
    return form.Workspace()->grab().toImage();
  }

  TrpPage* page = nullptr;
  TrpBandView* lower = nullptr;
};

// The name reads the same whether or not objects of its band, or of the band
// above, lie under it.
TEST_F(BandName, ObjectsDoNotCoverABandsName) {
  for (const bool tabs : {true, false}) {
    const QRect name = tabs ? QRect(0, 100 - 18, lower->LabelWidth(), 18) : QRect(3, 102, 28, 10);
    const QImage bare = Picture(tabs).copy(name);
    AddText(page, QStringLiteral("Nad"), {0, 80, 200, 20}, QStringLiteral("XXXXXXXXXXXXXXXX"));
    AddText(page, QStringLiteral("Pod"), {0, 100, 200, 20}, QStringLiteral("YYYYYYYYYYYYYYYY"));
    const QImage covered = Picture(tabs);
    covered.save(TestOutputPath(tabs ? QStringLiteral("band-name-tabs.png") : QStringLiteral("band-name-inside.png")));
    EXPECT_EQ(covered.copy(name), bare) << (tabs ? "as a tab" : "inside the band");
    page->Delete(page->Count() - 1);
    page->Delete(page->Count() - 1);
  }
}

} // namespace
