// Loaded at run time, so that the C library allocates each thread's block of
// this variable when the thread first touches it.
thread_local int threadValue;

extern "C" void* ThreadValueAddress() { return &threadValue; }
