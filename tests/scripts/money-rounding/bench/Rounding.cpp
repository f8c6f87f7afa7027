// A benchmark's own arithmetic, not the program's: left alone.
#include <cmath>

double Expected(double price) { return std::round(price * 100) / 100; }
