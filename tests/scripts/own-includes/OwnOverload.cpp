// Includes its own header first, then the whole prelude.
#include "OwnOverload.h"
#include <Measures.h>

int Twice() { return 2 * Width(); }
