// A zoom in per cent, outside the forms: not money.
#include <cmath>

long ZoomPercent(double zoom) { return std::lround(zoom * 100); }
