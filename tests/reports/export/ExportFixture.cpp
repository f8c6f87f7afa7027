/*
 * Test fixture and helpers for exporting hand-built report pages and checking the files that come
 * out. The constructor redirects the engine's globals: error boxes are collected in `messages`,
 * questions in `questions` and answered with `answer`, text width is a fixed 10 pixels a
 * character, and opening a document is stubbed. Pages flow from AddPage through TextView and
 * AddViewsPage to AddPaperPage, which stores them in `report.EMFPages`. Export runs a filter into
 * the temporary folder and reads the bytes back, and ExpectGolden compares them with stored files.
 * The free functions run outside programs: zbarimg, pdftoppm and LibreOffice.
 */
#include "ExportFixture.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPictureView.h"
#include "reports/export/ReportExportFilters.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpHTMExport.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/objects/RegisterReportObjects.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SourcePath.h"
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

// The engine is started before the report objects are registered with it.
ExportFixture::TEngine::TEngine() {
  rpEngineStart();
  RegisterReportObjects();
}
ExportFixture::TEngine::~TEngine() { rpEngineEnd(); }

ExportFixture::ExportFixture() {
  TrpGlobals& g = rpGlobals();
  // Errors are collected rather than shown, so Export can print them when the written result is
  // not the expected one.
  g.ErrorBox = [this](const QString& text, const QString&) { messages.append(text); };
  g.MessageBox = [this](const QString& text, const QString&, int) {
    questions.append(text);
    // A test sets `answer` before exporting to change the reply to every later question.
    return answer;
  };
  // Width depends only on character count, so layouts do not depend on the machine's fonts; "Nový"
  // measures 4 × 10 = 40.
  g.TextWidth = [](const QFont&, const QString& text) { return int(text.size()) * 10; };
  report.ShowProgress = false;
  // Any value of VIMEK_KEEP_EXPORTS, even an empty one, keeps the folder after the test.
  dir.setAutoRemove(!qEnvironmentVariableIsSet("VIMEK_KEEP_EXPORTS"));
  report.Info.Name = QStringLiteral("Zoznam členov");
  // Opening an exported document reports success without opening anything.
  rpOpenDocument = [](const QString&) { return true; };
}

ExportFixture::~ExportFixture() = default;

std::unique_ptr<TrpView> ExportFixture::TextView(const TTestObject& o) {
  std::unique_ptr<TrpView> view;
  // A non-null picture makes a picture view loaded from BMP bytes, and its text is ignored;
  // otherwise the object becomes a memo.
  if (!o.Picture.isNull()) {
    auto picture = std::make_unique<TrpPictureView>();
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    o.Picture.save(&buffer, "BMP");
    picture->Picture.Load(1, bmp);
    view = std::move(picture);
  } else {
    auto memo = std::make_unique<TrpMemoView>();
    memo->Memo = rpSplitLines(o.Text);
    memo->Alignment = o.Alignment;
    memo->Font.Style.Bold = o.Bold;
    memo->Flags = 0;
    view = std::move(memo);
  }
  // Bounds, frame and fill apply to both kinds of view.
  view->SetBounds(o.X, o.Y, o.W, o.H);
  view->FrameTyp = quint16(o.Frame);
  view->FillColor = o.Fill;
  return view;
}

void ExportFixture::AddPage(const QList<TTestObject>& objects, bool landscape) {
  std::vector<std::unique_ptr<TrpView>> views;
  for (const TTestObject& o : objects)
    views.push_back(TextView(o));
  AddViewsPage(std::move(views), landscape);
}

void ExportFixture::AddViewsPage(std::vector<std::unique_ptr<TrpView>> views, bool landscape) {
  // Size code 9 is A4, with width and height left at zero because they are only used for custom
  // sizes.
  AddPaperPage({9, 0, 0, landscape}, std::move(views));
}

void ExportFixture::AddPaperPage(const TTestPaper& paper, std::vector<std::unique_ptr<TrpView>> views) {
  const int orientation = paper.Landscape ? 1 : 0;
  TrpPage templatePage(nullptr, paper.Size, paper.Width, paper.Height, 65535, orientation);
  templatePage.LeftMargin = templatePage.TopMargin = templatePage.RightMargin = templatePage.BottomMargin = 36;
  // The index is taken before Add, so it names the page being added; on an empty report it is 0.
  const int index = report.EMFPages.Count();
  report.EMFPages.Add(templatePage);
  auto page = std::make_unique<TrpPage>(nullptr, paper.Size, paper.Width, paper.Height, 65535, orientation);
  for (auto& view : views)
    page->Add(std::move(view));
  // The page object is attached only long enough to be stored, then reset, leaving the stored
  // objects as the page's content.
  report.EMFPages.GetPage(index).PageObject = std::move(page);
  report.EMFPages.StorePageObjects(index);
  report.EMFPages.GetPage(index).PageObject.reset();
}

QByteArray ExportFixture::Export(TrpExportFilter& filter, const QString& fileName, bool expectWritten) {
  // No dialog is shown, so the export uses the filter's current settings.
  filter.ShowDialog = false;
  // The export goes into the fixture's temporary folder.
  const bool written = report.ExportToFile(&filter, Path(fileName));
  EXPECT_EQ(written, expectWritten) << messages.join(QLatin1Char('\n')).toStdString();
  // The file is read even when no write is expected, so a missing file yields empty bytes.
  return ReadFile(Path(fileName));
}

