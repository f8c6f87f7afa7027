// The one place that turns an amount into cents: left alone.
#include <cmath>

long long ToCents(double amount) { return std::llround(amount * 100.0); }
