#include "ExportFixture.h"
#include "platform/base/DurableFile.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpProgress.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/export/vzPDFExport.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

// Exports that write a file for each page, their pictures and companion
// documents leave nothing of theirs behind when they fail part-way (the disk
// full, here a file-size limit on the process) or are cancelled, and what
// was in the folder before stays as it was.

namespace {

// A file may not grow beyond this in the process under the limit. The
// fourth page's file is larger, the others' are smaller.
constexpr qint64 kFileSizeLimit = 32 * 1024;

struct TMultiFileExport {
  const char* Name;
  const char* Extension;
  std::function<std::unique_ptr<TrpExportFilter>()> Make;
  // The export's own files of a whole run, relative to its folder: the one
  // with the fourth page, and some written before it.
  const char* Large;
  QList<const char*> Earlier;
  // Writes its files once the run over the pages is over, with a progress window of its own.
  bool WritesAtTheEnd = false;
};

std::unique_ptr<TrpExportFilter> PageExactHtml() {
  auto html = std::make_unique<TVezoHTMLExport>();
  html->ImageDir = QStringLiteral("obrazky");
  return html;
}

std::unique_ptr<TrpExportFilter> HtmlTable(bool multipage) {
  auto table = std::make_unique<TrpHTMLTableExport>();
  table->Navigator = true;
  table->Multipage = multipage;
  return table;
}

const TMultiFileExport kExports[] = {
    {"HTML page-exact", "htm", PageExactHtml, "zostava0004.htm", {"zostava0002.htm", "obrazky/zostava_I0001.jpg"}},
    {"EMF", "emf", [] { return std::make_unique<TVezoEMFExport>(); }, "zostava0004.emf", {"zostava0002.emf"}},
    {"WMF", "wmf", [] { return std::make_unique<TVezoWMFExport>(); }, "zostava0004.wmf", {"zostava0003.wmf"}},
    {"HTML table, page files",
     "html",
     [] { return HtmlTable(true); },
     "zostava.files/4.html",
     {"zostava.files/2.html", "zostava.files/img0.jpg"}},
    {"HTML table, one document",
     "html",
     [] { return HtmlTable(false); },
     "zostava.files/main.html",
     {"zostava.files/img0.jpg"},
     true},
};

class FailedExportsTest : public ExportFixture {
protected:
  // Four pages: three small ones, the second with a picture, and a large fourth.
  void AddFourPages() {
    for (int page = 1; page <= 4; ++page) {
      QList<TTestObject> objects{{36, 36, 300, 24, QStringLiteral("Zoznam členov, strana %1").arg(page), 15}};
      const int texts = page == 4 ? 550 : 3;
      for (int i = 0; i < texts; ++i)
        objects.append({36 + 70 * (i % 10), 70 + 18 * (i / 10), 70, 18,
                        QStringLiteral("Rybár Ďurčo z Liptovského Mikuláša %1").arg(i), 15});
      if (page == 2) {
        TTestObject picture{400, 36, 40, 30, {}};
        picture.Picture = QImage(40, 30, QImage::Format_RGB32);
        picture.Picture.fill(Qt::darkGreen);
        objects.append(picture);
      }
      AddPage(objects);
    }
  }

  // A folder with a note, an older file in the export's place and one in
  // the second page's (for the page-exact exports); its listing.
  QStringList FolderBefore(const QString& folder, const TMultiFileExport& kind) {
    QMap<QString, QByteArray> files{{QStringLiteral("poznamky.txt"), "pozor na ryby"},
                                    {QStringLiteral("zostava.") + QLatin1String(kind.Extension), "stará zostava"}};
    if (QByteArray(kind.Extension) != "html")
      files.insert(QStringLiteral("zostava0002.") + QLatin1String(kind.Extension), "stará strana 2");
    EXPECT_TRUE(QDir().mkpath(folder));
    for (auto it = files.begin(); it != files.end(); ++it) {
      QFile file(QDir(folder).filePath(it.key()));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(it.value());
    }
    return Listing(folder);
  }

  // Every file and folder below `folder`, hidden ones too, each with the
  // start of its contents ("name: bytes..."; a folder "name/").
  static QStringList Listing(const QString& folder) {
    QStringList listing;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString name = QDir(folder).relativeFilePath(path);
      listing.append(it.fileInfo().isDir()
                         ? QString(name + QLatin1Char('/'))
                         : QString(name + QStringLiteral(": ") + QString::fromUtf8(ReadFile(path).left(40))));
    }
    listing.sort();
    return listing;
  }

