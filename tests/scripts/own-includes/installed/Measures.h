// An installed library's header that adds a closer overload of the call.
#pragma once
#include <MeasureLong.h>

inline int Measure(int) { return 4; }
