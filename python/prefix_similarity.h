// The span scorer of the module's partial ratio alignment. Spans that share a start are
// handed out shortest first, and the Levenshtein distance of the query against every
// prefix of text[start..] is the last cell of one column program over those prefixes:
// each span extends the column by one text character instead of running a program of
// its own. The similarities are exactly those of comparing each span separately.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "python/partial_alignment.h"

namespace vokta::py {

class PrefixSimilarityScorer {
 public:
  PrefixSimilarityScorer(std::string_view query, std::string_view text);
  // Any span of `text`; cheapest when called in the order of TextSpanIter.
  SpanScore<double> operator()(const Span& span);

 private:
  void restart(std::uint64_t start);
  void extend();

  std::vector<Symbol> query_;
  std::vector<Symbol> text_;
  std::vector<std::uint64_t> column_;  // distance of each query prefix to text[start_, end_)
  std::uint64_t start_ = 0;
  std::uint64_t end_ = 0;
};

}  // namespace vokta::py
