#pragma once
#include <utility>

// A value of the run or the report set for a scope (the page an output
// draws, the list its refusals go to, the stream version a read uses) and
// put back as it was when the scope ends, also after an exception.
template <class T> class TrpScopedValue {
public:
  explicit TrpScopedValue(T& value) : value_(value), kept_(value) {}
  TrpScopedValue(T& value, T now) : value_(value), kept_(std::exchange(value, std::move(now))) {}
  ~TrpScopedValue() { value_ = std::move(kept_); }
  TrpScopedValue(const TrpScopedValue&) = delete;
  TrpScopedValue& operator=(const TrpScopedValue&) = delete;

private:
  T& value_;
  T kept_;
};
