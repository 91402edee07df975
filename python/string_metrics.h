// The plain-string computations behind the module's string functions, without any
// Python object: Levenshtein and restricted Damerau with the integer cutoff rule, and
// the normalized similarity of a pair.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "python/call_error.h"

namespace vokta::py {

// Levenshtein distance; with a cutoff c, c + 1 for a distance above c.
std::uint64_t levenshtein_pair_with_cutoff(std::string_view left, std::string_view right,
                                           std::optional<std::uint64_t> cutoff);

// Restricted Damerau distance with the same cutoff rule. Declared fallible (a
// DistanceError becomes a ValueError); no pair of strings fails.
Outcome<std::uint64_t> raw_damerau_distance_pair_with_cutoff(std::string_view left, std::string_view right,
                                                             std::optional<std::uint64_t> cutoff);

// normalized_similarity_from_distance of the Levenshtein distance and the two lengths
// in characters, with a fresh workspace.
double raw_normalized_similarity_pair(std::string_view left, std::string_view right);

}  // namespace vokta::py
