// The Levenshtein distance of a query to text[start, end) for a growing end. The spans
// of TextSpanIter that share a start come shortest first, so each is the last one plus a
// character: one column program over the text extends by that character instead of a
// program per span. The column is kept as bit vectors of vertical deltas, 64 query
// positions to a word (Myers, with Hyyro's global-distance boundary; longer queries chain
// their words by carries). The distances are exactly those of comparing each span alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/bit_parallel_distance.h"
#include "core/pattern_match.h"
#include "core/utf8.h"

namespace vokta {

class PrefixDistanceColumn {
 public:
  PrefixDistanceColumn(std::string_view query, std::string_view text);
  // The match table views the query's symbols, whose buffer a move keeps and a copy
  // would not.
  PrefixDistanceColumn(const PrefixDistanceColumn&) = delete;
  PrefixDistanceColumn& operator=(const PrefixDistanceColumn&) = delete;
  PrefixDistanceColumn(PrefixDistanceColumn&&) = default;
  PrefixDistanceColumn& operator=(PrefixDistanceColumn&&) = default;

  std::uint64_t query_chars() const { return query_.size(); }
  std::uint64_t text_chars() const { return text_.size(); }
  // The distance to the characters [start, end) of the text: any span, cheapest when
  // asked in the order of TextSpanIter.
  std::uint64_t distance(std::uint64_t start, std::uint64_t end) {
    if (query_.empty()) return end - start;
    if (start != start_ || end < end_) restart(start);
    while (end_ < end) extend();
    return distance_;
  }

 private:
  void restart(std::uint64_t start);
  void extend();

  std::vector<Symbol> query_;
  std::vector<Symbol> text_;
  PatternMatchVector match_;
  // One word: the query positions holding each text character, looked up once.
  std::vector<std::uint64_t> text_masks_;
  // The column, a block of vertical deltas per 64 query positions.
  std::vector<BitParallelDistance::Block> blocks_;
  std::uint64_t start_ = 0;
  std::uint64_t end_ = 0;
  std::uint64_t distance_ = 0;  // the query against text[start_, end_)
};

}  // namespace vokta
