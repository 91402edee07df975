/*
 * Computes edit distances of two strings under an optional cutoff, and their normalized
 * similarity. Without a cutoff the exact routine runs; with one, the bounded routine's answer
 * becomes either the distance or the value that stands for "above".
 */
#include "python/string_metrics.h"

#include "core/string_distance.h"
#include "core/utf8.h"
#include "python/cutoff.h"

namespace vokta::py {

std::uint64_t levenshtein_pair_with_cutoff(std::string_view left, std::string_view right,
                                           std::optional<std::uint64_t> cutoff) {
  if (!cutoff) return levenshtein_str(left, right);
  return distance_or_above(levenshtein_str_with_cutoff(left, right, *cutoff), *cutoff);
}

Outcome<std::uint64_t> raw_damerau_distance_pair_with_cutoff(std::string_view left, std::string_view right,
                                                             std::optional<std::uint64_t> cutoff) {
  if (!cutoff) {
    auto d = try_damerau_levenshtein_str(left, right);
    if (!d) return Err{value_error(display(d.error()))};
    return *d;
  }
  auto answer = try_damerau_levenshtein_str_with_cutoff(left, right, *cutoff);
  if (!answer) return Err{value_error(display(answer.error()))};
  // d counts as the distance just when within is true; otherwise the result is derived from the
  // cutoff, so cutoff 2 gives 3 for a distance of 5 or 50.
  const auto [within, d] = *answer;
  return within ? d : above_cutoff(*cutoff);
}

double raw_normalized_similarity_pair(std::string_view left, std::string_view right) {
  // Decoding first makes the distance and both lengths count characters instead of bytes, so "é"
  // has length 1, not 2.
  const std::vector<Symbol> a = to_symbols(left);
  const std::vector<Symbol> b = to_symbols(right);
  StringDistanceWorkspace workspace;
  return normalized_similarity_from_distance(workspace.levenshtein(a, b), a.size(), b.size());
}

}  // namespace vokta::py
