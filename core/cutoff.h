// The cutoff rules shared by every metric with a score_cutoff: an integer distance above
// its cutoff is reported as the cutoff plus one; a fraction cutoff must lie in [0, 1] and
// is applied to a score only after the score has been computed.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "core/refusal.h"
#include "core/result.h"

namespace vokta {

// c + 1, except that the largest value stays itself.
constexpr std::uint64_t above_cutoff(std::uint64_t c) {
  return c == std::numeric_limits<std::uint64_t>::max() ? c : c + 1;
}

// A bounded computation's answer (the distance when within the cutoff) as the result.
constexpr std::uint64_t distance_or_above(std::optional<std::uint64_t> within, std::uint64_t c) {
  return within ? *within : above_cutoff(c);
}

// NaN fails; -0.0 passes.
constexpr bool fraction_cutoff_in_range(double c) { return c >= 0.0 && c <= 1.0; }

inline Refusal fraction_cutoff_error() { return Refusal{"score_cutoff must be between 0.0 and 1.0"}; }

// A similarity below the cutoff becomes 0.0; one equal to it stays.
inline Result<double, Refusal> similarity_with_cutoff(double s, std::optional<double> c) {
  if (!c) return s;
  if (!fraction_cutoff_in_range(*c)) return Err{fraction_cutoff_error()};
  return s < *c ? 0.0 : s;
}

// A normalized distance above the cutoff becomes 1.0; one equal to it stays.
inline Result<double, Refusal> normalized_distance_with_cutoff(double x, std::optional<double> c) {
  if (!c) return x;
  if (!fraction_cutoff_in_range(*c)) return Err{fraction_cutoff_error()};
  return x > *c ? 1.0 : x;
}

}  // namespace vokta
