/*
 * Scores spans of a text against a fixed query by growing one Levenshtein column. A call first
 * makes sure the column belongs to the span's start, then extends it to the span's end and reads
 * the last cell.
 */
#include "python/prefix_similarity.h"

#include <algorithm>
#include <numeric>

#include "core/string_distance.h"

namespace vokta::py {

PrefixSimilarityScorer::PrefixSimilarityScorer(std::string_view query, std::string_view text)
    : query_(to_symbols(query)), text_(to_symbols(text)), column_(query_.size() + 1) {
  restart(0);
}

void PrefixSimilarityScorer::restart(std::uint64_t start) {
  // Against no text, a query prefix of length j is j edits away, so a query of three characters
  // starts as 0, 1, 2, 3.
  std::iota(column_.begin(), column_.end(), std::uint64_t{0});
  start_ = start;
  end_ = start;
}

void PrefixSimilarityScorer::extend() {
  const Symbol c = text_[end_];
  ++end_;
  std::uint64_t diagonal = column_[0];
  column_[0] = end_ - start_;
  for (std::size_t j = 1; j < column_.size(); ++j) {
    const std::uint64_t above = column_[j];
    // diagonal holds the old value of cell j - 1, which the loop has already overwritten. For
    // query "ab" and text "b", the column 0, 1, 2 becomes 1, 1, 1.
    column_[j] = std::min({diagonal + (query_[j - 1] == c ? 0 : 1), above + 1, column_[j - 1] + 1});
    diagonal = above;
  }
}

SpanScore<double> PrefixSimilarityScorer::operator()(const Span& span) {
  // The column can grow but not shrink, so a shorter span with the same start also begins again.
  if (span.start != start_ || span.end < end_) restart(span.start);
  while (end_ < span.end) extend();
  return std::optional<double>(
      normalized_similarity_from_distance(column_.back(), query_.size(), end_ - start_));
}

}  // namespace vokta::py
