#pragma once
#include <QtCore/QString>

// A line's amount in a statement: a price of `priceDecimals` times a
// quantity of `quantityDecimals` (the decimals their edits hold), both cast
// to exact numbers so that the product is exact, and the product cast to the
// cent, which the database rounds once, halves away from zero, as
// util/MoneyArithmetic rounds the same product in the dialogs. A sum of such
// lines is the sum of the lines as shown.
QString LineAmountSql(const QString& price, int priceDecimals, const QString& quantity, int quantityDecimals);

// The sum of a quantity column (pieces, kilograms, hours, kept as binary
// floating numbers) in a statement: each row cast to thousandths, the
// quantity of util/MoneyArithmetic, so that the sum is exact. A quantity
// received and then issued or released in parts (0,30 less 0,10 and 0,20)
// leaves 0, not the binary remainder a list would show as "-0,00".
QString QuantitySumSql(const QString& quantity);
