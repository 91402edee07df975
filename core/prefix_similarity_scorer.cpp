#include "core/prefix_similarity_scorer.h"

#include <algorithm>

#include "core/string_distance.h"

namespace vokta {

SpanScore<double> PrefixSimilarityScorer::operator()(const Span& span) {
  const std::uint64_t d = column_.distance(span.start, span.end);
  return std::optional<double>(normalized_similarity_from_distance(d, column_.query_chars(), span.end - span.start));
}

// The similarity falls with the distance, and the bound of the excess length falls as the
// span grows, so the first length whose bound is below the floor starts the lengths that
// are all below it. No span is longer than the text.
void PrefixSimilarityScorer::set_floor(double floor) {
  floor_ = floor;
  const std::uint64_t q = column_.query_chars();
  const auto below = [&](std::uint64_t length) {
    return normalized_similarity_from_distance(length - q, q, length) < floor;
  };
  std::uint64_t low = std::max<std::uint64_t>(q, 1), high = column_.text_chars() + 1;
  if (!below(high)) {
    hopeless_from_ = UINT64_MAX;
    return;
  }
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (below(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  hopeless_from_ = low;
}

}  // namespace vokta
