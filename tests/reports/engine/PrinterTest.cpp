/*
 * These tests cover the engine's shared printer, reached through rpPrinter(), in two setups. With
 * no system printer it offers only the virtual printer and a fixed paper list. With a
 * FakeSystemPrinter it lists the driver's printers ahead of the virtual one and reads the driver's
 * paper, bins and device geometry. Parameterised suites check the geometry FillPrnInfo reports for
 * chosen papers and which paper descriptions IsEqual accepts.
 */
#include "ReportFixture.h"

namespace {

TEST_F(ReportFixture, WithoutPrintersOnlyTheVirtualPrinter) {
  TrpPrinter& printer = rpPrinter();
  // A null system printer leaves only the virtual printer, so it sits at index 0 and is the one
  // selected.
  printer.SetPrinter(nullptr);
  EXPECT_EQ(printer.Printers, QStringList{QStringLiteral("Virtuálna tlačiareň")});
  EXPECT_EQ(printer.VirtualPrinterIndex, 0);
  EXPECT_TRUE(printer.IsVirtual());
  // The virtual printer's fixed list has 67 papers and ends in the custom code 256.
  ASSERT_EQ(printer.PaperCodes.size(), 67);
  EXPECT_EQ(printer.PaperCodes.last(), 256);
  EXPECT_EQ(printer.PaperNames.last(), QStringLiteral("Vlastné"));
  // Codes start at 1, so code n would sit at index n-1. With 48 and 49 left out, every later code
  // moves back two more: 55 - 1 - 2 = 52.
  EXPECT_EQ(printer.PaperNames.value(55 - 3), QStringLiteral("A4 Transverse 210 x 297 mm"))
      << "codes 48 and 49 are absent";
  EXPECT_EQ(printer.BinNames, QStringList{QStringLiteral("Východzie")});
  // A code not in the list maps to the last index, which is the custom paper. A listed code such
  // as 9 maps to its own position, 8.
  EXPECT_EQ(printer.PaperSizeToIndex(48), 66);
  EXPECT_EQ(printer.PaperSizeToIndex(9), 8);
  // An unknown bin maps to index 0, the default bin, which is the only bin here.
  EXPECT_EQ(printer.BinToIndex(5), 0);
}

// One paper request for SetPrinterInfo, paired with the TrpPrnInfo that FillPrnInfo should give
// for it on the virtual printer.
struct GeometryCase {
  int paper, width, height, orientation;
  TrpPrnInfo expected;
};

class VirtualGeometry : public ReportFixture, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(VirtualGeometry, InReportUnits) {
  const GeometryCase& c = GetParam();
  TrpPrinter& printer = rpPrinter();
  printer.SetPrinterInfo(c.paper, c.width, c.height, c.orientation, -1, true);
  TrpPrnInfo info;
  printer.FillPrnInfo(info);
  EXPECT_EQ(info, c.expected);
}

// The expected virtual-printer info has no device pixels and the paper as w by h report units. It
// has an 18-unit offset on each side, so the printable area is 36 units narrower and shorter.
TrpPrnInfo Units(int w, int h) { return {0, 0, w, h, 0, 0, 18, 18, 0, 0, w - 36, h - 36}; }

// Sizes are in tenths of a millimetre, and A4 (2100 wide) is 758 units, so the custom 1000 by 500
// gives about 361 by 180. Orientation 1 swaps the sides of listed papers, but the custom rows keep
// 361 by 180 in both orientations.
INSTANTIATE_TEST_SUITE_P(
    Printer, VirtualGeometry,
    ::testing::Values(GeometryCase{9, 0, 0, 0, Units(758, 1071)}, GeometryCase{9, 0, 0, 1, Units(1071, 758)},
                      GeometryCase{1, 0, 0, 0, Units(779, 1008)}, GeometryCase{8, 0, 0, 0, Units(1071, 1515)},
                      GeometryCase{11, 0, 0, 1, Units(758, 534)}, GeometryCase{256, 1000, 500, 0, Units(361, 180)},
                      GeometryCase{256, 1000, 500, 1, Units(361, 180)}));

struct EqualCase {
  int paper, width, height, orientation, bin;
  bool equal;
};

class PrinterIsEqual : public ReportFixture, public ::testing::WithParamInterface<EqualCase> {};

TEST_P(PrinterIsEqual, ComparesThePaper) {
  TrpPrinter& printer = rpPrinter();
  const bool custom = GetParam().paper == 256;
  // Custom rows are compared against a custom 2101 by 2969 paper and the other rows against paper
  // 9. Both use bin 4.
  printer.SetPrinterInfo(custom ? 256 : 9, 2101, 2969, 0, 4, true);
  const EqualCase& c = GetParam();
  EXPECT_EQ(printer.IsEqual(c.paper, c.width, c.height, c.orientation, c.bin), c.equal);
}

// A size one tenth off each way still matches (2100 by 2970 against 2101 by 2969), but 2099 is two
// off and fails. A change of orientation or paper fails, and so does bin 5, while bins -1 and 4
// match.
INSTANTIATE_TEST_SUITE_P(Printer, PrinterIsEqual,
                         ::testing::Values(EqualCase{256, 2100, 2970, 0, 0, true},
                                           EqualCase{256, 2099, 2970, 0, 0, false},
                                           EqualCase{256, 2100, 2970, 1, 0, false}, EqualCase{9, 0, 0, 0, 4, true},
                                           EqualCase{9, 0, 0, 0, -1, true}, EqualCase{9, 0, 0, 0, 5, false},
                                           EqualCase{9, 0, 0, 1, 4, false}, EqualCase{8, 0, 0, 0, 4, false}));

// This fixture fakes a driver with two printers, the second selected, on A4 paper with bin 7 and a
// 600 dpi page geometry.
class RealPrinter : public ReportFixture {
protected:
  RealPrinter() {
    system->names = {QStringLiteral("Laser"), QStringLiteral("Atrament")};
    system->index = 1;
    system->settings = {9,
                        {9, 11},
                        {QStringLiteral("A4"), QStringLiteral("A5")},
                        7,
                        {7, 15},
                        {QStringLiteral("Zásobník 1"), QStringLiteral("Ručný")},
                        false,
                        600,
                        600,
                        {4960, 7016},
                        {50, 50},
                        {4860, 6916}};
  }
  std::shared_ptr<FakeSystemPrinter> system = std::make_shared<FakeSystemPrinter>();
};

TEST_F(RealPrinter, ReadsTheDriversSettings) {
  TrpPrinter& printer = rpPrinter();
  printer.SetPrinter(system);
  EXPECT_EQ(printer.Printers,
            (QStringList{QStringLiteral("Laser"), QStringLiteral("Atrament"), QStringLiteral("Virtuálna tlačiareň")}));
  EXPECT_EQ(printer.PrinterIndex, 1);
  EXPECT_EQ(printer.VirtualPrinterIndex, 2);
  // The driver gives only the paper code 9; the 2100 by 2970 size comes from that code.
  EXPECT_EQ((QList<int>{printer.PaperSize, printer.PaperWidth, printer.PaperHeight, printer.Bin}),
            (QList<int>{9, 2100, 2970, 7}));
  // The driver's bins follow the default bin, so bin code 15 lands at index 2.
  EXPECT_EQ(printer.BinNames,
            (QStringList{QStringLiteral("Východzie"), QStringLiteral("Zásobník 1"), QStringLiteral("Ručný")}));
  EXPECT_EQ(printer.BinToIndex(15), 2);
  TrpPrnInfo info;
  printer.FillPrnInfo(info);
  // Device pixels are kept as given and also scaled to report units: 4960 pixels at 600 dpi are
  // 210 mm, or 757 units, and the 50-pixel offset gives 8.
  EXPECT_EQ(info, (TrpPrnInfo{4960, 7016, 757, 1071, 50, 50, 8, 8, 4860, 6916, 742, 1056}));

  // Selecting by name passes the choice on to the system printer. An unknown name leaves the
  // current selection as it is.
  printer.SelectByName(QStringLiteral("Laser"));
  EXPECT_EQ(system->index, 0);
  printer.SelectByName(QStringLiteral("Neznáma"));
  EXPECT_EQ(printer.PrinterIndex, 0);
}

TEST_F(RealPrinter, NothingChangesWhilePrinting) {
  TrpPrinter& printer = rpPrinter();
  printer.SetPrinter(system);
  system->printing = true;
  // While the system printer is printing the request is dropped: nothing is written to the driver,
  // and paper 9 in portrait stays.
  printer.SetPrinterInfo(11, 0, 0, 1, -1, true);
  EXPECT_TRUE(system->writtenPapers.isEmpty());
  EXPECT_EQ((QList<int>{printer.PaperSize, printer.Orientation}), (QList<int>{9, 0}));
}

// The system's printers are asked for once, when the printer is first used
// (a print server may be slow, and a start of the program need not print);
// new report pages then take the system printer's paper.
TEST_F(RealPrinter, SystemPrintersAreListedOnFirstUse) {
  system->settings.PaperSize = 11;
  int asked = 0;
  // The hook counts its calls, so the test can see when and how often the system printers are
  // listed.
  rpGlobals().SystemPrinter = [&]() -> std::shared_ptr<TrpSystemPrinter> {
    ++asked;
    return system;
  };
  EXPECT_EQ(asked, 0);
  // Asking for the default paper counts as first use: it lists the printers once and takes the
  // driver's paper 11.
  EXPECT_EQ(rpDefaultPaperSize(), 11);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rpPrinter().Printers.size(), 3);
  EXPECT_EQ(rpPrinter().PrinterIndex, 1);
  EXPECT_EQ(asked, 1) << "listed once";
}

TEST_F(RealPrinter, DriverFailureSelectsTheVirtualPrinter) {
  // ReadSettings throws, so SetPrinter falls back to the virtual printer with its full paper list.
  system->failRead = true;
  TrpPrinter& printer = rpPrinter();
  printer.SetPrinter(system);
  EXPECT_TRUE(printer.IsVirtual());
  EXPECT_EQ(printer.PaperCodes.size(), 67);
}

} // namespace
