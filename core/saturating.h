// Counts that stop at the largest value instead of wrapping, for the bounds that compare
// them against a limit.
#pragma once

#include <cstdint>

namespace vokta {

inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace vokta
