// The metrics of two plain strings as the module's string functions give them:
// Levenshtein and restricted Damerau with the integer cutoff rule, and the normalized
// similarity and distance of a pair with the fraction cutoff rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/refusal.h"
#include "core/result.h"

namespace vokta {

// Levenshtein distance; with a cutoff c, c + 1 for a distance above c.
std::uint64_t levenshtein_pair_with_cutoff(std::string_view left, std::string_view right,
                                           std::optional<std::uint64_t> cutoff);

// Restricted Damerau distance with the same cutoff rule. Declared fallible (a
// DistanceError becomes a refusal with its text); no pair of strings fails.
Result<std::uint64_t, Refusal> raw_damerau_distance_pair_with_cutoff(std::string_view left, std::string_view right,
                                                                     std::optional<std::uint64_t> cutoff);

// normalized_similarity_from_distance of the Levenshtein distance and the two lengths
// in characters, with a fresh workspace.
double raw_normalized_similarity_pair(std::string_view left, std::string_view right);

// The similarity above, then the cutoff: 0.0 below it; a cutoff outside [0, 1] refused.
Result<double, Refusal> normalized_similarity_pair_with_cutoff(std::string_view left, std::string_view right,
                                                               std::optional<double> cutoff);
// 1.0 minus the similarity, then the cutoff: 1.0 above it.
Result<double, Refusal> normalized_distance_pair_with_cutoff(std::string_view left, std::string_view right,
                                                             std::optional<double> cutoff);

}  // namespace vokta
