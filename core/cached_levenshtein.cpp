#include "core/cached_levenshtein.h"

#include <algorithm>

#include "core/small_cutoff_distance.h"
#include "core/string_distance.h"

namespace vokta {

void CachedLevenshtein::assign(std::span<const Symbol> pattern) {
  match_.clear();
  pattern_.assign(pattern.begin(), pattern.end());
  if (!pattern_.empty()) match_.build_for_any_text(pattern_);
}

std::uint64_t CachedLevenshtein::distance(std::span<const Symbol> text) {
  if (pattern_.empty()) return text.size();
  return BitParallelDistance::levenshtein_prebuilt(match_, pattern_.size(), text, blocks_);
}

// The small-cutoff kernels work on the trimmed middles and need no table; the built
// masks serve the cutoffs they do not take, on the whole sequences (trimming keeps the
// length difference, so the cutoff still admits it). A pattern of one machine word has
// its masks built already, so a column per text symbol is cheaper than a band that
// builds its own masks as it goes: the band pays off only where the pattern is long.
std::optional<std::uint64_t> CachedLevenshtein::distance_with_cutoff(std::span<const Symbol> text, std::uint64_t k) {
  const auto [a, b] = trim_common_affixes(pattern_, text);
  const std::uint64_t diff = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (diff > k) return std::nullopt;
  if (a.empty() || b.empty()) return diff;
  const std::uint64_t bound = std::min<std::uint64_t>(k, std::max(a.size(), b.size()));
  const bool one_word = pattern_.size() <= 64;
  if ((bound <= 3 || !one_word) && small_cutoff_applies(bound, a.size(), b.size())) {
    return small_cutoff_levenshtein(a, b, bound);
  }
  return BitParallelDistance::levenshtein_prebuilt_with_cutoff(match_, pattern_.size(), text, bound, blocks_);
}

double CachedLevenshtein::max_similarity(std::span<const Symbol> text, double floor) {
  return max_similarity_with(floor, pattern_.size(), text.size(),
                             [&](std::uint64_t k) { return distance_with_cutoff(text, k); });
}

}  // namespace vokta
