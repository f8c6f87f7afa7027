/*
 * Exercises the report preview window over the fixture's three prepared pages. It covers paging
 * and zoom layouts, drawing, text search and link objects. It also covers saving and loading
 * prepared files, including damaged and full-disk cases, plus modal and embedded use, printing,
 * page setup, export, printer changes, page editing through a designer hook, and objects that
 * cannot be read or drawn. Preview::Show builds and connects the pages, which moves them out of
 * report.EMFPages until Disconnect. Two DISABLED tests run only as helper processes, started by
 * the test after each.
 */
#include "PreviewFixture.h"
#include "core/Exception.h"
#include "core/ui/EventBoundary.h"
#include "platform/base/DurableFile.h"
#include "platform/base/Registry.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpFindForm.h"
#include "reports/engine/ui/rpPreview.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "tests/reports/engine/ui/TwoPrinters.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ThreadCpuTime.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QPageLayout>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/mount.h>

namespace {

// A preview shown (not modal) over the fixture's pages with a page box of a given size.
class Preview : public PreviewFixture {
protected:
  // An ASSERT here returns only from Show, so the calling test goes on after a failed Build, with
  // the failure already recorded.
  void Show(const QSize& box = QSize(800, 600), const QString& urlTag = QString()) {
    ASSERT_TRUE(Build(urlTag)) << errors.join(QLatin1Char('\n')).toStdString();
    form.Connect(&report);
    form.ApplyReportOptions();
    form.show();
    // The box gets exactly the size asked for.
    form.resize(form.size() + box - form.ScrollBox1->size());
    // Handles the pending resize and layout events before Redisplay lays the pages out for the new
    // box size.
    QApplication::processEvents();
    form.Redisplay(true);
    form.SetZoomTag(100);
  }
  // The page box as the user sees it.
  QImage Screen() { return form.ScrollBox1->grab().toImage(); }
  // Pixels darker than mid grey inside the rectangle (text, frames).
  static int DarkPixels(const QImage& image, const QRect& rect) {
    // The rectangle is clipped to the image first, so one reaching past an edge counts only its
    // inside part. The threshold of 100 is below the background grey of 128, so the background
    // never counts as dark.
    int dark = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        dark += qGray(image.pixel(x, y)) < 100;
    return dark;
  }

