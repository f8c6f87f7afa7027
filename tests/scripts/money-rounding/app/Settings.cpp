// An administration form that rounds a rate by hand, and a zoom in per cent
// that says it is no amount.
#include <cmath>

long long RateCents(double rate) { return std::lround(rate * 100); } // found

long ZoomPercent(double zoom) { return std::lround(zoom * 100); } // not money: a zoom in per cent
