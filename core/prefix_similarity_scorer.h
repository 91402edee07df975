// The span scorer of the module's partial ratio alignment. Spans that share a start are
// handed out shortest first, and the Levenshtein distance of the query against every
// prefix of text[start..] is the last cell of one column program over those prefixes:
// each span extends the column by one text character instead of running a program of
// its own. A query of up to 64 characters keeps its column as bit vectors of vertical
// deltas (Myers, with Hyyro's global-distance boundary); a longer one as counts. The
// similarities are exactly those of comparing each span separately.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/partial_alignment.h"
#include "core/utf8.h"

namespace vokta {

class PrefixSimilarityScorer {
 public:
  PrefixSimilarityScorer(std::string_view query, std::string_view text);
  // Any span of `text`; cheapest when called in the order of TextSpanIter.
  SpanScore<double> operator()(const Span& span);

 private:
  static constexpr std::size_t kWord = 64;

  void restart(std::uint64_t start);
  void extend();
  bool packed() const { return !query_.empty() && query_.size() <= kWord; }

  std::vector<Symbol> query_;
  std::vector<Symbol> text_;
  std::uint64_t start_ = 0;
  std::uint64_t end_ = 0;
  std::uint64_t distance_ = 0;  // query against text[start_, end_)
  // Packed column: per text character, the query positions holding it; the vertical
  // deltas +1 and -1 of the current column.
  std::vector<std::uint64_t> matches_;
  std::uint64_t plus_ = 0;
  std::uint64_t minus_ = 0;
  // Unpacked column: distance of each query prefix.
  std::vector<std::uint64_t> column_;
};

}  // namespace vokta
