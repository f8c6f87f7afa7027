// Generated in a build tree: left alone.
#include <cmath>

double Generated(double price) { return std::round(price * 100) / 100; }
