#include "core/prefix_similarity_scorer.h"

#include "core/string_distance.h"

namespace vokta {

SpanScore<double> PrefixSimilarityScorer::operator()(const Span& span) {
  const std::uint64_t d = column_.distance(span.start, span.end);
  return std::optional<double>(normalized_similarity_from_distance(d, column_.query_chars(), span.end - span.start));
}

}  // namespace vokta