  static QString Target(const QString& folder, const TMultiFileExport& kind) {
    return QDir(folder).filePath(QStringLiteral("zostava.") + QLatin1String(kind.Extension));
  }

  static std::unique_ptr<TrpExportFilter> Make(const TMultiFileExport& kind) {
    std::unique_ptr<TrpExportFilter> filter = kind.Make();
    filter->ShowDialog = false;
    return filter;
  }
};

TEST_F(FailedExportsTest, AFullDiskPartWayLeavesOnlyWhatWasThere) {
  AddFourPages();
  for (int k = 0; k < int(std::size(kExports)); ++k) {
    const TMultiFileExport& kind = kExports[k];
    SCOPED_TRACE(kind.Name);
    const QString folder = Path(QStringLiteral("plny%1").arg(k));
    const QStringList before = FolderBefore(folder, kind);

    THelperProcess child;
    child.setChildProcessModifier([] {
      const rlimit limit{rlim_t(kFileSizeLimit), rlim_t(kFileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit fails instead of ending the process
    });
    ASSERT_TRUE(child.Start(
        QStringLiteral("FailedExportsTest.DISABLED_ExportUnderTheFileSizeLimit"),
        {{QStringLiteral("VIMEK_EXPORT_KIND"), QString::number(k)}, {QStringLiteral("VIMEK_EXPORT_FOLDER"), folder}}));
    const QString result = child.WaitForLine(QStringLiteral("export:"));
    child.waitForFinished(kEventBoundMs);
    EXPECT_EQ(result, QStringLiteral("export: failed, ") +
                          FileWriteFailure(QDir(folder).filePath(QLatin1String(kind.Large)), EFBIG))
        << child.readAllStandardError().toStdString();
    EXPECT_EQ(Listing(folder), before) << Listing(folder).join(QLatin1Char('\n')).toStdString();

    // Without the limit the same export writes the large file after the
    // smaller ones: the limit stopped it part-way.
    const std::unique_ptr<TrpExportFilter> filter = Make(kind);
    ASSERT_TRUE(report.ExportToFile(filter.get(), Target(folder, kind)))
        << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(QFileInfo(QDir(folder).filePath(QLatin1String(kind.Large))).size(), kFileSizeLimit);
    for (const char* earlier : kind.Earlier) {
      const QFileInfo file(QDir(folder).filePath(QLatin1String(earlier)));
      EXPECT_TRUE(file.exists()) << earlier;
      EXPECT_LT(file.size(), kFileSizeLimit) << earlier;
    }
  }
}

// The export in a process whose files may not grow beyond kFileSizeLimit.
TEST_F(FailedExportsTest, DISABLED_ExportUnderTheFileSizeLimit) {
  const TMultiFileExport& kind = kExports[qEnvironmentVariableIntValue("VIMEK_EXPORT_KIND")];
  AddFourPages();
  const std::unique_ptr<TrpExportFilter> filter = Make(kind);
  const bool written = report.ExportToFile(filter.get(), Target(qEnvironmentVariable("VIMEK_EXPORT_FOLDER"), kind));
  std::printf("export: %s, %s\n", written ? "written" : "failed", messages.join(QLatin1Char('|')).toUtf8().constData());
  std::fflush(stdout);
}

TEST_F(FailedExportsTest, CancelledPartWayLeavesOnlyWhatWasThere) {
  AddFourPages();
  for (int k = 0; k < int(std::size(kExports)); ++k) {
    const TMultiFileExport& kind = kExports[k];
    SCOPED_TRACE(kind.Name);
    const QString folder = Path(QStringLiteral("zrusene%1").arg(k));
    const QStringList before = FolderBefore(folder, kind);
    // The user cancels after the second page: while the run is at the third
    // page, or in the export's own progress window.
    QStringList atCancel;
    report.OnProgress = [&](int page) {
      if (page != 3 || kind.WritesAtTheEnd) return;
      atCancel = Listing(folder);
      report.Terminated = true;
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<TrpProgress*>(w);
        if (progress && progress->isVisible() && progress->CancelButton->isVisible() && progress->Position >= 2) {
          atCancel = Listing(folder);
          progress->CancelButton->click();
          poll.stop();
        }
      }
    });
    if (kind.WritesAtTheEnd) poll.start(0);
    const std::unique_ptr<TrpExportFilter> filter = Make(kind);
    EXPECT_FALSE(report.ExportToFile(filter.get(), Target(folder, kind)));
    EXPECT_GT(atCancel.size(), before.size()) << "the export had written files of its own";
    EXPECT_EQ(Listing(folder), before) << Listing(folder).join(QLatin1Char('\n')).toStdString();
    report.OnProgress = nullptr;
  }
}

