// The scores of a dictionary partial alignment: a span's readings against the query's.
// Each query reading's pattern is built once per call; a span's readings are measured
// without being decoded, and decoded into one reused buffer only as far as a pair needs
// them; and a pair whose lengths alone keep it from mattering is passed over. The answers
// are those of comparing every pair, and for the distance those of the chain lattices of
// the two reading lists.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/cached_levenshtein.h"
#include "core/reading_list.h"
#include "core/reading_patterns.h"
#include "core/refusal.h"
#include "core/result.h"
#include "core/utf8.h"

namespace vokta {

class ReadingSpanScorer {
 public:
  explicit ReadingSpanScorer(const PathSet& query_paths);

  // The best normalized similarity over all pairs of a query reading and a span reading
  // when it is at least `floor`, else some value below the floor.
  double similarity(const ReadingList& span_paths, double floor);
  // The most characters a span reading can have and still reach `floor` with a query
  // reading: similarity() passes longer ones over.
  std::uint64_t longest_useful(double floor) const;

  // None when no pair has a positive similarity (the span is not measured). Otherwise
  // the Levenshtein distance between the chain lattices of the query's readings (of
  // `query_nodes` nodes) and of the span's, when it is at most `bar`, else a value above
  // the bar; or the refusal of a table beyond the cell limit. A span that would not be
  // measured may also be answered above the bar, when its lengths keep every pair above
  // it.
  Result<std::optional<std::uint64_t>, Refusal> distance(const ReadingList& span_paths, std::uint64_t query_nodes,
                                                         std::uint64_t bar);

 private:
  void take(const ReadingList& span_paths);
  Symbols symbols_of(std::size_t j);
  std::uint64_t pair_distance(std::size_t i, std::size_t j) { return patterns_[i].distance(symbols_of(j)); }

  std::vector<CachedLevenshtein> patterns_;
  std::vector<std::uint64_t> query_lengths_;
  // The span in hand: its readings, their lengths, and the one decoded last.
  const ReadingList* span_ = nullptr;
  std::vector<std::uint64_t> span_lengths_;
  std::vector<Symbol> symbols_;
  std::size_t decoded_ = 0;
  bool any_decoded_ = false;
};

}  // namespace vokta
