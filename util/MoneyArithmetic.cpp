/*
 * Converts doubles to whole cents or thousandths and back, and computes line amounts and VAT from
 * those integers with one rounding at the end, halves away from zero. TExactFigure holds a figure
 * as a 128-bit count of its last decimal place, so products and sums stay exact until Cents rounds
 * once and clamps to the qint64 range.
 */
#include "util/MoneyArithmetic.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// numerator / denominator to the nearest whole number, halves away from zero
// (the denominator is positive).
template <class T> T DivideRounded(T numerator, T denominator) {
  const T half = denominator / 2;
  // Adding half the denominator before dividing rounds to nearest: 3333 × 1500 = 4999500 gives
  // 5000000/1000 = 5000; a negative numerator is mirrored, giving -5000.
  return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

template <class T> T PowerOfTen(int exponent) {
  T power = 1;
  for (int i = 0; i < exponent; ++i)
    power *= 10;
  return power;
}
} // namespace

qint64 ToCents(double amount) { return std::llround(amount * 100.0); }

double FromCents(qint64 cents) { return double(cents) / 100.0; }

qint64 ToThousandths(double quantity) { return std::llround(quantity * 1000.0); }

double FromThousandths(qint64 thousandths) { return double(thousandths) / 1000.0; }

qint64 LineCents(qint64 unitCents, qint64 quantityThousandths) {
  return DivideRounded<qint64>(unitCents * quantityThousandths, 1000);
}

qint64 VatCents(qint64 baseCents, int rate) { return DivideRounded<qint64>(baseCents * rate, 100); }

qint64 VatInTotalCents(qint64 totalCents, int rate) {
  // The base is total × 100 / (100 + rate), rounded, and VAT is the rest: 2000 at 20 gives
  // 200000/120, that is 1667, so VAT is 333.
  return totalCents - DivideRounded<qint64>(totalCents * 100, 100 + rate);
}

TExactFigure::TExactFigure(double figure, int decimals)
    : units_(std::llround(figure * PowerOfTen<double>(decimals))), decimals_(decimals) {}

TExactFigure TExactFigure::OfUnits(TUnits units, int decimals) {
  TExactFigure figure(0, decimals);
  figure.units_ = units;
  return figure;
}

TExactFigure TExactFigure::operator*(const TExactFigure& other) const {
  return OfUnits(units_ * other.units_, decimals_ + other.decimals_);
}

TExactFigure TExactFigure::operator+(const TExactFigure& other) const {
  const int decimals = std::max(decimals_, other.decimals_);
  // Both figures are scaled to the larger decimal count before adding: 0.0195 plus 0.065 becomes
  // 195 + 650 = 845 ten-thousandths.
  return OfUnits(units_ * PowerOfTen<TUnits>(decimals - decimals_) +
                     other.units_ * PowerOfTen<TUnits>(decimals - other.decimals_),
                 decimals);
}

qint64 TExactFigure::Cents() const {
  const TUnits cents = decimals_ >= 2 ? DivideRounded<TUnits>(units_, PowerOfTen<TUnits>(decimals_ - 2))
                                      : units_ * PowerOfTen<TUnits>(2 - decimals_);
  constexpr qint64 most = std::numeric_limits<qint64>::max(), least = std::numeric_limits<qint64>::min();
  return cents > most ? most : cents < least ? least : qint64(cents);
}