// The names of a listing's entries, contents left out.
QStringList Names(const QStringList& listing) {
  QStringList names;
  for (const QString& entry : listing)
    names.append(entry.section(QStringLiteral(": "), 0, 0));
  return names;
}

// An export killed part-way cannot drop its hidden files; the next export
// into the folder does, and what it leaves is what an export into a fresh
// folder leaves.
TEST_F(FailedExportsTest, WhatAKilledExportLeftGoesWithTheNextExportIntoItsFolder) {
  AddFourPages();
  for (int k = 0; k < int(std::size(kExports)); ++k) {
    const TMultiFileExport& kind = kExports[k];
    SCOPED_TRACE(kind.Name);
    const QString folder = Path(QStringLiteral("zabite%1").arg(k));
    const QStringList before = FolderBefore(folder, kind);
    THelperProcess child;
    ASSERT_TRUE(child.Start(
        QStringLiteral("FailedExportsTest.DISABLED_ExportKilledPartWay"),
        {{QStringLiteral("VIMEK_EXPORT_KIND"), QString::number(k)}, {QStringLiteral("VIMEK_EXPORT_FOLDER"), folder}}));
    ASSERT_FALSE(child.WaitForLine(QStringLiteral("export: part-way")).isEmpty())
        << child.readAllStandardError().toStdString();
    const QStringList left = Listing(folder);
    child.kill();
    ASSERT_TRUE(child.waitForFinished(kEventBoundMs));
    EXPECT_GT(left.size(), before.size()) << "the killed export had written files of its own";

    const std::unique_ptr<TrpExportFilter> filter = Make(kind);
    ASSERT_TRUE(report.ExportToFile(filter.get(), Target(folder, kind)))
        << messages.join(QLatin1Char('\n')).toStdString();
    const QString fresh = Path(QStringLiteral("cele%1").arg(k));
    FolderBefore(fresh, kind);
    const std::unique_ptr<TrpExportFilter> again = Make(kind);
    ASSERT_TRUE(report.ExportToFile(again.get(), Target(fresh, kind)));
    EXPECT_EQ(Names(Listing(folder)), Names(Listing(fresh))) << Listing(folder).join(QLatin1Char('\n')).toStdString();
  }
}

// A killed export's hidden files and the folder it made go with the next
// export of any kind into its folder (not only with one that writes files
// beside its target): what is left is what that export leaves in a folder
// of its own.
TEST_F(FailedExportsTest, AnyExportIntoTheFolderClearsWhatAKilledExportLeft) {
  AddFourPages();
  QObject owner;
  const std::vector<TExportKind> kinds = EveryExportKind(owner);
  ASSERT_GE(kinds.size(), 14u);
  const TMultiFileExport& killed = kExports[0]; // page-exact HTML, its pictures in a folder of their own
  for (size_t k = 0; k < kinds.size(); ++k) {
    const TExportKind& kind = kinds[k];
    SCOPED_TRACE(kind.Filter->metaObject()->className() + std::string(" ") + kind.Extension.toStdString());
    const QString folder = Path(QStringLiteral("zabite_iny%1").arg(k));
    FolderBefore(folder, killed);
    THelperProcess child;
    ASSERT_TRUE(child.Start(
        QStringLiteral("FailedExportsTest.DISABLED_ExportKilledPartWay"),
        {{QStringLiteral("VIMEK_EXPORT_KIND"), QStringLiteral("0")}, {QStringLiteral("VIMEK_EXPORT_FOLDER"), folder}}));
    ASSERT_FALSE(child.WaitForLine(QStringLiteral("export: part-way")).isEmpty())
        << child.readAllStandardError().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(kEventBoundMs));
    const QStringList left = Listing(folder);
    EXPECT_TRUE(left.contains(QStringLiteral("obrazky/"))) << left.join(QLatin1Char('\n')).toStdString();

    const QString name = QStringLiteral("iny.") + kind.Extension;
    kind.Filter->ShowDialog = false;
    ASSERT_TRUE(report.ExportToFile(kind.Filter, QDir(folder).filePath(name)))
        << messages.join(QLatin1Char('\n')).toStdString();
    const QString fresh = Path(QStringLiteral("cely_iny%1").arg(k));
    FolderBefore(fresh, killed);
    ASSERT_TRUE(report.ExportToFile(kind.Filter, QDir(fresh).filePath(name)));
    EXPECT_EQ(Names(Listing(folder)), Names(Listing(fresh))) << "killed:\n"
                                                             << left.join(QLatin1Char('\n')).toStdString();
  }
}