  TrpPreviewForm form;
};

TEST_F(Preview, TakesThePagesAndNavigates) {
  Show();
  EXPECT_EQ(form.PageCount(), 3);
  EXPECT_EQ(report.EMFPages.Count(), 0) << "the preview holds the pages while it shows";
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Strana 1/3"));
  QTest::mouseClick(form.PgDown, Qt::LeftButton);
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Strana 2/3"));
  // Ctrl+End, Ctrl+PageUp and Ctrl+Home move between pages, while a plain Down scrolls by 10
  // pixels.
  QTest::keyClick(form.ScrollBox1, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(form.CurrentPage(), 3);
  QTest::mouseClick(form.PgDown, Qt::LeftButton);
  EXPECT_EQ(form.CurrentPage(), 3) << "no page after the last";
  QTest::keyClick(form.ScrollBox1, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(form.CurrentPage(), 2);
  EXPECT_EQ(form.PageRect(1).top(), 10) << "the current page lies 10 pixels below the top";
  QTest::keyClick(form.ScrollBox1, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(form.CurrentPage(), 1) << "scrolling to the top makes the first page current";
  QTest::keyClick(form.ScrollBox1, Qt::Key_Down);
  EXPECT_EQ(form.VScrollBar->value(), 10);
  form.Disconnect();
  EXPECT_EQ(report.EMFPages.Count(), 3) << "the pages go back to the report";
  EXPECT_EQ(form.PageCount(), 0);
}

// tag is a zoom in percent, or 1, 2 or 3 for the fit modes in the formula below. perRow counts the
// pages whose top is at y 10. centred tells whether the first page is centred or starts at x 10.
struct ZoomCase {
  int tag;
  int perRow; // pages sharing the first row
  bool centred;
};

class PreviewZoom : public Preview, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PreviewZoom, LaysPagesOutAtTheZoom) {
  Show(QSize(1000, 700));
  const ZoomCase c = GetParam();
  form.SetZoomTag(c.tag);
  const TrpPrnInfo& info = form.Pages().GetPage(0).PrnInfo;
  // The fit modes leave margins. Tag 1 fits the page width into 1000 - 20, tag 2 fits the page
  // height into 700 - 20, and tag 3 fits two page widths into 1000 - 30. Any other tag is a
  // percent, e.g. 50 gives 0.5.
  const double expected = c.tag == 1   ? (1000 - 20) / double(info.Width)
                          : c.tag == 2 ? (700 - 20) / double(info.Height)
                          : c.tag == 3 ? (1000 - 30) / (2.0 * info.Width)
                                       : c.tag / 100.0;
  EXPECT_DOUBLE_EQ(form.Zoom(), expected);
  EXPECT_EQ(form.ZoomBtn->Caption(), QString::number(std::lround(expected * 100)) + QLatin1Char('%'));
  int inFirstRow = 0;
  for (int i = 0; i < form.PageCount(); ++i)
    inFirstRow += form.Pages().GetPage(i).PreviewRect.top() == 10;
  EXPECT_EQ(inFirstRow, c.perRow);
  const QRect first = form.Pages().GetPage(0).PreviewRect;
  EXPECT_EQ(first.width(), int(std::lround(info.Width * expected)));
  // A centred page starts at (1000 - width) / 2.
  EXPECT_EQ(first.left(), c.centred ? (1000 - first.width()) / 2 : 10);

  // The zoom chosen here is where the next preview starts.
  TrpPreviewForm next;
  // Clears whatever pages the report still holds before building again for the next preview.
  report.EMFPages.Clear();
  ASSERT_TRUE(Build());
  next.Connect(&report);
  next.Redisplay(true);
  // Fit modes 1 to 3 carry over as the mode; a percent carries over as mode 0 with the same zoom.
  EXPECT_EQ(next.ZoomMode(), c.tag <= 3 ? c.tag : 0);
  if (c.tag > 3) {
    EXPECT_DOUBLE_EQ(next.Zoom(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, PreviewZoom,
                         ::testing::Values(ZoomCase{100, 1, true}, ZoomCase{50, 2, false}, ZoomCase{10, 3, false},
                                           ZoomCase{200, 1, false}, ZoomCase{1, 1, true}, ZoomCase{2, 1, true},
                                           ZoomCase{3, 2, false}));

TEST_F(Preview, DrawsPagesFarBelowTheTop) {
  // At 200 % the second page starts more than 2000 pixels below the top of a tall box.
  Show(QSize(1700, 4600));
  form.SetZoomTag(200);
  const QRect second = form.PageRect(1);
  ASSERT_GT(second.top(), 2000);
  ASSERT_LT(second.top() + 200, 4600);
  const QImage screen = Screen();
  // A point 5 pixels inside the second page's corner must be white.
  EXPECT_EQ(screen.pixel(second.left() + 5, second.top() + 5), qRgb(255, 255, 255)) << "the page is painted";
  const QRect nameRows(second.left() + 60, second.top() + 160, 600, 200);
  EXPECT_GT(DarkPixels(screen, nameRows), 200) << "its texts are drawn";
  // (5, 5) lies left of and above every page, in the grey background.
  EXPECT_EQ(screen.pixel(5, 5), qRgb(128, 128, 128)) << "grey around the pages";
}

TEST_F(Preview, FindsTextPageByPage) {
  Show();
  // The third argument set to true searches from the first page; rows 120 and 125, the two
  // matches, both lie on page 3.
  EXPECT_TRUE(form.StartFind(QStringLiteral("ľudovít"), false, true));
  EXPECT_EQ(form.CurrentPage(), 3);
  const QRect hit = form.HitRect();
  ASSERT_FALSE(hit.isEmpty());
  EXPECT_TRUE(form.ScrollBox1->rect().contains(hit)) << "the hit is scrolled into view";
  // The mark inverts the text under it: the hit's middle turns dark where the page was white.
  const QImage marked = Screen();
  EXPECT_GT(DarkPixels(marked, hit), hit.width() * hit.height() / 2);

  // The hit's top within the whole scrolled area, so scrolling between the two finds does not
  // change the difference. Rows 125 and 120 are five 20-pixel rows apart, which gives 100.
  const int firstTop = hit.top() + form.VScrollBar->value();
  EXPECT_TRUE(form.StartFind(QStringLiteral("ľudovít"), false, false))
      << "searching again from the current page finds the second occurrence on it";
  EXPECT_EQ(form.CurrentPage(), 3);
  EXPECT_EQ(form.HitRect().top() + form.VScrollBar->value() - firstTop, 5 * 20);
  EXPECT_FALSE(form.FindNext()) << "nothing after the last hit";

  // Case-sensitive now, so the lower-case text no longer matches.
  EXPECT_FALSE(form.StartFind(QStringLiteral("ľudovít"), true, true)) << "case sensitive";
  EXPECT_TRUE(form.StartFind(QStringLiteral("Člen 51"), true, true));
  EXPECT_EQ(form.CurrentPage(), 2);
  form.GoToPage(1);
  // With the third argument false, the search starts at the current page.
  EXPECT_TRUE(form.StartFind(QStringLiteral("ZOZNAM"), false, false)) << "from the current page";
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_TRUE(form.FindNext());
  EXPECT_EQ(form.CurrentPage(), 2) << "the next page's title";
}

TEST_F(Preview, FindDialogStartsTheSearch) {
  Show();
  // The callback fills the find dialog and presses Button1. Ctrl+F opens it and lands on row 101's
  // page; F3 repeats the same text from whatever page is current.
  WhenModal([](QWidget* modal) {
    auto* find = qobject_cast<TrpPreviewSearchForm*>(modal);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Vyhľadať text"));
    find->Edit1->setText(QStringLiteral("Člen 101"));
    find->Button1->click();
  });
  QTest::keyClick(form.ScrollBox1, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(form.CurrentPage(), 3);
  form.GoToPage(1);
  QTest::keyClick(form.ScrollBox1, Qt::Key_F3);
  EXPECT_EQ(form.CurrentPage(), 3) << "F3 on another page searches again from that page on";
}

// tag becomes the link object's Tag, page is where the preview ends up, and opened lists the URLs
// handed to OpenUrl, joined by spaces.
struct LinkCase {
  const char* tag;
  int page; // the current page after the click
  const char* opened;
};

class PreviewLinks : public Preview, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PreviewLinks, ClickOnLinkObject) {
  QStringList opened;
  // OpenUrl is replaced so that URLs are only recorded. In the table, tags starting with @ go to
  // that page only when it exists, and only the web and mail entries reach OpenUrl. Paths, file
  // URLs and program names open nothing.
  report.EMFPages.OpenUrl = [&opened](const QString& url) { opened.append(url); };
  Show(QSize(800, 600), QString::fromUtf8(GetParam().tag));
  form.SetZoomTag(100);
  // The middle of the link object, on the first page drawn at 100 % with its margins.
  ASSERT_TRUE(form.Pages().GetPage(0).UseMargins);
  const TrpView* link = form.Pages().LoadPageObjects(0).FindObject(QStringLiteral("URLlink"));
  ASSERT_NE(link, nullptr);
  // The click lands 10 pixels inside the object, offset from the page's top-left corner, at 100 %
  // zoom.
  const QPoint at = form.PageRect(0).topLeft() + QPoint(link->Left + 10, link->Top + 10);
  QTest::mouseClick(form.ScrollBox1, Qt::LeftButton, {}, at);
  EXPECT_EQ(form.CurrentPage(), GetParam().page);
  EXPECT_EQ(opened.join(QLatin1Char(' ')), QString::fromUtf8(GetParam().opened));
}

INSTANTIATE_TEST_SUITE_P(Tags, PreviewLinks,
                         ::testing::Values(LinkCase{"@3", 3, ""}, LinkCase{"@0", 1, ""}, LinkCase{"@9", 1, ""},
                                           LinkCase{"https://www.srzo.sk/", 1, "https://www.srzo.sk/"},
                                           LinkCase{"mailto:zo@example.sk", 1, "mailto:zo@example.sk"},
                                           LinkCase{"/usr/bin/xterm", 1, ""}, LinkCase{"file:///etc/passwd", 1, ""},
                                           LinkCase{"calc.exe", 1, ""}));

// The environment variable that hands the helper process the folder to mount over.
const char* const kFullDisk = "VIMEK_PREVIEW_DISK";

// Returns an empty array when the file cannot be opened.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On a small disk of its own (in a mount namespace) that a saved prepared
// report has filled: "Uložiť pripravenú zostavu" over it says why it
// cannot, and the earlier file keeps its bytes, nothing beside it.
TEST_F(Preview, DISABLED_SavesAPreparedReportOnAFullDisk) {
  const QString disk = qEnvironmentVariable(kFullDisk);
  // Mounting a 1 MB tmpfs over the folder needs the mount namespace and mapped root user that the
  // next test starts this process with, so this test runs only as that helper.
  ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
  Show();
  const QString rpp = QDir(disk).filePath(QStringLiteral("zoznam.rpp"));
  ASSERT_TRUE(form.SaveFile(rpp));
  const QByteArray before = ReadBytes(rpp);
  {
    QFile filler(QDir(disk).filePath(QStringLiteral("zaplnenie")));
    // Unbuffered makes each write reach the file system at once, so the loop stops at the first
    // short write, with the disk full.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(64 * 1024, '\0');
    while (filler.write(block) == block.size()) {
    }
  }
  EXPECT_EQ(form.SaveBtn->toolTip(), QStringLiteral("Uložiť pripravenú zostavu"));
  WhenModal<QFileDialog>([&rpp](QFileDialog* dialog) {
    dialog->setOption(QFileDialog::DontConfirmOverwrite); // the user has said yes to replacing it
    dialog->selectFile(rpp);
    // Accepts the file dialog with the earlier file chosen.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  QTest::mouseClick(form.SaveBtn, Qt::LeftButton, {}, form.SaveBtn->rect().center());
  // The only error is FileWriteFailure's text for ENOSPC on that path.
  EXPECT_EQ(errors, QStringList{FileWriteFailure(rpp, ENOSPC)});
  EXPECT_EQ(ReadBytes(rpp), before);
  // Hidden files are listed too, so any extra file written beside the two would show up here.
  EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("zaplnenie"), QStringLiteral("zoznam.rpp")}));
  EXPECT_EQ(form.PageCount(), 3) << "the pages are still shown";
}

TEST_F(Preview, SavingAPreparedReportOnAFullDiskSaysWhyAndKeepsTheEarlierFile) {
  QTemporaryDir disk;
  THelperProcess helper;
  // Runs the disabled test under unshare --mount --map-root-user, passing the temporary folder in
  // kFullDisk's variable. The test passes when the helper prints gtest's one-passed line and exits
  // with 0.
  ASSERT_TRUE(helper.Start(QStringLiteral("Preview.DISABLED_SavesAPreparedReportOnAFullDisk"),
                           {{QLatin1String(kFullDisk), disk.path()}},
                           {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--map-root-user")}));
  ASSERT_TRUE(helper.waitForFinished(kEventBoundMs));
  const QString output = QString::fromUtf8(helper.readAllStandardOutput() + helper.readAllStandardError());
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
  EXPECT_EQ(helper.exitCode(), 0);
}

TEST_F(Preview, SavesAndLoadsPreparedReports) {
  Show();
  QTemporaryDir dir;
  const QString rpp = dir.filePath(QStringLiteral("zoznam.rpp"));
  ASSERT_TRUE(form.SaveFile(rpp));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("zoznam.rpp")});
  EXPECT_EQ(form.PageCount(), 3) << "the pages come back after saving";

  QFile damaged(dir.filePath(QStringLiteral("zly.rpp")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  QFile good(rpp);
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  // The damaged copy keeps only the first 300 bytes of a good file.
  damaged.write(good.readAll().left(300));
  damaged.close();
  form.LoadFile(damaged.fileName());
  EXPECT_EQ(errors.size(), 1) << "a damaged file says so";
  EXPECT_EQ(form.PageCount(), 3) << "and leaves the shown pages";

  form.GoToPage(3);
  // Loading the good file resets the view to page 1 even from page 3.
  form.LoadFile(rpp);
  EXPECT_EQ(form.PageCount(), 3);
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_TRUE(form.StartFind(QStringLiteral("Člen 130"), true, true)) << "the loaded pages hold the texts";
}

// A prepared report whose page count disagrees with what the file holds
// (the one-page file with bit 0 of byte 24, its count's low byte, flipped
// reads 0 pages) is refused with one message; the shown pages stay, and the
// preview never writes over the file it could not read.
TEST_F(Preview, APageCountThatDisagreesWithTheFileIsRefusedAndTheFileNeverWrittenOver) {
  Show();
  QTemporaryDir dir;
  const QString three = dir.filePath(QStringLiteral("zoznam.rpp"));
  ASSERT_TRUE(form.SaveFile(three));
  QFile threeFile(three);
  ASSERT_TRUE(threeFile.open(QIODevice::ReadOnly));
  const QByteArray threePages = threeFile.readAll();
  // The same file cut to its first page, as a one-page report saves it.
  TrpEMFPages pages;
  TBinaryReader reader(threePages);
  pages.LoadFromStream(reader);
  pages.Delete(2);
  pages.Delete(1);
  TBinaryWriter writer;
  pages.SaveToStream(writer);
  const QByteArray onePage = writer.Data();
  // Version, flag, the virtual printer's 19 bytes with their length word and
  // terminator: the count starts at byte 24.
  ASSERT_EQ(onePage.mid(2, 2), QByteArray::fromHex("1300"));
  ASSERT_EQ(qFromLittleEndian<qint32>(onePage.constData() + 24), 1);
  // Takes the bytes by value, overwrites the 32-bit little-endian count at offset 24, and returns
  // the changed copy.
  const auto withCount = [](QByteArray bytes, qint32 count) {
    qToLittleEndian<qint32>(count, bytes.data() + 24);
    return bytes;
  };
  QByteArray flipped = onePage;
  flipped[24] = char(flipped[24] ^ 1);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"bit 0 of byte 24 flipped: 0 pages", flipped},
      {"two pages announced, one held", withCount(onePage, 2)},
      {"a negative count", withCount(onePage, -1)},
      {"the largest count", withCount(onePage, 0x7FFFFFFF)},
      {"two of three pages announced", withCount(threePages, 2)},
      {"bytes after the marker", onePage + QByteArray(40, char(7))},
  };
  // Each case writes its bytes to the same path and clears errors. It then expects one load error
  // naming the page count within 2 seconds of this thread's CPU time, so a count as large as
  // 0x7FFFFFFF must not cost time in proportion to itself. After that it expects a refused save to
  // the same path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("poskodena.rpp"));
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(file.write(c.bytes), c.bytes.size());
    }
    errors.clear();
    const auto before = ThreadCpuTime();
    form.LoadFile(path);
    EXPECT_LT(ThreadCpuTime() - before, std::chrono::seconds(2));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("počet strán"))) << errors[0].toStdString();
    EXPECT_EQ(form.PageCount(), 3) << "the shown pages stay";
    EXPECT_FALSE(form.SaveFile(path));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].contains(QStringLiteral("neprepíše"))) << errors[1].toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), c.bytes) << "the file stays as it was";
  }
  // A file it read is saved again with every page it held.
  const QString one = dir.filePath(QStringLiteral("jedna.rpp"));
  {
    QFile file(one);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(onePage), onePage.size());
  }
  errors.clear();
  form.LoadFile(one);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(form.PageCount(), 1);
  ASSERT_TRUE(form.SaveFile(one));
  QFile saved(one);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(qFromLittleEndian<qint32>(saved.readAll().constData() + 24), 1);
}