QByteArray ExportFixture::ReadFile(const QString& path) {
  QFile file(path);
  // A missing or unreadable file gives an empty array rather than an error.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> ExportFixture::Tree(const QString& folder, const QString& within) {
  QMap<QString, QByteArray> tree;
  for (const QFileInfo& entry :
       QDir(QDir(folder).filePath(within))
           .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    // Paths are relative to `folder`; entry "a.png" within "obrazky" becomes "obrazky/a.png".
    const QString path = within.isEmpty() ? entry.fileName() : within + QLatin1Char('/') + entry.fileName();
    // Symlinked folders are read as files and not descended into, so a link cannot make the
    // recursion loop.
    if (entry.isDir() && !entry.isSymLink()) {
      tree.insert(path + QLatin1Char('/'), {});
      // The subtree's entries are merged into this map.
      tree.insert(Tree(folder, path));
    } else {
      tree.insert(path, ReadFile(entry.filePath()));
    }
  }
  return tree;
}

void ExportFixture::ExpectGolden(const QByteArray& bytes, const QString& name) {
  const QString path = SourcePath(QStringLiteral("tests/reports/export/golden/") + name);
  // Only the value 1 rewrites the file; the comparison then runs against what was just written and
  // passes.
  if (qEnvironmentVariableIntValue("VIMEK_UPDATE_GOLDEN") == 1) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // On mismatch, the produced bytes are printed in full.
  EXPECT_EQ(bytes, ReadFile(path)) << name.toStdString() << ":\n" << bytes.toStdString();
}

int RunProgram(const QString& program, const QStringList& arguments, QString* output, const QString& workingDirectory) {
  const QString path = QStandardPaths::findExecutable(program);
  // A missing program gives -1, the same as a timeout.
  if (path.isEmpty()) return -1;
  QProcess process;
  // Merged channels put stderr into `output` as well.
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.start(path, arguments);
  // The program is allowed up to three minutes.
  if (!process.waitForFinished(180000)) return -1;
  if (output) *output = QString::fromUtf8(process.readAll());
  return process.exitCode();
}

bool Installed(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

QString Scanned(const QImage& image, const QString& folder, const QString& name, const QStringList& settings) {
  const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
  image.save(file);
  QProcess reader;
  // zbarimg is started by name; if it cannot start, the wait fails and "<timeout>" is returned.
  reader.start(QStringLiteral("zbarimg"),
               QStringList{QStringLiteral("--raw"), QStringLiteral("-q")} + settings + QStringList{file});
  if (!reader.waitForFinished(60000)) return QStringLiteral("<timeout>");
  // Only standard output is read, with the trailing newline trimmed.
  return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

QImage Rendered(const QString& pdf, int dpi) {
  // With -singlefile, pdftoppm writes "<stem>.png", so "a.pdf" renders to "a.pdf-page.png".
  const QString stem = pdf + QStringLiteral("-page");
  RunProgram(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, stem});
  // pdftoppm's exit code is ignored; a failed render gives a null image.
  return QImage(stem + QStringLiteral(".png"));
}

QByteArray ConvertWithOffice(const QString& file, const QString& format, const QString& outDir, const QString& inFilter,
                             TOfficeDesktop desktop) {
  // value(0) yields empty bytes when nothing came back.
  return ConvertWithOffice(QStringList{file}, format, outDir, inFilter, desktop).value(0);
}

QList<QByteArray> ConvertWithOffice(const QStringList& files, const QString& format, const QString& outDir,
                                    const QString& inFilter, TOfficeDesktop desktop) {
  // Calc shows numbers as the users' Slovak desktop does (1 010,87),
  // whatever locale the tests run in. LC_ALL would win over LC_PAPER, so a
  // Letter desktop sets the language alone.
  const bool letter = desktop == TOfficeDesktop::LetterPaper;
  const QString slovak = QStringLiteral("sk_SK.UTF-8");
  const TScopedEnvironment all("LC_ALL", letter ? std::nullopt : std::optional(slovak));
  const TScopedEnvironment language("LANG", slovak);
  const TScopedEnvironment paper("LC_PAPER", letter ? std::optional(QStringLiteral("en_US.UTF-8")) : std::nullopt);
  QString output;
  const QList<QByteArray> converted = ConvertInLibreOffice(
      files, format, outDir, inFilter, letter ? QStringLiteral("letter") : QStringLiteral("slovak"), &output);
  // Each file that failed becomes a non-fatal failure carrying LibreOffice's output, and the whole
  // list is still returned.
  for (qsizetype i = 0; i < files.size(); ++i)
    if (converted[i].isEmpty())
      ADD_FAILURE() << "LibreOffice did not convert " << files[i].toStdString() << ": " << output.toStdString();
  return converted;
}

std::vector<TExportKind> EveryExportKind(QObject& owner) {
  // The filters are created as children of `owner`, which the loops below use to find and
  // configure them.
  AddReportExportFilters(owner);
  for (auto* html : owner.findChildren<TVezoHTMLExport*>())
    html->ImageDir = QStringLiteral("obrazky");
  for (auto* table : owner.findChildren<TrpHTMLTableExport*>())
    table->Navigator = table->Multipage = true;
  for (auto* htm : owner.findChildren<TrpHTMExport*>())
    htm->ExportPictures = true;
  std::vector<TExportKind> kinds;
  // Only filters owned by `owner` are listed; the extension is the text after the mask's last dot,
  // so "*.html" gives "html".
  for (const TrpExportFilterInfo& entry : rpGlobals().ExportFilters.Entries())
    if (entry.Filter->parent() == &owner)
      kinds.push_back({qobject_cast<TrpExportFilter*>(entry.Filter), entry.Mask.section(QLatin1Char('.'), -1)});
  return kinds;
}
