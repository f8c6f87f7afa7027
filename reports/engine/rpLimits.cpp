/*
 * Keeps every template limit in one table, indexed by TrpLimit, and builds the checks and messages
 * on it. A row gives the value's name for messages, its unit and its least and most value. The
 * range checks read those bounds, except that the most columns become the page's width when a
 * positive width is given. A refusal names the value, gives it and the allowed range, adds
 * millimetres for tenths and pixels, and rpHoldToLimit raises ErpDamagedRecord with that text.
 */
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpStream.h"
#include <QtCore/QStringList>
#include <array>
#include <cmath>

namespace {

// kLongestPageSide works out to 944880000 / 51562 = 18325 pixels, so positions and sizes may lie
// between -18325 and 18325.
constexpr qint64 kSide = kLongestPageSide;

// The rows must follow the enum's order, because rpLimitRow takes a row by the enum's value with
// no search.
constexpr std::array<TrpLimitRow, 12> kTable{{
    {TrpLimit::PaperWidth, "šírka papiera", TrpLimitUnit::Tenths, 0, kLongestPaperSide},
    {TrpLimit::PaperHeight, "výška papiera", TrpLimitUnit::Tenths, 0, kLongestPaperSide},
    {TrpLimit::Margin, "okraj", TrpLimitUnit::Pixels, -kSide, kSide},
    {TrpLimit::Columns, "počet stĺpcov", TrpLimitUnit::Count, 0, kSide},
    {TrpLimit::ColumnWidth, "šírka stĺpca", TrpLimitUnit::Pixels, -kSide, kSide},
    {TrpLimit::ColumnGap, "medzera medzi stĺpcami", TrpLimitUnit::Pixels, -kSide, kSide},
    {TrpLimit::Pages, "počet strán", TrpLimitUnit::Count, 1, kMostTemplatePages},
    {TrpLimit::ObjectLeft, "ľavý okraj objektu", TrpLimitUnit::Pixels, -kSide, kSide},
    {TrpLimit::ObjectTop, "horný okraj objektu", TrpLimitUnit::Pixels, -kSide, kSide},
    {TrpLimit::ObjectWidth, "šírka objektu", TrpLimitUnit::Pixels, -kSide, kSide},
    {TrpLimit::ObjectHeight, "výška objektu", TrpLimitUnit::Pixels, -kSide, kSide},
    {TrpLimit::TextLength, "dĺžka textu (znaky)", TrpLimitUnit::Characters, 0, kLongestText},
}};

// Runs at compile time, so a row added or moved out of enum order stops the build at the
// static_assert below.
constexpr bool InTableOrder() {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (kTable[i].Limit != TrpLimit(i)) return false;
  return true;
}
static_assert(InTableOrder(), "a limit is looked up by its place in the table");

// Millimetres with at most one decimal and a decimal comma, as the page options show them.
QString Millimetres(double mm) {
  // One decimal is kept and a trailing ",0" is dropped: 5080.0 gives "5080", and 1.5 gives "1,5".
  QString text = QString::number(mm, 'f', 1);
  if (text.endsWith(QLatin1String(".0"))) text.chop(2);
  return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

double InMillimetres(TrpLimitUnit unit, qint64 value) {
  // Tenths are divided by 10. Pixels are multiplied by 50/18 and rounded to tenths: 100 px gives
  // 277.78, rounded to 278, which is 27.8 mm.
  return unit == TrpLimitUnit::Tenths ? value / 10.0 : double(std::llround(value * 50.0 / 18)) / 10;
}

QString WithMillimetres(TrpLimitUnit unit, qint64 value) {
  // Counts and characters have no length in millimetres, so only the bare number is shown.
  if (unit != TrpLimitUnit::Tenths && unit != TrpLimitUnit::Pixels) return QString::number(value);
  return QStringLiteral("%1 (%2 mm)").arg(value).arg(Millimetres(InMillimetres(unit, value)));
}

QString RangeText(TrpLimitUnit unit, qint64 least, qint64 most) {
  if (unit != TrpLimitUnit::Tenths && unit != TrpLimitUnit::Pixels)
    return QStringLiteral("od %1 do %2").arg(least).arg(most);
  return QStringLiteral("od %1 do %2 (%3 až %4 mm)")
      .arg(least)
      .arg(most)
      .arg(Millimetres(InMillimetres(unit, least)), Millimetres(InMillimetres(unit, most)));
}

} // namespace

// There is no bounds check, so limit must be one of the enum's values.
const TrpLimitRow& rpLimitRow(TrpLimit limit) { return kTable[size_t(limit)]; }

qint64 rpLimitLeast(TrpLimit limit) { return rpLimitRow(limit).Least; }

qint64 rpLimitMost(TrpLimit limit, int pageWidth) {
  // Only Columns depends on the page. When pageWidth is 0 or less, the table's most value, 18325,
  // applies.
  if (limit == TrpLimit::Columns && pageWidth > 0) return pageWidth;
  return rpLimitRow(limit).Most;
}

bool rpWithinLimit(TrpLimit limit, qint64 value, int pageWidth) {
  return value >= rpLimitLeast(limit) && value <= rpLimitMost(limit, pageWidth);
}

// For example, Margin -20000 gives -55555.56, rounded to -5555,6 mm, and the range 18325 gives
// 5090,3 mm, all in one sentence.
QString rpLimitRefusal(TrpLimit limit, qint64 value, int pageWidth) {
  const TrpLimitRow& row = rpLimitRow(limit);
  return QStringLiteral("%1 je %2, musí byť %3.")
      .arg(QString::fromUtf8(row.What), WithMillimetres(row.Unit, value),
           RangeText(row.Unit, row.Least, rpLimitMost(limit, pageWidth)));
}

void rpHoldToLimit(TrpLimit limit, qint64 value, const QString& object, int pageWidth) {
  if (!rpWithinLimit(limit, value, pageWidth))
    throw ErpDamagedRecord(object + QStringLiteral(": ") + rpLimitRefusal(limit, value, pageWidth));
}

QString rpAnotherPageRefusal(int pages) {
  // The sum is taken in qint64 so pages at INT_MAX cannot overflow. At 256 pages, 257 is beyond
  // the most and the refusal is returned.
  if (rpWithinLimit(TrpLimit::Pages, qint64(pages) + 1)) return {};
  return QStringLiteral("Ďalšiu stranu nie je možné pridať: ") + rpLimitRefusal(TrpLimit::Pages, qint64(pages) + 1);
}

QString rpEditRefusal(const QString& refusal) {
  return QStringLiteral("Zmena sa neurobila, šablóna by sa potom nedala otvoriť: ") + refusal;
}

// Each break between lines counts as one character: ["ab", "cde"] gives 1 + 2 + 3 = 6, and an
// empty list gives 0.
qint64 rpTextLength(const QStringList& lines) {
  qint64 length = lines.isEmpty() ? 0 : lines.size() - 1;
  for (const QString& line : lines)
    length += line.size();
  return length;
}
