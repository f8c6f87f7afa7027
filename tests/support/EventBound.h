#pragma once

// How long a test waits at most for an event of a program it started (its
// start, a line it writes, its end) before it fails: far beyond what the
// event takes on a machine busy with twice its cores. The sanitized build
// runs the same program several times slower and checks it for leaks at its
// end; there, beside such a load, a helper took 60 to 90 s to say that it
// had started. Below the limit of the entries that wait (600 s at the
// least), so that a test that waits in vain fails with its own message.
#if defined(__SANITIZE_ADDRESS__)
#define VIMEK_TESTS_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIMEK_TESTS_SANITIZED
#endif
#endif

#ifdef VIMEK_TESTS_SANITIZED
inline constexpr int kEventBoundMs = 480000;
#else
inline constexpr int kEventBoundMs = 120000;
#endif
