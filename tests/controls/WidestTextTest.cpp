#include "controls/WidestText.h"
#include "tests/support/PinnedFont.h"
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// DejaVu Sans kerns some pairs apart ("-J" by 0.67 pixels at 9 points): a
// width taken from the letters alone would cut such a name short.
QString DejaVuFamily() {
  const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.first();
}

qreal ShapedWidest(const QFontMetricsF& metrics, const QStringList& texts) {
  qreal widest = 0;
  for (const QString& text : texts)
    widest = std::max(widest, metrics.horizontalAdvance(text));
  return widest;
}

// Names as a branch writes them, double-barrelled ones with every capital
// after the hyphen, in a fixed random order.
QStringList Names(int count) {
  const QStringList first = {QStringLiteral("Nováková"), QStringLiteral("Šťastná"), QStringLiteral("Ľupták"),
                             QStringLiteral("Wágner"),   QStringLiteral("Ďurica"),  QStringLiteral("Fabián")};
  const QString capitals = QStringLiteral("ABCČDĎEFGHIJKLĽMNOPRSŠTŤUVWYZŽ");
  QRandomGenerator random(7);
  QStringList names;
  for (int i = 0; i < count; ++i)
    names.append(first[random.bounded(first.size())] + QLatin1Char('-') + capitals[random.bounded(capitals.size())] +
                 QStringLiteral("určová ") + QString::number(random.bounded(100000)));
  return names;
}

// DejaVu Sans kerns "rď" 0.42 pixels apart and "r0" not at all, and its
// "ď" is as wide as a digit: the last text is the widest as drawn, though
// its letters alone are the narrowest.
QStringList OneWidestByKerningAlone(int count) {
  QStringList texts;
  for (int i = 0; i < count; ++i) {
    QString text;
    for (const QChar digit : QStringLiteral("%1").arg(i % 1000000, 6, 10, QLatin1Char('0')))
      text += QLatin1Char('r') + digit;
    texts.append(text + QStringLiteral(" %1").arg(i, 5, 10, QLatin1Char('0')));
  }
  return texts << QStringLiteral("rďrďrďrďrďrď 00000");
}

} // namespace

TEST(WidestTextTest, IsNeverNarrowerThanTheWidestShapedTextNorMuchWider) {
  const QString dejaVu = DejaVuFamily();
  ASSERT_FALSE(dejaVu.isEmpty()) << "fonts-dejavu-core is missing";
  QStringList decomposed = Names(40);
  for (QString& name : decomposed)
    name = name.normalized(QString::NormalizationForm_D);
  const struct {
    const char* what;
    QStringList texts;
  } lists[] = {
      {"a short list, every text shaped", Names(30)},
      {"20,000 names of nearly one width", Names(20000)},
      {"the widest among 5,000 only by its kerning", OneWidestByKerningAlone(4999)},
      {"letters with combining marks", decomposed + Names(3000)},
      {"no text", {}},
  };
  for (const QString& family : {PinnedFontFamily(), dejaVu})
    for (bool bold : {false, true})
      for (const auto& list : lists) {
        QFont font(family, 9);
        font.setBold(bold);
        const QFontMetricsF metrics(font);
        const qreal exact = ShapedWidest(metrics, list.texts);
        const qreal widest = WidestTextWidth(metrics, int(list.texts.size()), [&](int i) { return list.texts[i]; });
        SCOPED_TRACE(family.toStdString() + (bold ? " bold, " : ", ") + list.what);
        EXPECT_GE(widest, exact);
        EXPECT_LE(widest, exact + 0.5);
      }
}
