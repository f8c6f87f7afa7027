/*
 * Tests the store of prepared report pages. Each entry keeps paper settings plus its objects as a
 * byte stream: LoadPageObjects builds a live page object from that stream, and StorePageObjects
 * writes the object back. AddPage stores each new page and then frees its object, so every later
 * read goes through the stream. The store saves to a stream and loads the current layout and two
 * older ones. Further tests cover the page packer, partly broken pages, insertion and export,
 * clipping of far-off objects, link hit testing, and drawing that keeps visible pages loaded and
 * frees hidden ones.
 */
#include "ReportFixture.h"
#include "core/BinaryStream.h"
#include "reports/engine/rpEMFPages.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPictureView.h"
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <climits>
#include <functional>

namespace {

class EMFPagesTest : public ReportFixture {
protected:
  EMFPagesTest() {
    // Margins 11 to 14 are distinct values, so each margin field can be told apart after a round
    // trip.
    templatePage.UseMargins = true;
    templatePage.LeftMargin = 11;
    templatePage.TopMargin = 12;
    templatePage.RightMargin = 13;
    templatePage.BottomMargin = 14;
  }

  // One entry per list of texts: a text object per text, then a line and an add-in object.
  void AddPage(const QStringList& texts) {
    const int index = pages.Count();
    pages.Add(templatePage);
    auto page = std::make_unique<TrpPage>(nullptr, 9, 0, 0, 65535, 0);
    // Texts start at top 20 and step down by 20, so with two texts the line lands at 60 (the
    // round-trip test expects this).
    int y = 20;
    for (const QString& text : texts) {
      auto memo = std::make_unique<TrpMemoView>();
      memo->Name = QStringLiteral("Memo%1").arg(y);
      memo->SetBounds(30, y, 200, 18);
      memo->Memo = QStringList{text};
      page->Add(std::move(memo));
      y += 20;
    }
    auto line = std::make_unique<TrpLineView>();
    line->SetBounds(30, y, 200, 0);
    page->Add(std::move(line));
    auto shape = std::make_unique<TestShapeView>();
    shape->Name = QStringLiteral("Tvar");
    shape->Shape = 7;
    shape->SetBounds(5, 6, 7, 8);
    page->Add(std::move(shape));
    // The object is stored and then reset, so each entry starts out holding only its stream.
    pages.GetPage(index).PageObject = std::move(page);
    pages.StorePageObjects(index);
    pages.GetPage(index).PageObject.reset();
  }

  // Every object of a page as "kind:left,top,width,height:text".
  QStringList Objects(TrpEMFPages& from, int index) {
    QStringList result;
    TrpPage& page = from.LoadPageObjects(index);
    for (int i = 0; i < page.Count(); ++i) {
      const TrpView* v = page.GetObject(i);
      QString text = v->Memo.join(QLatin1Char('|'));
      // For the add-in shape, the text column shows its Shape number (7) in place of memo text.
      if (const auto* shape = dynamic_cast<const TestShapeView*>(v)) text = QString::number(shape->Shape);
      result.append(QStringLiteral("%1:%2,%3,%4,%5:%6")
                        .arg(v->ObjectKind)
                        .arg(v->Left)
                        .arg(v->Top)
                        .arg(v->Width)
                        .arg(v->Height)
                        .arg(text));
    }
    return result;
  }

  QByteArray Saved() {
    TBinaryWriter out;
    pages.SaveToStream(out);
    return out.TakeData();
  }

