#include "ExportFixture.h"
#include "core/ui/FileDialog.h"
#include "platform/DriveWait.h"
#include "platform/MessageDialogs.h"
#include "platform/base/DeadRunSettling.h"
#include "platform/base/DriveLane.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "platform/base/ProgramEnd.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/export/vzPDFExport.h"
#include "tests/support/EventBound.h"
#include "tests/support/ExportJournals.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/StallingStick.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QWidget>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

// A stick whose driver answers its questions at once but holds each write
// (a worn stick, a bad hub): a print into a PDF file and an export onto it
// held the window's thread in the kernel for as long as the driver held the
// write, without a word, and for good where it never answered. The writes
// leave the window's thread: the wait is shown, naming the folder, with
// Storno, the window painting meanwhile, and Storno keeps the earlier file.

namespace {

#define HW(text) QStringLiteral(text)

class HeldWritesTest : public ExportFixture {
protected:
  // The user's program, its state in the test's folder; "started" said.
  bool StartProgram(THelperProcess& program) {
    // It ends while a thread of it may still wait on the driver, which a
    // leak check at its end could not stop to read its memory.
    const QString leakCheck = qEnvironmentVariable("LSAN_OPTIONS");
    return QDir().mkpath(Path(HW("stav"))) &&
           program.Start(HW("HeldWritesTest.DISABLED_PrintsAndExports"),
                         {{HW("XDG_STATE_HOME"), Path(HW("stav"))},
                          {HW("LSAN_OPTIONS"),
                           (leakCheck.isEmpty() ? QString() : leakCheck + QLatin1Char(':')) + HW("detect_leaks=0")}}) &&
           program.WaitForLine(HW("started")) == HW("started");
  }

  // The folder's named files, hidden ones left out.
  // An aside file is not read: the kernel keeps a page the driver holds
  // locked, and a read of it would wait with the write.
  static QMap<QString, QByteArray> Named(const QString& folder) {
    QMap<QString, QByteArray> named;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
      QFile file(QDir(folder).filePath(name));
      named[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unread)");
    }
    return named;
  }

  // Waits, within the bound, until the folder holds `expected` and nothing
  // else: what the writers the driver held began goes once it answers.
  static bool SettlesTo(const QString& folder, const QMap<QString, QByteArray>& expected) {
    const QDeadlineTimer deadline(kEventBoundMs);
    while (Tree(folder) != expected)
      if (deadline.hasExpired())
        return false;
      else
        QThread::msleep(10);
    return true;
  }

  static bool IsWholePdf(const QByteArray& bytes) {
    return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
  }
};

