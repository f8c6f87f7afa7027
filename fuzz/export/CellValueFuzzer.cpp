// Cell texts of the spreadsheet exports: member data printed by a report.
// Whatever the text, a number is a finite value with a format of digits,
// grouping, point and percent only, and a date lies on the calendar; a text
// with a letter other than the percent sign never becomes a number.
#include "reports/export/rpCellValue.h"
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const TrpCellValue value = TrpCellValue::Of(text);
  switch (value.Kind) {
  case TrpCellValue::Number:
    if (!std::isfinite(value.Value) || value.Format.isEmpty()) std::abort();
    for (const QChar c : value.Format)
      if (!QStringLiteral("#,0.% ").contains(c)) std::abort();
    for (const QChar c : text)
      if (c.isLetter()) std::abort();
    break;
  case TrpCellValue::Date:
    if (!value.Moment.isValid() || value.Value < 61 || value.IsoMoment().size() != 23) std::abort();
    break;
  case TrpCellValue::Text:
    if (!value.Format.isEmpty()) std::abort();
    break;
  }
  return 0;
}
