#pragma once
#include "core/Color.h"
#include "reports/engine/rpReport.h"
#include "tests/support/OfficeConvert.h"
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class TrpExportFilter;

// A text or picture object of a test page, in report pixels.
struct TTestObject {
  int X, Y, W, H;
  QString Text;
  int Frame = 0;
  int Alignment = 0;
  TColor Fill = clNone;
  bool Bold = false;
  QImage Picture; // a picture object when not null
};

// A paper as the template names it: a size code (9 is A4), for a custom
// one (256) its width and height in tenths of a millimetre.
struct TTestPaper {
  int Size = 9;
  int Width = 0, Height = 0;
  bool Landscape = false;
};

// A running engine (text measured at 10 pixels a character), a report
// whose prepared pages the test lays out object by object, a temporary
// folder and the messages the engine would have shown.
class ExportFixture : public ::testing::Test {
protected:
  ExportFixture();
  ~ExportFixture() override;

  void AddPage(const QList<TTestObject>& objects, bool landscape = false);
  void AddPaperPage(const TTestPaper& paper, std::vector<std::unique_ptr<TrpView>> views);
  // A prepared page of the given objects (any kind of view).
  void AddViewsPage(std::vector<std::unique_ptr<TrpView>> views, bool landscape = false);

  // Exports without dialogs or progress window; the file's bytes (empty when none).
  QByteArray Export(TrpExportFilter& filter, const QString& fileName, bool expectWritten = true);
  QString Path(const QString& name) const { return dir.filePath(name); }

public:
  static QByteArray ReadFile(const QString& path);
  // Every file and folder below `folder` (hidden ones too), by its path
  // within it, with a file's bytes; a folder's path ends with "/".
  static QMap<QString, QByteArray> Tree(const QString& folder, const QString& within = {});
  // A text or picture object as AddPage makes them.
  static std::unique_ptr<TrpView> TextView(const TTestObject& o);

protected:
  // Compares with tests/reports/export/golden/<name>; VIMEK_UPDATE_GOLDEN=1 rewrites the file.
  static void ExpectGolden(const QByteArray& bytes, const QString& name);

  // Started before the report and ended after it.
  struct TEngine {
    TEngine();
    ~TEngine();
  } engine_;
  QTemporaryDir dir;
  TrpReport report;
  QStringList messages;
  // The engine's questions asked (whether earlier files may be replaced),
  // each answered with `answer` (6 yes, 7 no).
  QStringList questions;
  int answer = 6;
};

// Whether the program is on the path.
bool Installed(const char* program);
// What a scanner reads from the picture: zbarimg's raw output (the picture
// saved as `name`.png in `folder`), with its `settings` (e.g. "-Sean5.enable"
// for a kind it does not read by default).
QString Scanned(const QImage& image, const QString& folder, const QString& name, const QStringList& settings = {});
// The first page of a PDF as poppler renders it at the resolution.
QImage Rendered(const QString& pdf, int dpi);

// Runs a program; its exit code (-1 when it is missing or did not finish), output in `output`.
int RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr,
               const QString& workingDirectory = {});
// The desktop LibreOffice converts on: the users' Slovak one, or the same
// with Letter for its default paper (LC_PAPER of the en_US.UTF-8 locale,
// which scripts/test makes), on which a file without a page setup of its own
// does not come out on A4.
enum class TOfficeDesktop { Slovak, LetterPaper };
// LibreOffice converts `file` into `format` (e.g. "csv:Text - txt - csv (StarCalc):59,34,76") in
// `outDir`; `inFilter` names the import filter and options. The converted file's bytes, empty on failure.
QByteArray ConvertWithOffice(const QString& file, const QString& format, const QString& outDir,
                             const QString& inFilter = {}, TOfficeDesktop desktop = TOfficeDesktop::Slovak);
// The same for several files in one start of LibreOffice (it costs seconds):
// the bytes of each converted file, in the order of `files`.
QList<QByteArray> ConvertWithOffice(const QStringList& files, const QString& format, const QString& outDir,
                                    const QString& inFilter = {}, TOfficeDesktop desktop = TOfficeDesktop::Slovak);

// An export kind the preview's Save offers: a filter and the extension of its files.
struct TExportKind {
  TrpExportFilter* Filter;
  QString Extension;
};
// Every export kind the preview's Save offers, the filters made as the print
// form makes them (children of `owner`) and set to write all the files they
// can: further pages, pictures (the page-exact HTML's in a folder of their
// own) and companion documents.
std::vector<TExportKind> EveryExportKind(QObject& owner);
