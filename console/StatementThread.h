#pragma once
#include <functional>

// Makes the client calls of one statement on a program thread of their own
// and returns when they have ended, rethrowing what they threw. The thread's
// stack is deep enough for the engine, which parses and compiles the
// statement on it, and a fault on it ends in the crash dialog
// (core/ProgramThread.h). Meanwhile this thread's events go on: the window
// repaints, timers fire and a stop button works. The calls must touch
// nothing but the client library and their own data
// (TIBQuery::SetClientCallRunner).
void RunOnStatementThread(const std::function<void()>& calls);
