#include "core/reading_patterns.h"

#include "core/string_distance.h"

namespace vokta {

void ReadingPatterns::assign(const SymbolLists& readings) {
  size_ = readings.size();
  if (patterns_.size() < size_) patterns_.resize(size_);
  for (std::size_t i = 0; i < size_; ++i) patterns_[i].assign(readings[i]);
}

double ReadingPatterns::best_similarity(const SymbolLists& right) {
  return best_pair_similarity(size_, right.size(),
                              [&](std::size_t i, std::size_t j, double best) { return patterns_[i].max_similarity(right[j], best); });
}

}  // namespace vokta
