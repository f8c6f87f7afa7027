/*
 * Supplies call sites with known lines for the debug-info tests: each routine records where it
 * calls ReturnAddressInCall and the line that call stands on.
 */
#include "ResolveTargets.h"
#include "InlineTargets.h"

namespace resolvetargets {

__attribute__((noinline)) const void* ReturnAddressInCall() {
  return static_cast<const char*>(__builtin_return_address(0)) - 1;
}

TCallSite FreeFunction() { return {ReturnAddressInCall(), __LINE__}; }

namespace {
TInlinedSites WithOuterLine(TInlinedSites sites, int line) {
  sites.OuterLine = line;
  return sites;
}
} // namespace

// noinline keeps this routine as a real outer frame that the inlined middle and inner routines sit
// in.
__attribute__((noinline)) TInlinedSites CallsInlinedRoutines() { return WithOuterLine(InlinedMiddle(), __LINE__); }

TCallSite TTarget::Method() { return {ReturnAddressInCall(), __LINE__}; }

TCallSite TTarget::operator()() const { return {ReturnAddressInCall(), __LINE__}; }

} // namespace resolvetargets
