// Read before the prelude, it calls the only overload it sees; with the
// prelude first the call takes the closer one the prelude adds. It compiles
// either way, so the check cannot tell (a limit its header lists).
#pragma once
#include <MeasureLong.h>

inline int Width() { return Measure(0); } // unseen
