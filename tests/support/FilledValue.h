#pragma once

// A value made by the given setter from its default, for tables of cases
// that each set a few fields of a filter: `Filled<TFilter>([](TFilter& f) { f.X = 1; })`.
template <class Value>
constexpr auto Filled = [](auto set) {
  Value value;
  set(value);
  return value;
};