  TrpPage templatePage{nullptr, 9, 0, 0, 65535, 0};
  TrpEMFPages pages;
};

// Page 1 is edited by loading it, changing it and storing it back, and the reload must show the
// new text and Left 99. Every entry must keep 9, 2100, 2970, bin 65535, margin flag 1 and margins
// 11 to 14. The stream bytes must match, and saving the loaded store must give the same file.
TEST_F(EMFPagesTest, FileRoundTripKeepsPapersObjectsAndEdits) {
  AddPage({QStringLiteral("Prvá strana"), QStringLiteral("Žltý kôň")});
  AddPage({QStringLiteral("Druhá")});
  TrpPage& edited = pages.LoadPageObjects(1);
  edited.GetObject(0)->Memo = QStringList{QStringLiteral("opravené")};
  edited.GetObject(0)->Left = 99;
  pages.StorePageObjects(1);
  pages.InfoMarker = 77;

  const QByteArray bytes = Saved();
  EXPECT_EQ(quint8(bytes[0]), 25);
  EXPECT_EQ(quint8(bytes[1]), 0) << "written uncompressed";
  TBinaryReader in(bytes);
  TrpEMFPages loaded;
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(loaded.InfoMarker, 77);
  for (int i = 0; i < 2; ++i) {
    const TrpEMFPage& page = loaded.GetPage(i);
    EXPECT_EQ((QList<int>{page.PaperSize, page.PaperWidth, page.PaperHeight, page.Bin, page.UseMargins, page.LeftMargin,
                          page.TopMargin, page.RightMargin, page.BottomMargin}),
              (QList<int>{9, 2100, 2970, 65535, 1, 11, 12, 13, 14}));
    EXPECT_EQ(page.Objects(), pages.GetPage(i).Objects());
  }
  EXPECT_EQ(Objects(loaded, 0),
            (QStringList{QStringLiteral("0:30,20,200,18:Prvá strana"), QStringLiteral("0:30,40,200,18:Žltý kôň"),
                         QStringLiteral("4:30,60,200,0:"), QStringLiteral("10:5,6,7,8:7")}));
  EXPECT_EQ(Objects(loaded, 1), (QStringList{QStringLiteral("0:99,20,200,18:opravené"),
                                             QStringLiteral("4:30,40,200,0:"), QStringLiteral("10:5,6,7,8:7")}));
  EXPECT_EQ(Saved(), bytes) << "a loaded file saves to the same bytes";
}

// The build packs a page once the next one is added; the page still reads,
// takes later writes (its page footer) and saves as before.
TEST_F(EMFPagesTest, PagesBehindTheLastStayReadableAndWritable) {
  QStringList rows;
  for (int i = 1; i <= 40; ++i)
    rows.append(QStringLiteral("Rybár %1, Žilina").arg(i));
  AddPage(rows);
  const QByteArray written = pages.GetPage(0).Objects();
  const QStringList objects = Objects(pages, 0);
  AddPage({QStringLiteral("druhá")});
  AddPage({QStringLiteral("tretia")});

  EXPECT_EQ(pages.GetPage(0).Objects(), written);
  EXPECT_EQ(Objects(pages, 0), objects);
  const QByteArray file = Saved();
  TBinaryReader in(file);
  TrpEMFPages loaded;
  loaded.LoadFromStream(in);
  EXPECT_EQ(loaded.GetPage(0).Objects(), written) << "the file holds the objects unpacked";

  // Stream() returns a reference to the page's unpacked bytes, so assigning to it replaces those
  // bytes (the damage test relies on this).
  QByteArray& stream = pages.GetPage(0).Stream();
  EXPECT_EQ(stream, written) << "a write goes to the unpacked stream";
  TrpPage& page = pages.LoadPageObjects(0);
  page.GetObject(0)->Memo = QStringList{QStringLiteral("Strana 1 z 3")};
  pages.StorePageObjects(0);
  // After the footer text is stored, Pack(0) packs the page again. Reading it back must show only
  // the first object changed.
  pages.Pack(0);
  EXPECT_EQ(Objects(pages, 0).first(), QStringLiteral("0:30,20,200,18:Strana 1 z 3"));
  EXPECT_EQ(Objects(pages, 0).mid(1), objects.mid(1));
  EXPECT_EQ(Objects(pages, 2).first(), QStringLiteral("0:30,20,200,18:tretia"));
}

// One packer serves page after page, packing as qCompress does at its fastest
// without zlib's header and checksum, and unpacks what it packed, also into
// a buffer that held a longer page; a stream that would not shrink is left
// to stay unpacked, and bytes that are no packed page are refused.
TEST(PagePacker, PacksPageAfterPageAsQCompressDoes) {
  // One packer is reused for every stream in both rounds, so state left by one page must not
  // affect the next.
  TrpPagePacker packer;
  QByteArray page;
  for (int i = 0; i < 400; ++i)
    page += QStringLiteral("Rybár %1, Žilina, povolenka %2;").arg(i).arg(i * 37 % 1000).toUtf8();
  // Each byte is the top byte of a linear congruential step, which gives data that does not
  // compress.
  QByteArray noise(5000, Qt::Uninitialized);
  quint32 seed = 20261211;
  for (char& byte : noise)
    byte = char((seed = seed * 1103515245u + 12345u) >> 24);
  // The lengths differ (the full page, 4000 bytes, 600 bytes and 100000 bytes), so Unpack keeps
  // writing into a buffer that last held a different length.
  const QByteArray streams[] = {page, page.left(4000), page.left(300) + page.right(300), QByteArray(100000, 'x')};
  QByteArray unpacked;
  for (int round = 0; round < 2; ++round) {
    for (const QByteArray& stream : streams) {
      const QByteArray packed = packer.Pack(stream);
      const QByteArray zlib = qCompress(stream, 1); // the size, a two-byte header, the data, a four-byte checksum
      // Worked example: qCompress gives 4 size bytes, 2 header bytes, the data and 4 checksum
      // bytes. Dropping the header and the checksum makes each packed result here 6 bytes shorter
      // than qCompress's.
      EXPECT_EQ(packed, zlib.left(4) + zlib.mid(6, zlib.size() - 10)) << stream.size();
      packer.Unpack(packed, unpacked);
      EXPECT_EQ(unpacked, stream);
      // A fresh packer must unpack the same bytes, so nothing needed for unpacking stays only in
      // the packer that packed them.
      QByteArray fresh;
      TrpPagePacker().Unpack(packed, fresh);
      EXPECT_EQ(fresh, stream);
    }
    // An empty result means the stream stays unpacked.
    for (const QByteArray& stream : {noise, QByteArray("abc"), QByteArray(), QByteArray(6, 'a')})
      EXPECT_TRUE(packer.Pack(stream).isEmpty()) << stream.size() << " bytes that do not shrink";
  }
  QByteArray cut = packer.Pack(page);
  cut.chop(10);
  // Three inputs must be refused: a packed page missing its last ten bytes, a size prefix of 5
  // followed by bytes that are not packed data, and two bytes too short for the size prefix.
  for (const QByteArray& bad : {cut, QByteArray("\0\0\0\5abcdefgh", 12), QByteArray("\0\1")})
    EXPECT_THROW(packer.Unpack(bad, unpacked), EStreamError) << bad.toHex().toStdString();
  packer.Unpack(packer.Pack(streams[1]), unpacked);
  EXPECT_EQ(unpacked, streams[1]) << "a refused page leaves the packer working";
}

TEST_F(EMFPagesTest, FileWithoutVersionByteLoadsWithoutBinAndMargins) {
  AddPage({QStringLiteral("stará")});
  const QByteArray objects = pages.GetPage(0).Objects();
  TBinaryWriter out;   // the older layout: no version byte, no bin, no margins, texts ended by 0
  rpWriteByte(out, 0); // compressed flag
  out.WriteBytes("Virtual");
  rpWriteByte(out, 0);
  rpWriteInteger(out, 1);
  // The next four bytes are a slot. PatchUInt32 later fills it with the position just after the
  // objects, where this page's record ends.
  const qsizetype end = out.Size();
  rpWriteInteger(out, 0);
  rpWriteWord(out, 9);
  rpWriteInteger(out, 2100);
  rpWriteInteger(out, 2970);
  rpWriteByte(out, 0);
  rpWriteByte(out, 1);
  out.WriteBytes(objects);
  out.PatchUInt32(end, quint32(out.Size()));
  rpWriteByte(out, 88);
  TBinaryReader in(out.Data());
  TrpEMFPages loaded;
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Count(), 1);
  // This layout stores no bin and no margins, so Bin loads as -1 and LeftMargin as 0. The margin
  // flag byte 1 still gives UseMargins true.
  EXPECT_EQ(loaded.GetPage(0).Bin, -1);
  EXPECT_EQ(loaded.GetPage(0).LeftMargin, 0);
  EXPECT_TRUE(loaded.GetPage(0).UseMargins);
  EXPECT_EQ(Objects(loaded, 0).value(0), QStringLiteral("0:30,20,200,18:stará"));
}

