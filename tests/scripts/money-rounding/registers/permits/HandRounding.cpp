// Amounts rounded by hand, each on a line the check must name (marked
// "found"), beside roundings it must leave alone.
#include <QtCore/QString>
#include <cmath>

double CatchValue(double price, double weight) {
  return std::round(price * weight * 100) / 100; // found
}

long long Cents(double amount) { return std::llround(amount * 100.0); } // found

long long Thousandths(double quantity) { return llround(1000 * quantity); } // found

double Hundredths(double amount) { return std::floor(amount * 1e2); } // found

double Scaled(double amount) {
  return std::trunc(amount) // found
         / 100;
}

int Percent(double share) {
  return qRound(share * // found
                100.0);
}

// Left alone: no power of ten (a dereference, a half, a whole year), a
// power of ten only in a comment or a text, and a member named round.
struct TShape {
  double round(double x) const { return x; }
};

double Whole(const double* amount) { return std::trunc(*amount * 2); }
double Year(double value) { return std::floor(value / 2) + 2026; }
double Commented(double amount) { return std::round(amount); } // std::round(amount * 100)
QString Text() { return QStringLiteral("std::round(amount * 100)"); }
double Member(const TShape& shape, double amount) { return shape.round(amount * 100); }
