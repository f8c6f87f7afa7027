// Amounts rounded by hand, each on a line the check must name (marked
// "found"), beside roundings it must leave alone.
#include <QtCore/QString>
#include <QtCore/QtMath>
#include <cmath>
#include <cstdint>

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

// However the function or the power of ten is spelt.
long long Global(double x) { return ::llround(x * 100); }                    // found
long long FloatPower(double x) { return std::llround(x * 100.0f); }          // found
long long LongPower(double x) { return std::llround(x * 100LL); }            // found
long long Unsigned(double x) { return std::lround(100u * x); }               // found
long Spaced(double x) { return std ::lrint(x * 1'000); }                     // found
float Single(float x) { return roundf(x * 1.0e+2f); }                        // found
int Floored(double x) { return qFloor(x * 100.); }                           // found
qint64 Wide(double x) { return qRound64(x / 0.01); }                         // found
double Whole(double cents) { return std::round(cents / 100.0); }             // found
double Back(double cents) { return std::nearbyint(cents) * 1e-2; }           // found
long Vat(long cents, int rate) { return std::lround(cents * rate / 100.0); } // found
// A conversion to a whole type truncates a binary fraction as well.
qint64 Cast(double x) { return qint64(x * 100 + 0.5); }                  // found
long long Named(double x) { return static_cast<long long>(x * 100.0); }  // found
long CStyle(double x) { return (long)(x * 1e2 + .5); }                   // found
std::int64_t Standard(double x) { return std::int64_t(1000 * x + 0.5); } // found

// Left alone: no power of ten (a dereference, a half, a whole year, tenths
// of a second), a power of ten only in a comment or a text, members named
// round, whole numbers converted, and lines marked as no amount.
struct TShape {
  double round(double x) const { return x; }
  static double trunc(double x) { return x; }
};

double Halved(const double* amount) { return std::trunc(*amount * 2); }
double Year(double value) { return std::floor(value / 2) + 2026; }
long Tenths(double seconds) { return std::lround(seconds * 10); }
double Commented(double amount) { return std::round(amount); } // std::round(amount * 100)
QString Text() { return QStringLiteral("std::round(amount * 100)"); }
double Member(const TShape& shape, double amount) { return shape.round(amount * 100); }
double Pointer(const TShape* shape, double amount) { return shape->round(amount * 100); }
double Static(double amount) { return TShape::trunc(amount * 100); }
int Century(int year) { return int(year / 100); }
int Progress(int done, int total) { return qRound(100.0 * done / total); } // not money: per cent done
long Scale(double zoom) {
  return std::lround(zoom * 100); // not money: a zoom in per cent
}

// A mark must say why, and stands only where the check would name the line.
double Unsaid(double x) { return std::round(x * 100); } /* found */ // not money:
int Stale(int count) { return count * 2; } /* found */              // not money: counted twice
