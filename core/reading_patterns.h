// One list of readings with the Levenshtein pattern of each built once, to be compared
// with many other lists; keeps its storage from one list to the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/cached_levenshtein.h"
#include "core/symbol_lists.h"

namespace vokta {

// The reading strings of one text.
using PathSet = std::vector<std::string>;

// The best of `similarity(i, j, best)` over all pairs, i outermost, stopping at the first
// perfect pair; 0.0 when either count is 0. `best` is the best so far, which a pair's
// similarity only needs to be compared with.
template <class Similarity>
double best_pair_similarity(std::size_t left_count, std::size_t right_count, Similarity&& similarity) {
  double best = 0.0;
  for (std::size_t i = 0; i < left_count; ++i) {
    for (std::size_t j = 0; j < right_count; ++j) {
      best = std::max(best, similarity(i, j, best));
      if (best == 1.0) return best;
    }
  }
  return best;
}

class ReadingPatterns {
 public:
  void assign(const SymbolLists& readings);
  // The best normalized similarity over all pairs of one of these readings and one of
  // `right`, these readings outermost, stopping at the first perfect pair; 0.0 when
  // either list is empty.
  double best_similarity(const SymbolLists& right);

 private:
  std::vector<CachedLevenshtein> patterns_;  // the first size_ are in use
  std::size_t size_ = 0;
};

}  // namespace vokta
