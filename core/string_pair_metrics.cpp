/*
 * Scores one pair of UTF-8 strings per call and folds the optional cutoff into the answer. With a
 * usable cutoff a bounded computation runs and its empty result becomes the value that marks a
 * miss; otherwise the full score is computed first.
 */
#include "core/string_pair_metrics.h"

#include "core/cutoff.h"
#include "core/string_distance.h"
#include "core/utf8.h"

namespace vokta {

std::uint64_t levenshtein_pair_with_cutoff(std::string_view left, std::string_view right,
                                           std::optional<std::uint64_t> cutoff) {
  if (!cutoff) return levenshtein_str(left, right);
  // The true distance is lost on a miss: "kitten" and "sitting" are 3 apart, yet a cutoff of 1
  // gives 2.
  return distance_or_above(levenshtein_str_with_cutoff(left, right, *cutoff), *cutoff);
}

Result<std::uint64_t, Refusal> raw_damerau_distance_pair_with_cutoff(std::string_view left, std::string_view right,
                                                                     std::optional<std::uint64_t> cutoff) {
  if (!cutoff) {
    auto d = try_damerau_levenshtein_str(left, right);
    if (!d) return Err{refusal_of(d.error())};
    return *d;
  }
  auto answer = try_damerau_levenshtein_str_with_cutoff(left, right, *cutoff);
  if (!answer) return Err{refusal_of(answer.error())};
  const auto [within, d] = *answer;
  // On a miss d is 0, which would read as equal strings, so within has to be tested first.
  return within ? d : above_cutoff(*cutoff);
}

double raw_normalized_similarity_pair(std::string_view left, std::string_view right) {
  const std::vector<Symbol> a = to_symbols(left);
  const std::vector<Symbol> b = to_symbols(right);
  StringDistanceWorkspace workspace;
  // The divisor must count symbols, not bytes: "é" against "e" is one edit over length 1, so 0.0,
  // where byte lengths would give 0.5.
  return normalized_similarity_from_distance(workspace.levenshtein(a, b), a.size(), b.size());
}

// A cutoff in range bounds the distance computed; any other is refused once the score exists.
Result<double, Refusal> normalized_similarity_pair_with_cutoff(std::string_view left, std::string_view right,
                                                               std::optional<double> cutoff) {
  if (cutoff && fraction_cutoff_in_range(*cutoff)) {
    return normalized_similarity_str_with_cutoff(left, right, *cutoff).value_or(0.0);
  }
  return similarity_with_cutoff(raw_normalized_similarity_pair(left, right), cutoff);
}

Result<double, Refusal> normalized_distance_pair_with_cutoff(std::string_view left, std::string_view right,
                                                             std::optional<double> cutoff) {
  if (cutoff && fraction_cutoff_in_range(*cutoff)) {
    // A miss gives the farthest value: at length 4 a cutoff of 0.25 allows one edit, and two edits
    // give 1.0 instead of 0.5.
    return normalized_distance_str_with_cutoff(left, right, *cutoff).value_or(1.0);
  }
  return normalized_distance_with_cutoff(1.0 - raw_normalized_similarity_pair(left, right), cutoff);
}

}  // namespace vokta