TEST_F(Preview, ShowPreviewIsModalAndGivesThePagesBack) {
  ASSERT_TRUE(Build());
  report.Title = QStringLiteral("Členovia");
  int shownPages = -1;
  QString caption;
  WhenModal([&](QWidget* modal) {
    auto* preview = qobject_cast<TrpPreviewForm*>(modal);
    ASSERT_NE(preview, nullptr);
    shownPages = preview->PageCount();
    caption = preview->windowTitle();
    QTest::keyClick(preview->ScrollBox1, Qt::Key_Escape);
  });
  // ShowPreview runs the preview modally until Escape closes it from inside the callback.
  // Afterwards the three pages are back in the report.
  report.ShowPreview();
  EXPECT_EQ(shownPages, 3);
  EXPECT_EQ(caption, QStringLiteral("Ukážka - Členovia"));
  EXPECT_EQ(report.EMFPages.Count(), 3);

  report.EMFPages.Clear();
  report.ShowPreview(); // without pages nothing shows (a modal window would block here)
}

// The preview opens maximized the first time; once the user made it a window
// of its own size, it comes back there.
TEST_F(Preview, ReopensWhereItClosed) {
  // The geometry set before closing is what the second preview opens with, not maximized.
  ASSERT_TRUE(Build());
  QRect closedAt;
  WhenModal([&](QWidget* modal) {
    EXPECT_TRUE(modal->isMaximized());
    modal->showNormal();
    modal->setGeometry(40, 50, 640, 480);
    closedAt = modal->geometry();
    QTest::keyClick(static_cast<TrpPreviewForm*>(modal)->ScrollBox1, Qt::Key_Escape);
  });
  report.ShowPreview();
  QRect reopenedAt;
  bool maximized = true;
  WhenModal([&](QWidget* modal) {
    reopenedAt = modal->geometry();
    maximized = modal->isMaximized();
    QTest::keyClick(static_cast<TrpPreviewForm*>(modal)->ScrollBox1, Qt::Key_Escape);
  });
  report.ShowPreview();
  EXPECT_FALSE(maximized);
  EXPECT_EQ(reopenedAt, closedAt);
}

