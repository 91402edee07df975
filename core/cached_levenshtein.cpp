#include "core/cached_levenshtein.h"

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

}  // namespace vokta
