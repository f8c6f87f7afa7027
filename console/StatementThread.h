#pragma once
#include <functional>

// Makes the client calls of one statement on a thread of their own and
// returns when they have ended, rethrowing what they threw. Meanwhile this
// thread's events go on: the window repaints, timers fire and a stop button
// works. The calls must touch nothing but the client library and their own
// data (TIBQuery::SetClientCallRunner).
void RunOnStatementThread(const std::function<void()>& calls);
