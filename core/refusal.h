// The error of a computation that refused its input: the text shown for it, nothing
// more. The metrics over readings meet several error types (a lattice too large, a bad
// path list, a cutoff out of range, a language's reading error); each becomes one of
// these where it arises, so callers deal with a single kind.
#pragma once

#include <string>

namespace vokta {

struct Refusal {
  std::string message;
};

inline std::string display(const Refusal& refusal) { return refusal.message; }

// The refusal of any error that has a display text.
template <class E>
Refusal refusal_of(const E& error) {
  return Refusal{display(error)};
}

}  // namespace vokta
