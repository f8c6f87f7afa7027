#pragma once
#include "ResolveTargets.h"

// Routines that the compiler must put into their callers' code: the point
// returned lies in the innermost one's code.
namespace resolvetargets {

[[gnu::always_inline]] inline TCallSite InlinedCallee() { return {ReturnAddressInCall(), __LINE__}; }

[[gnu::always_inline]] inline TInlinedSites InlinedMiddle() { return {InlinedCallee(), __LINE__, 0}; }

} // namespace resolvetargets
