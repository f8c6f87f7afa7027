#pragma once

// Three routines of this test program whose own addresses the program's
// binary debug file must resolve. Each returns a point inside its call
// instruction and the line that instruction stands on.
struct TCallSite {
  const void* Address;
  int Line;
};

// A point in a routine inlined into a routine inlined into its caller: the
// innermost routine's point and line, the line of its call in the middle
// routine and the line of the middle routine's call in the outer one.
struct TInlinedSites {
  TCallSite Callee;
  int MiddleLine;
  int OuterLine;
};

namespace resolvetargets {
// The return address of the call of this routine, one byte back so that it
// lies inside the call instruction itself.
const void* ReturnAddressInCall();

TCallSite FreeFunction();
TInlinedSites CallsInlinedRoutines();

class TTarget {
public:
  static TCallSite Method();
  TCallSite operator()() const;
};
} // namespace resolvetargets