TEST_F(Preview, ButtonsFollowTheReport) {
  // PreviewButtons is a bit set. With only zoom, print and exit, the load, save and find buttons
  // and Separator3 are hidden.
  report.PreviewButtons = pbZoom | pbPrint | pbExit;
  Show();
  EXPECT_TRUE(form.ZoomBtn->isVisible());
  EXPECT_FALSE(form.LoadBtn->isVisible());
  EXPECT_FALSE(form.SaveBtn->isVisible());
  EXPECT_FALSE(form.FindBtn->isVisible());
  EXPECT_FALSE(form.Separator3->isVisible());
  QTest::keyClick(form.ScrollBox1, Qt::Key_F, Qt::ControlModifier); // no find button: no dialog
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Without any print device Ctrl+P does nothing.
  rpGlobals().OpenPrintDevice = nullptr;
  // Applied again so the print button reflects the missing print device.
  form.ApplyReportOptions();
  EXPECT_FALSE(form.PrintBtn->isEnabled());
  bool printed = false;
  report.OnPrintReport = [&printed] { printed = true; };
  QTest::keyClick(form.ScrollBox1, Qt::Key_P, Qt::ControlModifier);
  EXPECT_FALSE(printed);
  EXPECT_EQ(form.PageCount(), 3);
}

} // namespace

