#pragma once
#include <QtCore/QString>
#include <functional>

class QFontMetricsF;

// The width in `metrics` of the widest of `count` texts, `textAt(0)` ..
// `textAt(count - 1)`, never narrower than any of them as drawn. Shaping
// every text of a long list cost as much as fetching the list, so each text
// is first estimated from its letters' advances and the kerning of their
// pairs; only the widest estimates are shaped, and the rest are held to
// their estimate times the largest ratio of shaped to estimated width seen.
qreal WidestTextWidth(const QFontMetricsF& metrics, int count, const std::function<QString(int)>& textAt);
