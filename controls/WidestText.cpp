#include "controls/WidestText.h"
#include <QtCore/QHash>
#include <QtGui/QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// More than a screen's worth of rows, few enough to shape at once.
constexpr int kShapedTexts = 64;

// A text's width from its letters' advances and the kerning of each pair of
// neighbours, each measured once: what shaping gives for the scripts a
// branch writes in. Texts whose letters do not stand alone (surrogate pairs,
// combining marks) are always shaped.
class TLetterEstimate {
public:
  explicit TLetterEstimate(const QFontMetricsF& metrics) : metrics_(metrics) {}

  qreal operator()(const QString& text) {
    qreal sum = 0;
    QChar previous;
    for (const QChar letter : text) {
      if (letter.isSurrogate() || letter.isMark()) return std::numeric_limits<qreal>::infinity();
      sum += Advance(letter);
      if (!previous.isNull()) sum += Kerning(previous, letter);
      previous = letter;
    }
    return sum;
  }

private:
  qreal Advance(QChar letter) {
    auto advance = advances_.constFind(letter.unicode());
    if (advance == advances_.cend()) advance = advances_.insert(letter.unicode(), metrics_.horizontalAdvance(letter));
    return *advance;
  }

  qreal Kerning(QChar first, QChar second) {
    const quint32 key = quint32(first.unicode()) << 16 | second.unicode();
    auto kerning = kernings_.constFind(key);
    if (kerning == kernings_.cend()) {
      const QChar pair[] = {first, second};
      kerning = kernings_.insert(key, metrics_.horizontalAdvance(QString(pair, 2)) - Advance(first) - Advance(second));
    }
    return *kerning;
  }

  const QFontMetricsF& metrics_;
  QHash<char16_t, qreal> advances_;
  QHash<quint32, qreal> kernings_;
};

struct TEstimate {
  qreal width;
  int index;
};

} // namespace

qreal WidestTextWidth(const QFontMetricsF& metrics, int count, const std::function<QString(int)>& textAt) {
  TLetterEstimate estimate(metrics);
  std::vector<TEstimate> estimates;
  estimates.reserve(std::max(count, 0));
  for (int i = 0; i < count; ++i)
    estimates.push_back({estimate(textAt(i)), i});
  const auto shapedEnd = estimates.begin() + std::min<qsizetype>(kShapedTexts, estimates.size());
  std::nth_element(estimates.begin(), shapedEnd, estimates.end(),
                   [](const TEstimate& a, const TEstimate& b) { return a.width > b.width; });
  qreal widest = 0;
  qreal ratio = 1;
  for (auto shaped = estimates.begin(); shaped != shapedEnd; ++shaped) {
    const qreal width = metrics.horizontalAdvance(textAt(shaped->index));
    widest = std::max(widest, width);
    if (shaped->width > 0 && !std::isinf(shaped->width)) ratio = std::max(ratio, width / shaped->width);
  }
  qreal restWidest = 0;
  for (auto rest = shapedEnd; rest != estimates.end(); ++rest)
    restWidest = std::max(restWidest, rest->width);
  return std::max(widest, restWidest * ratio);
}
