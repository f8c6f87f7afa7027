// An installed library's header: one overload of a call.
#pragma once

inline int Measure(long) { return 8; }
