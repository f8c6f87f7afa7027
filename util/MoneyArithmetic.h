#pragma once
#include <QtCore/QtGlobal>

// Money in whole cents, so that every total is the sum of the lines as they
// are shown and printed. Rounding is to the nearest cent, halves away from
// zero, as the database rounds a cast of an exact number.

// The amount of an edit or a column (two decimals) in cents.
qint64 ToCents(double amount);
double FromCents(qint64 cents);
// A quantity (three decimals) in thousandths.
qint64 ToThousandths(double quantity);
double FromThousandths(qint64 thousandths);
// Unit price times quantity, rounded once to the cent.
qint64 LineCents(qint64 unitCents, qint64 quantityThousandths);
// The VAT of a base at a rate in per cent, rounded once to the cent.
qint64 VatCents(qint64 baseCents, int rate);
// The VAT that a total with VAT at a rate in per cent holds: the total less
// its base, the base rounded once to the cent, so that the two add up to the
// total exactly.
qint64 VatInTotalCents(qint64 totalCents, int rate);

// An amount computed from figures of other decimals than a price and a
// quantity (a price of three decimals, a car's consumption per 100 km times
// the distance and the fuel's price plus a rate per km): the figures are
// multiplied and added exactly, and the result is rounded once to the cent.
class TExactFigure {
public:
  // A figure with at most `decimals` places, as an edit of that many
  // decimals holds it.
  TExactFigure(double figure, int decimals);
  TExactFigure operator*(const TExactFigure& other) const;
  TExactFigure operator+(const TExactFigure& other) const;
  // The figure to the cent, halves away from zero (beyond the range of
  // cents, the farthest amount of its sign).
  qint64 Cents() const;

private:
  __extension__ using TUnits = __int128;
  static TExactFigure OfUnits(TUnits units, int decimals);
  TUnits units_; // of the figure's last decimal place
  int decimals_;
};
