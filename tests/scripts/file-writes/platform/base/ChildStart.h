#pragma once
#include <sys/types.h>

// The one routine through which the program starts a program.
int StartChild(const char* program, char* const* arguments, pid_t* awaited);
