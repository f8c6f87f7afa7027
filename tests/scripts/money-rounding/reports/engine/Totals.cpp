// The report engine holds to the rule as the forms do: a total rounded by
// hand, and a zoom in per cent, which says it is no amount, beside it.
#include <cmath>

double BandTotal(double sum) { return std::round(sum * 100) / 100; } // found

long ZoomPercent(double zoom) { return std::lround(zoom * 100); } // not money: a zoom in per cent