// The oldest prepared files keep each page as one recorded drawing (this
// system's metafile is a QPicture recording) after an old-form printer list.
TEST_F(EMFPagesTest, OlderMetafileLayoutLoadsEachPageAsOnePicture) {
  // Each page is a recording of one full-page fill in one colour, so the colour drawn later shows
  // which page was loaded.
  const auto recording = [](QColor color) {
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 794, 1123), color);
    painter.end();
    return QByteArray(picture.data(), qsizetype(picture.size()));
  };
  const struct {
    int paperSize, width, height;
    quint8 orientation, useMargins;
    QColor color;
  } pagesOfFile[] = {{9, 2100, 2970, 0, 1, Qt::red}, {9, 2100, 2970, 1, 0, Qt::blue}};
  TBinaryWriter out;
  out.WriteBytes("Laser\r"); // the old-form list: lines ended by 13, the list by 0
  rpWriteByte(out, 0);
  // Two page records follow, each one opened by a slot that is patched as in the layout above.
  rpWriteInteger(out, 2);
  for (const auto& p : pagesOfFile) {
    const qsizetype end = out.Size();
    rpWriteInteger(out, 0);
    rpWriteWord(out, quint16(p.paperSize));
    rpWriteInteger(out, p.width);
    rpWriteInteger(out, p.height);
    rpWriteByte(out, p.orientation);
    rpWriteByte(out, p.useMargins);
    out.WriteBytes(recording(p.color));
    out.PatchUInt32(end, quint32(out.Size()));
  }
  TBinaryReader in(out.Data());
  TrpEMFPages loaded;
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_TRUE(in.AtEnd()) << "the older layout has no marker byte";
  for (int i = 0; i < 2; ++i) {
    const auto& p = pagesOfFile[i];
    TrpEMFPage& entry = loaded.GetPage(i);
    EXPECT_EQ((QList<int>{entry.PaperSize, entry.PaperWidth, entry.PaperHeight, entry.Orientation, entry.Bin,
                          entry.UseMargins}),
              (QList<int>{p.paperSize, p.width, p.height, p.orientation, -1, p.useMargins}))
        << "page " << i;
    TrpPage& page = loaded.LoadPageObjects(i);
    ASSERT_EQ(page.Count(), 1);
    const auto* picture = dynamic_cast<const TrpPictureView*>(page.GetObject(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Picture.Kind(), 2);
    // Each page loads as one picture object sized to the entry's printer page, while the picture
    // keeps its recorded size of 794 by 1123.
    EXPECT_EQ(QSize(picture->Width, picture->Height), QSize(entry.PrnInfo.Width, entry.PrnInfo.Height));
    EXPECT_EQ(picture->Picture.Size(), QSize(794, 1123));
    // Drawn at a quarter of the page size, the page shows its recorded colour.
    QImage image(entry.PrnInfo.Width / 4, entry.PrnInfo.Height / 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    entry.Visible = true;
    loaded.Draw(i, &painter, image.rect());
    painter.end();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), p.color) << "page " << i;
  }
}

