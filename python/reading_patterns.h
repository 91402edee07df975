// One list of readings with the Levenshtein pattern of each built once, to be compared
// with many other lists; keeps its storage from one list to the next.
#pragma once

#include <cstddef>
#include <vector>

#include "core/cached_levenshtein.h"
#include "python/symbol_lists.h"

namespace vokta::py {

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

}  // namespace vokta::py
