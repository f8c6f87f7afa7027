// A template holding a camera-sized JPEG (6000 x 4000) in the designer form:
// Ctrl+Right nudged it 100 times and Ctrl+Z took the nudges back, each key
// handled and its redraw painted, beside the same on a 600 x 400 picture in
// the same run. An edit should cost what the change does, so the ratio should
// stay near 1 and the peak near the big picture's own (its bytes and one
// decoded image), however many steps undo keeps. Each side runs in a process
// of its own, so that its peak memory is its own.
//
// Arguments: the number of nudges (100 when none is given); a smaller number
// measures a program whose steps cost too much to run all of them.
#include "bench/support/BenchSides.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpReport.h"
#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <cstdio>

namespace {

// A photo-like picture: soft colour gradients with a little noise, so that
// its JPEG is about as large as a camera's of the same size.
QByteArray PhotoJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  quint32 noise = 12345;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = int(noise >> 28) - 8;
      line[x] = qRgb(qBound(0, x * 255 / width + n, 255), qBound(0, y * 255 / height + n, 255),
                     qBound(0, (x + y) * 127 / (width + height) + 64 + n, 255));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes;
}

void Keys(TrpDesignerForm& form, Qt::Key key, int count) {
  for (int i = 0; i < count; ++i) {
    QTest::keyClick(form.Workspace(), key, Qt::ControlModifier);
    QCoreApplication::processEvents(); // the redraw the key asked for is painted
  }
}

double MillisecondsEach(TrpDesignerForm& form, Qt::Key key, int count) {
  QElapsedTimer timer;
  timer.start();
  Keys(form, key, count);
  return timer.nsecsElapsed() / 1e6 / count;
}

// One side in this process: prints "ms-a-move ms-an-undo peak-KiB-open
// peak-KiB-after-moves peak-KiB-after-undos jpeg-bytes", or fails when the
// keys did not move the picture and bring it back.
int RunChild(int width, int height, int steps) {
  QTemporaryDir folder;
  const QByteArray jpeg = PhotoJpeg(width, height);
  rpEngineStart();
  TrpGlobals& g = rpGlobals();
  g.MessageBox = [](const QString&, const QString&, int) { return 7; }; // closing: "No" to saving
  g.ErrorBox = [](const QString& text, const QString&) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
  int result = 1;
  {
    TrpReport report;
    auto picture = std::make_unique<TrpPictureView>();
    picture->Name = QStringLiteral("Foto");
    picture->SetBounds(40, 40, 300, 200);
    picture->Picture.Load(4, jpeg);
    report.Pages.GetPage(0)->Add(std::move(picture));
    // Saved and opened as the designer gets a template.
    const QString fileName = folder.filePath(QStringLiteral("Foto.rpf"));
    report.SaveToFile(fileName);
    report.LoadFromFile(fileName);
    TrpDesignerForm form(report, true);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) return 1;
    form.Workspace()->setFocus();
    TrpView* photo = report.Pages.GetPage(0)->FindObject(QStringLiteral("Foto"));
    form.SelectObject(photo);
    QCoreApplication::processEvents();
    const long open = OwnPeakKiB();
    const double move = MillisecondsEach(form, Qt::Key_Right, steps);
    const long moved = OwnPeakKiB();
    const bool movedAll = photo->Left == 40 + steps;
    form.SelectObject(photo);
    const double undo = MillisecondsEach(form, Qt::Key_Z, steps);
    const long undone = OwnPeakKiB();
    if (movedAll && photo->Left == 40) {
      std::printf("%.3f %.3f %ld %ld %ld %lld\n", move, undo, open, moved, undone, qint64(jpeg.size()));
      result = 0;
    } else {
      std::fprintf(stderr, "%dx%d: left %d after the keys\n", width, height, photo->Left);
    }
  }
  rpEngineEnd();
  return result;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The designer keeps its settings in a folder of this run, not the user's.
  static QTemporaryDir settings;
  if (!qEnvironmentVariableIsSet("VIMEK_BENCH_SETTINGS")) {
    qputenv("VIMEK_BENCH_SETTINGS", settings.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", settings.path().toLocal8Bit());
  }
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.size() == 4 && arguments[0] == QLatin1String("side"))
    return RunChild(arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt());
  const int steps = arguments.isEmpty() ? 100 : arguments[0].toInt();
  if (steps < 1) return 1;
  const QString count = QString::number(steps);
  const QStringList big = RunSide({QStringLiteral("side"), QStringLiteral("6000"), QStringLiteral("4000"), count});
  const QStringList small = RunSide({QStringLiteral("side"), QStringLiteral("600"), QStringLiteral("400"), count});
  if (big.size() != 6 || small.size() != 6) return 1;
  std::printf("designer, a JPEG picture nudged by Ctrl+Right %d times and the nudges undone by Ctrl+Z;\n"
              "ours: 6000 x 4000 (%.1f MiB of JPEG), baseline: 600 x 400 (%.1f KiB); each in its own process\n",
              steps, big[5].toDouble() / 1048576, small[5].toDouble() / 1024);
  std::printf("peak with the template open and the picture shown: %.1f MiB (6000 x 4000), %.1f MiB (600 x 400)\n",
              big[2].toLong() / 1024.0, small[2].toLong() / 1024.0);
  PrintFiguresHeader("milliseconds a step, peak after the steps");
  PrintFigure("a key move (Ctrl+Right)", big[0].toDouble(), small[0].toDouble(), big[3].toLong(), small[3].toLong());
  PrintFigure("an undo (Ctrl+Z)", big[1].toDouble(), small[1].toDouble(), big[4].toLong(), small[4].toLong());
  std::printf("peak growth over the steps: %.1f MiB (6000 x 4000), %.1f MiB (600 x 400)\n",
              (big[4].toLong() - big[2].toLong()) / 1024.0, (small[4].toLong() - small[2].toLong()) / 1024.0);
  return 0;
}
