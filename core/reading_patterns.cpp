#include "core/reading_patterns.h"

#include "core/string_distance.h"

namespace vokta {

void ReadingPatterns::assign(const SymbolLists& readings) {
  size_ = readings.size();
  if (patterns_.size() < size_) patterns_.resize(size_);
  for (std::size_t i = 0; i < size_; ++i) patterns_[i].assign(readings[i]);
}

double ReadingPatterns::best_similarity(const SymbolLists& right) {
  return best_pair_similarity(size_, right.size(), [&](std::size_t i, std::size_t j) {
    CachedLevenshtein& left = patterns_[i];
    const Symbols r = right[j];
    return normalized_similarity_from_distance(left.distance(r), left.pattern().size(), r.size());
  });
}

}  // namespace vokta
