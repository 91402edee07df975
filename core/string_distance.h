// Unit-cost edit distances between two symbol sequences (Levenshtein and restricted
// Damerau, plain and bounded) and the normalization of a distance into a similarity.
// Lengths and distances count Unicode scalar values, never bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bit_parallel_distance.h"
#include "core/distance_error.h"
#include "core/result.h"
#include "core/utf8.h"

namespace vokta {

using Symbols = std::span<const Symbol>;

// The middle parts left after removing the common prefix, then the common suffix
// (which never overlaps the prefix).
std::pair<Symbols, Symbols> trim_common_affixes(Symbols left, Symbols right);

// Scratch space of the distance kernels. One caller at a time; keeps its capacity so a
// run of comparisons allocates nothing once it has grown.
class StringDistanceWorkspace {
 public:
  std::uint64_t levenshtein(Symbols left, Symbols right);
  // The distance when it is at most k, else nothing.
  std::optional<std::uint64_t> levenshtein_with_cutoff(Symbols left, Symbols right, std::uint64_t k);
  std::uint64_t damerau_levenshtein(Symbols left, Symbols right);
  // (within, distance): the distance is meaningful only when within is true.
  std::pair<bool, std::uint64_t> damerau_levenshtein_with_cutoff(Symbols left, Symbols right, std::uint64_t k);

 private:
  BitParallelDistance kernel_;
};

std::uint64_t levenshtein_str(std::string_view left, std::string_view right);
std::optional<std::uint64_t> levenshtein_str_with_cutoff(std::string_view left, std::string_view right,
                                                         std::uint64_t k);
// Declared fallible like the lattice distances; no input makes them fail.
Result<std::uint64_t, DistanceError> try_damerau_levenshtein_str(std::string_view left, std::string_view right);
Result<std::pair<bool, std::uint64_t>, DistanceError> try_damerau_levenshtein_str_with_cutoff(
    std::string_view left, std::string_view right, std::uint64_t k);

// 1 - d / max(la, lb), clamped to [0, 1]; 1.0 when both lengths are 0.
double normalized_similarity_from_distance(std::uint64_t distance, std::uint64_t left_len, std::uint64_t right_len);

}  // namespace vokta
