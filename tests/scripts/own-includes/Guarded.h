// A guard's own define comes before the includes and is no finding.
#ifndef GUARDED_H
#define GUARDED_H
#include <string>

std::string Greeting();
#endif
