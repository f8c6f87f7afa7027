// An administration form that rounds a rate by hand.
#include <cmath>

long long RateCents(double rate) { return std::lround(rate * 100); } // found