// Onto a stick whose driver holds each write: a print into a PDF file and
// an export show the wait, naming the folder, while the driver holds the
// program's write and has answered nothing, the window painting all the
// while; Storno refuses each, saying why, the earlier files as they were.
// Once the driver answers the write it holds (holding every later one), the
// writer given up writes no more and the folder holds the earlier files and
// nothing else; a print and an export onto the stick answering again are
// written whole.
TEST_F(HeldWritesTest, APrintAndAnExportWaitWithStornoAndKeepTheEarlierFiles) {
  if (const QString unusable = TStallingStick::Unusable(); !unusable.isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << unusable.toStdString();
    GTEST_SKIP() << unusable.toStdString();
  }
  TStallingStick stick(Path(HW("stick")));
  ASSERT_TRUE(stick.Mount()) << stick.Failure().toStdString();
  const QString folder = QDir(stick.MountPoint()).filePath(HW("vyrocie"));
  ASSERT_TRUE(QDir().mkpath(folder));
  THelperProcess program;
  ASSERT_TRUE(StartProgram(program)) << program.readAllStandardError().toStdString();
  program.Send("print " + folder.toUtf8());
  ASSERT_EQ(program.WaitForLine(HW("print:")), HW("print: printed"));
  program.Send("go " + folder.toUtf8());
  ASSERT_EQ(program.WaitForLine(HW("export:")), HW("export: written"));
  program.Send("save " + folder.toUtf8());
  ASSERT_EQ(program.WaitForLine(HW("save:")), HW("save: saved"));
  const QMap<QString, QByteArray> earlier = Tree(folder);
  ASSERT_EQ(earlier.keys(), QStringList({HW("doma.pdf"), HW("poznamky.txt"), HW("tlac.pdf")}));

  ASSERT_TRUE(stick.Hold());
  const QString silent = HW("jednotka, na ktorej je, neodpovedá; skúste to znova, keď bude jednotka dostupná");
  const struct {
    QByteArray command;
    QString marker, refused;
    bool holdsOn; // the driver holds every later request after it answered the one held
  } steps[] = {
      {"print " + folder.toUtf8(), HW("print:"),
       HW("print: failed Tlač sa nepodarila: Súbor %1 sa nedá zapísať: %2.")
           .arg(QDir(folder).filePath(HW("tlac.pdf")), silent),
       true},
      {"go " + folder.toUtf8(), HW("export:"),
       HW("export: failed Súbor %1 sa nedá zapísať: %2.").arg(QDir(folder).filePath(HW("doma.pdf")), silent), true},
      // Shorter than a page: the kernel keeps the page the driver holds
      // locked, and a look into the file (Qt's guess of its type) waited.
      {"save " + folder.toUtf8(), HW("save:"),
       HW("save: failed Súbor %1 sa nedá zapísať: %2.").arg(QDir(folder).filePath(HW("poznamky.txt")), silent), false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command.constData());
    QElapsedTimer asked;
    asked.start();
    program.Send(step.command);
    EXPECT_EQ(stick.WaitUntilHeld(), HW("write"));
    const QString shown = program.WaitForLine(HW("waiting:"));
    EXPECT_TRUE(shown.contains(folder)) << "the wait is not shown: " << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(HW(" painted"))) << shown.toStdString();
    std::printf("%s: the wait shown after %lld ms\n", step.command.constData(), asked.elapsed());
    program.Send("cancel");
    EXPECT_EQ(program.WaitForLine(HW("cancelled")), HW("cancelled"));
    EXPECT_EQ(program.WaitForLine(step.marker), step.refused);
    EXPECT_EQ(Named(folder), earlier) << "the earlier files changed while the driver holds the write";
    // The aside file whose write the driver holds lies there: a file dialog
    // lists the folder all the same.
    program.Send("list " + folder.toUtf8());
    EXPECT_EQ(program.WaitForLine(HW("listed:")), HW("listed: doma.pdf poznamky.txt tlac.pdf"))
        << "a file dialog there holds";
    // The write held answered, the driver holding every later one: the
    // writer given up writes no more, and drops what it began; a file's
    // last write answered, it drops it once the driver answers all.
    ASSERT_TRUE(step.holdsOn ? stick.Release() : stick.Answer());
    EXPECT_TRUE(SettlesTo(folder, earlier)) << "left: " << Tree(folder).keys().join(HW(", ")).toStdString();
  }

  ASSERT_TRUE(stick.Answer());
  program.Send("print " + folder.toUtf8());
  EXPECT_EQ(program.WaitForLine(HW("print:")), HW("print: printed")) << "the program does not go on";
  program.Send("go " + folder.toUtf8());
  EXPECT_EQ(program.WaitForLine(HW("export:")), HW("export: written"));
  program.Send("save " + folder.toUtf8());
  EXPECT_EQ(program.WaitForLine(HW("save:")), HW("save: saved"));
  const QMap<QString, QByteArray> written = Tree(folder);
  EXPECT_EQ(written.keys(), earlier.keys());
  for (const QString& name : written.keys()) {
    if (name.endsWith(HW(".pdf"))) EXPECT_TRUE(IsWholePdf(written[name])) << name.toStdString() << " not whole";
    EXPECT_NE(written[name], earlier[name]) << name.toStdString() << " not written anew";
  }
  EXPECT_EQ(ExportJournals(Path(HW("stav"))), QStringList());
  program.Send("end");
  EXPECT_TRUE(program.waitForFinished(kEventBoundMs)) << "the program does not end";
}

// The program's window: a widget painted anew every few milliseconds while
// the events of the window's thread are processed.
class TPaintedWindow : public QWidget {
public:
  TPaintedWindow() {
    resize(200, 100);
    QObject::connect(&ticks_, &QTimer::timeout, this, [this] { update(); });
    ticks_.start(5);
    show();
  }
  int Paints() const { return paints_; }

protected:
  void paintEvent(QPaintEvent*) override { ++paints_; }

private:
  QTimer ticks_;
  int paints_ = 0;
};

