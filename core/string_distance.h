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
  // normalized_similarity_from_distance of the Levenshtein distance and the two lengths
  // when that similarity is at least `cutoff`, else nothing. The cutoff becomes the
  // distance bound it amounts to, so a far pair is rejected early.
  std::optional<double> normalized_similarity_with_cutoff(Symbols left, Symbols right, double cutoff);
  // 1.0 minus that similarity when it is at most `cutoff`, else nothing.
  std::optional<double> normalized_distance_with_cutoff(Symbols left, Symbols right, double cutoff);
  // The larger of `floor` and that similarity, for a search of the best pair: the
  // distance is computed only as far as beating `floor` needs.
  double max_similarity(Symbols left, Symbols right, double floor);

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

// The text forms of the two normalized forms of the workspace, fresh workspace.
std::optional<double> normalized_similarity_str_with_cutoff(std::string_view left, std::string_view right,
                                                            double cutoff);
std::optional<double> normalized_distance_str_with_cutoff(std::string_view left, std::string_view right,
                                                          double cutoff);

// 1 - d / max(la, lb), clamped to [0, 1]; 1.0 when both lengths are 0.
double normalized_similarity_from_distance(std::uint64_t distance, std::uint64_t left_len, std::uint64_t right_len);

// The distance bounds that the normalized cutoffs amount to, for sides of la and lb
// symbols: the largest distance d (never above the longer length) whose
// normalized_similarity_from_distance is at least `cutoff`; whose 1.0 minus that
// similarity is at most `cutoff`; whose similarity is above `floor`. Nothing when no
// distance qualifies. Exact in floating point, not estimates.
std::optional<std::uint64_t> max_distance_for_similarity(double cutoff, std::uint64_t left_len,
                                                         std::uint64_t right_len);
std::optional<std::uint64_t> max_distance_for_normalized_distance(double cutoff, std::uint64_t left_len,
                                                                 std::uint64_t right_len);
std::optional<std::uint64_t> max_distance_above_similarity(double floor, std::uint64_t left_len,
                                                           std::uint64_t right_len);

// The larger of `floor` and the normalized similarity of a pair of sides of la and lb
// symbols, whose bounded distance `bounded(k)` gives (the distance when at most k, else
// nothing): k is what beating `floor` allows.
template <class Bounded>
double max_similarity_with(double floor, std::uint64_t left_len, std::uint64_t right_len, Bounded bounded) {
  const std::optional<std::uint64_t> bound = max_distance_above_similarity(floor, left_len, right_len);
  if (!bound) return floor;
  const std::optional<std::uint64_t> d = bounded(*bound);
  if (!d) return floor;
  const double s = normalized_similarity_from_distance(*d, left_len, right_len);
  return s > floor ? s : floor;
}

}  // namespace vokta
