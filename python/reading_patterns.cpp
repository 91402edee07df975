/*
 * Builds one pattern per left reading and runs each against the right readings, passing the best
 * score so far into the next comparison and ending early at 1.0.
 */
#include "python/reading_patterns.h"

#include <algorithm>

#include "core/string_distance.h"

namespace vokta::py {

void ReadingPatterns::assign(const SymbolLists& readings) {
  size_ = readings.size();
  // The vector never shrinks, so entries past size_ may be left from a longer list and must not be
  // read.
  if (patterns_.size() < size_) patterns_.resize(size_);
  for (std::size_t i = 0; i < size_; ++i) patterns_[i].assign(readings[i]);
}

double ReadingPatterns::best_similarity(const SymbolLists& right) {
  double best = 0.0;
  for (std::size_t i = 0; i < size_; ++i) {
    CachedLevenshtein& left = patterns_[i];
    for (std::size_t j = 0; j < right.size(); ++j) {
      const Symbols r = right[j];
      best = left.max_similarity(r, best);
      if (best == 1.0) return best;
    }
  }
  return best;
}

}  // namespace vokta::py
