#pragma once
#include "crash/debuginfo/makerdbg/ElfDebugFacts.h"
#include <elfutils/libdw.h>

// Appends the routines with code of one compilation unit (the last of
// UnitCode) and the calls inlined into them, each call after the call that
// holds it. A call counts
// only where its code lies within every block and call around it, so that an
// address finds the chain of calls that a debugger walking the unit's tree
// from the routine down finds.
void ReadInlinedCode(Dwarf* dwarf, Dwarf_Die& unit, TElfDebugFacts& facts);