// An export that lives (here one waiting at its third page) keeps its
// files while another export writes into the same folder, and completes.
TEST_F(FailedExportsTest, ALiveExportKeepsItsFilesWhileAnotherWritesBesideIt) {
  AddFourPages();
  const TMultiFileExport& kind = kExports[0];
  const QString folder = Path(QStringLiteral("zive"));
  FolderBefore(folder, kind);
  THelperProcess child;
  ASSERT_TRUE(child.Start(
      QStringLiteral("FailedExportsTest.DISABLED_ExportPausedPartWay"),
      {{QStringLiteral("VIMEK_EXPORT_KIND"), QStringLiteral("0")}, {QStringLiteral("VIMEK_EXPORT_FOLDER"), folder}}));
  ASSERT_FALSE(child.WaitForLine(QStringLiteral("export: part-way")).isEmpty())
      << child.readAllStandardError().toStdString();
  const QStringList paused = Listing(folder);

  TVezoPDFExport pdf;
  pdf.ShowDialog = false;
  ASSERT_TRUE(report.ExportToFile(&pdf, QDir(folder).filePath(QStringLiteral("iny.pdf"))));
  QStringList expected = paused;
  expected.append(QStringLiteral("iny.pdf: ") +
                  QString::fromUtf8(ReadFile(QDir(folder).filePath(QStringLiteral("iny.pdf"))).left(40)));
  expected.sort();
  EXPECT_EQ(Listing(folder), expected) << "the live export's files are all there";

  child.Send("dalej\n");
  EXPECT_EQ(child.WaitForLine(QStringLiteral("export:")), QStringLiteral("export: written"))
      << child.readAllStandardError().toStdString();
  ASSERT_TRUE(child.waitForFinished(kEventBoundMs));
  for (const QString& entry : Names(Listing(folder)))
    EXPECT_FALSE(QFileInfo(entry).fileName().startsWith(QLatin1Char('.'))) << entry.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QLatin1String(kind.Large))));
}

// The export, stopped part-way until it is killed: in the run at the third
// page, or in the export's own progress window after its second step.
TEST_F(FailedExportsTest, DISABLED_ExportKilledPartWay) {
  const TMultiFileExport& kind = kExports[qEnvironmentVariableIntValue("VIMEK_EXPORT_KIND")];
  AddFourPages();
  const auto stop = [] {
    std::printf("export: part-way\n");
    std::fflush(stdout);
    char line[8];
    std::fgets(line, sizeof line, stdin); // till the test kills the process
    std::_Exit(1);
  };
  report.OnProgress = [&](int page) {
    if (page == 3 && !kind.WritesAtTheEnd) stop();
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<TrpProgress*>(w);
          progress && progress->isVisible() && progress->CancelButton->isVisible() && progress->Position >= 2)
        stop();
  });
  if (kind.WritesAtTheEnd) poll.start(0);
  const std::unique_ptr<TrpExportFilter> filter = Make(kind);
  report.ExportToFile(filter.get(), Target(qEnvironmentVariable("VIMEK_EXPORT_FOLDER"), kind));
  std::printf("export: ended\n");
}

} // namespace

namespace {

// The export, stopped at its third page until a line comes on its input.
TEST_F(FailedExportsTest, DISABLED_ExportPausedPartWay) {
  const TMultiFileExport& kind = kExports[qEnvironmentVariableIntValue("VIMEK_EXPORT_KIND")];
  AddFourPages();
  report.OnProgress = [&](int page) {
    if (page != 3) return;
    std::printf("export: part-way\n");
    std::fflush(stdout);
    char line[8];
    std::fgets(line, sizeof line, stdin);
  };
  const std::unique_ptr<TrpExportFilter> filter = Make(kind);
  const bool written = report.ExportToFile(filter.get(), Target(qEnvironmentVariable("VIMEK_EXPORT_FOLDER"), kind));
  std::printf("export: %s\n", written ? "written" : "failed");
  std::fflush(stdout);
}

} // namespace