// The program's wait for a drive shown as the program shows it (its
// message), said as "waiting: <its text> painted" once the window painted
// meanwhile (" unpainted" where it did not within the bound), the events of
// the window's thread processed all the while; a line read meanwhile is its
// Storno, said as "cancelled". A message that is no wait is said as "told:
// <its text>".
class TSaidWaits : public IMessageDialogService {
public:
  TSaidWaits(std::function<void(const QByteArray&)> say, std::function<QByteArray()> line)
      : say_(std::move(say)), line_(std::move(line)), before_(SetMessageDialogService(this)) {}
  ~TSaidWaits() override { SetMessageDialogService(before_); }
  TMessageReply Show(const TMessageRequest& request) override {
    if (!request.CloseWhen) {
      say_("told: " + request.Text.toUtf8());
      return {mrOk, {}};
    }
    const int before = window_.Paints();
    const QDeadlineTimer bound(kEventBoundMs);
    while (window_.Paints() == before && !request.CloseWhen() && !bound.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    say_("waiting: " + request.Text.toUtf8() + (window_.Paints() > before ? " painted" : " unpainted"));
    while (!request.CloseWhen()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (::poll(&input, 1, 10) > 0) {
        line_();
        say_("cancelled");
        return {mrCancel, {}};
      }
    }
    return {mrNone, {}};
  }

private:
  std::function<void(const QByteArray&)> say_;
  std::function<QByteArray()> line_;
  IMessageDialogService* before_;
  TPaintedWindow window_;
};

// The names a file dialog lists in the folder once it has loaded it, the
// events of the window's thread processed meanwhile; "unloaded" past the
// bound.
QString Listed(const QString& folder) {
  TFileDialog dialog(nullptr);
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!model) return HW("no list");
  bool loaded = false;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                   [&](const QString& path) { loaded = loaded || path == folder; });
  dialog.setDirectory(folder);
  dialog.show();
  const QDeadlineTimer bound(kEventBoundMs);
  while (!loaded && !bound.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!loaded) return HW("unloaded");
  QStringList names;
  const QModelIndex root = model->index(folder);
  for (int row = 0; row < model->rowCount(root); ++row)
    names << model->index(row, 0, root).data().toString();
  names.sort();
  return names.join(QLatin1Char(' '));
}

// The user's program: settles what dead exports left as the program's
// start does and says "started"; then "print <folder>" prints a page into a
// PDF tlac.pdf there, as the print to a file does, and says "print:
// printed" or "print: failed <what the engine said>"; "go <folder>" exports
// a page as a PDF doma.pdf there and says "export: written" or "export:
// failed <what it said>"; "save <folder>" writes a short poznamky.txt
// there, as a saved template is written, and says "save: saved" or "save:
// failed <why>"; "list <folder>" says "listed: " and what a file
// dialog lists there (Listed); a wait for a drive is shown as TSaidWaits says;
// at the line "end" it ends as the program does.
TEST_F(HeldWritesTest, DISABLED_PrintsAndExports) {
  const auto say = [](const QByteArray& line) {
    std::puts(line.constData());
    std::fflush(stdout);
  };
  const auto line = [] {
    char text[4096] = {};
    return std::fgets(text, sizeof text, stdin) ? QByteArray(text).trimmed() : QByteArray("end");
  };
  TExportFiles::SettleDeadRuns();
  rpGlobals().OpenPrintDevice = [](const QString& fileName) -> std::unique_ptr<TrpPrintDevice> {
    return std::make_unique<TrpPdfPrintDevice>(fileName);
  };
  const auto noPrinter = qScopeGuard([] { rpGlobals().OpenPrintDevice = {}; });
  ShowDriveWaitsAsMessages();
  const TSaidWaits waits(say, line);
  say("started");
  for (int run = 1;; ++run) {
    const QByteArray command = line();
    messages.clear();
    if (command.startsWith("print ")) {
      AddPage({{36, 36, 500, 24, HW("TLAC_%1").arg(run)}});
      report.PrintFileName = QDir(QString::fromUtf8(command.mid(6))).filePath(HW("tlac.pdf"));
      const bool printed = report.PrintPages(QString(), 1, true, 0);
      say((HW("print: ") + (printed ? HW("printed") : HW("failed ") + messages.join(QLatin1Char('|')))).toUtf8());
    } else if (command.startsWith("go ")) {
      AddPage({{36, 36, 500, 24, HW("EXPORT_%1").arg(run)}});
      TVezoPDFExport pdf;
      pdf.ShowDialog = false;
      const bool written = report.ExportToFile(&pdf, QDir(QString::fromUtf8(command.mid(3))).filePath(HW("doma.pdf")));
      say((HW("export: ") + (written ? HW("written") : HW("failed ") + messages.join(QLatin1Char('|')))).toUtf8());
    } else if (command.startsWith("save ")) {
      const QString file = QDir(QString::fromUtf8(command.mid(5))).filePath(HW("poznamky.txt"));
      const int error =
          WriteFileDurably(file, QByteArray("POZNAMKA_") + QByteArray::number(run) + '\n', TFileMode::AsReplaced);
      say((HW("save: ") + (error == 0 ? HW("saved") : HW("failed ") + FileWriteFailure(file, error))).toUtf8());
    } else if (command.startsWith("list ")) {
      say((HW("listed: ") + Listed(QString::fromUtf8(command.mid(5)))).toUtf8());
    } else {
      break;
    }
  }
  EndProgram(0);
}

} // namespace
