// Its header leans on the prelude, not the source itself.
#include "Leaning.h"

int FirstOfTwo() { return 2; }
