// Beside the one place, its folder holds to the rule as every other.
#include <cmath>

double Shown(double amount) { return std::round(amount * 100) / 100; } // found
