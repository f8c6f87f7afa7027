/*
 * Tests the picture object: saving its graphic to a record stream and reading it back, sharing the
 * graphic between copies, placing and drawing it in its box, loading it from blob fields, files
 * and script, handing it on by number, and recognising picture bytes cut short. The helpers
 * Encoded, Filled, Recording and Progressive build graphic bytes in memory. RoundTrip saves an
 * object, reads it into a fresh one and reports whether the reader stopped exactly where the
 * record ended. Several tests set fields of the shared rpRun() state (EngineMode, StreamVersion,
 * OutputRefusals) before the calls that use them.
 */
#include "ReportFixture.h"
#include "core/DataSet.h"
#include "reports/engine/rpImageFiles.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <functional>

namespace {

// Writes the image in the named format into a byte array. The result is empty when Qt has no
// writer for that format, which the cut-file test checks for.
QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Builds a one-colour 32-bit RGB image of w x h, the source of most test graphics.
QImage Filled(int w, int h, QRgb color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// Saves the object, appends a marker byte, and reads it into a new object.
std::unique_ptr<TrpPictureView> RoundTrip(TrpPictureView& source, bool* markerFollows) {
  TBinaryWriter writer;
  source.SaveToStream(writer);
  // A load that leaves part of the record unread, or reads past it, moves the reader off the
  // marker. So markerFollows is true only when the next byte is the marker and the stream then
  // ends.
  writer.WriteByte(0x5A);
  rpRun().StreamVersion = 25;
  TBinaryReader reader(writer.Data());
  auto read = std::make_unique<TrpPictureView>();
  read->LoadFromStream(reader);
  *markerFollows = reader.ReadByte() == 0x5A && reader.AtEnd();
  return read;
}

// Pairs an image format with the graphic kind number passed to Load. The instantiation uses 1 for
// BMP and 4 for JPG.
struct PayloadCase {
  const char* format;
  quint8 kind;
};

class PicturePayload : public ReportFixture, public ::testing::WithParamInterface<PayloadCase> {};

// A 6 x 4 blue image must survive a save and reload with its kind and exact bytes, and decode to
// the same size and colour. JPEG loses precision, so the blue channel only has to exceed 240
// rather than equal 255.
TEST_P(PicturePayload, DecodesAndKeepsItsBytes) {
  TrpPictureView picture;
  const QByteArray bytes = Encoded(Filled(6, 4, qRgb(0, 0, 255)), GetParam().format);
  picture.Picture.Load(GetParam().kind, bytes);
  bool markerFollows = false;
  auto read = RoundTrip(picture, &markerFollows);
  EXPECT_TRUE(markerFollows);
  EXPECT_EQ(read->Picture.Kind(), GetParam().kind);
  EXPECT_EQ(read->Picture.Data(), bytes);
  EXPECT_EQ(read->Picture.Image().size(), QSize(6, 4));
  EXPECT_GT(qBlue(read->Picture.Image().pixel(3, 2)), 240) << "the colour survives";
}

// The name generator uses each case's format as the test's suffix, so the two cases run as .../BMP
// and .../JPG.
INSTANTIATE_TEST_SUITE_P(Picture, PicturePayload, ::testing::Values(PayloadCase{"BMP", 1}, PayloadCase{"JPG", 4}),
                         [](const auto& info) { return std::string(info.param.format); });

// Paints one filled rectangle on a QPicture and returns the recording's raw bytes. These serve as
// the graphic of kind 2, the metafile case.
QByteArray Recording(const QRect& area, QColor colour) {
  QPicture picture;
  QPainter painter(&picture);
  painter.fillRect(area, colour);
  painter.end();
  return QByteArray(picture.data(), int(picture.size()));
}

// A copy of a picture object (an undo step, an entry of the object clipboard)
// shares the graphic with the original: its bytes, and its decoded form made
// once, whichever of them asks first. The copy's file record still holds the
// bytes as they were.
TEST_F(ReportFixture, ACopyOfAPictureSharesItsBytesAndItsDecodedForm) {
  // Each kind (4, 1, 2) is paired with the size its decoded form must report once asked through
  // the copy.
  const struct {
    const char* name;
    quint8 kind;
    QByteArray bytes;
    QSize size;
  } cases[] = {
      {"JPEG image", 4, Encoded(Filled(60, 40, qRgb(0, 0, 255)), "JPG"), {60, 40}},
      {"bitmap", 1, Encoded(Filled(6, 4, qRgb(0, 0, 255)), "BMP"), {6, 4}},
      {"metafile", 2, Recording(QRect(0, 0, 30, 20), Qt::blue), {30, 20}},
  };
  for (const auto& c : cases) {
    TrpPictureView original;
    original.Picture.Load(c.kind, c.bytes);
    // The copy is made by object kind and class name. The cast check confirms that this route
    // gives a picture object before Assign is tried.
    std::unique_ptr<TrpView> made = rpNewObjectOfType(original.ObjectKind, original.ClassName());
    auto* copy = dynamic_cast<TrpPictureView*>(made.get());
    ASSERT_NE(copy, nullptr) << c.name;
    copy->Assign(original);
    EXPECT_TRUE(copy->Picture.SharesWith(original.Picture)) << c.name;
    // Equal data pointers show that Assign shares the byte buffer itself, not a second buffer with
    // equal contents.
    EXPECT_EQ(copy->Picture.Data().constData(), original.Picture.Data().constData()) << c.name;
    // Decoded through the copy, the original has it too.
    EXPECT_EQ(copy->Picture.Size(), c.size) << c.name;
    // Size() was asked of the copy first. Matching addresses of Image() and Recording() on both
    // objects then show that the decoded form lives in the shared part and is made once.
    EXPECT_EQ(&copy->Picture.Image(), &original.Picture.Image()) << c.name;
    EXPECT_EQ(&copy->Picture.Recording(), &original.Picture.Recording()) << c.name;
    bool markerFollows = false;
    // The copy itself goes through a save and load. The loaded object must carry the original
    // bytes, but in a buffer of its own.
    auto read = RoundTrip(*copy, &markerFollows);
    EXPECT_TRUE(markerFollows) << c.name;
    EXPECT_EQ(read->Picture.Data(), c.bytes) << c.name;
    EXPECT_FALSE(read->Picture.SharesWith(original.Picture)) << c.name << ": a file's record holds its bytes";
  }
}

// Only BlobType is set and no graphic is loaded. The record must still be read to its end, come
// back empty, and keep blob type 3.
TEST_F(ReportFixture, PictureWithoutGraphicReadsBackEmpty) {
  TrpPictureView picture;
  picture.BlobType = 3;
  bool markerFollows = false;
  auto read = RoundTrip(picture, &markerFollows);
  EXPECT_TRUE(markerFollows) << "the stream stands after the record";
  EXPECT_TRUE(read->Picture.IsEmpty());
  EXPECT_EQ(read->BlobType, 3);
}

TEST_F(ReportFixture, OldPictureRecordHasNoBlobType) {
  TrpPictureView picture;
  picture.Name = QStringLiteral("P");
  TBinaryWriter writer;
  picture.SaveToStream(writer);
  QByteArray bytes = writer.TakeData();
  // Record version 1.0 (pair 10) has neither the alignment byte ending the
  // common record nor the blob type after the graphic kind.
  bytes[4] = char(1); // after the name "P"
  // The size is taken before either removal, and the later byte (the blob type) is removed first,
  // so size - 7 still points at the alignment byte. For a 40-byte record, byte 35 goes and then
  // byte 33.
  const qsizetype size = bytes.size();
  bytes.remove(size - 5, 1); // blob type
  bytes.remove(size - 7, 1); // band alignment
  // The record's last four bytes are overwritten with the shortened length as a little-endian
  // 32-bit number.
  qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + bytes.size() - 4);
  rpRun().StreamVersion = 25;
  TrpPictureView read;
  // BlobType is preset to 2 so the check below can show that a record without the field leaves it
  // untouched.
  read.BlobType = 2;
  TBinaryReader reader(bytes);
  read.LoadFromStream(reader);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(read.BlobType, 2);
  EXPECT_TRUE(read.Picture.IsEmpty());
}

// A placement case: object size, picture size, Flags and the target rectangle expected in device
// coordinates.
struct TargetCase {
  const char* name;
  quint16 flags;
  QSize object, picture;
  QRect expected;
};

class PictureTarget : public ReportFixture, public ::testing::WithParamInterface<TargetCase> {};

// TargetRect is read after ToDeviceCoords(true) has turned the design bounds into device ones.
// RestoreDesignCoords then puts the object back as it was set up.
TEST_P(PictureTarget, PlacesThePicture) {
  const TargetCase& c = GetParam();
  TrpPictureView picture;
  picture.FrameTyp = 0;
  picture.SetBounds(0, 0, c.object.width(), c.object.height());
  picture.Flags = c.flags;
  picture.Picture.Load(1, Encoded(Filled(c.picture.width(), c.picture.height(), qRgb(1, 2, 3)), "BMP"));
  picture.ToDeviceCoords(true);
  // Against the 201 x 51 drawing area, plainCentred puts a 10 x 10 picture at ((201 - 10) / 2, (51
  // - 10) / 2) = (95, 20). keepAspectCentred gets a target 50 wide, starting at (201 - 50) / 2 =
  // 75.
  EXPECT_EQ(picture.TargetRect(), c.expected);
  picture.RestoreDesignCoords();
}

// DrawRect of a 200 x 50 object without frame lines spans 201 x 51 device pixels.
INSTANTIATE_TEST_SUITE_P(
    Picture, PictureTarget,
    ::testing::Values(
        TargetCase{"keepAspectWide", pfStretched | pfKeepAspect, {200, 50}, {10, 10}, {0, 0, 50, 51}},
        TargetCase{"keepAspectCentred", pfStretched | pfKeepAspect | pfCenter, {200, 50}, {10, 10}, {75, 0, 50, 51}},
        TargetCase{"keepAspectTall", pfStretched | pfKeepAspect, {20, 200}, {10, 10}, {0, 0, 21, 20}},
        TargetCase{"stretched", pfStretched | pfCenter, {200, 50}, {10, 10}, {0, 0, 201, 51}},
        TargetCase{"plain", 0, {200, 50}, {10, 10}, {0, 0, 10, 10}},
        TargetCase{"plainCentred", pfCenter, {200, 50}, {10, 10}, {95, 20, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a graphic lands on the page and how far the object's drawing
// reaches: a picture at its own size is drawn whole, also beyond its box,
// which the exports take from here. An object 188 x 144 at (10, 20).
struct DrawnCase {
  const char* name;
  quint16 flags;
  QSize picture; // empty: no graphic
  quint16 frame;
  // graphic is where the picture lands on the page, and drawn is how far the whole drawing of the
  // object reaches. Both are in page coordinates.
  QRect graphic, drawn;
};

class PictureDrawn : public ReportFixture, public ::testing::WithParamInterface<DrawnCase> {};

TEST_P(PictureDrawn, ReachesAsFarAsTheGraphicLands) {
  const DrawnCase& c = GetParam();
  TrpPictureView picture;
  picture.SetBounds(10, 20, 188, 144);
  picture.Flags = c.flags;
  picture.FrameTyp = c.frame;
  picture.FrameWidth = 3;
  if (!c.picture.isEmpty())
    picture.Picture.Load(1, Encoded(Filled(c.picture.width(), c.picture.height(), qRgb(1, 2, 3)), "BMP"));
  // Centring a 300 x 200 picture in the 188 x 144 box at (10, 20) gives x = 10 + (188 - 300) / 2 =
  // -46 and y = 20 + (144 - 200) / 2 = -8. Keeping the aspect scales 300 x 200 by 188 / 300,
  // giving height 125. With frame 15, the graphic starts at (11, 21), and the room without a
  // graphic is 185 x 141.
  EXPECT_EQ(picture.GraphicArea(), c.graphic);
  // DrawnArea covers both the box and the graphic. For ownSizeFramed, x runs from 10 to 310 and y
  // from 20 to 220, so the area is 301 x 201.
  EXPECT_EQ(picture.DrawnArea(), c.drawn);
  // Drawn on the page at zoom 1, the graphic covers that area, unclipped by the box.
  if (c.picture.isEmpty()) return;
  QImage page(500, 350, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    // The painter is shifted by (100, 50) so that a graphic with negative page coordinates, such
    // as (-46, -8), still lands on the 500 x 350 image. The scan below subtracts the same offset.
    painter.translate(100, 50);
    rpRun().EngineMode = true;
    picture.Draw(rpRun(), &painter);
  }
  // covered grows into the bounding rectangle of every pixel painted in the graphic's colour,
  // measured back in page coordinates.
  QRect covered;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixel(x, y) == qRgb(1, 2, 3)) covered |= QRect(x - 100, y - 50, 1, 1);
  // The page's rectangle holds its right and bottom pixels, so it lands within a pixel of the area.
  SCOPED_TRACE(::testing::Message() << "covered " << covered.x() << "," << covered.y() << " " << covered.width() << "x"
                                    << covered.height());
  EXPECT_LE(std::abs(covered.left() - c.graphic.left()), 1);
  EXPECT_LE(std::abs(covered.top() - c.graphic.top()), 1);
  EXPECT_LE(std::abs(covered.right() - c.graphic.right()), 1);
  EXPECT_LE(std::abs(covered.bottom() - c.graphic.bottom()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Picture, PictureDrawn,
    ::testing::Values(
        DrawnCase{"ownSizeLarger", 0, {300, 200}, 0, {10, 20, 300, 200}, {10, 20, 300, 200}},
        DrawnCase{"ownSizeLargerCentred", pfCenter, {300, 200}, 0, {-46, -8, 300, 200}, {-46, -8, 300, 200}},
        DrawnCase{"ownSizeSmallerCentred", pfCenter, {80, 50}, 0, {64, 67, 80, 50}, {10, 20, 188, 144}},
        DrawnCase{"stretched", pfStretched, {300, 200}, 0, {10, 20, 188, 144}, {10, 20, 188, 144}},
        DrawnCase{"keptAspect", pfStretched | pfKeepAspect, {300, 200}, 0, {10, 20, 188, 125}, {10, 20, 188, 144}},
        DrawnCase{"keptAspectCentred",
                  pfStretched | pfKeepAspect | pfCenter,
                  {100, 200},
                  0,
                  {68, 20, 72, 144},
                  {10, 20, 188, 144}},
        // The frame's lines narrow the room inside: the graphic starts after the left and top ones.
        DrawnCase{"ownSizeFramed", 0, {300, 200}, 15, {11, 21, 300, 200}, {10, 20, 301, 201}},
        DrawnCase{"noGraphic", 0, {}, 15, {11, 21, 185, 141}, {10, 20, 188, 144}}),
    [](const auto& info) { return std::string(info.param.name); });

// One blob column, null in the second row.
class BlobDataSet : public TDataSet {
public:
  QByteArray blob;

protected:
  // Declares the single column FOTO, of blob type.
  void DoOpen(QList<TFieldDef>& out) override { out = {TFieldDef{QStringLiteral("FOTO"), TFieldType::Blob}}; }
  void DoClose() override {}
  int DoRecordCount() const override { return 2; }
  // Row 0 yields the blob and every other row a null value. The column argument is ignored.
  QVariant DoValue(int row, int) const override { return row == 0 ? QVariant(blob) : QVariant(); }
};

TEST_F(ReportFixture, PictureFromBlobFieldAndFile) {
  BlobDataSet data;
  data.blob = Encoded(Filled(5, 5, qRgb(9, 9, 9)), "JPG");
  data.Open();
  TrpPictureView picture;
  picture.BlobType = 1;
  // BlobType is 1, yet the JPEG bytes come out as kind 4 with their 5 x 5 size.
  picture.LoadFromBlobField(&data.FieldByName(QStringLiteral("FOTO")));
  EXPECT_EQ(picture.Picture.Kind(), 4);
  EXPECT_EQ(picture.Picture.Image().size(), QSize(5, 5));
  // Next moves to row 1, whose value is null.
  data.Next();
  picture.LoadFromBlobField(&data.FieldByName(QStringLiteral("FOTO")));
  EXPECT_TRUE(picture.Picture.IsEmpty()) << "a null field clears the picture";

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("logo.bmp"));
  ASSERT_TRUE(Filled(7, 3, qRgb(0, 255, 0)).save(file, "BMP"));
  const QVariant none;
  // The argument is the file name in single quotes, as a script string literal.
  picture.CallMethod(rpRun(), QStringLiteral("LOADFROMFILE"), QStringLiteral("'%1'").arg(file), none, none);
  EXPECT_EQ(picture.Picture.Kind(), 1);
  EXPECT_EQ(picture.Picture.Image().size(), QSize(7, 3));
  // Loading a file that does not exist leaves the picture empty.
  picture.CallMethod(rpRun(), QStringLiteral("LOADFROMFILE"),
                     QStringLiteral("'%1'").arg(dir.filePath(QStringLiteral("no.bmp"))), none, none);
  EXPECT_TRUE(picture.Picture.IsEmpty());
  // The script constant btWMF is 3, the same value used as BlobType in the empty-record test.
  EXPECT_EQ(rpValueToInteger(rpConsts().GetVariable(QStringLiteral("btWMF"))), 3);
}

// PICTURE hands a picture on by number: a live picture object's number copies
// its picture, 0 clears it, and any other value leaves the picture alone.
TEST_F(ReportFixture, PictureReferencesCopyOnlyLivePictures) {
  TrpPictureView logo;
  logo.Picture.Load(1, Encoded(Filled(6, 4, qRgb(0, 0, 255)), "BMP"));
  // Reading PICTURE yields the number that names this object's picture.
  const QVariant logoNumber = logo.ReadProperty(QStringLiteral("PICTURE"));
  qint64 goneNumber = 0;
  {
    TrpPictureView gone;
    gone.Picture.Load(1, Encoded(Filled(2, 2, qRgb(255, 0, 0)), "BMP"));
    goneNumber = rpValueToInteger(gone.ReadProperty(QStringLiteral("PICTURE")));
  }
  TrpPictureView other;
  // other must not share logo's number, or the "its own number" case would prove nothing.
  EXPECT_NE(rpValueToInteger(other.ReadProperty(QStringLiteral("PICTURE"))), rpValueToInteger(logoNumber));
  const struct {
    const char* name;
    QVariant value;
    bool startsWithPicture;
    QSize expected; // empty: no picture
  } cases[] = {
      {"number of a live picture", logoNumber, false, {6, 4}},
      {"that number as a fractional value", double(rpValueToInteger(logoNumber)), false, {6, 4}},
      {"zero clears", rpIntegerValue(0), true, {0, 0}},
      {"number of a freed picture", rpIntegerValue(goneNumber), true, {3, 3}},
      {"unknown number", rpIntegerValue(987654321), true, {3, 3}},
      {"its own number", other.ReadProperty(QStringLiteral("PICTURE")), true, {3, 3}},
      {"text", QStringLiteral("obrázok"), true, {3, 3}},
      {"null", QVariant(), true, {3, 3}},
  };
  // Each case starts over. Cases that copy a live picture start empty; the rest start with a 3 x 3
  // picture, so leaving it alone shows up as 3 x 3.
  for (const auto& c : cases) {
    other.Picture.Clear();
    if (c.startsWithPicture) other.Picture.Load(1, Encoded(Filled(3, 3, qRgb(0, 255, 0)), "BMP"));
    other.WriteProperty(QStringLiteral("PICTURE"), c.value);
    EXPECT_EQ(other.Picture.Image().size(), c.expected) << c.name;
  }
}

TEST_F(ReportFixture, ScriptCopiesAPictureByReference) {
  QObject owner;
  TrpReport report{&owner};
  auto logo = std::make_unique<TrpPictureView>();
  logo->Name = QStringLiteral("Logo");
  logo->Picture.Load(4, Encoded(Filled(8, 5, qRgb(0, 0, 255)), "JPG"));
  auto copy = std::make_unique<TrpPictureView>();
  copy->Name = QStringLiteral("Copy");
  TrpPage* page = report.Pages.GetPage(0);
  page->Add(std::move(logo));
  auto* target = static_cast<TrpPictureView*>(page->Add(std::move(copy)));
  report.BindParser(rpRun());
  QStringList coded, errors;
  // PrepareScript turns the source lines into coded and collects any problems in errors. DoScript
  // then runs the coded form.
  rpRun().Interpreter->PrepareScript({QStringLiteral("Copy.Picture := Logo.Picture")}, coded, errors);
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  rpRun().Interpreter->DoScript(coded);
  // Copy ends up with Logo's kind and size, so the assignment carried the picture across.
  EXPECT_EQ(target->Picture.Kind(), 4);
  EXPECT_EQ(target->Picture.Image().size(), QSize(8, 5));
}

// Drawn while building: the graphic fills its target rectangle; an icon is left out on a printer.
TEST_F(ReportFixture, PictureDrawsItsGraphic) {
  // Each case draws a 16 x 16 blue graphic of one kind, to screen or to printer, and names the
  // colour expected at the object's centre.
  const struct {
    const char* name;
    quint8 kind;
    const char* format;
    bool printer;
    QColor centre;
  } cases[] = {
      {"bitmap on screen", 1, "BMP", false, Qt::blue},
      {"bitmap on a printer", 1, "BMP", true, Qt::blue},
      {"icon on screen", 3, "ICO", false, Qt::blue},
      {"icon on a printer", 3, "ICO", true, Qt::white},
  };
  rpRun().EngineMode = true;
  for (const auto& c : cases) {
    TrpPictureView picture;
    picture.FrameTyp = 0;
    picture.Flags = pfStretched;
    picture.SetBounds(10, 10, 40, 20);
    picture.Picture.Load(c.kind, Encoded(Filled(16, 16, qRgb(0, 0, 255)), c.format));
    // A format Qt cannot write gives empty bytes and a null image, so the test skips instead of
    // failing.
    if (picture.Picture.Image().isNull()) GTEST_SKIP() << "no image plugin for " << c.format;
    // With PrinterOutput 1, the icon case (kind 3) leaves the object white, while the bitmap still
    // draws blue.
    picture.PrinterOutput = c.printer ? 1 : 0;
    QImage canvas(60, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.Draw(rpRun(), &painter);
    painter.end();
    // (30, 20) is the centre of the object spanning x 10..50 and y 10..30. (5, 5) lies outside it.
    EXPECT_EQ(canvas.pixelColor(30, 20), c.centre) << c.name;
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white)) << c.name << ": nothing outside the object";
    // Drawing works in device coordinates, so the bounds must read 10, 10, 40, 20 again
    // afterwards.
    EXPECT_EQ((QList<int>{picture.Left, picture.Top, picture.Width, picture.Height}), (QList<int>{10, 10, 40, 20}))
        << c.name << ": design coordinates restored";
  }
}

// A JPEG with an embedded thumbnail (a camera's EXIF block): the thumbnail's
// own end-of-image marker lies inside the first segment.
QByteArray WithThumbnail(const QByteArray& jpeg, const QByteArray& thumbnail) {
  // The segment's length field is big-endian and counts its own two bytes. A 6-byte header plus a
  // 300-byte thumbnail gives 308, written as 0x01, 0x34. The segment goes right after the first
  // two bytes of the JPEG, its start marker.
  QByteArray segment("\xFF\xE1");
  const QByteArray body = QByteArray("Exif\0\0", 6) + thumbnail;
  segment += char((body.size() + 2) >> 8);
  segment += char((body.size() + 2) & 0xFF);
  return jpeg.left(2) + segment + body + jpeg.mid(2);
}

// Writes the image as a progressive JPEG, whose picture data is spread over several scans rather
// than one.
QByteArray Progressive(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPG");
  writer.setProgressiveScanWrite(true);
  writer.write(image);
  return bytes;
}

// Where the first segment of a JPEG's header with `marker` ends, the header's
// segments walked one after the other; -1 when there is none.
qsizetype AfterSegment(const QByteArray& jpeg, uchar marker) {
  // Offset 2 skips the start marker. Each segment is 0xFF, a marker byte, then a big-endian length
  // that includes its own two bytes, so length 16 at offset 2 ends at 20. When looking for 0xDA,
  // the scan header's end is returned before the loop stops there. Otherwise the walk stops at
  // 0xDA, where the coded picture data begins, or when fewer than four bytes remain.
  qsizetype at = 2;
  while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
    const qsizetype end = at + 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    if (uchar(jpeg[at + 1]) == marker) return end;
    if (uchar(jpeg[at + 1]) == 0xDA) break;
    at = end;
  }
  return -1;
}

// A picture file that ends before its picture does is told from a whole one,
// whatever inside it looks like an end; bytes of other kinds are not judged.
TEST(ImageFiles, APictureCutShortIsToldFromAWholeOne) {
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(qRgb(40, 120, 200));
  QPainter(&photo).fillRect(10, 10, 30, 20, qRgb(220, 40, 30));
  const QByteArray jpeg = Encoded(photo, "JPG");
  const QByteArray exif = WithThumbnail(jpeg, Encoded(Filled(8, 8, qRgb(1, 2, 3)), "JPG"));
  const QByteArray progressive = Progressive(photo);
  const QByteArray bmp = Encoded(photo, "BMP");
  const QByteArray indexed = Encoded(photo.convertToFormat(QImage::Format_Indexed8), "BMP");
  const QByteArray png = Encoded(photo, "PNG");
  const QByteArray ico = Encoded(Filled(16, 16, qRgb(0, 0, 255)), "ICO");
  // Empty encodings would make the cut cases meaningless, so the test stops instead.
  ASSERT_FALSE(jpeg.isEmpty() || bmp.isEmpty() || png.isEmpty() || progressive.isEmpty());
  ASSERT_GT(AfterSegment(jpeg, 0xDA), 0);
  ASSERT_GT(AfterSegment(exif, 0xE1), 0);
  ASSERT_GT(AfterSegment(progressive, 0xDA), 0);
  // In "cut just after its thumbnail's end", the last bytes kept are the thumbnail's own end
  // marker, so a check of the tail alone would call it whole. The 12 bytes chopped from the PNG
  // are its end chunk: length, type and checksum with no data. Text and empty input are no known
  // picture and count as not cut.
  const struct {
    const char* name;
    QByteArray bytes;
    bool cut;
  } cases[] = {
      {"whole JPEG", jpeg, false},
      {"JPEG with bytes after its end", jpeg + QByteArray(100, 'x'), false},
      {"JPEG without its end marker", jpeg.chopped(2), true},
      {"JPEG cut inside its picture", jpeg.left(jpeg.size() * 3 / 4), true},
      {"JPEG cut inside its header", jpeg.left(10), true},
      {"JPEG cut after its first scan's header", jpeg.left(AfterSegment(jpeg, 0xDA)), true},
      {"whole JPEG with a thumbnail", exif, false},
      {"JPEG cut just after its thumbnail's end", exif.left(AfterSegment(exif, 0xE1)), true},
      {"whole progressive JPEG", progressive, false},
      {"progressive JPEG cut after its first scan", progressive.left(AfterSegment(progressive, 0xDA) + 40), true},
      {"whole BMP", bmp, false},
      {"BMP with bytes after its pixels", bmp + QByteArray(10, '\0'), false},
      {"BMP cut inside its pixels", bmp.left(bmp.size() - 1), true},
      {"BMP cut inside its header", bmp.left(20), true},
      {"whole BMP of a palette", indexed, false},
      {"BMP of a palette cut", indexed.left(indexed.size() / 2), true},
      {"whole PNG", png, false},
      {"PNG without its end chunk", png.chopped(12), true},
      {"PNG cut inside its data", png.left(png.size() / 2), true},
      {"whole icon", ico, false},
      {"icon cut", ico.left(ico.size() - 5), true},
      {"a text named .jpg", QByteArray("Toto nie je obrázok."), false},
      {"nothing", QByteArray(), false},
  };
  for (const auto& c : cases) {
    if (c.bytes.isEmpty() && QByteArray(c.name) != "nothing") continue; // no writer for the format here
    EXPECT_EQ(rpImageFileCut(c.bytes), c.cut) << c.name;
  }
}

// A picture object whose graphic is cut short says so and draws nothing of
// it: not in the designer's editor, not grey on paper. Whether it came in
// from a file, a blob field or a template, the output leaves the object
// blank and tells why; a whole one draws.
TEST_F(ReportFixture, APictureCutShortIsLeftBlankAndTold) {
  const QByteArray jpeg = Encoded(Filled(40, 20, qRgb(0, 0, 255)), "JPG");
  // Dropping the last 40 bytes removes the end marker and part of the picture data.
  const QByteArray cut = jpeg.left(jpeg.size() - 40);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("fotka.jpg"));
  {
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    ASSERT_EQ(written.write(cut), cut.size());
  }
  BlobDataSet data;
  data.blob = cut;
  data.Open();
  const QVariant none;
  const struct {
    const char* name;
    // Each route puts the same cut bytes into a picture object in a different way.
    std::function<void(TrpPictureView&)> load;
  } routes[] = {
      {"a file of a script",
       [&](TrpPictureView& p) {
         p.CallMethod(rpRun(), QStringLiteral("LOADFROMFILE"), QStringLiteral("'%1'").arg(file), none, none);
       }},
      {"a blob field",
       [&](TrpPictureView& p) {
         p.BlobType = 1;
         p.LoadFromBlobField(&data.FieldByName(QStringLiteral("FOTO")));
       }},
      {"a template", [&](TrpPictureView& p) { p.Picture.Load(4, cut); }},
  };
  rpRun().EngineMode = true;
  for (const auto& route : routes) {
    SCOPED_TRACE(route.name);
    TrpPictureView picture;
    picture.Name = QStringLiteral("Foto");
    picture.FrameTyp = 0;
    picture.SetBounds(10, 10, 40, 20);
    route.load(picture);
    // The loaded object keeps the cut bytes as given and records the incomplete-picture text as
    // its fault.
    EXPECT_EQ(picture.Picture.Data(), cut) << "the bytes are kept as they came";
    EXPECT_EQ(picture.Picture.Fault(), rpIncompletePictureText());
    EXPECT_TRUE(picture.Picture.Image().isNull()) << "nothing decoded to draw grey";
    QStringList told;
    // OutputRefusals points at the local list only for this one draw and is reset right after, so
    // no later drawing appends to a list that has gone out of scope.
    rpRun().OutputRefusals = &told;
    QImage canvas(60, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // rpDrawOrLeaveBlank returns the refusal text, or an empty string when the object drew, and
    // also appends that text to OutputRefusals.
    const QString refusal = rpDrawOrLeaveBlank(picture, rpRun(), &painter);
    painter.end();
    rpRun().OutputRefusals = nullptr;
    EXPECT_EQ(refusal, QStringLiteral("Objekt Foto sa nedá zobraziť: ") + rpIncompletePictureText());
    EXPECT_EQ(told, QStringList(refusal));
    QImage blank(60, 40, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The canvas must match an untouched white image pixel for pixel.
    EXPECT_EQ(canvas, blank) << "nothing of the picture is drawn";
  }
  // The whole JPEG draws blue at the object's centre and leaves no fault.
  TrpPictureView whole;
  whole.Picture.Load(4, jpeg);
  whole.SetBounds(10, 10, 40, 20);
  QImage canvas(60, 40, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  EXPECT_TRUE(rpDrawOrLeaveBlank(whole, rpRun(), &painter).isEmpty());
  painter.end();
  EXPECT_GT(qBlue(canvas.pixel(30, 20)), 200);
  EXPECT_TRUE(whole.Picture.Fault().isEmpty());
  TrpPictureView text;
  // Bytes that are no picture at all get the invalid-picture text, not the incomplete one.
  text.Picture.Load(4, QByteArray("Toto nie je obrázok."));
  EXPECT_EQ(text.Picture.Fault(), rpInvalidPictureText());
}

} // namespace
