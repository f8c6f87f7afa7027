#include "util/MoneyFormat.h"
#include "util/MoneyArithmetic.h"
#include <QtCore/QLocale>
#include <cmath>

QString FormatMoney(double amount, int width) {
  // Fixed to Slovak whatever the system's locale: the branch's books are kept in euro.
  static const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
  const qint64 cents = ToCents(std::fabs(amount));
  // Qt writes a negative amount in parentheses; a balance shows its minus sign.
  const QString sign = amount < 0 && cents != 0 ? QStringLiteral("-") : QString();
  const QString text = sign + slovak.toCurrencyString(FromCents(cents), QStringLiteral("€"), 2);
  return text.rightJustified(width, QLatin1Char(' '));
}
