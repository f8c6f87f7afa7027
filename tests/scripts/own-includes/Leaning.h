// A header that uses a vector it does not include.
#pragma once

inline int First(const std::vector<int>& values) { return values.front(); } // found