TEST_F(EMFPagesTest, EmptyAndDamagedFiles) {
  // Taken before any AddPage, these bytes are a store with no pages.
  const QByteArray none = Saved();
  TBinaryReader empty(none);
  TrpEMFPages loaded;
  AddPage({});
  loaded.LoadFromStream(empty);
  EXPECT_EQ(loaded.Count(), 0) << "page count 0 is an empty prepared report";

  AddPage({QStringLiteral("x")});
  const QByteArray full = Saved();
  // Cuts at 3 bytes, at half and one byte short must each raise EStreamError. The same store
  // object takes every attempt.
  for (qsizetype cut : {qsizetype(3), full.size() / 2, full.size() - 1}) {
    const QByteArray part = full.left(cut);
    TBinaryReader in(part);
    EXPECT_THROW(loaded.LoadFromStream(in), EStreamError) << "cut at " << cut;
  }
}

// A page read only in part (an add-in class this program lacks, a record cut
// short) keeps the objects before the one that cannot be read, names that
// one, and neither loading nor drawing raises: a paint that raised came back
// at every repaint as the program's error report.
TEST_F(EMFPagesTest, APageReadOnlyInPartShowsWhatComesBeforeTheBrokenObjectAndNamesIt) {
  AddPage({QStringLiteral("prvý"), QStringLiteral("druhý")});
  const QByteArray whole = pages.GetPage(0).Objects();
  // The second memo's name in the stream anchors where the second case cuts.
  const qsizetype secondText = whole.indexOf("Memo40");
  ASSERT_GT(secondText, 0);
  struct Case {
    const char* name;
    std::function<void()> damage;
    QStringList kept;  // kinds and texts of the objects read
    QStringList named; // what the refusal names
  };
  // The cases share one fixture, and nothing in the loop restores the shape class. The later cases
  // break before the shape, so they do not reach it. The third case puts byte 9 right after the
  // stream's first byte, and by the expectations no object is then kept and the refusal names type
  // 9.
  const Case cases[] = {
      {"an add-in class the program lacks",
       [] { rpRemoveObjectClass(QStringLiteral("TrpShapeView")); },
       {QStringLiteral("0:prvý"), QStringLiteral("0:druhý"), QStringLiteral("4:")},
       {QStringLiteral("Tvar"), QStringLiteral("TrpShapeView")}},
      {"a record cut short",
       [&] { pages.GetPage(0).Stream() = whole.left(secondText + 20); },
       {QStringLiteral("0:prvý")},
       {QStringLiteral("Memo40")}},
      {"an unknown type code",
       [&] { pages.GetPage(0).Stream() = whole.left(1) + QByteArray(1, char(9)) + whole.mid(1); },
       {},
       {QStringLiteral("typu 9")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    TrpPage* page = nullptr;
    ASSERT_NO_THROW(page = &pages.LoadPageObjects(0));
    QStringList kept;
    for (int i = 0; i < page->Count(); ++i)
      kept.append(
          QStringLiteral("%1:%2").arg(page->GetObject(i)->ObjectKind).arg(page->GetObject(i)->Memo.join(QString())));
    EXPECT_EQ(kept, c.kept);
    // The entry's Refusal text names the object that could not be read, or its class.
    const QString refusal = pages.GetPage(0).Refusal;
    for (const QString& name : c.named)
      EXPECT_TRUE(refusal.contains(name)) << refusal.toStdString();
    QImage image(200, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    pages.GetPage(0).Visible = true;
    EXPECT_NO_THROW(pages.Draw(0, &painter, image.rect()));
  }
  EXPECT_TRUE(messages.isEmpty()) << "loading tells nobody; the window showing the page does";
}

TEST_F(EMFPagesTest, InsertPlacesEntriesAndExportHandsEveryObject) {
  AddPage({QStringLiteral("a")});
  AddPage({QStringLiteral("b")});
  templatePage.LeftMargin = 50;
  // Index 1 puts the new entry before the old second page. Index 100 lies past the end and
  // appends, which gives four entries. A new entry's objects are the single byte 25.
  pages.Insert(1, templatePage);
  pages.Insert(100, templatePage);
  EXPECT_EQ(pages.Count(), 4);
  EXPECT_EQ(pages.GetPage(1).LeftMargin, 50);
  EXPECT_EQ(pages.GetPage(1).Objects(), QByteArray(1, char(25)));
  EXPECT_EQ(pages.GetPage(2).LeftMargin, 11);
  QStringList exported;
  rpRun().ExportObject = [&](int x, int y, TrpView* v) { exported.append(QStringLiteral("%1,%2").arg(x).arg(y)); };
  // Page 2 is now the old "b" page, so the export hands over the text at 30,20, the line at 30,40
  // and the shape at 5,6. Deleting entry 0 then moves the first inserted entry to index 0.
  pages.ExportPage(2);
  EXPECT_EQ(exported, (QStringList{QStringLiteral("30,20"), QStringLiteral("30,40"), QStringLiteral("5,6")}));
  EXPECT_FALSE(pages.GetPage(2).PageObject) << "the page object is freed after the export";
  pages.Delete(0);
  EXPECT_EQ(pages.GetPage(0).LeftMargin, 50);
}

// A prepared page from elsewhere with objects far beyond its paper: what
// lies farther than the largest page's side (18325 pixels) around the largest
// page is left out, what reaches out beyond it is cut there, so no export
// sizes its rows by the distance; the page's objects keep their places.
TEST_F(EMFPagesTest, ObjectsFarBeyondThePaperAreLeftOutOrCutWhenExported) {
  pages.Add(templatePage);
  auto page = std::make_unique<TrpPage>(nullptr, 9, 0, 0, 65535, 0);
  const struct {
    const char* name;
    int left, top, width, height;
  } objects[] = {{"Blizko", 30, 20, 200, 18},           {"Dole", 30, 1'000'000'000, 200, 18},
                 {"Hore", 30, INT_MIN, 200, 18},        {"Dlha", 30, 20, 0, 1'000'000'000},
                 {"Naopak", 30, 20, 0, -1'000'000'000}, {"Sirka", INT_MIN / 2, 40, INT_MAX, 18}};
  for (const auto& o : objects) {
    auto line = std::make_unique<TrpLineView>();
    line->Name = QString::fromLatin1(o.name);
    line->SetBounds(o.left, o.top, o.width, o.height);
    page->Add(std::move(line));
  }
  pages.GetPage(0).PageObject = std::move(page);
  pages.StorePageObjects(0);
  pages.GetPage(0).PageObject.reset();
  QStringList exported;
  rpRun().ExportObject = [&](int, int, TrpView* v) {
    exported.append(
        QStringLiteral("%1:%2,%3,%4,%5").arg(v->Name).arg(v->Left).arg(v->Top).arg(v->Width).arg(v->Height));
  };
  pages.ExportPage(0);
  // Worked numbers: the kept range runs from -18325 to 36650 on each axis. Dole starts beyond it
  // and Hore ends before it, so both are left out. Dlha runs from 20 with height 36630 and so ends
  // at 36650. Naopak reaches from 20 back to -18325, giving -18345. Sirka moves to -18325 and gets
  // width 54975, ending at 36650.
  EXPECT_EQ(exported,
            (QStringList{QStringLiteral("Blizko:30,20,200,18"), QStringLiteral("Dlha:30,20,0,36630"),
                         QStringLiteral("Naopak:30,20,0,-18345"), QStringLiteral("Sirka:-18325,40,54975,18")}));
  // Objects reads the stored stream, which keeps the original far-off values, so only the export
  // sees the cut bounds.
  const QStringList kept = Objects(pages, 0);
  EXPECT_EQ(kept[1], QStringLiteral("4:30,1000000000,200,18:"));
  EXPECT_EQ(kept[3], QStringLiteral("4:30,20,0,1000000000:"));
}

} // namespace

namespace {

// A page with a page link, an outside link and a plain text, stacked at y 0, 100 and 200.
class EMFPageLinks : public EMFPagesTest {
protected:
  EMFPageLinks() {
    pages.Add(templatePage);
    auto page = std::make_unique<TrpPage>(nullptr, 9, 0, 0, 65535, 0);
    const struct {
      const char* name;
      const char* tag;
    } objects[] = {{"URL1", "@3"}, {"URLweb", "https://example.invalid/"}, {"Text", ""}};
    int y = 0;
    for (const auto& o : objects) {
      auto memo = std::make_unique<TrpMemoView>();
      memo->Name = QString::fromLatin1(o.name);
      memo->Tag = QString::fromLatin1(o.tag);
      // The memos are 50 high at tops 0, 100 and 200, so the y values 20, 120 and 220 hit them in
      // turn.
      memo->SetBounds(10, y, 100, 50);
      page->Add(std::move(memo));
      y += 100;
    }
    pages.GetPage(0).PageObject = std::move(page);
    pages.StorePageObjects(0);
    // OpenUrl is replaced so that opening an outside link is recorded instead of carried out.
    pages.OpenUrl = [this](const QString& url) { opened.append(url); };
  }
  QStringList opened;
};

TEST_F(EMFPageLinks, HitTestFindsLinksAndEvents) {
  const struct {
    QPoint point;
    bool click, withEvents, result;
    const char* link;
    int cursor;
    const char* fired;
  } cases[] = {
      {{20, 20}, true, false, true, "@3", 0, ""},         {{20, 20}, false, false, true, "@3", -21, ""},
      {{20, 120}, true, false, true, "", 0, ""},          {{20, 220}, true, false, false, "", 0, ""},
      {{20, 220}, true, true, true, "", 0, "click Text"}, {{20, 220}, false, true, true, "", 5, "over Text"},
      {{500, 500}, true, true, false, "", 0, ""},
  };
  for (const auto& c : cases) {
    QString fired;
    // Handlers are reassigned for each case, and an empty std::function stands for no handler.
    pages.OnObjectClick = c.withEvents ? [&](TrpView* v) { fired = QStringLiteral("click ") + v->Name; }
                                       : std::function<void(TrpView*)>();
    pages.OnMouseOverObject = c.withEvents ? [&](TrpView* v, int& cursor) {
      fired = QStringLiteral("over ") + v->Name;
      cursor = 5;
    } : std::function<void(TrpView*, int&)>();
    QString link;
    int cursor = 0;
    EXPECT_EQ(pages.HitTest(0, c.point, link, cursor, c.click), c.result) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(link, QString::fromLatin1(c.link));
    EXPECT_EQ(cursor, c.cursor);
    EXPECT_EQ(fired, QString::fromLatin1(c.fired));
  }
  EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.invalid/")})
      << "only the outside link's click opens it";
}

TEST_F(EMFPagesTest, DrawShowsVisiblePagesAndFreesHiddenOnes) {
  // The memo has no text, only a black fill, so the pixels show exactly where it was drawn.
  AddPage({QString()});
  pages.LoadPageObjects(0).GetObject(0)->FillColor = clBlack;
  pages.StorePageObjects(0);
  pages.GetPage(0).PageObject.reset();
  QImage image(758, 1071, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  pages.GetPage(0).Visible = true;
  pages.Draw(0, &painter, image.rect());
  EXPECT_TRUE(pages.GetPage(0).PageObject) << "a visible page keeps its objects";
  // Drawing the same page while it is hidden frees its objects. The pixel checks below read what
  // the first, visible draw painted.
  pages.GetPage(0).Visible = false;
  pages.Draw(0, &painter, image.rect());
  painter.end();
  EXPECT_FALSE(pages.GetPage(0).PageObject);
  // The black text object fills (30, 20) to (230, 38) at the page's own scale.
  EXPECT_EQ(image.pixel(130, 30), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(130, 50), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(20, 30), qRgb(255, 255, 255));
}

} // namespace