namespace {

TEST_F(Preview, PrintButtonPrintsAndKeepsThePages) {
  Show();
  // Printing goes to the virtual printer, which writes a PDF at PrintFileName without a dialog.
  rpPrinter().SetPrinterIndex(rpPrinter().VirtualPrinterIndex);
  QTemporaryDir dir;
  report.PrintFileName = dir.filePath(QStringLiteral("ukazka.pdf"));
  report.ShowPrintDialog = false;
  ASSERT_TRUE(form.PrintBtn->isEnabled());
  form.GoToPage(2);
  QTest::keyClick(form.ScrollBox1, Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(form.PageCount(), 3) << "the pages come back after printing";
  EXPECT_EQ(form.CurrentPage(), 2);
  ASSERT_TRUE(QFile::exists(report.PrintFileName));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {report.PrintFileName});
  // When pdfinfo cannot run, the test is skipped; otherwise it must report all 3 pages.
  if (!info.waitForFinished() || info.exitStatus() != QProcess::NormalExit) GTEST_SKIP() << "pdfinfo is not installed";
  EXPECT_TRUE(
      QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
}

} // namespace

namespace {

// The window as the user sees it at two zoom levels and after a find; the
// pictures go to $VIMEK_SCREENS_DIR when it is set (run under xvfb-run to
// see the desktop's own look).
TEST_F(Preview, ScreensAtTwoZoomsAndAfterFind) {
  report.Title = QStringLiteral("Zoznam členov");
  form.SetCaption(QStringLiteral("Ukážka - Zoznam členov"));
  Show(QSize(1000, 700));
  const QImage actualSize = form.grab().toImage();
  // Tag 2 fits the whole page height into the box; the find for the name then moves to page 3.
  form.SetZoomTag(2);
  const QImage wholePage = form.grab().toImage();
  ASSERT_TRUE(form.StartFind(QStringLiteral("štúr"), false, true));
  const QImage found = form.grab().toImage();
  EXPECT_NE(actualSize, wholePage);
  EXPECT_NE(wholePage, found);
  EXPECT_EQ(form.ZoomBtn->Caption(), QString::number(std::lround(form.Zoom() * 100)) + QLatin1Char('%'));
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Strana 3/3"));
  const QString folder = qEnvironmentVariable("VIMEK_SCREENS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  EXPECT_TRUE(actualSize.save(folder + QStringLiteral("/preview-100.png")));
  EXPECT_TRUE(wholePage.save(folder + QStringLiteral("/preview-whole-page.png")));
  EXPECT_TRUE(found.save(folder + QStringLiteral("/preview-find.png")));
}

} // namespace

namespace {

TEST_F(Preview, PanelInAHostForm) {
  ASSERT_TRUE(Build());
  QWidget host;
  host.resize(900, 700);
  // A TrpPreview set as report.Preview makes ShowPreview put the pages into the panel, with no
  // modal loop. Its form, reached through Window(), holds the pages, and PageChanged carries the
  // new page number as its first argument.
  auto* panel = new TrpPreview(&host);
  panel->setGeometry(0, 0, 900, 700);
  host.show();
  report.Preview = panel;
  QSignalSpy pages(panel, &TrpPreview::PageChanged);
  report.ShowPreview();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no window of its own";
  TrpPreviewForm* window = panel->Window();
  EXPECT_EQ(window->PageCount(), 3);
  EXPECT_EQ(report.EMFPages.Count(), 0);
  window->GoToPage(2);
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_EQ(pages.last().at(0).toInt(), 2);
  EXPECT_EQ(panel->CurrentPage(), 2);

  EXPECT_TRUE(window->BPanel->isVisibleTo(panel)) << "the status line comes with the pages";
  EXPECT_FALSE(window->TPanel->isVisibleTo(panel)) << "the tool bar stays in the hidden window";
  panel->SetShowToolbar(true);
  EXPECT_TRUE(window->TPanel->isVisibleTo(panel));
  EXPECT_TRUE(window->FindBtn->isVisibleTo(panel));
  EXPECT_FALSE(window->ExitBtn->isVisibleTo(panel)) << "no exit button inside a host form";
  panel->SetScrollBars(TrpPreview::ssNone);
  EXPECT_FALSE(window->RPanel->isVisibleTo(panel));
  EXPECT_FALSE(window->BPanel->isVisibleTo(panel));

  const int before = window->VScrollBar->value();
  // One downward notch of 120 sent to the host scrolls 30 pixels, three times the 10 of an arrow
  // key.
  QWheelEvent wheel(QPointF(5, 5), host.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&host, &wheel);
  EXPECT_EQ(window->VScrollBar->value() - before, 30) << "the host's wheel scrolls three times as far";

  panel->Disconnect();
  EXPECT_EQ(report.EMFPages.Count(), 3);
  delete panel;
  // Deleting the panel clears report.Preview.
  EXPECT_EQ(report.Preview, nullptr);
}

} // namespace

namespace {

TEST_F(Preview, PageSetupRebuildsOnTheNewPaper) {
  // Adds the page-setup button to the default set.
  report.PreviewButtons |= pbPageSetup;
  Show();
  EXPECT_TRUE(form.PageSetupBtn->isVisible());
  const TrpPrnInfo portrait = form.Pages().GetPage(0).PrnInfo;
  ASSERT_GT(portrait.Height, portrait.Width);
  form.GoToPage(2);
  // A5 across with 20 mm margins holds far fewer rows of 20 pixels.
  ASSERT_TRUE(form.ApplyPageSetup(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                              QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter)));
  const TrpEMFPage& first = form.Pages().GetPage(0);
  EXPECT_GT(first.PrnInfo.Width, first.PrnInfo.Height) << "landscape";
  EXPECT_EQ(first.PaperSize, 11) << "A5";
  EXPECT_EQ(first.LeftMargin, 72) << "20 mm in pixels";
  EXPECT_GT(form.PageCount(), 6);
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_EQ(report.Pages.GetPage(0)->Orientation, 1) << "the template takes the paper";

