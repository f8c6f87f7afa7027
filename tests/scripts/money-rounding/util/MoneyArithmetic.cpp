// The one place that turns an amount into cents: not a form.
#include <cmath>

long long ToCents(double amount) { return std::llround(amount * 100.0); }
