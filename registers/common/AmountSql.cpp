/*
 * Builds the SQL text of AmountSql.h. The column expressions and decimals are pasted into the
 * statement as given, not bound as parameters.
 */
#include "registers/common/AmountSql.h"

QString LineAmountSql(const QString& price, int priceDecimals, const QString& quantity, int quantityDecimals) {
  return QStringLiteral("cast(cast(%1 as numeric(18,%2))*cast(%3 as numeric(18,%4)) as numeric(18,2))")
      .arg(price)
      .arg(priceDecimals)
      .arg(quantity)
      .arg(quantityDecimals);
}

QString QuantitySumSql(const QString& quantity) {
  return QStringLiteral("sum(cast(%1 as numeric(18,3)))").arg(quantity);
}