  QTemporaryDir dir;
  const QString rpp = dir.filePath(QStringLiteral("a5.rpp"));
  ASSERT_TRUE(form.SaveFile(rpp));
  form.LoadFile(rpp);
  // Pages loaded from a file are not rebuilt from the template, so ApplyPageSetup returns false.
  EXPECT_FALSE(form.ApplyPageSetup(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())))
      << "loaded pages are not rebuilt from the template";
}

} // namespace

namespace {

// An export filter that counts the pages it gets.
class PageCountingFilter : public TrpExportFilter {
public:
  // Register gives the filter a name and a file mask; BeginPage is called once per page exported,
  // so pages counts them.
  PageCountingFilter() { Register(QStringLiteral("Počet strán"), QStringLiteral("*.cnt")); }
  void BeginPage() override { ++pages; }
  int pages = 0;
};

TEST_F(Preview, ExportsThroughAFilter) {
  Show();
  PageCountingFilter filter;
  QTemporaryDir dir;
  form.GoToPage(2);
  // Exporting from page 2 still covers all three pages and leaves page 2 current.
  ASSERT_TRUE(form.ExportFile(&filter, dir.filePath(QStringLiteral("zoznam.cnt"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("zoznam.cnt"))));
  EXPECT_EQ(filter.pages, 3);
  EXPECT_EQ(form.PageCount(), 3) << "the pages come back after the export";
  EXPECT_EQ(form.CurrentPage(), 2) << "without returning to page 1";
}

} // namespace

namespace {

TEST_F(Preview, AnotherPrinterRebuildsThePagesOnlyWithRebuildPrinter) {
  // TwoPrinters replaces the printer list for this test and is removed at the end. OnBeginDoc
  // counts report builds.
  rpPrinter().SetPrinter(std::make_shared<TwoPrinters>());
  for (const bool rebuild : {false, true}) {
    rpPrinter().SetPrinterIndex(0);
    int builds = 0;
    report.OnBeginDoc = [&builds] { ++builds; };
    report.RebuildPrinter = rebuild;
    // Each round starts from one fresh template page before Show builds it.
    report.Pages.Clear();
    report.Pages.Add();
    Show();
    ASSERT_EQ(builds, 1);
    QString printedPages;
    // The dialog hook switches to printer 1 and asks for page 1; with RebuildPrinter true, that
    // change of printer builds the pages once more.
    rpGlobals().PrintDialog = [](TrpPrintSettings& settings, int) {
      rpPrinter().SetPrinterIndex(1);
      settings.PageList = QStringLiteral("1");
      return true;
    };
    // The device is "cancelled", so nothing reaches the fake printer.
    rpGlobals().OpenPrintDevice = [&](const QString&) {
      printedPages = report.PrintSettings.PageList;
      return std::unique_ptr<TrpPrintDevice>();
    };
    form.PrintBtnClick();
    EXPECT_EQ(rpPrinter().CurrentPrinterName(), QStringLiteral("Atrament"));
    EXPECT_EQ(builds, rebuild ? 2 : 1) << rebuild;
    EXPECT_EQ(printedPages, QStringLiteral("1")) << "the dialog's pages go to the print";
    EXPECT_EQ(form.PageCount(), 3);
    form.Disconnect();
  }
  rpPrinter().SetPrinter(nullptr);
}

} // namespace

namespace {

TEST_F(Preview, PageItemsShowOnlyWithARegisteredDesignerAndEditAddAndRemovePages) {
  rpGlobals().DesignerWindow = {};
  Show();
  EXPECT_FALSE(form.EditPageItem->isVisible());
  QTest::mouseClick(form.ScrollBox1, Qt::RightButton, {}, QPoint(100, 100));
  form.ProcMenu->hide();
  EXPECT_FALSE(form.AddPageItem->isVisible()) << "no designer, no page items";

  QList<bool> designed; // the editing mode of every designer opened
  // The hook records the template-mode flag it gets, clears Modified and returns mrOk.
  rpGlobals().DesignerWindow = [&designed](TrpReport& edited, bool editingTemplate) {
    designed << editingTemplate;
    edited.Modified = false;
    return int(mrOk);
  };
  form.ApplyReportOptions();
  QTest::mouseClick(form.ScrollBox1, Qt::RightButton, {}, QPoint(100, 100));
  form.ProcMenu->hide();
  EXPECT_TRUE(form.EditPageItem->isVisible());
  EXPECT_TRUE(form.AddPageItem->isVisible());
  EXPECT_TRUE(form.RemovePageItem->isVisible());
  EXPECT_EQ(form.EditPageItem->text(), QStringLiteral("Upraviť stranu..."));
  EXPECT_EQ(form.AddPageItem->text(), QStringLiteral("Pridať stranu"));
  EXPECT_EQ(form.RemovePageItem->text(), QStringLiteral("Odobrať stranu"));

  QTest::keyClick(form.ScrollBox1, Qt::Key_E, Qt::ControlModifier);
  QTest::mouseDClick(form.ScrollBox1, Qt::LeftButton, {}, form.PageRect(0).center());
  // Ctrl+E and a double click on a page each open the designer once, both in page mode rather than
  // template mode.
  EXPECT_EQ(designed, (QList<bool>{false, false}));
  EXPECT_EQ(form.PageCount(), 3) << "the pages come back to the preview";

  form.AddPageItem->trigger();
  EXPECT_EQ(form.PageCount(), 4);
  int asked = 0;
  // The first answer, No, keeps 4 pages; the second, Yes, removes one.
  rpGlobals().MessageBox = [&asked](const QString& text, const QString& caption, int) {
    EXPECT_EQ(caption + QLatin1Char(' ') + text, QStringLiteral("Dotaz Odobrať túto stránku?"));
    return ++asked == 1 ? int(mrNo) : int(mrYes);
  };
  form.RemovePageItem->trigger();
  EXPECT_EQ(form.PageCount(), 4);
  form.RemovePageItem->trigger();
  EXPECT_EQ(form.PageCount(), 3);

  report.ModifyPrepared = false;
  form.ApplyReportOptions();
  EXPECT_FALSE(form.EditPageItem->isVisible());
  // Cleared so the hook, which captures the local list by reference, does not outlive the test.
  rpGlobals().DesignerWindow = {};
}

// An add-in object of a class the program that reads the file no longer has.
class StampView : public TrpView {
public:
  // The class name passed to SetKind is the one registered with rpAddObjectClass and removed
  // before the file is read back.
  StampView() { SetKind(10, QStringLiteral("Stamp"), QStringLiteral("TrpPeciatkaView")); }
};

// A prepared report holding an object of a class this program lacks, opened
// in the preview: painting its page used to raise, and every OK of the
// program's error report repainted and raised the next one. The page shows
// what comes before the object, one Slovak message names it, and nothing
// reaches the event boundary (the program's error report and its log).
TEST_F(Preview, APreparedReportWithAnUnknownObjectIsToldOnceAndShowsWhatItCan) {
  Show();
  TrpEMFPages& pages = form.Pages();
  // The class is registered only long enough to add the object and save the file. It is removed
  // before loading, so the file names a class the program no longer has.
  ASSERT_TRUE(rpAddObjectClass(
      QStringLiteral("TrpPeciatkaView"), [] { return new StampView; }, {}, QStringLiteral("55226")));
  TrpPage& first = pages.LoadPageObjects(0);
  TrpView* stamp = first.Add(std::make_unique<StampView>());
  stamp->Name = QStringLiteral("Peciatka");
  stamp->SetBounds(40, 60, 100, 30);
  first.MoveObject(first.Count() - 1, 1); // after the title, before the members' names
  pages.StorePageObjects(0);
  // Drops the loaded objects after storing them, so the stamp is kept only in the stored record
  // that gets saved.
  pages.GetPage(0).PageObject.reset();
  QTemporaryDir dir;
  const QString rpp = dir.filePath(QStringLiteral("zoznam.rpp"));
  ASSERT_TRUE(form.SaveFile(rpp));
  rpRemoveObjectClass(QStringLiteral("TrpPeciatkaView"));

  QStringList reported;
  // A temporary handler records anything that escapes RunGuarded; the previous handler is put back
  // before the checks.
  const TEventExceptionHandler kept =
      SetEventExceptionHandler([&reported](std::exception_ptr e) { reported.append(QStringLiteral("raised")); });
  const auto act = [](const std::function<void()>& action) {
    RunGuarded(action);
    QCoreApplication::processEvents();
  };
  act([&] { form.LoadFile(rpp); });
  QImage screen;
  // Five grabs repaint the page again and again, yet the message must be told only once.
  for (int repaint = 0; repaint < 5; ++repaint)
    act([&] { screen = Screen(); });
  const QRect page = form.PageRect(0);
  act([&] { QTest::mouseMove(form.ScrollBox1, form.PageRect(0).center()); });
  act([&] { form.StartFind(QStringLiteral("Člen 1"), true, true); });
  SetEventExceptionHandler(kept);

  EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(errors.first().contains(QStringLiteral("objekt Peciatka triedy TrpPeciatkaView, ktorý tento program "
                                                     "nepozná")))
      << errors.first().toStdString();
  // The title area at page y 20 to 50 shows ink, while the names' area from y 95 on shows none.
  EXPECT_GT(DarkPixels(screen, QRect(page.left() + 40, page.top() + 20, 300, 30)), 0) << "the title before it shows";
  EXPECT_EQ(DarkPixels(screen, QRect(page.left() + 40, page.top() + 95, 300, 200)), 0)
      << "what follows it in the record cannot be read";
}

// An object that cannot draw what it holds, as a bar code of a value its kind cannot encode.
class RefusingCodeView : public TrpView {
public:
  RefusingCodeView() { SetKind(10, QStringLiteral("Kod"), QStringLiteral("TrpOdmietnutyKodView")); }
  // Draw always throws, so every paint of a page that holds this object fails in it.
  void Draw(TrpRunContext&, QPainter*) override {
    throw Exception(QStringLiteral("čiarkový kód Code39 nemôže obsahovať hodnotu „425-12a“."));
  }
};

// Two pages on view, each with an object that cannot draw: each is told
// once, naming its page, however often the pages paint. The notice kept
// only the last text it told, so the two took turns at every paint and a
// box closed brought both back.
TEST_F(Preview, ObjectsThatCannotDrawAreToldOnceEachNamingTheirPage) {
  ASSERT_TRUE(rpAddObjectClass(
      QStringLiteral("TrpOdmietnutyKodView"), [] { return new RefusingCodeView; }, {}, QStringLiteral("55338")));
  // Removes the class however the test ends, including through a failed ASSERT.
  const auto unregister = qScopeGuard([] { rpRemoveObjectClass(QStringLiteral("TrpOdmietnutyKodView")); });
  Show(QSize(800, 1000));
  TrpEMFPages& pages = form.Pages();
  // Pages 1 and 3, at indexes 0 and 2, each get an object named Kod1.
  for (const int index : {0, 2}) {
    TrpPage& page = pages.LoadPageObjects(index);
    TrpView* code = page.Add(std::make_unique<RefusingCodeView>());
    code->Name = QStringLiteral("Kod1");
    code->SetBounds(40, 60, 100, 30);
    pages.StorePageObjects(index);
    pages.GetPage(index).PageObject.reset();
  }
  // At 25 % in an 800 x 1000 box, both pages are on view together, and five paints give each
  // object many chances to be told.
  form.SetZoomTag(25);
  for (int paint = 0; paint < 5; ++paint) {
    Screen();
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(form.PageRect(2).intersects(form.ScrollBox1->rect())) << "the third page is on view";
  const QString told = QStringLiteral(
      "Objekt Kod1 na strane %1 sa nedá zobraziť: čiarkový kód Code39 nemôže obsahovať hodnotu „425-12a“.");
  // Each page's message appears once, in page order, numbered from 1.
  EXPECT_EQ(errors, QStringList({told.arg(1), told.arg(3)}));
}

// At 150 % a preview the user had made a window of its own size at 100 %
// (900 x 700 at 282, 212 on a 1280 x 1024 screen) came back past the right
// and bottom edges, "Zavrieť ukážku" and the page's last columns out of
// reach. The helper shows it at the scale and on the screen its environment sets.
TEST_F(Preview, DISABLED_OpensWithinTheScreenAt150) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Printed so the outer test can check the helper ran on the scaled screen: 1280 x 1024 at 150 %
  // gives 853 x 683.
  std::printf("area: %d,%d %dx%d\n", area.x(), area.y(), area.width(), area.height());
  ASSERT_TRUE(Build());
  const QString key = rpRegistryRoot() + QStringLiteral("\\Form\\TrpPreviewForm");
  const struct {
    const char* name;
    bool stored;
  } cases[] = {{"stored at 100 %", true}, {"the first time", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored case writes the window's 100 % place into the registry; the other case starts
    // with no key. Each case deletes the key afterwards.
    if (c.stored) {
      rpRegistryWriteInt(key, QStringLiteral("XPosition"), 282);
      rpRegistryWriteInt(key, QStringLiteral("YPosition"), 212);
      rpRegistryWriteInt(key, QStringLiteral("Width"), 900);
      rpRegistryWriteInt(key, QStringLiteral("Height"), 700);
      rpRegistryWriteBool(key, QStringLiteral("Maximized"), false);
    }
    QRect frame, normal;
    bool exitInReach = false;
    WhenModal([&](QWidget* modal) {
      auto* preview = qobject_cast<TrpPreviewForm*>(modal);
      ASSERT_NE(preview, nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(preview));
      frame = preview->frameGeometry();
      // Where no window manager maximizes it, the window shows at its normal place.
      normal = preview->normalGeometry();
      const QRect exit(preview->ExitBtn->mapToGlobal(QPoint(0, 0)), preview->ExitBtn->size());
      // The exit button counts as in reach only when it is visible and lies wholly inside the
      // available area, in global coordinates.
      exitInReach = preview->ExitBtn->isVisible() && area.contains(exit);
      QTest::keyClick(preview->ScrollBox1, Qt::Key_Escape);
    });
    report.ShowPreview();
    std::printf("%s: frame %d,%d %dx%d, normal %d,%d %dx%d\n", c.name, frame.x(), frame.y(), frame.width(),
                frame.height(), normal.x(), normal.y(), normal.width(), normal.height());
    EXPECT_TRUE(area.contains(frame));
    EXPECT_TRUE(area.contains(normal));
    EXPECT_TRUE(exitInReach) << "Zavrieť ukážku";
    TRegistry::Root().DeleteKey(key);
  }
  // Flushed so the printed lines reach the output the outer test reads.
  std::fflush(stdout);
}

TEST_F(Preview, OpensWithinA1280ScreenAt150) {
  // Runs the disabled test in a helper on a screen scaled to 150 %, then looks in its output for
  // the area line and gtest's passed line.
  const std::string output =
      HelperOutputOnAScaledScreen(QStringLiteral("Preview.DISABLED_OpensWithinTheScreenAt150"), kEventBoundMs);
  EXPECT_NE(output.find("area: 0,0 853x683"), std::string::npos) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

} // namespace
