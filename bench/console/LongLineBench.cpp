// Keys typed at the end of one 10 MB line: the console's code editor (its
// font, gutter and SQL highlighter) beside the same line in a QPlainTextEdit
// with a QSyntaxHighlighter colouring the same keywords, comments and strings.
// Each side loads the line, goes to its end with Ctrl+End and paints; then
// each key is timed from its press to the end of the repaint it asks for
// (the paint is counted, so a key that painted nothing is reported), Ctrl+Z
// among them; then a key at the start of the line.
// Each side runs in a process of its own, so that its peak memory is its own;
// run on the offscreen platform.
#include "bench/console/PlainSqlHighlighter.h"
#include "bench/support/BenchSides.h"
#include "console/editor/CodeEdit.h"
#include "console/editor/text/CodeEditHighlighterSQL.h"
#include <QtCore/QElapsedTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype kLineLength = 10 * 1000 * 1000;

// The statement of an OR chain, as a user pastes one into the console.
QString LongLine() {
  QString line = QStringLiteral("select count(*) from rdb$relations where rdb$relation_id = 0");
  line.reserve(kLineLength + 64);
  for (int term = 1; line.size() < kLineLength; ++term)
    line += QStringLiteral(" or rdb$relation_id = %1").arg(term);
  return line;
}

struct TKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
};

// Typed at the end, in this order; the start key comes after Ctrl+Home.
const TKey kEndKeys[] = {{"space", Qt::Key_Space, Qt::NoModifier, " "},
                         {"o", Qt::Key_O, Qt::NoModifier, "o"},
                         {"n", Qt::Key_N, Qt::NoModifier, "n"},
                         {"x", Qt::Key_X, Qt::NoModifier, "x"},
                         {"Backspace", Qt::Key_Backspace, Qt::NoModifier, ""},
                         {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, ""}};
const TKey kStartKey = {"x at the start", Qt::Key_X, Qt::NoModifier, "x"};

class TPaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Presses and releases the key and lets the widget repaint; milliseconds,
// negative when nothing was painted.
double TimeKey(QWidget& widget, TPaintCounter& counter, const TKey& key) {
  const int paints = counter.paints;
  QElapsedTimer timer;
  timer.start();
  QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, QString::fromLatin1(key.text));
  QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, QString::fromLatin1(key.text));
  QApplication::sendEvent(&widget, &press);
  QApplication::sendEvent(&widget, &release);
  QApplication::processEvents();
  const double ms = timer.nsecsElapsed() / 1e6;
  return counter.paints > paints ? ms : -ms;
}

// Opens the line in the side's widget, goes to its end and times the keys;
// prints "open-ms key-ms... start-key-ms peak-KiB".
template <typename Widget, typename Open>
int RunKeys(Widget& widget, QWidget* viewport, Open open, const QString& line) {
  widget.resize(800, 600);
  widget.show();
  widget.setFocus();
  TPaintCounter counter;
  viewport->installEventFilter(&counter);
  QElapsedTimer timer;
  timer.start();
  open(line);
  TimeKey(widget, counter, {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, ""});
  std::printf("%.2f", timer.nsecsElapsed() / 1e6);
  for (const TKey& key : kEndKeys)
    std::printf(" %.2f", TimeKey(widget, counter, key));
  TimeKey(widget, counter, {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, ""});
  std::printf(" %.2f %ld\n", TimeKey(widget, counter, kStartKey), OwnPeakKiB());
  return 0;
}

int RunEditor(const QString& line) {
  TCodeSQLHighlighter highlighter;
  highlighter.SetSQLDialect(sqlSybase);
  highlighter.CommentAttri->SetForeground(clHighlight);
  highlighter.NumberAttri->SetForeground(clRed);
  highlighter.StringAttri->SetForeground(clBlue);
  TCodeEdit edit;
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(13);
  edit.SetFont(font);
  edit.Gutter().SetShowLineNumbers(true);
  edit.SetRightEdge(51);
  edit.SetHighlighter(&highlighter);
  return RunKeys(
      edit, edit.viewport(), [&](const QString& text) { edit.SetText(text); }, line);
}

int RunPlainTextEdit(const QString& line) {
  QPlainTextEdit edit;
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(13);
  edit.setFont(font);
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  TPlainSqlHighlighter highlighter(edit.document());
  return RunKeys(
      edit, edit.viewport(), [&](const QString& text) { edit.setPlainText(text); }, line);
}

void PrintKeyFigure(const char* what, const QStringList& ours, const QStringList& base, int index) {
  const double a = ours[index].toDouble(), b = base[index].toDouble();
  PrintFigure(what, std::abs(a), std::abs(b), ours.back().toLong(), base.back().toLong());
  if (a < 0 || b < 0) std::printf("  (%s painted nothing)\n", a < 0 ? "ours" : "the baseline");
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 2) {
    QApplication app(argc, argv);
    const QString line = LongLine();
    return qstrcmp(argv[1], "editor") == 0 ? RunEditor(line) : RunPlainTextEdit(line);
  }
  QCoreApplication app(argc, argv);
  const QStringList ours = RunSide({QStringLiteral("editor")});
  const QStringList base = RunSide({QStringLiteral("plain")});
  const int figures = int(std::size(kEndKeys)) + 3;
  if (ours.size() != figures || base.size() != figures) return 1;
  std::printf("one line of %lld characters; ours: the code editor, baseline: QPlainTextEdit + highlighter;\n"
              "each key from its press to the end of its repaint, each side in its own process\n",
              static_cast<long long>(LongLine().size()));
  PrintFiguresHeader("milliseconds");
  PrintKeyFigure("open, Ctrl+End, paint", ours, base, 0);
  double worst = 0;
  for (int i = 0; i < int(std::size(kEndKeys)); ++i) {
    PrintKeyFigure(qPrintable(QStringLiteral("%1 at the end").arg(QLatin1String(kEndKeys[i].name))), ours, base, i + 1);
    worst = std::max(worst, std::abs(ours[i + 1].toDouble()));
  }
  PrintKeyFigure(kStartKey.name, ours, base, figures - 2);
  std::printf("slowest key at the end, ours: %.2f ms (goal: within 50 ms)\n", worst);
  return 0;
}
