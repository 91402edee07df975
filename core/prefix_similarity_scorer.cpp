#include "core/prefix_similarity_scorer.h"

#include "core/string_distance.h"

namespace vokta {

SpanScore<double> PrefixSimilarityScorer::operator()(const Span& span) {
  const std::uint64_t d = column_.distance(span.start, span.end);
  return std::optional<double>(normalized_similarity_from_distance(d, column_.query_chars(), span.end - span.start));
}

// The similarity falls with the distance, and the bound of the excess length falls as the
// span grows, so the next length's bound holds for all longer ones.
bool PrefixSimilarityScorer::nothing_longer(const Span& span, std::uint64_t, double floor) const {
  const std::uint64_t q = column_.query_chars();
  const std::uint64_t next = span.end - span.start + 1;
  return next >= q && normalized_similarity_from_distance(next - q, q, next) < floor;
}

}  // namespace vokta
