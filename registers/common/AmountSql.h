#pragma once
#include <QtCore/QString>

// A line's amount in a statement: a price of `priceDecimals` times a
// quantity of `quantityDecimals` (the decimals their edits hold), both cast
// to exact numbers so that the product is exact, and the product cast to the
// cent, which the database rounds once, halves away from zero, as
// util/MoneyArithmetic rounds the same product in the dialogs. A sum of such
// lines is the sum of the lines as shown.
QString LineAmountSql(const QString& price, int priceDecimals, const QString& quantity, int quantityDecimals);
